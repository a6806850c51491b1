// A user screen's momentary button driving a block program on the device:
// the project model compiles a drawn program (an AOUT2H whose value a
// PROBEA shows in map 0), the test's screen goes in as the engineering's
// HMI file with the button bound to the AOUT2H's value, and the real runtime
// runs both. A touch sent to the display server's register 403 presses and
// releases the button; mbpoll reads the probe's map-0 register through the
// tool's TCP server: the value goes 1 while pressed, then 0.

#include "deviceproject.h"
#include "endtoendsupport.h"
#include "filestorage.h"
#include "graphmodelblock.h"
#include "hmimainwindow2.h"
#include "hmiuserwidget.h"
#include "isimruntime.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "runtimetestfolders.h"
#include "simulation.h"
#include "usertestsupport.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <memory>

using namespace HmiLib2;
using namespace UserTest;

extern "C" ISimRuntime *createSimRuntimeObject();

namespace {

const QStringList kBlockLibraries{"BlocksVar", "BlocksDebug"};
constexpr int Aout2hType = 913;
constexpr int ProbeType = 951;
constexpr int ProbeRegister = 1024;

// The device's instance number (from 1, in the order the engineering adds
// them) of the first instance of `type`; 0 when there is none.
int instanceOfType(const QByteArray &engineering, int type)
{
    int count = 0;
    for (int pos = 0; pos + 4 <= engineering.size();) {
        const auto *at = reinterpret_cast<const uchar *>(engineering.constData() + pos);
        const int opcode = qFromBigEndian<quint16>(at);
        const int words = qFromBigEndian<quint16>(at + 2);
        if (opcode == 6103 && pos + 8 <= engineering.size()) {
            ++count;
            if (qFromBigEndian<quint16>(at + 6) == type)
                return count;
        }
        pos += 4 + 2 * words;
    }
    return 0;
}

// One screen: a momentary button at (10, 90), 60 x 40, without lock input,
// its state written to the variable 0 (kind 0, number 0) of `instance`, no
// screen output.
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
        const QString plugins = folders.root() + QStringLiteral("/bin/plugins");
        QVERIFY(QDir().mkpath(plugins));
        for (const QString &name : kBlockLibraries + QStringList{"HmiUserFixtureControls"}) {
            const QString file = QStringLiteral("/lib%1.so").arg(name);
            QVERIFY2(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR) + file, plugins + file), qPrintable(file));
        }
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              "[Info]\n[FbLibraries]\n01=BlocksVar\n02=BlocksDebug\n[Simulation]\nListenAddress="
                                  + address.toLatin1() + "\nPortOffset=" + QByteArray::number(offset)
                                  + "\n[HmiLibraries]\n1=HmiUserFixtureControls\n"
                                  + "[DebugFeatures]\nKeepSimulationEngineering=true\n"));

        // The program as the tool compiles it: A1's value shown by P1.
        DeviceProject project;
        int instance = 0;
        {
            Simulation host;
            host.loadTextLibraries(kBlockLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
            ProjectModel model(&host);
            model.loadDescriptions();
            QCOMPARE(model.create(), 0);
            GraphModelBlock *root = model.rootBlock();
            GraphModelBlock *value = addTestBlock(model, root, Aout2hType, "A1");
            value->parameter.value("value").value = "5";
            GraphModelBlock *probe = addTestBlock(model, root, ProbeType, "P1");
            addTestLine(value, 4, 0, probe, 3, 0);
            QVERIFY2(model.compileDeviceProject(true, &project), qPrintable(model.errorString()));
            instance = instanceOfType(project.engineering, Aout2hType);
            QVERIFY(instance > 0);
        }

        // The device's engineering: the compiled program with the screen.
        FileStorage::instance()->init(1);
        const QString engineering = FileStorage::instance()->engineeringFile();
        QVERIFY(!engineering.isEmpty());
        QVERIFY(QDir().mkpath(QFileInfo(engineering).absolutePath()));
        QTemporaryDir dir;
        const QString compiled = dir.filePath(QStringLiteral("compiled.qdf"));
        QString error;
        QVERIFY2(project.write(compiled, &error), qPrintable(error));
        QVERIFY(putScreens(compiled, engineering, screenRecords(buttonScreen(instance))));

        ISimRuntime *runtime = createSimRuntimeObject();
        QCOMPARE(runtime->init(1, nullptr, true), 1);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        const auto shown = [&window]() -> HmiUserWidget * {
            return window ? qobject_cast<HmiUserWidget *>(window->userScreen()) : nullptr;
        };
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
