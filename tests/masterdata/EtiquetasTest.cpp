// Product labels: the queue screen, the layout dialog, the label printer's job written to a
// file standing in for its port, and the sheet layout rendered to PDF.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "DM.h"
#include "DialogoModal.h"
#include "EtiquetasImp.h"
#include "EtiquetasImp2.h"
#include "Pdf.h"
#include "IniFile.h"
#include "Produtos.h"
#include "TelasCadastros.h"
#include "ui/AbrirTela.h"
#include "ui/Report.h"

namespace {

// Prints a fixed queue of five labels in both forms, as commands for a label printer and as a PDF
// sheet, and works the queue screen and its layout dialog. SetUp stores one layout and the queue,
// and the expected job and positions follow from those numbers. Some tests go through the screen
// with tela. Others read layout and queue into maps, change them in memory and call the rendering
// directly, which leaves the tables as they were.
class Etiquetas : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;
    QTemporaryDir dir;

    void SetUp() override
    {
        // Two columns, 400 dots across and 200 down. Reference, second and third price and
        // observation are switched off, so no command for them appears in the job.
        db::Query::exec(tr,
                        "insert into ETIQUETASCONF (IDETIQUETASCONF, CODIGO, CODIGO_VERT, CODIGO_HORIZ, CODIGO_FONTE, "
                        "CODIGO_SUFIXO, REFERENCIA, DESCRICAO, DESCRICAO_VERT, DESCRICAO_HORIZ, DESCRICAO_FONTE, "
                        "DESCRICAO_SUFIXO, PRECO1, PRECO1_VERT, PRECO1_HORIZ, PRECO1_FONTE, PRECO2, PRECO3, "
                        "CODBARRAS, CODBARRAS_VERT, CODBARRAS_HORIZ, CODBARRAS_ALTURA, CODBARRAS_FINA, "
                        "CODBARRAS_LARGA, CODBARRAS_TIPO, OUTRO, OUTRO_VERT, OUTRO_HORIZ, OUTRO_FONTE, OUTRO_SUFIXO, "
                        "OBS, ETQ_COLUNAS, ETQ_VERT, ETQ_HORIZ, ETQ_TOP, ETQ_ESQ, ETQ_DIR, ETQ_ESPACAMENTO) values "
                        "(1, 1, 10, 20, 2, 'COD:', 0, 1, 40, 20, 1, 'DESC: ', 1, 70, 20, 3, 0, 0, "
                        "1, 100, 20, 50, 2, 4, 'E30', 1, 160, 20, 1, 'LOJA CENTRO', "
                        "0, 2, 400, 200, 10, 10, 10, 5)");
        // Each row brings a case: quotes, an accent, a long description with no barcode and price
        // zero, a backslash. Five is odd, so the last row of labels is half full.
        const char *fila[][5] = {
            {"000001", "CABO \"HDMI\"", "7891234567895", "1234.5"},
            {"000002", "MOUSE ÓPTICO", "7891000100103", "25"},
            {"000003", "TECLADO SEM FIO COM TECLAS SILENCIOSAS A", "", "0"},
            {"000004", "FONTE 12V\\2A", "7890000000000", "5"},
            {"000005", "PILHA", "7895555555555", "3.2"},
        };
        // The ids come from the generator in this order, which is the order expected in the job.
        for (const auto &e : fila)
            db::Query::exec(tr,
                            "insert into ETIQUETAS (IDETIQUETA, VAR1, VAR3, VAR4, VAR5) values "
                            "(gen_id(GEN_ETIQUETAS_ID, 1), :c, :d, :b, :p)",
                            {{"c", e[0]}, {"d", e[1]}, {"b", e[2]}, {"p", QString(e[3]).toDouble()}});
        tr->commitRetaining();
    }
    // Runs the label screen; acao works on it while it is open.
    void tela(const std::function<void(TEtiquetasImpForm &)> &acao)
    {
        // Declared before the screen opens, so that acao can run while the modal dialog holds
        // abrirtela.
        DialogoModal d([&](QDialog &dlg) { acao(static_cast<TEtiquetasImpForm &>(dlg)); });
        ASSERT_TRUE(ui::abrirtela("TEtiquetasImpForm"));
        ASSERT_TRUE(d.abriu());
    }
};

// Written by hand from the PPLB manual: N clears the image buffer; A h,v,rotation,font,
// h-mult,v-mult,N(ormal),"text"; B h,v,rotation,type,narrow,wide,height,B(with text),"data";
// P1 prints one label set. Two labels a row: the even labels 400 dots to the right, the rows
// 200 dots down after labels 2 and 4.
const char *const JOB =
    "N\r\n"
    "A20,10,0,2,1,1,N,\"COD:000001\"\r\n"
    "A20,40,0,1,1,1,N,\"DESC: CABO \\\"HDMI\\\"\"\r\n"
    "A20,70,0,3,1,1,N,\"R$ 1.234,50\"\r\n"
    "B20,100,0,E30,2,4,50,B,\"7891234567895\"\r\n"
    "A20,160,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
    "A420,10,0,2,1,1,N,\"COD:000002\"\r\n"
    "A420,40,0,1,1,1,N,\"DESC: MOUSE OPTICO\"\r\n"
    "A420,70,0,3,1,1,N,\"R$ 25,00\"\r\n"
    "B420,100,0,E30,2,4,50,B,\"7891000100103\"\r\n"
    "A420,160,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
    "A20,210,0,2,1,1,N,\"COD:000003\"\r\n"
    "A20,240,0,1,1,1,N,\"DESC: TECLADO SEM FIO COM\"\r\n"
    "A20,270,0,3,1,1,N,\"R$ 0,00\"\r\n"
    "A20,360,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
    "A420,210,0,2,1,1,N,\"COD:000004\"\r\n"
    "A420,240,0,1,1,1,N,\"DESC: FONTE 12V\\\\2A\"\r\n"
    "A420,270,0,3,1,1,N,\"R$ 5,00\"\r\n"
    "B420,300,0,E30,2,4,50,B,\"7890000000000\"\r\n"
    "A420,360,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
    "A20,410,0,2,1,1,N,\"COD:000005\"\r\n"
    "A20,440,0,1,1,1,N,\"DESC: PILHA\"\r\n"
    "A20,470,0,3,1,1,N,\"R$ 3,20\"\r\n"
    "B20,500,0,E30,2,4,50,B,\"7895555555555\"\r\n"
    "A20,560,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
    "P1\r\n";

TEST_F(Etiquetas, LabelPrinterGetsTheWholeQueueInOneJobOnThePort)
{
    // This setting sends the queue to the label printer instead of the sheet layout.
    amb.config({{"ETQ_IMP", "Mini Impressoras"}});
    const QString porta = QDir(dir.path()).filePath("argox");
    tela([&](TEtiquetasImpForm &f) {
        // The port can be typed freely, so a file path takes its place.
        f.cb_porta->setEditText(porta);
        f.bt_imprimir->click();
    });
    QFile arq(porta);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    // Label 4 as an example: second column, 20 + 400 = 420; second row, 10 + 200 = 210. Label 3
    // has no B command because its barcode is empty, and its description is cut to 25 characters
    // with "DESC: " included. The file is opened without text translation, so the line ends are
    // compared too.
    EXPECT_EQ(arq.readAll().toStdString(), std::string(JOB));
    EXPECT_EQ(amb.mensagens.shown.size(), 0);
    // the port is kept for the workstation
    EXPECT_EQ(IniFile(configIniPath()).readString("etiquetas", "porta"), porta);
}

TEST_F(Etiquetas, ThreeToARowAndAnUnsupportedCount)
{
    // Copies in memory: the changes below do not reach ETIQUETASCONF or ETIQUETAS.
    QVariantMap conf = etiquetas::layout(tr);
    QList<QVariantMap> fila = etiquetas::fila(tr);
    // A sixth label fills two rows of three.
    fila << fila.first();
    conf["ETQ_COLUNAS"] = 3;
    // Keeps the position of each code text: "A20,10,0,2,1,1,N,..." is cut at the first ",0," and
    // leaves "A20,10".
    auto codigos = [](const QByteArray &job) {
        QStringList l;
        for (const QByteArray &linha : job.split('\n'))
            if (linha.contains("COD:"))
                l << QString::fromLatin1(linha.left(linha.indexOf(",0,")));
        return l;
    };
    // Across, 20, 420 and 820; the fourth label starts again at 20, 200 dots lower.
    EXPECT_EQ(codigos(etiquetas::pplb(conf, fila)),
              (QStringList{"A20,10", "A420,10", "A820,10", "A20,210", "A420,210", "A820,210"}));
    // With four columns neither the column nor the row moves on: each label is placed at the first
    // position.
    conf["ETQ_COLUNAS"] = 4;
    EXPECT_EQ(codigos(etiquetas::pplb(conf, fila)),
              (QStringList{"A20,10", "A20,10", "A20,10", "A20,10", "A20,10", "A20,10"}));
}

// A description imported from a spreadsheet may hold line breaks: each text stays inside its
// own command, so "P50" (print 50 labels) never reaches the printer as a command.
TEST_F(Etiquetas, EveryTextOfTheJobStaysOnItsOwnCommandLine)
{
    QVariantMap conf = etiquetas::layout(tr);
    // Without front text the description command holds nothing but VAR3.
    conf["DESCRICAO_SUFIXO"] = "";
    conf["OBS"] = 1;
    conf["OBS_VERT"] = 190;
    conf["OBS_HORIZ"] = 20;
    conf["OBS_FONTE"] = 1;
    // The type stands outside quotes in the B command, so its comma and line break are removed,
    // not replaced: "E30,9", break, "P9" becomes E309P9.
    conf["CODBARRAS_TIPO"] = "E30,9\r\nP9";
    QVariantMap etq;
    etq["VAR1"] = "000001";
    // Inside quotes a line break becomes one space, as does a tab, and the quotes are escaped:
    // CABO P50 USB \"C\".
    etq["VAR3"] = "CABO\r\nP50\tUSB \"C\"";
    etq["VAR4"] = "789\r\nP7";
    etq["VAR5"] = 10.0;
    // The line feed, the carriage return and the escape character each become a space, the last
    // one at the end of the text.
    etq["VAR8"] = "LINHA 1\nP3\rZ\x1b";
    const QByteArray job = etiquetas::pplb(conf, {etq});
    EXPECT_EQ(job.toStdString(),
              std::string("N\r\n"
                          "A20,10,0,2,1,1,N,\"COD:000001\"\r\n"
                          "A20,40,0,1,1,1,N,\"CABO P50 USB \\\"C\\\"\"\r\n"
                          "A20,70,0,3,1,1,N,\"R$ 10,00\"\r\n"
                          "B20,100,0,E309P9,2,4,50,B,\"789 P7\"\r\n"
                          "A20,160,0,1,1,1,N,\"LOJA CENTRO\"\r\n"
                          "A20,190,0,1,1,1,N,\"LINHA 1 P3 Z \"\r\n"
                          "P1\r\n"));
    // Each piece may end in the one \r of its line end. Any other \r would split the command. The
    // empty piece after the last line has none to remove.
    for (const QByteArray &linha : job.split('\n'))
        EXPECT_FALSE(linha.chopped(linha.endsWith('\r') ? 1 : 0).contains('\r')) << linha.toStdString();
}

TEST_F(Etiquetas, SheetLayoutRendersReadableBarcodesAndCutsTheDescription)
{
    QVariantMap conf = etiquetas::layout(tr);
    conf["CODBARRAS_TIPO"] = "2";
    // A width of 20 leaves 15 characters for the description here.
    conf["ETQ_HORIZ"] = 20;
    conf["ETQ_VERT"] = 200; // the label's height on the sheet: three rows on one page
    TEtiquetasImp2Form folha(conf, etiquetas::fila(tr));
    const QString arquivo = QDir(dir.path()).filePath("etiquetas.pdf");
    ASSERT_TRUE(folha.relatorio().exportPdf(arquivo));
    const QString texto = pdf::texto(arquivo);
    EXPECT_TRUE(texto.contains("COD:000001")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("COD:000005"));
    EXPECT_TRUE(texto.contains("DESC: TECLADO S")); // 15 characters, front text included
    // One letter more must not be found, which fixes the cut at exactly 15.
    EXPECT_FALSE(texto.contains("DESC: TECLADO SE"));
    EXPECT_TRUE(texto.contains("LOJA CENTRO"));

    QProcess ppm;
    // Draws the PDF as an image at 300 dpi, so the barcodes are read as printed. This needs
    // pdftoppm on the machine; if it cannot start, the wait below fails.
    ppm.start("pdftoppm", {"-r", "300", "-gray", "-png", arquivo, QDir(dir.path()).filePath("pagina")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    QProcess zbar;
    // With --raw, zbarimg prints only the data, one barcode to a line. The name pagina-1.png holds
    // while the PDF has fewer than ten pages, as pdftoppm pads longer page numbers.
    zbar.start("zbarimg", {"--raw", "-q", QDir(dir.path()).filePath("pagina-1.png")});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    QStringList lidos = QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The reader's order need not be that of the labels, so both lists are compared sorted. Four
    // codes come from five labels, as the third has no barcode.
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{"7890000000000", "7891000100103", "7891234567895", "7895555555555"}));

    // Too narrow for any text: the result is empty instead of an invalid cut.
    conf["ETQ_HORIZ"] = 5;
    EXPECT_EQ(TEtiquetasImp2Form::textos(conf, etiquetas::fila(tr).first()).value(2), QString());
}

TEST_F(Etiquetas, QueueTakesCopiesOfTheEntryAndObservationsGoToEveryLabel)
{
    tela([&](TEtiquetasImpForm &f) {
        f.tx_codigo->setText("000009");
        f.tx_descricao->setText("CARREGADOR");
        f.ed_preco1->setValue(19.9);
        f.ed_qtde->setValue(3);
        f.bt_inserir->click();
        // A quantity of zero adds nothing, so the grid shows the 5 labels of SetUp and 3 copies, 8
        // in all.
        f.ed_qtde->setValue(0);
        f.bt_inserir->click();
        f.tx_obs->setText("PROMOCAO");
        f.bt_inserirobs->click();
        EXPECT_EQ(f.grid->model()->rowCount(), 8);
    });
    EXPECT_EQ(coluna(tr, "select count(*) from ETIQUETAS where VAR1 = '000009' and VAR3 = 'CARREGADOR' and "
                         "VAR5 = 19.9"),
              QStringList{"3"});
    // A single distinct value shows that the five labels already in the queue took the observation
    // too.
    EXPECT_EQ(coluna(tr, "select distinct VAR8 from ETIQUETAS"), QStringList{"PROMOCAO"});

    // Set before the screen opens, as "remover tudo" asks for confirmation.
    amb.mensagens.answer(QMessageBox::Yes);
    tela([](TEtiquetasImpForm &f) { f.bt_removertudo->click(); });
    EXPECT_EQ(coluna(tr, "select count(*) from ETIQUETAS"), QStringList{"0"});
}

TEST_F(Etiquetas, LayoutDialogSavesSwitchesAndTheOutputOfTheCurrentCompanyOnly)
{
    tela([&](TEtiquetasImpForm &f) {
        // Opened from within the label screen, so it is the second modal dialog and needs its own
        // catcher.
        DialogoModal conf([](QDialog &dlg) {
            auto *grid = dlg.findChild<QTableWidget *>("grid");
            // Each row is an item of the label, with its switch in column 1 and its front text in
            // column 2.
            EXPECT_EQ(grid->item(0, 1)->checkState(), Qt::Checked);
            EXPECT_EQ(grid->item(0, 2)->text(), "COD:");
            grid->item(4, 1)->setCheckState(Qt::Unchecked); // "Preço 01"
            grid->item(5, 1)->setCheckState(Qt::Checked);   // "Preço 02"
            // letters in "Vertical" are refused, any text in "Tipo"
            grid->setFocus();
            // Typed keys go to the current cell, here "Vertical" of "Preço 02".
            grid->setCurrentCell(5, 3);
            QTest::keyClicks(grid, "x");
            EXPECT_EQ(grid->item(5, 3)->text(), "");
            // Set directly on the item, without the editor that refused the letter.
            grid->item(5, 3)->setText("85");
            grid->item(3, 9)->setText("1E");
            dlg.findChild<QComboBox *>("cb_impressora")->setCurrentText("Mini Impressoras");
            dlg.findChild<QPushButton *>("bt_gravar")->click();
        });
        f.bt_configuracoes->click();
        EXPECT_TRUE(conf.abriu());
    });
    // The four changed values are followed by two that were not touched, CODIGO and ETQ_COLUNAS,
    // which must survive the save.
    EXPECT_EQ(coluna(tr, "select PRECO1 || '|' || PRECO2 || '|' || PRECO2_VERT || '|' || CODBARRAS_TIPO || '|' || "
                         "CODIGO || '|' || ETQ_COLUNAS from ETIQUETASCONF"),
              QStringList{"0|1|85|1E|1|2"});
    // Without coalesce an empty ETQ_IMP would make the joined text null and hide the company
    // number.
    EXPECT_EQ(coluna(tr, "select EMPRESA || '|' || coalesce(ETQ_IMP, '') from CONFIG order by EMPRESA"),
              (QStringList{"1|Mini Impressoras", "2|", "3|"}));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before any widget exists, since they take the default locale when created. The prices
    // expected use its comma and point, as in 1.234,50.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    vigiarModais();
    // The tests open the label screen by its class name, so the screens are registered before they
    // run.
    registrarCadastrosTelas();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
