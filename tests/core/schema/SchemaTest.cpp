// The schema description read from the compiled-in resources, and the reader's checks.
#include <gtest/gtest.h>

#include <QSet>

#include "Schema.h"

using namespace schema;

namespace {

// Adds up the columns of the tables only, so views do not enter the total. The cast is there
// because size() returns a wider signed type in Qt 6.
int columnCount(const Description &d)
{
    int n = 0;
    for (const Table &t : d.tables)
        n += int(t.columns.size());
    return n;
}

} // namespace

TEST(Schema, ResourceParsesWithoutProblems)
{
    const Description &d = description();
    EXPECT_TRUE(d.problems.isEmpty()) << d.problems.join(QLatin1Char('\n')).toStdString();
}

TEST(Schema, CountsOfTablesColumnsAndGenerators)
{
    const Description &d = description();
    // 82 business tables plus the NCM catalogue (NUMERO, DESCRICAO); ICONTAS.IDTROCA links an
    // exchange's cash row, CONTASREC.IDCONTARECORIGEM a rest receivable to the receipt that opened it.
    EXPECT_EQ(d.tables.size(), 83);
    // 1856 columns of the 82 business tables, 2 of NCM and one for each of the two link columns
    // named above, 1860 in total. A new column in the schema has to be added to this sum.
    EXPECT_EQ(columnCount(d), 1856 + 2 + 1 + 1);
    QStringList withoutGenerator;
    int generators = 0;
    for (const Table &t : d.tables) {
        if (t.generator)
            ++generators;
        else
            withoutGenerator << t.name;
    }
    EXPECT_EQ(generators, 80);
    // The list compares in order, so this also fixes the sequence in which the three tables stand
    // in the description. Together with the 80 generators they account for the 83 tables.
    EXPECT_EQ(withoutGenerator, (QStringList{"IMPORTACAO", "CIDADES", "NCM"}));
    EXPECT_EQ(d.table("CONFIG")->columns.size(), 131);
    EXPECT_EQ(d.table("NFEMITENTE")->columns.size(), 48);
}

TEST(Schema, OnlyKeysAreNotNullAndIntegerKeysComeFirst)
{
    for (const Table &t : description().tables) {
        // An assertion rather than an expectation, because first() below must not be called on an
        // empty column list.
        ASSERT_FALSE(t.columns.isEmpty()) << t.name.toStdString();
        EXPECT_EQ(t.columns.first().name, t.key) << t.name.toStdString();
        // NCM is exempt from the integer rule, but its key still has to be its first column.
        if (t.name != "NCM") {
            EXPECT_TRUE(t.columns.first().type == "INTEGER" || t.columns.first().type == "SMALLINT")
                << t.name.toStdString();
        }
        for (const Column &c : t.columns) {
            // Compared in both directions: a nullable key fails just as a NOT NULL on an ordinary
            // column does. TABELANCM.NCM is the one accepted column that is NOT NULL without being
            // its table's key.
            const bool expected = c.name == t.key || (t.name == "TABELANCM" && c.name == "NCM");
            EXPECT_EQ(c.notNull, expected) << (t.name + "." + c.name).toStdString();
        }
    }
}

TEST(Schema, TypesThatDifferFromTheOriginalWidths)
{
    const Description &d = description();
    EXPECT_EQ(d.table("CONFIG")->key, "IDCONFIG");
    EXPECT_EQ(d.table("CONFIG")->column("IDCONFIG")->type, "INTEGER");
    // Salted Argon2id hashes (crypto_pwhash_str) need up to 128 characters.
    EXPECT_EQ(d.table("USUARIOS")->column("SENHA")->type, "VARCHAR(128)");
    EXPECT_EQ(d.table("CONFIG")->column("SENHAMASTER")->type, "VARCHAR(128)");
    // A quotation's supplier rows carry the header's number at the header's width.
    EXPECT_EQ(d.table("COTACAO_FORNE")->column("NCOTACAO")->type, d.table("COTACAO")->column("NCOTACAO")->type);
    EXPECT_EQ(d.table("EMPRESA")->column("IDEMPRESA")->type, "SMALLINT");
    EXPECT_EQ(d.table("NFEMITENTE")->column("IDNFEMITENTE")->type, "SMALLINT");
    // The same column name has two widths: SMALLINT where it is the key of NFEMITENTE, INTEGER
    // where VENDAS refers to it.
    EXPECT_EQ(d.table("VENDAS")->column("IDNFEMITENTE")->type, "INTEGER");
    EXPECT_EQ(d.table("ORCAMENTO")->column("ANOTA")->type, "VARCHAR(10000)");
}

TEST(Schema, UpgradeStepsMatchTheSchema)
{
    const Description &d = description();
    // Stops the test here on a wrong count, since steps 10 and 64 are indexed directly at the end.
    ASSERT_EQ(d.steps.size(), 101);
    int tables = 0, generators = 0, columns = 0, views = 0, settings = 0;
    QSet<QString> columnTables;
    for (int i = 0; i < d.steps.size(); ++i) {
        const UpgradeStep &s = d.steps[i];
        // Numbers must rise strictly. The first step is compared with 0, so it must be at least 1.
        EXPECT_GT(s.number, i == 0 ? 0 : d.steps[i - 1].number);
        switch (s.kind) {
        case StepKind::Column:
            ++columns;
            columnTables.insert(s.table);
            // The order matters: the table pointer is checked before its column is looked up, and
            // the column pointer before its type is read. A failed assertion leaves the test
            // instead of dereferencing null.
            ASSERT_NE(d.table(s.table), nullptr) << s.number;
            ASSERT_NE(d.table(s.table)->column(s.column), nullptr) << s.number;
            EXPECT_EQ(d.table(s.table)->column(s.column)->type, s.type) << s.number;
            break;
        case StepKind::Table:
            ++tables;
            // Each table step is followed by its table's generator step.
            ASSERT_LT(i + 1, d.steps.size());
            // The step after a table must create exactly the generator that the schema derives for
            // that table, so a new table is not left without its number source.
            EXPECT_EQ(d.steps[i + 1].kind, StepKind::Generator);
            EXPECT_EQ(d.steps[i + 1].generator, d.table(s.table)->generatorName());
            break;
        case StepKind::Generator:
            ++generators;
            break;
        case StepKind::View:
            ++views;
            EXPECT_NE(d.view(s.view), nullptr) << s.number;
            break;
        case StepKind::Settings:
            ++settings;
            // A settings step names its target in the same field as table and column steps, and
            // that target has to be CONFIG.
            EXPECT_EQ(s.table, "CONFIG") << s.number;
            break;
        }
    }
    // The five counts below cover each kind of step: 1 + 1 + 8 + 8 + 83 = 101, the size asserted
    // at the top.
    EXPECT_EQ(views, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(tables, 8);
    EXPECT_EQ(generators, 8);
    EXPECT_EQ(columns, 83);
    // The set keeps each table once, so the 83 column steps are spread over 27 different tables.
    EXPECT_EQ(columnTables.size(), 27);

    // The list is indexed from zero, so index 63 holds the 64th step and index 9 the 10th.
    const UpgradeStep &s64 = d.steps[63];
    EXPECT_EQ(s64.table + "." + s64.column + " " + s64.type, "CONFIG.SENHAMASTER VARCHAR(128)");
    const UpgradeStep &s10 = d.steps[9];
    EXPECT_EQ(s10.table + "." + s10.column + " " + s10.type, "IPRODMOV.IDOS INTEGER");
}

TEST(Schema, TableStepsLeaveOutTheColumnsOfLaterSteps)
{
    const Description &d = description();
    // One table step: its position counted from 1, the table it creates, the columns that later
    // steps add to that table, and the number of columns its CREATE TABLE must then contain.
    struct Case { int step; QString table; QStringList later; int created; };
    const QList<Case> cases = {
        {5, "OSHORAS", {"TIPO"}, 14},
        {17, "NFEMITENTE", {"FONTETRIB"}, 47},
        {37, "IVENDAS2", {}, 9},
        {51, "OSIMAGENS", {}, 7},
        {58, "IPREVENDA2", {}, 9},
        {61, "OSHIST", {}, 7},
        {73, "RECARGAS", {}, 22},
        {87, "IVENDASFLEX", {}, 14},
    };
    for (const Case &c : cases) {
        const UpgradeStep &s = d.steps[c.step - 1];
        ASSERT_EQ(s.kind, StepKind::Table) << c.step;
        EXPECT_EQ(s.table, c.table);
        // The argument is the zero-based position of the table step. For step 5 the answer is
        // TIPO: had OSHORAS been created with it, the later column step would try to add a column
        // that already exists.
        EXPECT_EQ(d.columnsAddedAfter(c.step - 1), c.later) << c.step;
        const QString sql = createTableSql(*d.table(c.table), c.later);
        // Columns are separated by a comma and a line break, so the separators plus one give the
        // columns: OSHIST has 6 separators and 7 columns.
        EXPECT_EQ(sql.count(",\n") + 1, c.created) << sql.toStdString();
        // The two spaces before and the one after make the search match a whole column name at the
        // start of its line, so a longer name that merely contains it is not taken for it.
        for (const QString &col : c.later)
            EXPECT_FALSE(sql.contains("  " + col + " ")) << sql.toStdString();
    }
    // Without a second argument no column is left out. The text fixes the layout as well: two
    // spaces of indent, NOT NULL on the key alone and no semicolon at the end.
    EXPECT_EQ(createTableSql(*d.table("OSHIST")),
              "CREATE TABLE OSHIST (\n"
              "  IDOSHIST INTEGER NOT NULL,\n"
              "  EMPRESA INTEGER,\n"
              "  IDORDEM INTEGER,\n"
              "  SITUACAO VARCHAR(30),\n"
              "  DATA DATE,\n"
              "  HORA VARCHAR(10),\n"
              "  USUARIO VARCHAR(30)\n"
              ")");
}

TEST(Schema, ViewsAndTriggersAreWholeStatements)
{
    const Description &d = description();
    QStringList views;
    for (const View &v : d.views) {
        views << v.name;
        EXPECT_TRUE(v.sql.startsWith("CREATE VIEW " + v.name)) << v.sql.toStdString();
    }
    // The order is part of the check, and the 11 names are the 11 views counted in the statement
    // total below.
    EXPECT_EQ(views, (QStringList{"VICLICONTR", "VICLIVEND", "VIPRODMOV", "VIPRODSERIE", "VIPRODVEND",
                                  "HISTCOMPRACLI", "VENDAS_MES", "CONTASARECPLANOCONTA",
                                  "CONTASAPAGPLANOCONTA", "CONTASRECPLANOCONTA", "CONTASPAGPLANOCONTA"}));
    ASSERT_EQ(d.triggers.size(), 1);
    EXPECT_TRUE(d.triggers[0].sql.startsWith("CREATE TRIGGER IPRODMOV_QTDEDISP FOR IPRODMOV"));
    // Ending in END shows that the body was read to its close. Trailing white space is tolerated.
    EXPECT_TRUE(d.triggers[0].sql.trimmed().endsWith("END"));

    const QStringList all = createSchemaStatements(d);
    // 83 tables, 83 primary keys, two statements for each of the 80 tables with a generator, 11
    // views and the trigger: 338 statements.
    EXPECT_EQ(all.size(), 83 + 83 + 2 * 80 + 11 + 1);
    EXPECT_TRUE(all.first().startsWith("CREATE TABLE EMPRESA ("));
    // Index 83 is the first statement after the 83 CREATE TABLEs, so the keys start once the
    // tables exist and begin with the same table, EMPRESA.
    EXPECT_EQ(all[83], "ALTER TABLE EMPRESA ADD CONSTRAINT PK_EMPRESA PRIMARY KEY (IDEMPRESA)");
    EXPECT_EQ(all.last(), d.triggers[0].sql);
}

TEST(Schema, ReaderReportsFaultyTexts)
{
    // The smallest sound table. GEN gives it the generator GEN_T_ID that the steps refer to.
    // Column lines are indented, so a case adds a column by appending one more indented line.
    const QString table = "TABLE T KEY ID GEN\n  ID INTEGER NOT NULL\n  A VARCHAR(10)\n";
    // An empty problem means that the texts must parse cleanly. Otherwise it is a fragment of the
    // message expected.
    struct Case { const char *what; QString schema; QString upgrade; QString problem; };
    const QList<Case> cases = {
        {"sound", table, "1 COLUMN T A VARCHAR(10)\n2 GENERATOR GEN_T_ID\n", QString()},
        {"step type differs", table, "1 COLUMN T A VARCHAR(20)\n", "is VARCHAR(10) in the schema, VARCHAR(20) in the step"},
        {"step column missing", table, "1 COLUMN T B INTEGER\n", "T.B is not in the schema"},
        {"step table missing", table, "1 TABLE U\n", "table U is not in the schema"},
        {"step generator missing", table, "1 GENERATOR GEN_U_ID\n", "generator GEN_U_ID is not in the schema"},
        {"step view missing", table, "1 VIEW V\n", "view V is not in the schema"},
        {"numbers skipped", table, "1 COLUMN T A VARCHAR(10)\n5 GENERATOR GEN_T_ID\n", QString()},
        {"steps out of order", table, "2 GENERATOR GEN_T_ID\n1 COLUMN T A VARCHAR(10)\n", "numbered in increasing order"},
        {"number repeated", table, "1 COLUMN T A VARCHAR(10)\n1 GENERATOR GEN_T_ID\n", "numbered in increasing order"},
        {"step zero", table, "0 GENERATOR GEN_T_ID\n", "numbered in increasing order"},
        {"duplicate column", table + "  A INTEGER\n", "", "duplicate column T.A"},
        {"unknown type", table + "  B TEXT\n", "", "bad column line"},
        {"varchar without size", table + "  B VARCHAR\n", "", "bad column line"},
        {"key not first", "TABLE T KEY ID\n  A INTEGER\n  ID INTEGER NOT NULL\n", "", "must be the first column"},
        {"key nullable", "TABLE T KEY ID\n  ID INTEGER\n", "", "must be the first column"},
        {"name pasted with SQL", "TABLE T;DROP KEY ID\n  ID INTEGER NOT NULL\n", "", "bad name"},
        {"view statement for another name", table + "VIEW V\n  CREATE VIEW W AS SELECT ID FROM T\n", "",
         "does not begin with \"CREATE VIEW V\""},
        {"added column NOT NULL", table + "  B INTEGER NOT NULL\n", "1 COLUMN T B INTEGER\n", "cannot be added NOT NULL"},
    };
    for (const Case &c : cases) {
        const Description d = parse(c.schema, c.upgrade);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(d.problems.isEmpty()) << c.what << ": " << d.problems.join('\n').toStdString();
        } else {
            // Only the fragment has to appear, so one fault may cause further messages without
            // failing the case.
            EXPECT_TRUE(d.problems.join('\n').contains(c.problem))
                << c.what << ": " << d.problems.join('\n').toStdString();
        }
    }
}

TEST(Schema, NormalisedTypes)
{
    EXPECT_EQ(normaliseType("varchar( 20 )"), "VARCHAR(20)");
    EXPECT_EQ(normaliseType("double   precision"), "DOUBLE PRECISION");
    // An empty result means the type is refused. Zero and 40000 lie outside the sizes accepted,
    // and BLOB is not among the types the schema may use.
    EXPECT_EQ(normaliseType("VARCHAR(0)"), "");
    EXPECT_EQ(normaliseType("VARCHAR(40000)"), "");
    EXPECT_EQ(normaliseType("BLOB"), "");
}
