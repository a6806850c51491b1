// The control law the two controllers share: PID law, output shaping, pulse
// stage, step output and its table, called directly and against float32
// references in numpy and scipy.

#include "contruloads.h"
#include "contrushared.h"
#include "outputshaping.h"
#include "peerrun.h"
#include "pidlaw.h"
#include "pulsestage.h"
#include "stepoutput.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>
#include <cstring>

namespace {

// A PID record with CONTRU's defaults: inverse, Pb 500, Tn 24, Td 6, Vd 4, dt 0.1.
PidRecord defaultPid()
{
    PidRecord r;
    // The zeroing clears the controller's memory along with its switches, so a fresh record has no
    // integral, no previous D input and no dead band. Tests rely on that for their first cycle.
    std::memset(&r, 0, sizeof r);
    r.form = PidPosition;
    r.inverse = 1;
    r.incrementVariant = 1;
    r.dt = 0.1f;
    // The gain is 100 / Pb, so 500 gives Kp = 0.2, the factor behind most expected numbers below.
    // An error of 10 makes a P part of 2 %.
    r.pbHeat = r.pbActive = 500;
    r.tn = 24;
    r.td = 6;
    r.vd = 4;
    r.fwP = r.fwD = 1;
    r.ymin = 0;
    r.ymax = 100;
    return r;
}

// The same seeded noise on every run.
struct Lcg {
    quint32 state;
    float next() // -1 .. 1
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^23 run from 0 to just below 2, and taking 1 off centres
        // the noise on zero. The value 1 itself does not occur.
        return float(state >> 8) / float(1 << 23) - 1.0f;
    }
};

bool close(double a, double b, double relative)
{
    // The equality test comes first so that two zeros or two equal infinities pass. The tolerance
    // scales with the larger value and has no absolute floor, so a tiny result against an exact 0
    // fails. NaN fails too.
    return a == b || std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

// The tests go from the small shared helpers through pidStep, shapeOutput and pulseStep to the
// step output. Most set up a record by hand, step it and compare fields with numbers worked out
// from the defaults; againstNumpy and stepAgainstReplay then replay long mixed sequences in
// Python. PID and pulse records belong to the test that creates them, but the step output has a
// table shared by all tests, which init() empties before each test function and each data row.
class TestContruControl : public QObject
{
    Q_OBJECT

private slots:
    void shared()
    {
        QVERIFY(contruValid(999999.0f));
        QVERIFY(contruValid(-999999.0f));
        QVERIFY(!contruValid(1e6f + 1));
        QVERIFY(!contruValid(std::nanf("")));
        QVERIFY(!contruValid(-INFINITY));
        QCOMPARE(contruClamp(5, 0, 3), 3.0f);
        QCOMPARE(contruClamp(-5, 0, 3), 0.0f);
        QCOMPARE(contruClamp(2, 0, 3), 2.0f);
        // The countdown reports true in just the one call that brings the counter from 1 to 0. At
        // 0 it stays silent and stays at 0, and a negative counter is left as it is, so an expired
        // timer cannot fire twice.
        std::int32_t c = 2;
        QVERIFY(!contruCountDown(c));
        QVERIFY(contruCountDown(c));
        QVERIFY(!contruCountDown(c));
        QCOMPARE(c, 0);
        c = -4;
        QVERIFY(!contruCountDown(c));
        QCOMPARE(c, -4);
    }

    void deadBand_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("e");
        QTest::newRow("inside +2") << 12.0f << 10.0f << 0.0f;
        QTest::newRow("inside -2") << 8.0f << 10.0f << 0.0f;
        QTest::newRow("inside 0") << 10.0f << 10.0f << 0.0f;
        // Outside the band the error is reduced by its width instead of jumping to the full
        // difference: 15 - 10 = 5, less 2, gives 3. A difference of exactly 2 still counts as
        // inside, so e grows from 0 without a step.
        QTest::newRow("+5 gives 3") << 15.0f << 10.0f << 3.0f;
        QTest::newRow("-5 gives -3") << 5.0f << 10.0f << -3.0f;
    }

    void deadBand()
    {
        QFETCH(float, w);
        QFETCH(float, x);
        PidRecord r = defaultPid();
        r.nzM = r.nzP = 2;
        r.w = w;
        r.x = x;
        pidStep(r);
        QTEST(r.e, "e");
    }

    // Fw_P 0 with w = x = 100: the P error is -100 (inverse), the P part
    // -100 × Kp; direct action turns the sign.
    void setpointWeighting()
    {
        // The P part works on its own weighted error, Fw_P × w - x = 0 × 100 - 100. Only with a
        // weight of 1 does it equal the plain control error, which is 0 here.
        PidRecord r = defaultPid();
        r.fwP = 0;
        r.w = r.x = 100;
        r.reinit = 1;
        pidStep(r);
        QCOMPARE(r.p, -100.0f);
        QCOMPARE(r.yProp, -100.0f * (100.0f / 500.0f));
        r.inverse = 0;
        pidStep(r);
        QCOMPARE(r.p, 100.0f);
        QCOMPARE(r.yProp, 100.0f * (100.0f / 500.0f));
    }

    void proportionalOnly()
    {
        PidRecord r = defaultPid();
        // The off value in Tn switches the integral action away, and Y0 then supplies the working
        // point: with w equal to x the output is just 20.
        r.tn = BlockOffValue;
        r.y0 = 20;
        r.w = r.x = 300;
        for (int i = 0; i < 5; ++i) {
            pidStep(r);
            QCOMPARE(r.y, 20.0f);
            QCOMPARE(r.integral, 0.0f);
        }
        // Pv -50 below setpoint 0: the P part alone is 10 %.
        r.y0 = 0;
        r.w = 0;
        r.x = -50;
        // Td goes off before x jumps from 300 to -50, otherwise the D part would add its kick to
        // the 10 % expected from 50 × 0.2.
        r.td = BlockOffValue;
        pidStep(r);
        QCOMPARE(r.y, 10.0f);
        // The position form leaves dy at the off value, just as the increment form does with y, so
        // a caller can tell which of the two outputs is in use.
        QCOMPARE(r.dy, BlockOffValue);
    }

    void derivativeOff()
    {
        PidRecord r = defaultPid();
        r.td = BlockOffValue;
        for (int i = 0; i < 20; ++i) {
            // A quadratic x changes by more in every cycle, so any trace of D action would show.
            // The factor s, which weighs the anti-windup correction, stays at 1 when there is no D
            // part.
            r.x = float(i * i);
            pidStep(r);
            QCOMPARE(r.u, 0.0f);
            QCOMPARE(r.d, 0.0f);
            QCOMPARE(r.yDiff, 0.0f);
            QCOMPARE(r.s, 1.0f);
        }
    }

    // Held at 35 % and released: the output stays at 35 %, then the integral moves on.
    void bumplessRelease()
    {
        PidRecord r = defaultPid();
        r.td = BlockOffValue; // no decaying D part to hide the integral's move
        r.w = 50;
        r.x = 40;
        r.hold = 1;
        r.manual = 35;
        for (int i = 0; i < 3; ++i) {
            pidStep(r);
            QCOMPARE(r.y, 35.0f);
        }
        // The record still carries manual = 35, and the first automatic cycle has to start from
        // there. Without an integral set to match, the output would jump towards the P part, 10 ×
        // 0.2 = 2 %.
        r.hold = 0; // the controller hands over the held value once more
        pidStep(r);
        QVERIFY2(std::fabs(r.y - 35.0f) < 1e-4f, qPrintable(QString::number(r.y)));
        const float first = r.y;
        pidStep(r);
        // The growth per cycle is about 0.2 × 10 × 0.1 / 24 = 0.008 %, small but far above float
        // rounding at 35.
        QVERIFY(r.y > first); // e = 10 > 0: the integral grows
    }

    // Limited at Ymax while e stays positive: the integral settles where
    // e = (Z - Y) × s / g instead of growing without bound.
    void antiWindup()
    {
        PidRecord r = defaultPid();
        // An error of 1000 gives a P part of 200 % against a limit of 100, so the output is
        // limited from the start. Left alone, the integral would gain 1000 × 0.1 / 24, about 4.2
        // per cycle, and pass 80000 in this loop; the last check allows 10000.
        r.w = 1000;
        r.x = 0;
        r.reinit = 1;
        pidStep(r);
        r.reinit = 0;
        float last = 0;
        for (int i = 0; i < 20000; ++i) {
            pidStep(r);
            last = r.integral;
        }
        QCOMPARE(r.y, 100.0f);
        // This rebuilds Z, the output before limiting, from the parts left in the record. At rest
        // the error that feeds the integral and the correction from the excess Z - Y cancel, which
        // is the balance checked next.
        const float z = r.gain * (r.p + r.integral + r.d) + r.offset;
        QVERIFY2(std::fabs(r.e - (z - r.y) * r.s / r.gain) < 1e-2f,
                 qPrintable(QStringLiteral("e %1, (Z - Y) s / g %2").arg(r.e).arg((z - r.y) * r.s / r.gain)));
        pidStep(r);
        QVERIFY(std::fabs(r.integral - last) < 1e-4f * std::max(1.0f, std::fabs(last)));
        QVERIFY(std::fabs(r.integral) < 1e4f);
    }

    // PI/P switch with mode 2 (decay): I shrinks by (1 - dt/Tn) each step;
    // mode 0 clears it, mode 1 holds it.
    void piPSwitch()
    {
        for (int mode = 0; mode < 3; ++mode) {
            PidRecord r = defaultPid();
            r.td = BlockOffValue;
            r.w = 60;
            r.x = 50;
            // Fifty cycles with an error of 10 build up an integral first. Starting from 0, the
            // three modes could not be told apart.
            for (int i = 0; i < 50; ++i)
                pidStep(r);
            r.pipSwitch = 1;
            r.pipMode = std::uint8_t(mode);
            pidStep(r); // the anti-windup error of the step before still counts
            float previous = r.integral;
            for (int i = 0; i < 10; ++i) {
                pidStep(r);
                if (mode == 0)
                    QCOMPARE(r.integral, 0.0f);
                else if (mode == 1)
                    QCOMPARE(r.integral, previous);
                else
                    QCOMPARE(r.integral, previous + r.q * -previous);
                // The comparison above uses the record's own q, so it would accept a wrong one.
                // This check takes dt / Tn from the defaults instead: the factor per cycle is 1 -
                // 0.1 / 24, about 0.9958.
                if (mode == 2)
                    QVERIFY(std::fabs(r.integral - previous * (1 - 0.1f / 24)) < 1e-6f * std::fabs(previous));
                previous = r.integral;
            }
        }
    }

    void incrementForm()
    {
        PidRecord r = defaultPid();
        r.form = PidIncrement;
        r.td = BlockOffValue;
        r.w = 10;
        r.x = 0;
        r.reinit = 1;
        pidStep(r);
        // The reinit cycle gives no increment and only clears the memory. The next one therefore
        // sees the error rise from 0 to 10 and puts out the whole P step, 0.2 × 10 = 2.
        QCOMPARE(r.dy, 0.0f);
        QCOMPARE(r.y, BlockOffValue);
        r.reinit = 0;
        pidStep(r);
        // Velocity form: Kp × (ΔR + dt/Tn × R_previous), R_previous = 0 after the reinit.
        QCOMPARE(r.dy, 0.2f * 10.0f);
        pidStep(r);
        // The error no longer changes, so only the integral share is left: 0.2 × 0.1 / 24 × 10,
        // about 0.0083 per cycle.
        QCOMPARE(r.dy, 0.2f * (0.0f + 0.1f / 24 * 10.0f));
        // Without integral the whole P+D value comes every cycle; held, nothing.
        r.tn = BlockOffValue;
        pidStep(r);
        QCOMPARE(r.dy, 0.2f * 10.0f);
        r.hold = 1;
        pidStep(r);
        QCOMPARE(r.dy, 0.0f);
    }

    void selectSetTakesSides()
    {
        PidRecord r = defaultPid();
        r.w = 100;
        r.x = 95;
        // selectSet raises restart and paramLatch but does not take them back, so the test clears
        // both by hand before the next change. Otherwise the last checks would see the values of
        // the call before.
        std::uint8_t restart = 0;
        selectSet(r, PidSet{24, 6, 4}, 1000, 2, restart); // the same set: nothing
        QCOMPARE(int(restart), 0);
        QCOMPARE(int(r.paramLatch), 0);
        selectSet(r, PidSet{30, 6, 4}, 1000, 2, restart); // |w - x| 5 < 10 + 2: close
        QCOMPARE(r.tn, 30.0f);
        QCOMPARE(int(restart), 1);
        QCOMPARE(int(r.paramLatch), 1);
        r.paramLatch = 0;
        restart = 0;
        r.x = 0;
        selectSet(r, PidSet{30, 7, 5}, 1000, 2, restart); // far: no latch
        QCOMPARE(r.td, 7.0f);
        QCOMPARE(r.vd, 5.0f);
        QCOMPARE(int(restart), 1);
        QCOMPARE(int(r.paramLatch), 0);
    }

    void shaping()
    {
        OutputShaping s{};
        ShapingInputs in{true, false, true, 10, 0.1f, 0, 100};
        QCOMPARE(shapeOutput(s, 20, in), 20.0f);
        // n is the heating period counted in cycles: 10 s / 0.1 s = 100. It is the factor by which
        // a change of the input is enlarged, which drives the step of 10 below straight into the
        // limit.
        QCOMPARE(s.n, 10.0f / 0.1f);
        in.restart = false;
        QCOMPARE(shapeOutput(s, 20, in), 20.0f);
        // A step of 10: about n × 10 percent-cycles at once, within the limits.
        QCOMPARE(shapeOutput(s, 30, in), 100.0f);
        QVERIFY(shapeOutput(s, 30, in) <= 100.0f);
        // Held or without integral action: only clamped.
        in.hold = true;
        QCOMPARE(shapeOutput(s, 130, in), 100.0f);
        // Holding also empties the stored sum, so nothing saved up before the hold comes out after
        // it.
        QCOMPARE(s.sum, 0.0f);
        in.hold = false;
        in.restart = true;
        in.tnOn = false;
        QCOMPARE(shapeOutput(s, -20, in), 0.0f);
        in.restart = false;
        // Without integral action a jump of the input passes straight through as 40; with it, the
        // same jump would have been enlarged as in the step from 20 to 30.
        QCOMPARE(shapeOutput(s, 40, in), 40.0f);
    }

    // dt 0.1, heating period 10 s, input 100: Y1 switches on when the
    // accumulator passes 25000 and stays on; a period under 4 dt acts as 4 dt.
    void pulseStage()
    {
        PulseStage p{};
        p.restart = 1;
        p.dt = 0.1f;
        p.heatPeriod = 10;
        p.coolPeriod = 10;
        p.input = 100;
        pulseStep(p);
        // The threshold is a quarter of the period in units of 1000 per cycle: 100 cycles × 1000 /
        // 4 = 25000. The accumulator may go one cycle's worth beyond it, to 26000. The cooling
        // side mirrors both with a negative sign.
        QCOMPARE(p.h, 25000);
        QCOMPARE(p.upper, 26000);
        QCOMPARE(p.c, -25000);
        QCOMPARE(p.lower, -26000);
        p.restart = 0;
        // The restart cycle above already added its 1000, so the count begins at 1. After 25
        // cycles the sum equals the threshold, which is not enough; the 26th passes it.
        int steps = 1;
        while (!p.y1 && steps < 100) {
            pulseStep(p);
            ++steps;
        }
        QCOMPARE(steps, 26); // 26 × 1000 > 25000
        for (int i = 0; i < 100; ++i) {
            pulseStep(p);
            QCOMPARE(int(p.y1), 1);
            QCOMPARE(int(p.y2), 0);
        }
        p.heatPeriod = 0.1f;
        p.coolPeriod = 0;
        // The latch makes the stage work out its thresholds again from the new periods, without a
        // restart. Both periods lie under 4 × 0.1 s, so 0.4 s is used: 4 cycles × 1000 / 4 = 1000.
        p.paramLatch = 1;
        pulseStep(p);
        QCOMPARE(p.h, 1000); // 4 × dt
        QCOMPARE(p.c, -1000);
        // At 50 % the heating pattern repeats with the period; -50 % on Y2.
        for (float input : {50.0f, -50.0f}) {
            PulseStage q{};
            q.restart = 1;
            q.dt = 0.1f;
            q.heatPeriod = q.coolPeriod = 10;
            q.input = input;
            pulseStep(q);
            q.restart = 0;
            int on = 0;
            // 1000 cycles are ten periods, so 50 % should give 500 cycles on. The allowance of 60
            // covers a pattern that is cut off at the start or the end. The other output has to
            // stay off in every cycle.
            for (int i = 0; i < 1000; ++i) {
                pulseStep(q);
                on += input > 0 ? q.y1 : q.y2;
                QCOMPARE(int(input > 0 ? q.y2 : q.y1), 0);
            }
            QVERIFY2(std::abs(on - 500) <= 60, qPrintable(QString::number(on)));
        }
        // Huge inputs saturate instead of wrapping the accumulator.
        PulseStage h{};
        h.restart = 1;
        h.dt = 0.1f;
        h.heatPeriod = h.coolPeriod = 10;
        h.input = 1e30f;
        // The sum is bounded by upper, so Y1 is on from the first cycle. It is also what lets the
        // reversed input below bring Y2 on within five cycles, since there is no huge surplus to
        // work off.
        for (int i = 0; i < 5; ++i) {
            pulseStep(h);
            h.restart = 0;
            QCOMPARE(int(h.y1), 1);
            QVERIFY(h.accumulator <= h.upper);
        }
        h.input = -1e30f;
        for (int i = 0; i < 5; ++i)
            pulseStep(h);
        QCOMPARE(int(h.y2), 1);
        QVERIFY(h.accumulator >= h.lower);
    }

    void pulseHostileValues_data()
    {
        QTest::addColumn<float>("dt");
        QTest::addColumn<float>("period");
        QTest::addColumn<float>("input");
        QTest::newRow("dt 0") << 0.0f << 10.0f << 50.0f;
        QTest::newRow("dt nan") << std::nanf("") << 10.0f << 50.0f;
        QTest::newRow("dt negative") << -0.1f << 10.0f << 50.0f;
        QTest::newRow("period inf") << 0.1f << float(INFINITY) << 50.0f;
        QTest::newRow("period 1e30") << 0.1f << 1e30f << -50.0f;
        QTest::newRow("input nan") << 0.1f << 10.0f << std::nanf("");
        QTest::newRow("tiny dt, huge period") << 1e-30f << 1e30f << 1e30f;
    }

    void pulseHostileValues()
    {
        QFETCH(float, dt);
        QFETCH(float, period);
        QFETCH(float, input);
        PulseStage p{};
        p.restart = 1;
        p.dt = dt;
        p.heatPeriod = p.coolPeriod = period;
        p.input = input;
        for (int i = 0; i < 100; ++i) {
            pulseStep(p);
            p.restart = 0;
            // Latching every tenth cycle makes the stage take over the odd periods again in the
            // middle of running, not only at the restart.
            p.paramLatch = i % 10 == 0;
            QVERIFY(p.y1 <= 1 && p.y2 <= 1);
        }
        OutputShaping s{};
        ShapingInputs in{true, false, true, period, dt, 0, 100};
        const float shaped = shapeOutput(s, input, in);
        // A NaN may pass through the shaping, since it compares false with both limits; everything
        // else has to end up between 0 and 100.
        QVERIFY(std::isnan(shaped) || (shaped >= 0 && shaped <= 100));
    }

    // pidStep (both forms), shapeOutput and pulseStep against the numpy reference.
    void againstNumpy()
    {
        struct Run {
            const char *name;
            std::uint8_t form, inverse;
            float tn, td, fwP, fwD, nz, ymax, y0;
            // -1 keeps the run in PI action throughout. 0 to 2 choose what happens to the integral
            // while the switch is on, from cycle 350 to 399.
            int pipMode;
        };
        const Run runs[] = {
            {"defaults", 1, 1, 24, 6, 1, 1, 0, 100, 0, -1},
            {"direct, weights, dead band", 1, 0, 24, 6, 0.3f, 0.6f, 1.5f, 100, 10, -1},
            {"tight limit", 1, 1, 12, 3, 1, 1, 0, 60, 0, -1},
            {"Tn off", 1, 1, BlockOffValue, 6, 1, 1, 0, 100, 20, -1},
            {"Tn off, Y0 below 0", 1, 1, BlockOffValue, 6, 1, 1, 0, 100, -30, -1},
            {"Td off", 1, 1, 24, BlockOffValue, 1, 1, 0, 100, 0, -1},
            {"PI/P clear", 1, 1, 24, 6, 1, 1, 0, 100, 0, 0},
            {"PI/P stop", 1, 1, 24, 6, 1, 1, 0, 100, 0, 1},
            {"PI/P decay", 1, 1, 24, 6, 1, 1, 0, 100, 0, 2},
            {"increment", 2, 1, 24, 6, 1, 1, 0, 110, 0, -1},
            {"increment, Tn off, direct", 2, 0, BlockOffValue, 6, 0.5f, 1, 1, 110, 0, 1},
            {"increment, PI/P", 2, 1, 24, 6, 1, 1, 0, 110, 0, 2},
        };
        QJsonArray request;
        QVector<QVector<QVector<double>>> ours;
        for (const Run &run : runs) {
            PidRecord r = defaultPid();
            OutputShaping shaping{};
            PulseStage pulse{};
            // Every run starts the noise from the same seed and so gets the same x. Differences
            // between the runs come from their parameters alone.
            Lcg noise{42};
            r.form = run.form;
            r.inverse = run.inverse;
            r.tn = run.tn;
            r.td = run.td;
            r.fwP = run.fwP;
            r.fwD = run.fwD;
            r.nzM = r.nzP = run.nz;
            r.ymin = run.form == 2 ? -110 : -100;
            r.ymax = run.ymax;
            r.y0 = run.y0;
            // This differs from the 500 left in pbHeat, so mixing up the two bands on one side
            // would show in the comparison.
            r.pbActive = 400;
            QJsonArray steps;
            QVector<QVector<double>> out;
            for (int i = 0; i < 600; ++i) {
                // The events are spread out so that each meets a running controller: hold from
                // 100, latch and jump together at 150, a jump alone at 200, the D latch at 250, a
                // second reinit at 300. An error in one of them then shows at its own step number.
                r.reinit = i == 0 || i == 300;
                r.hold = i >= 100 && i < 130;
                r.manual = i < 300 ? 35 : -20; // below Y0 too: the bumpless start picks its gain by the sign
                r.paramLatch = i == 150 || i == 151 || i == 420;
                r.jump = i == 150 || i == 200;
                r.dLatch = i == 250;
                r.pipSwitch = run.pipMode >= 0 && i >= 350 && i < 400;
                r.pipMode = std::uint8_t(std::max(run.pipMode, 0));
                r.w = i < 20 ? 0 : (i < 200 ? 50 : 20 + 0.1f * float(i - 200));
                r.x = float(i % 97) * 0.4f + 2 * noise.next();
                const bool pulseRestart = i == 0 || i == 450;
                // From cycle 500 both periods change with no restart or latch beside them, and the
                // cooling period of 0.2 s falls below the minimum of 4 cycles. The comparison thus
                // covers a bare change of period too.
                const float heat = i < 500 ? 10 : 2, cool = i < 500 ? 8 : 0.2f;
                // The inputs are copied before pidStep runs, so nothing the step writes into the
                // record can reach the peer. The order of the list is the format the peer reads,
                // so a new field has to be added on both sides.
                steps.append(QJsonArray{r.reinit, r.hold, r.paramLatch, r.jump, r.pipSwitch, r.dLatch, r.form,
                                        r.inverse, r.pipMode, r.w, r.x, r.manual, r.dt, r.pbHeat, r.pbActive, r.tn,
                                        r.td, r.vd, r.fwP, r.fwD, r.ymin, r.ymax, r.y0, r.nzM, r.nzP,
                                        pulseRestart, heat, cool});
                pidStep(r);
                float shaped = 0;
                // The increment form has no absolute output to shape or to turn into pulses. Its
                // rows carry zeros in those three places, so that every row keeps nine values.
                if (r.form != PidIncrement) {
                    ShapingInputs in{bool(r.reinit || r.paramLatch || pulseRestart), bool(r.hold),
                                     contruOn(r.tn), heat, r.dt, r.ymin, r.ymax};
                    shaped = shapeOutput(shaping, r.y, in);
                    pulse.restart = pulseRestart;
                    pulse.paramLatch = r.paramLatch;
                    pulse.input = shaped;
                    pulse.dt = r.dt;
                    pulse.heatPeriod = heat;
                    pulse.coolPeriod = cool;
                    pulseStep(pulse);
                }
                out.append({r.y, r.dy, r.pd, r.yProp, r.yInte, r.yDiff, shaped,
                            r.form != PidIncrement ? double(pulse.y1) : 0, r.form != PidIncrement ? double(pulse.y2) : 0});
            }
            request.append(steps);
            ours.append(out);
        }
        QString error;
        const QJsonArray answer = runPeer("pidpeer.py", QJsonObject{{"runs", request}}, &error).array();
        QVERIFY2(answer.size() == int(std::size(runs)), qPrintable(error));
        static const char *names[] = {"Y", "dY", "PD", "YProp", "YInte", "YDiff", "shaped", "Y1", "Y2"};
        int pulses = 0;
        for (int k = 0; k < answer.size(); ++k) {
            const QJsonArray peerRun = answer.at(k).toArray();
            QCOMPARE(peerRun.size(), ours[k].size());
            for (int i = 0; i < peerRun.size(); ++i) {
                const QJsonArray row = peerRun.at(i).toArray();
                for (int j = 0; j < 9; ++j) {
                    const double theirs = row.at(j).toDouble(), mine = ours[k][i][j];
                    // Y1 and Y2 are switching states and must agree exactly in every cycle. The
                    // seven values before them are float results and may differ by rounding.
                    const bool ok = j >= 7 ? theirs == mine : close(mine, theirs, 1e-5);
                    QVERIFY2(ok, qPrintable(QStringLiteral("%1, step %2: %3 %4, numpy %5")
                                                .arg(QLatin1String(runs[k].name)).arg(i)
                                                .arg(QLatin1String(names[j])).arg(mine, 0, 'g', 9)
                                                .arg(theirs, 0, 'g', 9)));
                }
                pulses += int(ours[k][i][7] + ours[k][i][8]);
            }
        }
        QVERIFY(pulses > 100); // the pulse stage really switched
    }

    // Without latches the D part is a first-order filter of the D input f.
    void derivativeFilter()
    {
        PidRecord r = defaultPid();
        r.inverse = 1;
        Lcg noise{7};
        QJsonArray f;
        QVector<float> d;
        for (int i = 0; i < 500; ++i) {
            r.w = i < 100 ? 0 : 40;
            r.x = 0.05f * float(i) + noise.next();
            pidStep(r);
            // After the step fPrev holds the D input of this very cycle, which pairs f and d index
            // by index for the filter.
            f.append(double(r.fPrev));
            d.append(r.d);
        }
        QString error;
        const QJsonArray answer =
            runPeer("pidpeer.py", QJsonObject{{"kind", "dfilter"}, {"u", double(r.u)}, {"k", double(r.uVd)}, {"f", f}},
                    &error)
                .array();
        QVERIFY2(answer.size() == d.size(), qPrintable(error));
        // float32 against double: within 1e-6 of the part's peak.
        double peak = 0;
        for (float v : d)
            peak = std::max(peak, std::fabs(double(v)));
        // The tolerance is a share of the peak, so the D part has to have really moved; the
        // setpoint step of 40 at cycle 100 sees to that.
        QVERIFY(peak > 10);
        for (int i = 0; i < d.size(); ++i)
            QVERIFY2(std::fabs(answer.at(i).toDouble() - double(d[i])) <= 1e-6 * peak,
                     qPrintable(QStringLiteral("step %1: %2, lfilter %3").arg(i).arg(d[i]).arg(answer.at(i).toDouble())));
    }

    // ---- step output ----

    void init() { stepOutputReleaseAll(); }

    void stepScaling()
    {
        StepOutput s{};
        // The table works on the caller's object itself, which is why the checks can read s.n or
        // s.f directly. The object has to live for as long as its index is being stepped.
        const int index = stepOutputTake(&s);
        QCOMPARE(index, 0);
        QCOMPARE(stepOutputTick(index), 0.001f);
        QCOMPARE(stepOutputRunByBlock(index), 0);
        stepOutputSetTick(index, 0.1f);
        stepOutputSetRunByBlock(index, true);
        QCOMPARE(stepOutputRunByBlock(index), 1);
        stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.05f, 1000});
        stepOutputPutRecord(index, StepCycleRecord{});
        // Both start at 1, so the zeros afterwards prove that the step wrote them.
        std::uint8_t open = 1, close = 1;
        stepOutputStep(index, &open, &close); // a new timing set stops the motor for a cycle
        QCOMPARE(int(open), 0);
        QCOMPARE(int(close), 0);
        // A full travel takes 60 s / 0.1 s = 600 cycles of 1000 units each. One percent is
        // therefore 6000 units, and the limit of 110 % lies at 660000.
        QCOMPARE(s.n, 6000.0f);
        QCOMPARE(s.fmax, 660000);
        QCOMPARE(s.timing[s.timingSelector].tpMin, 0.1f); // TpMin 0.05 raised to dt
        QCOMPARE(s.mp, 1000);
        // The same timing again changes nothing but stops for a cycle.
        s.f = 1234;
        // TpMin is now given as 0.1, the value in force after the first one was raised. The stored
        // position in s.f must survive, as nothing about the scale has changed.
        stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.1f, 1000});
        stepOutputPutRecord(index, StepCycleRecord{});
        stepOutputStep(index, &open, &close);
        QCOMPARE(s.f, 1234);
    }

    // Manual: YMan written as 10 opens the motor for 60 cycles (10 % of 60 s).
    void stepManualMove_data()
    {
        QTest::addColumn<float>("manual");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("closed");
        // 10 % × 6000 units are 60000, and at 1000 per cycle the motor runs 60 cycles. 0.01 % is
        // only 60 units, less than one cycle moves, so it stays still. 500 % is cut to 110 %, 660
        // cycles.
        QTest::newRow("10 opens 60 cycles") << 10.0f << 60 << 0;
        QTest::newRow("-10 closes 60 cycles") << -10.0f << 0 << 60;
        QTest::newRow("0.01 under one cycle") << 0.01f << 0 << 0;
        QTest::newRow("500 stops at 110 %") << 500.0f << 660 << 0;
    }

    void stepManualMove()
    {
        QFETCH(float, manual);
        StepOutput s{};
        const int index = stepOutputTake(&s);
        stepOutputSetTick(index, 0.1f);
        stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.1f, 1000});
        std::uint8_t open, close;
        StepCycleRecord held{};
        held.hold = 1;
        stepOutputPutRecord(index, held);
        // The first step is spent on taking over the timing, which stops the motor. It runs before
        // the move is written so that the count below starts clean.
        stepOutputStep(index, &open, &close);
        StepCycleRecord r = held;
        r.manualChanged = 1;
        r.manual = manual;
        stepOutputPutRecord(index, r);
        int opened = 0, closed = 0;
        for (int i = 0; i < 1000; ++i) {
            stepOutputStep(index, &open, &close);
            opened += open;
            closed += close;
            QVERIFY(!(open && close));
            // From the second cycle on the record has manualChanged at 0, so the value counts as
            // written once. The motor has to finish the travel from its own memory; 1000 cycles
            // leave room for the longest, 660.
            stepOutputPutRecord(index, held);
        }
        QTEST(opened, "opened");
        QTEST(closed, "closed");
    }

    void stepInkrementDekrement()
    {
        StepOutput s{};
        const int index = stepOutputTake(&s);
        stepOutputSetTick(index, 0.1f);
        stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.1f, 1000});
        StepCycleRecord r{};
        r.hold = 1;
        std::uint8_t open, close;
        stepOutputPutRecord(index, r);
        stepOutputStep(index, &open, &close);
        // Each phase expects its outputs from the very first cycle on, so an on or off input has
        // to act in the cycle that brings it. The captured record keeps its other fields, above
        // all hold, from call to call.
        const auto run = [&](std::int16_t ink, std::int16_t dek, int cycles, int expectOpen, int expectClose) {
            r.inkrement = ink;
            r.dekrement = dek;
            for (int i = 0; i < cycles; ++i) {
                stepOutputPutRecord(index, r);
                stepOutputStep(index, &open, &close);
                QCOMPARE(int(open), expectOpen);
                QCOMPARE(int(close), expectClose);
            }
        };
        run(1, 0, 20, 1, 0);
        run(0, 0, 3, 0, 0);
        run(0, 1, 20, 0, 1);
        run(0, 0, 3, 0, 0);
    }

    // Automatic: a P-only record drops the carry every cycle, so only the
    // present increment counts; otherwise increments below the threshold add up.
    void stepCarry()
    {
        for (const bool pOnly : {false, true}) {
            StepOutput s{};
            const int index = stepOutputTake(&s);
            stepOutputSetTick(index, 0.1f);
            stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.1f, 1000});
            std::uint8_t open, close;
            StepCycleRecord r{};
            r.pOnly = pOnly;
            r.wx = 1;
            stepOutputPutRecord(index, r);
            stepOutputStep(index, &open, &close);
            r.dy = 0.05f; // 300 units a cycle, below the on-threshold
            // With the integral on, 200 cycles of 300 units add up to 60000, enough for many
            // pulses. The limit on the carry must be wide here, or it would cut the sum before a
            // pulse comes due.
            r.pd = 100;   // a wide carry limit
            int opened = 0;
            for (int i = 0; i < 200; ++i) {
                stepOutputPutRecord(index, r);
                stepOutputStep(index, &open, &close);
                opened += open;
                QCOMPARE(int(close), 0);
                // g holds the collected units. In the P-only case it can never exceed a single
                // cycle's 300, which is why the motor stays still in the whole loop.
                if (pOnly)
                    QVERIFY(s.g <= 300);
            }
            QCOMPARE(opened > 0, !pOnly);
        }
    }

    // Raw engineering writes reach the timing and the records unchecked:
    // zero, negative, huge and non-finite values saturate the unit counts
    // instead of overflowing them (UBSan watches this in the sanitizer run).
    void stepHostileValues_data()
    {
        QTest::addColumn<float>("tick");
        QTest::addColumn<float>("tMot");
        QTest::addColumn<float>("band");
        QTest::addColumn<float>("value"); // manual, dy and P+D
        const float nan = std::nanf(""), inf = INFINITY;
        // Tick, travel time and band all enter the scaling. In C++ converting a float that is NaN
        // or too large to an integer is undefined, so these rows aim at the conversions as much as
        // at the divisions.
        QTest::newRow("tick 0") << 0.0f << 60.0f << 100.0f << 10.0f;
        QTest::newRow("tick negative") << -0.1f << 60.0f << 100.0f << 10.0f;
        QTest::newRow("tick nan") << nan << 60.0f << 100.0f << 10.0f;
        QTest::newRow("TMot 0") << 0.1f << 0.0f << 100.0f << 10.0f;
        QTest::newRow("TMot -60") << 0.1f << -60.0f << 100.0f << 10.0f;
        QTest::newRow("TMot 1e30") << 0.1f << 1e30f << 100.0f << 10.0f;
        QTest::newRow("band 0") << 0.1f << 60.0f << 0.0f << 10.0f;
        QTest::newRow("band nan") << 0.1f << 60.0f << nan << 10.0f;
        QTest::newRow("values 1e30") << 0.1f << 60.0f << 100.0f << 1e30f;
        QTest::newRow("values -inf") << 0.1f << 60.0f << 100.0f << -inf;
        QTest::newRow("values nan") << 0.1f << 60.0f << 100.0f << nan;
        QTest::newRow("all huge") << 1e-30f << 1e30f << 1e-30f << 1e30f;
    }

    void stepHostileValues()
    {
        QFETCH(float, tick);
        QFETCH(float, tMot);
        QFETCH(float, band);
        QFETCH(float, value);
        StepOutput s{};
        const int index = stepOutputTake(&s);
        stepOutputSetTick(index, tick);
        stepOutputSetTiming(index, StepTiming{tMot, band, 2, 0.1f, 1000});
        std::uint8_t open, close;
        for (int i = 0; i < 300; ++i) {
            StepCycleRecord r{};
            // Hold changes every 50 cycles, and the signs of manual and dY alternate at different
            // rates. The odd values thus meet both modes and the changes between them.
            r.hold = (i / 50) % 2;
            r.manualChanged = i % 7 == 0;
            r.manual = i % 2 ? value : -value;
            r.dy = i % 3 ? value : -value;
            r.pd = value;
            r.wx = value;
            r.inkrement = i % 11 == 0;
            stepOutputPutRecord(index, r);
            stepOutputStep(index, &open, &close);
            QVERIFY(open <= 1 && close <= 1);
            // The position is widened to 64 bits before abs, because the smallest 32-bit value has
            // no positive counterpart. Under hold it may pass the limit by one cycle's 1000 units
            // at most; automatic cycles are not held to this bound.
            QVERIFY(std::abs(std::int64_t(s.f)) <= std::max<std::int64_t>(s.fmax, 0) + 1000
                    || s.records[s.recordSelector].hold == 0);
        }
    }

    void stepTableFull()
    {
        // The table keeps pointing at these objects after the test returns, until init() releases
        // it, so they are static and not on the stack.
        static StepOutput outputs[33];
        for (int i = 0; i < 32; ++i)
            QCOMPARE(stepOutputTake(&outputs[i]), i);
        QCOMPARE(stepOutputTake(&outputs[32]), -1);
        // Calls with an index outside the table do nothing but switch both outputs off, and the
        // query answers -1. A block that got no place can therefore go on using its -1 without
        // checks of its own.
        for (int index : {-1, 32, 1000, INT_MIN}) {
            std::uint8_t open = 1, close = 1;
            stepOutputStep(index, &open, &close);
            QCOMPARE(int(open), 0);
            QCOMPARE(int(close), 0);
            stepOutputSetTick(index, 0.5f);
            stepOutputSetTiming(index, StepTiming{});
            stepOutputPutRecord(index, StepCycleRecord{});
            QCOMPARE(stepOutputRunByBlock(index), -1);
        }
        QCOMPARE(stepOutputTake(nullptr), -1);
    }

    // Every engineering load gives the table back: 32 takes per load, 40 loads.
    void tableGivenBackPerLoad()
    {
        static StepOutput outputs[32];
        // The load detection also keeps its state between tests. Reporting a cycle first makes the
        // next init the start of a new load, whatever ran before.
        contruCycleSeen();
        for (int load = 0; load < 40; ++load) {
            for (int number = 1; number <= 32; ++number) {
                // Init is reported before the take, as a real block would do it: the first number
                // of a new load empties the table. The later numbers must not, or their index
                // would fall back to 0 instead of number - 1.
                contruInitSeen(number);
                QCOMPARE(stepOutputTake(&outputs[number - 1]), number - 1);
            }
            if (load % 2)
                contruCycleSeen(); // a load that ran, or one that did not
        }
        for (int number = 1; number <= 32; ++number) {
            contruInitSeen(number);
            QCOMPARE(stepOutputTake(&outputs[number - 1]), number - 1);
        }
        // Within one load a 33rd user gets nothing; the inspection instance starts no load.
        StepOutput extra{};
        // Number 0 leaves the load as it is, so the table stays full. Number 33 is new within this
        // load and does not start another one either.
        contruInitSeen(0);
        QCOMPARE(stepOutputTake(&extra), -1);
        contruInitSeen(33);
        QCOMPARE(stepOutputTake(&extra), -1);
        // A repeated number starts a new load even without a cycle.
        contruInitSeen(33);
        QCOMPARE(stepOutputTake(&extra), 0);
    }

    // open and close per cycle against the numpy replay; manual moves travel
    // as far as they were written, within a pulse and the 110 % limit.
    void stepAgainstReplay()
    {
        struct Run {
            const char *name;
            float tick, tMot, band, hyst, tpMin;
            bool manual, pOnly;
            float increments; // amplitude of dY, percent
        };
        const Run runs[] = {
            {"manual moves", 0.1f, 60, 500, 2, 0.1f, true, false, 0},
            {"manual, short travel", 0.2f, 15, 200, 1, 0.5f, true, false, 0},
            {"automatic", 0.1f, 60, 500, 2, 0.1f, false, false, 0.4f},
            {"automatic, P only", 0.1f, 30, 100, 5, 0.3f, false, true, 6},
            {"automatic, long pulses", 0.05f, 120, 50, 0.5f, 2, false, false, 0.4f},
        };
        QJsonArray request;
        QVector<QVector<std::pair<int, int>>> ours;
        QVector<double> moved;
        QVector<float> units;
        for (const Run &run : runs) {
            StepOutput s{};
            // All five runs hold their places at the same time, as nothing is released between
            // them. Each has to work from its own entry.
            const int index = stepOutputTake(&s);
            QVERIFY(index >= 0);
            stepOutputSetTick(index, run.tick);
            stepOutputSetRunByBlock(index, true);
            Lcg noise{11};
            QJsonArray steps;
            QVector<std::pair<int, int>> out;
            double sum = 0;
            int running = 0;
            for (int i = 0; i < 3000; ++i) {
                StepCycleRecord r{};
                QJsonObject step;
                if (i == 0 || i == 1500) {
                    // The second timing, in the middle of the run, raises the shortest pulse by
                    // 0.1 s. It covers a change while the motor may be moving and while a rest is
                    // still stored.
                    const StepTiming t{run.tMot, run.band, run.hyst, run.tpMin + (i ? 0.1f : 0.0f), 1000};
                    stepOutputSetTiming(index, t);
                    step["timing"] = QJsonArray{t.tMot, t.band, t.hyst, t.tpMin, t.range};
                }
                r.hold = run.manual && !(i >= 2000 && i < 2100);
                // A move of at most 8 % takes no more than 48 cycles at 60 s and 0.1 s, so there
                // is time for it within the 150 cycles to the next one.
                if (run.manual && i % 150 == 7) {
                    r.manualChanged = 1;
                    r.manual = 8 * noise.next();
                    // The written sum and the measured travel both stop at cycle 2000. After that
                    // come 100 automatic cycles and the manual opening, which move the motor
                    // without any written value.
                    if (i < 2000)
                        sum += r.manual;
                }
                r.inkrement = run.manual && i >= 2500 && i < 2520;
                r.pOnly = run.pOnly;
                r.wx = 60 * std::sin(float(i) / 300);
                r.dy = run.manual ? 0 : run.increments * noise.next() + 0.05f * std::cos(float(i) / 50);
                r.pd = 3 * noise.next();
                stepOutputPutRecord(index, r);
                step["record"] = QJsonArray{r.inkrement, r.dekrement, r.pOnly, r.hold, r.manualChanged, r.wx,
                                            r.manual, r.dy, r.pd};
                steps.append(step);
                std::uint8_t open, close;
                stepOutputStep(index, &open, &close);
                out.append({open, close});
                if (i < 2000)
                    running += int(open) - int(close);
            }
            request.append(QJsonObject{{"tick", double(run.tick)}, {"steps", steps}});
            ours.append(out);
            // Opening cycles less closing cycles, times 1000 units, over the units per percent,
            // give the travel in percent: 60 cycles are 60 × 1000 / 6000 = 10 %.
            moved.append(double(running) * 1000 / double(s.n));
            units.append(s.n);
            // Manual moves: the travel equals what was written.
            if (run.manual) {
                // A rest shorter than the smallest pulse is not carried out, and the motor moves
                // in whole cycles. The allowance is one of each: with a shortest pulse of 2000
                // units, (1000 + 2000) / 6000 = 0.5 %.
                const double pulse = double(1000 + s.mp) / double(s.n);
                QVERIFY2(std::fabs(moved.last() - sum) <= pulse + 1e-3,
                         qPrintable(QStringLiteral("%1: travel %2 %, written %3 %").arg(QLatin1String(run.name))
                                        .arg(moved.last()).arg(sum)));
            }
        }
        QString error;
        const QJsonArray answer = runPeer("steppeer.py", QJsonObject{{"runs", request}}, &error).array();
        QVERIFY2(answer.size() == int(std::size(runs)), qPrintable(error));
        for (int k = 0; k < answer.size(); ++k) {
            const QJsonArray replay = answer.at(k).toArray();
            QCOMPARE(replay.size(), ours[k].size());
            int switching = 0;
            for (int i = 0; i < replay.size(); ++i) {
                const QJsonArray row = replay.at(i).toArray();
                QVERIFY2(row.at(0).toInt() == ours[k][i].first && row.at(1).toInt() == ours[k][i].second,
                         qPrintable(QStringLiteral("%1, cycle %2: (%3, %4), replay (%5, %6)")
                                        .arg(QLatin1String(runs[k].name)).arg(i)
                                        .arg(ours[k][i].first).arg(ours[k][i].second)
                                        .arg(row.at(0).toInt()).arg(row.at(1).toInt())));
                switching += ours[k][i].first + ours[k][i].second;
            }
            // The last replay row also carries the peer's units per percent. Comparing them shows
            // that both sides scaled the second timing alike, not merely that the outputs happened
            // to agree.
            QCOMPARE(float(replay.last().toArray().at(2).toDouble()), units[k]);
            // Two sides that never switch would agree as well, so each run has to show real
            // movement.
            QVERIFY2(switching > 20, runs[k].name);
        }
    }
};

ZEB_TEST_CLASS(TestContruControl)
#include "tst_contrucontrol.moc"
