// The HMI editor in the tool: "Bildschirm" shows the project's first screen,
// a Delete on it is undone from the main window, and the HMI rename dialog
// is its own: it takes a name in use, the diagram's in the same process
// still refuses one.

#include "apptest.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "graphmodelvariable.h"
#include "graphscene.h"
#include "graphview.h"
#include "hmiblock.h"
#include "hmibuilder.h"
#include "hmiscene.h"
#include "hmiview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"

#include <QAction>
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

private:
    HmiView *view() const { return hmiView; }
    MainWindowUI *window() const { return app()->mainWindowUI(); }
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

    undo->trigger();
    QVERIFY(!undo->isEnabled());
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

APP_TEST_CLASS(TestHmiScreen)
#include "tst_hmiscreen.moc"
