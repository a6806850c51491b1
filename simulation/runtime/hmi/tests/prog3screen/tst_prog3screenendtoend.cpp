// The program-generator screen on the whole device with a real PROG3: the
// user screen's button opens it, touches sent to the display server step
// to page 1 and open the program editor; a pymodbus peer reads the
// block's program number through the online map. Runs on a private Xvfb
// server.

#include "devicescreenrun.h"
#include "hmiautoscreen.h"
#include "hmiautoscreenprog3.h"
#include "hmilabel.h"
#include "hmimainwindow2.h"
#include "hmipicturebutton.h"
#include "hmiprogramselectwidget.h"
#include "zebtest.h"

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
