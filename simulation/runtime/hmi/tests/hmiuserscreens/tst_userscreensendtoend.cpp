// The whole device as the host loads it, with user screens in its
// engineering: the display shows the start screen and reports it to the
// runtime (register 251, read back through the tool's TCP server), and a
// touch sent to the tool server's display register switches the screen.

#include "endtoendsupport.h"
#include "hmimainwindow2.h"
#include "hmirecords.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "runtimetestfolders.h"
#include "userscreensfixture.h"
#include "zebtest.h"

#include <QPointer>

using namespace HmiLib2;
using namespace UserTest;

namespace {

// Words 246..251 through the tool's TCP server.
QList<int> statusWords(const QString &address, int port)
{
    return readWords(address, port, 246, 6);
}

} // namespace

class TestUserScreensEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ZebTest::requireProgram(QStringLiteral("mbpoll"));
    }

    void startScreenAndTouch()
    {
        RuntimeTestFolders folders;
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        QVERIFY(offset > -502);
        ISimRuntime *runtime = startDevice(folders.root(), address, offset, QStringLiteral("HmiUserFixtureControls"),
                                           screenRecords(testScreens()));
        QVERIFY(runtime);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window] { return shownUserScreen(window); };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
        QCOMPARE(shown()->currentScreen(), hmiStartScreen() + 1);
        QCOMPARE(shown()->controls().size(), 3);
        const int toolPort = 502 + offset;
        QTRY_COMPARE_WITH_TIMEOUT(statusWords(address, toolPort).value(4), 1, 5000);

        // Screen 1's button at (10, 90), 60 x 40, leads to screen 2.
        const int displayPort = 503 + offset;
        QVERIFY(touch(address, displayPort, 30, 100, true));
        QVERIFY(touch(address, displayPort, 30, 100, false));
        QTRY_COMPARE_WITH_TIMEOUT(shown() ? shown()->currentScreen() : 0, 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(statusWords(address, toolPort).value(4), 2, 5000);

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }
};

ZEB_TEST_CLASS(TestUserScreensEndToEnd)

#include "tst_userscreensendtoend.moc"
