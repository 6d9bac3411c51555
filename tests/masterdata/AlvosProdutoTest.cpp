// What the product picker writes into the production order, the bill of materials and the
// purchase order, on real database files.
#include <gtest/gtest.h>

#include <QApplication>

#include "AlvosProduto.h"
#include "Cadastros.h"
#include "DM.h"
#include "DialogoModal.h"
#include "Produtos.h"

namespace {

// Each test starts with a product, 000100, whose bill of materials takes 3 of 000200 and 20 of
// 000300, tied to it by NPRODORIGI, and with a production order header being entered.
class Alvos : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void SetUp() override
    {
        gravarproduto(tr, {"000100", "MESA", 1, {{"QTDEPRODUCAO", 6}, {"UNCOMPRA", "UN"}, {"PRODUCAOESCOLHA", "N"}}});
        gravarproduto(tr, {"000200", "TABUA", 1, {{"PRECOCUSTO", 10.0}}});
        gravarproduto(tr, {"000300", "PREGO", 1, {{"PRECOCUSTO", 0.1}}});
        gravarlinha(tr, "IPRODUP", "IDIPRODUP", {{"NPROD", "000200"}, {"DESCRICAO", "TABUA"}, {"QTDE", 3.0}, {"UN", "UN"},
                                                 {"NPRODORIGI", "000100"}, {"EMPRESA", 1}});
        gravarlinha(tr, "IPRODUP", "IDIPRODUP", {{"NPROD", "000300"}, {"DESCRICAO", "PREGO"}, {"QTDE", 20.0}, {"UN", "UN"},
                                                 {"NPRODORIGI", "000100"}, {"EMPRESA", 1}});
        tr->commitRetaining();
        db::Dataset *cab = novalinha(DM->ProducaoQuery);
        cab->setValue("ID", "PRODUCAO-1");
        cab->setValue("VLCUSTOMAT", 0.0);
        for (db::Dataset *d : {DM->IProduQuery, DM->IProdu2Query, DM->IProdu3Query, DM->IProdu4Query}) {
            d->close();
            // Takes the table and key names from each dataset itself. The filter on key 0 opens it
            // without rows but ready to receive them.
            d->setSQL(QString("select * from %1 where %2 = 0").arg(d->updateTable(), d->keyField()));
            d->open();
        }
    }

    // The reference is valid only until the next call, which replaces the query behind it. An
    // unknown code gives an open query without rows.
    db::Query &produto(const QString &nprod)
    {
        m_p = std::make_unique<db::Query>(DM->Database, tr);
        m_p->setSQL("select * from PRODUTOS where NPROD = :n");
        m_p->setParam("n", nprod);
        m_p->open();
        return *m_p;
    }
    std::unique_ptr<db::Query> m_p;
};

TEST_F(Alvos, SupplierCodeAssociatedWithAnImportedLine)
{
    gravarproduto(tr, {"000400", "PARAFUSO", 1, {{"UNVENDA", "PC"}, {"FATCONVERSAO", 50.0}}});
    db::Dataset *c = novalinha(DM->ComprasQuery);
    c->setValue("CODFORNECEDOR", "0003");
    c->setValue("FORNECEDOR", "ALFA");
    db::Dataset *i = novalinha(DM->ICompraQuery);
    // The line as imported: NPROD "0" stands for no product yet, and the description and code are
    // the supplier's.
    for (const auto &[k, v] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"NPROD", "0"}, {"DESCRICAO", "PARAF SEXT"}, {"CODFORNE", "A-77"}, {"QTDE", 2.0}, {"VALORPROD", 40.0}})
        i->setValue(k, v);
    i->post();
    QString codforne = "A-77";
    // Queued before the call, which asks for the supplier code while it runs.
    amb.mensagens.answerText("A-77X");
    ASSERT_TRUE(alvosprod::comprasassociar(produto("000400"), codforne));
    // The variable is passed by reference and comes back with the code as edited.
    EXPECT_EQ(codforne, "A-77X");
    EXPECT_EQ(i->asString("NPROD"), "000400");
    EXPECT_EQ(i->asString("DESCRICAO"), "PARAFUSO");
    EXPECT_EQ(i->asString("UNENT"), "PC");
    // The 2 units bought times the product's conversion factor of 50 give 100 entering stock.
    EXPECT_DOUBLE_EQ(i->asFloat("QTDEENT"), 100.0);
    // The price stored for the supplier is the line's 40, not divided by the factor.
    EXPECT_EQ(linhas(tr, "select CODIGO, CODIGOFORNE, IDFORNECEDOR, PRECO from PRODUTOSFORNE"),
              QStringList{"000400|A-77X|0003|40"});

    // cancelled: nothing written
    amb.mensagens.answerText("", false);
    // The count stays at 1, the row left by the first association.
    EXPECT_FALSE(alvosprod::comprasassociar(produto("000400"), codforne));
    EXPECT_EQ(linhas(tr, "select count(*) from PRODUTOSFORNE"), QStringList{"1"});
}

} // namespace

int main(int argc, char **argv)
{
    // Stays alive until RUN_ALL_TESTS() returns, since the tests create widgets.
    QApplication app(argc, argv);
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
