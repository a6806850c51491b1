/*
 * Simulates mouse presses, moves and releases on a small graph page and checks how the scene and
 * its model respond. The fixture builds the blocks and one line in the model, and turns named
 * spots into scene coordinates, so the test rows need no raw positions. A gesture is sent as
 * press, move and release, with signal spies attached beforehand so that signals from the setup
 * are not counted. Connecting, panning, highlighting, dragging, tooltips, the rubber line and
 * tracking are covered. Each test function builds its own page, so no model or scene state carries
 * over.
 */
#include "zebtest.h"
#include "viewfonts.h"

#include "graphblock.h"
#include "graphline.h"
#include "graphscene.h"
#include "scenefixture.h"

#include "graphmodelblock.h"
#include "graphmodelline.h"

#include <QGraphicsLineItem>
#include <QPen>
#include <QSignalSpy>

namespace {

// Where a press, hover or release lands on the test page.
enum Spot { SourceBody, SourceOut, FreeIn, TakenIn, OtherOut, FloatIn, FloatOut, Empty };

// A page of a bool source, a free and a taken bool input and a float block.
struct MousePage : SceneFixture
{
    // The source block sits at the origin, which lets the drag test compare its end position
    // directly with the drag offset. Only other and taken are wired, so source and free start with
    // empty line lists and their sizes can be compared with the number of new lines.
    MousePage()
    {
        source = add(136, "source", 0, 0);
        free = add(906, "free", 200, 200);
        other = add(136, "other", 400, 0);
        taken = add(906, "taken", 400, 200);
        floats = add(200, "ADD", 200, 400);
        line(other, 2, 0, taken, 1, 0);
        show();
    }

    // Empty leaves the switch and gets a point up and left of every block origin. With no default
    // case, the compiler can warn when a new spot lacks a coordinate.
    QPointF at(Spot spot) const
    {
        switch (spot) {
        case SourceBody:
            return body(source);
        case SourceOut:
            return pin(source, 2, 0);
        case FreeIn:
            return pin(free, 1, 0);
        case TakenIn:
            return pin(taken, 1, 0);
        case OtherOut:
            return pin(other, 2, 0);
        case FloatIn:
            return pin(floats, 3, 0);
        case FloatOut:
            return pin(floats, 4, 0);
        case Empty:
            break;
        }
        return QPointF(-300, -300);
    }

    // Counts lines in the model, while lineItems() counts on the scene side. Tests compare the
    // growth of both, so a line that reaches only one of them is caught.
    int modelLines() const { return project.root->pageLines.size(); }

    GraphModelBlock *source;
    GraphModelBlock *free;
    GraphModelBlock *other;
    GraphModelBlock *taken;
    GraphModelBlock *floats;
};

enum Mode { Editing, Debugging, Sequence };

} // namespace

// QFETCH and addColumn pass values through QVariant, which needs these types declared. The macro
// must stand at global scope, so it comes after the unnamed namespace closes.
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestSceneMouse : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. If the fonts fail to load, Qt Test runs none of the test
    // functions.
    void initTestCase() { QVERIFY(loadDejaVuSans()); }

    void pressHoverRelease_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Spot>("pressAt");
        QTest::addColumn<Spot>("releaseAt");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<int>("newLines");
        QTest::addColumn<int>("dataChanged");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("help");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<bool>("panning");

        // A right press starts panning instead of a connection and leaves the stacking alone, yet
        // the output under the cursor still gets highlighted on the move.
        QTest::newRow("right press") << Editing << Qt::RightButton << SourceOut << SourceOut
                                     << false << true << 0 << 1 << 0 << 0 << false << true;
        QTest::newRow("press on an input") << Editing << Qt::LeftButton << FreeIn << FreeIn
                                           << false << false << 0 << 1 << 0 << 1 << true << false;
        QTest::newRow("over a taken input") << Editing << Qt::LeftButton << SourceOut << TakenIn
                                            << true << false << 0 << 1 << 0 << 1 << true << false;
        QTest::newRow("over an output") << Editing << Qt::LeftButton << SourceOut << OtherOut
                                        << true << false << 0 << 1 << 0 << 1 << true << false;
        QTest::newRow("over a float input") << Editing << Qt::LeftButton << SourceOut << FloatIn
                                            << true << false << 0 << 1 << 0 << 1 << true << false;
        QTest::newRow("over empty space") << Editing << Qt::LeftButton << SourceOut << Empty
                                          << true << false << 0 << 1 << 0 << 1 << true << false;
        // The only row that ends in a line: the model goes from one line to two, and source and
        // free from none to one each. The input is highlighted here because a connection is being
        // drawn; the idle hover test expects no highlight on the same pin.
        QTest::newRow("on a free fitting input") << Editing << Qt::LeftButton << SourceOut << FreeIn
                                                 << true << true << 1 << 1 << 0 << 1 << true << false;
        // The same gesture as the row above, but debug mode allows no connection and reports no
        // change. The help signal still comes.
        QTest::newRow("debug mode") << Debugging << Qt::LeftButton << SourceOut << FreeIn
                                    << false << false << 0 << 0 << 0 << 1 << false << false;
        QTest::newRow("sequence display") << Sequence << Qt::LeftButton << SourceBody << SourceBody
                                          << false << false << 0 << 2 << 1 << 1 << false << false;
    }
    void pressHoverRelease()
    {
        QFETCH(Mode, mode);
        QFETCH(Qt::MouseButton, button);
        QFETCH(Spot, pressAt);
        QFETCH(Spot, releaseAt);
        QFETCH(bool, connecting);
        QFETCH(bool, highlighted);
        QFETCH(int, newLines);
        QFETCH(int, dataChanged);
        QFETCH(int, clicked);
        QFETCH(int, help);
        QFETCH(bool, raised);
        QFETCH(bool, panning);

        MousePage page;
        if (mode == Debugging)
            page.scene.slotDebugCycle(true);
        if (mode == Sequence)
            page.project.model.setSequence(1);
        // Every item starts at 5 so that a raised block, expected at 1, can be told from one the
        // press left untouched.
        for (QGraphicsItem *item : page.scene.items())
            item->setZValue(5);
        const int linesBefore = page.modelLines();
        const int itemsBefore = page.lineItems();
        QSignalSpy changes(&page.scene, &GraphScene::dataChanged);
        QSignalSpy clicks(&page.scene, &GraphScene::blockClicked);
        QSignalSpy helps(&page.scene, &GraphScene::setHelp);

        page.press(page.at(pressAt), button);
        QCOMPARE(page.scene.isConnecting(), connecting);
        QCOMPARE(page.scene.isPanning(), panning);
        // Looked up after the press and kept, because the help check at the end needs the type of
        // the block that was pressed.
        GraphBlock *pressed = page.scene.blockAt(page.at(pressAt));
        if (button != Qt::LeftButton)
            QCOMPARE(page.scene.selectedItems().size(), 0);
        if (pressed)
            QCOMPARE(pressed->zValue(), raised ? 1.0 : 5.0);

        // A move event carries the set of buttons still held, not the one that changed, so the
        // pressed button is passed on as held.
        const Qt::MouseButtons held = button == Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
        page.move(page.at(releaseAt), held);
        QCOMPARE(page.scene.highlightedBlock() != nullptr, highlighted);
        page.release(page.at(releaseAt), button);

        // Whatever the row, a release must leave no connection in progress and no highlight
        // behind.
        QVERIFY(!page.scene.isConnecting());
        QCOMPARE(page.scene.highlightedBlock(), nullptr);
        QCOMPARE(page.modelLines() - linesBefore, newLines);
        QCOMPARE(page.lineItems() - itemsBefore, newLines);
        QCOMPARE(page.free->lines.size(), newLines);
        QCOMPARE(page.source->lines.size(), newLines);
        if (newLines) {
            // The page already holds the line from other to taken, so the new one is expected at
            // the end of the list.
            const GraphModelLine *line = page.project.root->pageLines.last();
            QCOMPARE(line->blockOutput, page.source);
            QCOMPARE(line->typeOutput, 2);
            QCOMPARE(line->blockInput, page.free);
            QCOMPARE(line->typeInput, 1);
        }
        QCOMPARE(changes.size(), dataChanged);
        for (const QList<QVariant> &args : changes)
            QCOMPARE(args.first().value<QObject *>(), &page.scene);
        QCOMPARE(clicks.size(), clicked);
        if (clicked)
            QCOMPARE(clicks.first().first().value<GraphModelBlock *>(), page.source);
        QCOMPARE(helps.size(), help);
        // A row that expects help must press on a block, since pressed is used here without a null
        // test.
        if (help)
            QCOMPARE(helps.first().first().toString(), QString::number(pressed->block->type));
    }

    void dragSnapsAndFollows()
    {
        MousePage page;
        QSignalSpy changes(&page.scene, &GraphScene::dataChanged);
        // Taken once, so the move and the release refer to the same origin even though the block
        // shifts under the cursor.
        const QPointF start = page.at(SourceBody);
        page.press(start);
        page.move(start + QPointF(33, 47));
        page.release(start + QPointF(33, 47));
        // The offset (33, 47) ends at (30, 40): 47 drops to 40 instead of going up to 50, so
        // positions are cut down to a multiple of ten, not rounded to the nearest.
        QCOMPARE(page.scene.findBlock(page.source)->pos(), QPointF(30, 40));
        QCOMPARE(QPointF(page.source->posX, page.source->posY), QPointF(30, 40));
        QCOMPARE(changes.size(), 1);
    }

    // In debug mode blocks do not move by hand, but a release still writes
    // what the items hold, without marking the project modified.
    void debugReleaseWritesPositionsSilently()
    {
        MousePage page;
        page.scene.slotDebugCycle(true);
        QSignalSpy changes(&page.scene, &GraphScene::dataChanged);
        // Moves a block other than the pressed one from code, which shows that the release writes
        // back more than the block under the cursor.
        page.scene.findBlock(page.other)->setPos(120, 60);
        page.press(page.at(SourceBody));
        page.move(page.at(SourceBody) + QPointF(50, 50));
        page.release(page.at(SourceBody) + QPointF(50, 50));
        QCOMPARE(QPointF(page.other->posX, page.other->posY), QPointF(120, 60));
        QCOMPARE(QPointF(page.source->posX, page.source->posY), QPointF(0, 0));
        QCOMPARE(changes.size(), 0);
        page.scene.slotDebugCycle(false);
        // Leaving debug mode must make the blocks movable again.
        QVERIFY(page.scene.findBlock(page.source)->flags() & QGraphicsItem::ItemIsMovable);
    }

    void hoverShowsPinHelp_data()
    {
        QTest::addColumn<Spot>("spot");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("output with a help page") << FloatOut << "y: Summe" << true;
        QTest::newRow("input on the same page, not in it") << FloatIn << "" << false;
        QTest::newRow("input of a block without one") << FreeIn << "" << false;
        QTest::newRow("body") << SourceBody << "" << false;
    }
    void hoverShowsPinHelp()
    {
        QFETCH(Spot, spot);
        QFETCH(QString, tooltip);
        QFETCH(bool, highlighted);
        MousePage page;
        GraphBlock *item = page.scene.blockAt(page.at(spot));
        // A leftover text makes the empty expectations meaningful: the hover has to clear the
        // tooltip, not merely leave it unset.
        item->setToolTip("old");
        page.move(page.at(spot), Qt::NoButton);
        QCOMPARE(item->toolTip(), tooltip);
        QCOMPARE(page.scene.highlightedBlock() != nullptr, highlighted);
        page.move(page.at(Empty), Qt::NoButton);
        QCOMPARE(page.scene.highlightedBlock(), nullptr);
    }

    void rubberLineColour_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<Spot>("from");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("bool, Pnx") << "ZEB-2281" << SourceOut << QColor(0, 0, 204);
        QTest::newRow("float, Pnx") << "ZEB-2281" << FloatOut << QColor(204, 0, 0);
        // Same bool pin as the first row, so the black pen can come only from the edition.
        QTest::newRow("other edition") << "ZEB-3372" << SourceOut << QColor(Qt::black);
    }
    void rubberLineColour()
    {
        QFETCH(QString, edition);
        QFETCH(Spot, from);
        QFETCH(QColor, colour);
        // Set before the page is built, and shared by the whole application, so it has to be reset
        // afterwards.
        qApp->setProperty("oemToolIdent", edition);
        MousePage page;
        page.press(page.at(from));
        page.move(page.at(Empty));
        QGraphicsLineItem *rubber = nullptr;
        for (QGraphicsItem *item : page.scene.items()) {
            if (auto line = dynamic_cast<QGraphicsLineItem *>(item))
                rubber = line;
        }
        // Reset before the first check, because a failing check returns from the function at once
        // and would leave the edition set for later tests.
        qApp->setProperty("oemToolIdent", QVariant());
        QVERIFY(rubber);
        QCOMPARE(rubber->line(), QLineF(page.at(from), page.at(Empty)));
        QCOMPARE(rubber->pen().color(), colour);
        page.release(page.at(Empty));
        // Only the pointer value is compared, so this holds even if the release has deleted the
        // item.
        QVERIFY(!page.scene.items().contains(rubber));
    }

    void trackingLeavesMovesToTheBase()
    {
        MousePage page;
        page.scene.setTracking(true);
        // Hovering an output without a button normally highlights it; with tracking on, the same
        // move must leave no highlight.
        page.move(page.at(SourceOut), Qt::NoButton);
        QCOMPARE(page.scene.highlightedBlock(), nullptr);
    }
};

ZEB_TEST_CLASS(TestSceneMouse)
#include "tst_scenemouse.moc"
