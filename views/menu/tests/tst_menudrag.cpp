/*
 * Drags values with a real pointer from the block tree into the menu table and checks the menu
 * model that results. DragWindow builds the project and both widgets, and the test asks it for
 * screen positions. TestMenuDrag holds the checks, while TestMenuDragOnXvfb has it run by name on
 * Xvfb.
 */
#include "zebtest.h"

#include "graphmodelblock.h"
#include "menumodel.h"
#include "menutable.h"
#include "menutree.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "textcolormodel.h"
#include "viewpointer.h"

#include <QHBoxLayout>
#include <QStandardItemModel>

namespace {

// The menu's block tree beside the menu table in one window, as the menu
// screen places them, on a project of one ACONST with a level and a value.
struct DragWindow
{
    DragWindow()
    {
        TestCatalog::install(model);
        model.create();
        constant = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c"));
        MenuModel::Entry *root = model.menuModel()->root();
        root->children << new MenuModel::Entry(QString(), QStringLiteral("L"))
                       << new MenuModel::Entry(constant->uuid.toString() + ".p#value.value", QStringLiteral("v"));
        auto *layout = new QHBoxLayout(&window);
        tree = new MenuTree(&window);
        table = new MenuTable(&window);
        layout->addWidget(tree);
        layout->addWidget(table);
        QObject::connect(table, &MenuTable::selectItem, tree, &MenuTree::slotSelectItem);
        window.resize(800, 500);
        window.move(0, 0);
        // Comes after the entries are in the menu and the table is connected, so the first fill
        // already shows L and v.
        emit static_cast<StandInApp *>(qApp)->setModel(&model);
    }

    // The tree's value of ACONST's parameter, on screen.
    QPoint value(const QString &key)
    {
        QStandardItem *block = tree->itemModel()->item(0)->child(0);
        // Rows under a collapsed block have no rectangle to aim at.
        tree->expand(block->index());
        for (int row = 0; row < block->rowCount(); ++row) {
            QStandardItem *item = block->child(row);
            // Field 2 of the payload is the parameter's key, the same field that ends a dropped
            // entry's ident.
            if (item->data(BlockTree::PayloadRole).toString().section(';', 2, 2) == key)
                return tree->viewport()->mapToGlobal(tree->visualRect(item->index()).center());
        }
        // A null point tells the test that the tree has no such value.
        return QPoint();
    }
    QStringList topTexts() const
    {
        QStringList texts;
        for (const MenuModel::Entry *entry : model.menuModel()->root()->children)
            texts << entry->text;
        return texts;
    }

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *constant = nullptr;
    QWidget window;
    MenuTree *tree;
    MenuTable *table;
};

} // namespace

// Runs on Xvfb only, started by TestMenuDragOnXvfb.
class TestMenuDrag : public QObject
{
    Q_OBJECT

private slots:
    // When this fails, Qt Test skips the test functions, so no drag starts without a working
    // pointer.
    void initTestCase() { QVERIFY(ViewPointer::ready()); }

    void valueOntoALevelAndOntoEmptySpace()
    {
        DragWindow w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QPoint mode = w.value("mode");
        QVERIFY(!mode.isNull());
        // Row 0 is the level L; a value dropped on its centre is appended inside it.
        const QRect level = w.table->visualRect(w.table->itemModel()->item(0)->index());
        QVERIFY(ViewPointer::drag(mode, w.table->viewport()->mapToGlobal(level.center())));
        // Waits for the drop to be handled, and starts from root() on each try because updateModel
        // replaces the entries.
        QTRY_COMPARE(w.model.menuModel()->root()->children.first()->children.size(), 1);
        const MenuModel::Entry *added = w.model.menuModel()->root()->children.first()->children.first();
        QCOMPARE(added->ident, w.constant->uuid.toString() + ".p#mode.mode");

        // Close to the bottom of the viewport, below the few rows, where a dropped value goes to
        // the end of the top level.
        const QPoint empty = w.table->viewport()->mapToGlobal(QPoint(30, w.table->viewport()->height() - 10));
        QVERIFY(ViewPointer::drag(w.value("value"), empty));
        // L, v and the new value; the first dropped value does not count, as it lies inside L.
        QTRY_COMPARE(w.topTexts().size(), 3);
        QCOMPARE(w.topTexts().first(), QStringLiteral("L"));
        QCOMPARE(w.model.menuModel()->root()->children.last()->ident, w.constant->uuid.toString() + ".p#value.value");

        // Selecting the dropped entry makes its value current in the tree.
        const QModelIndex last = w.table->itemModel()->index(2, 0);
        // The table emits the ident "{uuid}.p#value.value", which the tree looks up as
        // "{uuid};p#value".
        w.table->selectionModel()->select(last, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(w.tree->currentIndex().data(BlockTree::PayloadRole).toString().section(';', 2, 2),
                 QStringLiteral("value"));
    }
};

class TestMenuDragOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    // Refers to the class by a string, so a renamed TestMenuDrag needs the new name here too.
    void realDrag() { QVERIFY(ZebTest::runOnXvfb("TestMenuDrag")); }
};

ZEB_NAMED_TEST_CLASS(TestMenuDrag)
ZEB_TEST_CLASS(TestMenuDragOnXvfb)
#include "tst_menudrag.moc"
