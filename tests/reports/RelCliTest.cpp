// The customer listing in PDF, exported from the customer list.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "../masterdata/Clientes.h"
#include "DialogoModal.h"
#include "FrmCli.h"
#include "RelCli.h"
#include "ui/ScreenRegistry.h"

namespace {

// The search is unanchored, so padrao may match anywhere in texto. It is a regular expression: a
// literal dot or dollar sign needs escaping, and a bare dot does not cross a line break.
bool tem(const QString &texto, const QString &padrao)
{
    return QRegularExpression(padrao).match(texto).hasMatch();
}

QString textoPdf(const QString &arquivo)
{
    // The -layout option keeps the cells of a printed row on one text line, which the column
    // patterns rely on, and the final "-" sends the text to standard output. If the program cannot
    // start, the result is an empty string and the checks for present texts fail.
    QProcess p;
    p.start("pdftotext", {"-layout", arquivo, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(RelCli, TheListExportsItsRowsAsLoadedUnderTheTitleTheUserTyped)
{
    ui::ScreenRegistry::registerModal<TRelCliForm>("TRelCliForm", RelCliForm);
    AmbienteClientes amb;
    gravarcliente(DM->Transaction, {"0001", "ANA MARIA", "Ativo", 1,
                                    {{"FANTASIA", "ANA MODAS"}, {"FONE1", "1133334444"}, {"FONE3", "11988887777"},
                                     {"CNPJCPF", "529.982.247-25"}, {"CIDADE", "São Paulo"}, {"UF", "SP"},
                                     {"CONTATO", "JOANA"}}});
    gravarcliente(DM->Transaction, {"0002", "BRUNO", "Ativo", 1});
    gravarcliente(DM->Transaction, {"0003", "CAIO INATIVO", "Inativo", 1});
    DM->Transaction->commitRetaining();
    TFrameCli frame;
    frame.resize(900, 500);
    frame.show();
    // The export prints the rows this search loaded, so it must run first; with the default filter
    // the inactive customer 0003 stays out.
    frame.pesquisar();

    QTemporaryDir dir;
    // The answers are queued in the order the dialogs come up: the report title first, then the
    // file to save. The path carries no extension, yet lista.pdf is what must exist afterwards.
    amb.mensagens.answerText("Clientes de Teste");
    amb.mensagens.answerText(dir.filePath("lista"));
    frame.exportarpdf();
    ASSERT_GE(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].title, "Relatório de Clientes ");
    EXPECT_EQ(amb.mensagens.shown[0].text, "Título");
    EXPECT_EQ(amb.mensagens.shown[0].value, "Relatório de Clientes");
    EXPECT_EQ(amb.mensagens.shown[1].kind, ui::Message::SaveFile);
    ASSERT_TRUE(QFile::exists(dir.filePath("lista.pdf")));
    const QString texto = textoPdf(dir.filePath("lista.pdf"));
    EXPECT_TRUE(texto.contains("Cabeçalho 1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Clientes de Teste"));
    EXPECT_TRUE(texto.contains("ANA MARIA (ANA MODAS)"));
    EXPECT_TRUE(tem(texto, "1133334444\\s+11988887777")); // "Fone 01" and "Fone 03"
    EXPECT_TRUE(texto.contains("São Paulo/SP"));
    EXPECT_TRUE(texto.contains("BRUNO"));
    EXPECT_FALSE(texto.contains("CAIO")) << "only the rows the search loaded";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
