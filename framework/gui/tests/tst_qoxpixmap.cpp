/*
 * Checks pixmap operations: brightness in percent per channel, a region made from the pixels of
 * one colour, and a cut-out along such a region. Sources are drawn as QImage and converted to
 * pixmaps, and results are converted back, because single pixels can be read only from an image.
 * The region methods work as a pair, and the region from one picture may cut another. The last
 * test covers construction from files and sizes.
 */
#include "zebtest.h"

#include "qoximage.h"
#include "qoxpixmap.h"

#include <QPainter>
#include <QTemporaryDir>

class TestQoxPixmap : public QObject
{
    Q_OBJECT

private slots:
    void changeBrightness_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QRgb>("expected");
        // 127 * 50 / 100 is 63.5, and the fraction is dropped.
        QTest::newRow("half") << qRgba(127, 127, 127, 255) << 50 << 50 << 50 << qRgba(63, 63, 63, 255);
        QTest::newRow("clamp 200") << qRgba(200, 10, 10, 255) << 200 << 100 << 100
                                   << qRgba(255, 10, 10, 255);
        // 127 doubled is 254, the largest doubled value that still fits; 128 in the next row gives
        // 256 and is held at 255.
        QTest::newRow("254 stays") << qRgba(127, 0, 0, 255) << 200 << 100 << 100
                                   << qRgba(254, 0, 0, 255);
        QTest::newRow("256 clamps") << qRgba(128, 0, 0, 255) << 200 << 100 << 100
                                    << qRgba(255, 0, 0, 255);
        QTest::newRow("unchanged") << qRgba(12, 34, 56, 255) << 100 << 100 << 100
                                   << qRgba(12, 34, 56, 255);
    }

    void changeBrightness()
    {
        QFETCH(QRgb, pixel);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QRgb, expected);
        QImage source(3, 2, QImage::Format_ARGB32);
        source.fill(pixel);
        const QoxPixmap picture(QPixmap::fromImage(source));
        const QImage result = picture.changeBrightness(red, green, blue).toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(result.size(), QSize(3, 2));
        QCOMPARE(result.pixel(2, 1), expected);
        // The picture itself is untouched.
        QCOMPARE(picture.toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), pixel);
    }

    void brightnessKeepsAlpha_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("half") << 50 << qRgba(100, 50, 20, 128);
        // Red would become 400 and stops at 255, while green and blue double to 200 and 80. Alpha
        // is no part of the scaling.
        QTest::newRow("double, red clamped") << 200 << qRgba(255, 200, 80, 128);
        QTest::newRow("unchanged") << 100 << qRgba(200, 100, 40, 128);
    }

    void brightnessKeepsAlpha()
    {
        QFETCH(int, percent);
        QFETCH(QRgb, expected);
        // A pixmap stores translucent pixels premultiplied: channels may move by
        // a unit there, alpha must not.
        QImage source(2, 2, QImage::Format_ARGB32);
        source.fill(qRgba(200, 100, 40, 128));
        const QoxPixmap picture(QPixmap::fromImage(source));
        const QImage result = picture.changeBrightness(percent, percent, percent).toImage();
        const QRgb p = result.convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
        QCOMPARE(qAlpha(p), 128);
        // At alpha 128 one stored unit is worth about 255 / 128, or 2, once the colour is
        // converted back, hence the tolerance of 2.
        QVERIFY2(qAbs(qRed(p) - qRed(expected)) <= 2 && qAbs(qGreen(p) - qGreen(expected)) <= 2
                     && qAbs(qBlue(p) - qBlue(expected)) <= 2,
                 qPrintable(QString::number(p, 16)));
        // Brightened, it must still be a valid premultiplied pixel (no channel
        // above its alpha), or it blends wrongly when drawn.
        const QRgb stored =
            result.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(1, 1);
        // Red 200 at alpha 128 is stored as about 200 * 128 / 255 = 100. Doubling that to 200 with
        // a limit of 255 alone would leave it above its alpha, so the limit has to follow the
        // alpha.
        QVERIFY2(qRed(stored) <= 128 && qGreen(stored) <= 128 && qBlue(stored) <= 128,
                 qPrintable(QString::number(stored, 16)));
    }

    void lShapedCutOut()
    {
        // An L of red pixels in a blue picture: column x = 2 for y 1..4 and row y = 4 for x 2..5.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        for (int y = 1; y <= 4; ++y)
            image.setPixel(2, y, qRgb(255, 0, 0));
        for (int x = 2; x <= 5; ++x)
            image.setPixel(x, 4, qRgb(255, 0, 0));
        const QoxPixmap mask(QPixmap::fromImage(image));
        QRegion region = mask.createMaskRegionFromColor(QColor(255, 0, 0));
        // The L spans x 2..5 and y 1..4, which makes 4 x 4 pixels.
        QCOMPARE(region.boundingRect(), QRect(2, 1, 4, 4));
        // A region is kept as horizontal bands: the stem for y 1..3 is one rectangle, and the full
        // row y = 4 is the other, which includes the corner.
        QCOMPARE(region.rectCount(), 2);

        // Cut a picture with distinct pixels along the region.
        QImage pictureImage(8, 8, QImage::Format_ARGB32);
        // Red and green hold the coordinates times 30, at most 210, so each pixel tells which
        // place it was copied from.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pictureImage.setPixel(x, y, qRgb(x * 30, y * 30, 77));
        const QoxPixmap picture(QPixmap::fromImage(pictureImage));
        const QImage cut = picture.createPixmapFromMaskRegion(region).toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        // The cut is as large as the bounding rectangle, and its origin is picture position (2,
        // 1).
        QCOMPARE(cut.size(), QSize(4, 4));
        QCOMPARE(cut.pixel(0, 0), qRgb(60, 30, 77));   // picture (2, 1)
        QCOMPARE(cut.pixel(3, 3), qRgb(150, 120, 77)); // picture (5, 4)
        // Positions inside the bounding rectangle but outside the region come out fully
        // transparent. This one is picture (3, 1), and the next is (5, 3).
        QCOMPARE(qAlpha(cut.pixel(1, 0)), 0);         // outside the L
        QCOMPARE(qAlpha(cut.pixel(3, 2)), 0);
    }

    void missingColourGivesNothing()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        const QoxPixmap picture(QPixmap::fromImage(image));
        // No pixel matches, so the region is empty, and cutting along it yields a null pixmap
        // rather than a blank one of the picture's size.
        QRegion region = picture.createMaskRegionFromColor(QColor(Qt::red));
        QVERIFY(region.isEmpty());
        const QPixmap cut = picture.createPixmapFromMaskRegion(region);
        QVERIFY(cut.isNull());
        QCOMPARE(cut.size(), QSize(0, 0));
    }

    void constructorsLoadFiles()
    {
        // The directory and the file in it are removed when this object goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.png"));
        QImage image(5, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        QCOMPARE(QoxPixmap(file).size(), QSize(5, 3));
        QCOMPARE(QoxImage(file).size(), QSize(5, 3));
        QCOMPARE(QoxPixmap(7, 2).size(), QSize(7, 2));
        // A file that does not exist leaves a null pixmap, which callers can test for.
        QVERIFY(QoxPixmap(dir.filePath(QStringLiteral("missing.png"))).isNull());
        const QoxImage copy(QoxImage(file, "PNG"));
        // PNG is lossless, so the red can be compared exactly.
        QCOMPARE(copy.pixelColor(0, 0), QColor(Qt::red));
    }
};

ZEB_TEST_CLASS(TestQoxPixmap)
#include "tst_qoxpixmap.moc"
