// The HMI editor in the tool: "Bildschirm" shows the project's first screen
// with the palette, the screen tree and the element list, each screen keeps
// its dock arrangement, a Delete and a removed screen are undone from the
// main window, and the HMI rename dialog is its own: it takes a name in use,
// the diagram's in the same process still refuses one.

#include "apptest.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "graphmodelvariable.h"
#include "graphscene.h"
#include "graphview.h"
#include "hmiblock.h"
#include "hmibuilder.h"
#include "hmielements.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "screenhmi.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QStandardItemModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

// Types a name into a rename dialog and presses OK: accepted tells whether
// the dialog closed on it; one that stays open is cancelled.
DialogAnswerer::DialogHandler typeName(const QString &name, bool *accepted)
{
    return [name, accepted](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        *accepted = !dialog->isVisible();
        return int(QDialog::Rejected);
    };
}

QStringList screenNames()
{
    QStringList result;
    for (const HmiModelBlock *screen : app()->projectModel()->hmiModel()->screenList())
        result << screen->itemValue(QStringLiteral("name")).toString();
    return result;
}

QStringList names(const HmiModelBlock *screen)
{
    QStringList result;
    for (const HmiModelBlock *element : screen->children())
        result << element->itemValue(QStringLiteral("name")).toString();
    return result;
}

} // namespace

class TestHmiScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void screenShowsTheFirstScreen();
    void deleteUndoesFromTheWindow();
    void eachEditorHasItsRenameDialog();
    void docksFollowTheScreen();
    void pnxLeavesTheDocksOut();
    void removedScreenComesBackWithUndo();

private:
    HmiView *view() const { return hmiView; }
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    QAction *action(const char *name) const { return window()->findChild<QAction *>(QLatin1String(name)); }
    QDockWidget *dock(const QString &name) const { return window()->findChild<QDockWidget *>(name); }
    // Two screens, the first with the elements named.
    void buildScreens(const QStringList &elementNames);

    HmiView *hmiView = nullptr;
};

// The view lives in the main window's central area while its screen is
// shown, and apart from the window otherwise.
void TestHmiScreen::initTestCase()
{
    QTRY_VERIFY(window()->isStarted());
    window()->findChild<QAction *>(QStringLiteral("actionScreen"))->trigger();
    hmiView = window()->findChild<HmiView *>(QStringLiteral("hmiView"));
    QVERIFY(hmiView);
}

void TestHmiScreen::buildScreens(const QStringList &elementNames)
{
    ProjectModel &model = *app()->projectModel();
    HmiModelBlock *first = addTestScreen(model, QStringLiteral("Start"));
    addTestScreen(model, QStringLiteral("Zweiter"));
    int x = 10;
    for (const QString &name : elementNames) {
        HmiModelBlock *element = addTestElement(model, first, 703, name);
        element->setItemValue(QStringLiteral("x"), x);
        x += 80;
    }
    app()->slotUpdateAllViews();
}

// The project's HMI part as a new project has it, the diagram screen shown.
void TestHmiScreen::cleanup()
{
    app()->projectModel()->hmiModel()->clear();
    app()->slotUpdateAllViews();
    window()->findChild<QAction *>(QStringLiteral("actionGraphics"))->trigger();
    window()->fileMenu()->setModified(false);
}

void TestHmiScreen::screenShowsTheFirstScreen()
{
    buildScreens({QStringLiteral("A"), QStringLiteral("B")});
    auto *screen = window()->findChild<QAction *>(QStringLiteral("actionScreen"));
    QCOMPARE(screen->text(), QStringLiteral("Bildschirm"));
    screen->trigger();
    QTRY_VERIFY(view()->isVisible());
    HmiModelBlock *first = app()->projectModel()->hmiModel()->screenList().first();
    QCOMPARE(view()->currentScreen(), first);
    QCOMPARE(view()->scene()->items().size(), 2);
    QCOMPARE(view()->transform().m11(), 2.0);
}

void TestHmiScreen::deleteUndoesFromTheWindow()
{
    buildScreens({QStringLiteral("A"), QStringLiteral("B")});
    window()->findChild<QAction *>(QStringLiteral("actionScreen"))->trigger();
    QTRY_VERIFY(view()->isVisible());
    auto *undo = window()->findChild<QAction *>(QStringLiteral("actionUndoDelete"));
    undo->setEnabled(false);
    HmiModelBlock *screen = view()->currentScreen();
    view()->scene()->findBlock(screen->children().last())->setSelected(true);
    QTest::keyClick(view(), Qt::Key_Delete);
    QCOMPARE(names(screen), QStringList{"A"});
    QVERIFY(window()->fileMenu()->isModified());
    QVERIFY(undo->isEnabled());
    // Saved after the delete: what the undo brings back is a change again.
    window()->fileMenu()->setModified(false);

    undo->trigger();
    QVERIFY(!undo->isEnabled());
    QVERIFY(window()->fileMenu()->isModified());
    // The undo point replaced the screens: the view shows the new first one.
    HmiModelBlock *restored = app()->projectModel()->hmiModel()->screenList().first();
    QCOMPARE(names(restored), (QStringList{"A", "B"}));
    QCOMPARE(view()->currentScreen(), restored);
    QCOMPARE(view()->scene()->items().size(), 2);
}

// Each library builds its own rename dialog: the HMI one takes a name another
// element has, the diagram's refuses a variable name in use.
void TestHmiScreen::eachEditorHasItsRenameDialog()
{
    buildScreens({QStringLiteral("A"), QStringLiteral("B")});
    DialogAnswerer answerer;
    bool accepted = false;
    answerer.queueDialog(typeName(QStringLiteral("A"), &accepted));
    HmiModelBlock *screen = view()->currentScreen();
    QVERIFY(view()->scene()->renameElement(screen->children().last()));
    QVERIFY(accepted);
    QCOMPARE(names(screen), (QStringList{"A", "A"}));

    ProjectModel *model = app()->projectModel();
    GraphModelBlock *root = model->rootBlock();
    GraphModelBlock *first = addTestBlock(*model, root, 905, QStringLiteral("Druck"), 100, 100);
    GraphModelBlock *second = addTestBlock(*model, root, 905, QStringLiteral("Temperatur"), 300, 100);
    model->variableModel()->addBlock(first);
    model->variableModel()->addBlock(second);
    auto *graphView = window()->findChild<GraphView *>(QStringLiteral("graphicsView"));
    graphView->slotSetPage(root);
    graphView->itemsToScene();
    QVERIFY(graphView->scene()->findBlock(second));
    answerer.queueDialog(typeName(QStringLiteral("Druck"), &accepted));
    graphView->scene()->renameBlock(graphView->scene()->findBlock(second));
    QCOMPARE(answerer.dialogs(), (QStringList{"DialogRename", "DialogRename"}));
    QVERIFY(!accepted);
    QCOMPARE(answerer.boxes(), QStringList{"Umbenennen|Der gewählte Name ist bereits vergeben!"});
    QCOMPARE(second->text, QStringLiteral("Temperatur"));

    model->variableModel()->removeBlock(first);
    model->variableModel()->removeBlock(second);
    root->removeBlock(second);
    root->removeBlock(first);
}

// The four docks come with "Bildschirm" and go with "Funktionsplan"; a dock
// moved on the HMI screen stays there for it alone.
void TestHmiScreen::docksFollowTheScreen()
{
    buildScreens({QStringLiteral("A")});
    QAction *screen = action("actionScreen");
    QAction *graphics = action("actionGraphics");
    QCOMPARE(graphics->text(), QStringLiteral("Funktionsplan"));
    const QStringList docks{"hmiLibrary", "hmiTree", "hmiElements", "hmiParameter"};
    screen->trigger();
    for (const QString &name : docks)
        QTRY_VERIFY2(dock(name)->isVisible(), qPrintable(name));
    QDockWidget *list = dock(QStringLiteral("hmiElements"));
    QCOMPARE(window()->dockWidgetArea(list), Qt::RightDockWidgetArea);
    window()->addDockWidget(Qt::LeftDockWidgetArea, list);

    // The diagram screen's arrangement has the list where it was.
    graphics->trigger();
    for (const QString &name : docks)
        QVERIFY2(!dock(name)->isVisible(), qPrintable(name));
    QCOMPARE(window()->dockWidgetArea(list), Qt::RightDockWidgetArea);
    QCOMPARE(window()->dockWidgetArea(dock(QStringLiteral("dockGraphicsHelp"))), Qt::RightDockWidgetArea);

    screen->trigger();
    for (const QString &name : docks)
        QTRY_VERIFY2(dock(name)->isVisible(), qPrintable(name));
    QCOMPARE(window()->dockWidgetArea(list), Qt::LeftDockWidgetArea);
    // Back in its place for the tests that follow.
    window()->addDockWidget(Qt::RightDockWidgetArea, list);
}

// The Pnx edition's HMI screen makes its docks without placing them.
void TestHmiScreen::pnxLeavesTheDocksOut()
{
    const QList<QDockWidget *> before = window()->findChildren<QDockWidget *>();
    const QVariant edition = qApp->property("oemToolIdent");
    qApp->setProperty("oemToolIdent", QStringLiteral("ZEB-2281"));
    auto *pnx = new ScreenHmi;
    pnx->create(window(), nullptr);
    qApp->setProperty("oemToolIdent", edition);
    QList<QDockWidget *> made;
    for (QDockWidget *each : window()->findChildren<QDockWidget *>()) {
        if (!before.contains(each))
            made << each;
    }
    QCOMPARE(made.size(), 4);
    for (QDockWidget *each : qAsConst(made)) {
        QCOMPARE(window()->dockWidgetArea(each), Qt::NoDockWidgetArea);
        QVERIFY(each->isHidden());
    }
    delete pnx;
    qDeleteAll(made);
}

// "Löschen" in the tree's menu asks nothing, marks the project changed and
// offers the undo, which brings the screen back with its elements.
void TestHmiScreen::removedScreenComesBackWithUndo()
{
    buildScreens({QStringLiteral("A"), QStringLiteral("B")});
    action("actionScreen")->trigger();
    auto *tree = window()->findChild<HmiTree *>();
    QVERIFY(tree);
    QTRY_VERIFY(tree->isVisible());
    QAction *undo = action("actionUndoDelete");
    QCOMPARE(undo->text(), QStringLiteral("Löschen rückgängig machen"));
    undo->setEnabled(false);
    const QModelIndex folder = tree->treeModel()->index(0, 0);
    const QModelIndex start = tree->treeModel()->index(0, 0, folder);
    QCOMPARE(start.data().toString(), QStringLiteral("Start (Startbildschirm)"));

    DialogAnswerer answerer;
    answerer.queueMenuEntry(QStringLiteral("Löschen"));
    const QPoint at = tree->visualRect(start).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &event);
    QVERIFY(answerer.boxes().isEmpty());
    QCOMPARE(screenNames(), QStringList{"Zweiter"});
    QCOMPARE(view()->currentScreen(), app()->projectModel()->hmiModel()->screenList().first());
    QVERIFY(window()->fileMenu()->isModified());
    QVERIFY(undo->isEnabled());
    window()->fileMenu()->setModified(false);

    undo->trigger();
    QVERIFY(window()->fileMenu()->isModified());
    QCOMPARE(screenNames(), (QStringList{"Start", "Zweiter"}));
    HmiModelBlock *restored = app()->projectModel()->hmiModel()->screenList().first();
    QCOMPARE(names(restored), (QStringList{"A", "B"}));
    QCOMPARE(tree->treeModel()->rowCount(tree->treeModel()->index(0, 0)), 2);
    QCOMPARE(tree->currentScreen(), restored);
    QCOMPARE(view()->currentScreen(), restored);
    QCOMPARE(view()->scene()->items().size(), 2);
    auto *elements = window()->findChild<HmiElements *>();
    QCOMPARE(elements->currentScreen(), restored);
    QCOMPARE(elements->elementModel()->rowCount(), 3);
}

APP_TEST_CLASS(TestHmiScreen)
#include "tst_hmiscreen.moc"
