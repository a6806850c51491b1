/*
 * Checks thread creation, the millisecond clock and the two ways of waiting, through the free
 * functions and their JvnThread counterparts. The threads add to a shared atomic counter, which
 * the test polls because it does not join them. Times are compared as differences of unsigned
 * 32-bit values, so they hold across a wrap of the clock.
 */
#include "zebtest.h"

#include "jvnthread.h"

#include <QElapsedTimer>

#include <atomic>
#include <ctime>

namespace {

std::atomic<int> threadsRun{0};

uint32_t countRun(void *argument)
{
    threadsRun += *static_cast<int *>(argument);
    return 0;
}

uint32_t monotonicMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The sum is made in 64 bits and then cut to 32, so the value wraps after 2^32 ms, about 49.7
    // days.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

} // namespace

class TestJvnThread : public QObject
{
    Q_OBJECT

private slots:
    void createRunsFunction()
    {
        threadsRun = 0;
        // Static because the threads are not joined and might still read their arguments after a
        // failed test has returned.
        static int one = 1;
        static int ten = 10;
        QVERIFY(thrdCreate(countRun, &one));
        QVERIFY(JvnThread::create(countRun, &ten));
        QTRY_COMPARE(threadsRun.load(), 11);
        QVERIFY(!thrdCreate(nullptr, nullptr));
    }

    void clockIsMonotonicMilliseconds()
    {
        const uint32_t before = monotonicMs();
        const uint32_t t = thrdTime();
        const uint32_t after = monotonicMs();
        // Unsigned subtraction survives the wrap: from 4294967290 to 4 it gives 10.
        QVERIFY(uint32_t(t - before) <= uint32_t(after - before));
        QCOMPARE(JvnThread::time() - t < 1000u, true);
    }

    void sleepAndDelay_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<uint32_t>("ms");
        QTest::newRow("sleep 0") << false << 0u;
        QTest::newRow("sleep 30") << false << 30u;
        QTest::newRow("delay 0") << true << 0u;
        QTest::newRow("delay 1") << true << 1u;
        QTest::newRow("delay 25") << true << 25u;
    }

    void sleepAndDelay()
    {
        QFETCH(bool, busy);
        QFETCH(uint32_t, ms);
        QElapsedTimer timer;
        timer.start();
        const uint32_t start = thrdTime();
        if (busy) {
            const uint32_t last = thrdDelay(ms);
            QVERIFY(uint32_t(last - start) >= ms);
            QVERIFY(uint32_t(last - start) < ms + 200);
        } else {
            JvnThread::sleep(ms);
        }
        // The 1 makes up for elapsed() dropping fractions of a millisecond.
        QVERIFY(timer.elapsed() + 1 >= qint64(ms));
        QVERIFY(timer.elapsed() < qint64(ms) + 500);
    }
};

ZEB_TEST_CLASS(TestJvnThread)
#include "tst_jvnthread.moc"
