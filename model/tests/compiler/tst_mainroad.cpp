// The main road as the tool takes it: a project drawn through the model,
// compiled and downloaded through the device link (login, put, 6306) to the
// simulated device running in this process (SimRuntime through QLibrary),
// which then runs it; mbpoll and the debug poll read its value.
#include "zebtest.h"

#include "../../../device/link/tests/devicelinktesthelpers.h"

#include "chainproject.h"
#include "debugmodel.h"
#include "devicelink.h"
#include "graphmodel.h"
#include "isimruntime.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "simulation.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

namespace {

const QStringList kRuntimeLibraries{"BlocksVar", "BlocksLinear", "BlocksDebug"};

QString mbpoll(const QStringList &args, int *exitCode)
{
    return ZebTest::peerOutput(QStringLiteral("mbpoll"), args, exitCode);
}

} // namespace

class TestMainRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<RuntimeTestFolders> m_folders;
    int m_offset = 0;

    // The device's block libraries in its program folder and its servers on
    // free ports of 127.0.0.1 (the offset moves 502 and 2502 there).
    bool preparePrograms()
    {
        const QString plugins = m_folders->root() + QStringLiteral("/bin/plugins");
        if (!QDir().mkpath(plugins))
            return false;
        for (const QString &name : kRuntimeLibraries) {
            const QString file = QStringLiteral("/lib%1.so").arg(name);
            if (!QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR) + file, plugins + file))
                return false;
        }
        const int base = freePortBase(QStringLiteral("127.0.0.1"));
        if (base < 0)
            return false;
        m_offset = base - 502;
        return writeTestFile(m_folders->root() + QStringLiteral("/bin/ZEB.conf"),
                             "[Info]\n[FbLibraries]\n01=BlocksVar\n02=BlocksLinear\n03=BlocksDebug\n"
                             "[Simulation]\nListenAddress=127.0.0.1\nPortOffset="
                                 + QByteArray::number(m_offset) + "\n");
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(m_folders->isValid());
        QVERIFY(preparePrograms());
    }

    void cleanup() { m_folders.reset(); }

    void downloadRunAndDebug()
    {
        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        host.loadTextLibraries(kRuntimeLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        RuntimeController *controller = host.runtime()->runtimeController();
        QVERIFY(controller);
        const int port = 502 + m_offset;
        QTRY_COMPARE_WITH_TIMEOUT(controller->boundPort(502), port, 10000);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(port);

        auto modelOwner = std::make_unique<ProjectModel>(&host);
        ProjectModel &model = *modelOwner;
        model.loadDescriptions();
        QCOMPARE(model.create(), 0);
        const ChainProject chain = drawChainProject(model);

        // The device still runs its empty engineering.
        QCOMPARE(model.compareDeviceHashValue(1, address, port), -2);

        DeviceLink *link = DeviceLink::globalInstance();
        QStringList log;
        QVERIFY2(DeviceLinkTest::transfer(link, [&] { return model.download(1, address, port, true) == 0; }, &log),
                 qPrintable(model.errorString() + QLatin1Char('|') + log.join(QLatin1Char('|'))));
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), int(RuntimeController::StateRunning), 15000);

        // What the tool compares against is what the device now runs.
        QCOMPARE(model.compareDeviceHashValue(1, address, port), 0);

        const QString mbpollPort = QString::number(port);
        int exitCode = -1;
        QString out = mbpoll({"-m", "tcp", "-p", mbpollPort, "-0", "-r", "246", "-c", "1", "-1", "127.0.0.1"}, &exitCode);
        // Restarted (134), unless the device's display has acknowledged the
        // restart already by writing 6.
        QVERIFY2(exitCode == 0 && (out.contains("[246]: \t134") || out.contains("[246]: \t6")), qPrintable(out));
        out = mbpoll({"-m", "tcp", "-p", mbpollPort, "-0", "-t", "4:float", "-B", "-r", "1024", "-c", "1", "-1",
                      "127.0.0.1"},
                     &exitCode);
        QVERIFY2(exitCode == 0 && out.contains("[1024]: \t3.5"), qPrintable(out));

        // The debug poll of the probe.
        DebugModel *debug = model.debugModel();
        QCOMPARE(debug->update(model.graphModel(), 1, address, port), 0);
        QTRY_VERIFY_WITH_TIMEOUT((debug->cycle(), debug->value(chain.probe) == 3.5f), 5000);
        debug->clear();
        QVERIFY(!debug->isActive());

        modelOwner.reset();
        hostOwner.reset();
    }
};

ZEB_TEST_CLASS(TestMainRoad)
#include "tst_mainroad.moc"
