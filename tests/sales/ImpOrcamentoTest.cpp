// The quotation prints: the settings kept in config.ini, the coupon model written to the port,
// the A4 form read back from its PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "ImpOrcamento.h"
#include "ImpOrcamentoConfig.h"
#include "Pdf.h"
#include "TelasVendas.h"
#include "TextPrint.h"
#include "db/Dataset.h"

namespace {

// Every test works on quotation 000005, which has one product line and one service line. The
// temporary folder receives both the PDF and the text sent to the printer port, so each print can
// be read back and compared.
class ImpOrcamentoTest : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir pasta;
    qint64 id = 0;

    void SetUp() override
    {
        // The coupon is 40 columns wide and product prices have three decimals. With both tax
        // switches on, the A4 form prints the total with taxes.
        amb.config({{"CAB1", "LOJA"}, {"V_MOD_CUPOMCOL", 40}, {"CASASDEC_PROD", 3}, {"O_CALCIPI", "S"}, {"O_CALCICMSST", "S"}});
        // Products 3 plus services 50 less the discount of 10 give 43; VALORTOTAL3 is 2.5 higher.
        // The two totals differ so that a test can tell which one was printed, and the zero
        // freight lets it check that the freight line is left out.
        amb.linha("ORCAMENTO", "IDORCAMENTO",
                  {{"NORCAMENTO", "000005"}, {"DATA", QDate(2025, 1, 10)}, {"NOMECLI", "JOÃO"}, {"VALORPROD", 3.0},
                   {"VALORSERV", 50.0}, {"VLFRETE", 0.0}, {"DESCONTO", 10.0}, {"VALORTOTAL2", 43.0}, {"VALORTOTAL3", 45.5},
                   {"EMPRESA", 1}});
        id = amb.scalar("select IDORCAMENTO from ORCAMENTO where NORCAMENTO = '000005'").toLongLong();
        amb.linha("IORCAMENTO", "IDIORCAMENTO",
                  {{"NPROD", "000010"}, {"DESCRICAO", "PARAFUSO"}, {"QTDE", 2.0}, {"VALORPROD", 1.5}, {"VALORTOTAL", 3.0},
                   {"UN", "UN"}, {"OBS", "AÇO INOX"}, {"NORCAMENTO", "000005"}, {"EMPRESA", 1}});
        amb.linha("IORCAMENTO2", "IDIORCAMENTO2",
                  {{"NSERV", "000003"}, {"DESCRICAO", "MONTAGEM"}, {"QTDE", 1.0}, {"VALORSERV", 50.0}, {"VALORTOTAL", 50.0},
                   {"NORCAMENTO", "000005"}, {"EMPRESA", 1}});
        // The settings form and renderizarorcamento are given no id by the tests, so the shared
        // dataset is left open on this quotation.
        DM->OrcamentosQuery->close();
        DM->OrcamentosQuery->setSQL("select * from ORCAMENTO where IDORCAMENTO = :id");
        DM->OrcamentosQuery->setParam("id", id);
        DM->OrcamentosQuery->open();
        // A plain file stands as the printer port, which lets the test read back the bytes of the
        // coupon.
        amb.ini().writeString("geral", "portaimp", pasta.filePath("porta.txt"));
    }
    // Builds a new report for each call and writes to the same path, so the text returned belongs
    // to the latest options and data. It uses EXPECT_TRUE because the ASSERT macros cannot be used
    // in a function that returns a value.
    QString pdf(const OpcoesOrcamento &o)
    {
        TImpOrcamentoForm rel;
        rel.abrir(id, o);
        const QString arquivo = pasta.filePath("orc.pdf");
        rel.QuickRep1().showProgress = false;
        EXPECT_TRUE(rel.QuickRep1().exportPdf(arquivo));
        return pdf::texto(arquivo);
    }
};

TEST_F(ImpOrcamentoTest, ConfiguracoesNoConfigIniECupomNaPorta)
{
    {
        // The first form lives in its own block and is gone before the second one opens, so what
        // the second shows has to come from config.ini.
        TImpOrcamentoConfigForm f;
        f.show();
        QApplication::processEvents();
        // a fresh config.ini: the print's own titles, every column, no signature, "A4 1 via"
        EXPECT_EQ(f.sEdit1->text(), "ORÇAMENTO");
        EXPECT_EQ(f.sEdit2->text(), "ITENS");
        EXPECT_EQ(f.sEdit3->text(), "SERVIÇOS");
        EXPECT_EQ(f.sEdit4->text(), "Observações Finais");
        for (QCheckBox *c : {f.sCheckBox1, f.sCheckBox2, f.sCheckBox3, f.sCheckBox4, f.sCheckBox5, f.sCheckBox8,
                             f.sCheckBox9, f.sCheckBox10, f.sCheckBox11, f.sCheckBox12})
            EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
        EXPECT_FALSE(f.sCheckBox6->isChecked());
        EXPECT_FALSE(f.sCheckBox7->isChecked());
        EXPECT_EQ(f.sComboBox1->currentText(), "A4 1 via");
        f.sCheckBox2->setChecked(false);
        f.sCheckBox6->setChecked(true);
        f.sComboBox1->setCurrentText("Cupom");
        f.sBitBtn1->click(); // closing without printing keeps the choices
    }
    // A ticked box is stored as -1 and an unticked one as 0.
    EXPECT_EQ(amb.ini().readString("orcamento", "itens_cod"), "-1");
    EXPECT_EQ(amb.ini().readString("orcamento", "itens_un"), "0");
    // The word True must also be read as ticked, which the second form shows in sCheckBox7.
    amb.ini().writeString("orcamento", "ass_emitente", "True");

    TImpOrcamentoConfigForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.sEdit1->text(), "ORÇAMENTO");
    EXPECT_TRUE(f.sCheckBox7->isChecked());
    // The model is still the "Cupom" chosen in the first form, so this prints to the port file
    // instead of an A4 page.
    f.sBitBtn4Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    QFile porta(pasta.filePath("porta.txt"));
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromLatin1(porta.readAll()).split("\r\n");
    EXPECT_EQ(l.at(5), CentralizarTexto(QString::fromUtf8("ORÇAMENTO"), 40));
    // The accent of JOÃO is dropped in the coupon's customer line.
    EXPECT_EQ(l.at(8), "CLIENTE: JOAO");
    // The three headings and their gaps fill the width exactly: 4 + 7 + 11 + 10 + 8 = 40.
    EXPECT_EQ(l.at(11), "QTDE" + QString(7, ' ') + "VL UNITARIO" + QString(10, ' ') + "VL TOTAL");
    EXPECT_EQ(l.at(13), "000010    PARAFUSO");
    // The coupon shows the unit price with two decimals, although the product setting asks for
    // three and the A4 form follows it.
    EXPECT_EQ(l.at(14), "2" + CompletarEsquerda("R$ 1,50", 19) + CompletarEsquerda("R$ 3,00", 19));
    // Services follow the products directly, with no heading between them.
    EXPECT_EQ(l.at(15), "000003    MONTAGEM");
    EXPECT_TRUE(l.contains("DESCONTO ...: R$ 10,00"));
    // The coupon's total is VALORTOTAL3, 45.50, and not the 43.00 of VALORTOTAL2.
    EXPECT_TRUE(l.contains("TOTAL ......: R$ 45,50"));
    // The quotation has no seller, so that line is left out altogether.
    EXPECT_FALSE(l.filter("VENDEDOR").size());
    // The customer's signature was ticked in the first form and the issuer's was written straight
    // to config.ini; both must be printed.
    EXPECT_TRUE(l.contains(CentralizarTexto("ASSINATURA DO CLIENTE", 40)));
    EXPECT_TRUE(l.contains(CentralizarTexto("ASSINATURA DO EMITENTE", 40)));
}

TEST_F(ImpOrcamentoTest, A4BlocosTotaisEmpilhadosEImpostos)
{
    OpcoesOrcamento o;
    o.titulo.clear();
    const QString t = pdf(o);
    EXPECT_TRUE(t.contains(" - Nº 000005")); // an empty title leaves the number alone
    EXPECT_TRUE(t.contains("R$ 1,500"));      // three decimals of the product price
    EXPECT_TRUE(t.contains("Observações:"));
    EXPECT_TRUE(t.contains("AÇO INOX"));
    EXPECT_TRUE(t.contains("MONTAGEM"));
    EXPECT_FALSE(t.contains("Frete / Deslocamento:"));
    EXPECT_TRUE(t.contains("Total c/ Impostos:"));
    EXPECT_LT(t.indexOf("Desconto:"), t.indexOf("Valor Total:"));

    // With both taxes switched off and the product lines deleted, the second PDF must lose the tax
    // total and the whole product block while the services stay.
    amb.config({{"O_CALCIPI", "N"}, {"O_CALCICMSST", "N"}});
    amb.exec("delete from IORCAMENTO");
    const QString u = pdf(o);
    EXPECT_FALSE(u.contains("Total c/ Impostos:"));
    EXPECT_FALSE(u.contains("ITENS"));
    EXPECT_TRUE(u.contains("SERVIÇOS"));

}

// A workstation that never opened the print settings mails the quotation whole: title,
// columns and prices; an empty value typed in the settings stays empty.
TEST_F(ImpOrcamentoTest, OrcamentoPorEmailDeUmConfigIniVazio)
{
    // The defaults are under test here, so a section left in config.ini would make the checks
    // below meaningless.
    ASSERT_FALSE(amb.ini().hasSection("orcamento"));
    registrarVendasTelas();
    ASSERT_TRUE(documentoemailregistrado("orcamento"));
    const QString arquivo = renderizarorcamento();
    // The file name carries the quotation's number.
    EXPECT_TRUE(arquivo.endsWith("orcamento_000005.pdf"));
    const QString t = pdf::texto(arquivo);
    for (const char *trecho : {"ORÇAMENTO - Nº 000005", "ITENS", "SERVIÇOS", "Código/Item", "UN", "Unitário", "Qtde.",
                               "Valor Total", "000010", "R$ 1,500", "R$ 3,00", "000003", "R$ 50,00",
                               "Observações Finais"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(trecho))) << trecho << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("Assinatura do Cliente"));

    amb.ini().writeString("orcamento", "titulo", "");
    amb.ini().writeString("orcamento", "itens_unitario", "0");
    // A key that exists but is empty gives an empty title, while the missing title of the items
    // falls back to "ITENS". Index 2 is the unit price column just switched off; index 3 has no
    // key and stays on.
    const OpcoesOrcamento o = OpcoesOrcamento::ler(amb.ini());
    EXPECT_TRUE(o.titulo.isEmpty());
    EXPECT_FALSE(o.itens[2]);
    EXPECT_TRUE(o.itens[3]);
    EXPECT_EQ(o.titulo_itens, "ITENS");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Amounts such as R$ 1,500 depend on the Brazilian decimal comma, so the locale is set before
    // the tests run.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
