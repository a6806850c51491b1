/*
 * Drags library entries onto the diagram view with the real pointer and checks the block that then
 * exists in the model. DragWindow lays tree and view out in one window on a shared project;
 * entry() yields the screen point to press, the view's viewport the point to release. The checks
 * after a drag poll with QTRY_COMPARE, because the block need not exist yet when drag() returns.
 * TestTreeDrag holds the drags, and TestTreeDragOnXvfb starts it by name.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphscene.h"
#include "graphtestproject.h"
#include "graphtree.h"
#include "graphtreefixture.h"
#include "graphview.h"
#include "viewpointer.h"

#include "graphmodelblock.h"
#include "projectmodel.h"

#include <QHBoxLayout>

namespace {

// The cast cuts toward zero before the division drops the last digit: 37.9 becomes 37 and then 30,
// -37.9 becomes -37 and then -30.
int snap(double v)
{
    return int(v) / 10 * 10;
}

// The library tree beside the diagram view in one window, as the diagram
// screen places them.
struct DragWindow
{
    DragWindow()
    {
        auto *layout = new QHBoxLayout(&window);
        tree = new GraphTree(&window);
        view = new GraphView(&window);
        layout->addWidget(tree, 1);
        layout->addWidget(view, 2);
        // Connected before the models are set, so that a root block emitted while the tree takes
        // its model reaches the view.
        QObject::connect(tree, &GraphTree::setRootBlock, view, &GraphView::slotSetRootBlock);
        window.resize(900, 600);
        window.move(0, 0);
        view->slotSetModel(project.model.get());
        tree->slotSetModel(project.model.get());
        view->slotSetPage(project.model->rootBlock());
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Needs a shown window. The parent is expanded and the entry scrolled into view first, because
    // a hidden entry has no visual rectangle to press on.
    QPoint entry(const QString &text)
    {
        const QModelIndex index = TreeProject::find(*tree, text);
        tree->expand(index.parent());
        tree->scrollTo(index);
        return tree->viewport()->mapToGlobal(tree->visualRect(index).center());
    }

    // Declared before the window, so destroyed after it: the widgets, which the window deletes as
    // their parent, go while the model still exists.
    TreeProject project;
    QWidget window;
    GraphTree *tree;
    GraphView *view;
};

} // namespace

// Runs on Xvfb only, started by TestTreeDragOnXvfb.
class TestTreeDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ViewPointer::ready());
        QVERIFY(loadDejaVuSans());
        TreeProject::isolateSettings();
    }

    void libraryBlockLandsOnTheGrid()
    {
        DragWindow w;
        QVERIFY(w.project.loaded());
        QVERIFY(w.show());
        GraphModelBlock *root = w.project.model->rootBlock();
        const QPoint from = w.entry("TOOLA");
        const QPoint local(237, 163);
        const QPoint to = w.view->viewport()->mapToGlobal(local);
        QVERIFY(ViewPointer::drag(from, to));
        QTRY_COMPARE(root->children.size(), 1);
        GraphModelBlock *block = root->children.first();
        QCOMPARE(block->type, 5013);
        // Mapped after the drop, so the expected position holds only if the drop neither scrolled
        // nor scaled the view.
        const QPointF at = w.view->mapToScene(local);
        QCOMPARE(QPointF(block->posX, block->posY), QPointF(snap(at.x()), snap(at.y())));
        QVERIFY(w.view->scene()->findBlock(block));
    }

    void userLibraryMakesAStructureBlock()
    {
        DragWindow w;
        QVERIFY(w.show());
        GraphModelBlock *root = w.project.model->rootBlock();
        const QPoint from = w.entry(w.project.model->libraryRootBlock()->text);
        QVERIFY(ViewPointer::drag(from, w.view->viewport()->mapToGlobal(QPoint(300, 300))));
        QTRY_COMPARE(root->children.size(), 1);
        QCOMPARE(root->children.first()->type, 10000);
    }
};

class TestTreeDragOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    void realDrag() { QVERIFY(ZebTest::runOnXvfb("TestTreeDrag")); }
};

ZEB_NAMED_TEST_CLASS(TestTreeDrag)
ZEB_TEST_CLASS(TestTreeDragOnXvfb)
#include "tst_treedrag.moc"
