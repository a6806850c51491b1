// PWM and FASTPWM through the harness, and the pulse-channel table directly:
// the pulse pattern, restarts, period changes, inert blocks, the table of 32
// and its give-back at a new load; numpy counts the on-fraction and cycle
// length over 200 whole periods for every duty from 1 to 99 %.

#include "blocklayout.h"
#include "blockharness.h"
#include "blockscontru.h"
#include "peerrun.h"
#include "pulsechannel.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Checks pulse outputs against run lengths worked out by hand and, for the long runs, against
// counts made by numpy. The block tests lay out blocks on the harness, wire a duty source to Y,
// run the init and then cycle, comparing the output's run lengths or the fields of the instance.
// The channel tests call the pulseChannel functions directly on channels of their own. Both depend
// on a table of 32 entries being empty at the start: a new layout gives the blocks' entries back,
// pulseChannelReleaseAll those of the test's own copy.
enum PwmIn { InRes, InY };
// Blocks of this type serve as duty sources: a test writes their output 0 through gapOutput and
// wires it to Y.
constexpr int GapType = 20;

// Run lengths of a 0/1 trace, the first run counting zeros.
QVector<int> runsOf(const QVector<int> &trace)
{
    // Starting with one run of zeros ties a run's position to its level: even positions count
    // zeros, odd ones count ones. A trace of 0, 0, 1 gives {2, 1}, one of 1, 1 gives {0, 2}, and
    // an empty trace gives {0}.
    QVector<int> runs{0};
    int level = 0;
    for (int v : trace) {
        if (v != level) {
            runs << 0;
            level = v;
        }
        ++runs.last();
    }
    return runs;
}

} // namespace

class TestPwm : public QObject
{
    Q_OBJECT

    BlockHarness m_h;
    // Declared after m_h, so it is destroyed before the harness it was built on.
    std::unique_ptr<SignalRig> m_rig;

    PwmInstance *pwm(int number = 1) const { return m_h.instanceAs<PwmInstance>(number); }

    // Lays out a single PWM with both inputs wired and sets Tp1. The init is left to the caller,
    // who first sets the duty that the pattern is to start with.
    bool rig(double tp1)
    {
        m_rig.reset(new SignalRig(m_h, PwmType, {InRes, InY}));
        return m_rig->ok() && m_rig->parameter(0, tp1);
    }

    // Cycles the rig, keeping output Y1 and checking that variable Y1 copies it.
    QVector<int> trace(int cycles)
    {
        QVector<int> t;
        for (int i = 0; i < cycles; ++i) {
            m_rig->cycle();
            const int out = int(m_rig->out(0));
            // A mismatch gives an empty trace, which the callers' comparisons of size or run
            // lengths then reject.
            if (pwm()->y1 != out)
                return {};
            t << out;
        }
        return t;
    }

    // The cell belongs to the current layout, so the pointer has to be fetched again after the
    // next one.
    float *gapOutput(int number) const
    {
        return static_cast<float *>(blockOutputCell(m_h.instance(number), *m_h.typeOf(number), 0));
    }

private slots:
    void initTestCase()
    {
        // QtTest runs this once before the test functions and skips them if a check fails here, so
        // no layout is tried with a library missing.
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksContru.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // Run lengths from the init, the restart step included: 10 s at 100 ms
    // is a threshold of 25000, and 50 % adds 500 a step.
    void pattern_data()
    {
        QTest::addColumn<double>("tp1");
        QTest::addColumn<double>("duty");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QVector<int>>("runs");
        QTest::addColumn<int>("threshold");
        // The restart step gives 0, then 50 steps of 500 reach 25000 exactly. The comparison is
        // strict, so only the 51st step switches on: 1 + 50 = 51 zeros. The last run is merely cut
        // off by the end of the 400 cycles.
        QTest::newRow("50 %") << 10.0 << 50.0 << 400 << QVector<int>{51, 52, 52, 52, 52, 52, 52, 37} << 25000;
        QTest::newRow("0 %") << 10.0 << 0.0 << 400 << QVector<int>{400} << 25000;
        QTest::newRow("-20 % as 0") << 10.0 << -20.0 << 400 << QVector<int>{400} << 25000;
        // At 100 % a step adds 1000, so 25 steps reach 25000 and the 26th passes it: 1 + 25 = 26
        // zeros, and then the output stays on.
        QTest::newRow("100 %") << 10.0 << 100.0 << 400 << QVector<int>{26, 374} << 25000;
        QTest::newRow("150 % as 100") << 10.0 << 150.0 << 400 << QVector<int>{26, 374} << 25000;
        QTest::newRow("NaN as 0") << 10.0 << std::nan("") << 400 << QVector<int>{400} << 25000;
        // Four ticks are the shortest period. At 0.1 s that is 0.4 s and a threshold of 1000, so
        // the first run is the restart step plus the steps to 500 and 1000.
        QTest::newRow("Tp1 0 is 0.4 s") << 0.0 << 50.0 << 23 << QVector<int>{3, 4, 4, 4, 4, 4} << 1000;
        QTest::newRow("Tp1 0.1 is 0.4 s") << 0.1 << 50.0 << 23 << QVector<int>{3, 4, 4, 4, 4, 4} << 1000;
        // The largest threshold of the rows: 2497 steps of 1000 give 2497000, still below 2497500,
        // so with the restart step there are 2498 zeros.
        QTest::newRow("Tp1 999") << 999.0 << 100.0 << 2600 << QVector<int>{2498, 102} << 2497500;
    }
    void pattern()
    {
        QFETCH(double, tp1);
        QFETCH(double, duty);
        QFETCH(int, cycles);
        QVERIFY(rig(tp1));
        m_rig->set(InY, duty);
        m_rig->init();
        // Index 0 also shows that the entry taken for the row before was given back by the new
        // layout.
        QCOMPARE(pwm()->channelIndex, 0);
        const QVector<int> t = trace(cycles);
        // Catches the empty trace that stands for Y1 differing from its output.
        QCOMPARE(t.size(), cycles);
        QTEST(runsOf(t), "runs");
        QTEST(pwm()->channel.threshold, "threshold");
    }

    // A new Tp1 restarts the pattern with 0 at the next cycle; writing the
    // same value again changes nothing.
    void periodChange()
    {
        QVERIFY(rig(10));
        m_rig->set(InY, 50);
        m_rig->init();
        QVector<int> before = trace(60);
        // The output must be on before Tp1 is written, or a restart with 0 would not show in the
        // trace.
        QCOMPARE(before.last(), 1);
        m_h.write(1, BlockClassParameter, 0, 10, BlockHarness::Tool);
        QCOMPARE(pwm()->periodChanged, std::uint8_t(0));
        before += trace(100);
        // 60 + 100 cycles form one undisturbed pattern: 51 + 52 + 52 + 5 = 160.
        QCOMPARE(runsOf(before), (QVector<int>{51, 52, 52, 5}));

        m_h.write(1, BlockClassParameter, 0, 5, BlockHarness::Tool);
        // The write only marks the change; the next cycle takes it over and clears the mark.
        QCOMPARE(pwm()->periodChanged, std::uint8_t(1));
        const QVector<int> after = trace(100);
        QCOMPARE(pwm()->periodChanged, std::uint8_t(0));
        // 5 s halves the threshold to 12500, which 25 steps of 500 reach: with the restart step,
        // 26 zeros. The old phase leaves no trace, since the first run would otherwise be shorter.
        QCOMPARE(runsOf(after), (QVector<int>{26, 27, 27, 20}));
        QCOMPARE(pwm()->channel.threshold, 12500);
        // The period is held twice, and periodSelector names the copy in use.
        QCOMPARE(pwm()->channel.period[pwm()->channel.periodSelector], 5.0f);
    }

    // Res holds the output at 0 for as long as it stays true.
    void resetHolds()
    {
        QVERIFY(rig(10));
        m_rig->set(InY, 100);
        m_rig->init();
        // 26 zeros and 14 ones, so the output is on when Res arrives.
        QCOMPARE(trace(40).last(), 1);
        m_rig->set(InRes, 1);
        QCOMPARE(runsOf(trace(30)), QVector<int>{30});
        m_rig->set(InRes, 0);
        // One zero less than after an init: the restart step was already spent while Res was held,
        // leaving the 25 steps up to 25000.
        QCOMPARE(runsOf(trace(40)), (QVector<int>{25, 15}));
    }

    // Y unconnected at init: no channel, even once Y is wired.
    void unconnectedAtInit()
    {
        QVERIFY(m_h.layout({PwmType, GapType}));
        m_h.initAll();
        // -1 marks a block without a channel.
        QCOMPARE(pwm()->channelIndex, -1);
        QVERIFY(m_h.connect(1, InY, 2, 0));
        // With a channel, 100 % at the default Tp1 switches on after 26 cycles, as
        // tableOf32AndNewLoads shows, so 100 cycles are enough to expose one taken late.
        for (int i = 0; i < 100; ++i) {
            *gapOutput(2) = 100;
            pwm()->outY1 = 1; // whatever was there: the cycle writes 0
            pwm()->y1 = 1;
            m_h.cycle();
            QCOMPARE(pwm()->outY1, std::uint8_t(0));
            QCOMPARE(pwm()->y1, std::int16_t(0));
        }
    }

    // Nine FASTPWM with four duties each take 32 channels and leave the rest
    // and a PWM inert; every new load gives the table back.
    void tableOf32AndNewLoads()
    {
        // Nine blocks with four duties ask for 36 entries, four more than there are. Block 10 is
        // the PWM and block 11 the shared duty source.
        QVector<int> types(9, FastPwmType);
        types << PwmType << GapType;
        QVERIFY(m_h.layout(types));
        // Inputs 4 to 7 are the four duties; input 0 is the first reset.
        for (int n = 1; n <= 9; ++n)
            for (int k = 0; k < 4; ++k)
                QVERIFY(m_h.connect(n, 4 + k, 11, 0));
        QVERIFY(m_h.connect(10, InY, 11, 0));
        m_h.initAll();
        // Entries are handed out in block order and, within a block, in duty order: block 3 with k
        // = 2 gets 4 * 2 + 2 = 10. Block 9 finds the table full.
        for (int n = 1; n <= 9; ++n)
            for (int k = 0; k < 4; ++k)
                QCOMPARE(m_h.instanceAs<FastPwmInstance>(n)->channelIndex[k], n <= 8 ? 4 * (n - 1) + k : -1);
        QCOMPARE(pwm(10)->channelIndex, -1);
        // 60 cycles at 100 % would switch a working PWM on, so a lasting 0 shows that this one is
        // inert.
        for (int i = 0; i < 60; ++i) {
            *gapOutput(11) = 100;
            m_h.cycle();
            QCOMPARE(pwm(10)->outY1, std::uint8_t(0));
        }

        // Repeated loads would show an entry that was not given back, as the PWM would then no
        // longer get index 0.
        for (int load = 0; load < 3; ++load) {
            QVERIFY(m_h.layout({PwmType, GapType}));
            QVERIFY(m_h.connect(1, InY, 2, 0));
            m_h.initAll();
            QCOMPARE(pwm()->channelIndex, 0);
            QVector<int> t;
            for (int i = 0; i < 30; ++i) {
                *gapOutput(2) = 100;
                m_h.cycle();
                t << pwm()->outY1;
            }
            QCOMPARE(runsOf(t), (QVector<int>{26, 4}));
        }
        // And the whole table again.
        QVERIFY(m_h.layout(QVector<int>(8, FastPwmType) << GapType));
        // All 32 entries fit only if the three loads before left none behind.
        for (int n = 1; n <= 8; ++n)
            for (int k = 0; k < 4; ++k)
                QVERIFY(m_h.connect(n, 4 + k, 9, 0));
        m_h.initAll();
        for (int n = 1; n <= 8; ++n)
            for (int k = 0; k < 4; ++k)
                QCOMPARE(m_h.instanceAs<FastPwmInstance>(n)->channelIndex[k], 4 * (n - 1) + k);
    }

    // FASTPWM: tick 0.001 s (so 0 s periods become 4 ms), buffers and flags
    // change in the cycle, but nothing steps the channels.
    void fastPwmNeverSteps()
    {
        QVERIFY(m_h.layout({FastPwmType, GapType, 61}));
        // Written before the init, so these values go straight into the channels' first period.
        m_h.write(1, BlockClassParameter, 0, 0);
        m_h.write(1, BlockClassParameter, 2, 2.5);
        QVERIFY(m_h.connect(1, 4, 2, 0));  // Y1
        QVERIFY(m_h.connect(1, 6, 2, 0));  // Y3
        QVERIFY(m_h.connect(1, 0, 3, 0));  // Res1
        m_h.initAll();
        FastPwmInstance *b = m_h.instanceAs<FastPwmInstance>(1);
        QCOMPARE(b->channelIndex[0], 0);
        QCOMPARE(b->channelIndex[1], -1);
        // Unwired duties take no entry, so the third duty gets index 1 and not 2. The block's own
        // channels array still goes by duty, hence channels[2] below.
        QCOMPARE(b->channelIndex[2], 1);
        QCOMPARE(b->channelIndex[3], -1);
        QCOMPARE(b->channels[0].period[1], 0.004f);
        QCOMPARE(b->channels[2].period[1], 2.5f);
        for (int i = 0; i < 50; ++i) {
            *gapOutput(2) = 150;
            m_h.cycle();
        }
        // A taken channel starts with restart set and only a step would clear it. After 50 cycles
        // it is still set, and the new duty still waits in the second buffer, limited from 150 to
        // 100.
        for (int k : {0, 2}) {
            const PulseChannel &c = b->channels[k];
            QCOMPARE(c.restart, 1);
            QCOMPARE(c.state, 0);
            QCOMPARE(c.accumulator, 0);
            QCOMPARE(c.dutySelector, 0);
            QCOMPARE(c.duty[1], 100.0f);
            QCOMPARE(c.dutyChanged, 1);
        }
        m_h.write(1, BlockClassParameter, 2, 7, BlockHarness::Tool);
        m_h.write(1, BlockClassParameter, 3, 10, BlockHarness::Tool); // unchanged
        QCOMPARE(b->periodChanged[2], std::uint8_t(1));
        QCOMPARE(b->periodChanged[3], std::uint8_t(0));
        // The cycle passes the period on to the channel and clears the block's mark. The channel's
        // own mark stays set and its selector stays at 0, because that exchange belongs to the
        // step.
        m_h.cycle();
        QCOMPARE(b->periodChanged[2], std::uint8_t(0));
        QCOMPARE(b->channels[2].period[1], 7.0f);
        QCOMPARE(b->channels[2].periodChanged, 1);
        QCOMPARE(b->channels[2].periodSelector, 0);
    }

    // The table itself (the test's own copy of it).
    void channelTable()
    {
        pulseChannelReleaseAll();
        // One more than the table holds, to try a full table. Static, because the table keeps
        // pointing at these channels between the calls.
        static PulseChannel channels[PulseChannelEntries + 1];
        for (int i = 0; i < PulseChannelEntries; ++i) {
            channels[i].accumulator = 77; // taken channels start clean
            QCOMPARE(pulseChannelTake(&channels[i]), i);
            QCOMPARE(channels[i].accumulator, 0);
            QCOMPARE(channels[i].restart, 1);
            QCOMPARE(channels[i].period[0], 10.0f);
            QCOMPARE(channels[i].period[1], 10.0f);
            QCOMPARE(pulseChannelRunByBlock(i), 0);
            QCOMPARE(pulseChannelTick(i), 0.001f);
        }
        QCOMPARE(pulseChannelTake(&channels[PulseChannelEntries]), -1);
        pulseChannelSetRunByBlock(3, true);
        QCOMPARE(pulseChannelRunByBlock(3), 1);
        // A released entry answers like an invalid index: -1 for the query, 0 for a step, and no
        // effect on the channel it used to hold.
        pulseChannelRelease(5);
        QCOMPARE(pulseChannelRunByBlock(5), -1);
        pulseChannelSetDuty(5, 50); // not in use: nothing
        QCOMPARE(channels[5].dutyChanged, 0);
        QCOMPARE(pulseChannelStep(5), 0);
        // Entry 5 is the only free one, so the channel refused before now gets it.
        QCOMPARE(pulseChannelTake(&channels[PulseChannelEntries]), 5);
        // Just below the range, just above it, and the extreme value: setters must do nothing and
        // queries must give their neutral answer.
        for (int index : {-1, PulseChannelEntries, std::numeric_limits<int>::min()}) {
            pulseChannelSetPeriod(index, 1);
            pulseChannelSetDuty(index, 1);
            pulseChannelRestart(index);
            pulseChannelSetTick(index, 1);
            pulseChannelRelease(index);
            QCOMPARE(pulseChannelStep(index), 0);
            QCOMPARE(pulseChannelRunByBlock(index), -1);
        }
        pulseChannelReleaseAll();
        QCOMPARE(pulseChannelTake(&channels[0]), 0);
        pulseChannelReleaseAll();
    }

    // Damaged ticks, periods and duties: the threshold saturates, the output
    // stays 0 or 1, and nothing overflows (the sanitizer build checks).
    void channelHostile_data()
    {
        QTest::addColumn<float>("tick");
        QTest::addColumn<float>("period");
        QTest::addColumn<float>("duty");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("everOn");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const int top = std::numeric_limits<std::int32_t>::max();
        QTest::newRow("normal") << 0.1f << 1.0f << 50.0f << 2500 << true;
        // Division by a zero tick gives infinity, which saturates. 2000 steps of 1000 stay far
        // below that threshold, so the output never comes on.
        QTest::newRow("tick 0") << 0.0f << 10.0f << 100.0f << top << false;
        QTest::newRow("tick NaN") << nan << 10.0f << 100.0f << 0 << true;
        QTest::newRow("tick negative") << -0.1f << 10.0f << 100.0f << -25000 << true;
        QTest::newRow("period NaN") << 0.1f << nan << 50.0f << 0 << true;
        QTest::newRow("period 1e30") << 0.1f << 1e30f << 100.0f << top << false;
        QTest::newRow("period inf") << 0.1f << inf << 100.0f << top << false;
        // Raised to four ticks of 0.1 s, so the threshold is that of 0.4 s, 1000.
        QTest::newRow("period negative") << 0.1f << -5.0f << 50.0f << 1000 << true;
        QTest::newRow("duty NaN") << 0.1f << 1.0f << nan << 2500 << false;
        QTest::newRow("duty inf") << 0.1f << 1.0f << inf << 2500 << true;
        QTest::newRow("duty -inf") << 0.1f << 1.0f << -inf << 2500 << false;
    }
    void channelHostile()
    {
        QFETCH(float, tick);
        QFETCH(float, period);
        QFETCH(float, duty);
        pulseChannelReleaseAll();
        PulseChannel c;
        const int index = pulseChannelTake(&c);
        // The tick goes in before the period because the shortest period is four ticks and so
        // depends on it.
        pulseChannelSetTick(index, tick);
        pulseChannelSetPeriod(index, period);
        bool on = false;
        for (int i = 0; i < 2000; ++i) {
            pulseChannelSetDuty(index, duty);
            const int out = pulseChannelStep(index);
            QVERIFY(out == 0 || out == 1);
            // While the output is on, the accumulator may not lie above its upper bound.
            QVERIFY(!out || c.accumulator <= c.upper);
            on = on || out;
        }
        QTEST(c.threshold, "threshold");
        QTEST(on, "everOn");
        // The channel lives on this function's stack, so the table must let go of it before the
        // return.
        pulseChannelReleaseAll();
    }

    // numpy counts over the output of every duty from 1 to 99 %: the
    // on-fraction over 200 whole periods is the duty within 0.1 points; a
    // cycle lasts Tp1 x 250000 / (10D (1000 - 10D)), and each of its two
    // switches waits at most one accumulator step plus the tick the strict
    // comparison adds.
    void dutyAgainstNumpy_data()
    {
        QTest::addColumn<double>("tp1");
        QTest::newRow("10 s at 100 ms") << 10.0;
        QTest::newRow("1 s at 100 ms") << 1.0;
    }
    void dutyAgainstNumpy()
    {
        QFETCH(double, tp1);
        const double tick = 0.1;
        QJsonArray allRuns;
        // 99 blocks would not fit into the 32 channels, so the duties run in groups of 25, the
        // last one being the 24 duties from 76 to 99 %.
        constexpr int Group = 25;
        for (int first = 1; first <= 99; first += Group) {
            const int n = std::min(Group, 100 - first);
            QVector<int> types(n, PwmType);
            types += QVector<int>(n, GapType);
            QVERIFY(m_h.layout(types));
            // Fetched once for the layout, as looking the cells up in each of the many cycles
            // would be slow.
            QVector<float *> duty;
            for (int i = 1; i <= n; ++i) {
                QVERIFY(m_h.connect(i, InY, n + i, 0));
                m_h.write(i, BlockClassParameter, 0, tp1);
                duty << gapOutput(n + i);
            }
            m_h.initAll();
            QVector<QVector<int>> runs(n, QVector<int>{0});
            QVector<int> rises(n, 0);
            // Bounded by the slowest case, 1 % at 10 s: a cycle is at most about 2626 ticks, so
            // 202 rises take some 530000 cycles. Reaching the bound leaves too few periods and
            // fails below.
            for (int cycle = 0; cycle < 700000; ++cycle) {
                for (int i = 0; i < n; ++i)
                    *duty[i] = float(first + i);
                m_h.cycle();
                bool done = true;
                for (int i = 0; i < n; ++i) {
                    const int out = pwm(i + 1)->outY1;
                    QVector<int> &r = runs[i];
                    // The number of runs so far gives the present level: one run means 0, two mean
                    // 1. A different output opens a new run, and a rise is counted when it opens
                    // with 1.
                    if (out != (r.size() - 1) % 2) {
                        r << 0;
                        rises[i] += out;
                    }
                    ++r.last();
                    // 202 rises enclose 201 whole periods, enough for the 200 that are counted.
                    done = done && rises[i] > 201;
                }
                if (done)
                    break;
            }
            for (const QVector<int> &r : runs) {
                QJsonArray a;
                for (int v : r)
                    a.append(v);
                // Groups and blocks are both taken in rising order, so the runs of duty d end up
                // at position d - 1.
                allRuns.append(a);
            }
        }
        QString error;
        const QJsonObject counts = runPeer("pwmpeer.py", {{"runs", allRuns}}, &error).object();
        QVERIFY2(counts["fraction"].toArray().size() == 99, qPrintable(error));
        for (int d = 1; d <= 99; ++d) {
            const QJsonValue fraction = counts["fraction"].toArray()[d - 1];
            const QJsonValue cycle = counts["cycle"].toArray()[d - 1];
            QVERIFY2(fraction.isDouble(), qPrintable(QStringLiteral("duty %1: fewer than 200 periods").arg(d)));
            QVERIFY2(std::fabs(fraction.toDouble() - d) <= 0.1,
                     qPrintable(QStringLiteral("duty %1: on %2 %").arg(d).arg(fraction.toDouble())));
            const double up = 10.0 * d, down = 1000 - up;
            // In ticks. The off part lasts threshold / up and the on part threshold / down; for 50
            // % at 10 s that is 50 + 50 = 100.
            const double nominal = tp1 * 250000 / (up * down) / tick;
            // For 50 % this is 2 + 2 = 4 ticks, so at 10 s a cycle of up to 104 is accepted, just
            // what the runs of 52 in pattern_data add up to.
            const double slack = (down / up + 1) + (up / down + 1);
            QVERIFY2(cycle.toDouble() >= nominal && cycle.toDouble() <= nominal + slack,
                     qPrintable(QStringLiteral("duty %1: cycle %2 ticks, nominal %3").arg(d).arg(cycle.toDouble()).arg(nominal)));
            // Only for 10 s: at 1 s the nominal cycle for 50 % is 10 ticks, and the same slack of
            // 4 is far more than 5 %.
            if (tp1 == 10.0)
                QVERIFY(cycle.toDouble() < 1.05 * nominal);
        }
    }
};

ZEB_TEST_CLASS(TestPwm)
#include "tst_pwm.moc"
