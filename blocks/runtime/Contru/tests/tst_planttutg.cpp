// PLANTTUTG through the harness: equilibrium starts, the heating response
// against scipy.signal.dlsim and the continuous two-lag response, the dead
// time against a numpy ring, the Tu/Tg fit against scipy's inflection
// tangent, the motor, resets, refits, damaged parameters, and CONTRU's
// self-tuning closing the loop over the plant.

#include "blocklayout.h"
#include "blockharness.h"
#include "blockscontru.h"
#include "peerrun.h"
#include "plantmodel.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The values are the block's input numbers, so the order has to match the block's own; they go to
// the rig's wiring list and to connect().
enum In { InY1, InY2, InRes, InAv1, InAv2, InDisY, InDisX };
// Parameter numbers in block order. The writes, the limits query and the hidden checks all index
// with them, so a parameter inserted in the block shifts every later name here.
enum Par { PMotor, PTotT, PKp1, PTu1, PTg1, PKp2, PTu2, PTg2, POffs, PTm };
enum Out { OutPv, OutYp };

// Widens the samples into a JSON array for the Python peer, keeping their order, so that element i
// of the peer's answer can be compared with sample i.
QJsonArray jsonOf(const QVector<double> &v)
{
    QJsonArray a;
    for (double x : v)
        a.append(x);
    return a;
}

// The tolerance is relative but never drops below that of b = 1. With relative 1e-4, b = 1000
// allows 0.1 and b = 0.01 still allows 1e-4, which keeps values near zero comparable. A NaN on
// either side gives false.
bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b)); }

// Tu and Tg of continuous two-lag step responses by their inflection tangents.
QVector<QPair<double, double>> tangentsOf(const QVector<QPair<double, double>> &lags, QString *error)
{
    QJsonArray pairs;
    for (const auto &l : lags)
        pairs.append(QJsonArray{l.first, l.second});
    // All lag pairs go over in one peer run and come back in the same order. If the reply holds no
    // tangents array the list ends up empty, so callers check its size first and print the error
    // text.
    const QJsonArray t = runPeer("plantpeer.py", {{"kind", "tangents"}, {"lags", pairs}}, error).object()["tangents"].toArray();
    QVector<QPair<double, double>> out;
    for (const QJsonValue &v : t)
        out << qMakePair(v[0].toDouble(), v[1].toDouble());
    return out;
}

} // namespace

// Qt Test runs the private slots in order of declaration and feeds a slot from the one with the
// same name plus _data. The helpers above the slots section are therefore not run as tests.
// QCOMPARE on float and double is a relative comparison, about 1e-5 and 1e-12, and against 0 it
// demands exactly 0.
class TestPlantTuTg : public QObject
{
    Q_OBJECT

    BlockHarness m_h;
    // Declared after the harness, so it is destroyed before the harness it was built on.
    std::unique_ptr<SignalRig> m_rig;

    // The default of 1 fits the tests where the plant is the only or first block laid out;
    // closedLoopTuning lays it out second and asks for 2.
    PlantInstance *plant(int number = 1) const { return m_h.instanceAs<PlantInstance>(number); }
    // Writes the way an operator's tool does while the block runs. Tests use it to see the
    // reactions to a change: paramsChanged for a refit, reset for a new Motor, and nothing for an
    // equal value.
    void toolWrite(int index, double value) { m_h.write(1, BlockClassParameter, index, value, BlockHarness::Tool); }

    // Lays out a plant with signal sources on the listed inputs and sets parameters before the
    // caller runs init(), so the initialisation already works with them. It returns a bool because
    // a failed QVERIFY leaves only the function it stands in; the caller has to wrap the call in
    // its own QVERIFY.
    bool rig(const QVector<int> &wired, const QVector<QPair<int, double>> &parameters = {})
    {
        m_rig.reset(new SignalRig(m_h, PlantTuTgType, wired));
        if (!m_rig->ok())
            return false;
        for (const auto &p : parameters)
            m_rig->parameter(p.first, p.second);
        return true;
    }

private slots:
    // Runs once before everything else. If a library fails to load here, Qt Test skips all test
    // functions instead of letting each fail on a missing block type.
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksContru.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // Word 4 is the cycle time in ms, so 100 gives the 0.1 s used in every calculation below. It
    // is set before each test and each data row because damagedValues changes it.
    void init() { m_h.setSystemWord32(4, 100); }

    // Defaults with nothing wired: Pv is the offset from the first cycle on.
    void defaultsUnconnected()
    {
        QVERIFY(m_h.layout({PlantTuTgType}));
        m_h.initAll();
        // The initialisation leaves both requests pending. The first cycle serves them, which is
        // why they are 0 after the loop.
        QCOMPARE(plant()->reset, std::int16_t(1));
        QCOMPARE(plant()->paramsChanged, std::uint8_t(1));
        for (int i = 0; i < 50; ++i) {
            m_h.cycle();
            QCOMPARE(plant()->outPv, 20.0f);
            QCOMPARE(plant()->pv, 20.0f);
            QCOMPARE(plant()->xeff, 20.0f);
            QCOMPARE(plant()->outYp, 0.0f);
        }
        QCOMPARE(plant()->reset, std::int16_t(0));
        QCOMPARE(plant()->paramsChanged, std::uint8_t(0));
        // The floor of 1 s does not touch the defaults' fit.
        const LagFit f = plantFit(30, 600);
        QCOMPARE(plant()->model.heat.t1, f.t1);
        QCOMPARE(plant()->model.heat.t2, f.t2);
    }

    // y1 from the second cycle: the heating branch against dlsim of the lag
    // recurrences and against the continuous response; Xeff leads Pv by TotT.
    void heatingAgainstScipy_data()
    {
        // The expected delay is TotT over the cycle time, cut to whole cycles. 0.1f lies slightly
        // above 0.1, so 10 s gives 99 cycles and not 100.
        QTest::addColumn<double>("totT");
        QTest::addColumn<int>("delay");
        QTest::newRow("no dead time") << 0.0 << 0;
        QTest::newRow("10 s") << 10.0 << 99; // 10 / 0.1f = 99.99999985
        QTest::newRow("19.9 s") << 19.9 << 198; // 198.99999
    }
    void heatingAgainstScipy()
    {
        QFETCH(double, totT);
        QFETCH(int, delay);
        QVERIFY(rig({InY1}, {{PTotT, totT}}));
        m_rig->init();
        // This cycle uses up the pending reset with y1 at 0. Were y1 set first, the reset would
        // start the lags at the equilibrium for 100 % and there would be no rise to compare.
        m_rig->cycle();
        m_rig->set(InY1, 1);
        QVector<double> u, x1, x2, xeff, pv;
        // 15000 cycles are 1500 s, two and a half times the default Tg of 600 s, so the response
        // gets close to its end value.
        for (int i = 0; i < 15000; ++i) {
            m_rig->cycle();
            u << 100;
            x1 << plant()->x11;
            x2 << plant()->x12;
            xeff << plant()->xeff;
            pv << m_rig->out(OutPv);
            // With y2 at 0 the other branch must stay exactly at rest, so Xeff shows the heating
            // branch alone.
            QCOMPARE(plant()->x21, 0.0f);
            QCOMPARE(plant()->yeff1, 100.0f);
        }
        const LagBranch &heat = plant()->model.heat;
        QString error;
        // The peer gets the model's own fitted T1 and T2, so this checks the recurrences and not
        // the fit. The cycle time is passed as 0.1f so that both sides compute with the same
        // slightly rounded value.
        const QJsonObject want = runPeer("plantpeer.py",
                                         {{"kind", "lags"}, {"t1", heat.t1}, {"t2", heat.t2}, {"gain", 10}, {"dt", 0.1f},
                                          {"u", jsonOf(u)}},
                                         &error).object();
        QVERIFY2(want["y"].toArray().size() == u.size(), qPrintable(error));
        for (int i = 0; i < u.size(); ++i) {
            QVERIFY2(near(x1[i], want["x1"].toArray()[i].toDouble(), 1e-4), qPrintable(QString::number(i)));
            QVERIFY2(near(x2[i], want["x2"].toArray()[i].toDouble(), 1e-4), qPrintable(QString::number(i)));
            QVERIFY2(near(xeff[i] - 20, want["y"].toArray()[i].toDouble(), 1e-4), qPrintable(QString::number(i)));
            // The discrete recurrence only approximates the continuous response, so the limit is
            // an absolute 10, which is 1 % of the end value of 10 * 100 = 1000.
            QVERIFY2(std::fabs(xeff[i] - 20 - want["continuous"].toArray()[i].toDouble()) <= 10,
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(i).arg(xeff[i] - 20)
                                    .arg(want["continuous"].toArray()[i].toDouble())));
            // Before the delay has passed, Pv holds the equilibrium of 20. With delay 99, sample
            // 98 is still 20 and sample 99 equals Xeff of sample 0.
            QCOMPARE(pv[i], i >= delay ? xeff[i - delay] : 20.0);
        }
        // Two lags in series cannot overshoot, so a step up must never make Xeff fall.
        for (int i = 1; i < xeff.size(); ++i)
            QVERIFY(xeff[i] >= xeff[i - 1]);
        // The end value is the offset 20 plus 1000, approached from below.
        QVERIFY(xeff.last() > 900 && xeff.last() < 1020);
    }

    // TotT 50 s: n 499, so decimation 3 and write index 166; Pv against a
    // numpy ring, changing every third cycle only.
    void deadTimeRing()
    {
        QVERIFY(rig({InY1}, {{PTotT, 50}}));
        m_rig->init();
        const DeadTimeLine &line = plant()->model.line;
        QCOMPARE(line.decimation, 3);
        QCOMPARE(line.writeIndex, 166);
        QCOMPARE(line.readIndex, 0);
        QVector<double> sums, pv;
        m_rig->cycle();
        // The equilibrium sum from before the step goes first and has no partner in pv. The peer
        // thus gets 3001 sums and has to return 3000 values.
        sums << plant()->model.sum;
        m_rig->set(InY1, 1);
        for (int i = 0; i < 3000; ++i) {
            m_rig->cycle();
            sums << plant()->model.sum;
            pv << m_rig->out(OutPv);
        }
        QString error;
        const QJsonObject want = runPeer("plantpeer.py",
                                         {{"kind", "ring"}, {"dt", 0.1f}, {"totT", 50}, {"offs", 20}, {"sum", jsonOf(sums)}},
                                         &error).object();
        QVERIFY2(want["pv"].toArray().size() == pv.size(), qPrintable(error));
        QCOMPARE(want["n"].toInt(), 166);
        QCOMPARE(want["decimation"].toInt(), 3);
        int lastChange = -1;
        for (int i = 0; i < pv.size(); ++i) {
            // The tolerance for doubles is far finer than the resolution of a float, so the peer
            // has to reproduce the block's single precision values, not just come close.
            QCOMPARE(pv[i], want["pv"].toArray()[i].toDouble());
            if (i > 0 && pv[i] != pv[i - 1]) {
                // The first change has no predecessor and only sets the mark. From then on a gap
                // of 1 or 2 would mean a slot was read too early, and a gap of 6 that a new slot
                // repeated the old value.
                if (lastChange >= 0)
                    QCOMPARE(i - lastChange, 3);
                lastChange = i;
            }
        }
        // The first group of three ends two cycles after the step and is
        // read 166 slots of three cycles later.
        int first = 0;
        while (pv[first] == 20.0)
            ++first;
        QCOMPARE(first, 2 + 166 * 3);
    }

    // The fit: scipy's inflection tangent of the fitted lags gives back Tu
    // and Tg within 1 % for Tu/Tg from 0.02 to 0.1.
    void fitGivesTuTg()
    {
        const QVector<QPair<float, float>> cases{{30, 300}, {30, 600}, {12, 200}, {20, 1000}, {100, 1000},
                                                 {50, 2500}, {999.9f, 9999}, {1, 50}, {7.5f, 100}, {200, 5000}};
        QVector<QPair<double, double>> lags;
        for (const auto &c : cases) {
            const LagFit f = plantFit(c.first, c.second);
            lags << qMakePair(double(f.t1), double(f.t2));
        }
        QString error;
        const QVector<QPair<double, double>> got = tangentsOf(lags, &error);
        QVERIFY2(got.size() == cases.size(), qPrintable(error));
        for (int i = 0; i < cases.size(); ++i) {
            const double tu = cases[i].first, tg = cases[i].second;
            // Both limits are relative to the wanted value: for 30/600, Tu may be off by 0.3 s and
            // Tg by 6 s.
            QVERIFY2(std::fabs(got[i].first - tu) <= 0.01 * tu && std::fabs(got[i].second - tg) <= 0.01 * tg,
                     qPrintable(QStringLiteral("%1/%2: %3/%4").arg(tu).arg(tg).arg(got[i].first).arg(got[i].second)));
        }
    }

    // Over the parameters' whole range neither bisection needs its guard.
    void fitSweep()
    {
        int worst = 0;
        for (int i = 0; i <= 40; ++i) {
            // The steps are geometric, so small Tu are covered as densely as large ones: i = 0
            // gives 1, i = 20 about 31.6 and i = 40 gives 999.9. The minimum stops rounding from
            // passing the upper limit.
            const float tu = std::min(999.9f, float(std::pow(999.9, i / 40.0)));
            for (int j = 0; j <= 40; ++j) {
                // For each Tu, Tg runs geometrically from ten times Tu up to 9999.9, the range the
                // block keeps when it raises Tg.
                const float tg = std::min(9999.9f, float(10 * tu * std::pow(9999.9 / (10 * tu), j / 40.0)));
                if (tg < 10 * tu)
                    continue;
                const LagFit f = plantFit(tu, tg);
                // 200 halvings is the guard that ends a bisection by force, so staying under it
                // shows that the search ended by itself.
                QVERIFY2(f.shapeHalvings < 200 && f.scaleHalvings < 200, qPrintable(QStringLiteral("%1/%2").arg(tu).arg(tg)));
                QVERIFY(std::isfinite(f.t1) && std::isfinite(f.t2) && f.t1 > 0 && f.t2 > f.t1);
                worst = std::max({worst, f.shapeHalvings, f.scaleHalvings});
            }
        }
        // Much stricter than the guard: a fit that gets slower shows up here long before it
        // reaches 200.
        QVERIFY(worst < 60);
    }

    // The initialisation raises T1 and T2 to 1 s; a refit does not.
    void floorOnlyAtInit()
    {
        // The smallest Tu with the largest Tg makes a first lag shorter than 1 s, the case where
        // the floor acts.
        QVERIFY(rig({}, {{PTu1, 1}, {PTg1, 9999.9}}));
        m_rig->init();
        QCOMPARE(plant()->model.heat.t1, 1.0f);
        m_rig->cycle();
        // The smallest visible change of Tg is enough to request a refit, since an equal value
        // would not, and it leaves T1 practically where the unfloored fit puts it.
        toolWrite(PTg1, 9999.8);
        m_rig->cycle();
        QCOMPARE(plant()->model.heat.t1, plantFit(1, 9999.8f).t1);
        QVERIFY(plant()->model.heat.t1 < 1.0f);
    }

    // Tu beyond a tenth of Tg raises Tg; the refit keeps the states.
    void tuRaisesTg()
    {
        QVERIFY(rig({InY1}));
        m_rig->init();
        m_rig->cycle();
        m_rig->set(InY1, 1);
        m_rig->cycle(100);
        // Taken 10 s into the rise, while the state is still moving, so that a kept state can be
        // told from a reset one.
        const float x11 = plant()->x11;
        toolWrite(PTu1, 100);
        // Ten times the new Tu of 100 is above the default Tg of 600, so the write itself raises
        // Tg, before any cycle has run.
        QCOMPARE(plant()->p.tg1, 1000.0f);
        QCOMPARE(plant()->paramsChanged, std::uint8_t(1));
        // The lower limit shown for Tg follows Tu in the same way, so a tool cannot offer a Tg the
        // block would have to raise.
        BlockHarness::Limits l = m_h.limits(1, BlockClassParameter, PTg1);
        QVERIFY(l.fromFunction);
        QCOMPARE(float(l.min), 1000.0f);
        QCOMPARE(float(l.max), 9999.9f);
        m_rig->cycle();
        const LagFit f = plantFit(100, 1000);
        QCOMPARE(plant()->model.heat.t1, f.t1);
        QCOMPARE(plant()->model.heat.t2, f.t2);
        // One cycle of 0.1 s moves x11 by a fraction of a unit. A reset would have put it at 100,
        // the equilibrium for y1 switched on.
        QVERIFY(plant()->x11 > x11 && plant()->x11 < x11 + 1);

        toolWrite(PTu1, 50); // 0.05: Tg stays
        QCOMPARE(plant()->p.tg1, 1000.0f);
        toolWrite(PKp1, 20);
        // One cycle takes up both the new Tu and the new gain, since the two writes share a single
        // request.
        m_rig->cycle();
        QCOMPARE(plant()->model.heat.gain, 20.0f);
        QCOMPARE(plant()->model.heat.t1, plantFit(50, 1000).t1);
        toolWrite(PKp1, 20); // unchanged: no refit
        QCOMPARE(plant()->paramsChanged, std::uint8_t(0));
    }

    // A refit re-indexes the dead time without refilling the ring.
    void refitReindexes()
    {
        QVERIFY(rig({InY1}, {{PTotT, 5}}));
        m_rig->init();
        m_rig->cycle();
        m_rig->set(InY1, 1);
        m_rig->cycle(300);
        // Read before the change because the new line starts reading at slot 0. With decimation 2
        // the single cycle after the change fills only half a group, as the counter of 1 shows.
        const float slot0 = plant()->model.line.ring[0];
        toolWrite(PTotT, 30); // 299 cycles: decimation 2, n 149
        m_rig->cycle();
        const DeadTimeLine &line = plant()->model.line;
        QCOMPARE(line.decimation, 2);
        QCOMPARE(line.writeIndex, 149);
        QCOMPARE(line.readIndex, 0);
        QCOMPARE(line.counter, 1);
        // The slot now read holds what the old line wrote there: no refill.
        QVERIFY(slot0 != plant()->model.line.ring[5]);
        // The ring stores the sum without the offset; the 20 is added after reading.
        QCOMPARE(plant()->outPv, slot0 + 20);
    }

    // The motor: Tm 60 s from the laid-out defaults, 100/600 % a cycle.
    void motor()
    {
        QVERIFY(rig({InY1, InY2, InAv1, InAv2}, {{PMotor, 1}}));
        QCOMPARE(plant()->p.tm, 60.0f);
        QVERIFY(m_h.hidden(1, BlockClassParameter, PKp2));
        QVERIFY(!m_h.hidden(1, BlockClassParameter, PTm));
        // Both Av inputs are set to show that they have no effect with the motor on: below, yeff1
        // must equal the motor position alone.
        m_rig->set(InAv1, 50);
        m_rig->set(InAv2, 50);
        m_rig->init();
        // No cycle runs between init and this, so the first cycle already counts as a step and the
        // position after cycle k is k steps.
        m_rig->set(InY1, 1);
        // About 0.1667 % a cycle, so 100 % is reached at k = 600 and the last 100 cycles test the
        // upper stop.
        const float step = 100 * 0.1f / 60;
        for (int k = 1; k <= 700; ++k) {
            m_rig->cycle();
            const float expected = std::min(100.0f, k * step);
            QVERIFY2(std::fabs(plant()->outYp - expected) <= 1e-3f, qPrintable(QString::number(k)));
            QCOMPARE(plant()->yp, plant()->outYp);
            QCOMPARE(plant()->yeff1, plant()->outYp);
            QCOMPARE(plant()->yeff2, 0.0f);
        }
        QCOMPARE(plant()->outYp, 100.0f);
        m_rig->set(InY2, 1); // both: stands
        m_rig->cycle(10);
        QCOMPARE(plant()->outYp, 100.0f);
        m_rig->set(InY1, 0);
        // Only y2 is on now and drives the motor down: 60 cycles of 0.1667 % are 10 %, from 100 to
        // 90.
        m_rig->cycle(60);
        QVERIFY(std::fabs(plant()->outYp - 90) <= 1e-3);
        // 540 cycles would do for the remaining 90 %; the other 60 test the lower stop.
        m_rig->cycle(600);
        QCOMPARE(plant()->outYp, 0.0f);
    }

    // A changed Motor resets the model at the next cycle.
    void motorChangeResets()
    {
        QVERIFY(rig({InY1}));
        m_rig->init();
        m_rig->cycle();
        m_rig->set(InY1, 1);
        m_rig->cycle(200);
        // Pv must have left its start value, otherwise the return to an equilibrium further down
        // would prove nothing.
        QVERIFY(plant()->outPv > 21);
        toolWrite(PMotor, 0); // unchanged: nothing
        QCOMPARE(plant()->reset, std::int16_t(0));
        toolWrite(PMotor, 1);
        QCOMPARE(plant()->reset, std::int16_t(1));
        QVERIFY(m_h.hidden(1, BlockClassParameter, PTu2));
        m_rig->cycle();
        QCOMPARE(plant()->reset, std::int16_t(0));
        // The motor restarts at 0 and, with y1 still on, makes one step in the reset cycle. The
        // lag states take that position at once, so Pv is 20 + 10 * 0.1667 = 21.67.
        const float position = 100 * 0.1f / 60;
        QCOMPARE(plant()->outYp, position);
        QCOMPARE(plant()->x11, position);
        QCOMPARE(plant()->x12, position);
        QCOMPARE(plant()->outPv, 20 + 10 * position);
    }

    // Res held: every cycle starts from the equilibrium of the inputs.
    void resetInput()
    {
        QVERIFY(rig({InY1, InY2, InRes, InAv1, InAv2, InDisY, InDisX}));
        m_rig->init();
        m_rig->set(InRes, 1);
        m_rig->set(InY1, 1);
        m_rig->set(InY2, 1);
        m_rig->set(InAv1, 10);
        m_rig->set(InDisY, 5);
        m_rig->set(InAv2, 20);
        m_rig->set(InDisX, 3);
        for (int i = 0; i < 5; ++i) {
            m_rig->cycle();
            // 100 from y1, 10 from Av1 and 5 from DisY. The cooling side has 100 and 20 with the
            // sign turned, and DisY does not enter there.
            QCOMPARE(plant()->yeff1, 115.0f);
            QCOMPARE(plant()->yeff2, -120.0f);
            QCOMPARE(plant()->x22, -120.0f);
            // 20 + 10 * 115 - 10 * 120 = -30. DisX is added behind Xeff, so only Pv shows its 3.
            QCOMPARE(plant()->xeff, -30.0f);
            QCOMPARE(plant()->outPv, -27.0f);
        }
        m_rig->set(InRes, 0);
        m_rig->set(InAv1, 30);
        // Without Res the higher Av1 acts through the lags, so Pv only starts to climb; a further
        // reset would have jumped by 10 * 20 = 200.
        m_rig->cycle();
        QVERIFY(plant()->outPv > -27.0f);
    }

    // Damaged parameters and cycle times: the fit ends, the ring's indices
    // stay inside it, and nothing hangs or overflows.
    void damagedValues_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("cycleTime");
        const double nan = std::nan("");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("TotT -5") << int(PTotT) << -5.0 << 100;
        QTest::newRow("TotT NaN") << int(PTotT) << nan << 100;
        QTest::newRow("TotT 1e30") << int(PTotT) << 1e30 << 100;
        QTest::newRow("TotT inf") << int(PTotT) << inf << 100;
        // About 500000 cycles of delay, far more than one slot per cycle could hold, so the
        // decimation has to grow to keep the indices in the ring.
        QTest::newRow("TotT 999.9 at 2 ms") << int(PTotT) << 999.9 << 2;
        // A cycle time of 0 makes the number of delay cycles a division by zero.
        QTest::newRow("TotT 50 at 0 ms") << int(PTotT) << 50.0 << 0;
        QTest::newRow("tu1 NaN") << int(PTu1) << nan << 100;
        QTest::newRow("tu1 0") << int(PTu1) << 0.0 << 100;
        QTest::newRow("tu1 -3") << int(PTu1) << -3.0 << 100;
        QTest::newRow("tg1 0") << int(PTg1) << 0.0 << 100;
        QTest::newRow("tg1 inf") << int(PTg1) << inf << 100;
        QTest::newRow("Tm 0 with motor") << int(PTm) << 0.0 << 100;
        QTest::newRow("Tm NaN with motor") << int(PTm) << nan << 100;
    }
    void damagedValues()
    {
        QFETCH(int, parameter);
        QFETCH(double, value);
        QFETCH(int, cycleTime);
        // Has to come before the rig is initialised, and replaces the 100 ms that init() has just
        // set for this row.
        m_h.setSystemWord32(4, quint32(cycleTime));
        // The motor is switched on only for the Tm rows, because Tm matters only with it.
        QVERIFY(rig({InY1}, {{parameter, value}, {PMotor, parameter == PTm ? 1.0 : 0.0}}));
        m_rig->init();
        for (int i = 0; i < 300; ++i) {
            if (i == 150)
                plant()->paramsChanged = 1; // a refit with the damaged value
            m_rig->set(InY1, i > 10);
            m_rig->cycle();
            const DeadTimeLine &line = plant()->model.line;
            QVERIFY(line.readIndex >= 0 && line.readIndex < PlantRingSize);
            QVERIFY(line.writeIndex >= 0 && line.writeIndex < PlantRingSize);
            QVERIFY(line.decimation >= 1);
            const float yp = plant()->outYp;
            // A NaN position fails both comparisons, so this also shows that a damaged Tm does not
            // reach the output as NaN.
            QVERIFY(yp >= 0 && yp <= 100);
        }
        const LagFit f = plantFit(plant()->p.tu1, plant()->p.tg1);
        // Reaching the guard is allowed here, unlike in fitSweep: for damaged values it is enough
        // that the search ends.
        QVERIFY(f.shapeHalvings <= 200 && f.scaleHalvings <= 200);
    }

    // CONTRU (two-point, setpoint 600) tunes itself on the plant's defaults:
    // the heating test finishes and finds the branch's delay time.
    void closedLoopTuning_data()
    {
        QTest::addColumn<double>("totT");
        QTest::newRow("defaults") << 0.0;
        QTest::newRow("dead time 20 s") << 20.0;
    }
    void closedLoopTuning()
    {
        QFETCH(double, totT);
        // The layout order gives the numbers: CONTRU is 1 and the plant is 2 in all calls below.
        QVERIFY(m_h.layout({ContruType, PlantTuTgType}));
        QVERIFY(m_h.write(2, BlockClassParameter, PTotT, totT));
        QVERIFY(m_h.connect(1, 6, 2, OutPv)); // CONTRU Pv
        QVERIFY(m_h.connect(2, InY1, 1, 0));  // its Y1 heats
        QVERIFY(m_h.write(1, BlockClassParameter, 26, 600)); // SpUser
        m_h.initAll();
        const ContruInstance *c = m_h.instanceAs<ContruInstance>(1);
        m_h.write(1, BlockClassVariable, 1, 1); // Man
        int cycles = 0;
        // The bound of 60000 cycles is 6000 s of plant time, so a tuning that never finishes fails
        // with its state instead of hanging.
        for (; cycles < 60000; ++cycles) {
            m_h.cycle();
            if (cycles == 1)
                m_h.write(1, BlockClassVariable, 3, 1); // TuneStart
            // The first cycles are left out so that the loop cannot end before the start command,
            // written after the second cycle, has had time to act.
            if (cycles > 10 && c->tuneState == 10 && c->isCState == 0)
                break;
        }
        QVERIFY2(cycles < 60000, qPrintable(QStringLiteral("state %1").arg(c->tuneState)));
        QCOMPARE(c->msgHeat, std::int16_t(1));
        const LagBranch &heat = plant(2)->model.heat;
        QString error;
        const QVector<QPair<double, double>> tangent = tangentsOf({{heat.t1, heat.t2}}, &error);
        QVERIFY2(tangent.size() == 1, qPrintable(error));
        // The controller sees the dead time and the lags' delay as one. With TotT 20 and a tangent
        // Tu near 30 it should find about 50, give or take 7.5.
        const double expected = plant(2)->p.totT + tangent[0].first;
        QVERIFY2(std::fabs(c->tuHeat - expected) <= 0.15 * expected,
                 qPrintable(QStringLiteral("TuHeat %1 against %2").arg(c->tuHeat).arg(expected)));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it.
ZEB_TEST_CLASS(TestPlantTuTg)
#include "tst_planttutg.moc"
