#include "CadOrcamento.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TCadOrcamentoForm *CadOrcamentoForm = nullptr;

TCadOrcamentoForm::TCadOrcamentoForm(QWidget *parent)
    : TFormVenda({DM->OrcamentosQuery, DM->IOrcamentoQuery, DM->IOrcamento2Query, QStringLiteral("NOMECLI"),
                  QStringLiteral("VENDEDOR"), QStringLiteral("Esse orçamento já se encontra em edição em outro terminal."),
                  QStringLiteral("TCadOrcamentoForm"), QStringLiteral("soma"), [this] { soma(); }},
                 {DM->OrcamentosQuery, DM->IOrcamentoQuery, DM->IOrcamento2Query}, parent)
{
    setObjectName(QStringLiteral("CadOrcamentoForm"));
    setWindowTitle(QStringLiteral(":: Orçamento"));
    db::Dataset *q = cabecalho();
    for (const char *f : {"VALORPROD", "VALORSERV", "VALORTOTAL", "VLFRETE", "DESCONTO", "VALORTOTAL2", "VICMSST",
                          "VLIPI", "VALORTOTAL3", "VLPRODCUSTO", "VLPRODLUCRO", "ACRESCIMO"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("PDESC"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("VLPRODLUCROP"), QStringLiteral("1"));

    // "Cabeçalho"
    ed_norcamento = edit("ed_norcamento", "NORCAMENTO");
    ed_norcamento->setReadOnly(true);
    ed_norcamento->setFocusPolicy(Qt::NoFocus);
    ed_norcamento->setMaximumWidth(90);
    ed_data = new ui::DBDateEdit(q, QStringLiteral("DATA"), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_data->setFixedWidth(ed_data->minimumWidth()); // the date and its calendar button
    ed_validade = edit("ed_validade", "VALIDADE");
    ed_validade->setMaximumWidth(160);
    cb_tabela = combo("cb_tabela", "TABELAPRECO");
    sDBEdit5 = codigo("sDBEdit5", "IDVENDEDOR", 70);
    ed_vendedor = edit("ed_vendedor", "VENDEDOR");
    ed_vendedor->setReadOnly(true);
    ed_vendedor->setFocusPolicy(Qt::NoFocus);
    bt_busca_func = ferramenta("bt_busca_func", QStringLiteral("..."), QStringLiteral("Localizar vendedor"));
    cb_status = combo("cb_status", "STATUS");
    cb_status->addItems({QStringLiteral("Aguard. Aprovação"), QStringLiteral("Aprovado"), QStringLiteral("Não Aprovado")});
    sDBEdit3 = codigo("sDBEdit3", "IDCLIENTE", 90);
    ed_nomecli = edit("ed_nomecli", "NOMECLI");
    ed_nomecli->setReadOnly(true);
    ed_nomecli->setFocusPolicy(Qt::NoFocus);
    ed_nomecli->setMinimumWidth(280);
    bt_busca_cli = ferramenta("bt_busca_cli", QStringLiteral("..."), QStringLiteral("Localizar cliente"));
    ed_ac = edit("ed_ac", "AC");
    bt_cli_cad = botao("bt_cli_cad", QStringLiteral("Cadastrar"));
    bt_cli_dados = botao("bt_cli_dados", QStringLiteral("Dados"));
    bt_cli_histcomp = botao("bt_cli_histcomp", QStringLiteral("Histórico de Compras"));
    auto *cab = new QGroupBox(QStringLiteral("Cabeçalho"), this);
    {
        auto *g = new QGridLayout(cab);
        g->addWidget(rotulo(QStringLiteral("Número:")), 0, 0);
        g->addLayout(linha({ed_norcamento, rotulo(QStringLiteral("Emissão:")), ed_data,
                            rotulo(QStringLiteral("Validade:")), ed_validade, rotulo(QStringLiteral("Tabela de Preço:")),
                            cb_tabela}),
                     0, 1);
        g->addWidget(rotulo(QStringLiteral("Vendedor:")), 1, 0);
        g->addLayout(linha({sDBEdit5, ed_vendedor, bt_busca_func, rotulo(QStringLiteral("Status:")), cb_status}), 1, 1);
        g->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
        g->addLayout(linha({sDBEdit3, ed_nomecli, bt_busca_cli, rotulo(QStringLiteral("* cadastrado "))}), 2, 1);
        g->addWidget(rotulo(QStringLiteral("A/C:")), 3, 0);
        g->addLayout(linha({ed_ac, bt_cli_cad, bt_cli_dados, bt_cli_histcomp}), 3, 1);
    }
    mm_intro = new ui::DBMemo(q, QStringLiteral("INTRO"), this);
    mm_intro->setObjectName(QStringLiteral("mm_intro"));
    mm_intro->setMaximumHeight(70);
    auto *intro = new QGroupBox(QStringLiteral("Introdução"), this);
    (new QVBoxLayout(intro))->addWidget(mm_intro);

    // pages
    montarpaginas();
    ts_totais = pagina("ts_totais", QStringLiteral("Totais"));
    ts_anota = pagina("ts_anota", QStringLiteral("Observações Finais / Condições de Pagamento"));
    ts_cliente = pagina("ts_cliente", QStringLiteral("Dados do Cliente"));
    ts_gerencia = pagina("ts_gerencia", QStringLiteral("Gerência"));

    // the note of a line, typed in its grid, may take several lines
    const QString informacoes = QStringLiteral("* Informações Adicionais (ctrl + enter pular linha)");
    QList<ui::DatasetModel::Column> cp = colunas({{"NPROD", 80}, {"DESCRICAO", 280}, {"QTDE", 60}, {"VALORPROD", 85},
                                                  {"DESCP", 65}, {"DESCV", 75}, {"VALORTOTAL", 90}, {"IPI", 70},
                                                  {"ICMSST", 70}, {"VIPI", 90}, {"OBS", 300}});
    QList<ui::DatasetModel::Column> cs =
        colunas({{"NSERV", 80}, {"DESCRICAO", 320}, {"QTDE", 60}, {"VALORSERV", 85}, {"VALORTOTAL", 90}, {"OBS", 300}});
    cp.last().caption = cs.last().caption = informacoes;
    ed_total = montaritens("ed_total", "bt_prod_cad", cp, &bt_prod_cad);
    const EntradaServico serv = montarservicos({"Código", "ed_totalserv_item", "cb_tabelaserv", nullptr, false, false}, cs);
    ed_totalserv_item = serv.total;
    cb_tabelaserv = serv.tabela;

    // "Totais"
    ed_valorprod = valor("ed_valorprod", "VALORPROD");
    ed_valorserv = valor("ed_valorserv", "VALORSERV");
    ed_valortotal = valor("ed_valortotal", "VALORTOTAL");
    ed_frete = valor("ed_frete", "VLFRETE", true);
    ed_pdesc = valor("ed_pdesc", "PDESC", true);
    ed_pdesc->setMaximumWidth(70);
    ed_desconto = valor("ed_desconto", "DESCONTO", true);
    ed_valortotal2 = valor("ed_valortotal2", "VALORTOTAL2");
    ed_vicmsst = valor("ed_vicmsst", "VICMSST");
    ed_vlipi = valor("ed_vlipi", "VLIPI");
    ed_valortotal3 = valor("ed_valortotal3", "VALORTOTAL3");
    bt_recalcular = botao("bt_recalcular", QStringLiteral("Recalcular"));
    lb_desconto = rotulo(QStringLiteral("DESCONTO .....:"));
    lb_icmsst = rotulo(QStringLiteral("ICMS ST .............:"));
    lb_ipi = rotulo(QStringLiteral("IPI .................:"));
    lb_total3 = rotulo(QStringLiteral("TOTAL C/ IMPOSTOS ...:"));
    {
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        auto *g = new QGridLayout(ts_totais);
        int r = 0;
        auto lin = [&](QLabel *lb, QWidget *a, QWidget *b = nullptr) {
            lb->setFont(mono);
            g->addWidget(lb, r, 0);
            if (b) {
                g->addLayout(linha({a, rotulo(QStringLiteral("%")), b}), r++, 1);
            } else {
                g->addWidget(a, r++, 1);
            }
        };
        lin(rotulo(QStringLiteral("VALOR PRODUTOS ......:")), ed_valorprod);
        lin(rotulo(QStringLiteral("VALOR SERVIÇOS ......:")), ed_valorserv);
        lin(rotulo(QStringLiteral("SUB TOTAL ...........:")), ed_valortotal);
        lin(rotulo(QStringLiteral("FRETE / DESLOCAMENTO :")), ed_frete);
        lin(lb_desconto, ed_pdesc, ed_desconto);
        lin(rotulo(QStringLiteral("TOTAL ........:")), ed_valortotal2);
        lin(lb_icmsst, ed_vicmsst);
        lin(lb_ipi, ed_vlipi);
        lin(lb_total3, ed_valortotal3);
        g->addWidget(bt_recalcular, r++, 1, Qt::AlignLeft);
        g->setRowStretch(r, 1);
        g->setColumnStretch(2, 1);
    }

    // "Observações Finais / Condições de Pagamento"
    mm_anota = new ui::DBMemo(q, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));
    (new QVBoxLayout(ts_anota))->addWidget(mm_anota);

    // "Dados do Cliente"
    ed_cli_nome = edit("ed_cli_nome", "NOMECLI");
    ed_cli_cpf = edit("ed_cli_cpf", "CLI_CPF");
    ed_cli_endereco = edit("ed_cli_endereco", "CLI_ENDERECO");
    ed_cli_numero = edit("ed_cli_numero", "CLI_NUMERO");
    ed_cli_bairro = edit("ed_cli_bairro", "CLI_BAIRRO");
    ed_cli_cep = edit("ed_cli_cep", "CLI_CEP");
    ed_cli_cidade = edit("ed_cli_cidade", "CLI_CIDADE");
    cb_cli_uf = combo("cb_cli_uf", "CLI_UF");
    cb_cli_uf->addItems({QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
                         QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                         QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
                         QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
                         QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
                         QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
                         QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO"), QStringLiteral("EX")});
    ed_cli_fone = edit("ed_cli_fone", "CLI_FONE");
    ed_cli_email = edit("ed_cli_email", "CLI_EMAIL");
    {
        auto *g = new QGridLayout(ts_cliente);
        int r = 0;
        auto lin = [&](const QString &t, QWidget *w) {
            g->addWidget(rotulo(t), r, 0);
            g->addWidget(w, r++, 1);
        };
        lin(QStringLiteral("Cliente:"), ed_cli_nome);
        lin(QStringLiteral("CPF / CNPJ:"), ed_cli_cpf);
        lin(QStringLiteral("Endereço:"), ed_cli_endereco);
        lin(QStringLiteral("Número:"), ed_cli_numero);
        lin(QStringLiteral("Bairro:"), ed_cli_bairro);
        lin(QStringLiteral("CEP:"), ed_cli_cep);
        lin(QStringLiteral("Cidade:"), ed_cli_cidade);
        lin(QStringLiteral("UF:"), cb_cli_uf);
        lin(QStringLiteral("Fone:"), ed_cli_fone);
        lin(QStringLiteral("E-mail:"), ed_cli_email);
        g->addWidget(rotulo(QStringLiteral("* Preencha essas informações caso não queira cadastrar na lista de clientes. ")),
                     r++, 0, 1, 2);
        g->setRowStretch(r, 1);
        g->setColumnStretch(2, 1);
        cb_cli_uf->setMaximumWidth(70);
    }

    // "Gerência"
    mm_anotaadm = new ui::DBMemo(q, QStringLiteral("ANOTAADM"), this);
    mm_anotaadm->setObjectName(QStringLiteral("mm_anotaadm"));
    ed_ger_venda = valor("ed_ger_venda", "VALORPROD");
    ed_ger_custo = valor("ed_ger_custo", "VLPRODCUSTO");
    ed_ger_lucro = valor("ed_ger_lucro", "VLPRODLUCRO");
    ed_ger_lucrop = valor("ed_ger_lucrop", "VLPRODLUCROP");
    ed_ger_lucrop->setMaximumWidth(70);
    bt_lucro = botao("bt_lucro", QStringLiteral("Calcular"));
    {
        auto *l = new QHBoxLayout(ts_gerencia);
        auto *anot = new QGroupBox(QStringLiteral("Anotações Administrativas ( * não serão impressas )"), this);
        (new QVBoxLayout(anot))->addWidget(mm_anotaadm);
        l->addWidget(anot, 1);
        auto *g = new QGridLayout;
        g->addWidget(rotulo(QStringLiteral("Valor Total de Venda dos Produtos")), 0, 0);
        g->addWidget(ed_ger_venda, 0, 1);
        g->addWidget(rotulo(QStringLiteral("Valor Total de Custo dos Produtos")), 1, 0);
        g->addWidget(ed_ger_custo, 1, 1);
        g->addWidget(rotulo(QStringLiteral("Valor e Porcentagem de Lucro")), 2, 0);
        g->addLayout(linha({ed_ger_lucro, ed_ger_lucrop, rotulo(QStringLiteral(" %"))}), 2, 1);
        g->addWidget(bt_lucro, 3, 1, Qt::AlignLeft);
        g->setRowStretch(4, 1);
        l->addLayout(g);
    }

    // bottom
    ed_rod_prod = valor("ed_rod_prod", "VALORPROD");
    ed_rod_serv = valor("ed_rod_serv", "VALORSERV");
    ed_rod_total = valor("ed_rod_total", "VALORTOTAL3");
    auto *totais = new QGroupBox(QStringLiteral("Totais"), this);
    {
        auto *g = new QGridLayout(totais);
        g->addWidget(rotulo(QStringLiteral("Produtos")), 0, 0);
        g->addWidget(rotulo(QStringLiteral("Serviços")), 0, 1);
        auto *lbTotal = rotulo(QStringLiteral("Total do Orçamento"));
        QFont negrito = lbTotal->font();
        negrito.setBold(true);
        lbTotal->setFont(negrito);
        ed_rod_total->setFont(negrito);
        g->addWidget(lbTotal, 0, 2);
        g->addWidget(ed_rod_prod, 1, 0);
        g->addWidget(ed_rod_serv, 1, 1);
        g->addWidget(ed_rod_total, 1, 2);
    }
    gb_adicionais = new QGroupBox(QStringLiteral("Adicionais"), this);
    gb_adicionais->setObjectName(QStringLiteral("gb_adicionais"));
    ed_campo1 = edit("ed_campo1", "CAMPO1");
    ed_campo2 = edit("ed_campo2", "CAMPO2");
    ed_campo3 = edit("ed_campo3", "CAMPO3");
    lb_campo1 = rotulo(QString());
    lb_campo2 = rotulo(QString());
    lb_campo3 = rotulo(QString());
    {
        auto *g = new QGridLayout(gb_adicionais);
        g->addWidget(lb_campo1, 0, 0);
        g->addWidget(lb_campo2, 0, 1);
        g->addWidget(lb_campo3, 0, 2);
        g->addWidget(ed_campo1, 1, 0);
        g->addWidget(ed_campo2, 1, 1);
        g->addWidget(ed_campo3, 1, 2);
    }
    bt_impostos = botao("bt_impostos", QStringLiteral("Calcular \nIPI e ICMS"));
    sBitBtn1 = botao("sBitBtn1", QStringLiteral("Gravar"));
    sBitBtn2 = botao("sBitBtn2", QStringLiteral("Cancelar"));
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(totais);
    rodape->addWidget(gb_adicionais, 1);
    rodape->addWidget(bt_impostos);
    rodape->addWidget(sBitBtn1);
    rodape->addWidget(sBitBtn2);

    auto *l = new QVBoxLayout(this);
    l->addWidget(cab);
    l->addWidget(intro);
    l->addWidget(PageControl1, 1);
    l->addLayout(rodape);
    resize(1150, 780);

    // commands
    ui::aoclicar(sBitBtn1, this, &TCadOrcamentoForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TCadOrcamentoForm::sBitBtn2Click);
    connect(bt_recalcular, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_recalcularClick);
    connect(bt_impostos, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_impostosClick);
    connect(bt_lucro, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_lucroClick);
    connect(bt_busca_cli, &QToolButton::clicked, this, &TFormVenda::bt_busca_cliClick);
    connect(bt_busca_func, &QToolButton::clicked, this, &TFormVenda::bt_busca_funcClick);
    connect(bt_cli_cad, &QPushButton::clicked, this, &TFormVenda::bt_cli_cadClick);
    connect(bt_cli_dados, &QPushButton::clicked, this, &TFormVenda::bt_cli_dadosClick);
    connect(bt_cli_histcomp, &QPushButton::clicked, this, &TFormVenda::bt_cli_histcompClick);
    ligarvalor(ed_frete);
    // the discount is taken of the subtotal (VALORTOTAL), as in the pre-sale and the sales order
    ligartotal(ed_pdesc, ed_desconto, "VALORTOTAL", 100);
    montarlinhas();
    connect(bt_prod_cad, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_prod_cadClick);
    // a quantity or unit price typed in a grid line sets that line's total
    connect(grid_prod->datasetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b) {
                if (a == b)
                    linhaAlterada(DM->IOrcamentoQuery, QStringLiteral("VALORPROD"),
                                  grid_prod->datasetModel()->fieldAt(a.column()));
            });
    connect(grid_serv->datasetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b) {
                if (a == b)
                    linhaAlterada(DM->IOrcamento2Query, QStringLiteral("VALORSERV"),
                                  grid_serv->datasetModel()->fieldAt(a.column()));
            });
    for (QWidget *w : std::initializer_list<QWidget *>{ed_data, ed_validade, ed_ac, cb_tabela, cb_tabelaserv,
                                                       cb_status, grid_prod, grid_serv})
        w->installEventFilter(this);

    registraraberto();

    executar([this] { FormCreate(); });
}

TCadOrcamentoForm::~TCadOrcamentoForm()
{
    if (CadOrcamentoForm == this)
        CadOrcamentoForm = nullptr;
}

void TCadOrcamentoForm::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    permissoes("O_PERM_ALTPRECO", "O_PERM_DESCTOT", {ed_pdesc, ed_desconto, lb_desconto});
    if (nao("O_PERM_ALTPRECO"))
        grid_prod->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("OBS")});
    else
        grid_prod->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("VALORPROD"), QStringLiteral("OBS")});
    grid_serv->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("VALORSERV"), QStringLiteral("OBS")});
    ed_data->setEnabled(!nao("O_PERM_DATA"));
    sDBEdit5->setEnabled(!nao("O_PERMVENDEDOR"));
    const bool semipi = nao("O_CALCIPI"), semst = nao("O_CALCICMSST");
    grid_prod->setColumnHidden(7, semipi);
    grid_prod->setColumnHidden(8, semst);
    ed_vlipi->setVisible(!semipi);
    lb_ipi->setVisible(!semipi);
    ed_vicmsst->setVisible(!semst);
    lb_icmsst->setVisible(!semst);
    if (semipi && semst) {
        grid_prod->setColumnHidden(9, true);
        for (QWidget *w : std::initializer_list<QWidget *>{bt_impostos, ed_valortotal3, lb_total3})
            w->setVisible(false);
    }
    gb_adicionais->setVisible(opcoesconfig::sim(QStringLiteral("O_VABA_CLIENTE"), config("O_VABA_CLIENTE")));
    const struct {
        const char *campo;
        QLabel *rotulo;
        QLineEdit *edit;
    } extras[] = {{"O_CAMPO1", lb_campo1, ed_campo1}, {"O_CAMPO2", lb_campo2, ed_campo2}, {"O_CAMPO3", lb_campo3, ed_campo3}};
    for (const auto &x : extras) {
        const QString legenda = config(x.campo);
        x.rotulo->setText(legenda);
        x.rotulo->setVisible(!legenda.isEmpty());
        x.edit->setVisible(!legenda.isEmpty());
    }
    carregartabelas(cb_tabela, QStringLiteral("EST"));
    carregartabelas(cb_tabelaserv, QStringLiteral("SERV"));
    cb_status->recarregar();
    cb_cli_uf->recarregar();
    carregardescricoes();
    resetaitem();
    resetaservico();
}

void TCadOrcamentoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    casasprecos();
    formatolinhas();
    for (const char *f : {"IPI", "ICMSST", "VIPI"})
        DM->IOrcamentoQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    grid_prod->viewport()->update();
    grid_serv->viewport()->update();
    grid_prod->resizeRowsToContents();
    grid_serv->resizeRowsToContents();
    resetaitem();
    executar([this] { soma(); });
    if (config("O_MAXIMIZA") == QLatin1String("S"))
        setWindowState(windowState() | Qt::WindowMaximized);
    ed_codbarras->setFocus();
    doc.esquecer(); // what the opener and the form set up is no unsaved work
}

// ---------------------------------------------------------------- totals

void TCadOrcamentoForm::soma()
{
    db::Dataset *q = cabecalho();
    if (!q->editing())
        return;
    // what is being typed counts
    ed_frete->commitText();
    ed_desconto->commitText();
    // a new quotation starts with its amounts at zero
    for (const char *f : {"VALORPROD", "VALORSERV", "VLFRETE", "PDESC", "DESCONTO", "ACRESCIMO", "VLIPI", "VICMSST"})
        if (q->isNull(QString::fromLatin1(f)))
            q->setValue(QString::fromLatin1(f), 0.0);
    const double frete = q->asFloat(QStringLiteral("VLFRETE"));
    const double desconto = q->asFloat(QStringLiteral("DESCONTO"));
    const double subtotal = numerosvenda::centavos(q->asFloat(QStringLiteral("VALORPROD")) + q->asFloat(QStringLiteral("VALORSERV")));
    q->setValue(QStringLiteral("VALORTOTAL"), subtotal);
    const double total2 = numerosvenda::centavos(frete + subtotal + q->asFloat(QStringLiteral("ACRESCIMO")) - desconto);
    q->setValue(QStringLiteral("VALORTOTAL2"), total2);
    q->setValue(QStringLiteral("VALORTOTAL3"), numerosvenda::centavos(total2 + q->asFloat(QStringLiteral("VLIPI"))));
}

void TCadOrcamentoForm::postarlinhas()
{
    grid_prod->commitEditor();
    grid_serv->commitEditor();
    for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query})
        if (l->editing())
            l->post();
}

void TCadOrcamentoForm::somarlinhas()
{
    postarlinhas();
    const auto somar = [](db::Dataset *l) {
        double s = 0;
        for (int r = 0; r < l->recordCount(); ++r)
            s += l->valueAt(r, QStringLiteral("VALORTOTAL")).toDouble();
        return numerosvenda::centavos(s);
    };
    db::Dataset *q = cabecalho();
    q->setValue(QStringLiteral("VALORPROD"), somar(DM->IOrcamentoQuery));
    q->setValue(QStringLiteral("VALORSERV"), somar(DM->IOrcamento2Query));
    soma();
}

void TCadOrcamentoForm::bt_recalcularClick()
{
    executar([this] {
        db::Dataset *q = cabecalho();
        if (!q->editing())
            return;
        somarlinhas();
    });
}

// ---------------------------------------------------------------- customer and salesman

void TCadOrcamentoForm::clienteescolhido(const db::Query &c)
{
    const struct {
        const char *destino, *origem;
    } campos[] = {{"CLI_CPF", "CNPJCPF"}, {"CLI_ENDERECO", "ENDERECO"}, {"CLI_NUMERO", "NUMERO"},
                  {"CLI_BAIRRO", "BAIRRO"}, {"CLI_CIDADE", "CIDADE"},   {"CLI_UF", "UF"},
                  {"CLI_FONE", "FONE1"},    {"CLI_EMAIL", "EMAIL1"},   {"CLI_CEP", "CEP"}};
    for (const auto &x : campos)
        cabecalho()->setValue(QString::fromLatin1(x.destino), c.value(QString::fromLatin1(x.origem)));
}

// ---------------------------------------------------------------- save and close

bool TCadOrcamentoForm::sBitBtn1Click()
{
    bool gravado = false;
    executar([&] {
        db::Dataset *q = cabecalho();
        if (!q->editing())
            return;
        for (ui::DBEdit *e : {sDBEdit3, ed_cli_nome})
            e->commitText();
        if (q->asString(QStringLiteral("NOMECLI")).trimmed().isEmpty()) {
            ui::warning(ui::ATENCAO, QStringLiteral("Campo cliente de preenchimento obrigatório!"), this);
            return;
        }
        const bool novo = q->state() == db::DatasetState::Insert;
        const int empresa = empresaatual();
        const Documento::Resultado r = doc.gravar(
            q,
            [&] {
                if (novo)
                    q->setValue(QStringLiteral("NORCAMENTO"),
                                doc.numero(Numeracao(QStringLiteral("ORCAMENTO"), QStringLiteral("NORCAMENTO"))));
                somarlinhas();
                if (q->isNull(QStringLiteral("EMPRESA")))
                    q->setValue(QStringLiteral("EMPRESA"), empresa);
            },
            [&] {
                numerarlinhas(QStringLiteral("NORCAMENTO"), q->asString(QStringLiteral("NORCAMENTO")),
                              q->value(QStringLiteral("EMPRESA")));
            },
            [this](const std::exception &e) {
                Documento::traduzir(e, QStringLiteral("Esse orçamento já se encontra em edição em outro terminal."));
            });
        if (r != Documento::Gravado)
            return;
        gravado = true;
        m_gravado = true;
        accept();
    });
    return gravado;
}

void TCadOrcamentoForm::sBitBtn2Click()
{
    done(QDialog::Rejected);
}

void TCadOrcamentoForm::reject()
{
    grid_prod->commitEditor();
    grid_serv->commitEditor();
    if (doc.podefechar(this))
        QDialog::reject();
}

void TCadOrcamentoForm::done(int r)
{
    // closing, by either button or the window, drops what was not saved
    executar([this] {
        grid_prod->commitEditor();
        grid_serv->commitEditor();
        doc.cancelar();
    });
    QDialog::done(r);
}

bool TCadOrcamentoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == grid_prod || watched == grid_serv)) {
        auto *g = static_cast<ui::DBGrid *>(watched);
        // leaving a grid writes its pending line and sums it again
        if (!g->isAncestorOf(QApplication::focusWidget()))
            bt_recalcularClick();
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (enter(watched, k))
        return true;
    const bool enterTecla = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enterTecla
        && (watched == ed_data || watched == ed_validade || watched == ed_ac || watched == cb_tabela
            || watched == cb_tabelaserv || watched == cb_status))
        focusNextChild();
    else
        return QDialog::eventFilter(watched, event);
    return true;
}
