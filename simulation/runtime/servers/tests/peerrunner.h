#pragma once
// Running real peers against a server that serves in the test's own thread.

#include "zebtest.h"

#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <thread>

// Runs a peer program to its end while the server in this thread serves.
inline bool runPeer(QProcess &process, const QString &program, const QStringList &args, int timeout = 10000)
{
    process.start(ZebTest::requireProgram(program), args);
    if (!process.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeout)
        QTest::qWait(5);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A blocking client call run in a thread of its own while this one serves.
template <typename F>
void inThread(F body, int timeout = 20000)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        body();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < timeout)
        QTest::qWait(2);
    thread.join();
}
