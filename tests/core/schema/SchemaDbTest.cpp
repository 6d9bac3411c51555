// The schema built on real database files: the new database, the upgrade of older ones,
// the stock trigger and the views.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>

#include "Database.h"
#include "DbError.h"
#include "OpcoesConfig.h"
#include "Query.h"
#include "Schema.h"
#include "Senha.h"
#include "SplashForm.h"
#include "TestDb.h"
#include "Transaction.h"
#include "Upgrade.h"

using namespace schema;
using db::Query;

namespace {

// What the system tables say about the user objects of a database.
struct Snapshot {
    QMap<QString, QMap<QString, QString>> tables; // table -> column -> "TYPE [NOT NULL]"
    QMap<QString, QStringList> views;             // view -> columns
    QMap<QString, qint64> generators;             // generator -> current value
    QMap<QString, QString> triggers;              // trigger -> "TABLE active|inactive"
    QMap<QString, QString> indexes;               // index (not a key's) -> "TABLE (COLUMN, ...)"
};

QString typeText(qint64 type, qint64 scale, qint64 length, qint64 charset)
{
    switch (type) {
    case 7: return scale == 0 ? "SMALLINT" : "NUMERIC";
    case 8: return scale == 0 ? "INTEGER" : "NUMERIC";
    case 16: return scale == 0 ? "BIGINT" : "NUMERIC";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 35: return "TIMESTAMP";
    case 37: return charset == 53 ? QString("VARCHAR(%1)").arg(length) : QString("VARCHAR(%1) charset %2").arg(length).arg(charset);
    default: return QString("type %1").arg(type);
    }
}

Snapshot snapshot(db::Transaction *tr)
{
    Snapshot s;
    Query q(tr->database(), tr);
    q.setSQL("SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS COLUNA, "
             "R.RDB$VIEW_BLR IS NOT NULL AS VISAO, F.RDB$FIELD_TYPE AS TIPO, F.RDB$FIELD_SCALE AS ESCALA, "
             "F.RDB$CHARACTER_LENGTH AS TAMANHO, F.RDB$CHARACTER_SET_ID AS CHARSET, "
             "COALESCE(RF.RDB$NULL_FLAG, 0) AS NAONULO "
             "FROM RDB$RELATION_FIELDS RF "
             "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
             "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
             "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION");
    for (q.open(); !q.eof(); q.next()) {
        if (q.value("VISAO").toBool()) {
            s.views[q.asString("TABELA")] << q.asString("COLUNA");
            continue;
        }
        QString t = typeText(q.asInteger("TIPO"), q.asInteger("ESCALA"), q.asInteger("TAMANHO"), q.asInteger("CHARSET"));
        if (q.asInteger("NAONULO"))
            t += " NOT NULL";
        s.tables[q.asString("TABELA")][q.asString("COLUNA")] = t;
    }
    q.setSQL("SELECT TRIM(RDB$GENERATOR_NAME) AS NOME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    QStringList gens;
    for (q.open(); !q.eof(); q.next())
        gens << q.asString("NOME");
    for (const QString &g : gens)
        s.generators[g] = Query::scalar(tr, QString("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(g)).toLongLong();
    q.setSQL("SELECT TRIM(RDB$TRIGGER_NAME) AS NOME, TRIM(RDB$RELATION_NAME) AS TABELA, "
             "COALESCE(RDB$TRIGGER_INACTIVE, 0) AS INATIVO FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    for (q.open(); !q.eof(); q.next())
        s.triggers[q.asString("NOME")] = q.asString("TABELA") + (q.asInteger("INATIVO") ? " inactive" : " active");
    q.setSQL("SELECT TRIM(I.RDB$INDEX_NAME) AS NOME, TRIM(I.RDB$RELATION_NAME) AS TABELA, "
             "TRIM(S.RDB$FIELD_NAME) AS COLUNA FROM RDB$INDICES I "
             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
             "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
             "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
    QMap<QString, QStringList> segments;
    for (q.open(); !q.eof(); q.next()) {
        segments[q.asString("NOME")] << q.asString("COLUNA");
        s.indexes[q.asString("NOME")] = q.asString("TABELA");
    }
    for (auto i = s.indexes.begin(); i != s.indexes.end(); ++i)
        i.value() += " (" + segments.value(i.key()).join(", ") + ")";
    return s;
}

// The same picture drawn from the schema description.
Snapshot expected(const Description &d)
{
    Snapshot s;
    for (const Table &t : d.tables) {
        auto &cols = s.tables[t.name];
        for (const Column &c : t.columns)
            cols[c.name] = c.type + (c.notNull ? " NOT NULL" : "");
        if (t.generator)
            s.generators[t.generatorName()] = 0;
    }
    for (const View &v : d.views) {
        const QString head = v.sql.section('(', 1).section(')', 0, 0);
        for (const QString &c : head.split(','))
            s.views[v.name] << c.trimmed();
    }
    for (const Trigger &t : d.triggers)
        s.triggers[t.name] = t.sql.section(" FOR ", 1).section(QRegularExpression("\\s"), 0, 0) + " active";
    for (const Index &i : d.indexes)
        s.indexes[i.name] = i.table + " (" + i.columns.join(", ") + ")";
    return s;
}

// Every difference between what the database holds and what it should hold.
QStringList differences(const Snapshot &want, const Snapshot &got, bool views = true)
{
    QStringList out;
    for (auto t = want.tables.begin(); t != want.tables.end(); ++t) {
        if (!got.tables.contains(t.key())) {
            out << "missing table " + t.key();
            continue;
        }
        const auto &have = got.tables[t.key()];
        for (auto c = t->begin(); c != t->end(); ++c) {
            if (!have.contains(c.key()))
                out << QString("missing column %1.%2").arg(t.key(), c.key());
            else if (have[c.key()] != c.value())
                out << QString("%1.%2 is %3, should be %4").arg(t.key(), c.key(), have[c.key()], c.value());
        }
        for (auto c = have.begin(); c != have.end(); ++c)
            if (!t->contains(c.key()))
                out << QString("extra column %1.%2").arg(t.key(), c.key());
    }
    for (const QString &t : got.tables.keys())
        if (!want.tables.contains(t))
            out << "extra table " + t;
    for (auto g = want.generators.begin(); g != want.generators.end(); ++g)
        if (!got.generators.contains(g.key()))
            out << "missing generator " + g.key();
    for (const QString &g : got.generators.keys())
        if (!want.generators.contains(g))
            out << "extra generator " + g;
    if (want.triggers != got.triggers)
        out << "triggers differ";
    for (auto i = want.indexes.begin(); i != want.indexes.end(); ++i)
        if (got.indexes.value(i.key()) != i.value())
            out << QString("index %1 is \"%2\", should be \"%3\"").arg(i.key(), got.indexes.value(i.key()), i.value());
    if (views && want.views != got.views)
        out << "views differ";
    return out;
}

// A copy of the database made once by the new-database path, for each test.
class SchemaDb : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }

    // The test's database: a new copy of the whole schema, connected (the previous one closed).
    void fresh()
    {
        if (m_db)
            m_db->disconnect();
        m_file = TestDb::withSchema();
        m_path = m_file->path();
        m_db = connect();
        m_tr = m_db->defaultTransaction();
    }

    std::unique_ptr<db::Database> connect() const
    {
        auto d = std::make_unique<db::Database>();
        d->setDatabaseName(m_path);
        d->connect();
        return d;
    }

    void exec(const QString &sql, const QVariantMap &params = {}) { Query::exec(m_tr, sql, params); }
    QVariant scalar(const QString &sql, const QVariantMap &params = {}) { return Query::scalar(m_tr, sql, params); }

    // The test's database replaced by a fresh file built the old way (createOlderSchema below).
    void older();

    // Step numbers (1-based) that created something, running every step once.
    QList<int> runSteps()
    {
        QList<int> changed;
        for (int i = 0; i < description().steps.size(); ++i)
            if (verificarestrutura(m_tr, i))
                changed << i + 1;
        return changed;
    }

    std::unique_ptr<TestDb> m_file;
    QString m_path;
    std::unique_ptr<db::Database> m_db;
    db::Transaction *m_tr = nullptr;
};

// An older database: the schema without the tables, columns and generators that the
// upgrade steps add (and without the views, one of which reads an added column).
void createOlderSchema(db::Transaction *tr)
{
    const Description &d = description();
    QSet<QString> stepTables, stepGenerators;
    QMap<QString, QStringList> stepColumns;
    for (const UpgradeStep &s : d.steps) {
        if (s.kind == StepKind::Table)
            stepTables.insert(s.table);
        else if (s.kind == StepKind::Generator)
            stepGenerators.insert(s.generator);
        else if (s.kind == StepKind::Column)
            stepColumns[s.table] << s.column;
    }
    for (const Table &t : d.tables) {
        if (stepTables.contains(t.name))
            continue;
        Query::exec(tr, createTableSql(t, stepColumns.value(t.name)));
        if (t.generator && !stepGenerators.contains(t.generatorName()))
            for (const QString &sql : createGeneratorSql(t.generatorName()))
                Query::exec(tr, sql);
    }
    for (const Trigger &t : d.triggers)
        Query::exec(tr, t.sql);
    tr->commitRetaining();
}

} // namespace

TEST_F(SchemaDb, NewDatabaseHoldsEveryTableColumnGeneratorViewAndTrigger)
{
    const Snapshot got = snapshot(m_tr);
    const QStringList diff = differences(expected(description()), got);
    EXPECT_TRUE(diff.isEmpty()) << diff.join('\n').toStdString();
    EXPECT_EQ(got.tables.size(), 83);
    EXPECT_EQ(got.generators.size(), 80);
    for (auto g = got.generators.begin(); g != got.generators.end(); ++g)
        EXPECT_EQ(g.value(), 0) << g.key().toStdString();
    EXPECT_EQ(got.views.size(), 11);
    // the stock trigger finds its product by an index
    EXPECT_EQ(got.indexes.value("IX_PRODUTOS_NPROD"), "PRODUTOS (NPROD, EMPRESA)");
    // The upgrade finds nothing to do on a new database.
    EXPECT_EQ(runSteps(), QList<int>());
}

TEST_F(SchemaDb, SchemaWalkTellsMissingAndMistypedColumns)
{
    exec("ALTER TABLE CONTAS DROP NOSSONUM");
    exec("ALTER TABLE CLIENTES ALTER COLUMN RAZAO TYPE VARCHAR(200)");
    exec("ALTER TABLE GRUPOFIN ADD SOBRA INTEGER");
    m_tr->commitRetaining();
    const QStringList diff = differences(expected(description()), snapshot(m_tr));
    EXPECT_EQ(diff, (QStringList{"CLIENTES.RAZAO is VARCHAR(200), should be VARCHAR(150)",
                                 "missing column CONTAS.NOSSONUM", "extra column GRUPOFIN.SOBRA"}));
}

void SchemaDb::older()
{
    m_db->disconnect();
    QFile::remove(m_path);
    db::Database::createDatabase(m_path, "SYSDBA", QString());
    m_db = connect();
    m_tr = m_db->defaultTransaction();
    createOlderSchema(m_tr);
}

TEST_F(SchemaDb, OlderDatabaseReachesTheSchemaInOneRunAndASecondRunChangesNothing)
{
    older();
    ASSERT_FALSE(differences(expected(description()), snapshot(m_tr), false).isEmpty());

    EXPECT_EQ(executarpassos(m_tr), 166);
    Snapshot after = snapshot(m_tr);
    const QStringList diff = differences(expected(description()), after, false);
    EXPECT_TRUE(diff.isEmpty()) << diff.join('\n').toStdString();
    EXPECT_EQ(after.generators.value("GEN_OSHORAS_ID", -1), 0);
    EXPECT_EQ(after.indexes.value("IX_PRODUTOS_NPROD"), "PRODUTOS (NPROD, EMPRESA)");
    // the purchase history view is the one view the steps bring
    EXPECT_EQ(after.views.keys(), QStringList{"HISTCOMPRACLI"});

    // Everything was committed step by step: another workstation sees it.
    auto other = connect();
    EXPECT_TRUE(differences(expected(description()), snapshot(other->defaultTransaction()), false).isEmpty());
    other->disconnect();

    EXPECT_EQ(executarpassos(m_tr), 0);
    const Snapshot again = snapshot(m_tr);
    EXPECT_EQ(again.tables, after.tables);
    EXPECT_EQ(again.generators, after.generators);
}

TEST_F(SchemaDb, YesNoSettingsOfAnOlderDatabaseTakeTheValueTheirBoxShows)
{
    older();
    // two companies of an older version: empty settings, blank ones, and one ticked "S"
    Query::exec(m_tr, "insert into CONFIG (IDCONFIG, EMPRESA, V_ABANOTAS, TIMB_VENDA, V_MOD_A2) values (1, 1, '', 'S', null)");
    Query::exec(m_tr, "insert into CONFIG (IDCONFIG, EMPRESA, V_ABANOTAS, TIMB_VENDA, V_MOD_A2) values (2, 2, 'N', 'N', 'N')");
    m_tr->commitRetaining();
    executarpassos(m_tr);

    const struct {
        const char *coluna;
        QString empresa1, empresa2;
    } casos[] = {
        {"EST_PERMNEGATIVO", "N", "N"}, // added by its step: empty, now unticked and refusing
        {"V_ABANOTAS", "S", "N"},
        {"TIMB_VENDA", "S", "N"},
        {"V_MOD_A2", "S", "N"},
        {"O_VABA_CLIENTE", "N", "N"},
        {"OS_CONTROLEHORAS", "S", "S"},
        {"USACREDIARIO", "1", "1"},
    };
    auto other = connect();
    for (const auto &c : casos)
        for (int e : {1, 2})
            EXPECT_EQ(Query::scalar(other->defaultTransaction(),
                                    QString("select %1 from CONFIG where EMPRESA = :e").arg(c.coluna), {{"e", e}})
                          .toString(),
                      e == 1 ? c.empresa1 : c.empresa2)
                << c.coluna << " empresa " << e;
    other->disconnect();
    EXPECT_EQ(executarpassos(m_tr), 0) << "a second run finds every setting with its value";
}

TEST_F(SchemaDb, UpgradeAddsOnlyWhatIsMissing)
{
    struct Case { const char *what; QStringList drop; QList<int> steps; };
    const auto step = [](const QString &index) {
        const QList<UpgradeStep> &steps = description().steps;
        for (const UpgradeStep &s : steps)
            if (s.kind == StepKind::Index && s.index == index)
                return s.number;
        return 0;
    };
    const QList<Case> cases = {
        {"emitter without FONTETRIB", {"ALTER TABLE NFEMITENTE DROP FONTETRIB"}, {26}},
        {"no OSHORAS: created without TIPO, generator at 0, TIPO added later, then its index",
         {"DROP TABLE OSHORAS", "DROP GENERATOR GEN_OSHORAS_ID"}, {5, 6, 63, step("IX_OSHORAS_IDORDEM")}},
        {"movement line without IDOS", {"DROP INDEX IX_IPRODMOV_IDOS", "ALTER TABLE IPRODMOV DROP IDOS"},
         {10, step("IX_IPRODMOV_IDOS")}},
        {"no index for the stock trigger", {"DROP INDEX IX_PRODUTOS_NPROD"}, {step("IX_PRODUTOS_NPROD")}},
        {"flex lines missing, generator kept", {"DROP TABLE IVENDASFLEX"}, {87}},
        {"no manager password column", {"ALTER TABLE CONFIG DROP SENHAMASTER"}, {64}},
        {"no purchase history view", {"DROP VIEW HISTCOMPRACLI"}, {98}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (QString(c.what).contains("generator kept"))
            exec("SET GENERATOR GEN_IVENDASFLEX_ID TO 7");
        for (const QString &sql : c.drop) {
            exec(sql);
            m_tr->commitRetaining();
        }
        EXPECT_EQ(runSteps(), c.steps);
        const Snapshot got = snapshot(m_tr);
        const QStringList diff = differences(expected(description()), got);
        EXPECT_TRUE(diff.isEmpty()) << diff.join('\n').toStdString();
        if (c.steps.contains(6)) {
            EXPECT_EQ(got.generators.value("GEN_OSHORAS_ID"), 0);
        }
        if (QString(c.what).contains("generator kept")) {
            EXPECT_EQ(got.generators.value("GEN_IVENDASFLEX_ID"), 7);
        }
    }
    // A salted Argon2id hash fits the manager password added by the upgrade.
    QString hash = "$argon2id$v=19$m=65536,t=2,p=1$";
    hash += QString(127 - hash.size(), 'a');
    exec("INSERT INTO CONFIG (IDCONFIG, SENHAMASTER) VALUES (1, :h)", {{"h", hash}});
    EXPECT_EQ(scalar("SELECT SENHAMASTER FROM CONFIG").toString(), hash);
}

TEST_F(SchemaDb, FailedStepStopsTheRunKeepsEarlierStepsAndLeavesTheTransactionUsable)
{
    exec("DROP INDEX IX_IPRODMOV_IDOS");
    exec("ALTER TABLE IPRODMOV DROP IDOS");                // step 10
    exec("DROP TABLE TRANSPORTADOR");                      // step 65 cannot add FONE1
    exec("ALTER TABLE CONFIG DROP V_MOBILE_ACESSO");       // step 68
    m_tr->commitRetaining();

    EXPECT_THROW(executarpassos(m_tr), db::DbError);

    exec("INSERT INTO GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA) VALUES (1, 'Caixa', 'ES', 1)");
    m_tr->commitRetaining();
    auto other = connect();
    db::Transaction *otr = other->defaultTransaction();
    const Snapshot s = snapshot(otr);
    EXPECT_TRUE(s.tables["IPRODMOV"].contains("IDOS"));
    EXPECT_FALSE(s.tables["CONFIG"].contains("V_MOBILE_ACESSO"));
    EXPECT_EQ(Query::scalar(otr, "SELECT COUNT(*) FROM GRUPOFIN").toInt(), 1);
    other->disconnect();
}

TEST_F(SchemaDb, StockQuantityFollowsMovementLines)
{
    exec("INSERT INTO PRODUTOS (IDPRODUTO, NPROD, EMPRESA, QTDEDISP) VALUES (1, '0001', 1, 10)");
    exec("INSERT INTO PRODUTOS (IDPRODUTO, NPROD, EMPRESA, QTDEDISP) VALUES (2, '0001', 2, 5)");
    exec("INSERT INTO PRODUTOS (IDPRODUTO, NPROD, EMPRESA) VALUES (3, '0002', 1)");
    auto qtde = [&](int id) { return scalar("SELECT QTDEDISP FROM PRODUTOS WHERE IDPRODUTO = :id", {{"id", id}}); };
    auto line = [&](int id, const QString &nprod, const QString &tipo, int status, double q) {
        exec("INSERT INTO IPRODMOV (IDIPRODMOV, CODIGOMOVIMENTO, NPROD, EMPRESA, TIPO, STATUS, QTDEENT) "
             "VALUES (:id, '000001', :nprod, 1, :tipo, :status, :q)",
             {{"id", id}, {"nprod", nprod}, {"tipo", tipo}, {"status", status}, {"q", q}});
    };
    struct Step { const char *what; std::function<void()> act; double p1; QVariant p3; };
    const QList<Step> steps = {
        {"entry counted", [&] { line(1, "0001", "Entrada", 2, 3); }, 13, QVariant()},
        {"exit counted", [&] { line(2, "0001", "Saída", 2, 1.5); }, 11.5, QVariant()},
        {"line in progress has no effect", [&] { line(3, "0001", "Entrada", 1, 4); }, 11.5, QVariant()},
        {"concluding applies it", [&] { exec("UPDATE IPRODMOV SET STATUS = 2 WHERE IDIPRODMOV = 3"); }, 15.5, QVariant()},
        {"quantity changed", [&] { exec("UPDATE IPRODMOV SET QTDEENT = 6 WHERE IDIPRODMOV = 3"); }, 17.5, QVariant()},
        {"other columns leave it", [&] { exec("UPDATE IPRODMOV SET DESCRICAO = 'x', VALOR = 2 WHERE IDIPRODMOV = 3"); }, 17.5, QVariant()},
        {"entry turned exit", [&] { exec("UPDATE IPRODMOV SET TIPO = 'Saída' WHERE IDIPRODMOV = 3"); }, 5.5, QVariant()},
        {"moved to another product", [&] { exec("UPDATE IPRODMOV SET NPROD = '0002' WHERE IDIPRODMOV = 3"); }, 11.5, -6.0},
        {"exchange header type does not count", [&] { line(4, "0001", "Troca", 2, 9); }, 11.5, -6.0},
        {"adjustment written directly stays the base", [&] { exec("UPDATE PRODUTOS SET QTDEDISP = 100 WHERE IDPRODUTO = 1"); }, 100, -6.0},
        {"deleting an entry takes it back", [&] { exec("DELETE FROM IPRODMOV WHERE IDIPRODMOV = 1"); }, 97, -6.0},
        {"deleting an exit takes it back", [&] { exec("DELETE FROM IPRODMOV WHERE IDIPRODMOV = 3"); }, 97, 0.0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_DOUBLE_EQ(qtde(1).toDouble(), s.p1);
        EXPECT_DOUBLE_EQ(qtde(2).toDouble(), 5);   // the other company's product never moves
        EXPECT_EQ(qtde(3).isValid(), s.p3.isValid());
        if (s.p3.isValid()) {
            EXPECT_DOUBLE_EQ(qtde(3).toDouble(), s.p3.toDouble());
        }
    }
}

TEST_F(SchemaDb, ViewsGiveTheRowsTheScreensRead)
{
    exec("INSERT INTO CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO, CIDADE, UF, BLOQUEADO) "
         "VALUES (1, 1, '0001', 'Ana', 'Natal', 'RN', 'Ativo')");
    exec("INSERT INTO CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO) VALUES (2, 1, '0002', 'Bia')");
    exec("INSERT INTO CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO) VALUES (3, 2, '0001', 'Caio')");
    exec("INSERT INTO CONTRATOSCLI (IDCONTRATOSCLI, NUMERO, VALOR, STATUS, IDCLIENTE) "
         "VALUES (1, 'C-1', 99.9, 'Em Andamento', 3)");
    exec("INSERT INTO VENDAS (IDVENDA, NVENDA, EMPRESA, IDCLIENTE, NOMECLI, DATAVENDA, TOTALVENDA, STATUS, FORMAPAGTO) "
         "VALUES (1, '000001', 1, '0001', 'Ana', '2024-03-05', 30, 'Faturado', 'Dinheiro')");
    exec("INSERT INTO VENDAS (IDVENDA, NVENDA, EMPRESA, IDCLIENTE, NOMECLI, DATAVENDA, TOTALVENDA, STATUS) "
         "VALUES (2, '000002', 1, '0001', 'Ana', '2024-07-20', 10, 'a Faturar')");
    exec("INSERT INTO VENDAS (IDVENDA, NVENDA, EMPRESA, IDCLIENTE, DATAVENDA, STATUS) "
         "VALUES (3, '000001', 2, '0001', '2025-01-01', 'Faturado')");
    exec("INSERT INTO IVENDAS (IDIVENDA, NVENDA, EMPRESA, NPROD, DESCRICAO, QTDE, VALORPROD, VALORTOTAL) "
         "VALUES (1, '000001', 1, '0001', 'Caneta', 3, 10, 30)");
    exec("INSERT INTO PRODUTOS (IDPRODUTO, NPROD, EMPRESA, DESCRICAO, GRUPO, CLASSE, PRECOCOMPRA, MARCA, SITUACAO) "
         "VALUES (1, '0001', 1, 'Caneta', 'Papelaria', 'Mercadoria para Revenda', 4, 'Bic', 'Ativo')");
    exec("INSERT INTO PRODMOV (IDPRODMOV, CODIGO, EMPRESA, TIPO, HISTORICO, DATA, NUMEROPEDIDO) "
         "VALUES (7, '000001', 1, 'Entrada', 'Pedido de Compra', '2024-03-01', '000003')");
    exec("INSERT INTO IPRODMOV (IDIPRODMOV, CODIGOMOVIMENTO, NPROD, DESCRICAO, EMPRESA, TIPO, STATUS, QTDEENT) "
         "VALUES (1, '000001', '0001', 'Caneta', 1, 'Entrada', 2, 5)");
    exec("INSERT INTO PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS, IDPRODMOV) "
         "VALUES (1, '0001', 'S1', 1, 'Disponível', 7)");
    exec("INSERT INTO PLANODECONTA (IDPLANOCONTA, CODHIERARQUIA, TIPO) VALUES (1, '1.01', 'Receitas')");
    exec("INSERT INTO PLANODECONTA (IDPLANOCONTA, CODHIERARQUIA, TIPO) VALUES (2, '2.01', 'Despesas')");
    exec("INSERT INTO CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAVENCTO, DATAPAG, IDPLANOCONTA) "
         "VALUES (1, 1, 'a Receber', 50, NULL, '2024-04-10', NULL, 1)");
    exec("INSERT INTO CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAVENCTO, DATAPAG, IDPLANOCONTA) "
         "VALUES (2, 1, 'Recebida', 20, 21, '2024-04-01', '2024-04-02', 1)");
    exec("INSERT INTO CONTASPAG (IDCONTAPAG, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAVENCTO, DATAPAG, IDPLANOCONTA) "
         "VALUES (1, 1, 'a Pagar', 70, NULL, '2024-05-10', NULL, 2)");
    exec("INSERT INTO CONTASPAG (IDCONTAPAG, EMPRESA, SITUACAO, VALOR, VALORPAG, DATAVENCTO, DATAPAG, IDPLANOCONTA) "
         "VALUES (2, 1, 'Paga', 80, 79, '2024-05-01', '2024-05-03', 2)");

    auto rows = [&](const QString &sql) {
        QStringList out;
        Query q(m_db.get(), m_tr);
        q.setSQL(sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList cells;
            for (const QString &f : q.fieldNames())
                cells << (q.value(f).typeId() == QMetaType::QDate ? q.asDate(f).toString(Qt::ISODate) : q.asString(f));
            out << cells.join('|');
        }
        return out;
    };
    struct Case { QString sql; QStringList want; };
    const QList<Case> cases = {
        {"SELECT EMPRESA, COD, RAZAO, NUMERO, VALOR, STATUS FROM VICLICONTR", {"2|0001|Caio|C-1|99.9|Em Andamento"}},
        {"SELECT IDCLIENTE, COD, EMPRESA, RAZAO, CIDADE, UF, ULTIMAVENDA, BLOQUEADO FROM VICLIVEND ORDER BY IDCLIENTE",
         {"1|0001|1|Ana|Natal|RN|2024-07-20|Ativo", "2|0002|1|Bia||||", "3|0001|2|Caio|||2025-01-01|"}},
        {"SELECT NVENDA, NPROD, QTDE, VALORTOTAL, EMPRESA, DATAVENDA, IDCLIENTE, NOMECLI, STATUS FROM VIPRODVEND",
         {"000001|0001|3|30|1|2024-03-05|0001|Ana|Faturado"}},
        {"SELECT NVENDA, DATAVENDA, IDCLIENTE, EMPRESA, FORMAPAGTO, STATUS, NPROD, DESCRICAO, VALORPROD FROM HISTCOMPRACLI",
         {"000001|2024-03-05|0001|1|Dinheiro|Faturado|0001|Caneta|10"}},
        {"SELECT EMPRESA, ANO, MES, TOTALVENDA, STATUS FROM VENDAS_MES WHERE EMPRESA = 1 ORDER BY DATAVENDA",
         {"1|2024|3|30|Faturado", "1|2024|7|10|a Faturar"}},
        {"SELECT IDIPRODMOV, NPROD, TIPO, HISTORICO, DATA, NUMEROPEDIDO, QTDEENT, PRECOCOMPRA, GRUPO, CLASSE FROM VIPRODMOV",
         {"1|0001|Entrada|Pedido de Compra|2024-03-01|000003|5|4|Papelaria|Mercadoria para Revenda"}},
        {"SELECT CODIGO, SERIAL, EMPRESA, STATUS, DESCRICAO, SITUACAO, MARCA, IDPRODMOV FROM VIPRODSERIE",
         {"0001|S1|1|Disponível|Caneta|Ativo|Bic|7"}},
        {"SELECT CODHIERARQUIA, VALORTOTAL, DATAVENCTO, EMPRESA FROM CONTASARECPLANOCONTA", {"1.01|50|2024-04-10|1"}},
        {"SELECT CODHIERARQUIA, VALORTOTAL, DATAVENCTO, EMPRESA FROM CONTASAPAGPLANOCONTA", {"2.01|70|2024-05-10|1"}},
        {"SELECT CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA FROM CONTASRECPLANOCONTA", {"1.01|21|2024-04-02|1"}},
        {"SELECT CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA FROM CONTASPAGPLANOCONTA", {"2.01|79|2024-05-03|1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(c.sql), c.want) << c.sql.toStdString();
}

TEST_F(SchemaDb, FirstCompanySettingsRows)
{
    criarconfiguracao(m_tr, 1);
    auto other = connect();
    db::Transaction *otr = other->defaultTransaction();
    Query q(other.get(), otr);
    q.setSQL("SELECT * FROM CONFIG");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asInteger("IDCONFIG"), 1);
    EXPECT_EQ(q.asInteger("EMPRESA"), 1);
    EXPECT_EQ(q.asInteger("LIMITEREG"), 500);
    EXPECT_EQ(q.asInteger("EST_QTDEDIGCODPROD"), 6);
    EXPECT_EQ(q.asInteger("CASASDEC_PROD"), 2);
    EXPECT_EQ(q.asString("EST_QTDETABPRECOS"), "Trabalhar com 01 tabela de preço");
    EXPECT_EQ(q.asString("V_TABELAVENDA"), q.asString("EST_TAB01"));
    EXPECT_EQ(q.asString("V_STATUS"), "a Faturar");
    EXPECT_TRUE(q.isNull("SENHAMASTER"));
    // every yes/no setting has the value its unticked or ticked box shows
    for (const opcoesconfig::Opcao &o : opcoesconfig::opcoes())
        EXPECT_FALSE(q.isNull(o.coluna)) << o.coluna.toStdString();
    EXPECT_EQ(q.asString("EST_PERMNEGATIVO"), "N");
    EXPECT_EQ(q.asString("V_ABANOTAS"), "S");
    EXPECT_EQ(q.asString("V_MOD_A1"), "S");
    EXPECT_EQ(q.asString("TIMB_VENDA"), "N");
    EXPECT_EQ(q.asInteger("USABOLETO"), 1);
    q.setSQL("SELECT * FROM CONFIGCLI");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asInteger("EMPRESA"), 1);
    EXPECT_EQ(q.asString("CAMPO1"), "Campo 01");
    EXPECT_EQ(q.asString("CAMPO10"), "Campo 10");
    EXPECT_EQ(q.asInteger("VISIVELCAMPOS"), 2);
    other->disconnect();
}

namespace {

// Table -> the columns of its primary key, from the system tables.
QMap<QString, QStringList> primaryKeys(db::Transaction *tr)
{
    QMap<QString, QStringList> out;
    Query q(tr->database(), tr);
    q.setSQL("SELECT TRIM(RC.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS COLUNA "
             "FROM RDB$RELATION_CONSTRAINTS RC "
             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
             "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
             "ORDER BY RC.RDB$RELATION_NAME, S.RDB$FIELD_POSITION");
    for (q.open(); !q.eof(); q.next())
        out[q.asString("TABELA")] << q.asString("COLUNA");
    return out;
}

} // namespace

TEST_F(SchemaDb, NewDatabaseKeysEveryTableAndRefusesARepeatedKey)
{
    const QMap<QString, QStringList> keys = primaryKeys(m_tr);
    for (const Table &t : description().tables)
        EXPECT_EQ(keys.value(t.name), QStringList{t.key}) << t.name.toStdString();
    EXPECT_EQ(keys.size(), description().tables.size());

    // Keys that their writers supply themselves, and a generated one.
    const QStringList inserts = {
        "INSERT INTO CIDADES (ID, NOME, UF) VALUES (2408102, 'Natal', 'RN')",
        "INSERT INTO IMPORTACAO (IDIMPORTACAO) VALUES (1)",
        "INSERT INTO CLIENTES (IDCLIENTE, EMPRESA, COD) VALUES (1, 1, '0001')",
    };
    for (const QString &insert : inserts) {
        SCOPED_TRACE(insert.toStdString());
        exec(insert);
        EXPECT_THROW(exec(insert), db::DbError);
    }
    m_tr->commitRetaining();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES").toInt(), 1);

    // A table that an upgrade step creates gets no key constraint, as the step states it.
    exec("DROP TABLE OSHORAS");
    m_tr->commitRetaining();
    runSteps();
    EXPECT_FALSE(primaryKeys(m_tr).contains("OSHORAS"));
    EXPECT_TRUE(snapshot(m_tr).tables.contains("OSHORAS"));
}

TEST(Upgrade, QuietStartSwitch)
{
    struct Case { QStringList args; bool quiet; };
    const QList<Case> cases = {
        {{"brevant", "-sc"}, true},
        {{"brevant", " -sc "}, true},
        {{"brevant", "-sc", "x"}, true},
        {{"brevant"}, false},
        {{"brevant", "-SC"}, false},
        {{"brevant", "x", "-sc"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inicioSilencioso(c.args), c.quiet) << c.args.join(' ').toStdString();
}

namespace {

// Records how the splash was shown.
class SplashWatcher : public QObject {
public:
    int shown = 0;
    QRect geometry;
    bool frameless = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == "SplashForm") {
            auto *w = static_cast<QWidget *>(o);
            ++shown;
            geometry = w->geometry();
            frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
        }
        return false;
    }
};

} // namespace

TEST_F(SchemaDb, StartUpUpgradeRunsBehindTheSplashAfterThreeSecondsUnlessQuiet)
{
    exec("ALTER TABLE ORDEMSERVICO DROP VAR_OSWEB");   // step 97
    m_tr->commitRetaining();

    SplashWatcher watcher;
    qApp->installEventFilter(&watcher);
    QList<bool> splashUpAtCommit;
    QList<qint64> commitAt;
    QElapsedTimer clock;
    const auto watch = QObject::connect(m_tr, &db::Transaction::committed, m_tr, [&] {
        splashUpAtCommit << (SplashForm && SplashForm->isVisible());
        commitAt << clock.elapsed();
    });

    clock.start();
    atualizarbanco(m_tr, {"brevant", "-sc"});
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_TRUE(commitAt.isEmpty());
    EXPECT_FALSE(snapshot(m_tr).tables["ORDEMSERVICO"].contains("VAR_OSWEB"));
    EXPECT_EQ(SplashForm, nullptr);

    clock.restart();
    atualizarbanco(m_tr, {"brevant"});
    qApp->removeEventFilter(&watcher);
    QObject::disconnect(watch);
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_TRUE(watcher.frameless);
    EXPECT_EQ(watcher.geometry.size(), QSize(500, 280));
    EXPECT_EQ(watcher.geometry.center(), QGuiApplication::primaryScreen()->geometry().center());
    // the missing column's step, the municipalities of the empty city table, then the indexes
    // of the table just filled measured
    ASSERT_EQ(commitAt.size(), 3);
    for (int i = 0; i < commitAt.size(); ++i) {
        EXPECT_GE(commitAt[i], 3000);
        EXPECT_TRUE(splashUpAtCommit[i]);
    }
    EXPECT_EQ(SplashForm, nullptr);
    EXPECT_EQ(db::Query::scalar(m_tr, "select count(*) from CIDADES").toInt(), int(schema::cidades().size()));
    EXPECT_GT(db::Query::scalar(m_tr, "select min(RDB$STATISTICS) from RDB$INDICES where RDB$RELATION_NAME = 'CIDADES'")
                  .toDouble(),
              0);
    EXPECT_TRUE(snapshot(m_tr).tables["ORDEMSERVICO"].contains("VAR_OSWEB"));
}

// A database filled after it was created keeps the selectivity its indexes had when empty, and
// the engine then goes by an index that every row matches: the upgrade measures the indexes
// of the tables that have rows, once; an import measures those of its tables again.
TEST_F(SchemaDb, IndexesOfTablesFilledAfterCreationAreMeasured)
{
    const auto estatistica = [&](const QString &indice) {
        // the engine keeps it as a float
        return float(scalar("select RDB$STATISTICS from RDB$INDICES where RDB$INDEX_NAME = :i", {{"i", indice}}).toDouble());
    };
    const int indicesReceber =
        scalar("select count(*) from RDB$INDICES where RDB$RELATION_NAME = 'CONTASREC'").toInt();
    ASSERT_GE(indicesReceber, 2);
    EXPECT_EQ(medirindicesnovos(m_tr), 0) << "nothing to measure in a new database";

    for (int i = 1; i <= 50; ++i)
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, IDCLIENTE, IDCREDIARIO, VALOR) values (:i, 1, :c, 0, 10)",
             {{"i", i}, {"c", QString::number(i % 10)}});
    m_tr->commitRetaining();
    EXPECT_EQ(estatistica("IX_CONTASREC_IDCREDIARIO"), 0);
    EXPECT_EQ(medirindicesnovos(m_tr), indicesReceber);
    EXPECT_FLOAT_EQ(estatistica("IX_CONTASREC_IDCREDIARIO"), 1.0f); // one value: every row matches
    EXPECT_FLOAT_EQ(estatistica("PK_CONTASREC"), 1.0f / 50);
    EXPECT_EQ(medirindicesnovos(m_tr), 0) << "measured once";

    // the table grows: the named tables are measured again
    for (int i = 51; i <= 100; ++i)
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, IDCREDIARIO, VALOR) values (:i, 1, 0, 10)", {{"i", i}});
    m_tr->commitRetaining();
    EXPECT_EQ(medirindices(m_tr, {"CONTASREC"}), indicesReceber);
    EXPECT_FLOAT_EQ(estatistica("PK_CONTASREC"), 1.0f / 100);
    // measured and committed: another workstation reads the new figures
    auto other = connect();
    EXPECT_FLOAT_EQ(float(Query::scalar(other->defaultTransaction(),
                                        "select RDB$STATISTICS from RDB$INDICES where RDB$INDEX_NAME = 'PK_CONTASREC'")
                              .toDouble()),
                    1.0f / 100);
    other->disconnect();
}

// A step that fails (another workstation is changing the same table) still leaves the
// passwords kept as typed protected: the administrator logs in with the one they knew.
TEST_F(SchemaDb, AFailedUpgradeStepStillProtectsThePasswords)
{
    exec("ALTER TABLE CONFIG DROP V_MOBILE_ACESSO");
    m_tr->commitRetaining();
    exec("INSERT INTO USUARIOS (IDUSUARIO, LOGIN, SENHA) VALUES (1, 'ADMIN', 'SEGREDO')");
    m_tr->commitRetaining();
    auto other = connect();
    Query::exec(other->defaultTransaction(), "ALTER TABLE CONFIG ADD V_MOBILE_ACESSO VARCHAR(100)");

    EXPECT_THROW(atualizarbanco(m_tr, {"brevant"}), db::DbError);
    other->defaultTransaction()->rollback();
    other->disconnect();

    auto later = connect();
    const QString stored = Query::scalar(later->defaultTransaction(), "SELECT SENHA FROM USUARIOS WHERE IDUSUARIO = 1").toString();
    EXPECT_TRUE(stored.startsWith("$argon2")) << stored.toStdString();
    EXPECT_TRUE(conferesenha("SEGREDO", stored));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST_F(SchemaDb, WorkstationThatLosesTheRaceGetsTheErrorAndTheColumnExistsForAll)
{
    exec("ALTER TABLE CONFIG DROP V_MOBILE_ACESSO");   // step 68
    m_tr->commitRetaining();
    auto other = connect();
    db::Transaction *otr = other->defaultTransaction();
    Query::exec(otr, "ALTER TABLE CONFIG ADD V_MOBILE_ACESSO VARCHAR(100)");

    EXPECT_THROW(verificarestrutura(m_tr, 67), db::DbError);
    otr->commitRetaining();
    other->disconnect();

    EXPECT_EQ(runSteps(), QList<int>());
    exec("INSERT INTO CONFIG (IDCONFIG, V_MOBILE_ACESSO) VALUES (1, 'abc')");
    m_tr->commitRetaining();
    EXPECT_EQ(scalar("SELECT V_MOBILE_ACESSO FROM CONFIG").toString(), "abc");
}
