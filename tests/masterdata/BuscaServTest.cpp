// The service picker: its search and what it writes into the service order's lines.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "BuscaServ.h"
#include "DialogoModal.h"
#include "Servicos.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

// Drives the service picker through its widgets and checks what OK leaves in the datasets behind
// the order screen. SetUp seeds four services, names the price tables and opens the order and its
// two line lists empty; these datasets belong to DM_OS, so the form and the tests share them. A
// test sets the order's price table first, then calls escolher, which searches, selects and
// confirms, and finally reads the line dataset. The last test shows the form without a modal loop
// to look at the searches, the columns and the sorting.
class BuscaServico : public testing::Test {
protected:
    AmbienteClientes amb;
    db::Dataset *os = nullptr;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        gravarservico(tr, {"0012", "TROCA DE TELA", 150, 140, 130, "CELULARES"});
        gravarservico(tr, {"0112", "TROCA DE BATERIA", 90, 85.5, 80});
        gravarservico(tr, {"0120", "LIMPEZA INTERNA", 60, 55, 50});
        // This row belongs to company 2. Its code ends in 12 and its description holds TROCA, so
        // it would turn up in the searches below if they crossed companies.
        gravarservico(tr, {"0212", "TROCA DA FILIAL", 1, 1, 1, "", 2});
        tr->commitRetaining();
        configurarservicos(amb, TRES_TABELAS, 4, {"BALCAO", "ATACADO", "CONTRATO"});
        // an order being edited, its service lines empty
        os = abrirvazio(DM_OS->OSQuery, "select * from ORDEMSERVICO where IDORDEM = 0");
        // The order has to be in insert state before a test can set TABELAPRECOS on it.
        os->insert();
        abrirvazio(DM_OS->OSServQuery, "select * from OSSERV where IDORDEM = 0");
        abrirvazio(DM_OS->OSServTercQuery, "select * from OSSERVTERC where IDORDEM = 0");
    }
    void TearDown() override
    {
        // A test that fails halfway can leave a row open, and cancel is called only on datasets
        // that are still in insert or edit.
        for (db::Dataset *d : {DM_OS->OSQuery, DM_OS->OSServQuery, DM_OS->OSServTercQuery})
            if (d->editing())
                d->cancel();
    }
    static db::Dataset *abrirvazio(db::Dataset *ds, const QString &sql)
    {
        ds->close();
        ds->setSQL(sql);
        ds->open();
        return ds;
    }
    static QStringList codigos(TBuscaServForm &f)
    {
        QStringList c;
        // Codes come back in list order, so the same helper checks both what a search found and
        // how it is sorted.
        for (int r = 0; r < f.BuscaQuery->recordCount(); ++r)
            c << f.BuscaQuery->valueAt(r, "NSERVICO").toString();
        return c;
    }
    // Runs the picker modally: searches the code, picks that row and presses OK.
    void escolher(const QString &variavel, const QString &cod)
    {
        TBuscaServForm f;
        f.variavel = variavel;
        // The handler must exist before exec(), which blocks until the dialog closes; the typing
        // and clicking happen inside that call.
        DialogoModal ok([&](QDialog &) {
            f.cb_pesquisa->setCurrentIndex(f.cb_pesquisa->findText("Código"));
            f.ed_pesquisa->setText(cod);
            QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
            // A failed ASSERT here leaves only the lambda, not escolher. Requiring exactly one row
            // makes selectRow(0) below pick the wanted service.
            ASSERT_EQ(codigos(f), QStringList({cod}));
            f.grid->selectRow(0);
            QTest::mouseClick(f.bt_ok, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        });
        f.exec();
        // If the handler had not run, its expectations would have been skipped silently; this
        // check turns that into a failure.
        ASSERT_TRUE(ok.abriu());
    }
};

TEST_F(BuscaServico, TheOrdersServiceTableChoosesThePrice)
{
    // Service 0112 costs 90, 85.5 and 80 in the three tables. With the order on ATACADO the second
    // name matches, giving 85.5; PROMOCAO matches none and falls back to 90. A null table must not
    // equal the empty second name, or the fifth case would give 85.5.
    const struct {
        QVariant tabela;
        QStringList nomes;
        double preco;
    } casos[] = {
        {"ATACADO", {"BALCAO", "ATACADO", "CONTRATO"}, 85.5},
        {"CONTRATO", {"BALCAO", "ATACADO", "CONTRATO"}, 80},
        {"BALCAO", {"BALCAO", "ATACADO", "CONTRATO"}, 90},
        {"PROMOCAO", {"BALCAO", "ATACADO", "CONTRATO"}, 90},  // no table of that name: the first price
        {QVariant(), {"BALCAO", "", ""}, 90},                  // an order without a table is no match for an unnamed one
        {"IGUAL", {"BALCAO", "IGUAL", "IGUAL"}, 85.5},         // the second table is tested first
    };
    for (const auto &c : casos) {
        configurarservicos(amb, TRES_TABELAS, 4, c.nomes);
        // Set before the picker runs, because the price is chosen when OK writes the line.
        os->setValue("TABELAPRECOS", c.tabela);
        db::Dataset *linhas = DM_OS->OSServQuery;
        escolher("os", "0112");
        ASSERT_TRUE(linhas->editing());
        EXPECT_EQ(linhas->state(), db::DatasetState::Insert) << "an empty list gets its first line";
        EXPECT_EQ(linhas->asString("NSERVICO"), "0112");
        EXPECT_EQ(linhas->asString("DESCRICAO"), "TROCA DE BATERIA");
        EXPECT_DOUBLE_EQ(linhas->asFloat("VALOR"), c.preco) << c.tabela.toString().toStdString();
        EXPECT_DOUBLE_EQ(linhas->asFloat("QTDE"), 1);
        EXPECT_DOUBLE_EQ(linhas->asFloat("VALORTOTAL"), c.preco);
        // Dropping the unsaved line empties the list again, so the next case also starts from an
        // insert and not from an edit.
        linhas->cancel();
    }
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(BuscaServico, AnExistingLineIsReplacedAndKeepsItsQuantity)
{
    os->setValue("TABELAPRECOS", "BALCAO");
    db::Dataset *linhas = DM_OS->OSServQuery;
    linhas->append();
    linhas->setValue("EMPRESA", 1);
    linhas->setValue("IDORDEM", 0);
    linhas->setValue("NSERVICO", "0120");
    linhas->setValue("DESCRICAO", "LIMPEZA INTERNA");
    linhas->setValue("QTDE", 3.0);
    linhas->setValue("VALOR", 60.0);
    linhas->setValue("VALORTOTAL", 180.0);
    // Posting leaves the line in browse state, so the Edit state expected below can only come from
    // the picker.
    linhas->post();

    escolher("os", "0112");
    EXPECT_EQ(linhas->state(), db::DatasetState::Edit);
    EXPECT_EQ(linhas->asString("NSERVICO"), "0112");
    EXPECT_EQ(linhas->asString("DESCRICAO"), "TROCA DE BATERIA");
    EXPECT_DOUBLE_EQ(linhas->asFloat("QTDE"), 3);
    EXPECT_DOUBLE_EQ(linhas->asFloat("VALOR"), 90);
    // The kept quantity times the new price: 3 x 90 = 270, in place of the old 3 x 60 = 180.
    EXPECT_DOUBLE_EQ(linhas->asFloat("VALORTOTAL"), 270);
    linhas->cancel();
}

TEST_F(BuscaServico, OutsourcedLinesGetCodeAndDescriptionOnlyAndOtherTagsWriteNothing)
{
    db::Dataset *terc = DM_OS->OSServTercQuery;
    terc->append();
    // The line stays unposted. Its own value of 40 must survive, although service 0012 has a first
    // price of 150.
    terc->setValue("VALOR", 40.0);
    escolher("osterc", "0012");
    EXPECT_EQ(terc->asString("NSERVICO"), "0012");
    EXPECT_EQ(terc->asString("DESCRICAO"), "TROCA DE TELA");
    EXPECT_DOUBLE_EQ(terc->asFloat("VALOR"), 40);
    EXPECT_TRUE(terc->isNull("QTDE"));
    EXPECT_FALSE(DM_OS->OSServQuery->editing());
    terc->cancel();

    // With an unknown tag the picker still closes on OK, as escolher checks, but neither line list
    // goes into edit.
    escolher("outro", "0012");
    EXPECT_FALSE(DM_OS->OSServQuery->editing());
    EXPECT_FALSE(terc->editing());
}

TEST_F(BuscaServico, ALongDescriptionIsCutToWhatTheOrderLineHolds)
{
    const QString longa = QString("REVISAO COMPLETA ").repeated(20); // 340 characters
    gravarservico(DM->Transaction, {"0900", longa});
    escolher("os", "0900");
    db::Dataset *linhas = DM_OS->OSServQuery;
    // The text repeats 17 characters, so the first 200 are eleven full repeats (187) and 13 more,
    // ending in "COMPL".
    EXPECT_EQ(linhas->asString("DESCRICAO"), longa.left(200));
    linhas->setValue("EMPRESA", 1);
    // The post is the real proof of the cut, since the database would refuse a text longer than
    // its column.
    EXPECT_NO_THROW(linhas->post());
}

TEST_F(BuscaServico, SearchAndColumnsWithOKOnAnEmptyListKeepingThePickerOpen)
{
    configurarservicos(amb, DUAS_TABELAS, 4, {"BALCAO", "ATACADO", "CONTRATO"});
    TBuscaServForm f;
    f.variavel = "os";
    // Shown with show() and not exec(), so the test keeps control and can click between checks.
    f.show();
    EXPECT_EQ(f.windowTitle(), "Localizar Serviço");
    EXPECT_EQ(f.BuscaQuery->recordCount(), 0) << "no search runs when shown";
    auto *h = f.grid->horizontalHeader();
    EXPECT_EQ(f.grid->model()->headerData(4, Qt::Horizontal).toString(), "BALCAO");
    EXPECT_EQ(f.grid->model()->headerData(5, Qt::Horizontal).toString(), "ATACADO");
    EXPECT_FALSE(h->isSectionHidden(5));
    // Two price tables are configured, so columns 4 and 5 carry their names and the third price
    // column is hidden.
    EXPECT_TRUE(h->isSectionHidden(6));

    // The description search ignores case and outer spaces and matches inside the text. The code
    // search matches the end: "12" finds 0112 and 0012 but not 0120, which has 12 in its middle.
    // The last case must stay the one without results, because the OK click after the loop needs
    // an empty list.
    const struct {
        const char *tipo, *texto;
        QStringList esperado;
    } casos[] = {
        {"Descrição", "", {"0120", "0112", "0012"}},
        {"Descrição", " troca ", {"0112", "0012"}},
        {"Código", "12", {"0112", "0012"}},
        {"Código", "999", {}},
    };
    for (const auto &c : casos) {
        f.cb_pesquisa->setCurrentIndex(f.cb_pesquisa->findText(c.tipo));
        f.ed_pesquisa->setText(c.texto);
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
        EXPECT_EQ(codigos(f), c.esperado) << c.tipo << " '" << c.texto << "'";
    }
    // an empty list: OK does nothing and the picker stays open
    QTest::mouseClick(f.bt_ok, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(DM_OS->OSServQuery->editing());

    f.ed_pesquisa->clear();
    QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
    // Header clicks are received by the viewport, so the point is taken from the section's
    // position there, five pixels inside column 0.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(codigos(f), QStringList({"0120", "0112", "0012"})) << "a header click sorts descending first";
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(codigos(f), QStringList({"0012", "0112", "0120"}));
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication must exist before any widget is built. It removes the arguments it knows from
    // argv, and GoogleTest then reads the rest.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
