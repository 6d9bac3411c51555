/*
 * Builds the filters shared by the sales reports and runs two of those reports, the order listing
 * and the products sold. The base constructor creates the widgets and condicoes turns them into
 * SQL conditions, with a prefix for queries that join tables. Each gerar validates the dates,
 * collects the conditions, opens a query on its report form, adds up the fetched rows, fills the
 * captions and calls preview. The status filter is optional, so code that touches rg_status has to
 * allow for null.
 */
#include "GeraRelVendas.h"

#include "NovosRegistros.h"
#include "RelProdVend.h"
#include "RelVendas.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Pesquisa.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

TGeraRelVendasBase::TGeraRelVendasBase(QWidget *parent, const Definicao &d, const QString &chave, bool comStatus)
    : TGeraRelForm(parent, d)
{
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    filtro(QStringLiteral("Cliente"), sEdit3);
    sEdit4 = new QLineEdit(gb_filtros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    // Accepts digits only, and also an empty field, which leaves the order number open.
    sEdit4->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), sEdit4));
    sEdit4->setMaximumWidth(120);
    filtro(QStringLiteral("Nº do Pedido"), sEdit4);
    datas = periodo(QStringLiteral("por Data do Pedido"), "sDateEdit1", "sDateEdit2");
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    funcionario = vendedor("sEdit5", "sEdit6", chave);
    connect(funcionario.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(funcionario); });
    // Leaving here keeps rg_status null, its default in the class. status() and condicoes() both
    // test for that, so a report without the status group simply has no status condition.
    if (!comStatus)
        return;
    QGroupBox *g = nullptr;
    rg_status = radios(QStringLiteral("Status"), "rg_status",
                       {QStringLiteral("Todos"), QStringLiteral("a Faturar"), QStringLiteral("Faturado"),
                        QStringLiteral("Estornado")},
                       2, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
}

QString TGeraRelVendasBase::status() const
{
    QAbstractButton *b = rg_status ? rg_status->checkedButton() : nullptr;
    return b ? b->text() : QString();
}

// The prefix is put in front of every column name: with "vendas." the status condition becomes
// "vendas.status = %1", which keeps the name unambiguous in a join. Without a prefix the bare
// names are used, as both reports below do.
void TGeraRelVendasBase::condicoes(ui::Condicoes &c, const QString &prefixo) const
{
    condicaoempresa(c, prefixo + QStringLiteral("empresa"));
    condicaoperiodo(c, prefixo + QStringLiteral("datavenda"), datas);
    if (rg_status && rg_status->checkedId() > 0)
        c.adicionar(prefixo + QStringLiteral("status = %1"), status());
    condicaofuncionario(c, prefixo + QStringLiteral("idvendedor"), funcionario);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {prefixo + QStringLiteral("nomecli")}, {}}.aplicar(c, sEdit3->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {prefixo + QStringLiteral("nvenda")}, {}}.aplicar(c, sEdit4->text());
}

// ------------------------------------------------------------------ 7.1. Listagem

TGeraRelVendasForm::TGeraRelVendasForm(QWidget *parent)
    : TGeraRelVendasBase(parent,
                         {QStringLiteral("TGeraRelVendasForm"), QStringLiteral("Relatório de Vendas"),
                          QStringLiteral("RELATÓRIO DE PEDIDOS DE VENDA"),
                          {QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"),
                           QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Forma de Pagto")},
                          2},
                         QStringLiteral("relvenda"))
{
}

// The orderings passed to abrir follow the labels given to the base constructor one for one:
// position 2 is "Data" and sorts by datavenda. Adding or moving a label means changing this list
// as well.
void TGeraRelVendasForm::gerar()
{
    if (!validar(datas))
        return;
    ui::Condicoes c;
    condicoes(c);
    auto rel = std::make_unique<TRelVendasForm>(this);
    abrir(*rel->IBQuery1, QStringLiteral("select * from vendas where nvenda is not null"), c,
          {QStringLiteral("empresa, nvenda"), QStringLiteral("nvenda"), QStringLiteral("datavenda"),
           QStringLiteral("nomecli"), QStringLiteral("vendedor"), QStringLiteral("formapagto")});

    db::Query *q = rel->IBQuery1;
    // Each order adds to the total of its own status, matched exactly and with case. Orders of 100
    // "a Faturar", 250 "Faturado" and 50 "Faturado" give 100, 300 and 0. A row with another status
    // is listed but enters no total, and filtering by one status leaves the other two at zero.
    double afaturar = 0, faturado = 0, estornado = 0;
    const int status = q->fieldIndex(QStringLiteral("STATUS"));
    const int total = q->fieldIndex(QStringLiteral("TOTALVENDA"));
    for (int i = 0; i < q->recordCount(); ++i) {
        const QString s = q->valueAt(i, status).toString();
        const double v = q->valueAt(i, total).toDouble();
        if (s == QLatin1String("a Faturar"))
            afaturar += v;
        else if (s == QLatin1String("Faturado"))
            faturado += v;
        else if (s == QLatin1String("Estornado"))
            estornado += v;
    }
    // Puts the query back on its first row before the report is previewed.
    q->first();

    const QString moeda = QStringLiteral("R$ #,##0.00");
    rel->setCaption(QStringLiteral("QRLabel10"), datas.texto(QStringLiteral("FILTRO POR DATA DO PEDIDO: ")));
    rel->setCaption(QStringLiteral("QRLabel7"), formatfloat(moeda, afaturar));
    rel->setCaption(QStringLiteral("QRLabel15"), formatfloat(moeda, faturado));
    rel->setCaption(QStringLiteral("QRLabel17"), formatfloat(moeda, estornado));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}

// ------------------------------------------------------------------ 7.3. Produtos Vendidos

TGeraRelProdVendForm::TGeraRelProdVendForm(QWidget *parent)
    : TGeraRelVendasBase(parent,
                         {QStringLiteral("TGeraRelProdVendForm"), QStringLiteral("Relatório de Produtos Vendidos"),
                          QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"),
                          {QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"),
                           QStringLiteral("Cliente"), QStringLiteral("Cód. Produto"), QStringLiteral("Descrição"),
                           QStringLiteral("Qtde")},
                          2},
                         QStringLiteral("relprodvend"))
{
    sEdit8 = new QLineEdit(gb_filtros);
    sEdit8->setObjectName(QStringLiteral("sEdit8"));
    sEdit8->setMaximumWidth(160);
    filtro(QStringLiteral("Código do Produto"), sEdit8);
    cb_tipo = new QComboBox(this);
    cb_tipo->setObjectName(QStringLiteral("cb_tipo"));
    cb_tipo->addItems({QStringLiteral("Lista"), QStringLiteral("Agrupado")});
    barra()->insertWidget(0, cb_tipo);
}

// Runs one of two queries on viprodvend, one row per sold line or one per product and company, and
// then shares the summing code. That works because both results have columns named QTDE and
// VALORTOTAL; the aliases in the grouped select must keep those names.
void TGeraRelProdVendForm::gerar()
{
    if (!validar(datas))
        return;
    ui::Condicoes c;
    condicoes(c);
    // The product code belongs to this report alone, so it is added after the shared conditions.
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {QStringLiteral("nprod")}, {}}.aplicar(c, sEdit8->text());

    const bool agrupado = cb_tipo->currentIndex() == 1;
    auto rel = std::make_unique<TRelProdVendForm>(this);
    db::Query *q = agrupado ? rel->ProdVend2Query : rel->ProdVendQuery;
    // Lines of 2 and 3 units of one product in one company become a single row with qtde 5. The
    // description is not part of the grouping, so max picks one if it varies between sales. The
    // blank orderings keep the seven positions in step with the labels; the preset one, 2
    // ("Data"), is blank here.
    if (agrupado)
        // the grouped rows carry no order, date or customer: those orderings add none
        abrir(*q,
              QStringLiteral("select nprod, max(descricao) as descricao, sum(qtde) as qtde, "
                             "sum(valortotal) as valortotal, empresa from viprodvend where nprod is not null"),
              c,
              {QStringLiteral("empresa"), QString(), QString(), QString(), QStringLiteral("nprod"),
               QStringLiteral("descricao"), QStringLiteral("qtde desc")},
              QStringLiteral("nprod, empresa"));
    else
        abrir(*q, QStringLiteral("select * from viprodvend where nvenda is not null"), c,
              {QStringLiteral("empresa, nvenda"), QStringLiteral("nvenda"), QStringLiteral("datavenda"),
               QStringLiteral("nomecli"), QStringLiteral("nprod"), QStringLiteral("descricao"),
               QStringLiteral("qtde desc")});

    // Adding up the grouped rows or the single lines gives the same totals, since grouping only
    // merges lines that passed the same filters.
    double valor = 0, qtde = 0;
    const int cv = q->fieldIndex(QStringLiteral("VALORTOTAL"));
    const int cq = q->fieldIndex(QStringLiteral("QTDE"));
    for (int i = 0; i < q->recordCount(); ++i) {
        valor += q->valueAt(i, cv).toDouble();
        qtde += q->valueAt(i, cq).toDouble();
    }
    q->first();

    const QString moeda = formatfloat(QStringLiteral("R$ #,##0.00"), valor);
    const QString quantidade = formatfloat(QStringLiteral("00"), qtde);
    // This local variable hides the inherited filtro method for the rest of the function.
    QString filtro = datas.texto(QStringLiteral("Filtro por data do pedido: "));
    if (agrupado) {
        // Grouped rows show no customer, so the text typed in that filter is added to the filter
        // line instead.
        if (!sEdit3->text().isEmpty())
            filtro += QStringLiteral(" - Cliente: ") + sEdit3->text();
        rel->setCaption(QStringLiteral("QRLabel9"), moeda);
        rel->setCaption(QStringLiteral("QRLabel10"), quantidade);
        rel->setCaption(QStringLiteral("QRTitRep4"), filtro);
        rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep3"), sEdit7->text());
        rel->preview(2);
    } else {
        // Each layout has its own caption names and preview number, so a new total has to be set
        // in both branches.
        rel->setCaption(QStringLiteral("QRLabel6"), moeda);
        rel->setCaption(QStringLiteral("QRLabel7"), quantidade);
        rel->setCaption(QStringLiteral("QRTitRep2"), filtro);
        rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
        rel->preview(1);
    }
}
