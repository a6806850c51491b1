// BlocksDebug in the block test harness: probes follow their input, force
// blocks pass their input on until the tool forces a value or a pattern.

#include "blockharness.h"
#include "blocksdebug.h"
#include "zebtest.h"

namespace {

// The build passes the plugin directory as a string literal, which the compiler joins with the
// file name.
const QString debugPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksDebug.so");

} // namespace

// The tests drive the built library through the harness: lay out blocks by type id, connect them,
// run init, set values, run one cycle and compare. Blocks are then addressed by their position in
// the layout, counted from 1.
class TestBlocksDebug : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions; those that work with blocks begin with a new layout, so they
    // do not depend on each other's instances.
    BlockHarness m_h;

private slots:
    // When this fails, Qt Test skips the test functions, so they may assume a loaded library.
    void initTestCase() { QVERIFY2(m_h.loadLibrary(debugPath), qPrintable(m_h.errorString())); }

    void probes_data()
    {
        QTest::addColumn<double>("analog");
        QTest::addColumn<int>("byte");
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("3.2 and on") << 3.2 << 1;
        // As a signed byte 200 would read -56, so this row catches a lost unsigned conversion.
        QTest::newRow("negative, byte 200 read unsigned") << -12.5 << 200;
    }

    void probes()
    {
        QFETCH(double, analog);
        QFETCH(int, byte);
        // The FORCEA and FORCE8 after the probes only carry the test's values.
        QVERIFY(m_h.layout({951, 952, 953, 954}));
        // Input 0 of block 1 is fed by output 0 of block 3. The sources come after the probes
        // because their own cycle rewrites their outputs; the probes have to read the test's
        // values before that.
        QVERIFY(m_h.connect(1, 0, 3, 0));
        QVERIFY(m_h.connect(2, 0, 4, 0));
        m_h.initAll();
        m_h.write(3, BlockClassOutput, 0, analog);
        // Written straight into the instance so that the raw byte 200 arrives, a value FORCE8
        // itself does not produce.
        m_h.instanceAs<Force8Instance>(4)->q[0] = std::uint8_t(byte);
        m_h.cycle();
        // Both sides are narrowed to float, since 3.2 has no exact binary form and the widened
        // float differs from the double.
        QCOMPARE(float(m_h.value(1, BlockClassVariable, 0)), float(analog));
        QCOMPARE(m_h.value(2, BlockClassVariable, 0), double(byte));
    }

    void forceA()
    {
        QVERIFY(m_h.layout({953, 953}));
        QVERIFY(m_h.connect(1, 0, 2, 0));
        m_h.write(1, BlockClassVariable, 0, 1); // init clears a force left in the image
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassVariable, 0), 0.0);
        m_h.write(2, BlockClassOutput, 0, 3.2);
        m_h.cycle();
        QCOMPARE(float(m_h.value(1, BlockClassVariable, 1)), 3.2f);
        QCOMPARE(float(m_h.value(1, BlockClassOutput, 0)), 3.2f);
        // The value goes in before the force, and no cycle may run between the two: with force
        // still 0 it would replace the 7 by the input.
        QVERIFY(m_h.write(1, BlockClassVariable, 1, 7, BlockHarness::Tool));
        QVERIFY(m_h.write(1, BlockClassVariable, 0, 1, BlockHarness::Tool));
        // Changing inputs must reach neither the output nor the variable while the force is on.
        for (double x : {3.2, -50.0, 1e5}) {
            m_h.write(2, BlockClassOutput, 0, x);
            m_h.cycle();
            QCOMPARE(float(m_h.value(1, BlockClassOutput, 0)), 7.0f);
            QCOMPARE(float(m_h.value(1, BlockClassVariable, 1)), 7.0f);
        }
        // After the release a single cycle is enough for output and variable to follow the input
        // again.
        QVERIFY(m_h.write(1, BlockClassVariable, 0, 0, BlockHarness::Tool));
        m_h.write(2, BlockClassOutput, 0, -4.5);
        m_h.cycle();
        QCOMPARE(float(m_h.value(1, BlockClassOutput, 0)), -4.5f);
        QCOMPARE(float(m_h.value(1, BlockClassVariable, 1)), -4.5f);
    }

    void force8_data()
    {
        QTest::addColumn<QVector<int>>("inputs"); // bytes behind d0 .. d7
        QTest::addColumn<int>("force");
        QTest::addColumn<int>("pattern");        // written before the cycle
        QTest::addColumn<int>("outputs");        // q0 .. q7 as bits
        QTest::addColumn<int>("patternAfter");
        using V = QVector<int>;
        QTest::newRow("d0 and d7") << V{1, 0, 0, 0, 0, 0, 0, 1} << 0 << 0 << 129 << 129;
        // d1 and d3 are on, giving 2 + 8 = 0x0a; the stale 77 must be overwritten.
        QTest::newRow("any non-zero byte is on") << V{0, 2, 0, 255, 0, 0, 0, 0} << 0 << 77 << 0x0a << 0x0a;
        QTest::newRow("all off clears the pattern") << V{0, 0, 0, 0, 0, 0, 0, 0} << 0 << 255 << 0 << 0;
        QTest::newRow("forced 6 whatever the inputs") << V{1, 1, 1, 1, 1, 1, 1, 1} << 1 << 6 << 6 << 6;
        // The outputs take 0xf0 while the variable keeps 0x1f0, because a forced cycle does not
        // write it back.
        QTest::newRow("forced: only the low byte") << V{0, 0, 0, 0, 0, 0, 0, 0} << 1 << 0x1f0 << 0xf0 << 0x1f0;
        QTest::newRow("any non-zero force forces") << V{1, 0, 0, 0, 0, 0, 0, 0} << 5 << 0x80 << 0x80 << 0x80;
    }

    void force8()
    {
        QFETCH(QVector<int>, inputs);
        QFETCH(int, force);
        QFETCH(int, pattern);
        QFETCH(int, outputs);
        QFETCH(int, patternAfter);
        QVERIFY(m_h.layout({954, 954}));
        for (int i = 0; i < 8; ++i)
            QVERIFY(m_h.connect(1, i, 2, i));
        // Init has to come before the values are set, as it clears force.
        m_h.initAll();
        Force8Instance *source = m_h.instanceAs<Force8Instance>(2);
        for (int i = 0; i < 8; ++i)
            source->q[i] = std::uint8_t(inputs[i]);
        Force8Instance *b = m_h.instanceAs<Force8Instance>(1);
        b->pattern = std::int16_t(pattern);
        b->force = std::int16_t(force);
        m_h.cycle();
        int q = 0;
        for (int i = 0; i < 8; ++i) {
            // Checked before the bits are gathered: a byte of 2 in q0 would otherwise pass for q1.
            QVERIFY(b->q[i] <= 1);
            q |= b->q[i] << i;
        }
        QCOMPARE(q, outputs);
        QCOMPARE(int(b->pattern), patternAfter);
    }

    void limitsAndStructure()
    {
        QVERIFY(m_h.layout({951, 952, 953, 954}));
        // Each case gives the block's position, the value class (1 for variables), the index
        // within that class and the expected limits.
        const struct {
            int number, cls, index;
            double min, max;
        } cases[] = {{1, 1, 0, -30000, 999999}, {2, 1, 0, 0, 255}, {3, 1, 0, 0, 1},
                     {3, 1, 1, -30000, 999999}, {4, 1, 0, 0, 1},   {4, 1, 1, 0, 255}};
        for (const auto &c : cases) {
            const BlockHarness::Limits l = m_h.limits(c.number, c.cls, c.index);
            QVERIFY(l.valid && !l.fromFunction);
            QCOMPARE(l.min, c.min);
            QCOMPARE(l.max, c.max);
        }
        // Pins the packed word of class, type and decimals, which the tool reads as a number.
        QCOMPARE(m_h.type(951)->variables[0].flags, std::uint16_t(0x2015));
        // The last output of FORCE8 is at 56 + 7 = 63.
        QCOMPARE(m_h.type(954)->outputs[7].offset, std::uint16_t(63));
        QCOMPARE(m_h.registry().records[0].typeCount, 4);
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        m_h.initAll();
        m_h.registerAll();
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
    }

    void exportsExactlySix()
    {
        // List equality also compares the order, so a missing, extra or displaced name fails.
        const QStringList names = ZebTest::definedExports(debugPath);
        QCOMPARE(names, BlockHarness::libraryExports());
    }
};

// The include below is needed because a class with Q_OBJECT in a source file gets its meta-object
// code from the generated .moc.
ZEB_TEST_CLASS(TestBlocksDebug)
#include "tst_blocksdebug.moc"
