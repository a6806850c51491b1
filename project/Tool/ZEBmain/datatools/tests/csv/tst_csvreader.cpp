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
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>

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
    QSet<QThread *> threads;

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

class TestCsvReader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    QJsonArray cases;

    static QString runPeer(const QStringList &arguments)
    {
        int exitCode = 0;
        const QString out = ZebTest::peerOutput(ZebTest::systemPython(), QStringList{CSV_PEER} + arguments, &exitCode);
        return exitCode == 0 ? out : QString();
    }

private slots:
    void initTestCase()
    {
        // The stamps are local time; the peer works them out for Berlin.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(folder.isValid());
        runPeer({folder.path()});
        QFile file(folder.filePath(QStringLiteral("cases.json")));
        QVERIFY2(file.open(QIODevice::ReadOnly), "the peer wrote no cases");
        cases = QJsonDocument::fromJson(file.readAll()).array();
        QVERIFY(cases.size() > 20);
    }

    // Every file of the peer: the channels it gives, or the failure that
    // names the file and the line and leaves nothing loaded.
    void files_data()
    {
        QTest::addColumn<int>("index");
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
        QCOMPARE(ranges.first(), (QList<QVariant>{0, int(size)}));
        QCOMPARE(values.first().first().toInt(), 0);
        QCOMPARE(dones.size(), 1);
        QCOMPARE(dones.first().first().toBool(), ok);
        if (!ok) {
            QVERIFY(config->channelList().isEmpty());
            const QString message = reader.errorString();
            QVERIFY2(message.startsWith(QDir::toNativeSeparators(path) + QLatin1Char(',')), qPrintable(message));
            for (const QJsonValue &word : c.value(QStringLiteral("words")).toArray())
                QVERIFY2(message.contains(word.toString()), qPrintable(message));
            QCOMPARE(texts.size(), 1);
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
            for (const QJsonValue &t : e.value(QStringLiteral("times")).toArray())
                times.append(t.toDouble());
            for (const QJsonValue &v : e.value(QStringLiteral("values")).toArray())
                samples.append(v.toDouble());
            QCOMPARE(channel->times, times);
            QCOMPARE(channel->values, samples);
            QCOMPARE(channel->visibleCount, times.size());
            if (!samples.isEmpty())
                QCOMPARE(channel->lastValue, samples.last());
        }
    }

    void missingFileAndFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such file") << folder.filePath(QStringLiteral("fehlt.csv"));
        QTest::newRow("a folder") << folder.path();
    }

    // Fails without loading, and says which file.
    void missingFileAndFolder()
    {
        QFETCH(QString, path);
        CsvReader reader;
        reader.plotConfig()->createChannel(QStringLiteral("alt"));
        QSignalSpy dones(&reader, &CsvReader::signalDone);
        QVERIFY(!reader.import(path));
        QCOMPARE(dones.size(), 1);
        QCOMPARE(dones.first().first().toBool(), false);
        QVERIFY(reader.plotConfig()->channelList().isEmpty());
        QVERIFY(reader.plotConfig()->frozen);
        QVERIFY(reader.errorString().contains(QDir::toNativeSeparators(path)));
    }

    // The worker confirms its start, runs posted imports in its own thread
    // in the order posted, and goes with its reader when its thread ends.
    void workerRunsImportsInOrder()
    {
        auto *worker = new Worker;
        QPointer<Worker> guard = worker;
        QVERIFY(!worker->reader());
        worker->start(QThread::InheritPriority, QString());
        QCOMPARE(worker->waitConfirm(3000), 0);
        CsvReader *reader = worker->reader();
        QVERIFY(reader);
        QThread *workerThread = worker->thread();
        QCOMPARE(reader->thread(), workerThread);
        QThread *readerGoneIn = nullptr;
        connect(reader, &QObject::destroyed, reader, [&] { readerGoneIn = QThread::currentThread(); },
                Qt::DirectConnection);
        Probe probe;
        probe.listen(reader);

        const QString first = cases.at(0).toObject().value(QStringLiteral("file")).toString();
        const QString wide = cases.at(13).toObject().value(QStringLiteral("file")).toString();
        worker->import(wide);
        worker->import(first);
        QTRY_COMPARE(probe.dones.size(), 2);
        QCOMPARE(probe.dones, (QList<bool>{true, true}));
        QCOMPARE(probe.ranges, (QList<QPair<int, int>>{{0, int(QFileInfo(wide).size())},
                                                       {0, int(QFileInfo(first).size())}}));
        QCOMPARE(probe.threads, QSet<QThread *>{QThread::currentThread()});
        // The second import's configuration is the one left.
        QCOMPARE(reader->plotConfig()->channelList().size(), 3);

        QPointer<QThread> thread = worker->thread();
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
        connect(&dialog, &ProgressDialog::started, worker, [worker, path] { worker->import(path); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.communicationResult());
        auto *bar = dialog.findChild<QProgressBar *>();
        QCOMPARE(bar->maximum(), int(size));
        QCOMPARE(bar->value(), int(size));

        QTRY_COMPARE(probe.dones.size(), 1);
        QCOMPARE(probe.threads, QSet<QThread *>{QThread::currentThread()});
        const QList<int> v = probe.values;
        QVERIFY2(v.size() >= 195 && v.size() <= 202, qPrintable(QString::number(v.size())));
        QCOMPARE(v.first(), 0);
        QCOMPARE(v.last(), int(size));
        const double step = size / 200.0;
        const int longestLine = 48;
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

ZEB_TEST_CLASS(TestCsvReader)
#include "tst_csvreader.moc"
