/*
 * Runs the simulation host with the device runtime loaded as a library into the same process, and
 * checks what passes between them: project delivery as a file, value reads and writes, LEDs, the
 * board table, display pictures and keys. A new program folder with block libraries and ZEB.conf
 * is in place before a test creates its host. Tests that run the device set the text libraries and
 * the runtime library first, call start(), and only then fetch the controller or window from
 * runtime(). Models are built on the host and go before it.
 */
#include "zebtest.h"

#include "chainproject.h"
#include "devicecompiler.h"
#include "deviceproject.h"
#include "fieldbuscontainer.h"
#include "fieldbustestsupport.h"
#include "filestorage.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "hardwareclient.h"
#include "hmimainwindow2.h"
#include "iotableview.h"
#include "isimpanel.h"
#include "isimruntime.h"
#include "modbus2data.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "runtimecontroller.h"
#include "runtimedata.h"
#include "runtimefile.h"
#include "runtimetestfolders.h"
#include "runtimetypes.h"
#include "simfrontdisplay.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simulation.h"
#include "simulationwidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <cstring>
#include <memory>

namespace {

// These names select both the files copied into the device's plugin folder and the host's text
// libraries. The [FbLibraries] entries in preparePrograms() spell them out again, so a change here
// has to be made there too.
const QStringList kRuntimeLibraries{"BlocksVar", "BlocksLinear", "BlocksDebug"};

float floatAt(const QByteArray &bytes, int at)
{
    // Most significant byte first: 40 60 00 00 becomes 0x40600000, which is 3.5. The quint8 casts
    // come before widening because a signed char such as 0xC0 would otherwise extend its sign into
    // the upper bytes. The array must hold four bytes from "at" on.
    const quint32 bits = quint32(quint8(bytes.at(at))) << 24 | quint32(quint8(bytes.at(at + 1))) << 16
                         | quint32(quint8(bytes.at(at + 2))) << 8 | quint8(bytes.at(at + 3));
    // Copies the bit pattern; assigning bits to a float would convert the integer's numeric value
    // instead.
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
        // Also creates the bin folder above it, which ZEB.conf is written into further down.
        if (!QDir().mkpath(plugins))
            return false;
        for (const QString &name : kRuntimeLibraries) {
            const QString file = QStringLiteral("/lib%1.so").arg(name);
            // QFile::copy does not overwrite, so a library already present in the target folder
            // counts as a failure.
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
        // preparePrograms() builds its paths on root(), so the folders have to be valid first. A
        // failure in init() keeps the test function from running.
        QVERIFY(m_folders->isValid());
        QVERIFY(preparePrograms());
    }

    // The hosts are locals of the test functions, so they are gone by now even if a check returned
    // early, and the folders outlast them.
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
        // One entry after all the calls above: the failed load is reported, but not again for each
        // call that would need the device.
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().first().toString().contains("libNoSuchRuntime.so"));
    }

    void deviceRunsTheCompiledProject()
    {
        // Held by pointer so that the test can destroy the host at a chosen moment. The model is
        // declared after it, so an early return still destroys the model first.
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
        GraphModelBlock *linear = drawChainProject(model).linear;

        DeviceProject project;
        QVERIFY2(model.compileDeviceProject(true, &project), qPrintable(model.errorString()));
        const QString delivered =
            FileStorage::instance()->tempFileName(FileStorage::instance()->engineeringFile(), QStringLiteral(".tmp"));
        QCOMPARE(QFileInfo(delivered).fileName(), QString("1.tmp.qdf"));
        QString error;
        QVERIFY2(project.write(delivered, &error), qPrintable(error));
        {
            // The block ends the checker's life before the device is told to load the same file.
            RuntimeFile file;
            QCOMPARE(file.check(delivered, model.runtimeTypes()->typeIds()), 0);
        }
        // The controller lives in another thread, so the slot is queued there and the call returns
        // at once; success here only means it was queued. No path is passed, which is why the file
        // name was checked above.
        QVERIFY(QMetaObject::invokeMethod(controller, "slotDownload", Qt::QueuedConnection));
        RuntimeData *data = controller->runtimeData();
        const QByteArray digest = project.digest();
        // A failed read gives an empty array, which cannot equal the digest, so the polling below
        // simply goes on.
        auto read = [data](int address, int count) {
            Modbus2Data out;
            return data->read(address, count, out) == 0 ? QByteArray(out) : QByteArray();
        };
        // The running state alone could belong to engineering loaded earlier; the digest in the
        // registers from 310 ties it to this project.
        QTRY_VERIFY_WITH_TIMEOUT(read(310, 8) == digest && controller->state() == RuntimeController::StateRunning,
                                 15000);
        QTRY_COMPARE_WITH_TIMEOUT(floatAt(read(1024, 2), 0), 3.5f, 5000);

        // The editor's value calls reach the test instance.
        host.setToolBlock(7);
        linear->getAllSimulationValues();
        // A reference into the block's own parameters, so the later refresh shows up in x2 without
        // another lookup.
        DescriptionEntry &x2 = linear->parameter.value("X2");
        QVERIFY(x2.visible);
        QVERIFY(x2.editable);
        QCOMPARE(x2.value.toDouble(), 1.0);
        x2.value = "1.5";
        linear->setSimulationValue(x2, x2.targetIndex);
        // Overwrites the local copy, so that the 1.5 found after the refresh can only have come
        // back from the device.
        x2.value = "0";
        linear->getAllSimulationValues();
        QCOMPARE(x2.value.toDouble(), 1.5);

        // Destroying the host ends the device's threads.
        modelOwner.reset();
        QThread *thread = controller->thread();
        // Were this the test's own thread, it could not finish with the host.
        QVERIFY(thread != QThread::currentThread());
        QElapsedTimer clock;
        clock.start();
        hostOwner.reset();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(thread->isFinished());
    }

    // The simulation screen on the running device: the panel with its
    // display, the LEDs as the device's cycles report them, and the board
    // table following a configuration the field link writes.
    void deviceShowsTheSimulationScreen()
    {
        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        host.loadTextLibraries(kRuntimeLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        RuntimeController *controller = host.runtime()->runtimeController();
        QVERIFY(controller);
        auto modelOwner = std::make_unique<ProjectModel>(&host);

        SimulationWidget screen;
        screen.setObjectName(QStringLiteral("simulationView"));
        screen.resize(500, 500);
        screen.slotSetModel(modelOwner.get());
        auto *view = qobject_cast<SimFrontView *>(screen.view());
        QVERIFY(view);
        QCOMPARE(view->findChildren<SimFrontDisplay *>().size(), 1);
        FieldbusContainer board;
        board.setIoType(true);
        board.slotSetModel(modelOwner.get());
        auto *table = qobject_cast<IoTableView *>(board.table());
        QVERIFY(table);
        // The view has to show the runtime's own table object, not a copy, for the row checks
        // below to reflect field link writes.
        QCOMPARE(table->model(), host.runtime()->boardTable());
        screen.show();
        board.show();

        // The device's LED outputs reach the panel with its next cycles.
        QSignalSpy cycles(controller, SIGNAL(cycleDone(int)));
        // wait() only returns true for a further signal, so a cycle already recorded is accepted
        // first.
        QVERIFY(cycles.count() > 0 || cycles.wait(20000));
        HardwareClient::instance()->setLed(0, 1);
        HardwareClient::instance()->setLed(1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(host.panel()->isChecked(QStringLiteral("LedGreen"))
                                     && host.panel()->isChecked(QStringLiteral("LedRed")), 5000);
        // Switched off one at a time: red must go out while green stays lit, which swapped or
        // coupled LEDs would fail.
        HardwareClient::instance()->setLed(1, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!host.panel()->isChecked(QStringLiteral("LedRed")), 5000);
        QVERIFY(host.panel()->isChecked(QStringLiteral("LedGreen")));
        HardwareClient::instance()->setLed(0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!host.panel()->isChecked(QStringLiteral("LedGreen")), 5000);

        // A base card described by the field link: its caption row spans
        // both columns of the table on the screen.
        FieldbusSimRuntime *fieldbus = host.runtime()->fieldbusSimulation();
        const QByteArray card = FieldbusTest::describeOne(
            QStringLiteral(R"({"kind": 2, "name": "BASECARD", "items": [7, [5, "DI 1"]]})"));
        QVERIFY(!card.isEmpty());
        QCOMPARE(FieldbusTest::configure(*fieldbus, 0).status, 0);
        QCOMPARE(FieldbusTest::write(*fieldbus, 2, FieldbusSimRuntime::DescriptionRegister, card).status, 0);
        QCOMPARE(FieldbusTest::configure(*fieldbus, 1).status, 0);
        // Checked without polling, so the table must have followed by the time configure returns.
        // Two rows result: the caption in row 0 and one for the item.
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(table->columnSpan(0, 0), 2);

        // The screen and board widgets are still alive here and outlive both the model and the
        // host.
        modelOwner.reset();
        hostOwner.reset();
    }

    // The device's own display window on the panel: its pictures reach the
    // panel's display, and a key of the panel reaches the window's key mask
    // (by mouse and by keyboard).
    void displayWindowIsWiredToThePanel()
    {
        auto hostOwner = std::make_unique<Simulation>();
        Simulation &host = *hostOwner;
        host.loadTextLibraries(kRuntimeLibraries, QStringLiteral(ZEB_PLUGIN_DIR));
        host.setRuntimeLibrary(QStringLiteral(SIMRUNTIME_LIBRARY));
        QVERIFY(host.start());
        HmiLib2::HmiMainWindow2 *window = host.runtime()->hmiWindow();
        QVERIFY(window);

        QWidget parent;
        auto *view = qobject_cast<SimFrontView *>(host.createSimulationView(&parent));
        QVERIFY(view);
        // At the picture's own size, the model's region rectangles can serve directly as mouse
        // positions in the view.
        view->resize(view->model()->mainPixmap().size());
        parent.show();

        // The display slot was connected before this spy: when the spy sees
        // a picture, the panel already shows it.
        QSignalSpy pictures(window, SIGNAL(cycleDone(QPixmap)));
        QVERIFY(pictures.wait(10000));
        const QImage sent = pictures.last().first().value<QPixmap>().toImage();
        // Two null images compare equal, so the comparison below would prove nothing without this.
        QVERIFY(!sent.isNull());
        QCOMPARE(host.displayPixmap().toImage(), sent);

        // Expected masks are relative to this starting value: from 0, the up key gives 4 and then
        // 0 again, the left key 8 and then 0.
        const int windowMask = window->keyMask();
        const QPoint up = view->model()->regionRect(view->model()->regionIndex(QStringLiteral("KeyUp"))).center();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(window->keyMask(), windowMask | 4);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(window->keyMask(), windowMask & ~4);

        // Created after the mouse part, so the count of two covers just the keyboard's press and
        // release.
        QSignalSpy masks(window, SIGNAL(setKeyMask(int)));
        QTest::keyPress(view, Qt::Key_Left);
        QCOMPARE(window->keyMask(), windowMask | 8);
        QTest::keyRelease(view, Qt::Key_Left);
        QCOMPARE(window->keyMask(), windowMask & ~8);
        QCOMPARE(masks.size(), 2);

        hostOwner.reset();
    }
};

ZEB_TEST_CLASS(TestSimulationHost)
#include "tst_simulationhost.moc"
