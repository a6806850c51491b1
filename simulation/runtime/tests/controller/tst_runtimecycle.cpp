/*
 * Drives a RuntimeController tick by tick on a clock that the tests set by hand, and checks which
 * ticks execute a cycle and what a cycle does in which order. CycleRig joins the controller to
 * that clock, recording services, test blocks and an extension, and merges their calls into one
 * event list; its start() must succeed before the first tick. A tick at 0 only starts the grid, so
 * with the default cycle time the first cycle is due at 100 ms. Real time comes in with the host
 * thread test, the child process under libfaketime and the CycleTimer tests.
 */
#include "zebtest.h"

#include "blockengine.h"
#include "blockvalues.h"
#include "controllerfixture.h"
#include "cycletimer.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "filestorage.h"
#include "nvdata.h"
#include "retainrecord.h"
#include "runtimeclock.h"
#include "runtimecontroller.h"
#include "runtimecycleservices.h"
#include "runtimedata.h"
#include "runtimethread.h"
#include "cyclemeasure.h"
#include "recorderringbuffer.h"
#include "recordertrendbuffer.h"
#include "registermaps.h"
#include "timelogger.h"
#include "watchdogclient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Far from 0, so that a step back by an hour stays positive.
constexpr qint64 Base = 1700000000000;

// The controller reads this object through a pointer, so a test moves time by assigning now. Time
// stands still between ticks and can jump in both directions.
class TestClock : public RuntimeClock
{
public:
    qint64 nowMs() const override { return now; }
    qint64 now = Base;
};

// Writes down every call of the cycle, in the order they come.
class RecordingServices : public RuntimeCycleServices
{
public:
    // A no-op until CycleRig::start installs the recorder, because calling an empty std::function
    // throws std::bad_function_call. Calls made during set-up therefore leave no events.
    std::function<void(const QString &)> note = [](const QString &) {};
    std::function<void()> onStartRuntime;
    bool runtimeData = true;
    int state = 0;

    // Answers without a note, so this question does not show up in the event lists that the tests
    // compare.
    bool hasRuntimeData() override { return runtimeData; }
    int runtimeState() override
    {
        note("runtimeState");
        return state;
    }
    // Keeps the value as well as noting it: the controller asks runtimeState again in the next
    // cycle and takes the answer over, so a dropped 5 would turn the stopped state back into 0.
    void setRuntimeState(int value) override
    {
        note(QStringLiteral("setRuntimeState %1").arg(value));
        state = value;
    }
    void retainFlashCycle() override { note("retainFlashCycle"); }
    void removeRetainFiles() override { note("removeRetainFiles"); }
    void startRuntime() override
    {
        // Noted before the callback runs, so that whatever the callback triggers comes after
        // startRuntime in the list.
        note("startRuntime");
        if (onStartRuntime)
            onStartRuntime();
    }
    void loadParameterFile() override { note("loadParameterFile"); }
};

// Stands in for the device handler's two measurement commands.
class MeasureCommands : public QObject
{
    Q_OBJECT

signals:
    void startCycleMeasure();
    void stopCycleMeasure();
};

// A controller on the test clock over RECORD instances (type 901, which
// sets its changed flag in every cycle) and one recording extension. Every
// call of a cycle lands in events, in order: the services', the blocks',
// the extension's and the controller's signals.
class CycleRig
{
public:
    // Builds the controller, lays out the engine and hooks up the recorder; false means the rig
    // must not be ticked. With 0 instances no blocks are laid out, which is enough for tests that
    // look only at the grid or at the controller's own state.
    bool start(int instances)
    {
        if (!m_plugins.isValid())
            return false;
        m_extensionLog = m_plugins.root() + "/extensions.log";
        // Set before the configuration is written and the controller is initialised, so that the
        // path is in place by the time the extension starts writing.
        qputenv("ENGINE_EXTENSION_LOG", m_extensionLog.toLocal8Bit());
        if (!configure(m_plugins, "[FbLibraries]\n01=EngineTypes\n[ExtensionLibraries]\n1=EngineExtFirst\n"))
            return false;
        controller = std::make_unique<RuntimeController>();
        controller->init(1);
        controller->setClock(&clock);
        controller->setCycleServices(&services);
        if (instances > 0) {
            if (!layOutEngine(instances, 901))
                return false;
            rntmRun(0);
        }
        m_calls = reinterpret_cast<const char *(*)()>(m_plugins.resolve("EngineTypes", "recordedCalls"));
        m_clearCalls = reinterpret_cast<void (*)()>(m_plugins.resolve("EngineTypes", "clearRecordedCalls"));
        // drain() calls both pointers without checking them, so a symbol that cannot be resolved
        // has to end the set-up here.
        if (!m_calls || !m_clearCalls)
            return false;
        // Only now can calls be recorded: event() drains first and so needs the two resolved
        // functions.
        services.note = [this](const QString &text) { event(text); };
        RuntimeController *c = controller.get();
        // A lambda connected without a context object runs directly inside the emit, on the
        // emitting thread. That is what puts the signals at their exact place among the other
        // calls of the cycle.
        QObject::connect(c, &RuntimeController::writeRetainModbus, [this](void *instance) {
            event(QStringLiteral("writeRetainModbus %1").arg(static_cast<BlockInstanceHeader *>(instance)->number));
        });
        QObject::connect(c, &RuntimeController::fieldbusUpdateParameter,
                         [this](int number) { event(QStringLiteral("fieldbusUpdateParameter %1").arg(number)); });
        QObject::connect(c, &RuntimeController::cycleDone,
                         [this](int leds) { event(QStringLiteral("cycleDone %1").arg(leds)); });
        QObject::connect(c, &RuntimeController::appendLogFile, [this](const QString &text) { event(text); });
        // Draining before clearing moves the read position past what the set-up wrote; clearing
        // alone would let those lines turn up at the first tick of the test.
        drain();
        events.clear();
        return true;
    }

    // The controller is reset by hand because events and the log fields are declared after it and
    // would be destroyed before it. A signal sent during its teardown would otherwise append to a
    // list that no longer exists.
    ~CycleRig()
    {
        qunsetenv("ENGINE_EXTENSION_LOG");
        controller.reset();
    }

    // One tick at Base + ms; true when it executed a cycle.
    bool tickAt(qint64 ms)
    {
        clock.now = Base + ms;
        // The difference in cycleCount decides, not the time: a tick that starts the grid, comes
        // too early or falls into the wait before a reload leaves the count alone.
        const qint64 before = controller->cycleCount();
        controller->tick();
        drain();
        return controller->cycleCount() > before;
    }

    // The times of the ticks that executed a cycle.
    QList<qint64> ticks(const QList<qint64> &times)
    {
        QList<qint64> executed;
        for (qint64 t : times)
            if (tickAt(t))
                executed << t;
        return executed;
    }

    // The ticks from..to (inclusive) every step ms that executed a cycle.
    QList<qint64> tickRange(qint64 from, qint64 to, qint64 step = 1)
    {
        QList<qint64> times;
        for (qint64 t = from; t <= to; t += step)
            times << t;
        return ticks(times);
    }

    // Draining first puts the calls that blocks and extension made before this one ahead of it. In
    // stepOrder, cycle 1 and cycle 2 thus land before loadParameterFile although they come from
    // another source.
    void event(const QString &text)
    {
        drain();
        events << text;
    }

    // Takes over what the blocks and the extension wrote down so far. Two
    // files cannot tell their interleaving: the blocks' calls go first, as
    // a cycle runs them before the extension's calls (the extension's stop
    // comes earlier, but in a cycle where no block runs).
    void drain()
    {
        // The plugin hands out its calls as one text with a line per call. It is cleared right
        // after reading, or the next drain would add the same lines again.
        for (const QString &line : QString::fromLatin1(m_calls()).split('\n', Qt::SkipEmptyParts))
            events << line;
        m_clearCalls();
        QFile log(m_extensionLog);
        if (log.open(QIODevice::ReadOnly)) {
            // The log is not emptied between drains, so reading resumes at the byte where the last
            // drain ended. While the file cannot be opened, nothing is added and the position
            // stays.
            log.seek(m_extensionSeen);
            const QByteArray more = log.readAll();
            m_extensionSeen += more.size();
            for (const QByteArray &line : more.split('\n'))
                if (!line.isEmpty() && !line.endsWith(" created"))
                    events << QString::fromLatin1(line);
        }
    }

    EnginePlugins m_plugins;
    TestClock clock;
    RecordingServices services;
    std::unique_ptr<RuntimeController> controller;
    QStringList events;

private:
    QString m_extensionLog;
    // Bytes of the extension's log already taken over into events.
    qint64 m_extensionSeen = 0;
    const char *(*m_calls)() = nullptr;
    void (*m_clearCalls)() = nullptr;
};

// Both ends are included: range(1000, 1010) gives eleven ticks, one per millisecond.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> times;
    for (qint64 t = from; t <= to; ++t)
        times << t;
    return times;
}

} // namespace

// The tick on the test clock: the grid, its resynchronisation, the steps of
// one cycle in their order, stop and reload, the run limit.
class TestRuntimeCycle : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so messages left in the
    // shared ErrorMessages instance do not carry over.
    void init() { ErrorMessages::instance()->clear(); }

    void grid_data()
    {
        // Times are offsets from Base in ms, at the default cycle time of 100.
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("executed");
        // The first tick starts the grid: the first cycle one cycle time later.
        QTest::newRow("steady") << QList<qint64>{0, 50, 99, 100, 101, 199, 200, 300}
                                << QList<qint64>{100, 200, 300};
        // 200 less 3600000 is -3599800. The cycle due at 300 would now be an hour away, so the
        // grid starts afresh from the stepped time: -3599800 + 100 = -3599700 is the next cycle,
        // and the tick at -3599701 is still too early.
        QTest::newRow("clock set back an hour")
            << QList<qint64>{0, 100, 200, -3599800, -3599750, -3599701, -3599700, -3599699, -3599600}
            << QList<qint64>{100, 200, -3599700, -3599600};
        // The cycle due at 300 is 1100 ms late at 1400. That is too far behind to make up: the
        // missed cycles are dropped and the grid restarts there, with the next cycle at 1400 + 100
        // = 1500.
        QTest::newRow("1200 ms pause, no burst") << QList<qint64>{0, 100, 200, 1400, 1401, 1402, 1499, 1500, 1600}
                                                 << QList<qint64>{100, 200, 1500, 1600};
        // After 100, the cycles due at 200, 300 and so on to 1000 are missing, nine in total. Each
        // tick makes up one, so 1000 to 1008 execute, 1009 and 1010 do not, and 1100 is on the old
        // grid again.
        QTest::newRow("900 ms pause, made up one per tick")
            << (QList<qint64>{0, 100} + range(1000, 1010) + QList<qint64>{1099, 1100, 1200})
            << (QList<qint64>{100} + range(1000, 1008) + QList<qint64>{1100, 1200});
        // The last pause that is caught up: at 1200 the cycle due at 300 is 900 ms late. The ten
        // cycles due from 300 to 1200 take the ticks 1200 to 1209.
        QTest::newRow("1000 ms pause, still made up")
            << (QList<qint64>{0, 100, 200} + range(1200, 1211) + QList<qint64>{1300})
            << (QList<qint64>{100, 200} + range(1200, 1209) + QList<qint64>{1300});
        // The tick at 250 executes the cycle due at 200. The next one stays due at 300 and does
        // not move to 350, so lateness does not add up.
        QTest::newRow("a late tick keeps the phase") << QList<qint64>{0, 100, 250, 260, 299, 300, 400}
                                                     << QList<qint64>{100, 250, 300, 400};
    }

    void grid()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, executed);
        CycleRig rig;
        QVERIFY(rig.start(0));
        QCOMPARE(rig.ticks(times), executed);
        QCOMPARE(rig.controller->cycleCount(), qint64(executed.size()));
    }

    void setCycleTime()
    {
        CycleRig rig;
        QVERIFY(rig.start(0));
        QCOMPARE(rig.ticks({0, 100, 150}), QList<qint64>{100});
        // The current value changes nothing: the grid stays.
        rig.controller->setCycleTime(100);
        QCOMPARE(rig.tickRange(151, 300), (QList<qint64>{200, 300}));
        // A new value: the next cycle one new cycle time later.
        rig.clock.now = Base + 310;
        rig.controller->setCycleTime(40);
        QCOMPARE(rig.controller->cycleTime(), 40);
        // A grid restarted at the call gives 310 + 40 = 350, one restarted at the next tick 351,
        // hence the small window. Two cycles fit up to 420, for example 350 and 390; a third would
        // come at 430.
        const QList<qint64> next = rig.tickRange(311, 420);
        QVERIFY(!next.isEmpty());
        QVERIFY2(next.first() >= 350 && next.first() <= 352, qPrintable(QString::number(next.first())));
        QCOMPARE(next.size(), 2);
        // No limits here.
        rig.controller->setCycleTime(1);
        QCOMPARE(rig.controller->cycleTime(), 1);
        rig.controller->setCycleTime(5000);
        QCOMPARE(rig.controller->cycleTime(), 5000);
    }

    void runLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("limitAfter");
        QTest::addColumn<bool>("runningAfter");
        QTest::addColumn<qint64>("runTime");
        QTest::addColumn<int>("cycleDones");
        // Each running cycle takes 100 ms off the limit: 250 becomes 150, then 50, and the third
        // cycle uses up the rest. The limit ends at 0, not below, and the run time counts the
        // whole third cycle, 300.
        QTest::newRow("250: three cycles") << 250 << 5 << 0 << false << qint64(300) << 3;
        QTest::newRow("300: three cycles") << 300 << 5 << 0 << false << qint64(300) << 3;
        // A limit of 0 means no limit, although it is also the value left behind when a limit has
        // run out; only the run flag tells the two apart.
        QTest::newRow("0 never stops") << 0 << 5 << 0 << true << qint64(500) << 5;
        QTest::newRow("1000: running on") << 1000 << 5 << 500 << true << qint64(500) << 5;
    }

    void runLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, cycles);
        QFETCH(int, limitAfter);
        QFETCH(bool, runningAfter);
        QFETCH(qint64, runTime);
        QFETCH(int, cycleDones);
        CycleRig rig;
        QVERIFY(rig.start(1));
        QVERIFY(rig.controller->isRunning());
        rig.controller->setRunLimit(limit);
        QCOMPARE(rig.controller->runLimit(), limit);
        rig.tickAt(0);
        for (int i = 1; i <= cycles; ++i)
            QVERIFY(rig.tickAt(100 * i));
        QCOMPARE(rig.controller->runLimit(), limitAfter);
        QCOMPARE(rig.controller->isRunning(), runningAfter);
        QCOMPARE(rig.controller->runTime(), runTime);
        QCOMPARE(rig.events.filter("cycleDone").size(), cycleDones);
        // With its blank, "cycle 1" does not match "cycleDone 1", so the two filters count
        // separately. Equal counts show that the block ran exactly as often as cycleDone was sent.
        QCOMPARE(rig.events.filter("cycle 1").size() - rig.events.filter("cycleDone").size(), 0);
        // Reaching the limit clears the run flag but does not stop the grid: after the third cycle
        // the remaining ticks still count as executed cycles.
        QCOMPARE(rig.controller->cycleCount(), qint64(cycles));
    }

    // Every fifth executed cycle whatever the cycle time, from map 3 (two
    // float entries) into both buffers; the time axis still advances 500 ms
    // per record.
    void logDivider()
    {
        CycleRig rig;
        QVERIFY(rig.start(2));
        // Instance 1's gain (float, 2.5) and instance 2's mark (short, 5),
        // both as floats.
        QCOMPARE(rntmCreateMap(3, 2), 0);
        QCOMPARE(rntmSetMapEntry(3, 0, 100, 1, 0, 2, 1), 0);
        QCOMPARE(rntmSetMapEntry(3, 1, 102, 2, 0, 2, 0), 0);
        QCOMPARE(rntmSetRecorderActive(1), 0);
        RecorderTrendBuffer *trend = rig.controller->recorderTrend();
        RecorderRingBuffer *ring = rig.controller->recorderRing();
        QVERIFY(trend && ring);
        trend->setFormat("ff");
        rig.clock.now = Base;
        rig.controller->setCycleTime(10);
        QList<int> ringCounts;
        for (qint64 t = 0; t <= 200; ++t)
            if (rig.tickAt(t))
                ringCounts << ring->count();
        // Ticks at 0 to 200 with a cycle every 10 ms: the one at 0 starts the grid, then 10, 20
        // and so on to 200 make 20 cycles.
        QCOMPARE(ringCounts.size(), 20);
        // The count after each of the first eleven cycles: it rises to 1 with the fifth and to 2
        // with the tenth. Twenty cycles make four records.
        QCOMPARE(ringCounts.mid(0, 11), (QList<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2}));
        QCOMPARE(ring->count(), 4);
        // The two floats with the high byte first: 40200000 is 2.5 and 40a00000 is 5.0.
        const QByteArray expected = QByteArray::fromHex("4020000040a00000");
        for (int i = 0; i < 4; ++i) {
            const RecorderRingBuffer::Entry *entry = ring->entry(i);
            QVERIFY(entry);
            // Run time advances by 100 ms per running cycle even though the cycle time is 10, so
            // five cycles make 500 and the four entries hold 500, 1000, 1500 and 2000.
            QCOMPARE(entry->runTime, qint64(500 * (i + 1)));
            QCOMPARE(entry->length, 8);
            QCOMPARE(QByteArray(entry->data, 8), expected);
        }
        double *samples = nullptr;
        QCOMPARE(trend->channel(0, &samples), 4);
        // Channel 0 is the time axis in seconds, counted from the first record: 500 ms steps give
        // 0.0, 0.5, 1.0 and 1.5.
        QCOMPARE(QVector<double>(samples, samples + 4), (QVector<double>{0.0, 0.5, 1.0, 1.5}));
        QCOMPARE(trend->channel(1, &samples), 4);
        QCOMPARE(samples[3], 2.5);
        QCOMPARE(trend->channel(2, &samples), 4);
        QCOMPARE(samples[3], 5.0);
        // The start time comes from the clock and not from the run time: the fifth 10 ms cycle ran
        // at Base + 50.
        QCOMPARE(trend->startTime(), double(Base + 50));
        // Without the recorder no record is taken.
        QCOMPARE(rntmSetRecorderActive(0), 0);
        rig.tickRange(201, 300);
        QCOMPARE(ring->count(), 4);
        QCOMPARE(trend->channel(0, &samples), 4);
    }

    // The time logger brackets the block program of every running cycle.
    void timeLoggerBracket()
    {
        CycleRig rig;
        QVERIFY(rig.start(1));
        TimeLogger *logger = TimeLogger::instance();
        logger->start();
        QCOMPARE(logger->count(), 0);
        rig.tickAt(0);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(rig.tickAt(100 * i));
        // Two stamps per running cycle, one on each side of the block program, so three cycles
        // give 6. The cycles with the run flag clear add none.
        QCOMPARE(logger->count(), 6);
        rig.controller->setRunning(false);
        for (int i = 4; i < 7; ++i)
            QVERIFY(rig.tickAt(100 * i));
        QCOMPARE(logger->count(), 6);
        rig.controller->setRunning(true);
        // 10001 more cycles would add 20002 stamps. The logger stops at MaxStamps instead of
        // growing or starting over.
        for (int i = 7; i < 10008; ++i)
            QVERIFY(rig.tickAt(100 * i));
        QCOMPARE(logger->count(), TimeLogger::MaxStamps);
        // The logger is shared by the whole process; starting it again empties it for the tests
        // that follow.
        logger->start();
    }

    // Watchdog and measurement see every executed cycle, running or not.
    void watchdogAndMeasure()
    {
        CycleRig rig;
        QVERIFY(rig.start(0));
        QVERIFY(rig.controller->watchdogClient() && rig.controller->cycleMeasure());
        QCOMPARE(rig.controller->watchdogClient()->cycle(), 5);
        rig.controller->cycleMeasure()->start();
        rig.controller->setRunning(false);
        rig.tickAt(0);
        // 100 cycles of 100 ms are 10 s on the test clock. In that time two watchdog triggers are
        // expected, but one duration for each cycle.
        for (int i = 1; i <= 100; ++i)
            QVERIFY(rig.tickAt(100 * i));
        QCOMPARE(rig.controller->watchdogClient()->triggerCount(), 2);
        QCOMPARE(rig.controller->cycleMeasure()->durations().size(), 100);
    }

    // The device handler's commands 6318 and 6319 reach the measurement.
    void cycleMeasureCommands()
    {
        CycleRig rig;
        QVERIFY(rig.start(0));
        MeasureCommands handler;
        rig.controller->connectCycleMeasure(&handler);
        // Connecting the same handler twice must not double the connections; a single stop command
        // is expected to give one saved signal below.
        rig.controller->connectCycleMeasure(&handler);
        CycleMeasure *measure = rig.controller->cycleMeasure();
        QSignalSpy saved(measure, &CycleMeasure::saved);
        emit handler.stopCycleMeasure();
        QVERIFY(!measure->isActive());
        // Saving finishes later than the command returns, so the test waits for the signal.
        // Measuring then starts again by itself, without a start command.
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.size(), 1);
        QTRY_VERIFY(measure->isActive());
        rig.tickAt(0);
        QVERIFY(rig.tickAt(100));
        QCOMPARE(measure->durations().size(), 1);
        emit handler.startCycleMeasure();
        // A start command during a measurement throws away the durations taken so far.
        QVERIFY(measure->durations().isEmpty());
    }

    void nvSaveEveryTwentieth_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QList<int>>("saved"); // cycles after which the file exists anew
        QTest::newRow("flag 1") << 1 << QList<int>{20, 40};
        QTest::newRow("flag 0") << 0 << QList<int>{};
        // Of the three values only 1 turns saving on; being non-zero is not enough.
        QTest::newRow("flag 2") << 2 << QList<int>{};
    }

    void nvSaveEveryTwentieth()
    {
        QFETCH(int, flag);
        QFETCH(QList<int>, saved);
        CycleRig rig;
        QVERIFY(rig.start(0));
        QTemporaryDir folder;
        const QString path = folder.filePath("1.hrf");
        nvSetPath(QFile::encodeName(path).constData());
        nvFormat(); // writes the file
        // Removed so that the file's reappearance marks a save made by a cycle and not the one
        // made by nvFormat.
        QVERIFY(QFile::remove(path));
        int offset = -1;
        QCOMPARE(nvAlloc(8, &offset), 0);
        quint32 record[2] = {0, 1};
        QCOMPARE(nvWrite(8, offset, record), 0); // changed
        rntmSystemArea()->nvAvailable = flag;
        rig.tickAt(0);
        QList<int> writes;
        for (int cycle = 1; cycle <= 45; ++cycle) {
            QVERIFY(rig.tickAt(100 * cycle));
            if (QFileInfo::exists(path)) {
                writes << cycle;
                QFile::remove(path);
                // The data has to change again after each save, as an unchanged area would give
                // the next twentieth cycle nothing to write. With 45 cycles the saves fall on 20
                // and 40.
                record[1] = quint32(cycle);
                QCOMPARE(nvWrite(8, offset, record), 0); // changed again
            }
        }
        QCOMPARE(writes, saved);
        // Flag and path are process-wide; they are put back so that cycles in later tests do not
        // save to this folder.
        rntmSystemArea()->nvAvailable = 0;
        nvSetPath("");
    }

    // One executed cycle with every step that has something to do.
    void stepOrder()
    {
        CycleRig rig;
        QVERIFY(rig.start(2));
        QCOMPARE(rntmSetInt(2, 0, 0, 0), 0); // RECORD 2 leaves its changed flag alone
        // Writing the parameter raises the changed flags itself, so both the global one and the
        // block's own are cleared. Only block 1 is then left to report a change.
        rntmClearChanged();
        static_cast<BlockInstanceHeader *>(rntmInstance(2))->changed = 0;
        rig.tickAt(0);
        // The request is only remembered here; the next executed cycle carries it out after the
        // blocks have run.
        rig.controller->slotLoadParameter();
        rig.events.clear();
        QVERIFY(rig.tickAt(100));
        QCOMPARE(rig.events, (QStringList{"runtimeState", "retainFlashCycle", "cycle 1", "cycle 2", "loadParameterFile",
                                          "writeRetainModbus 1", "fieldbusUpdateParameter 1", "first readStatus",
                                          "first readInputs", "cycleDone 1"}));
        // Taken once.
        rig.events.clear();
        QVERIFY(rig.tickAt(200));
        QVERIFY(!rig.events.contains("loadParameterFile"));
    }

    // Mirroring: a state written from outside takes over; without runtime
    // data nothing is asked.
    void stateMirroring()
    {
        CycleRig rig;
        QVERIFY(rig.start(0));
        rig.tickAt(0);
        rig.services.state = 9;
        QVERIFY(rig.tickAt(100));
        QCOMPARE(rig.controller->state(), 9);
        rig.services.runtimeData = false;
        rig.services.state = 4;
        rig.events.clear();
        QVERIFY(rig.tickAt(200));
        // The services now hold 4, but the controller keeps the 9 it took over last.
        QCOMPARE(rig.controller->state(), 9);
        QVERIFY(!rig.events.contains("runtimeState"));
    }

    void changedParameter_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("run flag set") << true;
        QTest::newRow("run flag clear") << false;
    }

    // A block that changed a parameter: one retain write and one fieldbus
    // update with its number, then its flag is clear.
    void changedParameter()
    {
        QFETCH(bool, running);
        CycleRig rig;
        QVERIFY(rig.start(3));
        // A 0 in this parameter stops blocks 1 and 3 from raising their flag in each cycle, which
        // leaves block 2 as the only source. The writes raise flags too, so those are cleared
        // next.
        QCOMPARE(rntmSetInt(1, 0, 0, 0), 0);
        QCOMPARE(rntmSetInt(3, 0, 0, 0), 0);
        for (int n = 1; n <= 3; ++n)
            static_cast<BlockInstanceHeader *>(rntmInstance(n))->changed = 0;
        rntmClearChanged();
        rig.controller->setRunning(running);
        rig.tickAt(0);
        QSignalSpy retain(rig.controller.get(), &RuntimeController::writeRetainModbus);
        QSignalSpy fieldbus(rig.controller.get(), &RuntimeController::fieldbusUpdateParameter);
        if (!running)
            QCOMPARE(rntmSetInt(2, 0, 0, 0), 0); // a tool writes a parameter of block 2
        QVERIFY(rig.tickAt(100));
        QCOMPARE(retain.count(), 1);
        QCOMPARE(retain.at(0).at(0).value<void *>(), rntmInstance(2));
        QCOMPARE(fieldbus.count(), 1);
        QCOMPARE(fieldbus.at(0).at(0).toInt(), 2);
        QCOMPARE(static_cast<BlockInstanceHeader *>(rntmInstance(2))->changed, std::uint16_t(0));
        QVERIFY(!rntmChanged());
        QVERIFY(rig.tickAt(200));
        // While running, block 2 raises its flag again in the second cycle and a second write
        // follows. With the run flag clear no block runs, and the tool's single write has already
        // been dealt with.
        QCOMPARE(retain.count(), running ? 2 : 1);
    }

    // initRuntime connects the tick's signal directly to the runtime data:
    // the working copy holds the record when the signal returns.
    void changedParameterReachesWorkingCopy()
    {
        CycleRig rig;
        QVERIFY(rig.start(3));
        RuntimeController &controller = *rig.controller;
        controller.initRuntime();
        RuntimeData *data = controller.runtimeData();
        data->setEngineeringDigest(QByteArray(16, '\x11'));
        QCOMPARE(data->loadRetainFile(), 0);
        const QString temp = FileStorage::instance()->retainTempFile();
        // Bytes 4 and 5 are zero after loading and read 1, high byte first, once one record has
        // been written.
        QCOMPARE(readTestFile(temp).mid(4, 2), QByteArray(2, '\0'));
        QCOMPARE(rntmSetInt(2, 0, 0, 0), 0); // from its default 5
        int mark = 0;
        // The value is read back from the engine, so the comparison below holds against what the
        // block really stores.
        QCOMPARE(rntmGetInt(2, 0, 0, &mark), 0);
        emit controller.writeRetainModbus(rntmInstance(2));
        const QByteArray bytes = readTestFile(temp);
        // The length is given because the text begins with a zero byte; without it the array would
        // be empty.
        QCOMPARE(bytes.mid(4, 2), QByteArray("\0\1", 2));
        const int at = 32 + RetainRecord::offset(2);
        // Records start after 32 bytes. The mark is a 16-bit value stored high byte first, so only
        // the low 16 bits of the int are compared.
        QCOMPARE((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)), mark & 0xffff);
    }

    void stopAndReload_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("run flag set") << true;
        QTest::newRow("run flag clear") << false;
    }

    void stopAndReload()
    {
        QFETCH(bool, running);
        CycleRig rig;
        QVERIFY(rig.start(1));
        QCOMPARE(rntmSetInt(1, 0, 0, 0), 0); // no changed flag from the block
        static_cast<BlockInstanceHeader *>(rntmInstance(1))->changed = 0;
        rntmClearChanged();
        // Runs the engine again after the reload, so that the same tick can already execute the
        // block.
        rig.services.onStartRuntime = [] { rntmRun(0); };
        rig.controller->setRunning(running);
        rig.tickAt(0);
        rig.controller->slotDownload();
        rig.events.clear();
        QVERIFY(rig.tickAt(100));
        // The tick that takes up the download only stops: no "cycle 1" appears. With the run flag
        // set, the extension's reads and cycleDone still follow.
        QStringList stop{"runtimeState", "retainFlashCycle", "setRuntimeState 5", "rntsStop", "first stop"};
        if (running)
            stop << "first readStatus" << "first readInputs" << "cycleDone 1";
        QCOMPARE(rig.events, stop);
        QCOMPARE(rig.controller->state(), int(RuntimeController::StateStopped));

        // Nothing for 1500 ms more; a second download meanwhile joins the
        // reload under way.
        rig.events.clear();
        QCOMPARE(rig.tickRange(150, 1650, 50), QList<qint64>());
        // A second download must not restart the wait: the reload still comes at 1700, which is
        // the cycle due at 200 plus the 1500 ms.
        rig.controller->slotDownload();
        QCOMPARE(rig.tickRange(1651, 1699, 7), QList<qint64>());
        QVERIFY(rig.events.isEmpty());
        QVERIFY(rig.tickAt(1700));
        QStringList reload{"runtimeState", "retainFlashCycle", "rntmReload", "removeRetainFiles", "startRuntime"};
        if (running)
            reload << "cycle 1" << "first readStatus" << "first readInputs" << "cycleDone 1";
        // Only the leading events are compared, joined into one text so that a mismatch shows both
        // sequences in full.
        QCOMPARE(rig.events.mid(0, reload.size()).join(", "), reload.join(", "));
        rig.events.clear();
        QVERIFY(rig.tickAt(1800));
        QVERIFY(!rig.events.contains("rntsStop"));
        QVERIFY(!rig.events.contains("rntmReload"));
        // Cycles at 100, 1700 and 1800 add 100 each; the ticks during the wait add nothing.
        QCOMPARE(rig.controller->runTime(), qint64(running ? 300 : 0));
    }

    // A load that lets the timer in (the reload's startRuntime) is never
    // entered again by a tick.
    void noTickDuringALoad()
    {
        CycleRig rig;
        QVERIFY(rig.start(0));
        // Starts at -1 so that the final comparison with 0 also proves that startRuntime was
        // called.
        qint64 inside = -1;
        rig.services.onStartRuntime = [&rig, &inside] {
            const qint64 before = rig.controller->cycleCount();
            for (int i = 0; i < 3; ++i) {
                // Each step is far longer than a cycle, so a cycle would be due on each of these
                // nested ticks; the unchanged count shows that the load itself holds them back.
                rig.clock.now += 1000;
                rig.controller->tick();
            }
            inside = rig.controller->cycleCount() - before;
        };
        rig.tickAt(0);
        rig.controller->slotDownload();
        QVERIFY(rig.tickAt(100));
        QCOMPARE(rig.tickRange(200, 1600, 200), QList<qint64>());
        QVERIFY(rig.tickAt(1700));
        QCOMPARE(inside, qint64(0));
    }

    // The host sets the cycle time and reads the run time while the runtime
    // thread ticks every millisecond.
    void hostThreadWhileTicking()
    {
        EnginePlugins plugins;
        QVERIFY(plugins.isValid());
        QVERIFY(configure(plugins, "[DebugFeatures]\nRuntimeCycleTime=2\n"));
        RuntimeThread *runtime = RuntimeThread::create(1, QCoreApplication::applicationPid());
        RuntimeController *controller = runtime->controller();
        QVERIFY(controller);
        std::atomic<bool> monotonic{true};
        std::thread host([controller, &monotonic] {
            QElapsedTimer clock;
            clock.start();
            qint64 last = 0;
            int lastChange = -1;
            while (clock.elapsed() < 400) {
                // The 400 ms are cut into 16 slots of 25 ms. Each new slot switches the cycle time
                // between 2 and 3 and sets limit and run flag again, while the run time is read
                // about every 200 microseconds.
                const int slot = int(clock.elapsed() / 25);
                if (slot != lastChange) {
                    controller->setCycleTime(2 + slot % 2);
                    controller->setRunLimit(0);
                    controller->setRunning(true);
                    lastChange = slot;
                }
                const qint64 now = controller->runTime();
                if (now < last)
                    monotonic = false;
                last = now;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        host.join();
        QVERIFY(monotonic);
        // Run time grows by 100 per cycle whatever the cycle time, so 1000 stands for just ten
        // cycles. About 160 fit into 400 ms, which leaves room for a slow machine.
        QVERIFY2(controller->runTime() >= 100 * 10, qPrintable(QString::number(controller->runTime())));
        // The thread is stopped before the controller is deleted, because its ticks still use the
        // controller.
        QVERIFY(stopThread(runtime));
        delete controller;
    }

    // The real clock set back an hour (libfaketime in a child process): the
    // next cycle comes one cycle time after the step.
    void clockStepBackWithFaketime()
    {
        const QString library = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
        QVERIFY2(QFileInfo::exists(library), "faketime is installed by scripts/install-deps.sh");
        QTemporaryDir folder;
        const QString stamp = folder.filePath("faketime.rc");
        QVERIFY(writeTestFile(stamp, "+0\n"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", library);
        environment.insert("FAKETIME_TIMESTAMP_FILE", stamp);
        // Makes libfaketime read the stamp file again on each clock call; with its cache the new
        // offset could arrive late.
        environment.insert("FAKETIME_NO_CACHE", "1");
        // The monotonic clock has to stay real, as the child measures on it how long the next
        // cycle took after the step.
        environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(TICK_CHILD), QStringList());
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(10000));
        // This line shows that the child is up and ticking. The 300 ms after it let a few 100 ms
        // cycles pass, so the step hits a running grid.
        QCOMPARE(child.readLine().trimmed(), QByteArray("ticking"));
        QTest::qWait(300);
        QVERIFY(writeTestFile(stamp, "-3600\n"));
        QVERIFY(child.waitForFinished(20000));
        const QByteArray output = child.readAllStandardOutput().trimmed();
        QCOMPARE(child.exitCode(), 0);
        // "step <ms back> next <ms on the monotonic clock from the step to the next cycle>"
        const QList<QByteArray> words = output.split(' ');
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(0), QByteArray("step"));
        // An hour is 3600000 ms; the lower bound allows for the real time that passes while the
        // step is noticed.
        QVERIFY2(words.at(1).toLongLong() > 3500000, output.constData());
        const int next = words.at(3).toInt();
        // One 100 ms cycle, give or take the wake-ups of a busy machine.
        QVERIFY2(next >= 95 && next <= 400, output.constData());
    }
};

// The paced wait on the monotonic clock.
class TestCycleTimer : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheGrid()
    {
        CycleTimer timer;
        timer.setPeriod(20);
        QCOMPARE(timer.period(), qint64(20));
        QElapsedTimer clock;
        clock.start();
        const qint64 first = timer.start();
        // start() returns the first deadline in nanoseconds: 20 ms is 20000000, with up to 5 ms
        // allowed for the call.
        QVERIFY(first >= 20000000 && first < 25000000);
        for (int i = 0; i < 5; ++i)
            timer.wait();
        const qint64 elapsed = clock.elapsed();
        // Five waits on a 20 ms grid end at about 100 ms; the bound is 99 because elapsed() cuts
        // off to whole milliseconds.
        QVERIFY2(elapsed >= 99 && elapsed < 200, qPrintable(QString::number(elapsed)));
        // The deadline moves by exactly five periods however late the single wake-ups were, so
        // delays do not pile up.
        QCOMPARE(timer.next(), first + 5 * qint64(20000000));
    }

    void behindWaitsOneMillisecond()
    {
        CycleTimer timer;
        timer.setPeriod(1);
        timer.start();
        // Puts the timer some 49 periods behind. The next wait must still take at least 1 ms
        // rather than return at once, so catching up does not become a busy loop.
        QThread::msleep(50);
        QElapsedTimer clock;
        clock.start();
        timer.wait();
        // Measured in nanoseconds, since elapsed() would round the time down to whole
        // milliseconds.
        QVERIFY(clock.nsecsElapsed() >= 1000000);
        QVERIFY(clock.elapsed() < 500);
    }
};

// The .moc include after these lines is needed because the Q_OBJECT classes are declared in this
// .cpp: the generated code must be compiled where their definitions are visible.
ZEB_TEST_CLASS(TestRuntimeCycle)
ZEB_TEST_CLASS(TestCycleTimer)
#include "tst_runtimecycle.moc"
