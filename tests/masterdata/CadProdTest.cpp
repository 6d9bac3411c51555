// The product edit form on real database files: numbering, the code check, the price tables,
// the stock flags, the supplier codes of a new product and the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Hoje.h"
#include "CadProd.h"
#include "DM.h"
#include "Produtos.h"

namespace {

// The form edits the current row of DM->ProdQuery, here p, so each test puts that row in insert or
// edit state before building the form. Whether a save went through is read from p->editing(): a
// refused save leaves the row open.
class CadastroProduto : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;
    db::Dataset *p = DM->ProdQuery;

    void SetUp() override
    {
        // Base settings: codes of 4 digits, three price tables with margins of 50, 30 and 0
        // percent. Tests override single keys with a further call.
        amb.config({{"EST_TAB01", "VAREJO"}, {"EST_TAB02", "ATACADO"}, {"EST_TAB03", "ESPECIAL"}, {"EST_QTDEDIGCODPROD", 4},
                    {"EST_TAB01MG", 50}, {"EST_TAB02MG", 30}, {"EST_TAB03MG", 0}, {"CASASDEC_PROD", 2}});
    }
    // Runs before amb is destroyed, so no row stays open when a test never saves or stops at a
    // failed assertion.
    void TearDown() override
    {
        if (p->editing())
            p->cancel();
    }
    // A new product row with the defaults, as the list's "Cadastrar" starts it.
    void novo()
    {
        p->close();
        // The condition is false for every row, which gives an empty dataset with all columns to
        // append to.
        p->setSQL("select * from PRODUTOS where 1 = 0");
        p->open();
        p->append();
        novoproduto(p);
    }
    void editar(const QString &nprod)
    {
        p->close();
        p->setSQL("select * from PRODUTOS where NPROD = '" + nprod + "'");
        p->open();
        p->edit();
    }
    // Sends no Return, so whatever a field recalculates here follows from the typing itself.
    static void digitar(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Saves a new product with the description (and a typed code); answers the saved code.
    QString gravarnovo(const QString &descricao, const QString &codigo = {})
    {
        novo();
        TCadProdForm f;
        f.show();
        digitar(f.ed_descricao, descricao);
        if (!codigo.isEmpty())
            digitar(f.ed_nprod, codigo);
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        // An empty answer means the save was refused. After a good save p still stands on the new
        // row, which lets callers check its other fields.
        return p->editing() ? QString() : p->asString("NPROD");
    }
};

TEST_F(CadastroProduto, NewProductsAreNumberedToTheConfiguredDigitsAndTypedCodesKept)
{
    const Hoje hoje;
    EXPECT_EQ(gravarnovo("PRIMEIRO"), "0001");
    EXPECT_EQ(p->asString("DESCRICAO"), "PRIMEIRO");
    EXPECT_EQ(p->asString("SITUACAO"), "Ativo");
    EXPECT_EQ(p->asString("VAR_MOBILE"), "N");
    EXPECT_TRUE(hoje.contem(p->value("DATAALT").toDate()));
    EXPECT_DOUBLE_EQ(p->asFloat("PLUCRO"), 50) << "the table's default margin";
    // The typed 0099 also moves the numbering on: the next automatic code is 0100.
    EXPECT_EQ(gravarnovo("DIGITADO", "0099"), "0099") << "a typed code is kept";
    EXPECT_EQ(gravarnovo("SEGUINTE"), "0100");
    EXPECT_EQ(gravarnovo("CURTO", "7"), "7") << "no zero-fill of a typed code";
    gravarproduto(tr, {"ABC", "CODIGO DE LETRAS"});
    // If company 2 counted, the next code would be 5001; the highest number of company 1 is 100,
    // hence 0101.
    gravarproduto(tr, {"5000", "DA FILIAL", 2});
    EXPECT_EQ(gravarnovo("DEPOIS DAS LETRAS"), "0101") << "codes that are no numbers are skipped; other companies don't count";
    // The six are 0001, 0099, 0100, 7, ABC and 0101.
    EXPECT_EQ(coluna(tr, "select count(*) from PRODUTOS where EMPRESA = 1"), QStringList({"6"}));
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join("|").toStdString();
}

TEST_F(CadastroProduto, ANumberLongerThanTheDigitsIsNeverCut)
{
    // With two digits, 1 is filled up to "01", while 99 + 1 gives "100" in full: the setting is a
    // minimum width, not a limit.
    amb.config({{"EST_QTDEDIGCODPROD", 2}});
    EXPECT_EQ(gravarnovo("PRIMEIRO"), "01");
    gravarproduto(tr, {"99", "NOVENTA E NOVE"});
    EXPECT_EQ(gravarnovo("CEM"), "100");
}

TEST_F(CadastroProduto, ACodeUsedInTheCompanyIsRefusedAndTheFormStays)
{
    gravarproduto(tr, {"0005", "MOUSE"});
    // The same kind of clash, but in company 2, for the second attempt below.
    gravarproduto(tr, {"0006", "DA FILIAL", 2});
    tr->commitRetaining();
    novo();
    TCadProdForm f;
    f.show();
    digitar(f.ed_descricao, "OUTRO");
    digitar(f.ed_nprod, "0005");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "Código já em uso!");
    EXPECT_EQ(amb.mensagens.last().text, "Escolha outro código.\n0005 - MOUSE");
    EXPECT_EQ(p->state(), db::DatasetState::Insert) << "the user may correct and save again";
    // Second try on the same form and the same open row, with only the code replaced.
    digitar(f.ed_nprod, "0006");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(p->editing()) << "a code of another company is free here";
    // Still the one message from the first attempt, so the second save raised none.
    EXPECT_EQ(amb.mensagens.shown.size(), 1);
}

TEST_F(CadastroProduto, PricesFollowCostAndMarginsAndAHiddenTableKeepsItsValues)
{
    amb.config({{"EST_QTDETABPRECOS", "Trabalhar com 02 tabelas de preço"}});
    novo();
    // A start value that no margin would give, so the 10 expected further down proves the hidden
    // third price was recalculated.
    p->setValue("PRECOVENDA3", 99.0);
    TCadProdForm f;
    f.show();
    EXPECT_FALSE(f.ed_preco[2]->isVisible());
    EXPECT_TRUE(f.ed_preco[1]->isVisible());
    EXPECT_EQ(f.lb_tabela[1]->text(), "ATACADO");
    // A new cost reprices all tables from their margins: 10 plus 50% is 15, plus 30% is 13, plus
    // 0% is 10.
    digitar(f.ed_precocusto, "10");
    EXPECT_DOUBLE_EQ(p->asFloat("PRECOVENDA"), 15);
    EXPECT_DOUBLE_EQ(p->asFloat("PRECOVENDA2"), 13);
    EXPECT_DOUBLE_EQ(p->asFloat("PRECOVENDA3"), 10) << "a hidden table is still priced from its margin";
    EXPECT_EQ(f.ed_preco[0]->text(), "15,00");
    // The other direction: a typed price changes the margin, here 12 on a cost of 10, which is
    // 20%.
    digitar(f.ed_preco[0], "12");
    EXPECT_DOUBLE_EQ(p->asFloat("PLUCRO"), 20);
    // A typed margin works on the price again: 10 plus 25% is 12.5.
    digitar(f.ed_plucro[1], "25");
    EXPECT_DOUBLE_EQ(p->asFloat("PRECOVENDA2"), 12.5);
    // A price of 0 would mean a margin of -100%, so the margin is left at 25.
    digitar(f.ed_preco[1], "0");
    EXPECT_DOUBLE_EQ(p->asFloat("PLUCRO2"), 25) << "a typed 0 leaves the margin";
    digitar(f.ed_preco[1], "12,5");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(p->editing());
    // Read from the table and not from the dataset, which shows that the values were really
    // written.
    EXPECT_DOUBLE_EQ(db::Query::scalar(tr, "select PRECOVENDA2 from PRODUTOS").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(db::Query::scalar(tr, "select PRECOVENDA3 from PRODUTOS").toDouble(), 10);
}

TEST_F(CadastroProduto, UntickingStockControlEndsSerialControl)
{
    // The serial tab is shown for a product with this flag, and the row inserted next gives it one
    // serial to list.
    gravarproduto(tr, {"0001", "CELULAR", 1, {{"CONTROLASERIAL", "Sim"}}});
    db::Query::exec(tr, "insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS) "
                        "values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), '0001', 'IMEI-1', 1, 'Disponível')");
    tr->commitRetaining();
    editar("0001");
    TCadProdForm f;
    f.show();
    const int seriais = f.PageControl->indexOf(f.ts_seriais);
    EXPECT_TRUE(f.PageControl->isTabVisible(seriais));
    // The serials are checked only after switching to their tab and before the click that hides
    // it.
    f.PageControl->setCurrentIndex(seriais);
    EXPECT_EQ(f.SerialQuery->recordCount(), 1);
    f.PageControl->setCurrentIndex(0);
    // One click on the ticked box clears both flags: serial control can't stand without stock
    // control, so its box is disabled and its tab hidden too.
    f.ck_controlaestoque->click();
    EXPECT_EQ(p->asString("CONTROLAESTOQUE"), "Não");
    EXPECT_EQ(p->asString("CONTROLASERIAL"), "Não");
    EXPECT_FALSE(f.PageControl->isTabVisible(seriais));
    EXPECT_FALSE(f.ck_controlaserial->isEnabled());
    EXPECT_FALSE(f.ed_nprod->isEnabled()) << "an existing product keeps its code";
}

TEST_F(CadastroProduto, SupplierCodesOfANewProductGoWithItOrWithItsCancel)
{
    // Enters one supplier code through the form's own fields: the code, the supplier's id, its
    // name and the price with a decimal comma, in that order, as the query at the end of the test
    // confirms.
    auto escrevercodigo = [this](TCadProdForm &f, const QString &codigo) {
        f.PageControl->setCurrentWidget(f.ts_fornecedores);
        f.bt_cadforne->click();
        f.sEdit1->setText(codigo);
        f.sEdit2->setText("7");
        f.sEdit3->setText("DISTRIBUIDORA SUL");
        f.sEdit4->setText("12,5");
        f.bt_confirmaforne->click();
    };
    {
        novo();
        TCadProdForm f;
        f.show();
        escrevercodigo(f, "X-CANCELADO");
        // A new product has no id yet, so its supplier codes wait in the table under product 0.
        EXPECT_EQ(coluna(tr, "select CODIGOFORNE from PRODUTOSFORNE where IDPRODUTO = 0"), QStringList({"X-CANCELADO"}));
        // Cancelling must delete the waiting rows as well as the product row.
        f.bt_cancelar->click();
    }
    EXPECT_FALSE(p->editing());
    EXPECT_TRUE(coluna(tr, "select CODIGOFORNE from PRODUTOSFORNE").isEmpty()) << "left behind, the next product would take it";

    novo();
    {
        TCadProdForm f;
        f.show();
        digitar(f.ed_descricao, "TECLADO");
        escrevercodigo(f, "T-1");
        EXPECT_EQ(f.prodforne_apertou, "s");
        // Saving moves the waiting row from product 0 to the product's new id and code.
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    }
    ASSERT_FALSE(p->editing());
    // The table is empty apart from this product, so its code is 0001, and the supplier row has to
    // carry that code together with the new id.
    EXPECT_EQ(coluna(tr, "select IDPRODUTO || ';' || CODIGO || ';' || CODIGOFORNE || ';' || IDFORNECEDOR || ';' || FORNECEDOR "
                         "from PRODUTOSFORNE"),
              QStringList({p->asString("IDPRODUTO") + ";0001;T-1;7;DISTRIBUIDORA SUL"}));
    EXPECT_DOUBLE_EQ(db::Query::scalar(tr, "select PRECO from PRODUTOSFORNE").toDouble(), 12.5);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join("|").toStdString();
}

TEST_F(CadastroProduto, ThePictureIsCopiedUnderAScrambledNameAndDeletedOnlyWhenItExists)
{
    // One folder for the source picture and one for the copies; both are deleted when the test
    // ends.
    QTemporaryDir pasta, origem;
    amb.config({{"DIRETORIOANEXOS_PROD", pasta.path()}});
    QImage(8, 8, QImage::Format_RGB32).save(origem.filePath("foto.jpg"));
    gravarproduto(tr, {"0001", "CAMERA"});
    tr->commitRetaining();
    editar("0001");
    TCadProdForm f;
    f.show();
    // Set before the action is triggered, as this path is what the form gets as the chosen file.
    amb.mensagens.answerText(origem.filePath("foto.jpg"));
    f.ac_computador->trigger();
    f.bt_gravarimagem->click();
    const QString nome = p->asString("IMAGEM");
    EXPECT_EQ(nome.size(), 30) << "fourteen digits scrambled";
    EXPECT_EQ(p->asString("IMAGEMEXT"), ".jpg");
    // The stored name has no extension; the path is put together from IMAGEM and IMAGEMEXT.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta.path()).filePath(nome + ".jpg")));
    EXPECT_EQ(amb.mensagens.last().title, "OK");

    // Removes the copy behind the form's back, so that the row names a file that is no longer
    // there.
    QFile::remove(QDir(pasta.path()).filePath(nome + ".jpg"));
    const int antes = amb.mensagens.shown.size();
    f.bt_excluirimagem->click();
    EXPECT_EQ(p->asString("IMAGEM"), nome) << "a missing file: nothing to confirm or clear";
    EXPECT_EQ(amb.mensagens.shown.size(), antes);
}

// The purchase and its lines stay open in DM while products are created, and each saved product
// adds a line to them.
TEST_F(CadastroProduto, ANewProductForThePurchaseOrderGoesIntoItsLines)
{
    db::Dataset *compra = DM->ComprasQuery;
    db::Dataset *itens = DM->ICompraQuery;
    compra->close();
    compra->setSQL("select * from COMPRAS where 1 = 0");
    compra->open();
    compra->append();
    // Discount and freight are set so the total differs from the sum of the products: 40.5 - 1 + 2
    // = 41.5.
    compra->setValue("DESCONTO", 1.0);
    compra->setValue("VLFRETE", 2.0);
    itens->close();
    itens->setSQL("select * from ICOMPRA where 1 = 0");
    itens->open();
    // The factor turns purchase units into sale units: 3 boxes at 12 give 36 units in QTDEENT.
    const struct {
        QVariant fator;
        double qtdeent;
    } casos[] = {{QVariant(), 3}, {0.0, 3}, {12.0, 36}};  // an empty or 0 factor: the quantity itself
    for (const auto &c : casos) {
        novo();
        p->setValue("PRECOCOMPRA", 4.5);
        p->setValue("UNCOMPRA", "CX");
        p->setValue("UNVENDA", "UN");
        p->setValue("FATCONVERSAO", c.fator);
        TCadProdForm f;
        // Tells the form it was called from a purchase, which makes the save ask for a quantity.
        f.svar = "compra";
        f.show();
        digitar(f.ed_descricao, "CAIXA DE PARAFUSOS");
        amb.mensagens.answerText("3");
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        ASSERT_FALSE(p->editing());
        EXPECT_EQ(amb.mensagens.last().title, "Incluir Produto");
        EXPECT_EQ(amb.mensagens.last().text, "Deseja incluir o produto na compra?\nDigite a qtde: ");
        EXPECT_EQ(itens->asString("NPROD"), p->asString("NPROD"));
        EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 3);
        // Quantity times purchase price, 3 x 4.5; the conversion factor plays no part in the
        // value.
        EXPECT_DOUBLE_EQ(itens->asFloat("VALORTOTAL"), 13.5);
        EXPECT_EQ(itens->asString("UN"), "CX");
        EXPECT_EQ(itens->asString("UNENT"), "UN");
        EXPECT_DOUBLE_EQ(itens->asFloat("QTDEENT"), c.qtdeent) << c.fator.toString().toStdString();
    }
    EXPECT_EQ(itens->recordCount(), 3);
    // Three lines of 13.5 each.
    EXPECT_DOUBLE_EQ(compra->asFloat("VLPROD"), 40.5);
    EXPECT_DOUBLE_EQ(compra->asFloat("VLTOTAL"), 41.5);
    // TearDown looks after p only, so the lines and then the purchase are dropped here.
    itens->cancel();
    compra->cancel();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Returns non-zero when a test fails, which is how a test runner learns of it.
    return RUN_ALL_TESTS();
}
