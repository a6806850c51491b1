/*
 * Exercises editing in GraphScene and GraphView: clipboard, delete and undo, debug texts, context
 * menus and the dialogs behind them. A test puts blocks on a page, queues answers in a
 * DialogAnswerer for the menus and dialogs to come, then sends an event or calls a command and
 * compares the model with the expected state. Answers must be queued before the event, because the
 * checks follow directly after it. A Recorder is created after the setup, so that its log holds
 * the signals of the tested command and their order.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "graphblock.h"
#include "graphicspane.h"
#include "graphline.h"
#include "graphparameter.h"
#include "graphscene.h"
#include "graphview.h"
#include "qoxstandarditemmodel.h"
#include "qoxtranslator.h"
#include "scenefixture.h"
#include "modelbuilder.h"
#include "testdevicelink.h"

#include "debugmodel.h"
#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "graphmodelvariable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QGraphicsSceneContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace {

// The link double, also recording the forcings handed to it.
struct ForcingLink : TestDeviceLink
{
    // State and value calls go into one list as text, led by the block's uuid, so a test can
    // compare their order as well as their content.
    void forceState(const QUuid &block, int state) override { calls.append(QStringLiteral("%1 state %2").arg(block.toString()).arg(state)); }
    // Widening to double lets arg() write the shortest form: 5 becomes "value 5" and 1.5 becomes
    // "value 1.5", as the table of forcing() expects.
    void forceValue(const QUuid &block, float value) override { calls.append(QStringLiteral("%1 value %2").arg(block.toString()).arg(double(value))); }
    QStringList calls;
};

// Signals of the scene in the order they came.
struct Recorder
{
    // The lambdas capture this, so a Recorder must stay where it was created; a copy would not
    // receive anything, and the connections would go on writing to the first object.
    explicit Recorder(GraphScene *scene)
    {
        QObject::connect(scene, &GraphScene::dataChanged, [this](QObject *) { log << "dataChanged"; });
        QObject::connect(scene, &GraphScene::blockChanged, [this]() { log << "blockChanged"; });
        QObject::connect(scene, &GraphScene::enableUndoDelete, [this](QObject *) { log << "enableUndoDelete"; });
        QObject::connect(scene, &GraphScene::structureChanged, [this]() { log << "structureChanged"; });
        // updateView exists with and without an argument. QOverload picks the one meant, and the
        // differing log texts show which of them was emitted.
        QObject::connect(scene, QOverload<>::of(&GraphScene::updateView), [this]() { log << "updateView()"; });
        // Any non-null argument is logged as "scene"; the log does not tell which object it was.
        QObject::connect(scene, QOverload<QObject *>::of(&GraphScene::updateView),
                         [this](QObject *s) { log << (s ? "updateView(scene)" : "updateView(null)"); });
        QObject::connect(scene, &GraphScene::updateDimensions, [this]() { log << "updateDimensions"; });
    }
    QStringList log;
};

void contextMenu(GraphScene &scene, const QPointF &at)
{
    // The event goes straight to the scene without a view, so its widget() is null. sendEvent()
    // returns after the handler has run, which is why the tests can check the outcome on the next
    // line.
    QGraphicsSceneContextMenuEvent event(QEvent::GraphicsSceneContextMenu);
    event.setScenePos(at);
    event.setScreenPos(QPoint(10, 10));
    QCoreApplication::sendEvent(&scene, &event);
}

void doubleClick(GraphScene &scene, const QPointF &at)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setScenePos(at);
    // A hand-made mouse event starts without buttons. button() is the one that caused the event
    // and buttons() those held down; both are set as in a real double click.
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(&scene, &event);
}

QStringList names(const QList<GraphModelBlock *> &blocks)
{
    // Keeps the order of the list, so comparisons also check the order of blocks on a page unless
    // the caller sorts.
    QStringList list;
    for (const GraphModelBlock *block : blocks)
        list.append(block->text);
    return list;
}

int selectedCount(GraphScene &scene)
{
    return scene.selectedItems().size();
}

// What the window shows now: its backing store once the pending updates
// have been painted, without painting anything anew.
QImage shownNow(QWidget &window)
{
    // One round is not enough to rely on: handling an event can post another, such as the paint
    // event that follows an update request.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
    // Reads the pixels of the window as they are. QWidget::grab() would render the widget afresh
    // and so hide a missing update, which is exactly what parameterEdits() looks for.
    return window.screen()->grabWindow(window.winId()).toImage();
}

// Two blocks and the line between them, and a third block apart.
struct ClipPage : SceneFixture
{
    ClipPage()
    {
        // a feeds b through the line; c has no connection and shows that a command on the other
        // two leaves the rest of the page alone.
        a = add(135, "a", 0, 0);
        b = add(200, "b", 200, 200);
        c = add(136, "c", 400, 0);
        ab = line(a, 4, 0, b, 3, 0);
        // Comes last because the tests reach blocks through their scene items. A test that adds
        // another block afterwards has to call show() again before asking for its item.
        show();
    }
    GraphLine *lineItem() const
    {
        // Returns the first line item found, which is unambiguous while the page has a single
        // line, or nullptr if the scene holds none.
        for (QGraphicsItem *it : scene.items()) {
            if (auto l = dynamic_cast<GraphLine *>(it))
                return l;
        }
        return nullptr;
    }
    GraphModelBlock *a;
    GraphModelBlock *b;
    GraphModelBlock *c;
    GraphModelLine *ab;
};

} // namespace

// Clipboard, delete and undo of the scene, and the view's edit actions and keys.
class TestSceneClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyTable_data()
    {
        QTest::addColumn<bool>("blocks");
        QTest::addColumn<bool>("line");
        QTest::addColumn<bool>("cut");
        QTest::newRow("two blocks and their line") << true << true << false;
        QTest::newRow("lines only") << false << true << false;
        QTest::newRow("cut of lines only") << false << true << true;
        QTest::newRow("cut of blocks and line") << true << true << true;
        QTest::newRow("nothing") << false << false << false;
    }
    void copyTable()
    {
        QFETCH(bool, blocks);
        QFETCH(bool, line);
        QFETCH(bool, cut);
        ClipPage f;
        // A known text on the clipboard reveals whether a command wrote to it at all.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        f.item(f.a)->setSelected(blocks);
        f.item(f.b)->setSelected(blocks);
        f.lineItem()->setSelected(line);
        Recorder rec(&f.scene);
        QString text;
        if (cut) {
            // editCut() returns no text, so it is read from the clipboard, whereas copySelected()
            // returns what it copied.
            f.scene.editCut();
            text = QGuiApplication::clipboard()->text();
        } else {
            text = f.scene.copySelected(false);
        }
        // Without a selected block nothing may happen, not even when a line alone is cut:
        // clipboard, page and undo snapshot stay as they were. The text is either empty, from
        // copySelected(), or still "earlier", read back after editCut().
        if (!blocks) {
            QVERIFY(text.isEmpty() || text == QStringLiteral("earlier"));
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
            QCOMPARE(f.project.root->children.size(), 3);
            QCOMPARE(f.project.root->pageLines.size(), 1);
            QVERIFY(!f.project.model.graphModel()->hasTemp());
            QVERIFY(!rec.log.contains("dataChanged"));
            return;
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QVERIFY(text.contains(QStringLiteral("<clipboard")));
        // The text holds both blocks and their line: it pastes them elsewhere.
        GraphTestProject other;
        // paste() returns the number of blocks, so the line does not count: 2 and not 3. Pasting
        // into a separate project proves that the text is complete without the blocks it came
        // from.
        QCOMPARE(other.model.graphModel()->paste(other.root, text), 2);
        QStringList pasted = names(other.root->children);
        // Sorted so that the test does not depend on the order in which the blocks are pasted.
        pasted.sort();
        QCOMPARE(pasted, (QStringList{"a", "b"}));
        QCOMPARE(other.root->pageLines.size(), 1);
        if (cut) {
            // The cut takes the line along with its blocks and leaves an undo snapshot, the same
            // one a delete makes available through loadTemp().
            QCOMPARE(names(f.project.root->children), QStringList{"c"});
            QVERIFY(f.project.root->pageLines.isEmpty());
            QVERIFY(f.project.model.graphModel()->hasTemp());
        } else {
            // The copy changes nothing; the blocks keep their page.
            QCOMPARE(f.project.root->children.size(), 3);
            QCOMPARE(f.a->parent, f.project.root);
            QCOMPARE(f.ab->blockOutput, f.a);
        }
    }

    void pasteSelectsCopies()
    {
        ClipPage f;
        GraphView view;
        // The view has a scene of its own, not the fixture's. Both need the model before
        // slotSetPage(), after which the blocks can be found in that scene.
        view.slotSetModel(&f.project.model);
        view.scene()->slotSetModel(&f.project.model);
        view.slotSetPage(f.project.root);
        // The view must be visible, as its copy and paste actions do nothing while it is hidden;
        // see hiddenViewRefusesClipboard().
        view.show();
        GraphScene &scene = *view.scene();
        scene.findBlock(f.a)->setSelected(true);
        scene.findBlock(f.b)->setSelected(true);
        for (QGraphicsItem *it : scene.items()) {
            if (dynamic_cast<GraphLine *>(it))
                it->setSelected(true);
        }
        view.on_actionCopy_triggered();
        // Created after the copy, so the log covers the paste alone.
        Recorder rec(&scene);
        QSignalSpy viewUpdate(&view, QOverload<QObject *>::of(&GraphView::updateView));
        view.on_actionPaste_triggered();
        QCOMPARE(rec.log, (QStringList{"dataChanged", "blockChanged"}));
        QCOMPARE(viewUpdate.count(), 1);
        // Three blocks plus two copies make five, and the copied line joins the first. Three
        // selected items are thus the two copies and their line.
        QCOMPARE(f.project.root->children.size(), 5);
        QCOMPARE(f.project.root->pageLines.size(), 2);
        // The copies, and only they, come up selected.
        QCOMPARE(selectedCount(scene), 3);
        // The originals were selected before the paste and must have lost that. Lines are skipped
        // by the cast; the count above already covers them.
        for (QGraphicsItem *it : scene.selectedItems()) {
            if (auto block = dynamic_cast<GraphBlock *>(it))
                QVERIFY(block->block != f.a && block->block != f.b);
        }
    }

    void foreignText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("plain words") << "hello world";
        QTest::newRow("other xml") << "<?xml version=\"1.0\"?><html><body>x</body></html>";
        QTest::newRow("broken xml") << "<?xml version=\"1.0\"?><Blocks><Block";
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\xff\xfe<", 5);
        // The type, about 1e20, does not fit into a 64 bit integer, so its text cannot become a
        // valid number.
        QTest::newRow("huge number") << "<Block Type=\"99999999999999999999\"/>";
    }
    void foreignText()
    {
        QFETCH(QString, text);
        ClipPage f;
        QGuiApplication::clipboard()->setText(text);
        f.scene.editPaste();
        // Not even part of the text may leave a trace: the same three blocks in the same order,
        // and still one line.
        QCOMPARE(names(f.project.root->children), (QStringList{"a", "b", "c"}));
        QCOMPARE(f.project.root->pageLines.size(), 1);
    }

    void truncatedCopy()
    {
        // A real copy cut short, at several places: all or nothing.
        ClipPage f;
        f.item(f.a)->setSelected(true);
        f.item(f.b)->setSelected(true);
        f.lineItem()->setSelected(true);
        const QString text = f.scene.copySelected(false);
        QVERIFY(!text.isEmpty());
        // The cuts run from a single character to a copy that lacks just its last five, where
        // nearly all blocks are readable and a careless reader would accept a part.
        for (int cut : {1, 10, text.size() / 3, text.size() / 2, text.size() - 5}) {
            QGuiApplication::clipboard()->setText(text.left(cut));
            // Counted anew in each round, because a cut that still pastes leaves its two blocks on
            // the page for the next one.
            const int before = f.project.root->children.size();
            const int linesBefore = f.project.root->pageLines.size();
            f.scene.editPaste();
            const int added = f.project.root->children.size() - before;
            // One added block would be half a paste. If none came, the line must be missing too,
            // since it would have nothing to connect.
            QVERIFY2(added == 0 || added == 2, qPrintable(QString::number(cut)));
            if (added == 0)
                QCOMPARE(f.project.root->pageLines.size(), linesBefore);
        }
    }

    void deleteKeepsNoConnection()
    {
        ClipPage f;
        f.item(f.a)->setSelected(true);
        // The Recorder gives the order of the signals, the spy the argument of one of them;
        // neither can do both.
        Recorder rec(&f.scene);
        QSignalSpy undo(&f.scene, &GraphScene::enableUndoDelete);
        f.scene.removeSelectedItems();
        // The data is reported as changed and undo offered before the views are told to refresh;
        // blockChanged closes the sequence.
        QCOMPARE(rec.log, (QStringList{"dataChanged", "enableUndoDelete", "structureChanged", "updateView()",
                                       "blockChanged"}));
        QCOMPARE(undo.first().first().value<QObject *>(), f.project.model.graphModel());
        QCOMPARE(names(f.project.root->children), (QStringList{"b", "c"}));
        // The connection went with the block: the fed input is free again.
        QVERIFY(f.project.root->pageLines.isEmpty());
        // b itself stays, so its own list of lines has to be cleaned as well; a leftover entry
        // would point to a line that is no longer on the page.
        QVERIFY(f.b->lines.isEmpty());
        // Rebuilding the scene from the model shows that the line is gone there too, and not just
        // its item.
        f.scene.itemsToScene(f.project.root);
        QCOMPARE(f.lineItems(), 0);
        QVERIFY(!f.scene.findBlock(f.a));
    }

    void deleteUpdateView_data()
    {
        // kind selects what is deleted: 0 a structure block, 1 a block of a user type, 2 the plain
        // block c, 3 the line. The first two must announce the update with the scene as argument,
        // the others without one.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("update");
        QTest::newRow("structure block") << 0 << "updateView(scene)";
        QTest::newRow("user block") << 1 << "updateView(scene)";
        QTest::newRow("other block") << 2 << "updateView()";
        QTest::newRow("line only") << 3 << "updateView()";
    }
    void deleteUpdateView()
    {
        QFETCH(int, kind);
        QFETCH(QString, update);
        ClipPage f;
        GraphModelBlock *block = nullptr;
        if (kind == 0)
            block = f.add(10000, "S", 600, 0);
        else if (kind == 1)
            block = f.add(f.project.userBlock("U", {}, {}, {}, {})->type, "u", 600, 0);
        // The block added above has no scene item until the page is shown again.
        f.show();
        if (block)
            f.item(block)->setSelected(true);
        else if (kind == 2)
            f.item(f.c)->setSelected(true);
        else
            f.lineItem()->setSelected(true);
        Recorder rec(&f.scene);
        f.scene.removeSelectedItems();
        QVERIFY(rec.log.contains(update));
        // filter() matches part of a string, so both forms of updateView are counted: exactly one
        // of them may be sent for a delete.
        QCOMPARE(rec.log.filter("updateView").size(), 1);
    }

    void hiddenViewRefusesClipboard()
    {
        ClipPage f;
        GraphView view;
        view.slotSetModel(&f.project.model);
        view.scene()->slotSetModel(&f.project.model);
        view.slotSetPage(f.project.root);
        view.scene()->findBlock(f.a)->setSelected(true);
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        // Every editor view hears the main window's actions: only the visible one acts.
        view.on_actionCopy_triggered();
        view.on_actionCut_triggered();
        // Checked after both actions, so neither the copy nor the cut may have touched the
        // clipboard, although a block is selected.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
        QCOMPARE(f.project.root->children.size(), 3);
        view.show();
        view.on_actionCopy_triggered();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied != QStringLiteral("earlier"));
        // By now the clipboard holds a valid copy. If the paste adds nothing, the reason is the
        // hidden view and not the content.
        view.hide();
        view.on_actionPaste_triggered();
        QCOMPARE(f.project.root->children.size(), 3);
    }

    void emptyDeleteKeepsUndo()
    {
        ClipPage f;
        f.item(f.a)->setSelected(true);
        // The first delete takes a and its line away and stores the snapshot the rest of the test
        // relies on.
        f.scene.removeSelectedItems();
        f.scene.itemsToScene(f.project.root);
        // Nothing selected: the earlier snapshot stays, undo is not enabled.
        Recorder rec(&f.scene);
        // Had this empty delete stored a new snapshot, the state without a would have replaced the
        // earlier one, and undo could no longer bring a back.
        f.scene.removeSelectedItems();
        QCOMPARE(rec.log, QStringList{"blockChanged"});
        QVERIFY(f.project.model.graphModel()->loadTemp());
        // The root is fetched from the model after loading, not taken from the fixture, whose
        // pointer dates from before the snapshot was restored.
        GraphModelBlock *root = f.project.model.graphModel()->rootBlock();
        QCOMPARE(names(root->children), (QStringList{"a", "b", "c"}));
        QCOMPARE(root->pageLines.size(), 1);
    }

    void keysOnView_data()
    {
        QTest::addColumn<int>("key");
        // mode 0 is plain editing, 1 debugging and 2 the display of the sequence.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("acts");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << true;
        QTest::newRow("Delete while debugging") << int(Qt::Key_Delete) << 1 << false;
        QTest::newRow("Delete in sequence mode") << int(Qt::Key_Delete) << 2 << false;
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << true;
        QTest::newRow("F2 while debugging") << int(Qt::Key_F2) << 1 << false;
        QTest::newRow("F2 in sequence mode") << int(Qt::Key_F2) << 2 << false;
    }
    void keysOnView()
    {
        QFETCH(int, key);
        QFETCH(int, mode);
        QFETCH(bool, acts);
        ClipPage f;
        GraphView view;
        view.slotSetModel(&f.project.model);
        view.scene()->slotSetModel(&f.project.model);
        view.slotSetPage(f.project.root);
        view.show();
        GraphScene &scene = *view.scene();
        // View and scene each have their own debug slot, so both are switched. The sequence mode
        // lives in the project's description instead, where a number other than 0 turns it on.
        if (mode == 1) {
            view.slotDebugCycle(true);
            scene.slotDebugCycle(true);
        } else if (mode == 2) {
            f.project.model.description()->setSequence(1);
        }
        scene.findBlock(f.c)->setSelected(true);
        DialogAnswerer answerer;
        // Answers the rename dialog of F2. In the rows where no dialog opens, the answer simply
        // stays unused.
        answerer.queueDialog([](QDialog *d) {
            d->findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("renamed"));
            return QDialog::Accepted;
        });
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        QTest::keyClick(&view, Qt::Key(key));
        // In the Delete rows c must be gone exactly if the key acts; in the F2 rows its text
        // tells.
        if (key == Qt::Key_Delete)
            QCOMPARE(f.project.root->children.contains(f.c), !acts);
        else
            QCOMPARE(f.c->text, acts ? QStringLiteral("renamed") : QStringLiteral("c"));
        // Copy still works in every mode, cut only when editing is free.
        if (f.project.root->children.contains(f.c)) {
            // Selected again in case the key's command dropped the selection; copy and cut need
            // one.
            scene.findBlock(f.c) ? scene.findBlock(f.c)->setSelected(true) : void();
            view.on_actionCopy_triggered();
            QVERIFY(QGuiApplication::clipboard()->text() != QStringLiteral("earlier"));
            const int before = f.project.root->children.size();
            view.on_actionCut_triggered();
            // Cut removes one block in plain mode and nothing in the others. Since Delete has
            // already taken c away in plain mode, the F2 row is the one that checks the cut there.
            QCOMPARE(f.project.root->children.size(), mode == 0 ? before - 1 : before);
        }
        f.project.model.description()->setSequence(0);
    }
};

// Debug texts of the debug blocks.
class TestSceneDebug : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("force");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("951 en") << 951 << 12.3456f << 0 << "en_GB" << "12.346";
        QTest::newRow("951 de") << 951 << 12.3456f << 0 << "de_DE" << "12,346";
        // Three decimals in the style of the locale but without grouping: German would otherwise
        // write 12.345,600.
        QTest::newRow("951 no separator") << 951 << 12345.6f << 0 << "de_DE" << "12345,600";
        QTest::newRow("952 zero") << 952 << 0.0f << 0 << "en_GB" << "0";
        QTest::newRow("952 minus zero") << 952 << -0.0f << 0 << "en_GB" << "0";
        QTest::newRow("952 quarter") << 952 << 0.25f << 0 << "en_GB" << "1";
        // NaN is not equal to 0, so this type shows it as 1, just like 0.25.
        QTest::newRow("952 NaN") << 952 << nan << 0 << "en_GB" << "1";
        QTest::newRow("953 forced") << 953 << 2.5f << 1 << "en_GB" << "(1) 2.500";
        // The fraction is cut off, not rounded: 255.9 counts as 255, which sets all eight bits.
        // The number in brackets is the force state.
        QTest::newRow("954 255.9") << 954 << 255.9f << 0 << "en_GB" << "(0) 11111111";
        // The lowest bit comes first. 6 = 2 + 4 sets the second and third bit, which reads
        // 01100000 from the left.
        QTest::newRow("954 6") << 954 << 6.0f << 0 << "en_GB" << "(0) 01100000";
        // The low eight bits of -1 are all ones. The infinite values below fit a clamp to the
        // limits of int: the largest ends in eight ones, the smallest in eight zeros.
        QTest::newRow("954 -1") << 954 << -1.0f << 0 << "en_GB" << "(0) 11111111";
        QTest::newRow("954 NaN") << 954 << nan << 1 << "en_GB" << "(1) 00000000";
        QTest::newRow("954 infinity") << 954 << inf << 0 << "en_GB" << "(0) 11111111";
        QTest::newRow("954 -infinity") << 954 << -inf << 0 << "en_GB" << "(0) 00000000";
        // Shows the lowest bit of the whole number: 3.7 becomes 3, which is odd and gives 1, while
        // 2 gives 0.
        QTest::newRow("955 3.7") << 955 << 3.7f << 0 << "en_GB" << "(0) 1";
        QTest::newRow("955 2") << 955 << 2.0f << 0 << "en_GB" << "(0) 0";
        // An empty text means that this type gets no debug text; texts() then expects the block to
        // keep what it showed before.
        QTest::newRow("950") << 950 << 1.0f << 0 << "en_GB" << "";
        QTest::newRow("956") << 956 << 1.0f << 0 << "en_GB" << "";
    }
    void texts()
    {
        QFETCH(int, type);
        QFETCH(float, value);
        QFETCH(int, force);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // A default QLocale copies the current default. It is put back before the first
        // comparison, because a failing one leaves the function and the changed locale would reach
        // later tests.
        QLocale saved;
        QLocale::setDefault(QLocale(locale));
        SceneFixture f;
        GraphModelBlock *block = f.add(type, "d", 0, 0);
        GraphModelBlock *other = f.add(136, "o", 200, 0);
        f.show();
        // Value and force state are set before debugging starts, as the switch is what turns them
        // into text here.
        f.project.model.debugModel()->setValue(block, value);
        f.project.model.debugModel()->setForceState(block, force);
        // A text put there beforehand distinguishes a block that was passed over from one whose
        // debug text is empty.
        f.item(block)->drawText(QStringLiteral("before"));
        f.item(other)->drawText(QStringLiteral("other"));
        f.scene.slotDebugCycle(true);
        QLocale::setDefault(saved);
        QCOMPARE(f.item(block)->debugText, text.isEmpty() ? QStringLiteral("before") : text);
        QVERIFY(f.item(block)->debugMode);
        QVERIFY(f.item(other)->debugMode);
        QVERIFY(f.scene.isDebugActive());
        // Off: the debug blocks show their labels again, others keep their texts.
        f.scene.slotDebugCycle(false);
        // Switching off clears the text of a debug block. Types without a debug text keep
        // "before", the same as the ordinary block next to them.
        QCOMPARE(f.item(block)->debugText, text.isEmpty() ? QStringLiteral("before") : QString());
        QCOMPARE(f.item(other)->debugText, QStringLiteral("other"));
        QVERIFY(!f.item(block)->debugMode);
    }
};

// Context menu, double click and the block commands.
class TestSceneCommands : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // cleanup() runs after each row, also a failed one. menus() switches to English in some
        // rows, whereas the other tests find menu entries by their German text.
        QoxTranslator::install(QStringLiteral("GraphicsPane"), QStringLiteral("de"),
                               QStringLiteral(":/GraphicsPane/data/res/GraphicsPane_en.qm"),
                               QoxTranslator::RemoveCatalogue);
    }

    void menus_data()
    {
        // Type 0 stands for a click on an empty spot. The entries are listed in menu order and
        // must match completely.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("entries");
        // mode: 0 plain, 1 debugging, 2 sequence display, 3 after a pan, 4 below the root page
        QTest::newRow("sink") << 907 << 0 << "de" << QStringList{"Mit Quelle verbinden", "Querverweise"};
        QTest::newRow("source") << 905 << 0 << "de" << QStringList{"Umbenennen", "Querverweise"};
        QTest::newRow("hmi with parameters") << 909 << 0 << "de" << QStringList{"Umbenennen", "Querverweise"};
        QTest::newRow("structure block") << 10000 << 0 << "de" << QStringList{"Umbenennen", "Bearbeiten"};
        QTest::newRow("block with parameters") << 135 << 0 << "de" << QStringList{"Umbenennen", "Parameter"};
        QTest::newRow("block without") << 136 << 0 << "de" << QStringList{"Umbenennen"};
        QTest::newRow("empty, root") << 0 << 0 << "de" << QStringList{"Strukturblock hinzufügen"};
        QTest::newRow("empty, below root") << 0 << 4 << "de"
                                           << QStringList{"Strukturblock hinzufügen", "Strukturblock verlassen"};
        // A lone "-" is a marker for "no menu opens", not an entry.
        QTest::newRow("debugging") << 135 << 1 << "de" << QStringList{"-"};
        QTest::newRow("after a pan") << 135 << 3 << "de" << QStringList{"-"};
        QTest::newRow("sequence, block") << 135 << 2 << "de" << QStringList{"Hier beginnen"};
        QTest::newRow("sequence, empty") << 0 << 2 << "de" << QStringList{"-"};
        QTest::newRow("english sink") << 907 << 0 << "en" << QStringList{"Connect to source", "Cross reference"};
        QTest::newRow("english sequence") << 135 << 2 << "en" << QStringList{"Begin here"};
        QTest::newRow("english structure") << 0 << 4 << "en"
                                           << QStringList{"Add structure block", "Leave structure block"};
    }
    void menus()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(QString, language);
        QFETCH(QStringList, entries);
        // Installed before the click, because the menu takes its texts when it is built.
        GraphicsPane::installTranslator(language);
        SceneFixture f;
        GraphModelBlock *page = f.project.root;
        // The page is a structure block below the root, which adds the entry for leaving it.
        if (mode == 4) {
            GraphModelBlock *structure = f.add(10000, "S", 0, 0);
            page = structure;
        }
        GraphModelBlock *block = type ? addTestBlock(f.project.model, page, type, "x", 100, 100) : nullptr;
        f.scene.setPage(page);
        f.scene.itemsToScene(page);
        if (mode == 1)
            f.scene.slotDebugCycle(true);
        if (mode == 2)
            f.project.model.description()->setSequence(1);
        if (mode == 3)
            f.scene.setPanning(true);
        DialogAnswerer answerer;
        // The fixed spot lies away from the block's position, so it hits the empty page.
        contextMenu(f.scene, block ? f.body(block) : QPointF(-300, -300));
        // Reset ahead of the checks, which may leave the function early.
        f.project.model.description()->setSequence(0);
        if (entries == QStringList{"-"}) {
            QVERIFY(answerer.menus().isEmpty());
            // After a pan, the right click ends panning instead of opening a menu. In the other
            // rows without a menu panning was never on, so the check holds there as well.
            QVERIFY(!f.scene.isPanning());
            return;
        }
        QCOMPARE(answerer.menus().size(), 1);
        QCOMPARE(answerer.menus().first(), entries);
    }

    void addBlockSnaps()
    {
        SceneFixture f;
        f.show();
        DialogAnswerer answerer;
        answerer.queueMenuEntry(QStringLiteral("Strukturblock hinzufügen"));
        // The new block lands at (0, 10). Rounding down to tens would have put -0.5 at -10, so the
        // test catches a snap that treats negative positions wrongly; 14.99 must not advance to
        // 20.
        contextMenu(f.scene, QPointF(-0.5, 14.99));
        QCOMPARE(f.project.root->children.size(), 1);
        GraphModelBlock *block = f.project.root->children.first();
        QCOMPARE(QPointF(block->posX, block->posY), QPointF(0, 10));
    }

    void beginHere_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("counter");
        // The clicked block counts as done and the counter moves to the next: 3 gives 4. The last
        // of ten has no successor, so the counter stays at 10.
        QTest::newRow("3 of 10") << 3 << 4;
        QTest::newRow("10 of 10") << 10 << 10;
    }
    void beginHere()
    {
        QFETCH(int, clicked);
        QFETCH(int, counter);
        SceneFixture f;
        QList<GraphModelBlock *> blocks;
        // 100 apart, so the click on one block's body does not meet its neighbour.
        for (int i = 0; i < 10; ++i)
            blocks.append(f.add(136, QString("b%1").arg(i + 1), 0, 100 * i));
        f.show();
        f.project.model.description()->setSequence(1);
        DialogAnswerer answerer;
        answerer.queueMenuEntry(QStringLiteral("Hier beginnen"));
        // clicked counts from 1, the list from 0.
        contextMenu(f.scene, f.body(blocks[clicked - 1]));
        // Read before the reset on the next line, which would otherwise overwrite the result.
        const int sequence = f.project.model.description()->sequence();
        f.project.model.description()->setSequence(0);
        QCOMPARE(sequence, counter);
        QCOMPARE(f.scene.selectedItems().size(), 1);
    }

    void rename_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("log");
        // Surrounding blanks are removed: " Neu " is stored as "Neu".
        QTest::newRow("structure block") << 10000 << " Neu " << "Neu"
                                         << QStringList{"dataChanged", "updateView(null)", "updateDimensions"};
        // The number of a user type is known just after it was created in the project, so -1 holds
        // its place and is replaced in rename().
        QTest::newRow("user block") << -1 << "Neu" << "Neu"
                                    << QStringList{"dataChanged", "updateView(null)", "updateDimensions"};
        QTest::newRow("other block") << 135 << "Neu" << "Neu"
                                     << QStringList{"dataChanged", "updateView()", "updateDimensions"};
        // "TAKEN" collides with "Taken": names of variables are compared without regard to case.
        // The old name stays and no signal is sent.
        QTest::newRow("variable, name in use") << 905 << "TAKEN" << "x" << QStringList{};
        QTest::newRow("variable, free name") << 905 << "free" << "free"
                                             << QStringList{"dataChanged", "updateView()", "updateDimensions"};
        QTest::newRow("hmi, name in use") << 912 << "taken" << "x" << QStringList{};
        // A block that is no variable may carry a name already in use.
        QTest::newRow("plain block may share") << 136 << "taken" << "taken"
                                               << QStringList{"dataChanged", "updateView()", "updateDimensions"};
    }
    void rename()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, log);
        SceneFixture f;
        GraphModelBlock *taken = f.add(905, "Taken", 300, 300);
        // The name counts as taken because the block is registered in the variable model; being on
        // the page is not what matters here.
        f.project.model.variableModel()->addBlock(taken);
        if (type == -1)
            type = f.project.userBlock("U", {}, {}, {}, {})->type;
        GraphModelBlock *block = f.add(type, "x", 0, 0);
        f.show();
        DialogAnswerer answerer;
        answerer.queueMenuEntry(QStringLiteral("Umbenennen"));
        // Calls the dialog's own accept(), which can refuse the name. A refused name must show one
        // message box and leave block and log untouched. The Rejected returned afterwards does not
        // undo an accept() that went through, as the rows with a stored name show.
        answerer.queueDialog([&](QDialog *d) {
            d->findChild<QLineEdit *>("lineEdit")->setText(typed);
            d->accept();
            return QDialog::Rejected;
        });
        Recorder rec(&f.scene);
        contextMenu(f.scene, f.body(block));
        QCOMPARE(block->text, stored);
        QCOMPARE(rec.log, log);
        QCOMPARE(answerer.boxes().size(), stored == "x" ? 1 : 0);
    }

    void f2OnSinkDoesNothing()
    {
        SceneFixture f;
        GraphModelBlock *sink = f.add(907, "sink", 0, 0);
        f.show();
        f.item(sink)->setSelected(true);
        DialogAnswerer answerer;
        Recorder rec(&f.scene);
        // Called directly, since the context menu of a sink has no rename entry to choose.
        f.scene.renameBlock();
        QVERIFY(rec.log.isEmpty());
        QVERIFY(answerer.dialogs().isEmpty());
        // Two blocks selected: no dialog, only blockChanged.
        GraphModelBlock *other = f.add(136, "o", 200, 0);
        // show() puts the new block on the scene; both are then selected, which is one too many
        // for a rename.
        f.show();
        f.item(sink)->setSelected(true);
        f.item(other)->setSelected(true);
        f.scene.renameBlock();
        QCOMPARE(rec.log, QStringList{"blockChanged"});
    }

    void connectSource_data()
    {
        QTest::addColumn<bool>("vanish");
        QTest::newRow("source chosen") << false;
        QTest::newRow("source gone meanwhile") << true;
    }
    void connectSource()
    {
        QFETCH(bool, vanish);
        SceneFixture f;
        // Added in the order Zulauf, Ablauf, so the sorted list proves that the dialog orders by
        // name. The block of type 906 is registered too but must not be offered to this sink.
        GraphModelBlock *s1 = f.add(905, "Zulauf", 0, 0);
        GraphModelBlock *s2 = f.add(905, "Ablauf", 0, 100);
        GraphModelBlock *digital = f.add(906, "Digital", 0, 200);
        GraphModelBlock *sink = f.add(907, "sink", 300, 0);
        GraphModelVariable *vars = f.project.model.variableModel();
        for (GraphModelBlock *b : {s1, s2, digital, sink})
            vars->addBlock(b);
        f.show();
        DialogAnswerer answerer;
        QStringList listed;
        answerer.queueDialog([&](QDialog *d) {
            auto list = d->findChild<QListWidget *>("listWidget");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // Row 1 is "Zulauf", that is s1, which the row with vanish takes out of the registry
            // while the dialog is still open.
            list->setCurrentRow(1);
            if (vanish)
                vars->removeBlock(s1);
            return QDialog::Accepted;
        });
        Recorder rec(&f.scene);
        doubleClick(f.scene, f.body(sink));
        QCOMPARE(listed, (QStringList{"Ablauf", "Zulauf"}));
        // The chosen name no longer leads to a block. The sink then keeps its text, and no signal
        // may claim a change.
        if (vanish) {
            QCOMPARE(sink->text, QStringLiteral("sink"));
            QVERIFY(rec.log.isEmpty());
            // Nothing changed and the registry was not asked for a blank name.
            return;
        }
        // The sink takes over pointer, uuid and name of its source; the three have to agree.
        QCOMPARE(sink->source, s1);
        QCOMPARE(sink->uuidSource, s1->uuid);
        QCOMPARE(sink->text, QStringLiteral("Zulauf"));
        QCOMPARE(rec.log, (QStringList{"dataChanged", "updateView()", "blockChanged"}));
    }

    void comment_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changed");
        // An empty text here means that the editor is left alone and the dialog simply accepted.
        QTest::newRow("unchanged") << "" << false;
        QTest::newRow("new text") << "zwei\nZeilen" << true;
    }
    void comment()
    {
        QFETCH(QString, typed);
        QFETCH(bool, changed);
        SceneFixture f;
        GraphModelBlock *note = f.add(991, "note", 0, 0);
        GraphTestProject::setParameter(note, "text", "eins");
        GraphTestProject::setParameter(note, "width", 240);
        GraphTestProject::setParameter(note, "height", 120);
        f.show();
        DialogAnswerer answerer;
        answerer.queueDialog([&](QDialog *d) {
            auto edit = d->findChild<QTextEdit *>("textEdit");
            if (!typed.isEmpty())
                edit->setPlainText(typed);
            return QDialog::Accepted;
        });
        Recorder rec(&f.scene);
        doubleClick(f.scene, f.body(note));
        QCOMPARE(answerer.dialogs(), QStringList{"DialogComment"});
        // A reference to the live map, so the values read below are those after the dialog.
        const Qox_Map<DescriptionEntry> &parameter = note->parameter;
        if (!changed) {
            QVERIFY(rec.log.isEmpty());
            QCOMPARE(parameter.value("text").value.toString(), QStringLiteral("eins"));
            return;
        }
        QCOMPARE(rec.log, QStringList{"dataChanged"});
        // The line break is stored as the text "#x000D", so the parameter remains a single line.
        QCOMPARE(parameter.value("text").value.toString(), QStringLiteral("zwei#x000DZeilen"));
        // Storing the text must not turn the size parameters into strings: the width went in as an
        // int and has to come out as one.
        QCOMPARE(parameter.value("width").value.type(), QVariant::Int);
    }

    void doubleClickWithoutParameters_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::newRow("editing") << false;
        QTest::newRow("debugging") << true;
    }
    void doubleClickWithoutParameters()
    {
        QFETCH(bool, debugging);
        SceneFixture f;
        GraphModelBlock *block = f.add(136, "b", 0, 0);
        f.show();
        f.scene.slotDebugCycle(debugging);
        DialogAnswerer answerer;
        doubleClick(f.scene, f.body(block));
        // Title and text of a message box are recorded as one string with a bar between them.
        // While debugging, the double click must stay silent.
        QCOMPARE(answerer.boxes(), debugging ? QStringList() : QStringList{"Parameter|Dieser Block hat keine Parameter."});
    }

    void doubleClickStructure_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::newRow("editing") << false;
        QTest::newRow("debugging") << true;
    }
    void doubleClickStructure()
    {
        QFETCH(bool, debugging);
        SceneFixture f;
        GraphModelBlock *block = f.add(10000, "S", 0, 0);
        f.show();
        f.scene.slotDebugCycle(debugging);
        // Opening a structure block's page is navigation, not editing, so it works in both rows.
        QSignalSpy page(&f.scene, &GraphScene::setScenePage);
        DialogAnswerer answerer;
        doubleClick(f.scene, f.body(block));
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.first().first().value<GraphModelBlock *>(), block);
        QVERIFY(answerer.dialogs().isEmpty());
        // In sequence mode a double click does nothing.
        f.project.model.description()->setSequence(1);
        // The count stays at 1, the one page change from the earlier double click.
        doubleClick(f.scene, f.body(block));
        f.project.model.description()->setSequence(0);
        QCOMPARE(page.count(), 1);
    }

    void parameterDialog_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::addColumn<bool>("accept");
        QTest::newRow("editing, OK") << false << true;
        QTest::newRow("editing, cancel") << false << false;
        QTest::newRow("debugging, OK") << true << true;
    }
    void parameterDialog()
    {
        QFETCH(bool, debugging);
        QFETCH(bool, accept);
        SceneFixture f;
        GraphModelBlock *block = f.add(135, "k", 0, 0);
        f.show();
        f.scene.slotDebugCycle(debugging);
        QSignalSpy help(&f.scene, &GraphScene::setHelp);
        DialogAnswerer answerer;
        // Starts with the opposite of the expected value, so the comparison fails if the answer
        // never ran.
        bool debugMode = !debugging;
        answerer.queueDialog([&](QDialog *d) {
            debugMode = d->property("debugMode").toBool();
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
        doubleClick(f.scene, f.body(block));
        QCOMPARE(answerer.dialogs().size(), 1);
        QCOMPARE(debugMode, debugging);
        QVERIFY(!help.isEmpty());
        // The help topic is the block's type number written as text.
        QCOMPARE(help.last().first().toString(), QStringLiteral("135"));
    }

    // The parameter dialog on a block whose painted value is its parameter
    // y1 (as ACONST draws it). Steps: a value typed into y1, "apply", and
    // the closing "ok" or "cancel". At OK, an edit since the dialog opened
    // marks the project changed whether or not Apply sent it already; only
    // what Apply has not sent goes to the device at OK. The view shows the
    // value right after the dialog, as a full repaint does.
    void parameterEdits_data()
    {
        QTest::addColumn<bool>("debugging");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("okSends");
        QTest::addColumn<QString>("stored");
        QTest::newRow("editing, edit, OK") << false << QStringList{"7.5", "ok"} << true << false << "7.5";
        QTest::newRow("editing, no edit, OK") << false << QStringList{"ok"} << false << false << "1";
        QTest::newRow("editing, edit, cancel") << false << QStringList{"7.5", "cancel"} << false << false << "1";
        QTest::newRow("debugging, edit, OK") << true << QStringList{"7.5", "ok"} << true << true << "7.5";
        // Apply has already sent 7.5, so OK sends nothing more, yet the project counts as changed.
        // In the next row -2 is typed after Apply, and OK has to send it.
        QTest::newRow("debugging, edit, apply, OK") << true << QStringList{"7.5", "apply", "ok"} << true << false
                                                    << "7.5";
        QTest::newRow("debugging, edit, apply, edit, OK")
            << true << QStringList{"7.5", "apply", "-2", "ok"} << true << true << "-2";
        // Cancel gives up the project's change only: the device has received 7.5 by then, while
        // the stored value stays 1.
        QTest::newRow("debugging, edit, apply, cancel") << true << QStringList{"7.5", "apply", "cancel"} << false
                                                        << false << "1";
        QTest::newRow("debugging, apply, OK") << true << QStringList{"apply", "ok"} << false << false << "1";
    }
    void parameterEdits()
    {
        QFETCH(bool, debugging);
        QFETCH(QStringList, steps);
        QFETCH(bool, changed);
        QFETCH(bool, okSends);
        QFETCH(QString, stored);
        SceneFixture f;
        TestDeviceLink link;
        f.project.model.setDeviceLink(&link);
        GraphModelBlock *block = f.add(135, "k", 0, 0);
        // Leaves y1 as the sole parameter, so row 0 of the dialog's table is certain to be y1.
        block->parameter.clear();
        DescriptionEntry y1;
        y1.ident = QStringLiteral("y1");
        y1.dataType = QStringLiteral("float");
        y1.value = QStringLiteral("1");
        y1.decimals = 3;
        y1.targetIndex = 0;
        // Editable in both modes, because the same steps are played with and without debugging.
        y1.editable = y1.editableDebug = y1.visible = true;
        block->parameter.insert(y1.ident, y1);
        f.show();
        f.scene.slotDebugCycle(debugging);
        // Selected as the double click leaves it outside debugging.
        f.item(block)->setSelected(!debugging);
        QGraphicsView view(&f.scene);
        view.resize(300, 200);
        view.centerOn(f.item(block));
        view.show();
        // Before the window is exposed there is nothing painted that could be grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Taken after the selection is set as it will be after the dialog. A differing selection
        // frame would otherwise make the images differ without any change of value.
        const QImage before = shownNow(view);

        Recorder rec(&f.scene);
        DialogAnswerer answerer;
        // Stays -1 if the answer never runs. Rows with "apply" require it to be above 0, so Apply
        // must have written something even when nothing was edited.
        int sentBeforeOk = -1;
        answerer.queueDialog([&](QDialog *d) {
            auto *table = d->findChild<GraphParameter *>();
            QoxStandardItemModel *rows = table->itemModel();
            auto *apply = d->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Apply);
            // Plays the steps in order; anything that is not one of the three command words is
            // typed into y1 as its new value. "ok" and "cancel" do nothing here, as they are given
            // as the answer below.
            for (const QString &step : steps) {
                if (step == QLatin1String("apply"))
                    apply->click();
                else if (step != QLatin1String("ok") && step != QLatin1String("cancel"))
                    rows->setData(rows->index(0, QStringLiteral("Value")), step);
            }
            // Counted just before the dialog closes, so any growth afterwards is due to OK.
            sentBeforeOk = link.writes.size();
            return steps.last() == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected;
        });
        doubleClick(f.scene, f.body(block));
        // The link is declared after the fixture and destroyed before it, so the model has to let
        // go of it first.
        f.project.model.setDeviceLink(nullptr);
        QCOMPARE(answerer.dialogs().size(), 1);
        QCOMPARE(block->parameter.value("y1").value.toString(), stored);
        QCOMPARE(rec.log, changed ? QStringList{"dataChanged"} : QStringList());
        QCOMPARE(link.writes.size() > sentBeforeOk, okSends);
        if (steps.contains(QStringLiteral("apply")))
            QVERIFY(sentBeforeOk > 0);

        const QImage shown = shownNow(view);
        // Forces a full repaint. If the first image equals the second, the scene had updated the
        // block by itself after the dialog.
        view.viewport()->repaint();
        const QImage repainted = shownNow(view);
        QCOMPARE(shown, repainted);
        // The image has to differ from the earlier one exactly if the value changed, which also
        // proves that the value is visible in it at all.
        QCOMPARE(repainted != before, stored != QLatin1String("1"));
    }

    void forcing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("calls");
        // 5.9 is cut to 5 = 1 + 4, so the boxes for the first and the third bit are ticked, and 5
        // goes to the device.
        QTest::newRow("byte 5.9") << 954 << 5.9f << true << "Z1 Z3" << QStringList{"state 1", "value 5"};
        // NaN counts as 0: no box is ticked, and 0 is sent rather than NaN.
        QTest::newRow("byte NaN") << 954 << std::numeric_limits<float>::quiet_NaN() << true << ""
                                  << QStringList{"state 1", "value 0"};
        QTest::newRow("bit of 3") << 955 << 3.0f << true << "Z1" << QStringList{"state 1", "value 1"};
        QTest::newRow("analog") << 953 << 1.5f << true << "1.500" << QStringList{"state 1", "value 1.5"};
        // Switching the force off sends the state alone, without a value.
        QTest::newRow("switched off") << 953 << 1.5f << false << "1.500" << QStringList{"state 0"};
    }
    void forcing()
    {
        QFETCH(int, type);
        QFETCH(float, value);
        QFETCH(bool, active);
        QFETCH(QString, shown);
        QFETCH(QStringList, calls);
        SceneFixture f;
        ForcingLink link;
        f.project.model.setDeviceLink(&link);
        GraphModelBlock *block = f.add(type, "f", 0, 0);
        f.show();
        // The dialog starts from the debug value, so it has to be there before the double click.
        f.project.model.debugModel()->setValue(block, value);
        f.scene.slotDebugCycle(true);
        f.item(block)->setSelected(true);
        DialogAnswerer answerer;
        QString seen;
        answerer.queueDialog([&](QDialog *d) {
            // The analog dialog has a line edit, the other ones have check boxes; what is found
            // decides how the shown value is read.
            if (auto edit = d->findChild<QLineEdit *>("lineEdit")) {
                seen = edit->text();
            } else {
                QStringList ticked;
                for (int n = 1; n <= 8; ++n) {
                    auto box = d->findChild<QCheckBox *>(QStringLiteral("checkBoxZ%1").arg(n));
                    // The dialog for a single bit may have fewer than eight boxes, so each one is
                    // looked up and checked for null.
                    if (box && box->isChecked())
                        ticked << QStringLiteral("Z%1").arg(n);
                }
                seen = ticked.join(' ');
            }
            d->findChild<QCheckBox *>("checkBoxActive")->setChecked(active);
            return QDialog::Accepted;
        });
        doubleClick(f.scene, f.body(block));
        f.project.model.setDeviceLink(nullptr);
        QCOMPARE(seen, shown);
        QStringList expected;
        // Builds the strings in the form ForcingLink writes them: uuid, blank, call.
        for (const QString &call : calls)
            expected << block->uuid.toString() + ' ' + call;
        QCOMPARE(link.calls, expected);
        QCOMPARE(f.project.model.debugModel()->forceState(block), active ? 1 : 0);
        // The block was selected before the double click; the forcing must clear that selection.
        QVERIFY(f.scene.selectedItems().isEmpty());
        // A cancelled dialog forces nothing.
        link.calls.clear();
        // The link was taken off above and is attached again, otherwise an empty list of calls
        // would prove nothing.
        f.project.model.setDeviceLink(&link);
        answerer.queueDialog([](QDialog *) { return QDialog::Rejected; });
        doubleClick(f.scene, f.body(block));
        f.project.model.setDeviceLink(nullptr);
        QVERIFY(link.calls.isEmpty());
    }
};

// Three classes share this source file; the one moc include below covers them all.
ZEB_TEST_CLASS(TestSceneClipboard)
ZEB_TEST_CLASS(TestSceneDebug)
ZEB_TEST_CLASS(TestSceneCommands)
#include "tst_scenecommands.moc"
