// The account statement: figures, reconcile, reverse and delete, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "FrmContas.h"
#include "MessageRecorder.h"
#include "MovConta.h"
#include "Principal.h"
#include "Widgets.h"

using namespace ambiente;

// Declared in QString's namespace so that googletest's lookup finds it and failed text comparisons
// can be read.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Tests book rows with lancar(), then open a TFrameContas, which shows them through the shared
// DM->IContasQuery. selecionar() moves that query's current row, which the buttons act on;
// figuras() reads the screen, and gravado() checks what really reached the database.
class FrmContasTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    // One date for the whole test, used both for the booked rows and for the expected period.
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
        // Two accounts belong to company 1 and one to company 2, so the screen's account list must
        // hold exactly two.
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'BANCO', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (3, 'DA FILIAL', 2)");
        // Makes CAIXA the account the screen opens on.
        exec("update CONFIG set CONTAPADRAOFAT = 1 where EMPRESA = 1");
        // This receivable and the two payables below start out settled, so that a reversal has
        // something to reopen. No movement is booked here; each test books its own.
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAPAG, VALORDESCJUR, "
             "OBSFATURAMENTO) values (10, 1, 'Recebida', 100, 100, current_date, 0, 'pago no caixa')");
        exec("insert into CONTASPAG (IDCONTAPAG, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAPAG) "
             "values (20, 1, 'Paga', 30, 30, current_date)");
        exec("insert into CONTASPAG (IDCONTAPAG, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAPAG) "
             "values (21, 1, 'Paga', 15, 15, current_date)");
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
    }

    // A positive value is money in, a negative one money out. An invalid QVariant for idrec or
    // idpag means no link to a receivable or payable.
    qint64 lancar(const QDate &data, double valor, const QString &descricao, const QVariant &idrec = {},
                  const QVariant &idpag = {}, bool flag1 = false, qint64 conta = 1)
    {
        MovConta m;
        m.idconta = conta;
        m.data = data;
        m.descricao = descricao;
        m.valor = valor;
        m.idcontarec = idrec;
        m.idcontapag = idpag;
        // A row linked to a receivable also gets a sale key, so that a test can see the reversal
        // clear it.
        m.idvenda = idrec.isValid() ? QVariant(7) : QVariant();
        // Set for a payable that the cash exit itself created; reversing such a row deletes the
        // payable instead of reopening it.
        m.flag1 = flag1;
        m.associada = idrec.isValid() || idpag.isValid();
        const qint64 id = lancarmovimento(DM->Transaction, m);
        // Committed at once, because gravado() reads over another connection and would not see
        // pending rows.
        DM->Transaction->commitRetaining();
        return id;
    }

    // The statement's figures as shown.
    static QStringList figuras(const TFrameContas &f)
    {
        // The order is money in, money out, total of the period, balance of the account; the
        // expected lists below follow it.
        return {f.ed_entradas->text(), f.ed_saidas->text(), f.ed_total->text(), f.ed_saldo->text()};
    }
    // Another workstation's view of a column.
    QVariant gravado(const QString &sql) const
    {
        // A separate connection sees only committed data, so a match also proves that the screen
        // committed its change.
        auto outra = amb.outraEstacao();
        return db::Query::scalar(outra->defaultTransaction(), sql);
    }
    static void selecionar(const QString &descricao)
    {
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
        // test carries on with whatever row was current.
        ASSERT_TRUE(DM->IContasQuery->locate("DESCRICAO", descricao));
    }
};

} // namespace

TEST_F(FrmContasTest, TodaysStatementShowsThePeriodFiguresAndTheWholeBalance)
{
    // Three rows of today on CAIXA, one of them a check row worth 0, then one dated next month and
    // one on BANCO. The last two must stay out of the list, but the future one counts in the
    // balance.
    lancar(hoje, 100, "Recebimento", 10);
    lancar(hoje, -30, "Pagamento", {}, 20);
    lancar(hoje, 0, "Conferência de Movimentação - Valor: R$ 70,00");
    lancar(hoje.addMonths(1), 50, "Futuro");
    lancar(hoje, 999, "Outra conta", {}, {}, false, 2);

    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    // Lets the events raised by show() run before the widgets are read.
    QApplication::processEvents();
    EXPECT_EQ(f.cb_conta->currentText(), "CAIXA");
    EXPECT_EQ(f.cb_conta->count(), 2);
    EXPECT_EQ(f.dt_inicial->date(), hoje);
    EXPECT_EQ(DM->IContasQuery->recordCount(), 3);
    // The period gives 100 - 30 = 70. The balance ignores the dates and adds next month's 50,
    // which makes 120; the 999 belongs to the other account.
    EXPECT_EQ(figuras(f), QStringList({"R$ 100,00", "-R$ 30,00", "R$ 70,00", "R$ 120,00"}));

    // rows in green, red and black; the icons say reconciled/associated
    auto *m = f.grid->datasetModel();
    // Column 6 holds the value and its sign picks the colour: 100 is green, -30 red and 0 black.
    EXPECT_EQ(m->data(m->index(0, 6), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(m->data(m->index(1, 6), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(2, 6), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // The first two columns show their state as an icon, so the text of such a cell is empty.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).isNull());
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(m->data(m->index(0, 6), Qt::DisplayRole).toString(), "R$ 100,00");

    // a period without rows: zeros, and still the whole balance
    f.dt_inicial->setDate(hoje.addYears(-2));
    // Both ends move two years back, to a single day on which nothing was booked.
    f.dt_final->setDate(hoje.addYears(-2));
    f.bt_pesquisar->click();
    EXPECT_EQ(figuras(f), QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 120,00"}));

    f.cb_conta->setCurrentIndex(f.cb_conta->findText("BANCO"));
    f.dt_inicial->setDate(hoje);
    f.dt_final->setDate(hoje.addMonths(2));
    f.bt_pesquisar->click();
    // The period now reaches two months ahead and so covers the 50 booked for next month, yet only
    // the 999 shows, because the 50 is on CAIXA.
    EXPECT_EQ(figuras(f), QStringList({"R$ 999,00", "R$ 0,00", "R$ 999,00", "R$ 999,00"}));
}

// Follows one receipt through its whole life: deletion refused, reversal, second reversal refused,
// deletion. The order matters, as each step needs the state left by the one before.
TEST_F(FrmContasTest, ABookedRowIsReversedOnceBeforeItCanBeDeletedAndItsReceivableReopens)
{
    lancar(hoje, 100, "Pedido de Venda 000012", 10);
    lancar(hoje, 0, "Conferência");
    // the rest receivable the receipt opened goes with the reversal
    db::Query::exec(DM->Transaction, "insert into CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, VALOR, PARCELA, "
                                     "IDCONTARECORIGEM) values (11, 1, 'a Receber', 15, 'XX/XX', 10)");
    DM->Transaction->commitRetaining();
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();

    selecionar("Pedido de Venda 000012");
    f.bt_excluir->click();
    // Exactly one message: the deletion is refused outright, without asking for confirmation
    // first.
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
    EXPECT_EQ(mensagens.last().text, "Não é possivel excluir o lançamento, pois o mesmo ainda não foi estornado.");

    // Queued before the click, since the question is asked while click() is running.
    mensagens.answer(QMessageBox::Yes);
    f.bt_estornar->click();
    // Message 0 was the refusal above, 1 is this question, and the last one reports success.
    EXPECT_EQ(mensagens.shown.at(1).text,
              "Deseja estornar o registro selecionado?\nCom isso o lançamento, voltará para o status de \"A RECEBER\".\n"
              "O saldo de R$ 15,00 lançado em nova conta por este recebimento será excluído.");
    EXPECT_EQ(mensagens.last().title, "Sucesso");
    EXPECT_EQ(mensagens.last().text, "Lançamento estornado com sucesso!");
    // The row is kept and renamed. Its old value moves into the description because the value
    // column itself is emptied.
    EXPECT_EQ(gravado("select DESCRICAO from ICONTAS where IDCONTA = 1 and IDICONTA = (select min(IDICONTA) from ICONTAS)")
                  .toString(),
              "[ESTORNO] Pedido de Venda 000012 / R$ 100,00");
    // Only the reversed row has a null value and no links; the check row has a value of 0 and is
    // not counted.
    EXPECT_EQ(gravado("select count(*) from ICONTAS where VALOR is null and IDCONTAREC is null and IDVENDA is null "
                      "and IDCONTAPAG is null and IDOS is null")
                  .toInt(),
              1);
    EXPECT_EQ(gravado("select SITUACAO from CONTASREC where IDCONTAREC = 10").toString(), "a Receber");
    EXPECT_EQ(gravado("select count(*) from CONTASREC where IDCONTAREC = 11").toInt(), 0);
    // Each null turns into -1, so -2 means that both columns were emptied; a 0 left in one of them
    // would give -1.
    EXPECT_EQ(gravado("select coalesce(VALORPAG, -1) + coalesce(VALORDESCJUR, -1) from CONTASREC where IDCONTAREC = 10")
                  .toDouble(),
              -2);
    // A null column passes whether it arrives as a null or as an invalid QVariant.
    EXPECT_TRUE(gravado("select DATAPAG from CONTASREC where IDCONTAREC = 10").isNull()
                || !gravado("select DATAPAG from CONTASREC where IDCONTAREC = 10").isValid());
    // Read without pressing the search button: the reversal refreshes the open screen by itself.
    EXPECT_EQ(figuras(f).last(), "R$ 0,00");

    // reversed once: a second try, and a check row, are "already reversed"
    selecionar("[ESTORNO] Pedido de Venda 000012 / R$ 100,00");
    // The count is taken first so that the two tries can be shown to give one refusal each and no
    // question.
    const int antes = mensagens.shown.size();
    f.bt_estornar->click();
    EXPECT_EQ(mensagens.last().text, "Lançamento já se encontra estornado!");
    selecionar("Conferência");
    f.bt_estornar->click();
    EXPECT_EQ(mensagens.last().text, "Lançamento já se encontra estornado!");
    EXPECT_EQ(mensagens.shown.size(), antes + 2);

    // now both can go
    selecionar("[ESTORNO] Pedido de Venda 000012 / R$ 100,00");
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    // The question is the last message: a deletion that works is not reported.
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?");
    EXPECT_EQ(gravado("select count(*) from ICONTAS").toInt(), 1);
    // The row is gone from the open list as well as from the table.
    EXPECT_EQ(DM->IContasQuery->recordCount(), 1);
}

TEST_F(FrmContasTest, ReversingReopensAPaidPayableButDeletesTheOneACashExitCreated)
{
    // Both rows pay a payable; only the second carries the flag for one created by the cash exit.
    lancar(hoje, -30, "Pagamento", {}, 20);
    lancar(hoje, -15, "Despesa do caixa", {}, 21, true);
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();

    selecionar("Pagamento");
    mensagens.answer(QMessageBox::Yes);
    f.bt_estornar->click();
    // An ordinary payable goes back to open, and the question says so.
    EXPECT_EQ(mensagens.shown.first().text,
              "Deseja estornar o registro selecionado?\nCom isso o lançamento, voltará para o status de \"A PAGAR\".");
    EXPECT_EQ(gravado("select SITUACAO from CONTASPAG where IDCONTAPAG = 20").toString(), "a Pagar");

    selecionar("Despesa do caixa");
    mensagens.answer(QMessageBox::Yes);
    f.bt_estornar->click();
    // Messages 0 and 1 were the question and the success of the first reversal, so 2 is the second
    // question. It does not speak of reopening, because this payable will be deleted.
    EXPECT_EQ(mensagens.shown.at(2).text, "Deseja estornar o registro selecionado?");
    EXPECT_EQ(gravado("select count(*) from CONTASPAG where IDCONTAPAG = 21").toInt(), 0);
    // Reversed rows count for nothing: neither the -30 nor the -15 is left in any figure.
    EXPECT_EQ(figuras(f), QStringList({"R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00"}));

    // answering No changes nothing
    lancar(hoje, 5, "Troco");
    f.bt_pesquisar->click();
    selecionar("Troco");
    mensagens.answer(QMessageBox::No);
    f.bt_estornar->click();
    // The value would be null if the reversal had gone through.
    EXPECT_EQ(gravado("select VALOR from ICONTAS where DESCRICAO = 'Troco'").toDouble(), 5);
}

// There is a single row, current as soon as the screen opens, so nothing has to be selected.
TEST_F(FrmContasTest, ReconcilingMarksTheRowOnce)
{
    lancar(hoje, 100, "Depósito");
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    mensagens.answer(QMessageBox::Yes);
    f.bt_conciliar->click();
    // The confirmation is the last message, so success is not announced.
    EXPECT_EQ(mensagens.last().text, "Confirma a conciliação do lançamento?");
    EXPECT_EQ(gravado("select CONCILIADA from ICONTAS").toInt(), 1);
    // No answer is queued this time, because the second try is refused without a question.
    f.bt_conciliar->click();
    EXPECT_EQ(mensagens.last().text, "Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado.");
    // reconciled rows can still be reversed
    mensagens.answer(QMessageBox::Yes);
    f.bt_estornar->click();
    EXPECT_EQ(mensagens.last().text, "Lançamento estornado com sucesso!");
}

TEST_F(FrmContasTest, AUserWithoutTheDateAndAccountRightsSeesOnlyTodayOnTheDefaultAccount)
{
    // A 2 in these columns withholds the right: choosing the date, choosing the account, and
    // deleting.
    db::Query::exec(DM->Transaction, "update NIVELACESSO set FIN_MOV_PERMDATA = 2, FIN_MOV_PERMCAIXAS = 2, "
                                     "FIN_MOV_DEL = 2 where IDNIVEL = 1");
    DM->Transaction->commitRetaining();
    // SetUp had already loaded the rights, so they must be loaded again to pick up the change, and
    // before the screen is built.
    principal.carregaracesso(ADMIN);
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.cb_conta->isEnabled());
    EXPECT_FALSE(f.dt_inicial->isEnabled());
    EXPECT_FALSE(f.dt_final->isEnabled());
    EXPECT_FALSE(f.bt_excluir->isEnabled());
    // Reversing is not tied to the right to delete.
    EXPECT_TRUE(f.bt_estornar->isEnabled());
    // The account is locked on the company's default one, and the dates on today.
    EXPECT_EQ(f.cb_conta->currentText(), "CAIXA");
    EXPECT_EQ(f.dt_inicial->date(), hoje);
}

TEST_F(FrmContasTest, TheStatementGoesToASpreadsheet)
{
    lancar(hoje, 100, "Depósito");
    TFrameContas f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    // The folder and the exported file are removed when the test ends.
    QTemporaryDir pasta;
    // The name is given without an extension; the export adds .xlsx itself, as the last check
    // shows.
    mensagens.answerText(pasta.filePath("extrato"));
    f.ac_exportar->trigger();
    // Stops here if nothing was asked, since first() on an empty list is not allowed.
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_EQ(mensagens.shown.first().kind, ui::Message::SaveFile);
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath("extrato.xlsx")));
}

// The application object must exist before the first fixture, which holds a form.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
