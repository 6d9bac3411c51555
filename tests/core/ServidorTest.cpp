// Several workstations through a Firebird server: a real server started on a free loopback
// port with a configuration and security database of its own, the database created through
// it by brevant-newdb, two attachments saving at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "Database.h"
#include "Dataset.h"
#include "Transaction.h"
#include "IniFile.h"
#include "Query.h"
#include "ServidorFirebird.h"

using namespace servidorfb;


TEST(Servidor, ADatabaseCreatedThroughTheServerTakesTwoWorkstationsSavingAtOnce)
{
    Servidor servidor;
    ASSERT_NO_FATAL_FAILURE(servidor.preparar());
    ASSERT_NO_FATAL_FAILURE(servidor.iniciar());

    // the tool, with the installation's password for SYSDBA in its config.ini
    QTemporaryDir programa;
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("BREVANT_BIN_DIR") + "/brevant-newdb", programa.filePath("brevant-newdb")));
    IniFile(programa.filePath("config.ini")).writeString("geral", "senhabd", SENHA);
    const QString banco = servidor.caminho("brevant.fdb");
    QProcess novo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREVANT_ADMIN_PASSWORD", "segredo");
    novo.setProcessEnvironment(env);
    novo.start(programa.filePath("brevant-newdb"), {banco});
    ASSERT_TRUE(novo.waitForFinished(300000));
    ASSERT_EQ(novo.exitCode(), 0) << novo.readAllStandardError().toStdString();

    std::unique_ptr<db::Database> estacoes[2];
    std::unique_ptr<db::Dataset> empresas[2];
    for (int i = 0; i < 2; ++i) {
        estacoes[i] = std::make_unique<db::Database>();
        estacoes[i]->setDatabaseName(banco);
        estacoes[i]->setPassword(SENHA);
        estacoes[i]->connect();
        empresas[i] = std::make_unique<db::Dataset>(estacoes[i].get(), estacoes[i]->defaultTransaction());
        empresas[i]->setSQL("select IDEMPRESA, RAZAO from EMPRESA order by IDEMPRESA");
        empresas[i]->setUpdateTable("EMPRESA", "IDEMPRESA", "GEN_EMPRESA_ID");
        empresas[i]->open();
    }
    // both save before either commits
    for (int rodada = 0; rodada < 20; ++rodada) {
        for (int i = 0; i < 2; ++i) {
            empresas[i]->append();
            empresas[i]->setValue("RAZAO", QStringLiteral("ESTAÇÃO %1 RODADA %2").arg(i).arg(rodada));
            empresas[i]->post();
        }
        for (int i = 0; i < 2; ++i)
            estacoes[i]->defaultTransaction()->commitRetaining();
    }
    for (auto &e : estacoes)
        e->disconnect();

    db::Database leitura;
    leitura.setDatabaseName(banco);
    leitura.setPassword(SENHA);
    leitura.connect();
    db::Query q(&leitura, leitura.defaultTransaction());
    q.setSQL("select IDEMPRESA, RAZAO from EMPRESA");
    q.open();
    QSet<qint64> chaves;
    QSet<QString> razoes;
    for (q.first(); !q.eof(); q.next()) {
        chaves << q.asInteger("IDEMPRESA");
        razoes << q.asString("RAZAO");
    }
    EXPECT_EQ(q.recordCount(), 41);
    EXPECT_EQ(chaves.size(), 41);
    EXPECT_EQ(razoes.size(), 41);
    EXPECT_TRUE(razoes.contains(QString::fromUtf8("ESTAÇÃO 1 RODADA 19")));
    leitura.disconnect();
}

// A server stopped under a row in edit: the save that meets it says in Portuguese that the
// connection was lost and keeps what was typed; while the server is away the next try says
// so; once it is back, the next save attaches again and saves.
TEST(Servidor, AServerLostUnderAnEditKeepsWhatWasTypedAndTheNextSaveReconnects)
{
    Servidor servidor;
    ASSERT_NO_FATAL_FAILURE(servidor.preparar());
    ASSERT_NO_FATAL_FAILURE(servidor.iniciar());
    const QString banco = servidor.caminho("itens.fdb");
    db::Database::createDatabase(banco, "SYSDBA", SENHA);
    db::Database d;
    d.setDatabaseName(banco);
    d.setPassword(SENHA);
    d.connect();
    db::Transaction *tr = d.defaultTransaction();
    db::Query::exec(tr, "create table CLIENTES (IDCLIENTE integer not null primary key, ENDERECO varchar(100))");
    tr->commit();
    db::Query::exec(tr, "insert into CLIENTES (IDCLIENTE, ENDERECO) values (1, 'RUA A')");
    tr->commit();
    db::Dataset cli(&d, tr);
    cli.setSQL("select * from CLIENTES");
    cli.setUpdateTable("CLIENTES", "IDCLIENTE");
    cli.open();
    cli.edit();
    cli.setValue("ENDERECO", "RUA NOVA");

    servidor.matar();
    try {
        cli.post();
        FAIL() << "a save with the server gone";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("A conexão com o banco de dados foi perdida"))) << e.what();
    }
    EXPECT_EQ(cli.state(), db::DatasetState::Edit);
    EXPECT_EQ(cli.asString("ENDERECO"), "RUA NOVA");
    try {
        cli.post();
        FAIL() << "a save with the server still away";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.what();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("continua fora do alcance"))) << e.what();
    }
    EXPECT_EQ(cli.asString("ENDERECO"), "RUA NOVA");

    ASSERT_NO_FATAL_FAILURE(servidor.iniciar());
    cli.post();
    tr->commit();
    EXPECT_EQ(cli.state(), db::DatasetState::Browse);
    cli.close();
    cli.open(); // queries work again on the new attachment
    EXPECT_EQ(cli.asString("ENDERECO"), "RUA NOVA");

    db::Database outra;
    outra.setDatabaseName(banco);
    outra.setPassword(SENHA);
    outra.connect();
    EXPECT_EQ(db::Query::scalar(outra.defaultTransaction(), "select ENDERECO from CLIENTES").toString(), "RUA NOVA");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
