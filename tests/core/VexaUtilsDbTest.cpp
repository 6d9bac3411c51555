// The search-result cap on a real database: CONFIG.LIMITEREG of the current company and
// a counting select whose filters travel as parameters.
#include <gtest/gtest.h>

#include <QApplication>

#include "DM.h"
#include "DbError.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TestDb.h"
#include "Upgrade.h"
#include "VexaUtils.h"

using db::Query;

namespace {

// The count must carry the alias totreg, as the tests read it back under that name. Company 1 owns
// ids 1 to 700, so :pmax sets the result directly: 501 counts 501 rows and 0 counts none.
const QString CONTAGEM = QStringLiteral(
    "select count(*) as totreg from CLIENTES where EMPRESA = :pempresa and IDCLIENTE <= :pmax");

// One database for the suite: the schema, the settings of companies 1 and 2, 700 customers
// of company 1 and 3 of company 2.
class LimiteReg : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // release() hands the raw pointer to s_db, so TearDownTestSuite has to delete it.
        s_db = TestDb::withSchema().release();
        DM = new TDM;
        DM->Database->setDatabaseName(s_db->path());
        DM->Database->connect();
        // Both settings rows must exist before a test runs, because configurar only updates and an
        // update inserts nothing.
        criarconfiguracao(DM->Transaction, 1);
        criarconfiguracao(DM->Transaction, 2);
        Query ins(DM->Database, DM->Transaction);
        ins.setSQL(QStringLiteral("insert into CLIENTES (IDCLIENTE, EMPRESA, RAZAO) values (:id, :empresa, :razao)"));
        for (int id = 1; id <= 703; ++id) {
            ins.setParam(QStringLiteral("id"), id);
            // Ids 701 to 703 go to company 2; 701 gets the name with an apostrophe that
            // FiltrosSaoParametros searches for.
            ins.setParam(QStringLiteral("empresa"), id <= 700 ? 1 : 2);
            ins.setParam(QStringLiteral("razao"), id == 701 ? QString::fromUtf8("D'Ávila Ltda")
                                                            : QStringLiteral("Cliente %1").arg(id));
            ins.execSQL();
        }
        DM->Transaction->commitRetaining();
    }

    static void TearDownTestSuite()
    {
        // Disconnect comes first, while the database behind s_db still exists.
        DM->Database->disconnect();
        delete DM;
        delete s_db;
    }

    // The current company's settings row with the given cap (an invalid value: NULL).
    static void configurar(const QVariant &limite, int empresa = 1)
    {
        Query::exec(DM->Transaction, QStringLiteral("update CONFIG set LIMITEREG = :limite where EMPRESA = :pempresa"),
                    {{QStringLiteral("limite"), limite}, {QStringLiteral("pempresa"), empresa}});
        // Reopening makes ConfigQuery hold the row just updated instead of the LIMITEREG fetched
        // for an earlier case.
        DM->ConfigQuery->close();
        DM->ConfigQuery->setSQL(QStringLiteral("select * from CONFIG where EMPRESA = :pempresa"));
        DM->ConfigQuery->setParam(QStringLiteral("pempresa"), empresa);
        DM->ConfigQuery->open();
    }

    // Google Test builds a new fixture object for each case, so the recorder starts fresh while
    // the static database stays shared.
    MessageRecorder mensagens;
    static inline TestDb *s_db = nullptr;
};

struct CasoLimite {
    QVariant limitereg;
    int total;
    bool dentro;
    // The cap expected in the message; it is compared only when the search is refused.
    int limiteEfetivo;
};

void PrintTo(const CasoLimite &c, std::ostream *os)
{
    *os << "LIMITEREG=" << (c.limitereg.isValid() ? c.limitereg.toString().toStdString() : "NULL")
        << " total=" << c.total;
}

// The inherited static set-up runs once for this suite and again for the plain LimiteReg tests, so
// teardown must leave DM and s_db ready to be created anew.
class LimiteRegCasos : public LimiteReg, public testing::WithParamInterface<CasoLimite> {};

TEST_P(LimiteRegCasos, ContaEComparaComOLimite)
{
    const CasoLimite &c = GetParam();
    configurar(c.limitereg);
    const bool dentro = verificarlimitereg(CONTAGEM, {{QStringLiteral("pempresa"), 1},
                                                      {QStringLiteral("pmax"), c.total}});
    EXPECT_EQ(DM->LimiteRegQuery->asInteger(QStringLiteral("TOTREG")), c.total);
    EXPECT_EQ(dentro, c.dentro);
    if (c.dentro) {
        EXPECT_TRUE(mensagens.shown.isEmpty());
    } else {
        // ASSERT stops here if nothing was shown, since last() below needs an entry.
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().title, QString::fromUtf8("ATENÇÃO"));
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
        EXPECT_EQ(mensagens.last().text,
                  QStringLiteral("Sua busca retornou mais de %1 registros.\nRedefina a busca e tente novamente.")
                      .arg(c.limiteEfetivo));
    }
}

// NULL, 0 and -5 fall back to a cap of 500, while a positive value replaces it even when larger:
// with 600, a count of 501 passes. Reaching the cap is allowed; 10 of 10 passes and 11 is refused.
INSTANTIATE_TEST_SUITE_P(Casos, LimiteRegCasos, testing::Values(
    CasoLimite{QVariant(), 499, true, 500},
    CasoLimite{QVariant(), 500, true, 500},
    CasoLimite{QVariant(), 501, false, 500},
    CasoLimite{0, 500, true, 500},
    CasoLimite{0, 501, false, 500},
    CasoLimite{-5, 501, false, 500},
    CasoLimite{10, 9, true, 10},
    CasoLimite{10, 10, true, 10},
    CasoLimite{10, 11, false, 10},
    CasoLimite{600, 501, true, 600},
    CasoLimite{600, 600, true, 600},
    CasoLimite{600, 601, false, 600},
    CasoLimite{600, 0, true, 600}));

// The filters are parameters: a quote in the value is data, and the company filter holds.
TEST_F(LimiteReg, FiltrosSaoParametros)
{
    // With a cap of 1 for company 2, one match passes and three do not.
    configurar(1, 2);
    const QString sql = QStringLiteral(
        "select count(*) as totreg from CLIENTES where EMPRESA = :pempresa and RAZAO like :prazao");
    EXPECT_TRUE(verificarlimitereg(sql, {{QStringLiteral("pempresa"), 2},
                                         {QStringLiteral("prazao"), QString::fromUtf8("D'Ávila%")}}));
    EXPECT_EQ(DM->LimiteRegQuery->asInteger(QStringLiteral("totreg")), 1);

    EXPECT_FALSE(verificarlimitereg(sql, {{QStringLiteral("pempresa"), 2},
                                          {QStringLiteral("prazao"), QStringLiteral("%")}}));
    EXPECT_EQ(DM->LimiteRegQuery->asInteger(QStringLiteral("totreg")), 3);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.startsWith(QStringLiteral("Sua busca retornou mais de 1 registros.")));

}

TEST_F(LimiteReg, ErrosDoBancoChegamAoChamador)
{
    configurar(QVariant());
    // This select is valid but lacks the totreg column; the next names a missing table. Both must
    // surface as DbError without a message being shown.
    EXPECT_THROW(verificarlimitereg(QStringLiteral("select count(*) as total from CLIENTES")), db::DbError);
    EXPECT_THROW(verificarlimitereg(QStringLiteral("select count(*) as totreg from NAOEXISTE")), db::DbError);
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before the tests run and outlive them.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
