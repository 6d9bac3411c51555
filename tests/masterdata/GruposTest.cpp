// The product groups and subgroups registers on real database files.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "DM.h"
#include "BuscaGrupo.h"
#include "Grupos.h"
#include "ui/DBControls.h"
#include "Produtos.h"

namespace {

class Grupos : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void grupo(const char *cod, const char *nome, int empresa = 1, const char *principal = nullptr)
    {
        db::Query::exec(tr,
                        "insert into GRUPOS (IDGRUPO, COD, GRUPO, SUBGRUPO, PRINCIPALCOD, EMPRESA) values "
                        "(gen_id(GEN_GRUPOS_ID, 1), :c, :g, :s, :p, :e)",
                        {{"c", cod}, {"g", nome}, {"s", principal ? "sim" : "nao"}, {"p", principal}, {"e", empresa}});
        tr->commitRetaining();
    }
    // Inserts a row through the navigator, types its fields and posts it.
    static void inserir(TCadastroGrupo &f, const QString &cod, const QString &nome)
    {
        f.DBNavigator1->click(ui::DBNavigator::Insert);
        f.ed_cod->insert(cod);
        f.ed_grupo->insert(nome);
        f.ed_cod->commitText();
        f.ed_grupo->commitText();
        f.DBNavigator1->click(ui::DBNavigator::Post);
    }
    QStringList grupos(const char *nivel) const
    {
        return coluna(tr, QString("select COD || '|' || GRUPO || '|' || coalesce(PRINCIPALCOD, '') || '|' || "
                                  "coalesce(PRINCIPAL, '') || '|' || EMPRESA from GRUPOS where SUBGRUPO = '%1' "
                                  "order by IDGRUPO").arg(nivel));
    }
};

TEST_F(Grupos, GroupsWithoutACodeAreNumberedByTheirCountAndTypedCodesKept)
{
    grupo("00", "DE OUTRA EMPRESA", 2);
    amb.config({{"EST_QTDETABPRECOS", "Trabalhar com 01 tabela de preço"}, {"EST_TAB01", "VAREJO"}});
    TGruposForm f;
    f.show();
    EXPECT_EQ(f.lb_tabela[0]->text(), "VAREJO");
    EXPECT_TRUE(f.ed_lucro[0]->isVisible());
    EXPECT_FALSE(f.ed_lucro[1]->isVisible());
    f.PageControl1->setCurrentIndex(1);
    inserir(f, "", "PEÇAS");
    EXPECT_EQ(f.PageControl1->currentWidget(), f.ts_cadastro);
    inserir(f, "", "Peças Usadas");
    inserir(f, "7", "SERVIÇOS");
    // "01" taken by hand: the next automatic code skips it
    db::Query::exec(tr, "update GRUPOS set COD = '03' where GRUPO = 'PEÇAS'");
    inserir(f, "", "CABOS");
    EXPECT_EQ(grupos("nao"), (QStringList{"00|DE OUTRA EMPRESA|||2", "03|PEÇAS|||1", "01|Peças Usadas|||1",
                                          "7|SERVIÇOS|||1", "04|CABOS|||1"}));
    // deleting asks first
    amb.mensagens.answer(QMessageBox::No);
    f.DBNavigator1->click(ui::DBNavigator::Delete);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?");
    EXPECT_EQ(grupos("nao").size(), 5);
}

TEST_F(Grupos, ASubgroupWithoutACodeTakesItsGroupsCodeAndItsCountUnderIt)
{
    grupo("03", "INFORMATICA");
    grupo("04", "ELETRICA");
    grupo("03.00", "MOUSES", 1, "03");
    grupo("03.01", "TECLADOS", 1, "03");
    grupo("04.00", "FIOS", 1, "04");
    TSubgrupoForm f;
    f.show();
    f.DBNavigator1->click(ui::DBNavigator::Insert);
    f.cb_grupo->setCurrentIndex(f.cb_grupo->findText("03 - INFORMATICA"));
    QTest::keyClicks(f.ed_grupo, "MONITORES");
    f.ed_grupo->commitText();
    f.DBNavigator1->click(ui::DBNavigator::Post);
    EXPECT_EQ(grupos("sim").last(), "03.02|MONITORES|03|INFORMATICA|1");
}

TEST_F(Grupos, PickersWriteTheChosenGroupAndSubgroupIntoTheProductBeingEdited)
{
    grupo("01", "PEÇAS");
    grupo("02", "Peças Usadas");
    grupo("03", "CABOS");
    grupo("01", "PEÇAS DA FILIAL", 2);
    grupo("01.00", "PARAFUSOS", 1, "01");
    grupo("01.01", "ARRUELAS", 1, "01");
    grupo("02.00", "MOTORES", 1, "02");
    DM->ProdQuery->close();
    DM->ProdQuery->setSQL("select * from PRODUTOS where 1 = 0");
    DM->ProdQuery->open();
    DM->ProdQuery->append();
    {
        TBuscaGrupoForm f;
        f.show();
        EXPECT_EQ(f.BuscaQuery->recordCount(), 3) << "the search runs on show";
        f.ed_pesquisa->setText("pe");
        QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
        ASSERT_EQ(f.BuscaQuery->recordCount(), 2);
        f.BuscaQuery->last();
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_EQ(DM->ProdQuery->asString("GRUPOCOD"), "02");
        EXPECT_EQ(DM->ProdQuery->asString("GRUPO"), "Peças Usadas");
    }
    {
        TBuscaSubgrupoForm f;
        f.sLabel2->setText("01");
        f.show();
        f.ed_pesquisa->setText("nada disso");
        QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
        ASSERT_EQ(f.BuscaQuery->recordCount(), 2) << "every subgroup of the group";
        f.BuscaQuery->first();
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_EQ(DM->ProdQuery->asString("SUBGRUPOCOD"), "01.01");
        EXPECT_EQ(DM->ProdQuery->asString("SUBGRUPO"), "ARRUELAS");
    }
    DM->ProdQuery->cancel();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
