// The sale receipt prints: the coupon against a reference file, the 80-column text order, the
// two A4 layouts read back from their PDF, the print menu and the e-mail attachment.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "Pdf.h"
#include "RelVenda.h"
#include "TelasVendas.h"
#include "TextPrint.h"
#include "Vendas.h"

namespace {

// The sale most tests print has a product line of 25.00 and a service of 10.50: subtotal 35.50,
// discount 1.50, total 34.00, due in two parts of 17.00. The temporary folder receives the printed
// files and is removed with the fixture.
class RelVendaTest : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir pasta;
    qint64 idvenda = 0;

    void SetUp() override
    {
        amb.config({{"CAB1", "LOJA DO JOSÉ"}, {"CAB2", "RUA A, 10"}, {"V_MOD_CUPOMCOL", 40}});
        amb.cliente("000001", "JOSÉ", {{"FANTASIA", "ZÉ"}, {"CNPJCPF", "123.456.789-01"}, {"FONE1", "1111"}});
        amb.produto("000010", "CABO ÓTICO", 12.5, 10);
        // The sale is stored before its installments because parcela writes idvenda into them.
        idvenda = venda("000123", "Boleto", 0, 1.5);
        linha("000010", "CABO ÓTICO", 2, 12.5, 25);
        amb.linha("IVENDAS2", "IDIVENDAS2",
                  {{"NSERV", "000003"}, {"DESCRICAO", "INSTALAÇÃO"}, {"QTDE", 1}, {"VALORSERV", 10.5}, {"VALORTOTAL", 10.5},
                   {"NVENDA", "000123"}, {"EMPRESA", 1}});
        parcela("01/02", QDate(2025, 2, 10));
        parcela("02/02", QDate(2025, 3, 12));
        // The receipt port is an ordinary file here, so a test can read back the bytes sent to the
        // printer.
        amb.ini().writeString("geral", "portaimp", pasta.filePath("porta.txt"));
    }
    // The subtotal is fixed at 35.50 whatever lines a test adds; discount and freight are applied
    // to it. With 1.50 and no freight, the percentage is 1.5 / 35.5 = 4.23 and the total 34.00.
    // Returns the generated key, looked up by the sale number.
    qint64 venda(const QString &n, const QString &forma, double frete, double desconto)
    {
        amb.linha("VENDAS", "IDVENDA",
                  {{"NVENDA", n}, {"DATAVENDA", QDate(2025, 1, 10)}, {"HORAVENDA", "09:30"}, {"IDCLIENTE", "000001"},
                   {"NOMECLI", "JOSÉ"}, {"VENDEDOR", "ANA"}, {"FORMAPAGTO", forma}, {"TOTALSUB", 35.5},
                   {"TOTALDESC", desconto}, {"TOTALDESCP", desconto / 35.5 * 100}, {"TOTALFRETE", frete},
                   {"TOTALVENDA", 35.5 - desconto + frete}, {"STATUS", "Faturado"}, {"EMPRESA", 1}});
        return amb.scalar("select IDVENDA from VENDAS where NVENDA = :n", {{"n", n}}).toLongLong();
    }
    // An empty obs is stored as null, not as an empty text. Adding a line does not change the
    // totals in the sale's header.
    void linha(const QString &nprod, const QString &descricao, double qtde, double unit, double total,
               const QString &obs = QString(), const QString &nvenda = "000123")
    {
        amb.linha("IVENDAS", "IDIVENDA",
                  {{"NPROD", nprod}, {"DESCRICAO", descricao}, {"QTDE", qtde}, {"VALORPROD", unit}, {"VALORTOTAL", total},
                   {"OBS", obs.isEmpty() ? QVariant() : QVariant(obs)}, {"NVENDA", nvenda}, {"EMPRESA", 1}});
    }
    void parcela(const QString &p, const QDate &venc)
    {
        amb.linha("FATVENDAS", "IDFATVENDAS",
                  {{"PARCELA", p}, {"FORMAPAGTO", "Boleto"}, {"VENCTO", venc}, {"VALOR", 17.0}, {"NVENDA", "000123"},
                   {"IDVENDA", idvenda}, {"EMPRESA", 1}});
    }
    // A port file that cannot be opened gives an empty array, so a comparison fails normally when
    // nothing was printed.
    QByteArray porta() const
    {
        QFile f(pasta.filePath("porta.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Exports to one fixed name in the temporary folder, so a second call in a test replaces the
    // first file. The check is an EXPECT because the ASSERT macros cannot be used in a function
    // that returns a value.
    QString pdf(report::Report &r)
    {
        const QString arquivo = pasta.filePath("venda.pdf");
        r.showProgress = false;
        EXPECT_TRUE(r.exportPdf(arquivo));
        return pdf::texto(arquivo);
    }
};

TEST_F(RelVendaTest, CupomIgualAoArquivoDeReferencia)
{
    TRelVendaForm rel;
    rel.abrir(idvenda);
    ASSERT_TRUE(rel.sBitBtn3Click());
    // The reference is found through an environment variable that has to name the source folder;
    // when the file cannot be opened, the test stops here.
    QFile referencia(qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR") + "/tests/sales/dados/cupom-venda-40.txt");
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    // Compared byte for byte, so character set, padding and line ends count as well as the words.
    EXPECT_EQ(porta(), referencia.readAll());
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(RelVendaTest, CupomSemFaturasSemDescontoESemVendedor)
{
    // The first sale keeps its two installments but is now paid in cash; the second is a Boleto
    // without installment rows. Both must omit the FATURAS block, each for its own reason.
    amb.exec("update VENDAS set FORMAPAGTO = 'Dinheiro' where IDVENDA = :id", {{"id", idvenda}});
    const qint64 outra = venda("000124", "Boleto", 0, 0);
    amb.exec("update VENDAS set VENDEDOR = null where IDVENDA = :id", {{"id", outra}});
    for (qint64 id : {idvenda, outra}) {
        TRelVendaForm rel;
        rel.abrir(id);
        const QStringList l = rel.linhascupom(40);
        EXPECT_FALSE(l.contains(CentralizarTexto("FATURAS", 40))) << id; // cash, or no plan rows
        // Each side is a yes or no: the line must be missing for the second sale, which has no
        // discount, and present for the first. The salesman line below follows the same pattern.
        EXPECT_EQ(l.filter("DESCONTO ...:").isEmpty(), id == outra);
        EXPECT_EQ(l.filter("VENDEDOR:").isEmpty(), id == outra);
    }
}

TEST_F(RelVendaTest, PortaQueNaoAbreAvisaENaoGrava)
{
    // The folder does not exist, so the port cannot be created. The message has to name the path
    // that failed.
    amb.ini().writeString("geral", "portaimp", pasta.filePath("nao/existe/lp0"));
    TRelVendaForm rel;
    rel.abrir(idvenda);
    EXPECT_FALSE(rel.sBitBtn3Click());
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_TRUE(amb.mensagens.last().text.contains(pasta.filePath("nao/existe/lp0")));
}

TEST_F(RelVendaTest, PedidoTextoLinhasDeEnchimentoCorteEDuasVias)
{
    amb.config({{"CASASDEC_PROD", 4}});
    // 60 letters do not fit the description column, so 40 of them are expected in print. The price
    // appears as 1,5000 because of the four decimals set above, while the line total keeps two.
    linha("000011", QString(60, 'D'), 1, 1.5, 1.5, "NOTA");
    TRelVendaForm rel;
    rel.abrir(idvenda);
    const QStringList uma = rel.linhaspedido(false);
    // The positions below count from the column heading, which keeps them independent of the
    // number of lines above it. indexOf gives -1 when the heading is missing, and the next check
    // stops the test then.
    const int cab = uma.indexOf(QString("Código    Descrição") + QString(36, ' ') + "Qtde   Unitário     Total");
    ASSERT_GT(cab, 0);
    // three lines, then five empty filler lines, then the rule
    EXPECT_EQ(uma.at(cab + 2).left(10), "000010    ");
    EXPECT_EQ(uma.at(cab + 3), "000011    " + QString(40, 'D') + "     1        1,5000      1,50");
    for (int i = 5; i <= 9; ++i)
        EXPECT_TRUE(uma.at(cab + i).isEmpty()) << i;
    EXPECT_EQ(uma.at(cab + 10), QString(80, '-'));
    // 59 blanks and the 21 characters of text end exactly at column 80.
    EXPECT_EQ(uma.at(cab + 11), QString(59, ' ') + "Desconto ...: R$ 1,50");
    // The total is still 34.00 although a line of 1.50 was added: it comes from the sale's header
    // and is not summed from the lines.
    EXPECT_EQ(uma.at(cab + 12), QString(58, ' ') + "TOTAL ......: R$ 34,00");
    EXPECT_EQ(uma.last(), "     " + CentralizarTexto("LOJA DO JOSÉ", 20) + "           Cliente       ");
    EXPECT_EQ(uma.at(5), CentralizarTexto("PEDIDO DE VENDA", 80));

    const QStringList duas = rel.linhaspedido(true);
    // Two copies are the same lines twice with one empty line between them.
    EXPECT_EQ(duas, uma + QStringList{""} + uma);

    // printed as one job to the dot-matrix printer of config.ini, without accents
    amb.ini().writeString("matricial", "nomeimp", pasta.filePath("lp0"));
    // With preview and printer choice turned off, the job goes straight to the file named as the
    // printer.
    amb.ini().writeString("matricial", "visualizaimp", "Não");
    amb.ini().writeString("matricial", "escolhetimpoimp", "Não");
    ASSERT_TRUE(rel.sBitBtn1Click());
    QFile lp(pasta.filePath("lp0"));
    ASSERT_TRUE(lp.open(QIODevice::ReadOnly));
    const QByteArray bytes = lp.readAll();
    // Both copies are in the one job.
    EXPECT_EQ(bytes.count("PEDIDO DE VENDA"), 2);
    EXPECT_TRUE(bytes.contains("Codigo    Descricao"));
}

// 1.234.500,00 in the 80-column order and in the coupon: every digit printed, the description
// cut instead; a line break in a description stays on its line.
TEST_F(RelVendaTest, ValoresGrandesInteirosNoPedidoTextoENoCupom)
{
    linha("000012", "FORNO INDUSTRIAL A GAS COM SEIS QUEIMADORES E DUAS PORTAS", 1, 1234500, 1234500);
    // The line break and the tab each have to come out as one blank: "CABO P50 USB".
    linha("000013", "CABO\r\nP50\tUSB", 1, 2, 2);
    TRelVendaForm rel;
    rel.abrir(idvenda);
    const QStringList pedido = rel.linhaspedido(false);
    for (const QString &l : pedido)
        EXPECT_LE(l.size(), 80) << l.toStdString();
    // The line fills the width exactly: 10 for the code, 40 for the cut description, 4 for the
    // quantity and 13 for each amount make 80.
    EXPECT_TRUE(pedido.contains("000012    FORNO INDUSTRIAL A GAS COM SEIS QUEIMADO   1 1.234.500,00 1.234.500,00"))
        << pedido.join('\n').toStdString();
    EXPECT_TRUE(pedido.contains("000013    CABO P50 USB" + QString(33, ' ') + "1" + QString(10, ' ') + "2,00" + QString(6, ' ') + "2,00"))
        << pedido.join('\n').toStdString();

    const QStringList cupom = rel.linhascupom(40);
    // The coupon writes the amount without thousands separators, 13 characters set to the right in
    // a column of 19.
    EXPECT_TRUE(cupom.contains("1" + QString("R$ 1234500,00").rightJustified(19) + QString("R$ 1234500,00").rightJustified(19)));
    EXPECT_TRUE(cupom.contains("000013    CABO P50 USB"));
    // a narrow coupon: the amounts take room to their left, never lose a digit
    const QStringList estreito = rel.linhascupom(24);
    // This line takes 29 characters on a coupon of 24: it runs over the width so that the amounts
    // stay whole.
    EXPECT_TRUE(estreito.contains("1 R$ 1234500,00 R$ 1234500,00")) << estreito.join('\n').toStdString();
}

TEST_F(RelVendaTest, A4UmaViaFreteDescontoELinhaDeProdutoExcluido)
{
    // This code is not in the product table, so the line has to print from the description stored
    // with the sale.
    linha("999999", "PRODUTO QUE SAIU DO CADASTRO", 1, 0, 0);
    TRelVendaForm rel;
    rel.abrir(idvenda);
    const QString t = pdf(rel.QuickRep3());
    EXPECT_TRUE(t.contains("PEDIDO DE VENDA"));
    EXPECT_TRUE(t.contains("000001 - JOSÉ"));
    EXPECT_TRUE(t.contains("CPF/CNPJ: 123.456.789-01"));
    EXPECT_TRUE(t.contains("PRODUTO QUE SAIU DO CADASTRO"));
    // 1.50 of 35.50 is 4.2253 %, printed with two decimals.
    EXPECT_TRUE(t.contains("[4,23 %] R$ 1,50"));
    EXPECT_FALSE(t.contains("Valor Frete:"));
    EXPECT_TRUE(t.contains("Valor Total:"));
    EXPECT_TRUE(t.contains("10/02/2025"));
    EXPECT_TRUE(t.contains("Assinatura do Cliente"));

    // TOTALDESCP keeps its 4.23, so the missing "%]" shows that the discount is hidden by its
    // amount and not by its percentage.
    amb.exec("update VENDAS set TOTALFRETE = 5, TOTALDESC = 0 where IDVENDA = :id", {{"id", idvenda}});
    TRelVendaForm outra;
    outra.abrir(idvenda);
    const QString u = pdf(outra.QuickRep3());
    EXPECT_TRUE(u.contains("Valor Frete:"));
    EXPECT_FALSE(u.contains("%]"));
}

TEST_F(RelVendaTest, A4DuasViasNumaFolha)
{
    // 30 A and 30 B make 60 characters. In this layout the description is cut at 45, so 15 B must
    // be printed and 16 in a row must not appear.
    linha("000011", QString(30, 'A') + QString(30, 'B'), 1, 1, 1);
    TRelVendaForm rel;
    rel.abrir(idvenda);
    const QString arquivo = pasta.filePath("duas.pdf");
    rel.QuickRep1().showProgress = false;
    ASSERT_TRUE(rel.QuickRep1().exportPdf(arquivo));
    // Both copies have to share one sheet; a layout that grew too tall would give a second page.
    EXPECT_EQ(pdf::paginas(arquivo), 1);
    const QString t = pdf::texto(arquivo);
    EXPECT_EQ(t.count("PEDIDO DE VENDA"), 2);
    EXPECT_TRUE(t.contains("1ª via"));
    EXPECT_TRUE(t.contains("2ª via"));
    EXPECT_EQ(t.count("Forma Pagto:"), 2);
    EXPECT_EQ(t.count(QString(30, 'A') + QString(15, 'B')), 2) << t.toStdString();
    EXPECT_FALSE(t.contains(QString(16, 'B')));
}

TEST_F(RelVendaTest, MenuDoPedidoEEmail)
{
    registrarVendasTelas();
    {
        TVendasForm f;
        f.show();
        QApplication::processEvents();
        QAction *cupom = f.findChild<QAction *>("mi_cupom");
        ASSERT_TRUE(cupom);
        cupom->trigger(); // no order on screen
        ASSERT_FALSE(amb.mensagens.shown.isEmpty());
        EXPECT_EQ(amb.mensagens.last().text, "Selecione um pedido para poder imprimir!");
        EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");

        // The short number finds sale 000123, and with a sale on screen the same menu now reaches
        // the print preview.
        f.sEdit1->setText("123");
        f.sSpeedButton3Click();
        f.findChild<QAction *>("mi_a4_2")->trigger();
        EXPECT_EQ(amb.mensagens.last().kind, ui::Message::PrintPreview);
        f.close();
    }
    DM->VendasQuery->close();
    // renderizarvenda takes no argument: the sale comes from the row open in this query, so it is
    // reopened on the sale after the form is gone.
    DM->VendasQuery->setSQL("select * from VENDAS where IDVENDA = :id");
    DM->VendasQuery->setParam("id", idvenda);
    DM->VendasQuery->open();
    ASSERT_TRUE(documentoemailregistrado("venda"));
    const QString arquivo = renderizarvenda();
    // The attachment's name carries the sale number.
    EXPECT_TRUE(arquivo.endsWith("pedido_000123.pdf"));
    EXPECT_TRUE(pdf::texto(arquivo).contains("Código da Venda:"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // The expected texts use the decimal comma and Brazilian dates, so the locale is fixed instead
    // of taken from the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
