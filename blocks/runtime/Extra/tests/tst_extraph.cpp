// QM71_1: the measured pH, the buffer tables against numpy, and the
// calibration modes run from scripted screen actions (buttons, hmiComm and
// entered values written into the variables) to a stored calibration.

#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace extratest;

namespace {

constexpr int QM71_1 = 4713;
enum Parameter {
    TempInp, TempManPar, CalFunc, BufferSet, CalType, Buffer1Nom, Buffer2Nom, IsoCorr, Uis, PHis, CalibInt,
    SlopePar, ZeroPar, PHBuffer1, PHBuffer2, Voltage1, Voltage2, Temp1, Temp2, Settling1, Settling2
};
enum Variable {
    CaseNr, StepNr, DisplayNr, ButtonEnter, ButtonExit, ButtonStart, ButtonLock, DeletePar, SetPage, TimeSec,
    VoltageVar, SlopeVar, ZeroVar, CalSlope, CalZero, TempManVar, HmiComm, BufferMan, DateComm
};
enum Output { TempFail, Logging, Expcsv, PH };

// The current that gives the electrode voltage u (mV).
double milliamps(double u) { return 12.0 - u / 59.2; }

} // namespace

class TestExtraPh : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    QScopedPointer<SignalRig> m_rig;

    // mA wired, and the temperature input when `sensor`.
    bool setUp(bool sensor, const QVector<QPair<int, double>> &parameters = {}, bool signal = true)
    {
        QVector<int> wired;
        if (signal)
            wired << 0;
        if (sensor)
            wired << 1;
        m_rig.reset(new SignalRig(m_h, QM71_1, wired));
        if (!m_rig->ok())
            return false;
        for (const auto &p : parameters)
            m_rig->parameter(p.first, p.second);
        m_rig->set(0, 12.0);
        m_rig->set(1, 25.0);
        m_rig->init();
        return true;
    }
    double var(int v) const { return m_h.value(1, BlockClassVariable, v); }
    int stepNr() const { return quint16(qint16(var(StepNr))); }
    double par(int p) const { return m_h.value(1, BlockClassParameter, p); }
    void set(int v, double value) { m_h.write(1, BlockClassVariable, v, value); }
    Qm71Instance *block() const { return m_h.instanceAs<Qm71Instance>(1); }
    // Cycles until the condition holds; false after `most` cycles.
    bool until(const std::function<bool()> &condition, int most = 3000)
    {
        for (int i = 0; i < most; ++i) {
            m_rig->cycle();
            if (condition())
                return true;
        }
        return false;
    }
    bool untilStep(int step, int most = 3000)
    {
        return until([&] { return stepNr() == step; }, most);
    }
    // The screen answers the block's hmiComm request.
    void answer(int word) { set(HmiComm, word); }

private slots:
    void initTestCase() { QVERIFY2(loadLibraries(m_h), qPrintable(m_h.errorString())); }
    void cleanup() { m_rig.reset(); }

    void measures()
    {
        QVERIFY(setUp(true));
        m_rig->cycle();
        QCOMPARE(var(VoltageVar), 0.0);
        QCOMPARE(m_rig->out(PH), double(7.01f));
        m_rig->set(0, 4.0);
        m_rig->cycle();
        QCOMPARE(var(VoltageVar), double(-8.0f * -59.2f));
        QVERIFY(qAbs(m_rig->out(PH) - (473.6 / -59.21 + 7.01)) < 1e-4);
        // S(T) follows the temperature.
        m_rig->set(1, 75.0);
        m_rig->cycle();
        QVERIFY(qAbs(m_rig->out(PH) - (473.6 / (-59.21 * 348.15 / 298.15) + 7.01)) < 1e-4);
        QCOMPARE(m_rig->out(TempFail), 0.0);
        m_rig->set(1, 201.0);
        m_rig->cycle();
        QCOMPARE(m_rig->out(TempFail), 1.0);
    }

    void noSignal()
    {
        QVERIFY(setUp(true, {}, false));
        m_rig->cycle();
        QCOMPARE(m_rig->out(PH), 850.0);
        QCOMPARE(var(DisplayNr), 26.0);
        QCOMPARE(var(ButtonLock), 1.0);
    }

    // Without the temperature input the block measures with the manual
    // temperature, and says so in its parameters.
    void manualTemperatureWithoutSensor()
    {
        QVERIFY(setUp(false));
        QCOMPARE(par(TempInp), 2.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
        m_rig->cycle();
        QCOMPARE(var(CaseNr), 4.0);
    }

    // Every set and nominal at 200 temperatures from -5 to 105 °C.
    void bufferTables()
    {
        QStringList lines;
        QVector<float> block;
        for (int set = 1; set <= 5; ++set)
            for (int nominal = 1; nominal <= 3; ++nominal)
                for (int i = 0; i < 200; ++i) {
                    const float t = float(-5.0 + 110.0 * i / 199.0);
                    lines << QString::asprintf("%d %d %.9g", set, nominal, double(t));
                    block << extra::phBufferValue(set, nominal, t);
                }
        // The grid points themselves, where the last value of a table counts.
        for (int set = 1; set <= 5; ++set)
            for (float t : {0.0f, 40.0f, 50.0f, 95.0f, 100.0f}) {
                lines << QString::asprintf("%d 3 %.9g", set, double(t));
                block << extra::phBufferValue(set, 3, t);
            }
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/phbuffers.py")});
        p.waitForStarted();
        p.write(lines.join('\n').toLatin1() + '\n');
        p.closeWriteChannel();
        p.waitForFinished(60000);
        const QList<QByteArray> peer = p.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(peer.size(), lines.size());
        for (int i = 0; i < peer.size(); ++i)
            QVERIFY2(qAbs(peer[i].toDouble() - block[i]) < 2e-5,
                     qPrintable(lines[i] + QStringLiteral(": %1 against %2").arg(block[i]).arg(QString(peer[i]))));
        QVERIFY(qAbs(extra::phBufferValue(2, 2, 22.5f) - 7.01f) < 1e-5);
        QCOMPARE(extra::phBufferValue(1, 1, 45.0f), -1.0f);
        QCOMPARE(extra::phBufferValue(2, 4, 25.0f), 0.0f);
        QCOMPARE(extra::phBufferValue(7, 1, 25.0f), -1.0f);
    }

    // Mode 5 (manual temperature, entered buffers): U1 0 mV at pH 7.00 and
    // U2 177.6 mV at pH 4.00, 25 °C: -59.2 and 7.00, stored.
    void twoPointEnteredBuffers()
    {
        QVERIFY(setUp(false, {{BufferSet, 6}}));
        m_rig->cycle();
        QCOMPARE(stepNr(), 2);
        set(ButtonStart, 1);
        QVERIFY(untilStep(501, 5));
        QCOMPARE(var(HmiComm), 3.0);
        set(TempManVar, 25.0);
        answer(8);
        QVERIFY(untilStep(503, 5));
        QCOMPARE(var(HmiComm), 5.0);
        set(BufferMan, 7.0);
        answer(9);
        QVERIFY(untilStep(507, 200)); // the voltage settles at its first window
        QCOMPARE(var(DisplayNr), 18.0);
        QVERIFY(untilStep(508, 5));
        QCOMPARE(var(HmiComm), 4.0);
        m_rig->set(0, milliamps(177.6));
        answer(8);
        QVERIFY(untilStep(510, 5));
        set(BufferMan, 4.0);
        answer(9);
        QVERIFY(untilStep(3, 200));
        QCOMPARE(var(DisplayNr), 10.0);
        QVERIFY(qAbs(var(CalSlope) + 59.2) < 1e-3);
        QVERIFY(qAbs(var(CalZero) - 7.0) < 1e-4);
        QCOMPARE(par(SlopePar), 0.0); // stored only after the result step
        block()->header.changed = 0;
        QVERIFY(untilStep(10, 15));
        QCOMPARE(par(SlopePar), double(-59.2f));
        QCOMPARE(par(ZeroPar), 7.0);
        QCOMPARE(par(PHBuffer1), 7.0);
        QCOMPARE(par(PHBuffer2), 4.0);
        QCOMPARE(par(Voltage2), double(177.6f));
        QCOMPARE(par(Temp1), 25.0);
        QCOMPARE(var(DateComm), 1.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
        QCOMPARE(m_rig->out(4), double(-59.2f)); // result slope
        QCOMPARE(m_rig->out(Logging), 0.0);
        // After the post-store steps the stored calibration is the working one.
        QVERIFY(untilStep(1, 40));
        QCOMPARE(m_rig->out(Expcsv), 0.0);
        QCOMPARE(m_rig->out(Logging), 1.0);
        m_rig->set(0, milliamps(177.6));
        m_rig->cycle();
        QVERIFY(qAbs(m_rig->out(PH) - 4.0) < 1e-3);
    }

    // Mode 1 with a slope of -45 mV/pH and a good zero point: warning
    // 0xFFED (display 20); Enter accepts it.
    void slopeWarningAccepted()
    {
        QVERIFY(setUp(true, {{BufferSet, 2}, {Buffer1Nom, 2}, {Buffer2Nom, 1}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(101, 30));
        QCOMPARE(var(DisplayNr), 12.0); // buffer 1: pH7
        set(ButtonEnter, 1);
        QVERIFY(untilStep(105, 200)); // the temperature settles
        QCOMPARE(block()->state.ph[0], 7.0f);
        QVERIFY(untilStep(108, 200));
        QCOMPARE(var(DisplayNr), 14.0); // buffer 2: pH4
        m_rig->set(0, milliamps(-45.0 * (4.01 - 7.00)));
        set(ButtonEnter, 1);
        QVERIFY(until([&] { return stepNr() >= 0xFFE7; }, 400));
        QCOMPARE(stepNr(), 0xFFF3); // passed 0xFFED in the same cycle
        QCOMPARE(var(DisplayNr), 20.0);
        QCOMPARE(var(SetPage), 2.0);
        QVERIFY(qAbs(var(CalSlope) + 45.0) < 0.01);
        set(ButtonEnter, 1);
        QVERIFY(untilStep(10, 20));
        QVERIFY(qAbs(par(SlopePar) + 45.0) < 0.011);
    }

    void sameBufferTwice_data()
    {
        QTest::addColumn<bool>("sensor");
        QTest::newRow("mode 1") << true;
        QTest::newRow("mode 4") << false;
    }
    void sameBufferTwice()
    {
        QFETCH(bool, sensor);
        QVERIFY(setUp(sensor, {{BufferSet, 2}, {Buffer1Nom, 3}, {Buffer2Nom, 3}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        m_rig->cycle();
        QCOMPARE(stepNr(), 0xFFEE);
        QCOMPARE(var(DisplayNr), 3.0);
        QCOMPARE(var(ButtonLock), 1.0);
        m_h.write(1, BlockClassParameter, Buffer2Nom, 1);
        QVERIFY(untilStep(2, 3));
        QCOMPARE(var(ButtonLock), 0.0);
    }

    // Buffer set 1 has no pH4 value at 45 °C.
    void noBufferValue()
    {
        QVERIFY(setUp(true, {{BufferSet, 1}}));
        m_rig->set(1, 45.0);
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(101, 30));
        set(ButtonEnter, 1);
        QVERIFY(untilStep(0xFFEF, 300));
        m_rig->cycle(); // the message step shows it
        QCOMPARE(var(DisplayNr), 5.0);
        QCOMPARE(var(ButtonLock), 1.0);
    }

    // Mode 2: the screen enters slope and zero point.
    void dataEntry()
    {
        QVERIFY(setUp(true, {{CalFunc, 2}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(201, 5));
        QCOMPARE(var(HmiComm), 1.0);
        set(CalSlope, -57.5);
        set(CalZero, 6.9);
        answer(6);
        QVERIFY(untilStep(203, 5));
        QCOMPARE(var(HmiComm), 2.0);
        answer(7);
        QVERIFY(untilStep(10, 20));
        QCOMPARE(par(SlopePar), -57.5);
        QCOMPARE(par(ZeroPar), double(6.9f));
        QCOMPARE(par(PHBuffer1), 0.0);
    }

    // With an isotherm correction the idle block keeps its isotherm point
    // fresh, and a calibration still runs through to the store.
    void calibrationWithIsotherm()
    {
        QVERIFY(setUp(true, {{CalFunc, 2}, {SlopePar, -58.0}, {ZeroPar, 7.1}, {IsoCorr, 2}, {Uis, 10.0}}));
        m_rig->cycle(2);
        QCOMPARE(stepNr(), 8);
        set(ButtonStart, 1);
        QVERIFY(untilStep(201, 5));
        set(CalSlope, -57.5);
        set(CalZero, 6.9);
        answer(6);
        QVERIFY(untilStep(203, 5));
        answer(7);
        QVERIFY(untilStep(10, 20));
        QCOMPARE(par(SlopePar), -57.5);
        QCOMPARE(var(DateComm), 1.0);
        QVERIFY(untilStep(8, 60));
        m_rig->cycle(); // the isotherm step runs at the start of the next cycle
        QVERIFY(qAbs(block()->state.pHis - (10.0 / -57.5 + 6.9)) < 1e-5);
    }

    // hmiComm 10 cancels a step that waits for the screen.
    void screenCancels()
    {
        QVERIFY(setUp(true, {{CalFunc, 2}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(201, 5));
        answer(10);
        m_rig->cycle();
        QCOMPARE(stepNr(), 0xFFF4);
        QCOMPARE(var(DisplayNr), 2.0);
        QVERIFY(untilStep(0, 30));
        QCOMPARE(par(SlopePar), 0.0);
    }

    // Mode 3 (sensor, entered buffer), one point: zero 7.00 from 0 mV at pH 7.
    void onePointEnteredBuffer()
    {
        QVERIFY(setUp(true, {{BufferSet, 6}, {CalType, 1}}));
        m_rig->cycle();
        QCOMPARE(var(CaseNr), 3.0);
        set(ButtonStart, 1);
        QVERIFY(untilStep(301, 30));
        QCOMPARE(var(DisplayNr), 17.0);
        set(ButtonEnter, 1);
        QVERIFY(untilStep(305, 300));
        QCOMPARE(var(HmiComm), 5.0);
        QCOMPARE(var(TempManVar), 25.0);
        set(BufferMan, 7.0);
        answer(9);
        QVERIFY(untilStep(10, 300));
        QCOMPARE(par(SlopePar), double(-59.21f));
        QCOMPARE(par(ZeroPar), 7.0);
        QVERIFY(par(Settling1) >= 20); // two phases of at least 100 cycles
    }

    // Mode 4 (manual temperature, buffer table), two points.
    void twoPointManualTemperature()
    {
        QVERIFY(setUp(false, {{BufferSet, 2}, {Buffer1Nom, 2}, {Buffer2Nom, 1}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(401, 5));
        QCOMPARE(var(HmiComm), 12.0);
        set(TempManVar, 22.5);
        answer(8);
        QVERIFY(untilStep(404, 5));
        QCOMPARE(var(DisplayNr), 12.0);
        QVERIFY(qAbs(block()->state.ph[0] - 7.01) < 1e-5);
        set(ButtonEnter, 1);
        QVERIFY(untilStep(409, 300));
        QCOMPARE(var(HmiComm), 11.0); // buffer 2 asked for as 11..13
        m_rig->set(0, milliamps(-59.0 * (4.005 - 7.01)));
        answer(8);
        QVERIFY(untilStep(411, 5));
        m_rig->cycle();
        QCOMPARE(var(DisplayNr), 14.0);
        set(ButtonEnter, 1);
        QVERIFY(untilStep(10, 300));
        // -59 mV/pH at 22.5 °C is -59.50 at 25 °C.
        QVERIFY(qAbs(par(SlopePar) + 59.0 * 298.15 / 295.65) < 0.011);
        QCOMPARE(par(PHBuffer2), double(4.01f)); // 4.005 to two decimals
    }

    // A voltage that never settles times out after 1800 phase cycles; Enter
    // goes on with the step after the phase.
    void voltageTimesOut()
    {
        QVERIFY(setUp(false, {{BufferSet, 6}, {CalType, 1}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(501, 5));
        answer(8);
        QVERIFY(untilStep(503, 5));
        set(BufferMan, 7.0);
        answer(9);
        QVERIFY(untilStep(505, 5));
        int n = 0;
        QVERIFY(until([&] {
            m_rig->set(0, milliamps(0.01 * ++n)); // a drift of 1 mV per 100 samples
            return stepNr() != 505;
        }, 2000));
        QCOMPARE(stepNr(), 0xFFF2);
        m_rig->cycle();
        QCOMPARE(var(DisplayNr), 4.0);
        QVERIFY(n >= 1799 && n <= 1801);
        set(ButtonEnter, 1);
        QVERIFY(untilStep(10, 30));
        QCOMPARE(par(Settling1), 180.0);
    }

    // A settling voltage (exponential approach and seeded noise) ends its
    // phase on the sample where numpy's replay of the detector ends it.
    void stabilityMatchesNumpyReplay_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("tau");
        QTest::addColumn<double>("noise");
        QTest::newRow("fast") << 5.0 << 20.0 << 0.005;
        QTest::newRow("slow") << 30.0 << 150.0 << 0.02;
        QTest::newRow("later window") << 40.0 << 250.0 << 0.03;
        QTest::newRow("never, times out") << 40.0 << 400.0 << 0.03;
    }
    void stabilityMatchesNumpyReplay()
    {
        QFETCH(double, amplitude);
        QFETCH(double, tau);
        QFETCH(double, noise);
        QVERIFY(setUp(false, {{BufferSet, 6}, {CalType, 1}}));
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(501, 5));
        answer(8);
        QVERIFY(untilStep(503, 5));
        set(BufferMan, 7.0);
        answer(9);
        QVERIFY(untilStep(505, 5));
        std::mt19937 random(47);
        std::normal_distribution<double> gauss(0.0, noise);
        QStringList samples{"voltage"};
        int ended = -1;
        for (int n = 1; n <= 1800 && ended < 0; ++n) {
            const double mA = milliamps(100.0 + amplitude * std::exp(-n / tau) + gauss(random));
            m_rig->set(0, mA);
            samples << QString::asprintf("%.9g", double((float(mA) - 12.0f) * -59.2f));
            m_rig->cycle();
            if (stepNr() != 505)
                ended = n;
        }
        QVERIFY(ended > 100);
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/phstability.py")});
        p.waitForStarted();
        p.write(samples.join('\n').toLatin1());
        p.closeWriteChannel();
        p.waitForFinished(60000);
        // A time-out is a phase the replay never ends either.
        const int expected = stepNr() == 0xFFF2 ? -1 : ended;
        QCOMPARE(p.readAllStandardOutput().trimmed().toInt(), expected);
    }

    // What the screen or a damaged state may leave: unknown steps, an entered
    // buffer that is no number, a ring position outside the ring.
    void hostileScreenWrites()
    {
        QVERIFY(setUp(false, {{BufferSet, 6}, {CalType, 1}}));
        m_rig->cycle();
        set(StepNr, 12345);
        m_rig->cycle(3);
        QCOMPARE(stepNr(), 12345); // no step of any table: nothing happens
        set(StepNr, 2);
        m_rig->cycle();
        set(ButtonStart, 1);
        QVERIFY(untilStep(501, 5));
        answer(8);
        QVERIFY(untilStep(503, 5));
        block()->bufferMan = std::numeric_limits<float>::quiet_NaN();
        answer(9);
        QVERIFY(untilStep(505, 5));
        block()->state.ringPosition = 99999;
        QVERIFY(untilStep(0xFFE9, 300)); // a zero point that is no number is refused
        m_rig->cycle();
        QCOMPARE(var(DisplayNr), 22.0);
        QCOMPARE(par(SlopePar), 0.0);
        QVERIFY(std::isfinite(m_rig->out(PH)));
    }

    // Exit cancels at any step; the isotherm corrections compute their point.
    void exitAndIsotherm()
    {
        QVERIFY(setUp(true, {{SlopePar, -58.0}, {ZeroPar, 7.1}, {IsoCorr, 2}, {Uis, 10.0}}));
        m_rig->cycle(2);
        QCOMPARE(stepNr(), 8); // stored slope and zero, no buffers
        QVERIFY(qAbs(block()->state.pHis - (10.0 / -58.0 + 7.1)) < 1e-5);
        m_rig->set(0, milliamps(10.0));
        m_rig->cycle();
        QVERIFY(qAbs(m_rig->out(PH) - block()->state.pHis) < 1e-4);
        m_h.write(1, BlockClassParameter, IsoCorr, 1);
        set(ButtonExit, 1);
        m_rig->cycle();
        QCOMPARE(stepNr(), 0xFFF4);
        QCOMPARE(var(ButtonExit), 0.0);
    }
};

ZEB_TEST_CLASS(TestExtraPh)
#include "tst_extraph.moc"
