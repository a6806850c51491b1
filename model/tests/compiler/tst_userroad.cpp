// The tool as a user works it, through the calls the shell's commands make:
// a drawn project goes to the simulated device ("Daten zum Gerät"), the
// compare answers 0, "Debug" shows the debug blocks' values within three
// ticks of its timer, a forcing changes what the device puts out, and the
// online display refreshes. Run as root, the same test runs again as a
// normal user (who may not bind port 502) when setpriv or runuser is there.
#include "zebtest.h"

#include "../../../device/link/tests/devicelinktesthelpers.h"

#include "chainproject.h"
#include "debugmodel.h"
#include "devicelink.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "isimruntime.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "simulation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

const QStringList kRuntimeLibraries{"BlocksVar", "BlocksLinear", "BlocksDebug"};
const char kUnprivilegedRun[] = "ZEB_USERROAD_UNPRIVILEGED";
// The shell's debug and online timers.
constexpr int kDebugTickMs = 250;
constexpr int kOnlineTickMs = 1000;

// Ticks as the shell's timer does until the condition holds; at most ticks.
bool withinTicks(int ticks, int periodMs, const std::function<void()> &tick, const std::function<bool()> &condition)
{
    for (int i = 0; i < ticks; ++i) {
        QTest::qWait(periodMs);
        tick();
        if (condition())
            return true;
    }
    return false;
}

} // namespace

class TestUserRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<RuntimeTestFolders> m_folders;
    int m_offset = 0;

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

    void userRoad()
    {
        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        host.loadTextLibraries(kRuntimeLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        RuntimeController *controller = host.runtime()->runtimeController();
        QVERIFY(controller);
        // The device listens where the offset puts 502, for root and a
        // normal user alike (a set offset moves it above 1024).
        const int port = 502 + m_offset;
        QTRY_COMPARE_WITH_TIMEOUT(controller->boundPort(502), port, 10000);
        if (qEnvironmentVariableIsSet(kUnprivilegedRun))
            QVERIFY2(::geteuid() != 0, "the normal user's run runs as root");
        qInfo("device on port %d, user id %u", port, unsigned(::geteuid()));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(port);

        auto modelOwner = std::make_unique<ProjectModel>(&host);
        ProjectModel &model = *modelOwner;
        model.loadDescriptions();
        QCOMPARE(model.create(), 0);
        const ChainProject chain = drawChainProject(model);
        // A second chain: an output through a forcing onto a probe.
        GraphModelBlock *root = model.rootBlock();
        GraphModelBlock *source = addTestBlock(model, root, 913, "A2");
        source->parameter.value("value").value = "2";
        GraphModelBlock *forcing = addTestBlock(model, root, 953, "F1");
        GraphModelBlock *probe = addTestBlock(model, root, 951, "P2");
        addTestLine(source, 4, 0, forcing, 3, 0);
        addTestLine(forcing, 4, 0, probe, 3, 0);

        // "Daten zum Gerät": compare, download with its progress dialog.
        QCOMPARE(model.compareDeviceHashValue(1, address, port), -2);
        DeviceLink *link = DeviceLink::globalInstance();
        QStringList log;
        QVERIFY2(DeviceLinkTest::transfer(link, [&] { return model.download(1, address, port, false) == 0; }, &log),
                 qPrintable(model.errorString() + QLatin1Char('|') + log.join(QLatin1Char('|'))));
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), int(RuntimeController::StateRunning), 15000);
        QCOMPARE(model.compareDeviceHashValue(1, address, port), 0);

        // "Debug": the map, then the timer's ticks.
        DebugModel *debug = model.debugModel();
        debug->setSimulation(&host);
        QCOMPARE(debug->update(model.graphModel(), 1, address, port), 0);
        const auto debugTick = [debug] { QCOMPARE(debug->cycle(), 0); };
        QVERIFY2(withinTicks(3, kDebugTickMs, debugTick,
                             [&] { return debug->value(chain.probe) == 3.5f && debug->value(probe) == 2.0f; }),
                 qPrintable(QStringLiteral("P1 %1, P2 %2").arg(debug->value(chain.probe)).arg(debug->value(probe))));
        QCOMPARE(debug->forceState(forcing), 0);

        // The online display of the source's value, beside the debug poll.
        OnlineModel *online = model.onlineModel();
        QVERIFY(online->addRecord(source->uuid.toString() + QStringLiteral(";p#value"), QStringLiteral("A2")));
        online->setSimulation(&host);
        QCOMPARE(online->update(model.graphModel(), 1, address, port), 0);
        online->start(true);
        const auto onlineTick = [online, debug] {
            debug->cycle();
            online->cycle();
        };
        QVERIFY2(withinTicks(3, kOnlineTickMs, onlineTick, [&] { return online->records().at(0).value.toFloat() == 2.0f; }),
                 qPrintable(online->records().at(0).value));

        // A forcing: the device's output is the forced value, not its input.
        debug->setForceState(forcing, 1);
        debug->setValue(forcing, 12.5f);
        QVERIFY2(withinTicks(3, kDebugTickMs, debugTick, [&] { return debug->value(probe) == 12.5f; }),
                 qPrintable(QString::number(debug->value(probe))));
        QCOMPARE(debug->forceState(forcing), 1);
        QCOMPARE(debug->value(chain.probe), 3.5f);

        // The forcing off: the input reaches the output again.
        debug->setForceState(forcing, 0);
        QVERIFY2(withinTicks(3, kDebugTickMs, debugTick, [&] { return debug->value(probe) == 2.0f; }),
                 qPrintable(QString::number(debug->value(probe))));

        // A changed parameter sent while debugging: the online value follows.
        source->parameter.value("value").value = "4";
        QCOMPARE(model.downloadParameter(source), 0);
        QVERIFY2(withinTicks(3, kOnlineTickMs, onlineTick, [&] { return online->records().at(0).value.toFloat() == 4.0f; }),
                 qPrintable(online->records().at(0).value));

        online->start(false);
        QCOMPARE(online->clearTarget(1, address, port), 0);
        debug->clear();
        QVERIFY(!debug->isActive());
        modelOwner.reset();
        hostOwner.reset();
    }

    // The same road as a normal user: started from a root run only.
    void userRoadUnprivileged()
    {
        if (qEnvironmentVariableIsSet(kUnprivilegedRun))
            QSKIP("this is the normal user's run");
        if (::geteuid() != 0)
            QSKIP("runs as a normal user already; the root run starts the second one");
        QStringList command = ZebTest::normalUserCommand();
        if (command.isEmpty())
            QSKIP("neither setpriv nor runuser (util-linux) is there to run as a normal user");
        if (!ZebTest::normalUserCanRun(QCoreApplication::applicationFilePath()))
            QSKIP("the build folder is closed to other users: no normal user's run");

        // A home and temporary folder the normal user may write.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString runtimeDir = home.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkdir(runtimeDir));
        QVERIFY(QFile::setPermissions(runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        QVERIFY(ZebTest::handToNormalUser(home.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kUnprivilegedRun), QStringLiteral("1"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("TMPDIR"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = command.takeFirst();
        process.start(program, command + QStringList{QCoreApplication::applicationFilePath(),
                                                     QStringLiteral("TestUserRoad"), QStringLiteral("userRoad")});
        QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));
        const QString output = QString::fromLocal8Bit(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestUserRoad::userRoad()")), qPrintable(output));
    }
};

ZEB_TEST_CLASS(TestUserRoad)
#include "tst_userroad.moc"
