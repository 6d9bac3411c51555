// The situations register and the history dialog on a real database: names in use keep
// their name and cannot be deleted, colours kept in their stored text form, per company.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteOS.h"
#include "CadOS.h"
#include "CadSituacao.h"
#include "DialogoModal.h"
#include "OSHistoricos.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// Drives the situations register and the order history dialog by calling their button handlers,
// then checks messages, control states and stored rows. The fixture gives two companies
// overlapping situation names and one order each, so a name can be in use in one company and free
// in the other. Form and test share DM_OS->SituacaoQuery: the test moves its current row, and the
// form's buttons act on that row. Modal dialogs are handled by callbacks installed before the call
// that opens them.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
// PrintTo has to sit in the same namespace as QString, since gtest finds it by argument-dependent
// lookup; failed comparisons then show readable text.
QT_END_NAMESPACE

namespace {

class Situacoes : public testing::Test {
protected:
    AmbienteOS amb;

    // Company 1 uses "Aberta" and company 2 uses "Em Andamento". Company 1 also has an "Em
    // Andamento" that none of its own orders use, which is the one the test may rename and delete.
    void SetUp() override
    {
        registrarOSTelas();
        situacao("Aberta", "clRed", 1);
        situacao("Em Andamento", "$00C0DCC0", 1);
        situacao("Aberta", "clBlue", 2);
        amb.ordem("000001", 1, "Aberta");
        amb.ordem("000002", 2, "Em Andamento");
    }
    void TearDown() override
    {
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    void situacao(const QString &nome, const QString &cor, int empresa)
    {
        amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, COR, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, :c, :e)",
                 {{"s", nome}, {"c", cor}, {"e", empresa}});
    }
    // Reads through DM->Transaction, so uncommitted changes would show here as well; the checks
    // for committed data use amb.lerfora instead. Sorting makes the list comparable as a whole,
    // with entries such as "1 Aberta clGreen".
    QStringList gravadas()
    {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL("select SITUACAO, COR, EMPRESA from OSTIPO order by EMPRESA, SITUACAO");
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << QString("%1 %2 %3").arg(q.asInteger("EMPRESA")).arg(q.asString("SITUACAO"), q.asString("COR"));
        return l;
    }
};

} // namespace

TEST_F(Situacoes, ASituationInUseKeepsItsNameAndCannotBeDeletedOneUnusedCan)
{
    // Built before the query is examined, as the row count and the chooser's colour are checked as
    // the form leaves them. Three situations exist, two of them in company 1.
    TCadSituacaoForm f;
    db::Dataset *q = DM_OS->SituacaoQuery;
    ASSERT_EQ(q->recordCount(), 2) << "only the company's";
    EXPECT_EQ(f.cor(), "clRed") << "the chooser shows the first row's colour";

    ASSERT_TRUE(q->locate("SITUACAO", "Aberta"));
    amb.mensagens.shown.clear();
    f.bt_excluirClick();
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Existem OSs cadastradas com a situação Aberta, você não poderá "
                                                  "excluir.\nPara continuar, altere a situação das OSs."}));
    // Altering a name in use is not refused: after the warning the form enters edit mode with only
    // the colour open.
    f.bt_alterarClick();
    EXPECT_EQ(amb.mensagens.last().text,
              "Existem OSs cadastradas com a situação Aberta, você não poderá alterar a situação somente a cor.");
    EXPECT_FALSE(f.ed_situacao->isEnabled());
    EXPECT_TRUE(f.cb_cor->isEnabled());
    f.cb_cor->setCurrentIndex(f.cb_cor->findData("clGreen"));
    f.bt_gravarClick();
    EXPECT_FALSE(f.bt_gravar->isEnabled());

    // "Em Andamento" is used only by the other company: renamed, then deleted
    ASSERT_TRUE(q->locate("SITUACAO", "Em Andamento"));
    EXPECT_EQ(f.cor(), "$00C0DCC0");
    amb.mensagens.shown.clear();
    f.bt_alterarClick();
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    EXPECT_TRUE(f.ed_situacao->isEnabled());
    f.ed_situacao->setText("Em Execução");
    f.bt_gravarClick();
    // Company 2's "Aberta" keeps clBlue, which proves the save touched only company 1's row of the
    // same name.
    EXPECT_EQ(gravadas(), QStringList({"1 Aberta clGreen", "1 Em Execução $00C0DCC0", "2 Aberta clBlue"}));
    ASSERT_TRUE(q->locate("SITUACAO", "Em Execução"));
    f.bt_excluirClick();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nEm Execução");
    EXPECT_EQ(amb.lerfora("select count(*) from OSTIPO where EMPRESA = 1").toInt(), 1) << "committed";
}

TEST_F(Situacoes, ANewSituationNeedsANameAndTakesTheChosenColour)
{
    // Emptied before the form is built, so it opens on no rows and the first insert starts from
    // there.
    amb.exec("delete from OSTIPO where EMPRESA = 1");
    TCadSituacaoForm f;
    EXPECT_EQ(DM_OS->SituacaoQuery->recordCount(), 0);
    f.bt_cadastrarClick();
    EXPECT_TRUE(f.bt_gravar->isEnabled());
    EXPECT_FALSE(f.bt_cadastrar->isEnabled());
    f.bt_gravarClick();
    EXPECT_TRUE(f.bt_gravar->isEnabled()) << "an empty name keeps the form in edit mode";
    f.ed_situacao->setText("Aguardando Peça");
    f.definircor("$000080FF");
    f.bt_gravarClick();
    EXPECT_FALSE(f.bt_gravar->isEnabled());
    EXPECT_EQ(amb.lerfora("select COR from OSTIPO where EMPRESA = 1").toString(), "$000080FF");
    // A cancelled insert must leave no row behind, so the count stays at one.
    f.bt_cadastrarClick();
    f.bt_cancelarClick();
    EXPECT_EQ(DM_OS->SituacaoQuery->recordCount(), 1);
}

TEST_F(Situacoes, TheHistoryDialogShowsTheOrdersRows)
{
    amb.config({{"OS_SITUACAO_CAD", "Aberta"}});
    // Installed before abrirnovaos, because a modal dialog blocks the caller until this callback
    // has dealt with it.
    DialogoModal cad([&](QDialog &d) {
        auto &f = *qobject_cast<TCadOSForm *>(&d);
        EXPECT_TRUE(f.sBitBtn4Click());
    });
    abrirnovaos(AberturaOS::Lista);
    // The highest key is the order just created, not one of the two from SetUp.
    const qint64 id = amb.scalar("select max(IDORDEM) from ORDEMSERVICO").toLongLong();
    // Without this flag the test would pass if the history dialog never opened, as the checks
    // inside the callback would not run.
    bool viu = false;
    DialogoModal os([&](QDialog &d) {
        auto &f = *qobject_cast<TCadOSForm *>(&d);
        // Nested inside the order dialog's callback: it must exist before sBitBtn3Click opens the
        // second dialog over the first.
        DialogoModal hist([&](QDialog &h) {
            auto &hf = *qobject_cast<TOSHistoricosForm *>(&h);
            viu = true;
            EXPECT_EQ(hf.windowTitle(), "Históricos da OS");
            EXPECT_EQ(hf.DBGrid1->model()->rowCount(), 1);
            EXPECT_EQ(hf.ed_usuariocad->text(), "ADMIN");
        });
        f.sBitBtn3Click();
    });
    abrirordemservico(id);
    EXPECT_TRUE(viu);
}

// The QApplication has to exist before any test builds a widget, hence a main of its own.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
