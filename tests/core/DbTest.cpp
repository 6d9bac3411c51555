#include <gtest/gtest.h>

#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>

#include <cerrno>
#include <ctime>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "Dataset.h"
#include "Database.h"
#include "DocumentTransaction.h"
#include "Query.h"
#include "TestDb.h"
#include "FbApi.h"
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

// The program's commits (the retaining forms too) end its transaction: the engine's oldest
// snapshot moves on and old row versions can be collected. A cursor that reads on demand in a
// read-only transaction of its own holds nothing back meanwhile; a savepoint guard across a
// commit leaves nothing to undo.
TEST(Transaction, CommitsLetTheOldestSnapshotMoveOn)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query encher(d.get(), tr);
    encher.setParamCheck(false);
    encher.setSQL("execute block as declare i integer = 1; begin while (i <= 2000) do begin "
                  "insert into ITENS (IDITEM, DESCRICAO) values (:i, 'item'); i = i + 1; end end");
    encher.execSQL();
    tr->commitRetaining();

    Transaction leitura(d.get());
    leitura.setReadOnly(true);
    Query cursor(d.get(), &leitura);
    cursor.setSQL("select IDITEM from ITENS order by IDITEM");
    cursor.setFetchBlock(100);
    cursor.open();
    ASSERT_EQ(cursor.recordCount(), 100);
    ASSERT_TRUE(cursor.canFetchMore());

    auto monitor = t->connect();
    const auto oldestSnapshot = [&] {
        Transaction olhar(monitor.get());
        return Query::scalar(&olhar, "select MON$OLDEST_SNAPSHOT from MON$DATABASE").toLongLong();
    };
    auto ds = itemsDataset(d.get());
    ds->open();
    QList<qint64> snapshots{oldestSnapshot()};
    for (int rodada = 0; rodada < 4; ++rodada) {
        Query::exec(tr, "update ITENS set QTDE = coalesce(QTDE, 0) + 1");
        {
            SavepointGuard guard(tr);
            ds->last();
            ds->edit();
            ds->setValue("DESCRICAO", QString("rodada %1").arg(rodada));
            ds->post();
            if (rodada == 1)
                tr->commitRetaining(); // inside the action: nothing is left for the guard to undo
            else
                guard.release();
        }
        if (rodada == 3)
            tr->commit();
        else
            tr->commitRetaining();
        EXPECT_FALSE(tr->inTransaction());
        snapshots << oldestSnapshot();
    }
    // the engine writes the oldest snapshot down as later transactions start: it may lag one
    // round, never more
    for (int i = 2; i < snapshots.size(); ++i)
        EXPECT_GT(snapshots[i], snapshots[i - 1]) << snapshots[i];
    EXPECT_EQ(ds->state(), DatasetState::Browse);
    EXPECT_EQ(ds->asString("DESCRICAO"), "rodada 3");
    EXPECT_EQ(Query::scalar(tr, "select sum(QTDE) from ITENS").toLongLong(), 8000);
    EXPECT_EQ(Query::scalar(tr, "select DESCRICAO from ITENS where IDITEM = 2000").toString(), "rodada 3");

    // the cursor read on across every commit
    cursor.fetchAll();
    EXPECT_EQ(cursor.recordCount(), 2000);
    cursor.last();
    EXPECT_EQ(cursor.asInteger("IDITEM"), 2000);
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
        // a person reads Portuguese; the engine's own text is kept for the log
        EXPECT_TRUE(e.message().contains("outro terminal")) << e.what();
        EXPECT_TRUE(e.engineMessage().contains("conflict")) << e.what();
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

// A new row comes back as the database stored it: the generator's key and what a trigger
// wrote, and a second row takes the next key.
TEST(Dataset, ANewRowHoldsWhatTheDatabaseStored)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "alter table ITENS add SITUACAO varchar(10)");
    Query::exec(tr, "create trigger ITENS_NOVO for ITENS active before insert position 0 as begin "
                    "NEW.DESCRICAO = upper(NEW.DESCRICAO); NEW.SITUACAO = coalesce(NEW.SITUACAO, 'Aberto'); end");
    Query::exec(tr, "set generator GEN_ITENS_ID to 9");
    tr->commit();
    auto ds = itemsDataset(d.get());
    ds->open();
    for (const auto &[descricao, chave] : {std::pair{"caneta azul", 10}, std::pair{"lapis", 11}}) {
        ds->append();
        ds->setValue("DESCRICAO", QString::fromUtf8(descricao));
        ds->post();
        EXPECT_EQ(ds->state(), DatasetState::Browse);
        EXPECT_EQ(ds->asInteger("IDITEM"), chave);
        EXPECT_EQ(ds->asString("DESCRICAO"), QString::fromUtf8(descricao).toUpper());
        EXPECT_EQ(ds->asString("SITUACAO"), "Aberto");
    }
    EXPECT_EQ(Query::scalar(tr, "select DESCRICAO from ITENS where IDITEM = 11").toString(), "LAPIS");
}

// A save writes the columns edited here: what another workstation saved meanwhile in the
// other columns of the row stays.
TEST(Dataset, ASaveWritesTheEditedColumnsOnly)
{
    auto t = itemsDb();
    auto a = t->connect();
    auto b = t->connect();
    Query::exec(a->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO, QTDE) values (1, 'caneta', 10)");
    a->defaultTransaction()->commitRetaining();
    auto ds = itemsDataset(a.get());
    ds->open();
    Query::exec(b->defaultTransaction(), "update ITENS set QTDE = 7 where IDITEM = 1");
    b->defaultTransaction()->commitRetaining();

    ds->edit();
    ds->setValue("DESCRICAO", "caneta azul");
    ds->post();
    ds->edit(); // nothing changed: still a save of the row
    ds->post();
    a->defaultTransaction()->commitRetaining();
    Query q(b.get(), b->defaultTransaction());
    b->defaultTransaction()->commitRetaining();
    q.setSQL("select DESCRICAO, QTDE from ITENS");
    q.open();
    EXPECT_EQ(q.asString("DESCRICAO"), "caneta azul");
    EXPECT_EQ(q.asInteger("QTDE"), 7);
}

// Each column a save writes must still hold what this dataset read: a column another
// workstation changed meanwhile refuses the save (the row "was changed elsewhere") and keeps
// what was typed; reading again and typing again then saves.
TEST(Dataset, ASaveOfAColumnChangedElsewhereIsRefused)
{
    const struct {
        const char *campo;
        QVariant lido, outro, digitado;
    } casos[] = {
        {"DESCRICAO", "Rua A", "Rua B", "Rua C"},
        {"DESCRICAO", QVariant(), "Rua B", "Rua C"},   // empty when read
        {"DESCRICAO", "Rua A", QVariant(), "Rua C"},   // emptied elsewhere
        {"DESCRICAO", "Rua A", "Rua C", "Rua C"},      // the same value, typed after it changed
        {"VALOR", 10.5, 11.0, 12.25},
        {"DATA", QDate(2026, 1, 2), QDate(2026, 1, 3), QDate(2026, 1, 4)},
        {"MOMENTO", QDateTime(QDate(2026, 1, 2), QTime(8, 30, 15, 120), Qt::UTC),
         QDateTime(QDate(2026, 1, 2), QTime(9, 0), Qt::UTC), QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)},
    };
    auto t = itemsDb();
    auto a = t->connect();
    auto b = t->connect();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        const QString campo = QString::fromLatin1(c.campo);
        Query::exec(a->defaultTransaction(), "delete from ITENS");
        Query::exec(a->defaultTransaction(), "insert into ITENS (IDITEM, " + campo + ") values (1, :v)", {{"v", c.lido}});
        a->defaultTransaction()->commitRetaining();
        auto ds = itemsDataset(a.get());
        ds->open();
        // the value as read saves again untouched, and an edit of the row's own value passes
        ds->edit();
        ds->setValue(campo, c.lido);
        ds->post();
        a->defaultTransaction()->commitRetaining();
        Query::exec(b->defaultTransaction(), "update ITENS set " + campo + " = :v", {{"v", c.outro}});
        b->defaultTransaction()->commitRetaining();

        ds->edit();
        ds->setValue(campo, c.digitado);
        try {
            ds->post();
            FAIL() << "the other workstation's value was overwritten";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isRowGone());
            EXPECT_EQ(e.message(), QString::fromUtf8("O registro foi excluído ou alterado em outro terminal."));
        }
        EXPECT_EQ(ds->state(), DatasetState::Edit);
        EXPECT_EQ(ds->value(campo), c.digitado);
        ds->cancel();
        ds->refresh();
        ds->edit();
        ds->setValue(campo, c.digitado);
        ds->post();
        a->defaultTransaction()->commitRetaining();
        EXPECT_EQ(Query::scalar(b->defaultTransaction(), "select " + campo + " from ITENS"), c.digitado);
        b->defaultTransaction()->commitRetaining();
    }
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

// Text goes in the database's own code page: an emoji or a letter outside it is refused
// before anything is sent, naming the field.
// Fetched rows are kept packed; every kind of value reads back exactly, from the buffer, after
// a dataset wrote to one of the rows, and from a cursor read row by row.
TEST(Query, PackedRowsReadBackExactly)
{
    auto t = TestDb::empty();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "create table K (ID integer not null primary key, T1 varchar(400), T2 varchar(400), "
                    "T3 varchar(400), C4 char(6), B blob sub_type text, O blob sub_type binary, "
                    "N numeric(15,2), S smallint, G bigint, H time, BIN varchar(8) character set octets)");
    tr->commit();
    const QString longo = QString(300, 'x');
    const QByteArray bytes = [] { QByteArray b; for (int i = 0; i < 256; ++i) b.append(char(i)); return b; }();
    const QList<QVariantList> rows{
        {1, "texto 1 coluna 1", "texto 1 coluna 2", QVariant(), "ab", QString(200, QChar(u'é')), bytes, 12.34, -7,
         qint64(1) << 40, QTime(13, 14, 15, 678), QByteArray("\0\1 ", 3)},
        {2, longo, longo + "y", "", "", "", QByteArray(), -0.5, 0, 0, QTime(0, 0), QByteArray()},
        {3, QVariant(), "ação", "ação ç", "çãõ", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant()},
        // integers at the ends of their range; a rest of 64 bytes and more after a shared prefix
        {std::numeric_limits<qint32>::max(), QString(64, 'a'), QString(70, 'a') + QString(64, 'b'), QString(200, 'c'),
         "z", QVariant(), QVariant(), -1234567.89, -32768, std::numeric_limits<qint64>::min(), QVariant(), QVariant()},
    };
    const QStringList names{"ID", "T1", "T2", "T3", "C4", "B", "O", "N", "S", "G", "H", "BIN"};
    for (const QVariantList &r : rows) {
        QVariantMap params;
        for (int c = 0; c < names.size(); ++c)
            params.insert(names[c], r[c]);
        Query::exec(tr, "insert into K values (:ID, :T1, :T2, :T3, :C4, :B, :O, :N, :S, :G, :H, :BIN)", params);
    }
    tr->commit();
    const auto expected = [&](int r, int c) {
        QVariant v = rows[r][c];
        if (v.metaType().id() == QMetaType::Int)
            v = QVariant(qint64(v.toInt()));
        if (v.metaType().id() == QMetaType::QString && names[c] == "C4")
            v = QVariant(v.toString()); // CHAR comes back without its padding
        if (v.metaType().id() == QMetaType::QByteArray && names[c] != "O" && names[c] != "BIN")
            v = QVariant(QString::fromLatin1(v.toByteArray()));
        return v;
    };
    const auto check = [&](const QList<QVariant> &got, int r) {
        for (int c = 0; c < names.size(); ++c)
            EXPECT_EQ(got.value(c), expected(r, c)) << "row " << r << " column " << names[c].toStdString();
    };

    Dataset ds(d.get(), tr);
    ds.setSQL("select * from K order by ID");
    ds.setUpdateTable("K", "ID");
    ds.open();
    ASSERT_EQ(ds.recordCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QList<QVariant> got;
        for (int c = 0; c < names.size(); ++c)
            got << ds.valueAt(r, c);
        check(got, r);
    }
    ds.setRecNo(1);
    ds.edit();
    ds.setValue("T2", "outro");
    ds.post();
    EXPECT_EQ(ds.valueAt(1, 2).toString(), "outro");
    EXPECT_EQ(ds.valueAt(1, 1).toString(), longo);
    EXPECT_EQ(ds.valueAt(2, 3).toString(), "ação ç");

    Query cursor(d.get(), tr);
    cursor.setSQL("select * from K order by ID");
    cursor.setFetchBlock(1);
    cursor.open();
    QList<QVariant> row;
    ASSERT_TRUE(cursor.streamRow(row));
    EXPECT_EQ(row.value(2).toString(), "outro");
    ASSERT_TRUE(cursor.streamRow(row));
    check(row, 2);
    ASSERT_TRUE(cursor.streamRow(row));
    check(row, 3);
    EXPECT_FALSE(cursor.streamRow(row));
    EXPECT_EQ(cursor.recordCount(), 1) << "streamed rows are not kept";
}

// One prepared statement keeps the description of its values while they come alike and makes
// a new one when a place gets another kind of value, a NULL or a longer text.
TEST(Query, TheValuesOfAPreparedStatementMayChangeKindAndLength)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "insert into ITENS (IDITEM) values (1)");
    const QString update = "update ITENS set DESCRICAO = :d, QTDE = :q, MOMENTO = :m where IDITEM = :id";
    const QString read = "select DESCRICAO || '|' || coalesce(QTDE, -1) || '|' || coalesce(MOMENTO, '') from ITENS";
    const QDateTime m(QDate(2026, 5, 4), QTime(3, 2, 1));
    struct Caso { QVariant d, q, m, id; QString esperado; };
    const QList<Caso> casos{
        {"curto", 5, m, 1, "curto|5|2026-05-04 03:02:01.0000"},
        {QString(100, 'a'), "6", QVariant(), "1", QString(100, 'a') + "|6|"},
        {"", QVariant(), m.date(), 1.0, "|-1|2026-05-04 00:00:00.0000"},
        {QByteArray("bytes"), 7.0, m, 1, "bytes|7|2026-05-04 03:02:01.0000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        EXPECT_EQ(Query::exec(tr, update, {{"d", c.d}, {"q", c.q}, {"m", c.m}, {"id", c.id}}), 1);
        EXPECT_EQ(Query::scalar(tr, read).toString(), c.esperado);
    }
    // longer than the column: the engine's refusal, and the statement goes on
    EXPECT_THROW(Query::exec(tr, update, {{"d", QString(101, 'b')}, {"q", 1}, {"m", m}, {"id", 1}}), DbError);
    EXPECT_EQ(Query::exec(tr, update, {{"d", "fim"}, {"q", 1}, {"m", m}, {"id", 1}}), 1);
    EXPECT_EQ(Query::scalar(tr, read).toString(), "fim|1|2026-05-04 03:02:01.0000");
}

TEST(Query, TextTheDatabaseCannotHoldIsRefusedNamingTheField)
{
    auto t = itemsDb();
    auto d = t->connect();
    auto ds = itemsDataset(d.get());
    ds->open();
    for (const char *texto : {"sorriso \xF0\x9F\x98\x80", "esperanto \xC4\x89"}) {
        ds->append();
        ds->setValue("DESCRICAO", QString::fromUtf8(texto));
        try {
            ds->post();
            FAIL() << "must not be stored: " << texto;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isTransliteration()) << e.what();
            EXPECT_TRUE(e.message().contains("DESCRICAO")) << e.what();
        }
        EXPECT_EQ(ds->state(), DatasetState::Insert);
        ds->cancel();
    }
    EXPECT_THROW(Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (1, :d)",
                             {{"d", QString::fromUtf8("\xF0\x9F\x98\x80")}}),
                 DbError);
    EXPECT_EQ(countItems(d.get()), 0);
}

#ifndef TESTDB_SEM_ESQUEMA
// The five VARCHAR(10000) columns hold their whole length.
TEST(Query, TheLongestTextColumnsRoundTripWhole)
{
    auto t = TestDb::withSchema();
    auto d = t->connect();
    const QString anota = QString(9995, QChar(u'ã')) + QStringLiteral("“€”–\u0081");
    Query::exec(d->defaultTransaction(), "insert into ORDEMSERVICO (IDORDEM, ANOTA) values (1, :a)", {{"a", anota}});
    d->defaultTransaction()->commit();
    auto outra = t->connect();
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), "select ANOTA from ORDEMSERVICO").toString(), anota);
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), "select char_length(ANOTA) from ORDEMSERVICO").toLongLong(),
              10000);
}
#endif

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

// Dates and timestamps are wall-clock values, read and written as they stand: a time inside
// a daylight-saving gap of the local zone is still that time.
TEST(Query, DatesAndTimestampsIgnoreTheLocalTimeZone)
{
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    struct Restore {
        QByteArray tz;
        ~Restore()
        {
            tz.isNull() ? qunsetenv("TZ") : qputenv("TZ", tz);
            tzset();
        }
    } restore{tz};
    // 2018-11-04 00:00 to 01:00 does not exist in that zone
    ASSERT_FALSE(QDateTime(QDate(2018, 11, 4), QTime(0, 30)).isValid());

    auto t = itemsDb();
    auto d = t->connect();
    Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, MOMENTO) values (1, '2018-11-04 00:30:00')");
    auto ds = itemsDataset(d.get());
    ds->open();
    const QDateTime lido = ds->asDateTime("MOMENTO");
    ASSERT_TRUE(lido.isValid());
    EXPECT_EQ(lido.date(), QDate(2018, 11, 4));
    EXPECT_EQ(lido.time(), QTime(0, 30));

    ds->edit();
    ds->setValue("MOMENTO", "04/11/2018");
    ds->setValue("DATA", "04/11/2018");
    ds->post();
    ds->append();
    ds->setValue("MOMENTO", "04/11/2018 00:15:00");
    ds->post();
    Query q(d.get(), d->defaultTransaction());
    q.setSQL("select cast(MOMENTO as varchar(30)) as M, cast(DATA as varchar(12)) as D from ITENS order by IDITEM");
    q.open();
    EXPECT_EQ(q.asString("M"), "2018-11-04 00:00:00.0000");
    EXPECT_EQ(q.asString("D"), "2018-11-04");
    q.next();
    EXPECT_EQ(q.asString("M"), "2018-11-04 00:15:00.0000");
}

// A plain path is a file for the embedded engine alone: no server is tried first.
// Error paths free what they held (the AddressSanitizer build of these tests checks it): a text
// too long to send, a blob the connection cannot read, a cursor whose transaction ended under it.
TEST(Query, ErrorPathsLeaveNothingBehind)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (1, 'um')");
    Query::exec(tr, "insert into ITENS (IDITEM, DESCRICAO) values (2, 'dois')");
    try {
        Query::exec(tr, "update ITENS set DESCRICAO = :d where IDITEM = 1", {{"d", QString(40000, 'x')}});
        ADD_FAILURE() << "a text over the engine's limit must be refused";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith("Texto longo demais")) << e.message().toStdString();
    }

    // a text blob in UTF8 holding a character WIN1252 has not: its read fails
    Query::exec(tr, "create table BL (ID integer, B blob sub_type text character set utf8)");
    tr->commit();
    Query::exec(tr, "insert into BL values (1, _utf8 x'F09F9880')");
    Query blobs(d.get(), tr);
    blobs.setSQL("select ID, B from BL");
    EXPECT_THROW(blobs.open(), DbError);
    EXPECT_FALSE(blobs.active());
    EXPECT_EQ(blobs.recordCount(), 0);

    // a cursor read on demand whose transaction was committed under it
    Query cursor(d.get(), tr);
    cursor.setSQL("select IDITEM from ITENS order by IDITEM");
    cursor.setFetchBlock(1);
    cursor.open();
    ASSERT_TRUE(cursor.canFetchMore());
    tr->commit();
    EXPECT_THROW(cursor.fetchMore(), DbError);
    EXPECT_FALSE(cursor.canFetchMore());
    EXPECT_EQ(cursor.recordCount(), 1) << "what was read stays";
    cursor.close();
    cursor.open();
    cursor.fetchAll();
    EXPECT_EQ(cursor.recordCount(), 2);
}

TEST(Database, APlainPathTriesNoServer)
{
    // a listener on the server port sees any attempt (the port may be another program's)
    QTcpServer servidor;
    const bool escuta = servidor.listen(QHostAddress::LocalHost, 3050);
    Database d;
    d.setDatabaseName(QStringLiteral("/nao/existe/banco.fdb"));
    try {
        d.connect();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionFailure()) << e.what();
        EXPECT_FALSE(e.hasCode(335544721)) << "a network error: a server was tried. " << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("não foi encontrado"))) << e.what();
        EXPECT_TRUE(e.engineMessage().contains("/nao/existe/banco.fdb")) << e.what();
    }
    if (escuta)
        EXPECT_FALSE(servidor.waitForNewConnection(0)) << "a server was tried";
    EXPECT_TRUE(Database::isRemotePath("servidor:/dados/banco.fdb"));
    EXPECT_TRUE(Database::isRemotePath("10.0.0.5/3051:/dados/banco.fdb"));
    EXPECT_FALSE(Database::isRemotePath("/dados/banco.fdb"));
    EXPECT_FALSE(Database::isRemotePath("dados/x:y.fdb"));
}

// The faults a workstation meets in use reach a person in Portuguese; the engine's own text
// stays with the error.
TEST(DbError, EngineFaultsAreToldInPortugueseKeepingTheEngineText)
{
    const char *arquivo = "/dados/brevant.fdb";
    const struct {
        std::vector<intptr_t> status;
        const char *dito;
        bool perdida;
    } casos[] = {
        {{isc_arg_gds, isc_io_error, isc_arg_string, intptr_t("write"), isc_arg_string, intptr_t(arquivo),
          isc_arg_gds, isc_io_write_err, isc_arg_unix, ENOSPC, isc_arg_end},
         "Não há espaço livre no disco", false},
        {{isc_arg_gds, isc_io_error, isc_arg_string, intptr_t("open"), isc_arg_string, intptr_t(arquivo),
          isc_arg_gds, isc_io_open_err, isc_arg_unix, ENOENT, isc_arg_end},
         "O arquivo do banco de dados /dados/brevant.fdb não foi encontrado", false},
        {{isc_arg_gds, isc_read_only_database, isc_arg_end}, "somente para leitura", false},
        {{isc_arg_gds, isc_lock_timeout, isc_arg_end}, "há tempo demais", false},
        {{isc_arg_gds, isc_network_error, isc_arg_string, intptr_t("localhost"), isc_arg_gds, isc_net_read_err,
          isc_arg_end},
         "A conexão com o banco de dados foi perdida", true},
        {{isc_arg_gds, isc_att_shutdown, isc_arg_end}, "A conexão com o banco de dados foi perdida", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dito);
        Firebird::IStatus *st = fb::master()->getStatus();
        st->setErrors(c.status.data());
        const DbError e = fb::toError(st);
        st->dispose();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.dito))) << e.message().toStdString();
        EXPECT_NE(e.engineMessage(), e.message());
        EXPECT_FALSE(e.engineMessage().isEmpty());
        EXPECT_EQ(e.isConnectionLost(), c.perdida);
    }
}

// exec() and scalar() prepare a text once per connection (a dataset's post runs the same
// statements row after row); a change of the schema drops what was prepared before it.
TEST(Query, StatementsOfExecAndScalarArePreparedOncePerConnection)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    const QString insert = "insert into ITENS (IDITEM, DESCRICAO) values (:id, :d)";
    const QString positional = "insert into ITENS (IDITEM, DESCRICAO) values (?, ?)";
    const auto preparados = [&] {
        tr->commit(); // the monitoring tables are read once per transaction
        return Query::scalar(tr, "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = current_connection "
                                 "and MON$SQL_TEXT = :t", {{"t", positional}})
            .toLongLong();
    };
    for (int i = 1; i <= 3; ++i)
        Query::exec(tr, insert, {{"id", i}, {"d", "x"}});
    tr->commitRetaining();
    EXPECT_EQ(preparados(), 1);
    Transaction outra(d.get()); // a statement serves any transaction of its connection
    Query::exec(&outra, insert, {{"id", 4}, {"d", "na outra"}});
    outra.commit();
    EXPECT_EQ(preparados(), 1);
    EXPECT_EQ(countItems(d.get()), 4);

    Query::exec(tr, "alter table ITENS add EXTRA integer");
    tr->commitRetaining();
    EXPECT_EQ(preparados(), 0);
    Query::exec(tr, "insert into ITENS (IDITEM, EXTRA) values (5, 7)");
    EXPECT_EQ(Query::scalar(tr, "select EXTRA from ITENS where IDITEM = 5").toLongLong(), 7);
    tr->commit();
    d->disconnect();
    d->connect();
    EXPECT_EQ(countItems(d.get()), 5);
}

// A select that fails half-way through its rows leaves the query empty, not partial.
TEST(Query, AnOpenThatFailsHalfWayLeavesNoRows)
{
    auto t = itemsDb();
    auto d = t->connect();
    for (int i = 1; i <= 5; ++i)
        Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM) values (:i)", {{"i", i}});
    Query q(d.get(), d->defaultTransaction());
    q.setSQL("select IDITEM, 10 / (IDITEM - 3) as R from ITENS order by IDITEM");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.recordCount(), 0);
    q.setSQL("select IDITEM from ITENS");
    q.open();
    EXPECT_EQ(q.recordCount(), 5);
}

// Closing never commits: what no save committed is undone, on the shared transaction and on
// a document's alike.
TEST(Database, ClosingTheConnectionCommitsNothing)
{
    auto t = itemsDb();
    {
        auto d = t->connect();
        auto ds = itemsDataset(d.get());
        auto itens = itemsDataset(d.get());
        ds->open();
        itens->open();
        DocumentTransaction doc(d.get(), {itens.get()});
        itens->append();
        itens->setValue("DESCRICAO", "documento aberto");
        itens->post();
        ds->append();
        ds->setValue("DESCRICAO", "pendente");
        ds->post();
        d->disconnect();
        EXPECT_FALSE(ds->active());
        doc.close();
    }
    auto d = t->connect();
    EXPECT_EQ(countItems(d.get()), 0);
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

// Holds the row of ITENS 1 in an open transaction until killed.
static int holderMain(const QString &path)
{
    Database d;
    d.setDatabaseName(path);
    d.connect();
    Query::exec(d.defaultTransaction(), "update ITENS set DESCRICAO = 'preso' where IDITEM = 1");
    fputs("held\n", stdout);
    fflush(stdout);
    for (;;)
        pause();
}

// A program killed mid-transaction leaves no row held for the one that survives it.
TEST(Database, ARowHeldByAKilledProgramIsFreedForTheSurvivor)
{
    auto t = itemsDb();
    auto d = t->connect();
    Query::exec(d->defaultTransaction(), "insert into ITENS (IDITEM, DESCRICAO) values (1, 'livre')");
    d->defaultTransaction()->commitRetaining();
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {"--hold", t->path()});
    ASSERT_TRUE(holder.waitForReadyRead(180000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    EXPECT_THROW(Query::exec(d->defaultTransaction(), "update ITENS set DESCRICAO = 'eu' where IDITEM = 1"), DbError)
        << "a live holder keeps its row";
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(30000));
    Query::exec(d->defaultTransaction(), "update ITENS set DESCRICAO = 'sobrevivente' where IDITEM = 1");
    d->defaultTransaction()->commitRetaining();
    EXPECT_EQ(descricoes(d.get()), QStringList{"sobrevivente"});
}

// Attaches to a file with the engine folders of XDG_CACHE_HOME; prints "ok" or the refusal.
static int engineMain(const QString &path)
{
    Database d;
    d.setDatabaseName(path);
    try {
        d.connect();
        fputs("ok\n", stdout);
    } catch (const DbError &e) {
        fputs(e.message().toUtf8().constData(), stdout);
    }
    return 0;
}

// The engine's root and lock folders are the user's own: created private, refused when
// another user owns them or when they are not plain folders.
TEST(Database, TheEngineFoldersArePrivateToTheUser)
{
    auto t = itemsDb();
    QTemporaryDir cache;
    const QString raiz = cache.path() + "/brevant-firebird";
    auto rodar = [&](const QString &home = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (home.isEmpty()) {
            env.insert("XDG_CACHE_HOME", cache.path());
        } else {
            env.remove("XDG_CACHE_HOME");
            env.insert("HOME", home);
        }
        env.remove("FIREBIRD");
        env.remove("FIREBIRD_LOCK");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {"--engine", t->path()});
        p.waitForFinished(180000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    auto modo = [](const QString &path) {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };

    // without XDG_CACHE_HOME, the cache folder of $HOME, whatever the password file says
    QTemporaryDir casa;
    ASSERT_EQ(rodar(casa.path()), "ok");
    EXPECT_EQ(modo(casa.path() + "/.cache/brevant-firebird"), 0700);

    ASSERT_EQ(rodar(), "ok");
    EXPECT_EQ(modo(raiz), 0700);
    EXPECT_EQ(modo(raiz + "/lock"), 0700);
    EXPECT_TRUE(QFileInfo::exists(raiz + "/firebird.conf"));
    ::chmod(QFile::encodeName(raiz).constData(), 0777);
    EXPECT_EQ(rodar(), "ok");
    EXPECT_EQ(modo(raiz), 0700);

    // a link put in its place
    QDir(raiz).removeRecursively();
    QTemporaryDir alheia;
    ASSERT_TRUE(QFile::link(alheia.path(), raiz));
    EXPECT_TRUE(rodar().contains(QString::fromUtf8("não é uma pasta comum"))) << rodar().toStdString();
    QFile::remove(raiz);

    // a folder another user created first
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(raiz));
        ASSERT_EQ(::chown(QFile::encodeName(raiz).constData(), 65534, 65534), 0);
        EXPECT_TRUE(rodar().contains(QString::fromUtf8("pertence a outro usuário"))) << rodar().toStdString();
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--child")
        return childMain(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--engine")
        return engineMain(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == "--hold")
        return holderMain(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A list read in blocks: the cursor lives in the connection's read transaction, so the commits
// of the program's own transaction do not end it; a locate reads on until it finds the row,
// and the row found gets the fields the list left out, to be edited whole. Calculated fields
// follow the row's values.
TEST(Dataset, PagedListOutlivesCommitsLocatesAheadAndEditsTheWholeRow)
{
    auto t = itemsDb();
    auto d = t->connect();
    Transaction *tr = d->defaultTransaction();
    Query encher(d.get(), tr);
    encher.setParamCheck(false);
    encher.setSQL("execute block as declare i integer = 1; begin while (i <= 450) do begin "
                  "insert into ITENS (IDITEM, DESCRICAO, VALOR, QTDE) values (:i, 'item ' || :i, :i, 2); "
                  "i = i + 1; end end");
    encher.execSQL();
    tr->commit();

    Dataset lista(d.get(), tr);
    lista.setSQL("select IDITEM, VALOR, QTDE from ITENS order by IDITEM");
    lista.setUpdateTable("ITENS", "IDITEM");
    lista.setRefreshSQL("select * from ITENS where IDITEM = :IDITEM");
    lista.addCalcField("TOTAL", FieldType::Double,
                       [](const Query &q) { return q.asFloat("VALOR") * q.asInteger("QTDE"); });
    lista.openPaged(200, d->readTransaction());
    EXPECT_EQ(lista.recordCount(), 200);
    EXPECT_TRUE(lista.canFetchMore());
    EXPECT_EQ(lista.valueAt(10, "TOTAL").toDouble(), 22.0);

    // another screen saves and commits: the list goes on reading
    Query::exec(tr, "update ITENS set QTDE = 3 where IDITEM = 1");
    tr->commitRetaining();
    EXPECT_EQ(lista.fetchMore(), 200);

    ASSERT_TRUE(lista.locate("IDITEM", 440));
    EXPECT_EQ(lista.recordCount(), 450);
    EXPECT_FALSE(lista.hasField("DESCRICAO"));
    lista.refreshWhole();
    EXPECT_EQ(lista.asString("DESCRICAO"), "item 440");
    EXPECT_EQ(lista.valueAt(0, "DESCRICAO").toString(), "item 1"); // another row is read whole when asked
    lista.edit();
    lista.setValue("DESCRICAO", "alterado");
    lista.setValue("QTDE", 5);
    EXPECT_EQ(lista.asFloat("TOTAL"), 2200.0);
    lista.post();
    tr->commit();
    EXPECT_EQ(Query::scalar(tr, "select DESCRICAO || '/' || QTDE from ITENS where IDITEM = 440").toString(), "alterado/5");
    EXPECT_EQ(lista.asFloat("TOTAL"), 2200.0);

    // the next plain open reads every row again
    lista.close();
    lista.open();
    EXPECT_EQ(lista.recordCount(), 450);
    EXPECT_FALSE(lista.canFetchMore());
}
