/*
 * Drives the simulation screen's widgets with a real simulation host and project model over a fake
 * runtime, display window and controller. The tests check what arrives in the widgets, on the
 * clipboard and in the values that the fake runtime records. ScreenApp and CopyWindow supply the
 * two signals that the widgets connect to by name. The clipboard is also read by a separate
 * program, in a class of its own that another class starts on a virtual X server. Edition,
 * settings and language are global to the process, so cleanup functions put them back after each
 * test.
 */
#include "fakehmiwindow.h"
#include "fakeruntimecontroller.h"
#include "fakesimruntime.h"
#include "fieldbuscontainer.h"
#include "goldenpicture.h"
#include "iotableview.h"
#include "packeddib.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simulation.h"
#include "simulationpane.h"
#include "simulationparameter.h"
#include "simulationwidget.h"
#include "zebcommonlib.h"
#include "zebtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

// The application object as the simulation screen reaches it: the
// broadcast of the project model.
class ScreenApp : public QApplication
{
    Q_OBJECT

public:
    ScreenApp(int &argc, char **argv)
        : QApplication(argc, argv)
    {
    }

signals:
    // The widgets connect to this by its text form, so name and parameter type have to stay
    // setModel(ProjectModel*).
    void setModel(ProjectModel *model);
};

// The main window's Copy action.
class CopyWindow : public QMainWindow
{
    Q_OBJECT

signals:
    // Matched by name as well: the simulation widget connects its slot to actionCopy_triggered()
    // of the main frame.
    void actionCopy_triggered();
};

namespace {

// The simulated device behind a project model: stand-ins for the display
// window and the runtime controller, the real fieldbus simulation.
struct Device
{
    // The order matters: the runtime takes the addresses of window and controller, and the model
    // takes that of the host. Each is declared before its user and so destroyed after it.
    FakeHmiWindow window;
    FakeRuntimeController controller;
    FakeSimRuntime runtime{&window, &controller};
    Simulation host;
    ProjectModel model{&host};

    // The host has its runtime before a test can hand the model to a widget.
    Device() { host.useRuntime(&runtime); }
};

// The test picture: white, the top-left pixel red, the bottom-right blue.
QPixmap markedPicture(const QSize &size)
{
    // Different colours in opposite corners reveal a mirrored picture as well as swapped red and
    // blue.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(0, 0, 255));
    return QPixmap::fromImage(image);
}

// Reads with an explicit byte order, so the checks do not depend on the host's own. The caller
// keeps all four bytes within the array.
quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Reads the value column, 1, straight from the item model, so no painting or shown window is
// needed.
QVariant cell(SimulationParameter &table, int row, int role = Qt::EditRole)
{
    return table.itemModel()->data(table.itemModel()->index(row, 1), role);
}

// Writes under the edit role, so a changed value raises itemChanged and the table applies it to
// the simulation like a user's edit.
void setCell(SimulationParameter &table, int row, const QVariant &value)
{
    table.itemModel()->setData(table.itemModel()->index(row, 1), value, Qt::EditRole);
}

// Runs a peer while the event loop turns (this process owns the clipboard).
int runPeer(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    // Created before the start, so the finish cannot go unrecorded. Its wait turns the event loop,
    // through which this process answers the peer's clipboard requests.
    QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
    process.start(program, arguments);
    // The -1 covers a program that did not start within 5 seconds and one that did not end within
    // 10; either fails a comparison with exit code 0.
    if (!process.waitForStarted(5000) || !finished.wait(10000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

} // namespace

// Panel placement and the Copy action, mostly by calling the slots directly and once through the
// connected signals.
class TestSimulationWidget : public QObject
{
    Q_OBJECT

private slots:
    // The edition is a property of the application object. Left set, it would carry one row's
    // panel ratio into the next test.
    void cleanup() { qApp->setProperty("oemToolIdent", QVariant()); }
    void construction();
    void viewGeometry_data();
    void viewGeometry();
    void oneViewForTheRun();
    void withoutView();
    void broadcastsReachTheWidget();
    void copyPutsTheDisplayOnTheClipboard();
    void copyIgnored_data();
    void copyIgnored();
    void copyWithoutPictureEmptiesTheClipboard();
    void screenMatchesItsGolden();
};

void TestSimulationWidget::construction()
{
    SimulationWidget widget;
    QCOMPARE(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(widget.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(widget.minimumSize(), QSize(100, 100));
    QVERIFY(widget.autoFillBackground());
    // The constructor sets the colour once for QPalette::All, which must reach each of the three
    // groups.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(widget.palette().color(group, QPalette::Window), QColor(Qt::white));
    QVERIFY(!widget.view());
}

// The rectangles are the centred panel less 5 pixels on each side. At 600 x 400 the ratio 1:5
// gives 80 pixels from x = 260, so 265 to 334; 1:2 gives 200 pixels from x = 200, so 205 to 394.
void TestSimulationWidget::viewGeometry_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("view");
    QTest::newRow("ordinary 600x400") << QString() << QSize(600, 400) << QRect(QPoint(105, 5), QPoint(494, 394));
    QTest::newRow("ordinary tall") << QString() << QSize(300, 500) << QRect(QPoint(5, 105), QPoint(294, 394));
    QTest::newRow("Pnx 1:5") << QStringLiteral("ZEB-2281") << QSize(600, 400) << QRect(QPoint(265, 5), QPoint(334, 394));
    QTest::newRow("Q5 1:2") << QStringLiteral("ZEB-3372") << QSize(600, 400) << QRect(QPoint(205, 5), QPoint(394, 394));
    // One side of 10 is enough to collapse the panel, however long the other is; 11 is the first
    // size that leaves a pixel.
    QTest::newRow("10 wide") << QString() << QSize(10, 400) << QRect(0, 0, 0, 0);
    QTest::newRow("10 high") << QString() << QSize(400, 10) << QRect(0, 0, 0, 0);
    QTest::newRow("11 square") << QString() << QSize(11, 11) << QRect(5, 5, 1, 1);
}

void TestSimulationWidget::viewGeometry()
{
    QFETCH(QString, edition);
    QFETCH(QSize, size);
    QFETCH(QRect, view);
    // Has to be set before the panel is placed, as the ratio is asked for at each placement.
    if (!edition.isEmpty())
        qApp->setProperty("oemToolIdent", edition);
    Device device;
    SimulationWidget widget;
    // The widget's own minimum of 100 x 100 would keep the rows of 10 and 11 pixels from being
    // reached.
    widget.setMinimumSize(0, 0);
    widget.slotSetModel(&device.model);
    QVERIFY(widget.view());
    widget.resize(size);
    widget.show();
    // The window system may settle the size of a shown window late, hence the retries.
    QTRY_COMPARE(widget.size(), size);
    QCOMPARE(widget.view()->size(), view.size());
    // A collapsed panel only has its size set and keeps its position, so the full geometry is
    // compared for the other rows alone.
    if (!view.isEmpty())
        QCOMPARE(widget.view()->geometry(), view);
}

void TestSimulationWidget::oneViewForTheRun()
{
    Device device, second;
    SimulationWidget widget;
    widget.resize(600, 400);
    widget.slotSetModel(&device.model);
    // A guarded pointer: had the panel been deleted along the way, it would turn null and the
    // comparison below would fail.
    QPointer<QWidget> view = widget.view();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &widget);
    QVERIFY(!view->isHidden());
    // Laid out at once, before any resize.
    QCOMPARE(view->geometry(), QRect(QPoint(105, 5), QPoint(494, 394)));
    // Neither a null model nor another project's may replace the panel. The child count at the end
    // shows that no second one was made beside it.
    widget.slotSetModel(nullptr);
    widget.slotSetModel(&second.model);
    QCOMPARE(widget.view(), view.data());
    QCOMPARE(widget.findChildren<SimFrontView *>().size(), 1);
}

void TestSimulationWidget::withoutView()
{
    QTemporaryDir dir;
    FakeSimRuntime runtime(nullptr, nullptr);
    Simulation host;
    host.useRuntime(&runtime);
    // The path leads into a fresh, empty directory, so there is no panel library to load and the
    // simulation has no view to give.
    host.setPanelLibrary(dir.filePath(QStringLiteral("libSimPanel.so")));
    ProjectModel model(&host);
    SimulationWidget widget;
    widget.setObjectName(QStringLiteral("simulationView"));
    widget.slotSetModel(&model);
    QVERIFY(!widget.view());
    widget.resize(300, 300);
    widget.show();
    QVERIFY(widget.children().isEmpty());
    // Nothing is compared here: the call only has to return although there is no display window
    // behind the runtime.
    widget.on_actionCopy_triggered();
}

void TestSimulationWidget::broadcastsReachTheWidget()
{
    // Holds only while the test program runs on ScreenApp, which the end of the file sets.
    auto *app = qobject_cast<ScreenApp *>(qApp);
    QVERIFY(app);
    // Created before the widget, whose constructor asks for the main frame and connects to its
    // Copy signal.
    CopyWindow window;
    Device device;
    SimulationWidget widget(&window);
    // Copy acts only under this object name, so each test that expects a copy sets it.
    widget.setObjectName(QStringLiteral("simulationView"));
    window.setCentralWidget(&widget);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit app->setModel(&device.model);
    QVERIFY(widget.view());
    device.window.showScreen(markedPicture(QSize(320, 240)));
    // Emptied first, so the bitmap found below comes from this Copy and not from an earlier test.
    QGuiApplication::clipboard()->clear();
    emit window.actionCopy_triggered();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(QStringLiteral("image/bmp")));
    // Takes the widget, a local object, back out of the window's ownership before both are
    // destroyed.
    window.takeCentralWidget();
}

void TestSimulationWidget::copyPutsTheDisplayOnTheClipboard()
{
    Device device;
    SimulationWidget widget;
    widget.setObjectName(QStringLiteral("simulationView"));
    widget.slotSetModel(&device.model);
    widget.show();
    // 7 pixels make 21 colour bytes and 3 of padding, so the comparison below includes padded
    // rows.
    const QPixmap picture = markedPicture(QSize(7, 3));
    device.window.showScreen(picture);
    widget.on_actionCopy_triggered();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
    const QByteArray bmp = data->data(QStringLiteral("image/bmp"));
    // Shows that the clipboard carries the packer's bytes unchanged; whether those bytes are laid
    // out correctly is the matter of TestPackedDib.
    QCOMPARE(bmp, PackedDib::bmpFile(picture.toImage()));
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).pixel(0, 0), qRgb(255, 0, 0));
}

// Each row breaks one of Copy's three conditions, being shown, the object name and the model, and
// keeps the other two.
void TestSimulationWidget::copyIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("withModel");
    QTest::newRow("hidden") << QStringLiteral("simulationView") << false << true;
    QTest::newRow("diagram editor's") << QStringLiteral("simulationGraphicsPane") << true << true;
    QTest::newRow("no model") << QStringLiteral("simulationView") << true << false;
}

void TestSimulationWidget::copyIgnored()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(bool, withModel);
    Device device;
    SimulationWidget widget;
    widget.setObjectName(name);
    if (withModel)
        widget.slotSetModel(&device.model);
    if (shown)
        widget.show();
    device.window.showScreen(markedPicture(QSize(4, 4)));
    // This text must survive, because an ignored Copy returns before it clears the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    widget.on_actionCopy_triggered();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestSimulationWidget::copyWithoutPictureEmptiesTheClipboard()
{
    Device device;
    SimulationWidget widget;
    widget.setObjectName(QStringLiteral("simulationView"));
    widget.slotSetModel(&device.model);
    widget.show();
    // Here Copy passes its checks, since only the picture is absent: the old text goes, and
    // nothing takes its place.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    widget.on_actionCopy_triggered();
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!data || !data->hasImage());
}

// The simulation screen as the tool shows it: the panel at the widget's
// ratio, the device's screen in its display, the green LED lit.
void TestSimulationWidget::screenMatchesItsGolden()
{
    Device device;
    SimulationWidget widget;
    widget.setObjectName(QStringLiteral("simulationView"));
    // At ratio 1 this gives a centred square of 260, less the margins 250 x 250. A change of size
    // here needs a new golden picture.
    widget.resize(300, 260);
    widget.slotSetModel(&device.model);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Two rectangles of different size and colour, placed off centre, make a shifted, scaled or
    // mirrored display show up in the comparison.
    QImage screen(320, 240, QImage::Format_RGB32);
    screen.fill(QColor(20, 60, 120));
    QPainter painter(&screen);
    painter.fillRect(QRect(20, 20, 120, 60), QColor(240, 200, 40));
    painter.fillRect(QRect(180, 150, 100, 70), QColor(200, 40, 40));
    // Painting ends before the image is turned into a pixmap.
    painter.end();
    device.window.showScreen(QPixmap::fromImage(screen));
    device.controller.cycle(1);
    // Waits until the panel's model reports the green LED as checked, so the picture is not
    // grabbed before the controller's cycle has reached it.
    QTRY_VERIFY(qobject_cast<SimFrontView *>(widget.view())->model()->regionChecked(
        qobject_cast<SimFrontView *>(widget.view())->model()->regionIndex(QStringLiteral("LedGreen"))));
    QTemporaryDir out;
    // A failed QVERIFY2 returns from the function at once, so the directory with its output stays
    // for inspection; only a match reaches the line that switches removal on again.
    out.setAutoRemove(false);
    QString message;
    const bool same = ZebTest::matchesGolden(widget.grab().toImage(),
                                             QStringLiteral(ZEB_GOLDEN_DIR "/simulationscreen.png"), out.path(),
                                             &message);
    QVERIFY2(same, qPrintable(message));
    out.setAutoRemove(true);
}

// The bytes of the packed bitmap and of the file form, checked field by field.
class TestPackedDib : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void nothingToPack();
};

// The stride is three bytes a pixel rounded up to a multiple of 4: 1 pixel gives 3 and so 4, 2
// give 6 and so 8, 5 give 15 and so 16. Widths 4 and 320 come out even at 12 and 960 and need no
// padding.
void TestPackedDib::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stride");
    QTest::newRow("1x1") << QSize(1, 1) << 4;
    QTest::newRow("2x3") << QSize(2, 3) << 8;
    QTest::newRow("3x2") << QSize(3, 2) << 12;
    QTest::newRow("4x1") << QSize(4, 1) << 12;
    QTest::newRow("5x7") << QSize(5, 7) << 16;
    QTest::newRow("display") << QSize(320, 240) << 960;
}

void TestPackedDib::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, stride);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(qRgba(0, 255, 0, 0)); // alpha is dropped, colour kept
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QByteArray dib = PackedDib::fromImage(image);
    // The expected numbers are written out instead of taken from the class, so a changed constant
    // fails here.
    QCOMPARE(dib.size(), 40 + stride * size.height());
    QCOMPARE(le32(dib, 0), 40u);
    QCOMPARE(int(le32(dib, 4)), size.width());
    QCOMPARE(int(le32(dib, 8)), size.height());
    QCOMPARE(le16(dib, 12), quint16(1));
    QCOMPARE(le16(dib, 14), quint16(24));
    QCOMPARE(le32(dib, 16), 0u);
    QCOMPARE(int(le32(dib, 20)), stride * size.height());
    QCOMPARE(le32(dib, 24), 2953u);
    QCOMPARE(le32(dib, 28), 2953u);
    QCOMPARE(le32(dib, 32), 0u);
    QCOMPARE(le32(dib, 36), 0u);
    // The top-left pixel is in the last row stored, blue-green-red.
    const int top = 40 + stride * (size.height() - 1);
    // For 2x3 the last stored row starts at 40 + 8 * 2 = 56, and red reads as the bytes 0, 0, 255.
    QCOMPARE(dib.mid(top, 3), QByteArray("\x00\x00\xff", 3));
    // With several rows, offset 40 is the green bottom-left pixel. With a single row that place
    // holds the red one, so its neighbour three bytes on, at 43, is read. 1x1 has no green pixel
    // left and is skipped.
    if (size.height() > 1 || size.width() > 1) {
        const int other = size.height() > 1 ? 40 : 43;
        QCOMPARE(dib.mid(other, 3), QByteArray("\x00\xff\x00", 3));
    }
    // Padding bytes stay zero.
    for (int row = 0; row < size.height(); ++row)
        for (int at = 3 * size.width(); at < stride; ++at)
            QCOMPARE(dib.at(40 + row * stride + at), '\0');

    const QByteArray file = PackedDib::bmpFile(image);
    QCOMPARE(file.left(2), QByteArray("BM"));
    // The size field counts both headers: for 1x1 that is 14 + 40 + 4 = 58.
    QCOMPARE(int(le32(file, 2)), file.size());
    // The pixels start after both headers, 14 + 40.
    QCOMPARE(le32(file, 10), 54u);
    QCOMPARE(file.mid(14), dib);
}

void TestPackedDib::nothingToPack()
{
    // A null image must give no bytes at all, not a header without pixels.
    QVERIFY(PackedDib::fromImage(QImage()).isEmpty());
    QVERIFY(PackedDib::bmpFile(QImage()).isEmpty());
}

// The container's table: its kind, its place and how long it lives.
class TestFieldbusContainer : public QObject
{
    Q_OBJECT

private slots:
    void tablePerModel_data();
    void tablePerModel();
    void typeTakesEffectWithTheNextModel();
    void withoutTable();
};

void TestFieldbusContainer::tablePerModel_data()
{
    QTest::addColumn<bool>("board");
    QTest::newRow("fieldbus") << false;
    QTest::newRow("board") << true;
}

void TestFieldbusContainer::tablePerModel()
{
    QFETCH(bool, board);
    Device device;
    FieldbusContainer container;
    QVERIFY(!container.isBoard());
    container.setIoType(board);
    container.resize(300, 200);
    container.show();
    // A null model before the first real one makes no table.
    container.slotSetModel(nullptr);
    QVERIFY(!container.table());
    container.slotSetModel(&device.model);
    QPointer<QWidget> first = container.table();
    auto *table = qobject_cast<IoTableView *>(first.data());
    QVERIFY(table);
    // Both kinds use the same view class, so the item model behind the view tells them apart.
    QCOMPARE(table->model(), board ? device.runtime.boardTable() : device.runtime.fieldbusTable());
    QCOMPARE(table->parentWidget(), &container);
    QVERIFY(table->isVisible());
    // QRect's corner points are inclusive: 300 x 200 ends at 299, 199.
    QCOMPARE(table->geometry(), QRect(QPoint(0, 0), QPoint(299, 199)));

    container.resize(500, 120);
    QTRY_COMPARE(table->geometry(), QRect(QPoint(0, 0), QPoint(499, 119)));

    // A new table with every model; the previous one goes.
    container.slotSetModel(&device.model);
    QVERIFY(container.table());
    QVERIFY(container.table() != table);
    QVERIFY(!first);
    QCOMPARE(container.findChildren<IoTableView *>().size(), 1);
    // A null model leaves the last table where it is.
    container.slotSetModel(nullptr);
    QVERIFY(container.table());
}

void TestFieldbusContainer::typeTakesEffectWithTheNextModel()
{
    Device device;
    FieldbusContainer container;
    container.slotSetModel(&device.model);
    // Changes the flag alone; the check below finds the fieldbus table still in place until a
    // model is set again.
    container.setIoType(true);
    auto *table = qobject_cast<IoTableView *>(container.table());
    QCOMPARE(table->model(), device.runtime.fieldbusTable());
    container.slotSetModel(&device.model);
    table = qobject_cast<IoTableView *>(container.table());
    QCOMPARE(table->model(), device.runtime.boardTable());
}

void TestFieldbusContainer::withoutTable()
{
    QTemporaryDir dir;
    FakeSimRuntime runtime(nullptr, nullptr);
    Simulation host;
    host.useRuntime(&runtime);
    host.setPanelLibrary(dir.filePath(QStringLiteral("libSimPanel.so")));
    ProjectModel model(&host);
    FieldbusContainer container;
    container.slotSetModel(&model);
    QVERIFY(!container.table());
    // The resize event has to cope without a table, and no placeholder child may appear either.
    container.resize(200, 200);
    container.show();
    QVERIFY(container.children().isEmpty());
}

// The control table: what it is built with, what a refresh reads and what an edit writes. The
// literal rows 0 to 3 are run time, run flag, speed and limit.
class TestSimulationParameter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void construction();
    void withoutTurbo();
    void timerStartsWithTheFirstBroadcast();
    void refresh_data();
    void refresh();
    void refreshOnlyWhenShownWithModel();
    void speed_data();
    void speed();
    void speedChosenInTheList();
    void limit_data();
    void limit();
    void invalidLimitRestoredByRefresh();
    void uncheckingActiveAppliesAll();
    void turboOffStillSetsTheInterval();
    void editsWithoutModel();
    void englishTexts();
};

void TestSimulationParameter::cleanup()
{
    // The setting and the translator outlive the tables, and cleanup runs after a failed test too,
    // so the next one starts with the speed row enabled and German texts.
    ZebCommonLib::setUserValue(QStringLiteral("Functionality"), QStringLiteral("EnableTurbo"), QStringLiteral("true"));
    SimulationPane::installTranslator(QStringLiteral("de"));
}

void TestSimulationParameter::construction()
{
    SimulationParameter table;
    QoxStandardItemModel *items = table.itemModel();
    // Qualified because the class has a data member named model, which hides the inherited
    // function.
    QCOMPARE(table.QTableView::model(), items);
    QCOMPARE(items->rowCount(), 4);
    QCOMPARE(items->columnCount(), 2);
    QCOMPARE(items->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(items->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    const QStringList names = {"Laufzeit", "Aktiv", "Geschwindigkeit", "Laufzeitbegrenzung"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(items->data(items->index(row, 0)).toString(), names.at(row));
        QVERIFY(!(items->flags(items->index(row, 0)) & Qt::ItemIsEditable));
        // Holds for large fonts as well, because the constructor lowers the least section size to
        // 20 where the font asks for more.
        QCOMPARE(table.rowHeight(row), 20);
    }
    QCOMPARE(table.columnWidth(0), 100);
    QCOMPARE(table.columnWidth(1), 100);
    QVERIFY(table.verticalHeader()->isHidden());
    QCOMPARE(table.selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(qobject_cast<QoxTableViewItemDelegate *>(table.itemDelegate()));

    // Value cells: run time read-only, the others editable on light yellow.
    QVERIFY(!(items->flags(items->index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(cell(table, 0, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    for (int row = 1; row < 4; ++row) {
        QVERIFY(items->flags(items->index(row, 1)) & Qt::ItemIsEditable);
        QCOMPARE(cell(table, row, Qt::BackgroundRole).value<QColor>(), QColor(0xff, 0xff, 0xc0));
    }
    QVERIFY(items->flags(items->index(1, 1)) & Qt::ItemIsUserCheckable);
    QCOMPARE(cell(table, 1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(cell(table, 1).toBool(), true);
    // The map leads from the text shown in the list to the number kept in the cell.
    const QVariantMap speeds = cell(table, 2, QoxTableViewItemDelegate::CodeMapRole).toMap();
    QCOMPARE(speeds.size(), 6);
    QCOMPARE(speeds.value("1:1").toInt(), 1);
    QCOMPARE(speeds.value("20:1").toInt(), 20);
    QCOMPARE(speeds.value("50:1").toInt(), 50);
    QCOMPARE(cell(table, 2).toInt(), 1);
    QCOMPARE(cell(table, 3).toString(), QStringLiteral("00:00:00"));
    QVERIFY(!table.isRowHidden(2));
    QCOMPARE(table.refreshTimer()->interval(), 1000);
    QVERIFY(!table.refreshTimer()->isActive());
    // Without a parent the timer is deleted by the table's destructor alone.
    QVERIFY(!table.refreshTimer()->parent());
}

void TestSimulationParameter::withoutTurbo()
{
    // Set before the table is built, as the setting is asked for in the constructor. Here "0"
    // counts as off; turboOffStillSetsTheInterval uses "false".
    ZebCommonLib::setUserValue(QStringLiteral("Functionality"), QStringLiteral("EnableTurbo"), QStringLiteral("0"));
    SimulationParameter table;
    QVERIFY(table.isRowHidden(2));
}

void TestSimulationParameter::timerStartsWithTheFirstBroadcast()
{
    SimulationParameter table;
    // Null is enough: starting the timer does not depend on what was broadcast.
    table.slotSetModel(nullptr);
    QVERIFY(table.refreshTimer()->isActive());
}

void TestSimulationParameter::refresh_data()
{
    QTest::addColumn<qint64>("runMs");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("runText");
    QTest::addColumn<QString>("limitText");
    QTest::newRow("start") << qint64(0) << 0 << true << "00:00:00" << "00:00:00";
    QTest::newRow("limit 1:30") << qint64(61000) << 5400000 << false << "00:01:01" << "01:30:00";
    QTest::newRow("past a day") << qint64(90061000) << 0 << true << "01:01:01" << "00:00:00";
    // 25 days are 2160000000 ms, more than a 32-bit int holds, hence the qint64 factor. The
    // 3723000 left over read 01:02:03, and the limit lies one second short of a full day.
    QTest::newRow("past 25 days") << qint64(25) * 86400000 + 3723000 << 86399000 << true << "01:02:03" << "23:59:59";
}

void TestSimulationParameter::refresh()
{
    QFETCH(qint64, runMs);
    QFETCH(int, limitMs);
    QFETCH(bool, running);
    QFETCH(QString, runText);
    QFETCH(QString, limitText);
    Device device;
    device.runtime.runMs = runMs;
    device.runtime.limitMs = limitMs;
    device.runtime.running = running;
    SimulationParameter table;
    // A refresh fills the cells only for a shown table with a model.
    table.show();
    table.slotSetModel(&device.model);
    QSignalSpy timeout(table.refreshTimer(), &QTimer::timeout);
    // Waits for the real one-second timer, with time to spare. The table connected its slot before
    // the spy did, so the cells are filled when the wait ends.
    QVERIFY(timeout.wait(3000));
    QCOMPARE(cell(table, 0).toString(), runText);
    QCOMPARE(cell(table, 1).toBool(), running);
    QCOMPARE(cell(table, 1, Qt::CheckStateRole).toInt(), int(running ? Qt::Checked : Qt::Unchecked));
    QCOMPARE(cell(table, 3).toString(), limitText);
    QVERIFY(table.horizontalHeader()->stretchLastSection());
    // Nothing read went back to the device.
    QCOMPARE(device.runtime.setRunningCalls, 0);
    QCOMPARE(device.runtime.setCycleTimeCalls, 0);
    QCOMPARE(device.runtime.setRunLimitCalls, 0);
}

void TestSimulationParameter::refreshOnlyWhenShownWithModel()
{
    Device device;
    device.runtime.runMs = 5000;
    SimulationParameter hidden;
    hidden.slotSetModel(&device.model);
    QSignalSpy hiddenTimeout(hidden.refreshTimer(), &QTimer::timeout);
    QVERIFY(hiddenTimeout.wait(3000));
    // A refresh would have written 00:00:05; the empty cell shows that a hidden table is passed
    // over.
    QCOMPARE(cell(hidden, 0).toString(), QString());
    // The column is stretched before the visibility check, so this also proves that the tick
    // arrived.
    QVERIFY(hidden.horizontalHeader()->stretchLastSection());

    SimulationParameter withoutModel;
    withoutModel.show();
    // The broadcast starts the timer, yet its ticks find no model to read from.
    withoutModel.slotSetModel(nullptr);
    QSignalSpy timeout(withoutModel.refreshTimer(), &QTimer::timeout);
    QVERIFY(timeout.wait(3000));
    QCOMPARE(cell(withoutModel, 0).toString(), QString());
}

void TestSimulationParameter::speed_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("interval");
    QTest::newRow("1:1") << QVariant(QStringLiteral("1")) << 100;
    QTest::newRow("2:1") << QVariant(QStringLiteral("2")) << 50;
    QTest::newRow("5:1") << QVariant(QStringLiteral("5")) << 20;
    QTest::newRow("10:1") << QVariant(QStringLiteral("10")) << 10;
    QTest::newRow("20:1") << QVariant(QStringLiteral("20")) << 5;
    QTest::newRow("50:1") << QVariant(QStringLiteral("50")) << 2;
    // Text and number must give the same interval, since the cell is read with toInt: 100 / 20 =
    // 5.
    QTest::newRow("number") << QVariant(20) << 5;
}

void TestSimulationParameter::speed()
{
    QFETCH(QVariant, value);
    QFETCH(int, interval);
    Device device;
    // No speed yields -1, so a match cannot come from the starting value.
    device.runtime.cycleMs = -1;
    SimulationParameter table;
    table.slotSetModel(&device.model);
    setCell(table, 2, value);
    QCOMPARE(device.runtime.cycleMs, interval);
}

void TestSimulationParameter::speedChosenInTheList()
{
    Device device;
    SimulationParameter table;
    table.slotSetModel(&device.model);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // One click on the cell opens the list.
    const QModelIndex speed = table.itemModel()->index(2, 1);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, table.visualRect(speed).center());
    auto *combo = table.findChild<QComboBox *>();
    QVERIFY(combo);
    // The list does not follow the map's order: as text "10:1" sorts before "1:1", yet "1:1" is
    // expected first and "50:1" last.
    QCOMPARE(combo->itemText(0), QStringLiteral("1:1"));
    QCOMPARE(combo->itemText(5), QStringLiteral("50:1"));
    // The choice must be applied at once, while the list is still open as an editor; the second
    // one shows that the way back to 1:1 works from the same editor.
    combo->setCurrentIndex(combo->findText(QStringLiteral("20:1")));
    QCOMPARE(device.runtime.cycleMs, 5);
    combo->setCurrentIndex(combo->findText(QStringLiteral("1:1")));
    QCOMPARE(device.runtime.cycleMs, 100);
}

void TestSimulationParameter::limit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::newRow("01:30:00") << QStringLiteral("01:30:00") << 5400000;
    QTest::newRow("00:00:00") << QStringLiteral("00:00:00") << 0;
    QTest::newRow("23:59:59") << QStringLiteral("23:59:59") << 86399000;
    // From here on -7, the value planted by the test, means that the text was refused and no limit
    // was set. 24:00:00 belongs here because the last time of day is just before it.
    QTest::newRow("1:30") << QStringLiteral("1:30") << -7;
    QTest::newRow("24:00:00") << QStringLiteral("24:00:00") << -7;
    QTest::newRow("text") << QStringLiteral("bald") << -7;
    QTest::newRow("empty") << QString() << -7;
    QTest::newRow("negative") << QStringLiteral("-1:00:00") << -7;
}

void TestSimulationParameter::limit()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    Device device;
    SimulationParameter table;
    table.slotSetModel(&device.model);
    // An unchanged cell reports no change: start from another text.
    setCell(table, 3, QStringLiteral("?"));
    // Planted after the edit above. A refused text then shows as -7 left in place, and 00:00:00 as
    // a real write of 0.
    device.runtime.limitMs = -7;
    setCell(table, 3, text);
    QCOMPARE(device.runtime.limitMs, limit);
}

void TestSimulationParameter::invalidLimitRestoredByRefresh()
{
    Device device;
    device.runtime.limitMs = 5400000;
    SimulationParameter table;
    table.show();
    table.slotSetModel(&device.model);
    // Too short for a time, so the device keeps its 5400000 ms. The next tick writes that limit
    // over the text, as 01:30:00.
    setCell(table, 3, QStringLiteral("1:30"));
    QCOMPARE(device.runtime.limitMs, 5400000);
    QSignalSpy timeout(table.refreshTimer(), &QTimer::timeout);
    QVERIFY(timeout.wait(3000));
    QCOMPARE(cell(table, 3).toString(), QStringLiteral("01:30:00"));
}

void TestSimulationParameter::uncheckingActiveAppliesAll()
{
    Device device;
    SimulationParameter table;
    table.slotSetModel(&device.model);
    setCell(table, 2, QStringLiteral("10"));
    setCell(table, 3, QStringLiteral("00:10:00"));
    // Wipes what the two edits above have sent, so the values checked below come from the
    // unchecking alone.
    device.runtime.cycleMs = -1;
    device.runtime.limitMs = -1;
    // As the check box does it.
    table.itemModel()->setData(table.itemModel()->index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(device.runtime.running, false);
    QCOMPARE(device.runtime.cycleMs, 10);
    QCOMPARE(device.runtime.limitMs, 600000);
}

void TestSimulationParameter::turboOffStillSetsTheInterval()
{
    ZebCommonLib::setUserValue(QStringLiteral("Functionality"), QStringLiteral("EnableTurbo"), QStringLiteral("false"));
    Device device;
    device.runtime.cycleMs = -1;
    SimulationParameter table;
    QVERIFY(table.isRowHidden(2));
    table.slotSetModel(&device.model);
    // The edit of the limit sends the hidden speed along: the cell still holds 1, hence the
    // interval of 100.
    setCell(table, 3, QStringLiteral("00:00:05"));
    QCOMPARE(device.runtime.cycleMs, 100);
    QCOMPARE(device.runtime.limitMs, 5000);
}

void TestSimulationParameter::editsWithoutModel()
{
    Device device;
    SimulationParameter table;
    // This edit meets a table without any broadcast, the later one a table that was given null.
    // Neither has a simulation to write to.
    setCell(table, 2, QStringLiteral("5"));
    table.slotSetModel(nullptr);
    setCell(table, 3, QStringLiteral("00:00:05"));
    QCOMPARE(device.runtime.setCycleTimeCalls, 0);
    QCOMPARE(device.runtime.setRunLimitCalls, 0);
}

void TestSimulationParameter::englishTexts()
{
    QVERIFY(SimulationPane::installTranslator(QStringLiteral("en")));
    // Texts are translated while the table is built, so the catalogue must be in place first, and
    // a change of language needs a new table.
    SimulationParameter english;
    QoxStandardItemModel *items = english.itemModel();
    QCOMPARE(items->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(items->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QStringList names;
    for (int row = 0; row < 4; ++row)
        names << items->data(items->index(row, 0)).toString();
    QCOMPARE(names, QStringList({"Runtime", "Active", "Speed", "Runtime limit"}));
    // Without the English catalogue tr falls back on the source texts, which are German.
    QVERIFY(SimulationPane::installTranslator(QStringLiteral("de")));
    SimulationParameter german;
    QCOMPARE(german.itemModel()->data(german.itemModel()->index(3, 0)).toString(),
             QStringLiteral("Laufzeitbegrenzung"));
}

// The Copy action against xclip and an independent bitmap reader, on a
// private X server.
class TestSimulationCopyPeer : public QObject
{
    Q_OBJECT

private slots:
    void copyReachesXclip()
    {
        // Keeps the test off an ordinary desktop, whose clipboard it would overwrite.
        QVERIFY(ZebTest::onXvfb());
        const QString xclip = ZebTest::requireProgram(QStringLiteral("xclip"));
        Device device;
        SimulationWidget widget;
        widget.setObjectName(QStringLiteral("simulationView"));
        widget.slotSetModel(&device.model);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        device.window.showScreen(markedPicture(QSize(7, 5)));
        widget.on_actionCopy_triggered();

        QByteArray targets;
        // TARGETS asks the clipboard's owner which formats it offers. The widget sets image/bmp
        // itself, while image/png is offered by Qt on the strength of the image data.
        QCOMPARE(runPeer(xclip, {"-selection", "clipboard", "-t", "TARGETS", "-o"}, &targets), 0);
        const QList<QByteArray> listed = targets.split('\n');
        QVERIFY2(listed.contains("image/bmp"), targets.constData());
        QVERIFY2(listed.contains("image/png"), targets.constData());

        QByteArray bmp;
        QCOMPARE(runPeer(xclip, {"-selection", "clipboard", "-t", "image/bmp", "-o"}, &bmp), 0);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("display.bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bmp);
        // Closed before the reader starts, so that no bytes are left in the buffer.
        file.close();
        int exitCode = 0;
        const QString fields = ZebTest::peerOutput(ZebTest::systemPython(),
                                                   {QStringLiteral(ZEB_DIB_PEER), file.fileName()}, &exitCode);
        QCOMPARE(exitCode, 0);
        // A row of 7 pixels takes 24 bytes, 21 of colour and 3 of padding, and 5 rows make 120.
        // The file is 174 bytes long, with the pixels from offset 54. The corners, read as red,
        // green, blue, prove the row order and the channel order together.
        QCOMPARE(fields, QStringLiteral("file %1 54\n"
                                        "header 40 7 5 1 24 0 120 2953 2953 0 0\n"
                                        "stride 24\n"
                                        "corner top-left 255 0 0\n"
                                        "corner top-right 255 255 255\n"
                                        "corner bottom-left 255 255 255\n"
                                        "corner bottom-right 0 0 255\n")
                             .arg(54 + 120));
    }
};

class TestSimulationCopyOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    // Hands the peer class to the Xvfb runner by name, so the text has to match the class
    // registered below.
    void xclip() { QVERIFY(ZebTest::runOnXvfb(QStringLiteral("TestSimulationCopyPeer"))); }
};

// ScreenApp takes the place of a plain QApplication because the widgets connect to setModel on the
// application object. The moc output is included at the end, as it needs the full definitions of
// the Q_OBJECT classes above.
ZEB_TEST_APPLICATION(ScreenApp)
ZEB_TEST_CLASS(TestSimulationWidget)
ZEB_TEST_CLASS(TestPackedDib)
ZEB_TEST_CLASS(TestFieldbusContainer)
ZEB_TEST_CLASS(TestSimulationParameter)
ZEB_NAMED_TEST_CLASS(TestSimulationCopyPeer)
ZEB_TEST_CLASS(TestSimulationCopyOnXvfb)
#include "tst_simulationpane.moc"
