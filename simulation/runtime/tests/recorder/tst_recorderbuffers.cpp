/*
 * Checks two buffers that a runtime thread fills and a host reads: a ring of single records with
 * their run times, and a trend buffer that decodes records into channels and also writes them to a
 * file. Most tests append prepared records and compare counts, entries, channels and file
 * contents, with a python script reading the ring memory and the trend file from outside. Two
 * tests run an appending std::thread against the reading side. A trend needs its format before the
 * records, since the format decides which record length is accepted.
 */
#include "zebtest.h"

#include "recorderringbuffer.h"
#include "recordertrendbuffer.h"
#include "runtimeclock.h"
#include "runtimetestfolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

QString peer(const QStringList &arguments)
{
    return runPeer(QStringLiteral("python3"), QStringList{QStringLiteral(RECORDER_PEER)} + arguments);
}

QByteArray bytes(int length, char first)
{
    QByteArray record(length, '\0');
    for (int i = 0; i < length; ++i)
        record[i] = char(first + i);
    return record;
}

// Each float becomes four bytes, the highest first, as the trend buffer expects them: 1.5 becomes
// 3f c0 00 00.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray record;
    for (float v : values) {
        char b[4];
        qToBigEndian<float>(v, b);
        record.append(b, 4);
    }
    return record;
}

// Time stands still until a test moves now, so the 10 s limit of the file writes can be hit to the
// millisecond without waiting.
class TestClock : public RuntimeClock
{
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1700000000000;
};

// Each record is sent with 500 as its first argument, which moves the time axis on by 0.5, so
// sample i lies at i * 0.5.
void append(RecorderTrendBuffer &trend, const QByteArray &record)
{
    trend.append(500, record.constData(), record.size());
}

} // namespace

class TestRecorderRing : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("stored");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("240") << 240 << true;
        // Lengths from 1 to 240 are stored; a longer record is refused as a whole, not cut to 240.
        QTest::newRow("241") << 241 << false;
        QTest::newRow("huge") << 100000 << false;
    }

    void lengths()
    {
        QFETCH(int, length);
        QFETCH(bool, stored);
        RecorderRingBuffer ring;
        // The 16 extra bytes put x behind the record, and qMax gives the lengths 0 and -1 a valid
        // buffer too, so their refusal can only come from the length.
        const QByteArray record = bytes(qMax(length, 1), 1) + QByteArray(16, 'x');
        ring.append(77, length, record.constData());
        QCOMPARE(ring.count(), stored ? 1 : 0);
        QCOMPARE(ring.capacity(), 400);
        if (stored) {
            QCOMPARE(ring.entry(0)->runTime, qint64(77));
            QCOMPARE(ring.entry(0)->length, length);
            QCOMPARE(QByteArray(ring.entry(0)->data, length), record.left(length));
        }
        QVERIFY(!ring.entry(-1));
        QVERIFY(!ring.entry(ring.count()));
        ring.append(1, 8, nullptr);
        QCOMPARE(ring.count(), stored ? 1 : 0);
    }

    // The 401st record drops the first; entries keep their order.
    void fullRingShifts()
    {
        RecorderRingBuffer ring;
        for (int i = 0; i < 401; ++i) {
            const qint32 value = i;
            ring.append(100 * i, 4, &value);
        }
        QCOMPARE(ring.count(), 400);
        QCOMPARE(ring.entry(0)->runTime, qint64(100));
        // Records 0 to 400 went in with run times 0 to 40000. Record 0 is gone, so index 0 holds
        // 100 and index 399 holds 100 * 400.
        QCOMPARE(ring.entry(399)->runTime, qint64(40000));
        qint32 last = 0;
        std::memcpy(&last, ring.entry(399)->data, 4);
        QCOMPARE(last, 400);
        ring.clear();
        QCOMPARE(ring.count(), 0);
        QVERIFY(!ring.entry(0));
    }

    void setCapacity_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("countAfter");
        QTest::addColumn<int>("countFull");
        QTest::newRow("shrink") << 3 << 3 << 3;
        // Growing keeps the 10 entries, and the 600 later appends fill all 500 places. A capacity
        // of 0 or below stores nothing and reads back as 0.
        QTest::newRow("grow") << 500 << 10 << 500;
        QTest::newRow("zero") << 0 << 0 << 0;
        QTest::newRow("negative") << -5 << 0 << 0;
    }

    void setCapacity()
    {
        QFETCH(int, capacity);
        QFETCH(int, countAfter);
        QFETCH(int, countFull);
        RecorderRingBuffer ring;
        for (int i = 0; i < 10; ++i)
            ring.append(i, 1, "a");
        ring.setCapacity(capacity);
        QCOMPARE(ring.capacity(), qMax(capacity, 0));
        QCOMPARE(ring.count(), countAfter);
        for (int i = 0; i < 600; ++i)
            ring.append(1000 + i, 1, "b");
        QCOMPARE(ring.count(), countFull);
        if (countFull > 0)
            QCOMPARE(ring.entry(countFull - 1)->runTime, qint64(1599));
    }

    void takeFrom()
    {
        RecorderRingBuffer live;
        for (int i = 0; i < 5; ++i)
            live.append(i, 2, "zz");
        RecorderRingBuffer copy;
        copy.setCapacity(3);
        copy.takeFrom(live);
        // The smaller ring takes the first three of the five, with run times 0, 1 and 2. The two
        // that do not fit are lost, because live is emptied all the same.
        QCOMPARE(copy.count(), 3);
        QCOMPARE(live.count(), 0);
        QCOMPARE(copy.entry(2)->runTime, qint64(2));
        // Taking from itself changes nothing.
        copy.takeFrom(copy);
        QCOMPARE(copy.count(), 3);
        // Taking from an empty ring leaves an empty one.
        copy.takeFrom(live);
        QCOMPARE(copy.count(), 0);
    }

    // The host takes the live ring while the runtime thread appends: every
    // taken entry is whole, and nothing deadlocks whichever ring takes.
    void takeFromLiveRing()
    {
        RecorderRingBuffer live;
        RecorderRingBuffer host;
        std::atomic<bool> done{false};
        std::thread runtime([&]() {
            char record[240];
            for (qint64 i = 0; i < 200000 && !done; ++i) {
                // Each record is filled with one byte derived from its run time, so the reader can
                // work it out again and spot a torn entry. The mask keeps it within 0 to 127,
                // where signed and unsigned char agree.
                std::memset(record, int(i & 0x7f), sizeof record);
                live.append(i, 240, record);
            }
        });
        QElapsedTimer started;
        started.start();
        // Waits for the first append, so that the rounds do not all pass over an empty ring before
        // the thread is running.
        while (live.count() == 0 && started.elapsed() < 10000)
            QThread::yieldCurrentThread();
        int taken = 0;
        bool whole = true;
        for (int round = 0; round < 2000; ++round) {
            host.takeFrom(live);
            live.takeFrom(host); // the other order of the two locks
            host.takeFrom(live);
            for (int i = 0; i < host.count(); ++i) {
                const RecorderRingBuffer::Entry *e = host.entry(i);
                const char fill = char(e->runTime & 0x7f);
                whole = whole && e->length == 240 && e->data[0] == fill && e->data[239] == fill;
                ++taken;
            }
        }
        // The result is gathered in whole and the thread joined before the first QVERIFY, because
        // a failed one returns at once, and destroying a joinable std::thread ends the program.
        done = true;
        runtime.join();
        QVERIFY(whole);
        QVERIFY(taken > 0);
    }

    // The host reads the entries in place: python's struct finds run time,
    // length and data at 0, 8 and 12 of every 256 bytes.
    void layoutSeenByPeer()
    {
        RecorderRingBuffer ring;
        ring.append(-5, 1, "\x7f");
        ring.append(Q_INT64_C(0x0102030405060708), 240, bytes(240, 3).constData());
        ring.append(500, 8, floats({1.5f, -2.0f}).constData());
        QTemporaryDir dir;
        const QString path = dir.filePath("ring.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One write covers all entries, which works only if they lie in a row from entry(0) on,
        // 256 bytes each: 8 for the run time, 4 for the length, 240 for the data and 4 left over.
        file.write(reinterpret_cast<const char *>(ring.entry(0)), 256 * ring.count());
        file.close();
        const QStringList lines = peer({"ring", path}).split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("-5 1 7f"));
        QCOMPARE(lines.at(1), QStringLiteral("72623859790382856 240 ") + QString::fromLatin1(bytes(240, 3).toHex()));
        QCOMPARE(lines.at(2), QStringLiteral("500 8 3fc00000c0000000"));
    }
};

class TestRecorderTrend : public QObject
{
    Q_OBJECT

private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("samples");
        QTest::addColumn<QList<double>>("values"); // channels 1.. of the last sample
        QTest::addColumn<int>("firstEmptyIndex");
        // A record is accepted only at the exact length its format asks for, here 8 bytes, so 6
        // and 10 bytes give no sample.
        QTest::newRow("ff, 6 bytes") << "ff" << QByteArray(6, '\1') << 0 << QList<double>{0, 0} << 3;
        QTest::newRow("ff, 8 bytes") << "ff" << floats({1.5f, -3.25f}) << 1 << QList<double>{1.5, -3.25} << 3;
        QTest::newRow("ff, 10 bytes") << "ff" << QByteArray(10, '\1') << 0 << QList<double>{0, 0} << 3;
        // Decoding ends after six channels: the seventh float counts towards the record's length,
        // but channel 7 stays empty.
        QTest::newRow("seven floats") << "fffffff" << floats({1, 2, 3, 4, 5, 6, 7}) << 1
                                      << QList<double>{1, 2, 3, 4, 5, 6} << 7;
        // The x is read like s, as a signed 16-bit number with the high byte first: fffe is -2 and
        // 7fff is 32767. The last four bytes are the float 2.5.
        QTest::newRow("shorts") << "sxf" << QByteArray::fromHex("fffe7fff40200000") << 1
                                << QList<double>{-2, 32767, 2.5} << 4;
        QTest::newRow("empty format") << "" << QByteArray() << 0 << QList<double>{} << 1;
        QTest::newRow("f, nan") << "f" << QByteArray::fromHex("7fc00000") << 1 << QList<double>{qQNaN()} << 2;
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, record);
        QFETCH(int, samples);
        QFETCH(QList<double>, values);
        QFETCH(int, firstEmptyIndex);
        RecorderTrendBuffer trend;
        // Nothing is recorded before a format is set.
        append(trend, floats({1.5f, -3.25f}));
        double *out = nullptr;
        QCOMPARE(trend.channel(0, &out), 0);
        trend.setFormat(format);
        append(trend, record);
        QCOMPARE(trend.channel(0, &out), samples);
        for (int i = 0; i < values.size(); ++i) {
            // Even without a sample the call has to set out for a channel of the format, since
            // out[0] is read below and must then be 0.
            QCOMPARE(trend.channel(i + 1, &out), samples);
            if (qIsNaN(values.at(i)))
                QVERIFY(qIsNaN(out[0]));
            else
                QCOMPARE(out[0], values.at(i));
        }
        // This is just a recognisable address that is compared and never read through. It shows
        // that an index without a channel leaves out unchanged.
        double *untouched = reinterpret_cast<double *>(this);
        out = untouched;
        QCOMPARE(trend.channel(firstEmptyIndex, &out), 0);
        QCOMPARE(trend.channel(-1, &out), 0);
        QVERIFY(out == untouched);
        QByteArray copy(64, '\x55');
        // An f takes 4 bytes and other letters take 2, so sxf gives 8. The size follows the format
        // even when the record was refused, and the byte behind it must keep its 0x55.
        const int expectedSize = format.count('f') * 4 + (format.size() - format.count('f')) * 2;
        QCOMPARE(trend.copyRecord(copy.data()), expectedSize);
        if (samples > 0)
            QCOMPARE(copy.left(expectedSize), record);
        QCOMPARE(copy.at(expectedSize), '\x55');
    }

    // After clear, records of the old size grow the time axis, but no
    // channel is decoded until the format is set again.
    void clearKeepsRecordSize()
    {
        RecorderTrendBuffer trend;
        TestClock clock;
        trend.setClock(&clock);
        trend.setFormat("ff");
        append(trend, floats({1, 2}));
        append(trend, floats({3, 4}));
        trend.clear();
        double *out = nullptr;
        QCOMPARE(trend.channel(0, &out), 0);
        QCOMPARE(trend.startTime(), 0.0);
        clock.now += 7000;
        append(trend, floats({5, 6}));
        append(trend, floats({7, 8}));
        QCOMPARE(trend.channel(0, &out), 2);
        QCOMPARE(out[1], 0.5);
        QCOMPARE(trend.channel(1, &out), 0);
        QCOMPARE(trend.startTime(), double(clock.now));
        QByteArray copy(8, '\0');
        QCOMPARE(trend.copyRecord(copy.data()), 8);
        QCOMPARE(copy, floats({7, 8}));
        trend.setFormat("ff");
        append(trend, floats({9, 10}));
        // Setting the same format again keeps the samples: the two appended after the clear still
        // count, so 9 lands at index 2.
        QCOMPARE(trend.channel(1, &out), 3);
        QCOMPARE(out[2], 9.0);
    }

    // Past 3600 samples the window slides: the oldest drops out.
    void slidingWindow()
    {
        RecorderTrendBuffer trend;
        trend.setFormat("f");
        for (int i = 0; i < 3605; ++i)
            append(trend, floats({float(i)}));
        double *time = nullptr;
        double *values = nullptr;
        QCOMPARE(trend.channel(0, &time), 3600);
        QCOMPARE(trend.channel(1, &values), 3600);
        // Of samples 0 to 3604 the first five are gone, so the axis begins at 5 * 0.5 = 2.5 and
        // does not go back to 0.
        QCOMPARE(time[0], 2.5);
        QCOMPARE(time[3599], 3604 * 0.5);
        QCOMPARE(values[0], 5.0);
        QCOMPARE(values[3599], 3604.0);
        QVector<double> copy;
        QCOMPARE(trend.copyChannel(1, copy), 3600);
        QCOMPARE(copy.size(), 3600);
        QCOMPARE(copy.at(3599), 3604.0);
        // copyChannel() reports a missing channel with -1 and leaves the vector as it was, where
        // channel() returns 0.
        QCOMPARE(trend.copyChannel(2, copy), -1);
        QCOMPARE(copy.size(), 3600);
    }

    // Every record goes to the file, big-endian after its wall-clock time;
    // the file is written at most every 10 s.
    void fileRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trend.bin");
        RecorderTrendBuffer trend;
        TestClock clock;
        trend.setClock(&clock);
        trend.setFormat("fs");
        trend.setFileName(path);
        QByteArray record = floats({0.25f}) + QByteArray::fromHex("ff9c");
        append(trend, record); // the first flush is due at once
        QCOMPARE(QFileInfo(path).size(), qint64(14));
        clock.now += 5000;
        append(trend, record);
        clock.now += 5000;
        append(trend, record); // exactly 10 s: not yet
        QCOMPARE(QFileInfo(path).size(), qint64(14));
        QCOMPARE(trend.pendingFileBytes(), 28);
        clock.now += 1;
        // At 10 001 ms after the first write the limit is passed, and this append takes the two
        // waiting records of 14 bytes to the file with its own.
        append(trend, floats({-1.0f}) + QByteArray::fromHex("0007"));
        QCOMPARE(trend.pendingFileBytes(), 0);
        const QStringList lines = peer({"trend", path, "fs"}).split('\n');
        QCOMPARE(lines, (QStringList{"1700000000000 0.25 -100", "1700000005000 0.25 -100",
                                     "1700000010000 0.25 -100", "1700000010001 -1 7"}));
    }

    // A file that cannot be opened loses nothing: the first write after it
    // becomes writable carries every record.
    void unwritableFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("later");
        const QString path = folder + "/trend.bin";
        RecorderTrendBuffer trend;
        TestClock clock;
        trend.setClock(&clock);
        trend.setFormat("s");
        trend.setFileName(path);
        for (int i = 0; i < 30; ++i) {
            clock.now += 11000;
            const QByteArray record = QByteArray::fromHex("00") + char(i);
            append(trend, record);
        }
        // Each append comes 11 s after the one before, so a write is due every time and fails for
        // want of the folder. The 10 bytes per record, 8 of time and 2 for s, pile up to 300.
        QCOMPARE(trend.pendingFileBytes(), 30 * 10);
        QVERIFY(QDir().mkpath(folder));
        clock.now += 1000; // the last flush never happened: due at once
        append(trend, QByteArray::fromHex("0063"));
        QCOMPARE(trend.pendingFileBytes(), 0);
        const QStringList lines = peer({"trend", path, "s"}).split('\n');
        QCOMPARE(lines.size(), 31);
        // The clock moves before each append, so record i bears the start time plus 11 000 * (i +
        // 1).
        for (int i = 0; i < 30; ++i)
            QCOMPARE(lines.at(i), QStringLiteral("%1 %2").arg(1700000000000 + 11000 * (i + 1)).arg(i));
        QVERIFY(lines.at(30).endsWith(" 99"));
    }

    // The host copies channels while the runtime thread appends and shifts:
    // each copy is one consistent window (time axis in 0.5 s steps).
    void hostReadsWhileAppending()
    {
        RecorderTrendBuffer trend;
        trend.setFormat("f");
        std::atomic<bool> done{false};
        std::thread runtime([&]() {
            for (int i = 0; i < 20000 && !done; ++i)
                append(trend, floats({float(i)}));
        });
        bool consistent = true;
        QVector<double> time;
        QVector<double> values;
        for (int round = 0; round < 300 && consistent; ++round) {
            const int n = trend.copyChannel(0, time);
            // Multiples of 0.5 are exact in a double, so the difference needs no tolerance.
            if (n >= 2)
                consistent = time.at(n - 1) - time.at(n - 2) == 0.5;
            trend.copyChannel(1, values);
            // clear() ends the decoding, so the format is set again for the next round. Records
            // that arrive between the two calls lengthen only the time axis.
            trend.clear();
            trend.setFormat("f");
        }
        done = true;
        runtime.join();
        QVERIFY(consistent);
    }
};

ZEB_TEST_CLASS(TestRecorderRing)
ZEB_TEST_CLASS(TestRecorderTrend)
#include "tst_recorderbuffers.moc"
