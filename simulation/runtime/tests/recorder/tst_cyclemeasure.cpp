/*
 * Checks the cycle time measurement with its CSV writer, and the watchdog client with its
 * settings. The measurement tests call measure() and stop(), wait for the saved signal, and then
 * read the written file directly or let a python script parse it. The watchdog tests write a
 * ZEB.conf, call init() and compare the getters, or call tick() and note at which cycles the
 * trigger count rises. Tests that use files construct a RuntimeTestFolders first and ask for paths
 * only after that.
 */
#include "zebtest.h"

#include "cyclemeasure.h"
#include "cyclemeasurewriter.h"
#include "runtimetestfolders.h"
#include "watchdogclient.h"
#include "zebcommonlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <QThread>

namespace {

// RECORDER_PEER goes in front as the script to run, and must expand to a string literal because
// QStringLiteral builds its data at compile time.
QString peer(const QStringList &arguments)
{
    return runPeer(QStringLiteral("python3"), QStringList{QStringLiteral(RECORDER_PEER)} + arguments);
}

// Stops the measurement and waits until its writer has finished.
bool stopAndWait(CycleMeasure &measure)
{
    // The spy has to be connected before stop() starts the writer. wait() runs the event loop and
    // counts only signals that arrive while it runs, so saved must come after stop() has returned;
    // after 10 s without it the result is false.
    QSignalSpy saved(&measure, &CycleMeasure::saved);
    measure.stop();
    return saved.wait(10000);
}

} // namespace

class TestCycleMeasure : public QObject
{
    Q_OBJECT

private slots:
    void microseconds_data()
    {
        QTest::addColumn<qint64>("ns");
        QTest::addColumn<int>("us");
        // Rounding goes to the nearest microsecond with halves upward: 499 ns gives 0, 500 ns
        // gives 1, and 1499 ns still gives 1.
        QTest::newRow("1 234 567") << qint64(1234567) << 1235;
        QTest::newRow("499") << qint64(499) << 0;
        QTest::newRow("500") << qint64(500) << 1;
        QTest::newRow("1499") << qint64(1499) << 1;
        QTest::newRow("100 ms") << qint64(100000000) << 100000;
    }

    void microseconds()
    {
        QFETCH(qint64, ns);
        QFETCH(int, us);
        QCOMPARE(CycleMeasure::microseconds(ns), us);
    }

    // 36 001 measured cycles keep the last 36 000; inactive measures nothing.
    void keepsTheLast()
    {
        CycleMeasure measure;
        QVERIFY(measure.isActive());
        for (int i = 0; i < 36001; ++i)
            measure.measure();
        QCOMPARE(measure.durations().size(), 36000);
        measure.start();
        QVERIFY(measure.durations().isEmpty());
        // The first duration after start() runs from start() itself, so this sleep must show up as
        // at least 3000 µs.
        QThread::msleep(3);
        measure.measure();
        QVERIFY(measure.durations().at(0) >= 3000);
    }

    // A stop without measured cycles writes the header only, then measuring
    // starts anew.
    void headerOnly()
    {
        RuntimeTestFolders folders;
        CycleMeasure measure;
        measure.start();
        QVERIFY(stopAndWait(measure));
        QCOMPARE(readTestFile(CycleMeasureWriter::filePath()), QByteArray("\"DateTime\";\"Duration\"\n"));
        QVERIFY(!QFile::exists(CycleMeasureWriter::filePath() + ".temp"));
        QTRY_VERIFY(measure.isActive());
        QVERIFY(measure.durations().isEmpty());
    }

    // python's csv reads one line per cycle; the summed durations lead back
    // from the last cycle's time to each line's time.
    void fileSeenByPeer()
    {
        RuntimeTestFolders folders;
        CycleMeasure measure;
        measure.start();
        for (int i = 0; i < 40; ++i) {
            QThread::usleep(200 + 100 * (i % 7));
            measure.measure();
        }
        // The list is copied before the stop, since measuring starts anew with an empty list once
        // the file is written.
        const QList<int> durations = measure.durations();
        QVERIFY(stopAndWait(measure));
        qint64 sum = 0;
        for (int d : durations)
            sum += d;
        const QString last = QString::number(measure.lastCycleTime().toMSecsSinceEpoch());
        QCOMPARE(peer({"csv", CycleMeasureWriter::filePath(), last}), QStringLiteral("40 %1").arg(sum));
        // The same check over a day of long cycles.
        const QList<int> long_ = {999999, 1000000, 86400000, 1, 500000, 2000000};
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123);
        const QString path = folders.root() + "/long.csv";
        QVERIFY(writeTestFile(path, CycleMeasureWriter::text(long_, at)));
        // The six durations add up to 90 900 000 µs, which the script must report behind its line
        // count.
        QCOMPARE(peer({"csv", path, "1700000000123"}), QStringLiteral("6 90900000"));
    }

    // The old file is replaced whole: a read-only one, and a link, which is
    // removed and never followed.
    void replacesOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("link to a file elsewhere") << "link";
        QTest::newRow("stale temporary") << "temporary";
    }

    void replacesOldFile()
    {
        QFETCH(QString, kind);
        RuntimeTestFolders folders;
        const QString path = CycleMeasureWriter::filePath();
        QVERIFY(QDir().mkpath(CycleMeasureWriter::folder()));
        const QString elsewhere = folders.root() + "/elsewhere.txt";
        QVERIFY(writeTestFile(elsewhere, "keep"));
        if (kind == "readonly") {
            QVERIFY(writeTestFile(path, "old"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        } else if (kind == "link") {
            QVERIFY(QFile::link(elsewhere, path));
            // setPermissions acts on the link's target. The read-only state doubles as a trace: a
            // writer that made the path writable through the link would change it.
            QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner));
        } else {
            QVERIFY(writeTestFile(path + ".temp", "half"));
        }
        CycleMeasure measure;
        measure.start();
        measure.measure();
        QVERIFY(stopAndWait(measure));
        const QFileInfo info(path);
        QVERIFY(!info.isSymLink());
        QVERIFY(readTestFile(path).startsWith("\"DateTime\";\"Duration\"\n"));
        QCOMPARE(readTestFile(path).count('\n'), 2);
        QCOMPARE(readTestFile(elsewhere), QByteArray("keep"));
        if (kind == "link")
            QCOMPARE(QFileInfo(elsewhere).permissions() & QFile::WriteOwner, QFile::Permissions());
        QVERIFY(!QFile::exists(path + ".temp"));
    }

    // A file standing where the folder belongs: nothing is written, and
    // measuring still starts again.
    void folderBlocked()
    {
        RuntimeTestFolders folders;
        const QString folder = CycleMeasureWriter::folder();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QVERIFY(writeTestFile(folder, "not a folder"));
        CycleMeasure measure;
        measure.start();
        // saved must come even when nothing could be written, or this wait would run into its 10 s
        // limit.
        QVERIFY(stopAndWait(measure));
        QTRY_VERIFY(measure.isActive());
        QCOMPARE(readTestFile(folder), QByteArray("not a folder"));
        QFile::remove(folder);
    }

    // Two writers at once (a second stop while the first still writes) take
    // turns: the file is one whole measurement, never a mix.
    void writersTakeTurns()
    {
        RuntimeTestFolders folders;
        QList<int> many;
        for (int i = 0; i < 36000; ++i)
            many << 100000 + i % 13;
        const QList<int> few = {1, 2, 3};
        const QDateTime at = QDateTime::currentDateTime();
        for (int round = 0; round < 5; ++round) {
            CycleMeasureWriter first(many, at);
            CycleMeasureWriter second(few, at);
            first.start();
            second.start();
            QVERIFY(first.wait(20000));
            QVERIFY(second.wait(20000));
            const QByteArray text = readTestFile(CycleMeasureWriter::filePath());
            // Either writer may get its turn last, so both texts are accepted. One has 36 000
            // cycles and the other three, so a mix of the two matches neither.
            QVERIFY(text == CycleMeasureWriter::text(many, at) || text == CycleMeasureWriter::text(few, at));
            QVERIFY(!QFile::exists(CycleMeasureWriter::filePath() + ".temp"));
        }
        // Through the measurement: two stops give two files, then measuring
        // goes on.
        CycleMeasure measure;
        QSignalSpy saved(&measure, &CycleMeasure::saved);
        // A new measurement is active from construction, so stop() works here without start(). The
        // second stop() follows before control is back in the event loop.
        measure.stop();
        measure.stop();
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 20000);
        QTRY_VERIFY(measure.isActive());
        QVERIFY(readTestFile(CycleMeasureWriter::filePath()).startsWith("\"DateTime\";\"Duration\"\n"));
    }
};

class TestWatchdogClient : public QObject
{
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("cycle");
        // A missing key gives the default: enabled, 120 and 5. The two numbers also fall back to
        // it when the text is not a whole number that fits an int.
        QTest::newRow("missing") << QByteArray() << true << 120 << 5;
        QTest::newRow("TRUE") << QByteArray("WatchdogEnabled=TRUE\n") << true << 120 << 5;
        QTest::newRow("Yes") << QByteArray("WatchdogEnabled=Yes\n") << true << 120 << 5;
        QTest::newRow("1") << QByteArray("WatchdogEnabled=1\n") << true << 120 << 5;
        // The accepted spellings above ignore case; a key that is present with other text, even
        // with none at all, switches the watchdog off.
        QTest::newRow("on") << QByteArray("WatchdogEnabled=on\n") << false << 120 << 5;
        QTest::newRow("no") << QByteArray("WatchdogEnabled=no\n") << false << 120 << 5;
        QTest::newRow("empty") << QByteArray("WatchdogEnabled=\n") << false << 120 << 5;
        QTest::newRow("list") << QByteArray("WatchdogEnabled=yes, no\n") << false << 120 << 5;
        QTest::newRow("numbers") << QByteArray("WatchdogTimeout=30\nWatchdogCycle=2\n") << true << 30 << 2;
        QTest::newRow("garbage") << QByteArray("WatchdogTimeout=abc\nWatchdogCycle=2.5\n") << true << 120 << 5;
        QTest::newRow("overflow") << QByteArray("WatchdogTimeout=99999999999\nWatchdogCycle=\n") << true << 120 << 5;
        // A negative number is taken as it stands, with no fallback to 5. For a repeated key the
        // last line counts, so 7 followed by 9 gives 9.
        QTest::newRow("negative") << QByteArray("WatchdogCycle=-3\n") << true << 120 << -3;
        QTest::newRow("duplicate keys") << QByteArray("WatchdogCycle=7\nWatchdogCycle=9\n") << true << 120 << 9;
    }

    void settings()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, enabled);
        QFETCH(int, timeout);
        QFETCH(int, cycle);
        RuntimeTestFolders folders;
        // A user's value never counts here: only ZEB.conf's group.
        ZebCommonLib::setUserValue("DebugFeatures", "WatchdogCycle", 11);
        // Shows that the user value really is in force; without this check the test could pass
        // merely because 11 was never stored.
        QCOMPARE(ZebCommonLib::debugFeatureValue("WatchdogCycle", 0).toInt(), 11);
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf", "[DebugFeatures]\n" + section + "[Other]\nWatchdogCycle=1\n"));
        WatchdogClient client;
        // The expected message has to be announced before init() prints it. Qt Test fails the test
        // if it never comes, so this also checks the values that init() logs.
        QTest::ignoreMessage(QtDebugMsg, QStringLiteral(">>> WatchdogClient::init >>> %1 %2 %3")
                                             .arg(enabled ? "true" : "false").arg(timeout).arg(cycle)
                                             .toLatin1());
        client.init();
        QCOMPARE(client.isEnabled(), enabled);
        QCOMPARE(client.timeout(), timeout);
        QCOMPARE(client.cycle(), cycle);
        ZebCommonLib::setUserValue("DebugFeatures", "WatchdogCycle", "");
    }

    void noConfiguration()
    {
        RuntimeTestFolders folders;
        WatchdogClient client;
        client.init();
        QVERIFY(client.isEnabled());
        QCOMPARE(client.cycle(), 5);
    }

    void triggers_data()
    {
        QTest::addColumn<int>("cycleSeconds");
        QTest::addColumn<int>("cycleMs");
        QTest::addColumn<int>("every");
        QTest::newRow("5 s at 100 ms") << 5 << 100 << 50;
        // 5000 ms / 300 ms is 16.67, so the 17th cycle fires; 5000 / 2000 is 2.5 and gives 3. With
        // 0 s every cycle fires.
        QTest::newRow("5 s at 300 ms") << 5 << 300 << 17;
        QTest::newRow("5 s at 2000 ms") << 5 << 2000 << 3;
        QTest::newRow("0 s") << 0 << 100 << 1;
    }

    // The watchdog fires on every n-th cycle, enabled or not.
    void triggers()
    {
        QFETCH(int, cycleSeconds);
        QFETCH(int, cycleMs);
        QFETCH(int, every);
        RuntimeTestFolders folders;
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              QStringLiteral("[DebugFeatures]\nWatchdogEnabled=no\nWatchdogCycle=%1\n")
                                  .arg(cycleSeconds).toLatin1()));
        WatchdogClient client;
        client.init();
        QList<int> fired;
        for (int n = 1; n <= 3 * every; ++n) {
            const int before = client.triggerCount();
            client.tick(cycleMs);
            if (client.triggerCount() > before)
                fired << n;
        }
        // The count starts again at each trigger and carries no remainder: at 300 ms the third
        // trigger is expected at cycle 51, while time added up without a break would reach 15 000
        // ms at cycle 50 already.
        QCOMPARE(fired, (QList<int>{every, 2 * every, 3 * every}));
    }
};

// The Q_OBJECT classes are defined in this .cpp, so their moc output has to be included here,
// after the definitions.
ZEB_TEST_CLASS(TestCycleMeasure)
ZEB_TEST_CLASS(TestWatchdogClient)
#include "tst_cyclemeasure.moc"
