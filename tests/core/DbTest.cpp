#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "Dataset.h"
#include "Database.h"
#include "DocumentTransaction.h"
#include "Query.h"
#include "TestDb.h"
#include "Transaction.h"

using namespace db;

namespace {

// A small table with a generator, like every table of the schema.
std::unique_ptr<TestDb> itemsDb()
{
    auto t = TestDb::empty();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "create table ITENS (IDITEM integer not null, DESCRICAO varchar(100), VALOR double precision, "
                    "DATA date, MOMENTO timestamp, QTDE integer)");
    Query::exec(tr, "create generator GEN_ITENS_ID");
    tr->commit();
    d->disconnect();
    return t;
}

std::unique_ptr<Dataset> itemsDataset(Database *d)
{
    auto ds = std::make_unique<Dataset>(d, d->defaultTransaction());
    ds->setObjectName("ItensQuery");
    ds->setSQL("select * from ITENS order by IDITEM");
    ds->setUpdateTable("ITENS", "IDITEM", "GEN_ITENS_ID");
    return ds;
}

qint64 countItems(Database *d)
{
    return Query::scalar(d->defaultTransaction(), "select count(*) from ITENS").toLongLong();
}

} // namespace

TEST(Dataset, EmptyKeyTakesNextGeneratorValueAndTwoWorkstationsGetDifferentKeys)
{
    auto t = itemsDb();
    auto a = t->connect();
    auto b = t->connect();
    auto da = itemsDataset(a.get());
    auto dbs = itemsDataset(b.get());
    da->open();
    dbs->open();
    da->append();
    da->setValue("DESCRICAO", "primeiro");
    dbs->append();
    dbs->setValue("DESCRICAO", "segundo");
    da->post();
    dbs->post();
    EXPECT_EQ(da->asInteger("IDITEM"), 1);
    EXPECT_EQ(dbs->asInteger("IDITEM"), 2);
    a->defaultTransaction()->commitRetaining();
    b->defaultTransaction()->commitRetaining();
    EXPECT_EQ(countItems(a.get()), 2);
}

TEST(Dataset, CommitRetainingKeepsDatasetsOpenAndPositioned)
{
    auto t = itemsDb();
    auto d = t->connect();
    auto ds = itemsDataset(d.get());
    ds->open();
    for (const char *s : {"a", "b", "c"}) {
        ds->append();
        ds->setValue("DESCRICAO", s);
        ds->post();
    }
    ds->first();
    ds->next();
    d->defaultTransaction()->commitRetaining();
    EXPECT_TRUE(ds->active());
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->asString("DESCRICAO"), "b");
    ds->edit();
    ds->setValue("DESCRICAO", "b2");
    ds->post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(Query::scalar(d->defaultTransaction(), "select DESCRICAO from ITENS where IDITEM = 2").toString(), "b2");
}

TEST(Dataset, RollbackRetainingDiscardsWhatWasPostedSinceLastCommit)
{
    auto t = itemsDb();
    auto d = t->connect();
    auto ds = itemsDataset(d.get());
    ds->open();
    ds->append();
    ds->setValue("DESCRICAO", "fica");
    ds->post();
    d->defaultTransaction()->commitRetaining();
    ds->append();
    ds->setValue("DESCRICAO", "some");
    ds->post();
    ds->first();
    ds->edit();
    ds->setValue("DESCRICAO", "alterado");
    ds->post();
    d->defaultTransaction()->rollbackRetaining();
    ds->close();
    ds->open();
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->asString("DESCRICAO"), "fica");
}

TEST(Dataset, UpdateOfRowHeldByAnotherWorkstationFailsAtOnceAsRowInUse)
{
    auto t = itemsDb();
    auto a = t->connect();
    auto da = itemsDataset(a.get());
    da->open();
    da->append();
    da->setValue("DESCRICAO", "x");
    da->post();
    a->defaultTransaction()->commitRetaining();
    da->edit();
    da->setValue("DESCRICAO", "em edição em A");
    da->post(); // posted, not committed

    auto b = t->connect();
    auto dbs = itemsDataset(b.get());
    dbs->open();
    dbs->edit();
    dbs->setValue("DESCRICAO", "B tenta");
    try {
        dbs->post();
        FAIL() << "expected a lock conflict";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRowInUse()) << e.message().toStdString();
        EXPECT_FALSE(e.isInvalidDate());
    }
    // a failed post leaves the dataset in its state
    EXPECT_EQ(dbs->state(), DatasetState::Edit);
    EXPECT_EQ(dbs->asString("DESCRICAO"), "B tenta");
    // the same conflict through a plain statement
    try {
        Query::exec(b->defaultTransaction(), "delete from ITENS");
        FAIL() << "expected a lock conflict";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRowInUse());
    }
}

// Another workstation deletes or changes the key of a row meanwhile: saving or deleting it
// here fails, and what was typed stays in the dataset.
TEST(Dataset, SaveOrDeleteOfARowGoneElsewhereFailsAndKeepsWhatWasTyped)
{
    auto t = itemsDb();
    auto a = t->connect();
    auto b = t->connect();
    Query::exec(b->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (1, 'um')");
    Query::exec(b->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (2, 'dois')");
    b->defaultTransaction()->commitRetaining();
    auto ds = itemsDataset(a.get());
    ds->open();
    Query::exec(b->defaultTransaction(), "delete from ITENS");
    b->defaultTransaction()->commitRetaining();

    ds->edit();
    ds->setValue("DESCRICAO", "digitado");
    try {
        ds->post();
        FAIL() << "an edit of a deleted row must not pass as saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRowGone());
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("excluído ou alterado em outro terminal"))) << e.what();
    }
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->asString("DESCRICAO"), "digitado");
    ds->cancel();
    ds->last();
    EXPECT_THROW(ds->remove(), DbError);
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(countItems(a.get()), 0);
}

// A field marked required is named when left empty, before the engine sees the row; a new
// row's key comes from the generator even when one was typed.
TEST(Dataset, RequiredFieldIsNamedAndTheGeneratorGivesEveryNewKey)
{
    auto t = itemsDb();
    auto d = t->connect();
    Query::exec(d->defaultTransaction(), "set generator GEN_ITENS_ID to 40");
    auto ds = itemsDataset(d.get());
    ds->open();
    ds->fieldDef("DESCRICAO")->required = true;
    for (const QVariant &vazio : {QVariant(), QVariant(QString())}) {
        ds->append();
        ds->setValue("DESCRICAO", vazio);
        try {
            ds->post();
            FAIL() << "an empty required field must not be posted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.hasCode(DbError::RequiredField));
            EXPECT_TRUE(e.message().contains("DESCRICAO")) << e.what();
        }
        EXPECT_EQ(ds->state(), DatasetState::Insert);
        ds->cancel();
    }
    ds->append();
    ds->setValue("IDITEM", 7);
    ds->setValue("DESCRICAO", "com chave digitada");
    ds->post();
    EXPECT_EQ(ds->asInteger("IDITEM"), 41);
    EXPECT_EQ(Query::scalar(d->defaultTransaction(), "select IDITEM from ITENS").toLongLong(), 41);
}

TEST(Dataset, UpdateObjectWritesOnlyTheTableColumnsFetchedUnderTheirOwnName)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "create table NOTAS (IDNOTA integer not null, IDITEM integer)");
    tr->commitRetaining();
    Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (10, 'outro')");
    Query::exec(tr, "insert into NOTAS (IDNOTA, IDITEM) values (1, 10)");
    tr->commitRetaining();
    auto ds = itemsDataset(d.get());
    // a count, a subselect reading the table itself, a renamed column and a repeated one
    ds->setSQL("select ITENS.*, (select count(*) from NOTAS N where N.IDITEM = ITENS.IDITEM) as TOTNOTAS, "
               "(select first 1 X.DESCRICAO from ITENS X where X.IDITEM <> ITENS.IDITEM) as OUTRADESC, "
               "ITENS.VALOR as VALOR2, ITENS.QTDE from ITENS order by IDITEM");
    ds->open();
    EXPECT_EQ(ds->asInteger("TOTNOTAS"), 1);
    const std::string cols = "IDITEM, DESCRICAO, VALOR, DATA, MOMENTO, QTDE";
    EXPECT_EQ(ds->insertSQL().toStdString(),
              "insert into ITENS (" + cols + ") values (:IDITEM, :DESCRICAO, :VALOR, :DATA, :MOMENTO, :QTDE)");
    EXPECT_EQ(ds->refreshSQL().toStdString(), "select " + cols + " from ITENS where IDITEM = :IDITEM");
    EXPECT_EQ(ds->modifySQL().toStdString(), "update ITENS set IDITEM = :IDITEM, DESCRICAO = :DESCRICAO, VALOR = :VALOR, "
                                             "DATA = :DATA, MOMENTO = :MOMENTO, QTDE = :QTDE where IDITEM = :OLD_IDITEM");

    ds->append();
    ds->setValue("DESCRICAO", "novo");
    ds->setValue("VALOR", 2.5);
    ds->setValue("OUTRADESC", "nunca gravado");
    ds->post();
    EXPECT_EQ(ds->asInteger("IDITEM"), 1);
    ds->edit();
    ds->setValue("QTDE", 3);
    ds->post();
    ASSERT_TRUE(ds->locate("IDITEM", 10));
    ds->remove();
    tr->commitRetaining();
    ds->close();
    ds->open();
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->asString("DESCRICAO"), "novo");
    EXPECT_EQ(ds->asFloat("VALOR"), 2.5);
    EXPECT_EQ(ds->asInteger("QTDE"), 3);
    EXPECT_TRUE(ds->isNull("OUTRADESC"));
    EXPECT_EQ(ds->asInteger("TOTNOTAS"), 0);
}

TEST(SavepointGuard, FailedActionLeavesNothingForTheNextCommitWhileEarlierRowsStay)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (1, 'antes')");
    try {
        SavepointGuard guard(tr);
        Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (2, 'metade')");
        Query::exec(tr, "update ITENS set DESCRICAO = 'estragado' where IDITEM = 1");
        Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (3, :d)", {{"d", QString(1000, 'x')}});
        guard.release();
        FAIL() << "the third statement must fail";
    } catch (const DbError &) {
    }
    {
        SavepointGuard guard(tr);
        Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (4, 'inteiro')");
        guard.release();
    }
    tr->commitRetaining();
    auto other = t->connect();
    Query q(other.get(), other->defaultTransaction());
    q.setSQL("select IDITEM, DESCRICAO from ITENS order by IDITEM");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString("DESCRICAO"), "antes");
    q.next();
    EXPECT_EQ(q.asInteger("IDITEM"), 4);
}

TEST(Query, ValuesRoundTripExactlyThroughNamedParameters)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    const QString text = QString::fromUtf8("Ação çéãõ ÂÊÔ àü º ª “aspas” – €");
    const QDate date(2026, 12, 16);
    const QDateTime moment(QDate(1999, 2, 28), QTime(23, 59, 58, 123));
    const double valor = 0.1 + 0.2;
    Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO, VALOR, DATA, MOMENTO, QTDE) values (:id, :d, :v, :dt, :m, :q)",
                {{"id", 7}, {"d", text}, {"v", valor}, {"dt", date}, {"m", moment}, {"q", QVariant()}});
    Query q(d.get(), tr);
    // repeated names, names in literals and comments are left alone
    q.setSQL("select * from ITENS where IDITEM = :ID and (:id > 0 or DESCRICAO = ':naoparam') -- :comentario\n");
    EXPECT_EQ(q.paramNames(), QStringList{"ID"});
    q.setParam("id", 7);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString("DESCRICAO"), text);
    EXPECT_EQ(q.asFloat("VALOR"), valor);
    EXPECT_EQ(q.asDate("DATA"), date);
    EXPECT_EQ(q.asDateTime("MOMENTO"), moment);
    EXPECT_FALSE(q.value("QTDE").isValid());
    EXPECT_EQ(q.value("IDITEM").metaType().id(), QMetaType::LongLong);
}

TEST(Query, TextTheDatabaseCannotHoldIsRefusedWithAClearMessage)
{
    auto t = itemsDb();
    auto d = t->connect();
    try {
        Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (1, :d)",
                    {{"d", QString::fromUtf8("sorriso \xF0\x9F\x98\x80")}});
        FAIL() << "an emoji must not be stored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isTransliteration()) << e.message().toStdString();
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(countItems(d.get()), 0);
}

TEST(Query, InvalidDateIsToldApart)
{
    auto t = itemsDb();
    auto d = t->connect();
    try {
        Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, DATA) values (1, :d)", {{"d", "31/02/2026"}});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isInvalidDate()) << e.message().toStdString();
        EXPECT_FALSE(e.isRowInUse());
    }
    // typed into a bound date field
    auto ds = itemsDataset(d.get());
    ds->open();
    ds->append();
    try {
        ds->setValue("DATA", "31/02/2026");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isInvalidDate());
    }
    // other conversion errors are not dates
    try {
        Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, QTDE) values (2, :q)", {{"q", "doze"}});
        FAIL();
    } catch (const DbError &e) {
        EXPECT_FALSE(e.isInvalidDate()) << e.message().toStdString();
    }
}

TEST(Database, DisconnectCommitsPendingWork)
{
    auto t = itemsDb();
    {
        auto d = t->connect();
        auto ds = itemsDataset(d.get());
        ds->open();
        ds->append();
        ds->setValue("DESCRICAO", "pendente");
        ds->post();
        d->disconnect();
        EXPECT_FALSE(ds->active());
    }
    auto d = t->connect();
    EXPECT_EQ(countItems(d.get()), 1);
}

namespace {

QStringList descricoes(Database *d)
{
    Query q(d, d->defaultTransaction());
    q.setSQL("select DESCRICAO from ITENS order by IDITEM");
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.asString("DESCRICAO");
    return out;
}

} // namespace

TEST(DocumentTransaction, DocumentRowsAreNeitherSeenNorCommittedByTheSharedTransactionUntilSaved)
{
    auto t = itemsDb();
    auto d = t->connect();
    auto outra = t->connect(); // another workstation
    auto lista = itemsDataset(d.get());  // another screen, on the shared transaction
    auto itens = itemsDataset(d.get());  // the document's dataset
    Query aux(d.get(), d->defaultTransaction());
    lista->open();
    itens->open();
    {
        DocumentTransaction doc(d.get(), {itens.get(), &aux});
        EXPECT_EQ(itens->transaction(), doc.transaction());
        itens->append();
        itens->setValue("DESCRICAO", "doc 1");
        itens->post();
        aux.setSQL("insert into ITENS (IDITEM, DESCRICAO) values (gen_id(GEN_ITENS_ID, 1), 'aux 1')");
        aux.execSQL();
        lista->append();
        lista->setValue("DESCRICAO", "outra tela");
        lista->post();
        d->defaultTransaction()->commitRetaining();
        EXPECT_EQ(descricoes(d.get()), QStringList{"outra tela"});
        EXPECT_EQ(descricoes(outra.get()), QStringList{"outra tela"});

        // cancel: nothing of the document is left, its dataset shows what the table holds
        itens->append();
        itens->setValue("DESCRICAO", "em digitação");
        doc.cancel();
        EXPECT_EQ(itens->state(), DatasetState::Browse);
        EXPECT_EQ(itens->recordCount(), 1);
        EXPECT_EQ(descricoes(outra.get()), QStringList{"outra tela"});

        itens->append();
        itens->setValue("DESCRICAO", "doc 2");
        itens->post();
        EXPECT_TRUE(doc.pending());
        doc.save();
        EXPECT_FALSE(doc.pending());
        EXPECT_EQ(descricoes(outra.get()), (QStringList{"outra tela", "doc 2"}));

        // posted after the save, then the form closes without saving; a real commit of the
        // shared transaction meanwhile takes nothing of it
        itens->edit();
        itens->setValue("DESCRICAO", "doc 2 alterado");
        itens->post();
        d->defaultTransaction()->commit();
    }
    EXPECT_EQ(itens->transaction(), d->defaultTransaction());
    EXPECT_EQ(aux.transaction(), d->defaultTransaction());
    EXPECT_EQ(itens->asString("DESCRICAO"), "doc 2");
    EXPECT_EQ(descricoes(outra.get()), (QStringList{"outra tela", "doc 2"}));
    // back on the shared transaction, the dataset's posts are committed by its commits again
    itens->edit();
    itens->setValue("DESCRICAO", "pela tela");
    itens->post();
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(descricoes(outra.get()), (QStringList{"outra tela", "pela tela"}));
}

TEST(DocumentTransaction, ClosingTheConnectionCommitsTheSharedWorkAndDropsTheUnsavedDocument)
{
    auto t = itemsDb();
    auto d = t->connect();
    auto itens = itemsDataset(d.get());
    itens->open();
    DocumentTransaction doc(d.get(), {itens.get()});
    itens->append();
    itens->setValue("DESCRICAO", "documento aberto");
    itens->post();
    Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (50, 'compartilhada')");
    d->disconnect();
    doc.close();
    auto outra = t->connect();
    EXPECT_EQ(descricoes(outra.get()), QStringList{"compartilhada"});
}

// The child half of the two-process test: attach, write, report, wait for the parent.
static int childMain(const QString &path)
{
    Database d;
    d.setDatabaseName(path);
    d.connect();
    Query::exec(d.defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (100, 'filho')");
    d.defaultTransaction()->commitRetaining();
    fputs("attached\n", stdout);
    fflush(stdout);
    char buf[8];
    if (!fgets(buf, sizeof buf, stdin))
        return 2;
    d.disconnect();
    return 0;
}

TEST(Database, TwoProcessesShareOneEmbeddedFile)
{
    auto t = itemsDb();
    auto d = t->connect(); // this process holds the file open
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--child", t->path()});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readLine().trimmed(), "attached") << child.readAllStandardError().toStdString();
    EXPECT_EQ(Query::scalar(d->defaultTransaction(), "select DESCRICAO from ITENS where IDITEM = 100").toString(), "filho");
    child.write("x\n");
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--child")
        return childMain(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
