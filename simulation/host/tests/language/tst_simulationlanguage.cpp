#include "zebtest.h"

#include "deviceproject.h"
#include "filestorage.h"
#include "graphmodelblock.h"
#include "iotableview.h"
#include "isimruntime.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "simulation.h"

#include <QDir>
#include <QFile>

#include <memory>

// English handed to the host before the start: the simulated device runs a
// project with an output of the I/O card in slot A, and the board table
// names card and channel in English. (A German start keeps the source texts;
// the device runs once per process, so it has no second case here.)
class TestSimulationLanguage : public QObject
{
    Q_OBJECT

    bool prepareProgramFolder(const RuntimeTestFolders &folders)
    {
        const QString bin = folders.root() + QStringLiteral("/bin");
        // The card blocks need the hardware layer, which the device loads
        // from its program folder.
        if (!QDir().mkpath(bin + QStringLiteral("/plugins"))
            || !QFile::copy(QStringLiteral(ZEB_BIN_DIR "/libHardware.so"), bin + QStringLiteral("/libHardware.so"))
            || !QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksDevice.so"),
                            bin + QStringLiteral("/plugins/libBlocksDevice.so")))
            return false;
        const QString address = privateAddress();
        return writeTestFile(bin + QStringLiteral("/ZEB.conf"),
                             "[Info]\n[FbLibraries]\n01=BlocksDevice\n[HwLibrary]\n01=Hardware\n"
                             "[Simulation]\nListenAddress=" + address.toLatin1() + "\nPortOffset="
                                 + QByteArray::number(freeOffset(address)) + "\n");
    }

private slots:
    void englishStart()
    {
        RuntimeTestFolders folders;
        QVERIFY(folders.isValid());
        QVERIFY(prepareProgramFolder(folders));

        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        QCOMPARE(host.loadTextLibraries({"BlocksDevice"}, QStringLiteral(ZEB_PLUGIN_DIR)), 1);
        host.setLanguage(QStringLiteral("en"));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        RuntimeController *controller = host.runtime()->runtimeController();
        QVERIFY(controller);

        // The project: one analog output of the card in slot A.
        auto modelOwner = std::make_unique<ProjectModel>(&host);
        ProjectModel &model = *modelOwner;
        model.loadDescriptions();
        QCOMPARE(model.create(), 0);
        addTestBlock(model, model.rootBlock(), 9131, "AOUT_A1");
        DeviceProject project;
        QVERIFY2(model.compileDeviceProject(true, &project), qPrintable(model.errorString()));
        const QString delivered =
            FileStorage::instance()->tempFileName(FileStorage::instance()->engineeringFile(), QStringLiteral(".tmp"));
        QString error;
        QVERIFY2(project.write(delivered, &error), qPrintable(error));
        QVERIFY(QMetaObject::invokeMethod(controller, "slotDownload", Qt::QueuedConnection));

        QWidget parent;
        auto *table = qobject_cast<IoTableView *>(host.createBoardTable(&parent));
        QVERIFY(table);
        const auto shown = [table] {
            QStringList texts;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                texts << table->model()->index(row, 0).data().toString();
            return texts;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), (QStringList{"I/O card slot A", "Output 1"}), 20000);

        // The device's catalogue leaves with its host.
        const auto output = [] { return QCoreApplication::translate("FieldbusSimulationData", "Ausgang"); };
        QCOMPARE(output(), QStringLiteral("Output"));
        modelOwner.reset();
        hostOwner.reset();
        QCOMPARE(output(), QStringLiteral("Ausgang"));
    }
};

ZEB_TEST_CLASS(TestSimulationLanguage)
#include "tst_simulationlanguage.moc"
