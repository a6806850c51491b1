// CONTRU2 at block level through the harness: process value functions,
// ramp, sensor-fail output, gain scheduling by input signal, override
// limit, the states 7 and 8 with their stop reasons, the return to
// automatic over three cycles, tracking and the 80-byte record.

#include "blockharness.h"
#include "blockscontru.h"
#include "contru2block.h"
#include "peerrun.h"
#include "signalrig.h"
#include "twolag.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

enum In {
    InOff, InMan, InManY2, InManExt, InSpInt, InSp2, InBoost, InRtStart, InRtStop, InRtOff, InSpTrack, InPvFail,
    InSpFail, InYpFail, InDOvcP, InDOvcM, InPiP, InPv1, InPv2, InPv3, InSpExt, InSpTarg, InYp, InYext, InOvcP,
    InOvcM, InParNo, InLevel,
};
enum Out {
    OutY1, OutY2, OutOff, OutMan, OutManY2, OutManExt, OutSpInt, OutSp2, OutFail, OutYPid, OutYAna1, OutYAna2,
    OutSpEff, OutXwEff, OutXEff, OutSpTarg, OutParNo,
};

bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b)); }

} // namespace

class TestContru2 : public QObject
{
    Q_OBJECT

    BlockHarness m_h;
    std::unique_ptr<SignalRig> m_rig;

    Contru2Instance *block() const { return m_h.instanceAs<Contru2Instance>(1); }
    double out(int index) const { return m_h.value(1, BlockClassOutput, index); }

    bool rig(const QVector<int> &wired)
    {
        m_rig.reset(new SignalRig(m_h, Contru2Type, wired));
        return m_rig->ok();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksContru.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    void init() { m_h.systemArea()->nvAvailable = 0; }

    // CType 1: x = Pv1 / Pv2; setpoint 2.5 makes the PID drive Pv1 towards 62.5.
    void ratio()
    {
        QVERIFY(rig({InPv1, InPv2}));
        block()->p.cType = 1;
        block()->p.spUser = 2.5f;
        m_rig->set(InPv1, 50);
        m_rig->set(InPv2, 25);
        m_rig->init();
        m_rig->cycle(3);
        QVERIFY(near(out(OutXEff), 2.0, 1e-6));
        QVERIFY(near(block()->isPv, 2.0, 1e-6));
        QVERIFY(near(out(OutSpEff), 2.5, 1e-6));
        QVERIFY(near(block()->core.w, 62.5, 1e-6));
        QVERIFY(near(block()->core.x, 50, 1e-6));
        QVERIFY(near(out(OutXwEff), -0.5, 1e-6));
        QVERIFY(out(OutYPid) > 0);
        // Pv2 0: the divisor is 1e-6.
        m_rig->set(InPv2, 0);
        m_rig->cycle();
        QVERIFY(near(out(OutXEff), 5e7, 1e-6));
    }

    // RtPos 60 per minute: the effective setpoint rises 0.1 per cycle with Is_SpRate 1.
    void ramp()
    {
        QVERIFY(rig({InPv1}));
        block()->p.rtPos = 60;
        m_rig->init();
        m_rig->cycle(2);
        m_h.write(1, BlockClassVariable, 31, 100, BlockHarness::Tool); // Sp
        QCOMPARE(block()->sp, 100.0f);
        for (int i = 1; i <= 50; ++i) {
            m_rig->cycle();
            QVERIFY2(near(out(OutSpEff), 0.1 * i, 1e-4), qPrintable(QString::number(out(OutSpEff))));
            QCOMPARE(block()->isSpRate, std::int16_t(1));
        }
        block()->spRtStop = 1;
        m_rig->cycle(10);
        QVERIFY(near(out(OutSpEff), 5.0, 1e-4));
    }

    // Cfail Y2 with Y2 30 and PvFail: state 4 with output 30.
    void failOutputY2()
    {
        QVERIFY(rig({InPv1, InPvFail}));
        block()->p.cfail = 3;
        block()->p.y2 = 30;
        m_rig->init();
        m_rig->cycle(3);
        m_rig->set(InPvFail, 1);
        m_rig->cycle(3);
        QCOMPARE(block()->isCState, std::int16_t(4));
        QCOMPARE(out(OutYPid), 30.0);
        QCOMPARE(out(OutFail), 1.0);
    }

    // InpSig with ParNo open and request 3: set 3 runs, output ParNo 3.
    void scheduleByRequest()
    {
        QVERIFY(rig({InPv1}));
        block()->p.gadapMode = 2;
        block()->p.sets[1].pbHeat = 123;
        m_rig->init();
        block()->parNo = 3;
        m_rig->cycle(2);
        QCOMPARE(out(OutParNo), 3.0);
        QCOMPARE(block()->parNo, std::int16_t(3));
        QCOMPARE(block()->core.s.pb1, 123.0f);
        QCOMPARE(block()->stage.pid.pbHeat, 123.0f);
    }

    // Covc OvcP with input OvcP 60: the output never exceeds 60 %.
    void overrideLimit()
    {
        QVERIFY(rig({InPv1, InOvcP}));
        block()->p.covc = 1;
        block()->p.spUser = 500;
        m_rig->set(InOvcP, 60);
        m_rig->init();
        double highest = 0;
        for (int i = 0; i < 300; ++i) {
            m_rig->cycle();
            highest = std::max(highest, out(OutYPid));
        }
        QCOMPARE(highest, 60.0);
    }

    // States 7 and 8 end tuning with reasons 5 and 6; 8 takes input Yext.
    void tuningEndsInSevenAndEight_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("reason");
        QTest::newRow("ManExt") << int(InManExt) << 8 << 6;
        QTest::newRow("ManY2") << int(InManY2) << 7 << 5;
    }
    void tuningEndsInSevenAndEight()
    {
        QFETCH(int, input);
        QFETCH(int, state);
        QFETCH(int, reason);
        QVERIFY(rig({InPv1, input, InYext}));
        block()->p.spUser = 500;
        block()->p.y2 = 25;
        m_rig->set(InYext, 42);
        m_rig->init();
        m_rig->cycle(2);
        block()->tuneStart = 1;
        m_rig->cycle(5);
        QCOMPARE(block()->isCState, std::int16_t(1));
        m_rig->set(input, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(3));
        QCOMPARE(int(block()->core.stopReason), reason);
        m_rig->cycle();
        QCOMPARE(int(block()->isCState), state);
        m_rig->cycle();
        QCOMPARE(out(OutYPid), state == 8 ? 42.0 : 25.0);
        QCOMPARE(out(state == 8 ? OutManExt : OutManY2), 1.0);
    }

    // Off released: the state stays two cycles, then automatic, and the
    // ramp restarts from the process value.
    void returnOverThreeCycles()
    {
        QVERIFY(rig({InPv1}));
        block()->p.rtPos = 60;
        block()->p.spUser = 100;
        m_rig->set(InPv1, 20);
        m_rig->init();
        m_rig->cycle(5);
        block()->off = 1;
        m_rig->cycle(3);
        QCOMPARE(block()->isCState, std::int16_t(6));
        block()->off = 0;
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(6));
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(6));
        QVERIFY(near(out(OutSpEff), 20.1, 1e-4)); // restarted from x
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(0));
    }

    // TrackPv: the internal setpoint takes over at x and reaches SpUser.
    void trackingWritesSpUser()
    {
        QVERIFY(rig({InPv1, InSpExt}));
        block()->p.spTrack = 2;
        m_rig->set(InPv1, 42);
        m_rig->set(InSpExt, 10);
        m_rig->init();
        block()->spTrack = 1;
        m_rig->cycle(2);
        QCOMPARE(out(OutSpEff), 10.0);
        block()->header.changed = 0;
        block()->spExt = 1;
        m_rig->cycle();
        QCOMPARE(block()->p.spUser, 42.0f);
        QCOMPARE(block()->sp, 42.0f);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
    }

    // States 7 and 8 by priority: Off, Ext, Y2m, Man, Fail.
    void priority_data()
    {
        QTest::addColumn<QVector<int>>("inputs");
        QTest::addColumn<int>("state");
        QTest::newRow("off beats all") << QVector<int>{InOff, InManExt, InManY2, InMan, InPvFail} << 6;
        QTest::newRow("external beats Y2") << QVector<int>{InManExt, InManY2, InMan, InPvFail} << 8;
        QTest::newRow("Y2 beats manual") << QVector<int>{InManY2, InMan, InPvFail} << 7;
        QTest::newRow("manual beats fail") << QVector<int>{InMan, InPvFail} << 5;
        QTest::newRow("fail") << QVector<int>{InPvFail} << 4;
    }
    void priority()
    {
        QFETCH(QVector<int>, inputs);
        QFETCH(int, state);
        QVERIFY(rig({InPv1, InOff, InMan, InManY2, InManExt, InPvFail}));
        m_rig->init();
        m_rig->cycle(2);
        for (int input : inputs)
            m_rig->set(input, 1);
        m_rig->cycle();
        QCOMPARE(int(block()->isCState), state);
        // The same from the restored start: the initial state takes the priority too.
        QVERIFY(rig({InPv1, InOff, InMan, InManY2, InManExt, InPvFail}));
        for (int input : inputs)
            m_rig->set(input, 1);
        m_rig->init();
        QCOMPARE(int(block()->isCState), state == 4 ? 0 : state);
    }

    // Start-up on the two-lag plant (checked against scipy's dlsim): the
    // setpoint is StrtSp and the output at most StrtY until x reaches
    // 94..95; 95 is held StrtTime minutes, then the setpoint is 200.
    void startUpOnPlant()
    {
        QVERIFY(rig({InPv1}));
        block()->p.startUp = 1;
        block()->p.strtSp = 95;
        block()->p.strtY = 20;
        block()->p.strtTime = 1;
        block()->p.spUser = 200;
        m_rig->init();
        TwoLag plant;
        QVector<double> u, x;
        int reached = -1, released = -1;
        for (int i = 0; i < 12000 && released < 0; ++i) {
            m_rig->set(InPv1, plant.x2);
            x << plant.x2;
            m_rig->cycle();
            const double y = out(OutYPid);
            u << y;
            plant.step(y);
            if (i > 0 && reached < 0) {
                QCOMPARE(out(OutSpEff), 95.0);
                QVERIFY2(y <= 20, qPrintable(QStringLiteral("cycle %1: %2").arg(i).arg(y)));
                if (block()->extra.chain.startPhase == 2) {
                    reached = i;
                    QVERIFY(plant.x2 >= 93.9 && plant.x2 <= 95.1);
                }
            }
            if (reached >= 0 && out(OutSpEff) == 200)
                released = i;
        }
        QVERIFY(reached > 0);
        QVERIFY2(released - reached >= 600 && released - reached <= 602, qPrintable(QString::number(released - reached)));
        QString error;
        QJsonArray inputs;
        for (double v : u)
            inputs.append(v);
        const QJsonArray want = runPeer("contrupeer.py",
                                        {{"kind", "dlsim"}, {"t1", plant.t1}, {"t2", plant.t2}, {"k", plant.k},
                                         {"dt", plant.dt}, {"u", inputs}},
                                        &error).array();
        QVERIFY2(want.size() == x.size(), qPrintable(error));
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(near(x[i], want[i].toDouble(), 1e-5), qPrintable(QString::number(i)));
    }

    // With InpSig the tuning result goes into the active set (3 here), and
    // CutbTime, when on, becomes the identified Tu.
    void tuningIntoActiveSet()
    {
        QVERIFY(rig({InPv1}));
        block()->p.gadapMode = 2;
        block()->p.spUser = 500;
        block()->p.cutbTime = 5;
        m_rig->init();
        block()->parNo = 3;
        TwoLag plant;
        block()->man = 1;
        for (int i = 0; i < 20000; ++i) {
            m_rig->set(InPv1, plant.x2);
            m_rig->cycle();
            if (i == 1)
                block()->tuneStart = 1;
            plant.step(out(OutYPid));
            if (i > 10 && block()->tuneState == 10 && block()->isCState == 0)
                break;
        }
        QCOMPARE(block()->msgHeat, std::int16_t(1));
        QCOMPARE(block()->extra.activeSet, 2);
        QVERIFY(block()->p.sets[1].pbHeat != 500);
        QCOMPARE(block()->p.pb1, 500.0f);
        QCOMPARE(block()->p.cutbTime, block()->tuHeat);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
    }

    // Outside InpSig the result goes into set 1 and the rule takes set 1's
    // structure: a PI set 1 stays PI although the PID set 2 is running, and
    // set 2 keeps its values and stays the working set.
    void tuningIntoSetOneWithItsStructure()
    {
        QVERIFY(rig({InPv1}));
        block()->p.gadapMode = 3; // SpEff: set 2 above GadapTrig1
        block()->p.gadapTrig[0] = 1;
        block()->p.gadapTrig[1] = 1e5f;
        block()->p.gadapTrig[2] = 1e5f;
        block()->p.spUser = 500;
        block()->p.td1 = -32000; // set 1 PI
        block()->p.sets[0] = {300, 300, 40, 40, 8, 8}; // set 2 PID
        m_rig->init();
        TwoLag plant;
        block()->man = 1;
        bool started = false;
        for (int i = 0; i < 20000; ++i) {
            m_rig->set(InPv1, plant.x2);
            m_rig->cycle();
            if (i == 3) {
                QCOMPARE(block()->extra.activeSet, 1);
                block()->tuneStart = 1;
            }
            started = started || block()->tuneState >= 100;
            plant.step(out(OutYPid));
            if (started && block()->tuneState == 10 && block()->isCState == 0)
                break;
        }
        QCOMPARE(block()->msgHeat, std::int16_t(1));
        QCOMPARE(block()->extra.activeSet, 1);
        QVERIFY(block()->p.pb1 != 500);
        QVERIFY(block()->p.tn1 > 0);
        QCOMPARE(block()->p.td1, -32000.0f); // PI rule: Td stays off
        QCOMPARE(block()->p.sets[0].pbHeat, 300.0f);
        QCOMPARE(block()->p.sets[0].tnHeat, 40.0f);
        QCOMPARE(block()->p.sets[0].tdHeat, 8.0f);
        m_rig->cycle(2);
        QCOMPARE(block()->stage.pid.pbHeat, 300.0f); // set 2 still works
        QCOMPARE(block()->stage.pid.tn, 40.0f);
        QCOMPARE(out(OutParNo), 2.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
    }

    // Boost 10 minutes at block level: the setpoint is raised by BoostOffs,
    // then SpBoost reads 0.
    void boost()
    {
        QVERIFY(rig({InPv1}));
        block()->p.spUser = 50;
        m_rig->init();
        m_rig->cycle();
        block()->spBoost = 1;
        int boosted = 0;
        for (int i = 0; i < 6100; ++i) {
            m_rig->cycle();
            boosted += out(OutSpEff) == 80.0;
        }
        QVERIFY(boosted >= 5999 && boosted <= 6000);
        QCOMPARE(out(OutSpEff), 50.0);
        QCOMPARE(block()->spBoost, std::int16_t(0));
    }

    // Boost on the two-lag plant (its response equal to scipy's dlsim): from
    // about 50 the setpoint is 80 for BoostTime and the plant follows it up;
    // when the boost expires the setpoint is 50 again and the output drops.
    void boostOnPlant()
    {
        QVERIFY(rig({InPv1}));
        block()->p.spUser = 50;
        block()->p.boostTime = 10;
        m_rig->init();
        TwoLag plant;
        QVector<double> u, x;
        constexpr int start = 15000, length = 6000;
        int boosted = 0;
        for (int i = 0; i < start + 2 * length; ++i) {
            if (i == start)
                block()->spBoost = 1;
            m_rig->set(InPv1, plant.x2);
            x << plant.x2;
            m_rig->cycle();
            boosted += out(OutSpEff) == 80.0;
            u << out(OutYPid);
            plant.step(out(OutYPid));
        }
        QVERIFY2(std::fabs(x[start] - 50) < 2, qPrintable(QString::number(x[start])));
        QVERIFY2(boosted >= length - 1 && boosted <= length, qPrintable(QString::number(boosted)));
        QCOMPARE(block()->spBoost, std::int16_t(0));
        QCOMPARE(out(OutSpEff), 50.0);
        // The plant follows the boost up; when it expires the output drops.
        QVERIFY2(x[start + length] > x[start] + 10, qPrintable(QString::number(x[start + length])));
        double before = 0, after = 0;
        for (int i = 0; i < 300; ++i) {
            before += u[start + length - 300 + i];
            after += u[start + length + 5 + i];
        }
        QVERIFY2(after < before - 300, qPrintable(QStringLiteral("%1 / %2").arg(before / 300).arg(after / 300)));
        QString error;
        QJsonArray inputs;
        for (double v : u)
            inputs.append(v);
        const QJsonArray want = runPeer("contrupeer.py",
                                        {{"kind", "dlsim"}, {"t1", plant.t1}, {"t2", plant.t2}, {"k", plant.k},
                                         {"dt", plant.dt}, {"u", inputs}},
                                        &error).array();
        QVERIFY2(want.size() == x.size(), qPrintable(error));
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(near(x[i], want[i].toDouble(), 1e-5), qPrintable(QString::number(i)));
    }

    // The second setpoint with its own ramp rate, from the process value.
    void secondSetpoint()
    {
        QVERIFY(rig({InPv1}));
        block()->p.sp2 = 70;
        block()->p.rtSp2 = 60;
        block()->p.spUser = 10;
        m_rig->set(InPv1, 30);
        m_rig->init();
        m_rig->cycle(3);
        QCOMPARE(out(OutSpEff), 10.0);
        block()->sp2 = 1;
        m_rig->cycle();
        QVERIFY(near(out(OutSpEff), 30.1, 1e-4)); // the change restarts the ramp at x
        QCOMPARE(out(OutSp2), 1.0);
        QCOMPARE(block()->isSp2, std::int16_t(1));
        m_rig->cycle(399);
        QVERIFY(near(out(OutSpEff), 70, 1e-4));
        m_rig->cycle(5);
        QCOMPARE(out(OutSpEff), 70.0);
        QCOMPARE(block()->isSpRate, std::int16_t(0));
    }

    // A profile setpoint: SpExt as it comes, the target from SpTarg, -32000 without it.
    void profileSetpoint()
    {
        QVERIFY(rig({InPv1, InSpExt, InSpTarg}));
        block()->p.spExtMode = 1;
        block()->p.spHigh = 50;
        m_rig->set(InSpExt, 80);
        m_rig->set(InSpTarg, 95);
        m_rig->init();
        m_rig->cycle(2);
        QCOMPARE(out(OutSpEff), 80.0); // not clamped
        QCOMPARE(out(OutSpTarg), 95.0);
        QCOMPARE(out(OutSpInt), 0.0);
        QVERIFY(rig({InPv1, InSpExt}));
        block()->p.spExtMode = 1;
        m_rig->set(InSpExt, 80);
        m_rig->init();
        m_rig->cycle(2);
        QCOMPARE(out(OutSpTarg), -32000.0);
    }

    // Cfail YMean: after a minute in the band, a sensor fail holds the learned mean.
    void failOutputMean()
    {
        QVERIFY(rig({InPv1, InPvFail}));
        block()->p.cfail = 4;
        block()->p.ymLim = 100;
        block()->p.ymXwMax = 10;
        block()->p.spUser = 50;
        m_rig->set(InPv1, 45);
        m_rig->init();
        m_rig->cycle(900);
        const float mean = block()->extra.mean.mean;
        QVERIFY(mean > 0);
        m_rig->set(InPvFail, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(4));
        QVERIFY(near(out(OutYPid), block()->extra.mean.mean, 1e-6));
        QVERIFY(near(out(OutYPid), mean, 0.05));
    }

    // The mean output learns while the effective setpoint and the process
    // value as shown are within YmXwMax, also for a ratio whose PID values
    // lie elsewhere.
    void meanBandOnRatio_data()
    {
        QTest::addColumn<double>("pv2");
        QTest::addColumn<double>("sp");
        QTest::addColumn<double>("band");
        QTest::addColumn<bool>("learns");
        QTest::newRow("x 2, w 2.5, band 1 (PID 50 / 62.5)") << 25.0 << 2.5 << 1.0 << true;
        QTest::newRow("x 500, w 600, band 20 (PID 50 / 60)") << 0.1 << 600.0 << 20.0 << false;
    }
    void meanBandOnRatio()
    {
        QFETCH(double, pv2);
        QFETCH(double, sp);
        QFETCH(double, band);
        QFETCH(bool, learns);
        QVERIFY(rig({InPv1, InPv2, InPvFail}));
        block()->p.cType = 1;
        block()->p.cfail = 4;
        block()->p.ymLim = 100;
        block()->p.ymXwMax = float(band);
        block()->p.spUser = float(sp);
        block()->p.spHigh = 1000;
        m_rig->set(InPv1, 50);
        m_rig->set(InPv2, pv2);
        m_rig->init();
        m_rig->cycle(900);
        QCOMPARE(block()->extra.mean.mean > 0, learns);
        m_rig->set(InPvFail, 1);
        m_rig->cycle();
        QCOMPARE(block()->isCState, std::int16_t(4));
        QVERIFY(near(out(OutYPid), block()->extra.mean.mean, 1e-6));
    }

    // The PI/P switch with PiPMode Off clears the integral.
    void piPSwitch()
    {
        QVERIFY(rig({InPv1}));
        block()->p.spUser = 50;
        m_rig->set(InPv1, 45);
        m_rig->init();
        m_rig->cycle(50);
        QVERIFY(block()->yInte > 0);
        block()->pip = 1;
        m_rig->cycle(2);
        QCOMPARE(block()->yInte, 0.0f);
        QCOMPARE(block()->pip, std::int16_t(1));
    }

    // Each of the ten checked inputs: NaN or beyond 999999 re-initialises for
    // three cycles (output held at 0), then the controller goes on.
    void invalidInputs_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<double>("bad");
        for (int input : {InPv1, InPv2, InPv3, InSpExt, InSpTarg, InYp, InYext, InOvcP, InOvcM, InParNo}) {
            QTest::newRow(qPrintable(QStringLiteral("input %1 nan").arg(input))) << input << double(NAN);
            QTest::newRow(qPrintable(QStringLiteral("input %1 1e7").arg(input))) << input << 1e7;
        }
        QTest::newRow("pv1 -inf") << int(InPv1) << -double(INFINITY);
    }
    void invalidInputs()
    {
        QFETCH(int, input);
        QFETCH(double, bad);
        QVector<int> wired{InPv1};
        if (input != InPv1)
            wired << input;
        QVERIFY(rig(wired));
        block()->p.spUser = 50;
        const double good =
            input == InOvcP ? 9999 : (input == InOvcM ? -9999 : (input == InParNo ? 1 : (input == InSpExt ? 50 : 0)));
        if (input != InPv1)
            m_rig->set(input, good);
        m_rig->init();
        m_rig->cycle(30);
        QVERIFY(out(OutYPid) > 5);
        m_rig->set(input, bad);
        m_rig->cycle();
        m_rig->set(input, good);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(out(OutYPid), 0.0);
            QCOMPARE(block()->yInte, 0.0f);
            if (i < 2)
                m_rig->cycle();
        }
        m_rig->cycle(5);
        QVERIFY(out(OutYPid) > 5);
    }

    // The step output under override: OvcP hands the motor to dOvcM.
    void stepOverrideAtBlock()
    {
        QVERIFY(rig({InPv1, InDOvcM}));
        block()->p.cfunc = 2;
        block()->p.ymin = -110;
        block()->p.ymax = 110;
        block()->p.covc = 1;
        block()->p.spUser = 500;
        m_rig->init();
        int opens = 0;
        for (int i = 0; i < 30; ++i) {
            m_rig->cycle();
            opens += out(OutY1) != 0;
        }
        QVERIFY(opens > 0);
        QCOMPARE(block()->extra.overriding, std::uint8_t(0));
        m_rig->set(InDOvcM, 1);
        m_rig->cycle(40); // the running pulse ends, then the override closes
        QCOMPARE(block()->extra.overriding, std::uint8_t(1));
        QCOMPARE(out(OutY1), 0.0);
        QCOMPARE(out(OutY2), 1.0);
    }

    // Ramp and override on the two-lag plant (its response equal to scipy's
    // dlsim): the setpoint rises 0.1 per cycle and the output stays at or
    // below OvcP.
    void rampAndOverrideOnPlant()
    {
        QVERIFY(rig({InPv1, InOvcP}));
        block()->p.rtPos = 60;
        block()->p.covc = 1;
        block()->p.spUser = 300;
        m_rig->set(InOvcP, 45);
        m_rig->init();
        TwoLag plant;
        QVector<double> u, x;
        double highest = 0, previous = out(OutSpEff);
        for (int i = 0; i < 4000; ++i) {
            m_rig->set(InPv1, plant.x2);
            x << plant.x2;
            m_rig->cycle();
            const double y = out(OutYPid);
            u << y;
            highest = std::max(highest, y);
            plant.step(y);
            if (i < 2000)
                QVERIFY2(near(out(OutSpEff) - previous, 0.1, 1e-3), qPrintable(QString::number(i)));
            previous = out(OutSpEff);
        }
        QCOMPARE(highest, 45.0);
        QVERIFY(out(OutSpEff) == 300.0);
        QString error;
        QJsonArray inputs;
        for (double v : u)
            inputs.append(v);
        const QJsonArray want = runPeer("contrupeer.py",
                                        {{"kind", "dlsim"}, {"t1", plant.t1}, {"t2", plant.t2}, {"k", plant.k},
                                         {"dt", plant.dt}, {"u", inputs}},
                                        &error).array();
        QVERIFY2(want.size() == x.size(), qPrintable(error));
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(near(x[i], want[i].toDouble(), 1e-5), qPrintable(QString::number(i)));
    }

    // A tool write to a member of the active set latches the parameters, so
    // the PID takes the new Tn in the next cycle; a write to another set waits.
    void writeToActiveSet()
    {
        QVERIFY(rig({InPv1}));
        block()->p.gadapMode = 2;
        block()->p.spUser = 50;
        m_rig->init();
        block()->parNo = 2;
        m_rig->cycle(5);
        QCOMPARE(block()->extra.activeSet, 1);
        QCOMPARE(block()->stage.pid.tn, 24.0f);
        m_h.write(1, BlockClassParameter, 66, 77, BlockHarness::Tool); // Tn1_3: another set
        m_rig->cycle(2);
        QCOMPARE(block()->stage.pid.tn, 24.0f);
        m_h.write(1, BlockClassParameter, 60, 55, BlockHarness::Tool); // Tn1_2: the active set
        m_rig->cycle();
        QCOMPARE(block()->stage.pid.tn, 55.0f);
    }

    // Cfail Ymin / Ymax enter the fail state at the working limits (with
    // override, the override's); afterwards the value follows YMan writes.
    void failEntryLimits_data()
    {
        QTest::addColumn<int>("cfail");
        QTest::addColumn<int>("covc");
        QTest::addColumn<double>("ovc");
        QTest::addColumn<double>("entry");
        QTest::addColumn<double>("written"); // after YMan 40, within [L, U]
        QTest::newRow("Ymin") << 1 << 0 << 0.0 << 5.0 << 40.0;
        QTest::newRow("Ymax") << 2 << 0 << 0.0 << 80.0 << 40.0;
        QTest::newRow("Ymax under OvcP 60") << 2 << 1 << 60.0 << 60.0 << 40.0;
        QTest::newRow("Ymin under OvcM 20") << 1 << 2 << 20.0 << 20.0 << 40.0;
        QTest::newRow("Ymin under OvcM 50") << 1 << 2 << 50.0 << 50.0 << 50.0;
        QTest::newRow("Ymax under OvcP below Ymin") << 2 << 1 << -50.0 << 6.0 << 6.0;
    }
    void failEntryLimits()
    {
        QFETCH(int, cfail);
        QFETCH(int, covc);
        QFETCH(double, ovc);
        QFETCH(double, entry);
        QFETCH(double, written);
        QVERIFY(rig({InPv1, InPvFail, InOvcP, InOvcM}));
        block()->p.cfail = cfail;
        block()->p.covc = covc;
        block()->p.ymin = 5;
        block()->p.ymax = 80;
        block()->p.spUser = 50;
        m_rig->set(InPv1, 45);
        m_rig->set(InOvcP, covc == 1 ? ovc : 9999);
        m_rig->set(InOvcM, covc == 2 ? ovc : -9999);
        m_rig->init();
        m_rig->cycle(20);
        m_rig->set(InPvFail, 1);
        m_rig->cycle(3);
        QCOMPARE(block()->isCState, std::int16_t(4));
        QCOMPARE(out(OutYPid), entry);
        m_h.write(1, BlockClassVariable, 32, 40, BlockHarness::Tool); // YMan
        m_rig->cycle(2);
        QCOMPARE(out(OutYPid), written);
    }

    // The step output's manual values are moves: on the fail entry and on
    // entering state 7 the motor runs the difference to the wanted position
    // (with feedback) or fully (without); Off, YMean and state 8 stand.
    void stepMovesOnEntry_data()
    {
        QTest::addColumn<int>("cfail");
        QTest::addColumn<int>("request");  // 0 sensor fail, 1 ManY2, 2 ManExt
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("move");  // %, + opens
        QTest::newRow("fail Ymax, Yp 30") << 2 << 0 << true << 0.0 << 70.0;
        QTest::newRow("fail Ymin, Yp 30") << 1 << 0 << true << 0.0 << -30.0;
        QTest::newRow("fail Ymax, no feedback") << 2 << 0 << false << 0.0 << 100.0;
        QTest::newRow("fail Ymin, no feedback") << 1 << 0 << false << 0.0 << -100.0;
        QTest::newRow("fail Y2 80, Yp 30") << 3 << 0 << true << 80.0 << 50.0;
        QTest::newRow("fail Off") << 0 << 0 << true << 0.0 << 0.0;
        QTest::newRow("fail YMean") << 4 << 0 << true << 0.0 << 0.0;
        QTest::newRow("Y2 10, Yp 30") << 0 << 1 << true << 10.0 << -20.0;
        QTest::newRow("Y2 100, no feedback") << 0 << 1 << false << 100.0 << 100.0;
        QTest::newRow("Y2 0, no feedback") << 0 << 1 << false << 0.0 << -100.0;
        QTest::newRow("Y2 50, no feedback") << 0 << 1 << false << 50.0 << 0.0;
        QTest::newRow("external") << 0 << 2 << true << 0.0 << 0.0;
    }
    void stepMovesOnEntry()
    {
        QFETCH(int, cfail);
        QFETCH(int, request);
        QFETCH(bool, feedback);
        QFETCH(double, y2);
        QFETCH(double, move);
        QVector<int> wired{InPv1, InPvFail};
        if (feedback)
            wired << InYp;
        QVERIFY(rig(wired));
        block()->p.cfunc = 2;
        block()->p.cfail = cfail;
        block()->p.ymin = 0;
        block()->p.ymax = 100;
        block()->p.y2 = float(y2);
        if (feedback)
            m_rig->set(InYp, 30); // the motor's position stays put: only the moves count
        m_rig->init();
        m_rig->cycle(50); // x = w = 0: the motor stands
        int opens = 0, closes = 0;
        if (request == 0)
            m_rig->set(InPvFail, 1);
        else if (request == 1)
            block()->manY2 = 1;
        else
            block()->manExt = 1;
        for (int i = 0; i < 1500; ++i) {
            m_rig->cycle();
            opens += out(OutY1) != 0;
            closes += out(OutY2) != 0;
        }
        QCOMPARE(int(block()->isCState), request == 0 ? 4 : (request == 1 ? 7 : 8));
        // TMot 60 s at 100 ms: 1 % is 6 cycles.
        QVERIFY2(std::abs(opens - closes - int(std::lround(move * 6))) <= 1,
                 qPrintable(QStringLiteral("%1 opens, %2 closes").arg(opens).arg(closes)));
        QVERIFY(opens == 0 || closes == 0);
    }

    // Cutback: a ramp at 1/s with CutbTime 10 s hands the PID the target
    // once the ramp is within 10 s of it; SpEff keeps ramping. Off or below
    // 0.1 s leaves the PID on the ramp.
    void cutbackAtBlock_data()
    {
        QTest::addColumn<double>("cutbTime");
        QTest::addColumn<bool>("cuts");
        QTest::newRow("10 s") << 10.0 << true;
        QTest::newRow("off") << -32000.0 << false;
        QTest::newRow("0.05 s") << 0.05 << false;
    }
    void cutbackAtBlock()
    {
        QFETCH(double, cutbTime);
        QFETCH(bool, cuts);
        QVERIFY(rig({InPv1}));
        block()->p.rtPos = 60;
        block()->p.cutbTime = float(cutbTime);
        block()->p.spUser = 100;
        m_rig->init();
        int cut = 0;
        for (int i = 0; i < 1010; ++i) {
            m_rig->cycle();
            const double w = out(OutSpEff), wPid = block()->core.w;
            if (w < 89.8 || w == 100.0) {
                QVERIFY2(wPid == w, qPrintable(QStringLiteral("cycle %1: %2 / %3").arg(i).arg(w).arg(wPid)));
            } else if (w > 90.2 && cuts) {
                QVERIFY2(wPid == 100.0, qPrintable(QStringLiteral("cycle %1: %2 / %3").arg(i).arg(w).arg(wPid)));
            }
            cut += wPid != w;
        }
        QCOMPARE(out(OutSpEff), 100.0);
        if (cuts)
            QVERIFY2(cut >= 98 && cut <= 102, qPrintable(QString::number(cut)));
        else
            QCOMPARE(cut, 0);
    }

    // TrackSp: when the internal setpoint takes over from the external one,
    // SpUser and Sp take the effective setpoint, the ramp stands for that
    // cycle, and the parameter reaches the tool; not with the second
    // setpoint, not after a setpoint fail, and not without the request.
    void trackingSetpoint_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("spFail");
        QTest::addColumn<bool>("tracks");
        QTest::newRow("tracks") << true << false << false << true;
        QTest::newRow("no request") << false << false << false << false;
        QTest::newRow("second setpoint") << true << true << false << false;
        QTest::newRow("setpoint fail") << true << false << true << false;
    }
    void trackingSetpoint()
    {
        QFETCH(bool, request);
        QFETCH(bool, second);
        QFETCH(bool, spFail);
        QFETCH(bool, tracks);
        QVERIFY(rig({InPv1, InSpExt, InSpFail, InSpTrack}));
        block()->p.spTrack = 1;
        block()->p.spUser = 10;
        block()->p.sp2 = 20;
        block()->p.rtPos = 60;
        block()->p.rtNeg = 60;
        m_rig->set(InPv1, 42);
        m_rig->set(InSpExt, 30);
        m_rig->set(InSpTrack, request);
        m_rig->init();
        m_rig->cycle(2);
        m_rig->set(InSpFail, spFail);
        m_rig->cycle(300); // the ramp reaches the external setpoint
        QCOMPARE(out(OutSpEff), 30.0);
        block()->header.changed = 0;
        block()->spExt = 1;
        block()->sp2 = second;
        m_rig->cycle();
        QCOMPARE(block()->p.spUser, tracks ? 30.0f : 10.0f);
        QCOMPARE(block()->sp, tracks ? 30.0f : 10.0f);
        QCOMPARE(block()->header.changed, std::uint16_t(tracks ? 1 : 0));
        if (tracks) {
            // Stopped for the cycle of the take-over: the ramp did not restart at x.
            QCOMPARE(out(OutSpEff), 30.0);
            m_rig->cycle(5);
            QCOMPARE(out(OutSpEff), 30.0);
        }
    }

    // A damaged 80-byte record starts the block clean.
    void recordDamage_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fitCrc");
        QTest::newRow("bad crc") << 30 << 0x55 << false;
        QTest::newRow("set 7") << 32 << 7 << true;
        QTest::newRow("set -1") << 32 << -1 << true;
        QTest::newRow("message 9") << 40 << 9 << true;
        QTest::newRow("type CONTRU") << 6 << 4724 << true;
    }
    void recordDamage()
    {
        QFETCH(int, offset);
        QFETCH(int, value);
        QFETCH(bool, fitCrc);
        m_h.systemArea()->nvAvailable = 1;
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv1}));
        m_rig->init();
        block()->manExt = 1;
        m_rig->cycle(25);
        const int handle = block()->nvHandle;
        char record[Contru2NvRecordSize];
        std::memcpy(record, m_h.nvImage().constData() + handle, sizeof record);
        if (offset == 6) {
            const std::uint16_t type = std::uint16_t(value);
            std::memcpy(record + offset, &type, 2);
        } else {
            std::memcpy(record + offset, &value, 4);
        }
        BlockServices &s = const_cast<BlockServices &>(services(m_h.systemArea()));
        if (fitCrc)
            QCOMPARE(s.nvWrite(Contru2NvRecordSize, handle, record), 0);
        else
            m_h.pokeNv(handle, QByteArray(record, Contru2NvRecordSize));
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv1}));
        m_rig->init();
        QCOMPARE(block()->isCState, std::int16_t(0));
        QCOMPARE(block()->extra.activeSet, 0);
        m_h.systemArea()->nvAvailable = 0;
    }

    // The 80-byte record: zlib's CRC over bytes 4..79, number, type 4728 and
    // 18 words; a new load restores the requests and the active set.
    void record()
    {
        m_h.systemArea()->nvAvailable = 1;
        m_h.restartNvAllocation();
        QVERIFY(rig({InPv1}));
        block()->p.gadapMode = 2;
        m_rig->init();
        block()->parNo = 3;
        block()->manExt = 1;
        m_rig->cycle(25);
        QCOMPARE(block()->isCState, std::int16_t(8));
        const int handle = block()->nvHandle;
        QVERIFY(handle >= 8);
        const QByteArray bytes = m_h.nvImage().mid(handle, Contru2NvRecordSize);
        QProcess py;
        py.start("/usr/bin/python3",
                 {"-c", "import struct,sys,zlib\nb=bytes.fromhex(sys.stdin.read())\n"
                        "crc,=struct.unpack('<I',b[:4])\nn,t=struct.unpack('<hh',b[4:8])\n"
                        "w=struct.unpack('<7if2i8f',b[8:80])\n"
                        "print(int(crc==zlib.crc32(b[4:80])),n,t,*w)\n"});
        py.write(bytes.toHex());
        py.closeWriteChannel();
        QVERIFY(py.waitForFinished(60000));
        const QStringList got = QString::fromLatin1(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
        QVERIFY2(got.size() == 21, qPrintable(py.readAllStandardError()));
        QCOMPARE(got[0].toInt(), 1);
        QCOMPARE(got[1].toInt(), 1);
        QCOMPARE(got[2].toInt(), 4728);
        QCOMPARE(got[6].toInt(), 1); // ManExt
        QCOMPARE(got[9].toInt(), 2); // active set, 0-based

        m_h.restartNvAllocation();
        QVERIFY(rig({InPv1}));
        m_rig->init();
        QCOMPARE(block()->extra.activeSet, 2);
        QCOMPARE(out(OutParNo), 3.0);
        QCOMPARE(block()->isCState, std::int16_t(8));
        m_h.systemArea()->nvAvailable = 0;
    }
};

ZEB_TEST_CLASS(TestContru2)
#include "tst_contru2.moc"
