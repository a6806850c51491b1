// The program-generator screen on the whole device with a real PROG3: the
// user screen's button opens it, touches sent to the display server step
// to page 1 and open the program editor; a pymodbus peer reads the
// block's values through the online map. A generator file of programs of
// two and one channels is downloaded (DeviceScreenRun::downloadPrograms).
// Runs on a private Xvfb server.

#include "devicescreenrun.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenprog3.h"
#include "hmilabel.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "hmienumpad.h"
#include "hmilistbox.h"
#include "hmiprogramselectwidget.h"
#include "zebtest.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStandardPaths>

using namespace HmiLib2;

namespace {

template<typename T>
T *control(HmiAutoScreen *screen, const char *name)
{
    return screen->findChild<T *>(QLatin1String(name));
}

QString labelText(HmiAutoScreen *screen, const char *name)
{
    auto *label = screen ? control<HmiLabel>(screen, name) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

class TestProg3ScreenEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    // Two cascaded blocks (the first the master of two channels) and a
    // lone one: the master's two-channel program chosen, run and preset to
    // segment 3; the editor opens on it.
    void chooseRunPresetAndEdit()
    {
        DeviceScreenRun run;
        // The slave's slot input (float input 0) from the master's slot
        // output (float output 9).
        QVERIFY(run.start({{HmiAutoScreenProg3::BlockType, QStringLiteral("G1")},
                           {HmiAutoScreenProg3::BlockType, QStringLiteral("G2")},
                           {HmiAutoScreenProg3::BlockType, QStringLiteral("G3")}},
                          {QStringLiteral("BlocksProg")}, {{0, 9, 1, 0}}));
        const int instance = run.instance(HmiAutoScreenProg3::BlockType);
        QVERIFY(run.downloadPrograms());

        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenProg3::BlockType);
        QVERIFY(screen);
        auto *programBox = control<HmiLabel>(screen, "programBox");
        auto *statusBox = control<HmiLabel>(screen, "statusBox");
        QTRY_VERIFY_WITH_TIMEOUT(programBox->isClickable(), 10000);
        // The master drives two channels: the one-channel program is not
        // offered. The block reports its channel count a few cycles after
        // the download; until the screen has it, the pad offers "----" only.
        QPointer<HmiEnumPad> pad;
        const auto openProgramPad = [&] {
            delete pad;
            if (!run.click(programBox))
                return false;
            QElapsedTimer timer;
            timer.start();
            while (!(pad = screen->findChild<HmiEnumPad *>()) && timer.elapsed() < 5000)
                QTest::qWait(20);
            return pad && pad->count() == 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(openProgramPad(), 10000);
        QCOMPARE(pad->listBox()->itemText(1), QStringLiteral("Zwei Kanaele"));
        QVERIFY(run.choose(pad, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s18s")), 1.0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "programBox"), QStringLiteral("Zwei Kanaele"), 5000);
        // The master is channel 1 of the program.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "channelLine"), QStringLiteral("Oben"), 5000);

        QTRY_VERIFY_WITH_TIMEOUT(statusBox->isClickable(), 5000);
        QVERIFY(run.click(statusBox));
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiEnumPad *>()), 5000);
        QCOMPARE(pad->listBox()->itemText(0), QStringLiteral("Run"));
        QVERIFY(run.choose(pad, 6));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "statusBox"), HmiAutoScreen::labelText("txtProgStateRun"), 10000);

        QVERIFY(run.click(control<HmiPictureButton>(screen, "nextButton")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 1, 5000);
        auto *presetSegment = control<HmiPictureButton>(screen, "presetSegmentButton");
        QTRY_VERIFY_WITH_TIMEOUT(presetSegment->isEnabled(), 5000);
        QVERIFY(run.click(presetSegment));
        QTRY_VERIFY_WITH_TIMEOUT((pad = screen->findChild<HmiEnumPad *>()), 5000);
        QCOMPARE(pad->count(), 4);
        QVERIFY(run.choose(pad, 3));
        QTRY_VERIFY_WITH_TIMEOUT(!pad, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s20s")), 3.0, 10000);
        // The pulse is over: all four command signals fell again.
        QTRY_COMPARE_WITH_TIMEOUT(run.readValue(instance, QStringLiteral("s3s")), 0.0, 5000);

        QVERIFY(run.click(control<HmiPictureButton>(screen, "editorButton")));
        QPointer<HmiProgramSelectWidget> editor;
        QTRY_VERIFY_WITH_TIMEOUT((editor = screen->findChild<HmiProgramSelectWidget *>()), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(editor->listBox()->currentValue(), QVariant(1), 5000);
    }

    // Without a program set: nothing to choose or command, the editor
    // still opens.
    void editorWithoutPrograms()
    {
        DeviceScreenRun run;
        QVERIFY(run.start({{HmiAutoScreenProg3::BlockType, QStringLiteral("G1")}}, {QStringLiteral("BlocksProg")}));
        const int instance = run.instance(HmiAutoScreenProg3::BlockType);
        QPointer<HmiAutoScreen> screen = run.openScreen(HmiAutoScreenProg3::BlockType);
        QVERIFY(screen);
        QVERIFY(qobject_cast<HmiAutoScreenProg3 *>(screen));
        QCOMPARE(screen->instance(), instance);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, "statusBox"), HmiAutoScreen::labelText("txtProgStateReset"),
                                  5000);
        QCOMPARE(run.readValue(instance, QStringLiteral("s18s")), 0.0);
        QCOMPARE(labelText(screen, "programBox"), QStringLiteral("---"));
        QVERIFY(!control<HmiLabel>(screen, "programBox")->isClickable());
        QVERIFY(!control<HmiLabel>(screen, "statusBox")->isClickable());

        QVERIFY(run.click(control<HmiPictureButton>(screen, "nextButton")));
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentPage(), 1, 5000);
        for (const char *name : {"presetTimeButton", "presetSegmentButton", "searchButton"})
            QVERIFY2(!control<HmiPictureButton>(screen, name)->isEnabled(), name);
        QVERIFY(run.click(control<HmiPictureButton>(screen, "editorButton")));
        QPointer<HmiProgramSelectWidget> editor;
        QTRY_VERIFY_WITH_TIMEOUT((editor = screen->findChild<HmiProgramSelectWidget *>()), 5000);
        // The device's window is never shown on the test's display.
        QVERIFY(editor->isVisibleTo(screen));
    }
};

class TestProg3ScreenEndToEndOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void onXvfb() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestProg3ScreenEndToEnd"))); }
};

ZEB_NAMED_TEST_CLASS(TestProg3ScreenEndToEnd)
ZEB_TEST_CLASS(TestProg3ScreenEndToEndOnXvfb)

#include "tst_prog3screenendtoend.moc"
