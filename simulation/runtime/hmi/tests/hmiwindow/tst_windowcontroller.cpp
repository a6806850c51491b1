// The HMI controller makes, sets up and shows the display window; the HMI
// tool server and the device's register 403 drive it; the whole device
// through createSimRuntimeObject with a port offset, driven by mbpoll.

#include "devicedatahandler.h"
#include "filestorage.h"
#include "hmiclient.h"
#include "modbuscrypt.h"
#include "hmicontroller.h"
#include "hmimainwindow2.h"
#include "isimruntime.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "windowtestsupport.h"
#include "zebtest.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <memory>

using HmiLib2::HmiMainWindow2;

extern "C" ISimRuntime *createSimRuntimeObject();

namespace {

// The device map's key frame: [6401][5][mask][guard][CRC-32 of the ten bytes before].
QStringList deviceKeyFrame(int mask)
{
    QByteArray bytes;
    auto add16 = [&bytes](quint32 v) { bytes.append(char(v >> 8)).append(char(v & 0xff)); };
    const quint32 guard = ModbusCrypt::simulationGuard();
    add16(6401);
    add16(5);
    add16(quint32(mask));
    add16(guard >> 16);
    add16(guard & 0xffff);
    const quint32 crc = DeviceDataHandler::frameCrc(bytes);
    add16(crc >> 16);
    add16(crc & 0xffff);
    QStringList words;
    for (int i = 0; i < bytes.size(); i += 2)
        words << QString::number((quint8(bytes.at(i)) << 8) | quint8(bytes.at(i + 1)));
    return words;
}

} // namespace

class TestHmiWindowController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowTest::setUp(); }

    // Steps 1-5: made without a parent as a fixed frameless 320 x 240 window
    // at the corner, set up from the device files, hidden when asked,
    // initialised, its pictures relayed.
    void makesTheWindow()
    {
        RuntimeTestFolders folders;
        const QString bin = folders.root() + QLatin1String("/bin");
        QVERIFY(writeTestFile(bin + "/ZEB.conf",
                              "[Info]\n[FbLibraries]\n01=BlocksA\n02=BlocksB\n[HmiLibraries]\n01=ControlsX\n"
                              "[Simulation]\nListenAddress=" + privateAddress().toLatin1() + "\nPortOffset="
                                  + QByteArray::number(freeOffset(privateAddress())) + "\n"));
        FileStorage::instance()->init(1);
        HmiController controller;
        controller.setHideDisplay(true);
        QVERIFY(!controller.hmiWindow());
        controller.init(1, 4711);
        QPointer<HmiMainWindow2> window = controller.hmiWindow();
        QVERIFY(window);
        QVERIFY(!window->parentWidget());
        QVERIFY(window->isHidden());
        QCOMPARE(window->geometry(), QRect(0, 0, 320, 240));
        QCOMPARE(window->minimumSize(), QSize(320, 240));
        QCOMPARE(window->maximumSize(), QSize(320, 240));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->libraryPath(), FileStorage::instance()->applicationDir());
        QCOMPARE(window->confFilePath(), FileStorage::instance()->confFile());
        QCOMPARE(window->dataPath(), FileStorage::instance()->engineeringFile());
        QCOMPARE(window->fbLibraries(), FileStorage::instance()->blockLibraryList());
        QCOMPARE(window->fbLibraries(), (QStringList{"BlocksA", "BlocksB"}));
        QCOMPARE(window->hmiLibraries(), QStringList{"ControlsX"});
        QCOMPARE(window->ident(), 1);
        QCOMPARE(window->processId(), 4711);
        // init ran one cycle.
        QVERIFY(window->cycleCount() >= 1);
        QSignalSpy relayed(&controller, &HmiController::hmiCycleDone);
        window->cycle();
        QCOMPARE(relayed.size(), 1);
        QCOMPARE(relayed.at(0).at(0).value<QPixmap>().size(), QSize(320, 240));
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(!controller.hmiWindow());
    }

    // With a parent the window keeps the geometry and flags it has; shown
    // without the hide flag.
    void withParent()
    {
        RuntimeTestFolders folders;
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              "[Info]\n[Simulation]\nListenAddress=" + privateAddress().toLatin1() + "\nPortOffset="
                                  + QByteArray::number(freeOffset(privateAddress())) + "\n"));
        FileStorage::instance()->init(2);
        QWidget parent;
        parent.resize(400, 300);
        HmiController controller;
        controller.setParentWidget(&parent);
        controller.init(2, 0);
        HmiMainWindow2 *window = controller.hmiWindow();
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &parent);
        QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(window->minimumSize(), QSize(0, 0));
        QVERIFY(window->isVisibleTo(&parent));
    }

    // The whole device as the host loads it: the tool server (503 + offset)
    // and the device's register map (502 + offset) reach the window.
    void endToEnd()
    {
        RuntimeTestFolders folders;
        const QString address = privateAddress();
        const int offset = freeOffset(address);
        QVERIFY(offset > -502);
        QVERIFY(writeTestFile(folders.root() + "/bin/ZEB.conf",
                              "[Info]\n[Simulation]\nListenAddress=" + address.toLatin1() + "\nPortOffset="
                                  + QByteArray::number(offset) + "\n"));
        ISimRuntime *runtime = createSimRuntimeObject();
        QCOMPARE(runtime->init(1, nullptr, true), 1);
        QPointer<HmiMainWindow2> window = runtime->hmiWindow();
        QVERIFY(window);
        QVERIFY(runtime->runtimeController());
        const int toolPort = 503 + offset;
        const int devicePort = 502 + offset;

        // The display reaches the runtime's display server by the process id.
        QTRY_VERIFY(window->findChild<HmiLib2::HmiClient *>()->isConnected());
        QTRY_COMPARE(window->deviceState(), 6);
        // The display cycle runs and hands its pictures on.
        QSignalSpy pictures(window.data(), &HmiMainWindow2::cycleDone);
        QTRY_VERIFY(pictures.size() >= 2);
        QCOMPARE(pictures.last().at(0).value<QPixmap>().size(), QSize(320, 240));
        auto *controller = runtime->runtimeController();
        QSignalSpy keys(window.data(), &HmiMainWindow2::setKeyMask);
        QSignalSpy runtimeKeys(controller, &RuntimeController::keySim);

        bool ok = false;
        QString out = mbpollWrite(address, toolPort, {"6400", "0"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        const QString shot = QFileInfo(FileStorage::instance()->engineeringFile()).absolutePath() + "/screenshot.png";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(shot), 5000);
        QTRY_VERIFY(WindowTest::pilProbe(shot, 0, 0).startsWith(QLatin1String("PNG 320 240 ")));

        // The tool's key mask reaches the window and, directly, the runtime.
        out = mbpollWrite(address, toolPort, {"6401", "1", "2"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_COMPARE(keys.size(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 2);
        QCOMPARE(window->keyMask(), 2);
        QCOMPARE(runtimeKeys.size(), 1);
        QCOMPARE(runtimeKeys.at(0).at(0).toInt(), 2);
        // The same through the device's own register map, in its guarded frame.
        out = mbpollWrite(address, devicePort, deviceKeyFrame(4), &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_COMPARE(window->keyMask(), 4);

        // A touch pressed and released on a button of the display.
        auto *button = new QPushButton(QStringLiteral("B"), window);
        button->setGeometry(100, 100, 80, 40);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        out = mbpollWrite(address, toolPort, {"6402", "3", "120", "110", "1"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_VERIFY(button->isDown());
        out = mbpollWrite(address, toolPort, {"6402", "3", "120", "110", "0"}, &ok);
        QVERIFY2(ok, qPrintable(out));
        QTRY_COMPARE(clicked.size(), 1);
        QVERIFY(!button->isDown());

        runtime->shutdown();
        QTRY_VERIFY(!window);
    }
};

ZEB_TEST_CLASS(TestHmiWindowController)
#include "tst_windowcontroller.moc"
