/*
 * Checks how ParameterSelectTree fills its item model, what text its items carry, how it reacts to
 * model and update signals, and what a mouse press notes for dragging. Each test that reads rows
 * shows the tree first, because the tree stays empty until it is shown. Payload texts are compared
 * whole or by their fields, which ";" separates.
 */
#include "zebtest.h"

#include "treeoutline.h"

#include "parameterselecttree.h"
#include "selectfixture.h"
#include "standinapp.h"

#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QDrag>
#include <QStandardItemModel>

namespace {

// With a parameterRow below zero the block's own item is read, otherwise that child of it. The
// bracketed markers keep a missing item apart from an item whose payload is empty, and let the
// comparison fail with readable text instead of following a null pointer.
QString payload(ParameterSelectTree &tree, GraphModelBlock *block, int parameterRow = -1)
{
    QStandardItem *item = tree.itemOf(block);
    if (!item)
        return "<no item>";
    // child() gives null for a row that does not exist, which the last line turns into its own
    // marker.
    if (parameterRow >= 0)
        item = item->child(parameterRow);
    return item ? item->data(ParameterSelectTree::PayloadRole).toString() : "<no parameter>";
}

// Item views take mouse events on their viewport, so positions here are in viewport coordinates,
// as visualRect() returns them. The release ends the press, so the next one starts with no button
// held.
void press(ParameterSelectTree &tree, const QPoint &at)
{
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Each test declares its project, and any definition of its own, before the tree, so the tree is
// destroyed first and never outlives the blocks it points to. Q_OBJECT in a .cpp file needs the
// .moc include at the end.
class TestParameterSelectTree : public QObject
{
    Q_OBJECT

private slots:
    // Pins, variables and comments (900 ... 999) drop out with all below
    // them; parameters come before the blocks inside a block.
    void typesAndOrder()
    {
        SelectProject p;
        auto def = std::make_unique<GraphModelBlock>();
        def->text = "U";
        // 899 and 1000 are the nearest types on either side of the range left out, 900 and 999 its
        // two ends.
        GraphModelBlock *t899 = addTestBlock(p.model, def.get(), 899, "T899");
        GraphModelBlock *t900 = addTestBlock(p.model, def.get(), 900, "T900");
        // Type 135 shows up elsewhere in this tree, so its absence here proves that a left-out
        // block takes its children with it.
        addTestBlock(p.model, t900, 135, "Under900");
        addTestBlock(p.model, def.get(), 950, "T950");
        addTestBlock(p.model, def.get(), 999, "T999");
        GraphModelBlock *t1000 = addTestBlock(p.model, def.get(), 1000, "T1000");
        GraphModelBlock *a = addTestBlock(p.model, def.get(), 10000, "A");
        GraphModelBlock *bb = addTestBlock(p.model, a, 10000, "B");
        GraphModelBlock *c = addTestBlock(p.model, bb, 135, "C");
        GraphModelBlock *k = addTestBlock(p.model, def.get(), 135, "K");
        Q_UNUSED(t899)

        ParameterSelectTree tree;
        tree.slotSetRootBlock(def.get());
        tree.slotSetModel(&p.model);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // The test catalogue's lines of ACONST: a header "Wert", then value
        // and mode, whose short texts are empty.
        const QStringList expected{"U+", "  T899+", "  T1000+", "  A+",  "    B+", "      C+", "        Wert",
                                   "        ",   "        ", "  K+", "    Wert", "    ",  "    "};
        // Two spaces stand for one level: C lies three levels below U and is indented by six, its
        // parameters by eight. Comparing the joined text checks names, depth and order at once.
        QCOMPARE(treeOutline(tree).join('\n'), expected.join('\n'));

        // The root carries the block itself, a block its id, a parameter the
        // drag text; paths leave out the parentless definition only.
        QCOMPARE(tree.itemModel()->item(0)->data(ParameterSelectTree::PayloadRole).value<GraphModelBlock *>(),
                 def.get());
        // The pointer has no text form, so reading the root's payload as a string gives nothing
        // that could pass for a drag text.
        QCOMPARE(tree.itemModel()->item(0)->data(ParameterSelectTree::PayloadRole).toString(), QString());
        QCOMPARE(payload(tree, t1000), t1000->uuid.toString());
        // Fields in order: id, type, path, parameter name, short text, kind. The header row ends
        // in "h", the others in "p#" and the parameter name; an empty short text still keeps its
        // place between two separators.
        QCOMPARE(payload(tree, k, 0), QStringLiteral("%1;135;K;head;Wert;h").arg(k->uuid.toString()));
        QCOMPARE(payload(tree, k, 1), QStringLiteral("%1;135;K;value;;p#value").arg(k->uuid.toString()));
        QCOMPARE(payload(tree, c, 2), QStringLiteral("%1;135;A.B.C;mode;;p#mode").arg(c->uuid.toString()));
        // A type without parameters gives a bare block item.
        QCOMPARE(tree.itemOf(t1000)->rowCount(), 0);
    }

    void pathsBelowTheOutermostBlock_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("path");
        QTest::newRow("directly inside") << 0 << "X";
        QTest::newRow("one page down") << 1 << "P0.X";
        QTest::newRow("two pages down") << 2 << "P0.P1.X";
    }
    // Depth 2 puts P0 into Outer, P1 into P0 and X into P1, which gives "P0.P1.X". Outer has no
    // parent and is left out at any depth.
    void pathsBelowTheOutermostBlock()
    {
        QFETCH(int, depth);
        QFETCH(QString, path);
        SelectProject p;
        GraphModelBlock outer;
        outer.text = "Outer";
        GraphModelBlock *at = &outer;
        for (int i = 0; i < depth; ++i)
            at = addTestBlock(p.model, at, 10000, QStringLiteral("P%1").arg(i));
        GraphModelBlock *x = addTestBlock(p.model, at, 135, "X");
        QCOMPARE(ParameterSelectTree::blockPath(x), path);
    }

    // In the dialog the definition hangs below the library block, which is
    // the only ancestor left out.
    void definitionInTheLibrary()
    {
        SelectProject p;
        ParameterSelectTree tree;
        tree.slotSetRootBlock(p.definition);
        tree.slotSetModel(&p.model);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // The path is the third field, section 2 counted from zero. D appears in it because here
        // the definition has a parent.
        QCOMPARE(payload(tree, p.a1, 1).section(';', 2, 2), QString("D.A1"));
        QCOMPARE(payload(tree, p.b, 1).section(';', 2, 2), QString("D.S.B"));
    }

    // The first tree gets a model alone and takes the model's root block. The second has its root
    // before the model arrives and must keep it.
    void modelSetsTheRootOnlyWhenNoneIsSet()
    {
        SelectProject p;
        ParameterSelectTree own;
        own.slotSetModel(&p.model);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));
        QCOMPARE(own.itemModel()->item(0)->text(), p.model.rootBlock()->text);

        ParameterSelectTree given;
        given.slotSetRootBlock(p.definition);
        given.slotSetModel(&p.model);
        given.show();
        QVERIFY(QTest::qWaitForWindowExposed(&given));
        QCOMPARE(given.itemModel()->item(0)->text(), QString("D"));
    }

    // Updates while hidden are ignored; the next show rebuilds.
    void hiddenTreeRebuildsOnShow()
    {
        SelectProject p;
        auto *app = static_cast<StandInApp *>(qApp);
        ParameterSelectTree tree;
        tree.slotSetRootBlock(p.definition);
        // Nothing is connected here: the tree listens to the application object by itself, so
        // signals emitted there reach it.
        emit app->setModel(&p.model);
        emit app->updateView(nullptr);
        QCOMPARE(tree.itemModel()->rowCount(), 0);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(tree.itemOf(p.a2));

        tree.hide();
        GraphModelBlock *late = addTestBlock(p.model, p.definition, 135, "Late");
        emit app->updateView(nullptr);
        QVERIFY(!tree.itemOf(late));
        // No wait is needed, as show() delivers the show event, and with it the rebuild, before it
        // returns.
        tree.show();
        QVERIFY(tree.itemOf(late));
        // Its own updates change nothing.
        GraphModelBlock *later = addTestBlock(p.model, p.definition, 135, "Later");
        emit app->updateView(&tree);
        QVERIFY(!tree.itemOf(later));
        emit app->updateView(nullptr);
        QVERIFY(tree.itemOf(later));
        // Takes the project away from the listeners before p is destroyed at the end of the test.
        emit app->setModel(nullptr);
    }

    // The press notes the item's text; only a parameter's (with ";") drags.
    void pressNotesTheDragText()
    {
        SelectProject p;
        ParameterSelectTree tree;
        tree.slotSetRootBlock(p.definition);
        tree.slotSetModel(&p.model);
        // Leaves free space below the rows for the last press, which must hit no item.
        tree.resize(300, 400);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QModelIndex block = tree.itemOf(p.a1)->index();
        const QModelIndex parameter = tree.itemOf(p.a1)->child(1)->index();

        press(tree, tree.visualRect(parameter).center());
        QCOMPARE(tree.dragText(), payload(tree, p.a1, 1));
        press(tree, tree.visualRect(block).center());
        QCOMPARE(tree.dragText(), p.a1->uuid.toString());
        // A move with the button held after a block press starts nothing.
        QMouseEvent move(QEvent::MouseMove, tree.visualRect(block).center() + QPoint(30, 30), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        // The event itself reports the left button as held, although press() has released it. It
        // lies 30 pixels away in both directions, beyond Qt's default drag distance, so the
        // missing ";" is what prevents the drag.
        QCoreApplication::sendEvent(tree.viewport(), &move);
        QVERIFY(tree.findChildren<QDrag *>().isEmpty());
        // Three pixels above the lower edge there is no item, so the press must clear the text
        // noted before.
        press(tree, QPoint(5, tree.viewport()->height() - 3));
        QCOMPARE(tree.dragText(), QString());
        QCoreApplication::sendEvent(tree.viewport(), &move);
        QVERIFY(tree.findChildren<QDrag *>().isEmpty());
    }
};

ZEB_TEST_CLASS(TestParameterSelectTree)
#include "tst_parameterselecttree.moc"
