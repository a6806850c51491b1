/*
 * Runs the block finder, block search, cross reference and project analysis dialogs against small
 * projects built in memory and compares what they show. Each test fills a project, hands its model
 * or blocks to a dialog and looks up the inner widgets by object name. Trees are flattened into
 * indented lines, so one comparison checks order, nesting and state together. Selections are made
 * on the tree itself and read back from the dialog's signals through spies. After changing a
 * project the tests call slotBlockChanged themselves before they look again. User settings go to a
 * temporary folder that is set up before the first test.
 */
#include "zebtest.h"

#include "dialogblocksearch.h"
#include "dialogcrossreference.h"
#include "dialogfindblock.h"
#include "dialogprojectanalysis.h"
#include "filtertreeview.h"
#include "graphtestproject.h"
#include "hmibuilder.h"
#include "hmimodel.h"
#include "modelbuilder.h"

#include "graphmodel.h"
#include "graphmodelblock.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Must be the same role the find dialog stores its block pointers under; with another number
// blockOf returns null for its items.
const int BlockRole = Qt::UserRole + 1;

// A tree widget as indented texts, with "+" on expanded and "-" on hidden items.
QStringList outline(QTreeWidgetItem *parent, int depth = 0)
{
    QStringList lines;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *item = parent->child(i);
        // Two blanks per level, so depth 2 starts with four. Expansion is read from the item even
        // if it has no children, and "+" comes before "-": a hidden, expanded leaf reads
        // "Lonely+-".
        lines << QString(depth * 2, ' ') + item->text(0) + (item->isExpanded() ? "+" : "") + (item->isHidden() ? "-" : "");
        lines += outline(item, depth + 1);
    }
    return lines;
}

// The same outline for an item model. Only column 0 is read and followed, and there are no marks,
// because expansion belongs to the view and not to the model.
QStringList outline(QStandardItemModel *model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        lines << QString(depth * 2, ' ') + index.data().toString();
        lines += outline(model, index, depth + 1);
    }
    return lines;
}

// Accepts null, so the result of currentItem() can be passed straight in. An item without a block
// under the role also gives null.
GraphModelBlock *blockOf(QTreeWidgetItem *item)
{
    return item ? item->data(0, BlockRole).value<GraphModelBlock *>() : nullptr;
}

// Answers with a fixed list of references, as the HMI screens will.
struct FixedReferences : HmiModel
{
    // The model argument is ignored. An identity that is not in the hash yields an empty list, so
    // such a variable gets no entries from here.
    QStringList variableReferenceList(GraphModel *, const QString &ident) const override
    {
        return references.value(ident);
    }
    QHash<QString, QStringList> references;
};

using DialogFactory = std::function<QDialog *()>;

} // namespace

// Has to stand outside the unnamed namespace, since the macro specialises a Qt template. It lets a
// test data column carry a factory function.
Q_DECLARE_METATYPE(DialogFactory)

class TestSearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsFolder.isValid());
        // The path applies to settings objects created afterwards, so it is set before any dialog
        // exists.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // Signal spies keep arguments as QVariant and need the pointer type registered to record
        // it.
        qRegisterMetaType<GraphModelBlock *>();
    }

    // Checks that a list of blocks is shown with all its parents up to the root, and that a single
    // block is selected at once while several are not.
    void findBlockChains()
    {
        GraphTestProject project;
        GraphModelBlock *outer = addTestBlock(project.model, project.root, 10000, "Outer");
        GraphModelBlock *inner = addTestBlock(project.model, outer, 10000, "Inner");
        GraphModelBlock *deep = addTestBlock(project.model, inner, 135, "deep");
        GraphModelBlock *sibling = addTestBlock(project.model, inner, 135, "sibling");
        DialogFindBlock dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Block suchen"));
        QCOMPARE(dialog.pos(), QPoint(20, 20));
        auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
        QSignalSpy chosen(&dialog, &DialogFindBlock::selectBlock);

        QVariantList one{QVariant::fromValue(deep)};
        dialog.setBlockList(one);
        const QString root = project.root->text;
        // The parents are opened so that the block found is visible; the block itself has nothing
        // below it and stays unexpanded.
        QCOMPARE(outline(tree->invisibleRootItem()),
                 (QStringList{root + "+", "  Outer+", "    Inner+", "      deep"}));
        QCOMPARE(blockOf(tree->currentItem()), deep);
        QCOMPARE(chosen.last().first().value<GraphModelBlock *>(), deep);

        // Siblings share their parents; with two blocks none is chosen.
        chosen.clear();
        // The spy was emptied just before, so a count of 0 further down covers this second list
        // and the clearing after it.
        QVariantList two{QVariant::fromValue(deep), QVariant::fromValue(sibling)};
        dialog.setBlockList(two);
        QCOMPARE(outline(tree->invisibleRootItem()),
                 (QStringList{root + "+", "  Outer+", "    Inner+", "      deep", "      sibling"}));
        QVERIFY(!tree->currentItem());
        QCOMPARE(chosen.size(), 0);

        // The blocks shown go with a cleared project.
        dialog.slotClearScene();
        QCOMPARE(tree->topLevelItemCount(), 0);
        QCOMPARE(chosen.size(), 0);
    }

    void blockSearchTree()
    {
        GraphTestProject project;
        GraphModelBlock *named = project.add(135, "Mine");
        const QString typeName = named->typeText;
        QVERIFY(!typeName.isEmpty());
        // This block is named exactly like its type; the tree then shows the type alone instead of
        // "type - name".
        project.add(135, typeName);
        GraphModelBlock *page = project.add(10000, "Page");
        GraphModelBlock *inner = addTestBlock(project.model, page, 135, "inner");
        DialogBlockSearch dialog;
        dialog.init(&project.model);
        auto *filter = dialog.findChild<FilterTreeView *>("treeWidget");
        auto *items = qobject_cast<QStandardItemModel *>(filter->treeView()->model());
        // Stops here if the view sits on another kind of model, because the cast would give null
        // and the next line reads from it.
        QVERIFY(items);
        QCOMPARE(outline(items), (QStringList{project.root->text, "  " + typeName + " - Mine", "  " + typeName, "  Page",
                                              "    " + typeName + " - inner"}));
        QVERIFY(filter->treeView()->isExpanded(items->index(0, 0)));

        // The signal is overloaded, so the overload with the block pointer has to be picked by
        // type.
        QSignalSpy chosen(&dialog, QOverload<GraphModelBlock *>::of(&DialogBlockSearch::selectBlock));
        // Row 0 is the project's root. Making it current must not report a block.
        filter->treeView()->setCurrentIndex(items->index(0, 0));
        QCOMPARE(chosen.size(), 0);
        // Read from the inside out: the root row, then its row 2, which is "Page" after the two
        // plain blocks, then the first row below that page.
        const QModelIndex innerIndex = items->index(0, 0, items->index(2, 0, items->index(0, 0)));
        filter->treeView()->setCurrentIndex(innerIndex);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<GraphModelBlock *>(), inner);

        // Reloading sees renamed blocks.
        named->text = QStringLiteral("Renamed");
        // Changing the text alone tells the dialog nothing; the slot makes it read the project
        // again. Row 1 of the outline is the first block below the root.
        dialog.slotBlockChanged();
        QCOMPARE(outline(items).at(1), "  " + typeName + " - Renamed");
    }

    void crossReferences()
    {
        GraphTestProject project;
        GraphModelBlock *page = project.add(10000, "Page");
        GraphModelBlock *source = project.add(905, "Level");
        GraphModelBlock *lonely = project.add(906, "Lonely");
        GraphModelBlock *sink = addTestBlock(project.model, page, 907, "reads");
        // The reader is tied to its variable by identity alone. It lies on another page than the
        // source and is listed under it by that page's name, "Page", not by its own text "reads".
        sink->uuidSource = source->uuid;
        GraphModelBlock *hmi = project.add(909, "Screen var");
        FixedReferences references;
        // Three fields parted by tabs. Only the first, "Button 1", appears in the tree, while
        // selecting the entry must hand out the whole text.
        const QString full = QStringLiteral("Button 1\tScreen 2\t{element}");
        references.references.insert(hmi->uuid.toString(), {full});
        DialogCrossReference dialog;
        // The references are declared before the dialog and so outlive it.
        dialog.setHmiModel(&references);
        auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");

        // All variables, collapsed; a source without readers has no children.
        dialog.init(&project.model, QString());
        QCOMPARE(outline(tree->invisibleRootItem()),
                 (QStringList{"Level", "  Page", "Lonely", "Screen var", "  Button 1"}));
        QVERIFY(!tree->currentItem());
        Q_UNUSED(lonely);

        // A sink's identity shows only its source, expanded.
        dialog.init(&project.model, sink->uuid.toString());
        // Entries that do not match are hidden, not removed. The positions stay the same, which is
        // why index 2 below is still "Screen var".
        QCOMPARE(outline(tree->invisibleRootItem()),
                 (QStringList{"Level+", "  Page", "Lonely+-", "Screen var+-", "  Button 1"}));

        // Both overloads are watched: entries for blocks send the pointer, entries for HMI
        // elements send the text.
        QSignalSpy blocks(&dialog, QOverload<GraphModelBlock *>::of(&DialogCrossReference::selectBlock));
        QSignalSpy texts(&dialog, QOverload<const QString &>::of(&DialogCrossReference::selectBlock));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(blocks.last().first().value<GraphModelBlock *>(), sink);
        tree->setCurrentItem(tree->topLevelItem(2)->child(0));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().first().toString(), full);

        // Without one given, the dialog asks the project's HMI model: an
        // element linked to the variable is listed under it, and selecting
        // it reports the text that finds screen and element again.
        DialogCrossReference plain;
        plain.init(&project.model, hmi->uuid.toString());
        auto *plainTree = plain.findChild<QTreeWidget *>("treeWidget");
        // No element refers to the variable yet, so it is shown without children.
        QCOMPARE(outline(plainTree->invisibleRootItem()), (QStringList{"Level+-", "  Page", "Lonely+-", "Screen var+"}));
        HmiModelBlock *screen = addTestScreen(project.model, "Start");
        HmiModelBlock *element = addTestElement(project.model, screen, 703, "Anzeige");
        setTestAux(element, "variable-dinp:hidden", hmi->uuid.toString() + ";Screen var");
        plain.slotBlockChanged();
        // The identity given to init still filters after the reload: the new entry appears and the
        // other variables stay hidden.
        QCOMPARE(outline(plainTree->invisibleRootItem()),
                 (QStringList{"Level+-", "  Page", "Lonely+-", "Screen var+", "  Start / Anzeige (Unsichtbar)"}));
        QSignalSpy hmiTexts(&plain, QOverload<const QString &>::of(&DialogCrossReference::selectBlock));
        plainTree->setCurrentItem(plainTree->topLevelItem(2)->child(0));
        // Field 1 leads back to the screen and field 2 to the element on it. value() gives an
        // empty text for a missing field, so a short text fails the comparison instead of reading
        // past the list.
        const QStringList parts = hmiTexts.last().first().toString().split('\t');
        QCOMPARE(project.model.hmiModel()->findScreen(parts.value(1)), screen);
        QCOMPARE(project.model.hmiModel()->findBlock(screen, parts.value(2)), element);
    }

    void analysisOfEmptyProject()
    {
        GraphTestProject project;
        DialogProjectAnalysis dialog;
        dialog.init(&project.model);
        // The root block is not counted, so a project without blocks of its own reports 0.
        QCOMPARE(dialog.findChild<QTextEdit *>("textEdit")->toPlainText(), QStringLiteral("Anzahl Blöcke = 0"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QStringLiteral("Keine Warnungen vorhanden."));
        QCOMPARE(dialog.findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 0);
    }

    // Each row is a BlockNo that leads to no block: empty, the "---" of an empty choice, a
    // well-formed identity no block has, and a text that is no identity at all. All four must give
    // the same warning.
    void analysisWarnings_data()
    {
        QTest::addColumn<QString>("blockNo");
        QTest::newRow("empty BlockNo") << "";
        QTest::newRow("---") << "---";
        QTest::newRow("vanished block") << QUuid::createUuid().toString();
        QTest::newRow("not an identity") << "../../etc/passwd";
    }
    void analysisWarnings()
    {
        QFETCH(QString, blockNo);
        GraphTestProject project;
        GraphModelBlock *blpara = project.add(129, "Access");
        GraphTestProject::setParameter(blpara, "BlockNo", blockNo);
        GraphModelBlock *target = project.add(135, "Target");
        GraphModelBlock *good = project.add(129, "Good");
        GraphModelBlock *source = project.add(905, "Used");
        project.add(906, "Unused");
        GraphModelBlock *reader = project.add(907, "reader");
        // "Used" has a reader now and must not be listed. The orphan below points to a fresh
        // identity that no block carries, so it must be.
        reader->uuidSource = source->uuid;
        GraphModelBlock *orphan = project.add(908, "orphan");
        orphan->uuidSource = QUuid::createUuid();
        GraphTestProject::setParameter(good, "BlockNo", target->uuid.toString());
        // A block named like its type shows only the type.
        GraphModelBlock *plain = project.add(906, QString());
        plain->text = plain->typeText;

        DialogProjectAnalysis dialog;
        dialog.init(&project.model);
        auto *tree = dialog.findChild<QTreeWidget *>("treeWidget");
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(),
                 QStringLiteral("Die folgenden Blöcke sind nicht verbunden:"));
        const QString bl = blpara->typeText, src = plain->typeText, snk = orphan->typeText;
        // "Good", "Target", "Used" and "reader" are missing here because they give no reason for a
        // warning. Within a group the blocks keep the order in which they were added.
        QCOMPARE(outline(tree->invisibleRootItem()),
                 (QStringList{"Nicht verbundene BLPARA+", "  " + bl + " - Access", "Nicht genutzte Variablen-Quellen+",
                              "  " + src + " - Unused", "  " + src, "Nicht verbundene Variablen-Senken+",
                              "  " + snk + " - orphan"}));
        QSignalSpy chosen(&dialog, QOverload<GraphModelBlock *>::of(&DialogProjectAnalysis::selectBlock));
        // A group heading stands for no block, so selecting it sends nothing.
        tree->setCurrentItem(tree->topLevelItem(0));
        QCOMPARE(chosen.size(), 0);
        tree->setCurrentItem(tree->topLevelItem(2)->child(0));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<GraphModelBlock *>(), orphan);

        // The counts: each type text once, sorted, three blanks in front.
        QMap<QString, int> counts;
        QList<GraphModelBlock *> all;
        project.model.graphModel()->blockList(all, project.root, -1);
        for (GraphModelBlock *b : all)
            ++counts[b->typeText];
        QStringList lines{QStringLiteral("Anzahl Blöcke = %1").arg(all.size())};
        // QMap walks its keys in sorted order, which gives the order of lines expected from the
        // dialog.
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            lines << QStringLiteral("   %1 = %2").arg(it.key()).arg(it.value());
        // The eight blocks added above, again without the root. Type 906 occurs twice and type 129
        // twice, so there are fewer lines than blocks.
        QCOMPARE(all.size(), 8);
        QCOMPARE(dialog.findChild<QTextEdit *>("textEdit")->toPlainText(), lines.join("\n"));

        // Removing the reader makes its source unused.
        project.root->children.removeOne(reader);
        // It was taken out of its parent's list first, so the reload below does not meet a deleted
        // block there.
        delete reader;
        dialog.slotBlockChanged();
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Nicht genutzte Variablen-Quellen"));
        // "Used" joins "Unused" and the block named like its type, so two entries become three.
        QCOMPARE(tree->topLevelItem(1)->childCount(), 3);
    }

    void reopenAtStoredGeometry_data()
    {
        using Factory = DialogFactory;
        QTest::addColumn<Factory>("factory");
        QTest::newRow("block search") << Factory([] { return new DialogBlockSearch; });
        QTest::newRow("cross reference") << Factory([] { return new DialogCrossReference; });
        QTest::newRow("analysis") << Factory([] { return new DialogProjectAnalysis; });
    }
    // A dialog is moved, closed and destroyed; a second one from the same factory must come up at
    // the same place. As the first is gone by then, the position can only come from storage
    // outside it.
    void reopenAtStoredGeometry()
    {
        using Factory = DialogFactory;
        QFETCH(Factory, factory);
        std::unique_ptr<QDialog> first(factory());
        first->show();
        first->setGeometry(QRect(130, 140, 420, 380));
        // Read back instead of reusing the rectangle set above, so the comparison uses what the
        // window really took.
        const QRect placed = first->geometry();
        first->reject();
        first.reset();
        std::unique_ptr<QDialog> second(factory());
        second->show();
        QCOMPARE(second->geometry(), placed);
        second->reject();
    }

private:
    // Lives as long as the test object and removes the folder with it, so the settings path stays
    // valid through all tests.
    QTemporaryDir settingsFolder;
};

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
ZEB_TEST_CLASS(TestSearchDialogs)
#include "tst_searchdialogs.moc"
