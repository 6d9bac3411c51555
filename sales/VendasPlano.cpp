// The totals of the sales order, its payment kind and condition, and the payment plan grid.
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "PlanoPagamento.h"
#include "Registros.h"
#include "Vendas.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace vendasplano {

// Rounds to two decimals, halves away from zero: 10.126 becomes 1012.6, then 1013, then 10.13. The
// totals below go through it before they are stored, so a binary fraction left by a sum or a
// percentage does not reach the record.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The editors of the plan grid: the company's payment kinds, a date, a money amount.
class EditorParcela : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only columns 1 to 3 get an editor of their own; column 0, the instalment label, falls to the
    // default text editor. The three types made here are the ones setEditorData and setModelData
    // tell apart with qobject_cast, so a new editor type needs a branch in both.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        switch (index.column()) {
        case 1: {
            auto *c = new QComboBox(parent);
            c->addItems(registros::grupofin(QStringLiteral("ES")));
            return c;
        }
        case 2:
            return new ui::DateEdit(parent);
        case 3: {
            auto *e = new QDoubleSpinBox(parent);
            // The Brazilian locale makes the box show and read amounts with a decimal comma and
            // dots between thousands, as in 1.234,56.
            e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
            e->setPrefix(QStringLiteral("R$ "));
            e->setDecimals(2);
            e->setRange(0, 1e12);
            e->setGroupSeparatorShown(true);
            e->setButtonSymbols(QAbstractSpinBox::NoButtons);
            e->setAlignment(Qt::AlignRight);
            e->setFrame(false);
            return e;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    // The grid keeps nothing but text, so the editor's value is parsed out of the cell each time.
    // A payment kind that is not in the list gives index -1, which leaves the combo with no
    // selection.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString t = index.data().toString();
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentIndex(c->findText(t));
        else if (auto *d = qobject_cast<ui::DateEdit *>(editor)) {
            const QDate dt = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            // An empty or unreadable date starts the editor at today, so a fresh row does not open
            // on an invalid date.
            d->setDate(dt.isValid() ? dt : QDate::currentDate());
            d->selectAll();
        } else if (auto *e = qobject_cast<QDoubleSpinBox *>(editor)) {
            // plano::ler returns whole cents, hence the division: 123456 opens as 1234.56.
            e->setValue(double(plano::ler(t)) / 100.0);
            e->selectAll();
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *c = qobject_cast<QComboBox *>(editor))
            model->setData(index, c->currentText());
        else if (auto *d = qobject_cast<ui::DateEdit *>(editor))
            model->setData(index, d->date().toString(QStringLiteral("dd/MM/yyyy")));
        else if (auto *e = qobject_cast<QDoubleSpinBox *>(editor)) {
            // Typed text that the box has not yet taken in would be lost by value(); interpretText
            // forces it in first.
            e->interpretText();
            // The amount passes through whole cents before it becomes text, the form in which
            // totaliza_parcelas and parcelaAlterada read it back.
            model->setData(index, plano::texto(plano::centavos(e->value())));
        } else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace vendasplano

// Recalculates the subtotal and the grand total from the amounts in the record, and does nothing
// unless the order is being edited. With products 100, services 50, freight 10, surcharge 5,
// discount 15 and no taxes, the subtotal is 150 and the total 150 + 10 + 5 - 15 = 150.
void TVendasForm::somatotal()
{
    db::Dataset *q = DM->VendasQuery;
    if (!q->editing())
        return;
    const auto f = [q](const char *c) { return q->asFloat(QString::fromLatin1(c)); };
    // TOTALSUB has to be stored first, because the next statement reads it back from the record.
    q->setValue(QStringLiteral("TOTALSUB"), vendasplano::cents(f("TOTALPROD") + f("TOTALSERV")));
    q->setValue(QStringLiteral("TOTALVENDA"), vendasplano::cents(f("TOTALSUB") + f("TOTALFRETE") + f("TOTALIPI")
                                                                 + f("TOTALICMSST") + f("TOTALACR") - f("TOTALDESC")));
}

// ---------------------------------------------------------------- payment kind and condition

namespace vendasplano {

// The company's conditions that serve the kind, with an extra condition on CODIGO or DESCRICAO.
void condicoes(db::Query &c, const QString &especie, const QString &extra = QString(), const QVariant &valor = {})
{
    // The name in extra is pasted into the SQL text, so it must be a column name fixed in the
    // code, as the callers do with CODIGO and DESCRICAO; the value to compare travels as a
    // parameter. The order by IDCONDPAGTO also matters to callers, which pick the first or the
    // last row.
    c.setSQL(QStringLiteral("select * from CODPAGTO where EMPRESA = :pempresa and (ESPECIE like :pespecie "
                            "or ESPECIE2 like :pespecie or ESPECIE3 like :pespecie)")
             + (extra.isEmpty() ? QString() : QStringLiteral(" and ") + extra + QStringLiteral(" = :pvalor"))
             + QStringLiteral(" order by IDCONDPAGTO"));
    c.setParam(QStringLiteral("pempresa"), empresaatual());
    c.setParam(QStringLiteral("pespecie"), especie);
    // The :pvalor parameter exists in the statement only when extra was given.
    if (!extra.isEmpty())
        c.setParam(QStringLiteral("pvalor"), valor);
    c.open();
}

} // namespace vendasplano

// Refills the condition list without touching the order's fields. With comChaves the kind comes
// from the stored FORMAPAGTO and each entry carries its IDCONDPAGTO; without it the kind is the
// text now in the combo and the entries carry no key.
void TVendasForm::carrega_condicoes(bool comChaves)
{
    db::Dataset *q = DM->VendasQuery;
    const QString especie = comChaves ? q->asString(QStringLiteral("FORMAPAGTO")) : DBComboBox2->currentText();
    db::Query c(DM->Database, DM->Transaction);
    vendasplano::condicoes(c, especie);
    DBComboBox3->clear();
    for (c.first(); !c.eof(); c.next())
        DBComboBox3->addItem(c.asString(QStringLiteral("DESCRICAO")),
                             comChaves ? c.value(QStringLiteral("IDCONDPAGTO")) : QVariant());
    DBComboBox3->recarregar();
}

// The condition's discount and surcharge on the product total or, chosen in the list, the subtotal.
void TVendasForm::aplicacondicao(const db::Query &c, bool sobreSubtotal)
{
    db::Dataset *q = DM->VendasQuery;
    const double base = q->asFloat(sobreSubtotal ? QStringLiteral("TOTALSUB") : QStringLiteral("TOTALPROD"));
    // Both are percentages. On a base of 200, a DESCAPLICAR of 5 gives a discount of 10.00 and an
    // ACRAPLICAR of 2 a surcharge of 4.00; both are taken on the same base, not one on top of the
    // other.
    const double desc = c.asFloat(QStringLiteral("DESCAPLICAR")), acr = c.asFloat(QStringLiteral("ACRAPLICAR"));
    q->setValue(QStringLiteral("TOTALDESCP"), desc);
    q->setValue(QStringLiteral("TOTALDESC"), vendasplano::cents(base * desc / 100.0));
    q->setValue(QStringLiteral("TOTALACRP"), acr);
    q->setValue(QStringLiteral("TOTALACR"), vendasplano::cents(base * acr / 100.0));
    // Must come last, since the total is built from the TOTALDESC and TOTALACR just written.
    somatotal();
}

// A new payment kind drops the old condition, refills the list with the conditions that serve the
// kind, and chooses one of them at once, applying its percentages to the product total.
void TVendasForm::DBComboBox2Change()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->editing())
            return;
        // Cleared before the search, so a kind with no conditions does not keep the condition of
        // the previous kind.
        q->setValue(QStringLiteral("CONDPAGTOCOD"), QVariant());
        q->setValue(QStringLiteral("CONDPAGTO"), QVariant());
        db::Query c(DM->Database, DM->Transaction);
        vendasplano::condicoes(c, DBComboBox2->currentText());
        DBComboBox3->clear();
        for (c.first(); !c.eof(); c.next())
            DBComboBox3->addItem(c.asString(QStringLiteral("DESCRICAO")), c.value(QStringLiteral("IDCONDPAGTO")));
        if (c.isEmpty()) {
            DBComboBox3->recarregar();
            return;
        }
        // The loop has run past the end; this goes back to the last row, which by the query's
        // order is the condition with the highest IDCONDPAGTO.
        c.last();
        q->setValue(QStringLiteral("CONDPAGTOCOD"), c.value(QStringLiteral("CODIGO")));
        q->setValue(QStringLiteral("CONDPAGTO"), c.value(QStringLiteral("DESCRICAO")));
        DBComboBox3->recarregar();
        aplicacondicao(c, false);
    });
}

// Looks up the condition named in the list and leaves c on its row, ready for the caller to read.
// Returns false when the order is not being edited or nothing matches. The search is by
// description, so of two conditions with the same one the lower IDCONDPAGTO is taken.
bool TVendasForm::condicaoescolhida(db::Query &c)
{
    if (!DM->VendasQuery->editing())
        return false;
    vendasplano::condicoes(c, DBComboBox2->currentText(), QStringLiteral("DESCRICAO"), DBComboBox3->currentText());
    if (c.isEmpty())
        return false;
    c.first();
    return true;
}

void TVendasForm::DBComboBox3Change()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        db::Query c(DM->Database, DM->Transaction);
        // This also covers the editing check, so q is written only while the order is open for
        // changes.
        if (!condicaoescolhida(c))
            return;
        q->setValue(QStringLiteral("CONDPAGTOCOD"), c.value(QStringLiteral("CODIGO")));
        aplicacondicao(c, true);
    });
}

// The condition chosen by typing its code: the description is looked up among the conditions of
// the current kind, and the percentages are taken on the product total, unlike a choice in the
// list, which uses the subtotal.
void TVendasForm::sDBEdit9KeyDown()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->editing())
            return;
        // The code is read from the record below, so the text still in the edit has to be
        // committed first.
        sDBEdit9->commitText();
        // Cleared ahead of the search, so an empty code, or one that does not serve the kind,
        // leaves no description of another condition beside it.
        q->setValue(QStringLiteral("CONDPAGTO"), QVariant());
        const QString cod = q->asString(QStringLiteral("CONDPAGTOCOD")).trimmed();
        if (cod.isEmpty())
            return;
        db::Query c(DM->Database, DM->Transaction);
        vendasplano::condicoes(c, DBComboBox2->currentText(), QStringLiteral("CODIGO"), cod);
        if (c.isEmpty())
            return;
        c.first();
        q->setValue(QStringLiteral("CONDPAGTO"), c.value(QStringLiteral("DESCRICAO")));
        DBComboBox3->recarregar();
        aplicacondicao(c, false);
    });
}

// ---------------------------------------------------------------- the plan grid

int TVendasForm::parcelas() const
{
    // The last row is the "Total" footer and does not count. An empty table gives 0 instead of -1.
    return qMax(0, AdvStringGrid1->rowCount() - 1);
}

// A cell that has no item reads as empty text, so callers need no null check.
QString TVendasForm::textoparcela(int linha, int coluna) const
{
    const QTableWidgetItem *i = AdvStringGrid1->item(linha, coluna);
    return i ? i->text() : QString();
}

// n instalment rows and the footer; cells of rows kept stay as they were.
void TVendasForm::linhasparcelas(int n)
{
    // While this flag is set parcelaAlterada returns at once, so filling cells from code does not
    // set off a redistribution of the amounts.
    m_montandoGrade = true;
    if (!AdvStringGrid1->itemDelegate() || !dynamic_cast<vendasplano::EditorParcela *>(AdvStringGrid1->itemDelegate()))
        AdvStringGrid1->setItemDelegate(new vendasplano::EditorParcela(AdvStringGrid1));
    const int antes = parcelas();
    // The footer goes before the resize, or it would stay in the middle as an instalment row.
    // Going from 3 to 5 instalments, the rows run 4, 3, 5, then 6 with the new footer, and only
    // rows 3 and 4 get fresh items.
    if (AdvStringGrid1->rowCount() > 0)
        AdvStringGrid1->removeRow(AdvStringGrid1->rowCount() - 1); // the footer
    AdvStringGrid1->setRowCount(n);
    for (int r = antes; r < n; ++r)
        for (int c = 0; c < 4; ++c)
            AdvStringGrid1->setItem(r, c, new QTableWidgetItem);
    for (int r = 0; r < n; ++r) {
        AdvStringGrid1->item(r, 0)->setTextAlignment(Qt::AlignCenter);
        AdvStringGrid1->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    AdvStringGrid1->setRowCount(n + 1);
    for (int c = 0; c < 4; ++c) {
        auto *it = new QTableWidgetItem;
        // Enabled but neither editable nor selectable, so the footer stays closed to typing even
        // when the grid accepts edits.
        it->setFlags(Qt::ItemIsEnabled);
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        AdvStringGrid1->setItem(n, c, it);
    }
    AdvStringGrid1->item(n, 0)->setText(QStringLiteral("Total"));
    AdvStringGrid1->item(n, 0)->setTextAlignment(Qt::AlignCenter);
    AdvStringGrid1->item(n, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lowered before the call, because totaliza_parcelas raises and lowers the same flag itself.
    m_montandoGrade = false;
    totaliza_parcelas();
}

// linhasparcelas alone keeps the cells of surviving rows, so every row is dropped first; the call
// with 0 then puts back just the footer, with a total of zero.
void TVendasForm::limpaparcelas()
{
    m_montandoGrade = true;
    AdvStringGrid1->setRowCount(0);
    m_montandoGrade = false;
    linhasparcelas(0);
}

// Sums the amounts as shown in the grid, in whole cents, so many instalments add up without
// rounding drift, and writes the result in the footer.
void TVendasForm::totaliza_parcelas()
{
    const int n = parcelas();
    qint64 soma = 0;
    for (int r = 0; r < n; ++r)
        soma += plano::ler(textoparcela(r, 3));
    m_montandoGrade = true;
    if (QTableWidgetItem *i = AdvStringGrid1->item(n, 3))
        i->setText(plano::texto(soma));
    m_montandoGrade = false;
}

// Shows the stored plan, one row per record of FatVendasQuery. It reads by row number, so the
// dataset's current record does not move.
void TVendasForm::carrega_plano()
{
    db::Dataset *f = DM->FatVendasQuery;
    limpaparcelas();
    linhasparcelas(f->recordCount());
    // Without the flag, the first VALOR written could be taken for a user's edit and spread over
    // rows not yet filled.
    m_montandoGrade = true;
    for (int r = 0; r < f->recordCount(); ++r) {
        AdvStringGrid1->item(r, 0)->setText(f->valueAt(r, QStringLiteral("PARCELA")).toString());
        AdvStringGrid1->item(r, 1)->setText(f->valueAt(r, QStringLiteral("FORMAPAGTO")).toString());
        AdvStringGrid1->item(r, 2)->setText(
            f->valueAt(r, QStringLiteral("VENCTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        AdvStringGrid1->item(r, 3)->setText(plano::texto(plano::centavos(f->valueAt(r, QStringLiteral("VALOR")).toDouble())));
    }
    m_montandoGrade = false;
    totaliza_parcelas();
}

// Builds the plan from the chosen condition, the order's total, its date and the payment kind, and
// puts it in the grid. Only the grid changes here; no record is written.
void TVendasForm::bt_condpagtoClick()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        db::Query c(DM->Database, DM->Transaction);
        if (!condicaoescolhida(c))
            return;
        plano::Condicao cond;
        cond.qtdeparc = int(c.asInteger(QStringLiteral("QTDEPARC")));
        cond.vencinicial = int(c.asInteger(QStringLiteral("VENCINICIAL")));
        cond.intdias = int(c.asInteger(QStringLiteral("INTDIAS")));
        cond.pentrada = c.asFloat(QStringLiteral("PENTRADA"));
        // The local variable has the namespace's name. Lookup before :: considers only namespaces
        // and types, so plano::Parcela below still means the namespace while plano-> means the
        // variable.
        const auto plano = plano::lancar(plano::centavos(q->asFloat(QStringLiteral("TOTALVENDA"))), cond,
                                         q->asDate(QStringLiteral("DATAVENDA")), DBComboBox2->currentText());
        if (!plano) {
            ui::warning(ui::ATENCAO,
                        QStringLiteral("A condição de pagamento \"%1\" não gera um plano válido: são necessárias ao "
                                       "menos uma parcela, e duas quando há entrada. Verifique o cadastro da "
                                       "condição.")
                            .arg(DBComboBox3->currentText()),
                        this);
            return;
        }
        // Reached only with a valid plan, so a refused condition leaves the grid as it was.
        limpaparcelas();
        linhasparcelas(int(plano->size()));
        m_montandoGrade = true;
        for (int r = 0; r < plano->size(); ++r) {
            const plano::Parcela &p = plano->at(r);
            AdvStringGrid1->item(r, 0)->setText(p.parcela);
            AdvStringGrid1->item(r, 1)->setText(p.forma);
            AdvStringGrid1->item(r, 2)->setText(p.vencto.toString(QStringLiteral("dd/MM/yyyy")));
            AdvStringGrid1->item(r, 3)->setText(plano::texto(p.centavos));
        }
        m_montandoGrade = false;
        totaliza_parcelas();
    });
}

// The plan follows a payment condition: the kind, code, list and button are open, while the
// instalment count and the grid are closed to the user.
void TVendasForm::sRadioButton1Click()
{
    sSpinEdit1->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{DBComboBox2, sDBEdit9, DBComboBox3, bt_condpagto})
        w->setEnabled(true);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The plan is set by hand: the count and the grid cells are open, and the condition's controls are
// closed so they cannot overwrite it.
void TVendasForm::sRadioButton2Click()
{
    sSpinEdit1->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{DBComboBox2, sDBEdit9, DBComboBox3, bt_condpagto})
        w->setEnabled(false);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
}

// Changes the number of rows by hand. Rows kept hold on to their kind, date and amount, and added
// rows start blank; the order's total is not divided here.
void TVendasForm::sSpinEdit1Change()
{
    const int n = sSpinEdit1->value();
    linhasparcelas(n);
    m_montandoGrade = true;
    // Every row is relabelled, not just the new ones, because the label is made from the count as
    // well as the position.
    for (int r = 0; r < n; ++r)
        AdvStringGrid1->item(r, 0)->setText(plano::rotulo(r + 1, n));
    m_montandoGrade = false;
    totaliza_parcelas();
}

// When one instalment's amount is edited, the whole column is read as cents, plano::redistribuir
// adjusts the list in place against the order's total, and the column is written back. Other
// columns, the footer and cells filled by code are ignored.
void TVendasForm::parcelaAlterada(int linha, int coluna)
{
    if (m_montandoGrade || coluna != 3 || linha >= parcelas())
        return;
    const int n = parcelas();
    QList<qint64> valores;
    for (int r = 0; r < n; ++r)
        valores << plano::ler(textoparcela(r, 3));
    plano::redistribuir(valores, linha, plano::centavos(DM->VendasQuery->asFloat(QStringLiteral("TOTALVENDA"))));
    // Writing the amounts back changes column 3 again; the flag keeps that from starting another
    // round.
    m_montandoGrade = true;
    for (int r = 0; r < n; ++r)
        AdvStringGrid1->item(r, 3)->setText(plano::texto(valores[r]));
    m_montandoGrade = false;
    totaliza_parcelas();
}
