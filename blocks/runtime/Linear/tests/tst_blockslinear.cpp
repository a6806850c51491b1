// BlocksLinear in the block test harness: the blocks' figures, numpy.interp
// as the curves' peer, the library's exports and its description catalog.

#include "blockharness.h"
#include "blockslinear.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

namespace {

const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
// Stands for an unwired Casc, and in the figures also for a NaN input or result. It equals
// nothing, itself included, so it is tested with std::isnan.
constexpr double Open = std::numeric_limits<double>::quiet_NaN();

// One curve block fed by a source whose output the test sets before every
// cycle. A wired Casc reads a GAP whose unconnected input gives -low.
class CurveRig
{
public:
    // Lays out the harness afresh, which ends the use of any earlier rig on it. Without Casc the
    // curve block is 1 and the source 2; with it the Casc GAP is 1, the curve block 2 and the
    // source 3. A failed step leaves ok() false, which the caller has to check before run().
    CurveRig(BlockHarness &h, int type, const QVector<QPair<int, double>> &parameters, double casc)
        : m_h(h)
    {
        QVector<int> types;
        if (!std::isnan(casc))
            types << 20;
        // Block numbers start at 1, so this is the number the curve block gets when it is appended
        // next.
        m_block = types.size() + 1;
        // The source stands behind the curve block. With blocks run in layout order, the curve
        // block reads the value set by run() before the source GAP works out its own output and
        // overwrites it.
        types << type << 20;
        m_source = types.size();
        m_ok = h.layout(types);
        if (!m_ok)
            return;
        if (!std::isnan(casc)) {
            // GAP with x = 0: below low gives -low, above high gives -high.
            h.write(1, BlockClassParameter, 0, casc < 0 ? -casc : -1e6);
            // For casc = -100 the limits are 100 and 1e6, and 0 - 100 gives -100. For 42.5 they
            // are -1e6 and -42.5, and 0 + 42.5 gives 42.5.
            h.write(1, BlockClassParameter, 1, casc < 0 ? 1e6 : -casc);
            m_ok = h.connect(m_block, 1, 1, 0);
        }
        m_ok = m_ok && h.connect(m_block, 0, m_source, 0);
        for (const auto &p : parameters)
            m_ok = m_ok && h.write(m_block, BlockClassParameter, p.first, p.second);
        // Comes after the parameter writes because linearInit derives the last valid point from
        // them; an Off written later would go unnoticed.
        h.initAll();
    }
    bool ok() const { return m_ok; }
    float run(float x)
    {
        // Has to be repeated before each cycle, since the source computes its own output in the
        // cycle too.
        m_h.write(m_source, BlockClassOutput, 0, x);
        m_h.cycle();
        return float(m_h.value(m_block, BlockClassOutput, 0));
    }

private:
    BlockHarness &m_h;
    int m_block = 0;
    int m_source = 0;
    bool m_ok = false;
};

// Numbers the parameters as the descriptors do, X before Y for each point. first is 0 for LINEAR
// and 1 for CHAR, whose parameter 0 is Seg. ys must be at least as long as xs.
QVector<QPair<int, double>> pointParameters(int first, const QVector<double> &xs, const QVector<double> &ys)
{
    QVector<QPair<int, double>> p;
    for (int i = 0; i < xs.size(); ++i)
        p << qMakePair(first + 2 * i, xs[i]) << qMakePair(first + 2 * i + 1, ys[i]);
    return p;
}

} // namespace

class TestBlocksLinear : public QObject
{
    Q_OBJECT

private:
    // Shared by the test slots, so the library is loaded once and each slot that needs blocks
    // makes its own layout.
    BlockHarness m_h;

private slots:
    void initTestCase() { QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString())); }

    void figures_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("parameters"); // index, value, index, value ...
        QTest::addColumn<double>("casc");
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("output");
        using V = QVector<double>;
        QTest::newRow("LINEAR 3.5") << 7 << V{} << Open << 3.5 << 3.5;
        QTest::newRow("LINEAR below") << 7 << V{} << Open << -1.0 << 0.0;
        // Casc takes over below X1 = 0; the next row shows that a wired Casc has no effect inside
        // the curve.
        QTest::newRow("LINEAR below, Casc") << 7 << V{} << -100.0 << -1.0 << -100.0;
        QTest::newRow("LINEAR inside, Casc") << 7 << V{} << -100.0 << 2.25 << 2.25;
        QTest::newRow("LINEAR above") << 7 << V{} << Open << 12.0 << 10.0;
        // Parameter 4 is X3. Turning it off leaves two points, so 5 lies above X2 = 1 and gives Y2
        // = 1.
        QTest::newRow("LINEAR X3 off") << 7 << V{4, -32000} << Open << 5.0 << 1.0;
        QTest::newRow("LINEAR X3 off, inside") << 7 << V{4, -32000} << Open << 0.5 << 0.5;
        QTest::newRow("LINEAR X1 off: passes x") << 7 << V{0, -32000} << Open << 7.0 << 7.0;
        QTest::newRow("LINEAR X1 off: passes Casc") << 7 << V{0, -32000} << -100.0 << 7.0 << -100.0;
        // X1 and X2 are both 1. The first X not below 1 is X2, so the empty segment is used, and
        // with x - X1 = 0 the result is Y1 = 0 whatever the replacement run.
        QTest::newRow("LINEAR X2 = X1") << 7 << V{0, 1, 2, 1} << Open << 1.0 << 0.0;
        // Here the first X not below 1.5 is X3 = 2, so the segment from (1, 1) to (2, 2) applies.
        QTest::newRow("LINEAR X2 = X1, next segment") << 7 << V{0, 1, 2, 1} << Open << 1.5 << 1.5;
        QTest::newRow("LINEAR NaN in, NaN out") << 7 << V{} << Open << Open << Open;
        QTest::newRow("GAP inside") << 20 << V{0, -1, 1, 1} << Open << 0.5 << 0.0;
        QTest::newRow("GAP above") << 20 << V{0, -1, 1, 1} << Open << 3.0 << 2.0;
        QTest::newRow("GAP below") << 20 << V{0, -1, 1, 1} << Open << -4.0 << -3.0;
        // Both limits default to 0, so the dead band has no width and the input passes unchanged.
        QTest::newRow("GAP defaults") << 20 << V{} << Open << -0.25 << -0.25;
        QTest::newRow("CHAR 1.5") << 21 << V{} << Open << 1.5 << 1.5;
        // Seg defaults to 2, so the curve ends at the third point although eleven are stored.
        QTest::newRow("CHAR third point's Y") << 21 << V{} << Open << 5.0 << 2.0;
        QTest::newRow("CHAR below") << 21 << V{} << Open << -3.0 << 0.0;
        QTest::newRow("CHAR seg 10: Y11 from the image") << 21 << V{0, 10} << Open << 12.0 << 10.0;
        QTest::newRow("CHAR seg 10 inside") << 21 << V{0, 10} << Open << 9.5 << 9.5;
        // Parameter 5 is X3 in CHAR, as Seg shifts the points by one. At 1 the scan reaches the
        // second point and yields Y2 = 1; above it the last point's Y3 = 2 holds.
        QTest::newRow("CHAR X3 = X2 gives Y2") << 21 << V{5, 1} << Open << 1.0 << 1.0;
        QTest::newRow("CHAR X3 = X2 above") << 21 << V{5, 1} << Open << 1.5 << 2.0;
        // Clamped to one segment, so 3 lies above X2 = 1 and gives Y2 = 1.
        QTest::newRow("CHAR seg 0 acts as 1") << 21 << V{0, 0} << Open << 3.0 << 1.0;
        QTest::newRow("CHAR seg 99 acts as 10") << 21 << V{0, 99} << Open << 30.0 << 10.0;
    }

    void figures()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, parameters);
        QFETCH(double, casc);
        QFETCH(double, input);
        QFETCH(double, output);
        QVector<QPair<int, double>> p;
        // Takes index and value in pairs; a single value left at the end would be skipped.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            p << qMakePair(int(parameters[i]), parameters[i + 1]);
        CurveRig rig(m_h, type, p, casc);
        QVERIFY(rig.ok());
        const float y = rig.run(float(input));
        if (std::isnan(output))
            QVERIFY(std::isnan(y));
        else
            QCOMPARE(y, float(output));
    }

    // Reads the instances directly after init, before any cycle, so the values seen are the
    // defaults and what the init functions set.
    void defaultsCoverTheParameterBlock()
    {
        QVERIFY(m_h.layout({7, 20, 21}));
        m_h.initAll();
        const CharInstance *c = m_h.instanceAs<CharInstance>(3);
        QCOMPARE(c->seg, std::int16_t(2));
        QCOMPARE(c->points[10].y, 10.0f); // past the 90-byte image
        QCOMPARE(c->y1, 0.0f);
        const LinearInstance *l = m_h.instanceAs<LinearInstance>(1);
        QCOMPARE(l->points[10].x, 10.0f);
        // No default X is Off, so linearInit keeps the full range.
        QCOMPARE(l->last, std::uint8_t(10));
        // Images are laid end to end: LINEAR takes 88 bytes and GAP 8, which puts CHAR at 96.
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(2)->imageOffset, 88u);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(3)->imageOffset, 96u);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(3)->typeId, 21u);
        QCOMPARE(m_h.instanceAs<BlockInstanceHeader>(3)->typeReference, 2u);
        m_h.registerAll();
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(m_h.registration(i), QByteArray());
        // noRequest does not touch its argument, so the bytes must come back as they were sent.
        QCOMPARE(m_h.request(1, 2, "\x01\x02"), QByteArray("\x01\x02"));
        // Parameter 21 is Y11, the last LINEAR descriptor. Its limits must come from the library's
        // float pairs and not from a limit function.
        BlockHarness::Limits l1 = m_h.limits(1, BlockClassParameter, 21);
        QVERIFY(l1.valid && !l1.fromFunction);
        QCOMPARE(l1.min, -30000.0);
        QCOMPARE(l1.max, 999999.0);
        const QVector<BlockEnumItem> items = m_h.enumItems(m_h.type(21), 0);
        QCOMPARE(items.size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(items[i].value, std::int16_t(i + 1));
            QCOMPARE(items[i].textId, std::int16_t(i + 1));
        }
        QVERIFY(!m_h.hidden(3, BlockClassParameter, 0));
    }

    // Runs each curve over 2001 inputs, hands the same points and inputs to a Python peer in one
    // go and compares the answers. The points outside the curve are settled by the peer's left and
    // right values, which stand for Casc or Y1 and for the last Y.
    void numpyInterp()
    {
        struct Curve {
            const char *name;
            int type;
            QVector<double> xs, ys;
            int seg;       // CHAR: segments; LINEAR: the point set to -32000 (0 = none)
            double casc;
        };
        const QVector<double> d = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Uneven steps, from 0.5 up to 70 wide, make a wrongly chosen segment show, which the
        // evenly spaced default curve would hide.
        const QVector<double> ix = {-5, -1, 0.5, 2, 2.5, 7, 8, 20, 21, 30, 100};
        const QVector<double> iy = {3, -2, 10, 4, 4, 0, -7, 50, 49.5, 1, 2.25};
        const QVector<Curve> curves = {
            {"LINEAR default", 7, d, d, 0, Open},
            {"LINEAR default, Casc", 7, d, d, 0, -100},
            {"LINEAR irregular", 7, ix, iy, 0, Open},
            {"LINEAR irregular, Casc", 7, ix, iy, 0, 42.5},
            {"LINEAR shortened", 7, ix, iy, 5, Open},
            {"LINEAR shortened, Casc", 7, ix, iy, 4, 7},
            {"CHAR default", 21, d, d, 2, Open},
            {"CHAR irregular", 21, ix, iy, 10, Open},
            {"CHAR shortened", 21, ix, iy, 5, Open},
        };
        QJsonArray cases;
        QVector<QVector<float>> ours;
        for (const Curve &c : curves) {
            QVector<QPair<int, double>> p = pointParameters(c.type == 21 ? 1 : 0, c.xs, c.ys);
            // Number of points that count: seg + 1 for CHAR, and for LINEAR those before the Off
            // point.
            int used = 11;
            if (c.type == 21) {
                p << qMakePair(0, double(c.seg));
                used = c.seg + 1;
            } else if (c.seg) {
                // Appended behind the regular points so that it overwrites the X written there.
                // For seg = 5 it is parameter 8, X5, and four points remain.
                p << qMakePair(2 * (c.seg - 1), -32000.0);
                used = c.seg - 1;
            }
            CurveRig rig(m_h, c.type, p, c.casc);
            QVERIFY2(rig.ok(), c.name);
            // The points are rounded to float first, so the peer works with the values the block
            // holds.
            QJsonArray xp, fp, xs;
            for (int i = 0; i < used; ++i)
                xp << float(c.xs[i]), fp << float(c.ys[i]);
            // Three units beyond each end take in the held values as well as the segments.
            const double lo = c.xs.first() - 3;
            const double hi = c.xs[used - 1] + 3;
            QVector<float> out;
            for (int i = 0; i <= 2000; ++i) {
                const float x = float(lo + (hi - lo) * i / 2000.0);
                xs << x;
                out << rig.run(x);
            }
            ours << out;
            // CHAR has no Casc input and its curves carry Open, so they expect Y1 on the left.
            const double left = std::isnan(c.casc) ? c.ys.first() : c.casc;
            cases << QJsonObject{{"xp", xp}, {"fp", fp}, {"x", xs}, {"left", left}, {"right", c.ys[used - 1]}};
        }
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/interppeer.py")});
        peer.write(QJsonDocument(cases).toJson(QJsonDocument::Compact));
        // Gives the peer end of file on its input, without which a script reading to the end would
        // wait on.
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished(60000));
        QVERIFY2(peer.exitCode() == 0, peer.readAllStandardError().constData());
        const QJsonArray theirs = QJsonDocument::fromJson(peer.readAllStandardOutput()).array();
        QCOMPARE(theirs.size(), curves.size());
        for (int c = 0; c < curves.size(); ++c) {
            // Each result is the bit pattern of a float sent as an integer. A JSON number read as
            // a double holds 32 bits exactly, so nothing is lost to decimal text.
            const QJsonArray bits = theirs.at(c).toArray();
            QCOMPARE(bits.size(), 2001);
            // The tolerance grows with the largest Y of the curve and is not below that for 1. The
            // irregular curves reach 50, which allows 2e-4.
            float scale = 1;
            for (double y : curves[c].ys)
                scale = std::max(scale, float(std::fabs(y)));
            for (int i = 0; i < 2001; ++i) {
                const quint32 b = quint32(bits.at(i).toDouble());
                float expected;
                std::memcpy(&expected, &b, 4);
                const float got = ours[c][i];
                QVERIFY2(std::fabs(got - expected) <= 4e-6f * scale,
                         qPrintable(QStringLiteral("%1, input %2: %3, numpy %4")
                                        .arg(QLatin1String(curves[c].name))
                                        .arg(cases.at(c).toObject().value("x").toArray().at(i).toDouble())
                                        .arg(double(got), 0, 'g', 9)
                                        .arg(double(expected), 0, 'g', 9)));
            }
        }
    }

    // Compares the whole list, so a helper that leaks out of the library fails as surely as a
    // missing export.
    void exportsExactlySix()
    {
        const QStringList names = ZebTest::definedExports(linearPath);
        QCOMPARE(names, BlockHarness::libraryExports());
    }

    // Checks the hand-written descriptor numbers against the struct layout and against literal
    // flag values, which would show a change in the shared constants.
    void structure()
    {
        QCOMPARE(m_h.checkLibrary(0), QStringList());
        const BlockTypeEntry *linear = m_h.type(7);
        QCOMPARE(m_h.registry().records[0].typeCount, 3);
        QCOMPARE(linear->inputs[0].offset, std::uint16_t(offsetof(LinearInstance, x1)));
        // Parameter 1 is X1: 0x14 for a float parameter plus 3 decimals in the top bits.
        QCOMPARE(m_h.type(21)->parameters[1].flags, std::uint16_t(0x6014));
        QCOMPARE(m_h.type(21)->parameters[0].flags, std::uint16_t(0x10));
        QCOMPARE(m_h.type(20)->inputs[0].flags, std::uint16_t(0x16));
        QCOMPARE(m_h.type(20)->outputs[0].flags, std::uint16_t(0x17));
        QCOMPARE(linear->parameters[21].textId, std::uint16_t(32));
        QCOMPARE(m_h.type(21)->outputs[0].textId, std::uint16_t(64));
    }

    // An empty list means that the tables and the separately loaded description catalog agree.
    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksLinearText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(0, &plugin), QStringList());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for the
// Q_OBJECT code to be built.
ZEB_TEST_CLASS(TestBlocksLinear)
#include "tst_blockslinear.moc"
