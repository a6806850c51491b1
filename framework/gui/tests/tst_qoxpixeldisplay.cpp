/*
 * Renders a matrix display widget into images and checks the colours of chosen pixels, for packed
 * one-bit data, for pictures, with grid lines and at several widget sizes. Bits are built in a
 * byte array with setPixel, handed over with setData and read back through rendered, which draws
 * at the current widget size, so the tests resize before they first render. Other tests count
 * paint events or send mouse events and compare the matrix coordinates that the signals carry.
 */
#include "zebtest.h"

#include "qoxpixeldisplay.h"

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

const QRgb fore = 0xff000000;
const QRgb back = 0xff999900;

// The white fill differs from both default colours, so a spot the widget leaves unpainted cannot
// pass for either of them.
QImage rendered(QoxPixelDisplay &display)
{
    QImage image(display.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    display.render(&image);
    return image;
}

void setPixel(QByteArray &bits, int rowBytes, int x, int y)
{
    // The highest bit of a byte is its leftmost pixel. For x = 9, y = 1 and 20 bytes per row, the
    // byte is 20 + 9 / 8 = 21 and the mask is 0x80 >> 1 = 0x40. The position must lie inside the
    // array.
    bits[y * rowBytes + x / 8] = char(bits.at(y * rowBytes + x / 8) | (0x80 >> (x % 8)));
}

class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the widget go on to handle the event, so counting does not suppress
        // the painting.
        return false;
    }
};

// Delivers the event directly, so the signals it causes have been emitted by the time this
// returns. Qt reports the held buttons as they are after the event, hence none for a release.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestQoxPixelDisplay : public QObject
{
    Q_OBJECT

private slots:
    void defaultMatrixRows()
    {
        QoxPixelDisplay display;
        QCOMPARE(display.countX(), 160);
        QCOMPARE(display.countY(), 80);
        // 160 pixels take 20 bytes per row, and 20 * 80 = 1600.
        QCOMPARE(display.bufferSize(), 1600);
        QVERIFY(display.monochrome());
        QCOMPARE(display.foreColor(), fore);
        QCOMPARE(display.backColor(), back);
        QCOMPARE(display.gridColor(), 0xff666600u);

        QByteArray bits(1600, '\0');
        setPixel(bits, 20, 0, 0);
        // The last bit of row 0: byte 19, mask 0x01.
        setPixel(bits, 20, 159, 0);
        setPixel(bits, 20, 9, 1);   // row 1 starts at byte 20
        setPixel(bits, 20, 80, 79);
        display.setData(reinterpret_cast<const unsigned char *>(bits.constData()));
        // One widget pixel per matrix pixel, so image coordinates equal matrix coordinates here.
        display.resize(160, 80);
        const QImage image = rendered(display);
        QCOMPARE(image.pixel(0, 0), fore);
        QCOMPARE(image.pixel(159, 0), fore);
        QCOMPARE(image.pixel(1, 0), back);
        QCOMPARE(image.pixel(9, 1), fore);
        QCOMPARE(image.pixel(8, 1), back);
        QCOMPARE(image.pixel(80, 79), fore);
        QCOMPARE(image.pixel(81, 79), back);

        // Stretched to twice the size, each matrix pixel covers 2 x 2.
        display.setSmooth(false);
        display.resize(320, 160);
        const QImage twice = rendered(display);
        // Matrix pixel (9, 1) now covers x 18..19 and y 2..3, while x = 20 already belongs to
        // column 10. Without smoothing the edges keep their exact colours.
        QCOMPARE(twice.pixel(19, 3), fore);
        QCOMPARE(twice.pixel(18, 2), fore);
        QCOMPARE(twice.pixel(20, 2), back);
    }

    void rowsArePaddedTo32Pixels()
    {
        QoxPixelDisplay display;
        display.setCountX(161);
        // Rows of 161 pixels are padded to 192, which is 24 bytes, where 21 would hold the bits
        // alone.
        QCOMPARE(display.bufferSize(), 24 * 80);
        QByteArray bits(24 * 80, '\0');
        setPixel(bits, 24, 160, 0); // byte 20 of row 0
        setPixel(bits, 24, 0, 1);   // byte 24: the first of row 1
        setPixel(bits, 24, 3, 2);
        display.setData(reinterpret_cast<const unsigned char *>(bits.constData()));
        display.setSmooth(false);
        display.resize(161, 80);
        const QImage image = rendered(display);
        QCOMPARE(image.pixel(160, 0), fore);
        QCOMPARE(image.pixel(159, 0), back);
        QCOMPARE(image.pixel(0, 1), fore);
        QCOMPARE(image.pixel(3, 2), fore);
        QCOMPARE(image.pixel(0, 0), back);
    }

    void resizeClearsAndColoursFollow()
    {
        QoxPixelDisplay display;
        QByteArray bits(1600, char(0xff));
        display.setData(reinterpret_cast<const unsigned char *>(bits.constData()));
        display.resize(160, 80);
        QCOMPARE(rendered(display).pixel(5, 5), fore);
        // Bits already set take the new colour without another setData call.
        display.setForeColor(0xffff0000);
        QCOMPARE(rendered(display).pixel(5, 5), 0xffff0000u);

        // All bits were set until now, so any that survived the new column count would show up red
        // in the samples below.
        display.setCountX(100);
        const QImage cleared = rendered(display);
        for (int x = 0; x < cleared.width(); x += 7)
            for (int y = 0; y < cleared.height(); y += 5)
                QCOMPARE(cleared.pixel(x, y), back);
        display.setBackColor(0xff0000ff);
        QCOMPARE(rendered(display).pixel(5, 5), 0xff0000ffu);

        // A null pointer clears to background.
        QByteArray ones(display.bufferSize(), char(0xff));
        // The call passes no length, so the array is sized from bufferSize(), which has changed
        // with the column count: 100 pixels pad to 128, or 16 bytes per row and 1280 in all.
        display.setData(reinterpret_cast<const unsigned char *>(ones.constData()));
        display.setData(static_cast<const unsigned char *>(nullptr));
        QCOMPARE(rendered(display).pixel(5, 5), 0xff0000ffu);
    }

    void sameDataDoesNotRepaint()
    {
        QoxPixelDisplay display;
        display.resize(160, 80);
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        PaintCounter counter;
        // Installed only once the window is exposed, so paints delivered before this point are not
        // counted.
        display.installEventFilter(&counter);
        QByteArray bits(1600, '\0');
        // One set bit makes the data differ from the empty matrix, so the first setData has
        // something to repaint.
        bits[7] = char(0x10);
        display.setData(reinterpret_cast<const unsigned char *>(bits.constData()));
        QTRY_COMPARE(counter.count, 1);
        display.setData(reinterpret_cast<const unsigned char *>(bits.constData()));
        // Delivers any repaint still queued, so an unwanted second paint would be counted before
        // the comparison.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, 1);
    }

    void imageData()
    {
        QoxPixelDisplay display;
        QImage mono(160, 80, QImage::Format_Mono);
        // Index 1 is black and index 0 white, so the single pixel set to 1 comes out in the
        // foreground colour.
        mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        mono.fill(0);
        mono.setPixel(42, 17, 1);
        display.setData(mono);
        display.resize(160, 80);
        QCOMPARE(rendered(display).pixel(42, 17), fore);
        QCOMPARE(rendered(display).pixel(43, 17), back);
        // A picture smaller than the matrix fills only its own bytes.
        QImage small(32, 1, QImage::Format_Mono);
        // One row of 32 one-bit pixels is four bytes, all ones after this fill.
        small.fill(1);
        display.setData(small);
        QCOMPARE(rendered(display).pixel(0, 0), fore);

        display.setMonochrome(false);
        QImage colour(2, 2, QImage::Format_RGB32);
        colour.setPixel(0, 0, qRgb(255, 0, 0));
        colour.setPixel(1, 0, qRgb(0, 255, 0));
        colour.setPixel(0, 1, qRgb(0, 0, 255));
        colour.setPixel(1, 1, qRgb(255, 255, 255));
        display.setData(colour);
        display.setSmooth(false);
        const QImage image = rendered(display);
        // The 2 x 2 picture is stretched over the 160 x 80 widget, so each of its pixels covers 80
        // x 40: x = 150 falls in the right column and y = 70 in the lower row.
        QCOMPARE(image.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(150, 10), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(10, 70), qRgb(0, 0, 255));
    }

    void gridLines()
    {
        QoxPixelDisplay display;
        display.setCountX(4);
        display.setCountY(2);
        display.setSmooth(false);
        display.setGrid(true);
        display.resize(40, 20);
        const QImage image = rendered(display);
        // A 40 x 20 widget over 4 x 2 matrix pixels gives cells of 10 x 10, so the inner lines lie
        // at x = 10, 20, 30 and y = 10.
        for (int x : {10, 20, 30})
            QCOMPARE(image.pixel(x, 3), 0xff666600u);
        QCOMPARE(image.pixel(3, 10), 0xff666600u);
        QCOMPARE(image.pixel(5, 3), back);
        QCOMPARE(image.pixel(15, 15), back);
    }

    void mouseInMatrixPixels()
    {
        QoxPixelDisplay display;
        display.resize(320, 160);
        QSignalSpy pressed(&display, &QoxPixelDisplay::pixelMousePressEvent);
        QSignalSpy moved(&display, &QoxPixelDisplay::pixelMouseMoveEvent);
        QCOMPARE(display.mousePosition(), QPoint(-1, -1));

        sendMouse(&display, QEvent::MouseButtonPress, QPoint(10, 11));
        QCOMPARE(pressed.count(), 1);
        // The widget is twice the matrix size, so (10, 11) becomes (10 / 2, 11 / 2) = (5, 5) in
        // whole numbers.
        QCOMPARE(pressed.at(0), (QList<QVariant>{5, 5}));
        QVERIFY(display.mouseIsDown());

        sendMouse(&display, QEvent::MouseMove, QPoint(11, 10)); // same matrix pixel
        QCOMPARE(moved.count(), 0);
        sendMouse(&display, QEvent::MouseMove, QPoint(-1, 10)); // truncates to column 0
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0), (QList<QVariant>{0, 5}));
        // -5 / 2 truncates to -2, outside the matrix: the position is still recorded but no signal
        // is sent.
        sendMouse(&display, QEvent::MouseMove, QPoint(-5, 10));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(display.mousePosition(), QPoint(-2, 5));
        sendMouse(&display, QEvent::MouseMove, QPoint(100, 100));
        QCOMPARE(moved.count(), 2);
        QCOMPARE(moved.at(1), (QList<QVariant>{50, 50}));

        sendMouse(&display, QEvent::MouseButtonRelease, QPoint(120, 100));
        QVERIFY(!display.mouseIsDown());
        QCOMPARE(display.mousePosition(), QPoint(60, 50));
        // The position would change to column 100, but with the button up a move sends no signal.
        sendMouse(&display, QEvent::MouseMove, QPoint(200, 100));
        QCOMPARE(moved.count(), 2);
        QCOMPARE(pressed.count(), 1);
    }
};

ZEB_TEST_CLASS(TestQoxPixelDisplay)
#include "tst_qoxpixeldisplay.moc"
