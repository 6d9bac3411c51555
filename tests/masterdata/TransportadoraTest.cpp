// The carriers screen: its two modes, and a save that needs the name.
#include <gtest/gtest.h>

#include <QTest>

#include "CadTransportadora.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "Widgets.h"

using namespace ambiente;

namespace {

class Transportadoras : public testing::Test {
protected:
    AmbienteClientes amb;

    // Reads the dataset the screen works on, so it tells what the screen lists, not what the table
    // holds.
    static QStringList nomes() { return valores(DM->TransportadorQuery, "RAZAOSOCIAL"); }
};

TEST_F(Transportadoras, GravarNeedsTheNameAndTheScreenSwitchesModes)
{
    gravarlinha(DM->Transaction, "TRANSPORTADOR", "IDTRANSPORTADOR", {{"RAZAOSOCIAL", "RAPIDO SUL"}, {"EMPRESA", 1}});
    // This row belongs to company 2: it must stay out of the screen's list, yet it counts in the
    // table total checked at the end.
    gravarlinha(DM->Transaction, "TRANSPORTADOR", "IDTRANSPORTADOR", {{"RAZAOSOCIAL", "DA FILIAL"}, {"EMPRESA", 2}});
    DM->Transaction->commitRetaining();
    TCadTransportadoraForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(nomes(), QStringList({"RAPIDO SUL"}));
    EXPECT_TRUE(f.bt_cadastrar->isEnabled());
    EXPECT_FALSE(f.bt_gravar->isEnabled());
    EXPECT_FALSE(f.ed_razao->isEnabled());

    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    EXPECT_TRUE(f.editando());
    EXPECT_FALSE(f.grid->isEnabled());
    EXPECT_TRUE(f.ed_razao->isEnabled());
    EXPECT_FALSE(f.ed_id->isEnabled());
    // Only the CNPJ is filled in, so the save that follows fails on the missing name alone.
    QTest::keyClicks(f.ed_cnpj, "12.345.678/0001-90");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_TRUE(f.editando()) << "no name: nothing happens";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    // The refused save leaves the pending row in insert state, so the CNPJ typed before it is
    // still there for the second save.
    EXPECT_EQ(DM->TransportadorQuery->state(), db::DatasetState::Insert);

    QTest::keyClicks(f.ed_razao, "ABC CARGAS");
    f.cb_uf->setCurrentText("PR");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(f.editando());
    // Joins the three columns into one value: company 1, then PR, then the CNPJ. It also shows
    // that the company was filled in without being typed.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select EMPRESA || UF || CNPJ from TRANSPORTADOR where RAZAOSOCIAL = 'ABC CARGAS'")
                  .toString(),
              "1PR12.345.678/0001-90");

    // "Alterar" and "Cancelar"
    ASSERT_TRUE(DM->TransportadorQuery->locate("RAZAOSOCIAL", "RAPIDO SUL"));
    QTest::mouseClick(f.bt_alterar, Qt::LeftButton);
    ASSERT_TRUE(f.editando());
    // Typing changes only the row being edited; cancelling must bring the stored name back.
    QTest::keyClicks(f.ed_razao, " LTDA");
    QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(DM->TransportadorQuery->asString("RAZAOSOCIAL"), "RAPIDO SUL");

    // "Excluir" asks with the name
    amb.mensagens.answer(QMessageBox::Yes);
    // The answer has to be queued before this click, because the question is asked while the click
    // is being handled.
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nRAPIDO SUL");
    // Three rows existed (RAPIDO SUL, DA FILIAL and ABC CARGAS), so one deletion leaves two.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from TRANSPORTADOR").toInt(), 2);
}

TEST_F(Transportadoras, OnAnEmptyListAlterarAndExcluirAreOffAndClosingCancels)
{
    TCadTransportadoraForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.bt_alterar->isEnabled());
    EXPECT_FALSE(f.bt_excluir->isEnabled());
    // Clicking the disabled buttons must start no edit and raise no question.
    QTest::mouseClick(f.bt_alterar, Qt::LeftButton);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_FALSE(f.editando());
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());

    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    QTest::keyClicks(f.ed_razao, "NAO GRAVADA");
    EXPECT_FALSE(f.bt_alterar->isEnabled()) << "the new row is no row to change yet";
    // reject() is also the path a dialog takes on Escape or on closing its window. The pending
    // insert must be dropped there, or the dataset would stay in edit mode after the screen is
    // gone.
    f.reject();
    EXPECT_FALSE(DM->TransportadorQuery->editing());
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from TRANSPORTADOR").toInt(), 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the widgets independent of the desktop the tests run on.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
