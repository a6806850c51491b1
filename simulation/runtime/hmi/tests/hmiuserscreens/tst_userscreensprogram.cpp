// A user screen's momentary button driving a block program on the device:
// the project model compiles a drawn program (an AOUT2H whose value a
// PROBEA shows in map 0), the test's screen goes in as the engineering's
// HMI file with the button bound to the AOUT2H's value, and the real runtime
// runs both. A touch sent to the display server's register 403 presses and
// releases the button; mbpoll reads the probe's map-0 register through the
// tool's TCP server: the value goes 1 while pressed, then 0.

#include "endtoendsupport.h"
#include "hmimainwindow2.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "programtestsupport.h"
#include "runtimetestfolders.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QPointer>
#include <QTemporaryDir>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// One screen: a momentary button of the fixture library at (10, 90),
// 60 x 40, without lock input, its state written to the variable 0 (kind 0,
// number 0) of `instance`, no screen output.
QList<Screen> buttonScreen(int instance)
{
    return {Screen{{0xFFFF, 0xFFFF, 0}, {Element{705, {10, 90, 60, 40, 0, 0, -1, 0, instance, 0x0000, 0, 0}}}}};
}

} // namespace

class TestUserScreensProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    void momentaryButtonDrivesTheProgram()
    {
        RuntimeTestFolders folders;
        QVERIFY(folders.isValid());
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        QVERIFY(offset > -502);
        QTemporaryDir dir;
        const QString compiled = dir.filePath(QStringLiteral("compiled.qdf"));
        const int instance = compileProbeProgram(compiled);
        QVERIFY(instance > 0);
        ISimRuntime *runtime = startDevice(folders.root(), address, offset, QStringLiteral("HmiUserFixtureControls"),
                                           screenRecords(buttonScreen(instance)), compiled, probeLibraries());
        QVERIFY(runtime);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window] { return shownUserScreen(window); };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
        QCOMPARE(shown()->controls().size(), 1);

        // The program runs: the probe shows A1's value from the project.
        const int toolPort = 502 + offset;
        const int displayPort = 503 + offset;
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 5.0, 10000);

        QVERIFY(touch(address, displayPort, 30, 100, true));
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 1.0, 5000);
        QVERIFY(touch(address, displayPort, 30, 100, false));
        QTRY_COMPARE_WITH_TIMEOUT(readFloat(address, toolPort, ProbeRegister), 0.0, 5000);
        QCOMPARE(shown()->currentScreen(), 1);

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }
};

ZEB_TEST_CLASS(TestUserScreensProgram)

#include "tst_userscreensprogram.moc"
