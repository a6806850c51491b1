// The whole device as the simulation runs it, with ControlsBasic as the
// default configuration names it: a user screen of two text controls in the
// device's engineering, shown on the display, and the tool's screenshot of
// it; a push button driving a compiled block program, touched through the
// display server and read back through the tool's server by mbpoll.

#include "endtoendsupport.h"
#include "filestorage.h"
#include "hmimainwindow2.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "looktestsupport.h"
#include "programtestsupport.h"
#include "runtimetestfolders.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// One screen of two texts (text and font numbers are those of the user-screen
// tests' text table): "Hallo" left in a framed white box, 10 points, and
// "Grün" centred on the screen's colour, 12 points bold.
QList<Screen> twoTexts()
{
    return {Screen{{0xFFE0, 0xE8F0, 0},
                   {Element{703, {10, 20, 140, 40, 3, 1, 0, 0xFF00, 0x0000, 0xFFFF, 0xFFFF, 0xFF00, 0x0080, -1, -1}},
                    Element{703, {40, 120, 240, 60, 4, 2, 6, 0xFF80, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, -1,
                                  -1}}}}};
}

// One screen: a push button at (10, 90), 60 x 40, "Hallo" in a white box,
// grey while held, without hide or lock input, its state written to the
// variable 0 (kind 0, number 0) of `instance`, a screen output that opens
// nothing.
QList<Screen> buttonScreen(int instance)
{
    return {Screen{{0xFFFF, 0xFFFF, 0},
                   {Element{705, {10, 90, 60, 40, 3, 0, 0xFF00, 0x0000, 0xFFFF, 0xFFFF, 0xFF00, 0x0000, 0,
                                  0xFF00, 0x0000, 0xFFA0, 0xA0A0, 0xFF00, 0x0000, 0, 0, -1, 0, -1, 0, instance,
                                  0x0000, 0, 0, 0}}}}};
}

} // namespace

class TestControlsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
        ZebTest::requireProgram(QStringLiteral("compare"));
    }

    void screenshotOfTwoTexts()
    {
        RuntimeTestFolders folders;
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        QVERIFY(offset > -502);
        ISimRuntime *runtime =
            startDevice(folders.root(), address, offset, QStringLiteral("ControlsBasic"), screenRecords(twoTexts()));
        QVERIFY(runtime);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window] { return shownUserScreen(window); };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
        QCOMPARE(shown()->controls().size(), 2);
        for (HmiControlClass *control : shown()->controls())
            QCOMPARE(control->objectName(), QStringLiteral("HmiControlClass::HmcText"));
        QCOMPARE(shown()->controls().at(1)->geometry(), QRect(40, 120, 240, 60));
        const int cycles = window->cycleCount();
        QTRY_VERIFY(window->cycleCount() >= cycles + 3);

        const QString shot = QFileInfo(FileStorage::instance()->engineeringFile()).absolutePath()
                             + QStringLiteral("/screenshot.png");
        QFile::remove(shot);
        bool ok = false;
        const QString out = mbpollWrite(address, 503 + offset, {"6400", "0"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(shot) && QImage(shot).size() == QSize(320, 240), 5000);
        QString message;
        QVERIFY2(HmiLookTest::matchesGoldenIn(QStringLiteral(ZEB_TEST_DIR "/goldens"), QImage(shot),
                                              QStringLiteral("endtoend-two-texts"), &message),
                 qPrintable(message));

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }

    void buttonDrivesTheProgram()
    {
        RuntimeTestFolders folders;
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        QVERIFY(offset > -502);
        QTemporaryDir dir;
        const QString compiled = dir.filePath(QStringLiteral("compiled.qdf"));
        const int instance = compileProbeProgram(compiled);
        QVERIFY(instance > 0);
        ISimRuntime *runtime = startDevice(folders.root(), address, offset, QStringLiteral("ControlsBasic"),
                                           screenRecords(buttonScreen(instance)), compiled, probeLibraries());
        QVERIFY(runtime);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window] { return shownUserScreen(window); };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
        QCOMPARE(shown()->controls().size(), 1);
        QPointer<HmiControlClass> button = shown()->controls().first();
        QCOMPARE(button->objectName(), QStringLiteral("HmiControlClass::HmcButton"));

        // The program runs: the probe shows A1's value from the project.
        const int toolPort = 502 + offset;
        const int displayPort = 503 + offset;
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 5.0, 10000);

        QVERIFY(touch(address, displayPort, 30, 100, true));
        QTRY_VERIFY_WITH_TIMEOUT(button && button->pressed, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 1.0, 5000);
        QVERIFY(touch(address, displayPort, 30, 100, false));
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 0.0, 5000);
        QVERIFY(button && !button->pressed);
        QCOMPARE(shown()->currentScreen(), 1);

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }
};

ZEB_TEST_CLASS(TestControlsEndToEnd)

#include "tst_controlsendtoend.moc"
