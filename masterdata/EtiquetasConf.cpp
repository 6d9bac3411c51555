/*
 * Edits a label layout: printer kind, spacing, margins, and a grid with one row per printable
 * field and one column per setting. The static table LINHAS drives everything: coluna() turns a
 * row and grid column into a dataset column name, and building, loading and saving the grid all
 * loop over the same pairs. Showing the dialog copies the current rows of DM->EtiquetasConfQuery
 * and DM->ConfigQuery into plain widgets, so nothing typed reaches a dataset until "Gravar".
 * Saving posts both datasets, commits and closes; closing without a completed save cancels
 * whatever edit is still pending.
 */
#include "EtiquetasConf.h"
#include "ui/ColunasGrade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <iterator>

#include "DM.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TEtiquetasConfForm *EtiquetasConfForm = nullptr;

namespace etiquetasconf_ {

// One grid row: its caption, the layout's column prefix and the cells it uses.
struct Linha {
    const char *campo;
    const char *chave;
    // False leaves the "Prefixo" cell disabled, as for the barcode and "Observações" rows.
    bool prefixo;
    bool fonte;
    // Turns on four cells together: height, thin bar, wide bar and type. Only the barcode row sets
    // it.
    bool barras;
};
// The position here is the grid row: the constructor, showEvent and bt_gravarClick all pair row r
// with LINHAS[r]. A new entry gets its row automatically, but the dataset must then have every
// column that coluna() builds from its prefix.
const Linha LINHAS[] = {
    {"Código", "CODIGO", true, true, false},
    {"Referência", "REFERENCIA", true, true, false},
    {"Descrição", "DESCRICAO", true, true, false},
    {"Código de Barras", "CODBARRAS", false, false, true},
    {"Preço 01", "PRECO1", true, true, false},
    {"Preço 02", "PRECO2", true, true, false},
    {"Preço 03", "PRECO3", true, true, false},
    {"Observações", "OBS", false, true, false},
    {"Campo Adicional", "OUTRO", true, true, false},
};

// The column behind a cell; empty for a cell not used.
QString coluna(const Linha &l, int c)
{
    // For the barcode row (CODBARRAS), VISIVEL gives "CODBARRAS", ALTURA gives "CODBARRAS_ALTURA",
    // and FONTE gives an empty string because its fonte flag is false. Callers must test for empty
    // before touching the dataset.
    const QString k = QString::fromUtf8(l.chave);
    switch (c) {
    case TEtiquetasConfForm::VISIVEL: return k;
    // The cell is captioned "Prefixo" but its column name ends in _SUFIXO.
    case TEtiquetasConfForm::PREFIXO: return l.prefixo ? k + QStringLiteral("_SUFIXO") : QString();
    case TEtiquetasConfForm::VERTICAL: return k + QStringLiteral("_VERT");
    case TEtiquetasConfForm::HORIZONTAL: return k + QStringLiteral("_HORIZ");
    case TEtiquetasConfForm::FONTE: return l.fonte ? k + QStringLiteral("_FONTE") : QString();
    case TEtiquetasConfForm::ALTURA: return l.barras ? k + QStringLiteral("_ALTURA") : QString();
    case TEtiquetasConfForm::FINA: return l.barras ? k + QStringLiteral("_FINA") : QString();
    case TEtiquetasConfForm::LARGA: return l.barras ? k + QStringLiteral("_LARGA") : QString();
    case TEtiquetasConfForm::TIPO: return l.barras ? k + QStringLiteral("_TIPO") : QString();
    default: return {};
    }
}

// A range test, so it relies on the order of the column enum: everything from VERTICAL to LARGA is
// a number, while PREFIXO and TIPO lie outside and stay free text. A column inserted between those
// two ends becomes numeric without further change.
bool numerica(int c)
{
    return c >= TEtiquetasConfForm::VERTICAL && c <= TEtiquetasConfForm::LARGA;
}

// Editors of the number columns take digits only.
class Delegado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Covers typing and pasting inside an open cell editor. The key that opens the editor goes to
    // the grid first and is checked in eventFilter.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        // The cast yields null if the base class made some other kind of editor, which is then
        // returned unrestricted. The validator is a child of the editor and dies with it.
        if (auto *e = qobject_cast<QLineEdit *>(w); e && numerica(i.column()))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        return w;
    }
};

// The range also bounds what loading can show: setValue clamps a stored number below 0 or above
// 99999 to the nearest end.
QSpinBox *inteiro(QWidget *pai, const char *nome)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, 99999);
    return s;
}

QLineEdit *decimal(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    // Uses the Brazilian decimal comma with at most two places: "12", "12," and "12,50" are
    // accepted, "12.5" and "12,505" are not. Empty text is accepted too and is saved as null.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(,\\d{0,2})?")), e));
    return e;
}

} // namespace etiquetasconf_

TEtiquetasConfForm::TEtiquetasConfForm(QWidget *parent)
    : QDialog(parent)
{
    using namespace etiquetasconf_;
    setObjectName(QStringLiteral("EtiquetasConfForm"));
    setWindowTitle(QStringLiteral("Etiquetas - Configurações"));

    cb_impressora = new QComboBox(this);
    cb_impressora->setObjectName(QStringLiteral("cb_impressora"));
    // The item text itself is what gets stored in ETQ_IMP and matched again on load, so rewording
    // an item stops saved settings from selecting it.
    cb_impressora->addItems({QStringLiteral("Jato Tinta"), QStringLiteral("Mini Impressoras")});
    ed_colunas = inteiro(this, "ed_colunas");
    ed_horiz = decimal(this, "ed_horiz");
    ed_vert = decimal(this, "ed_vert");
    ed_top = inteiro(this, "ed_top");
    ed_esq = inteiro(this, "ed_esq");
    ed_dir = inteiro(this, "ed_dir");
    ed_espacamento = inteiro(this, "ed_espacamento");

    // Ten columns: the caption in column 0, then the nine settings from VISIVEL to TIPO, in the
    // order of the header labels below.
    grid = new QTableWidget(int(std::size(LINHAS)), 10, this);
    ui::titulosinteiros(grid);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Visível"), QStringLiteral("Prefixo"),
                                     QStringLiteral("Vertical"), QStringLiteral("Horizontal"), QStringLiteral("Fonte"),
                                     QStringLiteral("Altura"), QStringLiteral("Barra Fina"),
                                     QStringLiteral("Barra Larga"), QStringLiteral("Tipo")});
    grid->verticalHeader()->hide();
    // The view does not take ownership of a delegate, hence the grid as its parent.
    grid->setItemDelegate(new Delegado(grid));
    grid->setColumnWidth(0, 130);
    for (int r = 0; r < grid->rowCount(); ++r) {
        const Linha &l = LINHAS[r];
        auto *campo = new QTableWidgetItem(QString::fromUtf8(l.campo));
        // Enabled without the editable flag, so the caption is read-only.
        campo->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 0, campo);
        for (int c = VISIVEL; c <= TIPO; ++c) {
            auto *i = new QTableWidgetItem;
            i->setTextAlignment(Qt::AlignCenter);
            // A cell with no dataset column is inert and painted in the window colour. An item is
            // still created for it, so grid->item() is non-null for every cell when loading and
            // saving.
            if (coluna(l, c).isEmpty()) {
                i->setFlags(Qt::NoItemFlags);
                i->setBackground(palette().window());
            } else if (c == VISIVEL) {
                // Leaving out the editable flag means the cell can only be toggled through its
                // check box, never typed into.
                i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                i->setCheckState(Qt::Unchecked);
            }
            grid->setItem(r, c, i);
        }
    }
    grid->installEventFilter(this);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    // Otherwise QDialog could treat this as its default button, and Enter pressed in a field would
    // save and close the dialog.
    bt_gravar->setAutoDefault(false);

    auto *topo = new QFormLayout;
    topo->addRow(QStringLiteral("Impressora:"), cb_impressora);
    topo->addRow(QStringLiteral("Qtde de etiquetas por linha:"), ed_colunas);
    auto *espacos = new QFormLayout;
    espacos->addRow(QStringLiteral("Espaço Horizontal:"), ed_horiz);
    espacos->addRow(QStringLiteral("Espaço Vertical (Altura):"), ed_vert);
    auto *jato = new QGroupBox(QStringLiteral("Configurações (Jato Tinta) - Configurações em Milímetros"), this);
    auto *mm = new QFormLayout(jato);
    mm->addRow(QStringLiteral("Margem Superior:"), ed_top);
    mm->addRow(QStringLiteral("Margem Esquerda:"), ed_esq);
    mm->addRow(QStringLiteral("Margem Direita:"), ed_dir);
    mm->addRow(QStringLiteral("Espaçamento entre etiquetas (Horizontal):"), ed_espacamento);
    auto *pagina = new QGroupBox(QStringLiteral("Configurações"), this);
    auto *pl = new QVBoxLayout(pagina);
    pl->addLayout(espacos);
    pl->addWidget(grid, 1);
    pl->addWidget(jato);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(pagina, 1);
    layout->addLayout(botoes);
    // Room for the header and all rows without vertical scrolling, plus 4 pixels for the frame.
    // With a 25-pixel header and nine rows of 30, that is 25 + 270 + 4 = 299.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height()
                           + grid->rowCount() * grid->verticalHeader()->defaultSectionSize() + 4);
    // Starts at 1 to keep the wider caption column set earlier.
    for (int c = 1; c <= TIPO; ++c)
        grid->setColumnWidth(c, 86);
    for (QWidget *w : std::initializer_list<QWidget *>{cb_impressora, ed_colunas, ed_horiz, ed_vert, ed_top, ed_esq,
                                                        ed_dir, ed_espacamento})
        w->setMaximumWidth(160);
    resize(1040, 720);

    connect(bt_gravar, &QPushButton::clicked, this, [this] { bt_gravarClick(); });
}

// Fills the widgets from the datasets' current rows before the base class handles the event. It
// only reads, so neither dataset enters edit mode here.
void TEtiquetasConfForm::showEvent(QShowEvent *event)
{
    using namespace etiquetasconf_;
    db::Dataset *c = DM->EtiquetasConfQuery;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // An invalid value shows as an empty field rather than "0,00"; 12.5 shows as "12,50", matching
    // what the field's validator accepts.
    auto dois = [&br](const QVariant &v) { return v.isValid() ? br.toString(v.toDouble(), 'f', 2) : QString(); };
    // The printer kind lives in ConfigQuery, apart from the rest of the layout. If the stored text
    // matches no item, the combo keeps its current selection.
    cb_impressora->setCurrentText(DM->ConfigQuery->asString(QStringLiteral("ETQ_IMP")));
    ed_colunas->setValue(int(c->asInteger(QStringLiteral("ETQ_COLUNAS"))));
    ed_horiz->setText(dois(c->value(QStringLiteral("ETQ_HORIZ"))));
    ed_vert->setText(dois(c->value(QStringLiteral("ETQ_VERT"))));
    ed_top->setValue(int(c->asInteger(QStringLiteral("ETQ_TOP"))));
    ed_esq->setValue(int(c->asInteger(QStringLiteral("ETQ_ESQ"))));
    ed_dir->setValue(int(c->asInteger(QStringLiteral("ETQ_DIR"))));
    ed_espacamento->setValue(int(c->asInteger(QStringLiteral("ETQ_ESPACAMENTO"))));
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int k = VISIVEL; k <= TIPO; ++k) {
            const QString col = coluna(LINHAS[r], k);
            if (col.isEmpty())
                continue;
            // Only a stored 1 ticks the box; any other number leaves it clear.
            if (k == VISIVEL)
                grid->item(r, k)->setCheckState(c->asInteger(col) == 1 ? Qt::Checked : Qt::Unchecked);
            else
                grid->item(r, k)->setText(c->asString(col));
        }
    QDialog::showEvent(event);
}

bool TEtiquetasConfForm::eventFilter(QObject *watched, QEvent *event)
{
    // number cells take digits, Backspace and Enter only
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        // Keys that produce no text, such as the arrows, pass through so the grid can still be
        // navigated. Returning true swallows the key, so a letter pressed on a number cell does
        // not open its editor.
        if (etiquetasconf_::numerica(grid->currentColumn()) && !t.isEmpty() && !t.at(0).isDigit()
            && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter
            && k->key() != Qt::Key_Tab)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEtiquetasConfForm::bt_gravarClick()
{
    using namespace etiquetasconf_;
    db::Dataset *c = DM->EtiquetasConfQuery;
    db::Dataset *cfg = DM->ConfigQuery;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Blank or unparsable text becomes a null value, so clearing a field clears its column instead
    // of storing 0. Parsing uses the Brazilian locale, in which the comma is the decimal
    // separator.
    auto numero = [&br](const QString &t) -> QVariant {
        if (t.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double v = br.toDouble(t.trimmed(), &ok);
        return ok ? QVariant(qint64(qRound64(v))) : QVariant();
    };
    // Moving the current cell away makes the view commit and close an open editor. Without it,
    // text still being typed would be missing from the item read below.
    grid->setCurrentItem(nullptr);
    try {
        // The dataset may still be in edit mode after an attempt that failed before its post; that
        // edit is then continued.
        if (!c->editing())
            c->edit();
        c->setValue(QStringLiteral("ETQ_COLUNAS"), ed_colunas->value());
        c->setValue(QStringLiteral("ETQ_HORIZ"), numero(ed_horiz->text()));
        c->setValue(QStringLiteral("ETQ_VERT"), numero(ed_vert->text()));
        c->setValue(QStringLiteral("ETQ_TOP"), ed_top->value());
        c->setValue(QStringLiteral("ETQ_ESQ"), ed_esq->value());
        c->setValue(QStringLiteral("ETQ_DIR"), ed_dir->value());
        c->setValue(QStringLiteral("ETQ_ESPACAMENTO"), ed_espacamento->value());
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int k = VISIVEL; k <= TIPO; ++k) {
                const QString col = coluna(LINHAS[r], k);
                if (col.isEmpty())
                    continue;
                const QTableWidgetItem *i = grid->item(r, k);
                // The inverse of the load in showEvent: the check box becomes 1 or 0, the two text
                // columns keep their text with empty stored as null, and the rest go through
                // numero().
                if (k == VISIVEL)
                    c->setValue(col, i->checkState() == Qt::Checked ? 1 : 0);
                else if (k == PREFIXO || k == TIPO)
                    c->setValue(col, i->text().isEmpty() ? QVariant() : QVariant(i->text()));
                else
                    c->setValue(col, numero(i->text()));
            }
        c->post();
        // With ConfigQuery closed or without a row there is nothing to edit, so the printer choice
        // is skipped and the layout is still saved.
        if (cfg->active() && !cfg->isEmpty()) {
            if (!cfg->editing())
                cfg->edit();
            cfg->setValue(QStringLiteral("ETQ_IMP"), cb_impressora->currentText());
            cfg->post();
        }
        // A single commit after both posts. Retaining keeps the transaction context open, so the
        // application can go on using it.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // The dialog stays open with the entries intact for another try. m_gravado is still false,
        // so giving up afterwards goes through the cancel in done().
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Must be set before accept(), which calls done(); otherwise done() would take the close for
    // an abandoned edit.
    m_gravado = true;
    accept();
}

// Accepting, Esc and the window's close button all end here, which makes it the one place to drop
// a pending edit. The editing() test leaves alone a dataset that was never put in edit mode or was
// already posted.
void TEtiquetasConfForm::done(int r)
{
    if (!m_gravado)
        for (db::Dataset *d : {DM->EtiquetasConfQuery, DM->ConfigQuery})
            if (d->editing())
                d->cancel();
    QDialog::done(r);
}
