// The customer edit form on real database files, driven through its widgets.
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <thread>

#include "Conflito.h"
#include "CadCli.h"
#include "Clientes.h"
#include "DialogoModal.h"
#include "Numeracao.h"
#include "ServidorFirebird.h"
#include "Widgets.h"
#include "ui/Aplicacao.h"

using namespace ambiente;

namespace {

// Exercises the customer form against real database files, from numbering and validation to saving
// under conflict and after a lost server. The form edits the current row of the shared
// DM->CliQuery, so novo or alterar must put that dataset in insert or edit state before the form
// is built. The tests then type into the widgets, click the save button and read the stored row
// back with salvo. The later tests bring in a second connection or a separate server process to
// create the locks and failures that one workstation cannot produce alone.
class CadCliente : public testing::Test {
protected:
    AmbienteClientes amb;

    static db::Dataset *cli() { return DM->CliQuery; }

    // The list dataset as the customer list leaves it: a new row, or the customer in edit state.
    static void novo()
    {
        // The dataset is shared and may still be open from an earlier step, so it is closed before
        // its SQL is replaced.
        cli()->close();
        cli()->setSQL("select * from CLIENTES where EMPRESA = 1 order by IDCLIENTE");
        cli()->open();
        cli()->append();
    }
    static void alterar(const QString &cod)
    {
        cli()->close();
        cli()->setSQL("select * from CLIENTES where EMPRESA = 1");
        cli()->open();
        // A failed ASSERT returns from this helper only; the row is then not put in edit and the
        // calling test goes on.
        ASSERT_TRUE(cli()->locate("COD", cod));
        cli()->edit();
    }
    static QString salvo(const QString &razao, const char *campo)
    {
        // A column name cannot be a bound parameter, so it is placed in the text, while the name
        // searched for is bound. Since RAZAO picks the row, tests that save several customers give
        // them different names.
        return db::Query::scalar(DM->Transaction, QString("select %1 from CLIENTES where RAZAO = :r").arg(campo),
                                 {{"r", razao}})
            .toString();
    }
    // Types into a line edit as the user does, then leaves it with Tab.
    static void digitar(QLineEdit *e, const QString &texto)
    {
        // Focus comes first, because the Tab below must really leave this field to set off the
        // checks tied to losing it.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

TEST_F(CadCliente, ANewCustomerIsNumberedFromTheHighestCodeOfItsCompany)
{
    // The next code is the highest number plus one, padded to four digits: 0041 and 0007 give
    // 0042, and ABC is ignored. Past 9999 the code grows to five digits and does not wrap round.
    const struct {
        QStringList existentes; // codes of company 1
        const char *esperado;
    } casos[] = {
        {{}, "0001"},
        {{"0041", "0007", "ABC"}, "0042"},
        {{"9999"}, "10000"},
    };
    // Numbers the names, so that salvo finds this round's customer.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        db::Query::exec(DM->Transaction, "delete from CLIENTES");
        for (const QString &cod : c.existentes)
            gravarcliente(DM->Transaction, {cod, "EXISTENTE " + cod});
        // If the numbering looked at other companies, this row would turn the first expected code
        // into 5001.
        gravarcliente(DM->Transaction, {"5000", "DE OUTRA EMPRESA", "Ativo", 2});
        DM->Transaction->commitRetaining();
        novo();
        TCadCliForm f;
        f.show();
        const QString razao = QString("NOVO %1").arg(++n);
        QTest::keyClicks(f.ed_razao, razao);
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(salvo(razao, "COD"), c.esperado);
        EXPECT_EQ(salvo(razao, "EMPRESA"), "1");
        // Only the name was typed, so status, type and the mobile flag must come from the defaults
        // of a new row.
        EXPECT_EQ(salvo(razao, "BLOQUEADO"), "Ativo");
        EXPECT_EQ(salvo(razao, "TIPO"), "F");
        EXPECT_EQ(salvo(razao, "VAR_MOBILE"), "N");
        EXPECT_EQ(cli()->asString("RAZAO"), razao) << "the saved row stays current";
    }

    // a typed code is kept as typed, even when it repeats another customer's
    novo();
    TCadCliForm f;
    f.show();
    // The letter is dropped while typing, leaving 0041. Automatic numbering would have given 10001
    // here, after the 10000 saved in the last round.
    QTest::keyClicks(f.ed_cod, "00a41");
    QTest::keyClicks(f.ed_razao, "DIGITADO");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(salvo("DIGITADO", "COD"), "0041");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
}

TEST_F(CadCliente, TwoWorkstationsSavingNewCustomersAtOnceGetTwoNumbers)
{
    gravarcliente(DM->Transaction, {"0041", "EXISTENTE"});
    DM->Transaction->commitRetaining();
    // the other workstation is saving its new customer: it has its number, not yet committed
    auto outra = amb.outraEstacao();
    // A second connection with its own transaction stands for the other workstation, so its
    // uncommitted work can block this one.
    db::Transaction *tb = outra->defaultTransaction();
    // Takes 0042 but leaves it uncommitted, so this workstation can neither use the number nor
    // tell yet whether it will be free.
    const QString delas = proximonumero(tb, Numeracao("CLIENTES", "COD", 4), 1);
    gravarcliente(tb, {delas, "DA OUTRA ESTACAO"});
    // it commits once this workstation's save has met its hold on the number
    EsperaConflito conflito;
    bool esperou = false;
    // The save below blocks the main thread, so the other side has to commit from a thread of its
    // own. Committing before the conflict is met would leave the waiting untested.
    std::thread termina([&] {
        esperou = conflito.esperar();
        tb->commit();
    });
    novo();
    TCadCliForm f;
    f.show();
    QTest::keyClicks(f.ed_razao, "DESTA ESTACAO");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    // The join comes before esperou is read, because the thread writes it without a lock; it also
    // ends the thread's use of tb.
    termina.join();
    EXPECT_TRUE(esperou);
    EXPECT_EQ(delas, "0042");
    // Once 0042 is committed by the other side, this save must move on to 0043 without a duplicate
    // and without a message.
    EXPECT_EQ(salvo("DESTA ESTACAO", "COD"), "0043");
    EXPECT_EQ(salvo("DA OUTRA ESTACAO", "COD"), "0042");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
}

TEST_F(CadCliente, WithoutANameNothingIsSavedAndTheFormStaysOpen)
{
    novo();
    TCadCliForm f;
    f.show();
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Campo \"Razão Social\" de preenchimento obrigatório!"}));
    EXPECT_TRUE(f.isVisible());
    // The refused save leaves the row in insert state, so the user can add the name and try again.
    EXPECT_EQ(cli()->state(), db::DatasetState::Insert);
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from CLIENTES").toInt(), 0);
    QTest::keyClick(f.ed_razao, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(cli()->state(), db::DatasetState::Browse) << "Esc cancels the new row";
}

TEST_F(CadCliente, TheTaxNumberIsCheckedWhenTheFocusLeavesItAndNeverBlocks)
{
    // The same tax number is stored under company 2, so the duplicate warning expected below shows
    // that the look-up crosses companies. The delete inside the loop is limited to company 1 and
    // keeps this row.
    gravarcliente(DM->Transaction, {"0001", "JA CADASTRADO", "Ativo", 2, {{"CNPJCPF", "11.444.777/0001-61"}}});
    DM->Transaction->commitRetaining();
    // The question about formatting appears even for a number already formatted, and answering No
    // keeps the bare digits. The check digits of 529982247 are 25, so the ending 00 is invalid,
    // yet it is saved as typed. The CNPJ case brings two messages in order, first validity and
    // then the duplicate. 123 has neither 11 nor 14 digits.
    const struct {
        const char *digitado;
        QMessageBox::StandardButton resposta;
        QStringList mensagens;
        const char *gravado;
    } casos[] = {
        {"529.982.247-25", QMessageBox::Yes, {"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}, "529.982.247-25"},
        {"52998224725", QMessageBox::Yes, {"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}, "529.982.247-25"},
        {"52998224725", QMessageBox::No, {"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}, "52998224725"},
        {"52998224700", QMessageBox::Ok, {"CPF informado INVÁLIDO!"}, "52998224700"},
        {"11444777000161", QMessageBox::Yes,
         {"CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?", "Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!"},
         "11.444.777/0001-61"},
        {"123", QMessageBox::Ok, {"CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"}, "123"},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        amb.mensagens.shown.clear();
        amb.mensagens.answer(c.resposta);
        db::Query::exec(DM->Transaction, "delete from CLIENTES where EMPRESA = 1");
        novo();
        TCadCliForm f;
        f.show();
        // Focus changes reach the widgets only in the active window, and the check hangs on the
        // focus leaving the field.
        QApplication::setActiveWindow(&f);
        const QString razao = QString("CLIENTE %1").arg(++n);
        QTest::keyClicks(f.ed_razao, razao);
        digitar(f.ed_cnpjcpf, c.digitado);
        EXPECT_EQ(amb.mensagens.texts(), c.mensagens);
        // Saving is tried after every outcome, invalid numbers included, because the check informs
        // and does not block.
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_EQ(salvo(razao, "CNPJCPF"), c.gravado);
    }

    // editing an existing customer never looks for a duplicate
    amb.mensagens.shown.clear();
    gravarcliente(DM->Transaction, {"0009", "EXISTENTE"});
    alterar("0009");
    TCadCliForm f;
    f.show();
    QApplication::setActiveWindow(&f);
    // The code can be typed for a new customer but is locked for an existing one.
    EXPECT_FALSE(f.ed_cod->isEnabled());
    // Filling the combo boxes must not count as a choice by the user, or opening the form would
    // alter the record.
    EXPECT_TRUE(cli()->isNull("UF")) << "the form's lists write nothing into the row";
    EXPECT_TRUE(cli()->isNull("FONE1TIPO"));
    amb.mensagens.answer(QMessageBox::No);
    digitar(f.ed_cnpjcpf, "11444777000161");
    // Company 2 still holds this number, so a duplicate search would have added a second message.
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?"}));
}

TEST_F(CadCliente, TheDisplayRulesFollowTheTypeTheStateAndTheStatus)
{
    novo();
    TCadCliForm f;
    f.show();
    // A new customer starts as type F, which has the RG field open and the trade name closed; J
    // reverses both.
    EXPECT_TRUE(f.ed_rg->isEnabled());
    EXPECT_FALSE(f.ed_fantasia->isEnabled());
    f.cb_tipo->setCurrentText("J");
    EXPECT_FALSE(f.ed_rg->isEnabled());
    EXPECT_FALSE(f.ed_datanasc->isEnabled());
    EXPECT_TRUE(f.ed_fantasia->isEnabled());
    EXPECT_TRUE(f.ed_ie->isEnabled());
    EXPECT_TRUE(f.ed_im->isEnabled());
    EXPECT_FALSE(f.ed_pais->isVisible());
    // The state EX brings up the country fields. isVisible() is true only if the parents are
    // visible as well, which is why the form is shown first.
    f.cb_uf->setCurrentText("EX");
    EXPECT_TRUE(f.ed_pais->isVisible());
    EXPECT_TRUE(f.lb_paiscod->isVisible());
    EXPECT_FALSE(f.ed_motivo->isEnabled());
    f.cb_status->setCurrentText("Bloqueado");
    EXPECT_TRUE(f.ed_motivo->isEnabled());
}

TEST_F(CadCliente, SavingHandsTheCustomerToTheOrderBeingEditedButNotToAQuotation)
{
    // Opens an order and a quotation in insert state together, so one save shows which of them
    // receives the customer.
    for (auto [ds, sql] : {std::pair{DM->VendasQuery, "select * from VENDAS where IDVENDA = 0"},
                           std::pair{DM->OrcamentosQuery, "select * from ORCAMENTO where IDORCAMENTO = 0"}}) {
        ds->close();
        ds->setSQL(sql);
        ds->open();
        ds->append();
    }
    novo();
    TCadCliForm f;
    f.show();
    QTest::keyClicks(f.ed_razao, "NOVO DO PEDIDO");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    // The order's IDCLIENTE receives the customer's code, 0001 as the first one in the table, and
    // not the numeric key.
    EXPECT_EQ(DM->VendasQuery->asString("IDCLIENTE"), "0001");
    EXPECT_EQ(DM->VendasQuery->asString("NOMECLI"), "NOVO DO PEDIDO");
    EXPECT_TRUE(DM->OrcamentosQuery->isNull("IDCLIENTE"));
    // Both datasets are shared through DM, so their unsaved rows are dropped before the test ends.
    DM->VendasQuery->cancel();
    DM->OrcamentosQuery->cancel();
}

TEST_F(CadCliente, ThePaymentKindTakesItsLastConditionAndTheTabsFollowTheSettings)
{
    db::Transaction *tr = DM->Transaction;
    db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (1, 'ES', 'Boleto', 1)");
    // Creates conditions 01, 02 and 03, described as 1x, 2x and 3x, all of the same payment kind.
    for (int i = 1; i <= 3; ++i)
        db::Query::exec(tr, "insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE, EMPRESA) "
                            "values (:i, :c, :d, 'Boleto', 1)",
                        {{"i", i}, {"c", QString("0%1").arg(i)}, {"d", QString("%1x").arg(i)}});
    // The two settings get different values so that the tabs differ: 3 and 5 must show and 4 must
    // not. They are stored before the company is set and the form is built.
    db::Query::exec(tr, "update CONFIGCLI set VISIVELCONTRATO = 2, VISIVELCAMPOS = null where EMPRESA = 1");
    tr->commitRetaining();
    amb.principal.definirempresa(1, "MINHA EMPRESA");
    novo();
    TCadCliForm f;
    f.show();
    EXPECT_TRUE(f.pc_cliente->isTabVisible(3));
    EXPECT_FALSE(f.pc_cliente->isTabVisible(4));
    EXPECT_TRUE(f.pc_cliente->isTabVisible(5));
    EXPECT_EQ(f.lb_campo[0]->text(), "Campo da 1");
    f.cb_especie->setCurrentText("Boleto");
    // Changing a combo box from code does not emit activated, which Qt keeps for choices by the
    // user, so the test emits it by hand.
    emit f.cb_especie->activated(f.cb_especie->currentIndex());
    // Choosing the kind fills in the last of its three conditions, both code and description.
    EXPECT_EQ(cli()->asString("CONDPAGTO"), "03");
    EXPECT_EQ(cli()->asString("CONDPAGTODESC"), "3x");
    EXPECT_EQ(f.cb_condpagtodesc->count(), 3);
    f.cb_condpagtodesc->setCurrentIndex(0);
    emit f.cb_condpagtodesc->activated(0);
    EXPECT_EQ(cli()->asString("CONDPAGTO"), "01");
    EXPECT_EQ(cli()->asString("CONDPAGTODESC"), "1x");
    f.ed_condpagto->setFocus();
    f.ed_condpagto->selectAll();
    QTest::keyClicks(f.ed_condpagto, "02");
    // The link also works the other way: a typed code, confirmed with Enter, brings its
    // description.
    QTest::keyClick(f.ed_condpagto, Qt::Key_Return);
    EXPECT_EQ(cli()->asString("CONDPAGTODESC"), "2x");
}

TEST_F(CadCliente, EnteringTheCityBeforeTheStateAsksForTheStateFirst)
{
    novo();
    TCadCliForm f;
    f.show();
    // Without an active window focusWidget() could not tell where the focus went.
    QApplication::setActiveWindow(&f);
    f.cb_cidade->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Preencha primeiro a UF"}));
    // The focus must end on the state and not stay on the city, so the user lands where the
    // missing value belongs.
    EXPECT_EQ(QApplication::focusWidget(), f.cb_uf);
    // Enter moves on as Tab does
    f.ed_razao->setFocus();
    QTest::keyClick(f.ed_razao, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.ed_razao);
}

} // namespace

// The database server lost under a customer in edit (killed and started again): "Gravar"
// gives the message in Portuguese instead of ending the program, what was typed stays, and
// the next "Gravar" attaches again and saves.
TEST_F(CadCliente, AServerLostUnderTheFormKeepsWhatWasTypedAndTheNextGravarSaves)
{
    gravarcliente(DM->Transaction, {"0007", "OFICINA"});
    DM->Transaction->commitRetaining();
    servidorfb::Servidor servidor;
    // The ASSERTs inside these helpers return only from the helpers, so the wrapper is what stops
    // this test when the server cannot start.
    ASSERT_NO_FATAL_FAILURE(servidor.preparar());
    ASSERT_NO_FATAL_FAILURE(servidor.iniciar());
    // the workstation reaches the same file through the server
    DM->Database->disconnect();
    // The host/port:path form makes the client go through the server just started and not open the
    // file directly.
    const QString remoto = QString("localhost/%1:%2").arg(servidor.porta).arg(amb.banco());
    DM->Database->setDatabaseName(remoto);
    DM->Database->setPassword(servidorfb::SENHA);
    DM->Database->connect();
    // The connection was replaced, so the company is set again before the customer is opened.
    amb.principal.definirempresa(1, "MINHA EMPRESA");
    alterar("0007");
    TCadCliForm f;
    f.show();
    digitar(f.ed_endereco, "RUA NOVA 10");

    servidor.matar();
    // The server is running again before the save, but the attachment opened before the kill is
    // dead, so the first save must still fail.
    ASSERT_NO_FATAL_FAILURE(servidor.iniciar());
    // Emptied here so that the counts below cover only the two saves.
    amb.mensagens.shown.clear();
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_TRUE(amb.mensagens.last().text.startsWith(QString::fromUtf8("A conexão com o banco de dados foi perdida")))
        << amb.mensagens.last().text.toStdString();
    EXPECT_EQ(amb.mensagens.last().title, ui::ATENCAO);
    EXPECT_FALSE(amb.mensagens.last().detail.isEmpty()) << "the engine's own text";
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ed_endereco->text(), "RUA NOVA 10");
    // Staying in edit state is what lets the second click save the same row without typing again.
    EXPECT_EQ(cli()->state(), db::DatasetState::Edit);

    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    // Still one message in total, so the second save attached again and went through silently.
    EXPECT_EQ(amb.mensagens.shown.size(), 1) << amb.mensagens.texts().join('|').toStdString();
    EXPECT_FALSE(f.isVisible());
    // A connection of its own sees only committed data, so this shows the address reached the
    // database and not just the form's transaction.
    db::Database outra;
    outra.setDatabaseName(remoto);
    outra.setPassword(servidorfb::SENHA);
    outra.connect();
    EXPECT_EQ(db::Query::scalar(outra.defaultTransaction(), "select ENDERECO from CLIENTES where COD = '0007'").toString(),
              "RUA NOVA 10");
    outra.disconnect();
    DM->Database->disconnect(); // before the server goes
}

// A customer another workstation is still saving: the form's own message box tells it in
// Portuguese with the engine's words in the details, and what was typed stays for the next
// "Gravar".
TEST_F(CadCliente, ACustomerHeldByAnotherWorkstationIsToldInPortugueseWithTheEnginesWordsBehind)
{
    gravarcliente(DM->Transaction, {"0007", "OFICINA"});
    DM->Transaction->commitRetaining();
    auto outra = amb.outraEstacao();
    // The update stays uncommitted and so holds the customer's row until the commit further down.
    db::Query::exec(outra->defaultTransaction(), "update CLIENTES set CONTATO = 'NA OUTRA' where COD = '0007'");
    alterar("0007");
    TCadCliForm f;
    f.show();
    digitar(f.ed_endereco, "RUA NOVA 10");
    amb.mensagens.shown.clear();
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_TRUE(amb.mensagens.last().text.startsWith(QString::fromUtf8("Este registro está sendo alterado em outro terminal")))
        << amb.mensagens.last().text.toStdString();
    // Looks for one word of the engine's English text, so the test does not depend on its full
    // wording.
    EXPECT_TRUE(amb.mensagens.last().detail.contains("concurrent", Qt::CaseInsensitive))
        << amb.mensagens.last().detail.toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ed_endereco->text(), "RUA NOVA 10");

    // Releases the row, so the same click can now succeed.
    outra->defaultTransaction()->commit();
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible()) << amb.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(salvo("OFICINA", "ENDERECO"), "RUA NOVA 10");
    // The form loaded the customer before CONTATO was committed. Its save must add the address
    // without putting the older contact back over the other workstation's change.
    EXPECT_EQ(salvo("OFICINA", "CONTATO"), "NA OUTRA");
    outra->disconnect();
}

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv); // the programs' own: no exception leaves an event handler
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    // Called once, before the tests run, since they open modal message boxes that no user is there
    // to answer.
    vigiarModais();
    return RUN_ALL_TESTS();
}
