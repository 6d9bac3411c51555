/*
 * Searches, sorts and edits a company's tax rates per NCM and state in one window. The grid, the
 * record buttons and the editing state come from the base class; the constructor adds the search
 * row and the bound fields. Pesquisar() builds the query from the search text and from the order
 * kept in m_ordem and m_desc, and hands it to reabrir(); a header click reaches the same search
 * through ordenar(). Leaving the NCM field, or Enter in it, runs buscarncm(), which copies the
 * catalogue's description into the row being edited.
 */
#include "RelacionamentoST.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "Registros.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TRelacionamentoSTForm *RelacionamentoSTForm = nullptr;

namespace relst {

// Grid columns: caption, the field shown and the field sorted by.
struct Coluna {
    const char *titulo;
    const char *mostra;
    // Goes into the ORDER BY as it stands, so it has to be a real column of RELACIONAMENTOST.
    const char *ordena;
    int largura;
};
// The position here is the grid's column index. The constructor relies on 2 being the description
// and 4 to 6 the rates, and ordenar() looks the clicked index up in this table, so moving or
// inserting a row means adjusting those numbers.
const Coluna colunas[] = {
    {"Código", "CODIGO", "CODIGO", 60},
    {"NCM", "NCM", "NCM", 90},
    {"Descrição NCM", "DESCRICAONCM", "DESCRICAONCM", 260},
    {"UF", "UF", "UF", 40},
    {"Alíq. Interna", "ALIQORI", "ALIQORI", 90},
    {"MVA", "MVA", "MVA", 80},
    {"Imposto ST", "ALIQDESTI", "ALIQDESTI", 90},
};

// Rates in the grid: two decimals and " %".
class Percentual : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds the sign for display alone; the model's value is not changed. "18,00" shows as "18,00
    // %", while a null or empty rate shows nothing instead of a lone sign.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        if (!value.isValid() || value.toString().isEmpty())
            return QString();
        return value.toString() + QStringLiteral(" %");
    }
};

} // namespace relst

TRelacionamentoSTForm::TRelacionamentoSTForm(QWidget *parent)
    : CadastroGrade({&TDM::RelacionamentoSTQuery, QStringLiteral("CODIGO"), QStringLiteral("NCM"), QString()}, parent)
{
    setObjectName(QStringLiteral("RelacionamentoSTForm"));
    setWindowTitle(QStringLiteral("Relacionamento (ST / UF / NCM)"));
    db::Dataset *t = DM->RelacionamentoSTQuery;

    ed_localizar = new QLineEdit(this);
    ed_localizar->setObjectName(QStringLiteral("ed_localizar"));
    cb_por = new QComboBox(this);
    cb_por->setObjectName(QStringLiteral("cb_por"));
    cb_por->addItems({QStringLiteral("por NCM"), QStringLiteral("por Descrição")});
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));
    bt_pesquisar->setAutoDefault(false);

    QList<ui::DatasetModel::Column> cols;
    for (const relst::Coluna &c : relst::colunas)
        cols.append({QString::fromLatin1(c.mostra), QString::fromUtf8(c.titulo), c.largura});
    grid->setColumns(cols);
    // The description takes the width the other columns leave.
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    for (const char *f : {"ALIQORI", "MVA", "ALIQDESTI"})
        t->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    // Parented to the grid because setItemDelegateForColumn() does not take ownership.
    auto *percentual = new relst::Percentual(grid);
    for (int c = 4; c <= 6; ++c)
        grid->setItemDelegateForColumn(c, percentual);

    auto edit = [this, t](const QString &nome, const QString &campo) {
        auto *e = new ui::DBEdit(t, campo, this);
        e->setObjectName(nome);
        return e;
    };
    ed_codigo = edit(QStringLiteral("ed_codigo"), QStringLiteral("CODIGO"));
    ed_ncm = edit(QStringLiteral("ed_ncm"), QStringLiteral("NCM"));
    ed_ncm->setMaxLength(10);
    // None to ten digits and nothing else: a code typed with a dot, such as 8471.30, is refused at
    // the dot.
    ed_ncm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), ed_ncm));
    ed_ncm->installEventFilter(this);
    ed_descricaoncm = edit(QStringLiteral("ed_descricaoncm"), QStringLiteral("DESCRICAONCM"));
    // Filled by buscarncm() from the catalogue, so it takes neither typing nor focus.
    ed_descricaoncm->setReadOnly(true);
    ed_descricaoncm->setFocusPolicy(Qt::NoFocus);
    cb_uf = new ui::DBComboBox(t, QStringLiteral("UF"), registros::ufs(), this);
    cb_uf->setObjectName(QStringLiteral("cb_uf"));
    ed_aliqori = edit(QStringLiteral("ed_aliqori"), QStringLiteral("ALIQORI"));
    ed_aliqdesti = edit(QStringLiteral("ed_aliqdesti"), QStringLiteral("ALIQDESTI"));
    ed_mva = edit(QStringLiteral("ed_mva"), QStringLiteral("MVA"));
    for (ui::DBEdit *e : {ed_aliqori, ed_aliqdesti, ed_mva}) {
        // Up to six digits and, after a comma, up to two decimals: "12,5" passes, "12.5" and
        // "1234567" do not.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}([,]\\d{0,2})?")), e));
        e->setAlignment(Qt::AlignRight);
    }

    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    auto *busca = new QHBoxLayout;
    busca->addWidget(rotulo(QStringLiteral("Localizar:")));
    busca->addWidget(ed_localizar, 1);
    busca->addWidget(cb_por);
    busca->addWidget(bt_pesquisar);

    // Widgets added to this group's layout, Gravar and Cancelar among them, become its children,
    // so disabling the group disables them too.
    grupo = new QGroupBox(QStringLiteral("Cadastro / Alteração"), this);
    auto *g = new QGridLayout(grupo);
    auto pct = [&](ui::DBEdit *e) {
        auto *h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(rotulo(QStringLiteral("%")));
        return h;
    };
    g->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    g->addWidget(ed_codigo, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Classificação Fiscal (NCM)")), 0, 1);
    g->addWidget(ed_ncm, 1, 1);
    g->addWidget(ed_descricaoncm, 1, 2, 1, 3);
    g->addWidget(rotulo(QStringLiteral("UF")), 2, 0);
    g->addWidget(cb_uf, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Alíq. Interna")), 2, 1);
    g->addLayout(pct(ed_aliqori), 3, 1);
    g->addWidget(rotulo(QStringLiteral("Imposto ST")), 2, 2);
    g->addLayout(pct(ed_aliqdesti), 3, 2);
    g->addWidget(rotulo(QStringLiteral("MVA")), 2, 3);
    g->addLayout(pct(ed_mva), 3, 3);
    auto *gb = new QVBoxLayout;
    gb->addWidget(bt_gravar);
    gb->addWidget(bt_cancelar);
    gb->addStretch();
    g->addLayout(gb, 0, 5, 4, 1);

    auto *explica = new QVBoxLayout;
    explica->addWidget(rotulo(QStringLiteral("Alíq. Interna = Alíquota interna do estado de origem ")));
    explica->addWidget(rotulo(QStringLiteral("MVA = Margem de valor agregado ")));
    explica->addWidget(rotulo(QStringLiteral("Imposto ST = Alíquota interna do estado de destino ")));

    auto *botoes = new QHBoxLayout;
    botoes->addLayout(explica);
    botoes->addStretch();
    for (QPushButton *x : {bt_cadastrar, bt_alterar, bt_excluir})
        botoes->addWidget(x);

    auto *l = new QVBoxLayout(this);
    l->addLayout(busca);
    l->addWidget(grid, 1);
    l->addWidget(grupo);
    l->addLayout(botoes);
    resize(900, 600);

    connect(bt_pesquisar, &QPushButton::clicked, this, &TRelacionamentoSTForm::Pesquisar);
    connect(ed_localizar, &QLineEdit::returnPressed, this, &TRelacionamentoSTForm::Pesquisar);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TRelacionamentoSTForm::ordenar);
    // Covers leaving the field by Tab or mouse; eventFilter() takes Enter before the editor sees
    // it.
    connect(ed_ncm, &QLineEdit::editingFinished, this, &TRelacionamentoSTForm::buscarncm);
    // Tab goes from the search to the list and the buttons, then to the fields
    QWidget *antes = bt_pesquisar;
    // setTabOrder() links two widgets at a time, so antes carries the last one linked into the
    // next step.
    for (QWidget *w : std::initializer_list<QWidget *>{grid, bt_gravar, bt_cancelar, bt_cadastrar, bt_alterar, bt_excluir}) {
        setTabOrder(antes, w);
        antes = w;
    }
    // the group's bound controls enable themselves: the group decides
    controles({grupo}, ed_ncm, {ed_codigo, ed_descricaoncm});
}

bool TRelacionamentoSTForm::eventFilter(QObject *obj, QEvent *event)
{
    // Enter in the NCM field reads its description and stays there
    if (obj == ed_ncm && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Called by hand because the key is consumed below: the editor does not get to do its
            // own handling of Enter.
            ed_ncm->commitText();
            buscarncm();
            return true;
        }
    }
    return CadastroGrade::eventFilter(obj, event);
}

// Without text it asks for all the company's rows. By NCM the text must equal the whole code; by
// description it may stand anywhere, compared in upper case: "pneu" is sought as "PNEU" and finds
// "Pneus novos". The text travels as a parameter, not inside the SQL.
void TRelacionamentoSTForm::Pesquisar()
{
    const QString texto = ed_localizar->text().trimmed();
    QString sql = QStringLiteral("select * from RELACIONAMENTOST where EMPRESA = :pempresa");
    if (!texto.isEmpty()) {
        if (cb_por->currentIndex() == 0)
            sql += QStringLiteral(" and NCM = :ptexto");
        else
            sql += QStringLiteral(" and upper(DESCRICAONCM) containing :ptexto");
    }
    // the order column is one of the grid's own fields, never typed text
    sql += QStringLiteral(" order by ") + m_ordem + (m_desc ? QStringLiteral(" desc") : QString());
    QVariantMap params;
    // The SQL has ptexto under this same condition; the two tests have to stay in step.
    if (!texto.isEmpty())
        params.insert(QStringLiteral("ptexto"), cb_por->currentIndex() == 0 ? texto : texto.toUpper());
    reabrir(sql, params);
}

void TRelacionamentoSTForm::ordenar(int coluna)
{
    // Ignored while a row is being edited, as the search would reopen the dataset under it. The
    // range test guards the table lookup below.
    if (editando() || coluna < 0 || coluna >= int(std::size(relst::colunas)))
        return;
    const QString campo = QString::fromLatin1(relst::colunas[coluna].ordena);
    // Flips whichever column is clicked. From the initial ascending order by NCM, a first click on
    // UF gives "order by UF desc" and a second one "order by UF".
    m_desc = !m_desc;
    m_ordem = campo;
    Pesquisar();
}

// Starts the three rates of a new row at 0 instead of null.
void TRelacionamentoSTForm::novalinha(db::Dataset &ds)
{
    for (const char *f : {"ALIQORI", "ALIQDESTI", "MVA"})
        ds.setValue(QString::fromLatin1(f), 0.0);
}

void TRelacionamentoSTForm::buscarncm()
{
    db::Dataset *t = DM->RelacionamentoSTQuery;
    // editingFinished can also come with no edit under way, and then there is no row to write to.
    if (!t->editing())
        return;
    const QString ncm = ed_ncm->text().trimmed();
    if (ncm.isEmpty())
        return;
    try {
        const QVariant d = db::Query::scalar(DM->Transaction,
                                             QStringLiteral("select DESCRICAO from NCM where NUMERO = :pncm"),
                                             {{QStringLiteral("pncm"), ncm}});
        // A code the catalogue does not list, or lists without a description, leaves DESCRICAONCM
        // untouched.
        if (d.isValid() && !d.toString().isEmpty())
            t->setValue(QStringLiteral("DESCRICAONCM"), d.toString());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}
