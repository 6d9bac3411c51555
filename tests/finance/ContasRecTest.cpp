// Receivables: the entry form, receiving and reversing, cheques and the receipt, on a real
// database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QFocusEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AmbienteLogin.h"
#include "AnexosConta.h"
#include "BaixaRec.h"
#include "CadCheque.h"
#include "CadContaRec.h"
#include "CampoValor.h"
#include "ConfigFin.h"
#include "DialogoModal.h"
#include "FrmCheques.h"
#include "MessageRecorder.h"
#include "NotaPromissoria.h"
#include "Pdf.h"
#include "Principal.h"
#include "Recebimento.h"
#include "Recibo.h"
#include "TelasCadastros.h"
#include "Widgets.h"

using namespace ambiente;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload must sit in the namespace
// of QString. The Qt macros open that namespace when Qt is built with one and expand to nothing
// otherwise. It makes a failed comparison show readable text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// GoogleTest builds a new fixture for each test, so no test sees members left by another. Members
// are constructed in the order declared and destroyed in reverse: amb is there before the recorder
// and the main form, and goes after them.
class ContasRecTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    // Read once per test, so the due dates stored and the texts expected from them agree.
    const QDate hoje = QDate::currentDate();

    // Fills the fixed rows whose ids and names the tests quote literally: accounts 1 to 3, kinds 1
    // to 4, plan 1, customers 1 and 2. Changing one here changes what several tests expect.
    void SetUp() override
    {
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO) values (1, 'CAIXA', 1, 'Dinheiro')");
        // NOSSONUM is the account's slip counter: from 10 the next slip gets 11. OBS becomes the
        // instruction on that slip. CadastroComBoletoNumeraUmaVez checks both.
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO, NOSSONUM, OBS) values "
             "(2, 'BANCO BOLETO', 1, 'C. Corrente com Boleto', 10, 'Não receber após o vencimento')");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (3, 'DA FILIAL', 2)");
        // The rows above bring their own ids and leave the generator behind, so it is moved to the
        // highest one used; the next value is 4 and cannot collide.
        exec("set generator GEN_CONTAS_ID to 3");
        // The second text, stored in TIPO2, decides how a kind is treated. CHEQUE OUTRO has a
        // cheque's name but is billed as "Outros (a Prazo)", so tests can show that the name alone
        // does not make a cheque.
        const char *especies[][2] = {{"DINHEIRO", "Dinheiro (a Vista)"},
                                     {"CHEQUE PRE", "Cheque (a Prazo)"},
                                     {"CHEQUE OUTRO", "Outros (a Prazo)"},
                                     {"BOLETO", "Boleto (a Prazo)"}};
        int id = 1;
        for (const auto &e : especies)
            exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, TIPO2, EMPRESA) values (:id, :d, 'ES', :t, 1)",
                 {{"id", id++}, {"d", e[0]}, {"t", e[1]}});
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) values (10, 'ITAU', 'BC', 1)");
        exec("set generator GEN_GRUPOFIN_ID to 10");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (1, 'VENDAS', 'Receitas')");
        // Both customer codes end in 12 and the second customer is inactive; the search by code
        // relies on this pair.
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (1, '0012', 'JOAO', 1, 'Ativo')");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, BLOQUEADO) values (2, '0112', 'INATIVO', 1, "
             "'Inativo')");
        // MULTAVENCTO is a percentage for late payment: 100,00 overdue becomes 102,00 to receive.
        exec("update CONFIG set MULTAVENCTO = 2, CONTAPADRAOFAT = 1, V_MOD_CUPOMCOL = 40 where EMPRESA = 1");
        // Firebird's retaining commit makes the rows visible to other connections while this
        // transaction goes on, so the shared queries stay usable.
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarCadastrosTelas();
    }

    // Runs in the shared transaction and does not commit. A test has to call commitRetaining
    // itself before gravado can see the change.
    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    // Reads inside the shared transaction, so it also sees what is not yet committed; gravado is
    // the one that proves a commit.
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    // A receivable "a Receber" of the company, with the kind and due date given.
    qint64 receber(double v, const QDate &vencto, const QString &especie = "DINHEIRO", bool comboleto = false)
    {
        // The id is taken first because the slip row and the caller need it too.
        const qint64 id = valor("select gen_id(GEN_CONTASREC_ID, 1) from RDB$DATABASE").toLongLong();
        // Every row gets the same document number, which makes them linked receivables, and sale
        // 77, which a rest receivable must inherit. IDCLIENTE holds the customer's code '0012',
        // not the numeric key of CLIENTES.
        exec("insert into CONTASREC (IDCONTAREC, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
             "IDCLIENTE, CLIENTE, IDPLANOCONTA, GRUPO, EMPRESA, ESPECIE, ANEXOS, IDCREDIARIO, IDVENDA, BLT_CONTA) "
             "values (:id, 'Pedido de Venda 000123', '000123', '01/01', 'a Receber', :hoje, :vencto, :v, '0012', "
             "'JOAO', 1, 'VENDAS', 1, :esp, 'Não', 0, 77, :blt)",
             {{"id", id}, {"hoje", hoje}, {"vencto", vencto}, {"v", v}, {"esp", especie},
              {"blt", comboleto ? QVariant(2) : QVariant()}});
        // The slip is written directly with number 11 and does not move the counter in CONTAS,
        // which stays at 10.
        if (comboleto)
            exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, SITUACAO2, NOSSONUMERO) values "
                 "(gen_id(GEN_CONTASREC_BOLETOS_ID, 1), :id, 'Novo', 11)",
                 {{"id", id}});
        DM->Transaction->commitRetaining();
        return id;
    }

    // Loads one receivable into the query shared with the screens. baixaestornocontarec gets no id
    // and works on the record found here, so this must come first. Id 0 matches no row and leaves
    // an open, empty dataset ready for append.
    static void posicionar(qint64 id)
    {
        db::Dataset *q = DM->ContasRecQuery;
        q->close();
        q->setSQL("select * from CONTASREC where IDCONTAREC = :id");
        q->setParam("id", id);
        q->open();
    }

    // Runs "Baixa / Estorno" on the receivable; act fills the receiving dialog once shown.
    void baixa(qint64 id, const std::function<void(TBaixaRecForm &)> &act)
    {
        posicionar(id);
        // Set up before the call below, which does not return while its modal dialog is open; the
        // lambda runs while the dialog is up.
        DialogoModal d([&](QDialog &dlg) {
            auto *f = qobject_cast<TBaixaRecForm *>(&dlg);
            // A failed ASSERT inside a lambda leaves only the lambda: act is skipped, but baixa
            // and the test go on.
            ASSERT_NE(f, nullptr);
            act(*f);
        });
        baixaestornocontarec(nullptr);
        // Without this check a dialog that never opened would skip every expectation inside act
        // and the test would still pass.
        EXPECT_TRUE(d.abriu());
    }

    // Another workstation's view of a value.
    QVariant gravado(const QString &sql, const QVariantMap &p = {}) const
    {
        // Reads through a connection other than DM's, so a value that was written but not
        // committed is not found. The station is held in a local so that it outlives the query.
        auto outra = amb.outraEstacao();
        return db::Query::scalar(outra->defaultTransaction(), sql, p);
    }
};

TEST_F(ContasRecTest, ValorAReceberArredondadoAoCentavo)
{
    // The fine is a percentage and both results are rounded to the cent: 100 with 2 % gives 102,
    // less 60 leaves 42. Receiving 150 for 100 leaves 0, not -50, while receiving -10 raises the
    // rest to 110. The sum 0.1 + 0.2 is slightly above 0.3 in binary and must come back as 0.3.
    struct Caso {
        double valor, multa, areceber, recebido, resto;
    } casos[] = {
        {100, 2, 102, 60, 42},
        {33.33, 2, 34.00, 33.999, 0},   // 33,9966 shows and compares as 34,00: no R$ 0,00 rest
        {100, 0, 100, 60, 40},
        {100, 0, 100, 150, 0},
        {100, 0, 100, -10, 110},
        {0.1 + 0.2, 0, 0.3, 0.3, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        // The rounded amount feeds the second function, as a rest taken from the unrounded one
        // could differ by a fraction of a cent.
        const double a = valorareceber(c.valor, c.multa);
        EXPECT_DOUBLE_EQ(a, c.areceber);
        EXPECT_DOUBLE_EQ(restorecebimento(a, c.recebido), c.resto);
    }
    // The due date is the second argument. One day late brings the whole percentage; on the due
    // date itself it is zero.
    EXPECT_EQ(multaatraso(hoje, hoje.addDays(-1), 2), 2);
    EXPECT_EQ(multaatraso(hoje, hoje, 2), 0);
}

TEST_F(ContasRecTest, ReceberParteComSaldoLiquidaBoletoEAbreORestante)
{
    // One receivable that touches every branch: overdue for the fine, a cheque kind for the
    // history, and a slip to be settled.
    const qint64 id = receber(100, hoje.addDays(-1), "CHEQUE PRE", true);
    bool perguntouvencimento = false;
    mensagens.onShow = [](const ui::Message &) {};
    baixa(id, [&](TBaixaRecForm &f) {
        EXPECT_EQ(f.ed_areceber->text(), "R$ 102,00");
        // The received amount starts as the full amount due, fine included, so confirming
        // untouched settles the debt.
        EXPECT_EQ(f.ed_recebido->valor(), 102);
        EXPECT_EQ(f.cb_conta->currentText(), "BANCO BOLETO"); // the slip's account first
        // Moving away from the suggested account lets the cash entry below prove that the chosen
        // one, account 1, is used.
        f.cb_conta->setCurrentIndex(f.cb_conta->findText("CAIXA"));
        f.ed_recebido->setValor(60);
        EXPECT_EQ(f.ed_resto->text(), "R$ 42,00");
        EXPECT_EQ(f.lb_resto->text(), "SALDO");
        // The answer is prepared before the click, since the question is asked and answered while
        // click() is still running.
        mensagens.answer(QMessageBox::Yes);
        // A second modal dialog, asking when the rest falls due, opens on top of the receiving
        // dialog during the same click; its handler must therefore exist beforehand too.
        DialogoModal venc([&](QDialog &d) {
            perguntouvencimento = d.windowTitle() == "Data de Vencimento";
            filho<ui::DateEdit>(&d, "dt_vencimento")->setDate(QDate(2031, 5, 10));
            filho<QPushButton>(&d, "bt_ok")->click();
        });
        f.bt_confirmar->click();
    });
    // The flag is set only inside the nested handler, so this also shows that the due date was
    // asked for.
    EXPECT_TRUE(perguntouvencimento);
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_EQ(mensagens.shown.first().text,
              "Confirma recebimento da conta?\n\nConta p/ Faturamento: CAIXA\nData: " + hoje.toString("dd/MM/yyyy")
                  + "\nValor Recebido: R$ 60,00\nSaldo p/ nova conta: R$ 42,00");

    EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "Recebida");
    EXPECT_EQ(gravado("select VALORPAG from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toDouble(), 60);
    // The 42,00 left over went to a new receivable, so nothing is booked as a discount.
    EXPECT_EQ(gravado("select VALORDESCJUR from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toDouble(), 0);
    // The rest is recognised by the instalment 'XX/XX'. Its 42 is 102 - 60, so the fine is carried
    // over; it keeps the sale but not the cheque number, as the old cheque does not pay the new
    // debt.
    EXPECT_EQ(gravado("select count(*) from CONTASREC where PARCELA = 'XX/XX' and VALOR = 42 and SITUACAO = "
                      "'a Receber' and DATAVENCTO = '2031-05-10' and CH_NUMERO is null and IDVENDA = 77")
                  .toInt(),
              1);
    EXPECT_EQ(gravado("select count(*) from ICONTAS where IDCONTAREC = :id", {{"id", id}}).toInt(), 1);
    // Joined in SQL to check three columns at once: the amount as Firebird writes a double,
    // account 1, and the customer as code and name.
    EXPECT_EQ(gravado("select VALOR || ' ' || IDCONTA || ' ' || CLIFORNE from ICONTAS where IDCONTAREC = :id",
                      {{"id", id}})
                  .toString(),
              "60.00000000000000 1 0012 - JOAO");
    EXPECT_EQ(gravado("select SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).toString(),
              "Liquidado");
    // The cheque history is keyed by the receivable's id.
    EXPECT_EQ(gravado("select count(*) from HISTORICOCHEQUES where IDCHEQUE = :id and STATUS = 'Baixado'",
                      {{"id", id}})
                  .toInt(),
              1);
}

TEST_F(ContasRecTest, ReceberSemMultaComDescontoOuMaisQueOValor)
{
    const qint64 desconto = receber(100, hoje);
    baixa(desconto, [&](TBaixaRecForm &f) {
        EXPECT_EQ(f.ed_areceber->text(), "R$ 100,00"); // on the due date: no fine
        f.ed_recebido->setValor(60);
        // The same 40,00 rest is now forgiven instead of carried over: it lands in VALORDESCJUR
        // and no 'XX/XX' receivable appears.
        f.rb_desconto->setChecked(true);
        EXPECT_EQ(f.lb_resto->text(), "DESCONTO");
        mensagens.answer(QMessageBox::Yes);
        f.bt_confirmar->click();
    });
    // Nothing was shown earlier in this test, so the first message is the confirmation; its last
    // line names the discount where the other mode names the new receivable.
    EXPECT_TRUE(mensagens.shown.first().text.endsWith("\nDesconto: R$ 40,00"));
    EXPECT_EQ(gravado("select VALORDESCJUR from CONTASREC where IDCONTAREC = :id", {{"id", desconto}}).toDouble(), 40);
    EXPECT_EQ(gravado("select count(*) from CONTASREC where PARCELA = 'XX/XX'").toInt(), 0);
    // a "Dinheiro" kind writes no cheque history
    EXPECT_EQ(gravado("select count(*) from HISTORICOCHEQUES").toInt(), 0);

    const qint64 mais = receber(50, hoje, "CHEQUE OUTRO");
    baixa(mais, [&](TBaixaRecForm &f) {
        // 55,50 for a debt of 50,00: the rest stops at zero, no receivable is opened, and VALORPAG
        // keeps what was really paid.
        f.ed_recebido->setValor(55.5);
        EXPECT_EQ(f.ed_resto->text(), "R$ 0,00");
        mensagens.answer(QMessageBox::Yes);
        f.bt_confirmar->click();
    });
    EXPECT_EQ(gravado("select VALORPAG from CONTASREC where IDCONTAREC = :id", {{"id", mais}}).toDouble(), 55.5);
    EXPECT_EQ(gravado("select count(*) from CONTASREC where PARCELA = 'XX/XX'").toInt(), 0);
    // named like a cheque but billed as "Outros (a Prazo)": no history
    EXPECT_EQ(gravado("select count(*) from HISTORICOCHEQUES").toInt(), 0);
}

TEST_F(ContasRecTest, RecusasENaoReceberDuasVezes)
{
    const qint64 id = receber(100, hoje);
    // "Não" writes nothing; no account refuses
    baixa(id, [&](TBaixaRecForm &f) {
        // Refusing the question leaves the dialog open, so the same dialog serves the second
        // attempt.
        mensagens.answer(QMessageBox::No);
        f.bt_confirmar->click();
        // Index -1 clears the selection of a combo box.
        f.cb_conta->setCurrentIndex(-1);
        f.bt_confirmar->click();
    });
    EXPECT_EQ(mensagens.last().text, "Selecione uma conta para o lançamento.");
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "a Receber");

    // Calling receberconta directly skips the dialog, which is how a screen with an outdated
    // record would reach it. Paid and due are equal, so no rest comes into play.
    Recebimento r;
    r.idcontarec = id;
    r.data = hoje;
    r.valorrecebido = 100;
    r.areceber = 100;
    r.idconta = 1;
    receberconta(DM->Transaction, r);
    DM->Transaction->commitRetaining();
    // another screen still showing it open cannot receive it again
    EXPECT_THROW(receberconta(DM->Transaction, r), ErroRecebimento);
    // Read in the same transaction, so a second cash entry would be counted even before any
    // commit.
    EXPECT_EQ(valor("select count(*) from ICONTAS where IDCONTAREC = :id", {{"id", id}}).toInt(), 1);
}

TEST_F(ContasRecTest, FalhaNoMeioNaoDeixaNada)
{
    const qint64 id = receber(100, hoje, "CHEQUE PRE", true);
    // The exception is committed before the trigger that names it, because Firebird carries out
    // such definitions at commit.
    exec("create exception E_TESTE 'falha de teste'");
    DM->Transaction->commitRetaining();
    // Makes every insert of a cash entry fail, which breaks the receipt after it has begun.
    exec("create trigger T_TESTE for ICONTAS before insert as begin exception E_TESTE; end");
    DM->Transaction->commitRetaining();
    Recebimento r;
    r.idcontarec = id;
    r.data = hoje;
    // 60 of 100 would also open a rest, so the receivable, the rest, the slip and the cheque
    // history are all at stake.
    r.valorrecebido = 60;
    r.areceber = 100;
    r.idconta = 1;
    EXPECT_THROW(receberconta(DM->Transaction, r), db::DbError);
    // Committing after the failure is deliberate: anything receberconta had left half done would
    // become permanent here and show up in the checks below.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(valor("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "a Receber");
    // Still only the original; a leftover rest would make two.
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 1);
    EXPECT_EQ(valor("select SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).toString(),
              "Novo");
    EXPECT_EQ(valor("select count(*) from HISTORICOCHEQUES").toInt(), 0);
}

// baixaestornocontarec chooses by SITUACAO: "a Receber" opens the receiving dialog, "Recebida"
// asks about reversing the receipt and "Cancelada" about reversing the cancellation. The test
// walks one receivable through all three.
TEST_F(ContasRecTest, EstornoDaQuitacaoEDoCancelamento)
{
    const qint64 id = receber(100, hoje, "BOLETO", true);
    baixa(id, [&](TBaixaRecForm &f) {
        mensagens.answer(QMessageBox::Yes);
        f.bt_confirmar->click();
    });
    // The receipt already showed its own messages, so later ones are counted from here.
    const int antes = mensagens.shown.size();
    posicionar(id);
    // "Não" must leave the receivable received.
    mensagens.answer(QMessageBox::No);
    baixaestornocontarec(nullptr);
    EXPECT_EQ(mensagens.last().text, "A conta encontra-se quitada, confirma o estorno da quitação?");
    EXPECT_EQ(mensagens.last().title, "Estorno");
    EXPECT_EQ(valor("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "Recebida");

    mensagens.answer(QMessageBox::Yes);
    baixaestornocontarec(nullptr);
    // One question for each of the two attempts and nothing more.
    EXPECT_EQ(mensagens.shown.size(), antes + 2);
    EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "a Receber");
    EXPECT_TRUE(gravado("select VALORPAG from CONTASREC where IDCONTAREC = :id", {{"id", id}}).isNull());
    // The cash entry is kept as a trace: its description gets the prefix, and its amount and link
    // are emptied so it no longer counts for the receivable. The query needs no filter because
    // this is the only row.
    EXPECT_EQ(gravado("select DESCRICAO from ICONTAS").toString(), "[ESTORNO] Pedido de Venda 000123");
    EXPECT_TRUE(gravado("select VALOR from ICONTAS").isNull());
    EXPECT_TRUE(gravado("select IDCONTAREC from ICONTAS").isNull());
    // Receiving had settled the slip; the reversal puts it back to its first state and clears its
    // history text.
    EXPECT_EQ(gravado("select SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).toString(),
              "Novo");
    EXPECT_TRUE(gravado("select HISTORICO from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).isNull());
    // The shared query shows the new state without being opened again by the test.
    EXPECT_EQ(DM->ContasRecQuery->asString("SITUACAO"), "a Receber");

    exec("update CONTASREC set SITUACAO = 'Cancelada' where IDCONTAREC = :id", {{"id", id}});
    exec("update CONTASREC_BOLETOS set SITUACAO2 = 'Cancelado' where IDCONTAREC = :id", {{"id", id}});
    DM->Transaction->commitRetaining();
    // The update above went past the dataset, which still holds "a Receber"; without loading it
    // again the receiving dialog would open instead of the question.
    posicionar(id);
    mensagens.answer(QMessageBox::Yes);
    baixaestornocontarec(nullptr);
    EXPECT_EQ(mensagens.last().text, "A conta encontra-se cancelada, confirma o estorno do cancelamento?");
    EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(), "a Receber");
    // Unlike a settled slip, a cancelled one stays cancelled when its receivable is reopened.
    EXPECT_EQ(gravado("select SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).toString(),
              "Cancelado");
}

// Reversing a partial receipt takes away the rest receivable it opened, so the customer owes
// the debt once; a rest on which money came in (or whose slip the bank has) refuses it.
TEST_F(ContasRecTest, EstornoDeRecebimentoParcialRemoveOSaldoAbertoPorEle)
{
    // In each case 20,00 is received of 30,36, leaving a rest of 10,36. An empty recusa means the
    // reversal goes through; otherwise it is the wording that ends the refusal. Any payment on the
    // rest counts, the full 10,36 or just 5.
    const struct {
        const char *caso;
        QString saldo; // what happened to the rest receivable before the reversal
        QString recusa;
    } casos[] = {
        {"untouched rest", "", ""},
        {"received rest", "update CONTASREC set SITUACAO = 'Recebida', VALORPAG = 10.36 where PARCELA = 'XX/XX'",
         "recebido"},
        {"partly received rest", "update CONTASREC set SITUACAO = 'Recebida', VALORPAG = 5 where PARCELA = 'XX/XX'",
         "recebido"},
        {"rest sent to the bank",
         "insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, SITUACAO2, NOSSONUMERO) select "
         "gen_id(GEN_CONTASREC_BOLETOS_ID, 1), IDCONTAREC, 'Remessa', 12 from CONTASREC where PARCELA = 'XX/XX'",
         "enviado ao banco em boleto"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts with empty tables, because the statements find the rest by 'XX/XX'
        // alone and the sum below runs over the whole table. The rows that refer to a receivable
        // go before it.
        exec("delete from CONTASREC_BOLETOS");
        exec("delete from ICONTAS");
        exec("delete from CONTASREC");
        const qint64 id = receber(30.36, hoje);
        Recebimento r;
        r.idcontarec = id;
        r.data = hoje;
        r.valorrecebido = 20;
        r.areceber = 30.36;
        r.idconta = 1;
        // Due date for the rest; the refusal message has to quote it.
        r.vencimentoresto = hoje.addDays(30);
        // Returns the id of the rest it opened; zero would mean that none was.
        const qint64 resto = receberconta(DM->Transaction, r);
        ASSERT_NE(resto, 0);
        if (!c.saldo.isEmpty())
            exec(c.saldo);
        DM->Transaction->commitRetaining();
        // Both ids go into one map for all the queries below, though each names just one of them.
        const QVariantMap p{{"id", id}, {"resto", resto}};

        posicionar(id);
        // Emptied so that texts() holds only what this case shows.
        mensagens.shown.clear();
        mensagens.answer(QMessageBox::Yes);
        baixaestornocontarec(nullptr);
        if (c.recusa.isEmpty()) {
            // The question carries an extra line warning that the rest will be deleted, since the
            // user loses that receivable by agreeing.
            EXPECT_EQ(mensagens.texts(), QStringList({"A conta encontra-se quitada, confirma o estorno da quitação?\n"
                                                      "O saldo de R$ 10,36 lançado em nova conta por este recebimento "
                                                      "será excluído."}));
            EXPECT_EQ(gravado("select SITUACAO || ' ' || VALOR from CONTASREC where IDCONTAREC = :id", p).toString(),
                      "a Receber 30.36000000000000");
            EXPECT_EQ(gravado("select count(*) from CONTASREC where IDCONTAREC = :resto", p).toInt(), 0);
            // If the rest survived, the customer would owe 30,36 + 10,36 = 40,72.
            EXPECT_DOUBLE_EQ(gravado("select sum(VALOR) from CONTASREC where SITUACAO = 'a Receber'").toDouble(), 30.36)
                << "owed once";
            continue;
        }
        // The whole list is compared, so a question asked before the refusal would fail the test.
        EXPECT_EQ(mensagens.texts(),
                  QStringList(QString("O saldo de R$ 10,36 lançado por este recebimento (conta nº %1, vencimento %2) "
                                      "já foi %3.\nEstorne o recebimento do saldo antes. O estorno não foi realizado.")
                                  .arg(resto)
                                  .arg(hoje.addDays(30).toString("dd/MM/yyyy"), c.recusa)))
            << "refused before the question";
        // A refusal changes nothing: the receivable stays received, the rest exists and the cash
        // entry keeps its amount.
        EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = :id", p).toString(), "Recebida");
        EXPECT_EQ(gravado("select count(*) from CONTASREC where IDCONTAREC = :resto", p).toInt(), 1);
        EXPECT_EQ(gravado("select VALOR from ICONTAS where IDCONTAREC = :id", p).toDouble(), 20) << "the cash stays";
    }
}

TEST_F(ContasRecTest, ImprimirReciboLembradoEAbreReciboPreenchido)
{
    const qint64 id = receber(80, hoje);
    // Filled from inside the receipt dialog and compared afterwards, when it has closed.
    QString pagador, quantia, referente;
    baixa(id, [&](TBaixaRecForm &f) {
        EXPECT_FALSE(f.ck_recibo->isChecked());
        f.ck_recibo->setChecked(true);
        mensagens.answer(QMessageBox::Yes);
        // With the box ticked, confirming opens the receipt during the same click, so its handler
        // is prepared first.
        DialogoModal recibo([&](QDialog &d) {
            pagador = filho<QLineEdit>(&d, "sEdit1")->text();
            quantia = filho<QLineEdit>(&d, "AdvEdit1")->text();
            referente = filho<QLineEdit>(&d, "sEdit4")->text();
        });
        f.bt_confirmar->click();
    });
    EXPECT_EQ(pagador, "JOAO");
    EXPECT_EQ(quantia, "80,00");
    EXPECT_EQ(referente, "Pedido de Venda 000123");
    // A different receivable with a new dialog: the tick from the first one must have been stored
    // outside the form.
    const qint64 outra = receber(10, hoje);
    baixa(outra, [&](TBaixaRecForm &f) { EXPECT_TRUE(f.ck_recibo->isChecked()); });
}

TEST_F(ContasRecTest, ReciboCupomIgualAoArquivoDeReferencia)
{
    // The header mixes accents, a long line and two null lines, so encoding, wrapping and missing
    // lines all show in the output.
    exec("update CONFIG set CAB1 = 'Cabeçalho 1', CAB2 = 'EMPRESA DE TESTE LTDA - RUA DAS FLORES 123 - CENTRO', "
         "CAB3 = null, CAB4 = null where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    QTemporaryDir pasta;
    // The printer port is pointed at an ordinary file, where the bytes meant for the printer can
    // be read back.
    const QString porta = pasta.filePath("porta.txt");
    amb.ini().writeString("geral", "portaimp", porta);
    {
        // The block destroys this form before the next one is created, so what the second shows
        // can only come from stored settings.
        TReciboForm f;
        f.show();
        QApplication::processEvents();
        f.sEdit11->setText("RECIBO");
        f.sEdit1->setText("JOSÉ DA CONCEIÇÃO");
        f.AdvEdit1->setValor(1234.5);
        f.sEdit4->setText("Pedido de Venda 000123");
        f.sEdit10->setText("MARIA");
        f.sEdit6->setText("CAMPINAS");
        f.setModelo(TReciboForm::Cupom);
        EXPECT_FALSE(f.sRadioGroup1->isEnabled());
        // A fixed date and time; with the current one the output would never match the reference
        // file.
        f.momento = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
        f.bt_gerar->click();
        f.close();
    }
    QFile gerado(porta), referencia(qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR")
                                    + "/tests/finance/dados/recibo-cupom.txt");
    // Both files must open: two failed reads would give two empty arrays, which compare as equal.
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    // Compared byte by byte, so encoding and control codes count as much as the text.
    EXPECT_EQ(gerado.readAll(), referencia.readAll());

    // the model, city, title and issuer come back next time
    TReciboForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.modelo(), TReciboForm::Cupom);
    EXPECT_EQ(f.sEdit6->text(), "CAMPINAS");
    EXPECT_EQ(f.sEdit11->text(), "RECIBO");
    EXPECT_EQ(f.sEdit10->text(), "MARIA");
    // The month is not remembered: a new form starts with the current one.
    EXPECT_EQ(f.sEdit8->text(), TReciboForm::nomemes(hoje.month()));
    f.AdvEdit1->setValor(0);
    // The amount in words is written when the field is left. The handler is called directly
    // because setting the value moves no focus.
    f.AdvEdit1Exit();
    EXPECT_EQ(f.sEdit2->text(), "zero");
}

TEST_F(ContasRecTest, ReciboMatricialDuasViasEJatoTinta)
{
    TReciboForm f;
    f.show();
    QApplication::processEvents();
    f.sEdit11->setText("RECIBO");
    f.sEdit1->setText("JOAO");
    f.AdvEdit1->setValor(10);
    f.AdvEdit1Exit();
    f.sEdit10->setText("MARIA");
    // The second button asks for two copies on the sheet.
    f.vias->button(1)->setChecked(true);
    const QStringList cab{"A", "B", "C", "D"};
    const QStringList linhas = f.linhasmatricial(cab);
    // The signature rule: 55 spaces and 25 dashes fill the 80 columns. indexOf finds the one of
    // the first copy.
    const int uma = linhas.indexOf(QString(55, ' ') + QString(25, '-'));
    // A missing rule gives -1, and the positions worked out from it below would be wrong, so the
    // test stops here.
    ASSERT_GT(uma, 0);
    // the issuer's line, eight empty lines, and the second copy from the letterhead
    EXPECT_EQ(linhas.at(uma + 1).trimmed(), "MARIA");
    for (int i = 2; i <= 9; ++i)
        EXPECT_TRUE(linhas.at(uma + i).isEmpty()) << i;
    // One line for the issuer and eight empty ones, uma + 2 to uma + 9, put the first header line
    // of the second copy at uma + 10.
    EXPECT_EQ(linhas.at(uma + 10), "A");
    EXPECT_EQ(linhas.count("a quantia de [ R$ 10,00 ] dez reais"), 2);

    f.setModelo(TReciboForm::JatoTinta);
    // The inkjet model does not go to the printer port but to a print preview, which the recorder
    // takes down as a message.
    f.bt_gerar->click();
    EXPECT_EQ(mensagens.last().kind, ui::Message::PrintPreview);
}

// The longest amount in words goes on over the next lines of the page, broken between words;
// the amount field keeps its cents however often it is left.
TEST_F(ContasRecTest, ReciboComValorPorExtensoLongoQuebraEntrePalavras)
{
    TReciboForm f;
    f.show();
    QApplication::processEvents();
    f.AdvEdit1->setText("444.444.444.444,44");
    // Leaves the field three times, each through both the real focus event and the form's handler;
    // a reformatting that shifted the decimals would add up over the rounds.
    for (int i = 0; i < 3; ++i) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.AdvEdit1, &saida);
        f.AdvEdit1Exit();
    }
    EXPECT_EQ(f.AdvEdit1->text(), "444.444.444.444,44");
    const QString extenso = f.sEdit2->text();
    // Guarantees wrapping: the lead-in up to the bracket takes 39 characters, and with more than
    // 150 of words the text passes two lines of 80 and needs at least three.
    ASSERT_GT(extenso.size(), 150) << extenso.toStdString();
    f.sEdit1->setText("JOAO");
    // Five repetitions come to 119 characters; after the 17 of "Correspondente a " that makes 136,
    // which fits on two lines but not on one.
    f.sEdit4->setText(QString("Pedido de Venda 000123, ").repeated(5).trimmed());
    const QStringList linhas = f.linhasmatricial({"A", "B", "C", "D"});
    for (const QString &l : linhas)
        EXPECT_LE(l.size(), 80) << l.toStdString();
    // indexOf with a regular expression matches the whole string, hence the trailing .* in the
    // pattern.
    const qsizetype q = linhas.indexOf(QRegularExpression("^a quantia de .*"));
    ASSERT_GT(q, 0);
    EXPECT_TRUE(linhas[q].startsWith("a quantia de [ R$ 444.444.444.444,44 ] ")) << linhas[q].toStdString();
    QStringList quantia;
    // The paragraph is read up to the empty line that ends it.
    for (qsizetype i = q; !linhas[i].isEmpty(); ++i)
        quantia << linhas[i];
    EXPECT_GE(quantia.size(), 3);
    // Joining the lines with single spaces gives the original text back only if breaks fall
    // between words and nothing is lost or doubled.
    EXPECT_EQ(quantia.join(' '), "a quantia de [ R$ 444.444.444.444,44 ] " + extenso);
    const qsizetype c = linhas.indexOf(QRegularExpression("^Correspondente a .*"));
    ASSERT_GT(c, q);
    EXPECT_EQ(linhas.mid(c, 2).join(' '), "Correspondente a " + f.sEdit4->text());

    // on the A4 page the words go on from the first silver band to the second
    QString pagina;
    // The text is taken from the PDF while the preview is being reported.
    mensagens.onShow = [&pagina](const ui::Message &m) {
        if (m.kind == ui::Message::PrintPreview)
            pagina = pdf::texto(m.value);
    };
    f.setModelo(TReciboForm::JatoTinta);
    f.bt_gerar->click();
    // The lambda refers to the local pagina, while the recorder lives longer; it is removed before
    // pagina goes out of scope.
    mensagens.onShow = nullptr;
    // simplified() turns line breaks and runs of blanks into one space, so the step from one band
    // to the other does not matter.
    EXPECT_TRUE(pagina.simplified().contains("[ R$ 444.444.444.444,44 ] " + extenso)) << pagina.toStdString();

    f.AdvEdit1->setValor(1234500);
    f.AdvEdit1Exit();
    EXPECT_EQ(f.linhasmatricial({"A"}).filter("a quantia de [ R$ 1.234.500,00 ] um milhão").size(), 1);
}

TEST_F(ContasRecTest, CadastroComBoletoNumeraUmaVez)
{
    db::Dataset *q = DM->ContasRecQuery;
    // Opens the shared query without rows. The caller appends the record and sets its defaults;
    // the form then edits that pending record and saves it.
    posicionar(0);
    q->append();
    q->setValue("DATACAD", hoje);
    q->setValue("PARCELA", "01/01");
    q->setValue("SITUACAO", "a Receber");
    q->setValue("ANEXOS", "Não");
    q->setValue("IDCREDIARIO", 0);
    {
        TCadContaRecForm f;
        f.show();
        QApplication::processEvents();
        // Attachments are offered only once the receivable has been saved; after the second
        // opening below the box is visible.
        EXPECT_FALSE(f.gb_anexos->isVisible());
        EXPECT_FALSE(f.paginas->isTabVisible(f.paginas->indexOf(f.tab_anexos)));
        // Each save stops at the first missing field and leaves the form open, so the fields are
        // filled one by one and the messages follow in turn: plan, due date, slip account.
        f.bt_gravar->click();
        EXPECT_EQ(mensagens.last().text, "Campo \"Plano de Conta\" de preenchimento obrigatório!");
        f.lk_plano->escolher(1);
        f.bt_gravar->click();
        EXPECT_EQ(mensagens.last().text, "Campo \"Vencimento\" de preenchimento obrigatório!");
        q->setValue("DATAVENCTO", hoje.addDays(30));
        q->setValue("VALOR", 150.0);
        f.cb_especie->setCurrentText("BOLETO");
        // isHidden() looks at the widget's own flag, so the answer does not depend on whether its
        // tab page is the one in front.
        EXPECT_FALSE(f.gb_boleto->isHidden());
        EXPECT_TRUE(f.gb_cheque->isHidden());
        f.bt_gravar->click();
        EXPECT_EQ(mensagens.last().text,
                  "Campo \"Conta - Adicionais Boleto Bancário\" de preenchimento obrigatório!");
        f.sDBLookupComboBox1->setCurrentIndex(f.sDBLookupComboBox1->findText("BANCO BOLETO"));
        // setCurrentIndex from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand.
        emit f.sDBLookupComboBox1->activated(f.sDBLookupComboBox1->currentIndex());
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    const qint64 id = q->asInteger("IDCONTAREC");
    // The test set neither column: the group comes from the chosen plan and the company from the
    // current one.
    EXPECT_EQ(gravado("select GRUPO || ' ' || EMPRESA from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString(),
              "VENDAS 1");
    // The account's counter stood at 10, so the slip is number 11, and the account's note is
    // copied as its instruction.
    EXPECT_EQ(gravado("select NOSSONUMERO || ' ' || SITUACAO2 || ' ' || INSTRUCAO from CONTASREC_BOLETOS "
                      "where IDCONTAREC = :id",
                      {{"id", id}})
                  .toString(),
              "11 Novo Não receber após o vencimento");
    EXPECT_EQ(gravado("select NOSSONUM from CONTAS where IDCONTA = 2").toInt(), 11);

    // saved again: no second slip, the counter stays
    q->edit();
    {
        TCadContaRecForm f;
        f.show();
        QApplication::processEvents();
        EXPECT_TRUE(f.gb_anexos->isVisible());
        f.bt_gravar->click();
    }
    // Numbering belongs to the creation of the slip; repeating it on a later save would use up
    // bank numbers and leave two slips for one debt.
    EXPECT_EQ(gravado("select count(*) from CONTASREC_BOLETOS").toInt(), 1);
    EXPECT_EQ(gravado("select NOSSONUM from CONTAS where IDCONTA = 2").toInt(), 11);
}

TEST_F(ContasRecTest, ClientePorCodigoEChequeEVinculadas)
{
    const qint64 a = receber(10, hoje);
    const qint64 b = receber(20, hoje);
    // Moves the second receivable to the other company while both keep the document number 000123.
    exec("update CONTASREC set EMPRESA = 2 where IDCONTAREC = :b", {{"b", b}});
    DM->Transaction->commitRetaining();
    posicionar(a);
    DM->ContasRecQuery->edit();
    TCadContaRecForm f;
    f.show();
    QApplication::processEvents();
    // The code is matched by its ending: 0012 and 0112 both end in 12, and the active customer is
    // taken.
    f.ed_cod->setText("12");
    QTest::keyClick(f.ed_cod, Qt::Key_Return);
    EXPECT_EQ(DM->ContasRecQuery->asString("IDCLIENTE"), "0012");
    EXPECT_EQ(DM->ContasRecQuery->asString("CLIENTE"), "JOAO");
    f.ed_cod->setText("112"); // only the inactive customer ends so
    QTest::keyClick(f.ed_cod, Qt::Key_Return);
    // A search without a result empties the customer instead of leaving the previous one in place.
    EXPECT_EQ(DM->ContasRecQuery->asString("CLIENTE"), "");

    f.cb_especie->setCurrentText("CHEQUE PRE");
    EXPECT_FALSE(f.gb_cheque->isHidden());
    f.cb_especie->setCurrentText("CHEQUE OUTRO");
    EXPECT_TRUE(f.gb_cheque->isHidden());

    // the same document number in both companies; a restricted user sees only the current one
    f.paginas->setCurrentWidget(f.tab_vinculadas);
    EXPECT_EQ(f.vinculadas->lista->recordCount(), 2);
    EXPECT_EQ(f.vinculadas->ed_totalaberto->text(), "R$ 30,00");
    exec("update USUARIOS set RESTRINGEEMPR = 1 where IDUSUARIO = 1");
    DM->Transaction->commitRetaining();
    // The restriction is read when access is loaded, so the change in the table takes effect only
    // after this call; the list then has to be loaded again as well.
    principal.carregaracesso(ADMIN);
    f.vinculadas->carregar("000123");
    EXPECT_EQ(f.vinculadas->lista->recordCount(), 1);
    f.reject();
}

TEST_F(ContasRecTest, AnexoCopiadoEAbertoPeloProgramaDoSistema)
{
    QTemporaryDir anexos, origem;
    exec("update CONFIG set DIRETORIOANEXOS = :d where EMPRESA = 1", {{"d", anexos.path()}});
    DM->Transaction->commitRetaining();
    // The blank in the name checks that such paths survive copying.
    QFile arq(origem.filePath("nota fiscal.pdf"));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write("%PDF-1.4 teste");
    arq.close();
    const qint64 id = receber(10, hoje);
    posicionar(id);
    // The dataset is put into edit mode because registering an attachment also changes the
    // receivable's ANEXOS field.
    DM->ContasRecQuery->edit();
    TCadContaRecForm f;
    f.show();
    QApplication::processEvents();
    f.paginas->setCurrentWidget(f.tab_anexos);
    f.anexos->bt_cadastrarClick();
    f.anexos->bt_gravarClick(); // no description: nothing
    EXPECT_EQ(valor("select count(*) from ANEXOS").toInt(), 0);
    f.anexos->ed_descricao->setText("NOTA");
    f.anexos->ed_arquivo->setText(arq.fileName());
    f.anexos->bt_gravarClick();
    // The attachment's generated code is part of the copy's file name, so it is read before the
    // name can be worked out.
    const qint64 codigo = valor("select CODIGO from ANEXOS").toLongLong();
    const QString copia = AnexosConta::nomearquivo(anexos.path(), id, "rec", codigo, ".pdf");
    EXPECT_TRUE(QFile::exists(copia)) << copia.toStdString();
    EXPECT_EQ(DM->ContasRecQuery->asString("ANEXOS"), "Sim");
    EXPECT_EQ(gravado("select EXTENSAO || TIPOCONTA from ANEXOS").toString(), ".pdfrec");
    // Viewing acts on the current record of the attachment query.
    DM->AnexosQuery->first();
    f.anexos->bt_visualizarClick();
    EXPECT_EQ(mensagens.last().kind, ui::Message::OpenDocument);
    // The stored copy is opened, not the file it was taken from, so the original may be moved or
    // deleted.
    EXPECT_EQ(mensagens.last().value, copia);
    f.reject();
}

TEST_F(ContasRecTest, ChequesListadosComUltimoHistorico)
{
    const qint64 cheque = receber(10, hoje, "CHEQUE PRE");
    const qint64 outro = receber(10, hoje, "CHEQUE OUTRO");
    TFrameCheques frame;
    frame.resize(1200, 600);
    frame.show();
    QApplication::processEvents();
    db::Dataset *q = DM->ContasRecChequeQuery;
    // Two receivables exist but only the one billed as a cheque is listed.
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->asInteger("IDCONTAREC"), cheque);
    EXPECT_FALSE(q->locate("IDCONTAREC", outro));
    // The colour is read from the model, as the grid would ask for it when painting.
    EXPECT_EQ(frame.grid->datasetModel()->data(frame.grid->datasetModel()->index(0, 0), Qt::ForegroundRole)
                  .value<QColor>(),
              QColor(128, 0, 128)); // due today

    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadChequeForm &>(dlg);
        c.bt_incluirClick(); // no status: nothing
        c.cb_status->setCurrentText("Devolvido 1ª vez");
        c.ed_historico->setText("sem fundos");
        c.bt_incluirClick();
        // After a successful entry the status is cleared, ready for the next one.
        EXPECT_EQ(c.cb_status->currentIndex(), -1);
    });
    frame.bt_historicoClick();
    EXPECT_TRUE(d.abriu());
    // The list is refreshed once the dialog closes, so the latest status appears beside the
    // cheque.
    EXPECT_EQ(q->asString("HIST_STATUS"), "Devolvido 1ª vez");
    EXPECT_EQ(gravado("select DESCRICAO from HISTORICOCHEQUES").toString(), "sem fundos");

    // received, it shows under "Todos" and "Recebida"
    exec("update CONTASREC set SITUACAO = 'Recebida' where IDCONTAREC = :id", {{"id", cheque}});
    DM->Transaction->commitRetaining();
    frame.pesquisar();
    // The list opens on a filter that leaves out received cheques; the first status button lifts
    // it.
    EXPECT_EQ(q->recordCount(), 0);
    frame.status->button(0)->click();
    EXPECT_EQ(q->recordCount(), 1);
}

TEST_F(ContasRecTest, NotaPromissoriaPeloCodigoDoCliente)
{
    // an older customer of the same name must not lend the note its CPF
    exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, CNPJCPF) values (3, '0001', 'JOAO', 1, '999.999.999-99')");
    exec("update CLIENTES set CNPJCPF = '123.456.789-09', ENDERECO = 'RUA A', NUMERO = '10', CEP = '13000-000', "
         "CIDADE = 'CAMPINAS', UF = 'SP' where IDCLIENTE = 1");
    DM->Transaction->commitRetaining();
    const qint64 id = receber(1500, QDate(2027, 3, 5));
    TNotaPromissoriaForm f;
    // The customer is found through the code stored in the receivable. By name the search could
    // hit the other JOAO, whose CPF would then be printed.
    f.preencher(id);
    EXPECT_EQ(f.ed_emitente->text(), "JOAO");
    EXPECT_EQ(f.ed_emitentecpf->text(), "123.456.789-09");
    EXPECT_EQ(f.ed_endereco->text(), "RUA A, nº 10 - CEP: 13000-000 - CAMPINAS / SP");
    // Empty parts vanish together with their labels and separators.
    EXPECT_EQ(TNotaPromissoriaForm::endereco("RUA B", "", "", "", "SANTOS", ""), "RUA B - SANTOS");
    f.ed_credor->setText("MINHA EMPRESA");
    // The wording is built from the due date, with a two-digit day and the month's name.
    EXPECT_TRUE(f.promessa().startsWith("Aos 05 dias do mes de Março de 2027, pagarei"));
    QString texto;
    // The preview is the only way out for the printed page, so its text is picked up here for the
    // checks below.
    mensagens.onShow = [&](const ui::Message &m) {
        if (m.kind == ui::Message::PrintPreview)
            texto = pdf::texto(m.value);
    };
    f.bt_gerarClick();
    EXPECT_TRUE(texto.contains("NOTA PROMISSÓRIA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("R$ 1.500,00"));
    // The amount in words is closed with # marks, which fill the space after it so nothing can be
    // added.
    EXPECT_TRUE(texto.contains("quinhentos reais. # # #")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("123.456.789-09"));
}

} // namespace

// The tests need their own main because widgets require a QApplication, and the fixture already
// holds one as a member. It is a local here, so it outlives all the tests.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the look of the widgets from depending on the desktop the tests run on.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
