/*
 * Checks a segment display by drawing it into an image and reading single pixels back. Geometry
 * works out for itself where each digit, bar and point must lie, litBits() turns the colours found
 * there into a bit pattern, and the tests compare it with the pattern expected for the text. The
 * character tables are checked without drawing, through rawData(). A Geometry must be built with
 * the same size and digit count as the display, or the sampled points miss their bars.
 */
#include "zebtest.h"

#include "qoxsegmentdisplay.h"

#include <QImage>

#include <cmath>

namespace {

// qRgb() sets full alpha, and so does pixel() on an RGB32 image, so the colours can be compared
// directly.
const QRgb on = qRgb(255, 0, 0);
const QRgb off = qRgb(48, 0, 0);
const QRgb background = qRgb(32, 0, 0);

// The display's documented geometry for a widget of w x h with n digits.
struct Geometry {
    // m and H are the width and height of a digit, t and T the thickness of a bar, a half of it,
    // and w2 and h2 the middle of the digit.
    int m, H, t, T, a, h2, w2, dotWidth, dotOffset;
    // Left edges of the digits, with index 0 for the rightmost one. Only the first n entries are
    // set, and n may be 32 at most.
    int positions[32];

    Geometry(int w, int h, int n)
    {
        // Rounds halves up, also below zero.
        const auto round = [](double v) { return int(std::floor(v + 0.5)); };
        H = h;
        // For 230 pixels and 4 digits this is 230 / 5.249 = 43.8, so a digit is 44 wide. The
        // height plays no part in it.
        m = round(w / (n + 0.25 + (n - 1) * 0.333));
        // Spare width for each digit, here (230 + 3.652 - 176) / 4 = 14.41. The digits then start
        // every 58.41 pixels, at 0, 58, 117 and 175, and each product is rounded by itself so that
        // errors do not add up.
        const double o = (w + 0.083 * m - n * m) / n;
        for (int i = 0; i < n; ++i)
            positions[n - 1 - i] = round((o + m) * i);
        t = round(0.17 * m);
        T = t - 1;
        // Halves the largest odd number not above t, so 7 and 8 both give 3.
        a = (t % 2 ? t : t - 1) / 2;
        h2 = H / 2;
        w2 = m / 2;
        dotWidth = round(0.18 * m);
        dotOffset = m + round(0.07 * m);
    }

    // A point well inside each segment of the 7-segment digit, in bit order.
    QVector<QPoint> points7() const
    {
        // Half a bar's thickness in from the outer edge. With m = 44 and H = 60 it is 3, which
        // puts the top bar's point at (22, 3) and the lower right one at (40, 45), counted from
        // the digit's left edge.
        const int in = T / 2;
        return {{w2, H - 1 - in}, {m - 1 - in, (h2 + H) / 2}, {m - 1 - in, h2 / 2}, {w2, in},
                {in, h2 / 2}, {in, (h2 + H) / 2}, {w2, h2}};
    }

    // The same for the segments of the 16-segment digit but its diagonals
    // (bits 8, 10, 12, 14 are left out as invalid points).
    QVector<QPoint> points16() const
    {
        const int in = T / 2;
        // litBits() skips points with a negative x, so the diagonals can neither set a bit nor
        // cause a failure.
        const QPoint none(-1, -1);
        // Bottom, top and middle bars are split into halves here and need a point each; the index
        // in the list is the bit number.
        return {{(1 + w2) / 2, H - 1 - in}, {(w2 + m) / 2, H - 1 - in},
                {m - 1 - in, (h2 + H) / 2}, {m - 1 - in, h2 / 2},
                {(w2 + m) / 2, in}, {(1 + w2) / 2, in},
                {in, h2 / 2}, {in, (h2 + H) / 2},
                none, {w2, (h2 + H) / 2}, none, {(w2 + 1 + m - 4 - T) / 2, h2},
                none, {w2, h2 / 2 + T / 2}, none, {(T + 2 + w2 - a - 1) / 2, h2}};
    }

    QPoint dot(int position) const
    {
        // The point stands to the right of its digit at the bottom edge. At 230 x 60 the rightmost
        // one is sampled at 175 + 47 + 4 = 226, still inside the widget.
        return {positions[position] + dotOffset + dotWidth / 2, H - 1 - dotWidth / 2};
    }
};

// Draws the widget without showing it. White is none of the three colours, so a spot left
// unpainted cannot pass for a segment or for background.
QImage rendered(QoxSegmentDisplay &display)
{
    QImage image(display.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    display.render(&image);
    return image;
}

// Lit segments and point of one digit position, read from the pixels.
quint32 litBits(const QImage &image, const Geometry &g, const QVector<QPoint> &points, int position)
{
    quint32 bits = 0;
    for (int i = 0; i < points.size(); ++i) {
        if (points.at(i).x() < 0)
            continue;
        const QRgb pixel = image.pixel(points.at(i) + QPoint(g.positions[position], 0));
        if (pixel == on)
            bits |= 1u << i;
        else if (pixel != off)
            return 0xdeadbeef; // neither segment colour: the geometry is off
    }
    // The point is sampled for every digit, so an unlit one must still be drawn in the off colour.
    const QRgb dot = image.pixel(g.dot(position));
    if (dot == on)
        bits |= 0x8000;
    else if (dot != off)
        return 0xdeadbeef;
    return bits;
}

// Segment patterns of digits in the 7-segment bit order
// (bottom, lower right, upper right, top, upper left, lower left, middle).
const quint32 seven1 = 0x06, seven2 = 0x6d, seven3 = 0x4f, seven4 = 0x56;

} // namespace

using Bits = QVector<quint32>;
Q_DECLARE_METATYPE(Bits)

class TestQoxSegmentDisplay : public QObject
{
    Q_OBJECT

private slots:
    void textPixels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Bits>("expected"); // positions 0 (right) to 3
        // A point belongs to the digit before it and takes no position of its own, so five
        // characters fill four positions.
        QTest::newRow("12.34") << "12.34" << Bits{seven4, seven3, seven2 | 0x8000, seven1};
        // The "1" already has its point, so the second one gets a blank position to itself.
        QTest::newRow("1..2") << "1..2" << Bits{seven2, 0x8000, seven1 | 0x8000, 0};
        // The colon neither takes a position nor lights anything.
        QTest::newRow("12:34") << "12:34" << Bits{seven4, seven3, seven2, seven1};
        // Short text is aligned to the right and leaves the left positions dark.
        QTest::newRow("1.5") << "1.5" << Bits{0x5b, seven1 | 0x8000, 0, 0};
        QTest::newRow("-_") << "-_" << Bits{0x01, 0x40, 0, 0};
        QTest::newRow("blank") << " " << Bits{0, 0, 0, 0};
    }

    void textPixels()
    {
        QFETCH(QString, text);
        QFETCH(Bits, expected);
        // Neither digit count nor segment count is set, so the test relies on the defaults of four
        // digits with seven segments.
        QoxSegmentDisplay display;
        display.resize(230, 60);
        display.setText(text);
        const QImage image = rendered(display);
        const Geometry g(230, 60, 4);
        const QVector<QPoint> points = g.points7();
        for (int d = 0; d < 4; ++d)
            QCOMPARE(QString::number(litBits(image, g, points, d), 16),
                     QString::number(expected.at(d), 16));
        // Outside the digits the background shows.
        QCOMPARE(image.pixel(g.positions[1] - 2, g.H / 2), background);
        // One pixel past the leftmost digit, near the top, where the gap is free because the point
        // sits at the bottom.
        QCOMPARE(image.pixel(g.positions[3] + g.m + 1, 5), background);
    }

    void sixteenSegmentF()
    {
        QoxSegmentDisplay display;
        display.setSegmentCount(16);
        display.setDigitCount(1);
        display.resize(60, 60);
        display.setText(QStringLiteral("F"));
        // Bits 4 to 7 are both halves of the top bar and the two left bars; bit 15 is the left
        // half of the middle bar.
        QCOMPARE(display.rawData().at(0), 0x80f0ul);
        const Geometry g(60, 60, 1);
        QCOMPARE(litBits(rendered(display), g, g.points16(), 0), 0x80f0u);

        display.setText(QStringLiteral("2"));
        QCOMPARE(litBits(rendered(display), g, g.points16(), 0), 0x88bbu);
    }

    // Each character has one pattern per segment count. "I" shows why: 7 and 8 segments use the
    // two left bars, 0x30, while 9 segments have bars of their own for it, 0x180.
    void characterTables_data()
    {
        QTest::addColumn<int>("segments");
        QTest::addColumn<QString>("character");
        QTest::addColumn<uint>("pattern");
        const struct {
            const char *character;
            uint patterns[5];
        } rows[] = {
            {"0", {0x3f, 0x3f, 0x3f, 0x003f, 0x00ff}},
            {"1", {0x06, 0x06, 0x06, 0x0006, 0x000c}},
            {"2", {0x6d, 0x6d, 0x6d, 0x222d, 0x88bb}},
            {"A", {0x7e, 0x7e, 0x7e, 0x223e, 0x88fc}},
            {"I", {0x30, 0x30, 0x180, 0x0880, 0x2200}},
            {"M", {0x6a, 0xe2, 0x13e, 0x1436, 0x50cc}},
            {"X", {0x0, 0xc1, 0x189, 0x1540, 0x5500}},
            {"-", {0x40, 0x40, 0x40, 0x2200, 0x8800}},
            {"_", {0x01, 0x01, 0x01, 0x0001, 0x0003}},
        };
        // Must stay in the same order as the patterns in each row, since one index is used for
        // both.
        const int counts[5] = {7, 8, 9, 14, 16};
        for (const auto &row : rows)
            for (int i = 0; i < 5; ++i)
                QTest::addRow("%s/%d", row.character, counts[i])
                    << counts[i] << QString::fromLatin1(row.character) << row.patterns[i];
        // 0x5c lights upper right, top, upper left and middle, a small box in the upper half. With
        // 7 segments the same character stays dark.
        QTest::newRow("degree/9") << 9 << QString(QChar(176)) << 0x5cu;
        QTest::newRow("degree/7") << 7 << QString(QChar(176)) << 0u;
        QTest::newRow("top/9") << 9 << QString(QChar(175)) << 0x08u;
        QTest::newRow("all/8") << 8 << QString(QChar(255)) << 0xffu;
        QTest::newRow("all/9") << 9 << QString(QChar(127)) << 0x1ffu;
        QTest::newRow("W/7") << 7 << QStringLiteral("W") << 0u;
        QTest::newRow("$/7") << 7 << QStringLiteral("$") << 0u;
        // A count without a table of its own falls back to 7 segments: "M" gives 0x6a, not the
        // 0xe2 of 8 segments.
        QTest::newRow("count 10 as 7") << 10 << QStringLiteral("M") << 0x6au;
        QTest::newRow("beyond Latin-1") << 7 << QString(QChar(0x20ac)) << 0u;
    }

    void characterTables()
    {
        QFETCH(int, segments);
        QFETCH(QString, character);
        QFETCH(uint, pattern);
        QoxSegmentDisplay display;
        display.setSegmentCount(segments);
        // A single character ends up at the right, which is index 0 of the raw data.
        display.setText(character);
        QCOMPARE(QString::number(display.rawData().at(0), 16), QString::number(pattern, 16));
    }

    void repertoire()
    {
        // Every printable ASCII character but space has a 14- and 16-segment pattern.
        for (int segments : {14, 16}) {
            QoxSegmentDisplay display;
            display.setSegmentCount(segments);
            display.setDigitCount(1);
            for (int code = 33; code < 127; ++code) {
                display.setText(QString(QChar(code)));
                // These characters are exempt as they need not have a pattern: textPixels() shows
                // "." lighting a point and ":" being dropped.
                if (code != '.' && code != ';' && code != ':')
                    QVERIFY2(display.rawData().at(0) != 0, qPrintable(QString(QChar(code))));
            }
        }
    }

    void degreeSignPixels()
    {
        QoxSegmentDisplay display;
        display.setSegmentCount(9);
        display.setDigitCount(1);
        display.resize(60, 60);
        display.setText(QString(QChar(176)));
        // points7() samples bits 0 to 6 only, which is enough for 0x5c.
        const Geometry g(60, 60, 1);
        QCOMPARE(litBits(rendered(display), g, g.points7(), 0), 0x5cu);
    }

    void longTextKeepsHiddenDigits()
    {
        QoxSegmentDisplay display;
        display.setDigitCount(2);
        display.resize(120, 60);
        display.setText(QStringLiteral("1234"));
        // Text that is too long loses its left part in the display, and rawData() has only as many
        // entries as there are digits.
        QCOMPARE(display.rawData(), (QVector<unsigned long>{seven4, seven3}));
        const Geometry g(120, 60, 2);
        const QImage image = rendered(display);
        QCOMPARE(litBits(image, g, g.points7(), 0), seven4);
        QCOMPARE(litBits(image, g, g.points7(), 1), seven3);
        display.setDigitCount(4);
        // The cut digits were kept, so a larger digit count brings them back without setting the
        // text again.
        QCOMPARE(display.rawData(), (QVector<unsigned long>{seven4, seven3, seven2, seven1}));
    }

    void rawDataAndSegmentCountTen()
    {
        QoxSegmentDisplay display;
        display.resize(230, 60);
        display.setText(QStringLiteral("1234"));
        QVector<unsigned long> two{0x40, 0x8001};
        // A short list replaces positions from the right and leaves the others alone. The text
        // does not follow, so it still reads "1234" afterwards.
        display.setRawData(two);
        QCOMPARE(display.rawData(), (QVector<unsigned long>{0x40, 0x8001, seven2, seven1}));
        QCOMPARE(display.text(), QStringLiteral("1234"));
        const Geometry g(230, 60, 4);
        QCOMPARE(litBits(rendered(display), g, g.points7(), 1), 0x8001u);

        // Compares whole images, so a count of 10 must match the default display in every pixel,
        // points included.
        QoxSegmentDisplay ten;
        ten.resize(230, 60);
        ten.setSegmentCount(10);
        ten.setText(QStringLiteral("8.8."));
        QoxSegmentDisplay seven;
        seven.resize(230, 60);
        seven.setText(QStringLiteral("8.8."));
        QCOMPARE(rendered(ten), rendered(seven));
    }

    void geometryFollowsSize()
    {
        QoxSegmentDisplay display;
        display.setDigitCount(3);
        display.resize(300, 90);
        display.setText(QStringLiteral("888"));
        // Here a digit is 77 wide and the digits start at 0, 102 and 204, so sizes fixed for
        // another widget would miss the bars.
        const Geometry g(300, 90, 3);
        const QImage image = rendered(display);
        for (int d = 0; d < 3; ++d)
            QCOMPARE(litBits(image, g, g.points7(), d), 0x7fu);
        // The digit's left edge: the corner pixel stays free between top and side bars.
        QCOMPARE(image.pixel(g.positions[0] + g.w2, 0), on);
        // The top bar already reaches to two pixels from the digit's edge.
        QCOMPARE(image.pixel(g.positions[0] + 2, 0), on);
        QCOMPARE(image.pixel(g.positions[0], 0), background);
    }
};

ZEB_TEST_CLASS(TestQoxSegmentDisplay)
#include "tst_qoxsegmentdisplay.moc"
