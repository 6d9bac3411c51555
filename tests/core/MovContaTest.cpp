// The account-movement writer and the balance rule on a real database file.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteLogin.h"
#include "MovConta.h"
#include "Principal.h"

using namespace ambiente;

// Checks money handling from the bottom up: rounding and formatting as plain functions, then the
// row that lancarmovimento stores, then the sums that saldoconta and totaisperiodo draw from such
// rows. The first group needs no database; the others use a fixture that sets a company and loads
// a user, since the writer records who made the movement. The printing helper sits in QString's
// own namespace because googletest finds it through the argument's type, and it makes failures
// show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class MovContaTest : public testing::Test {
protected:
    AmbienteLogin amb;
    TPrincipalForm principal;

    void SetUp() override
    {
        // Takes the place of the login dialog: company 1 is set and the access of ADMIN loaded,
        // whose name the writer stores when a movement names no user.
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
    }
};

} // namespace

TEST(MovContaValores, MoneyRoundsHalfAwayFromZeroToTheCentAndShowsTheSignBeforeTheSymbol)
{
    // 1.005 is held in binary as slightly less than that, so simply rounding 100.4999... cents
    // would give 1.00 instead of 1.01. The case of -0.004 rounds to zero and must not show a minus
    // sign.
    const struct {
        double valor, arredondado;
        const char *texto;
    } casos[] = {
        {1.005, 1.01, "R$ 1,01"},         {2.345, 2.35, "R$ 2,35"},     {-2.345, -2.35, "-R$ 2,35"},
        {0.1 + 0.2, 0.3, "R$ 0,30"},      {1500, 1500, "R$ 1.500,00"},  {-30, -30, "-R$ 30,00"},
        {-0.004, 0, "R$ 0,00"},           {1234567.894, 1234567.89, "R$ 1.234.567,89"},
    };
    for (const auto &c : casos) {
        EXPECT_DOUBLE_EQ(arredondarvalor(c.valor), c.arredondado) << c.valor;
        EXPECT_EQ(formatarvalor(c.valor), QString::fromUtf8(c.texto)) << c.valor;
    }
}

// An amount already in cents stays as it is, however large; rounding it again changes nothing
// (a field rounds at every focus-out).
TEST(MovContaValores, RoundingKeepsEveryCentUpToTheLargestAmount)
{
    const double valores[] = {0.01, 0.1, 10.05, 1234.56, 99999.99, 1234500, 10000000000, 10000000000.01,
                              123456789012.34, 999999999999.98, 999999999999.99};
    for (const double v : valores) {
        for (const double s : {v, -v}) {
            // Exact equality, stricter than the DOUBLE_EQ above: the very same double must come
            // back. Just below 1e12 neighbouring doubles are about 0.00012 apart, so a cent is
            // only some 82 steps.
            EXPECT_EQ(arredondarvalor(s), s) << std::fixed << s;
            EXPECT_EQ(arredondarvalor(arredondarvalor(arredondarvalor(s))), s) << std::fixed << s;
        }
    }
    EXPECT_EQ(formatarvalor(10000000000), "R$ 10.000.000.000,00");
    EXPECT_EQ(formatarvalor(999999999999.99), "R$ 999.999.999.999,99");
    // every cent of the top of the range, and cents spread over the whole range
    std::vector<qint64> centavos;
    // In cents the largest amount is 99,999,999,999,999, and the loop takes in both ends, 1,001
    // values.
    for (qint64 n = 99999999999999 - 1000; n <= 99999999999999; ++n)
        centavos.push_back(n);
    // A simple generator with a fixed start, so every run tests the same amounts. The product
    // wraps modulo 2^64 by design; the shift drops the weaker low bits, and the remainder keeps
    // the result within the largest amount.
    quint64 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        centavos.push_back(qint64((x >> 11) % 100000000000000ULL));
    }
    for (const qint64 n : centavos) {
        // The whole number is below 2^53 and so exact, and one division gives the double nearest
        // to that amount in cents.
        const double v = double(n) / 100.0;
        ASSERT_EQ(arredondarvalor(v), v) << n;
        ASSERT_EQ(arredondarvalor(-v), -v) << n;
    }
    // halves away from zero, also where the binary value lies just under the half
    const struct {
        // The allowance for binary error must stay small: 2.675 lies a hair under the half and
        // goes up, while 0.004999 is really below it and goes to 0.
        double valor, arredondado;
    } metades[] = {{1.005, 1.01},         {2.675, 2.68},         {-2.675, -2.68},     {1234567.895, 1234567.9},
                   {100000000.005, 100000000.01}, {0.004999, 0},  {-0.004999, 0},     {0.994999, 0.99}};
    for (const auto &m : metades)
        EXPECT_EQ(arredondarvalor(m.valor), m.arredondado) << std::fixed << m.valor;
}

TEST(MovContaValores, AReversedDescriptionKeepsItsValueAndFitsTheColumn)
{
    EXPECT_EQ(descricaoestorno("Pedido de Venda 000012", 100), "[ESTORNO] Pedido de Venda 000012 / R$ 100,00");
    // The prefix takes 10 characters and " / -R$ 1.234,50" takes 15, so 125 of the 150 X remain.
    // The description is cut and the value is not.
    const QString longa = descricaoestorno(QString(150, 'X'), -1234.5);
    EXPECT_EQ(longa.size(), 150);
    EXPECT_TRUE(longa.startsWith("[ESTORNO] XXX"));
    EXPECT_TRUE(longa.endsWith("X / -R$ 1.234,50"));
}

TEST_F(MovContaTest, TheWriterStoresEveryColumnWithTheLoggedInUserAndTheValueToTheCent)
{
    MovConta m;
    m.idconta = 7;
    m.data = QDate(2026, 3, 10);
    m.descricao = "Pedido de Venda 000123";
    m.grupo = "1.1 - VENDAS";
    m.idplanoconta = 4;
    m.valor = 99.999;
    m.cliforne = "CLIENTE A";
    m.formapagto = "DINHEIRO";
    m.idcontarec = 55;
    m.idvenda = 12;
    m.associada = true;
    const qint64 id = lancarmovimento(DM->Transaction, m);
    EXPECT_GT(id, 0);
    // The same struct is used again, so links left from the first row are emptied by hand; a
    // default QVariant is stored as null.
    m.valor = -10;
    m.idcontarec = QVariant();
    m.idvenda = QVariant();
    m.associada = false;
    m.flag1 = true;
    m.usuario = "OUTRO";
    const qint64 id2 = lancarmovimento(DM->Transaction, m);
    EXPECT_GT(id2, id);

    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select * from ICONTAS where IDICONTA = :id");
    q.setParam("id", id);
    q.open();
    EXPECT_EQ(q.asInteger("IDCONTA"), 7);
    EXPECT_EQ(q.asDate("DATA"), QDate(2026, 3, 10));
    EXPECT_EQ(q.asString("DESCRICAO"), "Pedido de Venda 000123");
    EXPECT_EQ(q.asString("GRUPO"), "1.1 - VENDAS");
    EXPECT_EQ(q.asInteger("IDPLANOCONTA"), 4);
    // 99.999 was given and 100.00 is stored, so the writer rounds before saving.
    EXPECT_DOUBLE_EQ(q.asFloat("VALOR"), 100.0);
    EXPECT_EQ(q.asString("USUARIO"), "ADMIN");
    EXPECT_EQ(q.asString("CLIFORNE"), "CLIENTE A");
    EXPECT_EQ(q.asString("FORMAPAGTO"), "DINHEIRO");
    EXPECT_EQ(q.asInteger("IDCONTAREC"), 55);
    EXPECT_EQ(q.asInteger("IDVENDA"), 12);
    EXPECT_EQ(q.asInteger("ASSOCIADA"), 1);
    // What was not set must be null rather than 0 or an empty text.
    for (const char *nulo : {"IDCONTAPAG", "IDOS", "IDCOMPRA", "IDRECARGA", "FLAG1", "CONCILIADA", "NDOC"})
        EXPECT_TRUE(q.isNull(nulo)) << nulo;

    q.close();
    q.setParam("id", id2);
    q.open();
    // A name given in the movement wins over the logged-in user.
    EXPECT_EQ(q.asString("USUARIO"), "OUTRO");
    EXPECT_EQ(q.asInteger("FLAG1"), 1);
    // False is stored as null and true as 1, so a query for unset flags must test for null.
    EXPECT_TRUE(q.isNull("ASSOCIADA"));
    EXPECT_TRUE(q.isNull("IDCONTAREC"));
}

TEST_F(MovContaTest, BalanceCountsEveryDateAndPeriodFiguresOnlyThePeriod)
{
    const QDate hoje(2026, 5, 15);
    auto lancar = [](qint64 conta, const QDate &data, double valor) {
        MovConta m;
        m.idconta = conta;
        m.data = data;
        m.descricao = "X";
        m.valor = valor;
        return lancarmovimento(DM->Transaction, m);
    };
    lancar(1, hoje, 100);
    lancar(1, hoje, -30);
    lancar(1, hoje, 0);               // a check row
    lancar(1, hoje.addMonths(1), 50); // future-dated
    lancar(1, hoje.addDays(-1), 7.5);
    const qint64 estornado = lancar(1, hoje, 40);
    db::Query::exec(DM->Transaction, "update ICONTAS set VALOR = null where IDICONTA = :id", {{"id", estornado}});
    lancar(2, hoje, 1000);            // another account

    // Only the rows of that day count: 100 in and 30 out give 70, with the outgoing sum kept
    // negative. The emptied 40 adds nothing.
    const TotaisPeriodo t = totaisperiodo(DM->Transaction, 1, hoje, hoje);
    EXPECT_DOUBLE_EQ(t.entradas, 100);
    EXPECT_DOUBLE_EQ(t.saidas, -30);
    EXPECT_DOUBLE_EQ(t.total, 70);
    // Without a date limit it is 100 - 30 + 0 + 50 + 7.5 = 127.5, so the future row counts too and
    // account 2 does not.
    EXPECT_DOUBLE_EQ(saldoconta(DM->Transaction, 1), 127.5);

    // In SQL a sum over no rows is null, and here it must come out as 0.
    const TotaisPeriodo vazio = totaisperiodo(DM->Transaction, 1, QDate(2020, 1, 1), QDate(2020, 1, 31));
    EXPECT_DOUBLE_EQ(vazio.entradas, 0);
    EXPECT_DOUBLE_EQ(vazio.saidas, 0);
    EXPECT_DOUBLE_EQ(vazio.total, 0);
    EXPECT_DOUBLE_EQ(saldoconta(DM->Transaction, 99), 0);
}

int main(int argc, char **argv)
{
    // The fixture's main window is a widget, so a full QApplication is needed even though no test
    // here shows one.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
