/*
 * Tests a widget that shows a picture and finds its elements through a second image of the same
 * size, the mask, in which a colour marks the area of an element. initTestCase() writes both
 * images once as PNG files, and the tests share them through load(), which also sizes the widget
 * to the picture so that widget points equal picture points. The tests then add elements by mask
 * colour, operate them by call, key or mouse, and compare pixels taken by rendered() with
 * picturePixel(). Element indexes follow the order of the addElement() calls.
 */
#include "zebtest.h"

#include "qoxsimulationwidget.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

// The mask colour is the name of an element in addElement(), isChecked() and setChecked(), so
// these must differ from one another and from the black background of the mask.
const QColor keyMask(255, 0, 0);
const QColor lampMask(0, 255, 0);
const QColor displayMask(0, 0, 255);
const QColor momentaryMask(255, 255, 0);
const QColor dragMask(0, 255, 255);
// Areas in picture coordinates. They lie inside the 100 x 50 picture and do not overlap; with an
// overlap the area filled later would cut into the earlier one.
const QRect keyRect(10, 10, 20, 10);
const QRect lampRect(50, 10, 10, 10);
const QRect displayRect(70, 25, 20, 20);
const QRect momentaryRect(10, 30, 20, 15);
const QRect dragRect(40, 30, 20, 15);

// Gives each pixel of the picture its own colour, so a shifted or scaled picture is noticed. The
// largest values, 99 * 2 = 198 and 49 * 4 = 196, still fit a byte, and all parts are even, so
// halving them for a pressed element is exact.
QRgb picturePixel(int x, int y)
{
    return qRgb(x * 2, y * 4, 100);
}

// Counts the paint events of the widget it is installed on. It returns false so that the widget
// still gets the event and paints.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestQoxSimulationWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString mainFile;
    QString maskFile;

    QImage rendered(QoxSimulationWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_RGB32);
        // Without the DrawChildren flag child widgets are left out, so the image holds just what
        // the widget itself paints.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    void load(QoxSimulationWidget &widget)
    {
        widget.setImageMain(mainFile);
        widget.setImageMask(maskFile);
        // Has to follow setImageMain(), because the size comes from the loaded picture.
        widget.resize(widget.imageSize());
    }

private slots:
    void initTestCase()
    {
        QImage picture(100, 50, QImage::Format_RGB32);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                picture.setPixel(x, y, picturePixel(x, y));
        mainFile = dir.filePath(QStringLiteral("front.png"));
        QVERIFY(picture.save(mainFile));

        QImage mask(100, 50, QImage::Format_RGB32);
        mask.fill(Qt::black);
        const QPair<QRect, QColor> regions[] = {{keyRect, keyMask}, {lampRect, lampMask},
                                                {displayRect, displayMask},
                                                {momentaryRect, momentaryMask},
                                                {dragRect, dragMask}};
        // bottom() and right() of a QRect are inclusive, hence the <=: keyRect covers rows 10 to
        // 19 and columns 10 to 29.
        for (const auto &region : regions)
            for (int y = region.first.top(); y <= region.first.bottom(); ++y)
                for (int x = region.first.left(); x <= region.first.right(); ++x)
                    mask.setPixelColor(x, y, region.second);
        // PNG is lossless, so the mask colours come back exactly as they were filled in.
        maskFile = dir.filePath(QStringLiteral("mask.png"));
        QVERIFY(mask.save(maskFile));
    }

    void pictureFillsWidget()
    {
        QoxSimulationWidget widget;
        QCOMPARE(widget.focusPolicy(), Qt::ClickFocus);
        // Before a picture is loaded the size may be invalid or 0 x 0; both count as no picture.
        QVERIFY(!widget.imageSize().isValid() || widget.imageSize().isEmpty());
        load(widget);
        QCOMPARE(widget.imageSize(), QSize(100, 50));
        const QImage image = rendered(widget);
        QCOMPARE(image.pixel(3, 4), picturePixel(3, 4));
        QCOMPARE(image.pixel(99, 49), picturePixel(99, 49));
        // The point lies in keyRect, but a coloured mask area without an added element is no hit.
        QCOMPARE(widget.pointToElementIndex(15, 15), -1);
    }

    void lampColours()
    {
        QoxSimulationWidget widget;
        load(widget);
        // The first colour is shown while the lamp is off, the second while it is on.
        widget.addElement(lampMask, QColor(128, 0, 0), QColor(255, 0, 0));
        QCOMPARE(rendered(widget).pixel(lampRect.center()), qRgb(128, 0, 0));
        QVERIFY(!widget.isChecked(lampMask));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Installed once the window is exposed, so that the paints of showing it are not counted.
        PaintCounter counter;
        widget.installEventFilter(&counter);

        widget.setChecked(lampMask, true);
        QVERIFY(widget.isChecked(lampMask));
        // The repaint comes through the event loop, so the test waits for it; one change of state
        // may cause one paint.
        QTRY_COMPARE(counter.count, 1);
        const QImage lit = rendered(widget);
        QCOMPARE(lit.pixel(lampRect.topLeft()), qRgb(255, 0, 0));
        QCOMPARE(lit.pixel(lampRect.bottomRight()), qRgb(255, 0, 0));
        // The first pixel right of the lamp, (60, 10), must still show the picture, so the colour
        // does not spill over the edge.
        QCOMPARE(lit.pixel(lampRect.right() + 1, lampRect.top()),
                 picturePixel(lampRect.right() + 1, lampRect.top()));
        // Read after rendered(), which sends the widget a paint event too.
        const int before = counter.count;
        widget.setChecked(lampMask, true);
        // Delivers whatever is pending, so that a needless repaint for the unchanged state would
        // be counted by now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, before);

        // Unknown mask colours: no effect.
        widget.setChecked(QColor(1, 2, 3), true);
        QVERIFY(!widget.isChecked(QColor(1, 2, 3)));
    }

    void keyDarkensItsCutOut()
    {
        QoxSimulationWidget widget;
        load(widget);
        // An int argument ties the element to a keyboard key, here F1.
        widget.addElement(keyMask, int(Qt::Key_F1));
        const QPoint inside = keyRect.center();
        const QRgb plain = picturePixel(inside.x(), inside.y());
        // The centre is (19, 14), so the plain pixel (38, 56, 100) becomes (19, 28, 50).
        const QRgb dark = qRgb(qRed(plain) / 2, qGreen(plain) / 2, qBlue(plain) / 2);

        QTest::keyPress(&widget, Qt::Key_F1);
        QVERIFY(widget.isChecked(keyMask));
        QImage image = rendered(widget);
        QCOMPARE(image.pixel(inside), dark);
        QCOMPARE(image.pixel(keyRect.topLeft()),
                 qRgb(qRed(picturePixel(10, 10)) / 2, qGreen(picturePixel(10, 10)) / 2, 50));
        QCOMPARE(image.pixel(keyRect.left() - 1, keyRect.top()),
                 picturePixel(keyRect.left() - 1, keyRect.top()));

        QTest::keyPress(&widget, Qt::Key_F2); // no element: ignored
        QTest::keyRelease(&widget, Qt::Key_F1);
        QVERIFY(!widget.isChecked(keyMask));
        QCOMPARE(rendered(widget).pixel(inside), plain);
    }

    void momentaryAndLatchingPresses()
    {
        QWidget window;
        // Larger than the 100 x 50 widget, which leaves room for a release outside it. The widget
        // sits at (0, 0), so window and widget coordinates agree.
        window.resize(300, 100);
        auto *widget = new QoxSimulationWidget(&window);
        load(*widget);
        // The bool makes the element momentary; dragMask is added without it and latches.
        widget->addElement(momentaryMask, true);
        widget->addElement(dragMask);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Momentary: on while pressed, off after the release.
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, momentaryRect.center());
        QVERIFY(widget->isChecked(momentaryMask));
        const QPoint c = momentaryRect.center();
        // The centre (19, 37) has the picture colour (38, 148, 100), halved to (19, 74, 50).
        QCOMPARE(rendered(*widget).pixel(c), qRgb(c.x(), c.y() * 2, 50));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, momentaryRect.center());
        QVERIFY(!widget->isChecked(momentaryMask));

        // A release far outside still reaches the widget (implicit grab).
        // (through the window system, as a real press and release come)
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          momentaryRect.center());
        QVERIFY(widget->isChecked(momentaryMask));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 80));
        QVERIFY(!widget->isChecked(momentaryMask));

        // Not momentary: a drag within the element turns it on, and it stays on.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, dragRect.center());
        QVERIFY(!widget->isChecked(dragMask));
        // (51, 38) is still inside dragRect. The press alone left the element off; it is the move
        // that switches it.
        QTest::mouseMove(window.windowHandle(), dragRect.center() + QPoint(2, 1));
        QVERIFY(widget->isChecked(dragMask));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, dragRect.center());
        QVERIFY(widget->isChecked(dragMask));

        // Dragging off the pressed element turns it off.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, momentaryRect.center());
        // The mask is black at (2, 2), so the pointer is over no element. The state changes with
        // the move, before the release.
        QTest::mouseMove(window.windowHandle(), QPoint(2, 2));
        QVERIFY(!widget->isChecked(momentaryMask));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }

    // Checks that hit tests and embedded widgets follow the widget's size, with x and y scaled
    // independently. The elements get the indexes 0 (key), 1 (second one on the key's colour) and
    // 2 (display).
    void hitsAndScaling()
    {
        QWidget window;
        window.resize(300, 200);
        auto *simulation = new QoxSimulationWidget(&window);
        QoxSimulationWidget &widget = *simulation;
        load(widget);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        widget.addElement(keyMask, int(Qt::Key_A));
        widget.addElement(keyMask, QColor(Qt::black), QColor(Qt::white)); // same mask: never found
        auto *display = new QLabel;
        widget.addElement(displayMask, display);
        QCOMPARE(display->parentWidget(), &widget);

        // Twice as wide, same height: the display area (70, 25, 20, 20) becomes (140, 25, 40, 20).
        widget.resize(200, 50);
        QCOMPARE(display->geometry(), QRect(140, 25, 40, 20));
        // Widget point (40, 15) is picture point (20, 15): the key, the first of its colour.
        QCOMPARE(widget.pointToElementIndex(40, 15), 0);
        // This is picture point (50, 15), inside lampRect, for which no element was added here.
        QCOMPARE(widget.pointToElementIndex(100, 15), -1);
        QCOMPARE(widget.pointToElementIndex(160, 30), 2);

        // Now only y is doubled, so top 25 and height 20 become 50 and 40.
        widget.resize(100, 100);
        QCOMPARE(display->geometry(), QRect(70, 50, 20, 40));

        // The lamp of the second element paints over the key's picture.
        widget.resize(200, 100);
        QCOMPARE(rendered(widget).pixel(40, 30), qRgb(0, 0, 0));
        widget.setChecked(keyMask, true);
        QVERIFY(widget.isChecked(keyMask));
    }

    void maskColourWithoutPixels()
    {
        QoxSimulationWidget widget;
        load(widget);
        // This colour does not occur in the mask, so the element covers nothing and its white must
        // not appear anywhere, least of all over the whole picture.
        widget.addElement(QColor(9, 9, 9), QColor(Qt::white), QColor(Qt::white));
        QCOMPARE(rendered(widget).pixel(50, 25), picturePixel(50, 25));
    }
};

ZEB_TEST_CLASS(TestQoxSimulationWidget)
#include "tst_qoxsimulationwidget.moc"
