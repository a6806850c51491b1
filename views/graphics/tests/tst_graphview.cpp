#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphscene.h"
#include "graphtestproject.h"
#include "graphview.h"
#include "standinapp.h"

#include "debugmodel.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

namespace {

// A view of 400 x 300 on a test project, bound through the application.
struct ViewFixture
{
    ViewFixture()
    {
        view.resize(400, 300);
        emit app()->setModel(&project.model);
    }
    // The cast is unchecked: the test program must run with a StandInApp as its application
    // object.
    static StandInApp *app() { return static_cast<StandInApp *>(qApp); }
    GraphModelBlock *add(double x, double y, GraphModelBlock *page = nullptr)
    {
        // Without a page the block lands on the root page. Only the model changes here, not the
        // scene.
        return addTestBlock(project.model, page ? page : project.root, 135, "b", x, y);
    }
    GraphModelBlock *newPage()
    {
        auto page = new GraphModelBlock;
        page->type = 10000;
        page->parent = project.root;
        page->description = project.root->description;
        project.root->addBlock(page);
        return page;
    }
    // Measured from the viewport, independently of view.center(), so a test can tell the centre
    // the view reports from the one really on screen.
    QPointF shownCentre() const { return view.mapToScene(view.viewport()->rect().center()); }
    double scale() const { return view.transform().m11(); }

    // Declared before the view, so the view is destroyed first and the model outlives it.
    GraphTestProject project;
    GraphView view;
};

// Counts the keys that reach the scene.
class KeyProbe : public QGraphicsRectItem
{
public:
    KeyProbe()
        : QGraphicsRectItem(0, 0, 10, 10)
    {
        // Without this flag the scene refuses the item as focus item, and the count would stay 0
        // whatever the view did.
        setFlag(ItemIsFocusable);
    }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

void sendKey(GraphView &view, int key)
{
    // Only the plus key carries text. sendEvent delivers before it returns, so callers can check
    // the result at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Plus ? "+" : QString());
    QCoreApplication::sendEvent(&view, &press);
}

void sendWheel(GraphView &view, const QPoint &at, int delta)
{
    // Goes to the viewport, in viewport coordinates, because that is where a scroll area receives
    // wheel events. The turn is passed as the vertical angle delta, where 120 is one notch of a
    // usual wheel; the pixel delta stays null.
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
}

// Compares per axis and inclusively: with tolerance 2, a point off by (2, 2) still counts as near.
bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// QVERIFY2 prints no values of its own, so these helpers put them into the failure message.
QString text(const QPointF &p)
{
    return QString("(%1, %2)").arg(p.x()).arg(p.y());
}

QString text(const QRectF &r)
{
    return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestGraphView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadDejaVuSans()); }

    // The rows come in pairs on both sides of a limit: 25/26, 55/56, 105/106, 205/206 and 505/506.
    // Moving a limit by one pixel therefore fails a row.
    void gridByZoom_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("step");
        QTest::newRow("25: none") << 25 << 0;
        QTest::newRow("26: 50") << 26 << 50;
        QTest::newRow("55: 50") << 55 << 50;
        QTest::newRow("56: 20") << 56 << 20;
        QTest::newRow("105: 20") << 105 << 20;
        QTest::newRow("106: 10") << 106 << 10;
        QTest::newRow("205: 10") << 205 << 10;
        QTest::newRow("206: 5") << 206 << 5;
        QTest::newRow("505: 5") << 505 << 5;
        QTest::newRow("506: none") << 506 << 0;
    }
    void gridByZoom()
    {
        QFETCH(int, pixels);
        QFETCH(int, step);
        QCOMPARE(GraphView::gridStep(pixels), step);

        ViewFixture f;
        f.view.slotSetPage(f.project.root);
        // right - left + 1: the corners lie pixels - 1 apart.
        f.view.setTransform(QTransform::fromScale((pixels - 1) / 100.0, (pixels - 1) / 100.0));
        // For the row 26 the scale is 0.25, so 100 scene units span 25 pixels, and counting both
        // end pixels gives 26.
        QCOMPARE(f.view.gridPixels(), pixels);
        const QImage image = f.view.viewport()->grab().toImage();
        // The page has no blocks, so a pixel of another colour can only come from the grid.
        const QRgb background = qRgb(255, 255, 203);
        int dots = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dots += image.pixel(x, y) != background;
        // Compares two truth values: whether dots appear at all, not how many.
        QCOMPARE(dots > 0, step > 0);
        if (step) {
            // A dot sits on a multiple of the step.
            const QPoint origin = f.view.mapFromScene(QPointF(1000, 1000));
            // 1000 is a multiple of 50, 20, 10 and 5, so one point serves all rows with a grid. It
            // is also the middle of an empty page's area.
            QVERIFY(image.pixel(origin) != background);
        }
    }

    void wheelZoomsAboutTheCursor_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("scale");
        QTest::newRow("+120 zooms in") << 120 << 1.15;
        // Only a positive delta zooms in; 0 takes the same branch as a negative one. The factor
        // out is 1 / 1.15 = 0.8695..., so one step in and one step out cancel.
        QTest::newRow("0 zooms out") << 0 << 0.8695652173913044;
        QTest::newRow("-120 zooms out") << -120 << 0.8695652173913044;
    }
    void wheelZoomsAboutTheCursor()
    {
        QFETCH(int, delta);
        QFETCH(double, scale);
        ViewFixture f;
        // The two distant blocks make the area much larger than the view, which leaves room to
        // scroll while the cursor's point is held in place.
        f.add(0, 0);
        f.add(3000, 3000);
        f.view.slotSetPage(f.project.root);
        f.view.setCenter(QPointF(1500, 1500));
        // Deliberately off centre. The point lies about 100 pixels left of the middle; zooming in
        // about the middle would leave it 100 / 1.15 = 87 units away and shift it by 13, far
        // beyond the tolerance below.
        const QPoint at(100, 80);
        const QPointF before = f.view.mapToScene(at);
        sendWheel(f.view, at, delta);
        QCOMPARE(f.scale(), scale);
        QCOMPARE(f.project.root->viewScale, scale);
        // Scroll bars hold whole pixels, so the point under the cursor can only be kept
        // approximately.
        QVERIFY2(near(f.view.mapToScene(at), before, 2), qPrintable(text(f.view.mapToScene(at)) + text(before)));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("plus") << int(Qt::Key_Plus) << 1.15 << QPointF();
        QTest::newRow("minus") << int(Qt::Key_Minus) << 0.8695652173913044 << QPointF();
        QTest::newRow("left") << int(Qt::Key_Left) << 1.0 << QPointF(-50, 0);
        QTest::newRow("right") << int(Qt::Key_Right) << 1.0 << QPointF(50, 0);
        QTest::newRow("up") << int(Qt::Key_Up) << 1.0 << QPointF(0, -50);
        QTest::newRow("down") << int(Qt::Key_Down) << 1.0 << QPointF(0, 50);
        // A key without a function changes nothing, yet it must not reach the scene either.
        QTest::newRow("swallowed") << int(Qt::Key_A) << 1.0 << QPointF();
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(double, scale);
        QFETCH(QPointF, move);
        ViewFixture f;
        f.view.slotSetPage(f.project.root);
        auto probe = new KeyProbe;
        f.view.scene()->addItem(probe);
        // The scene hands keys to its focus item, so a key the view passed on would be counted by
        // the probe.
        f.view.scene()->setFocusItem(probe);
        f.view.setCenter(QPointF(1000, 1000));
        // Scroll bars moved by hand do not change where the keys start.
        f.view.horizontalScrollBar()->setValue(f.view.horizontalScrollBar()->value() + 120);
        f.view.verticalScrollBar()->setValue(f.view.verticalScrollBar()->value() - 70);
        sendKey(f.view, key);
        QCOMPARE(f.scale(), scale);
        QCOMPARE(probe->keys, 0);
        // A null move marks the rows where the position is not checked: zooming and the swallowed
        // key.
        if (!move.isNull()) {
            // The step starts from the centre last set, not from the scrolled position. For the
            // left key that gives (950, 1000), not (1070, 930).
            QCOMPARE(f.view.center(), QPointF(1000, 1000) + move);
            QVERIFY(near(f.shownCentre(), QPointF(1000, 1000) + move, 1.5));
        }
    }

    void overviewNeverMagnifies()
    {
        ViewFixture f;
        // Blocks this close would fit at a scale above 1, so a result of exactly 1.0 shows the
        // upper limit at work.
        f.add(500, 500);
        f.add(560, 520);
        f.view.slotSetPage(f.project.root);
        f.view.slotOverview();
        QCOMPARE(f.scale(), 1.0);
        QCOMPARE(f.project.root->viewScale, 1.0);
        // Far apart, the overview zooms out until both fit.
        f.add(5000, 4000);
        // The new block is only in the model so far. It must become an item before the work area
        // can grow around it, and the overview comes last.
        f.view.itemsToScene();
        f.view.slotWorkAreaIncrease();
        f.view.slotOverview();
        QVERIFY(f.scale() < 1);
        const QRectF shown = f.view.mapToScene(f.view.viewport()->rect()).boundingRect();
        // The rectangle is widened by one unit per side to absorb rounding to whole pixels.
        QVERIFY(shown.adjusted(-1, -1, 1, 1).contains(f.view.scene()->itemsBoundingRect()));
    }

    void workArea()
    {
        ViewFixture f;
        f.add(100, 100);
        f.add(700, 300);
        f.view.slotSetPage(f.project.root);
        QSignalSpy changed(&f.view, &GraphView::dataChanged);
        QSignalSpy relayed(ViewFixture::app(), &StandInApp::dataChanged);
        const QRectF items = f.view.scene()->itemsBoundingRect();

        f.view.slotWorkAreaDecrease();
        QCOMPARE(f.view.sceneRect(), items);
        QCOMPARE(f.project.root->workArea, items);
        QCOMPARE(changed.size(), 1);
        // The signal carries the view itself as sender, which lets a receiver tell its own changes
        // from those of others.
        QCOMPARE(changed.first().first().value<QObject *>(), &f.view);
        QCOMPARE(relayed.size(), 1);

        f.view.slotWorkAreaIncrease();
        // After the decrease the area equals the items' bounds, which still counts as containing
        // them, so the plain step applies: 200 units on all four sides.
        QCOMPARE(f.view.sceneRect(), items.adjusted(-200, -200, 200, 200));
        QCOMPARE(f.project.root->workArea, f.view.sceneRect());

        // Items outside the area: the area grows to take them in.
        f.view.setSceneRect(0, 0, 300, 300);
        f.view.slotWorkAreaIncrease();
        // The block at x 700 lies outside 0 to 300. In this case the area becomes the union only,
        // without the 200 unit margin.
        QCOMPARE(f.view.sceneRect(), QRectF(0, 0, 300, 300).united(items));
        // Three slot calls give three signals; the direct setSceneRect in between adds none.
        QCOMPARE(changed.size(), 3);
    }

    void sceneRectOfAPage_data()
    {
        QTest::addColumn<QList<QPointF>>("blocks");
        // For rows with blocks this is a lower bound, for the empty page the exact area. A null
        // rectangle or centre means that the value is not checked.
        QTest::addColumn<QRectF>("within");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("empty page") << QList<QPointF>() << QRectF(0, 0, 2000, 2000) << QPointF(1000, 1000);
        // The area grows to the left and keeps its usual right edge: -200 + 2200 = 2000.
        QTest::newRow("block from x -50") << QList<QPointF>{{-50, 100}} << QRectF(-200, 0, 2200, 2000)
                                          << QPointF();
        QTest::newRow("block to x 2150") << QList<QPointF>{{2100, 100}} << QRectF(0, 0, 2200, 2000) << QPointF();
        // Extreme coordinates: the only demand is that the area still contains the block.
        QTest::newRow("far out") << QList<QPointF>{{1e9, -1e9}} << QRectF() << QPointF();
    }
    void sceneRectOfAPage()
    {
        QFETCH(QList<QPointF>, blocks);
        QFETCH(QRectF, within);
        QFETCH(QPointF, centre);
        ViewFixture f;
        for (const QPointF &at : blocks)
            f.add(at.x(), at.y());
        f.view.slotSetPage(f.project.root);
        const QRectF area = f.view.sceneRect();
        if (!blocks.isEmpty())
            QVERIFY2(area.contains(f.view.scene()->itemsBoundingRect()), qPrintable(text(area)));
        if (!within.isNull())
            QVERIFY2(area.contains(within), qPrintable(text(area)));
        if (blocks.isEmpty())
            QCOMPARE(area, within);
        QCOMPARE(f.project.root->workArea, area);
        if (!centre.isNull())
            QCOMPARE(f.view.center(), centre);
    }

    // Left of 0 the area stays reachable; at the origin nothing changes.
    void centreClampsToTheArea_data()
    {
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QPointF>("wanted");
        QTest::addColumn<QPointF>("centre");
        QTest::newRow("area at the origin") << QRectF(0, 0, 2000, 2000) << QPointF(0, 1000) << QPointF(-1, 1000);
        QTest::newRow("area left of 0") << QRectF(-1000, 0, 3000, 2000) << QPointF(-700, 1000)
                                        << QPointF(-700, 1000);
        QTest::newRow("past the left edge") << QRectF(-1000, 0, 3000, 2000) << QPointF(-1000, 1000)
                                            << QPointF(-1, 1000);
    }
    void centreClampsToTheArea()
    {
        QFETCH(QRectF, area);
        QFETCH(QPointF, wanted);
        QFETCH(QPointF, centre);
        ViewFixture f;
        f.view.slotSetPage(f.project.root);
        f.view.setSceneRect(area);
        f.view.setCenter(wanted);
        // Taken from the whole widget, frame and scroll bars included, not from the viewport. At
        // scale 1 a width of 400 gives 200.
        const double half = f.view.mapToScene(f.view.rect()).boundingRect().width() / 2;
        // -1: the left edge plus half the visible width.
        const QPointF expected(centre.x() == -1 ? area.x() + half : centre.x(), centre.y());
        // With the area starting at 0, a wanted x of 0 becomes 200. With the left edge at -1000
        // the limit is -800, so -700 is kept and -1000 becomes -800.
        QCOMPARE(f.view.center(), expected);
    }

    void pageComesBackAsLeft()
    {
        ViewFixture f;
        f.add(0, 0);
        // Spreads the page so that the scroll values 700 and 400 set below are within range.
        f.add(2500, 1800);
        GraphModelBlock *second = f.newPage();
        f.add(10, 10, second);
        f.view.slotSetPage(f.project.root);
        f.view.slotZoomIn();
        f.view.slotZoomIn();
        f.view.horizontalScrollBar()->setValue(700);
        f.view.verticalScrollBar()->setValue(400);
        // Any viewport event stores the scroll position.
        QMouseEvent hover(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view.viewport(), &hover);
        const QRectF area = f.view.sceneRect();
        const double scale = f.scale();
        // The page stores raw scroll bar values, not scene coordinates, so they only fit together
        // with the same zoom and area.
        QCOMPARE(f.project.root->viewScrollPos, QPointF(700, 400));

        // A page without a zoom of its own keeps the zoom shown before.
        f.view.slotSetPage(second);
        // 0 stands for no zoom of its own. Showing the page does not fill it in; only an explicit
        // zoom does.
        QCOMPARE(second->viewScale, 0.0);
        QCOMPARE(f.scale(), scale);
        f.view.slotZoom100();
        QCOMPARE(second->viewScale, 1.0);

        f.view.slotSetPage(f.project.root);
        // The second page was left at 1.0, so the two zoom steps (1.15 * 1.15 = 1.3225) must come
        // from what the root page stored.
        QCOMPARE(f.scale(), scale);
        QCOMPARE(f.view.sceneRect(), area);
        QCOMPARE(f.view.horizontalScrollBar()->value(), 700);
        QCOMPARE(f.view.verticalScrollBar()->value(), 400);
        QCOMPARE(f.project.model.debugModel()->page(), f.project.root);
    }

    void samePageIsNotRebuilt()
    {
        ViewFixture f;
        f.add(0, 0);
        f.view.slotSetPage(f.project.root);
        GraphBlock *item = f.view.scene()->findBlock(f.project.root->children.first());
        f.view.slotSetPage(f.project.root);
        // The same item pointer means that the second call left the scene alone.
        QCOMPARE(f.view.scene()->findBlock(f.project.root->children.first()), item);
        // A model change drops the page: the next switch rebuilds.
        emit ViewFixture::app()->setModel(&f.project.model);
        // This holds even though the signal carries the same model as before.
        QCOMPARE(f.view.currentPage(), nullptr);
        QCOMPARE(f.scale(), 1.0);
    }

    void pageSwitchSelectsAsItsSecondBuildDid()
    {
        // The switch builds the page once: the selection is still that of
        // a second build, nothing selected and every flag used up.
        ViewFixture f;
        GraphModelBlock *a = f.add(0, 0);
        GraphModelBlock *b = f.add(200, 0);
        a->initSelect = true;
        f.view.slotSetPage(f.project.root);
        QVERIFY(!f.view.scene()->findBlock(a)->isSelected());
        QVERIFY(!f.view.scene()->findBlock(b)->isSelected());
        // The flag is spent although nothing ends up selected. In selectionFromTheModel it is set
        // after the switch and does select.
        QVERIFY(!a->initSelect);
        QCOMPARE(f.view.scene()->itemCount(), 2);
    }

    void theUpdateSentWithANewModelKeepsThePageBuiltForIt()
    {
        // The application's order at an open: setModel, the page tree's
        // page, the application's updateView. A mark on an item tells
        // whether the update built the page again.
        ViewFixture f;
        StandInApp *app = ViewFixture::app();
        GraphModelBlock *a = f.add(0, 0);
        // The mark lives in the item, not in the model, so an item made by a rebuild comes without
        // it.
        const auto marked = [&] { return f.view.scene()->findBlock(a)->data(0).toString() == QLatin1String("first"); };
        const auto openPage = [&] {
            // Must come first: it drops the current page. Otherwise slotSetPage would see the same
            // page and skip the build.
            emit app->setModel(&f.project.model);
            f.view.slotSetPage(f.project.root);
            f.view.scene()->findBlock(a)->setData(0, QStringLiteral("first"));
            // Selected by hand so that the update has something to clear; otherwise the selection
            // check below would pass without it.
            f.view.scene()->findBlock(a)->setSelected(true);
        };

        openPage();
        // Three things let this update keep the items: it comes from the application, it is the
        // first since the page was built, and no events were processed in between. The cases below
        // break one at a time.
        emit app->updateView(app);
        QVERIFY(marked());
        // Its selection is what a second build gives: the flags were used up.
        QVERIFY(!f.view.scene()->findBlock(a)->isSelected());

        // Every other update builds: it may follow a change of the page.
        a->text = QStringLiteral("renamed");
        emit app->updateView(app);
        QVERIFY(!marked());

        // Once the event loop has turned, anything may have run since.
        openPage();
        // Processing events ends the period in which the update may be skipped.
        QCoreApplication::processEvents();
        emit app->updateView(app);
        QVERIFY(!marked());

        // An update from another view builds as well.
        openPage();
        QObject otherView;
        emit app->updateView(&otherView);
        QVERIFY(!marked());

        // A page built before the scene had the new model is built again.
        openPage();
        emit app->setModel(nullptr);
        // Called on the view alone, so the page is built while the scene still lacks the model.
        // The scene receives it only afterwards, which makes the earlier build outdated.
        f.view.slotSetModel(&f.project.model);
        f.view.slotSetPage(f.project.root);
        f.view.scene()->findBlock(a)->setData(0, QStringLiteral("first"));
        f.view.scene()->slotSetModel(&f.project.model);
        emit app->updateView(app);
        QVERIFY(!marked());
    }

    void selectionFromTheModel()
    {
        ViewFixture f;
        GraphModelBlock *a = f.add(0, 0);
        GraphModelBlock *b = f.add(200, 0);
        f.view.slotSetPage(f.project.root);
        // Set after the page was built, so itemsToScene is the first build to see the flag, and it
        // uses it up.
        a->initSelect = true;
        f.view.itemsToScene();
        QVERIFY(f.view.scene()->findBlock(a)->isSelected());
        QVERIFY(!f.view.scene()->findBlock(b)->isSelected());
        QVERIFY(!a->initSelect);
    }

    void sequenceFromTheMainWindow()
    {
        // Created before the fixture, so the window already exists when the view is constructed
        // and is destroyed after it.
        StandInMainWindow window;
        ViewFixture f;
        f.view.slotSetPage(f.project.root);
        emit window.setSequence(true);
        QCOMPARE(f.project.model.sequence(), 1);
        QVERIFY(f.view.scene()->sequenceActive());
        emit window.setSequence(false);
        QCOMPARE(f.project.model.sequence(), 0);
        QVERIFY(!f.view.scene()->sequenceActive());
    }

    void updatesFromTheApplication()
    {
        ViewFixture f;
        GraphModelBlock *a = f.add(0, 0);
        f.view.slotSetPage(f.project.root);
        QCOMPARE(f.view.scene()->projectModel(), &f.project.model);
        // Added to the model behind the view's back; the item count shows which signal makes the
        // scene catch up.
        f.add(300, 0);
        // Its own update is ignored, another sender's rebuilds.
        emit ViewFixture::app()->updateView(&f.view);
        QCOMPARE(f.view.scene()->itemCount(), 1);
        // A null sender counts as somebody else and triggers the rebuild.
        emit ViewFixture::app()->updateView(nullptr);
        QCOMPARE(f.view.scene()->itemCount(), 2);
        emit ViewFixture::app()->clearScene();
        QCOMPARE(f.view.scene()->itemCount(), 0);
        // Clearing removed the items but not the current page, so the scene's own update signal
        // can build them again.
        emit f.view.scene()->updateView();
        QVERIFY(f.view.scene()->findBlock(a));
        emit ViewFixture::app()->debugCycle(true);
        // Drops are refused for as long as a debug cycle runs.
        QVERIFY(!f.view.acceptDrops());
        emit ViewFixture::app()->debugCycle(false);
        QVERIFY(f.view.acceptDrops());
    }

    void zoomWithoutAPageStoresNothing()
    {
        ViewFixture f;
        // No page was set, so the zoom changes the view's transform but has no page to be stored
        // in.
        f.view.slotZoomIn();
        QCOMPARE(f.scale(), 1.15);
        QCOMPARE(f.project.root->viewScale, 0.0);
        QSignalSpy changed(&f.view, &GraphView::dataChanged);
        f.view.slotWorkAreaIncrease();
        // Without a page there is no work area to change, hence nothing to announce.
        QCOMPARE(changed.size(), 0);
    }

    // The view swallows its resize: the scroll ranges must still follow.
    void resizeKeepsScrollRanges()
    {
        ViewFixture f;
        f.view.slotSetPage(f.project.root);
        f.view.show();
        // Once the window is really on screen, the resize below goes through normal event
        // delivery.
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.resize(600, 500);
        QCoreApplication::processEvents();
        // Read only after the events are processed, so that it is the new width.
        const int width = f.view.viewport()->width();
        // At scale 1 the range is the part of the area that does not fit: an area 2000 wide in a
        // viewport of 580 leaves 1420. A range still based on the old width would be larger.
        QCOMPARE(f.view.horizontalScrollBar()->maximum() - f.view.horizontalScrollBar()->minimum(),
                 int(f.view.sceneRect().width()) - width);
    }
};

ZEB_TEST_CLASS(TestGraphView)
#include "tst_graphview.moc"
