// The parameters of a user block as a new user edits them, under the real
// pointer and keyboard of a private X server (started through AppHostRun):
// the user block edited from the library tree, "Parameter bearbeiten" in
// the page tree, a parameter dragged from the dialog's tree onto its table
// and named, OK; the project is then modified, and after save and reopen an
// instance of the block carries the parameter.

#include "apptest.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "graphstructure.h"
#include "graphtree.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "roadinput.h"
#include "viewpointer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace RoadInput;

namespace {

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

// The first entry below parent (depth first) whose role holds the text.
QModelIndex findEntry(const QAbstractItemModel *model, const std::function<bool(const QModelIndex &)> &match,
                      const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (match(index))
            return index;
        const QModelIndex inner = findEntry(model, match, index);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

} // namespace

class TestParameterUserRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    QAction *action(const char *name) const { return window()->findChild<QAction *>(QLatin1String(name)); }

    QTemporaryDir folder;
};

void TestParameterUserRoad::initTestCase()
{
    QVERIFY(folder.isValid());
    ROADINPUT_TAKE_STARTED_WINDOW(window());
}

void TestParameterUserRoad::road()
{
    DialogAnswerer answerer;
    ProjectModel *model = app()->projectModel();
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(model->isValid());
    // A user block "Zeit" with a timer inside and one instance on the page:
    // the drawing of them is a road of its own.
    auto *definition = new GraphModelBlock;
    definition->uuid = QUuid::createUuid();
    definition->text = QStringLiteral("Zeit");
    const int userType = model->graphModel()->addLibrary(definition);
    GraphModelBlock *timer = addTestBlock(*model, definition, 69, QStringLiteral("T"));
    QVERIFY(!model->parameterList(69, false).isEmpty());
    GraphModelBlock *instance = addTestBlock(*model, model->rootBlock(), userType, QStringLiteral("Z1"));
    const QUuid instanceId = instance->uuid;
    auto *bar = window()->findChild<QToolBar *>(QStringLiteral("selectToolBar"));
    QVERIFY(click(bar->widgetForAction(action("actionGraphics"))));
    auto *tree = window()->findChild<GraphTree *>(QStringLiteral("graphicsTree"));
    auto *pages = window()->findChild<GraphStructure *>(QStringLiteral("graphicsStructure"));
    QTRY_VERIFY(tree && tree->isVisible() && pages && pages->isVisible());
    emit app()->updateView(nullptr);

    // "Bearbeiten" on the user block: the page tree shows its definition.
    QModelIndex entry;
    // By its whole name: a library group may start alike.
    QTRY_VERIFY((entry = findEntry(tree->QTreeView::model(), [](const QModelIndex &i) {
                     return i.data().toString() == QLatin1String("Zeit");
                 })).isValid());
    tree->expand(entry.parent());
    answerer.queueMenuEntry(translated("GraphTree", "Bearbeiten"));
    QVERIFY(click(tree, entry, 3));
    QTRY_COMPARE(pages->QTreeView::model()->index(0, 0).data().toString(), QStringLiteral("Zeit"));

    // "Parameter bearbeiten" on it; in the dialog the timer's T1 dragged
    // onto the table, named and confirmed.
    QString failed = QStringLiteral("no dialog");
    answerer.queueDialog([&failed](QDialog *dialog) {
        auto *source = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *table = dialog->findChild<QTableView *>(QStringLiteral("tableView"));
        if (!QTest::qWaitForWindowExposed(dialog) || !source || !table) {
            failed = QStringLiteral("no dialog widgets");
            return int(QDialog::Rejected);
        }
        const QModelIndex t1 = findEntry(source->model(), [](const QModelIndex &i) {
            return i.data(Qt::UserRole + 1).toString().section(QLatin1Char(';'), 3, 3) == QLatin1String("T1");
        });
        if (!t1.isValid()) {
            failed = QStringLiteral("no T1 in the tree");
            return int(QDialog::Rejected);
        }
        source->scrollTo(t1);
        const QPoint from = source->viewport()->mapToGlobal(source->visualRect(t1).center());
        const QPoint to = table->viewport()->mapToGlobal(table->viewport()->rect().center());
        if (!ViewPointer::drag(from, to)
            || !QTest::qWaitFor([table] { return table->model()->rowCount() == 1; }, 5000)) {
            failed = QStringLiteral("the drag added no row");
            return int(QDialog::Rejected);
        }
        click(table, table->model()->index(0, 2), 1, 2);
        if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }, 5000)) {
            failed = QStringLiteral("no editor for the name");
            return int(QDialog::Rejected);
        }
        keys(QStringLiteral("ctrl+a"));
        type(QStringLiteral("Verzug"));
        keys(QStringLiteral("Return"));
        if (!QTest::qWaitFor([table] { return table->model()->index(0, 2).data().toString() == "Verzug"; }, 5000)) {
            failed = QStringLiteral("the name did not arrive: ") + table->model()->index(0, 2).data().toString();
            return int(QDialog::Rejected);
        }
        click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
        const bool closed = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000);
        failed = closed ? QString() : QStringLiteral("OK did not close the dialog");
        return closed ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    answerer.queueMenuEntry(translated("GraphStructure", "Parameter bearbeiten"));
    QVERIFY(click(pages, pages->QTreeView::model()->index(0, 0), 3));
    QTRY_VERIFY(answerer.dialogs().contains(QStringLiteral("DialogParameterSelect")));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(definition->userParameterList.size(), 1);
    QCOMPARE(definition->userParameterList.first()->name, QStringLiteral("Verzug"));
    QCOMPARE(definition->userParameterList.first()->blockId, timer->uuid);
    QVERIFY(window()->fileMenu()->isModified());

    // Saved, closed with a new project, opened again.
    const QString path = folder.filePath(QStringLiteral("zeit.qtf"));
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+s")));
    QTRY_VERIFY2(QFileInfo::exists(path) && !window()->fileMenu()->isModified(), qPrintable(answerer.boxes().join('|')));
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+n")));
    QTRY_VERIFY(!model->graphModel()->findBlock(nullptr, instanceId));
    answerer.queueFile(path);
    QVERIFY(shortcut(window(), QStringLiteral("ctrl+o")));
    GraphModelBlock *reopened = nullptr;
    QTRY_VERIFY((reopened = model->graphModel()->findBlock(nullptr, instanceId)));
    QCOMPARE(reopened->userParameterList.size(), 1);
    const GraphModelBlock::UserParameter *p = reopened->userParameterList.first();
    QCOMPARE(p->name, QStringLiteral("Verzug"));
    QCOMPARE(p->ident, QStringLiteral("T1"));
    QCOMPARE(p->blockType, 69);
    QCOMPARE(answerer.boxes(), QStringList());
}

APP_TEST_CLASS(TestParameterUserRoad)
#include "tst_parameteruserroad.moc"
