// The municipalities a database comes with, and the city picker over them.
#include <gtest/gtest.h>

#include <QTest>

#include "BuscaCid.h"
#include "Clientes.h"
#include "DialogoModal.h"
#include "Upgrade.h"
#include "ui/DBControls.h"

namespace {

// Checks the municipality table a database is filled with, then drives the city picker over it.
// The fixture loads the table through carregarcidades before a test body runs, and nomes turns the
// picker's result into "name/UF" strings for comparison. The picker is first searched directly,
// with uff as the state filter, and then run modally by keyboard while the customer and supplier
// datasets hold a new row, so that both must receive the chosen city.
class Cidades : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override { ASSERT_GT(carregarcidades(DM->Transaction), 0); }

    static QStringList nomes(TBuscaCidForm &f)
    {
        QStringList n;
        for (int r = 0; r < f.BuscaQuery->recordCount(); ++r)
            n << f.BuscaQuery->valueAt(r, "NOME").toString() + "/" + f.BuscaQuery->valueAt(r, "UF").toString();
        return n;
    }
};

TEST_F(Cidades, TheDatabaseComesWithTheMunicipalitiesUnderTheirOfficialCodes)
{
    db::Transaction *tr = DM->Transaction;
    EXPECT_EQ(db::Query::scalar(tr, "select count(*) from CIDADES").toInt(), 5571);
    EXPECT_EQ(db::Query::scalar(tr, "select count(distinct UF) from CIDADES").toInt(), 27);
    const struct {
        int id;
        const char *nome;
        const char *uf;
        int iduf;
    } conhecidas[] = {
        {3550308, "São Paulo", "SP", 35}, {3304557, "Rio de Janeiro", "RJ", 33}, {5300108, "Brasília", "DF", 53},
        {1100015, "Alta Floresta D'Oeste", "RO", 11}, {4314902, "Porto Alegre", "RS", 43},
    };
    for (const auto &c : conhecidas) {
        SCOPED_TRACE(c.nome);
        db::Query q(DM->Database, tr);
        q.setSQL("select NOME, UF, IDUF from CIDADES where ID = :id");
        q.setParam("id", c.id);
        q.open();
        ASSERT_FALSE(q.isEmpty());
        EXPECT_EQ(q.asString("NOME"), QString::fromUtf8(c.nome));
        EXPECT_EQ(q.asString("UF"), c.uf);
        EXPECT_EQ(q.asInteger("IDUF"), c.iduf);
    }
    EXPECT_EQ(carregarcidades(tr), 0) << "a table with rows is left as it is";
}

TEST_F(Cidades, ThePickerListsTheCitiesOfItsStateAndWritesIntoEveryRegisterBeingEdited)
{
    {
        TBuscaCidForm f;
        f.show();
        EXPECT_EQ(f.grid->model()->rowCount(), 0);
        f.pesquisar();
        EXPECT_TRUE(nomes(f).isEmpty()) << "no state, no city";
        f.uff = "SP";
        // The surrounding blanks and the lower case must not matter: " são paulo " still finds São
        // Paulo.
        f.ed_pesquisa->setText(" são paulo ");
        f.pesquisar();
        EXPECT_EQ(nomes(f), QStringList({"São Paulo/SP"}));
        // As a wildcard, % would list all 645 cities of SP; the empty result shows that it is
        // searched literally.
        f.ed_pesquisa->setText("%");
        f.pesquisar();
        EXPECT_TRUE(nomes(f).isEmpty());
        f.ed_pesquisa->setText("");
        f.pesquisar();
        EXPECT_EQ(f.BuscaQuery->recordCount(), 645);
        EXPECT_EQ(nomes(f).first(), "Adamantina/SP");
    }

    for (db::Dataset *ds : {DM->CliQuery, DM->ForneQuery}) {
        ds->close();
        // The condition 1 = 0 yields the table's columns without a row, so append leaves one blank
        // record in insert state for the picker to write into.
        ds->setSQL(QString("select * from %1 where 1 = 0").arg(ds->updateTable()));
        ds->open();
        ds->append();
    }
    TBuscaCidForm f;
    f.uff = "RJ";
    // exec() blocks until the dialog closes, so the steps have to be set up before it is called.
    DialogoModal escolher([&](QDialog &d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QTest::keyClicks(f.ed_pesquisa, "rio de");
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible()) << "Enter searches first";
        // Extends the text to "rio de jan", which differs from the text last searched.
        QTest::keyClicks(f.ed_pesquisa, " jan");
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible()) << "a changed text searches again";
        EXPECT_EQ(nomes(f), QStringList({"Rio de Janeiro/RJ"}));
        // the rows of this text are shown: Enter takes the current one
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    f.exec();
    // Without this check a dialog that did not open would skip the expectations in the callback
    // unnoticed.
    ASSERT_TRUE(escolher.abriu());
    for (db::Dataset *ds : {DM->CliQuery, DM->ForneQuery}) {
        EXPECT_EQ(ds->asString("CIDADE"), "Rio de Janeiro") << ds->objectName().toStdString();
        EXPECT_EQ(ds->asInteger("IDCIDADE"), 3304557);
        ds->cancel();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before a test builds its first widget.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
