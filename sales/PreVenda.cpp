#include "PreVenda.h"

#include <QApplication>
#include <QDate>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTime>
#include <QVBoxLayout>

#include "Contexto.h"
#include "LinhasVenda.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "NumerosVenda.h"
#include "Registros.h"
#include "TabelasPreco.h"
#include "Vendas.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TPreVendaForm *PreVendaForm = nullptr;

namespace prevenda {

db::Dataset *p()
{
    return DM->PreVendaQuery;
}

using registros::tela;

} // namespace prevenda

TPreVendaForm::TPreVendaForm(QWidget *parent)
    : QDialog(parent), doc{DM->PreVendaQuery, DM->IPreVendaQuery, DM->IPrevenda2Query}
{
    setObjectName(QStringLiteral("PreVendaForm"));
    setWindowTitle(QStringLiteral("Pré-Venda"));
    db::Dataset *q = prevenda::p();
    for (const char *f : {"TOTALPRODUTOS", "TOTALSERV", "TOTALSUB", "TOTALDESC", "TOTALACRE", "TOTAL"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("TOTALDESCP"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("TOTALACREP"), QStringLiteral("2"));

    auto edit = [this, q](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto linhaedit = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto combo = [this, q](const char *nome, const char *campo) {
        auto *c = new TVendasCombo(q, QString::fromLatin1(campo), this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    auto linha = [](std::initializer_list<QWidget *> ws, bool esticar = true) {
        auto *l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget *x : ws)
            l->addWidget(x);
        if (esticar)
            l->addStretch();
        return l;
    };
    auto numerico = [this](const char *nome, int casas) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setAlignment(Qt::AlignRight);
        auto *val = new QDoubleValidator(-1e12, 1e12, casas, e);
        val->setNotation(QDoubleValidator::StandardNotation);
        val->setLocale(numerosvenda::br());
        e->setValidator(val);
        e->setMaximumWidth(110);
        return e;
    };
    auto valor = [&](const char *nome, const char *campo, bool editavel) {
        ui::DBEdit *e = edit(nome, campo);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        if (editavel) {
            auto *val = new QDoubleValidator(0, 1e12, 2, e);
            val->setNotation(QDoubleValidator::StandardNotation);
            val->setLocale(numerosvenda::br());
            e->setValidator(val);
        } else {
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };

    // top
    sBitBtn1 = botao("sBitBtn1", QStringLiteral("Nova Pré-Venda[F5]"));
    sBitBtn2 = botao("sBitBtn2", QStringLiteral("Gravar"));
    sBitBtn3 = botao("sBitBtn3", QStringLiteral("Cancelar"));
    sBitBtn4 = botao("sBitBtn4", QStringLiteral("Imprimir Pré-Venda"));
    sBitBtn4->hide();

    // "Cabeçalho"
    ed_codigo = edit("ed_codigo", "CODIGO");
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    ed_codigo->setMaximumWidth(90);
    ed_data = new ui::DBDateEdit(q, QStringLiteral("DATA"), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_data->setFixedWidth(ed_data->minimumWidth()); // the date and its calendar button
    ed_hora = edit("ed_hora", "HORA");
    ed_hora->setFocusPolicy(Qt::NoFocus);
    ed_hora->setFixedWidth(60);
    sDBEdit5 = edit("sDBEdit5", "IDVENDEDOR");
    sDBEdit5->setFixedWidth(70);
    ed_nomevendedor = edit("ed_nomevendedor", "NOMEVENDEDOR");
    ed_nomevendedor->setFocusPolicy(Qt::NoFocus);
    ed_nomevendedor->setMinimumWidth(240);
    sDBEdit3 = edit("sDBEdit3", "IDCLIENTE");
    sDBEdit3->setFixedWidth(90);
    ed_nomecliente = edit("ed_nomecliente", "NOMECLIENTE");
    ed_nomecliente->setFocusPolicy(Qt::NoFocus);
    ed_nomecliente->setMinimumWidth(240);
    bt_cli_cad = botao("bt_cli_cad", QStringLiteral("Cadastrar"));
    cb_tabela = combo("cb_tabela", "TABELAPRECO");
    cb_formapagto = combo("cb_formapagto", "FORMAPAGTO");
    cb_formapagto->setMinimumWidth(200);
    ed_ficha = edit("ed_ficha", "FICHA");
    QFont grande = ed_ficha->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    ed_ficha->setFont(grande);
    ed_ficha->setMaximumWidth(160);
    auto *cab = new QGroupBox(QStringLiteral("Cabeçalho"), this);
    {
        auto *g = new QGridLayout(cab);
        g->addWidget(rotulo(QStringLiteral("Nº da Pré-Venda:")), 0, 0);
        g->addLayout(linha({ed_codigo, rotulo(QStringLiteral("Data e Hora:")), ed_data, ed_hora}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("Vendedor:")), 1, 0);
        g->addLayout(linha({sDBEdit5, ed_nomevendedor}), 1, 1);
        g->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
        g->addLayout(linha({sDBEdit3, ed_nomecliente, bt_cli_cad}), 2, 1);
        g->addWidget(rotulo(QStringLiteral("Tabela de Preço:")), 3, 0);
        g->addLayout(linha({cb_tabela, rotulo(QStringLiteral("Forma de Pagto:")), cb_formapagto}), 3, 1);
    }
    auto *ficha = new QGroupBox(QStringLiteral("Número da Ficha"), this);
    (new QVBoxLayout(ficha))->addWidget(ed_ficha);

    // "Totais"
    ed_totalsub = valor("ed_totalsub", "TOTALSUB", false);
    ed_totalacrep = valor("ed_totalacrep", "TOTALACREP", true);
    ed_totalacre = valor("ed_totalacre", "TOTALACRE", true);
    ed_totaldescp = valor("ed_totaldescp", "TOTALDESCP", true);
    ed_totaldesc = valor("ed_totaldesc", "TOTALDESC", true);
    ed_total = valor("ed_total", "TOTAL", false);
    ed_totalacrep->setMaximumWidth(70);
    ed_totaldescp->setMaximumWidth(70);
    lb_desconto = rotulo(QStringLiteral("Desconto"));
    auto *tot = new QGroupBox(QStringLiteral("Totais"), this);
    {
        auto *g = new QGridLayout(tot);
        g->addWidget(rotulo(QStringLiteral("Sub-Total")), 0, 0);
        g->addWidget(ed_totalsub, 0, 2);
        g->addWidget(rotulo(QStringLiteral("Acréscimo")), 1, 0);
        g->addLayout(linha({ed_totalacrep, rotulo(QStringLiteral("%"))}, false), 1, 1);
        g->addWidget(ed_totalacre, 1, 2);
        g->addWidget(lb_desconto, 2, 0);
        g->addLayout(linha({ed_totaldescp, rotulo(QStringLiteral("%"))}, false), 2, 1);
        g->addWidget(ed_totaldesc, 2, 2);
        auto *lbTotal = rotulo(QStringLiteral("Total"));
        QFont negrito = lbTotal->font();
        negrito.setBold(true);
        lbTotal->setFont(negrito);
        ed_total->setFont(negrito);
        g->addWidget(lbTotal, 3, 0);
        g->addWidget(ed_total, 3, 2);
    }

    // pages
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto pagina = [this](const char *nome, const QString &titulo) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(nome));
        PageControl1->addTab(w, titulo);
        return w;
    };
    ts_itens = pagina("ts_itens", QStringLiteral("Itens"));
    ts_servicos = pagina("ts_servicos", QStringLiteral("Serviços"));
    ts_obs = pagina("ts_obs", QStringLiteral("Observações Gerais"));

    ed_codbarras = linhaedit("ed_codbarras");
    ed_codbarras->setPlaceholderText(QStringLiteral("(qtde * cod) "));
    ed_codprod = linhaedit("ed_codprod");
    ed_codprod->setMaxLength(20);
    ed_codprod->setMaximumWidth(110);
    cb_descprod = new QComboBox(this);
    cb_descprod->setObjectName(QStringLiteral("cb_descprod"));
    cb_descprod->setEditable(true);
    cb_descprod->setInsertPolicy(QComboBox::NoInsert);
    cb_descprod->setMinimumWidth(300);
    ed_qtde = numerico("ed_qtde", 3);
    ed_qtde->setMaximumWidth(80);
    ed_unitario = numerico("ed_unitario", 6);
    ed_totalitem = numerico("ed_totalitem", 2);
    ed_totalitem->setReadOnly(true);
    ed_totalitem->setFocusPolicy(Qt::NoFocus);
    ed_descp = numerico("ed_descp", 2);
    ed_descp->setMaximumWidth(70);
    ed_descv = numerico("ed_descv", 6);
    ed_obs = linhaedit("ed_obs");
    ed_obs->setMaxLength(100);
    ed_obs->setMinimumWidth(380);
    bt_prod_loc = botao("bt_prod_loc", QStringLiteral("Localizar"));
    bt_prod_incluir = botao("bt_prod_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_prod_ret = botao("bt_prod_ret", QStringLiteral("Retirar"));
    grid_prod = new ui::DBGrid(this);
    grid_prod->setObjectName(QStringLiteral("grid_prod"));
    grid_prod->setColumns({{QStringLiteral("NPROD"), QStringLiteral(" Código"), 85},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
                           {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 60},
                           {QStringLiteral("VALORPROD"), QStringLiteral("Unitário"), 90},
                           {QStringLiteral("DESCP"), QStringLiteral("% / Desc."), 70},
                           {QStringLiteral("DESCV"), QStringLiteral("R$ / Desc."), 80},
                           {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 100},
                           {QStringLiteral("OBS"), QStringLiteral("Obs"), 200}});
    grid_prod->setDataset(DM->IPreVendaQuery);
    ed_totalprodutos = valor("ed_totalprodutos", "TOTALPRODUTOS", false);
    {
        auto *l = new QVBoxLayout(ts_itens);
        auto *g = new QGridLayout;
        g->addWidget(rotulo(QStringLiteral("por Código de Barras:")), 0, 0);
        g->addLayout(linha({ed_codbarras, rotulo(QStringLiteral("(qtde * cod) "))}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("por Código:")), 1, 0);
        g->addLayout(linha({ed_codprod, cb_descprod, bt_prod_loc}), 1, 1);
        g->addWidget(rotulo(QStringLiteral("Qtde")), 2, 0);
        g->addLayout(linha({ed_qtde, rotulo(QStringLiteral("Unitário")), ed_unitario, rotulo(QStringLiteral("Total")),
                            ed_totalitem, rotulo(QStringLiteral("Desconto:")), ed_descp, rotulo(QStringLiteral("%")),
                            ed_descv}),
                     2, 1);
        g->addWidget(rotulo(QStringLiteral("Observações:")), 3, 0);
        g->addLayout(linha({ed_obs, bt_prod_incluir, bt_prod_ret}), 3, 1);
        l->addLayout(g);
        l->addWidget(grid_prod, 1);
        auto *rod = new QHBoxLayout;
        rod->addStretch();
        rod->addWidget(rotulo(QStringLiteral("Total:")));
        rod->addWidget(ed_totalprodutos);
        l->addLayout(rod);
    }

    ed_codserv = linhaedit("ed_codserv");
    ed_codserv->setMaxLength(20);
    ed_codserv->setMaximumWidth(110);
    cb_descserv = new QComboBox(this);
    cb_descserv->setObjectName(QStringLiteral("cb_descserv"));
    cb_descserv->setEditable(true);
    cb_descserv->setInsertPolicy(QComboBox::NoInsert);
    cb_descserv->setMinimumWidth(300);
    ed_qtdeserv = numerico("ed_qtdeserv", 3);
    ed_qtdeserv->setMaximumWidth(80);
    ed_unitserv = numerico("ed_unitserv", 2);
    ed_totalservitem = numerico("ed_totalservitem", 2);
    ed_totalservitem->setReadOnly(true);
    ed_totalservitem->setFocusPolicy(Qt::NoFocus);
    ed_obsserv = linhaedit("ed_obsserv");
    ed_obsserv->setMaxLength(100);
    ed_obsserv->setMinimumWidth(380);
    cb_tabelaserv = combo("cb_tabelaserv", "TABELAPRECOS");
    bt_serv_incluir = botao("bt_serv_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_serv_ret = botao("bt_serv_ret", QStringLiteral("Retirar"));
    grid_serv = new ui::DBGrid(this);
    grid_serv->setObjectName(QStringLiteral("grid_serv"));
    grid_serv->setColumns({{QStringLiteral("NSERV"), QStringLiteral(" Código"), 85},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 340},
                           {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 60},
                           {QStringLiteral("VALORSERV"), QStringLiteral("Unitário"), 90},
                           {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 100},
                           {QStringLiteral("OBS"), QStringLiteral("Obs"), 200}});
    grid_serv->setDataset(DM->IPrevenda2Query);
    ed_totalserv = valor("ed_totalserv", "TOTALSERV", false);
    {
        auto *l = new QVBoxLayout(ts_servicos);
        auto *g = new QGridLayout;
        g->addWidget(rotulo(QStringLiteral("por Código:")), 0, 0);
        g->addLayout(linha({ed_codserv, cb_descserv, rotulo(QStringLiteral("Tabela de Preço:")), cb_tabelaserv}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("Qtde")), 1, 0);
        g->addLayout(linha({ed_qtdeserv, rotulo(QStringLiteral("Unitário")), ed_unitserv, rotulo(QStringLiteral("Total")),
                            ed_totalservitem}),
                     1, 1);
        g->addWidget(rotulo(QStringLiteral("Observações:")), 2, 0);
        g->addLayout(linha({ed_obsserv, bt_serv_incluir, bt_serv_ret}), 2, 1);
        l->addLayout(g);
        l->addWidget(grid_serv, 1);
        auto *rod = new QHBoxLayout;
        rod->addStretch();
        rod->addWidget(rotulo(QStringLiteral("Total:")));
        rod->addWidget(ed_totalserv);
        l->addLayout(rod);
    }
    mm_obs = new ui::DBMemo(q, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    (new QVBoxLayout(ts_obs))->addWidget(mm_obs);

    auto *topo = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4})
        topo->addWidget(w);
    topo->addStretch();
    auto *meio = new QHBoxLayout;
    meio->addWidget(cab, 3);
    auto *dir = new QVBoxLayout;
    dir->addWidget(ficha);
    dir->addWidget(tot);
    meio->addLayout(dir, 2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(meio);
    l->addWidget(PageControl1, 1);
    resize(1100, 760);

    ui::aoclicar(sBitBtn1, this, &TPreVendaForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TPreVendaForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TPreVendaForm::sBitBtn3Click);
    connect(bt_cli_cad, &QPushButton::clicked, this, &TPreVendaForm::bt_cli_cadClick);
    connect(ed_totaldescp, &QLineEdit::textEdited, this, &TPreVendaForm::totaldescpChange);
    connect(ed_totaldesc, &QLineEdit::textEdited, this, &TPreVendaForm::totaldescChange);
    connect(ed_totalacrep, &QLineEdit::textEdited, this, &TPreVendaForm::totalacrepChange);
    connect(ed_totalacre, &QLineEdit::textEdited, this, &TPreVendaForm::totalacreChange);
    montarlinhas();
    for (QWidget *w : std::initializer_list<QWidget *>{sDBEdit3, sDBEdit5, ed_codbarras, ed_codprod, cb_descprod,
                                                       ed_qtde, ed_unitario, ed_descp, ed_descv, ed_codserv,
                                                       cb_descserv, ed_qtdeserv, ed_unitserv, ed_obsserv})
        w->installEventFilter(this);

    m_aberto = std::make_unique<docaberto::Aberto>(
        QStringLiteral("TPreVendaForm"), docaberto::Rotinas{{QStringLiteral("somatotal"), [this] { somatotal(); }}});

    executar([this] { FormCreate(); });
    bloquear();
}

TPreVendaForm::~TPreVendaForm()
{
    if (PreVendaForm == this)
        PreVendaForm = nullptr;
}

QString TPreVendaForm::config(const char *campo) const
{
    return linhasvenda::config(campo);
}

int TPreVendaForm::casas() const
{
    return linhasvenda::casas();
}

void TPreVendaForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        Documento::traduzir(e, QStringLiteral("Essa pré-venda já se encontra em edição em outro terminal."));
    }
}

void TPreVendaForm::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    const auto nao = [this](const char *campo) { return config(campo) == QLatin1String("N"); };
    if (nao("V_PERM_ALTPRECO")) {
        ed_unitario->setReadOnly(true);
        ed_unitario->setCursor(Qt::ForbiddenCursor);
    }
    if (nao("V_PERM_DESCTOT"))
        for (QWidget *w : std::initializer_list<QWidget *>{ed_totaldescp, ed_totaldesc, lb_desconto})
            w->setVisible(false);
    if (nao("V_ABASERV"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_servicos), false);
    const int empresa = empresaatual();
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL(QStringLiteral("select IDPRODUTO, DESCRICAO from PRODUTOS where EMPRESA = :pempresa "
                            "and SITUACAO = 'Ativo' order by DESCRICAO"));
    p.setParam(QStringLiteral("pempresa"), empresa);
    p.open();
    cb_descprod->clear();
    for (p.first(); !p.eof(); p.next())
        cb_descprod->addItem(p.asString(QStringLiteral("DESCRICAO")), p.value(QStringLiteral("IDPRODUTO")));
    p.close();
    p.setSQL(QStringLiteral("select IDSERVICO, DESCRICAO from SERVICOS where EMPRESA = :pempresa order by DESCRICAO"));
    p.setParam(QStringLiteral("pempresa"), empresa);
    p.open();
    cb_descserv->clear();
    for (p.first(); !p.eof(); p.next())
        cb_descserv->addItem(p.asString(QStringLiteral("DESCRICAO")), p.value(QStringLiteral("IDSERVICO")));
    cb_formapagto->clear();
    cb_formapagto->addItems(registros::grupofin(QStringLiteral("ES")));
    const TabelasPreco est = tabelaspreco(QStringLiteral("EST"));
    cb_tabela->clear();
    for (int i = 0; i < est.quantas; ++i)
        cb_tabela->addItem(est.nomes[size_t(i)]);
    const TabelasPreco serv = tabelaspreco(QStringLiteral("SERV"));
    cb_tabelaserv->clear();
    for (int i = 0; i < serv.quantas; ++i)
        cb_tabelaserv->addItem(serv.nomes[size_t(i)]);

    db::Dataset *q = prevenda::p();
    q->close();
    q->setSQL(QStringLiteral("select * from PREVENDA where IDPREVENDA = 0"));
    q->clearParams();
    q->open();
    abrirlinhas();
    const int n = casas();
    for (QLineEdit *e : {ed_unitario, ed_descv})
        if (auto *val = qobject_cast<const QDoubleValidator *>(e->validator()))
            const_cast<QDoubleValidator *>(val)->setDecimals(n);
    resetaitem();
    resetaservico();
}

void TPreVendaForm::abrirlinhas()
{
    const struct {
        db::Dataset *ds;
        const char *sql;
    } linhas[] = {
        {DM->IPreVendaQuery, "select * from IPREVENDA where NPREVENDA = '0' order by IDIPREVENDA"},
        {DM->IPrevenda2Query, "select * from IPREVENDA2 where NPREVENDA = '0' order by IDIPREVENDA2"},
    };
    for (const auto &l : linhas) {
        l.ds->close();
        l.ds->setSQL(QString::fromLatin1(l.sql));
        l.ds->clearParams();
        l.ds->open();
    }
    const QString formato = QString::number(casas());
    DM->IPreVendaQuery->setDisplayFormat(QStringLiteral("VALORPROD"), formato);
    DM->IPreVendaQuery->setDisplayFormat(QStringLiteral("DESCV"), formato);
    for (db::Dataset *d : {DM->IPreVendaQuery, DM->IPrevenda2Query}) {
        d->setDisplayFormat(QStringLiteral("VALORTOTAL"), QStringLiteral("2"));
        d->setDisplayFormat(QStringLiteral("DESCP"), QStringLiteral("2"));
    }
    DM->IPrevenda2Query->setDisplayFormat(QStringLiteral("VALORSERV"), QStringLiteral("2"));
}

// ---------------------------------------------------------------- states

void TPreVendaForm::bloquear()
{
    m_editando = false;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QPushButton *>(w) || qobject_cast<ui::DBGrid *>(w))
            w->setEnabled(false);
    }
    sBitBtn1->setEnabled(true);
}

void TPreVendaForm::sBitBtn1Click()
{
    if (m_editando)
        return;
    executar([this] {
        db::Dataset *q = prevenda::p();
        abrirlinhas();
        if (!q->active())
            q->open();
        q->append();
        const QDateTime agora_ = agora();
        q->setValue(QStringLiteral("DATA"), agora_.date());
        q->setValue(QStringLiteral("HORA"), agora_.time().toString(QStringLiteral("hh:mm")));
        q->setValue(QStringLiteral("TABELAPRECO"), config("V_TABELAVENDA"));
        q->setValue(QStringLiteral("TABELAPRECOS"), config("SERV_TAB01"));
        q->setValue(QStringLiteral("FORMAPAGTO"), config("V_ESPECIE"));
        q->setValue(QStringLiteral("IDCLIENTE"), config("V_CODCLI"));
        q->setValue(QStringLiteral("NOMECLIENTE"), config("V_NOMECLI"));
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        for (const char *f : {"TOTALPRODUTOS", "TOTALSERV", "TOTALSUB", "TOTALDESCP", "TOTALDESC", "TOTALACREP",
                              "TOTALACRE", "TOTAL"})
            q->setValue(QString::fromLatin1(f), 0.0);
        db::Query *acesso = acessoatual();
        if (acesso && acesso->active() && acesso->recNo() >= 0
            && acesso->asString(QStringLiteral("VENDEDOR")) == QLatin1String("Sim")) {
            q->setValue(QStringLiteral("IDVENDEDOR"), acesso->value(QStringLiteral("IDFUNC")));
            q->setValue(QStringLiteral("NOMEVENDEDOR"), acesso->value(QStringLiteral("FUNCIONARIO")));
        }
        m_editando = true;
        for (QWidget *w : findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                || qobject_cast<QPushButton *>(w) || qobject_cast<ui::DBGrid *>(w))
                w->setEnabled(true);
        sBitBtn1->setEnabled(false);
        ed_data->setEnabled(config("V_PERM_DATA") == QLatin1String("S"));
        const bool vendedor = config("V_PERMVENDEDOR") == QLatin1String("S");
        sDBEdit5->setEnabled(vendedor);
        resetaitem();
        resetaservico();
        if (vendedor)
            sDBEdit5->setFocus();
        else
            ed_codbarras->setFocus();
    });
}

void TPreVendaForm::somatotal()
{
    db::Dataset *q = prevenda::p();
    if (!q->editing())
        return;
    const double sub = numerosvenda::centavos(q->asFloat(QStringLiteral("TOTALPRODUTOS")) + q->asFloat(QStringLiteral("TOTALSERV")));
    q->setValue(QStringLiteral("TOTALSUB"), sub);
    q->setValue(QStringLiteral("TOTAL"), numerosvenda::centavos(sub + q->asFloat(QStringLiteral("TOTALACRE"))
                                                                - q->asFloat(QStringLiteral("TOTALDESC"))));
}

void TPreVendaForm::percentual(const char *campoPorc, const char *campoValor, bool doPercentual)
{
    db::Dataset *q = prevenda::p();
    if (!q->editing())
        return;
    const QString porc = QString::fromLatin1(campoPorc), valor = QString::fromLatin1(campoValor);
    const double sub = q->asFloat(QStringLiteral("TOTALSUB"));
    if (doPercentual) {
        double p = q->asFloat(porc);
        if (p > 100) {
            p = 100;
            q->setValue(porc, p);
        }
        q->setValue(valor, numerosvenda::centavos(sub * p / 100.0));
    } else {
        // no subtotal, no percentage to derive
        q->setValue(porc, sub != 0 ? q->asFloat(valor) / sub * 100.0 : 0.0);
    }
    somatotal();
}

void TPreVendaForm::totaldescpChange()
{
    executar([this] {
        ed_totaldescp->commitText();
        percentual("TOTALDESCP", "TOTALDESC", true);
    });
}

void TPreVendaForm::totaldescChange()
{
    executar([this] {
        ed_totaldesc->commitText();
        percentual("TOTALDESCP", "TOTALDESC", false);
    });
}

void TPreVendaForm::totalacrepChange()
{
    executar([this] {
        ed_totalacrep->commitText();
        percentual("TOTALACREP", "TOTALACRE", true);
    });
}

void TPreVendaForm::totalacreChange()
{
    executar([this] {
        ed_totalacre->commitText();
        percentual("TOTALACREP", "TOTALACRE", false);
    });
}

// ---------------------------------------------------------------- customer and salesman

void TPreVendaForm::sDBEdit3KeyDown()
{
    executar([this] {
        db::Dataset *q = prevenda::p();
        if (!q->editing())
            return;
        sDBEdit3->commitText();
        q->setValue(QStringLiteral("NOMECLIENTE"), QVariant());
        const QString cod = q->asString(QStringLiteral("IDCLIENTE")).trimmed();
        if (cod.isEmpty()) {
            registros::buscacliente(this);
            return;
        }
        db::Query c(DM->Database, DM->Transaction);
        if (!registros::localizarcliente(c, cod))
            return;
        q->setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("COD")));
        q->setValue(QStringLiteral("NOMECLIENTE"), c.value(QStringLiteral("RAZAO")));
        focusNextChild();
    });
}

void TPreVendaForm::sDBEdit5KeyDown()
{
    executar([this] {
        db::Dataset *q = prevenda::p();
        if (q->editing()
            && registros::funcionario(q, sDBEdit5, QStringLiteral("IDVENDEDOR"), QStringLiteral("NOMEVENDEDOR"),
                                      QStringLiteral("VENDEDOR"), 1, this))
            focusNextChild();
    });
}

void TPreVendaForm::bt_cli_cadClick()
{
    executar([this] { registros::cadastrarcliente(this); });
}

// ---------------------------------------------------------------- save, cancel, close

bool TPreVendaForm::sBitBtn2Click()
{
    bool gravado = false;
    executar([&] {
        db::Dataset *q = prevenda::p();
        if (!m_editando || !q->editing())
            return;
        for (ui::DBEdit *e : {sDBEdit3, ed_ficha, ed_totaldescp, ed_totaldesc, ed_totalacrep, ed_totalacre})
            e->commitText();
        if (numerosvenda::centavos(q->asFloat(QStringLiteral("TOTAL"))) <= 0) {
            ui::warning(ui::ATENCAO, QStringLiteral("O total da pré-venda não pode ser R$ 0,00 ZERO. Verifique!"), this);
            return;
        }
        if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma o cadastro da pré-venda?"), ui::Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        const bool novo = q->state() == db::DatasetState::Insert;
        const Documento::Resultado r = doc.gravar(
            q,
            [&] {
                if (novo)
                    q->setValue(QStringLiteral("CODIGO"),
                                doc.numero(Numeracao(QStringLiteral("PREVENDA"), QStringLiteral("CODIGO"))));
                if (q->isNull(QStringLiteral("EMPRESA")))
                    q->setValue(QStringLiteral("EMPRESA"), empresaatual());
                for (db::Dataset *l : {DM->IPreVendaQuery, DM->IPrevenda2Query})
                    if (l->editing())
                        l->post();
            },
            [&] {
                const QString codigo = q->asString(QStringLiteral("CODIGO"));
                const QVariant dono = q->value(QStringLiteral("EMPRESA"));
                for (db::Dataset *l : {DM->IPreVendaQuery, DM->IPrevenda2Query})
                    for (int i = 0; i < l->recordCount(); ++i) {
                        l->setRecNo(i);
                        if (!l->asString(QStringLiteral("NPREVENDA")).isEmpty())
                            continue;
                        l->edit();
                        l->setValue(QStringLiteral("NPREVENDA"), codigo);
                        l->setValue(QStringLiteral("EMPRESA"), dono);
                        l->post();
                    }
            },
            [this](const std::exception &e) {
                Documento::traduzir(e, QStringLiteral("Essa pré-venda já se encontra em edição em outro terminal."));
            });
        if (r != Documento::Gravado)
            return;
        gravado = true;
        bloquear();
    });
    return gravado;
}

void TPreVendaForm::sBitBtn3Click()
{
    if (!m_editando)
        return;
    executar([this] { doc.cancelar(); });
    bloquear();
    resetaitem();
    resetaservico();
}

void TPreVendaForm::done(int r)
{
    if (m_editando || prevenda::p()->editing()) {
        ui::warning(ui::ATENCAO, QStringLiteral("A pré-venda está em andamento. Cancele para poder fechar a janela."),
                    this);
        return;
    }
    executar([this] { doc.cancelar(); });
    QDialog::done(r);
}

void TPreVendaForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (sBitBtn1->isEnabled())
            sBitBtn1Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the fields, never to a default button
    QDialog::keyPressEvent(event);
}

bool TPreVendaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const QList<QObject *> prod = {ed_codprod, cb_descprod, ed_qtde, ed_unitario, ed_descp, ed_descv};
    const QList<QObject *> serv = {ed_codserv, cb_descserv, ed_qtdeserv, ed_unitserv, ed_obsserv};
    if (ctrl && prod.contains(watched)) {
        bt_prod_incluirClick();
        return true;
    }
    if (ctrl && serv.contains(watched)) {
        bt_serv_incluirClick();
        return true;
    }
    if (watched == sDBEdit3)
        sDBEdit3KeyDown();
    else if (watched == sDBEdit5)
        sDBEdit5KeyDown();
    else if (watched == ed_codprod)
        ed_codprodEnter();
    else if (watched == ed_codbarras)
        ed_codbarrasEnter();
    else if (watched == ed_codserv)
        ed_codservEnter();
    else if (watched == cb_descprod)
        cb_descprodChange();
    else if (watched == cb_descserv)
        cb_descservChange();
    else
        return QDialog::eventFilter(watched, event);
    return true;
}
