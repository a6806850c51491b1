// Where the language switch puts its flag and its text: a table of areas,
// flags and alignments, down to no room, a flag wider than the area and no
// flag; and the flag as Qt's scalers draw it, of the size placed, in both
// transformations.

#include "hmiflagplacement.h"
#include "zebtest.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

const QSize Flag(30, 20);
constexpr int Line = 15;
const QRect NoFlag;

// Where `flag` shows when drawn as placed on a canvas around the area.
QRect drawn(const HmiFlagPlacement &place, const QSize &flag)
{
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPixmap picture(flag);
    picture.fill(Qt::red);
    {
        QPainter painter(&canvas);
        painter.translate(150, 100);
        place.drawFlag(painter, picture);
    }
    QRect box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box.isNull() ? box : box.translated(-150, -100);
}

// A size, every empty one alike: no flag shows.
QSize shown(const QSize &size)
{
    return size.isEmpty() ? QSize() : size;
}

} // namespace

class TestHmiFlagPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("flag");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("mode");
        // The flag as drawn (null: none), the text's area (null: no text).
        QTest::addColumn<QRect>("flagRect");
        QTest::addColumn<QRect>("textArea");
        const int fast = Qt::FastTransformation;
        const int smooth = Qt::SmoothTransformation;

        // Beside the text: as high as the area, the text 2 pixels off it.
        QTest::newRow("left") << QRect(0, 0, 120, 40) << Flag << 1 << true << fast << QRect(0, 0, 60, 40)
                              << QRect(QPoint(62, 0), QPoint(119, 39));
        QTest::newRow("left, inside a frame") << QRect(1, 1, 120, 40) << Flag << 1 << true << fast
                                              << QRect(1, 1, 60, 40) << QRect(QPoint(63, 1), QPoint(120, 40));
        QTest::newRow("right") << QRect(0, 0, 120, 40) << Flag << 3 << true << fast << QRect(60, 0, 60, 40)
                               << QRect(QPoint(0, 0), QPoint(57, 39));
        QTest::newRow("any other alignment as right") << QRect(0, 0, 120, 40) << Flag << 0 << true << fast
                                                      << QRect(60, 0, 60, 40) << QRect(QPoint(0, 0), QPoint(57, 39));
        // Above the text, or alone and centred both ways, limited by the
        // height where the area is at least as wide for its height as the
        // flag, else by the width.
        QTest::newRow("alone, wide area") << QRect(0, 0, 90, 40) << Flag << 2 << false << fast
                                          << QRect(15, 0, 60, 40) << QRect();
        QTest::newRow("alone, tall area") << QRect(0, 0, 60, 80) << Flag << 2 << false << fast
                                          << QRect(0, 20, 60, 40) << QRect();
        QTest::newRow("above the text, inside a frame")
            << QRect(1, 1, 100, 55) << Flag << 2 << true << fast << QRect(21, 1, 60, 40)
            << QRect(QPoint(1, 41), QPoint(100, 55));
        QTest::newRow("above the text, narrow area") << QRect(0, 0, 30, 55) << Flag << 2 << true << fast
                                                     << QRect(0, 0, 30, 20) << QRect(QPoint(0, 20), QPoint(29, 54));
        // The same proportions as the flag: the height limits, less the
        // line (a flag fitted to the width would be 60 x 40).
        QTest::newRow("proportions of the flag") << QRect(0, 0, 60, 40) << Flag << 2 << true << fast
                                                 << QRect(11, 0, 38, 25) << QRect(QPoint(0, 25), QPoint(59, 39));
        // The other side as each scaler sizes it: 7 x 3 to 10 high is 23.3
        // wide, to 10 wide 4.3 high.
        QTest::newRow("fast: to the nearest") << QRect(0, 0, 100, 10) << QSize(7, 3) << 1 << true << fast
                                              << QRect(0, 0, 23, 10) << QRect(QPoint(25, 0), QPoint(99, 9));
        QTest::newRow("smooth: up") << QRect(0, 0, 100, 10) << QSize(7, 3) << 1 << true << smooth
                                    << QRect(0, 0, 24, 10) << QRect(QPoint(26, 0), QPoint(99, 9));
        QTest::newRow("smooth: up, to the width") << QRect(0, 0, 10, 40) << QSize(7, 3) << 2 << false << smooth
                                                  << QRect(0, 17, 10, 5) << QRect();
        // No room: no flag, the text where an empty flag leaves it.
        QTest::newRow("no height, beside") << QRect(0, 0, 120, 0) << Flag << 1 << true << fast << NoFlag
                                           << QRect(QPoint(2, 0), QPoint(119, -1));
        QTest::newRow("no height, alone") << QRect(0, 0, 120, 0) << Flag << 2 << false << fast << NoFlag << QRect();
        QTest::newRow("negative height inside a frame, alone")
            << QRect(1, 1, 120, -1) << Flag << 2 << false << smooth << NoFlag << QRect();
        QTest::newRow("negative height inside a frame, with text")
            << QRect(1, 1, 120, -1) << Flag << 2 << true << smooth << NoFlag << QRect(1, 1, 120, -1);
        QTest::newRow("no width, above the text") << QRect(0, 0, 0, 40) << Flag << 2 << true << fast << NoFlag
                                                  << QRect(0, 0, 0, 40);
        // Only the flag fitted to the height needs the room the line
        // leaves; one fitted to the width takes what it needs.
        QTest::newRow("text taller than the area") << QRect(1, 1, 62, 10) << Flag << 2 << true << smooth << NoFlag
                                                   << QRect(1, 1, 62, 10);
        QTest::newRow("no room above the line, narrow")
            << QRect(0, 0, 20, 16) << Flag << 2 << true << fast << QRect(0, 0, 20, 13)
            << QRect(QPoint(0, 13), QPoint(19, 15));
        // Beside a text, the flag keeps the area's height and leaves the
        // text nothing when wider than the area.
        QTest::newRow("wider than the area, left") << QRect(0, 0, 40, 40) << Flag << 1 << true << fast
                                                   << QRect(0, 0, 60, 40) << QRect(QPoint(62, 0), QPoint(39, 39));
        QTest::newRow("wider than the area, right") << QRect(0, 0, 40, 40) << Flag << 3 << true << fast
                                                    << QRect(-20, 0, 60, 40) << QRect(QPoint(0, 0), QPoint(-23, 39));
        QTest::newRow("beside, no width") << QRect(0, 0, 0, 40) << Flag << 1 << true << smooth
                                          << QRect(0, 0, 60, 40) << QRect(QPoint(62, 0), QPoint(-1, 39));
        // No flag, or one of no size: the text as beside an empty picture.
        for (const QSize &empty : {QSize(), QSize(0, 0), QSize(30, 0), QSize(0, 20)}) {
            const QByteArray size = QByteArray::number(empty.width()) + "x" + QByteArray::number(empty.height());
            QTest::newRow("empty flag " + size + ", left")
                << QRect(0, 0, 120, 40) << empty << 1 << true << fast << NoFlag << QRect(QPoint(2, 0), QPoint(119, 39));
            QTest::newRow("empty flag " + size + ", right")
                << QRect(0, 0, 120, 40) << empty << 3 << true << fast << NoFlag << QRect(QPoint(0, 0), QPoint(117, 39));
            QTest::newRow("empty flag " + size + ", above")
                << QRect(0, 0, 120, 40) << empty << 2 << true << smooth << NoFlag << QRect(0, 0, 120, 40);
            QTest::newRow("empty flag " + size + ", alone")
                << QRect(0, 0, 120, 40) << empty << 2 << false << smooth << NoFlag << QRect();
        }
        // A side that the fast scaler makes 0 pixels long: no picture.
        QTest::newRow("fast: a hairline flag to nothing")
            << QRect(0, 0, 10, 40) << QSize(100, 1) << 2 << false << fast << NoFlag << QRect();
        QTest::newRow("smooth: a hairline flag to one pixel")
            << QRect(0, 0, 10, 40) << QSize(100, 1) << 2 << false << smooth << QRect(0, 19, 10, 1) << QRect();
    }

    void place()
    {
        QFETCH(QRect, area);
        QFETCH(QSize, flag);
        QFETCH(int, alignment);
        QFETCH(bool, text);
        QFETCH(int, mode);
        QFETCH(QRect, flagRect);
        QFETCH(QRect, textArea);
        const HmiFlagPlacement place =
            HmiFlagPlacement::place(area, flag, alignment, text, Line, Qt::TransformationMode(mode));
        if (flagRect.isNull()) {
            QCOMPARE(shown(place.flagSize), QSize());
        } else {
            QCOMPARE(QRect(place.flagPosition, place.flagSize), flagRect);
        }
        QCOMPARE(place.drawsText, !textArea.isNull());
        if (place.drawsText)
            QCOMPARE(place.textArea, textArea);
        // Qt's scaler draws the flag of the size placed, where placed.
        if (!flag.isEmpty())
            QCOMPARE(drawn(place, flag), flagRect);
    }

    // The scaled size against Qt's own scalers over many sizes: each side
    // scales with its own transformation and places what that draws.
    void sizeAsQtScales()
    {
        for (const QSize &flag : {QSize(30, 20), QSize(7, 3), QSize(13, 17), QSize(100, 1), QSize(1, 50)}) {
            QPixmap picture(flag);
            for (const Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
                for (int length = 1; length <= 64; ++length) {
                    // Fitted to the height beside the text, to the width
                    // alone in an area far taller than wide.
                    const HmiFlagPlacement high =
                        HmiFlagPlacement::place(QRect(0, 0, 200, length), flag, 1, true, Line, mode);
                    const HmiFlagPlacement wide =
                        HmiFlagPlacement::place(QRect(0, 0, length, 100000), flag, 2, false, Line, mode);
                    const QString where = QStringLiteral("%1 x %2 to %3, mode %4")
                                              .arg(flag.width())
                                              .arg(flag.height())
                                              .arg(length)
                                              .arg(mode);
                    QVERIFY2(shown(high.flagSize) == shown(picture.scaledToHeight(length, mode).size()),
                             qPrintable(where));
                    QVERIFY2(shown(wide.flagSize) == shown(picture.scaledToWidth(length, mode).size()),
                             qPrintable(where));
                }
            }
        }
    }
};

ZEB_TEST_CLASS(TestHmiFlagPlacement)
#include "tst_hmiflagplacement.moc"
