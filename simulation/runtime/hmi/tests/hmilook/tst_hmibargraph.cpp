// The bar graph: normalisation, the bar and marker columns of the examples
// as PIL reads them, the shared painter at an offset, raw numbers.

#include "bargraphdata.h"
#include "hmibargraphwidget.h"
#include "looktestsupport.h"
#include "zebtest.h"

#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace HmiLib2;

namespace {

// Tests the bar graph as a widget and as bare paint functions. A helper makes data in four clearly
// different colours, so a painted row can be turned into a string with one letter per pixel and
// compared with an expected string built from runs. Data set on the widget is normalised first,
// while the paint functions are also fed directly with unchecked numbers, where only the limits of
// the painted area are tested. Vertical graphs are compared with golden pictures instead.
BargraphData graph(float start, float value, float minimum = 0, float maximum = 100, bool frame = false)
{
    BargraphData data;
    data.vertical = false;
    data.backgroundColor = Qt::white;
    data.barColor = Qt::blue;
    data.frameColor = frame ? QColor(Qt::black) : QColor(Qt::transparent);
    data.markerColor = Qt::red;
    data.start = start;
    data.minimum = minimum;
    data.maximum = maximum;
    data.value = value;
    return data;
}

// "m" marker, "b" bar, "." background, "f" frame, per column or row.
QString classes(const QList<QColor> &colours)
{
    // The match is exact, so a blended or smoothed pixel becomes a question mark and fails the
    // comparison.
    QString out;
    for (const QColor &c : colours)
        out += c == QColor(Qt::red) ? QLatin1Char('m')
            : c == QColor(Qt::blue) ? QLatin1Char('b')
            : c == QColor(Qt::white) ? QLatin1Char('.')
            : c == QColor(Qt::black) ? QLatin1Char('f')
                                     : QLatin1Char('?');
    return out;
}

// Spells out an expected row from lengths: 49 of b, 1 of m and 50 of the dot give the 100 letters
// of a half-filled graph.
QString runs(int total, const QList<QPair<QChar, int>> &parts)
{
    QString out;
    for (const auto &p : parts)
        out += QString(p.second, p.first);
    // Catches a miscounted table row before it looks like a painting error; builds without
    // assertions skip it.
    Q_ASSERT(out.size() == total);
    return out;
}

} // namespace

class TestHmiBargraph : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("nStart");
        QTest::addColumn<float>("nValue");
        QTest::addColumn<float>("nMaximum");
        QTest::newRow("inside") << 20.f << 50.f << 0.f << 100.f << 20.f << 50.f << 100.f;
        QTest::newRow("above") << 200.f << 150.f << 0.f << 100.f << 100.f << 100.f << 100.f;
        // Start and value are both raised to the minimum.
        QTest::newRow("below") << -5.f << -1.f << 0.f << 100.f << 0.f << 0.f << 100.f;
        // A maximum not above the minimum is replaced by minimum + 0.001, here 10.001. Start 0 and
        // value 7 then both lie below the range and become 10.
        QTest::newRow("min 10 max 5") << 0.f << 7.f << 10.f << 5.f << 10.f << 10.f << 10.001f;
        // The same rule keeps a range of zero width from reaching the geometry: 3 to 3 becomes 3
        // to 3.001.
        QTest::newRow("empty range") << 3.f << 3.f << 3.f << 3.f << 3.f << 3.f << 3.001f;
    }
    void normalize()
    {
        QFETCH(float, start);
        QFETCH(float, value);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        HmiBargraphWidget widget;
        widget.setData(graph(start, value, minimum, maximum));
        const BargraphData data = widget.data();
        QTEST(data.start, "nStart");
        QTEST(data.value, "nValue");
        QTEST(data.maximum, "nMaximum");
        // The minimum is the fixed end: the maximum gives way to it.
        QCOMPARE(data.minimum, minimum);
    }

    // Columns of a 100-pixel graph without frame, as PIL reads them.
    void columns_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("expected");
        // Value 50 puts the marker on column 49, the fiftieth pixel. The bar fills columns 0 to 48
        // before it.
        QTest::newRow("start 0, value 50")
            << 0.f << 50.f << runs(100, {{'b', 49}, {'m', 1}, {'.', 50}});
        // With the start at the right end the bar lies on the other side, columns 50 to 99, and
        // the marker keeps its place.
        QTest::newRow("start 100, value 50")
            << 100.f << 50.f << runs(100, {{'.', 49}, {'m', 1}, {'b', 50}});
        // At the minimum no marker is drawn; the bar covers columns 0 to 50, both ends included,
        // hence 51.
        QTest::newRow("value at minimum") << 50.f << 0.f << runs(100, {{'b', 51}, {'.', 49}});
        // At the maximum there is no marker either, and the last two columns stay background.
        QTest::newRow("value at maximum") << 0.f << 100.f << runs(100, {{'b', 98}, {'.', 2}});
        // No bar is left when value and start meet, only the marker on column 29.
        QTest::newRow("value at start") << 30.f << 30.f << runs(100, {{'.', 29}, {'m', 1}, {'.', 70}});
        // A difference of 0.1 still shows as one bar pixel, next to the marker.
        QTest::newRow("one pixel bar") << 49.9f << 50.f << runs(100, {{'.', 48}, {'b', 1}, {'m', 1}, {'.', 50}});
    }
    void columns()
    {
        QFETCH(float, start);
        QFETCH(float, value);
        QFETCH(QString, expected);
        HmiBargraphWidget widget;
        widget.resize(100, 20);
        widget.setData(graph(start, value));
        QCOMPARE(classes(HmiLookTest::probeRow(HmiLookTest::picture(&widget), 10)), expected);
    }

    void framed()
    {
        HmiBargraphWidget widget;
        // Two pixels more than in the column tests: the frame takes one at each side, so the inner
        // 100 columns match the row for start 0 and value 50.
        widget.resize(102, 20);
        widget.setData(graph(0, 50, 0, 100, true));
        QCOMPARE(classes(HmiLookTest::probeRow(HmiLookTest::picture(&widget), 10)),
                 runs(102, {{'f', 1}, {'b', 49}, {'m', 1}, {'.', 50}, {'f', 1}}));
        QCOMPARE(classes(HmiLookTest::probeRow(HmiLookTest::picture(&widget), 0)), QString(102, QLatin1Char('f')));
    }

    void vertical_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("rising") << 0.f << 60.f << "bargraph-vertical-rising";
        QTest::newRow("falling") << 100.f << 25.f << "bargraph-vertical-falling";
    }
    void vertical()
    {
        QFETCH(float, start);
        QFETCH(float, value);
        QFETCH(QString, name);
        HmiBargraphWidget widget;
        widget.resize(20, 100);
        BargraphData data = graph(start, value, 0, 100, true);
        data.vertical = true;
        widget.setData(data);
        QString message;
        QVERIFY2(HmiLookTest::matchesGolden(HmiLookTest::picture(&widget), name, &message), qPrintable(message));
    }

    // The element paints through the same function at its own place.
    void paintAtAnOffset_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("frame");
        QTest::newRow("horizontal") << false << false;
        QTest::newRow("vertical framed") << true << true;
    }
    void paintAtAnOffset()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, frame);
        BargraphData data = graph(80, 35, 0, 100, frame);
        data.vertical = vertical;
        HmiBargraphWidget widget;
        widget.resize(60, 40);
        widget.setData(data);
        // The widget's own picture is the reference for the same data painted by hand below.
        const QImage own = HmiLookTest::picture(&widget);
        QImage canvas(200, 100, QImage::Format_ARGB32);
        canvas.fill(Qt::green);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            painter.setPen(Qt::yellow);
            // Covers columns 10 to 69 and rows 20 to 59.
            paintBargraph(&painter, QRect(10, 20, 60, 40), data);
            // The painter is as it was.
            QCOMPARE(painter.pen().color(), QColor(Qt::yellow));
            QVERIFY(!painter.hasClipping());
        }
        QCOMPARE(canvas.copy(10, 20, 60, 40), own);
        // This pixel and the next touch the area diagonally at its top-left and bottom-right
        // corners, so painting one pixel too far at both edges shows.
        QCOMPARE(canvas.pixelColor(9, 19), QColor(Qt::green));
        QCOMPARE(canvas.pixelColor(70, 60), QColor(Qt::green));
    }

    // Raw numbers straight into the geometry: nothing outside the area.
    void rawNumbers_data()
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float big = std::numeric_limits<float>::max();
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::newRow("minimum = maximum") << 0.f << 5.f << 5.f << 5.f;
        QTest::newRow("start 1e30") << 1e30f << 50.f << 0.f << 100.f;
        QTest::newRow("value 1e30") << 0.f << 1e30f << 0.f << 100.f;
        QTest::newRow("maximum below") << 0.f << 50.f << 100.f << 0.f;
        QTest::newRow("value below minimum") << 90.f << -1e30f << 0.f << 100.f;
        // Maximum minus minimum does not fit a float here and becomes infinite.
        QTest::newRow("huge range") << -big << big << -big << big;
        QTest::newRow("infinite") << -inf << inf << 0.f << inf;
        // Every ordered comparison with nan is false, so a limit written as a simple comparison
        // may let it through.
        QTest::newRow("nan") << nan << nan << nan << nan;
        // These are neighbouring floats: the value is one step above 1 and the maximum two, so the
        // range is as good as empty but not zero.
        QTest::newRow("tiny range") << 1.f << 1.0000001f << 1.f << 1.0000002f;
    }
    void rawNumbers()
    {
        QFETCH(float, start);
        QFETCH(float, value);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        for (bool vertical : {false, true}) {
            // The loop variable also switches the frame, so the horizontal graph runs without one
            // and the vertical graph with one.
            BargraphData data = graph(start, value, minimum, maximum, vertical);
            data.vertical = vertical;
            QImage canvas(100, 80, QImage::Format_ARGB32);
            canvas.fill(Qt::green);
            const QRect area(20, 20, 50, 30);
            {
                QPainter painter(&canvas);
                // Both functions get the data without the widget's normalisation in between.
                drawBargraph(&painter, area, data);
                paintBargraph(&painter, area, data);
            }
            for (int y = 0; y < canvas.height(); ++y)
                for (int x = 0; x < canvas.width(); ++x)
                    if (!area.contains(x, y))
                        QVERIFY2(canvas.pixelColor(x, y) == QColor(Qt::green), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    void clicked()
    {
        HmiBargraphWidget widget;
        widget.resize(50, 10);
        QSignalSpy spy(&widget, &HmiBargraphWidget::clicked);
        QTest::mouseClick(&widget, Qt::LeftButton);
        // A release without a press, and of the other button, counts as a click too, hence two
        // signals.
        QTest::mouseRelease(&widget, Qt::RightButton);
        QCOMPARE(spy.count(), 2);
    }
};

ZEB_TEST_CLASS(TestHmiBargraph)

#include "tst_hmibargraph.moc"
