/*
 * Tests the panel object that ties together a panel file, its views, the displays in them, the HMI
 * window and the simulation runtime. Typically a test loads a resource, creates views through the
 * panel and attaches displays; key presses in a view then reach the window as a mask, window
 * pictures reach the displays, and masks from the controller's thread come back as LED regions.
 * Fakes take the place of window, controller and runtime. The last tests cover the two I/O tables,
 * which show models provided by the runtime and follow configuration changes.
 */
#include "fakehmiwindow.h"
#include "fakeruntimecontroller.h"
#include "fakesimruntime.h"
#include "fieldbussimruntime.h"
#include "iotableview.h"
#include "simfrontdisplay.h"
#include "simfrontmodel.h"
#include "simfrontview.h"
#include "simpanel.h"
#include "tableitemmodel.h"
#include "testpanel.h"
#include "zebtest.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// One of the files that resourcesHoldTheWiredRegions() checks, so the region names used below are
// known to be in it.
const QString PanelResource = QStringLiteral(":/SimPanel/data/res/FrntQuelb-02.smf");

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }
};

QPixmap screen(const QColor &colour)
{
    QPixmap pixmap(320, 240);
    pixmap.fill(colour);
    return pixmap;
}

// A view at the panel's own size, so that view and picture coordinates agree.
SimFrontView *shownView(SimPanel &panel, QWidget *parent)
{
    // The view is sized but not shown. Without a parent it belongs to the caller, who has to
    // delete it.
    SimFrontView *view = panel.createView(parent);
    view->resize(panel.frontModel()->mainPixmap().size());
    return view;
}

// The result is in picture coordinates and fits a view only at the picture's size, as shownView()
// makes it. The region has to exist, since the index is used without a check.
QPoint centreOf(SimPanel &panel, const QString &region)
{
    return panel.frontModel()->regionRect(panel.frontModel()->regionIndex(region)).center();
}

} // namespace

class TestSimPanelObject : public QObject
{
    Q_OBJECT

private slots:
    void exportedUnmangled();
    void resourcesHoldTheWiredRegions_data();
    void resourcesHoldTheWiredRegions();
    void frontRect();
    void loadFailureKeepsTheModel();
    void checkedRegions_data();
    void checkedRegions();
    void ledRepaintsEveryView();
    void keyHeldByMouseOrKeyboard();
    void attachRefusesForeignViewsAndRegions();
    void attachWiresWindowAndRuntime();
    void secondDisplayAddsConnections();
    void attachWithoutWindowOrRuntime();
    void displayPixmapIsTheFirstDisplays();
    void tables();
    void tablesFollowTheConfiguration();
    void tablesWithoutRuntime();
};

void TestSimPanelObject::exportedUnmangled()
{
    const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/libSimPanel.so");
    // A C++ mangled name would not match: the plain name is what a loader can look up at run time.
    QVERIFY(ZebTest::definedExports(library).contains(QStringLiteral("createSimPanelObject")));
    ISimPanel *object = createSimPanelObject();
    QVERIFY(object);
    QVERIFY(object->frontRect().isNull());
    QVERIFY(object->displayPixmap().isNull());
    object->reserved();
    // Deleted as the concrete type, so its destructor runs without relying on a virtual one in the
    // interface.
    delete static_cast<SimPanel *>(object);
}

void TestSimPanelObject::resourcesHoldTheWiredRegions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("aspect");
    for (const char *name : {"FrntQuelb.small.smf", "FrntQuelb-02.smf", "FrntZulvak.smf", "FrntVarnel.smf"})
        QTest::newRow(name) << QString::fromLatin1(name) << 1.0;
    QTest::newRow("FrntPnx.smf") << QStringLiteral("FrntPnx.smf") << 0.2;
}

void TestSimPanelObject::resourcesHoldTheWiredRegions()
{
    QFETCH(QString, file);
    QFETCH(double, aspect);
    SimPanel panel;
    QVERIFY(panel.load(QStringLiteral(":/SimPanel/data/res/") + file));
    const QRect front = panel.frontRect();
    QCOMPARE(double(front.width()) / front.height(), aspect);
    SimFrontModel *model = panel.frontModel();
    // The number is the key code; 0 marks a region without one, for which the loop expects type 0
    // instead of 1.
    const QList<QPair<QString, int>> regions = {
        {"Display", 0}, {"KeyLeft", Qt::Key_Left}, {"KeyUp", Qt::Key_Up}, {"KeyDown", Qt::Key_Down},
        {"KeyRight", Qt::Key_Right}, {"LedRed", 0}, {"LedGreen", 0}};
    for (const auto &region : regions) {
        const int index = model->regionIndex(region.first);
        QVERIFY2(index >= 0, qPrintable(region.first));
        QVERIFY(front.contains(model->regionRect(index)));
        QCOMPARE(model->regionType(index), region.second ? 1 : 0);
        if (region.second)
            QCOMPARE(model->regionKey(index), region.second);
    }
    // The display region shows a 4:3 screen (one pixel larger each way).
    const QRect display = model->regionRect(model->regionIndex(QStringLiteral("Display")));
    // The extra pixel is taken off first: a region of 321 x 241 would give 320 * 3 = 960 and 240 *
    // 4 = 960.
    QCOMPARE((display.width() - 1) * 3, (display.height() - 1) * 4);
}

void TestSimPanelObject::frontRect()
{
    QTemporaryDir dir;
    SimFrontModel model;
    QImage picture(400, 600, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    model.setMainImage(picture);
    model.setMaskImage(picture);
    const QString path = dir.filePath(QStringLiteral("tall.smf"));
    QVERIFY(model.save(path));

    SimPanel panel;
    QVERIFY(panel.frontRect().isNull());
    QVERIFY(panel.load(path));
    // A QRect built from two points includes both corners, so (399, 599) makes it 400 x 600.
    QCOMPARE(panel.frontRect(), QRect(QPoint(0, 0), QPoint(399, 599)));
}

void TestSimPanelObject::loadFailureKeepsTheModel()
{
    QTemporaryDir dir;
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    const QRect before = panel.frontRect();
    // The new temporary directory is empty, so this file cannot exist. The panel must keep what it
    // loaded before.
    QVERIFY(!panel.load(dir.filePath(QStringLiteral("missing.smf"))));
    QCOMPARE(panel.frontRect(), before);
    QVERIFY(panel.frontModel()->regionIndex(QStringLiteral("Display")) >= 0);
}

void TestSimPanelObject::checkedRegions_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("known");
    QTest::newRow("LedRed") << QStringLiteral("LedRed") << true;
    QTest::newRow("key") << QStringLiteral("KeyUp") << true;
    QTest::newRow("unknown") << QStringLiteral("LedBlue") << false;
    // Region names are case-sensitive.
    QTest::newRow("other case") << QStringLiteral("ledred") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSimPanelObject::checkedRegions()
{
    QFETCH(QString, region);
    QFETCH(bool, known);
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QCOMPARE(panel.setChecked(region, true), known);
    // A known region now reads as set, an unknown one as not set, so in both cases the result
    // equals known.
    QCOMPARE(panel.isChecked(region), known);
    QCOMPARE(panel.setChecked(region, false), known);
    QVERIFY(!panel.isChecked(region));
}

void TestSimPanelObject::ledRepaintsEveryView()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *first = shownView(panel, &top);
    SimFrontView *second = shownView(panel, nullptr);
    // Qt treats the window as visible without putting it on the screen, which is why only the
    // other window is waited for.
    second->setAttribute(Qt::WA_DontShowOnScreen);
    top.resize(first->size());
    top.show();
    second->show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    PaintCounter firstPaints, secondPaints;
    first->installEventFilter(&firstPaints);
    second->installEventFilter(&secondPaints);
    const QPoint led = centreOf(panel, QStringLiteral("LedRed"));
    const QRgb dark = first->grab().toImage().pixel(led);

    QVERIFY(panel.setChecked(QStringLiteral("LedRed"), true));
    QTRY_VERIFY(firstPaints.paints > 0 && secondPaints.paints > 0);
    const QRgb lit = first->grab().toImage().pixel(led);
    // The exact colour depends on the panel picture, so only more red is asked for. The two views
    // have the same size, so their pixels must agree exactly.
    QVERIFY(qRed(lit) > qRed(dark));
    QCOMPARE(second->grab().toImage().pixel(led), lit);
    delete second;
}

void TestSimPanelObject::keyHeldByMouseOrKeyboard()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *view = shownView(panel, &top);
    top.show();
    const QPoint key = centreOf(panel, QStringLiteral("KeyLeft"));
    // Mouse and keyboard set the same kind of flag, and only for as long as the key is held.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, key);
    QVERIFY(panel.isChecked(QStringLiteral("KeyLeft")));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, key);
    QVERIFY(!panel.isChecked(QStringLiteral("KeyLeft")));
    QTest::keyPress(view, Qt::Key_Down);
    QVERIFY(panel.isChecked(QStringLiteral("KeyDown")));
    QTest::keyRelease(view, Qt::Key_Down);
    QVERIFY(!panel.isChecked(QStringLiteral("KeyDown")));
}

void TestSimPanelObject::attachRefusesForeignViewsAndRegions()
{
    SimPanel panel, other;
    QVERIFY(panel.load(PanelResource));
    QVERIFY(other.load(PanelResource));
    QWidget top;
    SimFrontView *own = panel.createView(&top);
    // Comes from a panel with the same file, so its regions match; it is refused because another
    // panel created it.
    SimFrontView *foreign = other.createView(&top);
    FakeHmiWindow window;
    QVERIFY(!panel.attachDisplay(QStringLiteral("Display"), foreign, &window, nullptr));
    QVERIFY(!panel.attachDisplay(QStringLiteral("display"), own, &window, nullptr));
    QVERIFY(!panel.attachDisplay(QStringLiteral("Display"), nullptr, &window, nullptr));
    // A refused call must leave nothing behind in the view.
    QVERIFY(own->findChildren<SimFrontDisplay *>().isEmpty());
    // Nothing connected: a key on the panel reaches no window.
    QTest::keyPress(own, Qt::Key_Up);
    QCOMPARE(window.keyCalls(), 0);
    QVERIFY(panel.displayPixmap().isNull());
}

void TestSimPanelObject::attachWiresWindowAndRuntime()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *view = shownView(panel, &top);
    top.show();
    FakeHmiWindow window;
    FakeRuntimeController controller;
    SimFrontDisplay *display = panel.attachDisplay(QStringLiteral("Display"), view, &window, &controller);
    QVERIFY(display);
    QCOMPARE(display->parentWidget(), view);
    QCOMPARE(display->targetWidget(), &window);

    window.showScreen(screen(Qt::darkCyan));
    QCOMPARE(display->screen().toImage().pixel(5, 5), QColor(Qt::darkCyan).rgb());
    // Each new picture and each new size is drawn anew, not the one before.
    QCOMPARE(display->grab().toImage().pixel(5, 5), QColor(Qt::darkCyan).rgb());
    window.showScreen(screen(Qt::darkMagenta));
    QCOMPARE(display->grab().toImage().pixel(5, 5), QColor(Qt::darkMagenta).rgb());
    const QPoint led = centreOf(panel, QStringLiteral("LedGreen"));
    const QRgb ledBefore = view->grab().toImage().pixel(led);
    view->resize(view->width() / 2, view->height() / 2);
    QCOMPARE(display->grab().size(), display->size());
    QCOMPARE(display->grab().toImage().pixel(display->width() - 1, display->height() - 1),
             QColor(Qt::darkMagenta).rgb());
    QVERIFY(view->grab().toImage().pixel(led / 2) != ledBefore
            || view->grab().toImage().pixel(led) != ledBefore);
    view->resize(view->width() * 2, view->height() * 2);
    // Back at the first size the LED pixel has to be the very same, so shrinking must not cost the
    // picture any detail.
    QCOMPARE(view->grab().toImage().pixel(led), ledBefore);

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centreOf(panel, QStringLiteral("KeyUp")));
    // A click makes two calls, one for the press and one for the release.
    QCOMPARE(window.keyCalls(), 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centreOf(panel, QStringLiteral("KeyRight")));
    // The mask holds the keys that are down now; KeyUp is released, so KeyRight's bit 1 stands
    // alone.
    QCOMPARE(window.keyMask(), 1);
    QTest::keyPress(view, Qt::Key_Left);
    // KeyLeft adds its bit 8 to the held KeyRight: 1 | 8 = 9.
    QCOMPARE(window.keyMask(), 1 | 8);

    // The controller's masks come from its own thread, queued.
    controller.cycle(3);
    QTRY_VERIFY(panel.isChecked(QStringLiteral("LedRed")) && panel.isChecked(QStringLiteral("LedGreen")));
    // Both LEDs go off first, so LedRed has to be switched on by the mask 2 and is not left over
    // from 3. Taken together the masks show bit 2 for LedRed and bit 1 for LedGreen.
    controller.cycle(0);
    QTRY_VERIFY(!panel.isChecked(QStringLiteral("LedRed")) && !panel.isChecked(QStringLiteral("LedGreen")));
    controller.cycle(2);
    QTRY_VERIFY(panel.isChecked(QStringLiteral("LedRed")));
    QVERIFY(!panel.isChecked(QStringLiteral("LedGreen")));
}

void TestSimPanelObject::secondDisplayAddsConnections()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *view = shownView(panel, &top);
    FakeHmiWindow window;
    SimFrontDisplay *first = panel.attachDisplay(QStringLiteral("Display"), view, &window, nullptr);
    SimFrontDisplay *second = panel.attachDisplay(QStringLiteral("Display"), view, &window, nullptr);
    QVERIFY(first && second && first != second);
    QTest::keyPress(view, Qt::Key_Up);
    // One press, two calls: each attachDisplay() connects the view's keys to the window again,
    // even if view and window are the same.
    QCOMPARE(window.keyCalls(), 2);
    window.showScreen(screen(Qt::red));
    QCOMPARE(second->screen().toImage().pixel(0, 0), QColor(Qt::red).rgb());
}

void TestSimPanelObject::attachWithoutWindowOrRuntime()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *view = shownView(panel, &top);
    SimFrontDisplay *display = panel.attachDisplay(QStringLiteral("Display"), view, nullptr, nullptr);
    QVERIFY(display);
    QCOMPARE(display->parentWidget(), view);
    QVERIFY(!display->targetWidget());
    // Without a window the key still sets its flag in the model; the window is only a further
    // listener.
    QTest::keyPress(view, Qt::Key_Up);
    QVERIFY(panel.isChecked(QStringLiteral("KeyUp")));
}

void TestSimPanelObject::displayPixmapIsTheFirstDisplays()
{
    SimPanel panel;
    QVERIFY(panel.load(PanelResource));
    QWidget top;
    SimFrontView *view = shownView(panel, &top);
    FakeHmiWindow window, otherWindow;
    QVERIFY(panel.attachDisplay(QStringLiteral("Display"), view, &window, nullptr));
    // The second display sits in another view and shows another window, so the green below can
    // come only from the first.
    QVERIFY(panel.attachDisplay(QStringLiteral("Display"), panel.createView(&top), &otherWindow, nullptr));
    window.showScreen(screen(Qt::green));
    otherWindow.showScreen(screen(Qt::blue));
    QCOMPARE(panel.displayPixmap().toImage().pixel(0, 0), QColor(Qt::green).rgb());
    // A first display that its view took along is forgotten, not read.
    delete view;
    // The second display still exists and shows blue, but it does not take the first one's place.
    QVERIFY(panel.displayPixmap().isNull());
}

void TestSimPanelObject::tables()
{
    SimPanel panel;
    FakeSimRuntime runtime(nullptr, nullptr);
    QWidget top;
    IoTableView *board = panel.createBoardTable(&runtime, &top);
    IoTableView *fieldbus = panel.createFieldbusTable(&runtime, &top);
    QCOMPARE(board->parentWidget(), &top);
    QCOMPARE(board->model(), runtime.boardTable());
    QCOMPARE(fieldbus->model(), runtime.fieldbusTable());
    for (IoTableView *table : {board, fieldbus}) {
        QCOMPARE(table->verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    }
    // Nothing is shown in this test, so isVisible() would be false for each header; isHidden()
    // tells whether one was hidden explicitly.
    QVERIFY(board->verticalHeader()->isHidden());
    QVERIFY(board->horizontalHeader()->isHidden());
    QVERIFY(!fieldbus->verticalHeader()->isHidden());
    QVERIFY(!fieldbus->horizontalHeader()->isHidden());
    // A new table per call; the previous one stays with its parent.
    IoTableView *again = panel.createBoardTable(&runtime, &top);
    QVERIFY(again != board);
    QCOMPARE(board->parentWidget(), &top);
}

void TestSimPanelObject::tablesFollowTheConfiguration()
{
    SimPanel panel;
    FakeSimRuntime runtime(nullptr, nullptr);
    QWidget top;
    IoTableView *fieldbus = panel.createFieldbusTable(&runtime, &top);
    IoTableView *board = panel.createBoardTable(&runtime, &top);
    TableItemModel *fieldbusItems = runtime.fieldbusTable();
    TableItemModel *boardItems = runtime.boardTable();
    const int rows = boardItems->rowCount();
    // A configuration as the fieldbus simulation would leave it: one module
    // column using 3 rows, a caption row spanning the board table.
    fieldbusItems->insertColumns(0, 1);
    fieldbusItems->setProperty("maxRows", 3);
    // The span starts in the first unused row and takes in rows 3 to 31.
    fieldbusItems->setData(fieldbusItems->index(3, 0), 29, TableItemModel::RowSpanRole);
    boardItems->insertRows(rows, 1);
    boardItems->setData(boardItems->index(rows, 0), 2, TableItemModel::ColumnSpanRole);
    // The tables take over hidden rows, heights and spans when the configuration change is
    // announced, so the call must come after the edits to the models.
    FakeSimRuntime::sharedFieldbus()->slotConfigChanged();

    // maxRows 3 leaves rows 0 to 2 in use; row 4 is past them and is hidden.
    QVERIFY(!fieldbus->isRowHidden(2));
    QCOMPARE(fieldbus->rowHeight(2), 20);
    QVERIFY(fieldbus->isRowHidden(4));
    QCOMPARE(fieldbus->rowSpan(3, 0), 29);
    QCOMPARE(board->columnSpan(rows, 0), 2);

    // Takes back what was inserted, since the fieldbus is shared beyond this runtime object, and
    // announces it again. With no rows in use even row 0 is hidden.
    fieldbusItems->removeColumns(0, 1);
    fieldbusItems->setProperty("maxRows", 0);
    boardItems->removeRows(rows, 1);
    FakeSimRuntime::sharedFieldbus()->slotConfigChanged();
    QVERIFY(fieldbus->isRowHidden(0));
}

void TestSimPanelObject::tablesWithoutRuntime()
{
    SimPanel panel;
    QWidget top;
    IoTableView *board = panel.createBoardTable(nullptr, &top);
    QVERIFY(board);
    // A null runtime is allowed: the table exists, it only has no model.
    QVERIFY(!board->model());
    QVERIFY(panel.createFieldbusTable(nullptr, &top));
}

ZEB_TEST_CLASS(TestSimPanelObject)
#include "tst_simpanelobject.moc"
