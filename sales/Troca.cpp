/*
 * Runs the exchange and return screen for an invoiced sales order: it finds the order, collects
 * goods coming back (Entrada) and going out (Saída), and saves the result with its stock and cash
 * movements. The search fills VendasQuery and ItensQuery, sBitBtn2Click opens a new TROCA record,
 * and the include and remove buttons change ITROCA lines while somar keeps the header totals in
 * step. Nothing entered is stored until sBitBtn3Click hands the record to doc.gravar, which runs
 * the numbering, line, stock and cash steps. m_edicao marks an open entry, and the button handlers
 * check it before they act.
 */
#include "Troca.h"

#include <QDate>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "MovEstoque.h"
#include "NovosRegistros.h"
#include "Precos.h"
#include "Trocas.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TTrocaForm *TrocaForm = nullptr;

namespace trocaform {

// Fixed locale for the numbers this screen reads and writes, so the decimal comma does not depend
// on the settings of the machine.
QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// A number typed with the decimal comma ("1.234,5", "2,5", "3"); 0 when unreadable.
double numero(const QString &texto)
{
    // The comma decides how dots are read. With a comma, dots are thousands separators and go
    // away: "R$ 1.234,5" becomes "1234.5". Without one, a dot is kept as the decimal point, so
    // "2.5" reads as 2.5.
    QString s = texto.trimmed();
    s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

// Writes a number for an edit field with a decimal comma and no thousands dots: 1234.5 gives
// "1234,50". numero reads that text back to the same value, up to the decimals kept by casas.
QString texto(double v, int casas = 2)
{
    return br().toString(v, 'f', casas).remove(br().groupSeparator());
}

// Rounds to two decimals, with halves going away from zero: 2.346 gives 2.35, and -0.125 gives
// -0.13. Amounts go through here before they are stored or added, so binary remainders do not
// build up in the totals.
double centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The LIKE pattern of a code typed without its leading zeros.
QString terminaem(const QString &t)
{
    // The "!" has to be doubled first; done last, it would also double the marks just placed
    // before "%" and "_". Typing "5%" gives "%5!%", which finds codes ending in a literal "5%".
    // The queries that use the pattern must declare escape '!'.
    QString p = t;
    p.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("%") + p;
}

// These two texts are stored in ITROCA.TIPO and compared when lines are counted or removed. The
// query in bt_prod_incluirClick spells 'Entrada' out by itself, so a change here has to be made
// there too, and rows already stored would keep the old text.
const QString ENTRADA = QStringLiteral("Entrada");
const QString SAIDA = QStringLiteral("Saída");
const QString EM_USO = QStringLiteral("Essa troca já se encontra em edição em outro terminal.");

} // namespace trocaform


// Builds the whole screen in code, then loads its datasets and leaves it in the idle state. DM and
// its datasets must already exist, because doc and the bound fields take them here. Most widgets
// start as children of the form; the layouts move them under their tab or group box when they are
// installed.
TTrocaForm::TTrocaForm(QWidget *parent)
    : QDialog(parent), doc{DM->TrocaQuery, DM->ITrocaQuery}
{
    setObjectName(QStringLiteral("TrocaForm"));
    setWindowTitle(QStringLiteral("Troca / Devolução de Mercadoria"));
    // Both queries belong to the form and are deleted with it. VendasQuery holds the order found
    // and ItensQuery its lines for the Entrada picker; the grid of order lines uses
    // DM->IVendasQuery instead.
    VendasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ItensQuery = new db::Query(DM->Database, DM->Transaction, this);
    db::Dataset *t = DM->TrocaQuery;
    db::Dataset *it = DM->ITrocaQuery;

    // Fields filled by code alone: read-only, and without focus so that Tab skips them.
    auto leitura = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Entry field for a number with a limited count of decimals. The validator restricts what the
    // user types, not what setText writes, so handlers can still put any text in it.
    auto numerico = [this](const char *nome, int casas, const QString &inicial = QString()) {
        auto *e = new QLineEdit(inicial, this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        auto *v = new QDoubleValidator(0, 1e12, casas, e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(trocaform::br());
        e->setValidator(v);
        e->setMaximumWidth(100);
        return e;
    };
    auto dbedit = [this](db::Dataset *ds, const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(ds, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // In a QDialog a push button is auto-default and would be clicked by Enter. This is turned
        // off because Enter is used to confirm a field.
        b->setAutoDefault(false);
        return b;
    };
    auto ferramenta = [this](const char *nome, const QString &texto, const QString &dica) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    };

    // "Localizar Pedido:"
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setMaximumWidth(120);
    sSpeedButton1 = ferramenta("sSpeedButton1", QStringLiteral("..."), QStringLiteral("Localizar Pedido de Venda"));
    sSpeedButton3 = ferramenta("sSpeedButton3", QStringLiteral("Buscar"), QStringLiteral("Carregar o pedido"));
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Localizar Pedido:"), this));
    topo->addWidget(sEdit1);
    topo->addWidget(sSpeedButton1);
    topo->addWidget(sSpeedButton3);
    topo->addStretch();

    // "Informações do Pedido"
    ed_nvenda = leitura("ed_nvenda");
    ed_emissao = leitura("ed_emissao");
    ed_tabela = leitura("ed_tabela");
    ed_vendedor = leitura("ed_vendedor");
    ed_status = leitura("ed_status");
    ed_cliente = leitura("ed_cliente");
    ed_comprador = leitura("ed_comprador");
    ed_formapagto = leitura("ed_formapagto");
    auto *info = new QGroupBox(QStringLiteral("Informações do Pedido"), this);
    auto *gi = new QGridLayout(info);
    // Each entry gives the grid cell of its label; the field goes in the next column. "Cliente" at
    // column 0 therefore has its field starting at column 1.
    const struct {
        const char *rotulo;
        QLineEdit *e;
        int linha, coluna;
    } campos[] = {{"Nº do Pedido:", ed_nvenda, 0, 0},       {"Data / Hora de Emissão:", ed_emissao, 0, 2},
                  {"Tabela de Preço:", ed_tabela, 0, 4},   {"Vendedor:", ed_vendedor, 1, 0},
                  {"Status:", ed_status, 1, 4},            {"Cliente:", ed_cliente, 2, 0},
                  {"Comprador:", ed_comprador, 3, 0},      {"Espécie / Forma de Pagamento:", ed_formapagto, 3, 4}};
    for (const auto &c : campos) {
        gi->addWidget(new QLabel(QString::fromUtf8(c.rotulo), info), c.linha, c.coluna);
        const bool largo = c.e == ed_vendedor || c.e == ed_cliente || c.e == ed_comprador;
        // The column span works out as 5 for the customer, 3 for salesman and buyer, and 1 for the
        // rest. The grid has six columns: the salesman field covers 1 to 3, which leaves 4 and 5
        // for the status label and field in the same row.
        gi->addWidget(c.e, c.linha, c.coluna + 1, 1, largo && c.e != ed_comprador && c.e != ed_vendedor ? 5 : (largo ? 3 : 1));
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ts_itens = new QWidget(this);
    ts_itens->setObjectName(QStringLiteral("ts_itens"));
    ts_troca = new QWidget(this);
    ts_troca->setObjectName(QStringLiteral("ts_troca"));
    PageControl1->addTab(ts_itens, QStringLiteral("Itens do Pedido"));
    PageControl1->addTab(ts_troca, QStringLiteral("Itens a Devolver / Trocar"));

    // "Itens do Pedido"
    grid_itens = new ui::DBGrid(ts_itens);
    grid_itens->setObjectName(QStringLiteral("grid_itens"));
    grid_itens->setColumns({{QStringLiteral("NPROD"), QStringLiteral(" Código"), 80},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                            {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60},
                            {QStringLiteral("VALORPROD"), QStringLiteral("Unitário"), 80},
                            {QStringLiteral("DESCP"), QStringLiteral("% / Desc."), 70},
                            {QStringLiteral("DESCV"), QStringLiteral("R$ / Desc."), 70},
                            {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 90}});
    ed_subtotal = leitura("ed_subtotal");
    ed_descp = leitura("ed_descp");
    ed_descv = leitura("ed_descv");
    ed_total = leitura("ed_total");
    for (QLineEdit *e : {ed_subtotal, ed_descp, ed_descv, ed_total}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
    }
    auto *totped = new QGroupBox(QStringLiteral("Totais do Pedido"), ts_itens);
    auto *lt = new QHBoxLayout(totped);
    lt->addWidget(new QLabel(QStringLiteral("Sub-Total"), totped));
    lt->addWidget(ed_subtotal);
    lt->addWidget(new QLabel(QStringLiteral("Desconto"), totped));
    lt->addWidget(ed_descp);
    lt->addWidget(new QLabel(QStringLiteral("%"), totped));
    lt->addWidget(ed_descv);
    lt->addWidget(new QLabel(QStringLiteral("Total"), totped));
    lt->addWidget(ed_total);
    lt->addStretch();
    auto *li = new QVBoxLayout(ts_itens);
    li->addWidget(grid_itens, 1);
    li->addWidget(totped);

    // "Itens a Devolver / Trocar"
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->addItems({QStringLiteral("Devolução"), QStringLiteral("Troca")});
    // An index of -1 leaves the operation unchosen, since addItems would otherwise select the
    // first one.
    sComboBox1->setCurrentIndex(-1);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setMaximumWidth(100);
    sDBLookupComboBox1 = new QComboBox(this);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    sDBLookupComboBox1->setMinimumWidth(280);
    // Quantities take three decimals, for goods sold by fractions. The unit price below takes six,
    // and the discount fields two.
    AdvEdit1 = numerico("AdvEdit1", 3, QStringLiteral("1"));
    sEdit4 = new QLineEdit(this);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    sEdit4->setMaximumWidth(100);
    sEdit5 = leitura("sEdit5");
    sEdit5->setMinimumWidth(280);
    bt_prod_localizar = ferramenta("bt_prod_localizar", QStringLiteral("..."), QStringLiteral("Localizar Produto"));
    AdvEdit2 = numerico("AdvEdit2", 3, QStringLiteral("1"));
    AdvEdit3 = numerico("AdvEdit3", 6, QStringLiteral("0,00"));
    // The line total is worked out from quantity, price and discount by the handlers, so it is
    // shown and not typed.
    AdvEdit4 = leitura("AdvEdit4");
    AdvEdit4->setAlignment(Qt::AlignRight);
    AdvEdit4->setMaximumWidth(100);
    AdvEdit4->setText(QStringLiteral("0,00"));
    AdvEdit6 = numerico("AdvEdit6", 2, QStringLiteral("0,00"));
    AdvEdit7 = numerico("AdvEdit7", 2, QStringLiteral("0,00"));
    bt_prod_incluir = botao("bt_prod_incluir", QStringLiteral("Incluir"));
    bt_prod_excluir = botao("bt_prod_excluir", QStringLiteral("Remover"));
    grid_troca = new ui::DBGrid(ts_troca);
    grid_troca->setObjectName(QStringLiteral("grid_troca"));
    grid_troca->setColumns({{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 60},
                            {QStringLiteral("NPROD"), QStringLiteral(" Código"), 80},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280},
                            {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 60},
                            {QStringLiteral("DESCP"), QStringLiteral("% / Desc."), 70},
                            {QStringLiteral("DESCV"), QStringLiteral("R$ / Desc."), 70},
                            {QStringLiteral("VALORPROD"), QStringLiteral("Unitário"), 80},
                            {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 90}});
    auto *gt = new QGridLayout;
    gt->addWidget(new QLabel(QStringLiteral("Operação:"), this), 0, 0);
    gt->addWidget(sComboBox1, 0, 1);
    gt->addWidget(new QLabel(QStringLiteral("Entrada:"), this), 1, 0);
    auto *le = new QHBoxLayout;
    le->addWidget(sEdit2);
    le->addWidget(sDBLookupComboBox1, 1);
    le->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    le->addWidget(AdvEdit1);
    le->addStretch();
    gt->addLayout(le, 1, 1);
    gt->addWidget(new QLabel(QStringLiteral("Saída:"), this), 2, 0);
    auto *ls = new QHBoxLayout;
    ls->addWidget(sEdit4);
    ls->addWidget(sEdit5, 1);
    ls->addWidget(bt_prod_localizar);
    ls->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    ls->addWidget(AdvEdit2);
    ls->addWidget(new QLabel(QStringLiteral("x"), this));
    ls->addWidget(AdvEdit3);
    ls->addWidget(new QLabel(QStringLiteral("="), this));
    ls->addWidget(AdvEdit4);
    gt->addLayout(ls, 2, 1);
    auto *ld = new QHBoxLayout;
    ld->addWidget(new QLabel(QStringLiteral("Desconto:"), this));
    ld->addWidget(AdvEdit6);
    ld->addWidget(new QLabel(QStringLiteral("%"), this));
    ld->addWidget(AdvEdit7);
    ld->addWidget(new QLabel(QStringLiteral("R$"), this));
    ld->addStretch();
    ld->addWidget(bt_prod_incluir);
    ld->addWidget(bt_prod_excluir);
    gt->addLayout(ld, 3, 1);
    auto *ltr = new QVBoxLayout(ts_troca);
    ltr->addLayout(gt);
    ltr->addWidget(grid_troca, 1);

    // date, salesman, reason / "Faturamento"
    sDBEdit11 = dbedit(t, "sDBEdit11", "DATA");
    sDBEdit12 = dbedit(t, "sDBEdit12", "HORA");
    sDBEdit13 = dbedit(t, "sDBEdit13", "IDVENDEDOR");
    sDBEdit14 = dbedit(t, "sDBEdit14", "VENDEDOR");
    sDBEdit15 = dbedit(t, "sDBEdit15", "MOTIVO");
    // Date and time are set when the exchange starts and the name comes from the salesman's code,
    // so the user types none of them.
    for (ui::DBEdit *e : {sDBEdit11, sDBEdit12, sDBEdit14}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    sDBEdit11->setMaximumWidth(100);
    sDBEdit12->setMaximumWidth(60);
    sDBEdit13->setMaximumWidth(70);
    sDBEdit15->setMaxLength(200);
    auto *dados = new QWidget(this);
    auto *gd = new QGridLayout(dados);
    gd->setContentsMargins(0, 0, 0, 0);
    gd->addWidget(new QLabel(QStringLiteral("Data:"), dados), 0, 0);
    auto *dh = new QHBoxLayout;
    dh->addWidget(sDBEdit11);
    dh->addWidget(new QLabel(QStringLiteral("Hora:"), dados));
    dh->addWidget(sDBEdit12);
    dh->addStretch();
    gd->addLayout(dh, 0, 1);
    gd->addWidget(new QLabel(QStringLiteral("Vendedor:"), dados), 1, 0);
    auto *dv = new QHBoxLayout;
    dv->addWidget(sDBEdit13);
    dv->addWidget(sDBEdit14, 1);
    gd->addLayout(dv, 1, 1);
    gd->addWidget(new QLabel(QStringLiteral("Motivo:"), dados), 2, 0);
    gd->addWidget(sDBEdit15, 2, 1);

    pn_faturamento = new QGroupBox(QStringLiteral("Faturamento"), this);
    pn_faturamento->setObjectName(QStringLiteral("pn_faturamento"));
    sCheckBox1 = new QCheckBox(QStringLiteral("Lançar diferença no caixa."), pn_faturamento);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    // Ticked by default, which makes a payment form required when saving; see sBitBtn3Click.
    sCheckBox1->setChecked(true);
    sDBComboBox1 = new ui::DBComboBox(t, QStringLiteral("FORMAPAGTO"), {}, pn_faturamento);
    sDBComboBox1->setObjectName(QStringLiteral("sDBComboBox1"));
    sDBComboBox1->setMinimumWidth(220);
    sBitBtn3 = botao("sBitBtn3", QStringLiteral("Gravar"));
    sBitBtn5 = botao("sBitBtn5", QStringLiteral("Cancelar"));
    auto *lf = new QGridLayout(pn_faturamento);
    lf->addWidget(sCheckBox1, 0, 0, 1, 2);
    lf->addWidget(new QLabel(QStringLiteral("Espécie / Forma de Pagamento:"), pn_faturamento), 1, 0);
    lf->addWidget(sDBComboBox1, 1, 1);
    auto *bf = new QHBoxLayout;
    bf->addStretch();
    bf->addWidget(sBitBtn3);
    bf->addWidget(sBitBtn5);
    lf->addLayout(bf, 2, 0, 1, 2);

    // The page order matters: index 0 is the data page and index 1 the billing page.
    // sBitBtn4Click, sBitBtn5Click and desabilita_edicao switch between them by number.
    pn_rodape = new QStackedWidget(this);
    pn_rodape->setObjectName(QStringLiteral("pn_rodape"));
    pn_rodape->addWidget(dados);
    pn_rodape->addWidget(pn_faturamento);

    // "Totais"
    ed_totaldev = dbedit(t, "ed_totaldev", "TOTALDEV");
    ed_totalpedido = dbedit(t, "ed_totalpedido", "TOTALPEDIDO");
    ed_totaldif = dbedit(t, "ed_totaldif", "TOTALDIF");
    // somar writes these three totals as lines come and go. Typing in them would break their
    // agreement with the lines.
    for (ui::DBEdit *e : {ed_totaldev, ed_totalpedido, ed_totaldif}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
    }
    QFont negrito = ed_totaldif->font();
    negrito.setBold(true);
    ed_totaldif->setFont(negrito);
    auto *totais = new QGroupBox(QStringLiteral("Totais"), this);
    auto *ft = new QFormLayout(totais);
    ft->addRow(QStringLiteral("Total Entrada"), ed_totaldev);
    ft->addRow(QStringLiteral("Total Saída"), ed_totalpedido);
    auto *rotdif = new QLabel(QStringLiteral("Diferença"), totais);
    rotdif->setFont(negrito);
    ft->addRow(rotdif, ed_totaldif);

    auto *meio = new QHBoxLayout;
    meio->addWidget(pn_rodape, 1);
    meio->addWidget(totais);

    sBitBtn2 = botao("sBitBtn2", QStringLiteral("Realizar Troca"));
    sBitBtn6 = botao("sBitBtn6", QStringLiteral("Imprimir Comprovante"));
    sBitBtn4 = botao("sBitBtn4", QStringLiteral("Faturar"));
    sBitBtn1 = botao("sBitBtn1", QStringLiteral("Cancelar"));
    auto *base = new QHBoxLayout;
    base->addWidget(sBitBtn2);
    base->addWidget(sBitBtn6);
    base->addStretch();
    base->addWidget(sBitBtn4);
    base->addWidget(sBitBtn1);

    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(info);
    l->addWidget(PageControl1, 1);
    l->addLayout(meio);
    l->addLayout(base);
    resize(900, 680);

    for (const char *f : {"TOTALDEV", "TOTALPEDIDO", "TOTALDIF"})
        t->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    for (const char *f : {"VALORPROD", "VALORTOTAL", "DESCP", "DESCV"})
        it->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));

    // These four fields act on Enter. The filter sees the key before the field does; see
    // eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{sEdit1, sEdit2, sEdit4, sDBEdit13})
        w->installEventFilter(this);
    connect(sSpeedButton3, &QToolButton::clicked, this, &TTrocaForm::sSpeedButton3Click);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TTrocaForm::sSpeedButton1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TTrocaForm::sBitBtn2Click);
    // The activated signal comes from a choice made by the user and not from setCurrentIndex. Code
    // can therefore clear or move the combo boxes without running these handlers.
    connect(sComboBox1, qOverload<int>(&QComboBox::activated), this, &TTrocaForm::sComboBox1Change);
    connect(sDBLookupComboBox1, qOverload<int>(&QComboBox::activated), this, &TTrocaForm::sDBLookupComboBox1CloseUp);
    connect(bt_prod_localizar, &QToolButton::clicked, this, &TTrocaForm::bt_prod_localizarClick);
    // textEdited is not sent for setText. This lets the percent and R$ handlers write into each
    // other's field without calling each other in a loop.
    connect(AdvEdit2, &QLineEdit::textEdited, this, &TTrocaForm::AdvEdit2KeyUp);
    connect(AdvEdit3, &QLineEdit::textEdited, this, &TTrocaForm::AdvEdit2KeyUp);
    connect(AdvEdit6, &QLineEdit::textEdited, this, &TTrocaForm::AdvEdit6KeyUp);
    connect(AdvEdit7, &QLineEdit::textEdited, this, &TTrocaForm::AdvEdit7KeyUp);
    connect(bt_prod_incluir, &QPushButton::clicked, this, &TTrocaForm::bt_prod_incluirClick);
    connect(bt_prod_excluir, &QPushButton::clicked, this, &TTrocaForm::bt_prod_excluirClick);
    connect(sBitBtn4, &QPushButton::clicked, this, &TTrocaForm::sBitBtn4Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &TTrocaForm::sBitBtn5Click);
    ui::aoclicar(sBitBtn3, this, &TTrocaForm::sBitBtn3Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &TTrocaForm::sBitBtn1Click);
    connect(sBitBtn6, &QPushButton::clicked, this, &TTrocaForm::sBitBtn6Click);

    // A database failure while loading is shown as a message and does not leave the constructor.
    // The controls are put in the idle state afterwards in either case.
    executar([this] { FormCreate(); });
    desabilita_edicao();
}

// Clears the global pointer only if it still names this form, so destroying one instance does not
// erase a pointer to another.
TTrocaForm::~TTrocaForm()
{
    if (TrocaForm == this)
        TrocaForm = nullptr;
}

// Common wrapper for actions that touch the database. A std::exception stops the action at the
// point of failure and becomes a message: a record in use elsewhere gets its own warning, the rest
// show the text built by Documento. Work done before the throw is not undone here, so callers
// order their steps with that in mind.
void TTrocaForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        if (Documento::classificar(e) == Documento::Falha::EmUso)
            ui::error(ui::ATENCAO, trocaform::EM_USO, this);
        else
            ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

// Gives the datasets their SQL and opens them without an order or exchange chosen. Later methods
// change just the parameters and reopen, apart from VendasQuery, whose SQL is replaced by the
// search.
void TTrocaForm::FormCreate()
{
    // Leaves the query active from the start, so the code that asks whether an order was found can
    // test it before the first search.
    VendasQuery->setSQL(QStringLiteral("select * from VENDAS where IDVENDA = 0"));
    VendasQuery->open();
    // Sorted by description because the row number here is also the index in sDBLookupComboBox1.
    // ItensQuery is opened later, by mostrarpedido, once there is an order number.
    ItensQuery->setSQL(QStringLiteral("select NPROD, DESCRICAO, VALORPROD, DESCP, DESCV from IVENDAS "
                                      "where NVENDA = :pnvenda and EMPRESA = :pempresa order by DESCRICAO"));
    db::Dataset *iv = DM->IVendasQuery;
    iv->close();
    iv->setSQL(QStringLiteral("select * from IVENDAS where NVENDA = :pnvenda and EMPRESA = :pempresa order by IDIVENDA"));
    iv->setParam(QStringLiteral("pnvenda"), QString());
    iv->setParam(QStringLiteral("pempresa"), empresaatual());
    iv->open();
    for (const char *f : {"VALORPROD", "VALORTOTAL", "DESCP", "DESCV"})
        iv->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    grid_itens->setDataset(iv);

    db::Dataset *t = DM->TrocaQuery;
    t->close();
    t->setSQL(QStringLiteral("select * from TROCA where IDTROCA = :pid"));
    t->setParam(QStringLiteral("pid"), 0);
    t->open();
    db::Dataset *it = DM->ITrocaQuery;
    it->close();
    it->setSQL(QStringLiteral("select * from ITROCA where IDTROCA = :pid and EMPRESA = :pempresa order by IDITROCA"));
    // Lines not yet saved carry IDTROCA 0, so the empty list is asked for with -1, which is
    // neither that mark nor the header's starting 0.
    it->setParam(QStringLiteral("pid"), -1);
    it->setParam(QStringLiteral("pempresa"), empresaatual());
    it->open();
    grid_troca->setDataset(it);

    // The payment forms are read once, when the form is created. Groups added to GRUPOFIN while it
    // stays open do not show up in the list.
    db::Query g(DM->Database, DM->Transaction);
    g.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'ES' and EMPRESA = :pempresa order by DESCRICAO"));
    g.setParam(QStringLiteral("pempresa"), empresaatual());
    g.open();
    QStringList especies;
    for (g.first(); !g.eof(); g.next())
        especies << g.asString(QStringLiteral("DESCRICAO"));
    sDBComboBox1->addItems(especies);
    sDBComboBox1->setCurrentIndex(-1);
}

// ---------------------------------------------------------------- states

void TTrocaForm::desabilita_edicao()
{
    m_edicao = false;
    pn_rodape->setCurrentIndex(0);
    for (QWidget *w : std::initializer_list<QWidget *>{sComboBox1, sEdit2, sDBLookupComboBox1, AdvEdit1, sEdit4,
                                                        bt_prod_localizar, AdvEdit2, AdvEdit3, AdvEdit6, AdvEdit7,
                                                        sDBEdit15, sDBEdit13, bt_prod_incluir, bt_prod_excluir,
                                                        sBitBtn4, sBitBtn1})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn2, sSpeedButton1, sSpeedButton3, sEdit1})
        w->setEnabled(true);
}

// Entry state, the mirror image of desabilita_edicao. The order search is locked because the
// lines, the header and the cash entry all read VendasQuery, which must stay on the same order
// until the entry ends. A control added to one method's lists belongs in the other's as well.
void TTrocaForm::habilita_edicao()
{
    m_edicao = true;
    for (QWidget *w : std::initializer_list<QWidget *>{sComboBox1, sEdit2, sDBLookupComboBox1, AdvEdit1, sEdit4,
                                                        bt_prod_localizar, AdvEdit2, AdvEdit3, AdvEdit6, AdvEdit7,
                                                        sDBEdit15, sDBEdit13, bt_prod_incluir, bt_prod_excluir,
                                                        sBitBtn4, sBitBtn1})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn2, sSpeedButton1, sSpeedButton3, sEdit1})
        w->setEnabled(false);
}

// A plain return has no outgoing product, so any choice other than "Troca" turns the Saída fields
// off. Their text is not cleared; bt_prod_incluirClick checks whether sEdit4 is enabled and
// ignores what is left in it.
void TTrocaForm::sComboBox1Change()
{
    const bool troca = sComboBox1->currentText() == QLatin1String("Troca");
    for (QWidget *w : std::initializer_list<QWidget *>{sEdit4, bt_prod_localizar, AdvEdit2, AdvEdit3, AdvEdit6, AdvEdit7})
        w->setEnabled(troca && m_edicao);
}

// ---------------------------------------------------------------- the order

void TTrocaForm::sSpeedButton3Click()
{
    const QString t = sEdit1->text().trimmed();
    if (t.isEmpty())
        return;
    executar([this, t] {
        VendasQuery->close();
        VendasQuery->setSQL(QStringLiteral("select * from VENDAS where EMPRESA = :pempresa and NVENDA like :pnvenda "
                                           "escape '!' order by NVENDA"));
        VendasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        VendasQuery->setParam(QStringLiteral("pnvenda"), trocaform::terminaem(t));
        VendasQuery->open();
        VendasQuery->first();
        mostrarpedido();
    });
}

// Shows the current order, or blanks every field when there is none, and reloads its lines. The
// small readers v and f return an empty text or 0 without an order, so no column is read from an
// empty result.
void TTrocaForm::mostrarpedido()
{
    const bool tem = VendasQuery->active() && !VendasQuery->isEmpty();
    auto v = [this, tem](const char *campo) { return tem ? VendasQuery->asString(QString::fromLatin1(campo)) : QString(); };
    auto f = [this, tem](const char *campo) { return tem ? VendasQuery->asFloat(QString::fromLatin1(campo)) : 0.0; };
    ed_nvenda->setText(v("NVENDA"));
    const QDate d = tem ? VendasQuery->asDate(QStringLiteral("DATAVENDA")) : QDate();
    ed_emissao->setText(tem ? d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + v("HORAVENDA") : QString());
    ed_tabela->setText(v("TABELAPRECO"));
    // Without a salesman id the name stands alone, which avoids a text that begins with a loose "
    // - ".
    ed_vendedor->setText(tem && !VendasQuery->isNull(QStringLiteral("IDVENDEDOR"))
                             ? v("IDVENDEDOR") + QStringLiteral(" - ") + v("VENDEDOR")
                             : v("VENDEDOR"));
    ed_status->setText(v("STATUS"));
    ed_cliente->setText(tem ? v("IDCLIENTE") + QStringLiteral(" - ") + v("NOMECLI") : QString());
    ed_comprador->setText(v("COMPRADOR"));
    ed_formapagto->setText(v("FORMAPAGTO"));
    ed_subtotal->setText(tem ? formatarvalor(f("TOTALPROD")) : QString());
    ed_descp->setText(tem ? trocaform::texto(f("TOTALDESCP")) : QString());
    ed_descv->setText(tem ? formatarvalor(f("TOTALDESC")) : QString());
    ed_total->setText(tem ? formatarvalor(f("TOTALVENDA")) : QString());

    // With no order the number is empty, and both line queries are run again with it so that the
    // lines of the previous order do not stay on screen.
    const QString nvenda = tem ? v("NVENDA") : QString();
    db::Dataset *iv = DM->IVendasQuery;
    iv->close();
    iv->setParam(QStringLiteral("pnvenda"), nvenda);
    iv->setParam(QStringLiteral("pempresa"), empresaatual());
    iv->open();
    ItensQuery->close();
    ItensQuery->setParam(QStringLiteral("pnvenda"), nvenda);
    ItensQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    ItensQuery->open();
    // The combo is filled in row order, so index i is row i of ItensQuery. escolherlinha and
    // sDBLookupComboBox1CloseUp rely on this; sorting or filtering one side alone would pick the
    // wrong product.
    sDBLookupComboBox1->clear();
    for (int i = 0; i < ItensQuery->recordCount(); ++i)
        sDBLookupComboBox1->addItem(ItensQuery->valueAt(i, QStringLiteral("DESCRICAO")).toString());
    // Adding the first item to an empty combo box selects it, so the selection is removed again.
    sDBLookupComboBox1->setCurrentIndex(-1);
}

// Opens the order search screen if it is registered, and otherwise tells the user it is not
// available. The property is set on the dialog through the callback given to runModal.
void TTrocaForm::sSpeedButton1Click()
{
    executar([this] {
        if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaPedidoForm"))) {
            ui::screenNotAvailable(QStringLiteral("Localizar Pedido de Venda"), this);
            return;
        }
        ui::runModal(QStringLiteral("TBuscaPedidoForm"),
                     [](QDialog &d) { d.setProperty("variavel", QStringLiteral("troca")); }, this);
    });
}

// ---------------------------------------------------------------- a new exchange

void TTrocaForm::sBitBtn2Click()
{
    if (!VendasQuery->active() || VendasQuery->isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Localize o pedido para poder realizar a troca/devolução."), this);
        sEdit1->setFocus();
        return;
    }
    if (VendasQuery->asString(QStringLiteral("STATUS")) != QLatin1String("Faturado")) {
        ui::warning(ui::ATENCAO, QStringLiteral("Somente é possível realizar a troca/devolução em um pedido já faturado."), this);
        return;
    }
    executar([this] {
        db::Dataset *t = DM->TrocaQuery;
        // An edit still pending on the header is dropped before append, so its values do not mix
        // with the new record.
        if (t->editing())
            t->cancel();
        t->append();
        // The clock is read once, so date and time belong to the same moment even around midnight.
        const QDateTime agora_ = agora();
        t->setValue(QStringLiteral("DATA"), agora_.date());
        t->setValue(QStringLiteral("HORA"), agora_.time().toString(QStringLiteral("hh:mm")));
        // The company comes from the order and not from the current login, and the lines copy it
        // in the same way.
        t->setValue(QStringLiteral("EMPRESA"), VendasQuery->asInteger(QStringLiteral("EMPRESA")));
        t->setValue(QStringLiteral("NVENDA"), VendasQuery->asString(QStringLiteral("NVENDA")));
        // somar adds to the stored value, so the totals must begin at zero.
        t->setValue(QStringLiteral("TOTALPEDIDO"), 0.0);
        t->setValue(QStringLiteral("TOTALDEV"), 0.0);
        t->setValue(QStringLiteral("TOTALDIF"), 0.0);
        db::Dataset *it = DM->ITrocaQuery;
        // Reopening with -1 empties the grid of the lines of the exchange handled before.
        it->close();
        it->setParam(QStringLiteral("pid"), -1);
        it->open();
        sDBComboBox1->setCurrentIndex(-1);
        // Must come before setFocus: sEdit2 is disabled in the idle state, and a disabled widget
        // cannot take the focus.
        habilita_edicao();
        PageControl1->setCurrentWidget(ts_troca);
        sEdit2->setFocus();
    });
}

// ---------------------------------------------------------------- the line returned

void TTrocaForm::escolherlinha(int linha)
{
    if (linha < 0 || linha >= ItensQuery->recordCount()) {
        AdvEdit1->setText(QStringLiteral("0"));
        m_valorprod = m_descp = m_descv = 0;
        return;
    }
    ItensQuery->setRecNo(linha);
    sEdit2->setText(ItensQuery->asString(QStringLiteral("NPROD")));
    sDBLookupComboBox1->setCurrentIndex(linha);
    m_valorprod = ItensQuery->asFloat(QStringLiteral("VALORPROD"));
    m_descp = ItensQuery->asFloat(QStringLiteral("DESCP"));
    m_descv = ItensQuery->asFloat(QStringLiteral("DESCV"));
}

// Accepts the end of a code and lets escolherlinha replace it with the full one. For "12", both
// "000012" and "000112" match, and the one whose description sorts first is taken. Empty text
// leaves the present choice alone.
void TTrocaForm::sEdit2Enter()
{
    const QString t = sEdit2->text().trimmed();
    if (t.isEmpty())
        return;
    int achou = -1;
    // lines by description: the first whose code ends with the text
    for (int i = 0; i < ItensQuery->recordCount() && achou < 0; ++i)
        if (ItensQuery->valueAt(i, QStringLiteral("NPROD")).toString().endsWith(t))
            achou = i;
    escolherlinha(achou);
}

// Takes the line picked in the combo by its index. Unlike escolherlinha, an index out of range
// leaves code, price and discounts as they were.
void TTrocaForm::sDBLookupComboBox1CloseUp()
{
    const int i = sDBLookupComboBox1->currentIndex();
    if (i < 0 || i >= ItensQuery->recordCount())
        return;
    ItensQuery->setRecNo(i);
    sEdit2->setText(ItensQuery->asString(QStringLiteral("NPROD")));
    m_valorprod = ItensQuery->asFloat(QStringLiteral("VALORPROD"));
    m_descp = ItensQuery->asFloat(QStringLiteral("DESCP"));
    m_descv = ItensQuery->asFloat(QStringLiteral("DESCV"));
}

// ---------------------------------------------------------------- the product taken

double TTrocaForm::precotabela(const db::Query &produto, double atual) const
{
    const QString coluna = precos::colunapreco(VendasQuery->asString(QStringLiteral("TABELAPRECO")));
    return coluna.isEmpty() ? atual : produto.asFloat(coluna);
}

// Puts the record p is standing on into the Saída fields, with the full code in place of the typed
// ending. The line total is quantity times price: 2 at 10,50 gives 21,00.
void TTrocaForm::produtoescolhido(const db::Query &p)
{
    sEdit4->setText(p.asString(QStringLiteral("NPROD")));
    sEdit5->setText(p.asString(QStringLiteral("DESCRICAO")));
    const double unit = precotabela(p, trocaform::numero(AdvEdit3->text()));
    AdvEdit3->setText(trocaform::texto(unit));
    AdvEdit4->setText(trocaform::texto(trocaform::centavos(trocaform::numero(AdvEdit2->text()) * unit)));
}

// Looks up the outgoing product by the end of its code, among active products of the current
// company, and takes the first in code order.
void TTrocaForm::sEdit4Enter()
{
    const QString t = sEdit4->text().trimmed();
    if (t.isEmpty())
        return;
    executar([this, t] {
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                                "and NPROD like :pnprod escape '!' order by NPROD"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pnprod"), trocaform::terminaem(t));
        p.open();
        if (!p.isEmpty()) {
            produtoescolhido(p);
            return;
        }
        // With no match, description, price and total are cleared so that those of the previous
        // product do not stand beside the new code.
        sEdit5->clear();
        AdvEdit3->setText(trocaform::texto(0));
        AdvEdit4->setText(trocaform::texto(0));
    });
}

// Opens the product search screen when it is registered; otherwise a notice is shown and the
// fields keep their contents.
void TTrocaForm::bt_prod_localizarClick()
{
    executar([this] {
        if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
            ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
            return;
        }
        ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) {
            d.setProperty("svar", QStringLiteral("troca"));
            d.setProperty("painel", false);
        }, this);
    });
}

// Runs for changes in quantity and in unit price. The R$ discount is taken as a fixed amount: 2 at
// 10,00 with 1,00 off gives 19,00, and changing the quantity to 3 gives 29,00.
void TTrocaForm::AdvEdit2KeyUp()
{
    const double bruto = trocaform::numero(AdvEdit2->text()) * trocaform::numero(AdvEdit3->text());
    AdvEdit4->setText(trocaform::texto(trocaform::centavos(bruto - trocaform::numero(AdvEdit7->text()))));
}

// Turns the percent into the R$ discount and then into the line total. With 3 at 19,90 the gross
// value is 59,70; 10% gives 5,97 off and a total of 53,73. The discount is rounded before it is
// subtracted, so the two amounts shown add up to the gross value.
void TTrocaForm::AdvEdit6KeyUp()
{
    double p = trocaform::numero(AdvEdit6->text());
    // A percent above 100 would make the total negative, so it is cut to 100. The field is
    // rewritten in that case alone, which leaves the user's text and cursor untouched during
    // normal typing.
    if (p > 100) {
        p = 100;
        AdvEdit6->setText(trocaform::texto(p));
    }
    const double bruto = trocaform::numero(AdvEdit2->text()) * trocaform::numero(AdvEdit3->text());
    const double desc = trocaform::centavos(bruto * p / 100.0);
    AdvEdit7->setText(trocaform::texto(desc));
    AdvEdit4->setText(trocaform::texto(trocaform::centavos(bruto - desc)));
}

// The reverse of AdvEdit6KeyUp: the R$ amount is what the user typed, and the percent follows from
// it. A discount of 5,00 on 40,00 shows 12,50% and a total of 35,00.
void TTrocaForm::AdvEdit7KeyUp()
{
    const double bruto = trocaform::numero(AdvEdit2->text()) * trocaform::numero(AdvEdit3->text());
    const double desc = trocaform::numero(AdvEdit7->text());
    // nothing to take a percentage of: the percent stays 0
    AdvEdit6->setText(trocaform::texto(bruto > 0 ? desc / bruto * 100.0 : 0.0));
    AdvEdit4->setText(trocaform::texto(trocaform::centavos(bruto - desc)));
}

// ---------------------------------------------------------------- lines

double TTrocaForm::total(const char *campo) const
{
    return DM->TrocaQuery->asFloat(QString::fromLatin1(campo));
}

// Adds an amount, or takes it away when negative, from TOTALDEV or TOTALPEDIDO and then
// recalculates TOTALDIF from both. The header must be in edit mode. The difference is Saída minus
// Entrada: 80,00 out and 50,00 back gives 30,00, while a return of 50,00 alone gives -50,00.
void TTrocaForm::somar(const char *campo, double valor)
{
    db::Dataset *t = DM->TrocaQuery;
    t->setValue(QString::fromLatin1(campo), trocaform::centavos(total(campo) + valor));
    // Has to follow the line above, because total reads the value just written.
    t->setValue(QStringLiteral("TOTALDIF"), trocaform::centavos(total("TOTALPEDIDO") - total("TOTALDEV")));
}

// Adds an Entrada line, a Saída line or both with one click; a side with no code or with quantity
// 0 is skipped. The Entrada side goes first, and when its quantity is refused the method ends, so
// the Saída side is not added either and the user's input stays in place.
void TTrocaForm::bt_prod_incluirClick()
{
    if (!m_edicao || !DM->TrocaQuery->editing())
        return;
    executar([this] {
        db::Dataset *it = DM->ITrocaQuery;
        const QString nvenda = VendasQuery->asString(QStringLiteral("NVENDA"));
        const qint64 empresa = VendasQuery->asInteger(QStringLiteral("EMPRESA"));
        const QString cod = sEdit2->text().trimmed();
        const double qdev = trocaform::numero(AdvEdit1->text());
        if (!cod.isEmpty() && qdev != 0) {
            // The code is compared whole in these queries. A partial code that was not completed
            // by sEdit2Enter or by the combo finds nothing sold and is refused.
            const QVariantMap p{{QStringLiteral("pnvenda"), nvenda}, {QStringLiteral("pempresa"), empresa},
                                {QStringLiteral("pnprod"), cod}};
            const double vendida = db::Query::scalar(doc.transacao(),
                                                     QStringLiteral("select sum(QTDE) from IVENDAS where NVENDA = :pnvenda "
                                                                    "and EMPRESA = :pempresa and NPROD = :pnprod"),
                                                     p)
                                       .toDouble();
            // what stored exchanges of the order already took back, and the lines entered now
            double devolvida = db::Query::scalar(doc.transacao(),
                                                 QStringLiteral("select sum(I.QTDE) from ITROCA I where I.NVENDA = :pnvenda "
                                                                "and I.EMPRESA = :pempresa and I.NPROD = :pnprod "
                                                                "and I.TIPO = 'Entrada' and exists (select 1 from TROCA T "
                                                                "where T.IDTROCA = I.IDTROCA and T.EMPRESA = I.EMPRESA)"),
                                                 p)
                                   .toDouble();
            // Keeps the part that comes from stored exchanges, before the lines on screen are
            // added, because the warning is worded differently when it exists.
            const double anteriores = devolvida;
            // IDTROCA 0 selects the lines of this entry that are not saved yet. Saved lines are
            // already in the sum above and would be counted twice.
            for (int i = 0; i < it->recordCount(); ++i)
                if (it->valueAt(i, QStringLiteral("IDTROCA")).toLongLong() == 0
                    && it->valueAt(i, QStringLiteral("TIPO")).toString() == trocaform::ENTRADA
                    && it->valueAt(i, QStringLiteral("NPROD")).toString() == cod)
                    devolvida += it->valueAt(i, QStringLiteral("QTDE")).toDouble();
            // The small margin absorbs binary rounding. With 0.3 sold and 0.1 returned, the
            // subtraction gives 0.19999999999999998, and without the margin the remaining 0.2
            // would be refused.
            if (qdev > vendida - devolvida + 1e-9) {
                QString m = QStringLiteral("Qtde a devolver maior que a qtde vendida.");
                if (devolvida > 0)
                    m += QStringLiteral("\nQtde vendida: %1 - já devolvida%2: %3")
                             .arg(trocaform::br().toString(vendida, 'g', QLocale::FloatingPointShortest),
                                  anteriores > 0 ? QStringLiteral(" em trocas anteriores") : QString(),
                                  trocaform::br().toString(devolvida, 'g', QLocale::FloatingPointShortest));
                ui::warning(ui::ATENCAO, m, this);
                return;
            }
            // The returned goods are valued at the price kept from the order line: 2 at 15,90
            // gives 31,80.
            const double vtotal = trocaform::centavos(qdev * m_valorprod);
            it->append();
            // 0 marks the line as not saved. The saving step in sBitBtn3Click looks for this value
            // and puts the id of the exchange in its place.
            it->setValue(QStringLiteral("IDTROCA"), 0);
            it->setValue(QStringLiteral("NVENDA"), nvenda);
            it->setValue(QStringLiteral("EMPRESA"), empresa);
            it->setValue(QStringLiteral("TIPO"), trocaform::ENTRADA);
            it->setValue(QStringLiteral("NPROD"), cod);
            it->setValue(QStringLiteral("DESCRICAO"), sDBLookupComboBox1->currentText());
            it->setValue(QStringLiteral("QTDE"), qdev);
            it->setValue(QStringLiteral("VALORPROD"), m_valorprod);
            it->setValue(QStringLiteral("VALORTOTAL"), vtotal);
            it->setValue(QStringLiteral("DESCP"), m_descp);
            it->setValue(QStringLiteral("DESCV"), m_descv);
            it->post();
            // Code and quantity are reset once the line is posted, so a second click does not add
            // the same return again.
            sEdit2->clear();
            sDBLookupComboBox1->setCurrentIndex(-1);
            AdvEdit1->setText(QStringLiteral("0"));
            // The total changes after post has gone through; if post throws, the header still
            // agrees with the lines.
            somar("TOTALDEV", vtotal);
        }
        const QString sai = sEdit4->text().trimmed();
        const double qsai = trocaform::numero(AdvEdit2->text());
        // The enabled test leaves out a product typed before the operation was switched away from
        // "Troca".
        if (!sai.isEmpty() && qsai != 0 && sEdit4->isEnabled()) {
            // Taken from the field and not calculated again, so the line stores the total the user
            // saw.
            const double vtotal = trocaform::numero(AdvEdit4->text());
            it->append();
            it->setValue(QStringLiteral("IDTROCA"), 0);
            it->setValue(QStringLiteral("NVENDA"), nvenda);
            it->setValue(QStringLiteral("EMPRESA"), empresa);
            it->setValue(QStringLiteral("TIPO"), trocaform::SAIDA);
            it->setValue(QStringLiteral("NPROD"), sai);
            it->setValue(QStringLiteral("DESCRICAO"), sEdit5->text());
            it->setValue(QStringLiteral("QTDE"), qsai);
            it->setValue(QStringLiteral("VALORPROD"), trocaform::numero(AdvEdit3->text()));
            it->setValue(QStringLiteral("VALORTOTAL"), vtotal);
            it->setValue(QStringLiteral("DESCP"), trocaform::numero(AdvEdit6->text()));
            it->setValue(QStringLiteral("DESCV"), trocaform::numero(AdvEdit7->text()));
            it->post();
            sEdit4->clear();
            AdvEdit2->setText(QStringLiteral("0"));
            AdvEdit3->setText(trocaform::texto(0));
            AdvEdit4->setText(trocaform::texto(0));
            somar("TOTALPEDIDO", vtotal);
        }
    });
}

// Removes the current line of the exchange and takes its value off the matching total. Without an
// open entry or a current line nothing happens.
void TTrocaForm::bt_prod_excluirClick()
{
    db::Dataset *it = DM->ITrocaQuery;
    if (!m_edicao || !it->active() || it->recNo() < 0)
        return;
    executar([this, it] {
        // Value and type are read before remove, since afterwards the dataset no longer stands on
        // this line.
        const double v = it->asFloat(QStringLiteral("VALORTOTAL"));
        const bool entrada = it->asString(QStringLiteral("TIPO")) == trocaform::ENTRADA;
        it->remove();
        somar(entrada ? "TOTALDEV" : "TOTALPEDIDO", -v);
    });
}

// ---------------------------------------------------------------- salesman

void TTrocaForm::sDBEdit13KeyDown()
{
    db::Dataset *t = DM->TrocaQuery;
    if (!t->editing())
        return;
    executar([this, t] {
        // The field still has the focus when Enter arrives, so its text is written to the record
        // explicitly.
        sDBEdit13->commitText();
        // The old name goes first. Each early return below then leaves the name empty, and not the
        // previous salesman beside a different code.
        t->setValue(QStringLiteral("VENDEDOR"), QVariant());
        const QString cod = sDBEdit13->text().trimmed();
        if (cod.isEmpty()) {
            if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaFuncForm"))) {
                ui::screenNotAvailable(QStringLiteral("Localizar Funcionário"), this);
                return;
            }
            ui::runModal(QStringLiteral("TBuscaFuncForm"), {}, this);
            return;
        }
        bool ok = false;
        const qint64 id = cod.toLongLong(&ok);
        if (!ok)
            return;
        // Only employees of the current company with VENDEDOR 'Sim' are accepted. For any other id
        // the query gives no value and the name stays empty.
        const QVariant nome = db::Query::scalar(DM->Transaction,
                                                QStringLiteral("select NOME from FUNCIONARIOS where IDFUNCIONARIO = :pid "
                                                               "and EMPRESA = :pempresa and VENDEDOR = 'Sim'"),
                                                {{QStringLiteral("pid"), id}, {QStringLiteral("pempresa"), empresaatual()}});
        if (!nome.isValid())
            return;
        t->setValue(QStringLiteral("VENDEDOR"), nome);
        sDBEdit15->setFocus();
    });
}

// ---------------------------------------------------------------- saving

void TTrocaForm::sBitBtn4Click()
{
    if (m_edicao)
        pn_rodape->setCurrentIndex(1);
}

void TTrocaForm::sBitBtn5Click()
{
    pn_rodape->setCurrentIndex(0);
}

// Saves the exchange through doc.gravar, which receives three callbacks: one numbers the header,
// one finishes the lines and posts stock and cash, and one reports a failure. The checks before it
// return with the entry still open, so the user can correct it.
void TTrocaForm::sBitBtn3Click()
{
    db::Dataset *t = DM->TrocaQuery;
    if (!m_edicao || !t->editing())
        return;
    // Reason and salesman may still hold typed text that has not reached the record, so both are
    // written before saving.
    sDBEdit15->commitText();
    sDBEdit13->commitText();
    // The payment form goes into the cash entry, so it is required just when that entry is wanted.
    if (sCheckBox1->isChecked() && t->asString(QStringLiteral("FORMAPAGTO")).trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Selecione a forma de pagamento."), this);
        return;
    }
    const bool caixa = sCheckBox1->isChecked();
    const Documento::Resultado r = doc.gravar(
        t,
        [&] {
            t->setValue(QStringLiteral("NTROCA"), doc.numero(Numeracao(QStringLiteral("TROCA"), QStringLiteral("NTROCA"), 6)));
        },
        [&] {
            // This step reads the header's id, so it depends on IDTROCA being filled in by the
            // time doc.gravar calls it.
            const qint64 id = t->asInteger(QStringLiteral("IDTROCA"));
            db::Dataset *it = DM->ITrocaQuery;
            for (int i = 0; i < it->recordCount(); ++i) {
                // edit works on the current row, so the row is selected first. Lines that already
                // have an id are left alone.
                it->setRecNo(i);
                if (it->asInteger(QStringLiteral("IDTROCA")) != 0)
                    continue;
                it->edit();
                it->setValue(QStringLiteral("IDTROCA"), id);
                it->post();
            }
            // Stock comes after the loop and after numbering, since the movement carries both the
            // id and NTROCA. The cash entry follows under the same conditions.
            movimentaestoque();
            if (caixa)
                lancacaixa();
        },
        [this](const std::exception &e) {
            if (Documento::classificar(e) == Documento::Falha::EmUso)
                ui::error(ui::ATENCAO, trocaform::EM_USO, this);
            else
                ui::error(ui::ERRO, Documento::texto(e), this);
        });
    // A refused save keeps the screen in the entry state with the lines intact. The other results
    // end the entry.
    if (r == Documento::Recusado)
        return;
    if (r == Documento::Gravado) {
        // Header and lines are pointed at the stored exchange, so reopening either dataset brings
        // back this record and not the empty starting one.
        t->setParam(QStringLiteral("pid"), t->asInteger(QStringLiteral("IDTROCA")));
        DM->ITrocaQuery->setParam(QStringLiteral("pid"), t->asInteger(QStringLiteral("IDTROCA")));
    }
    // stored, or undone whole by the failure: either way the entry is over
    desabilita_edicao();
}

// Builds one stock movement for the exchange and records it in the transaction of doc. Called
// during saving, when NTROCA and IDTROCA are already set; idvinculo ties the movement to the
// exchange.
void TTrocaForm::movimentaestoque()
{
    db::Dataset *t = DM->TrocaQuery;
    db::Dataset *it = DM->ITrocaQuery;
    estoque::Movimento m;
    m.tipo = estoque::TROCA;
    m.historico = QStringLiteral("Troca de Mercadoria");
    m.empresa = int(t->asInteger(QStringLiteral("EMPRESA")));
    m.data = agora().date();
    m.numeropedido = t->asString(QStringLiteral("NTROCA"));
    // Counts lines, not units: a line of 5 pieces and another of 2 give 2.
    m.qtdeitens = it->recordCount();
    m.totalitens = t->asFloat(QStringLiteral("TOTALDIF"));
    m.responsavel = t->asString(QStringLiteral("VENDEDOR"));
    m.vinculo = QStringLiteral("IDTROCA");
    m.idvinculo = t->asInteger(QStringLiteral("IDTROCA"));
    m.zerados = {QStringLiteral("IDVENDA")};
    // Both kinds of line go into the same movement, and the type passed with each item tells goods
    // coming back from goods going out. valueAt reads by row and does not move the current line.
    for (int i = 0; i < it->recordCount(); ++i)
        m.itens << estoque::Item{it->valueAt(i, QStringLiteral("NPROD")).toString(),
                                 it->valueAt(i, QStringLiteral("DESCRICAO")).toString(),
                                 it->valueAt(i, QStringLiteral("QTDE")).toDouble(),
                                 it->valueAt(i, QStringLiteral("VALORPROD")).toDouble(),
                                 it->valueAt(i, QStringLiteral("VALORTOTAL")).toDouble(),
                                 it->valueAt(i, QStringLiteral("TIPO")).toString()};
    estoque::gravarmovimento(doc.transacao(), m);
}

// Posts the difference of the exchange to the cash account, in the transaction of doc. The sign is
// kept: 30,00 when the goods taken are worth more, -50,00 when 50,00 of goods simply came back. An
// even exchange has nothing to post.
void TTrocaForm::lancacaixa()
{
    db::Dataset *t = DM->TrocaQuery;
    const double dif = trocaform::centavos(t->asFloat(QStringLiteral("TOTALDIF")));
    if (dif == 0)
        return;
    const qint64 conta = db::Query::scalar(doc.transacao(),
                                           QStringLiteral("select CONTAPADRAOFAT from CONFIG where EMPRESA = :pempresa"),
                                           {{QStringLiteral("pempresa"), empresaatual()}})
                             .toLongLong();
    MovConta m;
    // With no default account configured the query yields 0, and account 1 is used.
    m.idconta = conta > 0 ? conta : 1;
    m.data = agora().date();
    m.descricao = QStringLiteral("Troca de Mercadoria ") + t->asString(QStringLiteral("NTROCA"));
    m.valor = dif;
    // The customer is read from the order on display, which is still the right one because the
    // search is locked during an entry. Without a name the field is left unset.
    const QString nome = VendasQuery->asString(QStringLiteral("NOMECLI"));
    if (!nome.isEmpty())
        m.cliforne = VendasQuery->asString(QStringLiteral("IDCLIENTE")) + QStringLiteral(" - ") + nome;
    m.formapagto = t->asString(QStringLiteral("FORMAPAGTO"));
    // The entry is linked to the exchange by idtroca, and the sale id is left at 0.
    m.idvenda = 0;
    m.idtroca = t->asInteger(QStringLiteral("IDTROCA"));
    m.usuario = loginatual();
    lancarmovimento(doc.transacao(), m);
}

// ---------------------------------------------------------------- cancel, close, print

void TTrocaForm::sBitBtn1Click()
{
    executar([this] { doc.cancelar(); });
    desabilita_edicao();
}

// Esc and the window's close button come through here. With an entry open, doc.podefechar decides
// whether the form may close; otherwise it closes at once. QDialog::reject then calls done.
void TTrocaForm::reject()
{
    if (!m_edicao || doc.podefechar(this))
        QDialog::reject();
}

// Last step of every way of closing the dialog, so an unfinished entry is cancelled here. A
// failure in cancelling is shown but does not keep the window open.
void TTrocaForm::done(int r)
{
    executar([this] { doc.cancelar(); });
    m_edicao = false;
    QDialog::done(r);
}

// Prints the receipt of the exchange on screen. It needs a stored record: a header still being
// edited, no current row or an id of 0 makes the click do nothing.
void TTrocaForm::sBitBtn6Click()
{
    db::Dataset *t = DM->TrocaQuery;
    if (t->editing() || !t->active() || t->recNo() < 0 || t->asInteger(QStringLiteral("IDTROCA")) == 0)
        return;
    executar([this, t] { trocas::imprimir(doc.transacao(), t->asInteger(QStringLiteral("IDTROCA")), empresaatual(), false); });
}

// QDialog answers Enter by clicking its default button, so the key stops here. Other keys go on,
// which keeps Esc working as a way to close.
void TTrocaForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the fields
    QDialog::keyPressEvent(event);
}

// Sends Enter in the four filtered fields to the matching lookup. Returning true ends the event
// there, so neither the field nor the dialog sees the key. Other keys and events follow the normal
// path.
bool TTrocaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == sEdit1) {
                // The search button is disabled during an entry, and this test keeps Enter from
                // changing the order by another route.
                if (sSpeedButton3->isEnabled())
                    sSpeedButton3Click();
                return true;
            }
            if (watched == sEdit2) {
                sEdit2Enter();
                return true;
            }
            if (watched == sEdit4) {
                sEdit4Enter();
                return true;
            }
            if (watched == sDBEdit13) {
                sDBEdit13KeyDown();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
