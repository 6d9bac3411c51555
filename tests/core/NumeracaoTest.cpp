/*
 * Checks how proximonumero finds the next document number: which stored values count, what commit
 * and rollback do to a number already given, and how two connections asking for the same company
 * keep apart. Each test gets its own schema from TestDb. Where documents are saved, the row is
 * written in the transaction that asked for the number, because a given number is settled only
 * when that transaction ends. The contention tests use one thread with espera 0, and then two real
 * threads.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QThread>

#include "Numeracao.h"
#include "Query.h"
#include "TestDb.h"

using namespace db;

namespace {

// The last value is an SQL condition on the rows to count. The coalesce makes a NULL OPERADOR
// equal to an empty one, so rows written by venda without an operator count.
const Numeracao VENDA {"VENDAS", "NVENDA", 6, "coalesce(OPERADOR, '') = ''"};
const Numeracao CLIENTE {"CLIENTES", "COD", 4};

void venda(Transaction *tr, int empresa, const QVariant &nvenda, const QVariant &operador = {})
{
    Query::exec(tr, "insert into VENDAS (IDVENDA, NVENDA, EMPRESA, OPERADOR) values (gen_id(GEN_VENDAS_ID, 1), :n, :e, :o)",
                {{"n", nvenda}, {"e", empresa}, {"o", operador}});
}

} // namespace

TEST(Numeracao, HighestStoredNumberPlusOnePaddedPerCompany)
{
    auto t = TestDb::withSchema([](Transaction *tr) {
        // Only 7, 9 and 10 should count for company 1: blanks around a number and long runs of
        // leading zeros are accepted, while letters, mixed text, the empty text and the negative
        // value leave the result alone.
        for (const char *n : {"000007", "ABC", "12X", " 000009 ", "", "-5", "00000000000000000010"})
            venda(tr, 1, n);
        venda(tr, 1, QVariant());
        venda(tr, 1, "000500", "CAIXA 01"); // imported from the front end: not counted
        venda(tr, 2, "000041");
        Query::exec(tr, "insert into CLIENTES (IDCLIENTE, COD, EMPRESA) values (1, '12345', 1)");
    });
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000011");
    EXPECT_EQ(proximonumero(tr, VENDA, 2), "000042");
    EXPECT_EQ(proximonumero(tr, VENDA, 3), "000001");
    // a longer number is never cut
    EXPECT_EQ(proximonumero(tr, CLIENTE, 1), "12346");
    EXPECT_EQ(proximonumero(tr, CLIENTE, 2), "0001");
    // without the narrowing condition the imported number counts
    EXPECT_EQ(proximonumero(tr, {"VENDAS", "NVENDA", 6}, 1), "000501");
}

TEST(Numeracao, NumbersGivenInOneTransactionDifferAndAnUndoneNumberIsGivenAgain)
{
    auto t = TestDb::withSchema();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000001");
    // Nothing is stored yet, so the second call can't rely on the table alone; the number given
    // before must count within the open transaction.
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000002"); // asked twice before writing either
    venda(tr, 1, "000002");
    tr->commitRetaining();
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000003");
    tr->rollbackRetaining(); // the save failed: nothing written under 000003
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000003");
    // 000003 was given but no row carries it, so after this commit the highest stored number is
    // still 2.
    tr->commitRetaining();
    // the highest stored number decides, also after a later one was given and not used
    EXPECT_EQ(proximonumero(tr, VENDA, 1), "000003");
}

TEST(Numeracao, SecondWorkstationWaitsForTheFirstOnesSaveAndTakesTheNextNumber)
{
    auto t = TestDb::withSchema();
    auto a = t->connect();
    auto b = t->connect();
    Numeracao semEspera = VENDA;
    // Both connections run in this one thread, so a could never commit while b was waiting; with
    // espera 0 the call has to fail instead.
    semEspera.espera = 0;
    // first use of the counter by both: the second meets the first's new counter row
    EXPECT_EQ(proximonumero(a->defaultTransaction(), VENDA, 1), "000001");
    try {
        proximonumero(b->defaultTransaction(), semEspera, 1);
        FAIL() << "the number is being taken by the other workstation";
    } catch (const DbError &e) {
        // the numbering's own word, not a row held: the save is simply tried again
        EXPECT_TRUE(e.isCounterBusy());
        EXPECT_FALSE(e.isRowInUse());
        EXPECT_TRUE(e.message().contains("Outro terminal")) << e.message().toStdString();
    }
    venda(a->defaultTransaction(), 1, "000001");
    a->defaultTransaction()->commitRetaining();
    // The commit of a frees the counter, and b sees 000001 stored. From here b holds the counter,
    // which is why a is refused next.
    EXPECT_EQ(proximonumero(b->defaultTransaction(), semEspera, 1), "000002");
    // and the same once the counter row exists
    try {
        proximonumero(a->defaultTransaction(), semEspera, 1);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isCounterBusy());
    }
    // another company's counter is free
    EXPECT_EQ(proximonumero(a->defaultTransaction(), semEspera, 2), "000001");
    // 000002 was given to b but never written, so a receives it.
    b->defaultTransaction()->rollbackRetaining();
    EXPECT_EQ(proximonumero(a->defaultTransaction(), semEspera, 1), "000002");
}

// Two workstations saving documents as fast as they can: every number once, none lost.
TEST(Numeracao, TwoAttachmentsSavingAtOnceNeverCollide)
{
    auto t = TestDb::withSchema();
    const int porEstacao = 25;
    QStringList erros;
    QMutex trava;
    // Runs in both threads, each with its own connection. DbError is caught here because an
    // exception leaving a thread's function would end the program; trava guards the shared list.
    auto estacao = [&](const QString &nome) {
        try {
            auto d = t->connect();
            Transaction *tr = d->defaultTransaction();
            for (int i = 0; i < porEstacao; ++i) {
                const QString n = proximonumero(tr, VENDA, 1);
                Query::exec(tr,
                            "insert into VENDAS (IDVENDA, NVENDA, EMPRESA, NOMECLI) values (gen_id(GEN_VENDAS_ID, 1), :n, 1, :c)",
                            {{"n", n}, {"c", nome}});
                // Ending the transaction in each round lets the other station have its turn at the
                // counter.
                tr->commitRetaining();
            }
            d->disconnect();
        } catch (const DbError &e) {
            QMutexLocker l(&trava);
            erros << e.message();
        }
    };
    std::unique_ptr<QThread> a(QThread::create(estacao, QStringLiteral("A")));
    std::unique_ptr<QThread> b(QThread::create(estacao, QStringLiteral("B")));
    a->start();
    b->start();
    a->wait();
    b->wait();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    auto d = t->connect();
    Query q(d.get(), d->defaultTransaction());
    q.setSQL("select NVENDA, NOMECLI from VENDAS order by NVENDA");
    q.open();
    ASSERT_EQ(q.recordCount(), 2 * porEstacao);
    QSet<QString> estacoes;
    for (int i = 0; i < q.recordCount(); ++i) {
        // Padding to six digits makes text order equal numeric order, so row 0 must hold 000001
        // and row 49 must hold 000050. A repeated or skipped number would shift the rows and show
        // up here.
        EXPECT_EQ(q.valueAt(i, "NVENDA").toString(), QString::number(i + 1).rightJustified(6, '0'));
        estacoes << q.valueAt(i, "NOMECLI").toString();
    }
    EXPECT_EQ(estacoes.size(), 2);
}

TEST(Numeracao, NamesThatAreNotIdentifiersAreRefused)
{
    auto t = TestDb::withSchema();
    auto d = t->connect();
    // SQL can't bind table or column names as parameters, so a name that is no plain identifier
    // must end in DbError.
    EXPECT_THROW(proximonumero(d->defaultTransaction(), {"VENDAS; drop table VENDAS", "NVENDA"}, 1), DbError);
    Numeracao escopo("VENDAS", "NVENDA");
    escopo.escopo = "EMPRESA or 1=1";
    EXPECT_THROW(proximonumero(d->defaultTransaction(), escopo, 1), DbError);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
