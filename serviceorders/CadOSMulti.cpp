/*
 * Registers several service orders for one customer in a single step, one order per grid row. The
 * spin box sets the number of rows, and Enter in the customer field fills code, name and contact
 * from the database. On confirmation, the handler builds an Ordem from each row plus the shared
 * customer fields and hands it to the base class to be saved, inside one savepoint that is
 * committed only once the whole loop succeeds. Texts tying the orders together are built from the
 * first order's number.
 */
#include "CadOSMulti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/AbrirTela.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

TCadOSMultiForm *CadOSMultiForm = nullptr;

namespace cadosmulti_ {

// "Marca" cells: an editable list of the company's brands, read each time the editor opens.
class DelegadoMarca : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        try {
            // A failed read leaves the list empty, but since the combo is editable the brand can
            // still be typed.
            c->addItems(OSMultiBase::lista(QStringLiteral("MARC")));
        } catch (const db::DbError &) {
        }
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // On an editable combo this sets the text even when the list lacks it, so a brand typed by
        // hand survives reopening the cell.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// QTableWidget creates no item for a cell that was never filled, so item() gives null there; such
// a cell reads as an empty string.
QString celula(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *i = g->item(r, c);
    return i ? i->text() : QString();
}

} // namespace cadosmulti_

TCadOSMultiForm::TCadOSMultiForm(QWidget *parent)
    : OSMultiBase(parent, QStringLiteral("osmulti"), QStringLiteral("osmulti2"))
{
    setObjectName(QStringLiteral("CadOSMultiForm"));
    auto campo = [this](const char *nome, bool leitura) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (leitura) {
            e->setReadOnly(true);
            // Keeps keyboard focus off read-only fields, so focusNextChild() in clienteEnter
            // passes over the customer name.
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    sEdit1 = campo("sEdit1", false);
    sEdit1->setMaximumWidth(90);
    sEdit1->installEventFilter(this);
    sEdit2 = campo("sEdit2", true);
    sEdit7 = campo("sEdit7", false);
    ed_qtde = new QSpinBox(this);
    ed_qtde->setObjectName(QStringLiteral("ed_qtde"));
    // At least one row always exists, matching the single row the grid starts with, and 50 keeps
    // the counters built on saving within two digits.
    ed_qtde->setRange(1, 50);
    grid = new QTableWidget(1, 4, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Equipamento"), QStringLiteral("Nº de Serie"),
                                     QStringLiteral("Marca"), QStringLiteral("Defeito")});
    grid->verticalHeader()->setDefaultSectionSize(40);
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->setColumnWidth(0, 220);
    grid->setColumnWidth(1, 120);
    grid->setColumnWidth(2, 140);
    // The grid does not take ownership of a delegate; passing it as parent is what frees it.
    grid->setItemDelegateForColumn(2, new cadosmulti_::DelegadoMarca(grid));
    // the situation only from its list: no key but Enter reaches it
    cb_situacao->installEventFilter(this);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 0, 0);
    g->addWidget(sEdit1, 0, 1);
    g->addWidget(sEdit2, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Solicitante:"), this), 1, 0);
    g->addWidget(sEdit7, 1, 1, 1, 2);
    // Rows 0 and 1 are taken, so the base fields start at row 2; the returned row is where the
    // layout continues.
    int l = montarcampos(g, 2);
    g->addWidget(new QLabel(QStringLiteral("Qtde de Equipamentos:"), this), l, 0);
    g->addWidget(ed_qtde, l, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_cadastrar);
    botoes->addWidget(bt_fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(grid, 1);
    layout->addLayout(botoes);
    resize(900, 640);

    // Lowering the quantity drops rows from the bottom together with what was typed in them;
    // raising it adds empty ones.
    connect(ed_qtde, &QSpinBox::valueChanged, this, [this](int n) { grid->setRowCount(n); });
    ui::aoclicar(bt_cadastrar, [this] { bt_cadastrarClick(); });
}

void TCadOSMultiForm::showEvent(QShowEvent *event)
{
    OSMultiBase::showEvent(event);
    sEdit1->setFocus();
}

bool TCadOSMultiForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == sEdit1 && enter) {
            clienteEnter();
            // Enter is consumed here so that it does not travel on to the dialog, where it could
            // press a default button.
            return true;
        }
        // Tab and Backtab also pass, otherwise keyboard users could not leave the combo.
        if (watched == cb_situacao && !enter && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            return true;
    }
    return OSMultiBase::eventFilter(watched, event);
}

void TCadOSMultiForm::clienteEnter()
{
    const QString cod = sEdit1->text().trimmed();
    // An empty code opens the search screen instead, because the pattern would shrink to "%" and
    // match the first customer of the company.
    if (cod.isEmpty()) {
        ui::abrirtela(QStringLiteral("TBuscaCliForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("osmulti")); },
                      this);
        return;
    }
    try {
        db::Query q(DM->Database, DM->Transaction);
        // coalesce keeps customers whose BLOQUEADO is null, since null <> 'Inativo' is not true in
        // SQL and would exclude them.
        q.setSQL(QStringLiteral("select COD, RAZAO, CONTATO from CLIENTES where EMPRESA = :pempresa and "
                                "coalesce(BLOQUEADO, '') <> 'Inativo' and COD like :cod escape '\\' order by COD"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        // The leading % matches on the end of the code, so 12 finds both 000012 and 000112; the
        // order by makes the lowest one win, and its full code then replaces what was typed.
        q.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(cod));
        q.open();
        if (q.isEmpty())
            return;
        sEdit1->setText(q.asString(QStringLiteral("COD")));
        sEdit2->setText(q.asString(QStringLiteral("RAZAO")));
        sEdit7->setText(q.asString(QStringLiteral("CONTATO")));
        focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadOSMultiForm::bt_cadastrarClick()
{
    using cadosmulti_::celula;
    grid->setCurrentItem(nullptr); // the cell being typed goes into the grid
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma a abertura das OSs ?"), ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    // Read once, so each order of the batch carries the same total.
    const int total = grid->rowCount();
    try {
        db::Transaction *tr = DM_OS->OSQuery->transaction();
        // the batch is whole: a failure part-way leaves no order behind
        db::SavepointGuard guarda(tr);
        QString primeira;
        for (int r = 0; r < total; ++r) {
            Ordem o;
            o.codcli = sEdit1->text().trimmed();
            o.nomecli = sEdit2->text();
            o.solicitante = sEdit7->text();
            o.descricao = celula(grid, r, 0);
            o.nserie = celula(grid, r, 1);
            o.marca = celula(grid, r, 2);
            o.defeito = celula(grid, r, 3);
            // The callback receives the order's number while it is being saved and returns a text
            // built on the first one. With three rows and a first number of 1500, the texts are
            // "1500 - 01/03", "1500 - 02/03" and "1500 - 03/03". On row 0 primeira must be set
            // inside the callback, because gravarordem has not returned yet.
            const QString n = gravarordem(o, [&](const QString &nordem) {
                if (r == 0)
                    primeira = nordem;
                return QStringLiteral("%1 - %2/%3")
                    .arg(primeira)
                    .arg(r + 1, 2, 10, QLatin1Char('0'))
                    .arg(total, 2, 10, QLatin1Char('0'));
            });
            // Later rows refer to the number gravarordem finally returned for the first order.
            if (r == 0)
                primeira = n;
        }
        // Releasing the savepoint keeps the saved orders in the transaction; the commit after it
        // makes them permanent.
        guarda.release();
        tr->commitRetaining();
    } catch (const db::DbError &e) {
        // The guard has already been destroyed by stack unwinding at this point, so the re-read
        // runs after the batch was undone. The dialog then stays open with the grid as typed.
        osmultireler();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}
