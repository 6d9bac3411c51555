// The customer picker: search, keyboard and the dispatch into the caller's data.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BuscaCli.h"
#include "Clientes.h"
#include "DialogoModal.h"
#include "Widgets.h"
#include "ui/DBControls.h"
#include "ui/FormsAbertos.h"

using namespace ambiente;

namespace {

// Drives the customer picker against four stored customers and checks which rows it lists, how the
// keyboard steers it and where the chosen customer is written. Target datasets are put into insert
// state by novo, escolher then runs the dialog modally and presses OK, and the test reads the
// fields back from the target. A sales order, a quotation, the settings row, a service order and a
// pre-sale serve in turn as targets. A dataset stays a target until it is cancelled, so the cancel
// calls between two choices decide which one is written next.
class BuscaCliente : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        // The four customers differ in what the tests need: 0001 is complete, 0002 is inactive,
        // 0003 is blocked and has no payment kind, and 0004 belongs to company 2.
        gravarcliente(tr, {"0001", "MARIA DA SILVA", "Ativo", 1,
                           {{"CNPJCPF", "529.982.247-25"}, {"CONTATO", "JOANA"}, {"ESPECIE", "Boleto"},
                            {"CONDPAGTO", "03"}, {"CONDPAGTODESC", "30/60/90"}, {"ENDERECO", "Rua A"}, {"UF", "SP"}}});
        gravarcliente(tr, {"0002", "MARIA INATIVA", "Inativo", 1, {{"CNPJCPF", "111.444.777-35"}}});
        gravarcliente(tr, {"0003", "MARIO SEM ESPECIE", "Bloqueado", 1, {{"CONTATO", "PEDRO"}}});
        gravarcliente(tr, {"0004", "MARIA DA FILIAL", "Ativo", 2});
        tr->commitRetaining();
    }

    static QStringList codigos(TBuscaCliForm &f)
    {
        QStringList c;
        for (int r = 0; r < f.BuscaQuery->recordCount(); ++r)
            c << f.BuscaQuery->valueAt(r, "COD").toString();
        return c;
    }

    // Runs the picker modally: searches the text, selects the row with that code and presses OK.
    void escolher(const QString &texto, const QString &cod, const QString &svar = QString())
    {
        TBuscaCliForm f;
        f.svar = svar;
        DialogoModal ok([&](QDialog &) {
            f.ed_pesquisa->setText(texto);
            QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
            const int row = int(codigos(f).indexOf(cod));
            ASSERT_GE(row, 0) << cod.toStdString();
            f.grid->selectRow(row);
            QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        });
        f.exec();
        ASSERT_TRUE(ok.abriu());
    }

    static db::Dataset *novo(db::Dataset *ds, const QString &sql)
    {
        // The queries passed in ask for id 0, since no stored row is wanted; the appended record
        // is what the picker fills. The caller has to cancel it, or it keeps taking later choices.
        ds->close();
        ds->setSQL(sql);
        ds->open();
        ds->append();
        return ds;
    }
};

TEST_F(BuscaCliente, AnInactiveCustomerIsNeverListedAndTheGridStartsEmpty)
{
    TBuscaCliForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Localizar Cliente");
    EXPECT_EQ(f.grid->model()->rowCount(), 0);
    f.pesquisar();
    EXPECT_EQ(codigos(f), QStringList({"0001", "0003"}));
    f.ed_pesquisa->setText("MARIA INATIVA");
    f.pesquisar();
    EXPECT_TRUE(codigos(f).isEmpty());
    f.cb_pesquisa->setCurrentIndex(f.cb_pesquisa->findText("CPF/CNPJ"));
    // The stored value is 111.444.777-35; typing only its digits must not bring the inactive
    // customer up either.
    f.ed_pesquisa->setText("11144477735");
    f.pesquisar();
    EXPECT_TRUE(codigos(f).isEmpty());

    // the cap counts before loading
    amb.limite(1);
    f.ed_pesquisa->clear();
    f.cb_pesquisa->setCurrentIndex(0);
    // Customers 0001 and 0003 match an empty search, and 2 is over the cap of 1, so pesquisar
    // answers false, shows the message and leaves the grid empty.
    EXPECT_FALSE(f.pesquisar());
    EXPECT_EQ(f.grid->model()->rowCount(), 0);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Sua busca retornou mais de 1 registros.\nRedefina a busca e tente novamente."}));
}

TEST_F(BuscaCliente, OnlyTheFirstDatasetInEditStateReceivesTheCustomer)
{
    db::Dataset *vendas = novo(DM->VendasQuery, "select * from VENDAS where IDVENDA = 0");
    db::Dataset *orc = novo(DM->OrcamentosQuery, "select * from ORCAMENTO where IDORCAMENTO = 0");
    escolher("maria", "0001");
    EXPECT_EQ(vendas->asString("IDCLIENTE"), "0001");
    EXPECT_EQ(vendas->asString("NOMECLI"), "MARIA DA SILVA");
    EXPECT_EQ(vendas->asString("FORMAPAGTO"), "Boleto");
    EXPECT_EQ(vendas->asString("CONDPAGTOCOD"), "03");
    EXPECT_EQ(vendas->asString("CONDPAGTO"), "30/60/90");
    EXPECT_TRUE(orc->isNull("IDCLIENTE")) << "the quotation comes after the sales order";

    // a customer without a payment kind leaves the order's payment as it was
    vendas->setValue("FORMAPAGTO", "Dinheiro");
    escolher("mario", "0003");
    EXPECT_EQ(vendas->asString("IDCLIENTE"), "0003");
    EXPECT_EQ(vendas->asString("FORMAPAGTO"), "Dinheiro");
    // Ends the sales order's edit state, which leaves the quotation as the first dataset that can
    // take the next choice.
    vendas->cancel();

    escolher("", "0001");
    EXPECT_EQ(orc->asString("CLI_CPF"), "529.982.247-25");
    EXPECT_EQ(orc->asString("CLI_UF"), "SP");
    EXPECT_EQ(orc->asString("NOMECLI"), "MARIA DA SILVA");
    orc->cancel();

    // the settings row: default customer of the sales
    DM->ConfigQuery->edit();
    escolher("", "0003");
    EXPECT_EQ(DM->ConfigQuery->asString("V_CODCLI"), "0003");
    EXPECT_EQ(DM->ConfigQuery->asString("V_NOMECLI"), "MARIO SEM ESPECIE");
    DM->ConfigQuery->cancel();
}

TEST_F(BuscaCliente, TheServiceOrderKeepsItsRequesterAndTheTagFillsTheOpenForm)
{
    db::Dataset *os = novo(DM_OS->OSQuery, "select * from ORDEMSERVICO where IDORDEM = 0");
    os->setValue("SOLICITANTE", "CARLOS");
    escolher("", "0001");
    EXPECT_EQ(os->asString("NOMECLIENTE"), "MARIA DA SILVA");
    EXPECT_EQ(os->asString("SOLICITANTE"), "CARLOS");
    // With the field null again, the next choice has to fill it, this time with PEDRO, the contact
    // of 0003.
    os->setValue("SOLICITANTE", QVariant());

    // the multiple service-order form, reached as an open form by its name
    QDialog multi;
    for (const char *nome : {"sEdit1", "sEdit2", "sEdit7"})
        (new QLineEdit(&multi))->setObjectName(nome);
    // Declared after multi, so it is destroyed first and does not outlast the dialog it refers to.
    ui::FormAberto aberto("TCadOSMultiForm", &multi);
    escolher("", "0003", "osmulti");
    EXPECT_EQ(filho<QLineEdit>(&multi, "sEdit1")->text(), "0003");
    EXPECT_EQ(filho<QLineEdit>(&multi, "sEdit2")->text(), "MARIO SEM ESPECIE");
    EXPECT_EQ(filho<QLineEdit>(&multi, "sEdit7")->text(), "PEDRO");
    EXPECT_EQ(os->asString("IDCLIENTE"), "0003") << "the dataset receives it too";
    EXPECT_EQ(os->asString("SOLICITANTE"), "PEDRO");
    os->cancel();
}

TEST_F(BuscaCliente, TheKeyboardSearchesChoosesWithEnterAndClosesWithEscape)
{
    db::Dataset *pre = novo(DM->PreVendaQuery, "select * from PREVENDA where IDPREVENDA = 0");
    {
        TBuscaCliForm f;
        DialogoModal teclado([&](QDialog &d) {
            // Qt reports a focus widget only for the active window, so the dialog is activated
            // before the focus is checked or keys are sent.
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(QApplication::focusWidget(), f.ed_pesquisa);
            QTest::keyClicks(f.ed_pesquisa, "mari");
            QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible()) << "Enter in the text searches";
            // "mari" lists 0001 and 0003. The first Down only moves the focus from the text to the
            // grid, the second steps to 0003.
            QTest::keyClick(f.ed_pesquisa, Qt::Key_Down);
            ASSERT_EQ(QApplication::focusWidget(), f.grid);
            QTest::keyClick(f.grid, Qt::Key_Down);
            QTest::keyClick(f.grid, Qt::Key_Enter);
            EXPECT_FALSE(d.isVisible());
        });
        f.exec();
        ASSERT_TRUE(teclado.abriu());
    }
    EXPECT_EQ(pre->asString("IDCLIENTE"), "0003");
    EXPECT_EQ(pre->asString("NOMECLIENTE"), "MARIO SEM ESPECIE");
    // Cleared so that the null check at the end proves Escape wrote nothing while the pre-sale was
    // still in insert state.
    pre->setValue("IDCLIENTE", QVariant());
    {
        TBuscaCliForm f;
        DialogoModal escape([&](QDialog &d) {
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            f.pesquisar();
            f.grid->setFocus();
            // Starts on 0003, the second row, so that landing on 0001 after M shows the current
            // row really moved.
            f.grid->selectRow(1);
            QTest::keyClick(f.grid, Qt::Key_M);
            EXPECT_EQ(f.BuscaQuery->asString("COD"), "0001") << "a typed letter finds the first name";
            QTest::keyClick(f.grid, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(f.exec(), QDialog::Rejected);
        ASSERT_TRUE(escape.abriu());
    }
    EXPECT_TRUE(pre->isNull("IDCLIENTE"));
    pre->cancel();
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps widget behaviour and geometry alike whatever desktop the tests run on.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
