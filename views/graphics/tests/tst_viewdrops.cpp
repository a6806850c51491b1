/*
 * Sends synthetic drag and drop events to a GraphView and checks what comes of them: a new block,
 * an opened file, an error box or nothing. DropFixture connects a test project with a view and
 * records the view's signals, so that a test can compare both the model and the order of
 * notifications. A drop goes through enter() and then drop(), and where a refusal may open a
 * message box a DialogAnswerer is created beforehand. Most cases are table rows that pair the
 * input with the expected outcome.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "graphscene.h"
#include "graphtestproject.h"
#include "graphview.h"
#include "standinapp.h"

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelvariable.h"
#include "modelbuilder.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

const QString tag = QStringLiteral("{234BBC85-6F7F-47E6-B97F-2D52BA04E12D}");

// Builds the text a library entry carries while dragged: the tag, a # and the type number, so
// dragText(135) ends in "#135".
QString dragText(int type)
{
    return QStringLiteral("%1#%2").arg(tag).arg(type);
}

// A view on the root page of a test project, with the order of the
// signals it emits.
struct DropFixture
{
    // The model is announced through the application's signal before the page is set. The
    // recording connections come last, so signals emitted during this setup do not end up in the
    // lists.
    DropFixture()
    {
        view.resize(400, 300);
        emit static_cast<StandInApp *>(qApp)->setModel(&project.model);
        view.slotSetPage(project.root);
        QObject::connect(&view, &GraphView::dataChanged, [this](QObject *sender) {
            // The signal names its sender; recording whether that is this view lets the tests
            // demand that the view reports itself.
            signalOrder << (sender == &view ? "dataChanged(view)" : "dataChanged(other)");
        });
        QObject::connect(&view, &GraphView::blockChanged, [this]() { signalOrder << "blockChanged"; });
        QObject::connect(&view, &GraphView::fileOpen, [this](const QString &file) { files << file; });
    }

    // Returns whether the view accepts the drag. The event goes to the viewport, since that is the
    // widget of a scroll area which receives drags.
    bool enter(const QMimeData &data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
        return event.isAccepted();
    }
    void drop(const QMimeData &data, const QPointF &scenePos = QPointF(100, 100))
    {
        // viewportTransform() keeps the fraction, whereas mapFromScene() would round to whole
        // pixels. Positions such as 15.5 or -37.9 depend on that to reach the view unrounded.
        QDropEvent event(view.viewportTransform().map(scenePos), Qt::CopyAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    // A drag always enters before it drops.
    void dropText(const QString &text, const QPointF &scenePos = QPointF(100, 100))
    {
        QMimeData data;
        data.setText(text);
        enter(data);
        drop(data, scenePos);
    }
    // Adds a structure block, type 10000, to the root, for tests that need a second page to show
    // or to hide a block on.
    GraphModelBlock *newPage()
    {
        auto page = addTestBlock(project.model, project.root, 10000, "page");
        return page;
    }

    // The view is declared after the project and is therefore destroyed first, while the blocks it
    // shows still exist.
    GraphTestProject project;
    GraphView view;
    QStringList signalOrder;
    QStringList files;
};

} // namespace

// The tests build a new DropFixture for each run, so child counts, sequence numbers and free names
// start afresh and the rows do not depend on their order.
class TestViewDrops : public QObject
{
    Q_OBJECT

private slots:
    // The rows separate two stages. A text that begins with the exact tag is let in whatever
    // follows it, and an unusable type has its effect only at the drop, where nothing is created.
    // A text without the tag at its start is refused on entering. In the created column 0 means
    // that no block may appear.
    void foreignDrops_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("urls");
        QTest::addColumn<bool>("entered");
        QTest::addColumn<int>("created");

        QTest::newRow("library block") << dragText(135) << 0 << true << 135;
        // A single url is taken as a file to open, see fileDrops(); with two the urls are passed
        // over and the text decides.
        QTest::newRow("two urls take the text path") << dragText(135) << 2 << true << 135;
        QTest::newRow("two urls, no type") << QString() << 2 << true << 0;
        QTest::newRow("third part ignored") << dragText(135) + "#junk#200" << 0 << true << 135;
        QTest::newRow("letters for the type") << tag + "#abc" << 0 << true << 0;
        QTest::newRow("tag alone") << tag << 0 << true << 0;
        QTest::newRow("tag and empty type") << tag + "#" << 0 << true << 0;
        QTest::newRow("type 0") << dragText(0) << 0 << true << 0;
        QTest::newRow("negative type") << dragText(-135) << 0 << true << 0;
        // 99999999999 lies above 2147483647, the largest 32-bit int, so the conversion has to fail
        // rather than wrap round to some other type.
        QTest::newRow("type beyond int") << tag + "#99999999999" << 0 << true << 0;
        QTest::newRow("fraction") << tag + "#135.5" << 0 << true << 0;
        QTest::newRow("type no catalog knows") << dragText(4711) << 0 << true << 0;
        QTest::newRow("user type without definition") << dragText(10001) << 0 << true << 0;
        QTest::newRow("lower-case tag") << tag.toLower() + "#135" << 0 << false << 0;
        QTest::newRow("tag inside other text") << "x" + dragText(135) << 0 << false << 0;
        QTest::newRow("plain text") << QStringLiteral("hello") << 0 << false << 0;
        QTest::newRow("empty") << QString() << 0 << false << 0;
        QTest::newRow("binary junk") << QString::fromLatin1("\x01\xff#\x7f#135", 7) << 0 << false << 0;
    }
    void foreignDrops()
    {
        QFETCH(QString, text);
        QFETCH(int, urls);
        QFETCH(bool, entered);
        QFETCH(int, created);

        DropFixture f;
        DialogAnswerer answerer;
        QMimeData data;
        data.setText(text);
        QList<QUrl> list;
        for (int i = 0; i < urls; ++i)
            list << QUrl::fromLocalFile(QStringLiteral("/tmp/plant%1.qtf").arg(i));
        // Rows with 0 urls leave the url format out altogether, so the data looks like a pure text
        // drag.
        if (urls)
            data.setUrls(list);
        if (!text.isNull())
            data.setText(text);
        // The drop is sent even when entering was refused, which makes sure that the drop handler
        // itself rejects such data and does not rely on the enter event.
        QCOMPARE(f.enter(data), entered);
        f.drop(data);

        QVERIFY(f.files.isEmpty());
        QVERIFY(answerer.boxes().isEmpty());
        if (created) {
            QCOMPARE(f.project.root->children.size(), 1);
            QCOMPARE(f.project.root->children.first()->type, created);
            QVERIFY(f.view.scene()->findBlock(f.project.root->children.first()));
            // One drop gives exactly these two signals, and listeners to blockChanged may count on
            // dataChanged having come before.
            QCOMPARE(f.signalOrder, (QStringList{"dataChanged(view)", "blockChanged"}));
        } else {
            QVERIFY(f.project.root->children.isEmpty());
            QVERIFY(f.view.scene()->items().isEmpty());
            QVERIFY(f.signalOrder.isEmpty());
        }
    }

    // Two states lock the page against drops: a running debug cycle, and a sequence other than the
    // initial one in the description. The bool picks which of them the test sets up.
    void lockedModes_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("debug") << true;
        QTest::newRow("sequence display") << false;
    }
    void lockedModes()
    {
        QFETCH(bool, debug);
        DropFixture f;
        if (debug)
            f.view.slotDebugCycle(true);
        else
            f.project.model.description()->setSequence(1);
        // Both kinds of drop are tried, a block text and a single file url, since they take
        // different paths in the view. Neither may be let in or leave a trace.
        QMimeData data;
        data.setText(dragText(135));
        QVERIFY(!f.enter(data));
        f.drop(data);
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile("/tmp/plant.qtf")});
        QVERIFY(!f.enter(file));
        f.drop(file);
        QVERIFY(f.project.root->children.isEmpty());
        QVERIFY(f.signalOrder.isEmpty());
        QVERIFY(f.files.isEmpty());
    }

    // The opened column holds the path that fileOpen must report. A null string stands for no
    // report at all, which is expected of urls that name no local file.
    void fileDrops_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("absolute path") << QUrl::fromLocalFile("/work/plant.qtf") << "/work/plant.qtf";
        QTest::newRow("any extension") << QUrl::fromLocalFile("/tmp/x.txt") << "/tmp/x.txt";
        // The url is percent-encoded, and the reported path must be the decoded one: %20 becomes a
        // space.
        QTest::newRow("space in name") << QUrl("file:///tmp/my%20plant.qtf") << "/tmp/my plant.qtf";
        QTest::newRow("web address") << QUrl("https://example.org/plant.qtf") << QString();
        QTest::newRow("relative url") << QUrl("plant.qtf") << QString();
    }
    void fileDrops()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, opened);
        DropFixture f;
        QMimeData data;
        data.setUrls({url});
        // A valid block text lies beside the url on purpose. With exactly one url the text must be
        // ignored, even when the url cannot be opened as a file, so no block may appear in any
        // row.
        data.setText(dragText(135));
        QVERIFY(f.enter(data));
        f.drop(data);
        QCOMPARE(f.files, opened.isNull() ? QStringList() : QStringList{opened});
        QVERIFY(f.project.root->children.isEmpty());
        QVERIFY(f.signalOrder.isEmpty());
    }

    // Checks the fields of a freshly dropped block one by one, from its text and short type name
    // to its links to the parent and the description.
    void newLibraryBlock()
    {
        DropFixture f;
        // Four blocks are there first, so the dropped one must be the fifth child and get sequence
        // 5, which shows that numbering goes on from the existing blocks.
        for (int i = 0; i < 4; ++i)
            f.project.add(135, "c");
        f.dropText(dragText(200), QPointF(-37.9, 14.2));
        QCOMPARE(f.project.root->children.size(), 5);
        GraphModelBlock *block = f.project.root->children.last();
        QCOMPARE(block->type, 200);
        QCOMPARE(block->text, QStringLiteral("ADD"));
        QCOMPARE(block->typeText, f.project.model.description()->typeNameShort(200));
        QCOMPARE(block->sequence, 5);
        QCOMPARE(QPointF(block->posX, block->posY), QPointF(-30, 10));
        QCOMPARE(block->parent, f.project.root);
        QCOMPARE(block->description, f.project.model.description());
        QVERIFY(!block->uuid.isNull());
        QVERIFY(!block->initSelect);
        QVERIFY(f.view.scene()->findBlock(block));
        // A plain library block must not register a variable name; naming() covers the types that
        // do.
        QVERIFY(f.project.model.variableModel()->existingNames().isEmpty());
    }

    // Each coordinate goes to the multiple of 10 next toward zero, not to the nearest one: 37.9
    // gives 30 and -37.9 gives -30. Everything between -10 and 10 therefore lands on 0, as 9.5 and
    // -9.99 do, while a value already on the grid stays.
    void snapping_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPointF>("placed");
        QTest::newRow("negative") << QPointF(-37.9, 14.2) << QPointF(-30, 10);
        QTest::newRow("toward zero") << QPointF(37.9, 9.5) << QPointF(30, 0);
        QTest::newRow("on the grid") << QPointF(120, -40) << QPointF(120, -40);
        QTest::newRow("just below zero") << QPointF(-9.99, -0.5) << QPointF(0, 0);
    }
    void snapping()
    {
        QFETCH(QPointF, at);
        QFETCH(QPointF, placed);
        DropFixture f;
        f.dropText(dragText(135), at);
        QCOMPARE(f.project.root->children.size(), 1);
        const GraphModelBlock *block = f.project.root->children.first();
        QCOMPARE(QPointF(block->posX, block->posY), placed);
    }

    // "Var" and "Hmi" are not final texts but tell the test to ask the variable model for the next
    // free name; other prefixes are the expected text itself. The registered column says whether
    // the variable model must find the block by its uuid afterwards.
    void naming_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("registered");
        QTest::newRow("905 variable source") << 905 << "Var" << true;
        QTest::newRow("906 variable source") << 906 << "Var" << true;
        QTest::newRow("907 sink") << 907 << "???" << true;
        QTest::newRow("908 sink") << 908 << "???" << true;
        QTest::newRow("909 HMI") << 909 << "Hmi" << true;
        QTest::newRow("catalogue name") << 135 << "ACONST" << false;
    }
    void naming()
    {
        QFETCH(int, type);
        QFETCH(QString, prefix);
        QFETCH(bool, registered);
        DropFixture f;
        GraphModelVariable *variables = f.project.model.variableModel();
        // Asked before the drop, because afterwards the name is taken and the model would offer a
        // different one. This relies on newVarName() and newHmiName() only proposing a name
        // without reserving it.
        const QString expected = prefix == "Var" ? variables->newVarName()
                                 : prefix == "Hmi" ? variables->newHmiName()
                                                   : prefix;
        f.dropText(dragText(type));
        QCOMPARE(f.project.root->children.size(), 1);
        GraphModelBlock *block = f.project.root->children.first();
        QCOMPARE(block->text, expected);
        QCOMPARE(variables->findBlock(block->uuid) == block, registered);
        if (prefix == "Var") {
            // The next one gets a fresh name.
            f.dropText(dragText(type));
            QVERIFY(f.project.root->children.last()->text != expected);
        }
    }

    // Type 136 may exist once in the program. The rows vary where the existing block lies, which
    // page is shown and whether the view has been given the root, because the limit must count
    // across pages and not just on the page that receives the drop.
    void instanceLimit_data()
    {
        QTest::addColumn<QString>("existing");  // where a DCONST already is
        QTest::addColumn<QString>("shown");     // page shown
        QTest::addColumn<bool>("rootSet");      // the tree handed over the program root
        QTest::addColumn<bool>("refused");
        QTest::newRow("none yet") << "" << "root" << false << false;
        QTest::newRow("one on the page") << "root" << "root" << false << true;
        QTest::newRow("one on a sub-page, root not yet set") << "sub" << "root" << false << true;
        QTest::newRow("structure page, one on the program root") << "root" << "sub" << true << true;
        QTest::newRow("structure page, root not yet set") << "root" << "sub" << false << true;
    }
    void instanceLimit()
    {
        QFETCH(QString, existing);
        QFETCH(QString, shown);
        QFETCH(bool, rootSet);
        QFETCH(bool, refused);
        DropFixture f;
        GraphModelBlock *sub = f.newPage();
        if (existing == "root")
            f.project.add(136, "d");
        else if (existing == "sub")
            addTestBlock(f.project.model, sub, 136, "d");
        // Without this call the view has to find the program root by itself; the rows with false
        // expect the same refusal.
        if (rootSet)
            f.view.slotSetRootBlock(f.project.model.rootBlock());
        GraphModelBlock *page = shown == "root" ? f.project.root : sub;
        f.view.slotSetPage(page);
        // Both counts are taken before the drop. The page may already hold blocks, for example the
        // sub-page lying on the root, so a refusal is checked against the earlier number and not
        // against zero.
        const int before = f.project.root->countChildsByType(136);
        const int onPage = page->children.size();

        // Created before the drop, since the message box opens while the drop is being handled and
        // has to be answered there.
        DialogAnswerer answerer;
        f.dropText(dragText(136));
        if (refused) {
            // An entry in boxes() is the title and the message joined by a bar, so both are
            // compared at once.
            QCOMPARE(answerer.boxes(), QStringList{"Fehler|Dieser Block darf nur 1 mal eingefügt werden."});
            QCOMPARE(answerer.boxButtons().first().first, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(page->children.size(), onPage);
            QVERIFY(f.signalOrder.isEmpty());
        } else {
            QVERIFY(answerer.boxes().isEmpty());
            QCOMPARE(f.project.root->countChildsByType(136), before + 1);
            QCOMPARE(f.signalOrder, (QStringList{"dataChanged(view)", "blockChanged"}));
        }
    }

    // A maxInstanceCount() of 0 means unlimited, not none: five drops of such a type give five
    // blocks and no message.
    void noLimitNeverRefuses()
    {
        DropFixture f;
        DialogAnswerer answerer;
        for (int i = 0; i < 5; ++i)
            f.dropText(dragText(135));
        QCOMPARE(f.project.model.description()->maxInstanceCount(135), 0);
        QCOMPARE(f.project.root->children.size(), 5);
        QVERIFY(answerer.boxes().isEmpty());
    }

    // First drops user blocks and structure blocks on the root, then shows the inside of the user
    // block's definition, where stricter rules apply.
    void userBlocks()
    {
        DropFixture f;
        GraphModelBlock *definition = f.project.userBlock("Motor", {"on"}, {"run"}, {}, {});
        DialogAnswerer answerer;
        // Any number of user blocks and structure blocks.
        for (int i = 0; i < 3; ++i) {
            // The user block is snapped, so the first one goes from 15, 27 to 10, 20. The
            // structure block keeps its exact 15.5, 27.5, which is why the position has a
            // fraction.
            f.dropText(dragText(definition->type), QPointF(15 + i, 27));
            f.dropText(dragText(10000), QPointF(15.5, 27.5));
        }
        QCOMPARE(f.project.root->children.size(), 6);
        GraphModelBlock *user = f.project.root->children.first();
        QCOMPARE(user->type, definition->type);
        QCOMPARE(user->text, QStringLiteral("Motor"));
        QCOMPARE(QPointF(user->posX, user->posY), QPointF(10, 20));
        GraphModelBlock *structure = f.project.root->children.at(1);
        QCOMPARE(structure->type, 10000);
        QCOMPARE(structure->text, QStringLiteral("Neuer Strukturblock"));
        QCOMPARE(QPointF(structure->posX, structure->posY), QPointF(15.5, 27.5));  // not snapped
        QCOMPARE(structure->sequence, 2);
        // Six drops with two signals each.
        QCOMPARE(f.signalOrder.size(), 12);
        QVERIFY(answerer.boxes().isEmpty());

        // Into a user block: neither another user block nor a limited block.
        f.signalOrder.clear();
        // The definition becomes both root and page, which puts the view inside the user block.
        f.view.slotSetRootBlock(definition);
        f.view.slotSetPage(definition);
        // Counted first, so that the checks do not depend on what userBlock() has already put into
        // the definition.
        const int inside = definition->children.size();
        f.dropText(dragText(definition->type));
        f.dropText(dragText(136));
        // The two refusals have different messages, and their order shows which drop led to which.
        // The limited type is refused here although the definition holds no such block from this
        // test.
        QCOMPARE(answerer.boxes(),
                 (QStringList{"Fehler|In einen Anwenderblock können keine weiteren Anwenderblöcke eingefügt werden.",
                              "Fehler|In einen Anwenderblock können keine Blöcke mit limitierter Anzahl eingefügt werden."}));
        QCOMPARE(definition->children.size(), inside);
        QVERIFY(f.signalOrder.isEmpty());
        // An unlimited library block is fine there.
        f.dropText(dragText(135));
        QCOMPARE(definition->children.size(), inside + 1);
    }

    // The model remakes its root on every Open; the view must not keep the
    // old one.
    void limitAfterTwoOpens()
    {
        DropFixture f;
        // Hands over the first root, which the loop then makes outdated by creating the model anew
        // and announcing it, twice in a row.
        f.view.slotSetRootBlock(f.project.model.rootBlock());
        for (int i = 0; i < 2; ++i) {
            f.project.model.create();
            emit static_cast<StandInApp *>(qApp)->setModel(&f.project.model);
        }
        // Fetched again after the loop, since a pointer taken before create() names an earlier
        // root.
        GraphModelBlock *root = f.project.model.rootBlock();
        // This block exists only on the new root. A view still counting on an old one would find
        // none and let the second block in, so the refusal below proves that the view follows the
        // model.
        addTestBlock(f.project.model, root, 136, "d");
        f.view.slotSetPage(root);
        DialogAnswerer answerer;
        f.dropText(dragText(136));
        QCOMPARE(answerer.boxes(), QStringList{"Fehler|Dieser Block darf nur 1 mal eingefügt werden."});
        QCOMPARE(root->children.size(), 1);
    }
};

ZEB_TEST_CLASS(TestViewDrops)
#include "tst_viewdrops.moc"
