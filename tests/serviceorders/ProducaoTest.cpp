// Production order rules on a real database: raw materials scaled by the batch when a product
// line comes and goes, the costs kept by adding and subtracting, other materials, the grouped
// view and the link keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "Producao.h"

namespace {

// The producao functions work on the shared datasets of DM and return an empty text on success or
// a message on refusal. Every test starts with PAO (batch of 5), FAR at 3.5, OVO at 0.5 and a new
// order already open. The checks then read quantities and costs straight from those datasets,
// mostly before anything is committed.
class Producao_ : public testing::Test {
protected:
    AmbienteOS amb;

    void produto(const QString &nprod, const QString &descr, double custo, double lote = 0)
    {
        amb.exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, PRECOCUSTO, QTDEPRODUCAO, SITUACAO, "
                 "UNCOMPRA) values (gen_id(GEN_PRODUTOS_ID, 1), 1, :n, :d, :c, :l, 'Ativo', 'UN')",
                 {{"n", nprod}, {"d", descr}, {"c", custo}, {"l", lote}});
    }
    void SetUp() override
    {
        produto("PAO", "PAO CASEIRO", 0, 5);
        produto("FAR", "FARINHA", 3.5);
        produto("OVO", "OVO", 0.5);
        producao::abrirnova();
    }
    // Quantities for one batch: 2 of flour and 3 of eggs. Eggs are therefore 1.5 times the flour
    // wherever a test derives one from the other.
    static QList<producao::Materia> bill()
    {
        return {{"FAR", "FARINHA", {}, "KG", 2}, {"OVO", "OVO", {}, "UN", 3}};
    }
    // Returns -1 when the material has no row, which cannot be confused with a quantity of 0. It
    // moves the dataset's current row, and with several product lines it finds just one of the
    // matching rows.
    static double mat(const QString &nprod)
    {
        db::Dataset *d = DM->IProdu2Query;
        return d->locate(QStringList{"NPROD"}, {nprod}) ? d->asFloat("QTDE") : -1;
    }
    // Counts the whole table, not the rows of one order.
    double linhas3() { return amb.scalar("select count(*) from IPRODU3").toInt(); }
    static double custo(const char *c) { return DM->ProducaoQuery->asFloat(c); }
};

TEST_F(Producao_, FlourCaseScalesBothWaysKeepingCosts)
{
    struct Caso {
        double linha, retirar, farinha, farinhaDepois, linhaDepois;
    };
    // 10 units, batch 5, bill 2 of flour: 4; removing 5 leaves 5 and 2. A batch of 2.5 too.
    for (const Caso c : {Caso{10, 5, 4, 2, 5}, Caso{7.5, 2.5, 3, 2, 5}}) {
        SCOPED_TRACE(c.linha);
        // A new order for each case, so that the costs start again from zero.
        producao::abrirnova();
        ASSERT_EQ(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", c.linha, 5, bill()), "");
        DM->IProduQuery->post();
        EXPECT_DOUBLE_EQ(mat("FAR"), c.farinha);
        EXPECT_DOUBLE_EQ(mat("OVO"), c.farinha * 1.5);
        const double antes = custo("VLCUSTOMAT");
        // For 10 units: 4 x 3.5 + 6 x 0.5 = 17. For 7.5 units: 3 x 3.5 + 4.5 x 0.5 = 12.75. There
        // is no labour or other material yet, so the total is the same figure.
        EXPECT_DOUBLE_EQ(antes, c.farinha * 3.5 + c.farinha * 1.5 * 0.5);
        EXPECT_DOUBLE_EQ(custo("VLCUSTOTOTAL"), antes);

        ASSERT_EQ(producao::retirarproduto(c.retirar), "");
        EXPECT_DOUBLE_EQ(DM->IProduQuery->asFloat("QTDE"), c.linhaDepois);
        EXPECT_DOUBLE_EQ(mat("FAR"), c.farinhaDepois);
        // A unit of flour goes with 1.5 of eggs, worth 4.25 together. The first case removes 2 of
        // flour, 8.5, and the second 1, 4.25; both end at 8.5.
        const double removido = (c.farinha - c.farinhaDepois) * (3.5 + 1.5 * 0.5);
        EXPECT_NEAR(custo("VLCUSTOMAT"), antes - removido, 1e-9);
    }
}

TEST_F(Producao_, RemovingMoreThanTheLineTakesItsMaterialsAndBillRows)
{
    ASSERT_EQ(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", 10, 5, bill()), "");
    DM->IProduQuery->post();
    ASSERT_EQ(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", 5, 5, bill()), "");
    DM->IProduQuery->post();
    // Two lines with two bill rows each: a repeated product makes a second line and is not merged.
    EXPECT_EQ(linhas3(), 4);

    // two lines, one grouped row per material
    db::Query ag(DM->Database, DM->IProdu2Query->transaction());
    // The query shares the materials' transaction, so it sees rows that are not committed yet.
    producao::carregaragrupado(&ag, DM->ProducaoQuery->asString("ID"));
    ag.fetchAll();
    ASSERT_EQ(ag.recordCount(), 2);
    EXPECT_EQ(ag.valueAt(0, "NPROD").toString(), "FAR");
    // 4 from the first line and 2 from the second, and 6 x 3.5 = 21.
    EXPECT_DOUBLE_EQ(ag.valueAt(0, "QTDE").toDouble(), 6);
    EXPECT_DOUBLE_EQ(ag.valueAt(0, "VLTOTAL").toDouble(), 21);

    DM->IProduQuery->first();
    // 20 exceeds the 10 of this line. The line is removed whole, and the surplus is not taken from
    // the other line of the same product.
    ASSERT_EQ(producao::retirarproduto(20), "");
    EXPECT_EQ(DM->IProduQuery->recordCount(), 1);
    EXPECT_EQ(DM->IProdu2Query->recordCount(), 2);
    EXPECT_EQ(linhas3(), 2);
    EXPECT_NEAR(custo("VLCUSTOMAT"), 2 * 3.5 + 3 * 0.5, 1e-9);
}

TEST_F(Producao_, PartialRemovalNeedsABatchSizeButWholeRemovalDoesNot)
{
    ASSERT_EQ(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", 10, 5, bill()), "");
    DM->IProduQuery->post();
    // The batch is zeroed after the line went in, so the scaling of a partial removal has nothing
    // to divide by. The refusal must leave the flour at 4.
    amb.exec("update PRODUTOS set QTDEPRODUCAO = 0 where NPROD = 'PAO'");
    EXPECT_NE(producao::retirarproduto(5), "");
    EXPECT_DOUBLE_EQ(mat("FAR"), 4);
    ASSERT_EQ(producao::retirarproduto(10), "");
    EXPECT_TRUE(DM->IProduQuery->isEmpty());
    EXPECT_TRUE(DM->IProdu2Query->isEmpty());
    EXPECT_DOUBLE_EQ(custo("VLCUSTOMAT"), 0);
    // and a bill without a batch size is refused up front
    EXPECT_NE(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", 10, 0, bill()), "");
    EXPECT_NE(producao::incluirproduto("PAO", "PAO CASEIRO", "UN", 0, 5, bill()), "");
}

TEST_F(Producao_, OtherMaterialsSumIntoOneRowAndComeOffByQuantity)
{
    // Labour is set beforehand so that the total shows it being kept while other materials come
    // and go.
    DM->ProducaoQuery->setValue("VLCUSTOMAOOBRA", 50.0);
    ASSERT_EQ(producao::incluiroutro("OVO", "OVO", "UN", 4, 0.5), "");
    // The second inclusion brings a new price, and the whole row is valued at it: 6 x 1.0 = 6, not
    // 4 x 0.5 + 2 x 1.0 = 4.
    ASSERT_EQ(producao::incluiroutro("OVO", "OVO", "UN", 2, 1.0), "");
    ASSERT_EQ(DM->IProdu3Query->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IProdu3Query->asFloat("QTDE"), 6);
    EXPECT_DOUBLE_EQ(custo("VLCUSTOOUT"), 6);
    EXPECT_DOUBLE_EQ(custo("VLCUSTOTOTAL"), 56);
    ASSERT_EQ(producao::retiraroutro(1.5), "");
    EXPECT_DOUBLE_EQ(DM->IProdu3Query->asFloat("QTDE"), 4.5);
    EXPECT_DOUBLE_EQ(custo("VLCUSTOOUT"), 4.5);
    // 9 is more than the 4.5 left, so the row goes and the labour alone remains in the total.
    ASSERT_EQ(producao::retiraroutro(9), "");
    EXPECT_TRUE(DM->IProdu3Query->isEmpty());
    EXPECT_DOUBLE_EQ(custo("VLCUSTOTOTAL"), 50);
}

TEST_F(Producao_, LinkKeysDifferWithinTheSameSecond)
{
    QSet<QString> chaves;
    // Fifty orders opened in a tight loop fall largely within the same instant, so a key made from
    // the time alone would repeat.
    for (int i = 0; i < 50; ++i) {
        producao::abrirnova();
        chaves.insert(DM->ProducaoQuery->asString("ID"));
    }
    EXPECT_EQ(chaves.size(), 50);
    EXPECT_NE(producao::chavelinha("PAO"), producao::chavelinha("PAO"));
}

TEST_F(Producao_, TypedQuantities)
{
    double q = 0;
    EXPECT_TRUE(producao::lerquantidade("2,5", q));
    EXPECT_DOUBLE_EQ(q, 2.5);
    // The dot groups thousands and the comma marks the decimals, as in Brazilian notation.
    EXPECT_TRUE(producao::lerquantidade("1.000,25", q));
    EXPECT_DOUBLE_EQ(q, 1000.25);
    EXPECT_FALSE(producao::lerquantidade("abc", q));
    EXPECT_FALSE(producao::lerquantidade("", q));
}

} // namespace

// The exit status is that of the test run, so a failed check makes the program fail.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
