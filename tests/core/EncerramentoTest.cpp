// SIGTERM and SIGINT end the programs as closing their windows does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <csignal>

#include "Encerramento.h"
#include "IniFile.h"
#include "Query.h"
#include "TestDb.h"

using namespace db;

namespace {

// A main window whose close commits by closing the connection, as the programs' do.
class Janela : public QWidget {
public:
    explicit Janela(Database *d) : m_db(d) {}
    void closeEvent(QCloseEvent *e) override
    {
        m_db->disconnect();
        QWidget::closeEvent(e);
    }

private:
    Database *m_db;
};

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

TEST(Encerramento, ASignalClosesTheWindowsAndCommitsPendingWork)
{
    auto t = TestDb::empty();
    encerramento::instalar();
    {
        const int sinal = SIGTERM; // QCoreApplication::exit ends every later event loop: once
        auto d = t->connect();     // the engine starts after the handlers were installed
        Query::exec(d->defaultTransaction(), "create table T (N integer)");
        d->defaultTransaction()->commitRetaining();
        Query::exec(d->defaultTransaction(), "insert into T (N) values (:n)", {{"n", sinal}});
        Janela janela(d.get());
        janela.show();
        // the program's event loop; a failure to end it is caught by the guard
        QEventLoop loop;
        QTimer::singleShot(0, [sinal] { ::raise(sinal); });
        QTimer::singleShot(120000, &loop, [&loop] { loop.exit(1); });
        EXPECT_EQ(loop.exec(), 0);
        EXPECT_FALSE(janela.isVisible());
        EXPECT_FALSE(d->connected());
        auto outra = t->connect();
        EXPECT_EQ(Query::scalar(outra->defaultTransaction(), "select count(*) from T where N = :n", {{"n", sinal}})
                      .toLongLong(),
                  1);
    }
}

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
