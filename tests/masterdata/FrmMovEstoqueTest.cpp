// The stock movement list on real database files.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "CadMovEstoque.h"
#include "DM.h"
#include "DialogoModal.h"
#include "FrmMovEstoque.h"
#include "MovEstoque.h"
#include "Produtos.h"

namespace {

class FrameMovimento : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void movimento(const QString &tipo, const QString &pedido)
    {
        estoque::Movimento m;
        m.tipo = tipo;
        m.historico = "Documento";
        m.empresa = 1;
        m.numeropedido = pedido;
        m.itens = {{"0001", "PARAFUSO", 1}};
        estoque::gravarmovimento(tr, m);
        tr->commitRetaining();
    }
    QStringList listados(TFrameMovEstoque &f)
    {
        QStringList l;
        QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
        for (int r = 0; r < DM->ProdMovQuery->recordCount(); ++r)
            l << DM->ProdMovQuery->valueAt(r, "CODIGO").toString();
        return l;
    }
};

TEST_F(FrameMovimento, FiltersByTypeStatusAndNumberEnding)
{
    gravarproduto(tr, {"0001", "PARAFUSO", 1, {{"CODBARRAS", "7891"}}});
    movimento(estoque::ENTRADA, "000120");   // 000001
    movimento(estoque::SAIDA, "000125");     // 000002
    movimento(estoque::TROCA, "000220");     // 000003
    TFrameMovEstoque f;
    f.resize(1000, 500);
    f.show();
    EXPECT_EQ(listados(f), (QStringList{"000001", "000002", "000003"}));
    f.cb_tipo->setCurrentIndex(2);
    EXPECT_EQ(listados(f), QStringList{"000002"});
    f.cb_tipo->setCurrentIndex(1);
    EXPECT_EQ(listados(f), QStringList{"000001"});
    f.cb_tipo->setCurrentIndex(0);
    f.cb_pesquisa->setCurrentIndex(1);
    f.ed_pesquisa->setText("20");
    EXPECT_EQ(listados(f), (QStringList{"000001", "000003"}));
    f.ed_pesquisa->clear();
    f.cb_status->setCurrentIndex(1);
    EXPECT_TRUE(listados(f).isEmpty());
    f.cb_status->setCurrentIndex(0);
    f.ed_data1->setDate(QDate::currentDate().addDays(1));
    f.ed_data2->setDate(QDate::currentDate().addDays(1));
    EXPECT_TRUE(listados(f).isEmpty());
}

TEST_F(FrameMovimento, ANewEntryEnteredSavedAndDeletedFromTheList)
{
    gravarproduto(tr, {"0001", "PARAFUSO", 1, {{"CODBARRAS", "7891"}, {"QTDEDISP", 1.0}}});
    TFrameMovEstoque f;
    f.resize(1000, 500);
    f.show();
    QString titulo;
    DialogoModal form([&titulo](QDialog &d) {
        auto &m = static_cast<TCadMovEstoqueForm &>(d);
        titulo = m.lb_titulo->text();
        m.ed_codbarras->setText("5*7891");
        m.codbarrasEnter();
        m.bt_gravarClick();
    });
    f.ac_entrada->trigger();
    EXPECT_EQ(titulo, ":: ENTRADA DE MERCADORIA");
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 1.0) << "saved in progress: not in stock";
    EXPECT_EQ(coluna(tr, "select CODIGO || '|' || STATUS from PRODMOV"), QStringList{"000001|Em Andamento"});

    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    DialogoModal concluir([](QDialog &d) { static_cast<TCadMovEstoqueForm &>(d).bt_concluirClick(); });
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_alterar, Qt::LeftButton);
    EXPECT_TRUE(concluir.abriu());
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 6.0);

    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text,
              "Deseja excluir o registro selecionado?\nCom isso os produtos que entraram no estoque, serão retirados "
              "automaticamente.\n\nCódigo: 000001\nHistórico: Entrada de Mercadoria");
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 1.0);
    EXPECT_TRUE(coluna(tr, "select IDPRODMOV from PRODMOV").isEmpty());
    EXPECT_TRUE(coluna(tr, "select IDIPRODMOV from IPRODMOV").isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
