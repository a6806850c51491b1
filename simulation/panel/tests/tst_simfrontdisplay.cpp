/*
 * Checks how a front display maps mouse positions to its screen picture, reports them by signal,
 * hands the events on to a target window and paints the picture. The tests feed it through
 * slotUpdateSimulationScreen, resize and setTargetWidget, then send mouse events and look at
 * signal spies or a recording control. The picture has to be set before the events, because its
 * size against the widget size gives the mapping factor.
 */
#include "simfrontdisplay.h"
#include "simfrontview.h"
#include "testpanel.h"
#include "zebtest.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A control of the HMI window: records the mouse events that reach it and
// may hand a press on to another widget, as a control under a second
// display would.
class RecordingControl : public QWidget
{
public:
    using QWidget::QWidget;

    // Values are copied out of the event, which exists only while it is being delivered, so that a
    // test can compare them afterwards.
    struct Seen
    {
        QEvent::Type type;
        QPoint pos;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool spontaneous;
    };
    QList<Seen> seen;
    QWidget *passOnTo = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { record(event); }

private:
    void record(QMouseEvent *event)
    {
        // The entry is stored before the event goes on, so an event that came back round to this
        // control would show up as a further entry.
        seen.append({event->type(), event->pos(), event->button(), event->buttons(), event->modifiers(),
                     event->spontaneous()});
        if (passOnTo) {
            // The copy keeps the modifiers and with them the forwarded mark; without the mark the
            // next display would take it for a fresh event and forward it in turn.
            QMouseEvent copy(event->type(), event->localPos(), event->windowPos(), event->screenPos(),
                             event->button(), event->buttons(), event->modifiers());
            QApplication::sendEvent(passOnTo, &copy);
        }
    }
};

QPixmap screenPicture(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::darkBlue);
    return pixmap;
}

} // namespace

class TestSimFrontDisplay : public QObject
{
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void forwardsToTheControlThere();
    void forwardedEventsAreNotForwardedAgain();
    void nothingToForwardTo();
    void pressStaysWithTheDisplay();
    void paintsTheScreenStretched();
};

void TestSimFrontDisplay::positions_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("expected");

    // Both axes take the smaller factor.
    QTest::newRow("twice as wide") << QSize(640, 240) << QSize(320, 240) << QPoint(100, 100) << QPoint(50, 50);
    // Across the factor is 320/320 = 1, down it is 240/480 = 0.5; the smaller one applies to both,
    // so x goes from 100 to 50 as well.
    QTest::newRow("twice as high") << QSize(320, 480) << QSize(320, 240) << QPoint(100, 100) << QPoint(50, 50);
    QTest::newRow("same size") << QSize(320, 240) << QSize(320, 240) << QPoint(17, 33) << QPoint(17, 33);
    // Half positions are rounded up: 101 * 0.5 = 50.5 gives 51 and 3 * 0.5 = 1.5 gives 2.
    QTest::newRow("twice the size") << QSize(640, 480) << QSize(320, 240) << QPoint(101, 3) << QPoint(51, 2);
    // An invalid size stands for no picture; positions then pass through unchanged.
    QTest::newRow("no picture yet") << QSize(320, 240) << QSize() << QPoint(17, 33) << QPoint(17, 33);
}

void TestSimFrontDisplay::positions()
{
    QFETCH(QSize, widget);
    QFETCH(QSize, screen);
    QFETCH(QPoint, pos);
    QFETCH(QPoint, expected);

    SimFrontDisplay display;
    if (screen.isValid())
        display.slotUpdateSimulationScreen(screenPicture(screen));
    display.resize(widget);
    QSignalSpy presses(&display, &SimFrontDisplay::mousePressPos);
    QSignalSpy releases(&display, &SimFrontDisplay::mouseReleasePos);
    QTest::mousePress(&display, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(&display, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses.first().first().toPoint(), expected);
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.first().first().toPoint(), expected);
}

void TestSimFrontDisplay::forwardsToTheControlThere()
{
    QWidget hmi;
    hmi.resize(320, 240);
    QWidget frame(&hmi);
    frame.setGeometry(20, 20, 200, 200);
    RecordingControl control(&frame);
    control.setGeometry(20, 20, 50, 50); // (40..89, 40..89) in the window
    RecordingControl other(&hmi);
    other.setGeometry(200, 0, 50, 50);
    hmi.show();

    SimFrontDisplay display;
    display.resize(640, 240);
    display.slotUpdateSimulationScreen(screenPicture(QSize(320, 240)));
    display.setTargetWidget(&hmi);
    // (100, 100) is halved to (50, 50) in the window, which is (30, 30) in the frame and (10, 10)
    // in the control, so the position has to be translated through each parent.
    QTest::mousePress(&display, Qt::RightButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseRelease(&display, Qt::RightButton, Qt::ShiftModifier, QPoint(100, 100));

    QCOMPARE(other.seen.size(), 0);
    QCOMPARE(control.seen.size(), 2);
    const auto press = control.seen.at(0);
    QCOMPARE(press.type, QEvent::MouseButtonPress);
    QCOMPARE(press.pos, QPoint(10, 10));
    QCOMPARE(press.button, Qt::RightButton);
    QCOMPARE(press.buttons, Qt::MouseButtons(Qt::RightButton));
    QCOMPARE(press.modifiers, Qt::ShiftModifier | SimFrontDisplay::ForwardedModifier);
    // A forwarded event is sent by the program, not by the window system, so Qt marks it as not
    // spontaneous.
    QVERIFY(!press.spontaneous);
    // Fixes the number itself, since the comparison of the modifiers above would still pass if the
    // constant changed.
    QCOMPARE(int(SimFrontDisplay::ForwardedModifier), 0x40000000);
    const auto release = control.seen.at(1);
    QCOMPARE(release.type, QEvent::MouseButtonRelease);
    QCOMPARE(release.pos, QPoint(10, 10));
    // On a release Qt's buttons() leaves out the button just let go, so none remains.
    QCOMPARE(release.buttons, Qt::MouseButtons());
}

void TestSimFrontDisplay::forwardedEventsAreNotForwardedAgain()
{
    QWidget hmi;
    hmi.resize(320, 240);
    RecordingControl control(&hmi);
    control.setGeometry(0, 0, 320, 240);
    hmi.show();

    SimFrontDisplay first;
    SimFrontDisplay second;
    for (SimFrontDisplay *display : {&first, &second}) {
        display->resize(320, 240);
        display->slotUpdateSimulationScreen(screenPicture(QSize(320, 240)));
        display->setTargetWidget(&hmi);
    }
    // Closes a ring: first display, control, second display, and from there the same window again.
    // If the second display forwarded marked events too, the control would get this press again
    // and the ring would never end.
    control.passOnTo = &second;
    QSignalSpy secondPresses(&second, &SimFrontDisplay::mousePressPos);

    QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QCOMPARE(secondPresses.count(), 1);
    QCOMPARE(secondPresses.first().first().toPoint(), QPoint(30, 40));
    // Only the first display's event reached the control.
    QCOMPARE(control.seen.size(), 1);
}

void TestSimFrontDisplay::nothingToForwardTo()
{
    QWidget hmi;
    hmi.resize(320, 240);
    RecordingControl control(&hmi);
    // Covers the first click at (5, 5) but not the second at (100, 100), so a first click
    // forwarded without a target would be seen.
    control.setGeometry(0, 0, 10, 10);
    hmi.show();

    SimFrontDisplay display;
    display.resize(320, 240);
    display.slotUpdateSimulationScreen(screenPicture(QSize(320, 240)));
    QSignalSpy presses(&display, &SimFrontDisplay::mousePressPos);

    // No target yet.
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A target, but no control at the point.
    display.setTargetWidget(&hmi);
    QTest::mouseClick(&display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(presses.count(), 2);
    QCOMPARE(control.seen.size(), 0);
}

void TestSimFrontDisplay::pressStaysWithTheDisplay()
{
    TestPanel panel(QSize(640, 240));
    SimFrontView view;
    view.setModel(&panel.model);
    view.resize(panel.model.mainPixmap().size());
    auto *display = new SimFrontDisplay;
    // The view becomes the parent of the display and deletes it with itself.
    view.addDisplay(panel.display, display);
    QCOMPARE(display->geometry(), QRect(10, 10, 640, 240));
    display->slotUpdateSimulationScreen(screenPicture(QSize(320, 240)));

    QWidget hmi;
    hmi.resize(320, 240);
    RecordingControl control(&hmi);
    control.setGeometry(40, 40, 20, 20);
    hmi.show();
    display->setTargetWidget(&hmi);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy viewPresses(&view, &SimFrontView::mousePressPos);
    QSignalSpy keys(&view, &SimFrontView::keyEvent);
    QSignalSpy displayPresses(display, &SimFrontDisplay::mousePressPos);
    QTest::mousePress(display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(display, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));

    QCOMPARE(displayPresses.count(), 1);
    QCOMPARE(displayPresses.first().first().toPoint(), QPoint(50, 50));
    QCOMPARE(control.seen.size(), 2);
    QCOMPARE(control.seen.first().pos, QPoint(10, 10));
    // Qt passes a mouse event that a widget ignores on to its parent, so a press the display did
    // not accept would turn up here as a press on the view.
    QCOMPARE(viewPresses.count(), 0);
    QCOMPARE(keys.count(), 0);
}

void TestSimFrontDisplay::paintsTheScreenStretched()
{
    QPixmap screen(2, 1);
    {
        QPainter painter(&screen);
        painter.fillRect(0, 0, 1, 1, Qt::red);
        painter.fillRect(1, 0, 1, 1, Qt::blue);
    }
    SimFrontDisplay display;
    display.resize(40, 10);
    display.grab(); // nothing to draw yet
    display.slotUpdateSimulationScreen(screen);
    QCOMPARE(display.screen().toImage(), screen.toImage());
    const QImage image = display.grab().toImage();
    QCOMPARE(image.size(), QSize(40, 10));
    // Stretched without keeping the aspect: each half of the widget shows one pixel.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
    };
    // The 2 x 1 picture fills 40 x 10, so red covers about x 0..19 and blue 20..39. Keeping the
    // aspect would fill only 20 x 10. The sampled columns lie well away from the seam, where
    // smoothing could mix the colours.
    QVERIFY(near(image.pixelColor(2, 0), Qt::red));
    QVERIFY(near(image.pixelColor(2, 9), Qt::red));
    QVERIFY(near(image.pixelColor(37, 9), Qt::blue));
}

ZEB_TEST_CLASS(TestSimFrontDisplay)
#include "tst_simfrontdisplay.moc"
