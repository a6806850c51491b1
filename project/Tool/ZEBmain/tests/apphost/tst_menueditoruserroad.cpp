// The device menu editor as a new user works it, under the real pointer and
// keyboard of a private X server (started through AppHostRun): a project of
// a core block opened, the menu screen shown, a level made from the
// context menu, a value of the block dragged from the tree onto it and
// renamed in place, the project saved, closed and opened again; the entry
// then selects its value in the tree, as the online model's selection does
// in the online screen's tree.

#include "apptest.h"
#include "roadinput.h"
#include "shellroad.h"
#include "description.h"
#include "dialoganswerer.h"
#include "graphmodelblock.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "menumodel.h"
#include "menutable.h"
#include "menutree.h"
#include "onlinemodel.h"
#include "onlinetree.h"
#include "projectmodel.h"
#include "viewpointer.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

using RoadInput::clickAt;
using RoadInput::keys;
using RoadInput::shortcut;

QPoint centreOf(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    return view->viewport()->mapToGlobal(view->visualRect(index).center());
}

} // namespace

class TestMenuEditorUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    void showMenuScreen();

    MenuTable *table = nullptr;
    MenuTree *tree = nullptr;
    QTemporaryDir folder;
};

void TestMenuEditorUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
}

void TestMenuEditorUserRoad::showMenuScreen()
{
    QVERIFY(ShellRoad::clickScreenButton(window(), QStringLiteral("actionMenu")));
    // The table joins the window while its screen is shown.
    QTRY_VERIFY((table = window()->findChild<MenuTable *>(QStringLiteral("menuView"))) && table->isVisible());
    tree = window()->findChild<MenuTree *>();
    QVERIFY(tree);
    QTRY_VERIFY(tree->isVisible());
    QCOMPARE(tree->parentWidget()->objectName(), QStringLiteral("menuTree"));
}

void TestMenuEditorUserRoad::road()
{
    DialogAnswerer answerer;
    ProjectModel *model = app()->projectModel();
    const int type = ShellRoad::coreTypeWithParameters(model, 1, true);
    QVERIFY(type > 0);
    const QString blockId = QStringLiteral("{5a5a5a5a-0000-4000-8000-000000000001}");
    const QString path = folder.filePath(QStringLiteral("menu.qtf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?><qtf version=\"1\"><graph>"
                                  "<block type=\"10000\" uuid=\"{5a5a5a5a-0000-4000-8000-000000000000}\" text=\"Programm\">"
                                  "<block type=\"%1\" uuid=\"%2\" text=\"Regler\"/></block></graph></qtf>")
                       .arg(type)
                       .arg(blockId)
                       .toUtf8());
    }
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(model->rootBlock()->children.size(), 1);

    showMenuScreen();
    if (QTest::currentTestFailed())
        return;

    // A level from the context menu on the empty table.
    answerer.queueMenuEntry(QCoreApplication::translate("MenuTable", "Neue Ebene"));
    QVERIFY(clickAt(table->viewport()->mapToGlobal(QPoint(40, 40)), 3));
    QTRY_COMPARE(model->menuModel()->root()->children.size(), 1);
    QVERIFY(model->menuModel()->root()->children.first()->isLevel());

    // A value of the block dragged onto the level.
    QStandardItem *block = tree->itemModel()->item(0)->child(0);
    QVERIFY(block);
    tree->expand(block->index());
    QStandardItem *value = nullptr;
    for (int row = 0; row < block->rowCount() && !value; ++row) {
        if (block->child(row)->data(BlockTree::PayloadRole).toString().section(';', 4, 4).startsWith("p#"))
            value = block->child(row);
    }
    QVERIFY(value);
    const QString key = value->data(BlockTree::PayloadRole).toString().section(';', 4, 4);
    const QModelIndex level = table->itemModel()->index(0, 0);
    QVERIFY(ViewPointer::drag(centreOf(tree, value->index()), centreOf(table, level)));
    QTRY_COMPARE(model->menuModel()->root()->children.first()->children.size(), 1);
    QCOMPARE(model->menuModel()->root()->children.first()->children.first()->ident.section('.', 0, 1),
             blockId + "." + key);
    QVERIFY(window()->fileMenu()->isModified());

    // Renamed in place.
    const QModelIndex entry = table->itemModel()->index(0, 0, level);
    QVERIFY(clickAt(centreOf(table, entry), 1, 2));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QVERIFY(keys(QStringLiteral("ctrl+a")));
    QVERIFY(ViewPointer::xdotool({"type", "--delay", "40", "Sollwert"}));
    QVERIFY(keys(QStringLiteral("Return")));
    QTRY_COMPARE(model->menuModel()->root()->children.first()->children.first()->text, QStringLiteral("Sollwert"));

    // Saved, closed with a new project, opened again.
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
    QTRY_VERIFY2(!window()->fileMenu()->isModified(), qPrintable(answerer.boxes().join('|')));
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->menuModel()->root()->children.isEmpty());
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(model->menuModel()->root()->children.size(), 1);
    showMenuScreen();
    if (QTest::currentTestFailed())
        return;
    const MenuModel::Entry *kept = model->menuModel()->root()->children.first()->children.value(0);
    QVERIFY(kept);
    QCOMPARE(kept->text, QStringLiteral("Sollwert"));
    QVERIFY(kept->valid);

    // The entry's row selects its value in the tree.
    QTRY_COMPARE(table->itemModel()->rowCount(table->itemModel()->index(0, 0)), 1);
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(0, 0, table->itemModel()->index(0, 0)))));
    QTRY_COMPARE(tree->currentIndex().data(BlockTree::PayloadRole).toString().section(';', 4, 4), key);
    QCOMPARE(answerer.boxes(), QStringList());

    // The online screen's tree: a value's text dropped on the online model,
    // whose selection of that row comes back to the tree.
    QVERIFY(ShellRoad::clickScreenButton(window(), QStringLiteral("actionOnline")));
    auto *onlineTree = window()->findChild<OnlineTree *>();
    QVERIFY(onlineTree);
    QTRY_VERIFY(onlineTree->isVisible() && onlineTree->itemModel()->rowCount() == 1);
    QCOMPARE(onlineTree->parentWidget()->objectName(), QStringLiteral("onlineTree"));
    QStandardItem *onlineBlock = onlineTree->itemModel()->item(0)->child(0);
    QStandardItem *outputs = onlineBlock->child(onlineBlock->rowCount() - 1);
    QStandardItem *datum = outputs ? outputs->child(0) : nullptr;
    QVERIFY(datum);
    QVERIFY(datum->data(BlockTree::PayloadRole).toString().section(';', 4, 4).startsWith("o#"));
    model->onlineModel()->slotDroppedMimeText(datum->data(BlockTree::PayloadRole).toString());
    QCOMPARE(model->onlineModel()->records().size(), 1);
    model->onlineModel()->slotItemSelected(0);
    QCOMPARE(onlineTree->currentIndex(), datum->index());
}

APP_TEST_CLASS(TestMenuEditorUserRoad)
#include "tst_menueditoruserroad.moc"
