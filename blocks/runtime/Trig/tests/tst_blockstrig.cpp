// BlocksTrig in the block test harness: the figures and clamps, numpy in
// float32 as the peer over whole ranges, the library's tables and exports.

#include "blockharness.h"
#include "blockstrig.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Runs the trigonometric blocks through one shared harness, which initTestCase fills with the
// libraries before the other slots use it. Single values go through run(), which builds a small
// rig for one block and one cycle. The sweep lays out all types at once and compares them with a
// Python process within a tolerance per type. The last two slots check the library's descriptor
// tables and its exported symbols.
const QString trigPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksTrig.so");
constexpr double Large = 1.5e37;

// Copying the bytes keeps the exact bit pattern, NaN included, without breaking the aliasing
// rules.
float bitsToFloat(quint32 b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Distance in representable floats (same sign assumed by the caller).
qint64 ulps(float a, float b)
{
    qint32 ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Negative floats are stored as sign and magnitude, so their raw integers run backwards.
    // Subtracting from 0x80000000 puts all floats on one rising scale: -0 maps to 0 like +0, and
    // the smallest negative value maps to -1.
    if (ia < 0)
        ia = qint32(0x80000000u - quint32(ia));
    if (ib < 0)
        ib = qint32(0x80000000u - quint32(ib));
    // The difference is taken in 64 bits because two 32-bit values of opposite sign could
    // overflow.
    return std::abs(qint64(ia) - qint64(ib));
}

} // namespace

class TestBlocksTrig : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;

    // Gives the output after one cycle. The unit is set before init and the input after it, just
    // ahead of the cycle. A rig that cannot be built returns NaN, which fails the tolerance check
    // of every row that expects a number.
    float run(int type, int unit, float x)
    {
        SignalRig rig(m_h, type, {0});
        if (!rig.ok() || !rig.parameter(0, unit))
            return std::nanf("");
        rig.init();
        rig.set(0, x);
        rig.cycle();
        return float(rig.out(0));
    }

private slots:
    void initTestCase()
    {
        // The trigonometric library is loaded first because structure() looks it up as library and
        // record 0.
        QVERIFY2(m_h.loadLibrary(trigPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLinear.so"), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(ZEB_PLUGIN_DIR "/libBlocksLogic.so"), qPrintable(m_h.errorString()));
    }

    // A tolerance of 0 demands the exact float, which suits clamped values, dropped residues and
    // exact results.
    void figures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("output"); // NaN: NaN expected
        QTest::addColumn<double>("tolerance");
        const double nan = std::nan("");
        QTest::newRow("SIN 30 deg") << 80 << 0 << 30.0 << 0.5 << 1e-7;
        QTest::newRow("SIN 180 deg: residue dropped") << 80 << 0 << 180.0 << 0.0 << 0.0;
        QTest::newRow("SIN 90 deg") << 80 << 0 << 90.0 << 1.0 << 0.0;
        QTest::newRow("SIN pi/6 rad") << 80 << 1 << 0.5235988 << 0.5 << 1e-7;
        QTest::newRow("SIN NaN") << 80 << 0 << nan << nan << 0.0;
        QTest::newRow("COS 60 deg") << 81 << 0 << 60.0 << 0.5 << 1e-7;
        QTest::newRow("COS 90 deg: residue dropped") << 81 << 0 << 90.0 << 0.0 << 0.0;
        QTest::newRow("COS 180 deg") << 81 << 0 << 180.0 << -1.0 << 0.0;
        QTest::newRow("TAN 45 deg") << 82 << 0 << 45.0 << 1.0 << 1e-7;
        // The float nearest to pi/2 lies slightly above it, so the tangent is large and negative.
        // At about 2.3e7 it is far below 2^122 and must not be clamped.
        QTest::newRow("TAN 90 deg: finite, unclamped") << 82 << 0 << 90.0 << -2.2877332e7 << 1e2;
        QTest::newRow("TAN 0") << 82 << 1 << 0.0 << 0.0 << 0.0;
        QTest::newRow("TAN inf: NaN becomes +1.5e37") << 82 << 1 << double(INFINITY) << Large << 0.0;
        QTest::newRow("COT 45 deg") << 83 << 0 << 45.0 << 1.0 << 1e-6;
        QTest::newRow("COT 0: +1.5e37") << 83 << 0 << 0.0 << Large << 0.0;
        // Only the sign of the zero separates this row from the one before: cos/sin gives -inf
        // here and +inf there.
        QTest::newRow("COT -0: -1.5e37") << 83 << 1 << -0.0 << -Large << 0.0;
        QTest::newRow("COT 90 deg: residue dropped") << 83 << 0 << 90.0 << 0.0 << 0.0;
        // 1 / 1e-37 is 1e37, which is above 2^122 (5.3e36) but below 1.5e37, so this row reaches
        // the magnitude test in limitLarge.
        QTest::newRow("COT 1e-37 rad: above 2^122") << 83 << 1 << 1e-37 << Large << 0.0;
        QTest::newRow("COT -1e-38 rad: below -1.5e37") << 83 << 1 << -1e-38 << -Large << 0.0;
        QTest::newRow("COT -1e-37 rad: past -2^122, sign kept") << 83 << 1 << -1e-37 << -Large << 0.0;
        // The result stays below 2^122 in magnitude and passes unclamped. Neighbouring floats at
        // 1e36 are about 8e28 apart, hence the tolerance of 1e30.
        QTest::newRow("COT -1e-36 rad: unclamped") << 83 << 1 << -1e-36 << -1e36 << 1e30;
        QTest::newRow("ASIN 1.5") << 84 << 0 << 1.5 << Large << 0.0;
        // The unit is radians here and degrees in the row before, yet the magnitude is the same,
        // as the clamp is not converted.
        QTest::newRow("ASIN -1.5") << 84 << 1 << -1.5 << -Large << 0.0;
        QTest::newRow("ASIN 0.5 deg") << 84 << 0 << 0.5 << 30.0 << 1e-5;
        QTest::newRow("ASIN 1 rad") << 84 << 1 << 1.0 << 1.5707964 << 1e-7;
        QTest::newRow("ACOS 1: 0") << 85 << 0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("ACOS -1 deg") << 85 << 0 << -1.0 << 180.0 << 1e-4;
        QTest::newRow("ACOS 2") << 85 << 0 << 2.0 << Large << 0.0;
        QTest::newRow("ATAN 1 deg") << 86 << 0 << 1.0 << 45.0 << 1e-5;
        QTest::newRow("ATAN 1e-7: dropped") << 86 << 1 << 1e-7 << 0.0 << 0.0;
        QTest::newRow("ATAN -inf rad") << 86 << 1 << double(-INFINITY) << -1.5707964 << 1e-7;
        QTest::newRow("ACOT 0 rad") << 87 << 1 << 0.0 << 1.5707964 << 0.0;
        QTest::newRow("ACOT 0 deg") << 87 << 0 << 0.0 << 90.0 << 0.0;
        QTest::newRow("ACOT 1 deg") << 87 << 0 << 1.0 << 45.0 << 1e-5;
        QTest::newRow("ACOT inf: residue dropped") << 87 << 1 << double(INFINITY) << 0.0 << 0.0;
        // A value outside the enumeration: 1.5707964 taken as degrees would give about 0.027
        // instead of 1.
        QTest::newRow("unit 7 acts as radians") << 80 << 7 << 1.5707964 << 1.0 << 0.0;
    }

    void figures()
    {
        QFETCH(int, type);
        QFETCH(int, unit);
        QFETCH(double, input);
        QFETCH(double, output);
        QFETCH(double, tolerance);
        const float y = run(type, unit, float(input));
        // NaN compares false with everything, so it needs its own check before the tolerance test.
        if (std::isnan(output)) {
            QVERIFY(std::isnan(y));
            return;
        }
        // The expected value is narrowed to float first. As a double, 1.5e37 is not exactly the
        // float the block returns, and a tolerance of 0 would fail.
        QVERIFY2(std::fabs(double(y) - float(output)) <= tolerance,
                 qPrintable(QStringLiteral("%1, expected %2").arg(double(y), 0, 'g', 9).arg(output, 0, 'g', 9)));
        if (tolerance == 0.0 && output == 0.0)
            QVERIFY(!std::signbit(y) || y == 0.0f);
    }

    void numpyPeer()
    {
        // All eight types in both units, side by side, each fed by its own GAP.
        struct Case {
            int type, unit;
        };
        QVector<Case> cases;
        QVector<int> types;
        for (int type = 80; type <= 87; ++type)
            for (int unit = 0; unit <= 1; ++unit) {
                cases << Case{type, unit};
                types << type;
            }
        // The count is fixed before the GAP types are appended. With 16 cases, blocks 1 to 16 are
        // the trigonometric ones and 17 to 32 their sources.
        const int n = cases.size();
        for (int i = 0; i < n; ++i)
            types << 20;
        QVERIFY(m_h.layout(types));
        for (int i = 0; i < n; ++i) {
            QVERIFY(m_h.write(i + 1, BlockClassParameter, 0, cases[i].unit));
            // Block numbers start at 1, so case 0 is block 1 and reads output 0 of block 17.
            QVERIFY(m_h.connect(i + 1, 0, n + i + 1, 0));
        }
        m_h.initAll();
        QVector<QVector<float>> xs(n), ours(n);
        for (int i = 0; i < n; ++i) {
            // Direct functions sweep -720 to 720 in steps of 0.25, in radians too. Inverse ones
            // sweep -2 to 2 in steps of 0.001, so half of their samples lie outside -1 to 1 and
            // exercise the clamps.
            const bool angle = cases[i].type <= 83;
            const int steps = angle ? 5760 : 4000;
            const double lo = angle ? -720 : -2, hi = angle ? 720 : 2;
            for (int k = 0; k <= steps; ++k)
                xs[i] << float(lo + (hi - lo) * k / steps);
        }
        // The first case has the long angle sweep and the last the short one, so these two sizes
        // cover all cases.
        for (int k = 0; k < xs[0].size() || k < xs.last().size(); ++k) {
            // Past the end of a shorter sweep, value(k) yields 0; the block still runs, but its
            // result is not collected below.
            for (int i = 0; i < n; ++i)
                m_h.write(n + i + 1, BlockClassOutput, 0, xs[i].value(k));
            m_h.cycle();
            for (int i = 0; i < n; ++i)
                if (k < xs[i].size())
                    ours[i] << float(m_h.value(i + 1, BlockClassOutput, 0));
        }
        QJsonArray request;
        for (int i = 0; i < n; ++i) {
            QJsonArray x;
            // A double holds every float exactly, so the peer can get back the same inputs.
            for (float v : xs[i])
                x << double(v);
            request << QJsonObject{{"type", cases[i].type}, {"unit", cases[i].unit}, {"x", x}};
        }
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/trigpeer.py")});
        peer.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
        // Closing the channel ends the peer's standard input, which marks the request as complete.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(60000));
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
        const QJsonArray theirs = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
        QCOMPARE(theirs.size(), n);
        for (int i = 0; i < n; ++i) {
            const QJsonArray bits = theirs.at(i).toArray();
            QCOMPARE(bits.size(), ours[i].size());
            for (int k = 0; k < bits.size(); ++k) {
                // The peer answers with bit patterns as integers. A double carries 32 bits
                // exactly, whereas JSON has no way to write NaN.
                const float expected = bitsToFloat(quint32(bits.at(k).toDouble()));
                const float got = ours[i][k];
                // One ulp apart, or both below the 1e-6 cut. COT divides two
                // rounded values (two ulps); ACOT subtracts from pi/2, so its
                // ulps are those of pi/2 (90 degrees); an inverse in degrees
                // scales the radian difference by 57.3 and rounds twice more.
                const int type = cases[i].type;
                const bool deg = cases[i].unit == 0;
                // This gives 1 for SIN, COS and TAN, 2 for COT, 4 for ASIN in degrees and 2 * 4 =
                // 8 for ACOT in degrees.
                const int allowed = (type == 83 || type == 87 ? 2 : 1) * (type >= 84 && deg ? 4 : 1);
                float scale = std::fabs(expected);
                // In degrees the spacing is taken at 90 at least, about 7.6e-6, even where the arc
                // cotangent itself is small.
                if (type == 87)
                    scale = std::max(scale, deg ? 90.0f : 1.5707964f);
                const double ulp = double(std::nextafter(scale, INFINITY)) - double(scale);
                // One match is enough. The last one covers a value on the edge of the cut, where
                // one side is dropped to 0 and the other stays just above 1e-6.
                const bool near = (std::isnan(got) && std::isnan(expected)) || ulps(got, expected) <= allowed
                                  || std::fabs(double(got) - double(expected)) <= allowed * ulp
                                  || (std::fabs(got) <= 1.0001e-6f && std::fabs(expected) <= 1.0001e-6f);
                QVERIFY2(near, qPrintable(QStringLiteral("type %1 unit %2, x %3: %4, numpy %5")
                                              .arg(cases[i].type)
                                              .arg(cases[i].unit)
                                              .arg(double(xs[i][k]), 0, 'g', 9)
                                              .arg(double(got), 0, 'g', 9)
                                              .arg(double(expected), 0, 'g', 9)));
            }
        }
    }

    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        QCOMPARE(m_h.registry().records[0].typeCount, 8);
        for (int i = 0; i < 8; ++i) {
            const BlockTypeEntry &e = m_h.registry().records[0].types[i];
            QCOMPARE(int(e.typeId), 80 + i);
            QCOMPARE(int(e.instanceSize), 32);
            // The saved image is the 16-bit unit alone.
            QCOMPARE(int(e.imageSize), 2);
            QCOMPARE(e.parameters[0].flags, std::uint16_t(0x10));
            QCOMPARE(e.inputs[0].flags, std::uint16_t(0x16));
            QCOMPARE(e.outputs[0].flags, std::uint16_t(0x17));
            QCOMPARE(e.parameters[0].textId, std::uint16_t(3));
            QCOMPARE(e.inputs[0].textId, std::uint16_t(4));
            QCOMPARE(e.outputs[0].textId, std::uint16_t(5));
        }
        const QVector<BlockEnumItem> items = m_h.enumItems(m_h.type(80), 0);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].value, std::int16_t(0));
        QCOMPARE(items[0].textId, std::int16_t(1));
        QCOMPARE(items[1].textId, std::int16_t(2));
        QVERIFY(m_h.layout({84}));
        m_h.initAll();
        // No parameter was written after the layout, so this reads the default from the type
        // entry.
        QCOMPARE(m_h.value(1, BlockClassParameter, 0), 0.0); // degrees by default
        m_h.registerAll();
        QCOMPARE(m_h.registration(1), QByteArray());
    }

    void exportsExactlySix()
    {
        // Comparing the whole list makes an additional export fail as well as a lacking one.
        QCOMPARE(definedExports(trigPath), BlockHarness::libraryExports());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file.
ZEB_TEST_CLASS(TestBlocksTrig)
#include "tst_blockstrig.moc"
