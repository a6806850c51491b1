/*
 * Runs the Simulation host against fakes of the device window, its controller and its runtime, and
 * checks which front panel it loads, what it logs and how clicks, lamps, the screen and the I/O
 * tables pass between panel and device. Fakes are declared before the host and the parent widget
 * after it, so the views are destroyed first, then the host, then what it points to. The tests
 * share one per-user panel file on disk: init() clears it beforehand, and UserPanel clears it
 * after the tests that write it.
 */
#include "fakehmiwindow.h"
#include "fakeruntimecontroller.h"
#include "fakesimruntime.h"
#include "isimpanel.h"
#include "iotableview.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simulation.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Creates the folder on the way, since QFile would not, so callers can write, link or make a pipe
// at the path at once.
QString userPanelPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/SimFrontend.smf");
}

// Removes the per-user panel file when the test ends.
struct UserPanel
{
    // Runs on leaving the test by any route, including the early return of a failed QVERIFY.
    ~UserPanel()
    {
        QFile::remove(userPanelPath());
        // QFile::remove() takes a file, a pipe or a link itself but not a directory, so the folder
        // case needs rmdir(). The call that does not apply just fails, and its result is ignored.
        QDir().rmdir(userPanelPath());
    }
};

// Saves a minimal panel with one region, "Display". The size must be at least 25x15, or the block
// painted below falls outside the mask.
bool writePanel(const QString &path, const QSize &size)
{
    SimFrontModel model;
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    QImage mask = picture;
    mask.fill(Qt::white);
    // The block covers x 5 to 24 and y 5 to 14, 20x10 pixels. Its colour ties it to the region
    // created from QColor(64, 0, 0) below, so both must change together.
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 25; ++x)
            mask.setPixel(x, y, qRgb(64, 0, 0));
    model.setMainImage(picture);
    model.setMaskImage(mask);
    const int row = model.createRegion(QColor(64, 0, 0));
    model.setRegionName(row, QStringLiteral("Display"));
    return model.save(path);
}

} // namespace

class TestSimulationScreenHost : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. A panel left by an aborted
    // run would otherwise be picked up by tests that expect the library's own.
    void init()
    {
        QFile::remove(userPanelPath());
        QDir().rmdir(userPanelPath());
    }

    void withoutPanelLibrary()
    {
        QTemporaryDir dir;
        FakeSimRuntime runtime(nullptr, nullptr);
        Simulation host;
        host.useRuntime(&runtime);
        // The temporary folder is empty, so this path names a library that does not exist.
        host.setPanelLibrary(dir.filePath(QStringLiteral("libSimPanel.so")));
        QSignalSpy log(&host, &Simulation::appendLogFile);
        QWidget parent;
        QVERIFY(!host.createSimulationView(&parent));
        QVERIFY(!host.createBoardTable(&parent));
        QVERIFY(!host.createFieldbusTable(&parent));
        QVERIFY(host.displayPixmap().isNull());
        // Three create calls failed but only one line was logged: the missing library is reported
        // once, not once per call.
        QCOMPARE(log.count(), 1);
        QVERIFY(log.at(0).at(0).toString().startsWith(QStringLiteral("### Simulation: no front panel (")));
        QVERIFY(parent.children().isEmpty());
    }

    void withoutDevice()
    {
        Simulation host; // never starts a device of its own
        QWidget parent;
        QVERIFY(!host.createSimulationView(&parent));
        QVERIFY(!host.createBoardTable(&parent));
        QVERIFY(!host.createFieldbusTable(&parent));
        // The panel library did load; what the create calls lacked was a runtime.
        QVERIFY(host.panel());
        QVERIFY(parent.children().isEmpty());
    }

    // The per-user panel that the application builds wins; a missing or
    // damaged one falls back to the library's own.
    void panelFile_data()
    {
        // userFile picks what panelFile() puts at the user path, front is the expected panel size
        // (60x50 for the written panel, 480x480 for the library's own), and warned says whether a
        // log line is due.
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QRect>("front");
        QTest::addColumn<bool>("warned");
        QTest::newRow("user panel") << QStringLiteral("panel") << QRect(0, 0, 60, 50) << false;
        // An empty name writes nothing; having no user panel is normal and gives no warning.
        QTest::newRow("none") << QString() << QRect(0, 0, 480, 480) << false;
        QTest::newRow("damaged") << QStringLiteral("damaged") << QRect(0, 0, 480, 480) << true;
        QTest::newRow("empty") << QStringLiteral("empty") << QRect(0, 0, 480, 480) << true;
        // Not a file: never opened (a pipe would block the start, a device
        // never ends).
        QTest::newRow("link to a device") << QStringLiteral("device") << QRect(0, 0, 480, 480) << true;
        QTest::newRow("pipe") << QStringLiteral("pipe") << QRect(0, 0, 480, 480) << true;
        QTest::newRow("folder") << QStringLiteral("folder") << QRect(0, 0, 480, 480) << true;
        QTest::newRow("dangling link") << QStringLiteral("dangling") << QRect(0, 0, 480, 480) << true;
    }

    void panelFile()
    {
        QFETCH(QString, userFile);
        QFETCH(QRect, front);
        QFETCH(bool, warned);
        UserPanel cleanup;
        const QString path = userPanelPath();
        if (userFile == QLatin1String("panel")) {
            QVERIFY(writePanel(path, QSize(60, 50)));
        } else if (userFile == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (userFile == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (userFile == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (userFile == QLatin1String("dangling")) {
            // The target is never created, so the link exists while opening it would fail.
            QVERIFY(QFile::link(path + QStringLiteral(".gone"), path));
        } else if (!userFile.isEmpty()) {
            // Starts from a complete panel and cuts it to nothing or to half its length, so only
            // the truncation makes it unusable.
            QVERIFY(writePanel(userPanelPath(), QSize(60, 50)));
            QFile file(userPanelPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(userFile == QLatin1String("empty") ? 0 : file.size() / 2));
        }
        FakeSimRuntime runtime(nullptr, nullptr);
        Simulation host;
        host.useRuntime(&runtime);
        QSignalSpy log(&host, &Simulation::appendLogFile);
        QWidget parent;
        QWidget *view = host.createSimulationView(&parent);
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), &parent);
        QCOMPARE(host.panel()->frontRect(), front);
        // The display sits in the panel's "Display" region either way.
        QCOMPARE(view->findChildren<QWidget *>().size(), 1);
        // An unusable per-user panel is named in the log, once.
        QCOMPARE(log.count(), warned ? 1 : 0);
        if (warned)
            QVERIFY(log.at(0).at(0).toString().contains(path));
        // A second view from the same host must work without repeating the warning.
        QVERIFY(host.createSimulationView(&parent));
        QCOMPARE(log.count(), warned ? 1 : 0);
    }

    // A per-user panel without the display region still shows, and the log
    // says why the device's display and keys are missing.
    void panelWithoutDisplay()
    {
        UserPanel cleanup;
        SimFrontModel model;
        QImage picture(QSize(40, 30), QImage::Format_ARGB32);
        picture.fill(Qt::gray);
        QImage mask = picture;
        mask.fill(Qt::white);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 25; ++x)
                mask.setPixel(x, y, qRgb(64, 0, 0));
        model.setMainImage(picture);
        model.setMaskImage(mask);
        // The region is called "Screen", so a lookup of "Display" finds nothing.
        model.setRegionName(model.createRegion(QColor(64, 0, 0)), QStringLiteral("Screen"));
        QVERIFY(model.save(userPanelPath()));

        FakeSimRuntime runtime(nullptr, nullptr);
        Simulation host;
        host.useRuntime(&runtime);
        QSignalSpy log(&host, &Simulation::appendLogFile);
        QWidget parent;
        QWidget *view = host.createSimulationView(&parent);
        QVERIFY(view);
        QCOMPARE(host.panel()->frontRect(), QRect(0, 0, 40, 30));
        QVERIFY(view->findChildren<QWidget *>().isEmpty());
        QCOMPARE(log.count(), 1);
        QVERIFY(log.at(0).at(0).toString().contains(QStringLiteral("Display")));
    }

    void wiredToTheDevice()
    {
        FakeHmiWindow window;
        FakeRuntimeController controller;
        FakeSimRuntime runtime(&window, &controller);
        Simulation host;
        host.useRuntime(&runtime);
        QWidget parent;
        auto *view = qobject_cast<SimFrontView *>(host.createSimulationView(&parent));
        QVERIFY(view);
        // At the picture's own size the scale factors are 1, so a region's picture coordinates can
        // serve as widget coordinates for the clicks.
        view->resize(view->model()->mainPixmap().size());
        // Qt holds back the resize event of a hidden widget until it is shown; without this the
        // view's scaler would have no target size yet.
        parent.show();

        // A click on a key region sets that key's bit in the window's mask.
        const QPoint up = view->model()->regionRect(view->model()->regionIndex(QStringLiteral("KeyUp"))).center();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(window.keyMask(), 4);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(window.keyMask(), 0);

        controller.cycle(3);
        // Polls while events are processed, as the lamps need not light within cycle() itself.
        // Once the red one is lit, the green one is checked directly.
        QTRY_VERIFY(host.panel()->isChecked(QStringLiteral("LedRed")));
        QVERIFY(host.panel()->isChecked(QStringLiteral("LedGreen")));

        QPixmap screen(320, 240);
        screen.fill(Qt::magenta);
        window.showScreen(screen);
        QCOMPARE(host.displayPixmap().toImage().pixel(10, 10), QColor(Qt::magenta).rgb());

        auto *board = qobject_cast<IoTableView *>(host.createBoardTable(&parent));
        auto *fieldbus = qobject_cast<IoTableView *>(host.createFieldbusTable(&parent));
        QVERIFY(board && fieldbus);
        // The tables must show the runtime's own model objects, not copies.
        QCOMPARE(board->model(), runtime.boardTable());
        QCOMPARE(fieldbus->model(), runtime.fieldbusTable());
        QCOMPARE(board->parentWidget(), &parent);
    }
};

ZEB_TEST_CLASS(TestSimulationScreenHost)
#include "tst_simulationscreenhost.moc"
