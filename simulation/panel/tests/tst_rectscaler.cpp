#include "rectscaler.h"
#include "zebtest.h"

class TestRectScaler : public QObject
{
    Q_OBJECT

private slots:
    void nearest_data();
    void nearest();
    void fit_data();
    void fit();
    void mapRect_data();
    void mapRect();
    void mapToSource_data();
    void mapToSource();
    void mapPoint_data();
    void mapPoint();
};

namespace {

RectScaler scaler(bool keepAspect, const QRect &source, const QRect &target)
{
    RectScaler result;
    result.setKeepAspect(keepAspect);
    result.setSourceRect(source);
    result.setTargetRect(target);
    return result;
}

} // namespace

void TestRectScaler::nearest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("half up") << 2.5 << 3;
    QTest::newRow("negative half up") << -2.5 << -2;
    QTest::newRow("below negative half") << -2.6 << -3;
    QTest::newRow("below half") << 0.49 << 0;
    QTest::newRow("whole") << 7.0 << 7;
}

void TestRectScaler::nearest()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(RectScaler::nearest(value), expected);
}

void TestRectScaler::fit_data()
{
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("fitted");
    QTest::addColumn<float>("scaleX");
    QTest::addColumn<float>("scaleY");

    const QRect picture(0, 0, 100, 50);
    QTest::newRow("stretch, equal") << false << picture << QRect(0, 0, 100, 50) << QRect(0, 0, 100, 50) << 1.0f << 1.0f;
    QTest::newRow("stretch, wider") << false << picture << QRect(0, 0, 300, 50) << QRect(0, 0, 300, 50) << 3.0f << 1.0f;
    QTest::newRow("stretch, taller") << false << picture << QRect(0, 0, 100, 200) << QRect(0, 0, 100, 200) << 1.0f << 4.0f;
    QTest::newRow("keep, same aspect") << true << picture << QRect(0, 0, 200, 100) << QRect(0, 0, 200, 100) << 2.0f << 2.0f;
    QTest::newRow("keep, wider") << true << picture << QRect(0, 0, 300, 50) << QRect(100, 0, 100, 50) << 1.0f << 1.0f;
    QTest::newRow("keep, taller") << true << picture << QRect(0, 0, 100, 200) << QRect(0, 75, 100, 50) << 1.0f << 1.0f;
    // (10 - 3) / 2 = 3.5 rounds up to 4.
    QTest::newRow("keep, wider, odd difference") << true << QRect(0, 0, 3, 2) << QRect(0, 0, 10, 2) << QRect(4, 0, 3, 2) << 1.0f << 1.0f;
    QTest::newRow("keep, taller, odd difference") << true << QRect(0, 0, 2, 3) << QRect(0, 0, 2, 10) << QRect(0, 4, 2, 3) << 1.0f << 1.0f;
    // Kept aspect: the narrower axis decides, the other follows.
    QTest::newRow("keep, display on a wide widget") << true << QRect(0, 0, 640, 240) << QRect(0, 0, 320, 240)
                                                   << QRect(0, 60, 320, 120) << 0.5f << 0.5f;
    QTest::newRow("float factors") << false << QRect(0, 0, 3, 7) << QRect(0, 0, 1, 1) << QRect(0, 0, 1, 1)
                                   << float(1.0 / 3.0) << float(1.0 / 7.0);

    // Nothing to fit: factors stay, the source's size centred, truncated toward zero.
    QTest::newRow("null target") << false << QRect(0, 0, 5, 3) << QRect() << QRect(-2, -1, 5, 3) << 1.0f << 1.0f;
    QTest::newRow("zero-width source") << true << QRect(0, 0, 0, 10) << QRect(0, 0, 7, 10) << QRect(3, 0, 0, 10) << 1.0f << 1.0f;
    QTest::newRow("negative target width") << false << QRect(0, 0, 4, 4) << QRect(0, 0, -3, 4) << QRect(-3, 0, 4, 4) << 1.0f << 1.0f;
    QTest::newRow("negative source height") << false << QRect(0, 0, 4, -5) << QRect(0, 0, 8, 8) << QRect(2, 6, 4, -5) << 1.0f << 1.0f;
}

void TestRectScaler::fit()
{
    QFETCH(bool, keepAspect);
    QFETCH(QRect, source);
    QFETCH(QRect, target);
    QFETCH(QRect, fitted);
    QFETCH(float, scaleX);
    QFETCH(float, scaleY);

    RectScaler fresh = scaler(keepAspect, source, target);
    QCOMPARE(fresh.fit(), fitted);
    QCOMPARE(fresh.scaleX(), scaleX);
    QCOMPARE(fresh.scaleY(), scaleY);

    // A fit with nothing to scale keeps the factors it had.
    RectScaler earlier = scaler(false, QRect(0, 0, 10, 10), QRect(0, 0, 25, 5));
    earlier.setKeepAspect(keepAspect);
    earlier.setSourceRect(source);
    const float keptX = earlier.scaleX();
    const float keptY = earlier.scaleY();
    earlier.setTargetRect(target);
    const bool degenerate = source.width() <= 0 || source.height() <= 0 || target.width() <= 0
        || target.height() <= 0;
    QCOMPARE(earlier.scaleX(), degenerate ? keptX : scaleX);
    QCOMPARE(earlier.scaleY(), degenerate ? keptY : scaleY);
    if (source.width() <= 0 || source.height() <= 0) {
        QCOMPARE(keptX, 2.5f);
        QCOMPARE(keptY, 0.5f);
    }
}

void TestRectScaler::mapRect_data()
{
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("mapped");

    // Width and height are the scaled distance from left to right edge.
    QTest::newRow("x 10..19 at 2.0") << QRect(0, 0, 40, 10) << QRect(0, 0, 80, 10) << false
                                     << QRect(10, 0, 10, 5) << QRect(20, 0, 18, 4);
    QTest::newRow("factor 1") << QRect(0, 0, 40, 20) << QRect(0, 0, 40, 20) << false
                              << QRect(2, 12, 36, 6) << QRect(2, 12, 35, 5);
    QTest::newRow("never fitted") << QRect() << QRect() << true << QRect(5, 6, 7, 8) << QRect(5, 6, 6, 7);
    // The offset of a kept-aspect fit is not added.
    QTest::newRow("kept aspect, no offset") << QRect(0, 0, 100, 50) << QRect(0, 0, 300, 50) << true
                                            << QRect(10, 10, 5, 5) << QRect(10, 10, 4, 4);
    QTest::newRow("factor 1.5 rounds each edge") << QRect(0, 0, 2, 2) << QRect(0, 0, 3, 3) << false
                                                 << QRect(1, 1, 2, 2) << QRect(2, 2, 2, 2);
}

void TestRectScaler::mapRect()
{
    QFETCH(QRect, source);
    QFETCH(QRect, target);
    QFETCH(bool, keepAspect);
    QFETCH(QRect, rect);
    QFETCH(QRect, mapped);
    QCOMPARE(scaler(keepAspect, source, target).mapRect(rect), mapped);
}

void TestRectScaler::mapToSource_data()
{
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("mapped");

    QTest::newRow("stretched twice") << QRect(0, 0, 40, 20) << QRect(0, 0, 80, 20) << false
                                     << QPoint(41, 9) << QPoint(21, 9);
    QTest::newRow("negative half") << QRect(0, 0, 40, 20) << QRect(0, 0, 80, 20) << false
                                   << QPoint(-5, 0) << QPoint(-2, 0);
    // The fit's left and top come off first.
    QTest::newRow("kept aspect, wider") << QRect(0, 0, 100, 50) << QRect(0, 0, 300, 50) << true
                                        << QPoint(150, 10) << QPoint(50, 10);
    QTest::newRow("kept aspect, taller") << QRect(0, 0, 100, 50) << QRect(0, 0, 200, 400) << true
                                         << QPoint(100, 175) << QPoint(50, 13);
    QTest::newRow("nothing fitted") << QRect(0, 0, 10, 10) << QRect() << false
                                    << QPoint(3, 4) << QPoint(8, 9);
}

void TestRectScaler::mapToSource()
{
    QFETCH(QRect, source);
    QFETCH(QRect, target);
    QFETCH(bool, keepAspect);
    QFETCH(QPoint, point);
    QFETCH(QPoint, mapped);
    RectScaler subject = scaler(keepAspect, source, target);
    QCOMPARE(subject.mapToSource(point), mapped);
}

void TestRectScaler::mapPoint_data()
{
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("mapped");

    const QRect wideDisplay(0, 0, 640, 240);
    const QRect screen(0, 0, 320, 240);
    QTest::newRow("display twice as wide") << wideDisplay << screen << QPoint(100, 100) << QPoint(50, 50);
    QTest::newRow("halves round up") << wideDisplay << screen << QPoint(3, 3) << QPoint(2, 2);
    QTest::newRow("negative halves round up") << wideDisplay << screen << QPoint(-5, -5) << QPoint(-2, -2);
    QTest::newRow("display twice as high") << QRect(0, 0, 320, 480) << screen << QPoint(100, 100) << QPoint(50, 50);
    QTest::newRow("same size") << screen << screen << QPoint(10, 20) << QPoint(10, 20);
    // Factors only: the kept-aspect fit's offset plays no part.
    QTest::newRow("no offset") << QRect(0, 0, 100, 50) << QRect(0, 0, 300, 50) << QPoint(0, 0) << QPoint(0, 0);
}

void TestRectScaler::mapPoint()
{
    QFETCH(QRect, source);
    QFETCH(QRect, target);
    QFETCH(QPoint, point);
    QFETCH(QPoint, mapped);
    QCOMPARE(scaler(true, source, target).mapPoint(point), mapped);
}

ZEB_TEST_CLASS(TestRectScaler)
#include "tst_rectscaler.moc"
