/*
 * Builds two landscape A4 listings, one of stock movements and one of stock by serial number. Each
 * constructor creates the form's query and default captions, and construir() later places the
 * bands that read them. A single campos list feeds the headings, the row fields and the
 * spreadsheet columns, so a column changed there changes in all three. The entry and exit totals
 * are captions filled from outside, not sums made while the rows print.
 */
#include "RelEstoqueMov.h"

#include "DM.h"
#include "OpcoesConfig.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"

TRelEstoqueMovForm::TRelEstoqueMovForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Movimentação de Estoque"))
{
    setObjectName(QStringLiteral("TRelEstoqueMovForm"));
    IMovEstQuery = consulta(QStringLiteral("IMovEstQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE"));
    rotulo(QStringLiteral("QRTitRep2"), QString());
    rotulo(QStringLiteral("qrlblTSAI"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrlblTENT"), QStringLiteral("R$ 0,00"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
    // Read once per form, with 2 as the default handed to inteiro(); a setting changed while the
    // form exists does not reach its mask.
    m_mascara = mascaracasasdec(int(opcoesconfig::inteiro(QStringLiteral("CASASDEC_PROD"), 2)));
}

void TRelEstoqueMovForm::construir(report::Report &r, int)
{
    // The page is set before width() is read, because the last column and the footer totals are
    // measured from the right edge.
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    // Positions are set by hand as start and width: CÓDIGO covers 28 to 90 and REFERÊNCIA starts
    // at 92. HISTÓRICO takes whatever is left after 886, so widening one column means moving those
    // after it.
    const QList<Campo> campos = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 62, QStringLiteral("CÓDIGO"), QStringLiteral("NPROD")},
        {92, 76, QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI")},
        {170, 220, QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO")},
        {392, 90, QStringLiteral("GRUPO"), QStringLiteral("GRUPO")},
        {484, 76, QStringLiteral("VLR COMPRA"), QStringLiteral("PRECOCOMPRA"), Campo::Mascara, m_mascara},
        {562, 50, QStringLiteral("QT MOV"), QStringLiteral("QTDEENT"), Campo::Numero},
        {614, 76, QStringLiteral("VALOR"), QStringLiteral("VALOR"), Campo::Mascara, m_mascara},
        {696, 64, QStringLiteral("DATA"), QStringLiteral("DATA"), Campo::Data},
        {762, 50, QStringLiteral("TIPO"), QStringLiteral("TIPO")},
        {814, 70, QStringLiteral("Nº PEDIDO"), QStringLiteral("NUMEROPEDIDO")},
        {886, w - 886, QStringLiteral("HISTÓRICO"), QStringLiteral("HISTORICO")},
    };
    report::Band &topo = r.titleBand(130);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep1"), 0, 70, w, 20).bold().size(12).center();
    // Stops 160 short of the right edge because the page number takes the last 150 on this same
    // line, y 94.
    rotulo(topo, QStringLiteral("QRTitRep2"), 0, 94, w - 160, 14);
    numerarpaginas(r, topo, 94, 14, colunas(campos));
    titulos(topo, 112, colunas(campos));
    topo.hline(0, 128, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*IMovEstQuery);
    report::Band &linha = s.detail(14);
    linha.zebra(Qt::white, QColor(192, 192, 192));
    // The class name is needed: the local list campos hides the inherited method of the same name.
    TRelForm::campos(linha, IMovEstQuery, campos);
    planilha(IMovEstQuery, colunasplanilha(IMovEstQuery, campos));

    report::Band &rodape = r.summary(40);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, 500, 14).bold();
    // Label and amount are placed from the right edge: the label ends at w - 150 (330 - 180) and
    // the amount starts at w - 145, leaving a gap of 5.
    rodape.text(w - 330, 6, 180, 14, QStringLiteral("TOTAL SAÍDA:")).bold().right();
    rotulo(rodape, QStringLiteral("qrlblTSAI"), w - 145, 6, 145, 14).bold().right();
    rodape.text(w - 330, 22, 180, 14, QStringLiteral("TOTAL ENTRADA:")).bold().right();
    rotulo(rodape, QStringLiteral("qrlblTENT"), w - 145, 22, 145, 14).bold().right();
}

TRelEstoqueSerieForm::TRelEstoqueSerieForm(QWidget *parent)
    : TRelForm(parent, QStringLiteral("Relatório de Estoque - Nº de Serie"))
{
    setObjectName(QStringLiteral("TRelEstoqueSerieForm"));
    ProdSerieQuery = consulta(QStringLiteral("ProdSerieQuery"));
    rotulo(QStringLiteral("QRTitRep1"), QStringLiteral("RELATÓRIO DE ESTOQUE - Nº DE SERIE"));
    rotulo(QStringLiteral("qrl_empresa"), QStringLiteral("EMPRESA:"));
}

void TRelEstoqueSerieForm::construir(report::Report &r, int)
{
    r.setPage(report::a4(), QPageLayout::Landscape);
    const double w = r.width();
    db::Query *q = ProdSerieQuery;
    const QList<Campo> campos = {
        {0, 26, QStringLiteral("EMP"), QStringLiteral("EMPRESA")},
        {28, 62, QStringLiteral("CÓDIGO"), QStringLiteral("CODIGO")},
        {92, 76, QStringLiteral("REFERÊNCIA"), QStringLiteral("REFORIGI")},
        {170, 210, QStringLiteral("PRODUTO"), QStringLiteral("DESCRICAO")},
        {382, 90, QStringLiteral("MARCA"), QStringLiteral("MARCA")},
        {474, 90, QStringLiteral("GRUPO"), QStringLiteral("GRUPO")},
        {566, 70, QStringLiteral("LOCALIZ."), QStringLiteral("LOCALIZA")},
        {638, 120, QStringLiteral("Nº DE SERIE"), QStringLiteral("SERIAL")},
        {760, 80, QStringLiteral("STATUS"), QStringLiteral("STATUS")},
    };
    QList<Coluna> cols = colunas(campos);
    // Added by hand because a Campo names one query field and this column joins two. Its start and
    // width must equal those of the field placed at 842 below.
    cols.append({842, w - 842, QStringLiteral("HISTÓRICO")});
    report::Band &topo = r.titleBand(112);
    cabecalho(topo);
    rotulo(topo, QStringLiteral("QRTitRep1"), 0, 70, w - 160, 20).bold().size(12);
    numerarpaginas(r, topo, 76, 14, cols);
    titulos(topo, 94, cols);
    topo.hline(0, 110, w);

    report::Section &s = r.section();
    s.rows = report::rowsOf(*q);
    report::Band &linha = s.detail(14);
    linha.zebra(Qt::white, QColor(192, 192, 192));
    TRelForm::campos(linha, q, campos);
    planilha(q, colunasplanilha(q, campos));
    // Runs for the row being printed. trimmed() drops the joining space when one side is empty, so
    // an empty HISTORICO with order 123 prints "123" without a leading blank.
    linha.field(842, 1, w - 842, 13, [q] {
        return (q->asString(QStringLiteral("HISTORICO")) + QLatin1Char(' ') + q->asString(QStringLiteral("NUMEROPEDIDO")))
            .trimmed();
    });

    report::Band &rodape = r.summary(24);
    rodape.hline(0, 2, w);
    rotulo(rodape, QStringLiteral("qrl_empresa"), 0, 6, w, 14).bold();
}
