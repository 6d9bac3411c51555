#pragma once

// Test helper: a real Firebird server started on a free loopback port with a configuration and
// a security database of its own (SYSDBA's password SENHA), stopped with the helper. It can be
// killed and started again under the same port, as a server restarted by its administrator.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace servidorfb {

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

    // The server dies at once (a crash, a power cut on the server's machine).
    void matar()
    {
        processo.kill();
        processo.waitForFinished();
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

} // namespace servidorfb
