/*
 * Asks for the serial numbers of a stock movement's products and records them in PRODUTOSSERIAL,
 * as "Disponível" on entry and "Indisponível" on exit. linhasmovimento() finds the lines under
 * serial control and carregar() turns such lines into one grid row per unit; without those rows a
 * save has nothing to write. On entry the serials are typed or generated, on exit picked from the
 * available ones. Both dialogs save within a savepoint of the shared transaction, take the
 * movement's data from the current row of DM->ProdMovQuery, and close after the commit.
 */
#include "Serie.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TSerieEntradaForm *SerieEntradaForm = nullptr;
TSerieSaidaForm *SerieSaidaForm = nullptr;

namespace seriais {

// Keeps the lines whose product, in the same company, has CONTROLASERIAL "Sim". The exists() test
// cannot multiply a line the way a join could. The query runs in the caller's transaction, so
// lines written there and not yet committed are found too; no match gives an empty list.
QList<Linha> linhasmovimento(db::Transaction *tra, const QString &codigo, int empresa)
{
    db::Query q(tra->database(), tra);
    q.setSQL(QStringLiteral("select I.NPROD, I.DESCRICAO, I.QTDEENT from IPRODMOV I "
                            "where I.CODIGOMOVIMENTO = :codigo and I.EMPRESA = :empresa and exists(select 1 from PRODUTOS P "
                            "where P.NPROD = I.NPROD and P.EMPRESA = I.EMPRESA and P.CONTROLASERIAL = :sim) "
                            "order by I.IDIPRODMOV"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.setParam(QStringLiteral("empresa"), empresa);
    q.setParam(QStringLiteral("sim"), QStringLiteral("Sim"));
    q.open();
    QList<Linha> l;
    for (q.first(); !q.eof(); q.next())
        l << Linha{q.asString(QStringLiteral("NPROD")), q.asString(QStringLiteral("DESCRICAO")),
                   q.asFloat(QStringLiteral("QTDEENT"))};
    return l;
}

// Rounds instead of cutting, so 2.9999999 counts as 3 units. 2.5 gives 2 and 3.5 gives 4; a
// negative quantity gives 0 and so no rows.
int unidades(double qtde)
{
    return qMax(0, int(std::nearbyint(qtde))); // the default rounding mode rounds halves to even
}

// Prefix "AB", number 7 and 4 digits give "AB0007". digitos is a minimum: 12345 with 4 digits
// stays "12345", as rightJustified() does not cut here.
QString gerarserial(const QString &prefixo, qint64 numero, int digitos)
{
    return prefixo + QString::number(numero).rightJustified(qMax(1, digitos), QLatin1Char('0'));
}

} // namespace seriais

namespace {

// "Nº de Serie" of the exit dialog: a drop-down built each time its editor opens.
class SerieSaidaDelegate : public QStyledItemDelegate {
public:
    explicit SerieSaidaDelegate(TSerieSaidaForm *form)
        : QStyledItemDelegate(form), m_form(form)
    {
    }
    // Reads the serials anew for the product of that row. After a database error the message is
    // shown and the drop-down opens without entries.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("cb_serial"));
        try {
            c->addItems(m_form->opcoes(index.row()));
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), m_form);
        }
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // findText() answers -1 for a text not in the list; it is raised to 0, the blank entry
        // that opcoes() puts first.
        c->setCurrentIndex(qMax(0, c->findText(index.data().toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    TSerieSaidaForm *m_form;
};

} // namespace

// Creates the grid and the Gravar button without a layout; the derived dialogs place them among
// their own controls and connect the button.
TSerieForm::TSerieForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Movimentação de Estoque - Número de Serie"));
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Nº de Serie")});
    StringGrid1->verticalHeader()->setFixedWidth(14);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setColumnWidth(0, 90);
    StringGrid1->setColumnWidth(1, 300);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The editor opens on any kind of activation; the first two columns stay closed through the
    // item flags set in carregar().
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    // Keeps Enter in a cell or field from pressing Gravar.
    bt_gravar->setAutoDefault(false);
    resize(640, 400);
}

// Replaces whatever the grid held. A line with quantity 3 becomes three rows with the same code
// and description, one serial to each; a quantity that rounds to 0 adds none.
void TSerieForm::carregar(const QList<seriais::Linha> &linhas)
{
    StringGrid1->setRowCount(0);
    for (const seriais::Linha &l : linhas) {
        for (int u = 0, n = seriais::unidades(l.qtde); u < n; ++u) {
            const int r = StringGrid1->rowCount();
            StringGrid1->insertRow(r);
            for (int c = 0; c < 2; ++c) {
                auto *item = new QTableWidgetItem(c == 0 ? l.nprod : l.descricao);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                StringGrid1->setItem(r, c, item);
            }
            // Set at once, though empty, since definirserial() writes just to cells that have an
            // item.
            StringGrid1->setItem(r, 2, new QTableWidgetItem(QString()));
        }
    }
    if (StringGrid1->rowCount() > 0)
        StringGrid1->setCurrentCell(0, 2);
}

int TSerieForm::linhas() const
{
    return StringGrid1->rowCount();
}

// A row outside the grid has no item and answers an empty text.
QString TSerieForm::codigo(int linha) const
{
    const QTableWidgetItem *i = StringGrid1->item(linha, 0);
    return i ? i->text() : QString();
}

QString TSerieForm::serial(int linha) const
{
    const QTableWidgetItem *i = StringGrid1->item(linha, 2);
    return i ? i->text() : QString();
}

void TSerieForm::definirserial(int linha, const QString &serial)
{
    if (QTableWidgetItem *i = StringGrid1->item(linha, 2))
        i->setText(serial);
}

// ---- entry

TSerieEntradaForm::TSerieEntradaForm(QWidget *parent)
    : TSerieForm(parent)
{
    setObjectName(QStringLiteral("SerieEntradaForm"));
    ed_prefixo = new QLineEdit(this);
    ed_prefixo->setObjectName(QStringLiteral("ed_prefixo"));
    ed_inicio = new QSpinBox(this);
    ed_inicio->setObjectName(QStringLiteral("ed_inicio"));
    ed_inicio->setRange(1, 999999999);
    ed_inicio->setValue(1);
    ed_digitos = new QSpinBox(this);
    ed_digitos->setObjectName(QStringLiteral("ed_digitos"));
    ed_digitos->setRange(1, 30);
    ed_digitos->setValue(1);
    ed_todos = new QLineEdit(this);
    ed_todos->setObjectName(QStringLiteral("ed_todos"));
    bt_gerar = new QPushButton(QStringLiteral("Gerar"), this);
    bt_gerar->setObjectName(QStringLiteral("bt_gerar"));
    bt_gerar->setAutoDefault(false);

    auto *gerar = new QGroupBox(QStringLiteral("Gerar número de serie automaticamente"), this);
    auto *g = new QHBoxLayout(gerar);
    g->addWidget(new QLabel(QStringLiteral("Prefixo:"), gerar));
    g->addWidget(ed_prefixo);
    g->addWidget(new QLabel(QStringLiteral("Iniciar em:"), gerar));
    g->addWidget(ed_inicio);
    g->addWidget(new QLabel(QStringLiteral("Qtde de dígitos:"), gerar));
    g->addWidget(ed_digitos);
    g->addWidget(new QLabel(QStringLiteral("Usar todos o número de serie:"), gerar));
    g->addWidget(ed_todos, 1);
    g->addWidget(bt_gerar);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(gerar);
    l->addWidget(StringGrid1, 1);
    l->addLayout(botoes);
    resize(860, 420);

    connect(bt_gerar, &QPushButton::clicked, this, &TSerieEntradaForm::bt_gerarClick);
    ui::aoclicar(bt_gravar, this, &TSerieEntradaForm::bt_gravarClick);
}

// With a prefix the numbers run on row by row: "AB", start 5 and 3 digits give AB005, AB006,
// AB007. Without one, the text of ed_todos is copied to all rows; with both empty nothing changes.
// Serials already typed are overwritten in the first two cases.
void TSerieEntradaForm::bt_gerarClick()
{
    const QString prefixo = ed_prefixo->text();
    if (!prefixo.isEmpty()) {
        for (int i = 0; i < linhas(); ++i)
            definirserial(i, seriais::gerarserial(prefixo, qint64(ed_inicio->value()) + i, ed_digitos->value()));
    } else if (!ed_todos->text().isEmpty()) {
        for (int i = 0; i < linhas(); ++i)
            definirserial(i, ed_todos->text());
    }
}

void TSerieEntradaForm::bt_gravarClick()
{
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma entrada dos seriais no estoque?"), ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    StringGrid1->setCurrentCell(-1, -1); // an open cell editor hands its text over
    db::Dataset *mov = DM->ProdMovQuery;
    db::Transaction *tra = DM->Transaction;
    try {
        // release() is reached once all inserts have succeeded; a database error leaves the block
        // before it, with nothing committed here.
        db::SavepointGuard guarda(tra);
        db::Query q(tra->database(), tra);
        q.setSQL(QStringLiteral("insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, CODIGOMOVIMENTO, IDPRODMOV, "
                                "EMPRESA, STATUS) values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), :codigo, :serial, :mov, "
                                ":idmov, :empresa, :status)"));
        for (int i = 0; i < linhas(); ++i) {
            q.setParam(QStringLiteral("codigo"), codigo(i));
            // A row left blank is inserted too, with an empty serial; the exit dialog finds such
            // records through its coalesce().
            q.setParam(QStringLiteral("serial"), serial(i));
            q.setParam(QStringLiteral("mov"), mov->value(QStringLiteral("CODIGO")));
            q.setParam(QStringLiteral("idmov"), mov->value(QStringLiteral("IDPRODMOV")));
            q.setParam(QStringLiteral("empresa"), mov->value(QStringLiteral("EMPRESA")));
            // Has to be spelled as in opcoes() and in the exit's search, which select by this
            // text.
            q.setParam(QStringLiteral("status"), QStringLiteral("Disponível"));
            q.execSQL();
        }
        guarda.release();
        // Commits everything pending in the shared transaction, not just these inserts, and keeps
        // its context open for the datasets that use it.
        tra->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        // The dialog stays open with its serials, so the save can be tried again.
        return;
    }
    accept();
}

// ---- exit

TSerieSaidaForm::TSerieSaidaForm(QWidget *parent)
    : TSerieForm(parent)
{
    setObjectName(QStringLiteral("SerieSaidaForm"));
    StringGrid1->setItemDelegateForColumn(2, new SerieSaidaDelegate(this));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(StringGrid1, 1);
    l->addLayout(botoes);
    ui::aoclicar(bt_gravar, this, &TSerieSaidaForm::bt_gravarClick);
}

// Starts with a blank entry, so a row can be left without a serial. The others come from the
// current company's available records, listed once even when several records share a serial;
// records without a serial are left out, as the blank entry stands for them.
QStringList TSerieSaidaForm::opcoes(int linha) const
{
    QStringList l{QString()};
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select distinct SERIAL from PRODUTOSSERIAL where CODIGO = :codigo and EMPRESA = :pempresa "
                            "and STATUS = :disp and coalesce(SERIAL, '') <> '' order by SERIAL"));
    q.setParam(QStringLiteral("codigo"), codigo(linha));
    q.setParam(QStringLiteral("pempresa"), empresaatual());
    q.setParam(QStringLiteral("disp"), QStringLiteral("Disponível"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        l << q.asString(QStringLiteral("SERIAL"));
    return l;
}

void TSerieSaidaForm::bt_gravarClick()
{
    if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma saída dos seriais no estoque?"), ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    // Ends the open drop-down, so that its choice is in the cell before serial() reads it.
    StringGrid1->setCurrentCell(-1, -1);
    db::Dataset *mov = DM->ProdMovQuery;
    db::Transaction *tra = DM->Transaction;
    try {
        db::SavepointGuard guarda(tra);
        db::Query achar(tra->database(), tra);
        // Among records with the same serial the one with the lowest key is taken. The coalesce()
        // lets a blank choice match a serial that is null or empty.
        achar.setSQL(QStringLiteral("select first 1 IDPRODUTOSSERIAL from PRODUTOSSERIAL where EMPRESA = :pempresa and "
                                    "STATUS = :disp and CODIGO = :codigo and coalesce(SERIAL, '') = :serial "
                                    "order by IDPRODUTOSSERIAL"));
        for (int i = 0; i < linhas(); ++i) {
            achar.setParam(QStringLiteral("pempresa"), empresaatual());
            achar.setParam(QStringLiteral("disp"), QStringLiteral("Disponível"));
            achar.setParam(QStringLiteral("codigo"), codigo(i));
            achar.setParam(QStringLiteral("serial"), serial(i));
            // Runs again for each row and sees the updates made earlier in the loop. If two rows
            // hold "A1", the first takes, say, key 10, which then is no longer "Disponível", and
            // the second gets the next "A1", key 12.
            achar.open();
            const QVariant id = achar.isEmpty() ? QVariant() : achar.valueAt(0, 0);
            achar.close();
            // No available record matches this row: it changes nothing and the loop goes on.
            if (!id.isValid())
                continue;
            // Updates by key, so one record changes however many share the serial. IDPRODMOV now
            // names the exit movement, while CODIGOMOVIMENTO, not touched here, still holds the
            // entry's code.
            db::Query::exec(tra,
                            QStringLiteral("update PRODUTOSSERIAL set STATUS = :indisp, NUMEROPEDIDOV = :pedido, "
                                           "IDPRODMOV = :idmov, CODIGOMOVIMENTOSAIDA = :mov where IDPRODUTOSSERIAL = :id"),
                            {{QStringLiteral("indisp"), QStringLiteral("Indisponível")},
                             {QStringLiteral("pedido"), mov->value(QStringLiteral("NUMEROPEDIDO"))},
                             {QStringLiteral("idmov"), mov->value(QStringLiteral("IDPRODMOV"))},
                             {QStringLiteral("mov"), mov->value(QStringLiteral("CODIGO"))},
                             {QStringLiteral("id"), id}});
        }
        guarda.release();
        tra->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}
