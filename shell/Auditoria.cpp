/*
 * Builds the change-log search dialog and the one query behind it. The constructor lays out the
 * filters and a grid with no search run yet; bt_pesquisarClick then assembles the SELECT from the
 * table choice and the typed period, binds the values and opens AuditoriaQuery, which DBGrid1
 * shows. The query uses DM's database and transaction, so DM must exist before the dialog is
 * created.
 */
#include "Auditoria.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "DM.h"
#include "db/TextoData.h"
#include "ui/DateEdit.h"
#include "ui/Messages.h"

TAuditoriaForm *AuditoriaForm = nullptr;

namespace {

// The date typed in a date box; invalid when the box holds no whole date.
QDate datadigitada(const QLineEdit *e)
{
    // Callers test isValid(), so an empty or half-typed box simply leaves that side of the period
    // open.
    return db::lerdata(e->text());
}

} // namespace

TAuditoriaForm::TAuditoriaForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AuditoriaForm"));
    setWindowTitle(QStringLiteral("Auditoria"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(806, 533);

    AuditoriaQuery = new db::Query(DM->Database, DM->Transaction, this);
    AuditoriaQuery->setObjectName(QStringLiteral("AuditoriaQuery"));

    cb_tabela = new QComboBox;
    cb_tabela->setObjectName(QStringLiteral("cb_tabela"));
    cb_tabela->addItems({QStringLiteral("Todos"), QStringLiteral("Clientes")});
    // The members are plain QLineEdit pointers, so the DateEdit options are set through d before
    // it is stored.
    for (QLineEdit **e : {&ed_inicio, &ed_fim}) {
        auto *d = new ui::DateEdit;
        d->setEmptyAllowed(true);
        *e = d;
    }
    ed_inicio->setObjectName(QStringLiteral("ed_inicio"));
    ed_fim->setObjectName(QStringLiteral("ed_fim"));
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"));
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    bt_excluir->setEnabled(false);
    connect(bt_pesquisar, &QPushButton::clicked, this, &TAuditoriaForm::bt_pesquisarClick);

    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(AuditoriaQuery);

    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"));
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::accept);
    // Buttons in a QDialog are auto-default, so Enter in a date box could otherwise click one of
    // them.
    for (QPushButton *b : {bt_pesquisar, bt_excluir, bt_fechar})
        b->setAutoDefault(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela:")));
    topo->addWidget(cb_tabela);
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Período:")));
    topo->addWidget(ed_inicio);
    topo->addWidget(new QLabel(QStringLiteral("a")));
    topo->addWidget(ed_fim);
    topo->addWidget(bt_pesquisar);
    topo->addWidget(bt_excluir);
    topo->addStretch();
    auto *baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(DBGrid1, 1);
    l->addLayout(baixo);
}

TAuditoriaForm::~TAuditoriaForm()
{
    // Another instance may own the global pointer by now; only this one's is cleared.
    if (AuditoriaForm == this)
        AuditoriaForm = nullptr;
}

void TAuditoriaForm::bt_pesquisarClick()
{
    // The joins give one row per changed field and key value: an update of three fields on a
    // one-column key lists three rows. "where 1 = 1" lets each filter below be appended as " and
    // ...".
    QString sql = QStringLiteral(
        "select k.KEY_VALUE as \"id\", t.TABLE_NAME as \"tabela\", t.OPERATION as \"op\", t.DATE_TIME as \"data_hora\", "
        "t.USER_NAME as \"usuario\", f.FIELD_NAME as \"campo\", f.OLD_VALUE as \"valor_anterior\", "
        "f.NEW_VALUE as \"valor_novo\" "
        "from IBE$LOG_TABLES t "
        "join IBE$LOG_FIELDS f on f.LOG_TABLES_ID = t.ID "
        "join IBE$LOG_KEYS k on k.LOG_TABLES_ID = t.ID "
        "where 1 = 1");
    QVariantMap params;
    // Index 1 is "Clientes" in the order of addItems; index 0 adds no condition, so a new entry
    // needs its own branch here.
    if (cb_tabela->currentIndex() == 1) {
        sql += QStringLiteral(" and t.TABLE_NAME = :ptabela");
        params.insert(QStringLiteral("ptabela"), QStringLiteral("CLIENTES"));
    }
    // the period, when typed, narrows the changes to those days
    if (const QDate inicio = datadigitada(ed_inicio); inicio.isValid()) {
        sql += QStringLiteral(" and t.DATE_TIME >= :pinicio");
        params.insert(QStringLiteral("pinicio"), QDateTime(inicio, QTime(0, 0)));
    }
    if (const QDate fim = datadigitada(ed_fim); fim.isValid()) {
        // The end is exclusive at the next midnight: "to" 05/03 becomes < 06/03 00:00, which keeps
        // the whole of the 5th.
        sql += QStringLiteral(" and t.DATE_TIME < :pfim");
        params.insert(QStringLiteral("pfim"), QDateTime(fim.addDays(1), QTime(0, 0)));
    }
    // Parameters are bound after the SQL that names them, and only for conditions that were added.
    AuditoriaQuery->close();
    AuditoriaQuery->setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        AuditoriaQuery->setParam(it.key(), it.value());
    try {
        AuditoriaQuery->open();
        DBGrid1->setDataset(AuditoriaQuery);
        DBGrid1->resizeColumnsToContents();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}
