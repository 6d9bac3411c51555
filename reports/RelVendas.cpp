/*
 * Lists sales orders on A4 landscape pages, one line each, with a filter line under the title and
 * three totals by status at the end. The constructor creates the query and the captions; construir
 * places them and binds the fields to the query, whose current row is read when a field prints.
 * The totals are not computed here, so they show zero until their captions get other texts.
 */
#include "RelVendas.h"

#include "VexaUtils.h"
#include "db/Query.h"

#include <QPalette>

TRelVendasForm::TRelVendasForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Vendas"))
{
    setObjectName(QStringLiteral("TRelVendasForm"));
    IBQuery1 = consulta(QStringLiteral("IBQuery1"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE PEDIDOS DE VENDAS"));
    rotulo(QStringLiteral("QRLabel10"), QString());
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
    for (const char *n : {"QRLabel7", "QRLabel15", "QRLabel17"})
        rotulo(QString::fromLatin1(n), QStringLiteral("R$ 0,00"));
}

// The layout number is ignored because there is only one layout.
void TRelVendasForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();

    report::Band &topo = r.titleBand(112);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep1"), 0, 70, w, 20).bold().size(12).center();
    rotulo(topo, QStringLiteral("QRLabel10"), 0, 94, w, 14);

    // This table gives the headings their places and, through campo, most fields too. campo is
    // called with fixed indexes, so inserting a column shifts every index after it.
    const QList<Coluna> colunas = {
        {0, 30, QStringLiteral("EMP")},          {32, 62, QStringLiteral("NÚMERO")},
        {96, 134, QStringLiteral("DATA - HORA DA VENDA")}, {232, 52, QStringLiteral("COD CLI")},
        {286, 214, QStringLiteral("CLIENTE")},   {502, 120, QStringLiteral("VENDEDOR")},
        {624, 80, QStringLiteral("VALOR"), true}, {710, 70, QStringLiteral("STATUS")},
        {782, 80, QStringLiteral("TABELA")},     {864, 100, QStringLiteral("FORMA PAGTO")},
        {966, w - 966, QStringLiteral("COND. PAGTO")},
    };
    report::Band &cab = r.columnHeader(18);
    titulos(cab, 1, colunas);
    cab.hline(0, 16, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*IBQuery1);
    report::Band &linha = s.detail(14);
    // the window colour, then silver
    linha.zebra(palette().color(QPalette::Base), QColor(192, 192, 192));
    db::Query *q = IBQuery1;
    // The band is captured by reference because campo is used only inside this function, while the
    // inner lambda copies the pointer and the name since it runs later.
    auto campo = [&linha, q](const Coluna &c, const char *nome) -> report::Text & {
        const QString n = QString::fromLatin1(nome);
        return linha.field(c.x, 1, c.w, 13, [q, n] { return q->asString(n); });
    };
    campo(colunas[0], "EMPRESA");
    campo(colunas[1], "NVENDA");
    // One heading, 96 to 230, covers two fields: the date up to 158 and the time from 160 to 214.
    linha.field(96, 1, 62, 13, [q] { return q->asDate(QStringLiteral("DATAVENDA")).toString(QStringLiteral("dd/MM/yyyy")); });
    linha.field(160, 1, 54, 13, [q] { return q->asString(QStringLiteral("HORAVENDA")); });
    campo(colunas[3], "IDCLIENTE");
    campo(colunas[4], "NOMECLI");
    campo(colunas[5], "VENDEDOR");
    // This mask has no thousands separator, so 1234.5 prints ungrouped with two decimals.
    linha.field(624, 1, 80, 13, [q] { return formatfloat(QStringLiteral("R$ 0.00"), q->asFloat(QStringLiteral("TOTALVENDA"))); })
        .right();
    campo(colunas[7], "STATUS");
    campo(colunas[8], "TABELAPRECO");
    campo(colunas[9], "FORMAPAGTO");
    campo(colunas[10], "CONDPAGTO");

    report::Band &rodape = r.summary(64);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 8, 500, 14).bold();
    const struct {
        const char *titulo;
        const char *rotulo;
    } totais[] = {{"TOTAL A FATURAR:", "QRLabel7"}, {"TOTAL FATURADO:", "QRLabel15"}, {"TOTAL ESTORNADO:", "QRLabel17"}};
    double y = 8;
    // The rows land at 8, 25 and 42, the last ending at 56 in a band of 64. A fourth would start
    // at 59 and end at 73, so the band would have to grow with it.
    for (const auto &t : totais) {
        rodape.text(w - 300, y, 170, 14, QString::fromUtf8(t.titulo)).bold().right();
        rotulo(rodape, QString::fromLatin1(t.rotulo), w - 125, y, 125, 14).bold().right();
        y += 17;
    }
}
