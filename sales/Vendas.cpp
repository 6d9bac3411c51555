/*
 * Runs the sales order screen: it builds the widgets, binds them to datasets of the data module
 * and moves between browsing and editing an order. The header lives in VendasQuery; abrirlinhas()
 * reopens the products, services and instalments by the order number, so a change of order has to
 * go through both. modo() is the switch between the two states, and m_editando is the flag that
 * the commands and done() check. Item, service and customer handling is shared with the base class
 * TFormVenda, which receives the same datasets.
 */
#include "Vendas.h"
#include "ui/ColunasGrade.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QSet>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTime>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "Registros.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"
#include "RelVenda.h"

TVendasForm *VendasForm = nullptr;

namespace vendas {

// The dataset belongs to the data module, not to the form. Its SQL, parameters and current row are
// therefore state that outlives this window, which is why FormCreate() sets it up afresh.
db::Dataset *v()
{
    return DM->VendasQuery;
}

using numerosvenda::terminaem;
using registros::tela;

} // namespace vendas

// ---------------------------------------------------------------- TVendasForm

TVendasForm::TVendasForm(QWidget *parent)
    : TFormVenda({DM->VendasQuery, DM->IVendasQuery, DM->IVendas2Query, QStringLiteral("NOMECLI"),
                  QStringLiteral("VENDEDOR"), QStringLiteral("Esse pedido já se encontra em edição em outro terminal."),
                  QStringLiteral("TVendasForm"), QStringLiteral("somatotal"), [this] { somatotal(); }},
                 {DM->VendasQuery, DM->IVendasQuery, DM->IVendas2Query, DM->FatVendasQuery}, parent)
{
    // The order of the steps below matters: widgets get their starting values first, signals are
    // connected next, and FormCreate() fills the lists and datasets after that. A widget has to
    // exist before modo() runs, because modo() touches nearly all of them without checking for
    // null.
    setObjectName(QStringLiteral("VendasForm"));
    setWindowTitle(QStringLiteral(":: Pedido de Venda"));
    db::Dataset *q = vendas::v();
    for (const char *f : {"TOTALPROD", "TOTALSERV", "TOTALSUB", "TOTALDESC", "TOTALACR", "TOTALFRETE", "TOTALIPI",
                          "TOTALICMSST", "TOTALVENDA"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    q->setDisplayFormat(QStringLiteral("TOTALDESCP"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("TOTALACRP"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("NF_PESOB"), QStringLiteral("3"));
    q->setDisplayFormat(QStringLiteral("NF_PESOL"), QStringLiteral("3"));
    q->setEditMask(QStringLiteral("DATAVENDA"), QStringLiteral("99/99/9999;1;_"));

    // These three queries have the form as their parent and go away with it. They are opened in
    // FormCreate(), the first two under a condition, so other code must check active() before
    // reading them.
    TransportadoraQuery = new db::Query(DM->Database, DM->Transaction, this);
    EmitenteQuery = new db::Query(DM->Database, DM->Transaction, this);
    PlanoContaQuery = new db::Query(DM->Database, DM->Transaction, this);

    // top line
    sEdit1 = linhaedit("sEdit1");
    sSpeedButton1 = ferramenta("sSpeedButton1", QStringLiteral("..."), QStringLiteral("Localizar pedido"));
    sSpeedButton3 = ferramenta("sSpeedButton3", QStringLiteral("Carregar"), QStringLiteral("Carregar o pedido digitado"));
    sComboBox2 = new QComboBox(this);
    sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
    // The position in this list has a meaning: sSpeedButton2Click() and sSpeedButton4Click() take
    // index 0 as the pre-sale and anything else as the quotation. A new entry or another order
    // needs changes in both.
    sComboBox2->addItems({QStringLiteral("Pré-venda"), QStringLiteral("Orçamento")});
    sEdit2 = linhaedit("sEdit2");
    // textEdited fires for typing and not for setText(), so rewriting the text here does not call
    // this handler again. setText() moves the cursor to the end, hence the saved position: typing
    // "b" between "A" and "C" leaves the cursor at 2 and not at 3.
    connect(sEdit2, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int c = sEdit2->cursorPosition();
        sEdit2->setText(t.toUpper());
        sEdit2->setCursorPosition(c);
    });
    sSpeedButton2 = ferramenta("sSpeedButton2", QStringLiteral("..."), QStringLiteral("Localizar"));
    sSpeedButton4 = ferramenta("sSpeedButton4", QStringLiteral("Importar"));
    auto *topo = linha({rotulo(QStringLiteral("Localizar Pedido:")), sEdit1, sSpeedButton1, sSpeedButton3}, false);
    topo->addSpacing(30);
    topo->addWidget(rotulo(QStringLiteral("Importar:")));
    topo->addWidget(sComboBox2);
    topo->addWidget(sEdit2);
    topo->addWidget(sSpeedButton2);
    topo->addWidget(sSpeedButton4);
    topo->addStretch();

    // "Cabeçalho"
    ed_nvenda = edit("ed_nvenda", "NVENDA");
    ed_datavenda = new ui::DBDateEdit(q, QStringLiteral("DATAVENDA"), this);
    ed_datavenda->setObjectName(QStringLiteral("ed_datavenda"));
    ed_datavenda->setFixedWidth(ed_datavenda->minimumWidth()); // the date and its calendar button
    ed_horavenda = edit("ed_horavenda", "HORAVENDA");
    ed_horavenda->setFixedWidth(60);
    sDBEdit5 = codigo("sDBEdit5", "IDVENDEDOR", 70);
    ed_vendedor = edit("ed_vendedor", "VENDEDOR");
    bt_busca_func = ferramenta("bt_busca_func", QStringLiteral("..."), QStringLiteral("Localizar vendedor"));
    sDBEdit3 = codigo("sDBEdit3", "IDCLIENTE", 90);
    ed_nomecli = edit("ed_nomecli", "NOMECLI");
    bt_busca_cli = ferramenta("bt_busca_cli", QStringLiteral("..."), QStringLiteral("Localizar cliente"));
    ed_comprador = edit("ed_comprador", "COMPRADOR");
    DBComboBox1 = combo("DBComboBox1", "TABELAPRECO");
    cb_status = combo("cb_status", "STATUS");
    cb_status->addItems({QStringLiteral("Faturado"), QStringLiteral("a Faturar")});
    bt_cli_cad = botao("bt_cli_cad", QStringLiteral("Cadastrar"));
    bt_cli_dados = botao("bt_cli_dados", QStringLiteral("Dados"));
    bt_cli_histcomp = botao("bt_cli_histcomp", QStringLiteral("Histórico de Compras"));
    bt_cli_histrec = botao("bt_cli_histrec", QStringLiteral("Informações do Cliente"));
    // Number, time and names are filled in by code, so Tab and the mouse pass over them. modo()
    // also keeps them disabled in both states.
    for (QWidget *w : std::initializer_list<QWidget *>{ed_nvenda, ed_horavenda, ed_vendedor, ed_nomecli})
        w->setFocusPolicy(Qt::NoFocus);

    auto *cab = new QGroupBox(QStringLiteral("Cabeçalho"), this);
    auto *gc = new QGridLayout(cab);
    gc->addWidget(rotulo(QStringLiteral("Nº do Pedido:")), 0, 0);
    gc->addLayout(linha({ed_nvenda}), 0, 1);
    gc->addWidget(rotulo(QStringLiteral("Data / Hora de Emissão:")), 0, 2);
    gc->addLayout(linha({ed_datavenda, ed_horavenda}), 0, 3);
    gc->addWidget(rotulo(QStringLiteral("Vendedor:")), 1, 0);
    gc->addLayout(linha({sDBEdit5, ed_vendedor, bt_busca_func}, false), 1, 1, 1, 3);
    gc->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
    gc->addLayout(linha({sDBEdit3, ed_nomecli, bt_busca_cli}, false), 2, 1, 1, 3);
    gc->addWidget(rotulo(QStringLiteral("Comprador:")), 3, 0);
    gc->addWidget(ed_comprador, 3, 1);
    gc->addWidget(rotulo(QStringLiteral("Tabela de Preço:")), 3, 2);
    gc->addWidget(DBComboBox1, 3, 3);
    gc->addWidget(rotulo(QStringLiteral("Status:")), 4, 0);
    gc->addWidget(cb_status, 4, 1);
    gc->addLayout(linha({bt_cli_cad, bt_cli_dados, bt_cli_histcomp, bt_cli_histrec}), 5, 0, 1, 4);

    // "Totais"
    ed_totalsub = valor("ed_totalsub", "TOTALSUB");
    ed_totaldescp = valor("ed_totaldescp", "TOTALDESCP", true);
    ed_totaldesc = valor("ed_totaldesc", "TOTALDESC", true);
    ed_totalacrp = valor("ed_totalacrp", "TOTALACRP", true);
    ed_totalacr = valor("ed_totalacr", "TOTALACR", true);
    ed_totalfrete = valor("ed_totalfrete", "TOTALFRETE", true);
    ed_totalipi = valor("ed_totalipi", "TOTALIPI");
    ed_totalicmsst = valor("ed_totalicmsst", "TOTALICMSST");
    ed_totalvenda = valor("ed_totalvenda", "TOTALVENDA");
    lb_desconto = rotulo(QStringLiteral("Desconto"));
    auto *tot = new QGroupBox(QStringLiteral("Totais"), this);
    auto *gt = new QGridLayout(tot);
    auto moeda = [&](ui::DBEdit *e) { return linha({rotulo(QStringLiteral("R$")), e}, false); };
    auto pct = [&](ui::DBEdit *e) { return linha({e, rotulo(QStringLiteral("%"))}, false); };
    // The row counter moves on with the money cell, which is added last in each row. The percent
    // cell must therefore come before it, or it would land one row too low.
    int r = 0;
    gt->addWidget(rotulo(QStringLiteral("Sub-Total")), r, 0);
    gt->addLayout(moeda(ed_totalsub), r++, 2);
    gt->addWidget(lb_desconto, r, 0);
    gt->addLayout(pct(ed_totaldescp), r, 1);
    gt->addLayout(moeda(ed_totaldesc), r++, 2);
    gt->addWidget(rotulo(QStringLiteral("Acréscimo")), r, 0);
    gt->addLayout(pct(ed_totalacrp), r, 1);
    gt->addLayout(moeda(ed_totalacr), r++, 2);
    gt->addWidget(rotulo(QStringLiteral("Frete")), r, 0);
    gt->addLayout(moeda(ed_totalfrete), r++, 2);
    gt->addWidget(rotulo(QStringLiteral("Total IPI")), r, 0);
    gt->addLayout(moeda(ed_totalipi), r++, 2);
    gt->addWidget(rotulo(QStringLiteral("Total ICMS ST")), r, 0);
    gt->addLayout(moeda(ed_totalicmsst), r++, 2);
    auto *lbTotal = rotulo(QStringLiteral("Total do Pedido"));
    negrito(lbTotal, ed_totalvenda);
    gt->addWidget(lbTotal, r, 0);
    gt->addLayout(moeda(ed_totalvenda), r++, 2);

    lb_tabela = new QLabel(this);
    lb_tabela->setObjectName(QStringLiteral("lb_tabela"));
    QFont grande = lb_tabela->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    grande.setUnderline(true);
    lb_tabela->setFont(grande);
    lb_estornado = new QLabel(QStringLiteral(":: PEDIDO ESTORNADO ::"), this);
    lb_estornado->setObjectName(QStringLiteral("lb_estornado"));
    lb_estornado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lb_estornado->setFont(grande);
    lb_estornado->hide();

    // pages
    montarpaginas();
    ts_faturamento = pagina("ts_faturamento", QStringLiteral("Faturamento"));
    ts_obs = pagina("ts_obs", QStringLiteral("Observações Gerais"));
    ts_nf = pagina("ts_nf", QStringLiteral("Informações p/ Nota Fiscal"));
    ts_entrega = pagina("ts_entrega", QStringLiteral("Dados da Entrega"));

    ed_total = montaritens("ed_total", nullptr,
                           colunas({{"NPROD", 90}, {"DESCRICAO", 320}, {"QTDE", 60}, {"VALORPROD", 90}, {"DESCV", 80},
                                    {"DESCP", 70}, {"VALORTOTAL", 100}, {"OBS", 150}}));
    ed_totalprod = rodape(ts_itens, "ed_totalprod", "TOTALPROD");
    const EntradaServico serv = montarservicos(
        {"por Código:", "ed_totalserv_item", "DBComboBox4", "ed_obsserv", true, false},
        colunas({{"NSERV", 90}, {"DESCRICAO", 340}, {"QTDE", 60}, {"VALORSERV", 90}, {"VALORTOTAL", 100}, {"OBS", 150}}));
    ed_totalserv_item = serv.total;
    DBComboBox4 = serv.tabela;
    ed_obsserv = serv.obs;
    ed_totalserv = rodape(ts_servicos, "ed_totalserv", "TOTALSERV");

    // "Faturamento"
    cb_planoconta = new QComboBox(this);
    cb_planoconta->setObjectName(QStringLiteral("cb_planoconta"));
    cb_planoconta->setMinimumWidth(260);
    DBComboBox2 = combo("DBComboBox2", "FORMAPAGTO");
    DBComboBox2->setMinimumWidth(200);
    sRadioButton1 = new QRadioButton(QStringLiteral("Plano Cadastrado"), this);
    sRadioButton1->setObjectName(QStringLiteral("sRadioButton1"));
    sRadioButton1->setChecked(true);
    sRadioButton2 = new QRadioButton(QStringLiteral("Plano Personalizado"), this);
    sRadioButton2->setObjectName(QStringLiteral("sRadioButton2"));
    sSpinEdit1 = new QSpinBox(this);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setToolTip(QStringLiteral("Qtde de Parcelas"));
    // Range and value are set before valueChanged is connected further down, so building the form
    // does not start a recalculation of the instalments.
    sSpinEdit1->setRange(1, 99);
    sSpinEdit1->setValue(1);
    sSpinEdit1->setEnabled(false);
    sDBEdit9 = edit("sDBEdit9", "CONDPAGTOCOD");
    sDBEdit9->setMaximumWidth(50);
    DBComboBox3 = combo("DBComboBox3", "CONDPAGTO");
    DBComboBox3->setMinimumWidth(200);
    bt_condpagto = botao("bt_condpagto", QStringLiteral("Lançar"));
    AdvStringGrid1 = new QTableWidget(this);
    ui::titulosinteiros(AdvStringGrid1);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(4);
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Parcela"), QStringLiteral("Forma de Pagto"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    AdvStringGrid1->setColumnWidth(0, 70);
    AdvStringGrid1->setColumnWidth(2, 100);
    AdvStringGrid1->setColumnWidth(3, 110);
    // The instalment grid starts read only; modo() opens it for typing when an order is being
    // edited with the custom plan chosen.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        auto *l = new QHBoxLayout(ts_faturamento);
        auto *esq = new QVBoxLayout;
        esq->addWidget(rotulo(QStringLiteral("Plano de Conta:")));
        esq->addWidget(cb_planoconta);
        // The group gets no parent here. Adding it to the layout of ts_faturamento makes that page
        // its parent and so its owner; the widgets created with the form as parent move to their
        // new places in the same way.
        auto *esp = new QGroupBox(QStringLiteral("Espécie / Forma de Pagamento"));
        auto *ge = new QGridLayout(esp);
        ge->addWidget(DBComboBox2, 0, 0, 1, 3);
        ge->addWidget(sRadioButton1, 1, 0);
        ge->addWidget(sRadioButton2, 1, 1);
        ge->addWidget(sSpinEdit1, 1, 2);
        ge->addWidget(rotulo(QStringLiteral("Código")), 2, 0);
        ge->addWidget(rotulo(QStringLiteral("Descrição")), 2, 1);
        ge->addWidget(sDBEdit9, 3, 0);
        ge->addWidget(DBComboBox3, 3, 1, 1, 2);
        ge->addWidget(bt_condpagto, 4, 2);
        esq->addWidget(esp);
        esq->addStretch();
        l->addLayout(esq);
        auto *dir = new QVBoxLayout;
        dir->addWidget(rotulo(QStringLiteral("Plano de Pagamento")));
        dir->addWidget(AdvStringGrid1, 1);
        l->addLayout(dir, 1);
    }

    // "Observações Gerais"
    mm_anota = new ui::DBMemo(q, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));
    (new QVBoxLayout(ts_obs))->addWidget(mm_anota);

    // "Informações p/ Nota Fiscal"
    DBComboBox5 = combo("DBComboBox5", "NF_NATOP");
    DBComboBox5->setMinimumWidth(300);
    ed_nfcfop = edit("ed_nfcfop", "NF_CFOP");
    ed_nfcfop->setMaximumWidth(60);
    cb_transp = new QComboBox(this);
    cb_transp->setObjectName(QStringLiteral("cb_transp"));
    cb_transp->setMinimumWidth(250);
    cb_nfformapagto = combo("cb_nfformapagto", "NF_FORMAPAGTO");
    cb_nfformapagto->addItems({QStringLiteral("1 - Pagamento à vista"), QStringLiteral("2 - Pagamento à prazo"),
                               QStringLiteral("3 - Outros")});
    ed_nfqtde = edit("ed_nfqtde", "NF_QTDE");
    ed_nfespecie = edit("ed_nfespecie", "NF_ESPECIE");
    ed_pesob = edit("ed_pesob", "NF_PESOB");
    ed_pesol = edit("ed_pesol", "NF_PESOL");
    mm_nfobs = new ui::DBMemo(q, QStringLiteral("NF_OBS"), this);
    mm_nfobs->setObjectName(QStringLiteral("mm_nfobs"));
    cb_emitente = new QComboBox(this);
    cb_emitente->setObjectName(QStringLiteral("cb_emitente"));
    cb_emitente->setMinimumWidth(250);
    {
        auto *g = new QGridLayout(ts_nf);
        g->addWidget(rotulo(QStringLiteral("Natureza de Operação:")), 0, 0);
        g->addWidget(DBComboBox5, 0, 1);
        g->addWidget(rotulo(QStringLiteral("CFOP:")), 0, 2);
        g->addWidget(ed_nfcfop, 0, 3);
        g->addWidget(rotulo(QStringLiteral("Transportadora:")), 1, 0);
        g->addWidget(cb_transp, 1, 1);
        g->addWidget(rotulo(QStringLiteral("Forma de Pagamento:")), 1, 2);
        g->addWidget(cb_nfformapagto, 1, 3);
        g->addWidget(rotulo(QStringLiteral("Quantidade:")), 2, 0);
        g->addLayout(linha({ed_nfqtde, rotulo(QStringLiteral("Espécie:")), ed_nfespecie,
                            rotulo(QStringLiteral("Peso Bruto:")), ed_pesob, rotulo(QStringLiteral("Kg")),
                            rotulo(QStringLiteral("Peso Líquido:")), ed_pesol, rotulo(QStringLiteral("Kg"))}),
                     2, 1, 1, 3);
        g->addWidget(rotulo(QStringLiteral("Informações Complementares:")), 3, 0, 1, 4);
        g->addWidget(mm_nfobs, 4, 0, 1, 4);
        g->addWidget(rotulo(QStringLiteral("Emitente (Certificado):")), 5, 0);
        g->addWidget(cb_emitente, 5, 1);
        g->setRowStretch(4, 1);
    }

    // bottom bar
    sBitBtn2 = botao("sBitBtn2", QStringLiteral("Novo Pedido [F4]"));
    sBitBtn1 = botao("sBitBtn1", QStringLiteral("Cancelar"));
    sBitBtn3 = botao("sBitBtn3", QStringLiteral("Estornar"));
    sBitBtn4 = botao("sBitBtn4", QStringLiteral("Gravar"));
    sBitBtn5 = botao("sBitBtn5", QStringLiteral("Editar Pedido"));
    bt_imprimir = ferramenta("bt_imprimir", QStringLiteral("Imprimir"));
    bt_outros = ferramenta("bt_outros", QStringLiteral("Outros"));
    // With InstantPopup the whole button opens its menu, so neither button needs a click handler
    // of its own.
    for (QToolButton *b : {bt_imprimir, bt_outros})
        b->setPopupMode(QToolButton::InstantPopup);
    auto *menuImp = new QMenu(QStringLiteral("Menu Impressão"), this);
    menuImp->setObjectName(QStringLiteral("PopupMenu1"));
    menuImp->addAction(QStringLiteral("Menu Impressão"))->setEnabled(false);
    menuImp->addSeparator();
    for (const auto &[nome, texto] : std::initializer_list<std::pair<const char *, const char *>>{
             {"mi_a4_1", "A4 1 via"}, {"mi_a4_2", "A4 2 vias"}, {"mi_mat_1", "Matricial 1 via"},
             {"mi_mat_2", "Matricial 2 vias"}, {"mi_cupom", "Cupom"}})
        menuImp->addAction(QString::fromUtf8(texto))->setObjectName(QString::fromLatin1(nome));
    bt_imprimir->setMenu(menuImp);
    auto *menuOut = new QMenu(QStringLiteral("Menu Outros"), this);
    menuOut->setObjectName(QStringLiteral("PopupMenu2"));
    menuOut->addAction(QStringLiteral("Menu Outros"))->setEnabled(false);
    menuOut->addSeparator();
    for (const auto &[nome, texto] : std::initializer_list<std::pair<const char *, const char *>>{
             {"mi_gerarnfe", "Gerar NFe"}, {"", ""}, {"mi_boletos", "Imprimir Boletos"},
             {"mi_crediario", "Imprimir Crediário"}, {"", ""}, {"mi_importarnfe", "Importar NFe"}}) {
        // An empty name in the list stands for a separator, which then has no object name; the
        // connecting loop below relies on that to skip it.
        if (!*nome)
            menuOut->addSeparator();
        else
            menuOut->addAction(QString::fromUtf8(texto))->setObjectName(QString::fromLatin1(nome));
    }
    bt_outros->setMenu(menuOut);
    // The object name decides what gets connected: the title and the separator do not begin with
    // "mi_" and stay without an action. FormCreate() looks the same names up to hide entries, so a
    // renamed entry must be changed there too.
    for (QAction *a : menuImp->actions())
        if (a->objectName().startsWith(QLatin1String("mi_")))
            connect(a, &QAction::triggered, this, [this, a] {
                // The order is read at the time of the click and not when the menu is built. With
                // the dataset closed or without a current row the id passed on is 0, so no field
                // is read from a missing record.
                db::Dataset *v = DM->VendasQuery;
                imprimirvenda(v->active() && v->recNo() >= 0 ? v->asInteger(QStringLiteral("IDVENDA")) : 0, a->text(), this);
            });
    // Entries are told apart by object name, and the nameless title and separators are passed
    // over. An entry added to the list without a branch here ends in the last one, which tells the
    // user that the screen is not available.
    for (QAction *a : menuOut->actions()) {
        if (a->objectName().isEmpty())
            continue;
        if (a->objectName() == QLatin1String("mi_gerarnfe"))
            connect(a, &QAction::triggered, this, &TVendasForm::geranfe);
        else if (a->objectName() == QLatin1String("mi_importarnfe"))
            connect(a, &QAction::triggered, this, &TVendasForm::mi_importarnfeClick);
        else if (a->objectName() == QLatin1String("mi_boletos"))
            connect(a, &QAction::triggered, this, &TVendasForm::ImprimirBoletos1Click);
        else if (a->objectName() == QLatin1String("mi_crediario"))
            connect(a, &QAction::triggered, this, &TVendasForm::ImprimirCredirio1Click);
        else
            connect(a, &QAction::triggered, this, [this, a] { ui::screenNotAvailable(a->text(), this); });
    }

    auto *meio = new QHBoxLayout;
    meio->addWidget(cab, 3);
    meio->addWidget(tot, 2);
    auto *faixa = new QHBoxLayout;
    faixa->addWidget(lb_tabela);
    faixa->addStretch();
    faixa->addWidget(lb_estornado);
    // From here on this local variable hides the inherited helper rodape() that built the page
    // totals above, so further calls to the helper belong before this line.
    auto *rodape = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn2, sBitBtn1, sBitBtn3, sBitBtn4, sBitBtn5})
        rodape->addWidget(w);
    rodape->addStretch();
    rodape->addWidget(bt_imprimir);
    rodape->addWidget(bt_outros);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(meio);
    l->addLayout(faixa);
    l->addWidget(PageControl1, 1);
    l->addLayout(rodape);
    resize(1180, 800);

    // commands
    connect(sBitBtn2, &QPushButton::clicked, this, &TVendasForm::sBitBtn2Click);
    connect(sBitBtn5, &QPushButton::clicked, this, &TVendasForm::sBitBtn5Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &TVendasForm::sBitBtn1Click);
    ui::aoclicar(sBitBtn4, this, &TVendasForm::sBitBtn4Click);
    ui::aoclicar(sBitBtn3, this, &TVendasForm::sBitBtn3Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &TVendasForm::sSpeedButton3Click);
    connect(sSpeedButton1, &QToolButton::clicked, this, &TVendasForm::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &TVendasForm::sSpeedButton2Click);
    connect(sSpeedButton4, &QToolButton::clicked, this, &TVendasForm::sSpeedButton4Click);
    // Enter does the same as the button, but a user without the permission has the button hidden
    // by FormShow(). Testing isVisible() keeps the keyboard from getting round that; the import
    // field below follows the same rule.
    connect(sEdit1, &QLineEdit::returnPressed, this, [this] {
        if (sSpeedButton3->isVisible())
            sSpeedButton3Click();
    });
    connect(sEdit2, &QLineEdit::returnPressed, this, [this] {
        if (sSpeedButton4->isVisible())
            sSpeedButton4Click();
    });
    connect(bt_busca_cli, &QToolButton::clicked, this, &TFormVenda::bt_busca_cliClick);
    connect(bt_busca_func, &QToolButton::clicked, this, &TFormVenda::bt_busca_funcClick);
    connect(bt_cli_cad, &QPushButton::clicked, this, &TFormVenda::bt_cli_cadClick);
    connect(bt_cli_dados, &QPushButton::clicked, this, &TFormVenda::bt_cli_dadosClick);
    connect(bt_cli_histcomp, &QPushButton::clicked, this, &TFormVenda::bt_cli_histcompClick);
    connect(bt_cli_histrec, &QPushButton::clicked, this, &TVendasForm::bt_cli_histrecClick);
    connect(DBComboBox5, &TVendasCombo::escolhido, this, &TVendasForm::DBComboBox5Change);
    // activated is emitted when the user picks an entry and not when code calls setCurrentIndex().
    // This lets seguir move the list to the stored key without writing that key back to the order.
    // The same holds for the emitter and account lists below.
    connect(cb_transp, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executar([this, i] {
            if (vendas::v()->editing())
                vendas::v()->setValue(QStringLiteral("NF_TRANSP"), cb_transp->itemData(i));
        });
    });
    connect(cb_emitente, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executar([this, i] {
            if (vendas::v()->editing())
                vendas::v()->setValue(QStringLiteral("IDNFEMITENTE"), cb_emitente->itemData(i));
        });
    });
    connect(cb_planoconta, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        executar([this, i] {
            if (vendas::v()->editing())
                vendas::v()->setValue(QStringLiteral("IDPLANOCONTA"), cb_planoconta->itemData(i));
        });
    });
    // the lists that show a key follow the order shown
    auto seguir = [this] {
        // Finds the entry whose key equals the field and shows it. An invalid value or a key
        // missing from the list gives -1, which leaves the box empty instead of showing the entry
        // of the previous order. Keys are compared as 64-bit integers, so the type in which the
        // database returns them does not matter.
        const auto mostrar = [](QComboBox *c, const QVariant &v) {
            int i = -1;
            for (int k = 0; k < c->count() && i < 0 && v.isValid(); ++k)
                if (c->itemData(k).toLongLong() == v.toLongLong())
                    i = k;
            c->setCurrentIndex(i);
        };
        db::Dataset *q = vendas::v();
        // Fields may be read when there is a current row; otherwise an invalid QVariant is passed,
        // which clears the boxes.
        const bool linha = q->active() && q->recNo() >= 0;
        mostrar(cb_transp, linha ? q->value(QStringLiteral("NF_TRANSP")) : QVariant());
        // The fallback to the first emitter changes the display and leaves IDNFEMITENTE as it is
        // in the record. DBComboBox5Change() reads the box, so the emitter shown is the one whose
        // state counts for the CFOP.
        mostrar(cb_emitente, linha ? q->value(QStringLiteral("IDNFEMITENTE")) : QVariant());
        // no emitter of its own: the list stands on its first one
        if (cb_emitente->currentIndex() < 0 && cb_emitente->count() > 0)
            cb_emitente->setCurrentIndex(0);
        mostrar(cb_planoconta, linha ? q->value(QStringLiteral("IDPLANOCONTA")) : QVariant());
    };
    // Three events can make the boxes stale: another current row, a changed set of rows, and one
    // of the three key fields set by code. The last connection filters by field name, so edits in
    // other fields do not cause a search through the lists.
    connect(q, &db::Query::currentChanged, this, seguir);
    connect(q, &db::Query::rowsChanged, this, seguir);
    connect(q, &db::Dataset::fieldChanged, this, [seguir](const QString &f) {
        if (f == QLatin1String("NF_TRANSP") || f == QLatin1String("IDNFEMITENTE") || f == QLatin1String("IDPLANOCONTA"))
            seguir();
    });

    // Enter in the code fields runs their look-ups; Ctrl+Enter adds the entry
    for (QWidget *w : std::initializer_list<QWidget *>{sDBEdit9, cb_status, DBComboBox3, DBComboBox1})
        w->installEventFilter(this);

    // totals
    // the surcharge may reach ten times the subtotal, the discount all of it
    ligartotal(ed_totaldescp, ed_totaldesc, "TOTALSUB", 100);
    // The last argument is the highest percentage: on a subtotal of 50,00 the surcharge can reach
    // 500,00, while the discount above stops at 50,00.
    ligartotal(ed_totalacrp, ed_totalacr, "TOTALSUB", 1000);
    ligarvalor(ed_totalfrete);
    connect(DBComboBox2, &TVendasCombo::escolhido, this, &TVendasForm::DBComboBox2Change);
    connect(DBComboBox3, &TVendasCombo::escolhido, this, &TVendasForm::DBComboBox3Change);
    connect(bt_condpagto, &QPushButton::clicked, this, &TVendasForm::bt_condpagtoClick);
    connect(sRadioButton1, &QRadioButton::clicked, this, &TVendasForm::sRadioButton1Click);
    connect(sRadioButton2, &QRadioButton::clicked, this, &TVendasForm::sRadioButton2Click);
    connect(sSpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, &TVendasForm::sSpinEdit1Change);
    connect(AdvStringGrid1, &QTableWidget::cellChanged, this, &TVendasForm::parcelaAlterada);

    // lines
    montarlinhas();

    registraraberto();

    // FormCreate() comes after the connections, so the boxes follow the datasets it opens.
    // modo_consulta() must come before mostrarestornado(), since it enables the "Estornar" button
    // with the other browsing commands and mostrarestornado() then turns it off again because no
    // order is loaded.
    executar([this] { FormCreate(); });
    modo_consulta();
    mostrarestornado();
}

TVendasForm::~TVendasForm()
{
    // The global pointer is cleared if it refers to this very form, so destroying a second
    // instance does not take the pointer away from the first.
    if (VendasForm == this)
        VendasForm = nullptr;
}

// Applies the company's settings to the pages and menus, fills the lists and leaves the datasets
// open without an order. What depends on the user's own permissions waits for FormShow().
void TVendasForm::FormCreate()
{
    PageControl1->setCurrentWidget(ts_itens);
    // setTabVisible() hides a tab but keeps the page and its widgets alive. modo() and the bound
    // fields can go on using them, and the indexes of the other tabs do not shift.
    if (nao("V_ABANOTAS"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_nf), false);
    if (nao("V_ABAENTREGA"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_entrega), false);
    if (nao("V_ABASERV"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_servicos), false);
    // With the custom plan hidden, sRadioButton1 keeps the check mark it got in the constructor.
    // modo() then sees no custom plan and leaves the instalment grid read only.
    if (nao("V_PERM_PLANOPERS")) {
        sRadioButton2->setVisible(false);
        sSpinEdit1->setVisible(false);
    }
    permissoes("V_PERM_ALTPRECO", "V_PERM_DESCTOT", {ed_totaldescp, ed_totaldesc, lb_desconto});
    const struct {
        const char *campo;
        const char *acao;
    } impressos[] = {{"V_MOD_A1", "mi_a4_1"}, {"V_MOD_A2", "mi_a4_2"}, {"V_MOD_MAT1", "mi_mat_1"},
                     {"V_MOD_MAT2", "mi_mat_2"}, {"V_MOD_CUPOM", "mi_cupom"}};
    // Each setting is tied to a menu entry by its object name. A name that is not found is passed
    // over without a message, so a typing error in the table shows up as an entry that stays
    // visible.
    for (const auto &i : impressos)
        if (nao(i.campo))
            if (QAction *a = bt_imprimir->menu()->findChild<QAction *>(QString::fromLatin1(i.acao)))
                a->setVisible(false);

    const int empresa = empresaatual();
    carregardescricoes();
    DBComboBox2->clear();
    DBComboBox2->addItems(registros::grupofin(QStringLiteral("ES")));
    {
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select NATUREZAOP from CFOP where EMPRESA = :pempresa and ADDVENDA = 'S' "
                                "order by NATUREZAOP"));
        c.setParam(QStringLiteral("pempresa"), empresa);
        c.open();
        DBComboBox5->clear();
        for (c.first(); !c.eof(); c.next())
            DBComboBox5->addItem(c.asString(QStringLiteral("NATUREZAOP")));
    }
    cb_transp->clear();
    cb_emitente->clear();
    // Carriers and emitters are loaded when the invoice page is in use. Otherwise both lists stay
    // empty and both queries stay closed, which is why DBComboBox5Change() asks
    // EmitenteQuery->active() first.
    if (opcoesconfig::sim(QStringLiteral("V_ABANOTAS"), config("V_ABANOTAS"))) {
        TransportadoraQuery->setSQL(QStringLiteral("select IDTRANSPORTADOR, RAZAOSOCIAL from TRANSPORTADOR "
                                                   "where EMPRESA = :pempresa order by RAZAOSOCIAL"));
        TransportadoraQuery->setParam(QStringLiteral("pempresa"), empresa);
        TransportadoraQuery->open();
        for (TransportadoraQuery->first(); !TransportadoraQuery->eof(); TransportadoraQuery->next())
            cb_transp->addItem(TransportadoraQuery->asString(QStringLiteral("RAZAOSOCIAL")),
                               TransportadoraQuery->value(QStringLiteral("IDTRANSPORTADOR")));
        EmitenteQuery->setSQL(QStringLiteral("select IDNFEMITENTE, RAZAO, UF from NFEMITENTE where EMPRESA = :pempresa"));
        EmitenteQuery->setParam(QStringLiteral("pempresa"), empresa);
        EmitenteQuery->open();
        for (EmitenteQuery->first(); !EmitenteQuery->eof(); EmitenteQuery->next())
            cb_emitente->addItem(EmitenteQuery->asString(QStringLiteral("RAZAO")),
                                 EmitenteQuery->value(QStringLiteral("IDNFEMITENTE")));
        // The loop leaves the cursor behind the last row; this puts it back on the first emitter,
        // the one the box shows by default.
        EmitenteQuery->first();
    }
    cb_transp->setCurrentIndex(-1);
    cb_emitente->setCurrentIndex(cb_emitente->count() > 0 ? 0 : -1);

    // the revenue accounts as an indented tree
    PlanoContaQuery->setSQL(QStringLiteral("select IDPLANOCONTA, IDCONTAMAE, DESCRICAO from PLANODECONTA "
                                           "where TIPO = 'Receitas' order by DESCRICAO"));
    PlanoContaQuery->open();
    {
        // The query returns a flat list, so the row numbers are grouped by mother account first.
        // They are added in query order, which keeps the accounts under one mother sorted by
        // description.
        QHash<qint64, QList<int>> filhos;
        QSet<qint64> ids;
        for (int i = 0; i < PlanoContaQuery->recordCount(); ++i)
            ids.insert(PlanoContaQuery->valueAt(i, QStringLiteral("IDPLANOCONTA")).toLongLong());
        for (int i = 0; i < PlanoContaQuery->recordCount(); ++i) {
            // A null mother reads as 0, and a mother outside the revenue accounts is not among the
            // ids; in both cases the account goes under 0 and shows at the top level. Without this
            // an account with a missing mother would drop out of the list.
            qint64 mae = PlanoContaQuery->valueAt(i, QStringLiteral("IDCONTAMAE")).toLongLong();
            filhos[ids.contains(mae) ? mae : 0] << i;
        }
        cb_planoconta->clear();
        // Accounts already listed. Each id is entered and followed once, so a repeated id gives no
        // second entry, and an account with the id 0 cannot call itself without end.
        QSet<qint64> vistos;
        // A std::function is used because the lambda has to call itself by name, which a lambda
        // held in an auto variable cannot do.
        std::function<void(qint64, int)> descer = [&](qint64 mae, int nivel) {
            for (int i : filhos.value(mae)) {
                const qint64 id = PlanoContaQuery->valueAt(i, QStringLiteral("IDPLANOCONTA")).toLongLong();
                if (vistos.contains(id))
                    continue;
                vistos.insert(id);
                const QString d = PlanoContaQuery->valueAt(i, QStringLiteral("DESCRICAO")).toString();
                // Four spaces a level: an account two levels down gets eight. The key goes into
                // the entry's normal data, and the description without the indent is kept beside
                // it under UserRole + 1, so code that needs the plain name does not have to trim
                // the shown text.
                cb_planoconta->addItem(QString(nivel * 4, QLatin1Char(' ')) + d, id);
                cb_planoconta->setItemData(cb_planoconta->count() - 1, d, Qt::UserRole + 1);
                descer(id, nivel + 1);
            }
        };
        // Take account 5 without a mother, 7 under 5, and 9 under a mother 40 that is not in the
        // list. Then 0 holds 5 and 9, and 5 holds 7, so with 5 sorted before 9 the box shows 5, 7
        // indented by four, then 9.
        descer(0, 0);
        cb_planoconta->setCurrentIndex(-1);
    }

    // "0" stands for "no order" throughout this form: the datasets are open and know their
    // columns, but are meant to hold no rows. The bound fields show blanks, and sBitBtn2Click()
    // can append to the header at once.
    abrirlinhas(QStringLiteral("0"));
    db::Dataset *q = vendas::v();
    q->close();
    // sBitBtn2Click() reopens this dataset with a new pnvenda and does not set the SQL again,
    // while sSpeedButton3Click() replaces the statement. Both statements must therefore keep the
    // same two parameter names.
    q->setSQL(QStringLiteral("select * from VENDAS where EMPRESA = :pempresa and NVENDA = :pnvenda"));
    q->setParam(QStringLiteral("pempresa"), empresa);
    q->setParam(QStringLiteral("pnvenda"), QStringLiteral("0"));
    q->open();
    limpaparcelas();
}

// Points the three detail datasets at one order of the current company. It does not touch the
// header, so callers must give it the number that the header shows or is about to show. Sorting by
// the key gives the lines a stable order.
void TVendasForm::abrirlinhas(const QString &nvenda)
{
    const struct {
        db::Dataset *ds;
        const char *sql;
    } linhas[] = {
        {DM->IVendasQuery, "select * from IVENDAS where EMPRESA = :pempresa and NVENDA = :pnvenda order by IDIVENDA"},
        {DM->IVendas2Query, "select * from IVENDAS2 where EMPRESA = :pempresa and NVENDA = :pnvenda order by IDIVENDAS2"},
        {DM->FatVendasQuery, "select * from FATVENDAS where EMPRESA = :pempresa and NVENDA = :pnvenda order by IDFATVENDAS"},
    };
    for (const auto &l : linhas) {
        // Each dataset is closed before its statement changes, and the parameters are set after
        // setSQL(), since they belong to the new statement.
        l.ds->close();
        l.ds->setSQL(QString::fromLatin1(l.sql));
        l.ds->setParam(QStringLiteral("pempresa"), empresaatual());
        l.ds->setParam(QStringLiteral("pnvenda"), nvenda);
        l.ds->open();
    }
    // Called after the reopening, so the number formats are applied to the datasets as they now
    // stand.
    formatolinhas();
}

void TVendasForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes again when the window is hidden and shown once more. The flag makes
    // FormShow() run a single time, so an order being typed is not disturbed. It is set before the
    // call, so a show event raised from within does not start it twice.
    if (!m_mostrado) {
        m_mostrado = true;
        executar([this] { FormShow(); });
    }
}

// Hides what the current user may not do and loads the price tables. Hidden buttons also block the
// keyboard ways to the same commands, as those handlers test isVisible().
void TVendasForm::FormShow()
{
    const auto negado = [](const char *flag) {
        return !permitidoatual(QString::fromLatin1(flag));
    };
    if (negado("COM_VENDAS")) {
        sSpeedButton1->hide();
        sSpeedButton3->hide();
    }
    if (negado("COM_PREVENDA")) {
        sSpeedButton2->hide();
        sSpeedButton4->hide();
    }
    if (negado("COM_VENDAS_ALT"))
        sBitBtn5->hide();
    if (negado("COM_VENDAS_DEL"))
        sBitBtn3->hide();
    if (negado("COM_VENDAS_IMP"))
        bt_imprimir->hide();
    if (negado("COM_VENDAS_OUT"))
        bt_outros->hide();
    // The price tables are loaded before a new order may be started below, because that order sets
    // TABELAPRECO and the box needs the entries to show it.
    carregartabelas(DBComboBox1, QStringLiteral("EST"));
    carregartabelas(DBComboBox4, QStringLiteral("SERV"));
    casasprecos();
    // When codcli holds a customer, the form goes straight into a new order for that customer.
    // Doing this at the first show and not in the constructor leaves the opener time to set
    // codcli.
    if (!codcli.isEmpty())
        sBitBtn2Click();
}

// ---------------------------------------------------------------- states

void TVendasForm::modo_edicao()
{
    modo(true);
}

void TVendasForm::modo_consulta()
{
    modo(false);
}

// The fields and commands of the order typed are on while editing; the search, the imports and
// the commands of a stored order the other way round. The grids stay on for browsing.
void TVendasForm::modo(bool edicao)
{
    // The flag is set first because mostrarestornado() and the commands decide by it. The widgets
    // below only mirror it, so changing their state by hand does not begin or end an edit.
    m_editando = edicao;
    for (QWidget *w : std::initializer_list<QWidget *>{sEdit1, sSpeedButton1, sSpeedButton3, sComboBox2, sEdit2,
                                                       sSpeedButton2, sSpeedButton4, sBitBtn2, sBitBtn5, sBitBtn3,
                                                       bt_imprimir, bt_outros})
        w->setEnabled(!edicao);
    for (QWidget *w : std::initializer_list<QWidget *>{
             sBitBtn4, sBitBtn1, sDBEdit3, bt_busca_cli, bt_busca_func, ed_comprador, DBComboBox1, cb_status, mm_anota,
             ed_codbarras, ed_codprod, cb_descprod, ed_qtde, ed_unitario, ed_total, ed_descp, ed_descv, ed_obs,
             bt_prod_loc, bt_prod_incluir, bt_prod_ret, ed_codserv, cb_descserv, ed_qtdeserv, ed_unitserv,
             ed_totalserv_item, ed_obsserv, bt_serv_incluir, bt_serv_ret, DBComboBox4, ed_totalsub, ed_totaldescp,
             ed_totaldesc, ed_totalacrp, ed_totalacr, ed_totalfrete, ed_totalipi, ed_totalicmsst, ed_totalvenda,
             DBComboBox2, sDBEdit9, DBComboBox3, sRadioButton1, sRadioButton2, cb_planoconta, bt_condpagto,
             DBComboBox5, ed_nfcfop, cb_transp, cb_nfformapagto, ed_nfqtde, ed_nfespecie, ed_pesob, ed_pesol, mm_nfobs,
             cb_emitente, bt_cli_cad, bt_cli_dados, bt_cli_histcomp, bt_cli_histrec})
        w->setEnabled(edicao);
    // Date and salesman need two things: an order being edited and the company's setting at "S".
    // Any other value, an empty one included, keeps them locked.
    ed_datavenda->setEnabled(edicao && config("V_PERM_DATA") == QLatin1String("S"));
    sDBEdit5->setEnabled(edicao && config("V_PERMVENDEDOR") == QLatin1String("S"));
    // The number of instalments and the grid can be changed under the custom plan alone. The
    // choice is read when the mode changes, so an order opened for editing starts with the state
    // of the radio buttons at that moment.
    const bool personalizado = edicao && sRadioButton2->isChecked();
    sSpinEdit1->setEnabled(personalizado);
    AdvStringGrid1->setEditTriggers(personalizado ? QAbstractItemView::AllEditTriggers
                                                  : QAbstractItemView::NoEditTriggers);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_nvenda, ed_horavenda, ed_vendedor, ed_nomecli})
        w->setEnabled(false);
}

// Shows the reversal notice and decides anew whether "Estornar" can be used. Call it after modo(),
// which enables that button without looking at the order. A record that is not stored yet has
// IDVENDA 0 and counts as no order.
void TVendasForm::mostrarestornado()
{
    db::Dataset *q = vendas::v();
    const bool pedido = q->active() && q->recNo() >= 0 && q->asInteger(QStringLiteral("IDVENDA")) != 0;
    lb_estornado->setVisible(pedido && q->asString(QStringLiteral("STATUS")) == QLatin1String("Estornado"));
    sBitBtn3->setEnabled(pedido && !m_editando);
}

// ---------------------------------------------------------------- commands

void TVendasForm::sBitBtn2Click()
{
    // The command can come from the button, from F4 or from FormShow(); a second call during an
    // edit would throw away the order being typed.
    if (m_editando)
        return;
    executar([this] {
        db::Dataset *q = vendas::v();
        // The lines of the order shown so far are dropped before the header is reopened, so the
        // new order does not appear with someone else's items.
        abrirlinhas(QStringLiteral("0"));
        q->close();
        q->setParam(QStringLiteral("pnvenda"), QStringLiteral("0"));
        q->open();
        modo_edicao();
        lb_estornado->hide();
        // append() has to come before the first setValue(), because the values below belong to the
        // new record and not to an existing row.
        q->append();
        q->setValue(QStringLiteral("DATAVENDA"), agora().date());
        q->setValue(QStringLiteral("HORAVENDA"), agora().time().toString(QStringLiteral("hh:mm")));
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        q->setValue(QStringLiteral("TABELAPRECO"), config("V_TABELAVENDA"));
        q->setValue(QStringLiteral("TABELAPRECOS"), config("SERV_TAB01"));
        q->setValue(QStringLiteral("STATUS"), config("V_STATUS"));
        // A customer handed over by the opener goes before the default customer from the settings.
        // Code and name are set as a pair, so that they do not come from different customers.
        if (!codcli.isEmpty()) {
            q->setValue(QStringLiteral("IDCLIENTE"), codcli);
            q->setValue(QStringLiteral("NOMECLI"), cli);
        } else {
            q->setValue(QStringLiteral("IDCLIENTE"), config("V_CODCLI"));
            q->setValue(QStringLiteral("NOMECLI"), config("V_NOMECLI"));
        }
        // The logged-in user becomes the salesman if marked as one with "Sim". Otherwise both
        // fields stay unset here. The pointer is tested as well, since there may be no user
        // record.
        db::Query *acesso = acessoatual();
        if (acesso && acesso->active() && acesso->recNo() >= 0
            && acesso->asString(QStringLiteral("VENDEDOR")) == QLatin1String("Sim")) {
            q->setValue(QStringLiteral("IDVENDEDOR"), acesso->value(QStringLiteral("IDFUNC")));
            q->setValue(QStringLiteral("VENDEDOR"), acesso->value(QStringLiteral("FUNCIONARIO")));
        }
        q->setValue(QStringLiteral("FORMAPAGTO"), config("V_ESPECIE"));
        // An empty setting must leave the account unset: toLongLong() would turn the empty text
        // into 0 and store a key that stands for no account.
        if (!config("V_PLANOCONTA").isEmpty())
            q->setValue(QStringLiteral("IDPLANOCONTA"), config("V_PLANOCONTA").toLongLong());
        carrega_condicoes(false);
        q->setValue(QStringLiteral("CONDPAGTOCOD"), config("V_CONDPAGTO"));
        q->setValue(QStringLiteral("CONDPAGTO"), config("V_CONDPAGTODESC"));
        // The totals start at 0 and not at null, so the fields show an amount from the start and
        // the order has numbers even before the first line is entered.
        for (const char *f : {"TOTALVENDA", "TOTALDESC", "TOTALDESCP", "TOTALACR", "TOTALACRP", "TOTALFRETE",
                              "TOTALIPI", "TOTALICMSST", "TOTALPROD", "TOTALSERV", "TOTALSUB"})
            q->setValue(QString::fromLatin1(f), 0.0);
        // The table's name is kept beside the field, so a later change of TABELAPRECO can be
        // compared with the one in use. It is set at every place where an order is started, loaded
        // or opened for editing.
        m_tabela = q->asString(QStringLiteral("TABELAPRECO"));
        lb_tabela->setText(m_tabela);
        DBComboBox3->recarregar();
        limpaparcelas();
        resetaitem();
        resetaservico();
        // The cursor goes to the bar code field if the item page is in front; a widget on a page
        // that is not shown cannot take the keyboard.
        if (PageControl1->currentWidget() == ts_itens)
            ed_codbarras->setFocus();
    });
}

void TVendasForm::sBitBtn5Click()
{
    if (m_editando)
        return;
    executar([this] {
        db::Dataset *q = vendas::v();
        // Without a stored order there is nothing to edit. The search for "0" leaves the dataset
        // open but empty, so active() alone would not be enough.
        if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDVENDA")) == 0)
            return;
        // The status text is compared letter by letter, so it has to match the entry that the
        // constructor puts in cb_status. Billed and reversed orders stop here.
        if (q->asString(QStringLiteral("STATUS")) != QLatin1String("a Faturar")) {
            ui::information(ui::ATENCAO,
                            QStringLiteral("É permitido somente editar um pedido com o status de \"a Faturar\""), this);
            return;
        }
        // edit() comes before modo_edicao(): if it throws, the lines after it do not run and the
        // form stays in browsing mode with the order unchanged.
        q->edit();
        carrega_condicoes(true);
        modo_edicao();
        m_tabela = q->asString(QStringLiteral("TABELAPRECO"));
        lb_tabela->setText(m_tabela);
    });
}

void TVendasForm::sBitBtn1Click()
{
    if (!m_editando)
        return;
    executar([this] {
        // The document is cancelled while the form still counts as editing, and the switch to
        // browsing follows once that went through. If the cancelling throws, the fields stay open
        // and the user can try again.
        doc.cancelar();
        modo_consulta();
        // Needed after modo_consulta(), which has just enabled "Estornar": after cancelling a new
        // order there may be no stored order left for it to act on.
        mostrarestornado();
        resetaitem();
        resetaservico();
    });
}

void TVendasForm::done(int r)
{
    // QDialog sends accept, Escape and the window's close button through done(), so this one test
    // covers them all. Both the form's flag and the dataset's state are checked, because either
    // one alone can still mean unsaved work. Returning without the base call keeps the window
    // open.
    if (m_editando || vendas::v()->editing()) {
        ui::warning(ui::ATENCAO,
                    QStringLiteral("O pedido de venda está em andamento. Cancele para poder fechar a janela."), this);
        return;
    }
    // Also runs when no order is being edited, so the document is ended before the window goes
    // away.
    executar([this] { doc.cancelar(); });
    QDialog::done(r);
}

void TVendasForm::keyPressEvent(QKeyEvent *event)
{
    // Keys with a modifier are left to the base class, so Alt+F4 still closes the window. A plain
    // F4 counts as handled even when the button is disabled, as it is during an edit.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (sBitBtn2->isEnabled() && sBitBtn2->isVisible())
            sBitBtn2Click();
        return;
    }
    TFormVenda::keyPressEvent(event);
}

void TVendasForm::sSpeedButton3Click()
{
    const QString texto = sEdit1->text().trimmed();
    if (texto.isEmpty())
        return;
    executar([this, texto] {
        db::Dataset *q = vendas::v();
        q->close();
        // The typed text becomes a pattern with "!" as its escape character, so "%" or "_" in it
        // can be taken literally. Several orders may match; the dataset keeps them and the first
        // one is shown.
        q->setSQL(QStringLiteral("select * from VENDAS where EMPRESA = :pempresa and NVENDA like :pnvenda escape '!'"));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->setParam(QStringLiteral("pnvenda"), vendas::terminaem(texto));
        q->open();
        q->first();
        // The lines are opened by the full number of the order found and not by the text typed: if
        // the row found is 000123, then 000123 is used. Without a match "0" empties the lines, so
        // those of the previous order do not stay on the screen.
        const QString nvenda = q->isEmpty() ? QStringLiteral("0") : q->asString(QStringLiteral("NVENDA"));
        abrirlinhas(nvenda);
        m_tabela = q->isEmpty() ? QString() : q->asString(QStringLiteral("TABELAPRECO"));
        lb_tabela->setText(m_tabela);
        // Comes after the header is open, as the status and the id of the order found decide the
        // notice and the button.
        mostrarestornado();
        carrega_plano();
    });
}

void TVendasForm::sSpeedButton1Click()
{
    executar([this] {
        vendas::tela(QStringLiteral("TBuscaPedidoForm"), QStringLiteral("Localizar Pedido de Venda"), this,
                     [](QDialog &d) { d.setProperty("variavel", QStringLiteral("pedido")); });
    });
}

void TVendasForm::sSpeedButton2Click()
{
    executar([this] {
        // Index 0 is the pre-sale, by the order in which the constructor fills the list. The
        // quotation picker also gets the property "svar", set before it opens, which tells it that
        // a sale is asking.
        if (sComboBox2->currentIndex() == 0)
            vendas::tela(QStringLiteral("TBuscaPrevendaForm"), QStringLiteral("Localizar Pré-venda"), this);
        else
            vendas::tela(QStringLiteral("TBuscaOrcamentoForm"), QStringLiteral("Localizar Orçamento"), this,
                         [](QDialog &d) { d.setProperty("svar", QStringLiteral("venda")); });
    });
}

void TVendasForm::sSpeedButton4Click()
{
    if (sEdit2->text().trimmed().isEmpty())
        return;
    if (sComboBox2->currentIndex() == 0)
        importaprevenda();
    else
        importaorcamento();
}

// ---------------------------------------------------------------- customer and salesman

void TVendasForm::clienteescolhido(const db::Query &c)
{
    // A customer without a payment kind of its own leaves the terms already in the order
    // untouched, for example the defaults of a new order. Otherwise all three fields are replaced
    // together, so that the kind and the condition belong to each other.
    if (c.asString(QStringLiteral("ESPECIE")).isEmpty())
        return;
    db::Dataset *q = vendas::v();
    q->setValue(QStringLiteral("FORMAPAGTO"), c.value(QStringLiteral("ESPECIE")));
    // The names differ between the two tables: the customer's CONDPAGTO holds the code and goes to
    // CONDPAGTOCOD, while CONDPAGTODESC holds the text and goes to CONDPAGTO.
    q->setValue(QStringLiteral("CONDPAGTOCOD"), c.value(QStringLiteral("CONDPAGTO")));
    q->setValue(QStringLiteral("CONDPAGTO"), c.value(QStringLiteral("CONDPAGTODESC")));
}

void TVendasForm::bt_cli_histrecClick()
{
    executar([this] {
        db::Dataset *q = vendas::v();
        if (q->asString(QStringLiteral("NOMECLI")).isEmpty())
            return;
        // The code is copied before the window opens and captured by value, so the set-up function
        // does not depend on the edit field.
        const QString cod = sDBEdit3->text();
        vendas::tela(QStringLiteral("TVendasCliInfoForm"), QStringLiteral("Informações do Cliente"), this,
                     [cod](QDialog &d) { d.setProperty("codcli", cod); });
    });
}

void TVendasForm::DBComboBox5Change()
{
    executar([this] {
        db::Dataset *q = vendas::v();
        if (!q->editing())
            return;
        // The operation is looked up by its name within the company, as the list holds names
        // without keys. A name that is not found leaves CFOP and notes as they were.
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select CFOPDENTRO, CFOPFORA, ANOTACOESNFE from CFOP "
                                "where EMPRESA = :pempresa and NATUREZAOP = :pnat"));
        c.setParam(QStringLiteral("pempresa"), empresaatual());
        c.setParam(QStringLiteral("pnat"), DBComboBox5->currentText());
        c.open();
        if (c.isEmpty())
            return;
        const QVariant ufcli = db::Query::scalar(
            DM->Transaction, QStringLiteral("select UF from CLIENTES where EMPRESA = :pempresa and COD = :cod"),
            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("cod"), q->asString(QStringLiteral("IDCLIENTE"))}});
        QString ufemit;
        // The state is taken from the rows already loaded, by way of valueAt(), so the query's
        // cursor stays where it is and no further statement is needed.
        if (EmitenteQuery->active())
            for (int i = 0; i < EmitenteQuery->recordCount(); ++i)
                if (EmitenteQuery->valueAt(i, QStringLiteral("IDNFEMITENTE")).toLongLong()
                    == cb_emitente->currentData().toLongLong())
                    ufemit = EmitenteQuery->valueAt(i, QStringLiteral("UF")).toString();
        const QString uf = ufcli.toString();
        // Customer "SP" and emitter "SP" give CFOPDENTRO, customer "RJ" and emitter "SP" give
        // CFOPFORA. A customer without a state, or one not found, is treated as being in the same
        // state.
        q->setValue(QStringLiteral("NF_CFOP"), uf.isEmpty() || uf == ufemit ? c.value(QStringLiteral("CFOPDENTRO"))
                                                                             : c.value(QStringLiteral("CFOPFORA")));
        // Replaces the whole text, so notes typed before the operation was chosen are lost;
        // further notes belong after this choice.
        q->setValue(QStringLiteral("NF_OBS"), c.value(QStringLiteral("ANOTACOESNFE")));
    });
}

bool TVendasForm::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the price table box starts its check. The event is not swallowed, since the box
    // still needs it to finish its own loss of focus.
    if (event->type() == QEvent::FocusOut && watched == DBComboBox1)
        DBComboBox1Exit();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    // Both the main and the keypad Enter count. In the test that follows, arrow keys carry no text
    // and Tab carries a character that cannot be printed, so these still work on the two locked
    // lists, while a letter would otherwise jump to another entry.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // lists where typing is ignored but Enter
    if ((watched == cb_status || watched == DBComboBox3) && !enter && !k->text().isEmpty()
        && k->text().at(0).isPrint())
        return true;
    if (!enter)
        return QDialog::eventFilter(watched, event);
    // The base class gets the first chance, as it knows the item, service and customer fields.
    // What it does not take is handled here: the condition code runs its look-up, and the other
    // fields pass the focus on.
    if (TFormVenda::enter(watched, k))
        return true;
    if (watched == sDBEdit9)
        sDBEdit9KeyDown();
    else
        focusNextChild();
    // Enter is used up here. Passed on, it would reach the dialog, where it can press the default
    // button.
    return true;
}
