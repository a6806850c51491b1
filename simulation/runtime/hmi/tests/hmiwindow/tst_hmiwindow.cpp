// The display window on its own: construction, the key and touch
// simulation, the screenshot, the background pictures and loadFile.

#include "goldenpicture.h"
#include "hmiconfig.h"
#include "hmicontrollibrary.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmimainwindow2.h"
#include "textlibrary2.h"
#include "windowtestsupport.h"
#include "zebtest.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using HmiLib2::HmiMainWindow2;

namespace {

// Records what reaches it, with the position and whether it was spontaneous.
class TouchRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    // One entry for each event in order of arrival, such as "press 5,5 global 35,185 left sent";
    // touches() compares the whole list, so a stray or missing event shows too.
    QStringList events;

protected:
    // Neither handler calls QWidget's own, which would ignore the event. It stays accepted and
    // does not travel on to the parent widget.
    void mousePressEvent(QMouseEvent *event) override { record("press", event); }
    void mouseReleaseEvent(QMouseEvent *event) override { record("release", event); }

private:
    void record(const char *kind, QMouseEvent *event)
    {
        // "left" needs both button() and buttons() to be the left button. A real release no longer
        // carries the released button in buttons(), but touches() expects "left" for the simulated
        // release as well.
        events << QStringLiteral("%1 %2,%3 global %4,%5 %6 %7")
                      .arg(QLatin1String(kind))
                      .arg(event->pos().x())
                      .arg(event->pos().y())
                      .arg(event->globalPos().x())
                      .arg(event->globalPos().y())
                      .arg(event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton ? "left" : "other")
                      .arg(event->spontaneous() ? "spontaneous" : "sent");
    }
};

} // namespace

class TestHmiWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::setUp(); }

    void construction()
    {
        auto *window = WindowTest::quietWindow();
        QCOMPARE(window->objectName(), QStringLiteral("HmiMainWindow"));
        // Closing frees the window, so it has to live on the heap if close() is ever called; the
        // windows on the stack in timers() must not be closed.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->size(), QSize(320, 240));
        QCOMPARE(window->focusPolicy(), Qt::ClickFocus);
        // The singletons are the window's children, in the order they were made.
        QStringList singletons;
        // children() keeps the order of insertion, which makes the order of construction testable.
        // The class name prefix leaves out plain Qt children such as the cycle timer.
        for (QObject *child : window->children()) {
            const QString name = QString::fromLatin1(child->metaObject()->className());
            if (name.startsWith(QLatin1String("HmiLib2::")))
                singletons << name;
        }
        // Only the first six are pinned: a further singleton may follow them, but one made before
        // or between them fails here.
        QCOMPARE(singletons.mid(0, 6),
                 (QStringList{"HmiLib2::HmiLabelText", "HmiLib2::HmiConfig", "HmiLib2::HmiClient",
                              "HmiLib2::HmiDataClient", "HmiLib2::HmiLanguage", "HmiLib2::HmiControlLibrary"}));
        QVERIFY(window->findChild<HmiLib2::HmiLabelText *>()->entryCount() > 0);
        QCOMPARE(window->testPicture().size(), QSize(320, 240));
        QCOMPARE(window->connectionPicture().size(), QSize(320, 240));
        delete window;
    }

    // The cycle timer runs at once; start follows after 100 ms and makes the
    // text library only when none exists.
    void timers()
    {
        // An earlier test may have left a library behind. Deleting it also has to clear
        // instance(), or the window would find the old one and make none.
        delete HmiLib2::TextLibrary2::instance();
        QVERIFY(!HmiLib2::TextLibrary2::instance());
        HmiMainWindow2 window;
        auto *timer = window.findChild<QTimer *>(QStringLiteral("HmiCycleTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 100);
        // At 100 ms a cycle the second one comes after about 200 ms, by which time the delayed
        // start has run and the library can be checked.
        QTRY_VERIFY(window.cycleCount() >= 2);
        QVERIFY(HmiLib2::TextLibrary2::instance());
        QCOMPARE(HmiLib2::TextLibrary2::instance()->parent(), &window);

        HmiLib2::TextLibrary2 *first = HmiLib2::TextLibrary2::instance();
        // Declared after the first window, so it is destroyed before it and the library, a child
        // of the first, outlives it.
        HmiMainWindow2 second;
        QTRY_VERIFY(second.cycleCount() >= 2);
        QCOMPARE(HmiLib2::TextLibrary2::instance(), first);
        QVERIFY(!second.findChild<HmiLib2::TextLibrary2 *>());
    }

    void keys_data()
    {
        QTest::addColumn<QList<int>>("steps"); // key, flag (1/0) pairs
        // The mask expected from each emission, in order. The bits are right 1, down 2, up 4 and
        // left 8, so down, up, left gives 2, 2+4=6, 6+8=14.
        QTest::addColumn<QList<int>>("masks");
        QTest::newRow("right") << QList<int>{Qt::Key_Right, 1, Qt::Key_Right, 0} << QList<int>{1, 0};
        QTest::newRow("down up left") << QList<int>{Qt::Key_Down, 1, Qt::Key_Up, 1, Qt::Key_Left, 1}
                                      << QList<int>{2, 6, 14};
        // Nothing changes, yet the signal is still expected once, with 0.
        QTest::newRow("release of a key not held") << QList<int>{Qt::Key_Left, 0} << QList<int>{0};
        QTest::newRow("other keys ignored") << QList<int>{Qt::Key_Enter, 1, Qt::Key_A, 1, Qt::Key_Up, 1}
                                            << QList<int>{4};
        // Releasing one key clears its own bit only: 1, then 1+8=9, then 9-1=8.
        QTest::newRow("right and left") << QList<int>{Qt::Key_Right, 1, Qt::Key_Left, 1, Qt::Key_Right, 0}
                                        << QList<int>{1, 9, 8};
    }

    void keys()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, masks);
        auto *window = WindowTest::quietWindow();
        QSignalSpy spy(window, &HmiMainWindow2::setKeyMask);
        // Steps are flat pairs of key and flag, so i moves by two; the bound i + 1 keeps the
        // flag's index inside the list.
        for (int i = 0; i + 1 < steps.size(); i += 2)
            window->slotKeySim(steps[i], steps[i + 1] != 0);
        QList<int> emitted;
        for (const QList<QVariant> &arguments : spy)
            emitted << arguments.at(0).toInt();
        QCOMPARE(emitted, masks);
        // The state must agree with the last signal, so a row needs at least one expected mask.
        QCOMPARE(window->keyMask(), masks.last());
        delete window;
    }

    // The keyboard and the tool's whole mask.
    void keyEventsAndMask()
    {
        auto *window = WindowTest::quietWindow();
        QSignalSpy spy(window, &HmiMainWindow2::setKeyMask);
        QTest::keyPress(window, Qt::Key_Down);
        QCOMPARE(window->keyMask(), 2);
        QTest::keyRelease(window, Qt::Key_Down);
        QCOMPARE(window->keyMask(), 0);
        // A key held on the keyboard repeats as release and press pairs: the
        // device sees one hold, not a train of releases.
        QTest::keyPress(window, Qt::Key_Up);
        for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            // The last argument marks the event as an auto-repeat. Were the repeated release taken
            // as a real one, the mask would fall from 4 to 0 here.
            QKeyEvent repeat(type, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(window, &repeat);
            QCOMPARE(window->keyMask(), 4);
        }
        QTest::keyRelease(window, Qt::Key_Up);
        QCOMPARE(window->keyMask(), 0);
        // Cleared so that the count below covers just the press, the release and the whole mask.
        spy.clear();
        QTest::keyPress(window, Qt::Key_Down);
        QTest::keyRelease(window, Qt::Key_Down);
        // The one-argument form takes a mask instead of a key: 13 is left 8, up 4 and right 1,
        // reported in a single signal.
        window->slotKeySim(13);
        QCOMPARE(window->keyMask(), 13);
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.last().at(0).toInt(), 13);
        delete window;
    }

    void touches()
    {
        auto *window = WindowTest::quietWindow();
        auto *button = new QPushButton(QStringLiteral("B"), window);
        button->setGeometry(100, 100, 80, 40);
        auto *panel = new QWidget(window);
        panel->setGeometry(10, 150, 80, 80);
        auto *inner = new TouchRecorder(panel);
        // Relative to the panel at 10,150, so its corner is at 30,180 in the window and a touch at
        // 35,185 arrives as 5,5.
        inner->setGeometry(20, 30, 40, 40);
        QSignalSpy clicked(button, &QPushButton::clicked);

        // Pressed on the button and released elsewhere: up, no click.
        window->slotMouseSim(true, 120, 110);
        QVERIFY(button->isDown());
        window->slotMouseSim(false, 300, 10);
        QVERIFY(!button->isDown());
        QCOMPARE(clicked.size(), 0);
        // Pressed and released on it: one click, up.
        window->slotMouseSim(true, 120, 110);
        // The release may move within the button, which covers x 100 to 179 and y 100 to 139, and
        // still counts as a click.
        window->slotMouseSim(false, 125, 115);
        QVERIFY(!button->isDown());
        QCOMPARE(clicked.size(), 1);

        // Released over another button: both up, no click.
        auto *other = new QPushButton(QStringLiteral("C"), window);
        other->setGeometry(200, 100, 80, 40);
        QSignalSpy otherClicked(other, &QPushButton::clicked);
        window->slotMouseSim(true, 120, 110);
        window->slotMouseSim(false, 220, 110);
        QVERIFY(!button->isDown());
        QVERIFY(!other->isDown());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(otherClicked.size(), 0);
        // Two presses without a release (the tool sends what it likes): the
        // first button is let go, only the second is held.
        window->slotMouseSim(true, 120, 110);
        window->slotMouseSim(true, 220, 110);
        QVERIFY(!button->isDown());
        QVERIFY(other->isDown());
        // This ends the second press away from both buttons, so neither click count moves.
        window->slotMouseSim(false, 300, 10);
        QVERIFY(!button->isDown());
        QVERIFY(!other->isDown());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(otherClicked.size(), 0);

        // The deepest child, at its own position, sent (not spontaneous).
        window->slotMouseSim(true, 35, 185);
        window->slotMouseSim(false, 36, 186);
        QCOMPARE(inner->events, (QStringList{"press 5,5 global 35,185 left sent",
                                             "release 6,6 global 36,186 left sent"}));
        // Nothing there, or a point off the display (the tool sends any
        // 16-bit numbers): the window takes it and does nothing.
        for (const QPoint &p : {QPoint(300, 230), QPoint(-5, 100000), QPoint(-32768, -32768), QPoint(32767, 0)}) {
            window->slotMouseSim(true, p.x(), p.y());
            window->slotMouseSim(false, p.x(), p.y());
        }
        // Still the press and release from before: none of the four points reached the recorder.
        QCOMPARE(inner->events.size(), 2);
        QVERIFY(!button->isDown());
        delete window;
    }

    void screenshot()
    {
        QTemporaryDir dir;
        auto *window = WindowTest::quietWindow();
        // The screenshot goes into the folder of the data path; device.qdf itself is never created
        // here.
        window->setDataPath(dir.filePath(QStringLiteral("device.qdf")));
        // Announced before the call, because QtTest fails the test if an expected message does not
        // come.
        QTest::ignoreMessage(QtDebugMsg, "HmiController::slotScreenshot");
        window->slotScreenshot();
        const QString file = dir.filePath(QStringLiteral("screenshot.png"));
        QCOMPARE(WindowTest::pilProbe(file, 160, 120), WindowTest::pilProbe(QStringLiteral(HMI_PICTURES "/TestScreen.png"), 160, 120));
        // Pins the format and size, since the comparison above would also hold if both probes gave
        // the same wrong answer.
        QVERIFY(WindowTest::pilProbe(file, 160, 120).startsWith(QLatin1String("PNG 320 240 ")));
        delete window;
    }

    // The test picture fills the window until a screen or prompt shows.
    void testPicture()
    {
        auto *window = WindowTest::quietWindow();
        QString message;
        // grab() renders the window without needing it on the screen.
        QVERIFY2(ZebTest::matchesGolden(window->grab().toImage(), QStringLiteral(HMI_PICTURES "/TestScreen.png"),
                                        WindowTest::outputDir(), &message),
                 qPrintable(message));
        delete window;
    }

    void loadFileMissing()
    {
        QTemporaryDir dir;
        auto *window = WindowTest::quietWindow();
        const QString path = dir.filePath(QStringLiteral("none.qdf"));
        window->setDataPath(path);
        // Both messages must be announced before loadFile. The quotes belong to the text, as
        // QDebug puts them around a QString.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("HmiMainWindow2::loadFile \"%1\"").arg(path)));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### HmiMainWindow2::loadFile not exists \"%1\"").arg(path)));
        QVERIFY(!window->loadFile());
        delete window;
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in a .cpp file.
ZEB_TEST_CLASS(TestHmiWindow)
#include "tst_hmiwindow.moc"
