// The memory pool over the block arena, the mutex wrapper, the data folder
// and the tick divider.

#include "blockarena.h"
#include "mempool.h"
#include "runtimefiles.h"
#include "runtimetestfolders.h"
#include "standardpaths.h"
#include "tickdivider.h"
#include "zebtest.h"

#include <QDir>

#include <thread>

// Checks four small runtime services by their results: addresses and free sizes of the pool,
// return codes of the mutex wrapper, the created data folder, and the 0/1 pattern of the tick
// divider. The pool is global state, so cleanup() sets it back to its full size after each test
// function and data row. The allocation tests shrink it to 0x100 bytes, which is small enough to
// use up and to count by hand.
class TestMemPool : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { memPoolInit(nullptr, 0); }

    void size_data()
    {
        QTest::addColumn<qulonglong>("asked");
        QTest::addColumn<int>("size");
        // Zero and 0x300000 end at the same 0x200000 bytes: zero means the maximum, and a larger
        // request is cut instead of refused.
        QTest::newRow("0 gives the whole pool") << 0ull << 0x200000;
        QTest::newRow("0x300000 is cut to 2 MiB") << 0x300000ull << 0x200000;
        QTest::newRow("exactly 2 MiB") << 0x200000ull << 0x200000;
        QTest::newRow("one byte") << 1ull << 1;
        QTest::newRow("4 KiB") << 0x1000ull << 0x1000;
    }
    void size()
    {
        QFETCH(qulonglong, asked);
        QFETCH(int, size);
        memPoolInit(nullptr, std::size_t(asked));
        QCOMPARE(memPoolFree(), size);
    }

    void allocation()
    {
        memPoolInit(nullptr, 0x100);
        char *first = static_cast<char *>(memPoolAlloc(1));
        QVERIFY(first);
        // One byte costs four, because requests are rounded up to a multiple of 4. The 6 bytes
        // asked for next start at first + 4 and take 8, so 12 of the 256 bytes are gone.
        QCOMPARE(memPoolFree(), 0x100 - 4);
        QVERIFY(rntmArena().contains(first));
        QCOMPARE(static_cast<char *>(memPoolAlloc(6)), first + 4);
        QCOMPARE(memPoolFree(), 0x100 - 12);
        QVERIFY(!memPoolAlloc(-1));

        // 244 bytes are left here: 245 fail without using anything up, 244 fit exactly, and after
        // that even one byte is refused.
        const int left = memPoolFree();
        QVERIFY(!memPoolAlloc(left + 1));
        QCOMPARE(memPoolFree(), left);
        QVERIFY(memPoolAlloc(left));
        QCOMPARE(memPoolFree(), 0);
        QVERIFY(!memPoolAlloc(1));
    }

    void resetGivesTheBaseBackZeroed()
    {
        memPoolInit(nullptr, 0x100);
        char *base = static_cast<char *>(memPoolAlloc(32));
        // The pattern gives the zeros read after the reset a meaning; memory that nobody had
        // written to could hold them anyway.
        std::memset(base, 0xa5, 32);
        memPoolReset();
        QCOMPARE(memPoolFree(), 0x100);
        char *again = static_cast<char *>(memPoolAlloc(32));
        QCOMPARE(again, base);
        QCOMPARE(QByteArray(again, 32), QByteArray(32, '\0'));
        // A new size keeps the pool (and the zero cell) where they are.
        memPoolInit(nullptr, 0x80);
        QCOMPARE(static_cast<char *>(memPoolAlloc(4)), base);
    }

    void mutexWrapper()
    {
        QCOMPARE(mutexWait(nullptr, 0), -1);
        QCOMPARE(mutexRelease(nullptr), -1);

        RuntimeMutex *mutex = mutexCreate();
        QCOMPARE(mutexWait(mutex, 0), 0);
        QCOMPARE(mutexWait(mutex, 0), 0); // the owner may wait again
        // Neither result may keep its 9, so both have to come from the thread. The two waits above
        // need two releases.
        int other = 9;
        int otherRelease = 9;
        std::thread([&] {
            other = mutexWait(mutex, 30);
            otherRelease = mutexRelease(mutex);
        }).join();
        QCOMPARE(other, -1);
        QCOMPARE(otherRelease, -1);
        QCOMPARE(mutexRelease(mutex), 0);
        std::thread([&] { other = mutexWait(mutex, 30); }).join();
        QCOMPARE(other, -1); // still held once
        QCOMPARE(mutexRelease(mutex), 0);
        QCOMPARE(mutexRelease(mutex), -1);

        // A negative time-out waits until the owner lets go.
        QCOMPARE(mutexWait(mutex, 0), 0);
        std::thread waiter([&] {
            other = mutexWait(mutex, -1);
            otherRelease = mutexRelease(mutex);
        });
        // Gives the waiter time to block. It also gets 0 if it starts only after the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QCOMPARE(mutexRelease(mutex), 0);
        waiter.join();
        QCOMPARE(other, 0);
        QCOMPARE(otherRelease, 0);
        // Kernel-style mutexes are never destroyed.
    }

    void dataLocation()
    {
        RuntimeTestFolders folders;
        const QString expected = StandardPaths::location(StandardPaths::DataLocation);
        // With the folder gone, its existence below shows that dataLocationPath() creates it.
        QDir(expected).removeRecursively();
        const QString path = dataLocationPath();
        QCOMPARE(path, expected);
        QVERIFY(!path.contains(QLatin1Char('\\')));
        QVERIFY(QDir(path).exists());
    }

    void divider_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("ticks");
        QTest::newRow("100/500: every fifth") << 100 << 500 << "0000100001";
        QTest::newRow("as created: every tick") << 0 << 0 << "1111";
        // The sums are 3, 6, 4, 7, 5: a tick fires at 5 or more and keeps the rest, 1 after the 6
        // and 2 after the 7.
        QTest::newRow("3/5 keeps the remainder") << 3 << 5 << "01011";
    }
    void divider()
    {
        QFETCH(int, step);
        QFETCH(int, period);
        QFETCH(QString, ticks);
        TickDivider divider;
        // A step of 0 leaves out both setters and tests the divider as constructed.
        if (step) {
            divider.setStep(step);
            divider.setPeriod(period);
        }
        QString got;
        for (int i = 0; i < ticks.size(); ++i)
            got += QString::number(divider.tick());
        QCOMPARE(got, ticks);
    }
};

ZEB_TEST_CLASS(TestMemPool)
#include "tst_mempool.moc"
