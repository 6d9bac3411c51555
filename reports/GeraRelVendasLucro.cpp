#include "GeraRelVendasLucro.h"

#include "NovosRegistros.h"
#include "RelVendasLucro.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Pesquisa.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>

namespace gerarelvendaslucro {

// Sum of a column over the fetched rows, skipping empty values.
double somar(const db::Query *q, const QString &campo)
{
    const int c = q->fieldIndex(campo);
    double total = 0;
    for (int i = 0; i < q->recordCount(); ++i) {
        const QVariant v = q->valueAt(i, c);
        if (v.isValid() && !v.isNull())
            total += v.toDouble();
    }
    return total;
}

} // namespace gerarelvendaslucro

// ------------------------------------------------------------------ 7.6. Vendas x Lucro

TGeraRelVendasLucroForm::TGeraRelVendasLucroForm(QWidget *parent)
    : TGeraRelVendasBase(parent,
                         {QStringLiteral("TGeraRelVendasLucroForm"), QStringLiteral("Relatório de Vendas x Lucro"),
                          QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"),
                          {QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"),
                           QStringLiteral("Cliente"), QStringLiteral("Cód. Produto"), QStringLiteral("Descrição")},
                          2},
                         QStringLiteral("relvendlucro"), false)
{
}

void TGeraRelVendasLucroForm::gerar()
{
    if (!validar(datas))
        return;
    ui::Condicoes c;
    condicoes(c, QStringLiteral("vendas."));

    auto rel = std::make_unique<TRelVendasLucroForm>(this);
    // a line without a stored cost has no cost and no profit
    abrir(*rel->ProdVendLucroQuery,
          QStringLiteral("select vendas.datavenda, ivendas.*, ivendas.precocusto * ivendas.qtde as totalcusto, "
                         "ivendas.valortotal - ivendas.precocusto * ivendas.qtde as lucro from ivendas "
                         "left join vendas on vendas.nvenda = ivendas.nvenda and vendas.empresa = ivendas.empresa "
                         "where vendas.status = 'Faturado'"),
          c,
          {QStringLiteral("vendas.empresa, vendas.nvenda"), QStringLiteral("vendas.nvenda"),
           QStringLiteral("vendas.datavenda"), QStringLiteral("vendas.nomecli"), QStringLiteral("ivendas.nprod"),
           QStringLiteral("ivendas.descricao")});
    db::Query *q = rel->ProdVendLucroQuery;
    const QString moeda = QStringLiteral("R$ #,##0.00");
    rel->setCaption(QStringLiteral("QRLabel6"), formatfloat(moeda, gerarelvendaslucro::somar(q, QStringLiteral("VALORTOTAL"))));
    rel->setCaption(QStringLiteral("QRLabel10"), formatfloat(moeda, gerarelvendaslucro::somar(q, QStringLiteral("TOTALCUSTO"))));
    rel->setCaption(QStringLiteral("QRLabel11"), formatfloat(moeda, gerarelvendaslucro::somar(q, QStringLiteral("LUCRO"))));
    q->first();
    rel->setCaption(QStringLiteral("QRTitRep2"), datas.texto(QStringLiteral("FILTRO POR DATA DO PEDIDO: ")));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}

// ------------------------------------------------------------------ 9.1. Orçamentos

TGeraRelOrcamentoForm::TGeraRelOrcamentoForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelOrcamentoForm"), QStringLiteral("Relatório de Orçamentos"),
                            QStringLiteral("RELATÓRIO DE ORÇAMENTOS"),
                            {QStringLiteral("Empresa"), QStringLiteral("Nº do Orçamento"),
                             QStringLiteral("Data de Emissão"), QStringLiteral("Cliente"), QStringLiteral("Vendedor"),
                             QStringLiteral("Status")},
                            2})
{
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    filtro(QStringLiteral("Cliente"), sEdit3);
    funcionario = vendedor("tx_id_func", "tx_nome_func", QStringLiteral("relorcamento"));
    connect(funcionario.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(funcionario); });
    datas = periodo(QStringLiteral("por Data do Orçamento"), "sDateEdit1", "sDateEdit2");
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    QGroupBox *g = nullptr;
    rg_status = radios(QStringLiteral("Status"), "rg_status",
                       {QStringLiteral("Todos"), QStringLiteral("Aguard. Aprovação"), QStringLiteral("Aprovado"),
                        QStringLiteral("Não Aprovado")},
                       2, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
}

void TGeraRelOrcamentoForm::gerar()
{
    if (!validar(datas))
        return;
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaoperiodo(c, QStringLiteral("data"), datas);
    if (rg_status->checkedId() > 0)
        c.adicionar(QStringLiteral("status = %1"), rg_status->checkedButton()->text());
    condicaofuncionario(c, QStringLiteral("idvendedor"), funcionario);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("nomecli")}, {}}.aplicar(c, sEdit3->text());

    auto rel = std::make_unique<TRelOrc2Form>(this);
    abrir(*rel->OrcQuery, QStringLiteral("select * from orcamento where norcamento is not null"), c,
          {QStringLiteral("empresa, norcamento"), QStringLiteral("norcamento"), QStringLiteral("data"),
           QStringLiteral("nomecli"), QStringLiteral("vendedor"), QStringLiteral("status")});
    db::Query *q = rel->OrcQuery;
    rel->setCaption(QStringLiteral("qrlbl6"), formatfloat(QStringLiteral("R$ #,##0.00"),
                                                          gerarelvendaslucro::somar(q, QStringLiteral("VALORTOTAL3"))));
    q->first();
    rel->setCaption(QStringLiteral("qrlbl7"), datas.texto(QStringLiteral("FILTRO POR DATA DE EMISSÃO: "), QStringLiteral(" À ")));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}
