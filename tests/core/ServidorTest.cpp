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

namespace {

const QString ENGINE = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString SENHA = QStringLiteral("senha-do-teste");

class Servidor {
public:
    QTemporaryDir raiz;
    int porta = 0;
    QProcess processo;

    QProcessEnvironment ambiente() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD", raiz.path());
        env.insert("FIREBIRD_LOCK", raiz.filePath("lock"));
        return env;
    }

    // The engine's files linked (the character sets copied: the engine does not read them
    // through a link), a configuration of its own, a security database with SYSDBA's password.
    void preparar()
    {
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
        porta = livre.serverPort();
        livre.close();
        const QString r = raiz.path();
        ASSERT_TRUE(QDir(r).mkpath("lock") && QDir(r).mkpath("data") && QDir(r).mkpath("intl"));
        for (const char *f : {"firebird.msg", "lib", "plugins", "plugins.conf", "UDF", "fbtrace.conf"})
            ASSERT_TRUE(QFile::link(ENGINE + "/" + f, r + "/" + f)) << f;
        for (const QString &f : QDir(ENGINE + "/intl").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(ENGINE + "/intl/" + f, r + "/intl/" + f));
        QFile(r + "/databases.conf").open(QIODevice::WriteOnly);
        QFile conf(r + "/firebird.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = %2/security3.fdb\nServerMode = Super\n")
                       .arg(porta)
                       .arg(r)
                       .toUtf8());
        conf.close();
        QFile sql(r + "/seguranca.sql");
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write(QStringLiteral("create database '%1/security3.fdb';\n"
                                 "input /usr/share/firebird/3.0/security.sql;\n"
                                 "create or alter user SYSDBA password '%2' using plugin Srp;\ncommit;\n")
                      .arg(r, SENHA)
                      .toUtf8());
        sql.close();
        QProcess isql;
        isql.setProcessEnvironment(ambiente());
        isql.setWorkingDirectory(r);
        isql.start("isql-fb", {"-user", "SYSDBA", "-q", "-i", r + "/seguranca.sql"});
        isql.closeWriteChannel(); // nothing more to read after the script
        ASSERT_TRUE(isql.waitForFinished(180000)) << isql.readAllStandardError().toStdString();
        ASSERT_TRUE(QFile::exists(r + "/security3.fdb")) << isql.readAllStandardError().toStdString();
    }

    void iniciar()
    {
        processo.setProcessEnvironment(ambiente());
        processo.setWorkingDirectory(raiz.path());
        processo.setProcessChannelMode(QProcess::ForwardedChannels);
        processo.start("/usr/sbin/firebird", {});
        ASSERT_TRUE(processo.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, quint16(porta));
                return s.waitForConnected(200);
            },
            180000));
    }

    ~Servidor()
    {
        if (processo.state() != QProcess::NotRunning) {
            processo.terminate();
            if (!processo.waitForFinished(30000))
                processo.kill();
            processo.waitForFinished();
        }
    }

    QString caminho(const QString &arquivo) const
    {
        return QStringLiteral("localhost/%1:%2").arg(porta).arg(raiz.filePath("data/" + arquivo));
    }
};

} // namespace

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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
