// Products used in service orders: the list with its sale and cost totals, the groups per
// order and the filters, read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include "DialogoModal.h"
#include "GeraRelOSs.h"
#include "GeraRelOSsProd.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

// Seeds service orders, products and order lines for two companies, then drives the report dialog
// and checks the text of the PDF it previews. SetUp runs before each test, after the base class
// has logged in and hooked the preview recorder, and gerar clicks the button and hands back the
// newest recorded text. The totals expected by the tests are sums over the seed rows, so a changed
// quantity, value or cost there changes them too.
class ProdOS : public Relatorios {
protected:
    void SetUp() override
    {
        Relatorios::SetUp();
        for (const char *s : {"Aberta", "Concluída"})
            exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, 1)",
                 {{"s", QString::fromUtf8(s)}});
        // Company 1 gets one order of today, worth 2 × 10 + 1 × 80 = 100, and one ten days old,
        // worth 3 × 12 = 36; the date filter has to tell them apart.
        const int os1 = os(1, "000001", "10", "ANA LIMA", "Aberta", hoje());
        const int os2 = os(1, "000002", "101", "BETO SOUZA", "Concluída", hoje().addDays(-10));
        // Repeats the order number and customer code of the first order, so only the company or
        // IDORDEM separates the two.
        const int filial = os(2, "000001", "10", "DA FILIAL", "Aberta", hoje());
        produto(1, "P1", "CABO HDMI", "CABOS", 4);
        // "P10" begins with "P1": a filter by prefix would let its 80,00 in and give 136,00
        // instead of 56,00.
        produto(1, "P10", "FONTE ATX", "FONTES", 50);
        // The same code costs 3 here and 4 in company 1, so a cost looked up without the company
        // shows up as a wrong value.
        produto(2, "P1", "CABO HDMI", "CABOS", 3);
        linha(1, os1, "P1", "Cabo HDMI", 2, 10);
        linha(1, os1, "P10", "FONTE ATX", 1, 80);
        linha(1, os1, "GONE", "PRODUTO APAGADO", 1, 999); // no such product: left out
        linha(1, os2, "P1", "CABO HDMI 2M", 3, 12);
        linha(2, filial, "P1", "CABO HDMI", 1, 15);
    }

    static int os(int empresa, const QString &nordem, const QString &cod, const QString &nome, const QString &situacao,
                  const QDate &cadastro)
    {
        // The key is drawn before the insert because the caller needs it to attach lines to the
        // order.
        const int id = db::Query::scalar(DM->Transaction, "select gen_id(GEN_ORDEMSERVICO_ID, 1) from RDB$DATABASE").toInt();
        exec("insert into ORDEMSERVICO (IDORDEM, EMPRESA, NORDEM, IDCLIENTE, NOMECLIENTE, SITUACAO, DATACADASTRO, "
             "DESCRICAO, NSERIE) values (:id, :e, :n, :c, :nome, :s, :d, 'NOTEBOOK', :sn)",
             {{"id", id}, {"e", empresa}, {"n", nordem}, {"c", cod}, {"nome", nome}, {"s", situacao}, {"d", cadastro}, {"sn", "SN-" + nordem}});
        return id;
    }
    static void produto(int empresa, const QString &nprod, const QString &descricao, const QString &grupo, double custo)
    {
        exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, GRUPO, PRECOCOMPRA) values "
             "(gen_id(GEN_PRODUTOS_ID, 1), :e, :n, :d, :g, :c)",
             {{"e", empresa}, {"n", nprod}, {"d", descricao}, {"g", grupo}, {"c", custo}});
    }
    static void linha(int empresa, int idordem, const QString &nprod, const QString &descricao, double qtde, double valor)
    {
        // Lines hang on IDORDEM, since NORDEM repeats between companies. The stored total is
        // worked out here, for example 3 × 12 = 36.
        exec("insert into OSPROD (IDOSPROD, EMPRESA, IDORDEM, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
             "(gen_id(GEN_OSPROD_ID, 1), :e, :o, :n, :d, :q, :v, :t)",
             {{"e", empresa}, {"o", idordem}, {"n", nprod}, {"d", descricao}, {"q", qtde}, {"v", valor}, {"t", qtde * valor}});
    }

    QString gerar(TGeraRelOSsProdForm &d)
    {
        // Emptied first, so a click that brings no preview answers an empty text and not that of
        // the previous run.
        previews.clear();
        d.sBitBtn1->click();
        return previews.isEmpty() ? QString() : previews.last();
    }
};

TEST_F(ProdOS, ListaComTotaisDeVendaECustoEPrecoDeCustoDesmarcado)
{
    auto d = dialogo<TGeraRelOSsProdForm>();
    // Brings both seeded situations into the report, which the total of 136,00 needs; the second
    // click further down takes them out again.
    d->sCheckBox1->click();
    QString t = gerar(*d);
    EXPECT_TRUE(t.contains("RELATÓRIO DE ORDENS DE SERVIÇOS (PRODUTOS)")) << t.toStdString();
    // The pattern allows any run of spaces or line breaks between columns, as text read from a PDF
    // has no fixed spacing. The last value is the unit cost, 4,00, not 2 × 4.
    EXPECT_TRUE(tem(t, "000001\\s+05/03/2026\\s+P1\\s+Cabo HDMI\\s+2\\s+R\\$ 10,00\\s+R\\$ 20,00\\s+R\\$ 4,00"))
        << t.toStdString();
    EXPECT_FALSE(t.contains("PRODUTO APAGADO"));
    EXPECT_FALSE(t.contains("R$ 15,00")); // the other company's line
    // cost: 2 × 4 + 1 × 50 + 3 × 4; sale: 20 + 80 + 36
    EXPECT_TRUE(tem(t, "TOTAL DE CUSTO:\\s+R\\$ 70,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "TOTAL DE VENDA:\\s+R\\$ 136,00"));
    EXPECT_TRUE(t.contains("VLR CUSTO"));

    // Hiding the cost must drop its heading, its values and its total together, and leave the sale
    // total as it was.
    d->sCheckBox2->setChecked(false);
    t = gerar(*d);
    EXPECT_FALSE(t.contains("VLR CUSTO")) << t.toStdString();
    EXPECT_FALSE(t.contains("TOTAL DE CUSTO"));
    EXPECT_FALSE(t.contains("R$ 4,00"));
    EXPECT_TRUE(tem(t, "TOTAL DE VENDA:\\s+R\\$ 136,00"));

    // no situation checked: headings and zero totals only
    d->sCheckBox1->click();
    t = gerar(*d);
    EXPECT_FALSE(t.contains("000001")) << t.toStdString();
    EXPECT_TRUE(tem(t, "TOTAL DE VENDA:\\s+R\\$ 0,00"));
}

TEST_F(ProdOS, FiltrosDeProdutoClienteEData)
{
    auto d = dialogo<TGeraRelOSsProdForm>();
    d->sCheckBox1->click();
    struct Caso {
        const char *produto;
        const char *codigo;
        const char *cliente;
        int data; // 0 none, 1 opening
        // A piece of a regular expression, hence the escaped dollar sign.
        const char *venda;
    } casos[] = {
        {"cabo hdmi", "", "", 0, "R\\$ 56,00"}, // any case, anywhere: both HDMI lines of company 1
        {"", "P1", "", 0, "R\\$ 56,00"},        // the code exactly, not "P10"
        {"", "", "beto", 0, "R\\$ 36,00"},
        {"", "", "", 1, "R\\$ 100,00"},          // opened today
    };
    for (const Caso &c : casos) {
        // Every round sets all four filters, so nothing is left over from the case before. The
        // 56,00 of the first two cases is 2 × 10 + 3 × 12.
        d->sEdit3->setText(QString::fromUtf8(c.produto));
        d->sEdit4->setText(QString::fromLatin1(c.codigo));
        d->tx_nome_cli->setText(QString::fromLatin1(c.cliente));
        d->sRadioGroupDATA->button(c.data)->click();
        const QString t = gerar(*d);
        EXPECT_TRUE(tem(t, QStringLiteral("TOTAL DE VENDA:\\s+") + QString::fromLatin1(c.venda)))
            << c.produto << c.codigo << c.cliente << t.toStdString();
    }
}

TEST_F(ProdOS, AgrupadoUmGrupoPorOrdemComASomaDasLinhasImpressas)
{
    auto d = dialogo<TGeraRelOSsProdForm>();
    d->sEdit1->clear(); // every company: the two orders "000001" stay apart
    d->sEdit2->clear();
    d->sCheckBox1->click();
    // Starts from an order other than 1, so that the reset made by choosing the grouped layout can
    // be seen.
    d->setOrdem(4);
    d->sComboBox1->setCurrentIndex(1);
    EXPECT_EQ(d->ordem(), 1);
    EXPECT_FALSE(d->rg_ordem->isEnabled());
    QString t = gerar(*d);
    // The (?s) lets the dot cross line breaks, so the fields of one group can be matched in
    // sequence.
    EXPECT_TRUE(tem(t, "(?s)Nº DA OS:\\s+000001.*ANA LIMA.*NOTEBOOK\\s+Nº DE SERIE:\\s+SN-000001")) << t.toStdString();
    // The order's last line, its group and its unit cost, followed by the sum of the order: 20 +
    // 80 = 100.
    EXPECT_TRUE(tem(t, "R\\$ 80,00\\s+FONTES\\s+R\\$ 50,00\\s+R\\$ 100,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "(?s)DA FILIAL.*R\\$ 15,00\\s+CABOS\\s+R\\$ 3,00\\s+R\\$ 15,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "(?s)BETO SOUZA.*R\\$ 36,00\\s+CABOS\\s+R\\$ 4,00\\s+R\\$ 36,00"));
    // Grouping by order number alone would merge the two "000001" and give 2.
    EXPECT_EQ(t.count("Nº DA OS:"), 3);
    EXPECT_FALSE(t.contains("TOTAL DE VENDA"));

    // the product filter keeps part of an order: its sum covers the lines printed
    d->sEdit3->setText("fonte");
    // Only the FONTE ATX line is left, so the sum falls from 100,00 to 80,00.
    t = gerar(*d);
    EXPECT_EQ(t.count("Nº DA OS:"), 1) << t.toStdString();
    EXPECT_TRUE(tem(t, "FONTES\\s+R\\$ 50,00\\s+R\\$ 80,00"));

    // Leaving the grouped layout unlocks the choice of order but does not bring back the 4 set
    // earlier.
    d->sComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(d->rg_ordem->isEnabled());
    EXPECT_EQ(d->ordem(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Set before any dialog exists, so formatting that follows the default locale does not depend
    // on the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
