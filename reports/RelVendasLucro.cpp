/*
 * Builds two listings: products sold with their cost and profit, on A4 landscape, and quotations,
 * on A4 portrait. Each form creates its query and captions in the constructor and places them in
 * construir, where the fields are bound to the query and read its current row as they print.
 * Profit and cost come ready from the query, and the totals are captions whose texts are not
 * computed here. The two forms share only the money format.
 */
#include "RelVendasLucro.h"

#include "VexaUtils.h"
#include "db/Query.h"

#include <QPalette>

namespace relvendaslucro {

// Null gives an empty cell and zero gives a printed amount, so a missing cost does not look like a
// cost of nothing.
QString moeda(const db::Query *q, const QString &campo)
{
    return q->isNull(campo) ? QString() : formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(campo));
}

} // namespace relvendaslucro

TRelVendasLucroForm::TRelVendasLucroForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Vendas x Lucro"))
{
    setObjectName(QStringLiteral("TRelVendasLucroForm"));
    ProdVendLucroQuery = consulta(QStringLiteral("ProdVendLucroQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"));
    rotulo(QStringLiteral("QRTitRep2"), QString());
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
    for (const char *n : {"QRLabel6", "QRLabel10", "QRLabel11"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
}

// There is a single layout, so the number passed in is not used.
void TRelVendasLucroForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    db::Query *q = ProdVendLucroQuery;

    report::Band &topo = r.titleBand(130);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep1"), 0, 70, w, 20).bold().size(12).center();
    rotulo(topo, QStringLiteral("QRTitRep2"), 0, 94, w, 14);
    // The order of this table is tied to campos below and to the indexes used for the totals.
    const QList<Coluna> colunas = {
        {0, 28, QStringLiteral("EMP")},
        {30, 62, QStringLiteral("Nº PEDIDO")},
        {94, 70, QStringLiteral("DATA PEDIDO")},
        {166, 70, QStringLiteral("CÓDIGO")},
        {238, 250, QStringLiteral("PRODUTO")},
        {490, 50, QStringLiteral("QTDE"), true},
        {544, 80, QStringLiteral("VLR UNITÁRIO"), true},
        {628, 100, QStringLiteral("VLR TOTAL"), true},
        {732, 95, QStringLiteral("VLR CUSTO"), true},
        {831, 100, QStringLiteral("TOTAL CUSTO"), true},
        {935, w - 935, QStringLiteral("TOTAL LUCRO"), true},
    };
    // The headings are part of the title band, below the filter line: they start at 112, the rule
    // is at 128 and the band ends at 130.
    titulos(topo, 112, colunas);
    topo.hline(0, 128, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    // Paired with colunas by index, so both lists need the same length and order: index 8 puts
    // PRECOCUSTO under VLR CUSTO at 732.
    const QStringList campos = {"EMPRESA", "NVENDA", "DATAVENDA", "NPROD", "DESCRICAO", "QTDE",
                                "VALORPROD", "VALORTOTAL", "PRECOCUSTO", "TOTALCUSTO", "LUCRO"};
    // The index decides the format: 2 is the date, 5 the quantity, 6 to 10 are money, and 0, 1, 3
    // and 4 plain text. A column added before any of these moves the tests as well.
    for (int i = 0; i < campos.size(); ++i) {
        const QString campo = campos[i];
        // The reference is used only during this pass; the lambdas copy the field name and the
        // query pointer, so nothing they keep points into the two lists.
        const Coluna &c = colunas[i];
        if (i == 2)
            linha.field(c.x, 1, c.w, 13, [q, campo] { return q->asDate(campo).toString(QStringLiteral("dd/MM/yyyy")); });
        else if (i == 5)
            linha.field(c.x, 1, c.w, 13, [q, campo] { return formatfloat(QStringLiteral("0.###"), q->asFloat(campo)); })
                .right();
        else if (i > 5)
            linha.field(c.x, 1, c.w, 13, [q, campo] { return relvendaslucro::moeda(q, campo); }).right();
        else
            linha.field(c.x, 1, c.w, 13, [q, campo] { return q->asString(campo); });
    }

    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 500, 14).bold();
    // The totals borrow the place of columns 7, 9 and 10 (total value, total cost and profit) and
    // so follow them if they move. The unit price and unit cost columns have no total.
    rotulo(rodape, QStringLiteral("QRLabel6"), colunas[7].x, 6, colunas[7].w, 14).bold().right();
    rotulo(rodape, QStringLiteral("QRLabel10"), colunas[9].x, 6, colunas[9].w, 14).bold().right();
    rotulo(rodape, QStringLiteral("QRLabel11"), colunas[10].x, 6, colunas[10].w, 14).bold().right();
}

TRelOrc2Form::TRelOrc2Form(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Orçamentos"))
{
    setObjectName(QStringLiteral("TRelOrc2Form"));
    // Runs after the base constructor, so this singular title is the one the window has when
    // construction ends, not the plural passed above.
    setWindowTitle(QStringLiteral("Relatório de Orçamento"));
    OrcQuery = consulta(QStringLiteral("OrcQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE ORÇAMENTOS"));
    rotulo(QStringLiteral("qrlbl7"), QString());
    rotulo(QStringLiteral("qrlbl6"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

// Like the sales listing, this one has a single layout and ignores the number.
void TRelOrc2Form::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    db::Query *q = OrcQuery;

    const QList<Coluna> colunas = {
        {0, 26, QStringLiteral("EMP")},          {28, 56, QStringLiteral("NÚMERO")},
        {86, 62, QStringLiteral("EMISSÃO")},     {150, 70, QStringLiteral("VALIDADE")},
        {222, 200, QStringLiteral("CLIENTE")},   {424, 110, QStringLiteral("VENDEDOR")},
        {536, 86, QStringLiteral("VLR TOTAL"), true}, {628, w - 628, QStringLiteral("STATUS")},
    };
    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    // Title, filter line and column headings all sit in the header of the section, not in a title
    // band, which is why it is 130 high.
    report::Band &cab = s.header(130);
    cabecalho(cab, QStringLiteral("qrl_geradopor"), true, 12);
    rotulo(cab, QStringLiteral("QRTitRep1"), 0, 70, w, 20).bold().size(12).center();
    rotulo(cab, QStringLiteral("qrlbl7"), 0, 94, w, 14);
    titulos(cab, 112, colunas);
    cab.hline(0, 128, w);

    report::Band &linha = s.detail(14);
    linha.zebra(palette().color(QPalette::Base), QColor(192, 192, 192));
    linha.field(0, 1, 26, 13, [q] { return q->asString(QStringLiteral("EMPRESA")); });
    linha.field(28, 1, 56, 13, [q] { return q->asString(QStringLiteral("NORCAMENTO")); });
    linha.field(86, 1, 62, 13, [q] { return q->asDate(QStringLiteral("DATA")).toString(QStringLiteral("dd/MM/yyyy")); });
    // VALIDADE prints as the text the query returns, with no date format applied, unlike DATA
    // before it.
    linha.field(150, 1, 70, 13, [q] { return q->asString(QStringLiteral("VALIDADE")); });
    linha.field(222, 1, 200, 13, [q] { return q->asString(QStringLiteral("NOMECLI")); });
    linha.field(424, 1, 110, 13, [q] { return q->asString(QStringLiteral("VENDEDOR")); });
    linha.field(536, 1, 86, 13, [q] { return relvendaslucro::moeda(q, QStringLiteral("VALORTOTAL3")); }).right();
    // "Aguard. Aprovação" whole, never cut
    linha.field(628, 1, w - 628, 13, [q] { return q->asString(QStringLiteral("STATUS")); }).fit();

    // The closing line belongs to the section, like the header. The total uses 536 and 86, the
    // place of the VLR TOTAL column, and has to move together with it.
    report::Band &rodape = s.footer(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 500, 14).bold();
    rotulo(rodape, QStringLiteral("qrlbl6"), 536, 6, 86, 14).bold().right();
}
