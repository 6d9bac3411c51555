// The product list on real database files: the company field, the filters, and the actions
// on the selected product.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

#include "CadProd.h"
#include "DialogoModal.h"
#include "FrmProdutos.h"
#include "Produtos.h"
#include "ui/DBControls.h"

namespace {

class FrameProdutos : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;
    std::unique_ptr<TFrameProdutos> frame;

    void SetUp() override
    {
        amb.config({{"EST_TAB01", "VAREJO"}, {"EST_TAB02", "ATACADO"}, {"EST_QTDETABPRECOS", "Trabalhar com 02 tabelas de preço"}});
        gravarproduto(tr, {"0001", "MOUSE", 1, {{"QTDEDISP", 3.0}, {"MARCA", "LOGI"}}});
        gravarproduto(tr, {"0002", "TECLADO", 1, {{"CLASSE", "Matéria-Prima"}}});
        gravarproduto(tr, {"0003", "MONITOR VELHO", 1, {{"SITUACAO", "Inativo"}}});
        gravarproduto(tr, {"0001", "MOUSE DA FILIAL", 2});
        tr->commitRetaining();
        frame = std::make_unique<TFrameProdutos>();
        frame->resize(1400, 600);
        frame->show();
        QApplication::processEvents();
    }
    QStringList descricoes()
    {
        QStringList c;
        db::Dataset *q = DM->ProdQuery;
        if (q->active())
            for (int r = 0; r < q->recordCount(); ++r)
                c << q->valueAt(r, "DESCRICAO").toString();
        return c;
    }
    void pesquisar(const QString &texto = {})
    {
        frame->ed_pesquisa->setText(texto);
        QTest::keyClick(frame->ed_pesquisa, Qt::Key_Return);
    }
    void selecionar(const QString &descricao)
    {
        ASSERT_TRUE(DM->ProdQuery->locate("DESCRICAO", descricao));
        frame->codigo = DM->ProdQuery->asString("IDPRODUTO");
    }
};

TEST_F(FrameProdutos, TheCompanyFieldMayBeEmptiedAndComesBackOnResize)
{
    EXPECT_EQ(frame->ed_empresa->text(), "1");
    EXPECT_EQ(frame->grid->model()->headerData(11, Qt::Horizontal).toString(), "ATACADO");
    EXPECT_TRUE(frame->grid->isColumnHidden(12)) << "two price tables";
    pesquisar();
    EXPECT_EQ(descricoes(), QStringList({"MOUSE", "TECLADO"}));
    frame->ck_inativos->setChecked(true);
    frame->ed_empresa->clear();
    pesquisar();
    EXPECT_EQ(descricoes(), QStringList({"MONITOR VELHO", "MOUSE", "MOUSE DA FILIAL", "TECLADO"}));
    frame->ed_empresa->setText("2");
    frame->empresaExit();
    EXPECT_EQ(frame->ed_nomeempresa->text(), "FILIAL NORTE");
    frame->ck_comestoque->setChecked(true);
    frame->ed_empresa->setText("1");
    pesquisar();
    EXPECT_EQ(descricoes(), QStringList({"MOUSE"}));
    frame->ck_comestoque->setChecked(false);
    frame->bg_classe->button(2)->setChecked(true);  // "Matéria-Prima"
    pesquisar();
    EXPECT_EQ(descricoes(), QStringList({"TECLADO"}));

    frame->ed_empresa->clear();
    QResizeEvent redimensionar(QSize(1300, 600), frame->size());
    QApplication::sendEvent(frame.get(), &redimensionar);
    EXPECT_EQ(frame->ed_empresa->text(), "1");
    EXPECT_EQ(frame->ed_nomeempresa->text(), "MINHA EMPRESA");
    EXPECT_FALSE(frame->ed_empresa->isReadOnly());

    // a user restricted to one company cannot list others
    amb.principal.carregaracesso(ambiente::CAIXA);
    QApplication::sendEvent(frame.get(), &redimensionar);
    EXPECT_TRUE(frame->ed_empresa->isReadOnly());
}

TEST_F(FrameProdutos, AnInactiveProductSelectedBeforeIsNotFoundWhenInactivesAreHidden)
{
    frame->ck_inativos->setChecked(true);
    pesquisar();
    selecionar("MONITOR VELHO");
    frame->ck_inativos->setChecked(false);
    frame->bt_alterar->click();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text, "Registro não localizado!");
    EXPECT_FALSE(DM->ProdQuery->editing());
}

TEST_F(FrameProdutos, DeletingAProductTakesItsSupplierCodesOnly)
{
    const qint64 id = db::Query::scalar(tr, "select IDPRODUTO from PRODUTOS where NPROD = '0001' and EMPRESA = 1").toLongLong();
    db::Query::exec(tr, "insert into PRODUTOSFORNE (IDPRODUTOSFORNE, IDPRODUTO, CODIGO, CODIGOFORNE, IDEMPRESA) "
                        "values (gen_id(GEN_PRODUTOSFORNE_ID, 1), :id, '0001', 'F-1', 1)",
                    {{"id", id}});
    db::Query::exec(tr, "insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS) "
                        "values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), '0001', 'S-1', 1, 'Disponível')");
    tr->commitRetaining();
    pesquisar();
    selecionar("MOUSE");
    amb.mensagens.answer(QMessageBox::Yes);
    frame->bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nMOUSE");
    EXPECT_EQ(descricoes(), QStringList({"TECLADO"}));
    EXPECT_EQ(coluna(tr, "select count(*) from PRODUTOSFORNE"), QStringList({"0"}));
    EXPECT_EQ(coluna(tr, "select count(*) from PRODUTOSSERIAL"), QStringList({"1"}));
}

TEST_F(FrameProdutos, NewProductGetsTheDefaultsAndRawMaterialsNeedAFinishedClass)
{
    QString classe, situacao;
    DialogoModal cadastro([&](QDialog &d) {
        classe = DM->ProdQuery->asString("CLASSE");
        situacao = DM->ProdQuery->asString("SITUACAO");
        EXPECT_EQ(d.objectName(), "CadProdForm");
        d.reject();
    });
    frame->bt_cadastrar->click();
    ASSERT_TRUE(cadastro.abriu());
    EXPECT_EQ(classe, "Mercadoria para Revenda");
    EXPECT_EQ(situacao, "Ativo");
    EXPECT_FALSE(DM->ProdQuery->editing());

    pesquisar();
    selecionar("TECLADO");
    frame->ac_materiaprima->trigger();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text,
              "Permitido somente incluir matérias-primas nas classes \"Mercadoria para Revenda\" e \"Produto Acabado\"");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
