/*
 * Checks the diagram behind the editor on a small fixed project: who owns blocks and lines, copy
 * and paste within and between projects, undo, searches, user blocks and the registry of named
 * variables. Copying lists blocks in a temporary block and turns them into XML text; paste() reads
 * that text into a page and returns the number of blocks it added. User-block definitions are
 * children of the library root and get type numbers from 10001 up, and an instance finds its
 * definition through that number. After variable blocks are added or relinked by hand,
 * updateVariables() has to run before the registry or a sink is read.
 */
#include "zebtest.h"

#include "graphmodelvariable.h"
#include "modelbuilder.h"
#include "testcatalog.h"

#include <QStandardItemModel>

#include <limits>

namespace {

// The starting diagram of a test. The root page holds c1, add and page in that order, with one
// line from c1 to add; the inner page holds the blocks "in" and "c2". Many tests use these
// positions and counts directly (three blocks, one line, two inner blocks), so a block added here
// shifts their numbers. The pointers are borrowed: the blocks belong to the model and are gone
// once it is cleared or reloaded.
struct Project
{
    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *c1 = nullptr;
    GraphModelBlock *add = nullptr;
    GraphModelBlock *page = nullptr;
    GraphModelLine *line = nullptr;

    Project()
    {
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *root = model.rootBlock();
        c1 = addTestBlock(model, root, 135, "c1", 10, 20);
        add = addTestBlock(model, root, 200, "add", 100, 20);
        // The arguments are the source block with pin kind and index, then the target block with
        // pin kind and index. Kind 3 is a float input and kind 1 a bool input.
        line = addTestLine(c1, 4, 0, add, 3, 0);
        page = addTestBlock(model, root, 10000, "Seite", 300, 0);
        addTestBlock(model, page, 901, "in");
        addTestBlock(model, page, 135, "c2");
    }
    GraphModel *graph() const { return model.graphModel(); }
};

// Gives the clipboard text for some blocks and lines of a page. The temporary block borrows them
// for the time of the call, so the diagram is the same afterwards.
QString copyOf(GraphModel *graph, GraphModelBlock *page, const QList<GraphModelBlock *> &blocks,
               const QList<GraphModelLine *> &lines)
{
    GraphModelBlock temp;
    temp.uuid = QUuid::createUuid();
    temp.text = "Clipboard";
    for (GraphModelBlock *b : blocks)
        temp.addBlock(b);
    // The list is set directly instead of connecting the lines, which leaves their ends and their
    // entries in the real page alone.
    temp.pageLines = lines;
    const QString text = graph->copy(&temp, page, false);
    // Both lists are emptied before the temporary block goes away, because what they name belongs
    // to the page.
    temp.children.clear();
    temp.pageLines.clear();
    return text;
}

} // namespace

class TestGraphModel : public QObject
{
    Q_OBJECT

private slots:
    void clipboardBlockOwnsNothing()
    {
        Project p;
        {
            // The inner scope ends the life of the temporary block while the project lives on, so
            // the checks below run after its destructor.
            GraphModelBlock temp;
            temp.addBlock(p.c1);
            temp.pageLines.append(p.line);
            const QString text = p.graph()->copy(&temp, p.model.rootBlock(), true);
            QVERIFY(text.contains("c1"));
            // Discarded as the scene leaves it: still listing blocks and lines.
        }
        // Listing a block in the clipboard must not move it: the parent, the place among the
        // children and the line's ends are compared with the state before the copy.
        QCOMPARE(p.c1->parent, p.model.rootBlock());
        QCOMPARE(p.model.rootBlock()->children.first(), p.c1);
        QCOMPARE(p.model.rootBlock()->pageLines, QList<GraphModelLine *>{p.line});
        QCOMPARE(p.line->blockOutput, p.c1);
        QCOMPARE(p.c1->lines, QList<GraphModelLine *>{p.line});
        // The snapshot walks the diagram once more, which would go wrong if the destructor had
        // taken a block or line with it.
        QVERIFY(p.graph()->snapshot().contains(p.add->uuid.toString().toUtf8()));
    }

    void blocksAndLinesPutBackAreOwnedOnce()
    {
        // Taken out and put back on the same page: one owner, one delete.
        Project p;
        GraphModelBlock *root = p.model.rootBlock();
        root->removeLine(p.line);
        root->removeBlock(p.c1);
        root->addBlock(p.c1);
        // The line kept its two ends when it was taken out, so connect() needs no arguments to
        // enter it in the page and in both blocks again.
        p.line->connect();
        // A block put back goes to the end of the list and not to its former place.
        QCOMPARE(root->children.last(), p.c1);
        QCOMPARE(root->pageLines, QList<GraphModelLine *>{p.line});
        p.model.clear(); // frees the old diagram
        // The root is asked for again here, since the local pointer still refers to the page that
        // was just freed.
        QVERIFY(p.model.rootBlock()->children.isEmpty());
    }

    void manyTakenOutAtOnce()
    {
        // A delete takes many blocks and lines off a page in one pass: the
        // rest keep their order, the lines leave their blocks, and what is
        // put back afterwards is still freed once.
        Project p;
        GraphModelBlock *root = p.model.rootBlock();
        GraphModelBlock *mid = addTestBlock(p.model, root, 200, "mid", 200, 20);
        // Makes a chain from c1 over add to mid, so that add is an end of both lines.
        GraphModelLine *second = addTestLine(p.add, 4, 0, mid, 3, 0);
        GraphModelBlock *last = addTestBlock(p.model, root, 135, "last", 300, 20);
        root->removeLines({p.line, second});
        root->removeBlocks({p.c1, mid});
        QCOMPARE(root->children, (QList<GraphModelBlock *>{p.add, p.page, last}));
        QVERIFY(root->pageLines.isEmpty());
        QVERIFY(p.c1->lines.isEmpty());
        // This block stays on the page, yet it must lose both of its lines, one at its input and
        // one at its output.
        QVERIFY(p.add->lines.isEmpty());
        QVERIFY(mid->lines.isEmpty());
        // Nothing to take, or nothing of this page: no change.
        root->removeLines({});
        // A null entry and a block of the inner page are skipped; the inner page keeps both of its
        // blocks, as the counts below show.
        root->removeBlocks({nullptr, p.page->children.first()});
        QCOMPARE(root->children.size(), 3);
        QCOMPARE(p.page->children.size(), 2);
        root->addBlock(mid);
        // Just this line comes back. The one from c1 must not reappear in the page with it.
        second->connect();
        QCOMPARE(root->children.last(), mid);
        QCOMPARE(root->pageLines, QList<GraphModelLine *>{second});
        p.model.clear(); // frees the old diagram
        QVERIFY(p.model.rootBlock()->children.isEmpty());
    }

    void pasteIntoAnotherPage()
    {
        Project p;
        const QString text = copyOf(p.graph(), p.model.rootBlock(), {p.c1, p.add}, {p.line});
        // The result counts blocks; the line that came along is not part of it.
        QCOMPARE(p.graph()->paste(p.page, text), 2);
        QCOMPARE(p.page->children.size(), 4);
        // The page already held two blocks, so the copies are found at positions 2 and 3, in the
        // order they were copied.
        GraphModelBlock *c1 = p.page->children.at(2);
        GraphModelBlock *add = p.page->children.at(3);
        QCOMPARE(c1->text, QString("c1"));
        // A copy gets a fresh uuid. The line in the text must therefore be led over to the new
        // blocks, as the checks of its ends show.
        QVERIFY(c1->uuid != p.c1->uuid);
        QVERIFY(c1->initSelect && add->initSelect);
        QCOMPARE(c1->parent, p.page);
        // The copy is placed in the running order behind the two blocks that were there.
        QCOMPARE(c1->sequence, 3);
        QCOMPARE(c1->parameter.value("value").value.toString(), QString("1.000"));
        QCOMPARE(p.page->pageLines.size(), 1);
        GraphModelLine *line = p.page->pageLines.first();
        QCOMPARE(line->blockOutput, c1);
        QCOMPARE(line->blockInput, add);
        QVERIFY(line->initSelect);
        // A line is listed three times, in the page and in the block at either end. Leaving out
        // one of these would let a later delete miss it.
        QVERIFY(c1->lines.contains(line) && add->lines.contains(line));
        // The originals are untouched.
        QCOMPARE(p.model.rootBlock()->children.size(), 3);
        QCOMPARE(p.model.rootBlock()->pageLines.size(), 1);
    }

    // A type number means something in one project alone. The definition travels in the text, and
    // the pasted instance must follow it to whatever number it gets in the target.
    void pasteAcrossProjectsBringsUserBlocks()
    {
        Project source;
        auto definition = new GraphModelBlock;
        definition->uuid = QUuid::createUuid();
        const int type = source.graph()->addLibrary(definition);
        QCOMPARE(type, 10001);
        addTestBlock(source.model, definition, 901, "u_in");
        GraphModelBlock *instance = addTestBlock(source.model, source.model.rootBlock(), type, definition->text);
        // Nothing but the instance is named here; its definition is put into the text by copy().
        const QString text = copyOf(source.graph(), source.model.rootBlock(), {instance}, {});

        Project target;
        auto other = new GraphModelBlock;
        target.graph()->addLibrary(other); // takes 10001 there
        QCOMPARE(target.graph()->paste(target.model.rootBlock(), text), 1);
        GraphModelBlock *pasted = target.model.rootBlock()->children.last();
        // The number was 10001 in the source, but that belongs to another user block here, so
        // definition and instance both become 10002.
        QCOMPARE(pasted->type, 10002);
        GraphModelBlock *copied = target.graph()->userBlock(10002);
        QVERIFY(copied);
        // Unlike an ordinary pasted block, a definition keeps its uuid. It is what identifies the
        // user block across projects, as the number cannot.
        QCOMPARE(copied->uuid, definition->uuid);
        QCOMPARE(copied->blockNames("input", "float"), QStringList{"u_in"});
        // Pasting again reuses the definition that is there now.
        QCOMPARE(target.graph()->paste(target.model.rootBlock(), text), 1);
        QCOMPARE(target.model.rootBlock()->children.last()->type, 10002);
        // The target's own user block and the one brought in. A second copy of the definition
        // would make three.
        QCOMPARE(target.model.libraryRootBlock()->children.size(), 2);
    }

    void pasteAcrossProjectsKeepsEveryUserBlockApart()
    {
        // Two user blocks into a project whose own user block takes the first
        // type: each instance must still find its own definition.
        Project source;
        QList<GraphModelBlock *> instances;
        // The definitions differ in the name of their one input, and the instance gets the same
        // text, so a mix-up can be seen at the end.
        for (const QString &pin : {QStringLiteral("a_in"), QStringLiteral("b_in")}) {
            auto definition = new GraphModelBlock;
            definition->uuid = QUuid::createUuid();
            const int type = source.graph()->addLibrary(definition);
            addTestBlock(source.model, definition, 901, pin);
            instances.append(addTestBlock(source.model, source.model.rootBlock(), type, pin));
        }
        const QString text = copyOf(source.graph(), source.model.rootBlock(), instances, {});

        Project target;
        // Takes 10001, so both incoming types must move up. Renumbering them one after the other
        // is the trap: the first goes from 10001 to 10002, and a second pass for 10002 would catch
        // it again and leave both instances with one definition.
        target.graph()->addLibrary(new GraphModelBlock);
        QCOMPARE(target.graph()->paste(target.model.rootBlock(), text), 2);
        const QList<GraphModelBlock *> definitions = target.model.libraryRootBlock()->children;
        QCOMPARE(definitions.size(), 3);
        // Two definitions with the same type would make the second unreachable for a lookup by
        // number.
        QCOMPARE(definitions.at(1)->type != definitions.at(2)->type, true);
        const auto children = target.model.rootBlock()->children;
        for (int i = 0; i < 2; ++i) {
            // The last two children are the pasted ones, in the order of the source, so i picks
            // the matching pair in both projects.
            GraphModelBlock *pasted = children.at(children.size() - 2 + i);
            GraphModelBlock *definition = target.graph()->userBlock(pasted->type);
            QVERIFY(definition);
            QCOMPARE(definition->uuid, source.model.libraryRootBlock()->children.at(i)->uuid);
            QCOMPARE(definition->blockNames("input", "float"), QStringList{instances.at(i)->text});
        }
    }

    void pasteLeavesNoLineToABlockLeftOut()
    {
        Project p;
        // This type may exist once in a project, and the root page has it now, so the copy will be
        // turned away.
        GraphModelBlock *d = addTestBlock(p.model, p.model.rootBlock(), 136, "d");
        GraphModelLine *line = addTestLine(d, 2, 0, p.add, 1, 0);
        const QString text = copyOf(p.graph(), p.model.rootBlock(), {d, p.add}, {line});
        QCOMPARE(p.graph()->paste(p.page, text), 1); // DCONST may exist once
        GraphModelBlock *add = p.page->children.last();
        // Makes sure that the block that got in is the adder and not the constant.
        QCOMPARE(add->typeText, p.add->typeText);
        // With one end missing the line must go as a whole. Left in this list, it would point to a
        // block that is not there.
        QVERIFY(add->lines.isEmpty());
        QCOMPARE(p.page->pageLines.size(), 0);
    }

    void pastedUserBlockWithoutDefinitionIsMarked()
    {
        Project p;
        // The text has no library part, and the project has no type 20000 either, so the instance
        // cannot find a definition anywhere.
        const QString text = QStringLiteral(
            "<qtf version=\"1\"><clipboard><block type=\"20000\" text=\"fremd\"/></clipboard></qtf>");
        QCOMPARE(p.graph()->paste(p.page, text), 1);
        GraphModelBlock *pasted = p.page->children.last();
        QCOMPARE(pasted->type, 20000);
        // The block is kept with its foreign type and an error message, so the user sees what is
        // missing instead of losing the block.
        QVERIFY(!pasted->errorMessage.isEmpty());
        // No empty definition may be made up to fill the gap.
        QVERIFY(!p.graph()->userBlock(20000));
    }

    void linesBetweenUserBlockDefinitionsAreDropped()
    {
        Project p;
        const QString a = QUuid::createUuid().toString();
        const QString b = QUuid::createUuid().toString();
        // Each uuid is filled in twice, once for the definition and once for an end of the line.
        // The two instances that follow the library have no uuid in the text and are pasted all
        // the same.
        const QString text = QStringLiteral(
            "<qtf version=\"1\"><clipboard><library>"
            "<block type=\"10001\" uuid=\"%1\"/><block type=\"10002\" uuid=\"%2\"/>"
            "<line out=\"%1\" outKind=\"4\" outIndex=\"0\" in=\"%2\" inKind=\"3\" inIndex=\"0\"/>"
            "</library><block type=\"10001\"/><block type=\"10002\"/></clipboard></qtf>").arg(a, b);
        QCOMPARE(p.graph()->paste(p.model.rootBlock(), text), 2);
        const QList<GraphModelBlock *> definitions = p.model.libraryRootBlock()->children;
        QCOMPARE(definitions.size(), 2);
        // The line must have left no trace: it may be neither in the two definitions nor in the
        // page list of the library root.
        QVERIFY(definitions.at(0)->lines.isEmpty());
        QVERIFY(definitions.at(1)->lines.isEmpty());
        QVERIFY(p.model.libraryRootBlock()->pageLines.isEmpty());
    }

    void userTypesStayAboveTheStructureType()
    {
        // A file may hold a user block of the highest type there is.
        Project p;
        auto last = new GraphModelBlock;
        p.graph()->addLibrary(last);
        // Set after addLibrary(), which would otherwise give the block a number of its own.
        last->type = std::numeric_limits<int>::max();
        // Counting on from the highest type would overflow int here. The number 10001 is free
        // again, because its first holder was moved away from it.
        QCOMPARE(p.graph()->addLibrary(new GraphModelBlock), 10001);
        QCOMPARE(p.graph()->addLibrary(new GraphModelBlock), 10002);

        Project source;
        QList<GraphModelBlock *> instances;
        for (int i = 0; i < 2; ++i) {
            auto definition = new GraphModelBlock;
            definition->uuid = QUuid::createUuid();
            const int type = source.graph()->addLibrary(definition);
            instances.append(addTestBlock(source.model, source.model.rootBlock(), type, "u"));
        }
        // Types given out during a paste follow the same rule: 10001 and 10002 are taken by now,
        // so the two definitions get the next numbers.
        QCOMPARE(p.graph()->paste(p.page, copyOf(source.graph(), source.model.rootBlock(), instances, {})), 2);
        QCOMPARE(p.page->children.at(2)->type, 10003);
        QCOMPARE(p.page->children.at(3)->type, 10004);
    }

    void pasteRespectsLimitsAndUserBlockRules()
    {
        Project p;
        GraphModelBlock *d = addTestBlock(p.model, p.model.rootBlock(), 136, "d");
        const QString text = copyOf(p.graph(), p.model.rootBlock(), {d, p.c1}, {});
        // The result is one because c1 still goes in: a refused block does not stop the others.
        QCOMPARE(p.graph()->paste(p.page, text), 1); // DCONST may exist once
        // The message names the block left out by its text, so the user can tell which one is
        // missing.
        QVERIFY(p.graph()->lastMessage().contains("d"));
        // The count goes down into inner pages, so it would also find a copy in the page pasted
        // into.
        QCOMPARE(p.model.rootBlock()->countChildsByType(136), 1);

        auto definition = new GraphModelBlock;
        const int type = p.graph()->addLibrary(definition);
        GraphModelBlock *instance = addTestBlock(p.model, p.model.rootBlock(), type, "u");
        const QString userText = copyOf(p.graph(), p.model.rootBlock(), {instance, p.c1}, {});
        // The target is the definition itself. Accepting the instance would make the user block
        // contain itself, so again only c1 is added.
        QCOMPARE(p.graph()->paste(definition, userText), 1); // no user block inside a user block
        QCOMPARE(definition->countChildsByType(type), 0);

        // A user block of another project that came only with a block left
        // out does not stay in the library.
        Project source;
        auto foreign = new GraphModelBlock;
        foreign->uuid = QUuid::createUuid();
        const int foreignType = source.graph()->addLibrary(foreign);
        GraphModelBlock *foreignInstance = addTestBlock(source.model, source.model.rootBlock(), foreignType, "f");
        const QString foreignText = copyOf(source.graph(), source.model.rootBlock(), {foreignInstance, source.c1}, {});
        // The instance is refused as before, but this time its definition came along in the text
        // and is new to this project.
        QCOMPARE(p.graph()->paste(definition, foreignText), 1);
        // A definition without an instance must not be left behind by the refused block.
        QCOMPARE(p.model.libraryRootBlock()->children, QList<GraphModelBlock *>{definition});
        // The same text on the root page is accepted in full, and now the foreign definition stays
        // in the library.
        QCOMPARE(p.graph()->paste(p.model.rootBlock(), foreignText), 2);
        QCOMPARE(p.model.libraryRootBlock()->children.size(), 2);
    }

    void pasteForeignTextIsHarmless_data()
    {
        QTest::addColumn<QString>("text");
        // These texts range from nothing at all to a valid project file that has no clipboard
        // part. The last one breaks off inside a block, so a reader that added blocks while
        // parsing would leave a half-read one in the page.
        QTest::newRow("empty") << QString();
        QTest::newRow("plain text") << QString("hello");
        QTest::newRow("other xml") << QString("<a><b/></a>");
        QTest::newRow("project file") << QString("<qtf version=\"1\"><graph/></qtf>");
        QTest::newRow("broken") << QString("<qtf version=\"1\"><clipboard><block type=\"135\">");
    }

    void pasteForeignTextIsHarmless()
    {
        QFETCH(QString, text);
        Project p;
        QCOMPARE(p.graph()->paste(p.page, text), 0);
        QCOMPARE(p.page->children.size(), 2);
    }

    void pastedVariablesKeepTheirLinks()
    {
        Project p;
        GraphModelBlock *source = addTestBlock(p.model, p.model.rootBlock(), 905, "Temp");
        GraphModelBlock *sink = addTestBlock(p.model, p.model.rootBlock(), 907, "???");
        // The link is kept as a uuid; the pointer and the text shown in the sink are filled in by
        // updateVariables().
        sink->uuidSource = source->uuid;
        p.graph()->updateVariables(nullptr);
        QCOMPARE(sink->text, QString("Temp"));

        // Source and sink together: the copy gets a new name and its own sink.
        const QString both = copyOf(p.graph(), p.model.rootBlock(), {source, sink}, {});
        QCOMPARE(p.graph()->paste(p.page, both), 2);
        GraphModelBlock *newSource = p.page->children.at(2);
        GraphModelBlock *newSink = p.page->children.at(3);
        // The name "Temp" is in use by the original, and two sources of one name could not be told
        // apart by a search for the name.
        QVERIFY(newSource->text != "Temp");
        // The sink in the text named the old uuid. Since that source was copied too, the link must
        // move to the new one.
        QCOMPARE(newSink->uuidSource, newSource->uuid);
        // The test makes no update call here, so paste() has to bring the sink's text up to date
        // itself.
        QCOMPARE(newSink->text, newSource->text);
        // A sink alone still reads the original source.
        const QString alone = copyOf(p.graph(), p.model.rootBlock(), {sink}, {});
        // The source is not in this text, so the uuid stays as it is and leads back to the block
        // on the root page.
        QCOMPARE(p.graph()->paste(p.page, alone), 1);
        QCOMPARE(p.page->children.last()->source, source);
    }

    void undoRestoresDeletedBlocksAndLines()
    {
        Project p;
        // The uuid is noted first because the pointer is of no use after the undo: the block found
        // then is looked up again.
        const QUuid c1 = p.c1->uuid;
        // Saves the state before the change; loadTemp() goes back to exactly this point.
        p.graph()->saveTemp();
        GraphModelBlock *root = p.model.rootBlock();
        root->removeLine(p.line);
        root->removeBlock(p.c1);
        QCOMPARE(root->children.size(), 2);
        QVERIFY(p.add->lines.isEmpty());
        QVERIFY(p.graph()->loadTemp());
        // Restoring rebuilds the diagram, so the old root pointer must not be used from here on.
        root = p.model.rootBlock();
        QCOMPARE(root->children.size(), 3);
        GraphModelBlock *back = p.graph()->findBlock(nullptr, c1);
        QVERIFY(back);
        QCOMPARE(root->pageLines.size(), 1);
        // The line must lead to the restored block and not to the one that was taken out.
        QCOMPARE(root->pageLines.first()->blockOutput, back);
        QVERIFY(!p.graph()->loadTemp()); // one step only
    }

    void countsAndSearches()
    {
        Project p;
        // A page inside a page, to check that counting and searching go deeper than one level.
        GraphModelBlock *inner = addTestBlock(p.model, p.page, 10000, "innen");
        addTestBlock(p.model, inner, 135, "c3");
        // These are c1, c2 and c3, one on each level.
        QCOMPARE(p.model.rootBlock()->countChildsByType(135), 3);
        QCOMPARE(p.page->countChildsByType(135), 2);
        // Null as the starting point stands for the whole diagram, here and in the searches below.
        QCOMPARE(p.graph()->instanceCount(nullptr, 135), 3);
        QCOMPARE(p.graph()->instanceCount(inner, 135), 1);
        QCOMPARE(p.graph()->instanceCount(nullptr, 999), 0);
        QCOMPARE(p.graph()->findBlock(nullptr, inner->children.first()->uuid), inner->children.first());
        QCOMPARE(p.graph()->findBlock(p.page, QUuid::createUuid()), nullptr);
        QCOMPARE(p.model.rootBlock()->findChild(inner->uuid), inner);
        QList<GraphModelBlock *> all;
        p.graph()->blockList(all, nullptr, -1);
        // A type of -1 takes blocks of any type: c1, add, page, in, c2, innen and c3. The root
        // page itself is not in the list.
        QCOMPARE(all.size(), 7);
        QList<GraphModelBlock *> consts;
        p.graph()->blockList(consts, p.page, 135);
        QCOMPARE(consts.size(), 2);
        // Each type appears once, in rising order, although 135 is used three times. Pages of type
        // 10000 are left out.
        QCOMPARE(p.graph()->allTargetTypes(), (QList<int>{135, 200, 901}));
    }

    void pinsOfPagesAndUserBlocks()
    {
        Project p;
        // The pins of a page are the blocks inside it: 901 makes a float input, 902 a bool input
        // and 903 a float output. The text of such a block is the name of the pin.
        addTestBlock(p.model, p.page, 902, "b_in");
        addTestBlock(p.model, p.page, 903, "a_out");
        addTestBlock(p.model, p.page, 901, "in2");
        // The names come in the order of the child blocks, and a line refers to a pin by its index
        // in that order.
        QCOMPARE(p.page->blockNames("input", "float"), (QStringList{"in", "in2"}));
        QCOMPARE(p.page->blockNames("input", "bool"), QStringList{"b_in"});
        QCOMPARE(p.page->blockNames("output", "float"), QStringList{"a_out"});
        QVERIFY(p.page->blockNames("output", "bool").isEmpty());
        // An unknown direction gives an empty list and not the pins of some default one.
        QVERIFY(p.page->blockNames("sideways", "float").isEmpty());

        QVERIFY(!p.graph()->rootIsUser(p.page));
        // The definition is a copy of the page, with its own uuid and the same pins, so the page
        // and the library do not share blocks.
        const int type = p.graph()->addLibraryFromStructure(p.page);
        GraphModelBlock *definition = p.graph()->userBlock(type);
        QVERIFY(definition);
        QVERIFY(definition->uuid != p.page->uuid);
        QCOMPARE(definition->blockNames("input", "float"), (QStringList{"in", "in2"}));
        QVERIFY(p.graph()->rootIsUser(definition));
        // A block inside a definition counts as well: the answer depends on where the chain of
        // parents ends.
        QVERIFY(p.graph()->rootIsUser(definition->children.first()));
        QCOMPARE(p.graph()->userBlock(type + 1), nullptr);
        // A type of the catalogue is no user block, so it gives null just as an unused number
        // does.
        QCOMPARE(p.graph()->userBlock(135), nullptr);
    }

    void sequenceIsRenumbered()
    {
        Project p;
        GraphModelBlock *root = p.model.rootBlock();
        // The numbers 7, 2, 2 must become 3, 1, 2: the gaps close, and of two equal numbers the
        // earlier child stays first.
        root->children.at(0)->sequence = 7;
        root->children.at(1)->sequence = 2;
        root->children.at(2)->sequence = 2;
        p.page->children.at(0)->sequence = 9;
        p.page->children.at(1)->sequence = 3;
        p.graph()->updateSequence(root);
        QCOMPARE(root->children.at(0)->sequence, 3);
        QCOMPARE(root->children.at(1)->sequence, 1);
        QCOMPARE(root->children.at(2)->sequence, 2);
        // An inner page is numbered on its own, again from 1, so 9 and 3 become 2 and 1.
        QCOMPARE(p.page->children.at(0)->sequence, 2);
        QCOMPARE(p.page->children.at(1)->sequence, 1);
        // A null page is accepted; the call just has to return.
        p.graph()->updateSequence(nullptr);
    }

    void parameters()
    {
        Project p;
        Qox_Map<DescriptionEntry> parameter;
        p.graph()->initParameter(parameter, 135);
        // The map keeps the order in which entries were put in. Sorted by name, "mode" would stand
        // before "value".
        QCOMPARE(parameter.keys(), (QStringList{"head", "value", "mode"}));
        const DescriptionEntry &mode = parameter.value("mode");
        QCOMPARE(mode.dataType, QString("enum"));
        QCOMPARE(mode.range, QString("0=aus;1=ein"));
        // The header takes no slot on the device, so value has slot 0 and mode slot 1. The row
        // from parameterIndex() counts the header too and is 2 for the same parameter.
        QCOMPARE(mode.targetIndex, 1);
        QCOMPARE(parameter.value("value").range, QString("-10;10"));
        QCOMPARE(parameter.value("value").decimals, 3);
        QVERIFY(!parameter.value("head").editable);
        // A missing name reads empty and writing to it is harmless.
        parameter.value("nothing").value = 5;
        // The value written a line above must not turn up in the next read of a missing name, nor
        // may the write add an entry.
        QVERIFY(!parameter.value("nothing").value.isValid());
        QVERIFY(!parameter.contains("nothing"));
        p.graph()->initParameter(parameter, 10000);
        // The map still held the entries of type 135. Filling it for a type without parameters
        // must clear them first.
        QVERIFY(parameter.isEmpty());
        QCOMPARE(p.graph()->parameterIndex(135, "p#mode"), 2);
        QCOMPARE(p.graph()->parameterIndex(135, "value"), 1);
        QCOMPARE(p.graph()->parameterIndex(135, "p#none"), -1);
        QCOMPARE(p.graph()->parameterIndex(4711, "x"), -1);
    }

    void userParameters()
    {
        Project p;
        auto definition = new GraphModelBlock;
        const int type = p.graph()->addLibrary(definition);
        auto up = new GraphModelBlock::UserParameter;
        up->id = QUuid::createUuid();
        up->ident = "gain";
        up->blockType = 135;
        up->value = "1";
        definition->userParameterList.append(up);
        GraphModelBlock *a = addTestBlock(p.model, p.model.rootBlock(), type, "a");
        GraphModelBlock *b = addTestBlock(p.model, p.page, type, "b");
        // Hands the parameters of the definition to its instances, wherever they are: one is on
        // the root page, the other on the inner page.
        p.graph()->updateUserParameter(definition);
        QCOMPARE(a->userParameterList.size(), 1);
        QCOMPARE(b->userParameterList.size(), 1);
        // A changed value belongs to the instance. A later update must not put the definition's
        // "1" back over it, or an edit of the definition would reset the instances.
        a->userParameterList.first()->value = "9";
        p.graph()->updateUserParameter(definition);
        QCOMPARE(a->userParameterList.first()->value.toString(), QString("9")); // value kept
        QCOMPARE(p.graph()->parameterIndex(type, "p#gain"), 0);
        // This parameter points to a block of a catalogue type, so there is nothing further to
        // follow and it is its own root.
        QCOMPARE(p.graph()->rootParameter(a->userParameterList.first()), a->userParameterList.first());
        // Even for null the result can be dereferenced, so a caller needs no check of its own.
        QVERIFY(p.graph()->rootParameter(nullptr) != nullptr);

        // A parameter that points into another user block resolves to it.
        auto outer = new GraphModelBlock;
        p.graph()->addLibrary(outer);
        auto nested = new GraphModelBlock::UserParameter;
        // The type is that of the other user block, so the search goes on there with the ident
        // "gain" and ends at the parameter that points to type 135.
        nested->blockType = type;
        nested->ident = "gain";
        outer->userParameterList.append(nested);
        QCOMPARE(p.graph()->rootParameter(nested), up);
    }

    // Two exposed parameters of one definition share the ident "x1": the
    // lines of its type carry the record ids, which a wrapping definition
    // and a reference use, and which lead to each own block.
    void userParametersKeyedByRecordId()
    {
        Project p;
        auto inner = new GraphModelBlock;
        const int innerType = p.graph()->addLibrary(inner);
        GraphModelBlock *a = addTestBlock(p.model, inner, 135, "A");
        GraphModelBlock *b = addTestBlock(p.model, inner, 135, "B");
        QList<GraphModelBlock::UserParameter *> own;
        for (GraphModelBlock *block : {a, b}) {
            // Both records expose the same parameter under the same name, from two different
            // blocks. Only the record id tells them apart.
            own << addTestUserParameter(inner, block, "value", "x1");
            own.last()->text = "Wert";
        }
        const QStringList lines = p.model.parameterList(innerType, false);
        QCOMPARE(lines, QStringList({QStringLiteral("%1;x1;p#%1;float;x1;Wert").arg(own.at(0)->id.toString()),
                                     QStringLiteral("%1;x1;p#%1;float;x1;Wert").arg(own.at(1)->id.toString())}));
        // By id first, by ident for older files.
        QCOMPARE(p.graph()->parameterIndex(innerType, "p#" + own.at(1)->id.toString()), 1);
        QCOMPARE(p.graph()->parameterIndex(innerType, own.at(1)->id.toString()), 1);
        // The old form of the key fits both records, and the first one wins. That is why the id is
        // tried before it.
        QCOMPARE(p.graph()->parameterIndex(innerType, "p#value"), 0);
        // An id that is not known must give -1 and may not fall back to the first record.
        QCOMPARE(p.graph()->parameterIndex(innerType, "p#" + QUuid::createUuid().toString()), -1);

        auto outer = new GraphModelBlock;
        const int outerType = p.graph()->addLibrary(outer);
        GraphModelBlock *instance = addTestBlock(p.model, outer, innerType, "I");
        // The wrapping definition takes the first field, which is the record id, as its key and
        // the second as the name to show.
        for (const QString &line : lines)
            addTestUserParameter(outer, instance, line.section(';', 0, 0), line.section(';', 1, 1));
        // Each wrapper parameter must reach its own block. Followed by ident, both would end at
        // the first record.
        QCOMPARE(p.graph()->rootParameter(outer->userParameterList.at(0)), own.at(0));
        QCOMPARE(p.graph()->rootParameter(outer->userParameterList.at(1)), own.at(1));
        // The wrapper offers both again, each with the owner's data type.
        const QStringList outerLines = p.model.parameterList(outerType, false);
        QCOMPARE(outerLines.size(), 2);
        // The fourth field is the data type. The wrapper has no type of its own to give, so it
        // comes from the parameter at the end of the chain.
        QCOMPARE(outerLines.at(1).section(';', 3, 3), QString("float"));
        // A reference (129) names a parameter by the third field: it stays valid.
        QVERIFY(p.graph()->parameterIndex(outerType, outerLines.at(1).section(';', 2, 2)) == 1);
        // Structure blocks and unknown user types list nothing.
        QVERIFY(p.model.parameterList(10000, false).isEmpty());
        QVERIFY(p.model.parameterList(outerType + 5, false).isEmpty());
    }

    void resolvedUserBlocksToggleBack()
    {
        Project p;
        auto definition = new GraphModelBlock;
        const int type = p.graph()->addLibrary(definition);
        GraphModelBlock *uin = addTestBlock(p.model, definition, 901, "u_in");
        GraphModelBlock *uout = addTestBlock(p.model, definition, 903, "u_out");
        // A line inside the definition, to see that resolving brings lines along as well as
        // blocks.
        addTestLine(uin, 4, 0, uout, 3, 0);
        GraphModelBlock *instance = addTestBlock(p.model, p.model.rootBlock(), type, "inst");
        addTestLine(p.c1, 4, 0, instance, 3, 0);
        const QByteArray before = p.graph()->snapshot();

        // Turns the instance into a page in place: it is the same object, now with type 10000 and
        // its own copy of the definition's content.
        p.graph()->resolveMacros(true);
        QVERIFY(p.model.userBlocksResolved());
        QCOMPARE(instance->type, 10000);
        // The pins are the same as before, so the line from c1 still finds its input.
        QCOMPARE(instance->blockNames("input", "float"), QStringList{"u_in"});
        QCOMPARE(instance->pageLines.size(), 1);
        QCOMPARE(p.graph()->snapshot(), before); // saved as the instance it stands for

        p.graph()->resolveMacros(false);
        QVERIFY(!p.model.userBlocksResolved());
        // The way back restores the type in the same object and drops the copied content, so
        // pointers to the instance stay good throughout.
        QCOMPARE(instance->type, type);
        QVERIFY(instance->children.isEmpty());
        QCOMPARE(p.graph()->snapshot(), before);
    }

    void userBlockHoldingItselfResolvesOnce()
    {
        // Only a damaged or forged file holds such a user block; showing it
        // resolved must end all the same.
        Project p;
        auto definition = new GraphModelBlock;
        const int type = p.graph()->addLibrary(definition);
        // Ten instances of itself, so resolving without a stop would not just go on for ever but
        // grow tenfold with each level.
        for (int i = 0; i < 10; ++i)
            addTestBlock(p.model, definition, type, QString("self%1").arg(i));
        GraphModelBlock *instance = addTestBlock(p.model, p.model.rootBlock(), type, "inst");
        const QByteArray before = p.graph()->snapshot();

        p.graph()->resolveMacros(true);
        QCOMPARE(instance->type, 10000);
        QCOMPARE(instance->children.size(), 10);
        for (const GraphModelBlock *inner : qAsConst(instance->children)) {
            // The instance on the page was opened, but the ones inside have the type that is being
            // opened already. They keep it and stay empty.
            QCOMPARE(inner->type, type);
            QVERIFY(inner->children.isEmpty());
        }
        QCOMPARE(p.graph()->snapshot(), before);
        p.graph()->resolveMacros(false);
        QCOMPARE(instance->type, type);
        QCOMPARE(p.graph()->snapshot(), before);
    }

    void userBlocksNestedManyTimesOverResolveInBounds()
    {
        // Eight user blocks, each holding ten of the next: resolved in full
        // that would be 10^8 blocks. Showing them resolved must end.
        Project p;
        QList<GraphModelBlock *> definitions;
        // The definitions are all added before they are filled, because each needs the type number
        // of the next one.
        for (int i = 0; i < 8; ++i) {
            auto definition = new GraphModelBlock;
            p.graph()->addLibrary(definition);
            definitions.append(definition);
        }
        // Seven rounds for eight definitions: the last has no next one and gets a plain block
        // instead.
        for (int i = 0; i < 7; ++i) {
            for (int k = 0; k < 10; ++k)
                addTestBlock(p.model, definitions.at(i), definitions.at(i + 1)->type, "n");
        }
        addTestBlock(p.model, definitions.last(), 135, "c");
        GraphModelBlock *instance = addTestBlock(p.model, p.model.rootBlock(), definitions.first()->type, "i");
        const QByteArray before = p.graph()->snapshot();
        p.graph()->resolveMacros(true);
        QCOMPARE(instance->type, 10000);
        // Six full levels of opened blocks make 1 + 10 + ... + 100000 = 111111, which is below
        // this bound, while a seventh would add a million. Resolving must therefore stop before
        // that level is complete.
        QVERIFY(p.model.rootBlock()->countChildsByType(10000) < 150000);
        p.graph()->resolveMacros(false);
        // A diagram that was opened only in part must still go back to the same saved form.
        QCOMPARE(p.graph()->snapshot(), before);
    }

    void linesToVanishedUserBlockPins()
    {
        Project p;
        auto definition = new GraphModelBlock;
        const int type = p.graph()->addLibrary(definition);
        addTestBlock(p.model, definition, 901, "a");
        GraphModelBlock *second = addTestBlock(p.model, definition, 901, "b");
        GraphModelBlock *instance = addTestBlock(p.model, p.model.rootBlock(), type, "u");
        GraphModelLine *first = addTestLine(p.c1, 4, 0, instance, 3, 0);
        addTestLine(p.c1, 4, 0, instance, 3, 1);
        // The definition offers two float inputs and no bool input, so this line has no pin to end
        // at from the start.
        addTestLine(p.add, 4, 0, instance, 1, 0); // no bool input at all
        // Compares the lines at the instance with the pins its definition has now and removes
        // those that lead nowhere.
        p.model.rootBlock()->updateUserBlockConnections();
        QCOMPARE(p.model.rootBlock()->pageLines.size(), 3); // c1->add, both float inputs

        // Now one float input is left. Index 0 is still there, but the line at index 1 has lost
        // its pin.
        definition->removeBlock(second);
        p.model.rootBlock()->updateUserBlockConnections();
        QCOMPARE(p.model.rootBlock()->pageLines.size(), 2);
        QVERIFY(p.model.rootBlock()->pageLines.contains(first));
        // The instance's own list must shrink together with the list of the page.
        QCOMPARE(instance->lines, QList<GraphModelLine *>{first});
    }

    void blockItemList()
    {
        Project p;
        QStandardItemModel items;
        p.graph()->buildBlockItemList(&items);
        // The rows are c1, add and the page; the blocks of the page appear as children of its row.
        QCOMPARE(items.rowCount(), 3);
        QCOMPARE(items.item(0)->data(Qt::UserRole + 1).toString(), p.c1->uuid.toString());
        QStandardItem *group = items.item(2);
        QVERIFY(!group->data(Qt::UserRole + 1).isValid());
        QCOMPARE(group->rowCount(), 2);
    }
};

// Covers the registry of named variables. It keeps sources, HMI variables and sinks in separate
// lists, and a sink takes its text and its source pointer from the source whose uuid it holds.
class TestVariables : public QObject
{
    Q_OBJECT

private slots:
    void hasName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("named");
        // The cases sit on the edges of the named ranges: 904 and 907 around 905 and 906, 908 and
        // 915 around 909 to 914. Zero and -1 stand for no type.
        const QList<QPair<int, bool>> cases{{904, false}, {905, true}, {906, true}, {907, false},
                                            {908, false}, {909, true}, {912, true}, {914, true},
                                            {915, false}, {0, false}, {-1, false}};
        for (const auto &c : cases)
            QTest::newRow(qPrintable(QString::number(c.first))) << c.first << c.second;
    }
    void hasName()
    {
        QFETCH(int, type);
        QFETCH(bool, named);
        QCOMPARE(GraphModelVariable::hasName(type), named);
    }

    void registry()
    {
        Project p;
        GraphModelBlock *root = p.model.rootBlock();
        GraphModelVariable *vars = p.model.variableModel();
        // No variable exists yet, so the numbering starts at 1.
        QCOMPARE(vars->newVarName(), QString("Var1"));
        GraphModelBlock *v1 = addTestBlock(p.model, root, 905, "Var1");
        GraphModelBlock *h = addTestBlock(p.model, p.page, 909, "Hmi1");
        GraphModelBlock *sink = addTestBlock(p.model, p.page, 908, "???");
        GraphModelBlock *d = addTestBlock(p.model, root, 906, "schalter");
        sink->uuidSource = d->uuid;
        p.graph()->updateVariables(nullptr);
        // The sources are listed in the order of the diagram, and the HMI variable stays out of
        // this list.
        QCOMPARE(vars->sourceList, (QList<GraphModelBlock *>{v1, d}));
        QCOMPARE(vars->hmiList, QList<GraphModelBlock *>{h});
        // "Var1" is taken, so the next free number is given. HMI names are counted apart from
        // these.
        QCOMPARE(vars->newVarName(), QString("Var2"));
        QCOMPARE(vars->newHmiName(), QString("Hmi2"));
        QCOMPARE(vars->existingNames(), (QStringList{"Var1", "schalter", "Hmi1"}));
        // Asked for a type, the call puts the uuid in front of the name, so a choice in a list can
        // be led back to its block.
        QCOMPARE(vars->existingNames(905), QStringList{v1->uuid.toString() + ";Var1"});
        QCOMPARE(vars->existingNames(QList<int>{906, 909}).size(), 2);
        // The search by name ignores case: the block is called "schalter".
        QCOMPARE(vars->findBlock(QString("SCHALTER")), d);
        QCOMPARE(vars->findBlock(QString("nichts")), nullptr);
        QCOMPARE(vars->findBlock(h->uuid), h);
        QCOMPARE(sink->text, QString("schalter"));
        QCOMPARE(sink->source, d);

        // Only the variables below a given root.
        p.graph()->updateVariables(p.page);
        // Both sources are on the root page, so a run limited to the inner page finds none. The
        // lists are built anew and do not keep the earlier entries.
        QCOMPARE(vars->sourceList.size(), 0);
        QCOMPARE(vars->hmiList.size(), 1);

        // Brings the full lists back, which the removal below needs to find both the source and
        // its sink.
        p.graph()->updateVariables(nullptr);
        vars->removeBlock(d);
        // The pointer must be cleared along with the entry, or the sink would go on pointing to a
        // block that may be deleted next.
        QCOMPARE(sink->source, nullptr);
        // A block of another kind is in no list and no sink's source.
        vars->removeBlock(p.add);
        vars->removeBlock(nullptr);
        QCOMPARE(vars->sourceList, QList<GraphModelBlock *>{v1});
    }

    void sinksFindTheFirstSourceOfTheirKind()
    {
        // Sources sharing a uuid (a copy of a copy): each sink takes the
        // first one of its own kind in the registry's order.
        Project p;
        GraphModelBlock *root = p.model.rootBlock();
        GraphModelVariable *vars = p.model.variableModel();
        GraphModelBlock *analog = addTestBlock(p.model, root, 905, "erster");
        GraphModelBlock *digital = addTestBlock(p.model, root, 906, "digital");
        GraphModelBlock *second = addTestBlock(p.model, root, 905, "zweiter");
        // The test forces the clash: three sources of two kinds now answer to one uuid.
        digital->uuid = analog->uuid;
        second->uuid = analog->uuid;
        GraphModelBlock *analogSink = addTestBlock(p.model, root, 907, "?");
        GraphModelBlock *digitalSink = addTestBlock(p.model, root, 908, "?");
        GraphModelBlock *lost = addTestBlock(p.model, root, 907, "alt");
        analogSink->uuidSource = analog->uuid;
        digitalSink->uuidSource = analog->uuid;
        lost->uuidSource = QUuid::createUuid();
        p.graph()->updateVariables(nullptr);
        // The sink without a source is listed too.
        QCOMPARE(vars->sinkList.size(), 3);
        QCOMPARE(analogSink->source, analog);
        QCOMPARE(analogSink->text, QString("erster"));
        // An analog source comes first under this uuid, but a sink of type 908 belongs to type
        // 906, so the search must pass over it.
        QCOMPARE(digitalSink->source, digital);
        QCOMPARE(digitalSink->text, QString("digital"));
        QCOMPARE(lost->source, nullptr);
        // With no source to be found the sink keeps its last text, so the user can still see which
        // name it was linked to.
        QCOMPARE(lost->text, QString("alt"));
    }
};

ZEB_TEST_CLASS(TestGraphModel)
ZEB_TEST_CLASS(TestVariables)
#include "tst_graphmodel.moc"
