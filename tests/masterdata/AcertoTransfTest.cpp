// Stock adjustment and transfer between companies on real database files, through the dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "AcertoEstoque.h"
#include "DM.h"
#include "DialogoModal.h"
#include "Produtos.h"
#include "TransfProd.h"

namespace {

// Tests of the stock adjustment. produto() prepares one product and the list, acertar() runs the
// dialog, and movimentos() and qtdedisp() tell what reached the database.
class Acerto : public testing::Test {
protected:
    AmbienteProdutos amb;
    // Members are initialised in declaration order, so this must stay below amb: the environment
    // is built before DM->Transaction is read.
    db::Transaction *tr = DM->Transaction;

    qint64 produto(double qtde, const QString &controla = "Sim")
    {
        // stock enters through a movement so that the database keeps QTDEDISP
        const qint64 id = gravarproduto(tr, {"000050", "TONER", 1, {{"CONTROLAESTOQUE", controla}}});
        // Sets the starting quantity directly on the product row. No movement is written, so
        // movimentos() begins empty and shows only what the adjustment adds.
        db::Query::exec(tr, "update PRODUTOS set QTDEDISP = :q where IDPRODUTO = :id", {{"q", qtde}, {"id", id}});
        tr->commitRetaining();
        // The query is reopened after the insert so that the new product is in the list; an id
        // that is not there makes acertoestoque() refuse.
        DM->ProdQuery->close();
        DM->ProdQuery->setSQL("select * from PRODUTOS where EMPRESA = 1");
        DM->ProdQuery->open();
        return id;
    }
    // Runs the adjustment with the quantity typed and the box as given.
    void acertar(qint64 id, double correta, bool movimento = true)
    {
        // The handler is installed first because acertoestoque() blocks while its dialog is open.
        // It finds the widgets by object name, so renaming one in the form breaks this helper with
        // a null pointer.
        DialogoModal d([&](QDialog &f) {
            // Writes the number as a Brazilian user would type it: 12.5 becomes "12,5".
            f.findChild<QLineEdit *>("AdvEdit1")->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(correta));
            f.findChild<QCheckBox *>("cb_movimentacao")->setChecked(movimento);
            f.findChild<QPushButton *>("bt_gravar")->click();
        });
        // True means that the dialog was run, not that stock changed: it is also expected when the
        // typed quantity equals the current one.
        ASSERT_TRUE(acertoestoque(id));
        ASSERT_TRUE(d.abriu());
    }
    QStringList movimentos()
    {
        // Headers and items are joined on number and company together, because movement numbers
        // repeat between companies. The cast fixes three decimals, so 3 reads "3.000".
        return coluna(tr, "select m.TIPO || '|' || m.HISTORICO || '|' || m.STATUS || '|' || i.NPROD || '|' || "
                          "cast(i.QTDEENT as numeric(9,3)) || '|' || i.STATUS from PRODMOV m join IPRODMOV i on "
                          "i.CODIGOMOVIMENTO = m.CODIGO and i.EMPRESA = m.EMPRESA order by m.IDPRODMOV");
    }
};

TEST_F(Acerto, WritesTheDifferenceAsAMovementThatBringsTheStockThere)
{
    // Each case starts from 10 in stock. Going to 7 is an exit of 3, going to 12.5 an entry of
    // 2.5, and going to 0 an exit of all 10; the quantity is recorded without a sign and the type
    // tells the direction.
    const struct {
        double correta;
        const char *movimento;
    } casos[] = {
        {7, "Saída|Acerto de Estoque|Concluído|000050|3.000|2"},
        {12.5, "Entrada|Acerto de Estoque|Concluído|000050|2.500|2"},
        {0, "Saída|Acerto de Estoque|Concluído|000050|10.000|2"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.correta);
        // Every round reuses product 000050 and expects exactly one movement and one message, so
        // the rows and recorded messages of the previous round must go first.
        db::Query::exec(tr, "delete from IPRODMOV");
        db::Query::exec(tr, "delete from PRODMOV");
        db::Query::exec(tr, "delete from PRODUTOS");
        const qint64 id = produto(10);
        amb.mensagens.shown.clear();
        acertar(id, c.correta);
        EXPECT_EQ(movimentos(), QStringList{c.movimento});
        EXPECT_DOUBLE_EQ(qtdedisp(tr, "000050"), c.correta);
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        // "10,000" is ten with three decimals and a decimal comma, not ten thousand.
        EXPECT_TRUE(amb.mensagens.last().text.startsWith("Confirma a alteração da qtde em estoque?\n\nQtde Atual: 10,000\n"))
            << amb.mensagens.last().text.toStdString();
    }
}

TEST_F(Acerto, SameQuantityAsksNothingAndClearedBoxOverwritesWithoutMovement)
{
    const qint64 id = produto(10);
    acertar(id, 10);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    EXPECT_TRUE(movimentos().isEmpty());

    // With the box cleared, the quantity goes from 10 to 4 and no history is left of the
    // difference.
    acertar(id, 4, false);
    EXPECT_TRUE(movimentos().isEmpty());
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000050"), 4);
}

TEST_F(Acerto, ProductWithoutStockControlGetsAnItemThatDoesNotCount)
{
    const qint64 id = produto(10, "Não");
    acertar(id, 7);
    // The exit of 3 is still recorded, but the item has status 1 where a controlled product gets
    // 2, and the stock stays at 10.
    EXPECT_EQ(movimentos(), QStringList{"Saída|Acerto de Estoque|Concluído|000050|3.000|1"});
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000050"), 10);
}

TEST_F(Acerto, ProductNoLongerInTheListOpensNothing)
{
    produto(10);
    EXPECT_FALSE(acertoestoque(999999));
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Registro não localizado!"});
}

// Tests of the transfer between companies. Product 000001 exists in companies 1 and 2, while
// 000002 and 000003 exist only in company 1, so transferring either of those to company 2 raises
// the question about copying it.
class Transferencia : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void SetUp() override
    {
        gravarproduto(tr, {"000001", "MOUSE", 1, {{"PRECOVENDA", 25.0}, {"MARCA", "LOGI"}}});
        gravarproduto(tr, {"000002", "TECLADO", 1});
        gravarproduto(tr, {"000003", "MONITOR", 1});
        gravarproduto(tr, {"000001", "MOUSE", 2});
        // a movement already numbered in company 2, so the two numbers differ
        db::Query::exec(tr, "insert into PRODMOV (IDPRODMOV, CODIGO, TIPO, EMPRESA, STATUS) values "
                            "(gen_id(GEN_PRODMOV_ID, 1), '000007', 'Entrada', 2, 'Concluído')");
        tr->commitRetaining();
    }
    // One grid row as typed: the quantity is text with a decimal comma, e.g. "2,5".
    struct Linha {
        QString codigo, qtde;
    };
    // Fills the dialog and presses "Gravar"; extra runs on the open form before that.
    void transferir(const QString &origem, const QString &destino, const QList<Linha> &linhas,
                    std::function<void(TTransfProdForm &)> extra = {})
    {
        DialogoModal d([&](QDialog &dlg) {
            auto &f = static_cast<TTransfProdForm &>(dlg);
            f.tx_empresa_origi->setText(origem);
            // setText() does not move the focus, so the handler for leaving the field is called by
            // hand, for the origin and again for the destination.
            f.empresaSair(f.tx_empresa_origi, f.tx_nome_origem);
            f.tx_empresa_dest->setText(destino);
            f.empresaSair(f.tx_empresa_dest, f.tx_nome_destino);
            // Comes before the loop because setItem() can only place an item in a row that already
            // exists. The table takes ownership of the items created there.
            f.ed_qtdeprod->setValue(linhas.size());
            for (int i = 0; i < linhas.size(); ++i) {
                f.AdvStringGrid1->setItem(i, 1, new QTableWidgetItem(linhas[i].codigo));
                f.AdvStringGrid1->setItem(i, 3, new QTableWidgetItem(linhas[i].qtde));
            }
            if (extra)
                extra(f);
            f.bt_gravar->click();
        });
        DM->ProdQuery->close();
        transferenciaprodutos();
        ASSERT_TRUE(d.abriu());
    }
    QStringList movimentos()
    {
        // The movement inserted in SetUp() has no item, so the inner join leaves it out and only
        // transfers are listed.
        return coluna(tr, "select m.EMPRESA || '|' || m.CODIGO || '|' || m.TIPO || '|' || m.HISTORICO || '|' || "
                          "i.NPROD || '|' || i.DESCRICAO || '|' || cast(i.QTDEENT as numeric(9,1)) from PRODMOV m "
                          "join IPRODMOV i on i.CODIGOMOVIMENTO = m.CODIGO and i.EMPRESA = m.EMPRESA "
                          "order by m.IDPRODMOV, i.IDIPRODMOV");
    }
};

TEST_F(Transferencia, RefusesTheSameCompanyAndAnUnknownOne)
{
    transferir("1", "1", {{"000001", "1"}});
    // An unknown company gets the same message as an empty field.
    transferir("1", "9", {{"000001", "1"}});
    EXPECT_EQ(amb.mensagens.texts(), (QStringList{"Empresa origem e destino não podem ser iguais.",
                                                  "Empresa origem e destino de preenchimento obrigatório!"}));
    EXPECT_TRUE(movimentos().isEmpty());
}

TEST_F(Transferencia, CopiesAMissingProductWithAGeneratedKeyAndMovesTheStock)
{
    // keys already handed out above the highest one stored: the copy must not reuse them
    db::Query::exec(tr, "set generator GEN_PRODUTOS_ID to 500");
    tr->commitRetaining();
    // No answers are queued, so both questions get the recorder's default reply, which lets the
    // transfer and the copy go ahead.
    transferir("1", "2", {{"000001", "2,5"}, {"000002", "4"}},
               [](TTransfProdForm &f) { f.mm_obs->setPlainText("LEVADO PELO JOAO"); });
    ASSERT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].text, "Confirma transferência entre estoques?\n\nEmpresa Origem: 1 - MINHA EMPRESA\n"
                                          "Empresa Destino: 2 - FILIAL NORTE");
    EXPECT_EQ(amb.mensagens.shown[1].text.toStdString(),
              std::string("Produto não localizado na empresa destino.\n\nProduto: 000002 / TECLADO\n\nAperte SIM para o sistema "
              "cadastrar automaticamente o produto na empresa destino.\nAperte NÃO para encerrar a operação."));
    // The generator stood at 500, so the copied product takes key 501.
    EXPECT_EQ(coluna(tr, "select IDPRODUTO || '|' || DESCRICAO from PRODUTOS where EMPRESA = 2 and NPROD = '000002'"),
              QStringList{"501|TECLADO"});
    // One exit and one entry are written, each with both items. Numbering is per company: company
    // 1 starts at 000001, while company 2 already had 000007 and continues with 000008.
    EXPECT_EQ(movimentos(), (QStringList{"1|000001|Saída|Transferência de Mercadoria|000001|MOUSE|2.5",
                                         "1|000001|Saída|Transferência de Mercadoria|000002|TECLADO|4.0",
                                         "2|000008|Entrada|Transferência de Mercadoria|000001|MOUSE|2.5",
                                         "2|000008|Entrada|Transferência de Mercadoria|000002|TECLADO|4.0"}));
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000002", 2), 4);
    // The product had no stock in company 1, so sending 4 leaves -4: a transfer is not refused for
    // lack of stock.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000002", 1), -4);
    EXPECT_EQ(coluna(tr, "select distinct OBS from PRODMOV where HISTORICO = 'Transferência de Mercadoria'"),
              QStringList{"LEVADO PELO JOAO"});
}

TEST_F(Transferencia, AnsweringNoForOneRowWritesNothingAtAll)
{
    // Replies are used in the order queued, so they must follow the questions: the confirmation
    // first, then one for each missing product in grid order.
    amb.mensagens.answer(QMessageBox::Yes); // the confirmation
    amb.mensagens.answer(QMessageBox::Yes); // copy 000002
    amb.mensagens.answer(QMessageBox::No);  // not 000003
    transferir("1", "2", {{"000002", "1"}, {"000003", "1"}, {"000001", "1"}});
    EXPECT_TRUE(movimentos().isEmpty());
    tr->commitRetaining(); // another screen's commit makes nothing of it permanent
    // Product 000002 was approved before the refusal, so its copy must be undone as well. The
    // commit just before would have made any leftover insert permanent.
    EXPECT_TRUE(coluna(tr, "select NPROD from PRODUTOS where EMPRESA = 2 and NPROD <> '000001'").isEmpty());
}

TEST_F(Transferencia, RestrictedUserTransfersOnlyFromItsOwnCompany)
{
    amb.principal.carregaracesso(ambiente::CAIXA);
    amb.principal.definirempresa(2, "FILIAL NORTE");
    DM->ProdQuery->close();
    DM->ProdQuery->setSQL("select * from PRODUTOS where EMPRESA = 1");
    DM->ProdQuery->open(); // the product list showing company 1
    DialogoModal d([](QDialog &dlg) {
        auto &f = static_cast<TTransfProdForm &>(dlg);
        // The origin comes from the user's company, 2, even though the open product list shows
        // company 1.
        EXPECT_EQ(f.tx_empresa_origi->text(), "2");
        EXPECT_TRUE(f.tx_empresa_origi->isReadOnly());
        // A read-only line edit blocks typing but not setText(), so this reaches the check made
        // when saving.
        f.tx_empresa_origi->setText("1"); // forced past the lock
        f.empresaSair(f.tx_empresa_origi, f.tx_nome_origem);
        // Company 3 differs from both 1 and 2, so the refusal cannot come from origin and
        // destination being equal.
        f.tx_empresa_dest->setText("3");
        f.empresaSair(f.tx_empresa_dest, f.tx_nome_destino);
        f.bt_gravar->click();
    });
    transferenciaprodutos();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(amb.mensagens.texts(), QStringList{"Seu usuário só pode transferir produtos da empresa 2."});
    EXPECT_TRUE(movimentos().isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Called before the tests run, because they open modal dialogs.
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
