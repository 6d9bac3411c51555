// The customer's contracts and equipment tabs, and the customer settings dialog.
#include <gtest/gtest.h>

#include <QTest>

#include "CadCli.h"
#include "Clientes.h"
#include "ConfigCli.h"
#include "DialogoModal.h"
#include "Widgets.h"

using namespace ambiente;

namespace {

// Works the customer form's contracts and equipment tabs and the settings dialog with mouse and
// keys, then reads the tables to see what was stored. The form works on the row current in the
// shared DM->CliQuery, so a test first puts that dataset in edit or append state and then creates
// the form. The detail tabs save through their own buttons, apart from the customer. The settings
// are stored per company, and a form created later shows their effect.
class Contratos : public testing::Test {
protected:
    AmbienteClientes amb;

    static db::Dataset *cli() { return DM->CliQuery; }
    // An ASSERT that fails here only leaves this helper: the test goes on with the dataset open
    // but not in edit state.
    static void abrircliente(const QString &cod)
    {
        cli()->close();
        cli()->setSQL("select * from CLIENTES where EMPRESA = 1");
        cli()->open();
        ASSERT_TRUE(cli()->locate("COD", cod));
        cli()->edit();
    }
    // Counts inside DM->Transaction, so changes made there but not yet committed are included.
    static int contar(const char *sql) { return db::Query::scalar(DM->Transaction, sql).toInt(); }
};

TEST_F(Contratos, ANewCustomerTakesNoContractsOrEquipmentUntilItIsSaved)
{
    cli()->close();
    // A condition that is never true opens the dataset with its columns but no rows, so append
    // starts a customer that has not been saved.
    cli()->setSQL("select * from CLIENTES where 1 = 0");
    cli()->open();
    cli()->append();
    TCadCliForm f;
    f.show();
    f.pc_cliente->setCurrentWidget(f.ts_contratos);
    // Showing the tab must not open the contracts while there is no saved customer to own them.
    EXPECT_FALSE(DM->ContratosCliQuery->active());
    QTest::mouseClick(f.ab_contratos->bt_cadastrar, Qt::LeftButton);
    f.pc_cliente->setCurrentWidget(f.ts_equipamentos);
    QTest::mouseClick(f.ab_equipamentos->bt_cadastrar, Qt::LeftButton);
    // Exactly one message for each refused click, in the order of the clicks.
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Para incluir contratos ao cadastro do cliente, abra-o em modo de edição.",
                           "Para incluir equipamentos ao cadastro do cliente, abra-o em modo de edição."}));
    EXPECT_EQ(amb.mensagens.last().title, "Atenção");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Error);
    EXPECT_FALSE(f.ab_contratos->emedicao());
}

TEST_F(Contratos, EachRowIsSavedOnItsOwnAndStaysWhenTheCustomerFormIsCancelled)
{
    gravarcliente(DM->Transaction, {"0001", "ANA"});
    gravarcliente(DM->Transaction, {"0002", "BRUNO"});
    DM->Transaction->commitRetaining();
    abrircliente("0001");
    // Read before the form opens, for comparison with the owner stored in the contract.
    const qint64 idcliente = cli()->asInteger("IDCLIENTE");
    {
        TCadCliForm f;
        f.show();
        f.pc_cliente->setCurrentWidget(f.ts_contratos);
        TAbaDetalhe *aba = f.ab_contratos;
        // The fields are locked until "Cadastrar" is clicked. While a row is being entered that
        // button is off, and saving locks the fields again.
        EXPECT_FALSE(aba->gb_dados->isEnabled());
        QTest::mouseClick(aba->bt_cadastrar, Qt::LeftButton);
        EXPECT_TRUE(aba->gb_dados->isEnabled());
        EXPECT_FALSE(aba->bt_cadastrar->isEnabled());
        EXPECT_EQ(DM->ContratosCliQuery->asString("STATUS"), "Em Andamento");
        QTest::keyClicks(filho<QLineEdit>(aba, "ed_ct_numero"), "C-1");
        QTest::keyClicks(filho<QLineEdit>(aba, "ed_ct_descritivo"), "Manutencao mensal");
        QTest::keyClicks(filho<QLineEdit>(aba, "ed_ct_diavencto"), "105");
        QTest::mouseClick(aba->bt_salvar, Qt::LeftButton);
        EXPECT_FALSE(aba->gb_dados->isEnabled());
        // The contract was saved by its tab before this, so cancelling the customer must not take
        // it back.
        QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
    }
    // Another connection sees only committed data. Reading through DM->Transaction would find the
    // row even if the tab had not committed it.
    auto outra = amb.outraEstacao();
    db::Query q(outra.get(), outra->defaultTransaction());
    q.setSQL("select NUMERO, DESCRITIVO, DIAVENCTO, IDCLIENTE, STATUS from CONTRATOSCLI");
    q.open();
    ASSERT_EQ(q.recordCount(), 1) << "committed, and kept when the customer form is cancelled";
    EXPECT_EQ(q.asString("DIAVENCTO"), "10") << "two characters at most";
    EXPECT_EQ(q.asInteger("IDCLIENTE"), idcliente);
    EXPECT_EQ(q.asString("DESCRITIVO"), "Manutencao mensal");

    // the list counts the contracts in progress
    db::Query::exec(DM->Transaction, "insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, NUMERO, STATUS) "
                                     "values (99, :id, 'C-0', 'Encerrado')", {{"id", idcliente}});
    DM->Transaction->commitRetaining();

    // deleting asks with the number and the description
    abrircliente("0001");
    TCadCliForm f;
    f.show();
    f.pc_cliente->setCurrentWidget(f.ts_contratos);
    // Both contracts are listed whatever their STATUS: C-1 "Em Andamento" and C-0 "Encerrado".
    ASSERT_EQ(DM->ContratosCliQuery->recordCount(), 2);
    ASSERT_TRUE(DM->ContratosCliQuery->locate("NUMERO", "C-1"));
    // The answer is set before the click, because the question is asked while the click is being
    // handled.
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.ab_contratos->bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNúmero: C-1\nDescritivo: Manutencao mensal");
    EXPECT_EQ(contar("select count(*) from CONTRATOSCLI"), 1);
}

TEST_F(Contratos, EquipmentIsNumberedPerCompanyWithSixDigits)
{
    gravarcliente(DM->Transaction, {"0001", "ANA"});
    gravarcliente(DM->Transaction, {"0002", "BRUNO", "Ativo", 2});
    // The highest number of company 1, so its next codes are 001000 and 001001.
    db::Query::exec(DM->Transaction, "insert into EQUIPCLI (IDEQUIPCLI, CODIGO, EMPRESA, DESCRICAO) values (gen_id(GEN_EQUIPCLI_ID, 1), '000999', 1, 'A')");
    // Belongs to company 2 and must not count. If it did, the next code would be 005001.
    db::Query::exec(DM->Transaction, "insert into EQUIPCLI (IDEQUIPCLI, CODIGO, EMPRESA, DESCRICAO) values (gen_id(GEN_EQUIPCLI_ID, 1), '5000', 2, 'B')");
    // A code that is no number must neither stop the numbering nor change it.
    db::Query::exec(DM->Transaction, "insert into EQUIPCLI (IDEQUIPCLI, CODIGO, EMPRESA, DESCRICAO) values (gen_id(GEN_EQUIPCLI_ID, 1), 'X-1', 1, 'C')");
    DM->Transaction->commitRetaining();
    abrircliente("0001");
    TCadCliForm f;
    f.show();
    f.pc_cliente->setCurrentWidget(f.ts_equipamentos);
    TAbaDetalhe *aba = f.ab_equipamentos;
    // The code is left empty both times, so each save has to find the next number, the second one
    // counting the row just saved.
    for (const char *descricao : {"IMPRESSORA", "NOTEBOOK"}) {
        QTest::mouseClick(aba->bt_cadastrar, Qt::LeftButton);
        QTest::keyClicks(filho<QLineEdit>(aba, "ed_eq_descricao"), descricao);
        QTest::mouseClick(aba->bt_salvar, Qt::LeftButton);
    }
    QTest::mouseClick(aba->bt_cadastrar, Qt::LeftButton);
    // A code typed by hand is kept as it is, without number or padding.
    QTest::keyClicks(filho<QLineEdit>(aba, "ed_eq_codigo"), "TYPED");
    QTest::keyClicks(filho<QLineEdit>(aba, "ed_eq_descricao"), "DIGITADO");
    QTest::mouseClick(aba->bt_salvar, Qt::LeftButton);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select CODIGO, CODCLI, EMPRESA, STATUS from EQUIPCLI where CODCLI = '0001' order by IDEQUIPCLI");
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << q.asString("CODIGO") + "|" + q.asString("CODCLI") + "|" + q.asString("EMPRESA") + "|" + q.asString("STATUS");
    EXPECT_EQ(linhas, QStringList({"001000|0001|1|Ativo", "001001|0001|1|Ativo", "TYPED|0001|1|Ativo"}));
    // The three rows inserted directly carry no CODCLI, so the tab lists only the three entered on
    // it.
    EXPECT_EQ(DM->EquipCliQuery->recordCount(), 3);
}

TEST_F(Contratos, TheSettingsDialogKeepsTheCaptionsAndTheTabsOfItsCompanyOnly)
{
    // With no row for the company the dialog has to open empty, and saving has to create the row.
    db::Query::exec(DM->Transaction, "delete from CONFIGCLI where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    {
        TConfigCliForm f;
        f.show();
        EXPECT_TRUE(f.ed_campo[0]->text().isEmpty());
        EXPECT_FALSE(f.ck_contrato->isChecked());
        QTest::keyClicks(f.ed_campo[0], "Placa do carro");
        // The first click checks the box and the second clears it. A box cleared by hand is stored
        // as 2, while one never touched stays null.
        QTest::mouseClick(f.ck_contrato, Qt::LeftButton);
        QTest::mouseClick(f.ck_contrato, Qt::LeftButton);
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    }
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select CAMPO1, VISIVELCAMPOS, VISIVELCONTRATO, VISIVELEQUIP from CONFIGCLI where EMPRESA = 1");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString("CAMPO1"), "Placa do carro");
    EXPECT_TRUE(q.isNull("VISIVELCAMPOS")) << "a box never clicked leaves its flag empty";
    EXPECT_EQ(q.asInteger("VISIVELCONTRATO"), 2);

    // the customer form of that company hides the contracts; another company's does not
    cli()->close();
    // An appended row is enough for building the customer form, and it is never posted.
    cli()->setSQL("select * from CLIENTES where 1 = 0");
    cli()->open();
    cli()->append();
    {
        // The tabs and captions are checked without showing the form: they are already set when it
        // has been constructed.
        TCadCliForm f;
        EXPECT_FALSE(f.pc_cliente->isTabVisible(4));
        EXPECT_TRUE(f.pc_cliente->isTabVisible(3));
        EXPECT_EQ(f.lb_campo[0]->text(), "Placa do carro");
    }
    // The settings are read by each new form, so the company changes between two forms and not
    // while one is open.
    amb.principal.definirempresa(2, "FILIAL NORTE");
    {
        TCadCliForm f;
        EXPECT_TRUE(f.pc_cliente->isTabVisible(4));
    }
    // Drops the row appended above, which served both forms.
    cli()->cancel();

    // "Cancelar" leaves the row as it was
    amb.principal.definirempresa(1, "MINHA EMPRESA");
    {
        TConfigCliForm f;
        f.show();
        QTest::keyClicks(f.ed_campo[0], " e modelo");
        QTest::mouseClick(f.bt_cancelar, Qt::LeftButton);
    }
    // The caption typed further, "Placa do carro e modelo", must not have reached the table.
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select CAMPO1 from CONFIGCLI where EMPRESA = 1").toString(), "Placa do carro");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt draws Fusion itself, so the look of the widgets clicked does not depend on the desktop's
    // style.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
