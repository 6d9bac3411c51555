#pragma once

// Test helper: this test program started again as a program of its own, on the same database
// (its main runs the half that the first argument names). It prints a line once it stands
// where the test wants it, and is then ended by a signal as a desktop session ends it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <csignal>

// Starts the program and waits for its line.
inline void iniciarfilho(QProcess &programa, const QStringList &argumentos, const QByteArray &pronto)
{
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.start(QCoreApplication::applicationFilePath(), argumentos);
    ASSERT_TRUE(programa.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return programa.canReadLine() || programa.state() == QProcess::NotRunning; },
                                180000));
    ASSERT_EQ(programa.readLine().trimmed(), pronto);
}

// Sends the signal and waits for the program to end by itself.
inline void encerrarfilho(QProcess &programa, int sinal = SIGTERM)
{
    const qint64 pid = programa.processId();
    ASSERT_GT(pid, 0); // never 0: that would signal the whole process group
    ::kill(pid_t(pid), sinal);
    ASSERT_TRUE(programa.waitForFinished(120000)) << "the program waits for a person";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
}
