/*
 * Checks the menu, interface and online trees against a small test project and against the core
 * catalog: which blocks and values they list, how values are keyed and selected, what can be
 * dragged and when a tree rebuilds. The tests drive the trees as the application does, by emitting
 * setModel and updateView on the StandInApp. Setting the model builds nothing by itself, so a test
 * either shows the tree afterwards or, if it is already shown, emits updateView. In each test the
 * project is declared before its trees, so that the trees, which point to its model, are destroyed
 * first.
 */
#include "zebtest.h"

#include "graphmodelblock.h"
#include "interfacetree.h"
#include "menutree.h"
#include "coreproject.h"
#include "description.h"
#include "modelbuilder.h"
#include "onlinemodel.h"
#include "onlinetree.h"
#include "projectmodel.h"
#include "standinapp.h"
#include "testcatalog.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace {

StandInApp *app()
{
    // The cast is unchecked, so these tests must run with a StandInApp as the application object.
    return static_cast<StandInApp *>(qApp);
}

// The tree as text, one item a line, indented by level.
QStringList outline(const QStandardItem *parent, int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QStandardItem *item = parent->child(row);
        // Two spaces a level: the root block has none, its child blocks two, a value directly
        // under such a child four and a value in a group there six.
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text();
        lines += outline(item, depth + 1);
    }
    return lines;
}

// A tree that records the drags it would start instead of starting them.
template <class Tree> class Recording : public Tree
{
public:
    QStringList drags;

protected:
    // A real drag would block in QDrag::exec() until the drop. The this-> is needed because
    // dragText() comes from a base class that depends on the template parameter.
    void startDrag(Qt::DropActions) override { drags << this->dragText(); }
};

using MakeTree = std::function<BlockTree *()>;

// A project on the test catalog: blocks of the types at the edges of the
// variable range, an ACONST "c" (three parameters, output y), a hidden one
// and a page holding another.
struct TreeProject
{
    TreeProject()
    {
        // The catalog goes in before create() and before any block is added.
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *root = model.rootBlock();
        // 899 and 1000 lie just outside the range skipped by BlockTree::skipsType(), 900 and 999
        // are its ends, and 909 to 914 is the part the interface tree shows, with 915 just beyond
        // it.
        for (int type : {899, 900, 909, 914, 915, 999, 1000})
            addTestBlock(model, root, type, QStringLiteral("t%1").arg(type));
        // The order matters to the tests: "h" never appears, so "page" is the root's last row and
        // "c" the last but one, which is how the tests find them.
        constant = addTestBlock(model, root, 135, "c");
        addTestBlock(model, root, 135, "h")->hidden = true;
        GraphModelBlock *page = addTestBlock(model, root, 10000, "page");
        addTestBlock(model, page, 135, "inner");
    }

    // The cast gives the null pointer a type, so that the constructor taking a Simulation is
    // chosen.
    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *constant = nullptr;
};

} // namespace

// Lets QTest carry the factories in a data column and QFETCH take them out again. The macro
// specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MakeTree)

class TestBlockTrees : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. The application object outlives them, so a
    // property left set would change the menu tree of the tests that follow.
    void cleanup() { qApp->setProperty("oemToolIdent", QVariant()); }

    void treeTable_data()
    {
        QTest::addColumn<MakeTree>("make");
        QTest::addColumn<bool>("q5");
        QTest::addColumn<QStringList>("expected");
        const MakeTree menu = [] { return new MenuTree; };
        // The texts begin with a blank because the short text, field 4, is empty in these lines:
        // an empty text, " - " and "Wert" give " - Wert".
        const QStringList parameters{" - Wert", " - Wert", " - Modus"};
        // Indents as outline() does, so that the same parameter texts serve at several depths.
        auto indent = [](const QStringList &lines, int depth) {
            QStringList out;
            for (const QString &line : lines)
                out << QString(depth * 2, ' ') + line;
            return out;
        };
        // Outside Q5 the menu's parameters hang under the block itself.
        QTest::newRow("menu") << menu << false
                              << (QStringList{"@", "  t899", "  t1000", "  c"} + indent(parameters, 2)
                                  + QStringList{"  page", "    inner"} + indent(parameters, 3));
        // With the property set, the menu tree puts a group item between block and values, so each
        // value moves one level down, from depth 2 to 3 under "c" and from 3 to 4 under "inner".
        QTest::newRow("menu Q5") << menu << true
                                 << (QStringList{"@", "  t899", "  t1000", "  c", "    Parameter"}
                                     + indent(parameters, 3)
                                     + QStringList{"  page", "    inner", "      Parameter"}
                                     + indent(parameters, 4));
        // The interface keeps the flag and bit blocks 909 to 914.
        QTest::newRow("interface")
            << MakeTree([] { return new InterfaceTree; }) << false
            << (QStringList{"@", "  t899", "  t909", "    Blockdaten", "       - Wert", "  t914", "  t1000", "  c",
                            "    Parameter"}
                + indent(parameters, 3)
                + QStringList{"    Ausgänge", "       - Ausgang y", "  page", "    inner", "      Parameter"}
                + indent(parameters, 4) + QStringList{"      Ausgänge", "         - Ausgang y"});
        // The online tree lists outputs but no parameters, and it skips 909 and 914, which the
        // interface tree shows.
        QTest::newRow("online") << MakeTree([] { return new OnlineTree; }) << true
                                << QStringList{"@", "  t899", "  t1000", "  c", "    Ausgänge", "       - Ausgang y",
                                               "  page", "    inner", "      Ausgänge", "         - Ausgang y"};
    }

    // Which blocks each tree lists and which values it shows under them.
    void treeTable()
    {
        QFETCH(MakeTree, make);
        QFETCH(bool, q5);
        QFETCH(QStringList, expected);
        // Set before the tree is made, so that it is in place for the constructor as well as for
        // the rebuild.
        if (q5)
            qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-3372"));
        TreeProject project;
        std::unique_ptr<BlockTree> tree(make());
        emit app()->setModel(&project.model);
        // The show event builds the items before show() returns, so no event loop has to run
        // before the comparison.
        tree->show();
        // Replaces the "@" of the data rows, which are made before there is a project whose root
        // block could be asked for its text.
        expected.first() = project.model.rootBlock()->text;
        QCOMPARE(outline(tree->itemModel()->invisibleRootItem()), expected);
        // Blocks with child blocks are expanded, groups are not.
        const QStandardItem *root = tree->itemModel()->item(0);
        QVERIFY(tree->isExpanded(root->index()));
        // The last row is "page" and the one before it "c", as the hidden "h" has no row.
        const QStandardItem *page = root->child(root->rowCount() - 1);
        QVERIFY(tree->isExpanded(page->index()));
        const QStandardItem *constant = root->child(root->rowCount() - 2);
        // The payload was stored as void *, so it has to be read back as exactly that type.
        QCOMPARE(constant->data(BlockTree::PayloadRole).value<void *>(), static_cast<void *>(project.constant));
        // "c" has rows, but they are values and not child blocks, so it is not among the items to
        // expand.
        QVERIFY(!tree->isExpanded(constant->index()));
        QVERIFY(!(constant->flags() & Qt::ItemIsEditable));
    }

    void rootAloneAndEmptyProject()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        OnlineTree tree;
        tree.show();
        // Shown before a model: nothing.
        QCOMPARE(tree.itemModel()->rowCount(), 0);
        // The tree is already visible, so no show event follows and updateView has to start the
        // rebuild.
        emit app()->setModel(&model);
        emit app()->updateView(app());
        // A single line also shows that the root block gets no value groups of its own.
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()), QStringList{model.rootBlock()->text});
    }

    // Lines of five fields or fewer show field 1, longer ones fields 4 and
    // 5; each value carries its drag text and a later equal key wins.
    void valueItemsAndKeys()
    {
        TreeProject project;
        MenuTree tree;
        emit app()->setModel(&project.model);
        QStandardItem parent;
        const QString id = project.constant->uuid.toString();
        // The tree is never shown here; addItems() works on any parent item and needs no model on
        // the view. The line "d" has a single field, so there is no field 1 and the text stays
        // empty.
        tree.addItems(&parent, project.constant,
                      {"a;Kurz;p#a;x;y", "b;Lang;p#b;x;Kurztext;Langtext", "c;Erst;p#a;x;y", "d"}, "T");
        // No "T" appears in the outline, since the menu tree has groups switched off in
        // addItems().
        QCOMPARE(outline(&parent), (QStringList{"Kurz", "Kurztext - Langtext", "Erst", ""}));
        QCOMPARE(parent.child(1)->data(BlockTree::PayloadRole).toString(),
                 id + ";c;b;Lang;p#b;x;Kurztext;Langtext");
        // Lines a and c share the key field p#a; c was inserted last, so the key leads to row 2,
        // while row 0 stays in the tree without a key.
        QCOMPARE(tree.keyItem(id + ";p#a"), parent.child(2));
        QCOMPARE(tree.keyItem(id + ";p#b"), parent.child(1));

        // The interface tree keys by block, key field and field 0.
        InterfaceTree interface;
        QStandardItem groups;
        interface.addItems(&groups, project.constant, {"a;Kurz;p#a;x;y"}, "Gruppe");
        QCOMPARE(outline(&groups), (QStringList{"Gruppe", "  Kurz"}));
        QCOMPARE(interface.keyItem(id + ".p#a.a"), groups.child(0)->child(0));
        // An empty list adds nothing, not even its group.
        interface.addItems(&groups, project.constant, {}, "Leer");
        // Still the one row "Gruppe" of the first call.
        QCOMPARE(groups.rowCount(), 1);
    }

    void selectByTableText_data()
    {
        QTest::addColumn<MakeTree>("make");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        const MakeTree menu = [] { return new MenuTree; };
        const MakeTree online = [] { return new OnlineTree; };
        // "@" stands for the block's uuid.
        QTest::newRow("menu entry") << menu << "@.p#value.value" << true;
        QTest::newRow("menu two parts") << menu << "@.p#value" << false;
        QTest::newRow("menu unknown key") << menu << "@.p#nothing.x" << false;
        QTest::newRow("menu level") << menu << "" << false;
        // An online row has the layout of the drag text, with the key field o#y as part 4 after
        // uuid, name and two more fields.
        QTest::newRow("online row") << online << "@;c;y;;o#y;float" << true;
        QTest::newRow("online four parts") << online << "@;c;y;" << false;
        // This is the very key under which the tree stores the item, yet as a row's text it
        // selects nothing.
        QTest::newRow("online stored row") << online << "@;o#y" << false;
    }

    // A table row selects its value in the tree, made current and in sight.
    void selectByTableText()
    {
        QFETCH(MakeTree, make);
        QFETCH(QString, text);
        QFETCH(bool, found);
        TreeProject project;
        std::unique_ptr<BlockTree> tree(make());
        emit app()->setModel(&project.model);
        tree->show();
        const QModelIndex before = tree->itemModel()->index(0, 0);
        // Gives the tree a known current item, so that a text that is not found can be seen to
        // leave it alone.
        tree->setCurrentIndex(before);
        // Called by name, because slotSelectItem belongs to the derived trees and BlockTree does
        // not declare it. invokeMethod() returns false if a tree has no such slot, which fails the
        // test.
        QVERIFY(QMetaObject::invokeMethod(
            tree.get(), "slotSelectItem",
            Q_ARG(QString, QString(text).replace("@", project.constant->uuid.toString()))));
        if (!found) {
            QCOMPARE(tree->currentIndex(), before);
            return;
        }
        const QString drag = tree->currentIndex().data(BlockTree::PayloadRole).toString();
        // Parts 0 and 1 of the drag text are the uuid and the name, so the current item is a value
        // of "c" and not a block or a group.
        QCOMPARE(drag.section(';', 0, 1), project.constant->uuid.toString() + ";c");
    }

    // The interface table's key selects the value alone; the current
    // index stays; an unknown key only clears the selection.
    void selectByTableKey()
    {
        TreeProject project;
        // Both trees exist before the first pass, so each emit reaches both of them; a tree is
        // handed to its unique_ptr only when its turn comes.
        for (BlockTree *tree : std::initializer_list<BlockTree *>{new InterfaceTree, new MenuTree}) {
            std::unique_ptr<BlockTree> owner(tree);
            emit app()->setModel(&project.model);
            tree->show();
            const QString id = project.constant->uuid.toString();
            // The interface key adds field 0 and uses dots, while the menu key is only the uuid
            // and the key field.
            const QString key = qobject_cast<InterfaceTree *>(tree) ? id + ".p#mode.mode" : id + ";p#mode";
            const QModelIndex current = tree->itemModel()->index(0, 0);
            // This also selects the root item, so the count of one below proves that the old
            // selection was cleared.
            tree->setCurrentIndex(current);
            QVERIFY(QMetaObject::invokeMethod(tree, "slotTableItemSelected", Q_ARG(QString, key)));
            const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
            QCOMPARE(selected.size(), 1);
            // Part 2 of the drag text is field 0 of the value line, here "mode".
            QCOMPARE(selected.first().data(BlockTree::PayloadRole).toString().section(';', 2, 2),
                     QStringLiteral("mode"));
            QCOMPARE(tree->currentIndex(), current);
            QVERIFY(QMetaObject::invokeMethod(tree, "slotTableItemSelected", Q_ARG(QString, "nothing")));
            QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
        }
    }

    // A press on a value and the first move drag its text; a block, a
    // group, empty space or a move without the left button drag nothing.
    void dragsOnlyValues()
    {
        // With the property set, the parameters hang in a group, which the test needs as something
        // that must not drag.
        qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-3372"));
        TreeProject project;
        Recording<MenuTree> tree;
        emit app()->setModel(&project.model);
        tree.resize(400, 600);
        tree.show();
        // The presses below go to positions taken from visualRect(), so the window has to be up
        // and laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QStandardItem *root = tree.itemModel()->item(0);
        const QStandardItem *constant = root->child(root->rowCount() - 2);
        const QStandardItem *group = constant->child(0);
        // "c" and its group are built closed, and rows in a closed branch have no rectangle to
        // press on.
        tree.expand(constant->index());
        tree.expand(group->index());
        const QStandardItem *value = group->child(1);
        auto pressAndMove = [&tree](const QPoint &at, Qt::MouseButtons held = Qt::LeftButton) {
            QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // Built by hand to choose the held buttons freely; button() is NoButton as in any
            // move. One pixel is far less than the usual drag distance, so a recorded drag shows
            // that the tree does not wait for it.
            QMouseEvent move(QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(tree.viewport(), &move);
            QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        const QPoint empty(5, tree.viewport()->height() - 5);
        // Makes sure that the point near the lower edge really lies below the last row.
        QVERIFY(!tree.indexAt(empty).isValid());
        for (const QPoint &at : {tree.visualRect(constant->index()).center(), tree.visualRect(group->index()).center(),
                                 empty}) {
            pressAndMove(at);
            QVERIFY(tree.dragText().isEmpty());
        }
        QVERIFY(tree.drags.isEmpty());
        const QPoint onValue = tree.visualRect(value->index()).center();
        // The press stores the value's text, but the move reports no held button, so nothing may
        // start.
        pressAndMove(onValue, Qt::NoButton);
        QVERIFY(tree.drags.isEmpty());
        pressAndMove(onValue);
        // Exactly one entry, so none of the earlier presses has left a drag behind.
        QCOMPARE(tree.drags, QStringList{value->data(BlockTree::PayloadRole).toString()});
        // Pressing on empty space afterwards forgets the text.
        pressAndMove(empty);
        QVERIFY(tree.dragText().isEmpty());
    }

    // On the real catalogs: each tree's groups for a block with parameters,
    // block data and outputs, and every value found by its key and shown
    // by its short and long text.
    void coreCatalogValues()
    {
        qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-3372"));
        CoreProject core;
        QVERIFY(core.isLoaded());
        ProjectModel &model = core.model;
        // Counts the lines whose field 2 is not h. Lines with h there are passed over in the key
        // check below too.
        auto values = [](const QStringList &lines) {
            return lines.size() - lines.filter(QRegularExpression("^[^;]*;[^;]*;h;")).size();
        };
        int type = 0;
        // Takes the first type that has all three kinds of values, so that each tree must show
        // every group it can. If there is none, type stays 0 and the test fails instead of
        // checking nothing.
        for (int t : model.description()->types()) {
            if (t < 900 && values(model.parameterList(t, false)) && values(model.signalList(t, false))
                && values(model.outputList(t))) {
                type = t;
                break;
            }
        }
        QVERIFY(type > 0);
        GraphModelBlock *block = core.add(type, "R");
        const QString id = block->uuid.toString();
        // Menu and online trees key by block and key field, the interface
        // tree by field 0 as well.
        const QString byKey = "%1;%2", byKeyAndField = "%1.%2.%3";
        // Each case names the groups in the order of the tree's rows, the lists whose lines must
        // be found in it and the form of its keys. The trees are made here, ahead of the single
        // emit that gives them all the model.
        struct Case { BlockTree *tree; QStringList groups; QList<QStringList> lists; QString format; } cases[] = {
            {new MenuTree, {"Parameter", "Blockdaten"},
             {model.parameterList(type, false), model.signalList(type, false)}, byKey},
            {new InterfaceTree, {"Parameter", "Blockdaten", "Ausgänge"},
             {model.parameterList(type, false), model.signalList(type, false), model.outputList(type)}, byKeyAndField},
            {new OnlineTree, {"Blockdaten", "Ausgänge"}, {model.signalList(type, false), model.outputList(type)},
             byKey},
        };
        emit app()->setModel(&model);
        for (const Case &c : cases) {
            std::unique_ptr<BlockTree> tree(c.tree);
            tree->show();
            const QStandardItem *item = tree->itemModel()->item(0)->child(0);
            QCOMPARE(item->text(), QStringLiteral("R"));
            QStringList groups;
            // "R" has no child blocks, so each of its rows is a group.
            for (int row = 0; row < item->rowCount(); ++row)
                groups << item->child(row)->text();
            QCOMPARE(groups, c.groups);
            for (const QStringList &lines : c.lists) {
                for (const QString &line : lines) {
                    const QStringList f = line.split(';');
                    // With six fields the tree shows fields 4 and 5, which the text comparison
                    // below relies on.
                    QCOMPARE(f.size(), 6);
                    if (f.at(2) == QLatin1String("h"))
                        continue;
                    // For a key field p#a and a field 0 of a, the first form gives the uuid
                    // followed by ;p#a and the second the uuid followed by .p#a.a.
                    const QString key = c.format == byKey ? c.format.arg(id, f.at(2))
                                                          : c.format.arg(id, f.at(2), f.at(0));
                    const QStandardItem *value = tree->keyItem(key);
                    QVERIFY2(value, qPrintable(key));
                    QCOMPARE(value->text(), f.at(4) + " - " + f.at(5));
                }
            }
        }
    }

    // A tree value dropped on the online model comes back selected when
    // the model's row is selected.
    void onlineModelSelectsInTheTree()
    {
        TreeProject project;
        OnlineTree tree;
        emit app()->setModel(&project.model);
        tree.show();
        OnlineModel *online = project.model.onlineModel();
        // Connected before the drop, so that the row's text can travel back to the tree once the
        // row is selected.
        connect(online, &OnlineModel::selectItem, &tree, &OnlineTree::slotSelectItem);
        QStandardItem *value = tree.keyItem(project.constant->uuid.toString() + ";o#y");
        QVERIFY(value);
        online->slotDroppedMimeText(value->data(BlockTree::PayloadRole).toString());
        QCOMPARE(online->records().size(), 1);
        // The model emits the row's text through selectItem, and the tree finds the value again by
        // the key in it.
        online->slotItemSelected(0);
        QCOMPARE(tree.currentIndex(), value->index());
    }

    // Only a shown tree rebuilds, and not on its own broadcast; each tree
    // answers the application's two signals once.
    void rebuildsWhenShown()
    {
        TreeProject project;
        // Counted before the trees exist, so that only the growth matters. Three trees must add
        // exactly three receivers; one connected twice would add more.
        const int models = app()->receiverCount(SIGNAL(setModel(ProjectModel*)));
        const int updates = app()->receiverCount(SIGNAL(updateView(QObject*)));
        OnlineTree tree;
        MenuTree menu;
        InterfaceTree interface;
        QCOMPARE(app()->receiverCount(SIGNAL(setModel(ProjectModel*))), models + 3);
        QCOMPARE(app()->receiverCount(SIGNAL(updateView(QObject*))), updates + 3);

        emit app()->setModel(&project.model);
        emit app()->updateView(app());
        // The tree has the model and has received a broadcast, but it is hidden and so still
        // empty.
        QCOMPARE(tree.itemModel()->rowCount(), 0);
        tree.show();
        const QStringList shown = outline(tree.itemModel()->invisibleRootItem());
        QVERIFY(shown.size() > 1);
        addTestBlock(project.model, project.model.rootBlock(), 135, "new");
        // The tree named as the sender ignores its own broadcast; the other two are hidden.
        emit app()->updateView(&tree);
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()), shown);
        emit app()->updateView(nullptr);
        // The new block adds three lines: itself, its group "Ausgänge" and the one output in it.
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()).size(), shown.size() + 3);
        tree.hide();
        addTestBlock(project.model, project.model.rootBlock(), 135, "hidden meanwhile");
        emit app()->updateView(app());
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()).size(), shown.size() + 3);
        // The show event makes up for the broadcast missed while hidden, which brings the second
        // block's three lines and so six in all.
        tree.show();
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()).size(), shown.size() + 6);
        // Without a model a broadcast leaves the tree as it is.
        emit app()->setModel(nullptr);
        emit app()->updateView(app());
        // slotUpdateView() returns before it clears m_items, so the old items remain.
        QCOMPARE(outline(tree.itemModel()->invisibleRootItem()).size(), shown.size() + 6);
    }
};

// The test class with its Q_OBJECT is defined in this source file, so the moc output has to be
// included here, after the class.
ZEB_TEST_CLASS(TestBlockTrees)
#include "tst_blocktrees.moc"
