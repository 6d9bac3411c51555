// Text prints: the fill, centre and accent routines, lines built at columns, the bytes a port
// or a dot-matrix printer gets, the dialogs before printing and the ordinary-printer output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "IniFile.h"
#include "MessageRecorder.h"
#include "Pdf.h"
#include "TextPrint.h"

namespace {

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RotinasDeTexto, CompletarCentralizarECortar)
{
    const struct {
        QString obtido, esperado;
    } casos[] = {
        {CompletarDireita("ABC", 6), "ABC   "},
        {CompletarDireita("ABCDEFGH", 5), "ABCDE"},
        {CompletarDireita("7", 4, QLatin1Char('0')), "7000"},
        {CompletarEsquerda("12,50", 10), "     12,50"},
        {CompletarEsquerda("1234567890123", 10), "1234567890"}, // cut to its first characters
        {CompletarEsquerda("7", 4, QLatin1Char('0')), "0007"},
        {CentralizarTexto("CUPOM NAO FISCAL", 40), "            CUPOM NAO FISCAL            "},
        {CentralizarTexto("ABC", 8), "  ABC   "}, // half the free width rounded down goes first
        {CentralizarTexto("ABCDEFGHIJ", 4), "ABCD"},
        {CentralizarTexto("-", 10, QLatin1Char('-')), "----------"},
        {CentralizarTexto("=", 5, QLatin1Char('=')), "====="},
        {CompletarDireita("ABC", 0), ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.obtido, c.esperado);
}

TEST(RotinasDeTexto, RemoverAcentos)
{
    const struct {
        const char *texto, *esperado;
    } casos[] = {
        {"JOSÉ", "JOSE"},
        {"Ação Çedilha ÀÁÂÃÄ àáâãä ÈÉÊË èéêë ÌÍÎÏ ìíîï Ñ ñ ÒÓÔÕÖ òóôõö ÙÚÛÜ ùúûü",
         "Acao Cedilha AAAAA aaaaa EEEE eeee IIII iiii N n OOOOO ooooo UUUU uuuu"},
        {"2 × 3 ÷ 1 Å ß ý", "2   3   1      "},
        {"tab\there", "tab here"},
        {"linha\r\nnova", "linha\r\nnova"},
        {"preço €5", "preco  5"},
        {"emoji 😀", "emoji ?"}, // not in Windows-1252: "?" once converted
    };
    for (const auto &c : casos)
        EXPECT_EQ(RemoverAcentos(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST(Documento, TextoEmColunasRepeticoesELinhasVazias)
{
    textprint::Document d;
    d.print(0, "Código: 000123");
    d.print(20, "Vendedor", true);               // blanks up to column 20
    d.print(0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    d.print(20, "<-", true);                     // the line is already past 20: follows directly
    d.repeat(5, QLatin1Char('-'), 10, true);
    d.print(3, "x");
    d.newLine(3);                                // ends the line and adds two empty ones
    d.print(0, "fim");
    EXPECT_EQ(d.lines(), (QStringList{QString::fromUtf8("Código: 000123      Vendedor"),
                                      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ<-", "     ----------", "   x", "", "",
                                      "fim"}));
    // a coupon heading of width 40: (40 - 3) / 2 = 18 characters each
    textprint::Document c;
    c.print(0, "QTDE");
    c.print(0, CompletarEsquerda("VL UNITARIO", 18));
    c.print(0, CompletarEsquerda("VL TOTAL", 18), true);
    EXPECT_EQ(c.lines(), QStringList{"QTDE       VL UNITARIO          VL TOTAL"});
}

// A line of columns as the 80-column order lays it out: code, description (the one field that
// gives room), quantity, unit price and total right-aligned in 10.
TEST(Documento, ValoresNuncaPerdemDigitosEADescricaoCedeOEspaco)
{
    auto linha = [](const QString &qtde, const QString &unit, const QString &total) {
        return textprint::linhacolunas({{0, 0, "000010"},
                                        {10, 40, QString(45, 'D'), false, true},
                                        {55, 0, qtde},
                                        {60, 10, unit, true},
                                        {70, 10, total, true}});
    };
    const struct {
        QString obtido, esperado;
    } casos[] = {
        // as "left in 40" and "right in 10" give it
        {linha("2", "1,50", "3,00"), "000010    " + QString(40, 'D') + "     2" + QString(10, ' ') + "1,50      3,00"},
        // 12 characters in 10: the unit price and the quantity move left, the description is cut
        {linha("1", "1.234.500,00", "1.234.500,00"), "000010    " + QString(40, 'D') + "   1 1.234.500,00 1.234.500,00"},
        {linha("1000", "123.456.789,00", "9.234.500.000,00"),
         "000010    " + QString(33, 'D') + " 1000 123.456.789,00 9.234.500.000,00"},
        // two amounts that fill their columns keep a blank between them
        {linha("1", "1234500,00", "1234500,00"), "000010    " + QString(40, 'D') + "     1   1234500,00 1234500,00"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.obtido, c.esperado);
        EXPECT_EQ(c.obtido.size(), 80);
    }
    // no room left at all: the amounts follow one another after a blank, whole
    EXPECT_EQ(textprint::linhacolunas({{0, 0, "1"}, {1, 5, "R$ 1234500,00", true}, {6, 5, "R$ 1,00", true}}),
              "1 R$ 1234500,00 R$ 1,00");
}

TEST(Documento, TextoNumaLinhaSoEPalavrasQuebradasEntreSi)
{
    EXPECT_EQ(linhaunica("A\r\nB\nC\rD\tE\x1b" "F\x0cG"), "A B C D E F G");
    textprint::Document d;
    d.print(0, "CABO\r\nP50");
    d.println(20, "X\nY");
    EXPECT_EQ(d.lines(), QStringList{"CABO P50            X Y"});
    EXPECT_EQ(textprint::toBytes({"A\r\nP1"}, true), QByteArray("A P1\r\n"));

    const QStringList l = textprint::quebrarpalavras("um milhão, duzentos e trinta e quatro mil reais", 20);
    EXPECT_EQ(l, (QStringList{"um milhão, duzentos", "e trinta e quatro", "mil reais"}));
    EXPECT_EQ(textprint::quebrarpalavras("ABCDEFGHIJKL", 5), (QStringList{"ABCDE", "FGHIJ", "KL"}));
    EXPECT_EQ(textprint::quebrarpalavras("", 5), QStringList{""});
    EXPECT_EQ(textprint::quebrarpalavras("linha 1\nlinha 2", 80), (QStringList{"linha 1", "linha 2"}));
}

class Porta : public testing::Test {
protected:
    QTemporaryDir pasta;
    MessageRecorder mensagens;
};

TEST_F(Porta, GravaAsLinhasEmWindows1252ComCRLFNumArquivoNovo)
{
    const QString porta = pasta.filePath("LPT1.txt");
    {
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500, 'x'));
    }
    ASSERT_TRUE(textprint::writeToPort(porta, {"CLIENTE: JOSE", QString::fromUtf8("Razão"), ""}, "Cupom"));
    EXPECT_EQ(ler(porta), QByteArray("CLIENTE: JOSE\r\nRaz\xE3o\r\n\r\n"));
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST_F(Porta, PortaQueNaoAbreDizQualEPorque)
{
    const struct {
        QString porta;
        QString trecho;
    } casos[] = {
        {pasta.filePath("nao/existe/LPT1"), pasta.filePath("nao/existe/LPT1")},
        {"", "portaimp"},
        {"FILA_QUE_NAO_EXISTE", "FILA_QUE_NAO_EXISTE"},
    };
    for (const auto &c : casos) {
        mensagens.shown.clear();
        EXPECT_FALSE(textprint::writeToPort(c.porta, {"linha"}, "Cupom"));
        ASSERT_EQ(mensagens.shown.size(), 1) << c.porta.toStdString();
        EXPECT_EQ(mensagens.last().title, "ERRO");
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
        EXPECT_TRUE(mensagens.last().text.contains(c.trecho)) << mensagens.last().text.toStdString();
    }
}

TEST_F(Porta, LeAPortaDoConfigIni)
{
    setAppDir(pasta.path());
    IniFile(configIniPath()).writeString("GERAL", "portaimp", " /dev/usb/lp0 ");
    EXPECT_EQ(textprint::portName(), "/dev/usb/lp0");
    setAppDir(QString());
}

class Matricial : public Porta {
protected:
    void SetUp() override
    {
        impressora.printerName = pasta.filePath("lp0");
        impressora.chooseType = false;
        for (int i = 1; i <= 70; ++i)
            impressora.print(2, QString::fromUtf8("Linha %1 ação").arg(i), true);
    }
    textprint::Printer impressora{"Recibo"};
};

TEST_F(Matricial, PreviaEmPaginasDe66LinhasDepoisOsBytesSemAcentos)
{
    ASSERT_TRUE(impressora.endDoc());
    ASSERT_EQ(mensagens.shown.size(), 1);
    const ui::Message &previa = mensagens.last();
    EXPECT_EQ(previa.kind, ui::Message::TextPreview);
    EXPECT_EQ(previa.title, "Recibo");
    const QStringList paginas = previa.value.split(QLatin1Char('\f'));
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(paginas[0].split('\n').size(), 66);
    EXPECT_EQ(paginas[1].split('\n'), (QStringList{"  Linha 67 acao", "  Linha 68 acao", "  Linha 69 acao",
                                                    "  Linha 70 acao"}));
    const QByteArray bytes = ler(impressora.printerName);
    EXPECT_TRUE(bytes.startsWith("  Linha 1 acao\r\n  Linha 2 acao\r\n"));
    EXPECT_TRUE(bytes.endsWith("  Linha 70 acao\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 70);
}

TEST_F(Matricial, PreviaFechadaOuTipoCanceladoNaoImprime)
{
    mensagens.answerText(QString(), false); // "Fechar" on the preview
    EXPECT_FALSE(impressora.endDoc());
    EXPECT_FALSE(QFile::exists(impressora.printerName));

    impressora.chooseType = true;
    mensagens.answerText(QString(), false); // the print-type dialog cancelled
    EXPECT_FALSE(impressora.endDoc());
    EXPECT_EQ(mensagens.last().kind, ui::Message::Choice);
    EXPECT_EQ(mensagens.last().title, QString::fromUtf8("Tipo de Impressão"));
    EXPECT_FALSE(QFile::exists(impressora.printerName));
}

TEST_F(Matricial, ConfiguracoesDaSecaoMatricial)
{
    const QString ini = pasta.filePath("config.ini");
    IniFile(ini).writeString("matricial", "nomeimp", "EPSON_LX300");
    IniFile(ini).writeString("matricial", "visualizaimp", QString::fromUtf8("Não"));
    IniFile(ini).writeString("matricial", "escolhetimpoimp", QString::fromUtf8("Não"));
    textprint::Printer p("Recibo");
    p.readSettings(IniFile(ini));
    EXPECT_EQ(p.printerName, "EPSON_LX300");
    EXPECT_FALSE(p.preview);
    EXPECT_FALSE(p.chooseType);
    textprint::Printer padrao("Recibo");
    padrao.readSettings(IniFile(pasta.filePath("vazio.ini")));
    EXPECT_TRUE(padrao.printerName.isEmpty());
    EXPECT_TRUE(padrao.preview);
    EXPECT_TRUE(padrao.chooseType);

    // without preview nor choice the job goes straight to the printer
    impressora.preview = false;
    ASSERT_TRUE(impressora.endDoc());
    EXPECT_TRUE(mensagens.shown.isEmpty());
    EXPECT_EQ(ler(impressora.printerName).count("\r\n"), 70);
}

TEST_F(Matricial, ImpressoraComumEmFonteFixaCom72LinhasPorPagina)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = pasta.filePath("comum.pdf");
    pdf.setOutputFileName(arquivo);
    ASSERT_TRUE(impressora.paint(pdf));
    EXPECT_EQ(pdf::paginas(arquivo), 1 + 70 / 72);
    const QString texto = pdf::texto(arquivo);
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Linha 70 ação")));
    EXPECT_TRUE(pdf::executar("pdffonts", {arquivo}).contains("Mono")) << "a fixed-pitch font";

    for (int i = 71; i <= 80; ++i)
        impressora.print(0, QStringLiteral("mais %1").arg(i), true);
    ASSERT_TRUE(impressora.paint(pdf));
    EXPECT_EQ(pdf::paginas(arquivo), 2);
    EXPECT_TRUE(pdf::pagina(arquivo, 2).contains("mais 73"));
    EXPECT_FALSE(pdf::pagina(arquivo, 1).contains("mais 73"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
