// The billing rule shared by service and sales orders, on a real database file: plans in
// cents, the rows each billing kind writes, the checks before writing, and slip numbers
// across two attachments.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>

#include "Conflito.h"
#include "AmbienteLogin.h"
#include "Faturamento.h"
#include "Principal.h"
#include "db/DbError.h"

using namespace ambiente;
using namespace faturamento;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in QString's own
// namespace, which these macros open when Qt is built inside one. Failed comparisons then print
// the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Shared ground for the database tests: SetUp fills the accounts, billing kinds and fine, os() and
// parcela() build the input, and exec() and scalar() write and read through DM->Transaction, the
// transaction the billing code is also given. GoogleTest builds a new fixture for each test.
class FaturamentoTest : public testing::Test {
protected:
    // Declared before principal, so the environment is constructed first and destroyed last.
    AmbienteLogin amb;
    TPrincipalForm principal;

    void SetUp() override
    {
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        // NOSSONUM starts at 41, so the first slip billed on account 5 gets 42. The OBS text is
        // expected back as the slip's INSTRUCAO.
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, NOSSONUM, OBS) values (5, 'BANCO', 1, 41, 'NAO RECEBER APOS VENCTO')");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (8, 'CAIXA LOJA', 1)");
        especie("BOLETO", BOLETO_PRAZO, 5);
        // No account is given here, which is what makes validar refuse this slip kind.
        especie("BOLETO SEM CONTA", BOLETO_PRAZO);
        especie("DINHEIRO", DINHEIRO_VISTA);
        especie("CARTAO DEBITO", CARTAO_VISTA, 8);
        especie("CHEQUE PRE", CHEQUE_PRAZO);
        especie("CREDIARIO", CREDIARIO_PRAZO);
        // "Permuta" is a type outside the kinds above; faturarparcela is expected to write no
        // receivable for it.
        especie("ANTIGA", "Permuta");
        // This value is expected back in the MULTA column of each slip.
        exec("update CONFIG set MULTAVENCTO = 2 where EMPRESA = 1");
    }
    // Commits after each statement and keeps the transaction usable. Setup rows thus outlive a
    // later savepoint rollback and can be seen by a second attachment. It also commits whatever
    // billing work is pending on the same transaction.
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        db::Query::exec(DM->Transaction, sql, p);
        DM->Transaction->commitRetaining();
    }
    // Reads inside the same transaction, so rows written by faturarparcela are seen before they
    // are committed.
    QVariant scalar(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }
    void especie(const QString &nome, const QString &tipo2, const QVariant &conta = {})
    {
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2, CONTA) values "
             "(gen_id(GEN_GRUPOFIN_ID, 1), :d, 'ES', 1, :t, :c)",
             {{"d", nome}, {"t", tipo2}, {"c", conta}});
    }
    // A service order with a fixed billing day, so expected dates do not depend on the clock.
    // valorvenda is in whole currency units (300), unlike Parcela::valor, which is in cents.
    static Documento os()
    {
        Documento d;
        d.empresa = 1;
        d.nomeconta = "Ordem de Serviço 000045";
        d.idcliente = "000007";
        d.cliente = "OFICINA MECANICA LTDA";
        d.idplanoconta = 3;
        d.grupo = "RECEITAS DE SERVICOS";
        d.centrocusto = "OFICINA";
        d.vinculo = "IDOS";
        d.idvinculo = 45;
        d.valorvenda = 300;
        d.hoje = QDate(2026, 12, 16);
        return d;
    }
    // Builds instalment pos of total, with valor in cents. For pos 2 of 3 the label is "02/03",
    // the document number "000045/02" and the due date 60 days after 16 December 2026, that is 14
    // February 2027.
    static Parcela parcela(const QString &forma, qint64 valor, int pos, int total = 3)
    {
        Parcela p;
        p.formapagto = forma;
        p.valor = valor;
        p.vencto = QDate(2026, 12, 16).addDays(30 * pos);
        p.parcela = textoparcela(pos, total);
        p.ndoc = QStringLiteral("000045/%1").arg(pos, 2, 10, QLatin1Char('0'));
        p.linha = pos;
        return p;
    }
};

} // namespace

// Checks dividir, which puts leftover cents at the end: 10000 in three gives 3333, 3333 and 3334.
TEST(FaturamentoPlano, InstalmentsInCentsAlwaysAddUpToTheTotal)
{
    const struct {
        qint64 total;
        int n;
        // A percentage of the total taken as the first instalment. With 10 on 10000 in three, 1000
        // comes first and the other 9000 splits into 4500 and 4500. With 33.333 on 10001 the share
        // is 3333.63 and the plan takes 3333. A single instalment ignores it.
        double entrada;
        QList<qint64> plano;
    } casos[] = {
        {230, 2, 0, {115, 115}},
        {10000, 3, 0, {3333, 3333, 3334}},
        {10000, 3, 10, {1000, 4500, 4500}},
        {30000, 3, 0, {10000, 10000, 10000}},
        {1000, 3, 0, {333, 333, 334}},
        {10001, 3, 33.333, {3333, 3334, 3334}},
        {19000, 1, 0, {19000}},
        {19000, 1, 20, {19000}},
        {500, 0, 0, {}},
    };
    for (const auto &c : casos) {
        const QList<qint64> p = dividir(c.total, c.n, c.entrada);
        EXPECT_EQ(p, c.plano) << c.total << " em " << c.n << " entrada " << c.entrada;
        qint64 soma = 0;
        for (qint64 v : p)
            soma += v;
        // Zero instalments give an empty plan, whose sum of 0 cannot match the total of 500.
        if (c.n > 0) {
            EXPECT_EQ(soma, c.total);
        }
    }
    // In floating point 2.30 * 100 falls just below 230, so cutting off the fraction would give
    // 229; centavos has to round.
    EXPECT_EQ(centavos(2.30), 230);
    EXPECT_EQ(centavos(0.1 + 0.2), 30);
    EXPECT_EQ(textoparcela(2, 3), "02/03");
}

// Checks conferirplano, which returns an empty string for an accepted plan and otherwise the
// message to show. The second case adds up to exactly 20475 and is still refused, so a right sum
// does not excuse a negative instalment.
TEST(FaturamentoPlano, EveryPlanIsRefusedForAnInstalmentNotAboveZeroOrASumOffTheTotal)
{
    const struct {
        QList<qint64> valores;
        // With -1 the sum is not compared: 100 and 250 pass, while -100 is still refused for its
        // sign.
        qint64 total;
        // Labels used in the message in place of the position. With "4" and "7", the second
        // instalment is reported as "Parcela 7"; with no labels it would be 2.
        QStringList nomes;
        QString recusa;
    } casos[] = {
        {{7000, 6000, 7475}, 20475, {}, ""},
        {{1000000, -489763, -489762}, 20475, {},
         "Parcela 2: o valor -R$ 4.897,63 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {{10000, 0}, 10000, {"4", "7"},
         "Parcela 7: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {{3333, 3333, 3333}, 10000, {},
         "A soma das parcelas (R$ 99,99) não confere com o total (R$ 100,00): diferença de -R$ 0,01. Verifique!"},
        {{5001, 5000}, 10000, {},
         "A soma das parcelas (R$ 100,01) não confere com o total (R$ 100,00): diferença de R$ 0,01. Verifique!"},
        {{-100}, -1, {"02/05"},
         "Parcela 02/05: o valor -R$ 1,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {{100, 250}, -1, {}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(conferirplano(c.valores, c.total, c.nomes), c.recusa) << c.recusa.toStdString();
    // The fourth argument replaces the standard message for a sum that does not match.
    EXPECT_EQ(conferirplano({3333, 3333, 3333}, 10000, {}, "Total diferente."), "Total diferente.");
}

TEST_F(FaturamentoTest, ThreeSlipInstalmentsTakeConsecutiveNumbersOfTheAccount)
{
    Faturamento f(DM->Transaction, os());
    QList<Parcela> ps{parcela("BOLETO", 10000, 1), parcela("BOLETO", 10000, 2), parcela("BOLETO", 10000, 3)};
    // Stops here if the plan is refused, since the loop below bills without checking again.
    ASSERT_EQ(f.validar(ps), "");
    QList<qint64> numeros;
    for (const Parcela &p : ps)
        numeros << f.faturarparcela(p).nossonumero;
    EXPECT_EQ(numeros, (QList<qint64>{42, 43, 44}));
    // The account keeps the last number used, not the next free one.
    EXPECT_EQ(scalar("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 44);

    db::Query q(DM->Database, DM->Transaction);
    // The inner join returns only receivables that have a slip, and ordering by key follows the
    // billing order, which the two list comparisons below depend on.
    q.setSQL("select R.*, B.NOSSONUMERO, B.SITUACAO2, B.ACEITE, B.INSTRUCAO, B.MULTA from CONTASREC R "
             "join CONTASREC_BOLETOS B on B.IDCONTAREC = R.IDCONTAREC order by R.IDCONTAREC");
    q.open();
    QStringList ndocs, parcelas;
    for (q.first(); !q.eof(); q.next()) {
        ndocs << q.asString("NDOC");
        parcelas << q.asString("PARCELA");
        EXPECT_EQ(q.asString("NOMECONTA"), "Ordem de Serviço 000045");
        EXPECT_EQ(q.asString("SITUACAO"), "a Receber");
        // 10000 cents are stored as 100 currency units.
        EXPECT_DOUBLE_EQ(q.asFloat("VALOR"), 100);
        EXPECT_EQ(q.asInteger("BLT_CONTA"), 5);
        EXPECT_EQ(q.asInteger("IDOS"), 45);
        EXPECT_EQ(q.asInteger("IDCREDIARIO"), 0);
        EXPECT_EQ(q.asString("ESPECIE"), "BOLETO");
        EXPECT_EQ(q.asString("ANEXOS"), "Não");
        EXPECT_EQ(q.asString("CLIENTE"), "OFICINA MECANICA LTDA");
        EXPECT_EQ(q.asString("GRUPO"), "RECEITAS DE SERVICOS");
        EXPECT_EQ(q.asString("SITUACAO2"), "Novo");
        EXPECT_EQ(q.asString("ACEITE"), "Não");
        EXPECT_EQ(q.asString("INSTRUCAO"), "NAO RECEBER APOS VENCTO");
        EXPECT_DOUBLE_EQ(q.asFloat("MULTA"), 2);
    }
    EXPECT_EQ(ndocs, (QStringList{"000045/01", "000045/02", "000045/03"}));
    EXPECT_EQ(parcelas, (QStringList{"01/03", "02/03", "03/03"}));
    // An unpaid slip moves no money, so no account movement is written.
    EXPECT_EQ(scalar("select count(*) from ICONTAS").toLongLong(), 0);
}

// Bills one instalment of each kind on a single Faturamento, then follows the ids in each
// Resultado to the rows written. An id of 0 means that no such row was made.
TEST_F(FaturamentoTest, EachBillingKindWritesItsOwnRows)
{
    Faturamento f(DM->Transaction, os());
    // cash without an account and no default account: account 1, dated the billing day
    const Resultado dinheiro = f.faturarparcela(parcela("DINHEIRO", 5000, 1, 6));
    const Resultado cartao = f.faturarparcela(parcela("CARTAO DEBITO", 2550, 2, 6));
    const Resultado cheque = f.faturarparcela(parcela("CHEQUE PRE", 1000, 3, 6));
    const Resultado cred1 = f.faturarparcela(parcela("CREDIARIO", 2000, 4, 6));
    const Resultado cred2 = f.faturarparcela(parcela("CREDIARIO", 2000, 5, 6));
    // An instalment of zero is skipped, even though its billing kind is registered.
    const Resultado zero = f.faturarparcela(parcela("DINHEIRO", 0, 6, 6));
    const Resultado outra = f.faturarparcela(parcela("ANTIGA", 700, 6, 6));

    // A column name cannot be a bound parameter, so it is placed in the SQL text; the id is bound.
    auto rec = [&](qint64 id, const char *campo) {
        return scalar(QString("select %1 from CONTASREC where IDCONTAREC = :id").arg(campo), {{"id", id}});
    };
    EXPECT_EQ(rec(dinheiro.idcontarec, "SITUACAO").toString(), "Recebida");
    EXPECT_DOUBLE_EQ(rec(dinheiro.idcontarec, "VALORPAG").toDouble(), 50);
    EXPECT_EQ(rec(dinheiro.idcontarec, "DATAPAG").toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(scalar("select IDCONTA from ICONTAS where IDICONTA = :i", {{"i", dinheiro.idiconta}}).toLongLong(), 1);
    EXPECT_EQ(scalar("select DATA from ICONTAS where IDICONTA = :i", {{"i", dinheiro.idiconta}}).toDate(),
              QDate(2026, 12, 16));
    EXPECT_EQ(scalar("select CLIFORNE from ICONTAS where IDICONTA = :i", {{"i", dinheiro.idiconta}}).toString(),
              "000007 - OFICINA MECANICA LTDA");
    EXPECT_EQ(scalar("select IDOS from ICONTAS where IDICONTA = :i", {{"i", dinheiro.idiconta}}).toLongLong(), 45);
    // The debit card kind was registered with account 8, which is used instead of account 1.
    EXPECT_EQ(scalar("select IDCONTA from ICONTAS where IDICONTA = :i", {{"i", cartao.idiconta}}).toLongLong(), 8);
    EXPECT_DOUBLE_EQ(scalar("select VALOR from ICONTAS where IDICONTA = :i", {{"i", cartao.idiconta}}).toDouble(), 25.5);

    // A post-dated cheque stays open: it has a receivable, but no account movement and no slip.
    EXPECT_EQ(rec(cheque.idcontarec, "SITUACAO").toString(), "a Receber");
    EXPECT_EQ(cheque.idiconta, 0);
    EXPECT_EQ(cheque.idboleto, 0);

    // Checked first, because two ids of 0 would also compare equal in the next line.
    ASSERT_NE(cred1.idcrediario, 0);
    EXPECT_EQ(cred1.idcrediario, cred2.idcrediario);
    EXPECT_EQ(scalar("select count(*) from CREDIARIO").toLongLong(), 1);
    // The plan takes the document's sale value, 300, not the 40 billed in its two instalments.
    EXPECT_DOUBLE_EQ(scalar("select VALORVENDA from CREDIARIO").toDouble(), 300);
    EXPECT_EQ(scalar("select SITUACAO from CREDIARIO").toString(), "Aberto");
    EXPECT_EQ(scalar("select NMOVIMENTO from CREDIARIO").toString(), "Ordem de Serviço 000045");
    EXPECT_EQ(rec(cred2.idcontarec, "ESPECIE").toString(), "Parcela/Crediário");
    EXPECT_EQ(rec(cred2.idcontarec, "IDCREDIARIO").toLongLong(), cred1.idcrediario);

    EXPECT_EQ(zero.idcontarec, 0);
    EXPECT_EQ(outra.idcontarec, 0);
    // Seven calls leave five receivables, as the zero instalment and the "Permuta" one write none.
    EXPECT_EQ(scalar("select count(*) from CONTASREC").toLongLong(), 5);

    // a second run starts a new store-credit plan
    Faturamento g(DM->Transaction, os());
    // The plan is remembered by the Faturamento object, so f reused its own and g, for the same
    // order, opens another.
    EXPECT_NE(g.faturarparcela(parcela("CREDIARIO", 1000, 6, 6)).idcrediario, cred1.idcrediario);
    EXPECT_EQ(scalar("select count(*) from CREDIARIO").toLongLong(), 2);
}

TEST_F(FaturamentoTest, TheDefaultAccountAndTheSalesOrdersMovementDate)
{
    // DINHEIRO has no account of its own, so the company default, 8, replaces the fallback to
    // account 1.
    exec("update CONFIG set CONTAPADRAOFAT = 8 where EMPRESA = 1");
    Documento d = os();
    d.vinculo = "IDVENDA";
    d.idvinculo = 12;
    Faturamento f(DM->Transaction, d);
    Parcela p = parcela("DINHEIRO", 1000, 1, 1);
    // A movement date set on the instalment takes the place of the billing day: here 15 January
    // 2027 instead of 16 December 2026.
    p.datamovimento = p.vencto;
    const Resultado r = f.faturarparcela(p);
    EXPECT_EQ(scalar("select IDCONTA from ICONTAS where IDICONTA = :i", {{"i", r.idiconta}}).toLongLong(), 8);
    EXPECT_EQ(scalar("select DATA from ICONTAS where IDICONTA = :i", {{"i", r.idiconta}}).toDate(), p.vencto);
    EXPECT_EQ(scalar("select IDVENDA from ICONTAS where IDICONTA = :i", {{"i", r.idiconta}}).toLongLong(), 12);
    EXPECT_EQ(scalar("select IDVENDA from CONTASREC where IDCONTAREC = :i", {{"i", r.idcontarec}}).toLongLong(), 12);
    // vinculo names the column that receives idvinculo, so the constructor throws for text that is
    // not one of the link columns.
    d.vinculo = "IDOS; delete from CONTAS";
    EXPECT_THROW(Faturamento(DM->Transaction, d), std::invalid_argument);
}

// validar returns the first problem as a message, or an empty string, and writes nothing. In the
// last case "SUMIU" is not registered but its amount is zero, so it is passed over.
TEST_F(FaturamentoTest, EveryInstalmentIsCheckedBeforeAnythingIsWritten)
{
    Faturamento f(DM->Transaction, os());
    const struct {
        QList<Parcela> ps;
        const char *mensagem;
    } casos[] = {
        {{parcela("BOLETO", 100, 1), parcela("SUMIU", 100, 2)},
         "Parcela 2: a forma de pagamento \"SUMIU\" não está cadastrada."},
        {{parcela("BOLETO SEM CONTA", 100, 1)},
         "Parcela 1: a forma de pagamento \"BOLETO SEM CONTA\" (Boleto) não tem uma conta bancária cadastrada para "
         "gerar o boleto."},
        {{parcela("SUMIU", 0, 1), parcela("DINHEIRO", 100, 2)}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(f.validar(c.ps), QString::fromUtf8(c.mensagem));
    // Account 99 does not exist; having an account number filled in is not enough for a slip.
    exec("update GRUPOFIN set CONTA = 99 where DESCRICAO = 'BOLETO SEM CONTA'");
    EXPECT_FALSE(f.validar({parcela("BOLETO SEM CONTA", 100, 1)}).isEmpty());
    EXPECT_EQ(scalar("select count(*) from CONTASREC").toLongLong(), 0);
}

TEST_F(FaturamentoTest, AFailureInTheThirdInstalmentLeavesNothingBehindUnderTheSavepoint)
{
    exec("create exception E_TESTE 'falha injetada'");
    // Makes the database itself refuse the third receivable, after two instalments have been
    // written. The commit in exec puts the trigger in force before billing starts.
    exec("create trigger T_FALHA for CONTASREC before insert as begin "
         "if (new.NDOC = '000045/03') then exception E_TESTE; end");
    Faturamento f(DM->Transaction, os());
    const QList<Parcela> ps{parcela("BOLETO", 10000, 1), parcela("DINHEIRO", 10000, 2), parcela("BOLETO", 10000, 3)};
    {
        // The exception skips release(), so the guard undoes the work when it leaves this block.
        // The block has to close before the commit below, or the first two instalments would be
        // committed.
        db::SavepointGuard g(DM->Transaction);
        EXPECT_THROW(
            {
                for (const Parcela &p : ps)
                    f.faturarparcela(p);
                g.release();
            },
            db::DbError);
    }
    DM->Transaction->commitRetaining();
    for (const char *t : {"CONTASREC", "CONTASREC_BOLETOS", "ICONTAS", "CREDIARIO"})
        EXPECT_EQ(scalar(QString("select count(*) from %1").arg(t)).toLongLong(), 0) << t;
    // The number taken by the first slip is given back too: the counter returns from 42 to 41.
    EXPECT_EQ(scalar("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 41);
}

// Two attachments take a number from account 5 at the same time. The first holds the account
// uncommitted, the second runs into that hold on its own thread, and only then does the first
// commit, so the second has to continue from 42 to 43.
TEST_F(FaturamentoTest, TwoAttachmentsBillingSlipsOnOneAccountAtOnceNeverShareANumber)
{
    auto outra = amb.outraEstacao();
    Faturamento a(DM->Transaction, os());
    // Left uncommitted on purpose: this pending change to the account is what the other attachment
    // meets.
    const qint64 primeiro = a.faturarparcela(parcela("BOLETO", 100, 1)).nossonumero;
    qint64 segundo = 0;
    QString erro;
    // this one commits once the other has met its hold on the account
    EsperaConflito conflito;
    // The lambda writes segundo and erro by reference. They are read only after wait(), so they
    // need no lock.
    QThread *t = QThread::create([&] {
        try {
            db::Transaction *tb = outra->defaultTransaction();
            Documento d = os();
            d.idvinculo = 46;
            Faturamento b(tb, d);
            segundo = b.faturarparcela(parcela("BOLETO", 100, 1)).nossonumero;
            tb->commit();
        } catch (const std::exception &e) {
            // An exception must not leave the thread function, so its text is carried out and
            // checked on the main thread.
            erro = QString::fromLocal8Bit(e.what());
        }
    });
    t->start();
    // An expectation rather than an assertion: returning here would leave the thread running with
    // references to this test's locals.
    EXPECT_TRUE(conflito.esperar());
    // Ends the hold on the account, so this has to come before wait(); the other way round, both
    // sides could wait for each other.
    DM->Transaction->commitRetaining();
    t->wait();
    delete t;
    EXPECT_EQ(erro, "");
    EXPECT_EQ(primeiro, 42);
    EXPECT_EQ(segundo, 43);
    EXPECT_EQ(scalar("select count(distinct NOSSONUMERO) from CONTASREC_BOLETOS").toLongLong(), 2);
}

int main(int argc, char **argv)
{
    // GoogleTest creates the fixture, with its form, inside RUN_ALL_TESTS, so the application
    // object already exists by then.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
