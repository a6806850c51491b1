// The controller screens on the whole device with real CONTRU2 and CONTRU
// blocks: a user screen's button opens the block's screen, touches sent to
// the display server operate it, a pymodbus peer reads the block's values
// through the online map, and the device's screenshot of page 0 is compared
// with a golden. Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "goldenpicture.h"
#include "hmiautoscreen.h"
#include "hmiautoscreencontru.h"
#include "hmiautoscreencontru2.h"
#include "hmicheckbox.h"
#include "hmilabel.h"
#include "hmimainwindow2.h"
#include "hminumpad.h"
#include "hmipicturebutton.h"
#include "zebtest.h"

#include <QDir>
#include <QStandardPaths>

using namespace HmiLib2;

namespace {

// Gives an empty string for a null screen or a missing label. The polled conditions below
// therefore run into their timeout instead of dereferencing a screen that has gone.
QString statusText(HmiAutoScreen *screen)
{
    auto *label = screen ? screen->findChild<HmiLabel *>(QStringLiteral("statusLine")) : nullptr;
    return label ? label->text() : QString();
}

// The page's control by object name: header buttons, switches, step buttons.
template<typename T>
T *control(HmiAutoScreen *screen, const char *name)
{
    // findChild() matches both the name and the type T, so a control looked up with the wrong
    // class gives null just as a misspelt name does. The screen itself must not be null.
    return screen->findChild<T *>(QLatin1String(name));
}

} // namespace

// Each test starts its own DeviceScreenRun and checks every operation from two sides:
// run.readValue() shows what reached the block, the widgets show what came back to the screen.
// Touches take effect later, so results are polled with a timeout rather than compared at once.
class TestControllerScreenEndToEnd : public QObject
{
    Q_OBJECT

    // The switch on page 1: the touch toggles it.
    static bool toggle(DeviceScreenRun &run, HmiAutoScreen *screen, const char *name)
    {
        // The result only tells that the touch was delivered. Callers still have to wait for the
        // block's value.
        return run.click(control<HmiCheckBox>(screen, name));
    }

    // Steps with the header's next button until the page shows.
    static bool showPage(DeviceScreenRun &run, HmiAutoScreen *screen, int page)
    {
        // Only the next button is used, which wraps after the last page: from page 1 to page 0 the
        // way leads over page 2 and takes two clicks. Three steps are enough to reach any of the
        // three pages.
        for (int i = 0; i < 3 && screen->currentPage() != page; ++i) {
            const int before = screen->currentPage();
            if (!run.click(control<HmiPictureButton>(screen, "nextButton")))
                return false;
            // Without this wait the loop would still read the old page, click again and run past
            // the wanted one. A touch without effect ends the wait after 5 s, and the next step
            // clicks again.
            QElapsedTimer timer;
            timer.start();
            while (screen->currentPage() == before && timer.elapsed() < 5000)
                QTest::qWait(20);
        }
        return screen->currentPage() == page;
    }

private slots:
    void initTestCase()
    {
        // Moves the standard settings and data locations to test directories, so the run leaves
        // the user's own files alone.
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        ZebTest::requireProgram(QStringLiteral("compare"));
    }

    void contru2()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenContru2::BlockType, QStringLiteral("C1")}},
                          {QStringLiteral("BlocksContru")}));
        const int instance = run.instance(HmiAutoScreenContru2::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenContru2::BlockType);
        QVERIFY(screen);
        QVERIFY(qobject_cast<HmiAutoScreenContru2 *>(screen));
        QCOMPARE(screen->instance(), instance);
        // "Status" is the label's placeholder from before the first refresh. Any other text shows
        // that values from the block have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!statusText(screen).isEmpty() && statusText(screen) != QLatin1String("Status"),
                                 5000);

        // The setpoint entry: 55.5 reaches SpUser.
        auto *setpoint = control<HmiLabel>(screen, "setpointValue");
        // The setpoint can be touched only while its source is intern. If the block starts with
        // the external one, boxWext on page 1 switches it over, and the label becomes clickable
        // with a later refresh.
        if (!setpoint->isClickable()) {
            QVERIFY(showPage(run, screen, 1));
            QVERIFY(toggle(run, screen, "boxWext"));
            QVERIFY(showPage(run, screen, 0));
            QTRY_VERIFY_WITH_TIMEOUT(setpoint->isClickable(), 5000);
        }
        QVERIFY(run.click(setpoint));
        QPointer<HmiNumPad> pad;
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiNumPad *>()), 5000);
        // The display's language is German: its decimal point is a comma.
        const QString point = DeviceScreenRun::padKey(pad, QStringLiteral(",")) ? QStringLiteral(",") : QStringLiteral(".");
        // The decimal key is the one this pad really has, so the same sequence gives "55,5" or
        // "55.5" depending on the display's language.
        for (const QString &key : {QStringLiteral("5"), QStringLiteral("5"), point, QStringLiteral("5")})
            QVERIFY(run.click(DeviceScreenRun::padKey(pad, key)));
        QTRY_COMPARE_WITH_TIMEOUT(pad->text(), QString(QStringLiteral("55") + point + QStringLiteral("5")), 5000);
        QVERIFY(run.click(DeviceScreenRun::padKey(pad, QStringLiteral("OK"))));
        // The QPointer turns null when the pad is deleted, which is the sign that OK accepted the
        // entry.
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("p39f")), 55.5, 10000);

        // Unticking "Controller on": the block reports off, then the status line.
        QVERIFY(showPage(run, screen, 1));
        // 2 is Qt::Checked. The box must be ticked here, or the touch below would switch the
        // controller on instead of off.
        QCOMPARE(control<HmiCheckBox>(screen, "boxOn")->checkState(), 2);
        QVERIFY(toggle(run, screen, "boxOn"));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s17s")), 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusText(screen), QStringLiteral("Aus"), 5000);

        // Off, output and bar stand still: page 0 as the device shows it.
        QVERIFY(showPage(run, screen, 0));
        // The picture contains the setpoint, so it may be taken only once the refreshed label
        // shows the new number.
        QTRY_COMPARE_WITH_TIMEOUT(control<HmiLabel>(screen, "setpointValue")->text(), QString(QStringLiteral("55") + point + QStringLiteral("5")),
                                  5000);
        const QImage shot = run.screenshot();
        QVERIFY(!shot.isNull());
        QString message;
        const QString pictures = QDir::current().absoluteFilePath(QStringLiteral("controllerscreen-pictures"));
        QDir().mkpath(pictures);
        QVERIFY2(ZebTest::matchesGolden(shot, QStringLiteral(CONTROLLER_GOLDENS "/contru2-device-page0.png"), pictures,
                                        &message),
                 qPrintable(message));

        // On again and in manual mode: the held increment button raises the output.
        QVERIFY(showPage(run, screen, 1));
        // The touch toggles what the box shows, so it has to show the block's off state before it
        // is touched again.
        QTRY_COMPARE_WITH_TIMEOUT(control<HmiCheckBox>(screen, "boxOn")->checkState(), 0, 5000);
        QVERIFY(toggle(run, screen, "boxOn"));
        QTRY_COMPARE_WITH_TIMEOUT(control<HmiCheckBox>(screen, "boxOn")->checkState(), 2, 5000);
        QVERIFY(toggle(run, screen, "boxMan"));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s18s")), 1.0, 10000);
        QVERIFY(showPage(run, screen, 0));
        auto *increment = control<HmiPictureButton>(screen, "btnIncrement");
        QTRY_VERIFY_WITH_TIMEOUT(!increment->isHidden(), 5000);
        // Reference for the rise: the output must gain more than 0.5 while the button stays
        // pressed, so the first half of the touch is sent without its release.
        const double before = run.readValue(instance, QStringLiteral("s35f"));
        QVERIFY(run.touch(increment, true));
        QTRY_VERIFY_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s35f")) > before + 0.5, 10000);
        QVERIFY(run.touch(increment, false));
        // Letting go takes the increment request back to 0, which ends the rise.
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s14s")), 0.0, 5000);
    }

    // CONTRU reports manual mode in s8s and off in s7s, where CONTRU2 uses s18s and s17s. Manual
    // mode is switched on first and left on, so the end of the test shows that off wins over it in
    // the status line and hides the step buttons.
    void contru()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenContru::BlockType, QStringLiteral("C1")}}, {QStringLiteral("BlocksContru")}));
        const int instance = run.instance(HmiAutoScreenContru::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenContru::BlockType);
        QVERIFY(screen);
        QVERIFY(qobject_cast<HmiAutoScreenContru *>(screen));
        QTRY_VERIFY_WITH_TIMEOUT(!statusText(screen).isEmpty() && statusText(screen) != QLatin1String("Status"),
                                 5000);
        QVERIFY(showPage(run, screen, 1));
        QVERIFY(toggle(run, screen, "boxMan"));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s8s")), 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusText(screen), QStringLiteral("Handbetrieb"), 5000);
        QVERIFY(showPage(run, screen, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!control<HmiPictureButton>(screen, "btnIncrement")->isHidden(), 5000);
        QVERIFY(showPage(run, screen, 1));
        QVERIFY(toggle(run, screen, "boxOn"));
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s7s")), 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusText(screen), QStringLiteral("Aus"), 5000);
        QVERIFY(showPage(run, screen, 0));
        QTRY_VERIFY_WITH_TIMEOUT(control<HmiPictureButton>(screen, "btnIncrement")->isHidden(), 5000);
    }
};

// Starts the class above by its name on the private X server. The name is passed as a string, so
// renaming the class means changing it here too.
class TestControllerScreenEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestControllerScreenEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestControllerScreenEndToEnd)
ZEB_TEST_CLASS(TestControllerScreenEndToEndOnXvfb)

#include "tst_controllerscreenendtoend.moc"
