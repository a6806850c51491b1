#include "zebtest.h"

#include "devicecompiler.h"
#include "deviceproject.h"
#include "filestorage.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "isimruntime.h"
#include "modbus2data.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimedata.h"
#include "runtimefile.h"
#include "runtimetestfolders.h"
#include "runtimetypes.h"
#include "simulation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <cstring>
#include <memory>

namespace {

const QStringList kRuntimeLibraries{"BlocksVar", "BlocksLinear", "BlocksDebug"};

float floatAt(const QByteArray &bytes, int at)
{
    const quint32 bits = quint32(quint8(bytes.at(at))) << 24 | quint32(quint8(bytes.at(at + 1))) << 16
                         | quint32(quint8(bytes.at(at + 2))) << 8 | quint8(bytes.at(at + 3));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// The host with the real simulated device in this process: the compiled
// project loads and runs, and the editor's value calls reach the device's
// test instance.
class TestSimulationHost : public QObject
{
    Q_OBJECT

    std::unique_ptr<RuntimeTestFolders> m_folders;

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
        // Ports far from the ones other tests use; the device falls back
        // to its own when they are taken.
        return writeTestFile(m_folders->root() + QStringLiteral("/bin/ZEB.conf"),
                             "[Info]\n[FbLibraries]\n01=BlocksVar\n02=BlocksLinear\n03=BlocksDebug\n"
                             "[Simulation]\nPortOffset=33000\n");
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<RuntimeTestFolders>();
        QVERIFY(m_folders->isValid());
        QVERIFY(preparePrograms());
    }

    void cleanup() { m_folders.reset(); }

    void withoutTheDeviceTheHostStaysTextOnly()
    {
        Simulation host;
        host.setAutoStart(true);
        host.setRuntimeLibrary(m_folders->root() + QStringLiteral("/bin/libNoSuchRuntime.so"));
        QSignalSpy log(&host, &Simulation::appendLogFile);
        host.setToolBlock(7);
        QCOMPARE(host.toolBlock(), 7);
        QVERIFY(!host.getActiveFlag());
        QCOMPARE(host.getActiveTime(), qint64(0));
        QVERIFY(host.readValueInfo().isEmpty());
        QVERIFY(!host.isStarted());
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().first().toString().contains("libNoSuchRuntime.so"));
    }

    void deviceRunsTheCompiledProject()
    {
        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        host.loadTextLibraries(kRuntimeLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        QVERIFY(host.start()); // once
        ISimRuntime *runtime = host.runtime();
        RuntimeController *controller = runtime->runtimeController();
        QVERIFY(controller);

        auto modelOwner = std::make_unique<ProjectModel>(&host);
        ProjectModel &model = *modelOwner;
        model.loadDescriptions();
        QCOMPARE(model.create(), 0);
        GraphModelBlock *root = model.rootBlock();
        GraphModelBlock *out = addTestBlock(model, root, 913, "A1");
        out->parameter.value("value").value = "3.5";
        GraphModelBlock *source = addTestBlock(model, root, 905, "v1");
        addTestLine(out, 4, 0, source, 3, 0);
        GraphModelBlock *sink = addTestBlock(model, root, 907, "v1");
        sink->uuidSource = source->uuid;
        GraphModelBlock *structure = addTestBlock(model, root, 10000, "S1");
        addTestLine(sink, 4, 0, structure, 3, 0);
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        definition->text = "U";
        const int userType = model.graphModel()->addLibrary(definition);
        GraphModelBlock *dIn = addTestBlock(model, definition, 901, "in");
        GraphModelBlock *linear = addTestBlock(model, definition, 7, "L1");
        GraphModelBlock *dOut = addTestBlock(model, definition, 903, "out");
        addTestLine(dIn, 4, 0, linear, 3, 0);
        addTestLine(linear, 4, 0, dOut, 3, 0);
        GraphModelBlock *sIn = addTestBlock(model, structure, 901, "in");
        GraphModelBlock *user = addTestBlock(model, structure, userType, "U1");
        GraphModelBlock *sOut = addTestBlock(model, structure, 903, "out");
        addTestLine(sIn, 4, 0, user, 3, 0);
        addTestLine(user, 4, 0, sOut, 3, 0);
        GraphModelBlock *probe = addTestBlock(model, root, 951, "P1");
        addTestLine(structure, 4, 0, probe, 3, 0);

        DeviceProject project;
        QVERIFY2(model.compileDeviceProject(true, &project), qPrintable(model.errorString()));
        const QString delivered =
            FileStorage::instance()->tempFileName(FileStorage::instance()->engineeringFile(), QStringLiteral(".tmp"));
        QCOMPARE(QFileInfo(delivered).fileName(), QString("1.tmp.qdf"));
        QString error;
        QVERIFY2(project.write(delivered, &error), qPrintable(error));
        {
            RuntimeFile file;
            QCOMPARE(file.check(delivered, model.runtimeTypes()->typeIds()), 0);
        }
        QVERIFY(QMetaObject::invokeMethod(controller, "slotDownload", Qt::QueuedConnection));
        RuntimeData *data = controller->runtimeData();
        const QByteArray digest = project.digest();
        auto read = [data](int address, int count) {
            Modbus2Data out;
            return data->read(address, count, out) == 0 ? QByteArray(out) : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(read(310, 8) == digest && controller->state() == RuntimeController::StateRunning,
                                 15000);
        QTRY_COMPARE_WITH_TIMEOUT(floatAt(read(1024, 2), 0), 3.5f, 5000);

        // The editor's value calls reach the test instance.
        host.setToolBlock(7);
        linear->getAllSimulationValues();
        DescriptionEntry &x2 = linear->parameter.value("X2");
        QVERIFY(x2.visible);
        QVERIFY(x2.editable);
        QCOMPARE(x2.value.toDouble(), 1.0);
        x2.value = "1.5";
        linear->setSimulationValue(x2, x2.targetIndex);
        x2.value = "0";
        linear->getAllSimulationValues();
        QCOMPARE(x2.value.toDouble(), 1.5);

        // Destroying the host ends the device's threads.
        modelOwner.reset();
        QThread *thread = controller->thread();
        QVERIFY(thread != QThread::currentThread());
        QElapsedTimer clock;
        clock.start();
        hostOwner.reset();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(thread->isFinished());
    }
};

ZEB_TEST_CLASS(TestSimulationHost)
#include "tst_simulationhost.moc"
