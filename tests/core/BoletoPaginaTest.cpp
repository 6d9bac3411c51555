// The printed slip: rendered to PDF, rasterised and its barcodes read back.
#include "IniFile.h"
#include "boleto/BoletoPagina.h"
#include "boleto/CodigoBarras.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace boleto;

namespace {

// Builds a complete slip in which only bank, number, value and due date vary. The texts the tests
// search for in the PDF come from here, so changing a literal can break an assertion further down.
Titulo titulo(const char *banco, qint64 nn, double valor, QDate venc)
{
    Titulo t;
    Cedente &c = t.cedente;
    c.numeroBanco = banco;
    c.nome = "Oficina Exemplo Ltda";
    c.cpfCnpj = "12.345.678/0001-95";
    c.agencia = "1234";
    c.agenciaDigito = "05";
    c.conta = "12345";
    c.contaDigito = "6";
    c.codigoCedente = "12345";
    // The wallet depends on the bank: 341 gets 109, 104 gets RG just below, and the rest get 09.
    // Wrapping banco in QString compares the text; a bare == on the char pointer would compare
    // addresses.
    c.carteira = QString(banco) == "341" ? "109" : "09";
    if (QString(banco) == "104")
        c.carteira = "RG";
    t.sacado.nome = "Cliente Exemplo da Silva";
    t.sacado.cpfCnpj = "12345678909";   // as the slip screens hand it over
    t.sacado.logradouro = "Rua das Flores";
    t.sacado.numero = "100";
    t.sacado.bairro = "Centro";
    t.sacado.cidade = "Porto Alegre";
    t.sacado.uf = "RS";
    t.sacado.cep = "90000-000";
    t.nossoNumero = nn;
    t.valor = valor;
    t.vencimento = venc;
    t.dataDocumento = QDate(2025, 3, 1);
    t.dataProcessamento = QDateTime(QDate(2025, 3, 2), QTime(10, 0));
    t.numeroDocumento = QString("000123-%1").arg(nn);
    t.mensagem = {"Não receber após 30 dias do vencimento.", "Após vencimento cobrar multa de 2,00 %"};
    // Names no bank on purpose of the logo test, which expects "Bradesco" to be absent from the
    // whole page text.
    t.localPagamento = "Pagar preferencialmente nas agencias do banco";
    t.textoLivre = "Referente ao pedido 000123: conserto de impressora.";
    t.parcela = "01/02";
    return t;
}

// The barcodes zbarimg reads on each page of the PDF, in page order.
QStringList codigosLidos(const QString &pdf, const QString &pasta)
{
    // 300 dpi gives the narrow bars enough pixels to be decoded. The images land in pasta and are
    // not removed, so a second call on the same folder would also pick up pages left by the first.
    QProcess ppm;
    ppm.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf, QDir(pasta).filePath("pagina")});
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so compile
    // only in void functions.
    EXPECT_TRUE(ppm.waitForFinished(60000));
    EXPECT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().toStdString();
    QStringList codigos;
    // pdftoppm pads page numbers to equal width, so sorting by name gives page order.
    QStringList paginas = QDir(pasta).entryList({"pagina*.png"}, QDir::Files, QDir::Name);
    for (const QString &png : paginas) {
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", QDir(pasta).filePath(png)});
        EXPECT_TRUE(zbar.waitForFinished(60000));
        QStringList lidos = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Sorted so that the result does not depend on the order in which zbarimg finds the codes.
        // Each page adds exactly one entry, its codes joined by commas; a page without a readable
        // code adds an empty string, so the list size is still the page count.
        lidos.sort();
        codigos << lidos.join(',');
    }
    return codigos;
}

QString textoDoPdf(const QString &pdf)
{
    QProcess p;
    // "-" sends the text to standard output, and -layout keeps words printed side by side on the
    // same line, which the phrase searches rely on.
    p.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// googletest builds a new fixture for each test, so each gets its own empty folder, deleted
// afterwards. logos() only names a path; the folder does not exist until a test creates it.
class BoletoPagina : public testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf() const { return QDir(dir.path()).filePath("Boleto.pdf"); }
    QString logos() const { return QDir(dir.path()).filePath("logos"); }
};

} // namespace

// Two slips of Itaú and one of Bradesco on full pages: each page's barcode is the one
// computed, and its digitable line is printed.
TEST_F(BoletoPagina, FolhaInteiraCodigosLidosDaPagina)
{
    QList<Titulo> titulos = {titulo("341", 101, 150.0, QDate(2025, 4, 10)),
                             titulo("341", 102, 150.0, QDate(2025, 5, 10)),
                             titulo("237", 7, 1234.56, QDate(2025, 2, 21))};
    // Fourteen digits make this payer a company, while the other two keep the eleven-digit
    // personal number. Both print formats are checked below.
    titulos[2].sacado.cpfCnpj = "98765432000110";
    QList<Calculo> calc = gerarPdf(pdf(), titulos, Layout::FolhaInteira, logos());
    // Stops the test here if a slip is missing, since the loop below indexes both lists up to 2.
    ASSERT_EQ(calc.size(), 3);
    QStringList lidos = codigosLidos(pdf(), dir.path());
    ASSERT_EQ(lidos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lidos.at(i), calc.at(i).codigoBarras);
        EXPECT_TRUE(codigoBarrasValido(lidos.at(i)));
        // The digitable line carries the same data in another order, so converting it back must
        // give the code read from the page.
        EXPECT_EQ(codigoBarrasDaLinha(calc.at(i).linhaDigitavel), lidos.at(i));
    }
    QString texto = textoDoPdf(pdf());
    for (const Calculo &c : calc)
        EXPECT_TRUE(texto.contains(c.linhaDigitavel)) << c.linhaDigitavel.toStdString();
    EXPECT_TRUE(texto.contains("Comprovante de Entrega"));
    EXPECT_TRUE(texto.contains("Recibo do Pagador"));
    EXPECT_TRUE(texto.contains("Ficha de Compensação"));
    EXPECT_TRUE(texto.contains("Após vencimento cobrar multa de 2,00 %"));
    EXPECT_TRUE(texto.contains("1.234,56"));
    // Wallet, then the slip number 101 padded to eight digits. The text stops at the dash, leaving
    // the check digit out of the comparison.
    EXPECT_TRUE(texto.contains("109/00000101-"));
    // Both documents printed the way they are written.
    EXPECT_TRUE(texto.contains("CPF/CNPJ: 123.456.789-09"));
    EXPECT_TRUE(texto.contains("CPF/CNPJ: 98.765.432/0001-10"));
    EXPECT_TRUE(texto.contains("CPF/CNPJ: 12.345.678/0001-95"));
    // No logo in the folder: the bank's name stands in its place.
    EXPECT_TRUE(texto.contains("Bradesco"));
    EXPECT_FALSE(texto.contains("Demonstrativo"));
}

// Half page: two slips a page, both barcodes on the one page.
TEST_F(BoletoPagina, MeiaFolhaDuasPorPagina)
{
    QList<Titulo> titulos = {titulo("104", 1, 10.0, QDate(2025, 3, 1)), titulo("104", 2, 20.0, QDate(2025, 4, 1)),
                             titulo("104", 3, 30.0, QDate(2025, 5, 1))};
    QList<Calculo> calc = gerarPdf(pdf(), titulos, layoutPorNome("Meia Folha"), logos());
    QStringList lidos = codigosLidos(pdf(), dir.path());
    // Sorted and joined the same way codigosLidos builds a page entry, or the comparison would
    // depend on the order of the slips. Three slips at two a page give two entries, the second
    // holding a single code.
    QStringList primeira = {calc.at(0).codigoBarras, calc.at(1).codigoBarras};
    primeira.sort();
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos.at(0), primeira.join(','));
    EXPECT_EQ(lidos.at(1), calc.at(2).codigoBarras);
    EXPECT_FALSE(textoDoPdf(pdf()).contains("Comprovante de Entrega"));
}

// The statement layout prints DEMONSTRATIVO; a bank logo in the folder replaces the name.
TEST_F(BoletoPagina, DemonstrativoELogo)
{
    QDir().mkpath(logos());
    QImage logo(200, 50, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The logo is looked up by bank number, hence 237.png.
    ASSERT_TRUE(logo.save(QDir(logos()).filePath("237.png")));
    QList<Titulo> titulos = {titulo("237", 9, 55.0, QDate(2025, 6, 1))};
    gerarPdf(pdf(), titulos, layoutPorNome("Folha Inteira (c/ demonstrativo)"), logos());
    QString texto = textoDoPdf(pdf());
    EXPECT_TRUE(texto.contains("Demonstrativo"));
    EXPECT_TRUE(texto.contains("conserto de impressora"));
    EXPECT_FALSE(texto.contains("Bradesco"));
    // value(0) yields an empty string if no page was read, so the check fails instead of indexing
    // out of range.
    EXPECT_EQ(codigosLidos(pdf(), dir.path()).value(0), calcular(titulos.first()).codigoBarras);
}

// A slip that cannot be computed writes nothing and leaves the old file as it was.
TEST_F(BoletoPagina, ErroNaoTocaOArquivo)
{
    QFile antigo(pdf());
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("anterior");
    // Closing flushes the old content to disk before gerarPdf runs.
    antigo.close();
    // The valid slip comes first, so writing page by page would already have replaced the file
    // before bank 999 was rejected.
    QList<Titulo> titulos = {titulo("341", 1, 10.0, QDate(2025, 3, 1)), titulo("999", 2, 10.0, QDate(2025, 3, 1))};
    try {
        gerarPdf(pdf(), titulos, Layout::FolhaInteira, logos());
        FAIL() << "banco 999 aceito";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), "Banco \"999\" não é suportado na emissão de boletos.");
    }
    QFile f(pdf());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
}

// Checks the default folders under the application folder, then that the ini entries override
// them.
TEST_F(BoletoPagina, PastasPorConfiguracao)
{
    setAppDir(dir.path());
    EXPECT_EQ(pastaBoletos(), QDir::cleanPath(dir.path() + "/arquivos/arq_boleto"));
    EXPECT_EQ(pastaLogos(), QDir::cleanPath(dir.path() + "/arquivos/arq_boleto/Logos/Colorido"));
    EXPECT_EQ(arquivoPdf(), QDir::cleanPath(dir.path() + "/arquivos/arq_boleto/Boleto.pdf"));
    IniFile ini(configIniPath());
    ASSERT_TRUE(ini.writeString("boleto", "pasta", "/srv/boletos"));
    ASSERT_TRUE(ini.writeString("boleto", "logos", "/srv/logos"));
    // The same calls now return the new values with no reload in between, and the PDF path follows
    // the configured folder.
    EXPECT_EQ(pastaBoletos(), "/srv/boletos");
    EXPECT_EQ(pastaLogos(), "/srv/logos");
    EXPECT_EQ(arquivoPdf(), "/srv/boletos/Boleto.pdf");
    EXPECT_EQ(layoutPorNome(""), Layout::FolhaInteira);
    EXPECT_EQ(layoutPorNome("Folha Inteira (c/ comp. entrega)"), Layout::FolhaInteira);
}

// The bars follow the national standard: 44 digits in Interleaved 2 of 5 take 405
// narrow-bar units with wide bars three times the narrow one.
TEST(Barras, LarguraDoSimbolo)
{
    // Start takes 4 units, each of the 22 digit pairs 18 (four wide and six narrow elements), and
    // stop 5: 4 + 396 + 5 = 405. The symbol ends in a bar, so the right edge of the last one is
    // the full width.
    QList<Barra> b = barrasCodigo("00193686100000050000000002880310000000117617");
    ASSERT_FALSE(b.isEmpty());
    double fim = b.last().x + b.last().largura;
    EXPECT_NEAR(fim, 405, 0.01);
    for (const Barra &barra : b)
        EXPECT_TRUE(qAbs(barra.largura - 1) < 0.01 || qAbs(barra.largura - 3) < 0.01) << barra.largura;
}

int main(int argc, char **argv)
{
    // Must exist before any test draws, because Qt needs an application object for fonts and text,
    // and must outlive the test run.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
