// The service groups register and the group picker.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "BuscaGrupoServ.h"
#include "DialogoModal.h"
#include "GruposServ.h"
#include "Servicos.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

class GruposServico : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override
    {
        gravargrupo(DM->Transaction, "01", "CELULARES");
        gravargrupo(DM->Transaction, "02", "NOTEBOOKS");
        gravargrupo(DM->Transaction, "03", "IMPRESSORAS DA FILIAL", 2);
        DM->Transaction->commitRetaining();
    }
    static QStringList grupos(const db::Query &q)
    {
        QStringList g;
        for (int r = 0; r < q.recordCount(); ++r)
            g << q.valueAt(r, "CODIGO").toString() + " " + q.valueAt(r, "DESCRICAO").toString();
        return g;
    }
    static void novogrupo(TGruposServForm &f, const QString &codigo, const QString &descricao)
    {
        f.navegador->click(ui::DBNavigator::Insert);
        QTest::keyClicks(f.ed_codigo, codigo);
        QTest::keyClicks(f.ed_descricao, descricao);
        f.navegador->click(ui::DBNavigator::Post);
    }
};

TEST_F(GruposServico, TheRegisterKeepsTheCompanysGroupsInTheSharedTransaction)
{
    TGruposServForm f;
    f.show();
    db::Dataset *g = DM->GruposServQuery;
    EXPECT_EQ(grupos(*g), QStringList({"01 CELULARES", "02 NOTEBOOKS"}));
    EXPECT_EQ(f.grid->model()->headerData(0, Qt::Horizontal).toString(), " Código");

    f.pc_grupos->setCurrentWidget(f.ts_listagem);
    novogrupo(f, "01", "AUDIO"); // a repeated code is accepted
    EXPECT_EQ(f.pc_grupos->currentWidget(), f.ts_cadastro) << "every navigator action shows \"Cadastro\"";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    EXPECT_EQ(g->asInteger("EMPRESA"), 1);

    // not committed, yet the picker of this workstation sees it at once
    TBuscaGrupoServForm busca;
    busca.show();
    EXPECT_EQ(grupos(*busca.BuscaQuery), QStringList({"01 AUDIO", "01 CELULARES", "02 NOTEBOOKS"}));

    DM->Transaction->rollbackRetaining();
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from GRUPOSSERV where DESCRICAO = 'AUDIO'").toInt(), 0);
}

TEST_F(GruposServico, DeletingAsksFirst)
{
    TGruposServForm f;
    f.show();
    db::Dataset *g = DM->GruposServQuery;
    ASSERT_TRUE(g->locate("DESCRICAO", "NOTEBOOKS"));
    amb.mensagens.answer(QMessageBox::No);
    f.navegador->click(ui::DBNavigator::Delete);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "Excluir");
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Warning);
    EXPECT_EQ(g->recordCount(), 2);

    amb.mensagens.answer(QMessageBox::Yes);
    f.navegador->click(ui::DBNavigator::Delete);
    EXPECT_EQ(grupos(*g), QStringList({"01 CELULARES"}));
}

TEST_F(GruposServico, ThePickerSearchesAtOnceAndWritesIntoTheServiceBeingEdited)
{
    db::Dataset *s = DM->ServQuery;
    s->close();
    s->setSQL("select * from SERVICOS where IDSERVICO = 0");
    s->open();
    s->insert();

    TBuscaGrupoServForm f;
    DialogoModal escolha([&](QDialog &) {
        EXPECT_EQ(grupos(*f.BuscaQuery), QStringList({"01 CELULARES", "02 NOTEBOOKS"}));
        f.ed_pesquisa->setText(" note ");
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
        EXPECT_EQ(grupos(*f.BuscaQuery), QStringList({"02 NOTEBOOKS"}));
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
    });
    EXPECT_EQ(f.exec(), QDialog::Accepted);
    ASSERT_TRUE(escolha.abriu());
    EXPECT_EQ(escolha.titulo(), "Localizar Grupo de Serviço");
    EXPECT_EQ(s->asString("GRUPOCOD"), "02");
    EXPECT_EQ(s->asString("GRUPO"), "NOTEBOOKS");
    s->cancel();

    // OK on an empty list leaves the picker open
    TBuscaGrupoServForm vazio;
    vazio.show();
    vazio.ed_pesquisa->setText("NADA");
    QTest::keyClick(vazio.ed_pesquisa, Qt::Key_Return);
    QTest::mouseClick(vazio.bt_ok, Qt::LeftButton);
    EXPECT_TRUE(vazio.isVisible());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
