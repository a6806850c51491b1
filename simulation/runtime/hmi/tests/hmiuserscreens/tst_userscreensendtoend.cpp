// The whole device as the host loads it, with user screens in its
// engineering: the display shows the start screen and reports it to the
// runtime (register 251, read back through the tool's TCP server), and a
// touch sent to the tool server's display register switches the screen.

#include "endtoendsupport.h"
#include "filestorage.h"
#include "hmimainwindow2.h"
#include "hmirecords.h"
#include "hmitestfiles.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "runtimetestfolders.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

using namespace HmiLib2;
using namespace UserTest;

extern "C" ISimRuntime *createSimRuntimeObject();

namespace {

// The empty engineering with the test's screens as its "0.hmi".
bool writeEngineering(const QString &out)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.qdf"));
    return QFile::copy(FileStorage::emptyEngineeringResource(), empty)
        && putScreens(empty, out, screenRecords(testScreens()));
}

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
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              "[Info]\n[Simulation]\nListenAddress=" + address.toLatin1() + "\nPortOffset="
                                  + QByteArray::number(offset) + "\n[HmiLibraries]\n1=HmiUserFixtureControls\n"
                                  + "[DebugFeatures]\nKeepSimulationEngineering=true\n"));
        QVERIFY(QDir().mkpath(folders.root() + "/bin/plugins"));
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libHmiUserFixtureControls.so"),
                            folders.root() + "/bin/plugins/libHmiUserFixtureControls.so"));
        // The device's engineering holds the screens before the runtime
        // starts (and keeps it); its program is the empty one.
        FileStorage::instance()->init(1);
        const QString engineering = FileStorage::instance()->engineeringFile();
        QVERIFY(!engineering.isEmpty());
        QVERIFY(QDir().mkpath(QFileInfo(engineering).absolutePath()));
        QVERIFY(writeEngineering(engineering));

        ISimRuntime *runtime = createSimRuntimeObject();
        QCOMPARE(runtime->init(1, nullptr, true), 1);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window]() -> HmiUserWidget * {
            return window ? qobject_cast<HmiUserWidget *>(window->userScreen()) : nullptr;
        };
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
