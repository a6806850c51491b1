// CONTRU at block level through the harness: setpoint, operating states,
// manual output, invalid inputs, the display mask, three-point and step
// output, the non-volatile record and the self-tuning, with a two-lag plant
// checked against scipy.signal.dlsim and the tuning rule against numpy.

#include "blockharness.h"
#include "blockscontru.h"
#include "contrublock.h"
#include "contrutuner.h"
#include "peerrun.h"
#include "signalrig.h"
#include "twolag.h"
#include "zebtest.h"

#include <QJsonArray>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// These lists give the positions by which the harness addresses the block's inputs, outputs,
// parameters and variables, so the order must match the block's own. Inserting a name in the
// middle shifts each one after it and the tests then read or write the wrong value.
enum In { InOff, InMan, InSpInt, InPvFail, InSpFail, InYpFail, InPv, InSpExt, InYp, InLevel };
enum Out { OutY1, OutY2, OutOff, OutMan, OutSpInt, OutFail, OutYPid, OutYAna1, OutYAna2, OutSpEff, OutXwEff };
// Names ending in 1 and 2 form the two controller sets: threePointSides tells them apart by Tn,
// and a two-point tuning test has to leave both equal.
enum Par {
    PCfunc, PCact, PDp, PPb1, PPb2, PTn1, PTn2, PTd1, PTd2, PVd1, PVd2, PTp1, PTp2, PNzP, PNzM, PFwP, PFwD, PHyst,
    PTMot, PTpMin, PYmin, PYmax, PY0, PRange, PSpLow, PSpHigh, PSpUser,
};
// The first six run from 0 to 5. VSp and VYMan carry explicit numbers because the positions
// between are not named here.
enum Var { VOff, VMan, VSpExt, VTuneStart, VInk, VDek, VSp = 17, VYMan = 18 };

// The value that stands for "not in use": as Tn or Td it switches that part off (the PI row has Td
// Off), and YPid reports it for a step output without a feedback signal.
constexpr float Off = BlockOffValue;

// The tolerance is relative to b but never below that of magnitude 1, so a comparison with 0 still
// has room: near(x, 98, 1e-4) allows 0.0098, near(x, 0, 1e-6) allows 1e-6. A NaN on either side
// gives false, so it fails the check.
bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b)); }

} // namespace

// Each test follows one path: rig() loads a CONTRU as block 1 with its sources, the test sets
// inputs, init() starts the block, and cycles of 0.1 s run it. Results are read from the outputs
// and directly from the instance. The isCState codes seen here are 0 automatic, 1 self-tuning, 4
// failure, 5 manual, and 3 for one cycle before 6 when switched off.
class TestContru : public QObject
{
    Q_OBJECT

    BlockHarness m_h;
    // Built on m_h, so it stands after it: members are destroyed in reverse order and the rig goes
    // before the harness it works on.
    std::unique_ptr<SignalRig> m_rig;

    // Looks the instance up on each call instead of keeping a pointer, so a test that loads a
    // second rig, as nvRestore does, reads the new block.
    ContruInstance *block() const { return m_h.instanceAs<ContruInstance>(1); }
    double out(int index) const { return m_h.value(1, BlockClassOutput, index); }
    // Only stores the value; the block acts on it in the following cycle, which is why the tests
    // run at least one cycle before they check the effect.
    void request(int variable, double value) { m_h.write(1, BlockClassVariable, variable, value); }
    // Writes with the Tool origin, to which the block reacts within the write itself: toStepOutput
    // finds new output limits, and setpointWrites a new setpoint, before another cycle has run.
    void toolWrite(int valueClass, int index, double value) { m_h.write(1, valueClass, index, value, BlockHarness::Tool); }

    // CONTRU with the given inputs wired to sources; parameters as pairs.
    bool rig(const QVector<int> &wired, const QVector<QPair<int, double>> &parameters = {})
    {
        // Replaces the previous rig, so each call starts with a newly loaded block.
        m_rig.reset(new SignalRig(m_h, ContruType, wired));
        if (!m_rig->ok())
            return false;
        // Parameters go in before init(), which is left to the caller so that it can also set
        // input values first. The block therefore starts up with both already in place.
        for (const auto &p : parameters)
            m_rig->parameter(p.first, p.second);
        return true;
    }

    // Runs a tuning test on the two-lag plant; the plant input is YPid.
    struct TuningRun {
        // One entry per cycle in each. x[i] is taken before u[i] acts on the plant, so it depends
        // on u[0] to u[i-1] only; the comparison with dlsim relies on this offset.
        QVector<double> u, x;
        int cycles = 0;
    };
    // The plant is taken by value: the caller keeps its time constants and gain unchanged for
    // later comparisons, and a second call begins again from the caller's plant state. With start
    // false the call makes no requests and just continues a test that is already running.
    TuningRun tuningOnPlant(TwoLag plant, int maxCycles, bool start = true)
    {
        TuningRun run;
        // Manual is requested first and TuneStart only after the second cycle, so the third cycle
        // is the first to see it and the test starts from a steady manual output.
        if (start)
            request(VMan, 1);
        for (int i = 0; i < maxCycles; ++i) {
            m_rig->set(InPv, plant.x2);
            run.x << plant.x2;
            m_rig->cycle();
            if (i == 1 && start)
                request(VTuneStart, 1);
            // The output is read after the cycle and then drives the plant, so the block sees the
            // effect of its output one cycle later.
            const double u = out(OutYPid);
            run.u << u;
            plant.step(u);
            run.cycles = i + 1;
            // State 10 together with automatic means finished, but 10 is also the resting state,
            // so the first eleven cycles are not judged. A test that ends in an error stays at
            // another state, such as 121, and runs on to maxCycles.
            if (i > 10 && block()->tuneState == 10 && block()->isCState == 0)
                break;
        }
        return run;
    }

private slots:
    // QtTest calls this once before the test functions and runs none of them if it fails, so a
    // library that does not load shows up here rather than as many later failures.
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksContru.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // Runs before every test function and data row. It switches the non-volatile store off again,
    // which nvRecord leaves on, so that no other test starts from a saved record.
    void init() { m_h.systemArea()->nvAvailable = 0; }

    // Defaults: two-point, inverse, Pb 500, setpoint 0.
    void defaults_data()
    {
        QTest::addColumn<double>("pv");
        QTest::addColumn<double>("yProp");
        QTest::addColumn<bool>("positive");
        QTest::newRow("pv 0") << 0.0 << 0.0 << false;
        // Pv 50 below the setpoint with Pb 500 gives 50 / 500 x 100 = 10 %. The positive sign for
        // a negative deviation is the inverse action.
        QTest::newRow("pv -50") << -50.0 << 10.0 << true;
    }
    void defaults()
    {
        QFETCH(double, pv);
        QFETCH(double, yProp);
        QFETCH(bool, positive);
        QVERIFY(rig({InPv}));
        m_rig->set(InPv, pv);
        m_rig->init();
        m_rig->cycle(3);
        QCOMPARE(block()->isCState, std::int16_t(0));
        QVERIFY(near(block()->yProp, yProp, 1e-6));
        QCOMPARE(out(OutYPid) > 0, positive);
        // At zero deviation the output must be exactly 0, not merely small.
        if (!positive)
            QCOMPARE(out(OutYPid), 0.0);
        QCOMPARE(out(OutSpInt), 1.0);
        QCOMPARE(block()->isSpExt, std::int16_t(1));
        // The setpoint is 0, so the effective deviation Pv minus setpoint equals Pv.
        QVERIFY(near(out(OutXwEff), pv, 1e-6));
    }

    // The mask adds up bits: 2 while the setpoint input is open, 8 while Off is requested, so both
    // give 10. A level above the operator level sets all four bits, 15, whatever the rest says; an
    // equal level does not.
    void hideMask_data()
    {
        QTest::addColumn<bool>("spExt");
        QTest::addColumn<int>("off");
        QTest::addColumn<double>("level"); // NaN: unconnected
        QTest::addColumn<int>("operatorLevel");
        QTest::addColumn<int>("mask");
        const double none = std::nan("");
        QTest::newRow("setpoint input open") << false << 0 << none << 0 << 2;
        QTest::newRow("open, off requested") << false << 1 << none << 0 << 10;
        QTest::newRow("setpoint input wired") << true << 0 << none << 0 << 0;
        QTest::newRow("wired, off requested") << true << 1 << none << 0 << 8;
        QTest::newRow("level 2 at operator level 1") << false << 0 << 2.0 << 1 << 15;
        QTest::newRow("level 1 at operator level 1") << false << 0 << 1.0 << 1 << 2;
        // The level is rounded before the comparison: 1.5 becomes 2, above operator level 1, and
        // gives 15, while 1.4 becomes 1 and leaves only the 8 for Off.
        QTest::newRow("level 1.5 rounds to 2") << true << 1 << 1.5 << 1 << 15;
        QTest::newRow("level 1.4 rounds to 1") << true << 1 << 1.4 << 1 << 8;
        // A NaN level counts as no restriction, leaving the 2 of the open setpoint input. A huge
        // level, by contrast, must still exceed the highest operator level, 65535, and not wrap
        // round when converted.
        QTest::newRow("level nan") << false << 0 << double(NAN) << 0 << 2;
        QTest::newRow("level huge") << false << 0 << 1e30 << 65535 << 15;
    }
    void hideMask()
    {
        QFETCH(bool, spExt);
        QFETCH(int, off);
        QFETCH(double, level);
        QFETCH(int, operatorLevel);
        QFETCH(int, mask);
        QVector<int> wired{InPv};
        // NaN in the table means "leave the input open", so the one row that really feeds a NaN
        // has to be recognised by its tag.
        const bool levelWired = !std::isnan(level) || QByteArray(QTest::currentDataTag()) == "level nan";
        if (spExt)
            wired << InSpExt;
        if (levelWired)
            wired << InLevel;
        QVERIFY(rig(wired));
        if (levelWired)
            m_rig->set(InLevel, level);
        // System word 378 carries the operator level that the block compares with its level input.
        // It outlives the rig, so the test sets it back to 0 at the end.
        m_h.setSystemWord16(378, quint16(operatorLevel));
        m_rig->init();
        request(VOff, off);
        m_rig->cycle(2);
        QCOMPARE(int(block()->hmiHideTxtSp), mask);
        m_h.setSystemWord16(378, 0);
    }

    // An invalid value re-initialises the controller in its cycle and the two after it.
    void invalidInput_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("bad");
        QTest::newRow("pv 1e7") << int(InPv) << 1e7;
        QTest::newRow("pv -1e7") << int(InPv) << -1e7;
        QTest::newRow("pv nan") << int(InPv) << double(NAN);
        QTest::newRow("pv inf") << int(InPv) << double(INFINITY);
        QTest::newRow("setpoint input nan") << int(InSpExt) << double(NAN);
        QTest::newRow("feedback 1e7") << int(InYp) << 1e7;
    }
    void invalidInput()
    {
        QFETCH(int, input);
        QFETCH(double, bad);
        QVERIFY(rig({InPv, InSpExt, InYp}));
        m_rig->set(InPv, -50);
        m_rig->set(InSpExt, 0);
        m_rig->init();
        m_rig->cycle(50);
        // The P part alone is 10 %, so more than 10 shows that the integral has built up and there
        // is something for the bad value to clear.
        QVERIFY(out(OutYPid) > 10);
        m_rig->set(input, bad);
        m_rig->cycle();
        // The input is bad for one cycle only. The two cycles below already run with good values
        // and must still hold output and integral at 0.
        m_rig->set(input, input == InPv ? -50 : 0);
        QCOMPARE(out(OutYPid), 0.0);
        QCOMPARE(block()->yInte, 0.0f);
        for (int i = 0; i < 2; ++i) {
            m_rig->cycle();
            QCOMPARE(out(OutYPid), 0.0);
            QCOMPARE(block()->yInte, 0.0f);
        }
        // Then normal operation: the P part at once, the integral from 0.
        m_rig->cycle();
        QVERIFY(near(block()->yProp, 10, 1e-5));
        QVERIFY(block()->yInte > 0);
        m_rig->cycle(5);
        QVERIFY(out(OutYPid) > 10);
        // A NaN or infinity that once reached the integral would stay there, as each step adds to
        // the old sum.
        QVERIFY(std::isfinite(block()->stage.pid.integral));
    }

    // Manual from automatic keeps the output; Inkrement ramps 2 %/s for 5 s, then 10 %/s.
    void manualRamp()
    {
        QVERIFY(rig({InPv}));
        m_rig->set(InPv, -20);
        m_rig->init();
        m_rig->cycle(30);
        const double before = out(OutYPid);
        // The starting value must lie well inside the range, so that the ramp steps below are not
        // cut off by the limits.
        QVERIFY(before > 0 && before < 20);
        request(VMan, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(5));
        QCOMPARE(out(OutYPid), before);
        QCOMPARE(out(OutMan), 1.0);
        request(VInk, 1);
        m_rig->cycle(10); // 1 s
        QVERIFY(near(out(OutYPid), before + 2, 1e-4));
        // The ramp time adds dt in float, as the block does: 49 or 50 slow steps.
        float t = 0, ramp = 0;
        // Repeats the block's ramp for 60 cycles: the 10 already run and the 50 that follow.
        // Whether the 50th sum of 0.1f falls just under 5 depends on float rounding: 49 slow steps
        // give 9.8 + 11 = 20.8, 50 give 10 + 10 = 20, hence the bounds in the check after the
        // loop.
        for (int i = 0; i < 60; ++i) {
            t += 0.1f;
            ramp += t < 5 ? 0.2f : 1.0f;
        }
        QVERIFY(ramp > 19.7f && ramp < 20.9f);
        m_rig->cycle(50);
        QVERIFY(near(out(OutYPid), before + ramp, 1e-4));
        // One cycle without Inkrement resets the ramp time, so the next second is slow again and
        // adds 2 %, not 10.
        request(VInk, 0);
        m_rig->cycle();
        request(VInk, 1);
        const double released = out(OutYPid);
        m_rig->cycle(10);
        QVERIFY(near(out(OutYPid), released + 2, 1e-4));
        // Twenty seconds are more than enough to reach the upper limit, where the output must stop
        // at exactly 100.
        m_rig->cycle(200);
        QCOMPARE(out(OutYPid), 100.0);
        request(VInk, 0);
        m_rig->cycle();
        // Inkrement has been off for a cycle, so Dekrement starts with its own slow phase: 10
        // cycles x 0.2 % take 100 down to 98.
        request(VDek, 1);
        m_rig->cycle(10);
        QVERIFY(near(out(OutYPid), 98, 1e-4));
        // The manual output is kept for a restart.
        QVERIFY(near(block()->core.nv.manual, 98, 1e-4));
    }

    void tuneStartAndOff()
    {
        QVERIFY(rig({InPv}, {{PSpUser, 500}}));
        m_rig->init();
        m_rig->cycle(2);
        request(VTuneStart, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(1));
        m_rig->cycle(20);
        QCOMPARE(block()->tuneStart, std::int16_t(1));
        // States from 100 upwards belong to a running test; 10 is the state it returns to when
        // ended.
        QVERIFY(block()->tuneState >= 100);
        // Off takes precedence over the test. It passes through state 3 for one cycle, and with
        // state 6 the TuneStart request is cleared too, so that switching back on does not resume
        // tuning.
        request(VOff, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(3));
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(6));
        QCOMPARE(block()->tuneStart, std::int16_t(0));
        QCOMPARE(block()->tuneState, std::int16_t(10));
        QCOMPARE(out(OutYPid), 0.0);
        QCOMPARE(out(OutOff), 1.0);
        // Withdrawing TuneStart ends a test as well.
        request(VOff, 0);
        m_rig->cycle(2);
        QCOMPARE(block()->isCState, std::int16_t(0));
        request(VTuneStart, 1);
        m_rig->cycle(5);
        QCOMPARE(block()->isCState, std::int16_t(1));
        request(VTuneStart, 0);
        m_rig->cycle(2);
        QCOMPARE(block()->isCState, std::int16_t(0));
        QCOMPARE(block()->tuneState, std::int16_t(10));
    }

    void failState()
    {
        QVERIFY(rig({InPv, InPvFail}));
        m_rig->set(InPv, -50);
        m_rig->init();
        m_rig->cycle(20);
        QVERIFY(out(OutYPid) > 0);
        // The failure input acts in the same cycle and sets the output to 0. Clearing it returns
        // the block to automatic in the next cycle without any request.
        m_rig->set(InPvFail, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(4));
        QCOMPARE(out(OutFail), 1.0);
        QCOMPARE(out(OutYPid), 0.0);
        m_rig->set(InPvFail, 0);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(0));
        m_rig->cycle(5);
        QVERIFY(out(OutYPid) > 0);
    }

    // Cfunc 0 -> 2 through the tool: limits -110/110, a step output, motor pulses.
    void toStepOutput()
    {
        QVERIFY(rig({InPv}, {{PSpUser, 500}}));
        m_rig->init();
        m_rig->cycle(3);
        // -1 means that the block holds no entry in the step table; changing Cfunc to 2 has to
        // obtain one while the block is running.
        QCOMPARE(block()->stage.stepIndex, -1);
        toolWrite(BlockClassParameter, PCfunc, 2);
        QCOMPARE(block()->p.ymin, -110.0f);
        QCOMPARE(block()->p.ymax, 110.0f);
        int opens = 0, closes = 0;
        for (int i = 0; i < 100; ++i) {
            m_rig->cycle();
            opens += out(OutY1) != 0;
            closes += out(OutY2) != 0;
        }
        QVERIFY(block()->stage.stepIndex >= 0);
        QVERIFY(opens > 0);
        // Pv stays below the setpoint of 500, so only opening pulses may appear.
        QCOMPARE(closes, 0);
        QCOMPARE(out(OutYPid), double(Off)); // no feedback wired
        // Manual: YMan 10 opens the motor for 60 cycles (TMot 60 s).
        request(VMan, 1);
        m_rig->cycle(2);
        // 700 cycles are 70 s, longer than the full motor travel of 60 s, so no pulse from
        // automatic can still be running and be counted below.
        m_rig->cycle(700); // the running pulse ends
        // 10 % of the 60 s motor time is 6 s, or 60 cycles of 0.1 s. The count runs over 100
        // cycles so that a pulse that is too long shows as well.
        toolWrite(BlockClassVariable, VYMan, 10);
        opens = 0;
        for (int i = 0; i < 100; ++i) {
            m_rig->cycle();
            opens += out(OutY1) != 0;
        }
        QCOMPARE(opens, 60);
    }

    void setpointWrites()
    {
        QVERIFY(rig({InPv}));
        m_rig->init();
        // The link is one-way: writing SpUser also sets the working setpoint, while writing Sp
        // leaves SpUser at 50.
        toolWrite(BlockClassParameter, PSpUser, 50);
        QCOMPARE(block()->sp, 50.0f);
        m_rig->cycle();
        QCOMPARE(out(OutSpEff), 50.0);
        toolWrite(BlockClassVariable, VSp, 30);
        QCOMPARE(block()->p.spUser, 50.0f);
        m_rig->cycle();
        QCOMPARE(out(OutSpEff), 30.0);
        QCOMPARE(block()->sp, 30.0f);
    }

    // Three-point: Pv rising above the setpoint by more than Hyst with a
    // negative output selects the cooling set once, without a jump.
    void threePointSides()
    {
        // Ymin -100 allows the negative output that cooling needs. Tn2 is set to 50 so that the
        // change of set can be seen in the active Tn.
        QVERIFY(rig({InPv}, {{PCfunc, 1}, {PYmin, -100}, {PSpUser, 100}, {PTn2, 50}, {PTd2, 10}, {PVd2, 5}}));
        m_rig->set(InPv, 100);
        m_rig->init();
        m_rig->cycle(10);
        int switches = 0;
        double previous = out(OutYPid);
        double worst = 0;
        for (int i = 0; i < 400; ++i) {
            // Pv climbs by 0.05 per cycle from 100 to just under 120. The slow ramp keeps the
            // regular change of output small, so a jump at the switch would stand out against the
            // limit of 1 % per cycle.
            m_rig->set(InPv, 100 + i * 0.05);
            const float tnBefore = block()->stage.pid.tn;
            m_rig->cycle();
            if (block()->stage.pid.tn != tnBefore) {
                ++switches;
                QCOMPARE(block()->stage.pid.tn, 50.0f);
                QVERIFY(block()->core.side >= 3);
            }
            worst = std::max(worst, std::fabs(out(OutYPid) - previous));
            previous = out(OutYPid);
        }
        QCOMPARE(switches, 1);
        QVERIFY(out(OutYPid) < 0);
        QVERIFY2(worst < 1, qPrintable(QString::number(worst)));
        // The cooling output is reported as a positive value on YAna2 although YPid is negative,
        // and the heating output rests at 0 meanwhile.
        QVERIFY(out(OutYAna2) > 0);
        QCOMPARE(out(OutYAna1), 0.0);
    }

    // Two-point: the frame's float32 reference of shaping and pulse stage,
    // fed with the PID output the block reports, gives the same Y1.
    void twoPointPulsesAgainstPeer()
    {
        QVERIFY(rig({InPv}, {{PSpUser, 100}, {PTp1, 2}, {PPb1, 50}, {PTn1, 200}}));
        m_rig->init();
        QJsonArray rows;
        QVector<int> y1;
        for (int i = 0; i < 600; ++i) {
            // Pv moves between 70 and about 92 against a setpoint of 100, so with Pb 50 the P part
            // runs from about 16 to 60 %. That keeps the pulse stage switching; the small sawtooth
            // of seven cycles adds changes within a pulse period.
            m_rig->set(InPv, 80 + 10 * std::sin(i * 0.02) + (i % 7) * 0.3);
            m_rig->cycle();
            const bool first = i == 0;
            // Both flags after the output are set in the first row only, so the peer starts its
            // state where the block started its own.
            rows.append(QJsonArray{out(OutYPid), first, first, true});
            y1 << int(out(OutY1));
        }
        QString error;
        // The figures passed here must match the rig: heat 2 is the Tp1 set above, 0 and 100 are
        // the block's output limits and 0.1 is the cycle time.
        const QJsonArray answer = runPeer("contrupeer.py",
                                          {{"kind", "pulse"}, {"heat", 2}, {"dt", 0.1}, {"ymin", 0}, {"ymax", 100},
                                           {"rows", rows}},
                                          &error).array();
        QVERIFY2(answer.size() == 600, qPrintable(error));
        int ons = 0;
        for (int i = 0; i < 600; ++i) {
            QVERIFY2(answer[i].toInt() == y1[i], qPrintable(QString::number(i)));
            ons += y1[i];
        }
        // Equal sequences prove little if Y1 never switches, so it must have been on and off for a
        // fair share of the run.
        QVERIFY(ons > 20 && ons < 580);
    }

    // ---- non-volatile record ----

    void nvRecord()
    {
        // The store must be available and its allocation restarted before init(), where the block
        // obtains its handle.
        m_h.systemArea()->nvAvailable = 1;
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv}));
        m_rig->init();
        const int handle = block()->nvHandle;
        QVERIFY(handle >= 8);
        request(VMan, 1);
        toolWrite(BlockClassVariable, VYMan, 42);
        // Saves come every 2 s (20 cycles).
        static int writes;
        // The counter and the saved function are static because a lambda converts to a plain
        // function pointer only without captures. The counter is zeroed separately, as a static
        // initialiser would run just once.
        writes = 0;
        static int (*original)(int, int, void *);
        // This is the table through which the block itself calls, so the replacement counts its
        // real saves while still passing them on. It has to be put back before the test ends.
        BlockServices &s = const_cast<BlockServices &>(services(m_h.systemArea()));
        original = s.nvWrite;
        s.nvWrite = [](int length, int offset, void *record) {
            ++writes;
            return original(length, offset, record);
        };
        m_rig->cycle(19);
        QCOMPARE(writes, 0);
        m_rig->cycle();
        QCOMPARE(writes, 1);
        // Two more periods give two more saves although nothing has changed: the block saves by
        // time, not on change.
        m_rig->cycle(40);
        QCOMPARE(writes, 3);
        s.nvWrite = original;

        const QByteArray record = m_h.nvImage().mid(handle, ContruNvRecordSize);
        QString error;
        // Decodes the record independently of the C++ structure: bytes 0 to 3 hold the CRC over
        // bytes 4 to 63, then two 16-bit numbers, then 14 values of four bytes. With the CRC
        // result that prints 17 fields, and the manual output, at byte 20, is field 6.
        const QString script = QStringLiteral(
            "import struct,sys,zlib\nb=bytes.fromhex(sys.stdin.read())\n"
            "crc,=struct.unpack('<I',b[:4])\nn,t=struct.unpack('<hh',b[4:8])\n"
            "w=struct.unpack('<iiif2i8f',b[8:64])\n"
            "print(int(crc==zlib.crc32(b[4:64])),n,t,*w)\n");
        QProcess py;
        py.start("/usr/bin/python3", {"-c", script});
        py.write(record.toHex());
        py.closeWriteChannel();
        QVERIFY(py.waitForFinished(60000));
        const QStringList got = QString::fromLatin1(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
        QVERIFY2(got.size() == 17, qPrintable(py.readAllStandardError()));
        QCOMPARE(got[0].toInt(), 1);
        QCOMPARE(got[1].toInt(), 1);
        QCOMPARE(got[2].toInt(), 4724);
        QCOMPARE(got[3].toInt(), 0);  // Off
        QCOMPARE(got[4].toInt(), 1);  // Man
        QCOMPARE(got[6].toDouble(), 42.0);
    }

    // A new load restores a matching record; another type, a bad CRC or no
    // allocation start clean.
    void nvRestore_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("restored");
        QTest::newRow("intact") << "" << true;
        QTest::newRow("other type") << "type" << false;
        QTest::newRow("other block") << "number" << false;
        QTest::newRow("bad crc") << "crc" << false;
        QTest::newRow("allocation fails") << "alloc" << false;
        QTest::newRow("manual nan") << "manual nan" << false;
        QTest::newRow("manual 1e30") << "manual huge" << false;
        QTest::newRow("message 99") << "message" << false;
        QTest::newRow("result nan") << "result" << false;
        QTest::newRow("store off") << "off" << false;
    }
    void nvRestore()
    {
        QFETCH(QString, damage);
        QFETCH(bool, restored);
        m_h.systemArea()->nvAvailable = 1;
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv}));
        m_rig->init();
        request(VMan, 1);
        toolWrite(BlockClassVariable, VYMan, 37);
        // 25 cycles pass the save at the 20th, so the store holds Man and the output 37 before the
        // record is damaged.
        m_rig->cycle(25);
        const int handle = block()->nvHandle;
        BlockServices &s = const_cast<BlockServices &>(services(m_h.systemArea()));
        char record[ContruNvRecordSize];
        std::memcpy(record, m_h.nvImage().constData() + handle, sizeof record);
        if (damage == "type" || damage == "number") {
            const std::uint16_t value = damage == "type" ? 4728 : 2;
            std::memcpy(record + (damage == "type" ? 6 : 4), &value, 2);
            // nvWrite supplies a matching CRC, so only the comparison of type and block number can
            // reject this record.
            QCOMPARE(s.nvWrite(ContruNvRecordSize, handle, record), 0); // with a fitting CRC
        } else if (damage.startsWith("manual") || damage == "message" || damage == "result") {
            // Here the CRC fits as well, so the block has to check the values themselves. The
            // offsets follow the layout read in nvRecord: 20 is the manual output, 24 the heating
            // message, 40 one of the stored results.
            const float manual = damage == "manual nan" ? NAN : 1e30f;
            const std::int32_t message = 99;
            const float result = NAN;
            if (damage.startsWith("manual"))
                std::memcpy(record + 20, &manual, 4);
            else if (damage == "message")
                std::memcpy(record + 24, &message, 4);
            else
                std::memcpy(record + 40, &result, 4);
            QCOMPARE(s.nvWrite(ContruNvRecordSize, handle, record), 0);
        } else if (damage == "crc") {
            // Changes the stored image directly, past nvWrite, so the CRC no longer fits. 37.0f
            // has a zero low byte, so writing 55 there really alters the record.
            m_h.pokeNv(handle + 20, QByteArray(1, '\x55'));
        }
        static int (*original)(int, int *);
        original = s.nvAlloc;
        if (damage == "alloc")
            s.nvAlloc = [](int, int *offset) {
                *offset = -1;
                return 1;
            };
        if (damage == "off")
            m_h.systemArea()->nvAvailable = 0;

        // Restarting the allocation gives the new load the same offset as the first, so it meets
        // the record written there; the handle check below confirms it.
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv}));
        m_rig->init();
        // Restored in every case, replaced or not; the allocation takes place in init(), so the
        // replacement is no longer needed.
        s.nvAlloc = original;
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(restored ? 5 : 0));
        QCOMPARE(block()->man, std::int16_t(restored ? 1 : 0));
        QCOMPARE(out(OutYPid), restored ? 37.0 : 0.0);
        QCOMPARE(block()->nvHandle, damage == "alloc" || damage == "off" ? -1 : handle);
        // Nothing is saved without a handle.
        const QByteArray image = m_h.nvImage();
        // 40 cycles cover two save periods, enough for a block without a handle to show an
        // unwanted write.
        m_rig->cycle(40);
        if (block()->nvHandle == -1)
            QCOMPARE(m_h.nvImage(), image);
        m_h.systemArea()->nvAvailable = 0;
    }

    // 40 loads of 32 step controllers: every load finds its 32 entries again.
    void stepTablesGivenBack()
    {
        // If a load kept its entries, the 40 loads together would need 1280 of them and a later
        // block would be left with index -1.
        for (int load = 0; load < 40; ++load) {
            QVERIFY(m_h.layout(QVector<int>(32, ContruType)));
            for (int i = 1; i <= 32; ++i) {
                m_h.write(i, BlockClassParameter, PCfunc, 2);
                // These writes do not carry the Tool origin, so the limits for the step output are
                // set explicitly instead of relying on the change of Cfunc.
                m_h.write(i, BlockClassParameter, PYmin, -110);
                m_h.write(i, BlockClassParameter, PYmax, 110);
                m_h.write(i, BlockClassParameter, PSpUser, 500);
            }
            m_h.initAll();
            // Blocks are numbered from 1, so entry 0 stays unused.
            QVector<int> opens(33, 0);
            for (int c = 0; c < 30; ++c) {
                m_h.cycle();
                for (int i = 1; i <= 32; ++i)
                    opens[i] += m_h.value(i, BlockClassOutput, OutY1) != 0;
            }
            for (int i = 1; i <= 32; ++i) {
                QVERIFY2(m_h.instanceAs<ContruInstance>(i)->stage.stepIndex >= 0, qPrintable(QString::number(load)));
                QVERIFY2(opens[i] > 0, qPrintable(QStringLiteral("load %1 block %2").arg(load).arg(i)));
            }
        }
    }

    // ---- self-tuning ----

    void tuningRuleCases()
    {
        // PI: Tu 30, Vmax 1, Tg 600 -> Pb 78, Tn 6 x 30 x 0.8.
        TuningSet pi = tuningRule({500, 24, Off, 4, 10}, 30, 1, 600, 0.1f, 0);
        QVERIFY(near(pi.pb, 78, 1e-6));
        QVERIFY(near(pi.tn, 144, 1e-6));
        QCOMPARE(pi.td, Off);
        QVERIFY(near(pi.tp, 7.5, 1e-6));
        // A PID set with Tu/Tg <= 0.1 has equal series Tn and Td (the step
        // output keeps the series form).
        TuningSet pid = tuningRule({500, 24, 6, 4, 10}, 30, 1, 600, 0.1f, 2);
        QCOMPARE(pid.tn, pid.td);
        // Tp keeps the 10 it came with here, while the first case, with 0 as last argument,
        // computed a new one.
        QCOMPARE(pid.tp, 10.0f);
        // Nothing usable: no numbers come out of the rule.
        float vmax = 2;
        // The first argument is changed in place: 2 measured with an output step of 50 becomes 4
        // for a full step of 100.
        QVERIFY(tuningNormalise(vmax, 50, 0, 0));
        QCOMPARE(vmax, 4.0f);
    }

    void tuningTooClose()
    {
        // A setpoint of 30 is too near the plant's starting value for a test. The block stays in
        // tuning state 102 with message 6 and output 0 and never applies the step.
        QVERIFY(rig({InPv}, {{PSpUser, 30}}));
        m_rig->init();
        TwoLag plant;
        tuningOnPlant(plant, 1500);
        QCOMPARE(block()->isCState, std::int16_t(1));
        QCOMPARE(block()->tuneState, std::int16_t(102));
        QCOMPARE(block()->msgHeat, std::int16_t(6));
        QCOMPARE(out(OutYPid), 0.0);
    }

    void tuningNoResponse()
    {
        QVERIFY(rig({InPv}, {{PSpUser, 500}}));
        m_rig->init();
        TwoLag plant;
        plant.k = 0; // never moves
        tuningOnPlant(plant, 2000);
        QCOMPARE(block()->tuneState, std::int16_t(103));
        QCOMPARE(out(OutYPid), 100.0);
        // Continues the same test for another 3610 s, so that with the first 200 s more than an
        // hour passes without a response. The block then gives up with message 2, sets the output
        // to 0 and leaves Pb1 as it was.
        tuningOnPlant(plant, 36100, false);
        QCOMPARE(block()->msgHeat, std::int16_t(2));
        QCOMPARE(block()->tuneState, std::int16_t(121));
        QCOMPARE(out(OutYPid), 0.0);
        QCOMPARE(block()->p.pb1, 500.0f);
    }

    void tuningOvershoot()
    {
        // A first-order response (its steepest point is at the step) that
        // runs through the setpoint before a turn of its slope shows.
        QVERIFY(rig({InPv}, {{PSpUser, 60}}));
        m_rig->init();
        TwoLag plant;
        // One lag is 10000 times the other, so the plant behaves like a single lag and shows
        // practically no inflection point.
        plant.t1 = 1000;
        plant.t2 = 0.1;
        plant.k = 100;
        tuningOnPlant(plant, 4000);
        QCOMPARE(block()->msgHeat, std::int16_t(4));
        QCOMPARE(block()->tuneState, std::int16_t(121));
        QCOMPARE(out(OutYPid), 0.0);
    }

    // A heating test on the two-lag plant: the plant equals dlsim of its
    // recurrence, Tu and Vmax the continuous inflection tangent, and the
    // written parameters the numpy rule on the identified values.
    void tuningOnTwoLag_data()
    {
        QTest::addColumn<float>("tn");
        QTest::addColumn<float>("td");
        QTest::newRow("PI") << 24.0f << Off;
        QTest::newRow("PID") << 24.0f << 6.0f;
        QTest::newRow("PD") << Off << 6.0f;
        QTest::newRow("P") << Off << Off;
    }
    void tuningOnTwoLag()
    {
        QFETCH(float, tn);
        QFETCH(float, td);
        // Both sets get the same Tn and Td, so the comparison of set 2 with set 1 at the end holds
        // for the parts that are switched off too.
        QVERIFY(rig({InPv}, {{PSpUser, 500}, {PTn1, tn}, {PTd1, td}, {PTn2, tn}, {PTd2, td}}));
        m_rig->init();
        TwoLag plant;
        const TuningRun run = tuningOnPlant(plant, 20000);
        QCOMPARE(block()->msgHeat, std::int16_t(1));
        QCOMPARE(block()->msgCool, std::int16_t(0));
        // The manual request was never withdrawn, yet a successful test ends in automatic.
        QCOMPARE(block()->isCState, std::int16_t(0));
        QCOMPARE(block()->tuneStart, std::int16_t(0));
        QCOMPARE(block()->header.changed, std::uint16_t(1));

        QString error;
        QJsonArray u;
        for (double v : run.u)
            u.append(v);
        const QJsonArray x = runPeer("contrupeer.py",
                                     {{"kind", "dlsim"}, {"t1", plant.t1}, {"t2", plant.t2}, {"k", plant.k},
                                      {"dt", plant.dt}, {"u", u}},
                                     &error).array();
        // A peer that failed returns an empty array, so this check also reports its error before
        // any element is read.
        QVERIFY2(x.size() == run.x.size(), qPrintable(error));
        for (int i = 0; i < x.size(); ++i)
            QVERIFY2(near(run.x[i], x[i].toDouble(), 1e-5), qPrintable(QString::number(i)));

        const QJsonObject tangent =
            runPeer("contrupeer.py", {{"kind", "tangent"}, {"t1", plant.t1}, {"t2", plant.t2}, {"k", plant.k}, {"step", 100}},
                    &error).object();
        QVERIFY2(!tangent.isEmpty(), qPrintable(error));
        const ContruInstance *b = block();
        // The block derives Tu and Vmax from sampled values while the peer works out the tangent
        // of the continuous response, hence the wide margins of 10 % and 5 %.
        QVERIFY2(std::fabs(b->tuHeat - tangent["tu"].toDouble()) <= 0.1 * tangent["tu"].toDouble(),
                 qPrintable(QStringLiteral("Tu %1 against %2").arg(b->tuHeat).arg(tangent["tu"].toDouble())));
        QVERIFY2(std::fabs(b->vmaxHeat - tangent["vmax"].toDouble()) <= 0.05 * tangent["vmax"].toDouble(),
                 qPrintable(QStringLiteral("Vmax %1 against %2").arg(b->vmaxHeat).arg(tangent["vmax"].toDouble())));
        QVERIFY(near(b->kpHeat, 10, 1e-6));
        // 1000 is the gain of 10 times the full output of 100 %, the total rise that Tg relates to
        // the steepest slope.
        QVERIFY(near(b->tgHeat, 1000 / b->vmaxHeat, 1e-6));

        // 500, 4 and 10 are the Pb, Vd and Tp in force before the test; the rig does not set them,
        // so they must equal the block's defaults. Using the identified Tu, Vmax and Tg keeps
        // identification errors out of this comparison.
        const QJsonArray set{500, tn, td, 4, 10, b->tuHeat, b->vmaxHeat, b->tgHeat, 0.1, 0};
        const QJsonArray want = runPeer("contrupeer.py", {{"kind", "rule"}, {"sets", QJsonArray{set}}}, &error).array();
        QVERIFY2(want.size() == 1, qPrintable(error));
        // The order must be that of the peer's answer, as the loop compares by position.
        const float got[] = {b->p.pb1, b->p.tn1, b->p.td1, b->p.vd1, b->p.tp1};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(near(got[i], want[0][i].toDouble(), 1e-4),
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(i).arg(got[i]).arg(want[0][i].toDouble())));
        // Two-point: one test, set 2 equals set 1.
        QCOMPARE(b->p.pb2, b->p.pb1);
        QCOMPARE(b->p.tn2, b->p.tn1);
        QCOMPARE(b->p.td2, b->p.td1);
        QCOMPARE(b->p.vd2, b->p.vd1);
        QCOMPARE(b->p.tp2, b->p.tp1);
        // The results are kept for a restart.
        QCOMPARE(b->core.nv.msgHeat, 1);
        QCOMPARE(b->core.nv.tuHeat, b->tuHeat);
    }
};

// The class is defined in a .cpp file, so the generated moc code has to be included below it,
// where the full definition is known.
ZEB_TEST_CLASS(TestContru)
#include "tst_contru.moc"
