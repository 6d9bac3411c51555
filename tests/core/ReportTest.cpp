// The band report renderer on a real database: bands in their order on every page, page
// numbers, groups, sub-sections, growing texts, paper sizes, the letterhead, progress with
// cancelling, the preview through the seam and a 10,000-row listing, read back from the PDFs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

#include "DM.h"
#include "MessageRecorder.h"
#include "Pdf.h"
#include "Query.h"
#include "TestDb.h"
#include "VexaUtils.h"
#include "ui/Report.h"

using db::Query;
using namespace report;

namespace {

// Bounds the seeding loop and is checked again by the large listing, so the count exists in one
// place. The last product is number 10000, at 10000 * 1.5 = 15,000.00.
constexpr int PRODUTOS = 10000;

// 10,000 products in three groups, and the settings row of company 1.
void semear(db::Transaction *tr)
{
    Query::exec(tr, "insert into EMPRESA (IDEMPRESA, RAZAO) values (1, 'MATRIZ')");
    Query::exec(tr, QString::fromUtf8("insert into CONFIG (IDCONFIG, EMPRESA, CAB1, CAB2, CAB3, CAB4) values "
                                      "(1, 1, 'Oficina Ação Ltda', 'Rua das Flores, 10', 'Centro', "
                                      "'Fone (11) 5555-0000')"));
    Query bloco(tr->database(), tr);
    // The block uses :i for its own variable. With parameter checking on, those names would be
    // taken for query parameters that nobody fills.
    bloco.setParamCheck(false);
    // One statement fills the table on the server instead of 10,000 separate inserts. Product 7,
    // for example, becomes NPROD '000007', 'PRODUTO 7', 'GRUPO 1' (7 mod 3) and a price of 10.50;
    // the expected texts in the tests follow from these formulas.
    bloco.setSQL(QStringLiteral(
        "execute block as declare i integer = 1; begin "
        "while (i <= %1) do begin "
        "insert into PRODUTOS (IDPRODUTO, NPROD, DESCRICAO, GRUPO, PRECOVENDA, EMPRESA) values "
        "(:i, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 'GRUPO ' || mod(:i, 3), :i * 1.5, 1); "
        "i = i + 1; end end").arg(PRODUTOS));
    bloco.execSQL();
}

// The seeded database is made once for the suite, while each test opens its own connection and
// gets its own temporary folder. Products are only read here, so their rows can be counted on
// whatever the order of the tests.
class Relatorio : public testing::Test {
protected:
    // release() hands the database to the raw static pointer, so TearDownTestSuite must delete it.
    static void SetUpTestSuite() { s_banco = TestDb::withSchema(semear).release(); }
    static void TearDownTestSuite()
    {
        delete s_banco;
        s_banco = nullptr;
    }

    void SetUp() override
    {
        banco = s_banco->connect();
        // The progress handler is global to the program. It is cleared before and after each test,
        // because a handler left behind could cancel another test's report, or use captured
        // variables that no longer exist.
        ui::setProgressHandler(nullptr);
    }
    void TearDown() override
    {
        ui::setProgressHandler(nullptr);
        banco->disconnect();
    }

    // Both arguments go into the SQL as they are, so they must be valid SQL fragments; an empty
    // condition leaves out the where clause. The caller has to keep the returned query alive until
    // the report is done, because the row source and the field lambdas refer to it.
    std::unique_ptr<Query> produtos(const QString &condicao = QString(), const QString &ordem = "IDPRODUTO")
    {
        auto q = std::make_unique<Query>(banco.get(), banco->defaultTransaction());
        q->setSQL("select IDPRODUTO, NPROD, DESCRICAO, GRUPO, PRECOVENDA from PRODUTOS "
                  + (condicao.isEmpty() ? QString() : " where " + condicao) + " order by " + ordem);
        q->open();
        return q;
    }

    QString pdf(Report &r)
    {
        // The counter gives each export of a test its own name (r1.pdf, r2.pdf), so two reports
        // can be compared without one overwriting the other.
        const QString arquivo = m_pasta.filePath(QStringLiteral("r%1.pdf").arg(++m_n));
        EXPECT_TRUE(r.exportPdf(arquivo));
        return arquivo;
    }

    static TestDb *s_banco;
    std::unique_ptr<db::Database> banco;
    QTemporaryDir m_pasta;
    int m_n = 0;
};

TestDb *Relatorio::s_banco = nullptr;

// Where each text first appears in the page's text, -1 when missing.
QList<qsizetype> posicoes(const QString &texto, const QStringList &partes)
{
    QList<qsizetype> p;
    for (const QString &s : partes)
        p << texto.indexOf(s);
    return p;
}

// True when the first appearances of the parts come strictly one after another. A missing part has
// position -1, which is never above the starting value of -1 or a later position, so it fails as
// well. Since only first appearances count, a text that repeats cannot be checked at its second
// place.
bool emOrdem(const QString &texto, const QStringList &partes)
{
    qsizetype ultimo = -1;
    for (qsizetype p : posicoes(texto, partes)) {
        if (p <= ultimo)
            return false;
        ultimo = p;
    }
    return true;
}

TEST_F(Relatorio, ListagemComTituloCabecalhoDeColunasTotaisENumeroDePaginas)
{
    auto q = produtos("IDPRODUTO <= 150");
    Report r(QStringLiteral("Listagem de Produtos"));
    Band &titulo = r.titleBand(90);
    Letterhead timbre;
    timbre.lines = QStringList{QString::fromUtf8("Oficina Ação Ltda"), "Rua das Flores, 10", "Centro", "Fone"};
    addLetterhead(titulo, timbre);
    titulo.text(0, 70, r.width(), 18, QString::fromUtf8("RELATÓRIO DE PRODUTOS")).bold().center();
    Band &colunas = r.columnHeader(18);
    colunas.text(0, 0, 80, 16, QString::fromUtf8("Código")).bold();
    colunas.text(90, 0, 300, 16, QString::fromUtf8("Descrição")).bold();
    colunas.text(r.width() - 120, 0, 120, 16, QStringLiteral("Preço")).bold().right();

    // Captured by reference: the detail band adds to it and the footer reads it when it is
    // printed, after the last row.
    double soma = 0;
    // The total number of pages needs a second layout pass, and this runs at the start of each.
    // Without the reset the second pass would add to the first and print double the total.
    r.beforeRun = [&] { soma = 0; };
    Section &s = r.section();
    s.rows = rowsOf(*q);
    Band &linha = s.detail(16);
    linha.field(0, 0, 80, 16, [&] { return q->asString("NPROD"); });
    linha.field(90, 0, 300, 16, [&] { return q->asString("DESCRICAO"); });
    linha.field(r.width() - 120, 0, 120, 16, [&] { return formatfloat("R$ #,##0.00", q->asFloat("PRECOVENDA")); })
        .right();
    // Adding after the band is printed makes the sum follow the rows that really went onto the
    // paper.
    linha.afterPrint = [&] { soma += q->asFloat("PRECOVENDA"); };
    s.footer(20).field(0, 2, r.width(), 16, [&] { return "Total: " + formatfloat("R$ #,##0.00", soma); }).right();
    r.pageNumber(r.pageFooter(18), r.width() - 200, 2, 200, 16).right();

    // The report walks through this same query, so a row other than the first or last is chosen to
    // show that the position is restored.
    q->setRecNo(7);
    const QString arquivo = pdf(r);
    EXPECT_EQ(q->recNo(), 7) << "the query's current row is given back";

    const int n = pdf::paginas(arquivo);
    ASSERT_GT(n, 2);
    // Laying the report out again must give the page count found in the exported file.
    EXPECT_EQ(r.prepare(), n);
    for (int p = 1; p <= n; ++p) {
        const QString t = pdf::pagina(arquivo, p);
        SCOPED_TRACE(p);
        EXPECT_TRUE(t.contains(QString::fromUtf8("Página: %1 / %2").arg(p).arg(n)));
        // "000" matches the beginning of the first product code on the page, so this shows that
        // the column headings come before the rows on every page, not just on the first.
        EXPECT_TRUE(emOrdem(t, {QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), "000"}));
        EXPECT_EQ(t.contains(QString::fromUtf8("RELATÓRIO DE PRODUTOS")), p == 1);
        EXPECT_EQ(t.contains(QString::fromUtf8("Oficina Ação Ltda")), p == 1);
    }
    const QString todo = pdf::texto(arquivo);
    // The space after "PRODUTO 1" keeps it from matching PRODUTO 10 or PRODUTO 100. The last price
    // is 150 * 1.5 = 225.00.
    EXPECT_TRUE(emOrdem(todo, {"000001", "PRODUTO 1 ", "R$ 1,50", "000150", "PRODUTO 150", "R$ 225,00"}));
    // 1.5 × (1 + ... + 150), counted once although the report was laid out twice
    EXPECT_TRUE(pdf::pagina(arquivo, n).contains("Total: R$ 16.987,50"));
    EXPECT_EQ(todo.count("Total:"), 1);
}

TEST_F(Relatorio, GruposImprimemCabecalhoQuandoAChaveMudaERodapeAposOUltimoDoGrupo)
{
    // Sorting by the group first keeps its rows together. A header is printed at each change of
    // key, so rows in plain product order would open a new group at nearly every line.
    auto q = produtos("IDPRODUTO <= 9", "GRUPO, IDPRODUTO");
    Report r;
    Section &s = r.section();
    s.rows = rowsOf(*q);
    Group &g = s.group([&] { return q->value("GRUPO"); });
    int itens = 0;
    Band &cabecalho = g.header(18);
    // The count restarts with each header, before the group's first detail row; returning true
    // lets the band print.
    cabecalho.beforePrint = [&] { itens = 0; return true; };
    cabecalho.field(0, 0, 300, 16, [&] { return "Grupo: " + q->asString("GRUPO"); });
    // The footer reads GRUPO from the query itself. It must therefore print while the query stands
    // on the last row of the closing group, although the change is only noticed at the row after
    // it; otherwise it would name the next group.
    g.footer(18).field(0, 0, 400, 16, [&] { return QStringLiteral("Fim de %1: %2 itens").arg(q->asString("GRUPO")).arg(itens); });
    Band &d = s.detail(16);
    d.field(20, 0, 300, 16, [&] { return q->asString("DESCRICAO"); });
    d.afterPrint = [&] { ++itens; };

    const QString t = pdf::texto(pdf(r));
    EXPECT_TRUE(emOrdem(t, {"Grupo: GRUPO 0", "PRODUTO 3", "PRODUTO 6", "PRODUTO 9", "Fim de GRUPO 0: 3 itens",
                            "Grupo: GRUPO 1", "PRODUTO 1", "PRODUTO 4", "PRODUTO 7", "Fim de GRUPO 1: 3 itens",
                            "Grupo: GRUPO 2", "PRODUTO 2", "PRODUTO 5", "PRODUTO 8", "Fim de GRUPO 2: 3 itens"}))
        << t.toStdString();
    EXPECT_EQ(t.count("Grupo: "), 3);
}

TEST_F(Relatorio, SubSecoesBandasFilhasEPartesDesligadas)
{
    // Two documents: the first with three lines, the second with none; each prints its line
    // headings and totals, and a child band under its header.
    const QList<int> linhasPorDocumento{3, 0};
    int doc = 0, linha = 0;
    Report r;
    Section &docs = r.section();
    // times writes the index of the current row, from 0, into doc. The lambdas below read it,
    // hence the + 1 in the printed numbers.
    docs.rows = times(2, &doc);
    Band &cab = docs.detail(18);
    cab.field(0, 0, 300, 16, [&] { return QStringLiteral("DOCUMENTO %1").arg(doc + 1); });
    Text &escondido = cab.text(320, 0, 200, 16, QStringLiteral("NAO IMPRIME"));
    escondido.enabled = false;
    cab.child(16).field(0, 0, 300, 16, [&] { return QStringLiteral("Cliente do documento %1").arg(doc + 1); });

    Section &itens = docs.section();
    // The count is asked for again under each document, so it can depend on doc: 3 lines for the
    // first and 0 for the second.
    itens.rows.count = [&] { return linhasPorDocumento[doc]; };
    itens.rows.go = [&](int i) { linha = i; };
    itens.header(16).text(0, 0, 200, 16, QStringLiteral("ITENS"));
    itens.detail(16).field(20, 0, 300, 16, [&] { return QStringLiteral("linha %1.%2").arg(doc + 1).arg(linha + 1); });
    itens.footer(16).field(0, 0, 300, 16, [&] { return QStringLiteral("fim dos itens %1").arg(doc + 1); });

    Section &pulada = r.section();
    pulada.detail(16).text(0, 0, 200, 16, QStringLiteral("SECAO DESLIGADA"));
    // Three ways of leaving something out are covered: a disabled text, a disabled section and a
    // band whose beforePrint returns false.
    pulada.enabled = false;
    Section &ultima = r.section();
    ultima.detail(16).text(0, 0, 200, 16, QStringLiteral("BANDA RECUSADA"));
    ultima.detailBand()->beforePrint = [] { return false; };
    r.summary(16).text(0, 0, 200, 16, QStringLiteral("RESUMO"));

    const QString t = pdf::texto(pdf(r));
    EXPECT_TRUE(emOrdem(t, {"DOCUMENTO 1", "Cliente do documento 1", "ITENS", "linha 1.1", "linha 1.2", "linha 1.3",
                            "fim dos itens 1", "DOCUMENTO 2", "Cliente do documento 2"}))
        << t.toStdString();
    // The search is case-sensitive, so the footer's "fim dos itens" is not counted. Two headings
    // prove that a section without rows still prints its header; the next check proves the same of
    // its footer.
    EXPECT_EQ(t.count("ITENS"), 2);
    EXPECT_TRUE(t.contains("fim dos itens 2"));
    EXPECT_FALSE(t.contains("linha 2."));
    EXPECT_TRUE(emOrdem(t, {"fim dos itens 2", "RESUMO"}));
    for (const char *fora : {"NAO IMPRIME", "SECAO DESLIGADA", "BANDA RECUSADA"})
        EXPECT_FALSE(t.contains(fora)) << fora;
}

TEST_F(Relatorio, TextoQueCresceAlongaABandaEImprimeInteiro)
{
    const QString longo = QString("palavra ").repeated(60) + "FINAL";
    auto relatorio = [&](bool cresce) {
        auto r = std::make_unique<Report>();
        Section &s = r->section();
        s.rows = times(40);
        Text &t = s.detail(16).text(0, 0, 250, 16, longo);
        if (cresce)
            t.grow();
        return r;
    };
    auto fixo = relatorio(false);
    auto crescendo = relatorio(true);
    // 40 bands of 16 units take 640 units and fit on one page when the text cannot grow. The same
    // rows need more than three pages once each band stretches to its wrapped text.
    EXPECT_EQ(fixo->prepare(), 1);
    EXPECT_GT(crescendo->prepare(), 3);
    EXPECT_FALSE(pdf::texto(pdf(*fixo)).contains("FINAL")) << "a fixed text is cut at its width";
    EXPECT_EQ(pdf::texto(pdf(*crescendo)).count("FINAL"), 40);
}

// A heading set to fit and a right-aligned amount print whole in a smaller font; any other
// value too wide for its width is cut, as before.
TEST_F(Relatorio, CabecalhosEValoresNuncaCortados)
{
    Report r;
    Band &b = r.titleBand(40);
    b.text(0, 0, 40, 14, QStringLiteral("CLASSIFICAÇÃO FISCAL")).bold().fit();
    // right() alone is enough to shrink an amount, without fit(): a number with digits cut off
    // would still look like a valid, different value. The plain field after it has the same width
    // and loses its end.
    b.field(50, 0, 40, 14, [] { return QStringLiteral("R$ 1.234.567.890,12"); }).right();
    b.field(100, 0, 40, 14, [] { return QStringLiteral("DESCRIÇÃO LONGA DEMAIS"); });
    b.text(150, 0, 100, 14, QStringLiteral("CURTO")).fit();
    const QString t = pdf::texto(pdf(r));
    EXPECT_TRUE(t.contains(QStringLiteral("CLASSIFICAÇÃO FISCAL"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1.234.567.890,12"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("DESCRIÇÃO LONGA DEMAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("CURTO")));
}

TEST_F(Relatorio, TamanhosDePapelEOrientacao)
{
    // The widths are the paper minus 10 mm on each side: 210 - 20 = 190 and, for A4 on its side,
    // 297 - 20 = 277. The sizes are the same paper in points of 1/72 inch, so 150 mm is 150 / 25.4
    // * 72 = 425.
    const struct {
        QPageSize papel;
        QPageLayout::Orientation orientacao;
        const char *tamanho;
        double largura; // printable width in units, 10 mm margins
    } casos[] = {
        {a4(), QPageLayout::Portrait, "595 x 842 pts", 190 * UNITS_PER_MM},
        {a4(), QPageLayout::Landscape, "842 x 595 pts", 277 * UNITS_PER_MM},
        {paperMm(210, 150), QPageLayout::Portrait, "595 x 425 pts", 190 * UNITS_PER_MM},
        {paperMm(210, 330), QPageLayout::Portrait, "595 x 935 pts", 190 * UNITS_PER_MM},
    };
    for (const auto &c : casos) {
        Report r;
        r.setPage(c.papel, c.orientacao);
        r.section().detail(16).text(0, 0, 200, 16, QStringLiteral("folha"));
        EXPECT_NEAR(r.width(), c.largura, 0.5);
        const QString tamanho = pdf::tamanho(pdf(r));
        // Only the beginning is compared, so a paper name after the measures does not matter.
        EXPECT_TRUE(tamanho.startsWith(QString::fromLatin1(c.tamanho))) << tamanho.toStdString();
    }
}

TEST_F(Relatorio, CabecalhoDesdeASegundaPaginaERodapeSoNaUltima)
{
    Report r;
    r.setPage(paperMm(210, 150));
    r.pageHeader(18).text(0, 0, 300, 16, QStringLiteral("CABECALHO REPETIDO"));
    r.pageHeaderOnFirstPage = false;
    r.pageFooter(40).text(0, 0, 300, 16, QStringLiteral("ASSINATURA NO FIM"));
    r.pageFooterOnLastPageOnly = true;
    Section &s = r.section();
    int i = 0;
    // 60 rows on a page 150 mm high give more than two pages, so there is a first, a middle and a
    // last page to tell apart.
    s.rows = times(60, &i);
    s.detail(16).field(0, 0, 200, 16, [&] { return QStringLiteral("linha %1").arg(i + 1); });

    const QString arquivo = pdf(r);
    const int n = pdf::paginas(arquivo);
    ASSERT_GT(n, 2);
    for (int p = 1; p <= n; ++p) {
        const QString t = pdf::pagina(arquivo, p);
        EXPECT_EQ(t.contains("CABECALHO REPETIDO"), p > 1) << p;
        EXPECT_EQ(t.contains("ASSINATURA NO FIM"), p == n) << p;
    }
    EXPECT_TRUE(emOrdem(pdf::pagina(arquivo, n), {"linha 60", "ASSINATURA NO FIM"}));
}

TEST_F(Relatorio, LinhasZebradasComecamNaPrimeiraCorEmCadaPassada)
{
    Report r;
    Section &s = r.section();
    s.rows = times(5);
    Band &d = s.detail(16);
    d.zebra(Qt::white, QColor(192, 192, 192));
    // Records the background that each row has at the moment of printing, over both passes.
    QList<QColor> cores;
    d.beforePrint = [&] { cores << d.background; return true; };
    r.pageNumber(r.pageFooter(16), 0, 0, 200, 16); // two passes
    pdf(r);
    const QColor w = Qt::white, s2(192, 192, 192);
    // Five rows, an odd number, make the restart visible. If the alternation simply went on, the
    // sixth entry, which is the first row of the second pass, would be grey instead of white.
    EXPECT_EQ(cores, (QList<QColor>{w, s2, w, s2, w, w, s2, w, s2, w}));
}

TEST_F(Relatorio, DezMilLinhasEmPdf)
{
    auto q = produtos();
    ASSERT_EQ(q->recordCount(), PRODUTOS);
    Report r(QStringLiteral("Produtos"));
    r.columnHeader(18).text(0, 0, 300, 16, QString::fromUtf8("Descrição")).bold();
    Section &s = r.section();
    s.rows = rowsOf(*q);
    Band &d = s.detail(15);
    d.field(0, 0, 70, 15, [&] { return q->asString("NPROD"); });
    d.field(80, 0, 300, 15, [&] { return q->asString("DESCRICAO"); });
    d.field(400, 0, 100, 15, [&] { return q->asString("GRUPO"); });
    d.field(r.width() - 120, 0, 120, 15, [&] { return formatfloat("R$ #,##0.00", q->asFloat("PRECOVENDA")); })
        .right();
    d.zebra(Qt::white, QColor(230, 230, 230));
    r.pageNumber(r.pageFooter(18), r.width() - 200, 2, 200, 16).right();

    const QString arquivo = pdf(r);
    const int n = pdf::paginas(arquivo);
    EXPECT_GT(n, 100);
    const QString ultima = pdf::pagina(arquivo, n);
    EXPECT_TRUE(ultima.contains("PRODUTO 10000"));
    EXPECT_TRUE(ultima.contains("R$ 15.000,00"));
    // Both places are %1 because the last page's number equals the total, and one arg() call fills
    // both.
    EXPECT_TRUE(ultima.contains(QString::fromUtf8("Página: %1 / %1").arg(n)));
    // Each row holds "PRODUTO " once and no heading contains it, so the count shows that no row is
    // lost or printed twice at a page break.
    EXPECT_EQ(pdf::texto(arquivo).count("PRODUTO "), PRODUTOS);
}

TEST_F(Relatorio, CancelarInterrompeENaoDeixaArquivo)
{
    auto q = produtos("IDPRODUTO <= 2000");
    Report r;
    Section &s = r.section();
    s.rows = rowsOf(*q);
    s.detail(15).field(0, 0, 300, 15, [&] { return q->asString("DESCRICAO"); });
    QList<int> vistos;
    ui::setProgressHandler([&](const QString &texto, int percentual) {
        EXPECT_EQ(texto, QString::fromUtf8("Gerando relatório..."));
        vistos << percentual;
        // Returning false asks the report to stop, which happens at the first call with 30 or
        // more.
        return percentual < 30;
    });
    // The path is built here because the pdf() helper expects the export to succeed.
    const QString arquivo = m_pasta.filePath("cancelado.pdf");
    EXPECT_FALSE(r.exportPdf(arquivo));
    EXPECT_FALSE(QFile::exists(arquivo));
    ASSERT_FALSE(vistos.isEmpty());
    // The last value seen being 30 shows that the handler is not called again after its refusal.
    EXPECT_EQ(vistos.last(), 30);
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end()));
}

TEST_F(Relatorio, ArquivoQueNaoPodeSerGravadoDizPorque)
{
    Report r;
    r.section().detail(16).text(0, 0, 100, 16, "x");
    // The folder "nao/existe" is not created, so the file cannot be opened for writing. The error
    // has to carry the full path, so that the user can see which file failed.
    const QString arquivo = m_pasta.filePath("nao/existe/r.pdf");
    try {
        r.exportPdf(arquivo);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(arquivo)) << e.what();
    }
}

TEST_F(Relatorio, PreviaPassaPeloSeam)
{
    MessageRecorder mensagens;
    QString lido;
    // The PDF is read while the preview message is being shown, so the test does not depend on the
    // file still existing after preview() returns.
    mensagens.onShow = [&](const ui::Message &m) {
        if (m.kind == ui::Message::PrintPreview)
            lido = pdf::texto(m.value);
    };
    Report r(QStringLiteral("Pedido de Compra"));
    r.setPage(a4(), QPageLayout::Landscape);
    r.titleBand(20).text(0, 0, 300, 16, QStringLiteral("PEDIDO DE COMPRA"));
    r.preview();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().kind, ui::Message::PrintPreview);
    EXPECT_EQ(mensagens.last().title, "Pedido de Compra");
    EXPECT_TRUE(lido.contains("PEDIDO DE COMPRA"));
}

TEST_F(Relatorio, TimbreDaEmpresaAtualComLogoQuandoOArquivoExiste)
{
    const QString logo = m_pasta.filePath("logo.png");
    QImage img(60, 30, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(logo));

    // Letterhead::current() takes no argument, so the global data module has to be set up first,
    // on this test's database and with the settings row of company 1 open.
    DM = new TDM;
    DM->Database->setDatabaseName(banco->databaseName());
    DM->Database->connect();
    DM->ConfigQuery->setSQL("select * from CONFIG where EMPRESA = :pempresa");
    DM->ConfigQuery->setParam("pempresa", 1);
    DM->ConfigQuery->open();

    auto imprimir = [&](const QString &arquivoLogo) {
        db::Query::exec(DM->Transaction, "update CONFIG set LOGOREL = :l where EMPRESA = 1", {{"l", arquivoLogo}});
        // The open query still holds the row as it was before the update; without the refresh the
        // new logo path would not be seen.
        DM->ConfigQuery->refresh();
        Report r;
        const LetterheadItems itens = addLetterhead(r.titleBand(80), Letterhead::current());
        EXPECT_EQ(itens.lines.size(), 4);
        return pdf(r);
    };
    const QString com = imprimir(logo);
    // This file is not created, so the letterhead must print its four lines without an image
    // instead of failing.
    const QString sem = imprimir(m_pasta.filePath("sumiu.png"));
    DM->Database->disconnect();
    delete DM;
    // The global goes back to null so that no later test finds a deleted module. The two PDFs stay
    // in the temporary folder and can still be read.
    DM = nullptr;

    EXPECT_TRUE(emOrdem(pdf::texto(com), {QString::fromUtf8("Oficina Ação Ltda"), "Rua das Flores, 10", "Centro",
                                          "Fone (11) 5555-0000"}));
    EXPECT_EQ(pdf::imagens(com), 1);
    EXPECT_EQ(pdf::imagens(sem), 0);
    EXPECT_TRUE(pdf::texto(sem).contains(QString::fromUtf8("Oficina Ação Ltda")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The expected amounts, such as "R$ 16.987,50", use the Brazilian separators. The locale is
    // fixed before any test runs, so the results do not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
