// Purchase quotations on real database files: the lines by barcode, code and picker, numbering
// on save, "Cancelar", "Retirar", deletion, the printed request and the e-mail's copy list.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "Cotacao.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "Pdf.h"
#include "Produtos.h"
#include "TelasCadastros.h"
#include "ui/Report.h"

namespace {

// Runs purchase quotations from the list frame through the modal form and reads back the rows
// stored. SetUp commits the products and shows the frame; naforma then clicks one of its buttons
// and acts on the form while it is open. Lines gather in DM->CotacaoItensQuery and get their
// quotation number when the form is saved. For changing or deleting, frame->codigo must first hold
// the quotation's id. Other dialogs, such as the product picker and the e-mail, are caught in the
// same way.
class Cotacoes : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;
    std::unique_ptr<TFrameCotacao> frame;

    void SetUp() override
    {
        // PARAFUSO can be found by barcode. PORCA has none, so it is reached only by code or
        // through the picker.
        gravarproduto(tr, {"000010", "PARAFUSO", 1, {{"CODBARRAS", "789"}, {"UNCOMPRA", "CX"}}});
        gravarproduto(tr, {"000020", "PORCA", 1, {{"UNCOMPRA", "PC"}}});
        tr->commitRetaining();
        registrarCadastrosTelas();
        frame = std::make_unique<TFrameCotacao>();
        frame->resize(1200, 600);
        frame->show();
        // Lets the frame handle its pending show and layout events before the first click.
        QApplication::processEvents();
    }
    // Runs "Nova Cotação" (or "Alterar") and acts on the open form.
    void naforma(const std::function<void(TCotacaoForm &)> &acao, bool nova = true)
    {
        // Must exist before the click: a modal dialog holds the click until it closes, so the
        // action has to run from inside.
        DialogoModal d([&](QDialog &dlg) { acao(static_cast<TCotacaoForm &>(dlg)); });
        if (nova)
            frame->bt_cadastrar->click();
        else
            frame->bt_alterar->click();
        // Without this check a form that never opened would skip the expectations inside acao
        // unnoticed.
        ASSERT_TRUE(d.abriu());
    }
    // Enters a barcode as a reader does, text and then Return. "3*789" means three of barcode 789.
    static void ler(TCotacaoForm &f, const QString &texto)
    {
        f.sEdit3->setText(texto);
        QTest::keyClick(f.sEdit3, Qt::Key_Return);
    }
    // Rows come in id order. In SQL a null part makes the whole joined text null, so a line
    // without its number would not match.
    QStringList linhas(const QString &sql = "select NCOTACAO || ':' || NPROD || ':' || QTDE || ':' || UN from COTACAO_ITENS "
                                            "order by IDCOTACAO_ITENS")
    {
        return coluna(tr, sql);
    }
};

TEST_F(Cotacoes, BarcodeCodeAndPickerLinesAreNumberedWhenSaved)
{
    naforma([&](TCotacaoForm &f) {
        ler(f, "3*789");
        ler(f, "789");
        db::Dataset *itens = DM->CotacaoItensQuery;
        ASSERT_EQ(itens->recordCount(), 1);
        // 3 from "3*789" and 1 from "789": the same product adds to its line instead of starting
        // another.
        EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 4);
        EXPECT_EQ(itens->asString("UN"), "CX");
        // An unknown barcode gives a message and no line.
        ler(f, "999");
        EXPECT_EQ(amb.mensagens.last().text, "Produto não localizado.");
        ler(f, "x*789");
        EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 4) << "a quantity that is no number changes nothing";

        // the picker fills code, description and unit; Ctrl+Enter adds the line
        DialogoModal busca([](QDialog &d) {
            // The cast is not checked, so the picker has to be the next dialog opened after busca
            // is created.
            auto &b = static_cast<TBuscaProdForm &>(d);
            b.cb_pesquisa->setCurrentIndex(b.cb_pesquisa->findText("Código"));
            b.ed_pesquisa->setText("20");
            b.bt_pesquisar->click();
            b.bt_ok->click();
        });
        f.bt_localizar->click();
        ASSERT_TRUE(busca.abriu());
        // The search for "20" brings back the full six-digit code.
        EXPECT_EQ(f.sEdit4->text(), "000020");
        EXPECT_EQ(f.sComboBox1->currentText(), "PORCA");
        EXPECT_EQ(f.sEdit5->text(), "PC");
        f.ed_qtde->setValue(2.5);
        // Adding the line also resets the entry: the code is emptied and the quantity returns to
        // 1.
        QTest::keyClick(f.sEdit4, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(itens->recordCount(), 2);
        EXPECT_TRUE(f.sEdit4->text().isEmpty());
        EXPECT_DOUBLE_EQ(f.ed_qtde->value(), 1);
        f.bt_gravar->click();
    });
    EXPECT_EQ(coluna(tr, "select NCOTACAO || ':' || STATUS || ':' || EMPRESA from COTACAO"), QStringList({"000001:Pendente:1"}));
    // The database turns QTDE into text, so 4 reads as 4.000000000000000.
    EXPECT_EQ(linhas(), QStringList({"000001:000010:4.000000000000000:CX", "000001:000020:2.500000000000000:PC"}));

    // a line added later gets the number at the next save
    frame->codigo = DM->CotacaoQuery->asString("IDCOTACAO");
    naforma(
        [&](TCotacaoForm &f) {
            f.sEdit4->setText("10");
            // Return on the code completes it and fills the description, but adds nothing. The
            // line waits for "Incluir".
            QTest::keyClick(f.sEdit4, Qt::Key_Return);
            EXPECT_EQ(f.sEdit4->text(), "000010");
            EXPECT_EQ(f.sComboBox1->currentText(), "PARAFUSO");
            // PARAFUSO already has a line with 4, so this one makes it 5 and the quotation keeps
            // two lines.
            f.bt_incluir->click();
            f.bt_gravar->click();
        },
        false);
    EXPECT_EQ(linhas(), QStringList({"000001:000010:5.000000000000000:CX", "000001:000020:2.500000000000000:PC"}));
}

TEST_F(Cotacoes, CancelUndoesTheLinesPostedAndRetirarNeedsAPostedLine)
{
    naforma([&](TCotacaoForm &f) {
        ler(f, "789");
        f.sEdit4->setText("20");
        QTest::keyClick(f.sEdit4, Qt::Key_Return);
        f.bt_incluir->click();  // posts the barcode line
        db::Dataset *itens = DM->CotacaoItensQuery;
        ASSERT_EQ(itens->recordCount(), 2);
        f.bt_retirar->click();
        EXPECT_EQ(itens->recordCount(), 2) << "the line just added is not posted: nothing to take";
        ASSERT_TRUE(itens->locate("NPROD", "000010"));  // moving to another line posts the new one
        // The line holds 1 and the answer asks for 5: the whole line goes, with no negative
        // quantity left.
        amb.mensagens.answerText("5");
        f.bt_retirar->click();
        EXPECT_EQ(itens->recordCount(), 1) << "as much as the line has or more: the line goes";
        f.bt_cancelar->click();
    });
    // Neither the line that was posted nor the quotation itself may remain after cancelling.
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(coluna(tr, "select NCOTACAO from COTACAO").isEmpty());
}

TEST_F(Cotacoes, DeletingTakesBothKindsOfLinesAndTheEmailHasTheSuppliersAddresses)
{
    db::Query::exec(tr, "insert into FORNECEDORES (IDFORNECEDOR, COD, RAZAO, EMAIL1, EMAIL2, EMPRESA) "
                        "values (gen_id(GEN_FORNECEDORES_ID, 1), '7', 'DISTRIBUIDORA', 'vendas@dist.com', '', 1)");
    tr->commitRetaining();
    naforma([&](TCotacaoForm &f) {
        ler(f, "2*789");
        f.sEdit1->setText("7");
        f.sEdit2->setText("DISTRIBUIDORA");
        f.bt_incluirforne->click();
        // Supplier 8 is not in FORNECEDORES. The quotation still keeps it, but there is no address
        // to copy.
        f.sEdit1->setText("8");
        f.sEdit2->setText("SEM CADASTRO");
        f.bt_incluirforne->click();
        f.bt_gravar->click();
    });
    EXPECT_EQ(coluna(tr, "select NCOTACAO || ':' || CODFORNECEDOR from COTACAO_FORNE order by IDCOTACAO_FORNE"),
              QStringList({"000001:7", "000001:8"}));

    // Filled while the e-mail dialog is open and checked after it has closed.
    QStringList copias;
    QString assunto;
    DialogoModal email([&](QDialog &d) {
        auto &e = static_cast<TEnvioEmailForm &>(d);
        for (int i = 0; i < e.sListBox1->count(); ++i)
            copias << e.sListBox1->item(i)->text();
        assunto = e.sEdit1->text();
    });
    frame->bt_email->click();
    ASSERT_TRUE(email.abriu());
    // Two suppliers give one address: EMAIL2 of supplier 7 is empty and must not add a blank
    // entry.
    EXPECT_EQ(copias, QStringList({"vendas@dist.com"}));
    EXPECT_EQ(assunto, "Pedido de Cotação");

    QTemporaryDir dir;
    TRelCotacaoForm rel;
    // The printed number is passed in beside the id that selects the quotation.
    rel.abrir(DM->CotacaoQuery->asInteger("IDCOTACAO"), "000001");
    rel.relatorio().showProgress = false;
    ASSERT_TRUE(rel.relatorio().exportPdf(dir.filePath("c.pdf")));
    const QString texto = pdf::texto(dir.filePath("c.pdf"));
    EXPECT_TRUE(texto.contains("PEDIDO DE COTAÇÃO"));
    EXPECT_TRUE(texto.contains("000001"));
    EXPECT_TRUE(texto.contains("PARAFUSO"));

    frame->codigo = DM->CotacaoQuery->asString("IDCOTACAO");
    // Answers the question asked by the deletion, so it is set before the click.
    amb.mensagens.answer(QMessageBox::Yes);
    frame->bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNúmero: 000001");
    // The header, the product lines and the suppliers all have to go, or rows without a quotation
    // would remain.
    EXPECT_TRUE(coluna(tr, "select NCOTACAO from COTACAO").isEmpty());
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(coluna(tr, "select NCOTACAO from COTACAO_FORNE").isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget, and the tests create theirs inside
    // RUN_ALL_TESTS.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
