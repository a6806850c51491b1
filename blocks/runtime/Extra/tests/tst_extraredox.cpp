// QM71_2: the voltage, the offset and concentration calibrations as the
// calibration screen drives them through hmiComm.

#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <cmath>

using namespace extratest;

namespace {

constexpr int QM71_2 = 4714;
// The values are the block's own parameter indexes, counted from 0, so the order matters: a name
// inserted in the middle shifts the ones after it to the wrong rows.
enum Parameter { Calib, OrpBuffer, OffsetParameter, Concent1, Voltage1, Concent2, Voltage2 };
enum Variable { Page, OffsetVariable, Voltage, HmiComm };

} // namespace

// Tests build a fresh rig through setUp(), write hmiComm, run cycles and read the variables and
// parameters of block 1 back through the harness.
class TestExtraRedox : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    // Declared after m_h, so it is destroyed before the harness it works on; cleanup() also drops
    // it after each test.
    QScopedPointer<SignalRig> m_rig;

    // Returns false when the rig is not ok, hence the QVERIFY around each call. With wired false,
    // input 0 stays unconnected.
    bool setUp(int calib, bool wired = true)
    {
        m_rig.reset(new SignalRig(m_h, QM71_2, wired ? QVector<int>{0} : QVector<int>{}));
        if (!m_rig->ok())
            return false;
        m_rig->parameter(Calib, calib);
        m_rig->init();
        return true;
    }
    double variable(int v) const { return m_h.value(1, BlockClassVariable, v); }
    double parameter(int p) const { return m_h.value(1, BlockClassParameter, p); }
    void setVariable(int v, double value) { m_h.write(1, BlockClassVariable, v, value); }
    Qm72Instance *block() const { return m_h.instanceAs<Qm72Instance>(1); }
    // Cycles until hmiComm leaves `word`; -1 when it stays for 100.
    int cyclesWhile(int word)
    {
        // The count includes the cycle that changes the word: a result of 20 means 19 cycles still
        // showed it and the 20th replaced it.
        for (int n = 1; n <= 100; ++n) {
            m_rig->cycle();
            if (variable(HmiComm) != word)
                return n;
        }
        return -1;
    }

private slots:
    void initTestCase() { QVERIFY2(loadLibraries(m_h), qPrintable(m_h.errorString())); }
    void cleanup() { m_rig.reset(); }

    void voltage_data()
    {
        QTest::addColumn<double>("mA");
        QTest::addColumn<double>("mV");
        // The rows follow mV = mA * 187.5 - 2250, so 4 mA gives 750 - 2250 = -1500, and 0 mA
        // leaves the bare -2250.
        QTest::newRow("4 mA") << 4.0 << -1500.0;
        QTest::newRow("12 mA") << 12.0 << 0.0;
        QTest::newRow("20 mA") << 20.0 << 1500.0;
        QTest::newRow("0 mA") << 0.0 << -2250.0;
    }
    void voltage()
    {
        QFETCH(double, mA);
        QFETCH(double, mV);
        QVERIFY(setUp(1));
        m_h.write(1, BlockClassParameter, OffsetParameter, 20);
        m_rig->set(0, mA);
        m_rig->cycle();
        QCOMPARE(variable(Voltage), mV);
        // The offset of 20 lowers the output only; the Voltage variable keeps the raw value.
        QCOMPARE(m_rig->out(0), mV - 20);
        QCOMPARE(variable(Page), 0.0);
        QCOMPARE(variable(HmiComm), 0.0);
    }

    void unconnectedSignal()
    {
        QVERIFY(setUp(1, false));
        m_rig->cycle();
        QCOMPARE(variable(HmiComm), 8.0);
        // An open input measures like 0 mA, so hmiComm 8 is what tells the two apart.
        QCOMPARE(variable(Voltage), -2250.0);
    }

    // hmiComm 1: the measured offset is stored; 2 for 20 cycles, then 3.
    void offsetCalibration()
    {
        QVERIFY(setUp(1));
        m_rig->set(0, 12.4);
        setVariable(OffsetVariable, 75);
        setVariable(HmiComm, 1);
        m_rig->cycle();
        QCOMPARE(parameter(OffsetParameter), 75.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
        QCOMPARE(variable(HmiComm), 2.0);
        QCOMPARE(cyclesWhile(2), 20);
        QCOMPARE(variable(HmiComm), 3.0);
        // The expected value is worked in float because QCOMPARE on doubles allows only a tiny
        // relative error, which near zero is almost none: 2325 - 2250 - 75.
        QCOMPARE(m_rig->out(0), double(12.4f * 187.5f - 2250.0f - 75.0f));
    }

    // 6 and 7 take the two voltages (4 and 5 for 20 cycles, then 3).
    void concentrationCalibration()
    {
        QVERIFY(setUp(2));
        m_h.write(1, BlockClassParameter, Concent1, 10.0);
        m_h.write(1, BlockClassParameter, Concent2, 90.0);
        m_rig->set(0, 8.0); // -750 mV
        setVariable(HmiComm, 6);
        m_rig->cycle();
        QCOMPARE(parameter(Voltage1), -750.0);
        QCOMPARE(variable(HmiComm), 4.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
        QCOMPARE(variable(Page), 1.0);
        QCOMPARE(cyclesWhile(4), 20);
        QCOMPARE(variable(HmiComm), 3.0);
        // Cleared by hand, so that the next check proves the second store set the mark again.
        block()->header.changed = 0;
        m_rig->set(0, 16.0); // 750 mV
        setVariable(HmiComm, 7);
        m_rig->cycle();
        QCOMPARE(parameter(Voltage2), 750.0);
        QCOMPARE(variable(HmiComm), 5.0);
        QCOMPARE(block()->header.changed, std::uint16_t(1));
        QCOMPARE(cyclesWhile(5), 20);
        m_rig->set(0, 12.0);
        m_rig->cycle();
        // 12 mA is 0 mV, halfway between -750 and 750, so the output is halfway between 10 and 90.
        QCOMPARE(m_rig->out(0), 50.0);
        // A voltage beyond the word saturates.
        m_rig->set(0, 1e30);
        setVariable(HmiComm, 6);
        m_rig->cycle();
        QCOMPARE(parameter(Voltage1), 32767.0);
    }

    // Kept as the Part names it: equal voltages give no concentration.
    void equalVoltagesGiveNoValue()
    {
        // Neither voltage is written, so both keep their equal starting values and the line
        // through the two points has no slope.
        QVERIFY(setUp(2));
        m_h.write(1, BlockClassParameter, Concent2, 50.0);
        m_rig->set(0, 12.0);
        m_rig->cycle();
        QVERIFY(!std::isfinite(m_rig->out(0)));
    }

    void otherCalibDoesNothing()
    {
        QVERIFY(setUp(3));
        setVariable(HmiComm, 6);
        setVariable(Page, 7);
        m_rig->set(0, 12.0);
        // 25 cycles outlast the 20 for which the other modes hold their answer, so a late change
        // of hmiComm would show too.
        m_rig->cycle(25);
        QCOMPARE(variable(HmiComm), 6.0);
        QCOMPARE(variable(Page), 7.0);
        QCOMPARE(parameter(Voltage1), 0.0);
        QCOMPARE(variable(Voltage), 0.0); // still measured
    }
};

ZEB_TEST_CLASS(TestExtraRedox)
#include "tst_extraredox.moc"
