// TREND and the two trend exports, called through the plug-in as the
// runtime calls them; Python's struct and math decode what they write.

#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QLibrary>

#include <climits>
#include <cmath>
#include <limits>

using namespace extratest;

namespace {

constexpr int TREND = 99;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
enum Input { Reset, X1, X2, X3, X4 };

} // namespace

class TestExtraTrend : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    TrendFunction m_info = nullptr;
    TrendFunction m_data = nullptr;

    TrendInstance *trend() const { return m_h.instanceAs<TrendInstance>(1); }

    QString info()
    {
        char buffer[8];
        TrendRequest r{buffer, 0, 0};
        m_info(trend(), &r);
        return decode(QStringLiteral("info ") + QString::fromLatin1(QByteArray(buffer, 8).toHex()));
    }

    QByteArray dataBytes(std::int32_t start, std::uint16_t count)
    {
        QByteArray buffer(count * 20, '\x5a');
        TrendRequest r{buffer.data(), start, count};
        m_data(trend(), &r);
        return buffer;
    }

    QString data(std::int32_t start, std::uint16_t count)
    {
        return decode(QStringLiteral("data %1 %2").arg(start).arg(QString::fromLatin1(dataBytes(start, count).toHex())));
    }

    // A rig with x1 and x3 wired (and reset, when asked); sample s.
    SignalRig *rig(int sample, bool resetWired = false)
    {
        QVector<int> wired{X1, X3};
        if (resetWired)
            wired.prepend(Reset);
        auto *r = new SignalRig(m_h, TREND, wired);
        r->parameter(0, sample);
        r->set(X1, 2.5);
        r->set(X3, -7.0);
        r->init();
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(loadLibraries(m_h), qPrintable(m_h.errorString()));
        static QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/BlocksExtra"));
        QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
        m_info = reinterpret_cast<TrendFunction>(plugin.resolve("trendInfo"));
        m_data = reinterpret_cast<TrendFunction>(plugin.resolve("trendData"));
        QVERIFY(m_info && m_data);
    }

    // A sample every 10 × s cycles (every cycle for 0), at times s × n.
    void samplesAtTheirInterval_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("times");
        QTest::newRow("0.1 s") << 0 << 1 << "0.100000001 0.200000003 0.300000012";
        QTest::newRow("1 s") << 1 << 10 << "1 2 3";
        QTest::newRow("3 s") << 3 << 30 << "3 6 9";
        QTest::newRow("1 min") << 60 << 600 << "60 120 180";
    }
    void samplesAtTheirInterval()
    {
        QFETCH(int, sample);
        QFETCH(int, cycles);
        QFETCH(QString, times);
        QScopedPointer<SignalRig> r(rig(sample));
        QVERIFY(r->ok());
        for (int n = 1; n <= 3; ++n) {
            r->cycle(cycles - 1);
            QCOMPARE(trend()->sampleCount, std::uint32_t(n - 1));
            r->cycle();
            QCOMPARE(trend()->sampleCount, std::uint32_t(n));
        }
        QStringList got;
        for (const QString &s : data(0, 3).split(' '))
            got << s.section(':', 1).section(',', 0, 0);
        QCOMPARE(got.join(' '), times);
        // Unconnected inputs are NaN, not 0.
        QCOMPARE(data(2, 1), QStringLiteral("2:%1,2.5,nan,-7,nan").arg(times.section(' ', 2)));
    }

    // The last 300 samples stay; older ones and those not taken are zero words.
    void ringKeepsTheLast300()
    {
        QScopedPointer<SignalRig> r(rig(0));
        QVERIFY(r->ok());
        for (int c = 1; c <= 301; ++c) {
            r->set(X1, c);
            r->cycle();
        }
        QCOMPARE(info().section(' ', 0, 0), QStringLiteral("301"));
        QCOMPARE(data(0, 2), QStringLiteral("0:- 1:0.200000003,2,nan,-7,nan"));
        const QStringList all = data(0, 302).split(' ');
        QCOMPARE(all.size(), 302);
        for (int n = 1; n <= 300; ++n)
            QCOMPARE(all[n].section(',', 1, 1), QString::number(n + 1));
        QCOMPARE(all[301], QStringLiteral("301:-"));
        QCOMPARE(trend()->ringIndex, 1);
    }

    // Held reset clears whenever a sample is there: at most one is visible.
    void resetHeld()
    {
        QScopedPointer<SignalRig> r(rig(0, true));
        QVERIFY(r->ok());
        r->cycle(5);
        QCOMPARE(trend()->sampleCount, 5u);
        QVERIFY(trend()->startTime != 0);
        r->set(Reset, 1);
        for (int c = 0; c < 6; ++c) {
            r->cycle();
            QVERIFY(trend()->sampleCount <= 1);
            if (trend()->sampleCount == 0) {
                QCOMPARE(info(), QStringLiteral("0 0"));
                QCOMPARE(data(0, 2), QStringLiteral("0:- 1:-"));
            } else {
                QCOMPARE(data(0, 2), QStringLiteral("0:0.100000001,2.5,nan,-7,nan 1:-"));
            }
        }
        r->set(Reset, 0);
        r->cycle(3);
        // The start time stays 0 until the next init.
        QCOMPARE(info().section(' ', 1), QStringLiteral("0"));
        m_h.initAll();
        QVERIFY(info().section(' ', 1).toLongLong() > 0);
    }

    void fullCountStays()
    {
        QScopedPointer<SignalRig> r(rig(0));
        QVERIFY(r->ok());
        trend()->sampleCount = UINT_MAX;
        r->cycle(3);
        QCOMPARE(trend()->sampleCount, std::uint32_t(UINT_MAX));
        QCOMPARE(info().section(' ', 0, 0), QStringLiteral("4294967295"));
        // Every i32 start lies below the ring's oldest sample then.
        QCOMPARE(data(INT_MAX, 2), QStringLiteral("2147483647:- 2147483648:-"));
    }

    // A start outside the ring gives zero words; numbers never wrap into it.
    void startOutsideTheRing_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("present"); // which of the samples hold data
        QTest::newRow("negative") << -2 << 4 << "--xx";
        QTest::newRow("past the newest") << 4 << 3 << "x--";
        QTest::newRow("near the i32 limit") << INT_MAX - 1 << 3 << "---";
        QTest::newRow("lowest") << INT_MIN << 2 << "--";
    }
    void startOutsideTheRing()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, present);
        QScopedPointer<SignalRig> r(rig(0));
        QVERIFY(r->ok());
        r->cycle(5);
        const QString decoded = data(start, std::uint16_t(count));
        QString got;
        for (const QString &s : decoded.split(' ', Qt::SkipEmptyParts))
            got += s.endsWith(QLatin1String(":-")) ? '-' : 'x';
        QCOMPARE(got, present);
    }

    // Exactly count × 20 bytes; no request, no buffer: nothing written.
    void writesExactlyItsSamples()
    {
        QScopedPointer<SignalRig> r(rig(0));
        QVERIFY(r->ok());
        r->cycle(2);
        QByteArray buffer(65535 * 20 + 64, '\x5a');
        TrendRequest big{buffer.data(), INT_MAX - 10, 65535};
        m_data(trend(), &big);
        QCOMPARE(buffer.count('\x5a'), 64);
        QCOMPARE(buffer.right(64), QByteArray(64, '\x5a'));
        QByteArray none(8, '\x5a');
        TrendRequest zero{none.data(), 0, 0};
        m_data(trend(), &zero);
        QCOMPARE(none, QByteArray(8, '\x5a'));
        QByteArray small(48, '\x5a');
        TrendRequest two{small.data(), 0, 2};
        m_data(trend(), &two);
        QCOMPARE(small.mid(40), QByteArray(8, '\x5a'));
        TrendRequest noBuffer{nullptr, 0, 3};
        m_data(trend(), &noBuffer);
        m_info(trend(), &noBuffer);
        m_data(trend(), nullptr);
        m_info(trend(), nullptr);
        char info[12];
        std::memset(info, 0x5a, sizeof info);
        TrendRequest i{info, 0, 0};
        m_info(trend(), &i);
        QCOMPARE(QByteArray(info + 8, 4), QByteArray(4, '\x5a'));
    }

    // Init's start time in seconds since 1970 UTC, between Python's
    // time.time() before and after.
    void startTimeIsUtcSeconds()
    {
        QScopedPointer<SignalRig> r(rig(1));
        QVERIFY(r->ok());
        auto pythonTime = [] {
            QProcess p;
            p.start(QStringLiteral("python3"), {"-c", "import time; print(repr(time.time()))"});
            p.waitForFinished(60000);
            return p.readAllStandardOutput().trimmed().toDouble();
        };
        const double before = pythonTime();
        m_h.initAll();
        const double after = pythonTime();
        const double start = info().section(' ', 1).toDouble();
        QVERIFY2(std::floor(before) <= start && start <= after,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(before, 0, 'f').arg(start, 0, 'f').arg(after, 0, 'f')));
    }

    // A shorter interval set while the counter is already past it samples
    // at the next cycle instead of waiting for the counter to wrap.
    void shorterIntervalSamplesAtOnce()
    {
        QScopedPointer<SignalRig> r(rig(10));
        QVERIFY(r->ok());
        r->cycle(50);
        QCOMPARE(trend()->sampleCount, 0u);
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 1, BlockHarness::Tool));
        r->cycle();
        QCOMPARE(trend()->sampleCount, 1u);
        r->cycle(10);
        QCOMPARE(trend()->sampleCount, 2u);
        // Damaged private state keeps within the ring.
        trend()->ringIndex = 5000;
        trend()->ticks = -3;
        r->cycle(10);
        QCOMPARE(trend()->sampleCount, 3u);
        QCOMPARE(trend()->ringIndex, 3);
    }

    void nonFiniteInputsAreKept()
    {
        QScopedPointer<SignalRig> r(rig(0));
        QVERIFY(r->ok());
        r->set(X1, NaN);
        r->set(X3, 1e30);
        r->cycle();
        QCOMPARE(data(0, 1), QStringLiteral("0:0.100000001,nan,nan,1.00000002e+30,nan"));
    }
};

ZEB_TEST_CLASS(TestExtraTrend)
#include "tst_extratrend.moc"
