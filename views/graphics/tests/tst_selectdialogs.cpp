/*
 * Checks the dialogs for choosing a parameter and a block, first through their table and tree
 * directly and then as running modal dialogs. For a modal run the test sets the input and the
 * preselection on the dialog, queues an action with whenShown and calls exec, which blocks until
 * that action closes the dialog. Then the result code and the selection left in the dialog are
 * compared. Data rows cover accepting, cancelling, unknown keys and rows that cannot be chosen.
 */
#include "zebtest.h"

#include "dialogselectblock.h"
#include "dialogselectparameter.h"
#include "modelbuilder.h"
#include "tableselectparameter.h"
#include "testcatalog.h"
#include "treeselectblock.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <functional>

namespace {

// The role that holds the key of a choice. Headers and groups carry none, which tells them apart
// from rows that can be chosen.
const int kKeyRole = Qt::UserRole + 1;

// Runs action on the modal dialog as soon as it is shown.
void whenShown(const std::function<void(QDialog *)> &action)
{
    // Must be queued before exec(), since the timer fires only once that event loop runs. The
    // action is copied into the timer's lambda; what it captures by reference stays alive because
    // the caller is still inside exec(). The action has to close the dialog, or exec() does not
    // return.
    QTimer::singleShot(0, [action]() {
        auto dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

// Finds the button by its role in the box, so neither its label nor its position matters.
void clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
}

// Fields are parted by semicolons. Field 0 is the key, field 1 the title of a header, an "h" in
// field 2 marks a header, and fields 4 and 5 are name and description. "p#gain" therefore shows
// "Kp" and "Verstärkung". The "e#" line is the empty choice, whose key loses its prefix, and
// "p#short" ends early on purpose.
const QStringList kLines{
    "e#---",
    "p#head;Kopf;h;header;;Kopf",
    "p#gain;Verstärkung;p#gain;float;Kp;Verstärkung",
    "p#short;x",
    "p#head2;Zweiter;h",
    "s#value;;s#value;float;Wert;Istwert",
};

} // namespace

class TestSelectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void parameterRows()
    {
        DialogSelectParameter dialog;
        QCOMPARE(dialog.objectName(), QString("DialogSelectParameter"));
        QCOMPARE(dialog.windowTitle(), QString("Parameter-Auswahl"));
        TableSelectParameter *table = dialog.table();
        auto model = qobject_cast<QStandardItemModel *>(table->model());
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Beschreibung"));
        table->setEntries(kLines);
        QCOMPARE(table->columnWidth(0), 70);
        // One row per line, headers included, so the indices below are positions in kLines.
        QCOMPARE(model->rowCount(), 6);
        // The empty choice spans the row and is its own key.
        QCOMPARE(model->item(0)->text(), QString("---"));
        QCOMPARE(model->item(0)->data(kKeyRole).toString(), QString("---"));
        QCOMPARE(table->columnSpan(0, 0), 2);
        QVERIFY(!(model->item(0)->flags() & Qt::ItemIsEditable));
        // Headers: bold, spanning, no key, neither selectable nor editable.
        for (int row : {1, 4}) {
            QStandardItem *header = model->item(row);
            QCOMPARE(table->columnSpan(row, 0), 2);
            // 75 is the value of QFont::Bold in Qt 5.
            QCOMPARE(header->font().weight(), 75);
            QVERIFY(!header->data(kKeyRole).isValid());
            QVERIFY(!(header->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEditable)));
        }
        QCOMPARE(model->item(1)->text(), QString("Kopf"));
        QCOMPARE(model->item(4)->text(), QString("Zweiter"));
        // Choices: name and description, the key with its prefix.
        QCOMPARE(model->item(2)->text(), QString("Kp"));
        QCOMPARE(model->item(2, 1)->text(), QString("Verstärkung"));
        // The key keeps its "p#" or "s#", so a parameter and a runtime value of the same name stay
        // distinct.
        QCOMPARE(model->item(2)->data(kKeyRole).toString(), QString("p#gain"));
        QVERIFY(!(model->item(2, 1)->flags() & Qt::ItemIsEditable));
        // Missing fields read empty.
        QCOMPARE(model->item(3)->text(), QString());
        QCOMPARE(model->item(3, 1)->text(), QString());
        QCOMPARE(model->item(3)->data(kKeyRole).toString(), QString("p#short"));
        QCOMPARE(model->item(5)->data(kKeyRole).toString(), QString("s#value"));
    }

    // A row of -1 stands for no selection at all.
    void parameterKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("empty choice") << "---" << 0;
        QTest::newRow("parameter") << "p#gain" << 2;
        QTest::newRow("runtime value") << "s#value" << 5;
        QTest::newRow("unknown") << "p#none" << -1;
        QTest::newRow("bare key") << "gain" << -1;
        // A header has no key, and reading that as text gives an empty string as well. An empty
        // key must still not match one.
        QTest::newRow("empty never picks a header") << "" << -1;
    }

    void parameterKeys()
    {
        QFETCH(QString, key);
        QFETCH(int, row);
        DialogSelectParameter dialog;
        TableSelectParameter *table = dialog.table();
        table->setEntries(kLines);
        // Selects a known row first, so that a key which is not found has to clear the selection
        // and not merely leave it alone.
        table->setCurrentKey("p#gain");
        table->setCurrentKey(key);
        const QModelIndexList selected = table->selectionModel()->selectedRows();
        if (row < 0) {
            QVERIFY(selected.isEmpty());
            QCOMPARE(table->currentKey(), QString());
        } else {
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row(), row);
            QCOMPARE(table->currentKey(), key);
        }
    }

    void parameterKeyOfTheFirstRow()
    {
        DialogSelectParameter dialog;
        TableSelectParameter *table = dialog.table();
        // Two rows share one key; the search has to stop at the first, row 0.
        table->setEntries({"p#a;;p#a;float;A;", "p#a;;p#a;float;A2;"});
        table->setCurrentKey("p#a");
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 0);
        // Without a model there is nothing to fill or read.
        TableSelectParameter bare;
        bare.setEntries(kLines);
        bare.setCurrentKey("p#gain");
        QCOMPARE(bare.currentKey(), QString());
    }

    void parameterDialogRuns_data()
    {
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("selection");
        QTest::newRow("ok keeps the preselection") << "---" << QString() << true << 1 << "---";
        QTest::newRow("ok on another row") << "---" << "s#value" << true << 1 << "s#value";
        // The preselection matches no row, so nothing is selected. Ok still closes the dialog and
        // leaves an empty text.
        QTest::newRow("ok without a row") << "p#none" << QString() << true << 1 << "";
        // The table moves to "s#value" before the dialog is cancelled, yet the selection must
        // remain "p#gain".
        QTest::newRow("cancel") << "p#gain" << "s#value" << false << 0 << "p#gain";
    }

    void parameterDialogRuns()
    {
        QFETCH(QString, preselect);
        QFETCH(QString, choose);
        QFETCH(bool, ok);
        QFETCH(int, result);
        QFETCH(QString, selection);
        DialogSelectParameter dialog;
        // Entries and preselection are set before exec(); the table is not filled by the test
        // itself.
        dialog.entries = kLines;
        dialog.selection = preselect;
        whenShown([&](QDialog *shown) {
            QCOMPARE(shown, &dialog);
            if (!choose.isEmpty())
                dialog.table()->setCurrentKey(choose);
            clickButton(shown, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        // exec() returns 1 for an accepted and 0 for a rejected dialog, the numbers in the result
        // column.
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(dialog.selection, selection);
    }

    void parameterDoubleClick()
    {
        DialogSelectParameter dialog;
        dialog.entries = kLines;
        whenShown([&](QDialog *) {
            TableSelectParameter *table = dialog.table();
            // Nothing selected: the double click does nothing.
            QMetaObject::invokeMethod(&dialog, "on_tableView_doubleClicked", Q_ARG(QModelIndex, QModelIndex()));
            // With no row selected the dialog has no key to return and must stay open.
            QVERIFY(dialog.isVisible());
            table->setCurrentKey("p#gain");
            // The index lies in column 1, so a double click on the description has to work as well
            // as one on the name.
            emit table->doubleClicked(table->model()->index(2, 1));
            // If the double click did not close the dialog, this does. exec() then returns 0 and
            // the comparison fails instead of the test hanging.
            if (dialog.isVisible())
                dialog.reject();
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(dialog.selection, QString("p#gain"));
    }

    void blockTree()
    {
        // The cast gives the null pointer a type, so the constructor taking a simulation is
        // chosen.
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *c1 = addTestBlock(model, model.rootBlock(), 135, "c1");
        GraphModelBlock *page = addTestBlock(model, model.rootBlock(), 10000, "Seite");
        GraphModelBlock *inner = addTestBlock(model, page, 136, "d1");
        DialogSelectBlock dialog;
        QCOMPARE(dialog.windowTitle(), QString("Block-Auswahl"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        TreeSelectBlock *tree = dialog.tree();
        QVERIFY(tree->isHeaderHidden());
        tree->fillBlocks(model.graphModel());
        auto items = qobject_cast<QStandardItemModel *>(tree->model());
        QCOMPARE(items->rowCount(), 2);
        // Row 1 is the page, the second block added. It is open after filling, so its inner block
        // is visible.
        QVERIFY(tree->isExpanded(items->item(1)->index()));
        QCOMPARE(tree->findItem(items->invisibleRootItem(), inner->uuid.toString()), items->item(1)->child(0));
        QCOMPARE(tree->findItem(items->invisibleRootItem(), QUuid::createUuid().toString()), nullptr);
        // A null start item is allowed and finds nothing.
        QCOMPARE(tree->findItem(nullptr, c1->uuid.toString()), nullptr);
        // Nothing selected reads "---", while a selected group further down reads as an empty
        // text. The difference matters: Ok accepts the first and refuses the second.
        QCOMPARE(tree->selectedBlock(), QString("---"));
        tree->selectBlock(inner->uuid.toString());
        QCOMPARE(tree->selectedBlock(), inner->uuid.toString());
        // A group selected reads empty.
        tree->selectionModel()->select(items->item(1)->index(), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(tree->selectedBlock(), QString());
        // Filling again starts from an empty tree.
        tree->fillBlocks(model.graphModel());
        // Still 2 and not 4. The same model object is filled again, as the pointer taken before is
        // used here.
        QCOMPARE(items->rowCount(), 2);
        TreeSelectBlock bare;
        bare.fillBlocks(model.graphModel());
        bare.selectBlock(c1->uuid.toString());
        // A tree without a model ignores both calls and reports the empty choice.
        QCOMPARE(bare.selectedBlock(), QString("---"));
    }

    void blockListedTwiceIsFoundFirst()
    {
        TreeSelectBlock tree;
        QStandardItemModel items;
        tree.setModel(&items);
        const QString id = QUuid::createUuid().toString();
        // Items are handed over by appendRow and belong to the model from then on, so none is
        // deleted here.
        auto group = new QStandardItem("Gruppe");
        auto deep = new QStandardItem("tief");
        deep->setData(id, kKeyRole);
        group->appendRow(deep);
        auto later = new QStandardItem("später");
        later->setData(id, kKeyRole);
        items.appendRow(group);
        items.appendRow(later);
        // The identity sits below row 0 and again in row 1. The search goes down into a group
        // before it moves on to the next row, so the nested item wins over the one at the top
        // level.
        tree.selectBlock(id);
        const QModelIndexList selected = tree.selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first(), deep->index());
        // The current index stays where it was.
        QVERIFY(!tree.currentIndex().isValid());
    }

    void blockDialogRuns_data()
    {
        QTest::addColumn<QString>("preselect");
        QTest::addColumn<QString>("choose"); // "c1", "group", "none" or empty (keep)
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("selection"); // "c1", "d1" or a text
        QTest::newRow("ok on the preselected block") << "d1" << QString() << true << 1 << "d1";
        QTest::newRow("another block") << "d1" << "c1" << true << 1 << "c1";
        // An identity that is not in the tree selects nothing, and Ok turns it into "---" instead
        // of returning the unknown text.
        QTest::newRow("unknown preselection, nothing chosen") << "{unknown}" << QString() << true << 1 << "---";
        QTest::newRow("group first, then a block") << "d1" << "group" << true << 1 << "c1";
        QTest::newRow("nothing and ok") << "d1" << "none" << true << 1 << "---";
        // Cancel must hand back the preselection untouched, even one that matches no block.
        QTest::newRow("cancel") << "{kept}" << "c1" << false << 0 << "{kept}";
    }

    void blockDialogRuns()
    {
        QFETCH(QString, preselect);
        QFETCH(QString, choose);
        QFETCH(bool, ok);
        QFETCH(int, result);
        QFETCH(QString, selection);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *c1 = addTestBlock(model, model.rootBlock(), 135, "c1");
        GraphModelBlock *page = addTestBlock(model, model.rootBlock(), 10000, "Seite");
        GraphModelBlock *d1 = addTestBlock(model, page, 136, "d1");
        // The data rows exist before the blocks do, and their identities are not known there. Rows
        // therefore use "c1" and "d1", translated here; other text such as "---" or "{kept}"
        // passes through unchanged.
        const auto idOf = [&](const QString &name) {
            return name == "c1" ? c1->uuid.toString() : name == "d1" ? d1->uuid.toString() : name;
        };
        DialogSelectBlock dialog;
        dialog.graphModel = model.graphModel();
        dialog.selection = idOf(preselect);
        whenShown([&](QDialog *) {
            TreeSelectBlock *tree = dialog.tree();
            auto items = qobject_cast<QStandardItemModel *>(tree->model());
            if (choose == "none") {
                // The preselected block was selected when the dialog opened, so it has to be
                // cleared to reach Ok with nothing chosen.
                tree->selectionModel()->clearSelection();
            } else if (choose == "group") {
                tree->selectionModel()->select(items->item(1)->index(), QItemSelectionModel::ClearAndSelect);
                clickButton(&dialog, QDialogButtonBox::Ok);
                QVERIFY(dialog.isVisible()); // a group is no block
                // The refused Ok must not have changed the selection either.
                QCOMPARE(dialog.selection, idOf(preselect));
                // Row 0 is the block "c1", so the Ok after this branch is accepted and returns it.
                tree->selectionModel()->select(items->item(0)->index(), QItemSelectionModel::ClearAndSelect);
            } else if (!choose.isEmpty()) {
                tree->selectionModel()->clearSelection();
                tree->selectBlock(idOf(choose));
            }
            clickButton(&dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            // Ends exec() if the button left the dialog open. No data row expects -1, so the
            // comparison below fails instead of the test waiting forever.
            if (dialog.isVisible())
                dialog.done(-1);
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(dialog.selection, idOf(selection));
    }
};

// As the Q_OBJECT class is defined in this source file, its generated moc code is included right
// after it.
ZEB_TEST_CLASS(TestSelectDialogs)
#include "tst_selectdialogs.moc"
