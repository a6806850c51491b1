// The fieldbus interface table as a new user of the edition with the
// interface screen works it, under the real pointer and keyboard of a
// private X server (started through AppHostRun): a project of a core block
// opened, three of its values dragged from "Werte" onto the table, the
// second made an int, the addresses adjusted, a row selected (its value is
// selected in the tree), the project saved, closed and opened again.

#include "apptest.h"
#include "roadinput.h"
#include "shellroad.h"
#include "description.h"
#include "dialoganswerer.h"
#include "interfacerecord.h"
#include "interfacetable.h"
#include "interfacetree.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "viewpointer.h"
#include "graphmodelblock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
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

// A value's key as the interface list keeps it: "{uuid}.k#key.key".
QString keyOf(const QString &payload)
{
    return QStringLiteral("%1.%2.%3").arg(payload.section(';', 0, 0), payload.section(';', 4, 4),
                                          payload.section(';', 2, 2));
}

// The key of the one value selected in the tree.
QString selectedKey(QAbstractItemView *tree)
{
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? keyOf(selected.first().data(BlockTree::PayloadRole).toString()) : QString();
}

} // namespace

class TestInterfaceUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    void showInterfaceScreen();
    QStringList rows() const;

    InterfaceTable *table = nullptr;
    InterfaceTree *tree = nullptr;
    QTemporaryDir folder;
};

void TestInterfaceUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
}

void TestInterfaceUserRoad::showInterfaceScreen()
{
    QVERIFY(ShellRoad::clickScreenButton(window(), QStringLiteral("actionInterface")));
    QTRY_VERIFY((table = window()->findChild<InterfaceTable *>(QStringLiteral("interfaceView"))) && table->isVisible());
    tree = window()->findChild<InterfaceTree *>();
    QVERIFY(tree);
    QTRY_VERIFY(tree->isVisible());
}

// "address/type" of every record.
QStringList TestInterfaceUserRoad::rows() const
{
    QStringList lines;
    for (const InterfaceRecord *r : app()->projectModel()->interfaceList())
        lines << QStringLiteral("%1/%2").arg(r->address).arg(r->dataType);
    return lines;
}

void TestInterfaceUserRoad::road()
{
    DialogAnswerer answerer;
    ProjectModel *model = app()->projectModel();
    const int type = ShellRoad::coreTypeWithParameters(model, 3, false);
    QVERIFY(type > 0);
    const QString path = folder.filePath(QStringLiteral("interface.qtf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?><qtf version=\"1\"><graph>"
                                  "<block type=\"10000\" uuid=\"{5a5a5a5a-0000-4000-8000-000000000000}\" text=\"Programm\">"
                                  "<block type=\"%1\" uuid=\"{5a5a5a5a-0000-4000-8000-000000000001}\" text=\"Regler\"/>"
                                  "</block></graph></qtf>")
                       .arg(type)
                       .toUtf8());
    }
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(model->rootBlock()->children.size(), 1);
    showInterfaceScreen();
    if (QTest::currentTestFailed())
        return;

    // Three parameters of the block dragged onto the table.
    QStandardItem *block = tree->itemModel()->item(0)->child(0);
    QVERIFY(block);
    tree->expand(block->index());
    QStandardItem *parameters = block->child(0);
    QVERIFY(parameters);
    tree->expand(parameters->index());
    QList<QStandardItem *> values;
    for (int row = 0; row < parameters->rowCount() && values.size() < 3; ++row) {
        if (parameters->child(row)->data(BlockTree::PayloadRole).toString().section(';', 4, 4).startsWith("p#"))
            values << parameters->child(row);
    }
    QCOMPARE(values.size(), 3);
    QStringList keys;
    for (int i = 0; i < 3; ++i) {
        keys << keyOf(values.at(i)->data(BlockTree::PayloadRole).toString());
        const QPoint target = table->viewport()->mapToGlobal(QPoint(40, table->viewport()->height() - 20));
        QVERIFY(ViewPointer::drag(centreOf(tree, values.at(i)->index()), target));
        QTRY_COMPARE(model->interfaceList().size(), i + 1);
    }
    QCOMPARE(rows(), (QStringList{"16000/float", "16002/float", "16004/float"}));
    QVERIFY(window()->fileMenu()->isModified());

    // The second row made an int with the type's choice box.
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(1, 3)), 1, 2));
    QComboBox *choice = nullptr;
    QTRY_VERIFY((choice = table->viewport()->findChild<QComboBox *>()) && choice->isVisible());
    QVERIFY(clickAt(choice->mapToGlobal(choice->rect().center())));
    QTRY_VERIFY(choice->view()->isVisible());
    QVERIFY(RoadInput::keys(QStringLiteral("Up")));
    QVERIFY(RoadInput::keys(QStringLiteral("Return")));
    QTRY_COMPARE(model->interfaceList().at(1)->dataType, QStringLiteral("int"));

    // All three selected and their addresses adjusted.
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(0, 4))));
    QVERIFY(ViewPointer::xdotool({"keydown", "shift"}));
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(2, 4))));
    QVERIFY(ViewPointer::xdotool({"keyup", "shift"}));
    QTRY_COMPARE(table->selectionModel()->selectedRows().size(), 3);
    answerer.queueMenuEntry(QCoreApplication::translate("InterfaceTable", "Adressen anpassen"));
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(1, 4)), 3));
    QTRY_COMPARE(rows(), (QStringList{"16000/float", "16002/int", "16003/float"}));
    QCOMPARE(table->itemModel()->index(2, "AddressHex").data().toString(), QStringLiteral("0x3E83"));

    // A row made current selects its value in the tree.
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(0, 4))));
    QTRY_COMPARE(selectedKey(tree), keys.at(0));
    QVERIFY(clickAt(centreOf(table, table->itemModel()->index(1, 4))));
    QTRY_COMPARE(selectedKey(tree), keys.at(1));

    // Saved, closed with a new project, opened again.
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
    QTRY_VERIFY2(!window()->fileMenu()->isModified(), qPrintable(answerer.boxes().join('|')));
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->interfaceList().isEmpty());
    QTRY_COMPARE(table->itemModel()->rowCount(), 0);
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    QTRY_COMPARE(model->interfaceList().size(), 3);
    QCOMPARE(rows(), (QStringList{"16000/float", "16002/int", "16003/float"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(model->interfaceList().at(i)->ident, keys.at(i));
    showInterfaceScreen();
    QTRY_COMPARE(table->itemModel()->rowCount(), 3);
    QCOMPARE(table->itemModel()->index(1, "AddressDec").data().toInt(), 16002);
    QCOMPARE(answerer.boxes(), QStringList());
}

APP_TEST_CLASS(TestInterfaceUserRoad)
#include "tst_interfaceuserroad.moc"
