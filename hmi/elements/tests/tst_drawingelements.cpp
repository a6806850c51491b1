// The previews of the bar graph, shape and picture elements: PIL's reading
// of the bar, marker, figure and fill (the goldens of their defaults stand
// with the other elements'). The bar
// graph's preview is the display's own bar-graph painting; its geometry is
// tested there, here what the element hands it. The picture element's
// loading is tested with the picture loader.

#include "elementhost.h"
#include "looktestsupport.h"
#include "zebtest.h"

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor None(0, 0, 0, 0);
const QColor LightGrey(192, 192, 192);

// What PIL reads along row or column `at` of the preview, from `from` to
// `to`, as runs "colour first-last".
QStringList runs(const QImage &image, bool row, int at, int from, int to)
{
    QList<QPoint> points;
    for (int i = from; i <= to; ++i)
        points << (row ? QPoint(i, at) : QPoint(at, i));
    const QList<QColor> colours = HmiLookTest::probe(image, points);
    QStringList result;
    int start = from;
    for (int i = 1; i <= colours.size(); ++i) {
        if (i == colours.size() || colours.at(i) != colours.at(i - 1)) {
            result << QStringLiteral("%1 %2-%3").arg(colours.at(i - 1).name(QColor::HexArgb)).arg(start).arg(from + i - 1);
            start = from + i;
        }
    }
    return result;
}

QString run(const QColor &colour, int first, int last)
{
    return QStringLiteral("%1 %2-%3").arg(colour.name(QColor::HexArgb)).arg(first).arg(last);
}

} // namespace

class TestDrawingElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void bargraph_data()
    {
        // The bar area of a framed 64 x 32 preview is 1 to 62 by 1 to 30; the
        // bar in blue, the marker in red, the frame black.
        QTest::addColumn<QStringList>("items"); // key=value
        QTest::addColumn<bool>("row");          // along row 16, else column 32
        QTest::addColumn<QStringList>("runs");
        const QColor frame = Black;
        // From the minimum a third of the way: 61 pixels a third long.
        QTest::newRow("defaults") << QStringList() << true
                                  << QStringList{run(frame, 0, 0), run(Blue, 1, 21), run(White, 22, 62),
                                                 run(frame, 63, 63)};
        // From the marker at the middle a third of the way to the maximum.
        QTest::newRow("start 50") << QStringList{"zero=50"} << true
                                  << QStringList{run(frame, 0, 0), run(White, 1, 30), run(Red, 31, 31),
                                                 run(Blue, 32, 42), run(White, 43, 62), run(frame, 63, 63)};
        // Upward from the bottom: 29 rows a third long.
        QTest::newRow("vertical") << QStringList{"orientation=2"} << false
                                  << QStringList{run(frame, 0, 0), run(White, 1, 19), run(Blue, 20, 30),
                                                 run(frame, 31, 31)};
        // Orientation 0 or 3 is horizontal.
        QTest::newRow("orientation 0") << QStringList{"orientation=0"} << true
                                       << QStringList{run(frame, 0, 0), run(Blue, 1, 21), run(White, 22, 62),
                                                      run(frame, 63, 63)};
        QTest::newRow("orientation 3") << QStringList{"orientation=3"} << true
                                       << QStringList{run(frame, 0, 0), run(Blue, 1, 21), run(White, 22, 62),
                                                      run(frame, 63, 63)};
        // Minimum above maximum: background and outline only.
        QTest::newRow("min 10, max 5") << QStringList{"min=10", "max=5"} << true
                                       << QStringList{run(frame, 0, 0), run(White, 1, 62), run(frame, 63, 63)};
        // Numbers in the C form or the German one; no number is 0.
        QTest::newRow("start 25") << QStringList{"zero=25"} << true
                                  << QStringList{run(frame, 0, 0), run(White, 1, 15), run(Red, 16, 16),
                                                 run(Blue, 17, 32), run(White, 33, 62), run(frame, 63, 63)};
        QTest::newRow("start 2,5") << QStringList{"zero=2,5"} << true
                                   << QStringList{run(frame, 0, 0), run(White, 1, 1), run(Red, 2, 2), run(Blue, 3, 23),
                                                  run(White, 24, 62), run(frame, 63, 63)};
        QTest::newRow("start 2.5") << QStringList{"zero=2.5"} << true
                                   << QStringList{run(frame, 0, 0), run(White, 1, 1), run(Red, 2, 2), run(Blue, 3, 23),
                                                  run(White, 24, 62), run(frame, 63, 63)};
        QTest::newRow("min abc") << QStringList{"min=abc"} << true
                                 << QStringList{run(frame, 0, 0), run(Blue, 1, 21), run(White, 22, 62),
                                                run(frame, 63, 63)};
        QTest::newRow("start abc") << QStringList{"zero=abc"} << true
                                   << QStringList{run(frame, 0, 0), run(Blue, 1, 21), run(White, 22, 62),
                                                  run(frame, 63, 63)};
        QTest::newRow("min 0,5 max 6,5, start 3,5")
            << QStringList{"min=0,5", "max=6,5", "zero=3,5"} << true
            << QStringList{run(frame, 0, 0), run(White, 1, 30), run(Red, 31, 31), run(Blue, 32, 42),
                           run(White, 43, 62), run(frame, 63, 63)};
        // A start beyond the range stands at its end: no marker.
        QTest::newRow("start 150") << QStringList{"zero=150"} << true
                                   << QStringList{run(frame, 0, 0), run(White, 1, 62), run(frame, 63, 63)};
        // A transparent outline: the bar area reaches the edges.
        QTest::newRow("no outline") << QStringList{"frameColor1=transparent"} << true
                                    << QStringList{run(Blue, 0, 21), run(White, 22, 63)};
        // Numbers that are not finite draw no bar and no marker.
        for (const char *hostile : {"min=nan", "max=nan", "zero=nan", "min=inf", "max=inf", "zero=inf", "zero=-inf",
                                    "min=-1e39", "max=1e39", "zero=1e39"}) {
            QTest::newRow(hostile) << QStringList{QString::fromLatin1(hostile)} << true
                                   << QStringList{run(frame, 0, 0), run(White, 1, 62), run(frame, 63, 63)};
        }
        // Wide but finite: a third of the way from the middle.
        QTest::newRow("min -1e30, max 1e30")
            << QStringList{"min=-1e30", "max=1e30"} << true
            << QStringList{run(frame, 0, 0), run(White, 1, 30), run(Red, 31, 31), run(Blue, 32, 42),
                           run(White, 43, 62), run(frame, 63, 63)};
    }

    void bargraph()
    {
        QFETCH(QStringList, items);
        QFETCH(bool, row);
        QFETCH(QStringList, runs);
        ElementHost host(707);
        host.set("foreColor1", Blue);
        host.set("zeroColor1", Red);
        for (const QString &item : items) {
            const QString key = item.section(QLatin1Char('='), 0, 0);
            const QString value = item.section(QLatin1Char('='), 1);
            if (key == QLatin1String("orientation"))
                QVERIFY(host.set(key, value.toInt()));
            else if (key.endsWith(QLatin1String("Color1")))
                QVERIFY(host.set(key, QColor(value)));
            else
                QVERIFY(host.set(key, value));
        }
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(64, 32));
        QCOMPARE(::runs(image, row, row ? 16 : 32, 0, row ? 63 : 31), runs);
    }

    void shape_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<QColor>>("colours");
        // Outline on the outer pixels, the figure inside filled.
        const QList<QPoint> rectangle{{0, 0}, {63, 0}, {63, 31}, {0, 31}, {32, 0}, {1, 1}, {62, 30}, {32, 16}};
        const QList<QColor> rectangleColours{Black, Black, Black, Black, Black, Blue, Blue, Blue};
        QTest::newRow("1 rectangle") << 1 << rectangle << rectangleColours;
        // Any other figure is drawn as a rectangle.
        QTest::newRow("0") << 0 << rectangle << rectangleColours;
        QTest::newRow("4") << 4 << rectangle << rectangleColours;
        QTest::newRow("-1") << -1 << rectangle << rectangleColours;
        // Corners of radii 15 and 7: the straight edges start 15 and 7 in.
        QTest::newRow("2 rounded rectangle")
            << 2 << QList<QPoint>{{0, 0}, {63, 31}, {3, 0}, {32, 0}, {0, 16}, {63, 16}, {32, 31}, {32, 16}, {2, 2}}
            << QList<QColor>{None, None, None, Black, Black, Black, Black, Blue, None};
        QTest::newRow("3 ellipse")
            << 3 << QList<QPoint>{{0, 0}, {63, 0}, {63, 31}, {0, 31}, {32, 0}, {0, 16}, {32, 31}, {63, 16}, {32, 16}}
            << QList<QColor>{None, None, None, None, Black, Black, Black, Black, Blue};
    }

    void shape()
    {
        QFETCH(int, shape);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QColor>, colours);
        ElementHost host(711);
        host.set("shape", shape);
        host.set("foreColor1", Blue);
        // State 2 never shows.
        host.set("foreColor2", Red);
        host.set("frameColor2", QColor(0, 255, 0));
        const QImage image = host.draw();
        QCOMPARE(HmiLookTest::probe(image, points), colours);
    }

    void shapeOutlineInAnyColour()
    {
        // Right and bottom one pixel in whatever the outline: a transparent
        // one leaves column 63 and row 31 empty.
        ElementHost host(711);
        host.set("frameColor1", QColor(0, 0, 0, 0));
        host.set("foreColor1", Blue);
        QCOMPARE(HmiLookTest::probe(host.draw(), {{0, 0}, {62, 30}, {63, 16}, {32, 31}, {32, 16}}),
                 (QList<QColor>{Blue, Blue, None, None, Blue}));
    }

    void pictureFill()
    {
        // Without a picture the canvas of the element's size, light grey.
        ElementHost host(712);
        host.set("width", 100);
        host.set("height", 40);
        const QImage image = host.draw();
        QCOMPARE(image.size(), QSize(100, 40));
        QCOMPARE(HmiLookTest::probe(image, {{0, 0}, {99, 39}, {50, 20}}), (QList<QColor>{LightGrey, LightGrey, LightGrey}));
    }
};

ZEB_TEST_CLASS(TestDrawingElements)

#include "tst_drawingelements.moc"
