// The price lookup on real database files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "ConsultaProd.h"
#include "DM.h"
#include "Produtos.h"

namespace {

// Looks up products on a shown price form and checks what it displays. The settings and the
// products are written before the form is created. Each search then goes through consultar, which
// picks the kind of search, enters the text and presses Return. The same form serves all the
// searches, so what one leaves on the screen is the starting point of the next.
class ConsultaPreco : public testing::Test {
protected:
    AmbienteProdutos amb;
    // Members are built in the order declared, so amb is complete before DM->Transaction is read
    // here.
    db::Transaction *tr = DM->Transaction;

    void consultar(TConsultaProdForm &f, int tipo, const QString &texto)
    {
        // Index 0 searches by barcode, 1 by the end of the code, 2 by the whole reference.
        f.cb_tipo->setCurrentIndex(tipo);
        f.ed_consulta->setFocus();
        f.ed_consulta->setText(texto);
        QTest::keyClick(f.ed_consulta, Qt::Key_Return);
    }
};

TEST_F(ConsultaPreco, FindsTheCompanysActiveProductByBarcodeCodeEndOrWholeReference)
{
    QTemporaryDir fotos;
    QImage(4, 4, QImage::Format_RGB32).save(fotos.filePath("FOTO1.jpg"));
    // Three tables have names but only two are in use, so the third price must stay hidden.
    amb.config({{"EST_TAB01", "VAREJO"}, {"EST_TAB02", "ATACADO"}, {"EST_TAB03", "ESPECIAL"},
                {"EST_QTDETABPRECOS", "Trabalhar com 02 tabelas de preço"}, {"DIRETORIOANEXOS_PROD", fotos.path()}});
    gravarproduto(tr, {"000015", "MOUSE", 1,
                       {{"CODBARRAS", "789100"}, {"REFORIGI", "M-15"}, {"PRECOVENDA", 10.0}, {"PRECOVENDA2", 9.5},
                        {"QTDEDISP", 3.0}, {"IMAGEM", "FOTO1"}, {"IMAGEMEXT", ".jpg"}}});
    gravarproduto(tr, {"000115", "TECLADO", 1, {{"CODBARRAS", "789100"}}});
    gravarproduto(tr, {"000016", "INATIVO", 1, {{"CODBARRAS", "789200"}, {"SITUACAO", "Inativo"}}});
    gravarproduto(tr, {"000017", "DA FILIAL", 2, {{"CODBARRAS", "789300"}}});
    tr->commitRetaining();

    TConsultaProdForm f;
    f.show();
    EXPECT_EQ(f.lb_tabela[1]->text(), "ATACADO");
    EXPECT_TRUE(f.ed_preco[1]->isVisible());
    EXPECT_FALSE(f.ed_preco[2]->isVisible());

    consultar(f, 0, "789100");
    EXPECT_EQ(f.ed_descricao->text(), "MOUSE") << "two products with the barcode: the first one read";
    EXPECT_EQ(f.ed_preco[0]->text(), "R$ 10,00");
    EXPECT_EQ(f.ed_preco[1]->text(), "R$ 9,50");
    EXPECT_EQ(f.ed_saldo->text(), "3");
    EXPECT_EQ(f.imagem(), fotos.filePath("FOTO1.jpg"));
    // The text is left selected, so the next barcode typed replaces it.
    EXPECT_EQ(f.ed_consulta->selectedText(), "789100");

    const struct {
        int tipo;
        const char *texto;
        const char *descricao;
    } casos[] = {
        {0, "789200", ""},       // inactive
        {0, "789300", ""},       // another company
        {1, "15", "MOUSE"},      // codes ending in the text
        {1, "115", "TECLADO"},
        {2, "M-15", "MOUSE"},
        {2, "15", ""},           // a reference needs the whole text
    };
    // "789200" runs straight after MOUSE was shown with its photo, so the empty description and
    // picture prove that a failed search clears the former product.
    for (const auto &c : casos) {
        consultar(f, c.tipo, c.texto);
        EXPECT_EQ(f.ed_descricao->text(), c.descricao) << c.texto;
        if (QString(c.descricao).isEmpty()) {
            EXPECT_TRUE(f.imagem().isEmpty()) << c.texto;
            EXPECT_TRUE(f.img_produto->pixmap().isNull()) << c.texto;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
