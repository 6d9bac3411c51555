// SIGTERM and SIGINT end the programs, committing nothing (the documents' tests show a
// program ended with work in progress).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

#include "IniFile.h"
#include "Query.h"
#include "TestDb.h"

using namespace db;

namespace {

// Other attachments to the file; with statements: attached and already at work.
qint64 outrasConexoes(Database *d, bool comComandos = false)
{
    d->defaultTransaction()->commit();
    return Query::scalar(d->defaultTransaction(),
                         QStringLiteral("select count(*) from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID <> "
                                        "current_connection and a.MON$SYSTEM_FLAG = 0")
                             + (comComandos ? " and exists (select 1 from MON$STATEMENTS s where "
                                              "s.MON$ATTACHMENT_ID = a.MON$ATTACHMENT_ID)"
                                            : ""))
        .toLongLong();
}

} // namespace

// The programs themselves: attached to their database, SIGTERM or SIGINT ends them normally.
TEST(Encerramento, BrevantAndCelmoraEndOnASignal)
{
    auto t = TestDb::withSchema();
    auto d = t->connect();
    const QString bin = qEnvironmentVariable("BREVANT_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    const struct {
        QString programa;
        int sinal;
    } casos[] = {{"brevant", SIGTERM}, {"celmora", SIGTERM}, {"celmora", SIGINT}};
    for (const auto &[programa, sinal] : casos) {
        QTemporaryDir pasta;
        ASSERT_TRUE(QFile::copy(bin + "/" + programa, pasta.filePath(programa)));
        IniFile(pasta.filePath("config.ini")).writeString("geral", "base", t->path());
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(pasta.filePath(programa), {"-sc"});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return outrasConexoes(d.get(), true) > 0; }, 180000)) << programa.toStdString();
        // never pid 0: that would signal the whole process group
        const qint64 pid = p.processId();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(p.state(), QProcess::Running);
        ::kill(pid_t(pid), sinal);
        ASSERT_TRUE(p.waitForFinished(120000)) << programa.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << programa.toStdString();
        EXPECT_EQ(outrasConexoes(d.get()), 0) << programa.toStdString();
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
