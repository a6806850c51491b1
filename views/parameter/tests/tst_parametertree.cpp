/*
 * Checks which blocks the parameter tree shows, what it announces on a selection or a mouse press,
 * and how it behaves when it is rebuilt. A recorder turns the tree's signals into one list of
 * strings, which lets the tests compare their order across different signals. The outline helper
 * does the same for the items. The last test connects tree, table and help browser and follows one
 * selection through all three.
 */
#include "zebtest.h"

#include "treeoutline.h"

#include "paramfixture.h"
#include "parameterhelp.h"
#include "parametertable.h"
#include "parametertree.h"
#include "qoxstandarditemmodel.h"
#include "standinapp.h"

#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// What the tree says, in order.
struct TreeSignals
{
    // The lambdas capture this recorder and stay connected for as long as the tree exists, so the
    // tree must not emit once the recorder is gone. A null block is recorded as "block -".
    explicit TreeSignals(ParameterTree &tree)
    {
        QObject::connect(&tree, &ParameterTree::setBlock, [this](GraphModelBlock *b) {
            events << "block " + (b ? b->text : "-");
        });
        QObject::connect(&tree, &ParameterTree::setPage, [this](GraphModelBlock *b) { events << "page " + b->text; });
        QObject::connect(&tree, &ParameterTree::setHelp, [this](const QString &h) { events << "help " + h; });
        QObject::connect(&tree, qOverload<int>(&ParameterTree::setParentNode),
                         [this](int n) { events << QStringLiteral("node %1").arg(n); });
        // The quotes tell the two overloads apart: the number gives "node 0", an empty name gives
        // "node ''".
        QObject::connect(&tree, qOverload<QString>(&ParameterTree::setParentNode),
                         [this](const QString &n) { events << "node '" + n + "'"; });
    }
    QStringList events;
};

} // namespace

class TestParameterTree : public QObject
{
    Q_OBJECT

private slots:
    void pagesWithAllTheirBlocks()
    {
        ParamProject p;
        addTestBlock(*p.model, p.p1, 901, "pin");
        addTestBlock(*p.model, p.p1, 991, "note");
        ParameterTree tree;
        // Attached before the model is set, so signals sent while the tree fills would be caught
        // too.
        TreeSignals s(tree);
        tree.slotSetModel(p.model.get());
        // Each level is indented by two spaces, so T2 lies in S and S in P1. Siblings stand in the
        // order in which they were added.
        QCOMPARE(treeOutline(tree), QStringList({"P1+", "  T+", "  E+", "  S+", "    T2+", "  pin+", "  note+", "P2+"}));
        // The root has no item: nothing is selected.
        QVERIFY(s.events.isEmpty());
        QVERIFY(!tree.selectedBlock());
        // Goes from block to item and back, which proves that the map and the item's stored block
        // agree.
        QCOMPARE(ParameterTree::blockFromItem(tree.itemOf(p.t2)), p.t2);
    }

    // Without parent item the tree starts at the root block and names it as
    // the page.
    void fromTheRootBlock()
    {
        ParamProject p;
        ParameterTree tree;
        tree.slotSetModel(p.model.get());
        // Attached after the first fill, so the list holds what the rebuild from P1 announces and
        // nothing earlier. P2 lies outside that root and has to vanish from the outline.
        TreeSignals s(tree);
        tree.slotSetRootBlock(p.p1);
        tree.addChilds(nullptr, nullptr);
        QCOMPARE(treeOutline(tree), QStringList({"P1+", "  T+", "  E+", "  S+", "    T2+"}));
        QCOMPARE(s.events, QStringList({"page P1"}));
    }

    void selectionSpeaks()
    {
        ParamProject p;
        ParameterTree tree;
        tree.slotSetModel(p.model.get());
        TreeSignals s(tree);
        tree.selectBlock(p.t2);
        QCOMPARE(tree.selectedBlock(), p.t2);
        // The order matters to a connected help browser: the empty node name arrives first and the
        // request for type 69 last, so the block's page is what remains.
        QCOMPARE(s.events, QStringList({"node 0", "node ''", "block T2", "help 69"}));
        // A block without item changes nothing.
        s.events.clear();
        // Never added to the project, so the tree has no item for it.
        GraphModelBlock stray;
        tree.selectBlock(&stray);
        QCOMPARE(tree.selectedBlock(), p.t2);
        QVERIFY(s.events.isEmpty());
    }

    void pressAsksForHelp()
    {
        ParamProject p;
        ParameterTree tree;
        tree.resize(300, 400);
        tree.slotSetModel(p.model.get());
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy help(&tree, &ParameterTree::setHelp);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualRect(tree.itemOf(p.e)->index()).center());
        QCOMPARE(help.count(), 2); // the new current entry, then the press
        QCOMPARE(help.at(1).first().toString(), QString("11"));
        help.clear();
        // The point is near the lower edge of the 400 pixel high tree, below the last item. With
        // no item under the mouse there is no help request, although E is still current.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 390));
        QCOMPARE(help.count(), 0);
    }

    // The selected block comes back after a rebuild, with its help; updates
    // while hidden wait for the next show.
    void rebuildKeepsTheSelection()
    {
        ParamProject p;
        auto *app = static_cast<StandInApp *>(qApp);
        ParameterTree tree;
        emit app->setModel(p.model.get());
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.selectBlock(p.t);
        // Attached after the selection, so the events come from the rebuild and not from
        // selectBlock().
        TreeSignals s(tree);
        addTestBlock(*p.model, p.p2, 69, "Neu");
        emit app->updateView(nullptr);
        QCOMPARE(tree.selectedBlock(), p.t);
        // The item is looked up again, as a pointer from before the rebuild may no longer be
        // valid.
        QVERIFY(tree.selectionModel()->isSelected(tree.itemOf(p.t)->index()));
        // Looks at the last two events alone, as clearing and refilling the tree may announce
        // others first.
        QCOMPARE(s.events.mid(s.events.size() - 2), QStringList({"block T", "help 69"}));
        QVERIFY(treeOutline(tree).contains("  Neu+"));

        tree.hide();
        addTestBlock(*p.model, p.p2, 69, "Spaet");
        emit app->updateView(nullptr);
        QVERIFY(!treeOutline(tree).contains("  Spaet+"));
        tree.show();
        QVERIFY(treeOutline(tree).contains("  Spaet+"));
        // Makes the listeners drop the project before it is destroyed at the end of the function.
        emit app->setModel(nullptr);
    }

    // The three widgets wired by their matching names, as a screen would.
    void wiredByName()
    {
        ParamProject p;
        auto *app = static_cast<StandInApp *>(qApp);
        ParameterTree tree;
        ParameterTable table;
        ParameterHelp help;
        // Connections by SIGNAL and SLOT strings are resolved at run time and return false when a
        // signature doesn't match. QVERIFY therefore catches a renamed signal or slot, which the
        // compiler would let through.
        QVERIFY(QObject::connect(&tree, SIGNAL(setBlock(GraphModelBlock*)), &table, SLOT(slotSetBlock(GraphModelBlock*))));
        QVERIFY(QObject::connect(&tree, SIGNAL(setHelp(QString)), &help, SLOT(slotSetHelp(QString))));
        QVERIFY(QObject::connect(&table, SIGNAL(setHelp(QString)), &help, SLOT(slotSetHelp(QString))));
        QVERIFY(QObject::connect(&table, SIGNAL(setParameter(QString)), &help, SLOT(slotSetParameter(QString))));
        QVERIFY(QObject::connect(&tree, SIGNAL(setParentNode(QString)), &help, SLOT(slotSetParentNode(QString))));
        emit app->setModel(p.model.get());
        // This one call fills the table through setBlock and loads the page through setHelp.
        tree.selectBlock(p.t);
        QCOMPARE(table.itemModel()->rowCount(), p.t->parameter.count());
        QVERIFY(help.toPlainText().contains("Zeitgeber-Seite"));
        emit app->setModel(nullptr);
    }
};

ZEB_TEST_CLASS(TestParameterTree)
#include "tst_parametertree.moc"
