/*
 * Turns the filter widgets into SQL conditions, runs one query over the product lines of service
 * orders and passes the rows to a TRelProdOS2Form for preview. The constructor builds the widgets
 * and links them, FormShow loads the situations, and gerar reads whatever the widgets hold when it
 * runs. Both layouts share the query and its conditions; they differ in the captions they fill and
 * in the preview number. The sums come from the fetched rows, before the preview opens.
 */
#include "GeraRelOSsProd.h"

#include "GeraRelOSs.h"
#include "NovosRegistros.h"
#include "RelProdOs2.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Pesquisa.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

TGeraRelOSsProdForm::TGeraRelOSsProdForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelOSsProdForm"), QStringLiteral("Relatório de Ordens de Serviço (Produtos)"),
                            QStringLiteral("RELATÓRIO DE ORDENS DE SERVIÇOS (PRODUTOS)"),
                            {QStringLiteral("Empresa"), QStringLiteral("Nº da OS"), QStringLiteral("Data Cadastro"),
                             QStringLiteral("Cliente"), QStringLiteral("Produto")},
                            1})
{
    tx_nome_cli = new QLineEdit(gb_filtros);
    tx_nome_cli->setObjectName(QStringLiteral("tx_nome_cli"));
    filtro(QStringLiteral("Cliente"), tx_nome_cli);
    tx_cod_cli = new QLineEdit(gb_filtros);
    tx_cod_cli->setObjectName(QStringLiteral("tx_cod_cli"));
    tx_cod_cli->setMaximumWidth(120);
    filtro(QStringLiteral("Cod. Cli."), tx_cod_cli);
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    filtro(QStringLiteral("Produto"), sEdit3);
    sEdit4 = new QLineEdit(gb_filtros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    sEdit4->setMaximumWidth(160);
    filtro(QStringLiteral("Cod. Produto"), sEdit4);

    QGroupBox *g = nullptr;
    // The button order is tied to gerar, which uses the checked id as an index into colunas: id 2,
    // "Prazo de Entrega", selects o.DATAPENTREGA. A new date kind needs an entry at the same
    // position in both places.
    sRadioGroupDATA = radios(QStringLiteral("por Data"), "sRadioGroupDATA",
                             {QStringLiteral("Nenhum"), QStringLiteral("Cadastro"), QStringLiteral("Prazo de Entrega"),
                              QStringLiteral("Entrega"), QStringLiteral("Conclusão")},
                             0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    datas = periodo(QStringLiteral("Período Inicial:"), "sDateEdit1", "sDateEdit2", QStringLiteral("Período Final:"));
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    auto habilitar = [this] {
        const bool em = sRadioGroupDATA->checkedId() > 0;
        datas.de->setEnabled(em);
        datas.ate->setEnabled(em);
    };
    // idClicked fires on user clicks only, so the first state is set by hand: "Nenhum" is
    // preselected and both dates start disabled.
    habilitar();
    connect(sRadioGroupDATA, &QButtonGroup::idClicked, this, habilitar);

    sCheckListBox1 = new QListWidget(gb_filtros);
    sCheckListBox1->setObjectName(QStringLiteral("sCheckListBox1"));
    sCheckListBox1->setMinimumHeight(110);
    filtro(QStringLiteral("Situação"), sCheckListBox1);
    sCheckBox1 = new QCheckBox(QStringLiteral("Marcar / Desmarcar Tudo"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    filtro(QString(), sCheckBox1);
    // clicked reacts to the user and not to setChecked, so changing this box from code leaves the
    // items as they are.
    connect(sCheckBox1, &QCheckBox::clicked, this, [this](bool b) { gerarelos::marcar(sCheckListBox1, b); });

    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->addItems({QStringLiteral("Lista"), QStringLiteral("Agrupado")});
    sCheckBox2 = new QCheckBox(QStringLiteral("Preço de Custo"), this);
    sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
    sCheckBox2->setChecked(true);
    barra()->insertWidget(0, sComboBox1);
    barra()->insertWidget(1, sCheckBox2);
    // grouped by order: the rows must come ordered by the order number
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Ordering 1 is "Nº da OS", whose ORDER BY keeps the lines of one order together. The
        // radio group is locked meanwhile; returning to "Lista" unlocks it but leaves ordering 1
        // selected.
        if (i == 1)
            setOrdem(1);
        rg_ordem->setEnabled(i != 1);
    });
}

// The situations are loaded when the form is shown rather than in the constructor, so building the
// form does not need the table.
void TGeraRelOSsProdForm::FormShow()
{
    TGeraRelForm::FormShow();
    gerarelos::preenchersituacoes(sCheckListBox1);
}

void TGeraRelOSsProdForm::gerar()
{
    // With "Nenhum" the dates are neither validated nor added to the conditions, so orders of any
    // date qualify.
    const int tipo = sRadioGroupDATA->checkedId();
    if (tipo > 0 && !validar(datas))
        return;
    // Indexed by the radio id. The null at position 0 stands for "Nenhum" and is not read, because
    // the column is looked up only when tipo is above 0.
    static const char *const colunas[] = {nullptr, "o.DATACADASTRO", "o.DATAPENTREGA", "o.DATAENTREGA",
                                          "o.DATACONCLUSAO"};
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("o.EMPRESA"));
    if (tipo > 0)
        condicaoperiodo(c, QString::fromLatin1(colunas[tipo]), datas);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("p.DESCRICAO")}, {}}.aplicar(c, sEdit3->text());
    // The trimmed code goes to like with no wildcard added here, unlike the description search
    // above; a blank field adds no condition.
    if (const QString cod = sEdit4->text().trimmed(); !cod.isEmpty())
        c.adicionar(QStringLiteral("p.NPROD like %1"), cod);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("o.NOMECLIENTE")}, {}}.aplicar(
        c, tx_nome_cli->text());
    if (const QString cod = tx_cod_cli->text().trimmed(); !cod.isEmpty())
        c.adicionar(QStringLiteral("o.IDCLIENTE like %1"), cod);
    gerarelos::condicaosituacoes(c, QStringLiteral("o.SITUACAO"), sCheckListBox1);

    // The report form is destroyed when gerar returns, so its query and captions can be used only
    // until then.
    auto rel = std::make_unique<TRelProdOS2Form>(this);
    // the order's key breaks ties, so that the lines of one order stay together across
    // companies, and they come in the order they were entered
    abrir(*rel->ViQuery,
          QStringLiteral("select p.NPROD, p.DESCRICAO, p.QTDE, p.VALOR, p.VALORTOTAL, o.NORDEM, o.DESCRICAO as DESCOS, "
                         "o.IDCLIENTE, o.NOMECLIENTE, o.DATAENTREGA, o.DATACADASTRO, o.DATAPENTREGA, o.DATACONCLUSAO, "
                         "o.NSERIE, pr.GRUPO, pr.PRECOCOMPRA, o.IDORDEM, o.EMPRESA, p.IDOSPROD "
                         "from OSPROD p "
                         "join ORDEMSERVICO o on o.IDORDEM = p.IDORDEM and o.EMPRESA = p.EMPRESA "
                         "join PRODUTOS pr on pr.NPROD = p.NPROD and pr.EMPRESA = p.EMPRESA "
                         "where p.IDOSPROD is not null"),
          c,
          {QStringLiteral("o.EMPRESA, o.NORDEM, o.IDORDEM, p.IDOSPROD"), QStringLiteral("o.NORDEM, o.IDORDEM, p.IDOSPROD"),
           QStringLiteral("o.DATACADASTRO"), QStringLiteral("o.NOMECLIENTE"), QStringLiteral("p.DESCRICAO")});

    db::Query *q = rel->ViQuery;
    // Sale value is the line's stored total, while cost is quantity times the purchase price in
    // PRODUTOS: 3 units bought at 10.00 add 30.00 to custo. A line without a matching product in
    // its company is dropped by the join, so it counts in neither sum.
    double venda = 0, custo = 0;
    const int cq = q->fieldIndex(QStringLiteral("QTDE"));
    const int cc = q->fieldIndex(QStringLiteral("PRECOCOMPRA"));
    const int cv = q->fieldIndex(QStringLiteral("VALORTOTAL"));
    for (int i = 0; i < q->recordCount(); ++i) {
        venda += q->valueAt(i, cv).toDouble();
        custo += q->valueAt(i, cq).toDouble() * q->valueAt(i, cc).toDouble();
    }
    q->first();

    // The flag and the captions must be set before preview is called. Only the "Lista" branch
    // shows the two totals; "Agrupado" takes just the company line and the title.
    rel->precocusto = sCheckBox2->isChecked();
    const QString moeda = QStringLiteral("R$ #,##0.00");
    if (sComboBox1->currentIndex() == 0) {
        rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTotCusto"), formatfloat(moeda, custo));
        rel->setCaption(QStringLiteral("QRTotVenda"), formatfloat(moeda, venda));
        rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
        rel->preview(2);
    } else {
        rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
        rel->preview(1);
    }
}
