// The engine lock: the cycle of the blocks runs under the runtime data's
// lock while a thread sends 401/401 value queries through the runtime data
// and a TCP client writes command streams at 401 through the device map.
#include "zebtest.h"

#include "blockengine.h"
#include "controllerfixture.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "modbus2data.h"
#include "runtimecontroller.h"
#include "runtimedata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr int LockCheckType = 930;

// The hook takes no arguments, so what checkLock needs lives in globals. While this one is null,
// checkLock counts calls but judges none of them.
std::atomic<RuntimeData *> g_data{nullptr};
std::atomic<int> g_calls{0};
std::atomic<int> g_unlocked{0};

void checkLock()
{
    ++g_calls;
    RuntimeData *data = g_data;
    if (data && !data->isEngineLocked())
        ++g_unlocked;
}

// 6113 for instance 1, class 0, index 0.
const QByteArray ValueQuery = QByteArray::fromHex("17e10003000100000000");

} // namespace

class TestEngineLock : public QObject
{
    Q_OBJECT

private slots:
    void cycleUnderLock()
    {
        EnginePlugins plugins;
        QVERIFY(plugins.isValid());
        ErrorMessages::instance()->clear();
        QVERIFY(QFile::copy(LOCKCHECK_DIR "/libEngineLockCheck.so", plugins.pluginPath("EngineLockCheck")));
        QVERIFY(configure(plugins, "[FbLibraries]\n01=EngineLockCheck\n[DebugFeatures]\nRuntimeCycleTime=2\n"));
        RuntimeController controller;
        controller.init(1);
        QCOMPARE(controller.cycleTime(), 2);
        QVERIFY(layOutEngine(4, LockCheckType));
        rntmSetLibraryAddresses();
        rntmRun(0);
        // A QLibrary on the same path shares the library that is already loaded, so the hook lands
        // in the copy whose blocks the engine runs.
        QLibrary library(plugins.pluginPath("EngineLockCheck"));
        auto setHook = reinterpret_cast<void (*)(void (*)())>(library.resolve("lockCheckSetHook"));
        QVERIFY(setHook);
        g_data = controller.runtimeData();
        g_calls = 0;
        g_unlocked = 0;
        setHook(&checkLock);

        // The check itself: a cycle run beside the lock is seen.
        rntmCycle();
        // rntmCycle is called directly here, without the controller taking the lock, so each of
        // the four blocks counts one miss. Without this step the zero at the end could also come
        // from a hook that notices nothing.
        QCOMPARE(g_unlocked.load(), 4);
        g_unlocked = 0;
        g_calls = 0;

        std::atomic<bool> done{false};
        std::atomic<int> queries{0};
        std::thread querier([&] {
            RuntimeData *data = controller.runtimeData();
            while (!done) {
                Modbus2Data out;
                // Counts just the calls that return 0, so the check on queries at the end shows
                // that the thread really got through to the runtime data during the run.
                if (data->readWrite(401, 2, out, 401, Modbus2Data(ValueQuery)) == 0)
                    ++queries;
            }
        });
        QTcpSocket client;
        client.connectToHost(privateListenAddress(), quint16(controller.boundPort(502)));
        QVERIFY(client.waitForConnected(3000));
        const QByteArray write401 = QByteArray::fromHex("0001000000110110019100050a") + ValueQuery.left(4)
            + QByteArray::fromHex("000100000000");
        int written = 0;
        const int cycles = 10000;
        const qint64 start = controller.cycleCount();
        QElapsedTimer clock;
        clock.start();
        // The time limit of 120000 ms ends a run whose cycles stall; the cycle check after the
        // loop then fails instead of the test hanging.
        while (controller.cycleCount() - start < cycles && clock.elapsed() < 120000) {
            controller.tick();
            // A new command waits until the previous one has left the socket's buffer, so unsent
            // data cannot pile up.
            if (client.bytesToWrite() == 0 && controller.cycleCount() % 4 == 0) {
                client.write(write401);
                ++written;
            }
            QCoreApplication::processEvents();
            client.readAll();
            QThread::usleep(100);
        }
        done = true;
        querier.join();
        setHook(nullptr);
        g_data = nullptr;
        QVERIFY(controller.cycleCount() - start >= cycles);
        // Four blocks call the hook in each cycle, so 10000 cycles give at least 40000 calls. This
        // shows that the zero below comes from a hook that ran.
        QVERIFY(g_calls >= 4 * cycles);
        QCOMPARE(g_unlocked.load(), 0);
        QVERIFY(queries > 0);
        QVERIFY(written > 0);
    }
};

ZEB_TEST_CLASS(TestEngineLock)
#include "tst_enginelock.moc"
