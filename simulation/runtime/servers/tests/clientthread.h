#pragma once
// A blocking client call run in a thread of its own while the test's thread
// serves (its event loop keeps turning until the call returns, 20 s at most).

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <thread>

template <typename F>
void inThread(F body)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        body();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000)
        QTest::qWait(2);
    thread.join();
}
