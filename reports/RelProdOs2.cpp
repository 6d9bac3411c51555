/*
 * Lays out the products used in service orders on A4 portrait pages, either as one group per order
 * with its own sum or as a flat list with totals at the end. The constructor creates the query and
 * gives the captions their first texts; construir then places those captions by name and binds the
 * columns to the query through lambdas. The lambdas keep the query pointer and read the current
 * row when they are called, so the query must outlive the report. It must also be filled before
 * construir runs, because the order sums are added up there. The list's two totals are not
 * computed here, only placed.
 */
#include "RelProdOs2.h"

#include "VexaUtils.h"
#include "db/Query.h"

#include <QHash>

namespace relprodos2 {

// Decimals are optional and stop at three: 2 prints without any, 1.5 with one, and 0 still prints
// a digit.
QString quantidade(double v)
{
    return formatfloat(QStringLiteral("#,##0.###"), v);
}

// A null amount leaves the cell blank, which keeps it apart from a real zero, printed as an amount
// with two decimals.
QString dinheiro(db::Query *q, const QString &campo)
{
    return q->isNull(campo) ? QString() : formatfloat(QStringLiteral("R$ #,##0.00"), q->asFloat(campo));
}

} // namespace relprodos2

TRelProdOS2Form::TRelProdOS2Form(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Produtos Utilizados na OS"))
{
    setObjectName(QStringLiteral("TRelProdOS2Form"));
    ViQuery = consulta(QStringLiteral("ViQuery"));
    for (const char *n : {"QRTitRep1", "QRTitRep2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("RELATÓRIO DE PRODUTOS UTILIZADOS NA OS"));
    for (const char *n : {"qrl_empresa", "qrl_empresa2"})
        rotulo(QString::fromLatin1(n), QStringLiteral("EMPRESA:"));
    // Both totals show zero until their texts are replaced, and construir places them only in
    // layout 2.
    for (const char *n : {"QRTotCusto", "QRTotVenda"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
}

// Layout 2 is built in the first branch and returns there; any other number falls through to the
// grouped layout.
void TRelProdOS2Form::construir(report::Report &r, int layout)
{
    r.setPage(report::a4(), QPageLayout::Portrait);
    const double w = r.width();
    db::Query *q = ViQuery;
    // The suffix picks the caption of the layout: "qrl_geradopor" for layout 1, "qrl_geradopor2"
    // for the list.
    const QString n = layout == 1 ? QString() : QStringLiteral("2");
    const bool custo = precocusto;

    report::Band &topo = r.titleBand(90);
    const double y0 = cabecalho(topo, QStringLiteral("qrl_geradopor") + n);
    // The title starts at 64, or lower when cabecalho returns more: 50 gives 64, 70 gives 70.
    // Being 18 high in a band of 90, it fits for returned values up to 72.
    rotulo(topo, QStringLiteral("QRTitRep") + QString(layout == 1 ? QStringLiteral("1") : QStringLiteral("2")), 0,
           std::max(y0, 64.0), w, 18)
        .bold()
        .size(12)
        .center();

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    const QColor prata(192, 192, 192);
    // The inner lambda copies the pointer and the field name, so it does not depend on the locals
    // of this function once it is handed to a band.
    auto texto = [q](const char *nome) {
        const QString c = QString::fromLatin1(nome);
        return [q, c] { return q->asString(c); };
    };
    // An invalid date turns into an empty string in toString, so a line without a date prints a
    // blank cell.
    auto data = [q](const char *nome) {
        const QString c = QString::fromLatin1(nome);
        return [q, c] { return q->asDate(c).toString(QStringLiteral("dd/MM/yyyy")); };
    };

    if (layout == 2) {
        // "Lista": the headings once, one line per product line, the totals after them
        report::Band &cab = s.header(18);
        // Each entry is left edge, width, heading and, for amounts, a flag matching the
        // right-aligned fields below. The space from 436 to 486 is left free for QTDE, whose
        // centred heading is added separately.
        QList<Coluna> colunas = {
            {0, 56, QStringLiteral("Nº DA OS")},      {58, 62, QStringLiteral("CADASTRO")},
            {122, 80, QStringLiteral("CÓDIGO")},      {204, 230, QStringLiteral("PRODUTO")},
            {488, 76, QStringLiteral("VLR UNITÁRIO"), true},
            {566, 76, QStringLiteral("VLR TOTAL"), true},
        };
        titulos(cab, 1, colunas);
        cab.text(436, 1, 50, 14, QStringLiteral("QTDE")).bold().center();
        // The cost column takes what is left of the width, from 644 to w. Its heading here and its
        // field below hang on the same flag and must stay in step.
        if (custo)
            titulos(cab, 1, {{644, w - 644, QStringLiteral("VLR CUSTO"), true}});
        cab.hline(0, 16, w);

        report::Band &linha = s.detail(14);
        linha.zebra(Qt::white, prata);
        linha.field(0, 1, 56, 13, texto("NORDEM"));
        linha.field(58, 1, 62, 13, data("DATACADASTRO"));
        linha.field(122, 1, 80, 13, texto("NPROD"));
        linha.field(204, 1, 230, 13, texto("DESCRICAO"));
        linha.field(436, 1, 50, 13, [q] { return relprodos2::quantidade(q->asFloat(QStringLiteral("QTDE"))); }).center();
        linha.field(488, 1, 76, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("VALOR")); }).right();
        linha.field(566, 1, 76, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("VALORTOTAL")); }).right();
        if (custo)
            linha.field(644, 1, w - 644, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("PRECOCOMPRA")); })
                .right();

        report::Band &rodape = r.summary(44);
        rodape.hline(0, 2, w);
        rotulo(rodape, QStringLiteral("qrl_empresa2"), 0, 8, 400, 14).bold();
        double y = 8;
        // With the cost shown, its total stands at 8 and the sale total moves down to 24, ending
        // at 38 inside the band of 44. Without it the sale total takes the first place, leaving no
        // gap.
        if (custo) {
            rodape.text(w - 260, y, 140, 14, QStringLiteral("TOTAL DE CUSTO:")).bold().right();
            rotulo(rodape, QStringLiteral("QRTotCusto"), w - 115, y, 115, 14).right();
            y += 16;
        }
        rodape.text(w - 260, y, 140, 14, QStringLiteral("TOTAL DE VENDA:")).bold().right();
        rotulo(rodape, QStringLiteral("QRTotVenda"), w - 115, y, 115, 14).right();
        // Leaving here keeps the group bands and the page footer out of the list, which has its
        // company line in the summary instead.
        return;
    }

    // "Agrupado": a group per order, its lines and their sum; the company line on every page
    QHash<qint64, double> somas;
    // The positions are looked up once so that the loop below does not search by name on every
    // row.
    const int ci = q->fieldIndex(QStringLiteral("IDORDEM"));
    const int cv = q->fieldIndex(QStringLiteral("VALORTOTAL"));
    // Adds up the lines by order before any band is printed: lines of 10 and 20 for order 7 and
    // one of 5 for order 8 give 30 and 5. A null value converts to 0 and adds nothing.
    for (int i = 0; i < q->recordCount(); ++i)
        somas[q->valueAt(i, ci).toLongLong()] += q->valueAt(i, cv).toDouble();

    // The group key is IDORDEM, the same field that keys the sums, while the header shows NORDEM.
    // Changing one key without the other would make the footer look up the wrong sum.
    report::Group &g = s.group([q] { return q->value(QStringLiteral("IDORDEM")); });
    report::Band &gc = g.header(56);
    gc.text(0, 2, 60, 14, QStringLiteral("Nº DA OS:")).bold();
    gc.field(62, 2, 70, 14, texto("NORDEM")).bold();
    gc.text(136, 2, 68, 14, QStringLiteral("CADASTRO:"));
    gc.field(206, 2, 64, 14, data("DATACADASTRO"));
    gc.text(274, 2, 78, 14, QStringLiteral("CONCLUSÃO:"));
    gc.field(354, 2, 64, 14, data("DATACONCLUSAO"));
    gc.text(424, 2, 54, 14, QStringLiteral("CLIENTE:"));
    gc.field(480, 2, w - 480, 14, texto("NOMECLIENTE"));
    gc.text(0, 18, 72, 14, QStringLiteral("DESCRIÇÃO:"));
    gc.field(74, 18, 378, 14, texto("DESCOS"));
    gc.text(456, 18, 80, 14, QStringLiteral("Nº DE SERIE:"));
    gc.field(538, 18, w - 538, 14, texto("NSERIE"));
    gc.hline(0, 35, w);
    const QList<Coluna> colunas = {
        {0, 80, QStringLiteral("CÓDIGO")},          {82, 230, QStringLiteral("PRODUTO")},
        {366, 80, QStringLiteral("VLR UNITÁRIO"), true},
        {448, 80, QStringLiteral("VLR TOTAL"), true},
    };
    // The column headings belong to the group header, so they come again with every order, between
    // the rules at 35 and 53.
    titulos(gc, 37, colunas);
    gc.text(314, 37, 50, 14, QStringLiteral("QTDE")).bold().center();
    gc.text(536, 37, 84, 14, QStringLiteral("GRUPO")).bold().center();
    if (custo)
        titulos(gc, 37, {{622, w - 622, QStringLiteral("VLR CUSTO"), true}});
    gc.hline(0, 53, w);

    report::Band &linha = s.detail(14);
    linha.zebra(Qt::white, prata);
    linha.field(0, 1, 80, 13, texto("NPROD"));
    linha.field(82, 1, 230, 13, texto("DESCRICAO"));
    linha.field(314, 1, 50, 13, [q] { return relprodos2::quantidade(q->asFloat(QStringLiteral("QTDE"))); }).center();
    linha.field(366, 1, 80, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("VALOR")); }).right();
    linha.field(448, 1, 80, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("VALORTOTAL")); }).right();
    linha.field(536, 1, 84, 13, texto("GRUPO")).center();
    if (custo)
        linha.field(622, 1, w - 622, 13, [q] { return relprodos2::dinheiro(q, QStringLiteral("PRECOCOMPRA")); }).right();

    report::Band &gr = g.footer(22);
    gr.hline(0, 2, w);
    // The map is captured by value because the local one is gone when construir returns; Qt shares
    // its data, so the copy is cheap. The order is read when the field prints, so the query must
    // still stand on a row of the closing group. The box ends at 366 + 162 = 528, the right edge
    // of VLR TOTAL (448 + 80).
    gr.field(366, 5, 162, 14, [q, somas] {
          return formatfloat(QStringLiteral("R$ #,##0.00"), somas.value(q->value(QStringLiteral("IDORDEM")).toLongLong()));
      })
        .bold()
        .right();

    report::Band &pe = r.pageFooter(20);
    pe.hline(0, 1, w);
    rotulo(pe, QStringLiteral("qrl_empresa"), 0, 4, w, 14).bold();
}
