/*
 * Drives a front view on a small 40 x 20 test panel and checks where it places its displays, which
 * key events and positions its input produces, and how it paints. The model holds the regions and
 * their pressed flags; the view scales them to its size and turns mouse and keyboard input into
 * flag changes and keyEvent signals. The model is set before displays are added or input is sent,
 * since the regions are looked up there.
 */
#include "goldenpicture.h"
#include "simfrontview.h"
#include "testpanel.h"
#include "zebtest.h"

#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>

class TestSimFrontView : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void neverResizedMapsAtFactorOne();
    void resizePlacesTheDisplays();
    void addDisplayIgnoresInvalidRegions_data();
    void addDisplayIgnoresInvalidRegions();
    void input_data();
    void input();
    void pressedStateIsShared();
    void pictureMatchesItsGolden_data();
    void pictureMatchesItsGolden();
};

void TestSimFrontView::construction()
{
    TestPanel panel;
    QCOMPARE(panel.model.regionRect(panel.keyA), QRect(2, 2, 8, 8));
    QCOMPARE(panel.model.regionRect(panel.display), QRect(2, 12, 36, 6));

    SimFrontView view;
    QCOMPARE(view.focusPolicy(), Qt::ClickFocus);
    QVERIFY(!view.scaler().keepAspect());
    view.setModel(&panel.model);
    QCOMPARE(view.scaler().sourceRect(), QRect(0, 0, 40, 20));
}

void TestSimFrontView::neverResizedMapsAtFactorOne()
{
    TestPanel panel;
    SimFrontView view;
    view.setModel(&panel.model);
    // Declared after the view, so it is destroyed first and leaves its parent; the other way round
    // the view would delete an object on the stack.
    QWidget display;
    view.addDisplay(panel.display, &display);
    QCOMPARE(display.parentWidget(), &view);
    QCOMPARE(view.scaler().scaleX(), 1.0f);
    // The display is one pixel smaller each way than its 36 x 6 region, here at factor one.
    QCOMPARE(display.geometry(), QRect(2, 12, 35, 5));
}

void TestSimFrontView::resizePlacesTheDisplays()
{
    TestPanel panel;
    SimFrontView view;
    view.setModel(&panel.model);
    auto *display = new QWidget;
    view.addDisplay(panel.display, display);
    view.resize(80, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.scaler().targetRect(), QRect(0, 0, 80, 40));
    // The one pixel comes off before scaling: (36 - 1) * 2 = 70 and (6 - 1) * 2 = 10.
    QCOMPARE(display->geometry(), QRect(4, 24, 70, 10));
    QVERIFY(display->isVisible());

    view.resize(40, 20);
    QCOMPARE(display->geometry(), QRect(2, 12, 35, 5));
}

void TestSimFrontView::addDisplayIgnoresInvalidRegions_data()
{
    QTest::addColumn<int>("region");
    QTest::newRow("negative") << -1;
    // The panel's four regions have the indices 0 to 3, so this is the first one past the end.
    QTest::newRow("region count") << 4;
    QTest::newRow("far beyond") << 1000;
}

void TestSimFrontView::addDisplayIgnoresInvalidRegions()
{
    QFETCH(int, region);
    TestPanel panel;
    SimFrontView view;
    view.setModel(&panel.model);
    QWidget display;
    view.addDisplay(region, &display);
    QVERIFY(!display.parentWidget());
    // A resize places the displays again; the refused widget must not be picked up then.
    view.resize(80, 40);
    QVERIFY(!display.parentWidget());
}

// A script of input steps, each "<what> <argument>":
//   press x,y / move x,y / release x,y   mouse on the view
//   key+ code / key- code                 keyboard, "r" after the code marks an auto-repeat
void TestSimFrontView::input_data()
{
    QTest::addColumn<QStringList>("steps");
    // Each entry is a key code followed by + for down or - for up.
    QTest::addColumn<QStringList>("keyEvents");
    QTest::addColumn<int>("pressPositions");
    QTest::addColumn<bool>("keyAChecked");

    const QString a = QString::number(TestPanel::KeyCodeA);
    const QString b = QString::number(TestPanel::KeyCodeB);
    const QString led = QString::number(TestPanel::KeyCodeLed);
    const QString display = QString::number(TestPanel::KeyCodeDisplay);

    // The view is 80 x 40: key A lies at (4..19, 4..19), key B at (24..39, 4..19).
    QTest::newRow("click on a key") << QStringList{"press 10,10", "release 10,10"}
                                    << QStringList{a + "+", a + "-"} << 1 << false;
    // The key pressed first also gets the release, wherever the mouse is by then; otherwise it
    // would stay down.
    QTest::newRow("drag off and release elsewhere")
        << QStringList{"press 10,10", "move 60,30", "release 60,30"} << QStringList{a + "+", a + "-"} << 1 << false;
    // (30, 10) is inside key B, yet B gets neither a press nor a release, because the button went
    // down on A.
    QTest::newRow("drag onto another key") << QStringList{"press 10,10", "move 30,10", "release 30,10"}
                                           << QStringList{a + "+", a + "-"} << 1 << false;
    QTest::newRow("held down") << QStringList{"press 10,10"} << QStringList{a + "+"} << 1 << true;
    QTest::newRow("second key") << QStringList{"press 30,10", "release 30,10"}
                                << QStringList{b + "+", b + "-"} << 1 << false;
    // y = 3 is just above the keys, which start at 4; the press position is still signalled.
    QTest::newRow("outside every region") << QStringList{"press 60,3", "release 60,3"} << QStringList{} << 1 << false;
    QTest::newRow("press on the LED") << QStringList{"press 50,8", "release 50,8"} << QStringList{} << 1 << false;
    QTest::newRow("keyboard key") << QStringList{"key+ " + a, "key- " + a} << QStringList{a + "+", a + "-"} << 0 << false;
    // For a held key Qt can deliver pairs of release and press marked as auto-repeat. They are
    // dropped, so six steps give one down and one up.
    QTest::newRow("held keyboard key with auto-repeats")
        << QStringList{"key+ " + a, "key- " + a + " r", "key+ " + a + " r", "key- " + a + " r",
                       "key+ " + a + " r", "key- " + a}
        << QStringList{a + "+", a + "-"} << 0 << false;
    // The signal goes out even when the flag does not change.
    QTest::newRow("pressed twice") << QStringList{"key+ " + a, "key+ " + a}
                                   << QStringList{a + "+", a + "+"} << 0 << true;
    // The region has a key code but is not a key, so the keyboard does not change it.
    QTest::newRow("key of the LED") << QStringList{"key+ " + led, "key- " + led} << QStringList{} << 0 << false;
    QTest::newRow("key of the display") << QStringList{"key+ " + display, "key- " + display} << QStringList{} << 0 << false;
    QTest::newRow("key of no region") << QStringList{"key+ " + QString::number(Qt::Key_Z)} << QStringList{} << 0 << false;
}

void TestSimFrontView::input()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, keyEvents);
    QFETCH(int, pressPositions);
    QFETCH(bool, keyAChecked);

    TestPanel panel;
    SimFrontView view;
    view.setModel(&panel.model);
    view.resize(80, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QStringList seen;
    connect(&view, &SimFrontView::keyEvent, this, [&](int key, bool pressed) {
        seen.append(QString::number(key) + (pressed ? "+" : "-"));
    });
    QSignalSpy presses(&view, &SimFrontView::mousePressPos);
    QSignalSpy releases(&view, &SimFrontView::mouseReleasePos);

    QPoint firstPress;
    for (const QString &step : steps) {
        const QStringList parts = step.split(' ');
        const QString what = parts.at(0);
        if (what == "press" || what == "move" || what == "release") {
            const QStringList xy = parts.at(1).split(',');
            const QPoint pos(xy.at(0).toInt(), xy.at(1).toInt());
            if (what == "press") {
                QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, pos);
                // The null point (0, 0) means no press yet, so a script must not press there.
                if (firstPress.isNull())
                    firstPress = pos;
            } else if (what == "move") {
                QTest::mouseMove(&view, pos);
            } else {
                QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, pos);
            }
        } else {
            const bool repeat = parts.size() > 2 && parts.at(2) == "r";
            // Built by hand because QTest's key functions cannot set the auto-repeat flag.
            QKeyEvent event(what == "key+" ? QEvent::KeyPress : QEvent::KeyRelease, parts.at(1).toInt(),
                            Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(&view, &event);
        }
    }

    QCOMPARE(seen, keyEvents);
    QCOMPARE(presses.count(), pressPositions);
    // Keyboard rows have no press, and first() on an empty list is not allowed.
    if (pressPositions > 0)
        QCOMPARE(presses.first().first().toPoint(), firstPress);
    // A release gives a keyEvent when a key was down, but no position signal from the view.
    QCOMPARE(releases.count(), 0);
    QCOMPARE(panel.model.regionChecked(panel.keyA), keyAChecked);
    QVERIFY(!panel.model.regionChecked(panel.led));
    QVERIFY(!panel.model.regionChecked(panel.display));
}

void TestSimFrontView::pressedStateIsShared()
{
    TestPanel panel;
    SimFrontView first;
    SimFrontView second;
    first.setModel(&panel.model);
    second.setModel(&panel.model);
    QSignalSpy checked(&panel.model, &SimFrontModel::checked);
    QTest::keyPress(&first, Qt::Key_A);
    QVERIFY(panel.model.regionChecked(panel.keyA));
    QCOMPARE(checked.count(), 1);
    // The flag lives in the model, so a release in one view ends a press that began in another;
    // each change signals checked once.
    QTest::keyRelease(&second, Qt::Key_A);
    QVERIFY(!panel.model.regionChecked(panel.keyA));
    QCOMPARE(checked.count(), 2);
}

void TestSimFrontView::pictureMatchesItsGolden_data()
{
    QTest::addColumn<QSize>("size");
    // The row name is also the file name of the golden picture, so renaming a row means renaming
    // its file.
    QTest::newRow("panel-picture-size") << QSize(40, 20);
    QTest::newRow("panel-twice-as-wide") << QSize(80, 20);
}

void TestSimFrontView::pictureMatchesItsGolden()
{
    QFETCH(QSize, size);
    TestPanel panel;
    panel.model.setRegionChecked(panel.keyA, true);
    panel.model.setRegionChecked(panel.led, true);
    SimFrontView view;
    view.setModel(&panel.model);
    view.resize(size);
    // A fixed format without alpha keeps the comparison independent of the format that the
    // platform gives pixmaps.
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), size);

    QString message;
    const QString golden = QStringLiteral(ZEB_GOLDEN_DIR "/%1.png").arg(QTest::currentDataTag());
    // The panel-pictures path is taken relative to the directory the test is started in.
    QVERIFY2(ZebTest::matchesGolden(image, golden, QDir::current().absoluteFilePath("panel-pictures"), &message),
             qPrintable(message));
}

ZEB_TEST_CLASS(TestSimFrontView)
#include "tst_simfrontview.moc"
