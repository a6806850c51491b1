/*
 * Tests CsvReader directly, through a Worker in its own thread, and together with the progress
 * dialog. A Python peer writes the CSV files and a cases.json with the expected channels or error
 * words; initTestCase loads that list, and the later tests draw on it and on the shared temporary
 * folder. In the direct tests signal spies record what an import emits, while a Probe collects the
 * signals that cross from the worker's thread. Running out of memory is tested in a child process,
 * since the address space limit set there stays in force until the process ends.
 */
#include "zebtest.h"

#include "csvreader.h"
#include "datatoolsprogressdialog.h"
#include "plotconfig.h"
#include "threadx.h"
#include "worker.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Takes the reader's signals in the GUI thread, queued, and notes where
// they arrived.
class Probe : public QObject
{
    Q_OBJECT

public:
    QList<QPair<int, int>> ranges;
    QList<int> values;
    QList<bool> dones;
    // A set, so signals that all arrive in one thread leave exactly one entry.
    QSet<QThread *> threads;

    // Call it before an import is posted, or early signals are missed. Queued connections run the
    // slots in the probe's thread once its event loop turns, so the lists need no lock.
    void listen(CsvReader *reader)
    {
        connect(reader, &CsvReader::signalProgressRange, this, &Probe::range, Qt::QueuedConnection);
        connect(reader, &CsvReader::signalProgressValue, this, &Probe::value, Qt::QueuedConnection);
        connect(reader, &CsvReader::signalDone, this, &Probe::done, Qt::QueuedConnection);
    }

public slots:
    void range(int minValue, int maxValue)
    {
        ranges.append({minValue, maxValue});
        threads.insert(QThread::currentThread());
    }
    void value(int v)
    {
        values.append(v);
        threads.insert(QThread::currentThread());
    }
    void done(bool ok)
    {
        dones.append(ok);
        threads.insert(QThread::currentThread());
    }
};

} // namespace

// Holds the folder and the case list that the test slots share; the peer fills the folder once,
// before the first test.
class TestCsvReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    // Filled by initTestCase. files_data() passes on only an index into it, so it must not change
    // afterwards.
    QJsonArray cases;

    // A failed peer gives an empty string, the same as a peer that printed nothing, so callers
    // judge by what they expected to get.
    static QString runPeer(const QStringList &arguments)
    {
        int exitCode = 0;
        const QString out = ZebTest::peerOutput(ZebTest::systemPython(), QStringList{CSV_PEER} + arguments, &exitCode);
        return exitCode == 0 ? out : QString();
    }

    // The file of the case whose name begins so.
    QString caseFile(const QString &name) const
    {
        // The first match wins, and an unknown name gives an empty path.
        for (const QJsonValue &c : cases) {
            if (c.toObject().value(QStringLiteral("name")).toString().startsWith(name))
                return c.toObject().value(QStringLiteral("file")).toString();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        // The stamps are local time; the peer works them out for Berlin.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(folder.isValid());
        // The result is not looked at here; if the peer failed, the missing cases.json shows it in
        // the next check.
        runPeer({folder.path()});
        QFile file(folder.filePath(QStringLiteral("cases.json")));
        QVERIFY2(file.open(QIODevice::ReadOnly), "the peer wrote no cases");
        cases = QJsonDocument::fromJson(file.readAll()).array();
        // Unreadable JSON gives an empty array, which would leave files() without rows; this check
        // makes that a failure.
        QVERIFY(cases.size() > 20);
    }

    // Every file of the peer: the channels it gives, or the failure that
    // names the file and the line and leaves nothing loaded.
    void files_data()
    {
        QTest::addColumn<int>("index");
        // Each row is named after its case, so a failure shows which file it concerns.
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).toObject().value(QStringLiteral("name")).toString())) << i;
    }

    void files()
    {
        QFETCH(int, index);
        const QJsonObject c = cases.at(index).toObject();
        const QString path = c.value(QStringLiteral("file")).toString();
        const qint64 size = QFileInfo(path).size();
        CsvReader reader;
        // What an earlier import left goes.
        reader.plotConfig()->createChannel(QStringLiteral("alt"))->append(1, 2);
        // The spies must exist before the import, which emits its signals while it runs.
        QSignalSpy ranges(&reader, &CsvReader::signalProgressRange);
        QSignalSpy values(&reader, &CsvReader::signalProgressValue);
        QSignalSpy texts(&reader, &CsvReader::signalProgressText);
        QSignalSpy dones(&reader, &CsvReader::signalDone);
        const bool ok = c.value(QStringLiteral("ok")).toBool();
        QCOMPARE(reader.import(path), ok);

        const PlotConfig *config = reader.plotConfig();
        QVERIFY(config->frozen);
        QVERIFY(!config->slidingWindow);
        QCOMPARE(ranges.size(), 1);
        // These files are small enough for int, so the range is in bytes; larger ones are covered
        // by progressBeyond2GiBCountsKiB().
        QCOMPARE(ranges.first(), (QList<QVariant>{0, int(size)}));
        QCOMPARE(values.first().first().toInt(), 0);
        QCOMPARE(dones.size(), 1);
        QCOMPARE(dones.first().first().toBool(), ok);
        if (!ok) {
            // The channel "alt" must be gone after a failure too, so no old data passes for the
            // new file's.
            QVERIFY(config->channelList().isEmpty());
            const QString message = reader.errorString();
            QVERIFY2(message.startsWith(QDir::toNativeSeparators(path) + QLatin1Char(',')), qPrintable(message));
            // The peer lists words that the message must contain, which leaves the rest of the
            // wording free.
            for (const QJsonValue &word : c.value(QStringLiteral("words")).toArray())
                QVERIFY2(message.contains(word.toString()), qPrintable(message));
            QCOMPARE(texts.size(), 1);
            // The signal carries the message as escaped HTML, with "<" as "&lt;", while
            // errorString() keeps plain text.
            QCOMPARE(texts.first().first().toString(), message.toHtmlEscaped());
            return;
        }
        QVERIFY(reader.errorString().isEmpty());
        QVERIFY(texts.isEmpty());
        // The last value is the size, even where text mode counted less.
        QCOMPARE(values.last().first().toInt(), int(size));

        const QJsonArray expected = c.value(QStringLiteral("channels")).toArray();
        QCOMPARE(config->channelList().size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject e = expected.at(i).toObject();
            const PlotChannel *channel = config->channel(i);
            const QString where = QStringLiteral("channel %1").arg(i);
            QVERIFY2(channel->key.isEmpty(), qPrintable(where));
            QCOMPARE(channel->name, e.value(QStringLiteral("name")).toString());
            QCOMPARE(channel->type, e.value(QStringLiteral("type")).toInt());
            QVector<double> times;
            QVector<double> samples;
            // JSON numbers are doubles, which hold whole milliseconds since 1970 exactly.
            for (const QJsonValue &t : e.value(QStringLiteral("times")).toArray())
                times.append(t.toDouble());
            for (const QJsonValue &v : e.value(QStringLiteral("values")).toArray())
                samples.append(v.toDouble());
            QCOMPARE(channel->times, times);
            QCOMPARE(channel->values, samples);
            QCOMPARE(channel->visibleCount, times.size());
            // A channel without samples has no last value, and last() must not be called on an
            // empty vector.
            if (!samples.isEmpty())
                QCOMPARE(channel->lastValue, samples.last());
        }
    }

    void missingFileAndFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such file") << folder.filePath(QStringLiteral("fehlt.csv"));
        QTest::newRow("a folder") << folder.path();
        // Reading this to its end would never finish, so the import has to give up by itself.
        QTest::newRow("a device without end") << QStringLiteral("/dev/zero");
        const QString pipe = folder.filePath(QStringLiteral("pipe.csv"));
        // Opening a pipe for reading normally blocks until a writer opens it, so an import that
        // simply opened this path would hang. A pipe that already exists is accepted as well.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 || QFile::exists(pipe));
        QTest::newRow("a pipe without writer") << pipe;
    }

    // Fails without loading, and says which file.
    void missingFileAndFolder()
    {
        QFETCH(QString, path);
        CsvReader reader;
        // A leftover channel shows that even an import that cannot read its file clears the
        // configuration.
        reader.plotConfig()->createChannel(QStringLiteral("alt"));
        QSignalSpy dones(&reader, &CsvReader::signalDone);
        QVERIFY(!reader.import(path));
        QCOMPARE(dones.size(), 1);
        QCOMPARE(dones.first().first().toBool(), false);
        QVERIFY(reader.plotConfig()->channelList().isEmpty());
        QVERIFY(reader.plotConfig()->frozen);
        QVERIFY(reader.errorString().contains(QDir::toNativeSeparators(path)));
    }

    // Beyond the range of int, progress counts KiB. The sparse file's hole
    // reads as zero bytes, which no text file holds.
    void progressBeyond2GiBCountsKiB()
    {
        const QString path = folder.filePath(QStringLiteral("huge.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Zeit;A\n15.01.2024 08:30:00.250;1\n");
        // 3 GiB is 3,221,225,472 bytes, above the int limit of 2,147,483,647; shifted right by 10
        // it gives a range of 3,145,728 KiB. The LL suffix keeps the shift itself from
        // overflowing.
        const qint64 size = 3LL << 30;
        if (!file.resize(size))
            QSKIP("no room for a sparse file of 3 GiB here");
        // Closed before the import, so that the reader finds the full size and the buffered rows
        // on disk.
        file.close();
        CsvReader reader;
        QSignalSpy ranges(&reader, &CsvReader::signalProgressRange);
        QVERIFY(!reader.import(path));
        QCOMPARE(ranges.size(), 1);
        QCOMPARE(ranges.first(), (QList<QVariant>{0, int(size >> 10)}));
        QVERIFY2(reader.errorString().contains(QStringLiteral("Zeile 3")), qPrintable(reader.errorString()));
        QVERIFY(reader.plotConfig()->channelList().isEmpty());
        // The folder lasts as long as the test object, so the huge file is removed here already.
        QFile::remove(path);
    }

    // Memory that runs out during an import ends it like a damaged file:
    // a message, nothing loaded. Run in a child of this program, which
    // limits its own address space.
    void memoryRunsOut()
    {
        const QString path = folder.filePath(QStringLiteral("many.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Zeit;A;B;C;D\n");
        const QByteArray line = "15.01.2024 08:30:00.250;1.5;2.5;3.5;4.5\n";
        QByteArray block;
        // A block of 10,000 rows, written 40 times, gives the 400,000 rows that the child's memory
        // limit is worked out for.
        for (int i = 0; i < 10000; ++i)
            block += line;
        for (int i = 0; i < 40; ++i)
            file.write(block);
        file.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The path travels in the environment because the command line names the test class to
        // run.
        environment.insert(QStringLiteral("CSV_MEMORY_FILE"), path);
        child.setProcessEnvironment(environment);
        // The child's output goes straight to this program's, so a failed check in the child can
        // be read here.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("TestCsvMemoryLimit")});
        QVERIFY(child.waitForFinished(120000));
        // The exit code means something only if the child did not crash, so this is checked first.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // The worker confirms its start, runs posted imports in its own thread
    // in the order posted, and goes with its reader when its thread ends.
    void workerRunsImportsInOrder()
    {
        auto *worker = new Worker;
        QPointer<Worker> guard = worker;
        // The reader does not exist before the thread has started; waitConfirm() returning 0 is
        // the sign that it can be fetched.
        QVERIFY(!worker->reader());
        worker->start(QThread::InheritPriority, QString());
        QCOMPARE(worker->waitConfirm(3000), 0);
        CsvReader *reader = worker->reader();
        QVERIFY(reader);
        QThread *workerThread = worker->thread();
        QCOMPARE(reader->thread(), workerThread);
        QThread *readerGoneIn = nullptr;
        // A direct connection runs the lambda in the thread that destroys the reader, which is
        // what the test wants to know. A queued one would need an event loop that has already
        // ended.
        connect(reader, &QObject::destroyed, reader, [&] { readerGoneIn = QThread::currentThread(); },
                Qt::DirectConnection);
        Probe probe;
        probe.listen(reader);

        const QString first = caseFile(QStringLiteral("title skipped"));
        const QString wide = caseFile(QStringLiteral("lines longer than"));
        // The two files are posted back to back, and the order of the ranges, each holding its
        // file's size, shows which import ran first.
        worker->import(wide);
        worker->import(first);
        // The waiting macro processes events, and without that the probe's queued slots would not
        // run.
        QTRY_COMPARE(probe.dones.size(), 2);
        QCOMPARE(probe.dones, (QList<bool>{true, true}));
        QCOMPARE(probe.ranges, (QList<QPair<int, int>>{{0, int(QFileInfo(wide).size())},
                                                       {0, int(QFileInfo(first).size())}}));
        // A single entry, this thread: no slot ran in the worker's thread.
        QCOMPARE(probe.threads, QSet<QThread *>{QThread::currentThread()});
        // The second import's configuration is the one left.
        QCOMPARE(reader->plotConfig()->channelList().size(), 3);

        // QPointer turns null when its object is deleted, so the test can watch the thread go
        // without touching freed memory.
        QPointer<QThread> thread = worker->thread();
        // Ending the event loop sets off the clean-up: the reader dies in its own thread, then the
        // worker and the thread object disappear.
        thread->quit();
        QVERIFY(thread->wait(5000));
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(readerGoneIn, workerThread);
        QTRY_VERIFY(thread.isNull());
    }

    // A file of 10 MB imported as the viewer does it: the dialog starts the
    // import, takes about 200 progress values queued, about every 50 kB, the
    // last one the size, and closes itself.
    void progressOfALargeFile()
    {
        // The peer prints the size it wrote; if it failed, the empty output converts to 0 and the
        // next check catches it.
        const qint64 size = runPeer({folder.path(), QStringLiteral("big")}).trimmed().toLongLong();
        QVERIFY(size > 9000000);
        const QString path = folder.filePath(QStringLiteral("progress.csv"));
        QCOMPARE(QFileInfo(path).size(), size);

        auto *worker = new Worker;
        worker->start(QThread::InheritPriority, QString());
        QCOMPARE(worker->waitConfirm(3000), 0);
        Probe probe;
        probe.listen(worker->reader());
        ProgressDialog dialog;
        dialog.connectToThread(worker->reader());
        // The import waits for the dialog's started signal, so the dialog is already connected and
        // running when the first progress value arrives.
        connect(&dialog, &ProgressDialog::started, worker, [worker, path] { worker->import(path); });
        // exec() runs the event loop that delivers the queued progress, and returns when the
        // dialog closes itself.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.communicationResult());
        auto *bar = dialog.findChild<QProgressBar *>();
        QCOMPARE(bar->maximum(), int(size));
        QCOMPARE(bar->value(), int(size));

        QTRY_COMPARE(probe.dones.size(), 1);
        QCOMPARE(probe.threads, QSet<QThread *>{QThread::currentThread()});
        const QList<int> v = probe.values;
        // About 200 steps plus the 0 at the start; the margin allows for steps that fall together
        // near the end.
        QVERIFY2(v.size() >= 195 && v.size() <= 202, qPrintable(QString::number(v.size())));
        QCOMPARE(v.first(), 0);
        QCOMPARE(v.last(), int(size));
        // A value is due at the end of the row that crosses a multiple of size / 200. With
        // 10,000,000 bytes a step is 50,000, so value 3 must lie above 150,000 and at most at
        // 150,048, one longest row further.
        const double step = size / 200.0;
        const int longestLine = 48;
        // The first and last values, 0 and the size, are checked above and do not follow the step
        // rule.
        for (int i = 1; i + 1 < v.size(); ++i) {
            QVERIFY2(v.at(i) > i * step && v.at(i) <= i * step + longestLine,
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(v.at(i))));
        }
        QCOMPARE(worker->reader()->plotConfig()->channelList().size(), 4);
        QCOMPARE(worker->reader()->plotConfig()->channel(3)->type, 1);

        QPointer<QThread> thread = worker->thread();
        thread->quit();
        thread->wait(5000);
        QTRY_VERIFY(thread.isNull());
    }
};

// The child of memoryRunsOut: 12 MiB more address space than it holds,
// for a file of 400,000 lines of four values (26 MB of samples).
class TestCsvMemoryLimit : public QObject
{
    Q_OBJECT

private slots:
    // The reader is built and the status file read before the limit takes hold, so that only the
    // import has to manage with the remaining memory.
    void importFails()
    {
        const QString path = qEnvironmentVariable("CSV_MEMORY_FILE");
        QVERIFY(!path.isEmpty());
        CsvReader reader;
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        qint64 held = 0;
        // The line looks like "VmSize:   123456 kB": the text after the seven characters of the
        // label is trimmed, its first word taken and multiplied by 1024 to give bytes.
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                held = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
        }
        // Without the VmSize line the limit would be 12 MiB in all, less than the process already
        // holds.
        QVERIFY(held > 0);
        // 12 << 20 is 12,582,912 bytes. The import needs about 400,000 * 4 * 16 = 25,600,000 bytes
        // for times and values, so it runs out midway and not at the start.
        const rlimit limit{rlim_t(held + (12 << 20)), rlim_t(held + (12 << 20))};
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
        QSignalSpy dones(&reader, &CsvReader::signalDone);
        const bool ok = reader.import(path);
        QVERIFY(!ok);
        // The message has to be produced while the limit still applies, so the reader must have
        // given back enough memory by then.
        QVERIFY2(reader.errorString().contains(QStringLiteral("zu wenig Speicher")), qPrintable(reader.errorString()));
        QVERIFY(reader.plotConfig()->channelList().isEmpty());
        QCOMPARE(dones.size(), 1);
    }
};

// memoryRunsOut() starts the child with this class's name as its argument, so the two must stay
// the same.
ZEB_NAMED_TEST_CLASS(TestCsvMemoryLimit)
ZEB_TEST_CLASS(TestCsvReader)
#include "tst_csvreader.moc"
