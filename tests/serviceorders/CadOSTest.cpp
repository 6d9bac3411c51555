// The service-order edit form on a real database: numbering, stamps and history at the
// save, the order as one unit of work, the row held by another workstation, the save's
// check, the amounts and the layout the settings give.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "AmbienteOS.h"
#include "CadOS.h"
#include "DialogoModal.h"
#include "Numeracao.h"
#include "TelasOS.h"
#include "Widgets.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

// Runs the service-order form as a user would and checks what reaches the database. A test opens
// the form through novaos or alterar, acts on it in a callback while it is modal, and looks at the
// tables afterwards. The form and the tests share the datasets of DM_OS, while other screens work
// on the transaction of DM. A second connection plays the other workstation and shows what is
// really committed. AmbienteOS fixes the clock at 16/12/2026 14:05:09, and the expected dates and
// times rest on that.
const QString EM_USO = QStringLiteral("Essa OS já se encontra em edição em outro terminal.\nO botão de gravar foi desabilitado.");

class CadOS : public testing::Test {
protected:
    AmbienteOS amb;

    void SetUp() override
    {
        // The screen registry is shared by the whole process, which is why TearDown empties it
        // again after each test.
        registrarOSTelas();
        // New orders start as "Aberta" and their numbers have six digits, hence 000013 and the
        // like below.
        amb.config({{"OS_SITUACAO_CAD", "Aberta"}, {"OS_QTDEDIGNORDEM", 6}});
        // The situations offered by the form's list come from these rows.
        for (const char *s : {"Aberta", "Em Andamento", "Concluída"})
            amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, 1)",
                     {{"s", s}});
    }
    void TearDown() override
    {
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }

    // Runs a new order's form ("Abrir OS") and acts on it; answers whether the form showed.
    bool novaos(const std::function<void(TCadOSForm &)> &acao, AberturaOS origem = AberturaOS::Principal)
    {
        // The callback runs while abrirnovaos is blocked by the modal form, so the result is read
        // after the form has closed. An ASSERT inside the callback leaves only the callback, not
        // the test.
        DialogoModal form([&](QDialog &d) { acao(*qobject_cast<TCadOSForm *>(&d)); });
        abrirnovaos(origem);
        return form.abriu();
    }
    // The same for an existing order, which is opened by its key IDORDEM, not by its number.
    bool alterar(qint64 id, const std::function<void(TCadOSForm &)> &acao)
    {
        DialogoModal form([&](QDialog &d) { acao(*qobject_cast<TCadOSForm *>(&d)); });
        abrirordemservico(id);
        return form.abriu();
    }
    // A product line posted as the items page does.
    static void produto(const char *nprod, double valor)
    {
        // This dataset holds the lines of the order being edited, so call this only from a
        // callback. The quantity is 1, which makes the total equal to the price. IDORDEM is left
        // out: the save links the lines to their order.
        db::Dataset *p = DM_OS->OSProdQuery;
        p->append();
        p->setValue("NPROD", nprod);
        p->setValue("QTDE", 1.0);
        p->setValue("VALOR", valor);
        p->setValue("VALORTOTAL", valor);
        p->post();
    }
    QStringList numeros()
    {
        db::Query q(DM->Database, DM->Transaction);
        // Ordered by key, which gives the numbers in the order the rows were created.
        q.setSQL("select NORDEM from ORDEMSERVICO where EMPRESA = 1 order by IDORDEM");
        q.open();
        QStringList n;
        for (q.first(); !q.eof(); q.next())
            n << q.asString("NORDEM");
        return n;
    }
    // Key of the order with this number in company 1; an unknown number gives 0.
    qint64 idde(const QString &nordem)
    {
        return amb.scalar("select IDORDEM from ORDEMSERVICO where NORDEM = :n and EMPRESA = 1", {{"n", nordem}})
            .toLongLong();
    }
};

TEST_F(CadOS, SaveNumbersStampsWritesOneHistoryRowAndLinksTheLines)
{
    // The next number is the highest numeric one of the same company plus one. "12" counts as 12
    // and beats 000009, "EXT-77" is not a number, and 000050 belongs to company 2, so 12 + 1 gives
    // 000013.
    amb.ordem("000009");
    amb.ordem("12");
    amb.ordem("EXT-77");
    amb.ordem("000050", 2);
    bool salvo = false;
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        // A new order has no number until it is saved, so an abandoned form uses none up.
        EXPECT_TRUE(f.ed_nordem->text().isEmpty());
        EXPECT_FALSE(f.sBitBtn2->isEnabled());
        EXPECT_FALSE(f.sBitBtn3->isEnabled());
        produto("P1", 10);
        produto("P2", 5);
        salvo = f.sBitBtn4Click();
    }));
    EXPECT_TRUE(salvo);
    ASSERT_TRUE(novaos([&](TCadOSForm &f) { EXPECT_TRUE(f.sBitBtn4Click()); }));
    EXPECT_EQ(numeros(), QStringList({"000009", "12", "EXT-77", "000013", "000014"}));

    const qint64 id = idde("000013");
    // A second connection sees committed data only, so finding the order and its lines here proves
    // that the save committed them.
    auto d = amb.outraEstacao();
    db::Query os(d.get(), d->defaultTransaction());
    os.setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
    os.setParam("id", id);
    os.open();
    EXPECT_EQ(os.asInteger("EMPRESA"), 1);
    EXPECT_EQ(os.asDate("DATAALT"), QDate(2026, 12, 16));
    // A first save stamps the user of the last change as well as the one who created the order.
    EXPECT_EQ(os.asString("USUARIOALT"), "ADMIN");
    EXPECT_EQ(os.asString("USUARIOCAD"), "ADMIN");
    EXPECT_EQ(os.asString("VAR_OSWEB"), "N");
    db::Query linhas(d.get(), d->defaultTransaction());
    linhas.setSQL("select count(*) as n from OSPROD where IDORDEM = :id and EMPRESA = 1");
    linhas.setParam("id", id);
    linhas.open();
    EXPECT_EQ(linhas.asInteger("n"), 2) << "the lines belong to the saved order, seen by another workstation";
    d->disconnect();

    // History rows of an order, oldest first, each as one line of text. The company goes through a
    // second arg call because the first one takes strings only.
    auto historico = [&](qint64 ordem) {
        db::Query h(DM->Database, DM->Transaction);
        h.setSQL("select SITUACAO, DATA, HORA, USUARIO, EMPRESA from OSHIST where IDORDEM = :id order by IDOSHIST");
        h.setParam("id", ordem);
        h.open();
        QStringList r;
        for (h.first(); !h.eof(); h.next())
            r << QString("%1 %2 %3 %4 %5")
                     .arg(h.asString("SITUACAO"), h.asDate("DATA").toString("dd/MM/yyyy"), h.asString("HORA"),
                          h.asString("USUARIO"))
                     .arg(h.asInteger("EMPRESA"));
        return r;
    };
    // The clock stands at 14:05:09, but the history keeps hours and minutes.
    EXPECT_EQ(historico(id), QStringList({"Aberta 16/12/2026 14:05 ADMIN 1"}));
    EXPECT_EQ(historico(idde("000014")).size(), 1);

    // saved again without a change of situation: no row; with a change: one, and the number stays
    ASSERT_TRUE(alterar(id, [&](TCadOSForm &f) {
        EXPECT_EQ(f.situacao_atual, "Aberta");
        EXPECT_TRUE(f.sBitBtn2->isEnabled());
        EXPECT_TRUE(f.sBitBtn3->isEnabled());
        EXPECT_EQ(f.ed_nordem->text(), "000013");
        EXPECT_TRUE(f.sBitBtn4Click());
    }));
    EXPECT_EQ(historico(id).size(), 1);
    ASSERT_TRUE(alterar(id, [&](TCadOSForm &f) {
        f.cb_situacao->setCurrentText("Em Andamento");
        EXPECT_TRUE(f.sBitBtn4Click());
    }));
    EXPECT_EQ(historico(id).size(), 2);
    EXPECT_EQ(historico(id).last(), "Em Andamento 16/12/2026 14:05 ADMIN 1");
    // Skips the three orders of company 1 written at the start: repeated saves gave no new
    // numbers.
    EXPECT_EQ(numeros().mid(3), QStringList({"000013", "000014"}));
}

TEST_F(CadOS, TwoWorkstationsSavingNewOrdersAtOnceGetTwoNumbers)
{
    // numerou tells the test that the other workstation has taken its number and written its
    // order. Nothing releases pode; with its timeout it is a pause.
    QSemaphore numerou, pode;
    QString outro;
    std::unique_ptr<QThread> estacao(QThread::create([&] {
        // The connection is opened, used and closed inside the thread that needs it.
        auto d = amb.outraEstacao();
        db::Transaction *tr = d->defaultTransaction();
        outro = proximonumero(tr, Numeracao("ORDEMSERVICO", "NORDEM", 6), 1);
        db::Query::exec(tr, "insert into ORDEMSERVICO (IDORDEM, NORDEM, EMPRESA) values (gen_id(GEN_ORDEMSERVICO_ID, 1), :n, 1)",
                        {{"n", outro}});
        numerou.release();
        // Keeps the transaction open for one second after the signal, so that the form's save
        // meets a number that is taken but not committed.
        pode.tryAcquire(1, 1000); // still saving when the form saves
        tr->commit();
        d->disconnect();
    }));
    estacao->start();
    // Without this wait the form might save first and take 000001 itself.
    numerou.acquire();
    // This save has to wait for the other commit and then count from 000001. Reading the highest
    // number without waiting would give 000001 twice.
    ASSERT_TRUE(novaos([&](TCadOSForm &f) { EXPECT_TRUE(f.sBitBtn4Click()); }));
    // After the thread has ended its variable outro can be read without a race.
    estacao->wait();
    EXPECT_EQ(outro, "000001");
    EXPECT_EQ(numeros(), QStringList({"000001", "000002"}));
}

// An order whose row another workstation holds is not saved: the message, "Gravar" and the
// lines locked, the form open with what was typed. Once the other workstation has saved or
// left, "Gravar" comes back and saves (the other workstation's columns stay).
TEST_F(CadOS, AnOrderHeldByAnotherWorkstationKeepsTheFormAndSavesOnceItIsFree)
{
    const struct {
        const char *outra;
        bool grava;
    } casos[] = {{"saves", true}, {"leaves", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.outra);
        // Each pass uses its own number, as the order of the first pass stays in the table.
        const qint64 id = amb.ordem(c.grava ? "000013" : "000014", 1, "Aberta");
        auto outra = amb.outraEstacao();
        // The update is left uncommitted, which keeps the row locked for the form.
        db::Query::exec(outra->defaultTransaction(), "update ORDEMSERVICO set ANOTA = 'na outra' where IDORDEM = :id",
                        {{"id", id}});
        amb.mensagens.shown.clear();
        ASSERT_TRUE(alterar(id, [&](TCadOSForm &f) {
            f.mm_defeito->setPlainText(QString::fromUtf8("não liga"));
            EXPECT_FALSE(f.sBitBtn4Click());
            ASSERT_EQ(amb.mensagens.shown.size(), 1);
            EXPECT_EQ(amb.mensagens.last().text, EM_USO);
            EXPECT_EQ(amb.mensagens.last().title, ui::ATENCAO);
            EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Error);
            EXPECT_FALSE(f.sBitBtn4->isEnabled());
            EXPECT_FALSE(f.bt_retirarprod->isEnabled());
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.mm_defeito->toPlainText(), QString::fromUtf8("não liga"));
            // The refused save leaves the dataset in edit, so the typed values are still there for
            // the next try.
            EXPECT_EQ(DM_OS->OSQuery->state(), db::DatasetState::Edit);

            if (c.grava)
                outra->defaultTransaction()->commit();
            else
                outra->defaultTransaction()->rollback();
            // qWaitFor keeps the event loop running, so the open form can notice by itself that
            // the row is free. It returns as soon as the button is enabled; 60 seconds is the
            // upper limit.
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.sBitBtn4->isEnabled(); }, 60000));
            EXPECT_TRUE(f.bt_retirarprod->isEnabled());
            EXPECT_TRUE(f.sBitBtn4Click());
        }));
        const QVariantMap p{{"id", id}};
        EXPECT_EQ(amb.lerfora("select DEFEITO from ORDEMSERVICO where IDORDEM = :id", p).toString(),
                  QString::fromUtf8("não liga"));
        // The note of the other workstation survives if it was committed and is null if it was
        // rolled back: the form's save does not write its own old value over it.
        EXPECT_EQ(amb.lerfora("select ANOTA from ORDEMSERVICO where IDORDEM = :id", p), c.grava ? QVariant("na outra") : QVariant());
        outra->disconnect();
    }
}

// Another workstation changed the same field since this form read it: the save is refused
// with the message of a row changed elsewhere, and what was typed stays.
TEST_F(CadOS, AFieldChangedElsewhereSinceTheFormReadItIsNotOverwritten)
{
    const qint64 id = amb.ordem("000013", 1, "Aberta");
    amb.mensagens.shown.clear();
    ASSERT_TRUE(alterar(id, [&](TCadOSForm &f) {
        // The form read SOLICITANTE as null. It now holds MARIA while the table gets JOSE, so the
        // value it started from is no longer the stored one.
        DM_OS->OSQuery->setValue("SOLICITANTE", "MARIA");
        amb.exec("update ORDEMSERVICO set SOLICITANTE = 'JOSE' where IDORDEM = :id", {{"id", id}});
        EXPECT_FALSE(f.sBitBtn4Click());
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_EQ(amb.mensagens.last().text, QString::fromUtf8("O registro foi excluído ou alterado em outro terminal."));
        EXPECT_TRUE(f.isVisible());
        // Unlike an order in use elsewhere, this refusal does not lock "Gravar".
        EXPECT_TRUE(f.sBitBtn4->isEnabled());
        EXPECT_EQ(DM_OS->OSQuery->asString("SOLICITANTE"), "MARIA");
        // The refusal keeps the form open, so it is cancelled here to end the modal call.
        f.sBitBtn1Click();
    }));
    EXPECT_EQ(amb.lerfora("select SOLICITANTE from ORDEMSERVICO where IDORDEM = :id", {{"id", id}}).toString(), "JOSE");
}

// A new order whose number another workstation is still saving: after a short wait the
// numbering's own message (never the "em edição" one), nothing locked, and the next "Gravar"
// saves once the other workstation is done.
TEST_F(CadOS, ANewOrderWaitingForTheNumberSaysSoAndSavesOnTheNextPress)
{
    auto outra = amb.outraEstacao();
    // Taking a number without saving is enough to make others wait: the numbering stays held until
    // this transaction ends.
    EXPECT_EQ(proximonumero(outra->defaultTransaction(), Numeracao("ORDEMSERVICO", "NORDEM", 6), 1), "000001");
    amb.mensagens.shown.clear();
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        EXPECT_FALSE(f.sBitBtn4Click());
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_TRUE(amb.mensagens.last().text.startsWith(QString::fromUtf8("Outro terminal está gravando um documento deste tipo")))
            << amb.mensagens.last().text.toStdString();
        EXPECT_EQ(amb.mensagens.last().title, ui::ATENCAO);
        EXPECT_TRUE(f.sBitBtn4->isEnabled());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(DM_OS->OSQuery->state(), db::DatasetState::Insert);
        // The failed save leaves no number in the order; the next press asks for one afresh.
        EXPECT_TRUE(DM_OS->OSQuery->isNull("NORDEM"));
        // The rollback gives 000001 back, so the form's order gets that number and no gap arises.
        outra->defaultTransaction()->rollback();
        EXPECT_TRUE(f.sBitBtn4Click());
    }));
    EXPECT_EQ(numeros(), QStringList({"000001"}));
}

TEST_F(CadOS, CpfRequiredRefusesTheSaveAndADiscountAbove100PercentIsCapped)
{
    amb.config({{"OS_CPF_OBRIGATORIO", "S"}});
    // A document of blanks only counts as missing. The contact is there to be copied into the
    // order as its SOLICITANTE.
    amb.cliente("0012", "SEM DOCUMENTO LTDA", {{"CNPJCPF", "   "}, {"CONTATO", "MARIA"}});
    amb.cliente("0345", "OUTRO CLIENTE");
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        db::Dataset *os = DM_OS->OSQuery;
        f.ed_idcliente->setFocus();
        // Typing 12 finds '0012', and the order stores the full code together with the name and
        // the contact.
        QTest::keyClicks(f.ed_idcliente, "12");
        QTest::keyClick(f.ed_idcliente, Qt::Key_Return);
        EXPECT_EQ(os->asString("IDCLIENTE"), "0012");
        EXPECT_EQ(os->asString("NOMECLIENTE"), "SEM DOCUMENTO LTDA");
        EXPECT_EQ(os->asString("SOLICITANTE"), "MARIA");

        produto("P1", 80);
        db::Dataset *serv = DM_OS->OSServQuery;
        serv->append();
        serv->setValue("VALORTOTAL", 20.0);
        serv->post();
        // Adds up the posted lines by kind, 80 in parts and 20 in services. The discount below is
        // a share of this 100.
        f.somaritens();
        EXPECT_DOUBLE_EQ(os->asFloat("VLPECAS"), 80.0);
        EXPECT_DOUBLE_EQ(os->asFloat("VLSERVICOS"), 20.0);
        os->setValue("VLDESLOCAMENTO", 15.0);
        // selectAll lets the typed digits replace the old content; otherwise they would be added
        // to it.
        f.ed_vldescontoporc->setFocus();
        f.ed_vldescontoporc->selectAll();
        QTest::keyClicks(f.ed_vldescontoporc, "150");
        EXPECT_EQ(os->asFloat("VLDESCONTOPORC"), 100.0);
        EXPECT_EQ(os->asFloat("VLDESCONTO"), 100.0);
        // The cap turns 150 into 100 percent, which takes off 80 + 20 = 100. The travel of 15 is
        // not discounted: 100 - 100 + 15 = 15.
        EXPECT_EQ(os->asFloat("VLTOTAL"), 15.0) << "travel and surcharge only";
        // kilometres and price give the travel amount; kilometres cleared keep it
        f.ed_vldescontoporc->selectAll();
        QTest::keyClicks(f.ed_vldescontoporc, "0");
        f.ed_kmtotal->selectAll();
        // 12,5 km at 1,20 make 15,00, the same amount that was set by hand above. The comma is the
        // decimal sign.
        QTest::keyClicks(f.ed_kmtotal, "12,5");
        f.ed_vlkm->selectAll();
        QTest::keyClicks(f.ed_vlkm, "1,20");
        EXPECT_DOUBLE_EQ(os->asFloat("VLDESLOCAMENTO"), 15.0);
        f.ed_kmtotal->selectAll();
        QTest::keyClicks(f.ed_kmtotal, "0");
        EXPECT_DOUBLE_EQ(os->asFloat("VLDESLOCAMENTO"), 15.0);
        // With no discount the total is 80 + 20 + 15 = 115.
        EXPECT_DOUBLE_EQ(os->asFloat("VLTOTAL"), 115.0);

        amb.mensagens.shown.clear();
        EXPECT_FALSE(f.sBitBtn4Click());
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_EQ(amb.mensagens.last().text, "Obrigatório o preechimento do CPF/CNPJ no cadastro do cliente.");
        EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Error);
        EXPECT_TRUE(f.isVisible());
        // The check comes before the numbering: a refused order has no number and no row.
        EXPECT_TRUE(f.ed_nordem->text().isEmpty());
        EXPECT_EQ(amb.lerfora("select count(*) from ORDEMSERVICO").toInt(), 0);

        // the customer's document filled in elsewhere: the same order saves
        amb.exec("update CLIENTES set CNPJCPF = '123.456.789-09' where COD = '0012'");
        // The save reads the customer's document again, so the order need not be reopened or the
        // customer chosen anew.
        EXPECT_TRUE(f.sBitBtn4Click());
    }));
    EXPECT_EQ(amb.lerfora("select VLTOTAL from ORDEMSERVICO").toDouble(), 115.0);
}

TEST_F(CadOS, LookupsTimesAndPeriodOfTheFirstPage)
{
    // A technician but not a salesman, so the same code gives a name in one field and none in the
    // other.
    amb.exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, TECNICO, VENDEDOR, EMPRESA) "
             "values (21, 'ANA TECNICA', 'Sim', 'Não', 1)");
    amb.cliente("000007", "OFICINA MECANICA LTDA", {{"CONTATO", "PEDRO"}});
    amb.config({{"OS_PERM_ALT_PRAZO", "S"}});
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        db::Dataset *os = DM_OS->OSQuery;
        // an employee code: found only among the employees of the right kind
        const struct {
            ui::DBEdit *codigo;
            const char *nome;
        } staff[] = {{f.ed_idtecnico, "TECNICO"}, {f.ed_idvendedor, "VENDEDOR"}};
        for (const auto &s : staff) {
            s.codigo->setFocus();
            s.codigo->selectAll();
            QTest::keyClicks(s.codigo, "21");
            QTest::keyClick(s.codigo, Qt::Key_Return);
        }
        EXPECT_EQ(os->asString("TECNICO"), "ANA TECNICA");
        // The code stays in the order although no salesman has it; only the name is left null.
        EXPECT_EQ(os->asInteger("IDVENDEDOR"), 21);
        EXPECT_TRUE(os->isNull("VENDEDOR")) << "not a salesman";

        // times: a valid one stored as hh:mm, another refused and cleared
        amb.mensagens.shown.clear();
        const struct {
            const char *digitado;
            const char *gravado;
        } horas[] = {{"0930", "09:30"}, {"2561", ""}};
        for (const auto &h : horas) {
            f.ed_horafin->setFocus();
            f.ed_horafin->selectAll();
            QTest::keyClicks(f.ed_horafin, h.digitado);
            // The time is checked when the field loses the focus, so the focus is moved to another
            // one.
            f.ed_nfiscal->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(os->asString("HORAFIN"), h.gravado) << h.digitado;
        }
        // One message for two entries: the valid time raised none.
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_EQ(amb.mensagens.last().text, "Digite uma hora válida");

        // the period gives the promised date and the promised date the period
        f.sp_prazo->setValue(10);
        // Counted from the fixed today: 16/12 plus 10 days is 26/12.
        EXPECT_EQ(os->asDate("DATAPENTREGA"), QDate(2026, 12, 26));
        f.ed_datapentrega->setFocus();
        f.ed_datapentrega->selectAll();
        QTest::keyClicks(f.ed_datapentrega, "04012027");
        f.ed_nfiscal->setFocus();
        QApplication::processEvents();
        // The other way round: 15 days to 31/12 and 4 more to 04/01/2027 make 19.
        EXPECT_EQ(os->asInteger("DATAPENTREGADIAS"), 19);
        EXPECT_EQ(f.sp_prazo->value(), 19);

        // equipment needs a customer first
        amb.mensagens.shown.clear();
        f.bt_equip->click();
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_EQ(amb.mensagens.last().text, "Selecione o cliente.");
        EXPECT_EQ(amb.mensagens.last().title, ui::ERRO);

        // a customer code left by Tab is looked up as Enter looks it up: never a code without its name
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.ed_idcliente->setFocus();
        QTest::keyClicks(f.ed_idcliente, "7");
        QTest::keyClick(f.ed_idcliente, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(f.ed_idcliente->hasFocus());
        EXPECT_EQ(os->asString("IDCLIENTE"), "000007");
        // The name came without Enter, so leaving the field started the lookup.
        EXPECT_EQ(os->asString("NOMECLIENTE"), "OFICINA MECANICA LTDA");
        EXPECT_EQ(os->asString("SOLICITANTE"), "PEDRO");
    }));
}

TEST_F(CadOS, AnOrderLeftUnsavedLeavesNothingEvenWhenAnotherScreenCommits)
{
    const struct {
        const char *como;
        std::function<void(TCadOSForm &)> sair;
    } casos[] = {{"Cancelar", [](TCadOSForm &f) { f.sBitBtn1Click(); }},
                 {"close box", [](TCadOSForm &f) { f.close(); }}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.como);
        ASSERT_TRUE(novaos([&](TCadOSForm &f) {
            // The lines are already posted to their dataset although the order itself has not been
            // saved.
            produto("P1", 10);
            produto("P2", 5);
            // another screen saves on the shared transaction meanwhile
            amb.exec("insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (gen_id(GEN_GRUPOFIN_ID, 1), "
                     "'MARC', 'OUTRA TELA', 1)");
            EXPECT_EQ(amb.lerfora("select count(*) from OSPROD").toInt(), 0);
            c.sair(f);
        }));
        EXPECT_EQ(amb.lerfora("select count(*) from OSPROD").toInt(), 0);
        EXPECT_EQ(amb.lerfora("select count(*) from ORDEMSERVICO").toInt(), 0);
        // Read on the shared transaction, which would also show rows still waiting for a commit.
        EXPECT_EQ(amb.scalar("select count(*) from OSPROD").toInt(), 0);
        // One more commit after the form is gone: if anything of the order were still pending, it
        // would become visible now.
        DM->Transaction->commitRetaining();
        EXPECT_EQ(amb.lerfora("select count(*) from OSPROD").toInt(), 0);
    }
    // One row for each way of leaving: the other screen's own work was not undone with the order.
    EXPECT_EQ(amb.lerfora("select count(*) from GRUPOFIN where DESCRICAO = 'OUTRA TELA'").toInt(), 2);
}

// A save that fails after the order was written leaves nothing of itself in the database and
// the form as it was, with what was typed: once the line is mended, "Gravar" saves the order.
TEST_F(CadOS, ASaveThatFailsAfterTheOrderWasWrittenKeepsTheFormAsItWas)
{
    amb.mensagens.shown.clear();
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        // A first line is posted in good order; it is then opened again and spoilt, so the error
        // comes up only when the save posts it.
        produto("P1", 10);
        // a line being typed that the database refuses when the save posts it
        DM_OS->OSProdQuery->edit();
        DM_OS->OSProdQuery->setValue("NPROD", QString(40, 'X'));
        EXPECT_FALSE(f.sBitBtn4Click());
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_TRUE(amb.mensagens.last().text.startsWith("Ocorreu o seguinte erro: ")) << amb.mensagens.last().text.toStdString();
        // The fixed opening of the message has 25 characters; what follows is the error itself,
        // shown in capitals.
        EXPECT_EQ(amb.mensagens.last().text.mid(25), amb.mensagens.last().text.mid(25).toUpper());
        // Seen from another connection, none of the order, its lines or its history was left
        // behind.
        for (const char *t : {"ORDEMSERVICO", "OSPROD", "OSHIST"})
            EXPECT_EQ(amb.lerfora(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
        EXPECT_EQ(DM_OS->OSQuery->state(), db::DatasetState::Insert);
        EXPECT_TRUE(DM_OS->OSQuery->isNull("NORDEM"));
        EXPECT_EQ(DM_OS->OSProdQuery->state(), db::DatasetState::Edit);
        EXPECT_EQ(DM_OS->OSProdQuery->asString("NPROD"), QString(40, 'X'));
        // The link to the order is taken back as well, since that order was not kept.
        EXPECT_TRUE(DM_OS->OSProdQuery->isNull("IDORDEM"));

        DM_OS->OSProdQuery->setValue("NPROD", "P1B");
        EXPECT_TRUE(f.sBitBtn4Click());
    }));
    // The failed try used up no number: the mended order is the first one.
    EXPECT_EQ(numeros(), QStringList({"000001"}));
    EXPECT_EQ(amb.lerfora("select count(*) from OSPROD where IDORDEM = :id", {{"id", idde("000001")}}).toInt(), 1);
    EXPECT_EQ(amb.lerfora("select NPROD from OSPROD").toString(), "P1B");
}

TEST_F(CadOS, AnExistingOrderIsSavedOnlyByAUserAllowedToChangeOrders)
{
    const qint64 id = amb.ordem("000001", 1, "Em Andamento");
    const struct {
        // The flags alt and hist are access values, 1 to allow and 2 to deny; the two booleans say
        // whether the buttons follow.
        int alt, hist;
        bool gravar, historico;
    } casos[] = {{1, 1, true, true}, {2, 2, false, false}};
    for (const auto &c : casos) {
        // direito also reloads the rights of the logged-in user, so the form opened next already
        // obeys them.
        amb.direito("OS_OS_ALT", c.alt);
        amb.direito("OS_OS_HIST", c.hist);
        ASSERT_TRUE(alterar(id, [&](TCadOSForm &f) {
            EXPECT_EQ(f.sBitBtn4->isEnabled(), c.gravar);
            EXPECT_EQ(f.sBitBtn3->isEnabled(), c.historico);
            EXPECT_TRUE(f.sBitBtn2->isEnabled());
            EXPECT_EQ(f.situacao_atual, "Em Andamento");
            // Without the right to change, the order still opens in edit; the disabled "Gravar" is
            // what stops the save.
            EXPECT_EQ(DM_OS->OSQuery->state(), db::DatasetState::Edit);
        }));
    }
}

TEST_F(CadOS, TheSettingsShapeTheForm)
{
    // With OS_PERM_CONCFAT at N, the situation named in OS_SITUACAO_CONC is left out of the list,
    // so two of the three remain. An extra field with an empty caption, here the second, is hidden
    // while its neighbours stay.
    amb.config({{"OS_PERM_CONCFAT", "N"},
                {"OS_SITUACAO_CONC", "Concluída"},
                {"OS_CAMPOS", "S"},
                {"OS_CAMPO1", "Cor"},
                {"OS_CAMPO2", ""},
                {"OS_CAMPO3", "Acessórios"},
                {"OS_ABA_TERCERIZADOS", "N"},
                {"OS_NOMDESC", "Aparelho"},
                {"OS_PERM_ALTPROTOCOLO", "N"},
                {"OS_PERM_ALTDATACAD", "S"}});
    amb.ini().writeString("ordemservico", "nomenclatura_obs", "Acessórios deixados");
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        QStringList sit;
        for (int i = 0; i < f.cb_situacao->count(); ++i)
            sit << f.cb_situacao->itemText(i);
        EXPECT_EQ(sit, QStringList({"Aberta", "Em Andamento"}));
        EXPECT_EQ(f.cb_situacao->currentText(), "Aberta");
        EXPECT_EQ(f.lb_descricao->text(), "Aparelho:");
        // isVisibleTo asks whether the widget would show together with the form, so a page that is
        // not in front does not count as hidden.
        EXPECT_TRUE(f.gb_adicionais->isVisibleTo(&f));
        EXPECT_EQ(f.lb_campo1->text(), "Cor");
        EXPECT_FALSE(f.ed_campo2->isVisibleTo(&f));
        EXPECT_TRUE(f.ed_campo3->isVisibleTo(&f));
        EXPECT_FALSE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.ts_terceirizados)));
        // The caption from the ini file replaces the one of this label only; lb_anota keeps its
        // default.
        EXPECT_EQ(f.lb_garantiaanota->text(), "Acessórios deixados");
        EXPECT_EQ(f.lb_anota->text(), "Anotações Gerais");
        EXPECT_FALSE(f.ed_nprotocolo->isEnabled());
        EXPECT_TRUE(f.ed_datacadastro->isEnabled());
    }));
    // The settings are read for each form that opens: the next one has all three situations and no
    // extra fields.
    amb.config({{"OS_PERM_CONCFAT", "S"}, {"OS_CAMPOS", "N"}});
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        EXPECT_EQ(f.cb_situacao->count(), 3);
        EXPECT_FALSE(f.gb_adicionais->isVisibleTo(&f));
    }));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the tests create their first widget.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
