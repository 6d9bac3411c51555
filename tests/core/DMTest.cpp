// The data modules on a database with the whole schema: the catalogue of datasets with
// their update objects, and the datasets with texts and computed fields of their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>

#include "DM.h"
#include "DbError.h"
#include "Query.h"
#include "Schema.h"
#include "TestDb.h"

using db::Query;

namespace {

// Gives each test a fresh database with the whole schema and rebuilds the global DM and DM_OS on
// it. DM is created and connected first, since DM_OS is made from it; TearDown goes the other way
// round, and the database behind m_db goes last, with the fixture itself.
class DataModules : public testing::Test {
protected:
    void SetUp() override
    {
        m_db = TestDb::withSchema();
        DM = new TDM;
        DM->Database->setDatabaseName(m_db->path());
        DM->Database->connect();
        DM_OS = new TDM_OS(DM);
    }

    void TearDown() override
    {
        delete DM_OS;
        DM_OS = nullptr;
        DM->Database->disconnect();
        delete DM;
    }

    // Runs on DM's own transaction, as scalar does, so a test reads back what it wrote without a
    // commit.
    static void exec(const QString &sql, const QVariantMap &params = {}) { Query::exec(DM->Transaction, sql, params); }
    static QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        return Query::scalar(DM->Transaction, sql, params);
    }

    std::unique_ptr<TestDb> m_db;
};

// A value of the field's type, different for each n.
QVariant sample(const db::FieldDef &f, int n)
{
    // n doubles as the day of January and the minute, so it must lie between 1 and 31. For 3 the
    // result is 3, 3.25, 3 January 2026, 10:03 on that day, or '3'. Text is cut to the field's
    // size, so in a one-character column values differ only while n has a single digit: 12 and 13
    // would both give '1'.
    switch (f.type) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::BigInt: return qint64(n);
    case db::FieldType::Double: return n + 0.25;
    case db::FieldType::Date: return QDate(2026, 1, n);
    case db::FieldType::Timestamp: return QDateTime(QDate(2026, 1, n), QTime(10, n));
    default: return QString::number(n).left(f.size);
    }
}

struct Entry {
    DatasetEntry e;
    db::Dataset *ds;
};

// Joins both catalogues, looking each name up in its own module. DM and DM_OS have to exist, so it
// can be called only while a test is running.
QList<Entry> everyTableDataset()
{
    QList<Entry> out;
    for (const DatasetEntry &e : TDM::catalogue())
        out << Entry{e, DM->dataset(QString::fromLatin1(e.name))};
    for (const DatasetEntry &e : TDM_OS::catalogue())
        out << Entry{e, DM_OS->dataset(QString::fromLatin1(e.name))};
    return out;
}

} // namespace

// Takes each catalogued dataset through insert, refresh, update and delete, and reads the table
// directly after each write, so that a dataset agreeing only with itself does not pass. The values
// 2, 3 and 4 mark the stages of the row's life.
TEST_F(DataModules, EveryDatasetOpensEmptyAndEveryTableDatasetWritesItsTable)
{
    // Every dataset with a text opens on the empty database.
    QList<db::Dataset *> all = DM->datasets();
    all += DM_OS->datasets();
    int opened = 0;
    for (db::Dataset *ds : all) {
        SCOPED_TRACE(ds->objectName().toStdString());
        // A dataset without a text has nothing to open until one is set, so it stays out of the
        // count below.
        if (ds->sql().isEmpty())
            continue;
        ASSERT_NO_THROW(ds->open());
        EXPECT_EQ(ds->recordCount(), 0);
        ++opened;
    }
    // Besides the catalogued datasets, exactly four others must have a text. Adding or dropping
    // one outside the catalogues means changing this number.
    EXPECT_EQ(opened, TDM::catalogue().size() + TDM_OS::catalogue().size() + 4);

    for (const Entry &x : everyTableDataset()) {
        const QString table = QString::fromLatin1(x.e.table);
        const QString key = QString::fromLatin1(x.e.key);
        SCOPED_TRACE(QString("%1 on %2").arg(x.e.name, table).toStdString());
        ASSERT_NE(x.ds, nullptr);
        db::Dataset &ds = *x.ds;

        // The update object and the generator agree with the schema.
        const schema::Table *t = schema::description().table(table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(ds.updateTable(), table);
        EXPECT_EQ(ds.keyField(), t->key);
        EXPECT_EQ(ds.generator(), t->generatorName());
        EXPECT_EQ(x.e.generator, t->generator);
        for (const schema::Column &c : t->columns)
            EXPECT_TRUE(ds.hasField(c.name)) << c.name.toStdString();
        EXPECT_TRUE(ds.fieldDef(key)->required);

        // A new row: the key from the generator, or supplied by the writer; every other
        // required field filled; one more column to see it come back.
        ds.append();
        // Without a generator nothing fills the key, so the test plays the writer. 41 can serve
        // each such table because the row is deleted at the end of the pass.
        if (!x.e.generator)
            ds.setValue(key, 41);
        QString column;
        for (const schema::Column &c : t->columns) {
            if (c.name == key)
                continue;
            if (column.isEmpty())
                column = c.name;
            // The filler 9 differs from the values 2, 3 and 4 used for the watched column. If that
            // column is itself required, its 9 is overwritten below.
            if (ds.fieldDef(c.name)->required)
                ds.setValue(c.name, sample(*ds.fieldDef(c.name), 9));
        }
        ASSERT_FALSE(column.isEmpty());
        ds.setValue(column, sample(*ds.fieldDef(column), 2));
        // gen_id with step 0 reads the generator without advancing it, so the key about to be
        // drawn is that value plus one, however many keys earlier entries used. As this runs after
        // append and before post, it also requires that post draws the key; one drawn by append
        // would leave next too high by one.
        const qint64 next = x.e.generator
            ? scalar(QString("select gen_id(%1, 0) from rdb$database").arg(ds.generator())).toLongLong() + 1 : 41;
        ASSERT_NO_THROW(ds.post());
        const qint64 id = ds.asInteger(key);
        EXPECT_EQ(id, next);
        const QString where = QString(" from %1 where %2 = :id").arg(table, key);
        EXPECT_EQ(scalar("select " + column + where, {{"id", id}}), ds.value(column));

        // Refresh reads what the table holds now.
        const QVariant changed = sample(*ds.fieldDef(column), 3);
        // Changes the row behind the dataset's back, so the new value can reach it only through
        // the refresh.
        exec(QString("update %1 set %2 = :v where %3 = :id").arg(table, column, key), {{"v", changed}, {"id", id}});
        ds.refresh();
        EXPECT_EQ(ds.value(column), changed);

        // Modify by the old key, then delete.
        ds.edit();
        ds.setValue(column, sample(*ds.fieldDef(column), 4));
        ASSERT_NO_THROW(ds.post());
        EXPECT_EQ(scalar("select " + column + where, {{"id", id}}), sample(*ds.fieldDef(column), 4));
        ASSERT_NO_THROW(ds.remove());
        EXPECT_EQ(scalar("select count(*)" + where, {{"id", id}}).toInt(), 0);
        EXPECT_TRUE(ds.isEmpty());
    }
    DM->Transaction->commitRetaining();
}

TEST_F(DataModules, FieldsCarryTheirDisplaySettingsAndMasks)
{
    // Format and mask are both compared in every case, so a stray mask on a currency field fails
    // just as a missing format does.
    struct Case { db::Dataset *ds; QString field; QString format; QString mask; };
    const QList<Case> cases = {
        {DM->VendasQuery, "TOTALVENDA", "currency", ""},
        {DM->VendasQuery, "TOTALDESC", "currency", ""},
        {DM->VendasQuery, "TOTALFRETE", "currency", ""},
        {DM->VendasQuery, "TOTALIPI", "currency", ""},
        {DM->VendasQuery, "TOTALICMSST", "currency", ""},
        {DM_OS->OSProdQuery, "VALOR", "currency", ""},
        {DM_OS->OSProdQuery, "VALORTOTAL", "currency", ""},
        {DM_OS->OSServQuery, "VALOR", "currency", ""},
        {DM_OS->OSServQuery, "VALORTOTAL", "currency", ""},
        {DM_OS->OSServTercQuery, "VALOR", "currency", ""},
        {DM_OS->OSServTercQuery, "VALORTOTAL", "currency", ""},
        {DM_OS->OSHorasQuery, "VALORHORA", "currency", ""},
        {DM_OS->OSHorasQuery, "VALORTOT", "currency", ""},
        {DM->ContasRecQuery, "PARCELA", "", "99/99;1;_"},
        {DM->ContasPagQuery, "PARCELA", "", "99/99;1;_"},
        {DM_OS->OSQuery, "HORAINI", "", "!99:99;1; "},
        {DM_OS->OSQuery, "HORAFIN", "", "!99:99;1; "},
    };
    for (int pass = 0; pass < 2; ++pass) {   // and again after a screen set its own text
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1.%2").arg(c.ds->objectName(), c.field).toStdString());
            if (pass == 1) {
                // The second pass swaps in a plain select over the same table. The settings must
                // survive that, so they have to hang on the dataset and the field name, not on the
                // original text.
                c.ds->close();
                c.ds->setSQL(QString("select * from %1 where 1 = 1").arg(c.ds->updateTable()));
            }
            // VendasQuery comes up five times running and is not closed in between during the
            // first pass, so open must also cope with a dataset that is already open.
            c.ds->open();
            ASSERT_NE(c.ds->fieldDef(c.field), nullptr);
            EXPECT_EQ(c.ds->fieldDef(c.field)->displayFormat, c.format);
            EXPECT_EQ(c.ds->fieldDef(c.field)->editMask, c.mask);
        }
    }
    DM->TabelaNCMQuery->open();
    EXPECT_TRUE(DM->TabelaNCMQuery->fieldDef("NCM")->required);
    EXPECT_FALSE(DM->TabelaNCMQuery->fieldDef("EX")->required);
}

TEST_F(DataModules, CustomersCountTheirContracts)
{
    exec("insert into CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO) values (1, 1, '0001', 'Sem contrato')");
    exec("insert into CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO) values (2, 1, '0002', 'Com dois')");
    exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, NUMERO) values (1, 2, 'A')");
    exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, NUMERO) values (2, 2, 'B')");
    // Customer 99 does not exist: this contract must neither add a row nor enter another
    // customer's count.
    exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, NUMERO) values (3, 99, 'C')");
    // The inserts chose their own keys; from 2 the generator gives 3 to the customer added later.
    exec("set generator GEN_CLIENTES_ID to 2");
    db::Dataset *cli = DM->CliQuery;
    cli->open();
    ASSERT_EQ(cli->recordCount(), 2);
    ASSERT_TRUE(cli->locate("IDCLIENTE", 1));
    // Having no contracts must read as 0 and not as null, so null is checked apart from the
    // number.
    EXPECT_FALSE(cli->isNull("TOTCONTRATOS"));
    EXPECT_EQ(cli->asInteger("TOTCONTRATOS"), 0);
    ASSERT_TRUE(cli->locate("IDCLIENTE", 2));
    EXPECT_EQ(cli->asInteger("TOTCONTRATOS"), 2);

    // The count is never written; saving the customer leaves the contracts alone.
    cli->edit();
    cli->setValue("RAZAO", "Com dois contratos");
    cli->post();
    EXPECT_EQ(cli->asInteger("TOTCONTRATOS"), 2);
    EXPECT_EQ(scalar("select RAZAO from CLIENTES where IDCLIENTE = 2").toString(), "Com dois contratos");

    // A new customer shows no contracts once saved; a refresh recounts.
    cli->append();
    cli->setValue("RAZAO", "Novo");
    cli->post();
    EXPECT_EQ(cli->asInteger("IDCLIENTE"), 3);
    EXPECT_FALSE(cli->isNull("TOTCONTRATOS"));
    EXPECT_EQ(cli->asInteger("TOTCONTRATOS"), 0);
    exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE, NUMERO) values (4, 3, 'D')");
    cli->refresh();
    EXPECT_EQ(cli->asInteger("TOTCONTRATOS"), 1);
}

TEST_F(DataModules, ReceivablesCountDaysOverdueToToday)
{
    // Due dates are set relative to today, so the expected days do not age. Only an amount still
    // 'a Receber' and due before today counts: 400 days back gives 400, while one due today or
    // later, received, cancelled or undated gives 0.
    const QDate hoje = QDate::currentDate();
    struct Case { int id; QVariant vencto; QString situacao; qint64 dias; };
    const QList<Case> cases = {
        {1, hoje, "a Receber", 0},
        {2, hoje.addDays(-1), "a Receber", 1},
        {3, hoje.addDays(-400), "a Receber", 400},
        {4, hoje.addDays(-10), "Recebida", 0},
        {5, hoje.addDays(-10), "Cancelada", 0},
        {6, hoje.addDays(1), "a Receber", 0},
        {7, QVariant(), "a Receber", 0},
    };
    for (const Case &c : cases)
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, DATAVENCTO, VALOR) values (:id, 1, :s, :v, 10)",
             {{"id", c.id}, {"s", c.situacao}, {"v", c.vencto}});
    db::Dataset *rec = DM->ContasRecQuery;
    rec->open();
    ASSERT_EQ(rec->recordCount(), cases.size());
    for (const Case &c : cases) {
        ASSERT_TRUE(rec->locate("IDCONTAREC", c.id));
        EXPECT_FALSE(rec->isNull("DIAS_ATRAZO")) << "receivable " << c.id;
        EXPECT_EQ(rec->asInteger("DIAS_ATRAZO"), c.dias) << "receivable " << c.id;
    }

    // Received while on screen: no longer overdue, and the computed value is not written.
    ASSERT_TRUE(rec->locate("IDCONTAREC", 3));
    rec->edit();
    // Row 3 stood at 400 days. The field must fall to 0 as soon as SITUACAO changes, before the
    // post, so it has to follow the values on screen and not those fetched.
    rec->setValue("SITUACAO", "Recebida");
    EXPECT_EQ(rec->asInteger("DIAS_ATRAZO"), 0);
    rec->post();
    EXPECT_EQ(rec->asInteger("DIAS_ATRAZO"), 0);
    EXPECT_EQ(scalar("select SITUACAO from CONTASREC where IDCONTAREC = 3").toString(), "Recebida");

    // A screen's own text over the same columns keeps the computed field.
    rec->setSQL("select * from CONTASREC where EMPRESA = :pempresa and IDCONTAREC = 2");
    // The parameter belongs to the new text, so it is set after setSQL and before open. Row 2 fell
    // due yesterday, hence the 1 expected below.
    rec->setParam("pempresa", 1);
    rec->open();
    EXPECT_EQ(rec->asInteger("DIAS_ATRAZO"), 1);
}

TEST_F(DataModules, StoreCreditPlansWithTheirInstalments)
{
    const QDate d = QDate(2026, 3, 10);
    exec("insert into CREDIARIO (IDCREDIARIO, EMPRESA, NOMECLIENTE, SITUACAO) values (1, 1, 'Ana', 'Aberto')");
    exec("insert into CREDIARIO (IDCREDIARIO, EMPRESA, NOMECLIENTE, SITUACAO) values (2, 1, 'Bia', 'Aberto')");
    exec("insert into CREDIARIO (IDCREDIARIO, EMPRESA, NOMECLIENTE, SITUACAO) values (3, 1, 'Caio', 'Aberto')");
    struct Parcela { int id; int plano; const char *situacao; QDate vencto; double valor; };
    const QList<Parcela> parcelas = {
        {10, 1, "Recebida", d, 30},
        {11, 1, "a Receber", d.addMonths(1), 31},
        {12, 1, "a Receber", d.addDays(5), 32},   // due earlier, but a later instalment
        {13, 2, "Recebida", d, 40},
        {14, 2, "Recebida", d.addMonths(1), 41},
        {15, 0, "a Receber", d, 50},               // an ordinary receivable
    };
    for (const Parcela &p : parcelas)
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, IDCREDIARIO, SITUACAO, DATAVENCTO, VALOR) "
             "values (:id, 1, :plano, :s, :v, :valor)",
             {{"id", p.id}, {"plano", p.plano}, {"s", QString::fromUtf8(p.situacao)}, {"v", p.vencto}, {"valor", p.valor}});

    db::Dataset *cred = DM->CrediarioQuery;
    cred->open();
    ASSERT_EQ(cred->recordCount(), 2);   // the plan without instalments is not listed
    ASSERT_TRUE(cred->locate("IDCREDIARIO", 1));
    // COUNT takes in the received instalment as well. DATAVENCTO and VALOR come from instalment
    // 11, the first still open, due 10 April for 31, and not from 12, due 15 March for 32.
    EXPECT_EQ(cred->asInteger("COUNT"), 3);
    EXPECT_EQ(cred->asDate("DATAVENCTO"), d.addMonths(1));
    EXPECT_EQ(cred->asFloat("VALOR"), 31);
    ASSERT_TRUE(cred->locate("IDCREDIARIO", 2));
    EXPECT_EQ(cred->asInteger("COUNT"), 2);
    EXPECT_TRUE(cred->isNull("DATAVENCTO"));
    EXPECT_TRUE(cred->isNull("VALOR"));

    // Saving a plan writes CREDIARIO alone; the refresh brings the computed values back.
    ASSERT_TRUE(cred->locate("IDCREDIARIO", 1));
    cred->edit();
    cred->setValue("OBS", "renegociado");
    // VALOR is computed here, so the dataset accepts 999 but must not write it; after the post it
    // shows 31 again and receivable 11 is unchanged.
    cred->setValue("VALOR", 999);
    cred->post();
    EXPECT_EQ(cred->asFloat("VALOR"), 31);
    EXPECT_EQ(cred->asInteger("COUNT"), 3);
    EXPECT_EQ(scalar("select OBS from CREDIARIO where IDCREDIARIO = 1").toString(), "renegociado");
    EXPECT_EQ(scalar("select VALOR from CONTASREC where IDCONTAREC = 11").toDouble(), 31);
}

TEST_F(DataModules, ChequesWithTheirLatestHistoryAndSlipsWithTheirSlipRow)
{
    // The columns are IDGRUPO, DESCRICAO, TIPO2 and EMPRESA. Receivable 3 belongs to company 1 and
    // must stay out of the cheque list, although company 2's Dinheiro carries a cheque TIPO2.
    const QList<QStringList> especies = {
        {"1", "Cheque", "Cheque (a Prazo)", "1"},
        {"2", "Cheque", "Cheque (a Prazo)", "1"},     // the same kind twice lists a cheque once
        {"3", "Cheque Vista", "Cheque (a Vista)", "1"},
        {"4", "Dinheiro", "Dinheiro (a Vista)", "1"},
        {"5", "Boleto", "Boleto (a Prazo)", "1"},
        {"6", "Dinheiro", "Cheque (a Prazo)", "2"},   // another company's kind of that name
    };
    for (const QStringList &e : especies)
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, TIPO2, EMPRESA) values (:id, :d, 'ES', :t2, :emp)",
             {{"id", e[0].toInt()}, {"d", e[1]}, {"t2", e[2]}, {"emp", e[3].toInt()}});
    struct Rec { int id; const char *especie; };
    for (const Rec &r : QList<Rec>{{1, "Cheque"}, {2, "Cheque Vista"}, {3, "Dinheiro"}, {4, "Boleto"}, {5, "Boleto"}})
        exec("insert into CONTASREC (IDCONTAREC, EMPRESA, SITUACAO, ESPECIE) values (:id, 1, 'a Receber', :e)",
             {{"id", r.id}, {"e", QString::fromUtf8(r.especie)}});
    const QDateTime t0(QDate(2026, 2, 1), QTime(9, 0));
    exec("insert into HISTORICOCHEQUES (CODIGO, IDCHEQUE, DATA, STATUS) values (1, 1, :d, 'Depositado')", {{"d", t0.addDays(2)}});
    exec("insert into HISTORICOCHEQUES (CODIGO, IDCHEQUE, DATA, STATUS) values (2, 1, :d, 'Devolvido')", {{"d", t0.addDays(5)}});
    // This entry has the highest CODIGO but the earliest DATA, so choosing the latest history by
    // code instead of by date would give 'Recebido' where 'Devolvido' is expected.
    exec("insert into HISTORICOCHEQUES (CODIGO, IDCHEQUE, DATA, STATUS) values (3, 1, :d, 'Recebido')", {{"d", t0}});
    exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, NOSSONUMERO, SITUACAO2) values (7, 4, 123, 'Novo')");

    db::Dataset *ch = DM->ContasRecChequeQuery;
    ch->open();
    ASSERT_EQ(ch->recordCount(), 2);
    ASSERT_TRUE(ch->locate("IDCONTAREC", 1));
    EXPECT_EQ(ch->asString("HIST_STATUS"), "Devolvido");
    EXPECT_EQ(ch->asDateTime("HIST_DATA"), t0.addDays(5));
    ASSERT_TRUE(ch->locate("IDCONTAREC", 2));
    EXPECT_TRUE(ch->isNull("HIST_STATUS"));
    EXPECT_TRUE(ch->isNull("HIST_DATA"));
    EXPECT_EQ(ch->fieldDef("HIST_STATUS")->type, db::FieldType::String);
    EXPECT_EQ(ch->fieldDef("HIST_STATUS")->size, 30);
    EXPECT_EQ(ch->fieldDef("HIST_DATA")->type, db::FieldType::Timestamp);
    EXPECT_TRUE(ch->hasField("CH_NUMERO"));

    db::Dataset *blt = DM->ContasRecBoletosQuery;
    blt->open();
    ASSERT_EQ(blt->recordCount(), 2);
    ASSERT_TRUE(blt->locate("IDCONTAREC", 4));
    EXPECT_EQ(blt->asInteger("IDBOLETO"), 7);
    // Both tables have an IDCONTAREC, so the slip row's own comes under the name IDCONTAREC1. It
    // is null for receivable 5, which has no slip row yet but is still listed.
    EXPECT_EQ(blt->asInteger("IDCONTAREC1"), 4);
    EXPECT_EQ(blt->asInteger("NOSSONUMERO"), 123);
    EXPECT_EQ(blt->asString("SITUACAO2"), "Novo");
    ASSERT_TRUE(blt->locate("IDCONTAREC", 5));   // no slip row yet
    EXPECT_TRUE(blt->isNull("IDBOLETO"));
    EXPECT_TRUE(blt->isNull("IDCONTAREC1"));
    // Goes by the schema, so a column added to CONTASREC_BOLETOS must also reach this dataset.
    for (const schema::Column &c : schema::description().table("CONTASREC_BOLETOS")->columns)
        EXPECT_TRUE(blt->hasField(c.name == "IDCONTAREC" ? "IDCONTAREC1" : c.name)) << c.name.toStdString();
}

TEST_F(DataModules, HomePanelDatasetsHoldTheirNarrowFieldSets)
{
    DM->ContasRecDiaQuery->open();
    // The lists are compared whole and in order, so an extra, missing or moved field fails.
    EXPECT_EQ(DM->ContasRecDiaQuery->fieldNames(), (QStringList{"IDCONTAREC", "SITUACAO", "DATACAD", "DATAVENCTO", "VALOR",
                                                                "CLIENTE", "GRUPO", "ESPECIE", "EMPRESA"}));
    DM->ContasPagDiaQuery->open();
    EXPECT_EQ(DM->ContasPagDiaQuery->fieldNames(), (QStringList{"IDCONTAPAG", "SITUACAO", "DATACAD", "DATAVENCTO", "VALOR",
                                                                "FORNECEDOR", "GRUPO", "ESPECIE", "EMPRESA"}));
}

int main(int argc, char **argv)
{
    // No widget is created in these tests, so a QCoreApplication is enough and they can run
    // without a display.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
