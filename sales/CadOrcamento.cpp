#include "CadOrcamento.h"

#include <QApplication>
#include <QDate>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Contexto.h"
#include "LinhasVenda.h"
#include "Registros.h"
#include "DM.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "TabelasPreco.h"
#include "Vendas.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TCadOrcamentoForm *CadOrcamentoForm = nullptr;

namespace cadorcamento {

db::Dataset *o()
{
    return DM->OrcamentosQuery;
}

using registros::tela;

} // namespace cadorcamento

TCadOrcamentoForm::TCadOrcamentoForm(QWidget *parent)
    : QDialog(parent), doc{DM->OrcamentosQuery, DM->IOrcamentoQuery, DM->IOrcamento2Query}
{
    setObjectName(QStringLiteral("CadOrcamentoForm"));
    setWindowTitle(QStringLiteral(":: Orçamento"));
    db::Dataset *q = cadorcamento::o();
    for (const char *f : {"VALORPROD", "VALORSERV", "VALORTOTAL", "VLFRETE", "DESCONTO", "VALORTOTAL2", "VICMSST",
                          "VLIPI", "VALORTOTAL3", "VLPRODCUSTO", "VLPRODLUCRO", "ACRESCIMO"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("PDESC"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("VLPRODLUCROP"), QStringLiteral("1"));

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
    auto ferramenta = [this](const char *nome, const QString &dica) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setToolTip(dica);
        return b;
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
    auto valor = [&](const char *nome, const char *campo, bool editavel = false) {
        ui::DBEdit *e = edit(nome, campo);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
        if (editavel) {
            auto *val = new QDoubleValidator(0, 1e12, 2, e);
            val->setNotation(QDoubleValidator::StandardNotation);
            val->setLocale(numerosvenda::br());
            e->setValidator(val);
        } else {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };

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
    sDBEdit5 = edit("sDBEdit5", "IDVENDEDOR");
    sDBEdit5->setFixedWidth(70);
    ed_vendedor = edit("ed_vendedor", "VENDEDOR");
    ed_vendedor->setReadOnly(true);
    ed_vendedor->setFocusPolicy(Qt::NoFocus);
    bt_busca_func = ferramenta("bt_busca_func", QStringLiteral("Localizar vendedor"));
    cb_status = combo("cb_status", "STATUS");
    cb_status->addItems({QStringLiteral("Aguard. Aprovação"), QStringLiteral("Aprovado"), QStringLiteral("Não Aprovado")});
    sDBEdit3 = edit("sDBEdit3", "IDCLIENTE");
    sDBEdit3->setFixedWidth(90);
    ed_nomecli = edit("ed_nomecli", "NOMECLI");
    ed_nomecli->setReadOnly(true);
    ed_nomecli->setFocusPolicy(Qt::NoFocus);
    ed_nomecli->setMinimumWidth(280);
    bt_busca_cli = ferramenta("bt_busca_cli", QStringLiteral("Localizar cliente"));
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
    ts_totais = pagina("ts_totais", QStringLiteral("Totais"));
    ts_anota = pagina("ts_anota", QStringLiteral("Observações Finais / Condições de Pagamento"));
    ts_cliente = pagina("ts_cliente", QStringLiteral("Dados do Cliente"));
    ts_gerencia = pagina("ts_gerencia", QStringLiteral("Gerência"));

    // "Itens"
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
    ed_total = numerico("ed_total", 2);
    ed_total->setReadOnly(true);
    ed_total->setFocusPolicy(Qt::NoFocus);
    ed_descp = numerico("ed_descp", 2);
    ed_descp->setMaximumWidth(70);
    ed_descv = numerico("ed_descv", 6);
    ed_obs = linhaedit("ed_obs");
    ed_obs->setMaxLength(100);
    bt_prod_loc = botao("bt_prod_loc", QStringLiteral("Localizar"));
    bt_prod_incluir = botao("bt_prod_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_prod_ret = botao("bt_prod_ret", QStringLiteral("Retirar"));
    bt_prod_cad = botao("bt_prod_cad", QStringLiteral("Cadastrar Produto"));
    grid_prod = new ui::DBGrid(this);
    grid_prod->setObjectName(QStringLiteral("grid_prod"));
    grid_prod->setColumns({{QStringLiteral("NPROD"), QStringLiteral(" Código"), 80},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280},
                           {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 60},
                           {QStringLiteral("VALORPROD"), QStringLiteral("Unitário"), 85},
                           {QStringLiteral("DESCP"), QStringLiteral("% / Desc."), 65},
                           {QStringLiteral("DESCV"), QStringLiteral("R$ / Desc."), 75},
                           {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 90},
                           {QStringLiteral("IPI"), QStringLiteral("IPI"), 70},
                           {QStringLiteral("ICMSST"), QStringLiteral("ICMS ST"), 70},
                           {QStringLiteral("VIPI"), QStringLiteral("Total Final"), 90},
                           {QStringLiteral("OBS"), QStringLiteral("* Informações Adicionais (ctrl + enter pular linha)"),
                            300}});
    grid_prod->setDataset(DM->IOrcamentoQuery);
    {
        auto *l = new QVBoxLayout(ts_itens);
        auto *g = new QGridLayout;
        g->addWidget(rotulo(QStringLiteral("por Código de Barras:")), 0, 0);
        g->addLayout(linha({ed_codbarras, rotulo(QStringLiteral("(qtde * cod) "))}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("por Código:")), 1, 0);
        g->addLayout(linha({ed_codprod, cb_descprod, bt_prod_loc, bt_prod_cad}), 1, 1);
        g->addWidget(rotulo(QStringLiteral("Qtde")), 2, 0);
        g->addLayout(linha({ed_qtde, rotulo(QStringLiteral("Unitário")), ed_unitario, rotulo(QStringLiteral("Total")),
                            ed_total, rotulo(QStringLiteral("Desconto:")), ed_descp, rotulo(QStringLiteral("%")),
                            ed_descv}),
                     2, 1);
        g->addWidget(rotulo(QStringLiteral("Observações:")), 3, 0);
        g->addLayout(linha({ed_obs, bt_prod_incluir, bt_prod_ret}, false), 3, 1);
        ed_obs->setMinimumWidth(380);
        l->addLayout(g);
        l->addWidget(grid_prod, 1);
    }

    // "Serviços"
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
    ed_totalserv_item = numerico("ed_totalserv_item", 2);
    ed_totalserv_item->setReadOnly(true);
    ed_totalserv_item->setFocusPolicy(Qt::NoFocus);
    cb_tabelaserv = combo("cb_tabelaserv", "TABELAPRECOS");
    bt_serv_incluir = botao("bt_serv_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_serv_ret = botao("bt_serv_ret", QStringLiteral("Retirar"));
    grid_serv = new ui::DBGrid(this);
    grid_serv->setObjectName(QStringLiteral("grid_serv"));
    grid_serv->setColumns({{QStringLiteral("NSERV"), QStringLiteral(" Código"), 80},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
                           {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 60},
                           {QStringLiteral("VALORSERV"), QStringLiteral("Unitário"), 85},
                           {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 90},
                           {QStringLiteral("OBS"), QStringLiteral("* Informações Adicionais (ctrl + enter pular linha)"),
                            300}});
    grid_serv->setDataset(DM->IOrcamento2Query);
    {
        auto *l = new QVBoxLayout(ts_servicos);
        auto *g = new QGridLayout;
        g->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
        g->addLayout(linha({ed_codserv, cb_descserv, rotulo(QStringLiteral("Tabela de Preço:")), cb_tabelaserv}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("Qtde")), 1, 0);
        g->addLayout(linha({ed_qtdeserv, rotulo(QStringLiteral("Unitário")), ed_unitserv,
                            rotulo(QStringLiteral("Total")), ed_totalserv_item, bt_serv_incluir, bt_serv_ret}),
                     1, 1);
        l->addLayout(g);
        l->addWidget(grid_serv, 1);
    }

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
    connect(bt_busca_cli, &QToolButton::clicked, this, &TCadOrcamentoForm::bt_busca_cliClick);
    connect(bt_busca_func, &QToolButton::clicked, this, &TCadOrcamentoForm::bt_busca_funcClick);
    connect(bt_cli_cad, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_cli_cadClick);
    connect(bt_cli_dados, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_cli_dadosClick);
    connect(bt_cli_histcomp, &QPushButton::clicked, this, &TCadOrcamentoForm::bt_cli_histcompClick);
    connect(ed_frete, &QLineEdit::textEdited, this, &TCadOrcamentoForm::freteChange);
    connect(ed_pdesc, &QLineEdit::textEdited, this, &TCadOrcamentoForm::pdescChange);
    connect(ed_desconto, &QLineEdit::textEdited, this, &TCadOrcamentoForm::descontoChange);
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
    for (QWidget *w : std::initializer_list<QWidget *>{
             sDBEdit3, sDBEdit5, ed_data, ed_validade, ed_ac, cb_tabela, cb_tabelaserv, cb_status, ed_codbarras,
             ed_codprod, cb_descprod, ed_qtde, ed_unitario, ed_descp, ed_descv, ed_obs, ed_codserv, cb_descserv,
             ed_qtdeserv, ed_unitserv, grid_prod, grid_serv})
        w->installEventFilter(this);

    m_aberto = std::make_unique<docaberto::Aberto>(
        QStringLiteral("TCadOrcamentoForm"), docaberto::Rotinas{{QStringLiteral("soma"), [this] { soma(); }}});

    executar([this] { FormCreate(); });
}

TCadOrcamentoForm::~TCadOrcamentoForm()
{
    if (CadOrcamentoForm == this)
        CadOrcamentoForm = nullptr;
}

QString TCadOrcamentoForm::config(const char *campo) const
{
    return linhasvenda::config(campo);
}

int TCadOrcamentoForm::casas() const
{
    return linhasvenda::casas();
}

void TCadOrcamentoForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const std::exception &e) {
        Documento::traduzir(e, QStringLiteral("Esse orçamento já se encontra em edição em outro terminal."));
    }
}

void TCadOrcamentoForm::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    const auto nao = [this](const char *campo) { return config(campo) == QLatin1String("N"); };
    if (nao("O_PERM_ALTPRECO")) {
        ed_unitario->setReadOnly(true);
        ed_unitario->setCursor(Qt::ForbiddenCursor);
        grid_prod->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("OBS")});
    } else {
        grid_prod->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("VALORPROD"), QStringLiteral("OBS")});
    }
    grid_serv->setEditableFields({QStringLiteral("QTDE"), QStringLiteral("VALORSERV"), QStringLiteral("OBS")});
    if (nao("O_PERM_DESCTOT"))
        for (QWidget *w : std::initializer_list<QWidget *>{ed_pdesc, ed_desconto, lb_desconto})
            w->setVisible(false);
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
    const TabelasPreco est = tabelaspreco(QStringLiteral("EST"));
    cb_tabela->clear();
    for (int i = 0; i < est.quantas; ++i)
        cb_tabela->addItem(est.nomes[size_t(i)]);
    cb_tabela->recarregar();
    const TabelasPreco serv = tabelaspreco(QStringLiteral("SERV"));
    cb_tabelaserv->clear();
    for (int i = 0; i < serv.quantas; ++i)
        cb_tabelaserv->addItem(serv.nomes[size_t(i)]);
    cb_tabelaserv->recarregar();
    cb_status->recarregar();
    cb_cli_uf->recarregar();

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
    resetaitem();
    resetaservico();
}

void TCadOrcamentoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    const int n = casas();
    for (QLineEdit *e : {ed_unitario, ed_descv})
        if (auto *val = qobject_cast<const QDoubleValidator *>(e->validator()))
            const_cast<QDoubleValidator *>(val)->setDecimals(n);
    const QString formato = QString::number(n);
    for (db::Dataset *d : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
        d->setDisplayFormat(d == DM->IOrcamentoQuery ? QStringLiteral("VALORPROD") : QStringLiteral("VALORSERV"),
                            d == DM->IOrcamentoQuery ? formato : QStringLiteral("2"));
        for (const char *f : {"VALORTOTAL", "IPI", "ICMSST", "VIPI", "DESCP"})
            d->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    }
    DM->IOrcamentoQuery->setDisplayFormat(QStringLiteral("DESCV"), formato);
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
    db::Dataset *q = cadorcamento::o();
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

void TCadOrcamentoForm::freteChange()
{
    executar([this] {
        if (!cadorcamento::o()->editing())
            return;
        ed_frete->commitText();
        soma();
    });
}

// The discount is taken of the subtotal (VALORTOTAL), as in the pre-sale and the sales order.
void TCadOrcamentoForm::pdescChange()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (!q->editing())
            return;
        double p = numerosvenda::numero(ed_pdesc->text());
        if (p > 100) {
            p = 100;
            ed_pdesc->setText(QStringLiteral("100"));
        }
        ed_pdesc->commitText();
        const double base = q->asFloat(QStringLiteral("VALORTOTAL"));
        q->setValue(QStringLiteral("DESCONTO"), numerosvenda::centavos(base * p / 100.0));
        soma();
    });
}

void TCadOrcamentoForm::descontoChange()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (!q->editing())
            return;
        ed_desconto->commitText();
        const double base = q->asFloat(QStringLiteral("VALORTOTAL"));
        // nothing to take a percentage of
        q->setValue(QStringLiteral("PDESC"), base != 0 ? q->asFloat(QStringLiteral("DESCONTO")) / base * 100.0 : 0.0);
        soma();
    });
}

void TCadOrcamentoForm::postarlinhas()
{
    grid_prod->commitEditor();
    grid_serv->commitEditor();
    for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query})
        if (l->editing())
            l->post();
}

void TCadOrcamentoForm::bt_recalcularClick()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (!q->editing())
            return;
        postarlinhas();
        const auto somar = [](db::Dataset *l) {
            double s = 0;
            for (int r = 0; r < l->recordCount(); ++r)
                s += l->valueAt(r, QStringLiteral("VALORTOTAL")).toDouble();
            return numerosvenda::centavos(s);
        };
        q->setValue(QStringLiteral("VALORPROD"), somar(DM->IOrcamentoQuery));
        q->setValue(QStringLiteral("VALORSERV"), somar(DM->IOrcamento2Query));
        soma();
    });
}

// ---------------------------------------------------------------- customer and salesman

void TCadOrcamentoForm::bt_busca_cliClick()
{
    executar([this] { registros::buscacliente(this); });
}

void TCadOrcamentoForm::bt_busca_funcClick()
{
    executar([this] { registros::buscafuncionario(1, this); });
}

void TCadOrcamentoForm::sDBEdit3KeyDown()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (!q->editing())
            return;
        sDBEdit3->commitText();
        q->setValue(QStringLiteral("NOMECLI"), QVariant());
        const QString cod = q->asString(QStringLiteral("IDCLIENTE")).trimmed();
        if (cod.isEmpty()) {
            bt_busca_cliClick();
            return;
        }
        db::Query c(DM->Database, DM->Transaction);
        if (!registros::localizarcliente(c, cod))
            return;
        const struct {
            const char *destino, *origem;
        } campos[] = {{"IDCLIENTE", "COD"},         {"NOMECLI", "RAZAO"},   {"CLI_CPF", "CNPJCPF"},
                      {"CLI_ENDERECO", "ENDERECO"}, {"CLI_NUMERO", "NUMERO"}, {"CLI_BAIRRO", "BAIRRO"},
                      {"CLI_CIDADE", "CIDADE"},     {"CLI_UF", "UF"},       {"CLI_FONE", "FONE1"},
                      {"CLI_EMAIL", "EMAIL1"},      {"CLI_CEP", "CEP"}};
        for (const auto &x : campos)
            q->setValue(QString::fromLatin1(x.destino), c.value(QString::fromLatin1(x.origem)));
        focusNextChild();
    });
}

void TCadOrcamentoForm::sDBEdit5KeyDown()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (q->editing()
            && registros::funcionario(q, sDBEdit5, QStringLiteral("IDVENDEDOR"), QStringLiteral("VENDEDOR"),
                                      QStringLiteral("VENDEDOR"), 1, this))
            focusNextChild();
    });
}

void TCadOrcamentoForm::bt_cli_cadClick()
{
    executar([this] { registros::cadastrarcliente(this); });
}

void TCadOrcamentoForm::bt_cli_dadosClick()
{
    executar([this] {
        sDBEdit3->commitText();
        registros::dadoscliente(cadorcamento::o()->asString(QStringLiteral("IDCLIENTE")).trimmed(), this);
    });
}

void TCadOrcamentoForm::bt_cli_histcompClick()
{
    executar([this] {
        db::Dataset *q = cadorcamento::o();
        if (q->asString(QStringLiteral("NOMECLI")).isEmpty())
            return;
        const QString cod = q->asString(QStringLiteral("IDCLIENTE"));
        const QString nome = q->asString(QStringLiteral("NOMECLI"));
        cadorcamento::tela(QStringLiteral("THistComprasCliForm"), QStringLiteral("Histórico de Compras"), this,
                           [cod, nome](QDialog &d) {
                               if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel1")))
                                   l->setText(cod);
                               if (auto *l = d.findChild<QLabel *>(QStringLiteral("sLabel2")))
                                   l->setText(nome);
                           });
    });
}

// ---------------------------------------------------------------- save and close

bool TCadOrcamentoForm::sBitBtn1Click()
{
    bool gravado = false;
    executar([&] {
        db::Dataset *q = cadorcamento::o();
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
                postarlinhas();
                const auto somar = [](db::Dataset *l) {
                    double s = 0;
                    for (int i = 0; i < l->recordCount(); ++i)
                        s += l->valueAt(i, QStringLiteral("VALORTOTAL")).toDouble();
                    return numerosvenda::centavos(s);
                };
                q->setValue(QStringLiteral("VALORPROD"), somar(DM->IOrcamentoQuery));
                q->setValue(QStringLiteral("VALORSERV"), somar(DM->IOrcamento2Query));
                soma();
                if (q->isNull(QStringLiteral("EMPRESA")))
                    q->setValue(QStringLiteral("EMPRESA"), empresa);
            },
            [&] {
                const QString numero = q->asString(QStringLiteral("NORCAMENTO"));
                const QVariant dono = q->value(QStringLiteral("EMPRESA"));
                for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query})
                    for (int i = 0; i < l->recordCount(); ++i) {
                        l->setRecNo(i);
                        if (!l->asString(QStringLiteral("NORCAMENTO")).isEmpty())
                            continue;
                        l->edit();
                        l->setValue(QStringLiteral("NORCAMENTO"), numero);
                        l->setValue(QStringLiteral("EMPRESA"), dono);
                        l->post();
                    }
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

void TCadOrcamentoForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the fields, never to a default button
    QDialog::keyPressEvent(event);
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
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter || watched == grid_prod || watched == grid_serv)
        return QDialog::eventFilter(watched, event);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const QList<QObject *> prod = {ed_codprod, cb_descprod, ed_qtde, ed_unitario, ed_descp, ed_descv};
    const QList<QObject *> serv = {ed_codserv, cb_descserv, ed_qtdeserv, ed_unitserv};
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
    else if (watched == ed_data || watched == ed_validade || watched == ed_ac || watched == cb_tabela
             || watched == cb_tabelaserv || watched == cb_status)
        focusNextChild();
    else
        return QDialog::eventFilter(watched, event);
    return true;
}
