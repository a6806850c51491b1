// CONTRU2's process value functions and gain scheduling, called directly and
// against float32 references in numpy.

#include "contru2output.h"
#include "gainschedule.h"
#include "peerrun.h"
#include "pvfunction.h"
#include "setpointchain.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QSet>

#include <cmath>
#include <cstring>
#include <cstdint>

namespace {

// A small seeded generator, so that every run feeds the same values.
struct Seeded {
    // The whole sequence follows from this one number, which the caller sets as the seed. The step
    // relies on unsigned arithmetic wrapping at 2^32, so the field must stay a 32-bit unsigned
    // type or the values change.
    std::uint32_t state;
    float next(float lo, float hi)
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float's mantissa exactly, so dividing by 2^24 gives a fraction
        // from 0 to just below 1. The low 8 bits are dropped because they repeat with short
        // periods in this kind of generator.
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

// The chain with CONTRU2's defaults: internal setpoint 0, ramps, boost request,
// start-up and cutback off, 100 ms.
SetpointChain defaultChain()
{
    SetpointChain c;
    std::memset(&c, 0, sizeof c);
    c.spLow = -30000;
    c.spHigh = 999999;
    c.rtPos = c.rtNeg = c.rtSp2 = -32000;
    c.strtSp = 95;
    c.strtTime = 10;
    c.boostOffs = 30;
    c.boostTime = 10;
    c.cutbTime = -32000;
    c.dt = 0.1f;
    // Init comes after the parameters, so it starts from a finished set. trackingTakesOver changes
    // the external setpoint afterwards and therefore calls it a second time.
    setpointChainInit(c);
    return c;
}

// The tolerance is relative for large references and absolute below 1, because the scale never
// drops under 1.0. With 1e-6 a reference of 5e7 allows 50, and one of 0.5 allows 1e-6. A NaN on
// either side fails, as the comparison is then false.
bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b)); }

} // namespace

// Qt Test calls the private slots, and a slot ending in _data fills the rows that the slot of the
// same name fetches column by column. No state is kept in the class: each test builds its own
// record, steps it one cycle per call and reads the fields back. The tests against numpy or scipy
// collect their inputs as JSON, run the code, and then let runPeer compute the same rows in
// Python.
class TestContru2Functions : public QObject
{
    Q_OBJECT

private slots:
    void pvCases_data()
    {
        QTest::addColumn<int>("ctype");
        QTest::addColumn<float>("pv1");
        QTest::addColumn<float>("pv2");
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("xc");
        QTest::addColumn<float>("wc");
        // For a ratio x is pv1 / pv2 = 50 / 25 = 2, while xc stays pv1 in its own units. The
        // setpoint is therefore turned back into those units: 2.5 × 25 = 62.5.
        QTest::newRow("ratio 50/25, setpoint 2.5") << 1 << 50.0f << 25.0f << 2.5f << 2.0f << 50.0f << 62.5f;
        QTest::newRow("ratio over 0: divisor 1e-6") << 1 << 50.0f << 0.0f << 2.5f << 5e7f << 50.0f << 2.5e-6f;
        QTest::newRow("ratio over 1e-7: divisor 1e-6") << 1 << 1.0f << 1e-7f << 1.0f << 1e6f << 1.0f << 1e-6f;
        QTest::newRow("value Pv1") << 0 << 7.0f << 3.0f << 5.0f << 7.0f << 7.0f << 5.0f;
        QTest::newRow("mean") << 5 << 10.0f << 20.0f << 5.0f << 15.0f << 15.0f << 5.0f;
    }
    void pvCases()
    {
        QFETCH(int, ctype);
        QFETCH(float, pv1);
        QFETCH(float, pv2);
        QFETCH(float, w);
        QFETCH(float, x);
        QFETCH(float, xc);
        QFETCH(float, wc);
        // The two additive inputs are 0 and the two factors 1, which leaves them without effect on
        // the expected values. The last value 0.5 weighs both inputs of the mean row equally: 10
        // and 20 give 15.
        const PvFunctionInputs in{ctype, pv1, pv2, 0, 0, 1, 1, 0.5f};
        const PvFunctionValues v = pvFunction(in);
        QVERIFY(near(v.x, x, 1e-6));
        QVERIFY(near(v.xc, xc, 1e-6));
        QVERIFY(near(pvSetpoint(in, w), wc, 1e-6));
        QVERIFY(near(pvDisplayed(v), x, 1e-6));
    }

    // Seeded inputs for all six functions against numpy, small divisors included.
    void pvAgainstNumpy()
    {
        Seeded r{12345};
        QJsonArray rows;
        QVector<PvFunctionInputs> inputs;
        QVector<float> ws;
        for (int i = 0; i < 600; ++i) {
            // A braced list evaluates its elements from left to right, so each draw lands in the
            // same field with every compiler. The types cycle through 0 to 5, which gives 100 rows
            // of each.
            PvFunctionInputs in{i % 6, r.next(-100, 100), r.next(-100, 100), r.next(-100, 100), r.next(-10, 10),
                                r.next(0.01f, 99.99f), r.next(-5, 5), r.next(0, 1)};
            // 17 and 23 share no factor with 6, so the special rows wander through all six types
            // instead of hitting one type again and again.
            if (i % 17 == 0)
                in.pv2 = r.next(-1e-6f, 1e-6f);
            // This makes pv1 + pv2 cancel. For |pv1| above about 2 the tiny offset is lost in
            // float rounding and the sum is exactly 0; below that a sum of some 1e-7 can remain.
            if (i % 23 == 0)
                in.pv2 = -in.pv1 + r.next(-1e-7f, 1e-7f);
            const float w = r.next(-50, 50);
            inputs << in;
            ws << w;
            rows.append(QJsonArray{in.ctype, in.pv1, in.pv2, in.pv3, in.ratioOffs, in.ratioStFac, in.fac3Komp,
                                   in.facMean, w});
        }
        QString error;
        const QJsonArray answer = runPeer("contru2peer.py", {{"kind", "pv"}, {"rows", rows}}, &error).array();
        // If the peer fails or answers too little, the test ends here with the peer's error text,
        // before the loop reads rows that do not exist.
        QVERIFY2(answer.size() == rows.size(), qPrintable(error));
        for (int i = 0; i < answer.size(); ++i) {
            const PvFunctionValues v = pvFunction(inputs[i]);
            const float got[] = {v.x, v.xc, pvSetpoint(inputs[i], ws[i]), pvDisplayed(v), pvDeviation(v, ws[i])};
            for (int j = 0; j < 5; ++j)
                QVERIFY2(near(got[j], answer[i][j].toDouble(), 1e-6),
                         qPrintable(QStringLiteral("row %1 value %2: %3 against %4")
                                        .arg(i).arg(j).arg(got[j], 0, 'g', 9).arg(answer[i][j].toDouble(), 0, 'g', 9)));
        }
    }

    // A swept signal through each mode: the same set per cycle as a numpy replay.
    void scheduleAgainstNumpy_data()
    {
        QTest::addColumn<int>("mode");
        // The loop walks the enum by value, so it needs the modes from GadapOff to GadapXwEff to
        // be consecutive.
        for (int mode = GadapOff; mode <= GadapXwEff; ++mode)
            QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(mode))) << mode;
    }
    void scheduleAgainstNumpy()
    {
        QFETCH(int, mode);
        GainScheduleInputs in{mode, 0.5f, 1, 2, 3, 0, 0, 0, -32000.0f, 0};
        QJsonArray rows;
        QVector<int> got;
        int k = 0;
        for (int i = 0; i < 800; ++i) {
            // The slow wave of ±4.5 crosses the triggers 1, 2 and 3 in both directions. The fast
            // ripple spans 0.6 from peak to peak, a little more than the hysteresis of 0.5, so the
            // signal also turns back close to a trigger.
            const float s = 4.5f * std::sin(float(i) * 0.02f) + 0.3f * std::sin(float(i) * 0.7f);
            in.sp = s;
            // Each input gets a different signal, so a mode that read the wrong one would choose
            // other sets than the replay.
            in.pv = -s;
            in.xw = s * 0.8f;
            in.parNoInput = i < 400 ? -32000.0f : s;
            in.parNoRequest = float(i / 50 % 5);
            // The present set is handed in and comes back as the result. The hysteresis depends on
            // it, so the cycles must run in order and the replay must start from the same 0.
            k = gainSchedule(k, in);
            got << k;
            rows.append(QJsonArray{in.sp, in.pv, in.xw, in.parNoInput, in.parNoRequest});
        }
        QString error;
        const QJsonArray answer = runPeer("contru2peer.py",
                                          {{"kind", "schedule"}, {"mode", mode}, {"hyst", 0.5}, {"trig", QJsonArray{1, 2, 3}},
                                           {"k", 0}, {"rows", rows}},
                                          &error).array();
        QVERIFY2(answer.size() == rows.size(), qPrintable(error));
        QSet<int> seen;
        for (int i = 0; i < answer.size(); ++i) {
            QVERIFY2(answer[i].toInt() == got[i], qPrintable(QString::number(i)));
            seen << got[i];
        }
        // Agreement alone would also hold if both sides stayed in one set. The count proves that
        // the signal reached every set expected for the mode.
        QCOMPARE(seen.size(), mode == GadapOff ? 1 : (mode == GadapDisturb ? 2 : 4));
    }

    // RtPos 60 per minute at 100 ms: +0.1 per cycle while Is_SpRate is 1;
    // SpRtStop freezes the ramp value.
    void rampAndStop()
    {
        SetpointChain c = defaultChain();
        c.rtPos = 60;
        // One cycle at setpoint 0 settles w there, so the step to 100 below has a known starting
        // point for its ramp.
        setpointChainStep(c);
        QCOMPARE(c.w, 0.0f);
        c.sp = 100;
        for (int i = 1; i <= 100; ++i) {
            setpointChainStep(c);
            QVERIFY2(near(c.w, 0.1 * i, 1e-5), qPrintable(QString::number(i)));
            QCOMPARE(c.rampRunning, std::uint8_t(1));
        }
        c.rtStop = 1;
        for (int i = 0; i < 50; ++i) {
            setpointChainStep(c);
            QVERIFY(near(c.w, 10, 1e-5));
            QCOMPARE(c.rampRunning, std::uint8_t(1));
        }
        c.rtStop = 0;
        int cycles = 0;
        // From 10 to 100 there are 90 units left, 900 cycles of 0.1, and the check allows one
        // cycle either way for rounding in the float sum. The bound of 2000 ends the loop if the
        // ramp never arrives.
        while (c.w < 100 && cycles < 2000) {
            setpointChainStep(c);
            ++cycles;
        }
        QVERIFY(cycles >= 899 && cycles <= 901);
        QCOMPARE(c.w, 100.0f);
        QCOMPARE(c.rampRunning, std::uint8_t(0));
        setpointChainStep(c);
        QCOMPARE(c.rampRunning, std::uint8_t(0));
    }

    // A boost of 10 minutes adds BoostOffs, then clears its request.
    void boost()
    {
        SetpointChain c = defaultChain();
        c.sp = 50;
        setpointChainStep(c);
        c.boost = 1;
        int boosted = 0;
        // Ten minutes are 6000 cycles of 0.1 s. The 100 cycles beyond that show the setpoint back
        // at 50 and the request cleared without any help from the caller.
        for (int i = 0; i < 6100; ++i) {
            setpointChainStep(c);
            boosted += c.w == 80.0f;
        }
        QVERIFY(boosted >= 5999 && boosted <= 6000);
        QCOMPARE(c.w, 50.0f);
        QCOMPARE(c.boost, std::int16_t(0));
        // The input's edge starts it; dropping the input ends it at once.
        c.inBoost = 1;
        setpointChainStep(c);
        QCOMPARE(c.w, 80.0f);
        c.inBoost = 0;
        setpointChainStep(c);
        QCOMPARE(c.w, 50.0f);
    }

    // Start-up: StrtSp 95, setpoint 200, x 20: setpoint 95 with the output
    // limit until x reaches 94..95, 95 held StrtTime minutes, then 200.
    void startUpCircuit()
    {
        SetpointChain c = defaultChain();
        c.startUp = 1;
        c.sp = 200;
        c.x = 20;
        // The first cycle switches the circuit on; the setpoint follows from the next.
        for (int i = 0; i < 10; ++i) {
            setpointChainStep(c);
            QCOMPARE(c.w, i == 0 ? 200.0f : 95.0f);
            QCOMPARE(c.limitActive, std::uint8_t(1));
        }
        c.x = 93.9f;
        setpointChainStep(c);
        QCOMPARE(c.limitActive, std::uint8_t(1));
        c.x = 94.5f;
        setpointChainStep(c);
        QCOMPARE(c.limitActive, std::uint8_t(0));
        QCOMPARE(c.pulseRestart, std::uint8_t(1));
        QCOMPARE(c.w, 95.0f);
        int held = 0;
        for (int i = 0; i < 6100 && c.w == 95.0f; ++i) {
            setpointChainStep(c);
            // The count includes the cycle in which w leaves 95, since the loop tests w before
            // each step. That is why a little more than 6000 is accepted.
            ++held;
        }
        QVERIFY2(held >= 6000 && held <= 6002, qPrintable(QString::number(held)));
        QCOMPARE(c.w, 200.0f);
    }

    // During tuning an active circuit (phase 1 or 2) waits in phase 3, and
    // phase 0 goes there only when x is far below; near the setpoint the
    // circuit stays off, so no output limit follows the test.
    void startUpDuringTuning_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("during");
        QTest::addColumn<int>("after");   // phase in the cycle after the test
        QTest::addColumn<bool>("limit");  // output limit after the test
        QTest::newRow("phase 0 near") << 0 << 80.0f << 0 << 0 << false;
        QTest::newRow("phase 0 far") << 0 << 20.0f << 3 << 1 << true;
        QTest::newRow("phase 1") << 1 << 20.0f << 3 << 1 << true;
        QTest::newRow("phase 2") << 2 << 94.5f << 3 << 2 << false;
        QTest::newRow("phase 2, above") << 2 << 96.0f << 3 << 0 << false;
    }
    void startUpDuringTuning()
    {
        QFETCH(int, phase);
        QFETCH(float, x);
        QFETCH(int, during);
        QFETCH(int, after);
        QFETCH(bool, limit);
        SetpointChain c = defaultChain();
        c.startUp = 1;
        c.strtTime = 10;
        c.sp = 200;
        c.x = x;
        // The phase is written directly instead of being reached by stepping, so limitActive has
        // to be set to match: of these rows only those in phase 1 start with the limit on.
        c.startPhase = phase;
        c.limitActive = phase == 1;
        c.state = 1;
        setpointChainStep(c);
        QCOMPARE(c.startPhase, during);
        // Two more tuning cycles pass before state returns to 0, so the phase after the test comes
        // from a circuit that has waited, not from one that was just parked.
        setpointChainStep(c);
        setpointChainStep(c);
        c.state = 0;
        setpointChainStep(c);
        QCOMPARE(c.startPhase, after);
        QCOMPARE(bool(c.limitActive), limit);
    }

    // TrackPv: the internal setpoint takes over at the process value.
    void trackingTakesOver()
    {
        SetpointChain c = defaultChain();
        c.spExtConnected = 1;
        c.spExtIn = 10;
        setpointChainInit(c);
        c.spTrack = 2;
        c.track = 1;
        c.x = 42;
        setpointChainStep(c);
        QCOMPARE(c.w, 10.0f);
        QCOMPARE(c.writeback, std::uint8_t(0));
        // In this test spExt 0 follows the external 10, and 1 hands over to the internal setpoint.
        // With tracking on, that one starts at x = 42, so w does not fall back to an old internal
        // value.
        c.spExt = 1;
        setpointChainStep(c);
        QCOMPARE(c.spUser, 42.0f);
        QCOMPARE(c.sp, 42.0f);
        QCOMPARE(c.w, 42.0f);
        // The flag marks the takeover cycle only, and the next step clears it. A caller has to
        // look at it after every step or it misses the new spUser.
        QCOMPARE(c.writeback, std::uint8_t(1));
        setpointChainStep(c);
        QCOMPARE(c.writeback, std::uint8_t(0));
    }

    // Cutback 10 s on a ramp of 1 per second: the PID sees the target from
    // 10 units before it on, until the ramp arrives.
    void cutbackBeforeTheEnd()
    {
        SetpointChain c = defaultChain();
        c.rtPos = 60;
        c.cutbTime = 10;
        setpointChainStep(c);
        c.sp = 100;
        int first = -1;
        for (int i = 0; i < 1100; ++i) {
            setpointChainStep(c);
            // At 1 unit per second a lead of 10 s means w near 90. Only the first such cycle is
            // recorded; from then on wPid must stay at 100 while w is still climbing.
            if (c.wPid == 100.0f && c.w < 100 && first < 0) {
                first = i;
                QVERIFY(c.w > 89.8f && c.w < 90.4f);
                QCOMPARE(c.paramLatch, std::uint8_t(1));
            }
            if (first >= 0 && c.w < 100)
                QCOMPARE(c.wPid, 100.0f);
        }
        QVERIFY(first > 0);
        QCOMPARE(c.cutback, 0);
        QCOMPARE(c.wPid, 100.0f);
    }

    // The mean output's filter is scipy's first-order lfilter over the
    // displayed output; it is taken after 60 s inside the band, up to YmLim.
    void meanOutputAgainstScipy()
    {
        MeanOutput m{};
        QJsonArray u;
        QVector<float> filtered, means;
        for (int i = 0; i < 1500; ++i) {
            const float y = 40 + 20 * std::sin(float(i) * 0.01f) + float(i % 9);
            u.append(y);
            // The list holds reinit, fail, output, deviation, band, upper limit and dt. The
            // deviation 0.5 lies well inside the band 10, so the timer runs through the whole
            // loop.
            meanOutputStep(m, {false, false, y, 0.5f, 10, 45, 0.1f});
            filtered << m.filter;
            means << m.mean;
        }
        QString error;
        const QJsonArray want =
            runPeer("contru2peer.py", {{"kind", "mean"}, {"a", 0.1 / 60}, {"u", u}}, &error).array();
        QVERIFY2(want.size() == u.size(), qPrintable(error));
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(std::fabs(filtered[i] - want[i].toDouble()) <= 1e-5 * 60, qPrintable(QString::number(i)));
        QCOMPARE(means[599], 0.0f); // 60 s not yet past
        // Index 600 is left unchecked, because rounding in the summed 0.1 s steps decides whether
        // 60 s are over in that cycle or the next.
        QCOMPARE(means[601], filtered[601]);
        QCOMPARE(means[1499], std::min(filtered[1499], 45.0f));
        // Outside the band the timer restarts; a fail stops the learning; reinit clears.
        meanOutputStep(m, {false, false, 50, 20, 10, 45, 0.1f});
        QCOMPARE(m.timer, 0.0f);
        // Deviation 0 is inside the band, so only the fail flag can be what keeps the timer at 0
        // here.
        meanOutputStep(m, {false, true, 50, 0, 10, 45, 0.1f});
        QCOMPARE(m.timer, 0.0f);
        meanOutputStep(m, {true, false, 50, 0, 10, 45, 0.1f});
        QCOMPARE(m.mean, 0.0f);
        QCOMPARE(m.filter, 0.0f);
    }

    void workingLimits_data()
    {
        QTest::addColumn<int>("covc");
        QTest::addColumn<float>("ovcP");
        QTest::addColumn<float>("ovcM");
        QTest::addColumn<bool>("startLimit");
        QTest::addColumn<bool>("tuning");
        QTest::addColumn<float>("lo");
        QTest::addColumn<float>("hi");
        QTest::newRow("off") << 0 << 60.0f << 20.0f << false << false << -100.0f << 100.0f;
        QTest::newRow("OvcP 60") << 1 << 60.0f << 20.0f << false << false << -100.0f << 60.0f;
        QTest::newRow("OvcP open input 9999") << 1 << 9999.0f << -9999.0f << false << false << -100.0f << 100.0f;
        // An override beyond the opposite limit stops 1 short of it: the upper limit becomes -100
        // + 1 = -99. In the same way the crossed row below puts the lower limit at 10 - 1 = 9, so
        // lo stays under hi.
        QTest::newRow("OvcP below Ymin") << 1 << -500.0f << 0.0f << false << false << -100.0f << -99.0f;
        QTest::newRow("OvcM 20") << 2 << 60.0f << 20.0f << false << false << 20.0f << 100.0f;
        QTest::newRow("OvcM above Ymax") << 2 << 0.0f << 500.0f << false << false << 99.0f << 100.0f;
        QTest::newRow("OvcPM") << 3 << 60.0f << 20.0f << false << false << 20.0f << 60.0f;
        QTest::newRow("OvcPM crossed") << 3 << 10.0f << 50.0f << false << false << 9.0f << 10.0f;
        QTest::newRow("start-up limit") << 0 << 0.0f << 0.0f << true << false << -100.0f << 20.0f;
        // The start-up limit of 20 and the override of 10 both cap the upper end, and the smaller
        // one wins. In the tuning row neither counts and the full range returns.
        QTest::newRow("start-up under OvcP 10") << 1 << 10.0f << 0.0f << true << false << -100.0f << 10.0f;
        QTest::newRow("tuning") << 3 << 60.0f << 20.0f << true << true << -100.0f << 100.0f;
    }
    void workingLimits()
    {
        QFETCH(int, covc);
        QFETCH(float, ovcP);
        QFETCH(float, ovcM);
        QFETCH(bool, startLimit);
        QFETCH(bool, tuning);
        QFETCH(float, lo);
        QFETCH(float, hi);
        const OutputLimits l = contru2Limits({covc, -100, 100, ovcP, ovcM, startLimit, 20, tuning});
        QCOMPARE(l.lo, lo);
        QCOMPARE(l.hi, hi);
    }

    // OvcP: the override takes the motor when the controller does not close
    // and dOvcM is 1, and gives it back when the controller closes and dOvcM is 0.
    void stepOverrideRules()
    {
        // The function keeps its memory in the caller's variable overriding, so the order of the
        // calls matters: each one begins in the state the call before it left.
        std::uint8_t overriding = 0, y1 = 0, y2 = 0;
        QVERIFY(!stepOverride(overriding, OvcP, true, true, false, false, false, y1, y2));
        QCOMPARE(y1, std::uint8_t(1));
        QVERIFY(stepOverride(overriding, OvcP, false, true, false, false, true, y1, y2));
        QCOMPARE(y1, std::uint8_t(0));
        QCOMPARE(y2, std::uint8_t(1));
        // Giving back needs both conditions. Here the controller closes but the input is still on;
        // in the next call the input is off but the controller does not close, so the override
        // keeps the motor both times.
        QVERIFY(stepOverride(overriding, OvcP, false, false, true, false, true, y1, y2)); // M still 1
        QVERIFY(stepOverride(overriding, OvcP, false, true, false, true, false, y1, y2));  // not closing
        QCOMPARE(y1, std::uint8_t(1));
        QVERIFY(!stepOverride(overriding, OvcP, false, false, true, false, false, y1, y2));
        QCOMPARE(y2, std::uint8_t(1));
        // OvcM with P: both inputs on give Y1 0.
        overriding = 0;
        QVERIFY(stepOverride(overriding, OvcM, false, false, false, true, true, y1, y2));
        QCOMPARE(y1, std::uint8_t(0));
        QCOMPARE(y2, std::uint8_t(1));
        QVERIFY(!stepOverride(overriding, OvcM, true, false, false, false, false, y1, y2));
        QVERIFY(!stepOverride(overriding, OvcOff, false, false, false, true, true, y1, y2));
    }

    void scheduleEdges()
    {
        GainScheduleInputs in{GadapInpSig, 0.5f, 1, 2, 3, 0, 0, 0, -32000.0f, 3};
        QCOMPARE(gainSchedule(0, in), 2); // request 3 while the input is open
        // Requests count from 1 and sets from 0, so 1.49 is taken as request 1 and gives set 0.
        // With the input connected, the request 3 in the record no longer matters.
        in.parNoInput = 1.49f;
        QCOMPARE(gainSchedule(0, in), 0);
        in.mode = GadapSpEff;
        in.sp = 2.5f;
        QCOMPARE(gainSchedule(1, in), 2);
        QCOMPARE(gainSchedule(3, in), 3); // not below 3 - 0.5
        in.sp = 2.4f;
        QCOMPARE(gainSchedule(3, in), 2);
        // From set 0 the call ends at set 1, although 2.4 lies above the trigger 2 as well.
        QCOMPARE(gainSchedule(7, in), 1);          // a damaged set number counts as 0
        QCOMPARE(gainSchedule(-1, in), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so moc's output has to be included after it;
// without that include the meta-object would be undefined at link time.
ZEB_TEST_CLASS(TestContru2Functions)
#include "tst_contru2functions.moc"
