/*
 * Prints sold products in three layouts: the sold lines with order and unit price, quantities and
 * values by product, and a loading list with weights. The constructor creates one query per
 * layout, sets the first texts of the captions and fixes the unit price mask. construir picks the
 * query, creates the bands that the layouts share and then fills them in the branch of the chosen
 * layout. No total is added up here: the totals are captions that start empty and are only given
 * their places.
 */
#include "RelProdVend.h"

#include "DM.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"

namespace relprodvend {

// The named namespace matters: another report has a function with this name and signature, and the
// two would clash at link time as globals.
QString quantidade(double v)
{
    return formatfloat(QStringLiteral("#,##0.###"), v);
}

} // namespace relprodvend

TRelProdVendForm::TRelProdVendForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Produtos Vendidos"))
{
    setObjectName(QStringLiteral("TRelProdVendForm"));
    ProdVendQuery = consulta(QStringLiteral("ProdVendQuery"));
    ProdVend2Query = consulta(QStringLiteral("ProdVend2Query"));
    ProdRomaneioQuery = consulta(QStringLiteral("ProdRomaneioQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"));
    rotulo(QStringLiteral("QRTitRep3"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"));
    for (const char *n : {"QRTitRep2", "QRTitRep4"})
        rotulo(QString::fromLatin1(n), QString());
    for (const char *n : {"qrl_empresa", "qrl_empresa2", "qrl_empresa3"})
        rotulo(QString::fromLatin1(n), QStringLiteral("EMPRESA:"));
    for (const char *n : {"QRLabel6", "QRLabel7", "QRLabel9", "QRLabel10", "QRLabel11"})
        rotulo(QString::fromLatin1(n), QString());
    rotulo(QStringLiteral("QRLabel27"), QStringLiteral("Pedidos: "));
    // The mask for unit prices follows the CASASDEC_PROD option, with 2 passed as the fallback. It
    // is read once per form, so a change of the option shows only in forms created afterwards.
    m_mascaraPreco = mascaracasasdec(int(opcoesconfig::inteiro(QStringLiteral("CASASDEC_PROD"), 2)));
}

// Any layout other than 1 and 2 is treated as the loading list, both in the choice of the query
// and in the branches below, so the two always agree.
void TRelProdVendForm::construir(report::Report &r, int layout)
{
    // The columns are placed on the width that remains inside these margins; the last one in every
    // layout stretches to w, while the others have fixed positions.
    r.setPage(report::paperMm(210, 297), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    const double w = r.width();
    db::Query *q = layout == 1 ? ProdVendQuery : layout == 2 ? ProdVend2Query : ProdRomaneioQuery;
    auto texto = [q](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        return [q, n] { return q->asString(n); };
    };
    const QString moeda = QStringLiteral("R$ #,##0.00");

    report::Band &topo = r.titleBand(100);
    // Layout 1 uses the caption without a number, layouts 2 and 3 use "qrl_geradopor2" and
    // "qrl_geradopor3".
    cabecalho(topo, layout == 1 ? QStringLiteral("qrl_geradopor") : QStringLiteral("qrl_geradopor%1").arg(layout));
    report::Band &cab = r.columnHeader(18);
    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    // The loading list needs the taller band because its line of orders starts at 28 and ends at
    // 42; the other layouts use nothing below 22.
    report::Band &rodape = r.summary(layout == 3 ? 50 : 34);
    rodape.hline(0, 2, w);

    if (layout == 1) {
        rotulo(topo, QStringLiteral("QRTitRep1"), 0, 68, w, 18).bold().size(11).center();
        rotulo(topo, QStringLiteral("QRTitRep2"), 0, 86, w, 14);
        // Headings and fields repeat the same positions by hand, so moving a column means changing
        // it here, in the field below and, for totals, in the closing band.
        const QList<Coluna> colunas = {
            {0, 26, QStringLiteral("EMP")},         {28, 62, QStringLiteral("Nº PEDIDO")},
            {92, 74, QStringLiteral("DATA PEDIDO")}, {168, 76, QStringLiteral("CÓDIGO")},
            {246, 250, QStringLiteral("PRODUTO")},  {498, 52, QStringLiteral("QTDE"), true},
            {552, 80, QStringLiteral("VLR UNITÁRIO"), true}, {634, w - 634, QStringLiteral("VLR TOTAL"), true},
        };
        titulos(cab, 1, colunas);
        linha.field(0, 1, 26, 13, texto("EMPRESA"));
        linha.field(28, 1, 62, 13, texto("NVENDA"));
        linha.field(92, 1, 74, 13, [q] { return q->asDate(QStringLiteral("DATAVENDA")).toString(QStringLiteral("dd/MM/yyyy")); });
        linha.field(168, 1, 76, 13, texto("NPROD"));
        linha.field(246, 1, 250, 13, texto("DESCRICAO"));
        linha.field(498, 1, 52, 13, [q] { return relprodvend::quantidade(q->asFloat(QStringLiteral("QTDE"))); }).right();
        // Copying the mask to a local lets the lambda capture the string itself instead of the
        // form.
        const QString preco = m_mascaraPreco;
        linha.field(552, 1, 80, 13, [q, preco] { return formatfloat(preco, q->asFloat(QStringLiteral("VALORPROD"))); })
            .right();
        linha.field(634, 1, w - 634, 13, [q, moeda] { return formatfloat(moeda, q->asFloat(QStringLiteral("VALORTOTAL"))); })
            .right();
        rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 8, 400, 14).bold();
        // The box ends at 470 + 80 = 550, the right edge of the QTDE column (498 + 52), so the
        // total lines up with the figures. It starts further left than the column to leave room
        // for a longer number.
        rotulo(rodape, QStringLiteral("QRLabel7"), 470, 8, 80, 14).bold().right();
        rotulo(rodape, QStringLiteral("QRLabel6"), 600, 8, w - 600, 14).bold().right();
    } else if (layout == 2) {
        rotulo(topo, QStringLiteral("QRTitRep3"), 0, 68, w, 18).bold().size(11).center();
        rotulo(topo, QStringLiteral("QRTitRep4"), 0, 86, w, 14);
        // The rows here have no order, date or unit price, so the product column can be 360 wide
        // instead of 250.
        const QList<Coluna> colunas = {
            {0, 28, QStringLiteral("EMP")},        {30, 100, QStringLiteral("CÓDIGO")},
            {132, 360, QStringLiteral("PRODUTO")}, {494, 80, QStringLiteral("QTDE"), true},
            {576, w - 576, QStringLiteral("VLR TOTAL"), true},
        };
        titulos(cab, 1, colunas);
        linha.field(0, 1, 28, 13, texto("EMPRESA"));
        linha.field(30, 1, 100, 13, texto("NPROD"));
        linha.field(132, 1, 360, 13, texto("DESCRICAO"));
        linha.field(494, 1, 80, 13, [q] { return relprodvend::quantidade(q->asFloat(QStringLiteral("QTDE"))); }).right();
        linha.field(576, 1, w - 576, 13, [q, moeda] { return formatfloat(moeda, q->asFloat(QStringLiteral("VALORTOTAL"))); })
            .right();
        rotulo(rodape, QStringLiteral("qrl_empresa2"), 0, 8, 400, 14).bold();
        // Both totals take the exact position and width of their columns, QTDE at 494 and VLR
        // TOTAL at 576.
        rotulo(rodape, QStringLiteral("QRLabel10"), 494, 8, 80, 14).bold().right();
        rotulo(rodape, QStringLiteral("QRLabel9"), 576, 8, w - 576, 14).bold().right();
    } else {
        // This title is fixed text, not a named caption, so unlike in the other two layouts it
        // cannot be replaced by name.
        topo.text(0, 68, w, 18, QStringLiteral("ROMANEIO DE CARREGAMENTO")).bold().size(11).center();
        const QList<Coluna> colunas = {
            {0, 28, QStringLiteral("EMP")},        {30, 100, QStringLiteral("CÓDIGO")},
            {132, 360, QStringLiteral("PRODUTO")}, {494, 80, QStringLiteral("QTDE"), true},
            {576, w - 576, QStringLiteral("PESO TOTAL"), true},
        };
        titulos(cab, 1, colunas);
        linha.field(0, 1, 28, 13, texto("EMPRESA"));
        linha.field(30, 1, 100, 13, texto("NPROD"));
        linha.field(132, 1, 360, 13, texto("DESCRICAO"));
        linha.field(494, 1, 80, 13, [q] { return relprodvend::quantidade(q->asFloat(QStringLiteral("QTDE"))); }).right();
        // A null weight leaves the cell blank, while a stored one, zero included, prints with
        // three decimals.
        linha.field(576, 1, w - 576, 13, [q] {
                 return q->isNull(QStringLiteral("PESOTOT"))
                            ? QString()
                            : formatfloat(QStringLiteral("#,###0.000 Kg"), q->asFloat(QStringLiteral("PESOTOT")));
             })
            .right();
        rotulo(rodape, QStringLiteral("qrl_empresa3"), 0, 8, 400, 14).bold();
        rotulo(rodape, QStringLiteral("QRLabel11"), 494, 8, w - 494, 14).bold().right();
        // The list of orders may need more than one line, and grow lets its box become taller than
        // the 14 given here.
        rotulo(rodape, QStringLiteral("QRLabel27"), 0, 28, w, 14).grow();
    }
    // Drawn once for all three layouts, since each of them puts its headings at 1 in the same band
    // of 18.
    cab.hline(0, 16, w);
}
