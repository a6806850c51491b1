/*
 * Exercises the page tree of a project: which blocks get an entry, which page is current, what its
 * context menu offers and which signals an edit sends. The tests start from a small fixture
 * project, hand its model to the tree with slotSetModel() and then drive the tree through its
 * slots or through real mouse, key and context menu events. Results are read back as an indented
 * text outline, from the block pointer kept in an entry, or from signal spies. Menus and dialogs
 * are answered by a DialogAnswerer, whose answers have to be queued before the event that opens
 * them.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "treeoutline.h"

#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphscene.h"
#include "graphstructure.h"
#include "graphtestproject.h"
#include "graphview.h"
#include "modelbuilder.h"

#include "graphmodel.h"
#include "graphmodelblock.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// The entry carries its block as a bare void pointer, so the cast is unchecked and the index has
// to come from the page tree's own model. An invalid index gives an empty variant and therefore a
// null block.
GraphModelBlock *blockAt(const QModelIndex &index)
{
    return static_cast<GraphModelBlock *>(index.data(Qt::UserRole + 1).value<void *>());
}

// Searches depth first in column 0, an entry before its children, and returns an invalid index
// when the block has no entry. Look the index up again after a rebuild, as an index into the old
// items no longer counts.
QModelIndex indexOf(GraphStructure &tree, GraphModelBlock *block, const QModelIndex &parent = QModelIndex())
{
    QStandardItemModel *m = tree.structureModel();
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex index = m->index(row, 0, parent);
        if (blockAt(index) == block)
            return index;
        const QModelIndex inner = indexOf(tree, block, index);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

// Sends the event straight to the viewport, so the tree has handled it when this returns. The
// entry must be laid out in the view: for an entry in a collapsed branch visualRect() is empty and
// its centre hits nothing useful.
void contextMenu(GraphStructure &tree, const QModelIndex &index)
{
    const QPoint at = tree.visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &event);
}

// Only queues the answer, so call it before the action that opens the dialog. The text goes into
// the line edit exactly as given, blanks included, which lets the rename test see whether they are
// trimmed.
void answerRename(DialogAnswerer &answerer, const QString &typed)
{
    answerer.queueDialog([typed](QDialog *d) {
        d->findChild<QLineEdit *>("lineEdit")->setText(typed);
        d->accept();
        return QDialog::Accepted;
    });
}

// root holding A (with C) and B, and a plain block between them.
struct TreeFixture
{
    TreeFixture()
    {
        a = addTestBlock(project.model, project.root, 10000, "A");
        addTestBlock(project.model, project.root, 135, "plain");
        b = addTestBlock(project.model, project.root, 10000, "B");
        c = addTestBlock(project.model, a, 10000, "C");
        // With the default policy a context menu event ends up in the tree's own handler, which is
        // what contextMenu() relies on.
        tree.setContextMenuPolicy(Qt::DefaultContextMenu);
        tree.resize(300, 300);
    }
    // Members are destroyed in reverse order, so the tree goes before the project whose blocks its
    // entries point to. Keep the project declared first.
    GraphTestProject project;
    GraphStructure tree;
    GraphModelBlock *a, *b, *c;
};

} // namespace

class TestGraphStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(loadDejaVuSans()); }

    void pagesInChildOrder()
    {
        TreeFixture f;
        // The spy is set up before the model is handed over, because the signal under test is sent
        // during slotSetModel().
        QSignalSpy pages(&f.tree, &GraphStructure::setPage);
        f.tree.slotSetModel(&f.project.model);
        // The plain block of type 135 stands between A and B in the root and gets no line, while
        // the three blocks of type 10000 appear in child order with C one level below A.
        QCOMPARE(treeOutline(f.tree), (QStringList{f.project.root->text + "+", "  A+", "    C+", "  B+"}));
        QCOMPARE(f.tree.page(), f.project.root);
        QCOMPARE(blockAt(f.tree.currentIndex()), f.project.root);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().first().value<GraphModelBlock *>(), f.project.root);
    }

    void sceneBlockOnAnotherPage()
    {
        TreeFixture f;
        // The two blocks lie 2500 units apart across and 2300 down, so showing the page around
        // "near" does not satisfy the check on the visible area below.
        GraphModelBlock *far = addTestBlock(f.project.model, f.c, 135, "far", 2600, 2400);
        addTestBlock(f.project.model, f.c, 135, "near", 100, 100);
        GraphView view;
        view.resize(400, 300);
        view.slotSetModel(&f.project.model);
        GraphScene *scene = view.scene();
        // The two connections close the path of a selection: the scene names the page, the tree
        // makes it current, and the tree's setPage moves the view there. They are made before the
        // tree gets its model, so the first page also reaches the view.
        QObject::connect(scene, &GraphScene::setScenePage, &f.tree, &GraphStructure::slotSetScenePage);
        QObject::connect(&f.tree, &GraphStructure::setPage, &view, &GraphView::slotSetPage);
        f.tree.slotSetModel(&f.project.model);
        QCOMPARE(scene->shownPageBlock(), f.project.root);

        scene->slotSelectSceneBlock(far);
        QCOMPARE(blockAt(f.tree.currentIndex()), f.c);
        // The whole selection is compared, so an entry left selected from the previous page would
        // show up here.
        QCOMPARE(f.tree.selectionModel()->selectedIndexes(), QModelIndexList{f.tree.currentIndex()});
        QCOMPARE(scene->shownPageBlock(), f.c);
        QCOMPARE(scene->selectedItems(), QList<QGraphicsItem *>{static_cast<QGraphicsItem *>(scene->findBlock(far))});
        const QRectF visible = view.mapToScene(view.viewport()->rect()).boundingRect();
        // Not just the block but a margin of 50 units around it has to be in view. The visible
        // area is widened by 1 on each side in the check, to absorb rounding between whole
        // viewport pixels and scene coordinates.
        const QRectF wanted = scene->findBlock(far)->sceneBoundingRect().adjusted(-50, -50, 50, 50);
        QVERIFY(visible.adjusted(-1, -1, 1, 1).contains(wanted));
    }

    // An instance of a user block has pages of its own only while the macros are resolved. The
    // tree is given the model again after each change of that state, and the third outline shows
    // that the extra entries "inst" and "Inner" go away again.
    void instanceOnlyWhileResolved()
    {
        TreeFixture f;
        GraphModelBlock *definition = f.project.userBlock("U", {"in"}, {}, {}, {});
        addTestBlock(f.project.model, definition, 10000, "Inner");
        addTestBlock(f.project.model, f.b, definition->type, "inst");
        f.tree.slotSetModel(&f.project.model);
        QCOMPARE(treeOutline(f.tree), (QStringList{f.project.root->text + "+", "  A+", "    C+", "  B+"}));

        f.project.model.graphModel()->resolveMacros(true);
        f.tree.slotSetModel(&f.project.model);
        QCOMPARE(treeOutline(f.tree),
                 (QStringList{f.project.root->text + "+", "  A+", "    C+", "  B+", "    inst+", "      Inner+"}));

        f.project.model.graphModel()->resolveMacros(false);
        f.tree.slotSetModel(&f.project.model);
        QCOMPARE(treeOutline(f.tree), (QStringList{f.project.root->text + "+", "  A+", "    C+", "  B+"}));
    }

    void menus_data()
    {
        QTest::addColumn<bool>("library");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("entries");
        // The entries are compared as a whole list, so their order counts as well as their texts.
        QTest::newRow("library on") << true << "A" << QStringList{"Umbenennen", "Zur Bibliothek hinzufügen"};
        QTest::newRow("library off") << false << "A" << QStringList{"Umbenennen"};
        QTest::newRow("user block being edited") << true << "edited"
                                                 << QStringList{"Parameter bearbeiten", "Bearbeiten beenden"};
    }
    void menus()
    {
        QFETCH(bool, library);
        QFETCH(QString, page);
        QFETCH(QStringList, entries);
        TreeFixture f;
        f.project.model.setUserLibraryEnabled(library);
        f.tree.slotSetModel(&f.project.model);
        f.tree.show();
        GraphModelBlock *target = f.a;
        if (page == "edited") {
            // Editing a user block makes its definition the tree's root.
            target = f.project.userBlock("U", {}, {}, {}, {});
            f.tree.slotSetRootBlock(target);
            QCOMPARE(f.tree.structureModel()->rowCount(), 1);
        }
        DialogAnswerer answerer;
        // The index is looked up only now, since setting a new root has replaced the entries.
        contextMenu(f.tree, indexOf(f.tree, target));
        QCOMPARE(answerer.menus().size(), 1);
        QCOMPARE(answerer.menus().first(), entries);
    }

    // While a user block is edited, its parameters are edited from the page
    // tree: the dialog shows the definition; only Accept changes the project.
    void editParameter_data()
    {
        // "result" is the code the dialog ends with, "changes" the number of dataChanged signals
        // expected from it: 1 after accepting, 0 after cancelling.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("changes");
        QTest::newRow("accepted") << int(QDialog::Accepted) << 1;
        QTest::newRow("cancelled") << int(QDialog::Rejected) << 0;
    }
    void editParameter()
    {
        QFETCH(int, result);
        QFETCH(int, changes);
        TreeFixture f;
        f.tree.slotSetModel(&f.project.model);
        f.tree.show();
        GraphModelBlock *u = f.project.userBlock("U", {}, {}, {}, {});
        addTestBlock(f.project.model, u, 135, "K");
        f.tree.slotSetRootBlock(u);
        // Set up after the new root is in place, so that only signals caused by the menu and its
        // dialog are counted.
        QSignalSpy changed(&f.tree, &GraphStructure::dataChanged);
        DialogAnswerer answerer;
        QString shown;
        // The lambda records object name and first tree row while the dialog exists. A missing
        // tree view becomes "<no tree>", so the comparison fails readably instead of crashing on a
        // null pointer.
        answerer.queueDialog([&shown, result](QDialog *d) {
            auto *source = d->findChild<QTreeView *>("treeView");
            shown = d->objectName() + "|" + (source ? source->model()->index(0, 0).data().toString() : "<no tree>");
            return result;
        });
        answerer.queueMenuEntry("Parameter bearbeiten");
        contextMenu(f.tree, indexOf(f.tree, u));
        QCOMPARE(shown, QString("DialogParameterSelect|U"));
        QCOMPARE(changed.count(), changes);
    }

    // Two ways to rename with different outcomes for the typed " New ": the menu stores "New" and
    // sends no blockChanged, F2 stores " New " with both blanks and sends it once.
    void rename_data()
    {
        QTest::addColumn<bool>("throughMenu");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("blockChanged");
        QTest::newRow("menu trims") << true << "New" << 0;
        QTest::newRow("F2 keeps blanks") << false << " New " << 1;
    }
    void rename()
    {
        QFETCH(bool, throughMenu);
        QFETCH(QString, stored);
        QFETCH(int, blockChanged);
        TreeFixture f;
        f.tree.slotSetModel(&f.project.model);
        f.tree.show();
        QSignalSpy updates(&f.tree, &GraphStructure::updateView);
        QSignalSpy changes(&f.tree, &GraphStructure::dataChanged);
        QSignalSpy renamed(&f.tree, &GraphStructure::blockChanged);
        DialogAnswerer answerer;
        answerRename(answerer, " New ");
        if (throughMenu) {
            answerer.queueMenuEntry(QStringLiteral("Umbenennen"));
            contextMenu(f.tree, indexOf(f.tree, f.a));
        } else {
            // F2 acts on the current entry, so A has to be selected first; the menu path finds its
            // entry by position instead.
            f.tree.selectBlock(f.a);
            QTest::keyClick(&f.tree, Qt::Key_F2);
        }
        QCOMPARE(f.a->text, stored);
        QCOMPARE(indexOf(f.tree, f.a).data().toString(), stored);
        QCOMPARE(updates.size(), 1);
        // The tree passes itself as the sender of the update. slotUpdateView() needs that to tell
        // its own change from one made elsewhere.
        QCOMPARE(updates.first().first().value<QObject *>(), &f.tree);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(renamed.size(), blockChanged);
    }

    void ownUpdateRebuildsNothing()
    {
        TreeFixture f;
        f.tree.slotSetModel(&f.project.model);
        f.tree.show();
        QStandardItemModel *items = f.tree.structureModel();
        QStandardItem *first = items->item(0);
        // A mark on the item tells it from a new one that may reuse its address.
        const int markRole = Qt::UserRole + 77;
        first->setData(QStringLiteral("old"), markRole);
        // With the tree itself as sender the items have to stay as they are; both the address and
        // the mark are checked.
        f.tree.slotUpdateView(&f.tree);
        QCOMPARE(items->item(0), first);
        QCOMPARE(items->item(0)->data(markRole).toString(), QStringLiteral("old"));
        // Anyone else's update rebuilds.
        f.tree.slotUpdateView(nullptr);
        QVERIFY(items->item(0) && items->item(0)->data(markRole).toString() != QStringLiteral("old"));
        QCOMPARE(treeOutline(f.tree).size(), 4);
    }

    void clearedTreeIsEmpty_data()
    {
        QTest::addColumn<bool>("nullModel");
        QTest::newRow("clearScene") << false;
        QTest::newRow("setModel(nullptr)") << true;
    }
    void clearedTreeIsEmpty()
    {
        QFETCH(bool, nullModel);
        TreeFixture f;
        f.tree.slotSetModel(&f.project.model);
        f.tree.show();
        QModelIndex aIndex = indexOf(f.tree, f.a);
        // The position is taken while A still has an entry, because after clearing there is no
        // rectangle left to ask for. The click and the context menu below go to this old spot.
        const QPoint at = f.tree.visualRect(aIndex).center();
        if (nullModel)
            f.tree.slotSetModel(nullptr);
        else
            f.tree.slotClearScene();
        QCOMPARE(f.tree.structureModel()->rowCount(), 0);
        QCOMPARE(f.tree.page(), nullptr);
        // The blocks go; nothing may reach them any more.
        f.project.model.clear();
        // Spy and answerer start after the clearing, so that only reactions to the later events
        // can make the test fail.
        QSignalSpy pages(&f.tree, &GraphStructure::setPage);
        DialogAnswerer answerer;
        QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, at);
        QTest::keyClick(&f.tree, Qt::Key_F2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.tree.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(f.tree.viewport(), &event);
        f.tree.slotUpdateView(nullptr);
        QCOMPARE(pages.size(), 0);
        QVERIFY(answerer.menus().isEmpty());
        QVERIFY(answerer.dialogs().isEmpty());
    }

    void addedPageAndStructureChange()
    {
        TreeFixture f;
        f.tree.slotSetModel(&f.project.model);
        QSignalSpy changes(&f.tree, &GraphStructure::dataChanged);
        GraphModelBlock *d = addTestBlock(f.project.model, f.b, 10000, "D");
        // The block is already in the model at this point; the slot only brings the tree up to
        // date and has to report one dataChanged.
        f.tree.slotBlockAdded(d);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(treeOutline(f.tree).last(), QStringLiteral("    D"));
        // A page whose parent has no entry is not added.
        GraphModelBlock *lost = addTestBlock(f.project.model, f.project.root, 135, "plain2");
        GraphModelBlock *under = addTestBlock(f.project.model, lost, 10000, "under");
        f.tree.slotBlockAdded(under);
        // Still five lines, namely the root, A, C, B and D: "under" is a page, but its parent of
        // type 135 has no entry it could hang from.
        QCOMPARE(treeOutline(f.tree).size(), 5);

        // C is made current before the rebuild. Afterwards the entries are new, so the check goes
        // by the block behind the current entry and not by a stored index.
        f.tree.selectBlock(f.c);
        f.tree.slotStructureChanged();
        QCOMPARE(blockAt(f.tree.currentIndex()), f.c);
        QCOMPARE(treeOutline(f.tree).last(), QStringLiteral("    D+"));
    }
};

ZEB_TEST_CLASS(TestGraphStructure)
#include "tst_graphstructure.moc"
