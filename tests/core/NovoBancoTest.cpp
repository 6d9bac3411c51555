// brevant-newdb: a new database is whole or absent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "Query.h"
#include "TestDb.h"

namespace {

QString novobanco() { return qEnvironmentVariable("BREVANT_BIN_DIR") + "/brevant-newdb"; }

QProcessEnvironment ambiente()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREVANT_ADMIN_PASSWORD", "segredo");
    return env;
}

QStringList arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(NovoBanco, ACompleteDatabaseTakesTheNameAndARerunRefuses)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("brevant.fdb");
    QProcess p;
    p.setProcessEnvironment(ambiente());
    p.start(novobanco(), {alvo});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(arquivos(pasta.path()), QStringList{"brevant.fdb"});
    db::Database d;
    d.setDatabaseName(alvo);
    d.connect();
    EXPECT_EQ(db::Query::scalar(d.defaultTransaction(), "select LOGIN from USUARIOS").toString(), "ADMIN");
    d.disconnect();

    p.start(novobanco(), {alvo});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(arquivos(pasta.path()), QStringList{"brevant.fdb"});
}

// Ctrl-C half-way: the program ends at once and leaves no file, so a rerun is possible.
TEST(NovoBanco, AnInterruptedCreationLeavesNoFile)
{
    for (int sinal : {SIGINT, SIGTERM}) {
        QTemporaryDir pasta;
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(novobanco(), {pasta.filePath("brevant.fdb")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !arquivos(pasta.path()).isEmpty(); }, 180000));
        // never pid 0: that would signal the whole process group
        const qint64 pid = p.processId();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(pid_t(pid), sinal);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_NE(p.exitCode(), 0) << "the creation was interrupted";
        EXPECT_EQ(arquivos(pasta.path()), QStringList()) << p.readAllStandardError().toStdString();
    }
}

// A run killed outright (SIGKILL, a power cut) cannot remove its half-made file: the next run
// removes it, and leaves alone the file of a run that is still going.
TEST(NovoBanco, TheNextRunRemovesTheHalfMadeFileOfAKilledRun)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("brevant.fdb");
    QProcess p;
    p.setProcessEnvironment(ambiente());
    p.start(novobanco(), {alvo});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arquivos(pasta.path()).isEmpty(); }, 180000));
    const qint64 pid = p.processId();
    ASSERT_GT(pid, 0);
    p.kill();
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString resto = QString(".brevant.fdb.%1.incompleto").arg(pid);
    ASSERT_EQ(arquivos(pasta.path()), QStringList{resto});
    // a run still going (this very process stands for it)
    const QString vivo = QString(".brevant.fdb.%1.incompleto").arg(QCoreApplication::applicationPid());
    QFile(pasta.filePath(vivo)).open(QIODevice::WriteOnly);

    p.start(novobanco(), {alvo});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(arquivos(pasta.path()), (QStringList{vivo, "brevant.fdb"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
