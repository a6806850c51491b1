// BlocksLimit in the block test harness: EQUAL's band, LIMIT's hysteresis,
// ALARML's states, acknowledgements and event list, the library's exports
// and its description catalog. BlocksLinear's GAP serves as a float source.

#include "blockharness.h"
#include "blockslimit.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <cmath>
#include <limits>

namespace {

const QString limitPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLimit.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int GapType = 20;

struct AlarmStep {
    int d;        // bits for d1 .. d4
    int quit;     // bits: the tool writes 1 to these quit variables before the cycle
    int states;   // expected states, one decimal digit per alarm (alarm 1 last)
    int zq;
    int za;
};

} // namespace

Q_DECLARE_METATYPE(AlarmStep)

class TestBlocksLimit : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    int m_library = -1;

    // ALARML (1) with a LIMIT (2) after it whose outputs the test sets as d1 .. d4 and reset.
    AlarmListInstance *alarmRig(const QVector<int> &quitModes)
    {
        if (!m_h.layout({301, 44}))
            return nullptr;
        for (int i = 0; i < 5; ++i)
            if (!m_h.connect(1, i, 2, i))
                return nullptr;
        for (int i = 0; i < quitModes.size(); ++i)
            m_h.write(1, BlockClassParameter, 4 + i, quitModes[i]);
        m_h.initAll();
        return m_h.instanceAs<AlarmListInstance>(1);
    }
    void alarmInputs(int d, bool reset)
    {
        LimitInstance *source = m_h.instanceAs<LimitInstance>(2);
        for (int i = 0; i < 4; ++i)
            source->z[i] = std::uint8_t(d >> i & 1);
        source->z[4] = reset;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(limitPath), qPrintable(m_h.errorString()));
        m_library = 1;
    }

    void equal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("diff");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("diffInput");
        QTest::addColumn<QString>("outputs"); // gt eq lt le ne ge
        QTest::newRow("upper edge of the band") << 0 << 1.0 << 10.0 << 9.0 << 0.0 << "010101";
        QTest::newRow("lower edge of the band") << 0 << 1.0 << 8.0 << 9.0 << 0.0 << "010101";
        QTest::newRow("above") << 0 << 1.0 << 10.5 << 9.0 << 0.0 << "100011";
        QTest::newRow("below") << 0 << 1.0 << 7.5 << 9.0 << 0.0 << "001110";
        QTest::newRow("no tolerance, equal") << 0 << 0.0 << -3.0 << -3.0 << 0.0 << "010101";
        QTest::newRow("NaN compares as below") << 0 << 1.0 << NaN << 9.0 << 0.0 << "001110";
        QTest::newRow("NaN on X2") << 0 << 1.0 << 9.0 << NaN << 0.0 << "001110";
        QTest::newRow("input tolerance") << 1 << 0.0 << 11.0 << 9.0 << 2.0 << "010101";
        QTest::newRow("input tolerance ignores diff") << 1 << 5.0 << 11.0 << 9.0 << 1.0 << "100011";
        QTest::newRow("negative tolerance: nothing is equal") << 0 << -1.0 << 9.0 << 9.0 << 0.0 << "100011";
    }

    void equal()
    {
        QFETCH(int, mode);
        QFETCH(double, diff);
        QFETCH(double, x1);
        QFETCH(double, x2);
        QFETCH(double, diffInput);
        QFETCH(QString, outputs);
        QVERIFY(m_h.layout({42, GapType, GapType, GapType}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_h.connect(1, i, 2 + i, 0));
        m_h.write(1, BlockClassParameter, 0, mode);
        m_h.write(1, BlockClassParameter, 1, diff);
        m_h.initAll();
        m_h.write(2, BlockClassOutput, 0, x1);
        m_h.write(3, BlockClassOutput, 0, x2);
        m_h.write(4, BlockClassOutput, 0, diffInput);
        m_h.cycle();
        QString got;
        for (int i = 0; i < 6; ++i)
            got += QString::number(m_h.value(1, BlockClassOutput, i));
        QCOMPARE(got, outputs);
    }

    void limit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("xsd");
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<QString>("zs");
        using V = QVector<double>;
        QTest::newRow("MAX 50/2") << 0 << 50.0 << 2.0 << V{51, 49, 48, 50, 50.5} << "11001";
        QTest::newRow("MAX 50/2 from below") << 0 << 50.0 << 2.0 << V{0, 49, 50, 50.001} << "0001";
        QTest::newRow("MIN 50/2") << 1 << 50.0 << 2.0 << V{49, 51, 52, 50, 49.5} << "11001";
        QTest::newRow("MAX without hysteresis") << 0 << -10.0 << 0.0 << V{-9, -10, -9.5} << "101";
    }

    void limit()
    {
        QFETCH(int, mode);
        QFETCH(double, limit);
        QFETCH(double, xsd);
        QFETCH(QVector<double>, xs);
        QFETCH(QString, zs);
        QVERIFY(m_h.layout({44, GapType}));
        QVERIFY(m_h.connect(1, 0, 2, 0));
        // Channel 8 gets the case; channels 1 .. 7 keep MAX at 1e6 and stay off.
        for (int i = 0; i < 7; ++i)
            m_h.write(1, BlockClassParameter, 8 + i, 1e6);
        m_h.write(1, BlockClassParameter, 7, mode);
        m_h.write(1, BlockClassParameter, 15, limit);
        m_h.write(1, BlockClassParameter, 16, xsd);
        m_h.initAll();
        QString got;
        for (double x : xs) {
            m_h.write(2, BlockClassOutput, 0, x);
            m_h.cycle();
            got += QString::number(m_h.value(1, BlockClassOutput, 7));
            for (int i = 0; i < 7; ++i)
                QCOMPARE(m_h.value(1, BlockClassOutput, i), 0.0);
        }
        QCOMPARE(got, zs);
    }

    void alarmList_data()
    {
        QTest::addColumn<QVector<int>>("quitModes");
        QTest::addColumn<QVector<AlarmStep>>("steps");
        QTest::addColumn<QVector<int>>("events"); // alarm * 10 + event, in list order
        using S = QVector<AlarmStep>;
        using V = QVector<int>;
        QTest::newRow("quit YES") << V{1} << S{{1, 0, 2, 0, 1}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 1, 0, 0, 0}}
                                  << V{2, 1, 3, 0};
        QTest::newRow("quit NO") << V{0} << S{{1, 0, 2, 0, 1}, {0, 0, 0, 0, 0}} << V{2, 0};
        QTest::newRow("acknowledged while inactive") << V{} << S{{0, 4, 0, 0, 0}, {0, 0, 0, 0, 0}} << V{23};
        QTest::newRow("acknowledged while active: ignored") << V{1} << S{{1, 1, 2, 0, 1}, {1, 1, 2, 0, 1}} << V{2};
        QTest::newRow("two alarms, one acknowledged")
            << V{1, 1} << S{{3, 0, 22, 0, 1}, {1, 0, 12, 1, 1}, {1, 2, 2, 0, 1}, {0, 0, 1, 1, 0}}
            << V{2, 12, 11, 13, 10, 1};
        QTest::newRow("YES, back on before the acknowledgement")
            << V{1} << S{{1, 0, 2, 0, 1}, {0, 0, 1, 1, 0}, {1, 0, 2, 0, 1}} << V{2, 1, 2};
    }

    void alarmList()
    {
        QFETCH(QVector<int>, quitModes);
        QFETCH(QVector<AlarmStep>, steps);
        QFETCH(QVector<int>, events);
        AlarmListInstance *b = alarmRig(quitModes);
        QVERIFY(b);
        for (const AlarmStep &s : steps) {
            for (int n = 0; n < 4; ++n)
                if (s.quit >> n & 1)
                    QVERIFY(m_h.write(1, BlockClassVariable, 4 + n, 1, BlockHarness::Tool));
            alarmInputs(s.d, false);
            m_h.cycle();
            int states = 0;
            for (int n = 3; n >= 0; --n) {
                states = states * 10 + int(m_h.value(1, BlockClassVariable, n));
                QCOMPARE(m_h.value(1, BlockClassVariable, 4 + n), 0.0); // the acknowledgement is consumed
                QCOMPARE(m_h.value(1, BlockClassOutput, n), b->state[n] ? 1.0 : 0.0);
            }
            QCOMPARE(states, s.states);
            QCOMPARE(int(b->zq), s.zq);
            QCOMPARE(int(b->za), s.za);
        }
        QVector<int> got;
        for (int i = 0; i < b->eventCount; ++i)
            got << b->events[i].alarm * 10 + b->events[i].event;
        QCOMPARE(got, events);
        QCOMPARE(b->dropped, 0);
    }

    void alarmListDropsTheOldest()
    {
        AlarmListInstance *b = alarmRig({});
        // Each cycle with d1 toggled appends one event: 2, 0, 2, 0 ...
        for (int i = 0; i < 101; ++i) {
            alarmInputs(i % 2 == 0 ? 1 : 0, false);
            m_h.cycle();
        }
        QCOMPARE(b->eventCount, 100);
        QCOMPARE(b->dropped, 1);
        QCOMPARE(int(b->events[0].event), 0); // the first event (2) is gone
        QCOMPARE(int(b->events[99].event), 2);
        QCOMPARE(b->seconds, 10);
        QCOMPARE(b->events[99].seconds, 10);
        QCOMPARE(b->events[0].seconds, 0);
        QCOMPARE(b->milliseconds, 100);
        alarmInputs(0, true);
        m_h.cycle();
        // Reset empties the list, then the cycle counts and finds alarm 1 gone quietly.
        QCOMPARE(b->eventCount, 0);
        QCOMPARE(b->dropped, 0);
        QCOMPARE(b->seconds, 0);
        QCOMPARE(b->milliseconds, 100);
        QCOMPARE(int(b->state[0]), 0);
        alarmInputs(1, true);
        m_h.cycle();
        QCOMPARE(b->eventCount, 1);
        QCOMPARE(int(b->z[0]), 1);
    }

    void secondsFollowTheCycleTime()
    {
        AlarmListInstance *b = alarmRig({});
        m_h.systemArea()->cycleTime = 250;
        m_h.cycle(9);
        QCOMPARE(b->seconds, 2);
        QCOMPARE(b->milliseconds, 250);
        m_h.systemArea()->cycleTime = 100;
    }

    void tables()
    {
        QVERIFY(m_h.layout({40, 41, 42, 43, 44, 45, 301}));
        m_h.initAll();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_h.text(7, i), QByteArray("Text ") + QByteArray::number(i + 1));
        const struct {
            int number, cls, index;
            double min, max;
        } cases[] = {{3, 0, 1, -30000, 999999.9f}, {5, 0, 8, -30000, 999999}, {5, 0, 16, -30000, 999999},
                     {7, 1, 0, 0, 2},              {7, 1, 3, 0, 2},           {7, 1, 4, 0, 1}};
        for (const auto &c : cases) {
            const BlockHarness::Limits l = m_h.limits(c.number, c.cls, c.index);
            QVERIFY(l.valid && !l.fromFunction);
            QCOMPARE(l.min, c.min);
            QCOMPARE(l.max, c.max);
        }
        const QVector<BlockEnumItem> select = m_h.enumItems(m_h.type(44), 2);
        QCOMPARE(select.size(), 2);
        QCOMPARE(select[1].value, std::int16_t(1));
        QCOMPARE(select[1].textId, std::int16_t(6));
        QCOMPARE(m_h.type(42)->parameters[1].flags, std::uint16_t(0x6014));
        QCOMPARE(m_h.type(44)->parameters[16].flags, std::uint16_t(0x2014));
        QCOMPARE(m_h.registry().records[std::size_t(m_library)].typeCount, 7);
        QCOMPARE(m_h.checkLibrary(m_library), QStringList());
        m_h.cycle(3); // the named-only types do nothing
        m_h.registerAll();
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksLimitText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(m_library, &plugin), QStringList());
    }

    void exportsExactlySix()
    {
        const QStringList names = ZebTest::definedExports(limitPath);
        QCOMPARE(names, BlockHarness::libraryExports());
    }
};

ZEB_TEST_CLASS(TestBlocksLimit)
#include "tst_blockslimit.moc"
