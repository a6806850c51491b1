/*
 * Checks that a graph scene and the model behind it stay in step when pages are shown, lines
 * built, pins clicked, blocks added and menu slots called. Most tests put blocks and lines into a
 * SceneFixture, turn them into items with show(), then compare items with model objects. A
 * function ending in _data supplies the rows for the test of the same name. Scene and model are
 * locals of a test, but the installed translation outlives it, so both classes reset it in
 * cleanup(). The second class covers how a language choice takes effect.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphblockforcing.h"
#include "graphicspane.h"
#include "graphline.h"
#include "graphscene.h"
#include "graphview.h"
#include "scenefixture.h"

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "modelbuilder.h"
#include "qoxtranslator.h"

#include <QSignalSpy>

class TestGraphScene : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs no test function of the class once initTestCase() has failed, so a missing font
    // stops the run here.
    void initTestCase() { QVERIFY(loadDejaVuSans()); }
    // Runs after each data row, also after a failed one. It calls QoxTranslator directly because
    // GraphicsPane::installTranslator() keeps English once that is set, so asking it for "de"
    // would not bring German back.
    void cleanup() { QoxTranslator::install("GraphicsPane", "de"); }

    // A null page and an empty page both give no items, but they differ in shownPageBlock(): null
    // for the first, the page itself for the second.
    void nullAndEmptyPages()
    {
        SceneFixture f;
        f.scene.itemsToScene(nullptr);
        QCOMPARE(f.scene.items().size(), 0);
        QCOMPARE(f.scene.shownPageBlock(), nullptr);
        f.show();
        QCOMPARE(f.scene.items().size(), 0);
        QCOMPARE(f.scene.itemCount(), 0);
        QCOMPARE(f.scene.shownPageBlock(), f.project.root);
    }

    // itemCount() counts blocks only: three blocks and two lines give 3, and the lines are counted
    // apart.
    void pageBuildsBlocksThenLines()
    {
        SceneFixture f;
        GraphModelBlock *a = f.add(135, "a", 0, 0);
        GraphModelBlock *add = f.add(200, "add", 100, 200);
        GraphModelBlock *c = f.add(136, "c", 300, 0);
        // Source block, pin kind and index, then target block, pin kind and index. The kinds are 1
        // bool input, 2 bool output, 3 float input and 4 float output; indexes count from 0 within
        // a kind, so 3, 1 is the second float input.
        f.line(a, 4, 0, add, 3, 1);
        f.line(c, 2, 0, add, 1, 0);
        f.show();
        QCOMPARE(f.scene.itemCount(), 3);
        QCOMPARE(f.lineItems(), 2);
        QCOMPARE(f.item(add)->pos(), QPointF(100, 200));
        QCOMPARE(f.item(add)->pinCount(3), 2);
        QCOMPARE(f.item(add)->pinName(3, 1), QString("x2"));
        // The float line ends at the second float input; the bool line is bool.
        for (QGraphicsItem *it : f.scene.items()) {
            if (auto line = dynamic_cast<GraphLine *>(it)) {
                // The line from a starts at kind 4 and must not be bool; the one from c starts at
                // kind 2 and must be.
                QCOMPARE(line->isBool, line->modelLine->typeOutput == 2);
                QCOMPARE(line->points.last(), f.pin(add, line->modelLine->typeInput, line->modelLine->indexInput));
            }
        }
    }

    // A line with an end that is not on the page goes (and is detached);
    // on a hidden page the blocks are left out but lines between them stay.
    void linesOffThePage_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("blockItems");
        QTest::addColumn<int>("lineItems");
        QTest::addColumn<int>("linesKept");
        QTest::newRow("shown page") << false << 2 << 1 << 1;
        // Two lines go in and one is left in pageLines in both rows: hiding the page suppresses
        // the items but does not cost the model its valid line.
        QTest::newRow("hidden page") << true << 0 << 0 << 1;
    }
    void linesOffThePage()
    {
        QFETCH(bool, hidden);
        QFETCH(int, blockItems);
        QFETCH(int, lineItems);
        QFETCH(int, linesKept);
        SceneFixture f;
        GraphModelBlock *a = f.add(135, "a", 0, 0);
        GraphModelBlock *add = f.add(200, "add", 100, 100);
        GraphModelLine *kept = f.line(a, 4, 0, add, 3, 0);
        // A block on another page, and a line that claims to be on this one.
        auto other = new GraphModelBlock;
        other->text = "elsewhere";
        other->type = 10000;
        // Only the upward pointer is set. The block is not put among the root's children, so what
        // lies under it is not on the root page.
        other->parent = f.project.root;
        GraphModelBlock *stray = addTestBlock(f.project.model, other, 135, "stray");
        auto foreign = new GraphModelLine;
        foreign->blockOutput = stray;
        foreign->typeOutput = 4;
        foreign->blockInput = add;
        foreign->typeInput = 3;
        foreign->indexInput = 1;
        // The line is entered by hand in the page and in both end blocks, so that the test can see
        // it leave all three lists.
        f.project.root->pageLines.append(foreign);
        add->lines.append(foreign);
        stray->lines.append(foreign);

        f.project.root->hidden = hidden;
        f.show();
        QCOMPARE(f.scene.itemCount(), blockItems);
        QCOMPARE(f.lineItems(), lineItems);
        QCOMPARE(f.project.root->pageLines.size(), linesKept);
        QCOMPARE(f.project.root->pageLines.first(), kept);
        // contains() compares addresses only, so these checks do not touch the line object, which
        // may be gone by now.
        QVERIFY(!add->lines.contains(foreign));
        QVERIFY(!stray->lines.contains(foreign));
        // Nothing here made the root its owner, so the test deletes it, after the last look at
        // stray.
        delete other;
    }

    // 952 and 956 sit just outside the range 953 to 955 and guard both of its ends; 135 is a block
    // far from it.
    void itemClassByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("forcing");
        for (int type : {952, 953, 954, 955, 956, 135})
            QTest::addRow("%d", type) << type << (type >= 953 && type <= 955);
    }
    void itemClassByType()
    {
        QFETCH(int, type);
        QFETCH(bool, forcing);
        SceneFixture f;
        GraphModelBlock *b = f.add(type, "b", 0, 0);
        f.show();
        // A missing item would also cast to null below and so pass for a block that is not
        // forcing.
        QVERIFY(f.item(b));
        QCOMPARE(dynamic_cast<GraphBlockForcing *>(f.item(b)) != nullptr, forcing);
    }

    // Pins come from three places: a user block's definition, nothing at all for an unknown type,
    // and the child blocks of a structure block.
    void pinNamesBySource()
    {
        SceneFixture f;
        // The four name lists follow the pin kinds 1 to 4, so "e" becomes a bool input, "w1" and
        // "w2" float inputs and "y" a float output.
        f.project.userBlock("U", {"e"}, {}, {"w1", "w2"}, {"y"});
        GraphModelBlock *instance = f.add(10001, "u1", 0, 0);
        GraphModelBlock *orphan = f.add(10077, "lost", 200, 0);
        GraphModelBlock *structure = f.add(10000, "s", 400, 0);
        // A child of type 901 shows up outside as a float input named after its text, and one of
        // type 904 as a bool output. They are added before show(), so the item finds them when it
        // is built.
        addTestBlock(f.project.model, structure, 901, "in1");
        addTestBlock(f.project.model, structure, 904, "out1");
        f.show();
        QCOMPARE(f.item(instance)->pinName(1, 0), QString("e"));
        QCOMPARE(f.item(instance)->pinName(3, 1), QString("w2"));
        QCOMPARE(f.item(instance)->pinCount(4), 1);
        for (int kind = 1; kind <= 4; ++kind)
            QCOMPARE(f.item(orphan)->pinCount(kind), 0);
        QCOMPARE(f.item(structure)->pinCount(3), 1);
        QCOMPARE(f.item(structure)->pinCount(2), 1);
        QCOMPARE(f.item(structure)->pinName(3, 0), QString("in1"));
    }

    // Float and bool names are looked up separately, so "x" occurs in both lists of type 200. A
    // type without such pins, or one that is not known, gives an empty list.
    void blockNamesFromTheCatalogue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("float inputs") << 200 << "input" << "float" << QStringList{"x", "x2"};
        QTest::newRow("bool inputs") << 200 << "input" << "bool" << QStringList{"x"};
        QTest::newRow("no pins of the kind") << 135 << "input" << "float" << QStringList();
        QTest::newRow("structure block") << 10000 << "input" << "float" << QStringList();
        QTest::newRow("unknown type") << 4711 << "output" << "float" << QStringList();
    }
    void blockNamesFromTheCatalogue()
    {
        QFETCH(int, type);
        QFETCH(QString, direction);
        QFETCH(QString, dataType);
        QFETCH(QStringList, names);
        SceneFixture f;
        QCOMPARE(f.scene.blockNames(type, 0, direction, dataType), names);
        // A scene without a model has no catalogue to ask and must answer with an empty list, even
        // for type 200.
        GraphScene unbound;
        QCOMPARE(unbound.blockNames(type, 0, direction, dataType), QStringList());
    }

    // 0 means the sequence is off, and changing the page must not switch it on. A running one
    // starts again at 1, whatever it had reached.
    void setPageRestartsTheSequence_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("after");
        QTest::newRow("off stays off") << 0 << 0;
        QTest::newRow("running restarts") << 3 << 1;
    }
    void setPageRestartsTheSequence()
    {
        QFETCH(int, counter);
        QFETCH(int, after);
        SceneFixture f;
        f.project.model.setSequence(counter);
        QCOMPARE(f.scene.sequenceActive(), counter > 0);
        f.scene.setPage(f.project.root);
        QCOMPARE(f.project.model.sequence(), after);
        QCOMPARE(f.scene.currentPage(), f.project.root);
    }

    void lookups()
    {
        SceneFixture f;
        GraphModelBlock *a = f.add(135, "a", 0, 0);
        GraphModelBlock *add = f.add(200, "add", 200, 0);
        f.line(a, 4, 0, add, 3, 0);
        f.show();
        // This block belongs to no page; the lookup must give null and leave the item count as it
        // was.
        GraphModelBlock never;
        QCOMPARE(f.scene.findBlock(&never), nullptr);
        QCOMPARE(f.scene.itemCount(), 2);

        // A line item raised above a block is passed over.
        GraphLine *line = nullptr;
        for (QGraphicsItem *it : f.scene.items())
            line = line ? line : dynamic_cast<GraphLine *>(it);
        QVERIFY(line);
        // Above the blocks, the line becomes the first hit at its end point, so blockAt() has to
        // look further down.
        line->setZValue(10);
        const QPointF onBoth = line->points.last();
        QVERIFY(f.scene.items(onBoth).contains(line));
        // The end point may lie just off the block's shape, so the block is expected only where
        // the scene itself reports it.
        if (f.scene.items(onBoth).contains(f.item(add)))
            QCOMPARE(f.scene.blockAt(onBoth), f.item(add));
        // The middle of the first segment is clear of both blocks: itemAt() finds the line there,
        // blockAt() nothing.
        const QPointF onLineOnly = (line->points.at(0) + line->points.at(1)) / 2;
        QVERIFY(!f.scene.items(onLineOnly).isEmpty());
        QCOMPARE(f.scene.blockAt(onLineOnly), nullptr);
        QCOMPARE(f.scene.itemAt(onLineOnly), line);
        QCOMPARE(f.scene.blockAt(f.body(add)), f.item(add));
        QCOMPARE(f.scene.blockAt(QPointF(-400, -400)), nullptr);
    }

    // The model stores steps of ten, taken downwards: 57, 123 becomes 50, 120, though 60 would be
    // nearer to 57. Building the page again shows that the item now takes the stored position.
    void positionsGoBackToTheModel()
    {
        SceneFixture f;
        GraphModelBlock *a = f.add(135, "a", 0, 0);
        f.show();
        f.item(a)->setPos(57, 123);
        f.scene.updateBlockPositions();
        QCOMPARE(QPointF(a->posX, a->posY), QPointF(50, 120));
        f.scene.itemsToScene(f.project.root);
        QCOMPARE(f.item(a)->pos(), QPointF(50, 120));
    }

    void secondModelTakesTheClicks()
    {
        SceneFixture f;
        GraphTestProject second;
        GraphModelBlock *onFirst = f.add(135, "a", 0, 0);
        f.add(135, "b", 0, 0);
        GraphModelBlock *onSecond = second.add(135, "a");
        second.add(135, "b");
        f.project.model.setSequence(1);
        second.model.setSequence(1);
        // Binding a new model must also release the old one, otherwise clicks would still advance
        // the first model's sequence.
        f.scene.slotSetModel(&second.model);
        emit f.scene.blockClicked(onSecond);
        QCOMPARE(second.model.sequence(), 2);
        QCOMPARE(f.project.model.sequence(), 1);
        // A block of the old model is clicked after the switch; the old counter has to stay at 1.
        emit f.scene.blockClicked(onFirst);
        QCOMPARE(f.project.model.sequence(), 1);
        // The new model's clearScene empties the scene.
        f.scene.addItem(new QGraphicsRectItem(0, 0, 5, 5));
        emit second.model.clearScene();
        QCOMPARE(f.scene.items().size(), 0);
        f.scene.slotSetModel(nullptr);
        QCOMPARE(f.scene.projectModel(), nullptr);
        QCOMPARE(f.scene.sequenceActive(), false);
    }

    // The rubber line is a member: clearing while connecting must not
    // delete it, and no pointer into the old items survives.
    void clearWhileConnecting()
    {
        SceneFixture f;
        GraphModelBlock *c = f.add(136, "c", 0, 0);
        f.add(906, "d", 200, 200);
        f.show();
        f.press(f.pin(c, 2, 0));
        QVERIFY(f.scene.isConnecting());
        f.scene.clear();
        QVERIFY(!f.scene.isConnecting());
        QCOMPARE(f.scene.items().size(), 0);
        // The mouse events that follow the clear arrive with no connection open and must do
        // nothing harmful. The second press then proves that the rubber line can still be used.
        f.move(QPointF(10, 10));
        f.release(QPointF(10, 10));
        f.show();
        f.press(f.pin(c, 2, 0));
        QVERIFY(f.scene.isConnecting());
    }

    // Only 2 to 1 and 4 to 3 are allowed. The order counts: the same bool pair given as 1, 2 is
    // refused.
    void connectionRule_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("bool") << 2 << 1 << true;
        QTest::newRow("float") << 4 << 3 << true;
        QTest::newRow("input to output") << 1 << 2 << false;
        QTest::newRow("bool to float") << 2 << 3 << false;
        QTest::newRow("float to bool") << 4 << 1 << false;
        QTest::newRow("two outputs") << 2 << 2 << false;
        QTest::newRow("none") << 0 << 0 << false;
    }
    void connectionRule()
    {
        QFETCH(int, output);
        QFETCH(int, input);
        QFETCH(bool, allowed);
        QCOMPARE(GraphScene::isConnectionAllowed(output, input), allowed);
    }

    void newStructureBlock_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty page") << 0 << "de" << "Neuer Strukturblock";
        QTest::newRow("seven blocks") << 7 << "de" << "Neuer Strukturblock";
        QTest::newRow("english") << 2 << "en" << "New structure block";
    }
    void newStructureBlock()
    {
        QFETCH(int, before);
        QFETCH(QString, language);
        QFETCH(QString, text);
        // The translated name is stored in the block when it is made, so the language has to be
        // set before addBlock().
        GraphicsPane::installTranslator(language);
        SceneFixture f;
        for (int i = 0; i < before; ++i)
            f.add(135, QString("b%1").arg(i), 0, 100 * i);
        f.show();
        QSignalSpy added(&f.scene, &GraphScene::blockAdded);
        QSignalSpy changed(&f.scene, &GraphScene::dataChanged);
        QSignalSpy blockChanged(&f.scene, &GraphScene::blockChanged);
        f.scene.addBlock(QPointF(30, 40));
        QCOMPARE(f.project.root->children.size(), before + 1);
        GraphModelBlock *block = f.project.root->children.last();
        // Numbering goes on from the blocks present: with seven on the page the new one gets 8, on
        // an empty page 1.
        QCOMPARE(block->sequence, before + 1);
        QCOMPARE(block->type, 10000);
        QCOMPARE(block->text, text);
        QCOMPARE(block->typeText, QString("STRUCT"));
        QCOMPARE(block->parent, f.project.root);
        QCOMPARE(QPointF(block->posX, block->posY), QPointF(30, 40));
        QVERIFY(!block->uuid.isNull());
        QCOMPARE(block->description, f.project.root->description);
        QVERIFY(f.item(block));
        // A structure block draws its pins from its children, and a new one has none.
        QCOMPARE(f.item(block)->pinPoints.size(), 0);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().first().value<GraphModelBlock *>(), block);
        // Adding reports through blockAdded alone; the two change signals must stay silent.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(blockChanged.size(), 0);
    }

    // The slots are called by name through the meta-object; invokeMethod() returns false if no
    // such slot exists, so a renamed slot fails the test.
    void menuCommandsWithoutTarget()
    {
        SceneFixture f;
        QSignalSpy pages(&f.scene, &GraphScene::setScenePage);
        QSignalSpy changed(&f.scene, &GraphScene::blockChanged);
        QSignalSpy cross(&f.scene, &GraphScene::showCrossReferenceDialog);
        // No page yet: adding does nothing.
        QVERIFY(QMetaObject::invokeMethod(&f.scene, "slotAddBlock"));
        QCOMPARE(f.project.root->children.size(), 0);
        QCOMPARE(changed.size(), 0);
        f.show();
        // The root page has no parent; no block lies under the menu.
        QVERIFY(QMetaObject::invokeMethod(&f.scene, "slotParentBlock"));
        QVERIFY(QMetaObject::invokeMethod(&f.scene, "slotEditBlock"));
        QVERIFY(QMetaObject::invokeMethod(&f.scene, "slotCrossReference"));
        // The sequence is running, so only the missing block under the menu can keep the counter
        // at 2.
        f.project.model.setSequence(2);
        QVERIFY(QMetaObject::invokeMethod(&f.scene, "slotSequenceHere"));
        QCOMPARE(f.project.model.sequence(), 2);
        QCOMPARE(pages.size(), 0);
        QCOMPARE(cross.size(), 0);
    }

    // Uses a real view instead of the fixture, since the test is also about scrolling: the far
    // block lies well outside a 400 by 300 window.
    void selectSceneBlock_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("block shown") << false;
        QTest::newRow("page without items") << true;
    }
    void selectSceneBlock()
    {
        QFETCH(bool, hidden);
        GraphTestProject project;
        GraphView view;
        view.resize(400, 300);
        view.slotSetModel(&project.model);
        GraphModelBlock *near = addTestBlock(project.model, project.root, 135, "near", 100, 100);
        GraphModelBlock *far = addTestBlock(project.model, project.root, 135, "far", 2600, 2400);
        // Must be set before the page is, because items are built or left out at that moment.
        project.root->hidden = hidden;
        view.slotSetPage(project.root);
        GraphScene *scene = view.scene();
        // Selecting the near block first shows that the new selection replaces the old one. On a
        // hidden page there is no item to select.
        if (!hidden)
            scene->findBlock(near)->setSelected(true);
        QSignalSpy pages(scene, &GraphScene::setScenePage);
        scene->slotSelectSceneBlock(far);
        // The page is announced in both rows, even when there is no item to select on it.
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.first().first().value<GraphModelBlock *>(), project.root);
        if (hidden) {
            QCOMPARE(scene->selectedItems().size(), 0);
            return;
        }
        QCOMPARE(scene->selectedItems(), QList<QGraphicsItem *>{scene->findBlock(far)});
        const QRectF visible = view.mapToScene(view.viewport()->rect()).boundingRect();
        // The block must be visible with a margin of 50 on each side, not merely touch the edge.
        const QRectF wanted = scene->findBlock(far)->sceneBoundingRect().adjusted(-50, -50, 50, 50);
        // One unit of slack absorbs rounding between whole viewport pixels and scene coordinates.
        QVERIFY2(visible.adjusted(-1, -1, 1, 1).contains(wanted),
                 qPrintable(QString("visible %1,%2 %3x%4")
                                .arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height())));
    }

};

// Checks which language texts appear in after one or more calls of installTranslator(). The rows
// depend on cleanup(): without it, English from "english twice" would still be in force when
// "other case" expects German.
class TestGraphicsPane : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QoxTranslator::install("GraphicsPane", "de"); }

    // Only the exact name "en" brings English; "EN" and "en_GB" leave the German source text. Once
    // English is in, a later "de" does not remove it.
    void translatorKeepsEnglish_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("text");
        QTest::newRow("german") << QStringList{"de"} << "Neuer Strukturblock";
        QTest::newRow("english") << QStringList{"en"} << "New structure block";
        QTest::newRow("english kept after german") << QStringList{"en", "de"} << "New structure block";
        QTest::newRow("english twice") << QStringList{"en", "en"} << "New structure block";
        QTest::newRow("other case") << QStringList{"EN"} << "Neuer Strukturblock";
        QTest::newRow("with country") << QStringList{"en_GB"} << "Neuer Strukturblock";
    }
    void translatorKeepsEnglish()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, text);
        // The call must report success for names without a translation as well, such as "EN".
        for (const QString &language : languages)
            QVERIFY(GraphicsPane::installTranslator(language));
        // language() gives the last request, not the language in force: after "en", "de" it says
        // "de" while the text stays English.
        QCOMPARE(GraphicsPane::language(), languages.last());
        QCOMPARE(GraphScene::tr("Neuer Strukturblock"), text);
    }
};

// The moc include has to follow both classes, because the generated code needs their full
// definitions and they are declared in no header.
ZEB_TEST_CLASS(TestGraphScene)
ZEB_TEST_CLASS(TestGraphicsPane)
#include "tst_graphscene.moc"
