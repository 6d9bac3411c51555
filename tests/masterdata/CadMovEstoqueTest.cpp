// The stock movement form on real database files, driven through its widgets.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "CadMovEstoque.h"
#include "DM.h"
#include "DialogoModal.h"
#include "MovEstoque.h"
#include "Produtos.h"
#include "Serie.h"

namespace {

// Fixture for a form that works on the shared datasets of DM and not on data passed to it: a test
// first prepares ProdMovQuery and IProdMovQuery with nova or alterar, then builds the form.
// Results are read back with SQL on the same transaction, so rows show up there as soon as they
// are written.
class CadMovimento : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void SetUp() override
    {
        // Serial-controlled and starting with 2 units, so an entry of 5 has to end at 7 and its
        // deletion at 2 again.
        gravarproduto(tr, {"000012", "ROTEADOR", 1, {{"CODBARRAS", "7891"}, {"CONTROLASERIAL", "Sim"}, {"QTDEDISP", 2.0}}});
        gravarproduto(tr, {"000112", "CABO", 1, {{"CODBARRAS", "7892"}}});
        // Same code and barcode as ROTEADOR but in company 2; a lookup that ignored the company
        // could land here.
        gravarproduto(tr, {"000012", "DA FILIAL", 2, {{"CODBARRAS", "7891"}}});
        tr->commitRetaining();
    }

    // The new movement as the movement list leaves it before showing the form.
    static void nova(const QString &tipo)
    {
        db::Dataset *cab = DM->ProdMovQuery;
        cab->close();
        cab->setSQL("select * from PRODMOV where EMPRESA = 1 order by CODIGO");
        cab->open();
        // The row stays unposted in insert state, and the form takes it over from there.
        cab->append();
        cab->setValue("DATA", QDate::currentDate());
        cab->setValue("TIPO", tipo);
        cab->setValue("HISTORICO", tipo == estoque::ENTRADA ? "Entrada de Mercadoria" : "Saída de Mercadoria");
        cab->setValue("QTDEITENS", 0);
        cab->setValue("TOTALITENS", 0.0);
        cab->setValue("STATUS", estoque::EM_ANDAMENTO);
        cab->setValue("EMPRESA", 1);
        DM->IProdMovQuery->close();
        // Opens the item dataset with its columns but no rows, as the new movement has no items
        // yet.
        DM->IProdMovQuery->setSQL("select * from iprodmov where idiprodmov = 0");
        DM->IProdMovQuery->open();
    }
    // "Alterar" on the movement of that code.
    static void alterar(const QString &codigo)
    {
        db::Dataset *cab = DM->ProdMovQuery;
        cab->close();
        cab->setSQL("select * from PRODMOV where EMPRESA = 1 order by CODIGO");
        cab->open();
        // edit() is reached only with the cursor on the wanted movement; a code that isn't found
        // fails the test here.
        ASSERT_TRUE(cab->locate("CODIGO", codigo));
        cab->edit();
        DM->IProdMovQuery->close();
        DM->IProdMovQuery->setSQL("select * from IPRODMOV where CODIGOMOVIMENTO = :c and EMPRESA = 1");
        DM->IProdMovQuery->setParam("c", codigo);
        DM->IProdMovQuery->open();
    }
    // Selecting the old text first makes the typed text replace it; Return is what sets off the
    // field's lookup.
    static void digitar(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // One string per item, in the order of insertion by id. The cast drops the decimals, so a
    // quantity of 5 reads "5" in the comparisons.
    QStringList itens() const
    {
        return coluna(tr, "select CODIGOMOVIMENTO || '|' || NPROD || '|' || cast(QTDEENT as integer) || '|' || TIPO || '|' "
                          "|| STATUS from IPRODMOV order by IDIPRODMOV");
    }
};

TEST(ChaveProvisoria, AdapterInThreeGroupsThenTheTime)
{
    const QDateTime quando(QDate(2026, 12, 16), QTime(14, 30, 5));
    // The adapter's twelve digits are regrouped by four, then day, month, year, hour, minute and
    // second follow with two digits each: 16/12/26 14:30:05 gives 161226143005.
    EXPECT_EQ(TCadMovEstoqueForm::chaveprovisoria("00-E0-4C-68-1A-2B", quando), "00E0-4C68-1A2B161226143005");
    // Without an adapter the two separators remain and the time alone tells keys apart.
    EXPECT_EQ(TCadMovEstoqueForm::chaveprovisoria("", quando), "--161226143005");
}

TEST_F(CadMovimento, AnEntryCountsInStockOnlyOnceConcludedAndItsDeletionTakesItBack)
{
    nova(estoque::ENTRADA);
    {
        TCadMovEstoqueForm f;
        f.show();
        // A number before the asterisk is the quantity; a plain barcode, as on the next line,
        // counts as 1.
        digitar(f.ed_codbarras, "5*7891");
        digitar(f.ed_codbarras, "7892");
        digitar(f.ed_codbarras, "x*7892");       // not a quantity: no line
        digitar(f.ed_codbarras, "9999");         // unknown barcode: silent
        // The one message belongs to the "x*7892" input.
        EXPECT_EQ(amb.mensagens.shown.size(), 1);
        // Items are already in IPRODMOV before the movement is saved, held together by the
        // provisional key in f.chave and with status 1.
        EXPECT_EQ(itens(), (QStringList{f.chave + "|000012|5|Entrada|1", f.chave + "|000112|1|Entrada|1"}));
        // Counts lines, not units: 5 + 1 units make 2 lines.
        EXPECT_EQ(DM->ProdMovQuery->asInteger("QTDEITENS"), 2);
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(coluna(tr, "select CODIGO || '|' || STATUS || '|' || QTDEITENS from PRODMOV"), QStringList{"000001|Em Andamento|2"});
    // Saving gives the movement its code and moves the items from the provisional key to it;
    // status 1 and the stock of 2 stay as they were.
    EXPECT_EQ(itens(), (QStringList{"000001|000012|5|Entrada|1", "000001|000112|1|Entrada|1"}));
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 2.0);

    alterar("000001");
    // Starts at -1 so that the check for 5 rows fails if the dialog never opens.
    int linhasSerie = -1;
    // Must exist before the click on bt_concluir: the serial form opens modally inside that click,
    // and the callback inspects it while it is open.
    DialogoModal serie([&linhasSerie](QDialog &d) {
        linhasSerie = static_cast<TSerieEntradaForm &>(d).linhas();
    });
    {
        TCadMovEstoqueForm f;
        f.show();
        // The answer is set in advance because the question is asked, and waited for, within the
        // click.
        amb.mensagens.answer(QMessageBox::Yes);
        QTest::mouseClick(f.bt_concluir, Qt::LeftButton);
        EXPECT_EQ(amb.mensagens.last().text, "Confirma a conclusão da movimentação de estoque?");
    }
    EXPECT_TRUE(serie.abriu());
    EXPECT_EQ(serie.nome(), "SerieEntradaForm");
    EXPECT_EQ(linhasSerie, 5) << "one row per unit of the serial-controlled product";
    EXPECT_EQ(coluna(tr, "select STATUS from PRODMOV"), QStringList{"Concluído"});
    EXPECT_EQ(itens(), (QStringList{"000001|000012|5|Entrada|2", "000001|000112|1|Entrada|2"}));
    // 2 in stock plus the 5 entered; only concluding moves the quantity.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 7.0);
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000112"), 1.0);

    // reopened, a concluded movement keeps its items fixed
    alterar("000001");
    {
        TCadMovEstoqueForm f;
        f.travaritens();
        EXPECT_FALSE(f.bt_concluir->isEnabled());
        EXPECT_FALSE(f.bt_adicionar->isEnabled());
        EXPECT_TRUE(f.bt_gravar->isEnabled());
        QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
    }
    // Deletes by the internal id, not by the code, taken from the row the dataset still stands on.
    // Undoing the concluded entry brings 7 back to 2.
    estoque::excluirmovimento(tr, DM->ProdMovQuery->asInteger("IDPRODMOV"));
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "000012"), 2.0);
    EXPECT_TRUE(itens().isEmpty());
}

TEST_F(CadMovimento, TheCodeFieldFindsTheCodeEndingInTheTextAndEnterInQtdeAdds)
{
    nova(estoque::SAIDA);
    TCadMovEstoqueForm f;
    f.show();
    // Both 000012 and 000112 end in "12"; the field settles on 000012, and on the one of company
    // 1.
    digitar(f.ed_codigo, "12");
    EXPECT_EQ(f.ed_codigo->text(), "000012");
    EXPECT_EQ(f.ed_descricao->text(), "ROTEADOR");
    EXPECT_EQ(f.ed_codbarras->text(), "7891");
    f.ed_qtde->setValue(3);
    f.ed_qtde->setFocus();
    QTest::keyClick(f.ed_qtde, Qt::Key_Return);
    EXPECT_EQ(itens(), QStringList{f.chave + "|000012|3|Saída|1"});
    EXPECT_TRUE(f.ed_descricao->text().isEmpty());
    EXPECT_DOUBLE_EQ(f.ed_qtde->value(), 3.0) << "the quantity stays";
    // No code ends in "55", so the product fields are emptied and the add button below has nothing
    // to work with.
    digitar(f.ed_codigo, "55");
    EXPECT_TRUE(f.ed_descricao->text().isEmpty());
    EXPECT_TRUE(f.ed_codbarras->text().isEmpty());
    QTest::mouseClick(f.bt_adicionar, Qt::LeftButton);
    EXPECT_EQ(itens().size(), 1) << "nothing to add without a product";
}

TEST_F(CadMovimento, ClosingWithoutSavingLeavesNoItemUnderTheProvisionalKey)
{
    nova(estoque::ENTRADA);
    {
        TCadMovEstoqueForm f;
        f.show();
        digitar(f.ed_codbarras, "7891");
        amb.mensagens.answer(QMessageBox::No);
        // Escape and the cancel button lead to the same question; "No" keeps the form open, "Yes"
        // closes it.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_EQ(amb.mensagens.last().text, "A movimentação ainda não foi salva. Confirma o fechamento da janela?");
        EXPECT_TRUE(f.isVisible());
        amb.mensagens.answer(QMessageBox::Yes);
        QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    // The item was written to the table when it was typed, so closing has to delete it explicitly.
    EXPECT_TRUE(itens().isEmpty());
    EXPECT_TRUE(coluna(tr, "select IDPRODMOV from PRODMOV").isEmpty());

    // items added to a saved movement and not saved again go as well
    nova(estoque::ENTRADA);
    {
        TCadMovEstoqueForm f;
        digitar(f.ed_codbarras, "7891");
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    }
    alterar("000001");
    {
        TCadMovEstoqueForm f;
        f.show();
        digitar(f.ed_codbarras, "7892");
        EXPECT_EQ(itens().size(), 2);
        // Messages pile up over the whole test, hence the comparison with the count before the
        // click.
        const int antes = amb.mensagens.shown.size();
        QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
        EXPECT_EQ(amb.mensagens.shown.size(), antes) << "a saved movement closes without asking";
    }
    // Only the item saved with the movement survives, and the header's count agrees with it.
    EXPECT_EQ(itens(), QStringList{"000001|000012|1|Entrada|1"});
    EXPECT_EQ(coluna(tr, "select QTDEITENS from PRODMOV"), QStringList{"1"});
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the tests run, since no widget can be built without an application
    // object.
    QApplication app(argc, argv);
    vigiarModais();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
