// The CFOP and tax-relation registers: per company, their modes, and the NCM look-up.
#include <gtest/gtest.h>

#include <QTest>

#include "CadCFOP.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "RelacionamentoST.h"
#include "Widgets.h"

using namespace ambiente;

namespace {

// Checks two registers, CFOP codes and tax relations by NCM, by clicking and typing in their forms
// and then reading the tables with SQL. Rows are seeded through DM->Transaction before a form
// opens, some of them for company 2 to show that the lists keep to company 1. Each test then goes
// through listing, adding, saving and deleting on one form, so later counts depend on the rows
// that earlier steps left. Answers to message boxes are queued before the click that opens the
// box.
class Fiscal : public testing::Test {
protected:
    AmbienteClientes amb;

    // Counts through the transaction in DM, so the result includes rows the test has not
    // committed.
    static int contar(const QString &sql) { return db::Query::scalar(DM->Transaction, sql).toInt(); }
};

TEST_F(Fiscal, CfopNeedsTheInsideCodeAndStoresTheFlagsOfTheCompany)
{
    gravarlinha(DM->Transaction, "CFOP", "IDCFOP", {{"NATUREZAOP", "VENDA FILIAL"}, {"CFOPDENTRO", "5102"}, {"EMPRESA", 2}});
    DM->Transaction->commitRetaining();
    TCadCFOPForm f;
    f.show();
    // Lets the events queued by show() run before the list is examined.
    QApplication::processEvents();
    EXPECT_TRUE(valores(DM->CFOPQuery, "NATUREZAOP").isEmpty()) << "another company's rows stay out";
    EXPECT_FALSE(f.ed_cfopdentro->isEnabled());

    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(f.editando());
    EXPECT_FALSE(f.grid->isEnabled());
    // The flag already holds N in the new row, before the user touches the check box.
    EXPECT_EQ(DM->CFOPQuery->asString("ADDVENDA"), "N");
    QTest::keyClicks(f.ed_naturezaop, "VENDA DE MERCADORIA");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_TRUE(f.editando()) << "no inside code: nothing happens";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    // The refused save must leave the new row open, so that the typing below goes on in the same
    // record.
    EXPECT_EQ(DM->CFOPQuery->state(), db::DatasetState::Insert);

    // Six digits are typed but the field takes four, so 5102 is what gets stored.
    QTest::keyClicks(f.ed_cfopdentro, "510299");
    QTest::keyClicks(f.ed_cfopfora, "6102");
    f.ck_addvenda->click();
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(f.editando());
    // One string checks five columns: 5102, 6102, S for the clicked flag, N for the untouched one
    // and company 1. In SQL a null part makes the whole concatenation null, so a column left unset
    // fails here too.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select CFOPDENTRO || CFOPFORA || ADDVENDA || ADDCOMPRA || EMPRESA "
                                                 "from CFOP where NATUREZAOP = 'VENDA DE MERCADORIA'")
                  .toString(),
              "51026102SN1");

    // The box is modal, so the answer has to be waiting before the delete button is clicked.
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nVENDA DE MERCADORIA");
    EXPECT_EQ(amb.mensagens.last().title, "Excluir");
    // The row left is the one of company 2.
    EXPECT_EQ(contar("select count(*) from CFOP"), 1);

    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    QTest::keyClicks(f.ed_cfopdentro, "1102");
    // Closing the form in mid-edit must discard the new row: the dataset leaves edit state and the
    // count stays at 1.
    f.reject();
    EXPECT_FALSE(DM->CFOPQuery->editing());
    EXPECT_EQ(contar("select count(*) from CFOP"), 1);
}

TEST_F(Fiscal, TaxRelationsSearchSortAndTakeTheNcmDescription)
{
    db::Query::exec(DM->Transaction, "insert into NCM (NUMERO, DESCRICAO) values ('84713012', 'MAQUINAS PORTATEIS')");
    // The third row carries 22021000 inside its description under another NCM, which tells a
    // search by number from one by text. The SC row belongs to company 2 and must not be listed.
    for (const auto &[ncm, desc, uf, emp] : std::initializer_list<std::tuple<QString, QString, QString, int>>{
             {"22021000", "AGUAS MINERAIS", "SP", 1},
             {"22021000", "AGUAS MINERAIS", "PR", 1},
             {"39249000", "ARTIGOS 22021000 DE PLASTICO", "RS", 1},
             {"22021000", "AGUAS MINERAIS", "SC", 2}})
        gravarlinha(DM->Transaction, "RELACIONAMENTOST", "CODIGO",
                    {{"NCM", ncm}, {"DESCRICAONCM", desc}, {"UF", uf}, {"ALIQORI", 18.0}, {"EMPRESA", emp}});
    DM->Transaction->commitRetaining();

    TRelacionamentoSTForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(valores(DM->RelacionamentoSTQuery, "NCM"), QStringList({"22021000", "22021000", "39249000"}));
    EXPECT_EQ(f.grid->model()->index(0, 4).data().toString(), "18,00");

    struct Caso { QString texto; int por; QStringList ufs; };
    // Mode 0 compares the whole NCM, so 2202 finds nothing; mode 1 looks inside the description,
    // ignoring case, so 22021000 finds only the RS row. The text with a quote must be searched as
    // plain text and match nothing.
    for (const Caso &c : {Caso{"22021000", 0, {"SP", "PR"}}, Caso{"2202", 0, {}}, Caso{"minerais", 1, {"SP", "PR"}},
                          Caso{"22021000", 1, {"RS"}}, Caso{"'; drop table NCM --", 1, {}}}) {
        f.ed_localizar->setText(c.texto);
        f.cb_por->setCurrentIndex(c.por);
        QTest::keyClick(f.ed_localizar, Qt::Key_Return);
        QStringList ufs = valores(DM->RelacionamentoSTQuery, "UF");
        QStringList esperado = c.ufs;
        // Both lists are sorted because the searches are checked for their content, not their
        // order.
        ufs.sort();
        esperado.sort();
        EXPECT_EQ(ufs, esperado) << c.texto.toStdString();
    }

    // the header toggles the direction of the column clicked
    f.ed_localizar->clear();
    // The last search left the list empty, so all three rows can only return once the box is
    // cleared and the list is loaded again. The first call sorts descending, the second ascending.
    f.ordenar(3);
    EXPECT_EQ(valores(DM->RelacionamentoSTQuery, "UF"), QStringList({"SP", "RS", "PR"}));
    f.ordenar(3);
    EXPECT_EQ(valores(DM->RelacionamentoSTQuery, "UF"), QStringList({"PR", "RS", "SP"}));

    // a new row: Enter in the NCM reads the catalogue; an unknown NCM leaves the description
    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(f.editando());
    // A widget has focus only inside the active window, so the check is waived where the window
    // could not be activated.
    EXPECT_TRUE(f.ed_ncm->hasFocus() || !f.isActiveWindow());
    QTest::keyClicks(f.ed_ncm, "1234x");
    EXPECT_EQ(f.ed_ncm->text(), "1234") << "digits only";
    QTest::keyClick(f.ed_ncm, Qt::Key_Return);
    EXPECT_EQ(DM->RelacionamentoSTQuery->asString("DESCRICAONCM"), "");
    f.ed_ncm->clear();
    QTest::keyClicks(f.ed_ncm, "84713012");
    QTest::keyClick(f.ed_ncm, Qt::Key_Return);
    EXPECT_EQ(f.ed_descricaoncm->text(), "MAQUINAS PORTATEIS");
    f.cb_uf->setCurrentText("EX");
    // Selecting the content first makes the typed number replace it and not be added to it.
    f.ed_mva->selectAll();
    QTest::keyClicks(f.ed_mva, "40,5");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select UF || EMPRESA from RELACIONAMENTOST where NCM = '84713012'")
                  .toString(),
              "EX1");
    // The decimal comma typed in the form must reach the database as the number 40.5.
    EXPECT_DOUBLE_EQ(db::Query::scalar(DM->Transaction, "select MVA from RELACIONAMENTOST where NCM = '84713012'")
                         .toDouble(),
                     40.5);

    // nothing is validated: an empty row saves too
    QTest::mouseClick(f.bt_cadastrar, Qt::LeftButton);
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    // Company 1 had three seeded rows, plus the one saved above and this empty one; the SC row is
    // not counted.
    EXPECT_EQ(contar("select count(*) from RELACIONAMENTOST where EMPRESA = 1"), 5);

    // Delete works on the current row, so the test must stand on the right one before clicking.
    ASSERT_TRUE(DM->RelacionamentoSTQuery->locate("NCM", "84713012"));
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\n84713012");
    EXPECT_EQ(contar("select count(*) from RELACIONAMENTOST where NCM = '84713012'"), 0);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt and GoogleTest both take their own arguments out of argv, so both receive the same argc
    // and argv in turn.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
