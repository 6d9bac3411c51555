/*
 * Checks password hashing and the conversion of plain passwords already stored in a database. The
 * second test builds old-style tables, lets protegersenhas convert them and uses conferesenha on
 * the stored values, since a salted hash cannot be predicted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Query.h"
#include "Senha.h"
#include "TestDb.h"
#include "Transaction.h"
#include "Upgrade.h"

using db::Query;

TEST(Senha, HashIsSaltedAndOnlyTheSameTextMatches)
{
    // Hashes the same text twice on purpose: equal results would mean that no salt was used.
    const QString a = hashsenha("SEGREDO");
    const QString b = hashsenha("SEGREDO");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_LE(a.size(), 128);
    EXPECT_TRUE(conferesenha("SEGREDO", a));
    EXPECT_TRUE(conferesenha("SEGREDO", b));
    EXPECT_FALSE(conferesenha("segredo", a));
    EXPECT_FALSE(conferesenha("", a));
    EXPECT_FALSE(conferesenha("SEGREDO", ""));
    EXPECT_FALSE(conferesenha("SEGREDO", "SEGREDO")); // a password kept as typed never matches
}

TEST(Senha, PasswordsKeptAsTypedByAnOlderDatabaseBecomeHashes)
{
    auto t = TestDb::empty();
    auto d = t->connect();
    db::Transaction *tr = d->defaultTransaction();
    // Twenty characters cannot hold an argon2id hash, so the conversion also has to make room in
    // the column.
    Query::exec(tr, "create table USUARIOS (IDUSUARIO integer not null, LOGIN varchar(20), SENHA varchar(20))");
    Query::exec(tr, "create table CONFIG (IDCONFIG integer not null, SENHAMASTER varchar(30))");
    tr->commitRetaining();
    Query::exec(tr, "insert into USUARIOS values (1, 'ANA', 'ABC123')");
    Query::exec(tr, "insert into USUARIOS values (2, 'SEM', null)");
    Query::exec(tr, "insert into CONFIG values (1, 'GERENTE')");
    tr->commitRetaining();

    // Two passwords converted: ANA's and the master one. The null password is not counted and
    // stays null.
    EXPECT_EQ(protegersenhas(tr), 2);
    EXPECT_TRUE(conferesenha("ABC123", Query::scalar(tr, "select SENHA from USUARIOS where IDUSUARIO = 1").toString()));
    EXPECT_FALSE(Query::scalar(tr, "select SENHA from USUARIOS where IDUSUARIO = 2").isValid());
    EXPECT_TRUE(conferesenha("GERENTE", Query::scalar(tr, "select SENHAMASTER from CONFIG").toString()));
    // a second start changes nothing
    const QString hash = Query::scalar(tr, "select SENHA from USUARIOS where IDUSUARIO = 1").toString();
    // Hashing a hash again would lock the user out, so values already converted must be
    // recognised.
    EXPECT_EQ(protegersenhas(tr), 0);
    EXPECT_EQ(Query::scalar(tr, "select SENHA from USUARIOS where IDUSUARIO = 1").toString(), hash);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
