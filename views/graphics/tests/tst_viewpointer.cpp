/*
 * Drives a shown GraphView with the real pointer and checks dragging blocks, connecting pins,
 * panning and zooming. PointerPage holds the project and the view: a test adds its blocks, calls
 * show(), converts scene or viewport points to screen points and passes these to ViewPointer.
 * Results are polled where they may arrive after the pointer call has returned.
 * TestViewPointerOnXvfb starts the tests in TestViewPointer by name.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphscene.h"
#include "graphtestproject.h"
#include "graphview.h"
#include "standinapp.h"
#include "viewpointer.h"

#include "graphmodelblock.h"
#include "modelbuilder.h"


namespace {

// A shown view of 800 x 600 at 1:1 on a test page, driven by the real pointer.
struct PointerPage
{
    PointerPage()
    {
        view.resize(800, 600);
        view.move(0, 0);
        emit static_cast<StandInApp *>(qApp)->setModel(&project.model);
    }
    GraphModelBlock *add(int type, const QString &text, double x, double y)
    {
        return addTestBlock(project.model, project.root, type, text, x, y);
    }
    // Sets the page just before showing, so blocks are added first. The screen points are worth
    // computing only after this has returned true.
    bool show()
    {
        view.slotSetPage(project.root);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    // Goes through the view's present scroll position and scale, so the point is out of date once
    // the view has been panned or zoomed.
    QPoint screenAt(const QPointF &scenePoint) const
    {
        return view.viewport()->mapToGlobal(view.mapFromScene(scenePoint));
    }
    QPoint screenAtViewport(const QPoint &p) const { return view.viewport()->mapToGlobal(p); }

    GraphTestProject project;
    GraphView view;
};

// The tolerance applies to each axis by itself and includes its limit. Scrolling moves in whole
// pixels, so the views are compared with a little play.
bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

} // namespace

// Runs on Xvfb only, started by TestViewPointerOnXvfb.
class TestViewPointer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ViewPointer::ready());
        QVERIFY(loadDejaVuSans());
    }

    void draggedBlockLandsOnTheGrid()
    {
        PointerPage page;
        GraphModelBlock *block = page.add(135, "a", 100, 100);
        QVERIFY(page.show());
        GraphBlock *item = page.view.scene()->findBlock(block);
        const QPoint from = page.screenAt(item->mapToScene(item->bodyRect.center()));
        QVERIFY(ViewPointer::drag(from, from + QPoint(63, 38), 1, 4));
        // The travel of 63, 38 takes the block from 100, 100 to 163, 138, which the grid cuts down
        // to 160, 130.
        QTRY_COMPARE(QPointF(block->posX, block->posY), QPointF(160, 130));
        QCOMPARE(page.view.scene()->findBlock(block)->pos(), QPointF(160, 130));
    }

    void dragFromBoolOutputConnects()
    {
        PointerPage page;
        GraphModelBlock *source = page.add(136, "source", 100, 100);
        GraphModelBlock *target = page.add(906, "target", 300, 300);
        QVERIFY(page.show());
        GraphScene *scene = page.view.scene();
        // pinPoint() goes to screenAt() unmapped, so it counts as a scene point, unlike the body
        // centre in the test above, which is in item coordinates.
        const QPoint from = page.screenAt(scene->findBlock(source)->pinPoint(2, 0));
        const QPoint to = page.screenAt(scene->findBlock(target)->pinPoint(1, 0));
        QVERIFY(ViewPointer::drag(from, to, 1, 4));
        // One connection is recorded in three places: in the lines of the page and in those of
        // both blocks.
        QTRY_COMPARE(page.project.root->pageLines.size(), 1);
        QCOMPARE(target->lines.size(), 1);
        QCOMPARE(source->lines.size(), 1);
        QTRY_VERIFY(!scene->isConnecting());
        // Blocks stay where they were: a connection drags nothing.
        QCOMPARE(QPointF(source->posX, source->posY), QPointF(100, 100));
    }

    void middleButtonPans()
    {
        PointerPage page;
        // Two blocks far apart make the scene much larger than the view, otherwise there would be
        // no room to centre on 1500, 1500 or to pan.
        page.add(135, "a", 0, 0);
        page.add(135, "b", 3000, 3000);
        QVERIFY(page.show());
        page.view.setCenter(QPointF(1500, 1500));
        const QPointF centre = page.view.center();
        const QPoint from = page.screenAtViewport(QPoint(400, 300));
        QVERIFY(ViewPointer::drag(from, from + QPoint(-120, -80), 2, 4));
        // The contents follow the pointer, so the centre moves the opposite way: dragging by -120,
        // -80 adds 120, 80. At 1:1 a pixel is one scene unit.
        QTRY_VERIFY2(near(page.view.center(), centre + QPointF(120, 80), 2),
                     qPrintable(QString("%1, %2").arg(page.view.center().x()).arg(page.view.center().y())));
        QTRY_VERIFY(!page.view.isPanning());
    }

    void wheelStepKeepsThePoint()
    {
        PointerPage page;
        page.add(135, "a", 0, 0);
        page.add(135, "b", 3000, 3000);
        QVERIFY(page.show());
        page.view.setCenter(QPointF(1500, 1500));
        // Chosen well away from the middle of the view. A zoom about the middle would shift the
        // scene point under the pointer by roughly 20 units here, far beyond the tolerance of 2.
        const QPoint at(250, 180);
        const QPointF before = page.view.mapToScene(at);
        QVERIFY(ViewPointer::moveTo(page.screenAtViewport(at)));
        QVERIFY(ViewPointer::wheel(true));
        // One wheel step multiplies the scale by 1.15, starting from 1.
        QTRY_COMPARE(page.view.transform().m11(), 1.15);
        QVERIFY(near(page.view.mapToScene(at), before, 2));
    }
};

class TestViewPointerOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void realPointer() { QVERIFY(ZebTest::runOnXvfb("TestViewPointer")); }
};

ZEB_NAMED_TEST_CLASS(TestViewPointer)
ZEB_TEST_CLASS(TestViewPointerOnXvfb)
#include "tst_viewpointer.moc"
