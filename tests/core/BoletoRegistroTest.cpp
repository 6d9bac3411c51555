// Slip rows and the slip counter of the accounts, on real database files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QThread>

#include "Conflito.h"
#include "Hoje.h"
#include "TestDb.h"
#include "boleto/Registro.h"
#include "boleto/Titulo.h"
#include "db/DbError.h"
#include "db/Query.h"

using namespace db;

namespace {

std::unique_ptr<TestDb> banco()
{
    return TestDb::withSchema([](Transaction *tr) {
        Query::exec(tr, "insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO, OBS) values "
                        "(1, 'ITAU', 1, 'C. Corrente com Boleto', 'Não receber após 30 dias')");
        Query::exec(tr, "insert into CONTAS (IDCONTA, NOME, EMPRESA, TIPO, NOSSONUM) values "
                        "(2, 'BRADESCO', 1, 'C. Corrente com Boleto', 41)");
    });
}

} // namespace

TEST(BoletoRegistro, ANewSlipTakesTheNextNumberOfItsAccountAndStartsNew)
{
    auto t = banco();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    // a counter never set starts at 1
    const Hoje hoje;
    const qint64 id = boleto::criarboleto(tr, 100, 1, 2.0);
    EXPECT_EQ(boleto::criarboleto(tr, 101, 1), id + 1);
    EXPECT_EQ(boleto::proximonossonumero(tr, 2), 42);
    EXPECT_EQ(boleto::proximonossonumero(tr, 2), 43);
    tr->commitRetaining();

    Query q(d.get(), tr);
    q.setSQL("select * from CONTASREC_BOLETOS order by IDBOLETO");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asInteger("IDCONTAREC"), 100);
    EXPECT_EQ(q.asInteger("NOSSONUMERO"), 1);
    EXPECT_EQ(q.asString("SITUACAO2"), "Novo");
    EXPECT_EQ(q.asString("ACEITE"), "Não");
    EXPECT_TRUE(hoje.contem(q.asDate("DATAGERA")));
    EXPECT_EQ(q.asString("INSTRUCAO"), "Não receber após 30 dias");
    EXPECT_DOUBLE_EQ(q.asFloat("MULTA"), 2.0);
    q.next();
    EXPECT_EQ(q.asInteger("NOSSONUMERO"), 2);
    EXPECT_TRUE(q.isNull("MULTA"));
    EXPECT_EQ(Query::scalar(tr, "select NOSSONUM from CONTAS where IDCONTA = 1").toLongLong(), 2);
    EXPECT_EQ(Query::scalar(tr, "select NOSSONUM from CONTAS where IDCONTA = 2").toLongLong(), 43);

    EXPECT_THROW(boleto::criarboleto(tr, 102, 99), boleto::Erro);
}

// Two workstations creating slips on one account as fast as they can: every number once.
TEST(BoletoRegistro, TwoAttachmentsCreatingSlipsAtOnceGetDifferentNumbers)
{
    auto t = banco();
    const int porEstacao = 20;
    QStringList erros;
    QMutex trava;
    auto estacao = [&](int base) {
        try {
            auto d = t->connect();
            Transaction *tr = d->defaultTransaction();
            for (int i = 0; i < porEstacao; ++i) {
                boleto::criarboleto(tr, base + i, 2);
                tr->commitRetaining();
            }
            d->disconnect();
        } catch (const std::exception &e) {
            QMutexLocker l(&trava);
            erros << QString::fromUtf8(e.what());
        }
    };
    std::unique_ptr<QThread> a(QThread::create(estacao, 1000));
    std::unique_ptr<QThread> b(QThread::create(estacao, 2000));
    a->start();
    b->start();
    a->wait();
    b->wait();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();

    auto d = t->connect();
    Query q(d.get(), d->defaultTransaction());
    q.setSQL("select NOSSONUMERO from CONTASREC_BOLETOS order by NOSSONUMERO");
    q.open();
    ASSERT_EQ(q.recordCount(), 2 * porEstacao);
    for (int i = 0; i < q.recordCount(); ++i)
        EXPECT_EQ(q.valueAt(i, "NOSSONUMERO").toLongLong(), 42 + i);
    EXPECT_EQ(Query::scalar(d->defaultTransaction(), "select NOSSONUM from CONTAS where IDCONTA = 2").toLongLong(),
              41 + 2 * porEstacao);
}

// While one workstation's unfinished save holds the account, the other waits for it.
TEST(BoletoRegistro, TheSecondWorkstationWaitsForTheFirstOnesCommit)
{
    auto t = banco();
    auto a = t->connect();
    auto b = t->connect();
    EXPECT_EQ(boleto::proximonossonumero(a->defaultTransaction(), 2), 42);
    // nothing committed yet: the other one gives up after its wait
    try {
        boleto::proximonossonumero(b->defaultTransaction(), 2, 50);
        ADD_FAILURE() << "a number was given while the account was held";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRowInUse());
    }
    // the first one commits once the second has met its hold, and not before
    EsperaConflito conflito;
    bool esperou = false;
    std::unique_ptr<QThread> fim(QThread::create([&] {
        esperou = conflito.esperar();
        a->defaultTransaction()->commitRetaining();
    }));
    fim->start();
    EXPECT_EQ(boleto::proximonossonumero(b->defaultTransaction(), 2, 30000), 43);
    fim->wait();
    EXPECT_TRUE(esperou);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
