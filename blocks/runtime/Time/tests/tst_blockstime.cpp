// BlocksTime in the block test harness: the dynamic blocks step by step and
// against scipy/numpy, the calendar timers under libfaketime against Python's
// zoneinfo, the tables, the exports and the description catalog.
// BlocksDebug's FORCEA and FORCE8 serve as the test's float and byte sources.

#include "blockharness.h"
#include "blockstime.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

const QString timePath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksTime.so");
const QString debugPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksDebug.so");
const char *const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
// NaN compares unequal even to itself, so a skipped value has to be found with std::isnan. One row
// for damaged parameters also uses it as a real NaN input.
constexpr double Skip = std::numeric_limits<double>::quiet_NaN();
// These type numbers belong to the debug library, so it must be loaded before a layout names them.
constexpr int ForceA = 953;
constexpr int Force8 = 954;

// One step of a dynamic block: inputs held for `repeat` cycles, then one
// output compared. A parameter written by the tool before the step, a new
// cycle time or a new init are optional.
struct Step {
    // With 0 no cycle runs: the step only reads another output of the state the step before has
    // left.
    int repeat;
    double x1;
    double presetValue;
    // Missing entries count as 0, so an empty list means that all byte inputs are low.
    QVector<int> bytes; // the block's byte inputs in order
    int output;
    double expected;    // Skip: not compared
    int parameter = -1;
    double parameterValue = 0;
    int cycleTime = 0;  // 0: unchanged
    bool init = false;
};

// The block is instance 1; after it FORCEA 2 (X1), FORCEA 3 (PresetV) and
// FORCE8 4 (byte inputs), whose outputs the test writes before each cycle.
class DynamicRig
{
public:
    // Float inputs take instances 2 and 3 in turn, byte inputs take successive outputs of instance
    // 4. openInput is left unconnected but still uses up its source, so the positions in
    // Step::bytes stay the same with or without it. Parameters are index and value pairs and are
    // written before initAll, so that the init already works with them. The harness is only
    // referenced and must outlive the rig; a new rig replaces the layout of the one before.
    DynamicRig(BlockHarness &h, int type, const QVector<double> &parameters, int openInput) : m_h(h)
    {
        m_ok = h.layout({type, ForceA, ForceA, Force8});
        const BlockTypeEntry *e = h.type(type);
        int floats = 0;
        int bytes = 0;
        // m_ok is tested first, so the type entry is not read after a failed layout.
        for (int i = 0; m_ok && i < e->inputCount; ++i) {
            const bool isFloat = blockValueType(e->inputs[i].flags) == BlockTypeFloat;
            const int source = isFloat ? 2 + floats++ : 4;
            const int output = isFloat ? 0 : bytes++;
            if (i != openInput)
                m_ok = h.connect(1, i, source, output);
        }
        for (int i = 0; m_ok && i + 1 < parameters.size(); i += 2)
            m_ok = h.write(1, BlockClassParameter, int(parameters[i]), parameters[i + 1]);
        h.initAll();
    }
    bool ok() const { return m_ok; }
    // The order matters: the parameter, the cycle time and the init all come before the first
    // cycle, so the step's result already shows them. The write goes in as Tool, unlike the
    // constructor's, because the tests check how a block reacts to a change from the tool.
    double run(const Step &s)
    {
        if (s.parameter >= 0)
            m_h.write(1, BlockClassParameter, s.parameter, s.parameterValue, BlockHarness::Tool);
        if (s.cycleTime)
            m_h.systemArea()->cycleTime = s.cycleTime;
        if (s.init)
            m_h.initAll();
        for (int r = 0; r < s.repeat; ++r) {
            set(s.x1, s.presetValue, s.bytes);
            m_h.cycle();
        }
        return m_h.value(1, BlockClassOutput, s.output);
    }
    void set(double x1, double presetValue, const QVector<int> &bytes)
    {
        m_h.write(2, BlockClassOutput, 0, x1);
        m_h.write(3, BlockClassOutput, 0, presetValue);
        // The bytes are written straight into the FORCE8 instance, where its outputs start at
        // offset 56. All eight are set each time, so a byte raised in one step does not linger
        // into the next.
        std::uint8_t *q = static_cast<std::uint8_t *>(m_h.instance(4)) + 56;
        for (int i = 0; i < 8; ++i)
            q[i] = std::uint8_t(i < bytes.size() ? bytes[i] : 0);
    }

private:
    BlockHarness &m_h;
    bool m_ok = false;
};

bool near(double got, double expected, double relative)
{
    return std::fabs(got - expected) <= relative * std::max(1.0, std::fabs(expected));
}

// Widening a float to double is exact, so the peer gets the same rounded samples as the blocks.
QJsonArray jsonArray(const QVector<float> &v)
{
    QJsonArray a;
    for (float f : v)
        a << double(f);
    return a;
}

// Feeds the input to a Python script and parses the JSON it prints. A script that does not start,
// takes longer than two minutes or exits with an error yields an empty array and a warning, so
// callers must check the size of the result.
QJsonArray runPeer(const QString &script, const QByteArray &input)
{
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/") + script});
    peer.write(input);
    // Gives the script an end of file; one that reads its input to the end would otherwise wait
    // until the timeout.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(120000) || peer.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(script), peer.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
}

} // namespace

// Lets Qt carry QVector<Step> in a test data column. The macro specializes a Qt template and so
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Step)

class TestBlocksTime : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    int m_library = -1;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(debugPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(timePath), qPrintable(m_h.errorString()));
        // The index follows the load order above: the debug library is 0, the time library 1.
        m_library = 1;
    }

    // One LAG1 row raises the cycle time to 1000. Qt Test calls this after each data row, so the
    // next one starts at 0.1 s per cycle again.
    void cleanup() { m_h.systemArea()->cycleTime = 100; }

    void dynamics_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value ...
        QTest::addColumn<int>("openInput");
        QTest::addColumn<QVector<Step>>("steps");
        using P = QVector<double>;
        using S = QVector<Step>;
        // Decay and gain of a first-order lag: k = T / (T + dt), about 0.909, and b = dt / (T +
        // dt), about 0.091, which add up to 1. The expected values below are built from them.
        const double k = 1.0 / 1.1; // T = 1 s, dt = 0.1 s
        const double b = 0.1 / 1.1;
        QTest::newRow("LEAD T = 0: Y1 stays y0")
            << 50 << P{3, 0, 2, 5} << -1 << S{{1, 1, 0, {}, 0, 5}, {1, 7, 0, {}, 0, 5}, {1, -3, 0, {}, 0, 5}};
        // The rise of 10 gives 10 * k = 9.09. The fall to 5 adds nothing in this mode, so the
        // output only shrinks by k per cycle, to 8.26 and then 7.51.
        QTest::newRow("LEAD Diff_Positiv: a fall lets the state decay")
            << 50 << P{0, 1} << -1
            << S{{1, 10, 0, {}, 0, 10 * k}, {1, 5, 0, {}, 0, 10 * k * k}, {1, 5, 0, {}, 0, 10 * k * k * k}};
        QTest::newRow("LEAD Diff_Negativ ignores a rise")
            << 50 << P{0, 2} << -1 << S{{1, 10, 0, {}, 0, 0}, {1, 4, 0, {}, 0, -6 * k}};
        // During the reset the input 10 is remembered, so staying at 10 afterwards causes no jump.
        // The last step sends a 2, which does not reset: the rise by 1 shows as 1.5 + k instead of
        // staying at 1.5.
        QTest::newRow("LEAD reset: y0, input taken over")
            << 50 << P{2, 1.5} << -1 << S{{3, 10, 0, {1}, 0, 1.5}, {1, 10, 0, {}, 0, 1.5}, {1, 11, 0, {2}, 0, 1.5 + k}};
        // With the old T the third step would give about 2.49; the expected 0 shows that the new
        // value is used in the very cycle after the write.
        QTest::newRow("LEAD changed T acts in the next cycle")
            << 50 << P{} << -1 << S{{1, 1, 0, {}, 0, k}, {1, 2, 0, {}, 0, 1.0 * k * (1 + k)}, {1, 3, 0, {}, 0, 0, 3, 0}};
        // The default T of 60 s and a step of 0.1 s make 0.1 / 60 = 1 / 600 per cycle. After 1 +
        // 299 cycles the output has risen by 0.5 from its Min of -1.
        QTest::newRow("INTE rises by 1/600 per cycle from Min")
            << 51 << P{5, -1, 4, 10} << -1 << S{{1, 1, 0, {}, 2, -1 + 1.0 / 600}, {299, 1, 0, {}, 2, -0.5}};
        // Outputs 0, 1 and 2 are the max flag, the min flag and the value. Five cycles down leave
        // 1 - 5 / 600 = 0.9917, still above 0.99, so the flag holds; two more give 0.9883 and
        // release it. The steps with repeat 0 look at a second output in between.
        QTest::newRow("INTE holds max until Max - 1 %")
            << 51 << P{} << -1
            << S{{601, 1, 0, {}, 0, 1}, {0, 0, 0, {}, 2, 1}, {5, -1, 0, {}, 0, 1}, {0, 0, 0, {}, 2, 1 - 5.0 / 600},
                 {2, -1, 0, {}, 0, 0}, {0, 0, 0, {}, 1, 0}};
        // The mirror case at the lower end: 5 / 600 = 0.0083 stays below 0.01 and keeps the flag,
        // 7 / 600 = 0.0117 clears it.
        QTest::newRow("INTE min latch released above Min + 1 %")
            << 51 << P{} << -1
            << S{{3, -1, 0, {}, 1, 1}, {5, 1, 0, {}, 1, 1}, {2, 1, 0, {}, 1, 0}, {0, 0, 0, {}, 2, 7.0 / 600}};
        QTest::newRow("INTE stop with any non-zero byte")
            << 51 << P{} << -1
            << S{{60, 1, 0, {}, 2, 0.1}, {10, 1, 0, {2}, 2, 0.1}, {10, 1, 0, {255}, 2, 0.1}, {1, 1, 0, {}, 2, 0.1 + 1.0 / 600}};
        // Two bytes of 2 leave the integration running, so the value moves on by 1 / 600. The
        // preset at 1 then takes y0 = 0.25 and not the 0.75 offered at PresetV, which this mode
        // ignores.
        QTest::newRow("INTE reset and preset count only at exactly 1")
            << 51 << P{3, 0.25} << -1
            << S{{60, 1, 0, {}, 2, 0.1}, {1, 1, 0.75, {0, 2, 2}, 2, 0.1 + 1.0 / 600}, {1, 1, 0.75, {0, 0, 1}, 2, 0.25},
                 {1, 1, 0, {0, 1}, 2, 0}};
        // The second step offers 3 and expects 1, since a preset is held to Max.
        QTest::newRow("INTE preset from PresetV")
            << 51 << P{0, 1} << -1 << S{{1, 1, 0.5, {0, 0, 1}, 2, 0.5}, {1, 1, 3, {0, 0, 1}, 2, 1}};
        QTest::newRow("LAG1 step")
            << 52 << P{} << -1 << S{{1, 1, 0, {}, 0, b}, {1, 1, 0, {}, 0, b + k * b}, {1, 4, 0, {1}, 0, 4}};
        QTest::newRow("LAG1 changed T acts in the next cycle")
            << 52 << P{} << -1 << S{{1, 1, 0, {}, 0, b}, {1, 2, 0, {}, 0, 2, 0, 0}};
        // The new cycle time of 1000 ms leaves the first result at b, because the step length is
        // taken at init. After the init dt equals T, which gives 1 / (1 + 1) = 0.5.
        QTest::newRow("LAG1 cycle time only after the next init")
            << 52 << P{} << -1 << S{{1, 1, 0, {}, 0, b, -1, 0, 1000}, {1, 1, 0, {}, 0, 0.5, -1, 0, 0, true}};
        QTest::newRow("FILT step of 5 passes at once") << 55 << P{} << -1 << S{{1, 5, 0, {}, 0, 5}};
        // The second value is the old output times k plus the new input times b: 0.0455 * 0.909 +
        // 0.0909 = 0.132.
        QTest::newRow("FILT steps of 0.5 are filtered")
            << 55 << P{} << -1 << S{{1, 0.5, 0, {}, 0, 0.5 * b}, {1, 1.0, 0, {}, 0, 0.5 * b * k + b}};
        QTest::newRow("FILT changed T acts in the next cycle")
            << 55 << P{} << -1 << S{{1, 0.5, 0, {}, 0, 0.5 * b}, {1, 0.75, 0, {}, 0, 0.75, 0, 0}};
        // Input 2 is the clock, left open here, so the ring moves in each cycle. The first 1 goes
        // in at cycle 6 and comes out at cycle 9, three cycles later.
        QTest::newRow("DELA1 without clock, Delay 3")
            << 53 << P{0, 3} << 2 << S{{5, 0, 0, {}, 0, 0}, {3, 1, 0, {}, 0, 0}, {1, 1, 0, {}, 0, 1}};
        QTest::newRow("DELA1 Delay 0 passes the same step") << 53 << P{} << 2 << S{{1, 4, 0, {}, 0, 4}};
        // Only the change from zero to non-zero counts as an edge. The first edge stores 5 and the
        // second brings it out while storing 7. A clock byte of 2 is still high, so going from 1
        // to 2 and back to 1 is no edge; if it were, the last step would show 7.
        QTest::newRow("DELA1 with a clock moves on rising edges")
            << 53 << P{0, 1} << -1
            << S{{3, 5, 0, {0, 0, 0}, 0, 0}, {1, 5, 0, {0, 0, 1}, 0, 0}, {3, 7, 0, {0, 0, 1}, 0, 0},
                 {1, 7, 0, {0, 0, 0}, 0, 0}, {1, 7, 0, {0, 0, 1}, 0, 5}, {1, 9, 0, {0, 0, 2}, 0, 5},
                 {1, 8, 0, {0, 0, 1}, 0, 5}};
        // The ring keeps its history when Delay changes from 0 to 2: the new setting at once reads
        // the older samples 1 and 1, then the 2 written two cycles earlier.
        QTest::newRow("DELA1 changed Delay acts in the next cycle")
            << 53 << P{} << 2 << S{{3, 1, 0, {}, 0, 1}, {1, 2, 0, {}, 0, 1, 0, 2}, {1, 3, 0, {}, 0, 1}, {1, 4, 0, {}, 0, 2}};
        // The input of 1 during the two preset cycles is not stored: after the release the 9 lasts
        // for the full three cycles before the first 1 appears.
        QTest::newRow("DELA1 preset fills the ring")
            << 53 << P{0, 3} << 2 << S{{2, 1, 9, {0, 1}, 0, 9}, {3, 1, 9, {}, 0, 9}, {1, 1, 9, {}, 0, 1}};
        // The 6 present in the reset cycle is dropped as well, so three cycles of 0 follow before
        // a 6 stored after the reset comes out.
        QTest::newRow("DELA1 reset empties the ring")
            << 53 << P{0, 3} << 2 << S{{5, 6, 0, {}, 0, 6}, {1, 6, 0, {1}, 0, 0}, {3, 6, 0, {}, 0, 0}, {1, 6, 0, {}, 0, 6}};
        // 0.3f / 0.1f is a little above 3.
        QTest::newRow("DELA2 Td 0.3 s: three cycles") << 54 << P{0, 0.3} << -1
                                                       << S{{3, 1, 0, {}, 0, 0}, {1, 1, 0, {}, 0, 1}};
        QTest::newRow("DELA2 preset, then the ring holds PresetV")
            << 54 << P{0, 1} << -1 << S{{1, 2, 3, {0, 1}, 0, 3}, {9, 2, 3, {}, 0, 3}, {1, 2, 3, {}, 0, 2}}; // 1f / 0.1f: 9 cycles
        QTest::newRow("DELA2 changed Td acts in the next cycle")
            << 54 << P{} << -1
            << S{{3, 1, 0, {}, 0, 1}, {1, 2, 0, {}, 0, 1, 0, 0.2}, {1, 3, 0, {}, 0, 1}, {1, 4, 0, {}, 0, 2}};
    }

    // Runs one row's steps on a single rig, so each step continues from the state of the one
    // before. A failure names the step by its index from 0.
    void dynamics()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(int, openInput);
        QFETCH(QVector<Step>, steps);
        DynamicRig rig(m_h, type, parameters, openInput);
        QVERIFY(rig.ok());
        for (int i = 0; i < steps.size(); ++i) {
            const double got = rig.run(steps[i]);
            if (!std::isnan(steps[i].expected))
                QVERIFY2(near(got, steps[i].expected, 1e-6),
                         qPrintable(QStringLiteral("step %1: %2, expected %3").arg(i).arg(got, 0, 'g', 9).arg(steps[i].expected, 0, 'g', 9)));
        }
    }

    void deadTimeSpan_data()
    {
        QTest::addColumn<double>("td");
        // The rows fit c = g / 256 + 1 and trail = g / c in whole numbers, with g the dead time in
        // cycles. For g 2039 that is 7 + 1 = 8 and 2039 / 8 = 254, for g 256 it is 2 and 128. The
        // trail thus stays below the 256 slots.
        QTest::addColumn<int>("decimation");
        QTest::addColumn<int>("trail");
        // dt is the single-precision 0.1, a little above one tenth.
        QTest::newRow("204 s: g 2039") << 204.0 << 8 << 254;
        QTest::newRow("20 s: g 199") << 20.0 << 1 << 199;
        QTest::newRow("25.5 s: g 254") << 25.5 << 1 << 254;
        QTest::newRow("25.6 s: g 256") << 25.6 << 2 << 128;
        QTest::newRow("51.3 s: g 512") << 51.3 << 3 << 170;
        QTest::newRow("0 s") << 0.0 << 1 << 0;
    }

    // Runs a single cycle and then reads the ring positions straight from the instance, since the
    // outputs do not show them.
    void deadTimeSpan()
    {
        QFETCH(double, td);
        QFETCH(int, decimation);
        QFETCH(int, trail);
        DynamicRig rig(m_h, 54, {0, td}, -1);
        QVERIFY(rig.ok());
        rig.run({1, 0, 0, {}, 0, Skip});
        const Dela2Instance *b = m_h.instanceAs<Dela2Instance>(1);
        QCOMPARE(b->dt, 0.1f);
        QCOMPARE(b->decimation, decimation);
        // One cycle in: the slot closed only when c is 1.
        const int closed = decimation == 1 ? 1 : 0;
        // Adding 256 before the remainder keeps the distance positive when read lies ahead of
        // write: 1 - 3 + 256 gives 254.
        QCOMPARE((b->write - b->read + 256) % 256, trail);
        QCOMPARE(b->write, closed);
    }

    // Out-of-range values that reach the instance unchecked (a restored
    // retain file) must not index outside the ring or the month table.
    void damagedParameters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");
        QTest::newRow("DELA1 Delay 300") << 53 << 0 << 300.0;
        QTest::newRow("DELA1 Delay -5") << 53 << 0 << -5.0;
        QTest::newRow("DELA1 Delay -32768") << 53 << 0 << -32768.0;
        QTest::newRow("DELA2 Td -50") << 54 << 0 << -50.0;
        QTest::newRow("DELA2 Td 1e9") << 54 << 0 << 1e9;
        QTest::newRow("DELA2 Td NaN") << 54 << 0 << Skip;
        QTest::newRow("TIMER TS_Mo 40") << 67 << 2 << 40.0;
        QTest::newRow("TIMER TS_Mo -3") << 67 << 2 << -3.0;
        QTest::newRow("TIMER TS_D 32767") << 67 << 3 << 32767.0;
        QTest::newRow("TIMER TS_D -200") << 67 << 3 << -200.0;
        QTest::newRow("TIMER TE_D 32767") << 67 << 6 << 32767.0;
        QTest::newRow("TIME2 TS_D and TE_D 32767") << 70 << 0 << 32767.0;
    }

    void damagedParameters()
    {
        QFETCH(int, type);
        QFETCH(int, parameter);
        QFETCH(double, value);
        DynamicRig rig(m_h, type, {}, -1);
        QVERIFY(rig.ok());
        // Raw, as a restore writes it, past the limit check.
        char *cell = static_cast<char *>(m_h.instance(1)) + m_h.type(type)->parameters[parameter].offset;
        // The cell holds either a float or a 16-bit integer. The type flags decide, so that
        // exactly the bytes of this parameter are replaced and its neighbours stay as they are.
        if (blockValueType(m_h.type(type)->parameters[parameter].flags) == BlockTypeFloat) {
            const float f = float(value);
            std::memcpy(cell, &f, 4);
        } else {
            const std::int16_t s = std::int16_t(value);
            std::memcpy(cell, &s, 2);
            // In Time2Instance days lies three 16-bit fields behind delayDays, hence the 6 bytes.
            if (type == 70) // the duration too
                std::memcpy(cell + 6, &s, 2);
        }
        // A raw write reports no change to the block, so the init is what makes it work with the
        // damaged value.
        m_h.initAll();
        // 600 cycles take a 256-slot ring round more than twice when each cycle uses a slot, so
        // the wrap is covered too.
        for (int i = 0; i < 600; ++i)
            rig.run({1, double(i), 0, {}, 0, Skip});
        if (type == 53) {
            const Dela1Instance *b = m_h.instanceAs<Dela1Instance>(1);
            QVERIFY(b->read >= 0 && b->read < 256 && b->write >= 0 && b->write < 256);
        } else if (type == 54) {
            const Dela2Instance *b = m_h.instanceAs<Dela2Instance>(1);
            QVERIFY(b->read >= 0 && b->read < 256 && b->next >= 0 && b->next < 256 && b->write >= 0 && b->write < 256);
            QVERIFY(b->decimation >= 1);
        } else if (type == 70) {
            // 32767 days come to 2831068800 seconds, more than an int32 can hold; the duration
            // must stop at the largest value instead of turning negative.
            QCOMPARE(m_h.instanceAs<Time2Instance>(1)->duration, 0x7fffffff);
        } else {
            const BlockHarness::Limits l = m_h.limits(1, BlockClassParameter, 3);
            // Asks the limit function for the days of the start month. The months 40 and -3 belong
            // to no table entry and must still give 31.
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(l.max, 31.0);
        }
    }

    void filtersAgainstScipy()
    {
        // A step at cycle 50 with deterministic noise, in float as the blocks see it.
        QVector<float> x;
        quint32 seed = 12345;
        for (int i = 0; i < 2600; ++i) {
            // A linear congruential generator with a fixed seed: the unsigned product wraps at 32
            // bits, so each run sees the same sequence. The 16 bits from bit 8 up are scaled to
            // noise between -0.05 and 0.05.
            seed = seed * 1103515245u + 12345u;
            const double noise = (double((seed >> 8) & 0xffff) / 65535.0 - 0.5) * 0.1;
            x << float((i >= 50 ? 1.0 : 0.0) + noise);
        }
        // The short prefix is enough for most cases. The dead time of 204 s needs about 2040
        // cycles before the first stored sample comes out, hence the 2600.
        const QVector<float> x600 = x.mid(0, 600);
        struct Case {
            const char *name;
            int type;
            QVector<double> parameters;
            int openInput;
            int cycles;
            QJsonObject peer;
        };
        // Each case pairs the block's parameters, as index and value, with the same settings for
        // the peer. FILT with a band of 1000 sees no input step large enough to pass directly, so
        // it is compared with a plain lag.
        const QVector<Case> cases = {
            {"LAG1 T 1", 52, {0, 1}, -1, 600, {{"kind", "lag"}, {"T", 1.0}}},
            {"LAG1 T 12.5", 52, {0, 12.5}, -1, 600, {{"kind", "lag"}, {"T", 12.5}}},
            {"FILT below its band", 55, {0, 3, 1, 1000}, -1, 600, {{"kind", "lag"}, {"T", 3.0}}},
            {"LEAD Diff_All", 50, {1, 2.5, 2, -1, 3, 4}, -1, 600,
             {{"kind", "lead"}, {"mode", 0}, {"a", 2.5}, {"y0", -1.0}, {"T", 4.0}}},
            {"LEAD Diff_Positiv", 50, {0, 1, 1, 2.5, 3, 4}, -1, 600,
             {{"kind", "lead"}, {"mode", 1}, {"a", 2.5}, {"y0", 0.0}, {"T", 4.0}}},
            {"LEAD Diff_Negativ", 50, {0, 2, 1, 2.5, 3, 0.5}, -1, 600,
             {{"kind", "lead"}, {"mode", 2}, {"a", 2.5}, {"y0", 0.0}, {"T", 0.5}}},
            {"INTE up to the latch", 51, {2, 0.1}, -1, 600,
             {{"kind", "inte"}, {"T", 60.0}, {"x0", 0.1}, {"min", 0.0}, {"max", 1.0}}},
            {"INTE with offset", 51, {1, 10, 2, 0.5, 4, 100, 5, -2}, -1, 600,
             {{"kind", "inte"}, {"T", 10.0}, {"x0", 0.5}, {"min", -2.0}, {"max", 100.0}}},
            {"DELA1 Delay 37", 53, {0, 37}, 2, 600, {{"kind", "dela1"}, {"delay", 37}}},
            {"DELA2 20 s", 54, {0, 20}, -1, 600, {{"kind", "dela2"}, {"c", 1}, {"trail", 199}}},
            {"DELA2 204 s", 54, {0, 204}, -1, 2600, {{"kind", "dela2"}, {"c", 8}, {"trail", 254}}},
            {"DELA2 51.3 s", 54, {0, 51.3}, -1, 2600, {{"kind", "dela2"}, {"c", 3}, {"trail", 170}}},
        };
        QJsonArray peerCases;
        QVector<QVector<double>> ours;
        for (const Case &c : cases) {
            DynamicRig rig(m_h, c.type, c.parameters, c.openInput);
            QVERIFY2(rig.ok(), c.name);
            // The integrator's value comes third, behind its two limit flags; the other blocks
            // here have theirs first.
            const int out = c.type == 51 ? 2 : 0;
            QVector<double> y;
            for (int i = 0; i < c.cycles; ++i)
                y << rig.run({1, double(x[i]), 0, {}, out, Skip});
            ours << y;
            QJsonObject o = c.peer;
            o.insert("dt", 0.1);
            o.insert("x", jsonArray(c.cycles == 600 ? x600 : x));
            peerCases << o;
        }
        // All cases go to the peer in one call and are matched by position, so the size check also
        // catches a script that failed.
        const QJsonArray theirs = runPeer(QStringLiteral("filterpeer.py"), QJsonDocument(peerCases).toJson(QJsonDocument::Compact));
        QCOMPARE(theirs.size(), cases.size());
        for (int c = 0; c < cases.size(); ++c) {
            const QJsonArray y = theirs.at(c).toArray();
            QCOMPARE(y.size(), ours[c].size());
            int compared = 0;
            for (int i = 0; i < y.size(); ++i) {
                // A null stands for a cycle the peer gives no value for. The count below makes
                // sure that such gaps cannot leave a case almost uncompared.
                if (y.at(i).isNull())
                    continue;
                ++compared;
                QVERIFY2(near(ours[c][i], y.at(i).toDouble(), 1e-5),
                         qPrintable(QStringLiteral("%1, cycle %2: %3, peer %4")
                                        .arg(QLatin1String(cases[c].name))
                                        .arg(i + 1)
                                        .arg(ours[c][i], 0, 'g', 9)
                                        .arg(y.at(i).toDouble(), 0, 'g', 9)));
            }
            QVERIFY(compared > 100);
        }
    }

    // Runs the timer scenarios in a child process under libfaketime with
    // the zone Europe/Berlin; the child moves the clock through a file.
    void calendarTimers()
    {
        if (!QFile::exists(QLatin1String(faketimeLibrary)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray scenarios = QJsonDocument(runPeer(QStringLiteral("timerpeer.py"), {})).toJson();
        // A failed script leaves an empty array of a few bytes, which this check turns into a
        // failure before the child is started.
        QVERIFY(scenarios.size() > 100);
        QFile f(dir.filePath("scenarios.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(scenarios);
        f.close();
        QFile clock(dir.filePath("clock"));
        QVERIFY(clock.open(QIODevice::WriteOnly));
        // The clock file has to exist with a valid time before the child starts, because the
        // preloaded library already reads it while the process comes up.
        clock.write("0\n");
        clock.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", "Europe/Berlin");
        env.insert("LD_PRELOAD", faketimeLibrary);
        env.insert("FAKETIME_TIMESTAMP_FILE", clock.fileName());
        // The clock file holds plain seconds since 1970, which name the same instant in any time
        // zone.
        env.insert("FAKETIME_FMT", "%s");
        // Without this the library would keep a time it has read for a while and miss the step to
        // the next one.
        env.insert("FAKETIME_NO_CACHE", "1");
        // The monotonic clock stays real, so timeouts inside the child's test run do not follow
        // the jumps of the calendar time.
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("ZEB_TIMER_SCENARIOS", f.fileName());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test program with only the one test function selected.
        child.start(QCoreApplication::applicationFilePath(), {"TestBlocksTime", "timersUnderFaketime"});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // A skipped test also ends with exit code 0, so the PASS line is needed as proof that the
        // scenarios really ran.
        QVERIFY2(output.contains("PASS   : TestBlocksTime::timersUnderFaketime"), output.constData());
    }

    // The child's half of calendarTimers; skipped when run on its own.
    void timersUnderFaketime()
    {
        const QString path = qEnvironmentVariable("ZEB_TIMER_SCENARIOS");
        if (path.isEmpty())
            QSKIP("runs as calendarTimers' child");
        const QString clockPath = qEnvironmentVariable("FAKETIME_TIMESTAMP_FILE");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray scenarios = QJsonDocument::fromJson(f.readAll()).array();
        QVERIFY(!scenarios.isEmpty());
        for (const QJsonValue &sv : scenarios) {
            const QJsonObject s = sv.toObject();
            const QString name = s.value("name").toString();
            const int type = s.value("type").toInt();
            // The timer, then FORCE8 whose outputs stand for disabl, reset and start.
            QVERIFY(m_h.layout({type, Force8}));
            const int inputs = m_h.type(type)->inputCount;
            for (int i = 0; i < inputs; ++i)
                QVERIFY(m_h.connect(1, i, 2, i));
            const QJsonArray parameters = s.value("parameters").toArray();
            for (int i = 0; i < parameters.size(); ++i)
                QVERIFY(m_h.write(1, BlockClassParameter, i, parameters.at(i).toDouble()));
            m_h.initAll();
            std::uint8_t *q = static_cast<std::uint8_t *>(m_h.instance(2)) + 56;
            const QJsonArray steps = s.value("steps").toArray();
            for (int i = 0; i < steps.size(); ++i) {
                const QJsonObject st = steps.at(i).toObject();
                // JSON numbers are doubles, which hold whole seconds exactly far beyond any date
                // used with 32-bit stamps.
                const qint64 t = qint64(st.value("t").toDouble());
                QFile clock(clockPath);
                QVERIFY(clock.open(QIODevice::WriteOnly | QIODevice::Truncate));
                clock.write(QByteArray::number(t) + '\n');
                clock.close();
                // Confirms that the faked time has arrived before the block looks at it. Otherwise
                // a wrong clock would show up as a wrong timer output.
                QCOMPARE(qint64(std::time(nullptr)), t);
                // A key missing from the step reads as 0, so scenarios need to name only the
                // inputs that are high.
                q[0] = std::uint8_t(st.value("disabl").toInt());
                // Type 67 has only the disable input; looking up a key of another name leaves this
                // byte at 0.
                q[1] = std::uint8_t(st.value(type == 67 ? "none" : "reset").toInt());
                q[2] = std::uint8_t(st.value("start").toInt());
                m_h.cycle();
                const QString where = QStringLiteral("%1, step %2 (%3)")
                                          .arg(name)
                                          .arg(i)
                                          .arg(QDateTime::fromSecsSinceEpoch(t).toString(Qt::ISODate));
                const int z1 = int(m_h.value(1, BlockClassOutput, 0));
                QVERIFY2(z1 == st.value("z1").toInt(), qPrintable(where + QStringLiteral(": z1 %1").arg(z1)));
                // Type 70 has its end flag between z1 and the weekday, which moves the weekday to
                // output 2.
                const int weekdayOutput = type == 67 ? 1 : 2;
                QVERIFY2(int(m_h.value(1, BlockClassOutput, weekdayOutput)) == st.value("weekday").toInt(),
                         qPrintable(where + QStringLiteral(": weekday")));
                if (type == 70)
                    QVERIFY2(int(m_h.value(1, BlockClassOutput, 1)) == st.value("end").toInt(),
                             qPrintable(where + QStringLiteral(": end")));
            }
        }
    }

    void tables()
    {
        // Instances count from 1 in this order, so 2 is INTE, 5 is DELA2, 7 is TIMER and 8 is
        // TIME2 in the checks below.
        QVERIFY(m_h.layout({50, 51, 52, 53, 54, 55, 67, 70}));
        m_h.initAll();
        QCOMPARE(m_h.registry().records[std::size_t(m_library)].typeCount, 8);
        QCOMPARE(m_h.checkLibrary(m_library), QStringList());
        // Limit functions: TIMER's TS_D by TS_Mo, INTE's Max and Min against each other.
        const struct {
            int month;
            double max;
        } months[] = {{0, 31}, {1, 31}, {2, 29}, {4, 30}, {12, 31}};
        // The limit follows the month written just before. Month 0 allows 31 days, and February
        // allows 29 since no year is known.
        for (const auto &m : months) {
            m_h.write(7, BlockClassParameter, 2, m.month);
            const BlockHarness::Limits l = m_h.limits(7, BlockClassParameter, 3);
            QVERIFY(l.valid && l.fromFunction);
            QCOMPARE(l.min, 0.0);
            QCOMPARE(l.max, m.max);
        }
        // Max must not go below Min nor Min above Max: with 50 and -7 written, each bound shows up
        // as the other parameter's limit, while the outer limits stay fixed.
        m_h.write(2, BlockClassParameter, 4, 50);
        m_h.write(2, BlockClassParameter, 5, -7);
        BlockHarness::Limits l = m_h.limits(2, BlockClassParameter, 4);
        QVERIFY(l.fromFunction);
        QCOMPARE(l.min, -7.0);
        QCOMPARE(l.max, 999999.0);
        l = m_h.limits(2, BlockClassParameter, 5);
        QCOMPARE(l.min, -29999.0);
        QCOMPARE(l.max, 50.0);
        l = m_h.limits(2, BlockClassParameter, 1);
        // Compared as float, because a single-precision 0.1 widened to double differs from the
        // double 0.1.
        QCOMPARE(float(l.min), 0.1f);
        l = m_h.limits(5, BlockClassParameter, 0);
        QCOMPARE(l.max, 204.0);
        // y0 is hidden unless the preset comes from it.
        QVERIFY(!m_h.hidden(2, BlockClassParameter, 3));
        m_h.write(2, BlockClassParameter, 0, 1);
        QVERIFY(m_h.hidden(2, BlockClassParameter, 3));
        // On-change: LAG1, DELA1, DELA2 and FILT only on a real change; the others always.
        const struct {
            // The rows run in order on the same instances, so 1.0 for instance 3 repeats the
            // default and 2.0 is a change. Instance 6 ignores a new value for parameter 1, while
            // instance 1 raises its flag even when its default of 1 is written again.
            int number, index;
            double value;
            bool recalculates;
        } changes[] = {{3, 0, 1.0, false}, {3, 0, 2.0, true}, {4, 0, 0, false}, {4, 0, 7, true},
                       {5, 0, 0, false},   {5, 0, 1, true},   {6, 0, 1, false}, {6, 1, 9, false},
                       {6, 0, 4, true},    {1, 3, 1, true},   {2, 1, 60, true}, {7, 4, 0, true},
                       {8, 0, 0, true}};
        for (const auto &c : changes) {
            // Running a cycle first gives the blocks the chance to work off earlier changes, so
            // the flag read below belongs to this write.
            m_h.cycle();
            QVERIFY2(m_h.write(c.number, BlockClassParameter, c.index, c.value, BlockHarness::Tool),
                     qPrintable(QString::number(c.number)));
            const char *base = static_cast<const char *>(m_h.instance(c.number));
            // Byte offsets of recalculate in each struct. For LAG1 and FILT that is the start of
            // the embedded lag state; these numbers have to follow any change to the layout.
            const int flagOffset = c.number == 3 ? 36 : c.number == 6 ? 40 : c.number == 1 ? 48 : c.number == 2 ? 72
                                   : c.number == 4 || c.number == 5 ? 44 : c.number == 7 ? 48 : 52;
            std::int32_t flag;
            std::memcpy(&flag, base + flagOffset, 4);
            QVERIFY2((flag != 0) == c.recalculates,
                     qPrintable(QStringLiteral("instance %1 parameter %2").arg(c.number).arg(c.index)));
        }
        const QVector<BlockEnumItem> func2 = m_h.enumItems(m_h.type(67), 3);
        QCOMPARE(func2.size(), 4);
        QCOMPARE(func2[3].textId, std::int16_t(11));
        QCOMPARE(m_h.type(51)->parameters[4].flags, std::uint16_t(0x2194));
        QCOMPARE(m_h.type(51)->parameters[3].flags, std::uint16_t(0x2214));
        m_h.registerAll();
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void defaultsSpanTheParameterBlock()
    {
        QVERIFY(m_h.layout({50, 51}));
        const LeadInstance *lead = m_h.instanceAs<LeadInstance>(1);
        // Parameters start at 16, so 14 bytes end at 30, in the middle of this float at 28 to 31.
        // The upper half of 1.0f is the part that is not zero, so a default cut off there would
        // read as 0.
        QCOMPARE(lead->t, 1.0f); // past the 14-byte image
        const InteInstance *inte = m_h.instanceAs<InteInstance>(2);
        QCOMPARE(inte->min, 0.0f);
        QCOMPARE(inte->max, 1.0f);
        QCOMPARE(inte->t, 60.0f);
        // The second block's image starts right behind the 14 bytes of the first.
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(2)->imageOffset, 14u);
    }

    // Compares the library's tables with the description catalog; each difference comes back as
    // one line, so an empty list means they agree.
    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksTimeText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(m_library, &plugin), QStringList());
    }

    // The whole list of defined symbols is compared, so both a missing entry point and a helper
    // that became visible by accident fail the test.
    void exportsExactlySix()
    {
        const QStringList names = ZebTest::definedExports(timePath);
        QCOMPARE(names, BlockHarness::libraryExports());
    }
};

ZEB_TEST_CLASS(TestBlocksTime)
#include "tst_blockstime.moc"
