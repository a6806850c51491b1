// TANK: the Part's cases, the five shapes against scipy's integration of
// the tank profile, continuity at every zone boundary, the user table and
// the rows the tool shows.

#include "extratestsupport.h"
#include "signalrig.h"
#include "zebtest.h"

#include <cmath>
#include <limits>

using namespace extratest;

namespace {

constexpr int TANK = 4712;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Widened from float on purpose: the tests compare it with QCOMPARE, whose relative tolerance is
// far finer than float, so the more exact double 2.0943951 would not match.
const double HalfSphere = double(2.0943951f); // a sphere of radius 1 filled to 1, in float
// The values are parameter indexes, so the order must stay. FirstPoint is 10, and the level and
// volume pairs of the user table start there.
enum Parameter { Shape, HT, T, Da, Hk, Dk, DiMode, Density, RefNumber, Reserve, FirstPoint };
enum Output { Valid, Vol, Mas, MaxVol, MaxMas };
enum Input { Height, DensityIn };

// Points count from 1 and take two parameters each: point 1 has its level at 10 and volume at 11,
// point 32 at 72 and 73.
int pointLevel(int k) { return FirstPoint + 2 * (k - 1); }
int pointVolume(int k) { return FirstPoint + 1 + 2 * (k - 1); }

}

// The dimensions as the parameters HT, T, Da, Hk and Dk take them. Shapes that do not use one
// leave it 0, such as ht for the sphere.
struct Geometry {
    int shape;
    double ht, t, da, hk, dk;
};
// Lets QFETCH carry a Geometry in impossible(). The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespaces.
Q_DECLARE_METATYPE(Geometry)

namespace {

// scipy's volumes at the levels, one line per tank.
QVector<QVector<double>> integrated(const QVector<Geometry> &tanks, const QVector<QVector<float>> &levels)
{
    // One process serves all tanks: each gets one input line with the shape, five dimensions and
    // its levels, and one output line of volumes is expected back in the same order.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZEB_TEST_DIR "/tankvolume.py")});
    p.waitForStarted();
    for (int i = 0; i < tanks.size(); ++i) {
        const Geometry &g = tanks[i];
        // The dimensions go through float first, so the script integrates the rounded numbers and
        // not the doubles of the list. Nine significant digits are enough to carry a float over
        // text unchanged.
        QString line = QString::asprintf("%d %.9g %.9g %.9g %.9g %.9g", g.shape, double(float(g.ht)), double(float(g.t)),
                                         double(float(g.da)), double(float(g.hk)), double(float(g.dk)));
        for (float l : levels[i])
            line += QString::asprintf(" %.9g", double(l));
        p.write(line.toLatin1() + '\n');
    }
    // Ends the script's standard input; a reader that waits for end of file would otherwise hang
    // until the timeout below.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    QVector<QVector<double>> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // Splitting at newlines leaves an empty piece after the last one, which must not count as
        // a tank.
        if (line.isEmpty())
            continue;
        QVector<double> v;
        for (const QByteArray &n : line.split(' '))
            v << n.toDouble();
        out << v;
    }
    // Only reports the script's errors; the size check in againstIntegration() is what fails the
    // test, before it indexes the result.
    if (out.size() != tanks.size())
        qWarning("%s", p.readAllStandardError().constData());
    return out;
}

} // namespace

// Tests go through setUp() for a shaped tank or setUpTable() for the user table, then through
// at(), which runs one cycle per level. The block remembers an overfill between cycles, so the
// order of levels within a test matters.
class TestExtraTank : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    QScopedPointer<SignalRig> m_rig;

    TankInstance *tank() const { return m_h.instanceAs<TankInstance>(1); }
    double out(int o) const { return m_rig->out(o); }

    // A tank of the geometry, initialised; the level and density inputs wired.
    bool setUp(const Geometry &g, double density = 1000.0)
    {
        // A new rig for each geometry, so a test may call setUp() repeatedly in a loop without an
        // earlier overfill carrying over.
        m_rig.reset(new SignalRig(m_h, TANK, {Height, DensityIn}));
        if (!m_rig->ok())
            return false;
        m_rig->parameter(Shape, g.shape);
        m_rig->parameter(HT, g.ht);
        m_rig->parameter(T, g.t);
        m_rig->parameter(Da, g.da);
        m_rig->parameter(Hk, g.hk);
        m_rig->parameter(Dk, g.dk);
        m_rig->parameter(Density, density);
        // Comes after the parameters, since init prepares the geometry and sorts the user points
        // from them.
        m_rig->init();
        return true;
    }
    // The volume at a level after one cycle.
    double at(double level)
    {
        // Only the level changes; the density input keeps what was set last. The other outputs,
        // such as Valid and MaxVol, belong to this same cycle once at() returns.
        m_rig->set(Height, level);
        m_rig->cycle();
        return out(Vol);
    }
    bool setUpTable(const QVector<QPair<double, double>> &points, double n)
    {
        // Shape is left unwritten and so keeps its starting value, which selects the user table. n
        // is a double so that fractions, NaN and values beyond the table can be tried.
        m_rig.reset(new SignalRig(m_h, TANK, {Height, DensityIn}));
        if (!m_rig->ok())
            return false;
        m_rig->parameter(RefNumber, n);
        for (int k = 1; k <= points.size(); ++k) {
            // k counts from 1 for the parameters, while the vector counts from 0.
            m_rig->parameter(pointLevel(k), points[k - 1].first);
            m_rig->parameter(pointVolume(k), points[k - 1].second);
        }
        m_rig->init();
        return true;
    }

    static QVector<Geometry> geometries()
    {
        // Two tanks for each of shapes 1 to 5, in the field order shape, ht, t, da, hk, dk. Some
        // have a wall of 0, which is a valid thickness here.
        return {{1, 3.0, 0.005, 1.2, 0, 0},  {1, 6.5, 0.01, 2.4, 0, 0},   {2, 2.0, 0.003, 0.8, 0, 0},
                {2, 4.0, 0.0, 1.5, 0, 0},    {3, 5.0, 0.006, 1.6, 0, 0},  {3, 9.0, 0.012, 2.5, 0, 0},
                {4, 0, 0.01, 2.0, 0, 0},     {4, 0, 0.0, 3.3, 0, 0},      {5, 4.0, 0.004, 1.5, 0.8, 0.2},
                {5, 7.0, 0.008, 2.2, 1.5, 0.15}};
    }
    double overflow(const Geometry &g) const
    {
        // The highest level inside the wall. Shapes 3 and 4 fill across the inner diameter, the
        // others along the inner height: the first tank gives 3.0 - 2 * 0.005 = 2.99, the first
        // sphere 2.0 - 2 * 0.01 = 1.98.
        return g.shape == 3 || g.shape == 4 ? g.da - 2 * g.t : g.ht - 2 * g.t;
    }

private slots:
    void initTestCase() { QVERIFY2(loadLibraries(m_h), qPrintable(m_h.errorString())); }
    void cleanup() { m_rig.reset(); }

    void sphere()
    {
        QVERIFY(setUp({4, 0, 0.0, 2.0, 0, 0}));
        QCOMPARE(at(1.0), HalfSphere);
        // The full sphere of radius 1 holds 4/3 pi = 4.18879; with the default density of 1000 the
        // masses below are a thousand times the volumes.
        QVERIFY(qAbs(out(MaxVol) - 4.18879) < 1e-5);
        QCOMPARE(out(Valid), 1.0);
        QVERIFY(qAbs(out(Mas) - 2094.3951) < 1e-3);
        QVERIFY(qAbs(out(MaxMas) - 4188.79) < 1e-2);
    }

    // Dk is the cone's outer diameter: Dk = Da continues the wall straight
    // down (a cylinder), Dk = 2T ends in a point (a cone).
    void coneBottomDiameter_data()
    {
        QTest::addColumn<double>("dk");
        QTest::addColumn<double>("fraction"); // of pi Ri^2 Hc, at the cone's top and at half its height
        QTest::addColumn<double>("halfFraction");
        QTest::newRow("as wide as the tank") << 1.5 << 1.0 << 0.5;
        // At half height a pointed cone has half the radius, so its volume is (1/2)^3 = 1/8 of the
        // third it holds when full, hence 1/24.
        QTest::newRow("pointed") << 0.008 << 1.0 / 3.0 << 1.0 / 24.0;
    }
    void coneBottomDiameter()
    {
        QFETCH(double, dk);
        QFETCH(double, fraction);
        QFETCH(double, halfFraction);
        const Geometry g{5, 4.0, 0.004, 1.5, 0.8, dk};
        QVERIFY(setUp(g));
        // Both are inner sizes: ri = 0.75 - 0.004 = 0.746 and hc = 0.8 - 0.004 = 0.796. The level
        // counts from the inner bottom, so hc is the top of the cone.
        const double ri = g.da / 2 - g.t, hc = g.hk - g.t;
        const double full = 3.1415927 * ri * ri * hc;
        QVERIFY2(qAbs(at(hc) / (fraction * full) - 1) < 1e-5, qPrintable(QString::number(out(Vol))));
        QCOMPARE(out(Valid), 1.0);
        QVERIFY2(qAbs(at(hc / 2) / (halfFraction * full) - 1) < 1e-5, qPrintable(QString::number(out(Vol))));
    }

    // The user table: clamped outside the points, linear in between.
    void userTable_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("volume");
        const double n3 = 3;
        QTest::newRow("first point") << n3 << 0.0 << 0.0;
        QTest::newRow("0.5") << n3 << 0.5 << 50.0;
        QTest::newRow("point 2") << n3 << 1.0 << 100.0;
        // Halfway between (1, 100) and (2, 300): 100 + 0.5 * 200 = 200.
        QTest::newRow("1.5") << n3 << 1.5 << 200.0;
        QTest::newRow("last point") << n3 << 2.0 << 300.0;
        QTest::newRow("above") << n3 << 5.0 << 300.0;
        // The count is cut, not rounded: with two points in use, level 1.5 lies above the last and
        // is held at 100.
        QTest::newRow("N 2.9 is 2") << 2.9 << 1.5 << 100.0;
        QTest::newRow("N 1") << 1.0 << 0.5 << 0.0;
        // NaN gives volume 0 but still a valid result, as the check on Valid in userTable()
        // demands.
        QTest::newRow("N nan") << NaN << 0.5 << 0.0;
    }
    void userTable()
    {
        QFETCH(double, n);
        QFETCH(double, level);
        QFETCH(double, volume);
        QVERIFY(setUpTable({{0.0, 0.0}, {1.0, 100.0}, {2.0, 300.0}}, n));
        QCOMPARE(at(level), volume);
        QCOMPARE(out(Valid), 1.0);
        // The largest volume is that of the last point in use. A NaN count fails each comparison
        // and falls through to the final 0.
        QCOMPARE(out(MaxVol), n >= 3 ? 300.0 : n >= 2 ? 100.0 : n >= 1 ? 0.0 : 0.0);
    }

    // Unsorted points are sorted in place, and the parameters stored again.
    void pointsSortedInPlace()
    {
        QVERIFY(setUpTable({{2.0, 300.0}, {0.0, 0.0}, {1.0, 100.0}, {1.0, 90.0}}, 4));
        QCOMPARE(tank()->header.changed, std::uint16_t(1));
        // The sort keeps the order of equal levels: (1, 100) was entered before (1, 90) and stays
        // ahead of it.
        const double expected[4][2] = {{0, 0}, {1, 100}, {1, 90}, {2, 300}};
        for (int k = 1; k <= 4; ++k) {
            QCOMPARE(m_h.value(1, BlockClassParameter, pointLevel(k)), expected[k - 1][0]);
            QCOMPARE(m_h.value(1, BlockClassParameter, pointVolume(k)), expected[k - 1][1]);
        }
        // Between two points at level 1, the later one is the start of the next section: 90 + 0.5
        // * (300 - 90) = 195, where (1, 100) would have given 200.
        QCOMPARE(at(1.5), 195.0);
        tank()->header.changed = 0;
        m_h.initAll();
        QCOMPARE(tank()->header.changed, std::uint16_t(0)); // sorted already
    }

    void negativeLevel()
    {
        QVERIFY(setUp({4, 0, 0.0, 2.0, 0, 0}));
        for (double bad : {-0.001, -1e30, NaN}) {
            QCOMPARE(at(bad), 0.0);
            QCOMPARE(out(Valid), 0.0);
            QCOMPARE(out(Mas), 0.0);
            // A bad level, NaN included, spoils only its own cycle; the next good one is valid
            // again without init, unlike an overfill.
            QCOMPARE(at(1.0), HalfSphere);
            QCOMPARE(out(Valid), 1.0);
        }
    }

    // Impossible geometries give no volume; the sphere checks Da - 2T only.
    void impossible_data()
    {
        QTest::addColumn<Geometry>("geometry");
        QTest::addColumn<bool>("valid");
        // With Da 1.0 and T 0.4, the equality in the row's name puts r at 0.1. Reaching half the
        // diameter is already too much; the next row goes past it.
        QTest::newRow("1 T + r = Da/2") << Geometry{1, 5.0, 0.4, 1.0, 0, 0} << false;
        QTest::newRow("2 T + r > Da/2") << Geometry{2, 5.0, 0.45, 1.0, 0, 0} << false;
        QTest::newRow("3 T + r = Da/2") << Geometry{3, 5.0, 0.4, 1.0, 0, 0} << false;
        QTest::newRow("5 T + r = Da/2") << Geometry{5, 5.0, 0.4, 1.0, 0.8, 0.2} << false;
        QTest::newRow("1 too low") << Geometry{1, 0.4, 0.005, 1.2, 0, 0} << false;
        QTest::newRow("3 too short") << Geometry{3, 0.5, 0.006, 1.6, 0, 0} << false;
        // Hk 0.001 is less than the wall of 0.004, so no cone height is left inside.
        QTest::newRow("5 cone below wall") << Geometry{5, 4.0, 0.004, 1.5, 0.001, 0.2} << false;
        QTest::newRow("4 T + r = Da/2") << Geometry{4, 0, 0.4, 1.0, 0, 0} << true;
        // The limit case: an inner diameter of exactly 0 is accepted, and level 0 is not above its
        // top.
        QTest::newRow("4 Di = 0") << Geometry{4, 0, 0.5, 1.0, 0, 0} << true;
        QTest::newRow("4 Di < 0") << Geometry{4, 0, 0.6, 1.0, 0, 0} << false;
        QTest::newRow("all zero") << Geometry{1, 0, 0, 0, 0, 0} << false;
    }
    void impossible()
    {
        QFETCH(Geometry, geometry);
        QFETCH(bool, valid);
        QVERIFY(setUp(geometry));
        // Level 0 is tried first because it is the one level that also fits the sphere with no
        // inner diameter.
        const double v = at(0.0);
        QCOMPARE(out(Valid), valid ? 1.0 : 0.0);
        if (!valid) {
            QCOMPARE(v, 0.0);
            QCOMPARE(at(0.1), 0.0);
            QCOMPARE(out(Valid), 0.0);
        }
        // Checked for rejected geometries as well: the maxima must not turn into NaN or infinity.
        QVERIFY(std::isfinite(out(MaxVol)) && std::isfinite(out(MaxMas)));
    }

    // Above the top: the maximum once, then nothing until init.
    void overflowLatches()
    {
        QVERIFY(setUp({4, 0, 0.0, 2.0, 0, 0}));
        QVERIFY(qAbs(at(2.5) - 4.18879) < 1e-5);
        QCOMPARE(out(Valid), 0.0);
        // Level 1.0 is well inside the sphere, so the 0 comes from the remembered overfill and not
        // from the level.
        QCOMPARE(at(1.0), 0.0);
        QCOMPARE(out(Valid), 0.0);
        m_h.initAll();
        QCOMPARE(at(1.0), HalfSphere);
        QCOMPARE(out(Valid), 1.0);
        // The user table has no top.
        QVERIFY(setUpTable({{0.0, 0.0}, {1.0, 100.0}}, 2));
        QCOMPARE(at(1e30), 100.0);
        QCOMPARE(out(Valid), 1.0);
    }

    // Weight from the parameter or, with Di_mode 1, from the input.
    void density()
    {
        QVERIFY(setUp({4, 0, 0.0, 2.0, 0, 0}, 2.0));
        at(1.0);
        // The product is formed in float so that it carries the same rounding as the expected
        // output; a double product could miss QCOMPARE's tolerance.
        QCOMPARE(out(Mas), double(2.0943951f * 2.0f));
        m_rig->parameter(DiMode, 1);
        m_rig->set(DensityIn, 0.5);
        at(1.0);
        QCOMPARE(out(Mas), double(2.0943951f * 0.5f));
        m_rig->set(DensityIn, NaN);
        at(1.0);
        // A NaN density takes away the mass and Valid, but the volume does not depend on it and
        // stays.
        QCOMPARE(out(Mas), 0.0);
        QCOMPARE(out(Valid), 0.0);
        QCOMPARE(out(Vol), HalfSphere);
    }

    // The rows each shape shows (tool writes run the on-change functions).
    void visibility_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("n");
        QTest::addColumn<int>("diMode");
        QTest::addColumn<QString>("hidden"); // HT T Da Hk Dk density RefN Reserve points 1..32
        const QString none(32, '0'), all(32, '1');
        // A 1 marks a hidden row. Here the five dimensions and Reserve are hidden, while density,
        // RefNumber and all 32 points show.
        QTest::newRow("table 32") << 0 << 32.0 << 0 << "11111001" + none;
        QTest::newRow("table 5") << 0 << 5.0 << 0 << "11111001" + QString(5, '0') + QString(27, '1');
        // Differs from the row above only in the sixth character: with density taken from the
        // input, its parameter is hidden.
        QTest::newRow("table 5, density input") << 0 << 5.0 << 1 << "11111101" + QString(5, '0') + QString(27, '1');
        QTest::newRow("dished both") << 1 << 32.0 << 0 << "00011011" + all;
        QTest::newRow("dished bottom") << 2 << 32.0 << 0 << "00011011" + all;
        QTest::newRow("horizontal") << 3 << 32.0 << 0 << "00011011" + all;
        QTest::newRow("sphere") << 4 << 32.0 << 0 << "10011011" + all;
        QTest::newRow("cone") << 5 << 32.0 << 1 << "00000111" + all;
    }
    void visibility()
    {
        QFETCH(int, shape);
        QFETCH(double, n);
        QFETCH(int, diMode);
        QFETCH(QString, hidden);
        // No inputs are wired and no cycle runs, so the rows must be right from init and the tool
        // writes alone.
        m_rig.reset(new SignalRig(m_h, TANK, {}));
        QVERIFY(m_rig->ok());
        m_rig->init();
        QVERIFY(m_h.write(1, BlockClassParameter, RefNumber, n, BlockHarness::Tool));
        QVERIFY(m_h.write(1, BlockClassParameter, Shape, shape, BlockHarness::Tool));
        QVERIFY(m_h.write(1, BlockClassParameter, DiMode, diMode, BlockHarness::Tool));
        QString got;
        // Relies on the parameter order from HT to Reserve. DiMode is left out, which gives the
        // eight characters in front of the points.
        for (int i = HT; i <= Reserve; ++i)
            if (i != DiMode)
                got += m_h.hidden(1, BlockClassParameter, i) ? '1' : '0';
        for (int k = 1; k <= 32; ++k) {
            // A point's level and volume must hide together, so one character stands for both.
            QCOMPARE(m_h.hidden(1, BlockClassParameter, pointLevel(k)), m_h.hidden(1, BlockClassParameter, pointVolume(k)));
            got += m_h.hidden(1, BlockClassParameter, pointLevel(k)) ? '1' : '0';
        }
        QCOMPARE(got, hidden);
    }

    // The block's volume against scipy's integration at 50 levels per tank.
    void againstIntegration()
    {
        const QVector<Geometry> tanks = geometries();
        QVector<QVector<float>> levels;
        QVector<QVector<double>> block;
        for (const Geometry &g : tanks) {
            QVERIFY(setUp(g));
            QVector<float> l;
            QVector<double> v;
            for (int k = 0; k < 50; ++k) {
                // The middle of each of 50 equal slices, from 1 % to 99 % of the height. Level 0
                // and the top are never hit, so no rounding can trip the overfill.
                l << float(overflow(g) * (k + 0.5) / 50.0);
                // Uses the rounded float just stored, the same number that integrated() sends to
                // the script.
                v << at(l.last());
                QCOMPARE(out(Valid), 1.0);
            }
            levels << l;
            block << v;
        }
        const QVector<QVector<double>> peer = integrated(tanks, levels);
        QCOMPARE(peer.size(), tanks.size());
        for (int i = 0; i < tanks.size(); ++i)
            for (int k = 0; k < 50; ++k) {
                const double a = block[i][k], b = peer[i][k];
                // One part in ten thousand of the script's volume; the small absolute term keeps
                // the limit above zero for volumes close to 0.
                QVERIFY2(qAbs(a - b) <= 1e-4 * qAbs(b) + 1e-12,
                         qPrintable(QStringLiteral("tank %1 level %2: %3 against %4").arg(i).arg(levels[i][k]).arg(a).arg(b)));
            }
    }

    // V(h) neither jumps nor falls at a zone boundary.
    void continuousAtZoneBoundaries()
    {
        for (const Geometry &g : geometries()) {
            if (g.shape == 3 || g.shape == 4)
                continue;
            QVERIFY(setUp(g));
            // The outputs are filled by a cycle, so if no maximum is there yet, the comma
            // expression runs one at level 0 and then reads it.
            const double max = out(MaxVol) > 0 ? out(MaxVol) : (at(0), out(MaxVol));
            double boundary = 0;
            for (int z = 0; z < 4; ++z) {
                // The zone heights are read from the block's own instance and added up, so the
                // boundaries follow whatever init worked out.
                boundary += tank()->geometry.zoneHeight[z];
                // A level above the top would latch the overfill and make later volumes 0. The
                // margin of 1e-6 absorbs rounding in the summed heights.
                if (boundary >= overflow(g) * (1 - 1e-6))
                    break; // the top itself: above it the tank counts as overfilled
                const float b = float(boundary);
                // The neighbours are taken in float, the smallest steps around b in that type. The
                // three cycles run in the order written, from below to above.
                const double below = at(std::nextafter(b, 0.0f)), on = at(b), above = at(std::nextafter(b, 1e9f));
                QVERIFY2(below <= on && on <= above,
                         qPrintable(QStringLiteral("shape %1 zone %2: %3 %4 %5").arg(g.shape).arg(z).arg(below).arg(on).arg(above)));
                // The level moves by two float steps, about 4.8e-7 in all for levels between 2 and
                // 4, so a real jump in volume would stand out against this limit.
                QVERIFY(above - below < 1e-6 * max);
            }
        }
    }

    // Shapes above 5 keep their last volume; a shape's maximum stays finite
    // for NaN and huge dimensions.
    void damagedParameters()
    {
        QVERIFY(setUp({4, 0, 0.0, 2.0, 0, 0}));
        at(1.0);
        // Changes the shape in the instance after init, not the parameter, so the cycle itself
        // meets a number it has no formula for.
        tank()->geometry.shape = 9;
        QCOMPARE(at(0.5), HalfSphere);
        for (double bad : {NaN, 1e30, -1e30}) {
            QVERIFY(setUp({1, bad, bad, bad, bad, bad}));
            at(1.0);
            QVERIFY(std::isfinite(out(Vol)) && std::isfinite(out(Mas)));
            // A maximum that is not finite is accepted only together with Valid 0; volume and mass
            // must be finite in either case.
            QVERIFY(std::isfinite(out(MaxVol)) || out(Valid) == 0.0);
        }
        QVERIFY(setUpTable({{0.0, 0.0}, {1.0, 100.0}}, 1e30)); // N beyond 32 counts 32 points
        // The points left unwritten count too. As long as they are zero they sort ahead of (1,
        // 100), so level 0.5 still lies between (0, 0) and (1, 100).
        QCOMPARE(at(0.5), 50.0);
    }
};

ZEB_TEST_CLASS(TestExtraTank)
#include "tst_extratank.moc"
