// The HMI editor and the cross references in the tool: a reference chosen in
// the dialog shows its screen and selects its element, "Querverweise" in the
// property editor asks the open dialog for the linked variable, the HMI
// views' changes refresh it, and links to variables that are gone drop when
// "Bildschirm" comes up.

#include "apptest.h"
#include "dialogcrossreference.h"
#include "dialoganswerer.h"
#include "graphmodel.h"
#include "graphmodelvariable.h"
#include "hmibuilder.h"
#include "hmielements.h"
#include "hmiparameter.h"
#include "hmiscene.h"
#include "hmitree.h"
#include "hmiview.h"
#include "mainapp.h"
#include "mainwindowui.h"
#include "modelbuilder.h"
#include "projectmodel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The property's name, used both to set the button's link and to find its row in the property
// editor.
const QString Output = QStringLiteral("variable-dout:outputState");

MainApp *app()
{
    return qobject_cast<MainApp *>(qApp);
}

} // namespace

class TestHmiCrossReference : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void referenceSelectsTheElement();
    void parameterMenuAsksTheOpenDialog();
    void hmiChangesRefreshTheDialog();
    void lostLinkDropsOnTheHmiScreen();

private:
    MainWindowUI *window() const { return app()->mainWindowUI(); }
    QAction *action(const char *name) const { return window()->findChild<QAction *>(QLatin1String(name)); }
    // Gives null when no dialog is visible and also when more than one is, so a second open dialog
    // makes the row checks fail instead of one of the two being picked.
    DialogCrossReference *dialog() const;
    // The texts of the dialog's visible rows, children indented by two.
    QStringList dialogRows() const;
    HmiView *view() const { return window()->findChild<HmiView *>(QStringLiteral("hmiView")); }
    HmiParameter *parameter() const { return window()->findChild<HmiParameter *>(); }
    HmiElements *elements() const { return window()->findChild<HmiElements *>(); }

    // Screens "Start" and "Zweiter"; on the second a text "Kopf" and a
    // button "Taste" whose output is the diagram's variable "Lampe".
    HmiModelBlock *second = nullptr;
    HmiModelBlock *button = nullptr;
    GraphModelBlock *lamp = nullptr;
};

void TestHmiCrossReference::initTestCase()
{
    // The window may not exist yet, so the pointer is tested first. The macro repeats the whole
    // expression until it holds or its time is up.
    QTRY_VERIFY(window() && window()->isStarted());
}

// Runs before each test, so every one starts with the same small project and with the diagram
// showing. The tests depend on the order of the additions.
void TestHmiCrossReference::init()
{
    window()->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    ProjectModel &model = *app()->projectModel();
    lamp = addTestBlock(model, model.rootBlock(), 912, QStringLiteral("Lampe"));
    // Nothing links to "Druck". It is there so that a dialog narrowed to "Lampe" differs from one
    // showing every variable.
    addTestBlock(model, model.rootBlock(), 905, QStringLiteral("Druck"));
    model.graphModel()->updateVariables(nullptr);
    addTestScreen(model, QStringLiteral("Start"));
    // The linked button sits on the second screen, behind another element, so that finding it
    // cannot succeed merely because the first screen or the first element is chosen by default.
    second = addTestScreen(model, QStringLiteral("Zweiter"));
    addTestElement(model, second, 703, QStringLiteral("Kopf"));
    button = addTestElement(model, second, 705, QStringLiteral("Taste"));
    setTestAux(button, Output, lamp->uuid.toString() + QStringLiteral(";Lampe"));
    app()->slotUpdateAllViews();
    action("actionGraphics")->trigger();
}

void TestHmiCrossReference::cleanup()
{
    // A test that fails midway leaves its dialog open, and cleanup() runs then too, so the dialog
    // is closed here and not in the tests.
    if (DialogCrossReference *open = dialog())
        open->reject();
    // Carries out a pending deleteLater() now; otherwise a closed dialog could still be a child of
    // the window when the next test searches for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new project for the classes that follow.
    window()->fileMenu()->setModified(false);
    action("actionNew")->trigger();
    action("actionGraphics")->trigger();
}

DialogCrossReference *TestHmiCrossReference::dialog() const
{
    // A dialog closed a moment ago may still await its deletion. It is removed first, so that
    // callers, and the count of dialogs in parameterMenuAsksTheOpenDialog(), meet only those that
    // remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DialogCrossReference *shown = nullptr;
    for (DialogCrossReference *each : window()->findChildren<DialogCrossReference *>()) {
        if (each->isVisible()) {
            if (shown)
                return nullptr;
            shown = each;
        }
    }
    return shown;
}

// Reads the first column in the tree's order, for example "Lampe" followed by "  Zweiter / Taste
// (...". A hidden variable is left out together with its references. Without a single visible
// dialog the list is empty, so a size check fails cleanly.
QStringList TestHmiCrossReference::dialogRows() const
{
    QStringList rows;
    DialogCrossReference *open = dialog();
    if (!open)
        return rows;
    auto *tree = open->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (top->isHidden())
            continue;
        rows << top->text(0);
        for (int j = 0; j < top->childCount(); ++j)
            rows << QStringLiteral("  ") + top->child(j)->text(0);
    }
    return rows;
}

void TestHmiCrossReference::referenceSelectsTheElement()
{
    // Nothing has opened the dialog yet in this test, so this call must open it as well as narrow
    // it to the variable. Two rows, with "Druck" missing, show both.
    window()->slotSelectHmiVariable(lamp->uuid.toString() + QStringLiteral(";Lampe"));
    const QStringList rows = dialogRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first(), QStringLiteral("Lampe"));
    QVERIFY2(rows.last().startsWith(QStringLiteral("  Zweiter / Taste (")), qPrintable(rows.last()));

    auto *tree = dialog()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *lampRow = nullptr;
    // The row check above has left exactly one visible variable, so the loop ends on it and
    // lampRow is not null.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (!tree->topLevelItem(i)->isHidden())
            lampRow = tree->topLevelItem(i);
    }
    // Making the reference the current row is enough to follow it. The test began on the diagram,
    // so the view becoming visible shows that the tool changed screens by itself.
    tree->setCurrentItem(lampRow->child(0));
    QTRY_VERIFY(view()->isVisible());
    QCOMPARE(view()->currentScreen(), second);
    QCOMPARE(window()->findChild<HmiTree *>()->currentScreen(), second);
    // The first element of a screen stands in row 1 of this list, so "Kopf" has row 1 and "Taste"
    // row 2.
    QCOMPARE(elements()->selectedRowNumbers(), QList<int>{2});
    QCOMPARE(parameter()->currentBlock(), button);
    QCOMPARE(view()->scene()->selectedItems().size(), 1);
}

// "Querverweise" on the button's output row: the open dialog shows that
// variable alone, no second dialog opens.
void TestHmiCrossReference::parameterMenuAsksTheOpenDialog()
{
    action("actionCrossReference")->trigger();
    // References are indented by two blanks, so the pattern for a first character that is no blank
    // keeps the variables alone. "Druck" is expected first although "Lampe" was added first.
    QCOMPARE(dialogRows().filter(QRegularExpression("^\\S")), (QStringList{"Druck", "Lampe"}));
    action("actionScreen")->trigger();
    window()->findChild<HmiTree *>()->slotSetScreen(second);
    elements()->slotSetBlock(button);
    QCOMPARE(parameter()->currentBlock(), button);
    // Walks to the row whose name is the output's. The loop has no other end, so it relies on the
    // button having this property, which init() has linked.
    int row = 0;
    while (button->properties()->item(row)->name != Output)
        ++row;
    parameter()->selectRow(row);
    DialogAnswerer answerer;
    answerer.queueMenuEntry(QStringLiteral("Querverweise"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QCursor::pos());
    // Scroll areas take context menu events through their viewport, so the event goes there and
    // not to the table itself. The menu entry is queued beforehand, as the menu may open while the
    // event is being handled.
    QCoreApplication::sendEvent(parameter()->viewport(), &event);
    QTRY_COMPARE(answerer.menus().size(), 1);
    QTRY_COMPARE(dialogRows().size(), 2);
    QCOMPARE(dialogRows().first(), QStringLiteral("Lampe"));
    // findChildren() also counts hidden dialogs, so this rules out a second one that was made but
    // is not visible.
    QCOMPARE(window()->findChildren<DialogCrossReference *>().size(), 1);
}

// The scene's rename, the tree's rename and the property editor's new link
// each bring the open dialog up to date.
void TestHmiCrossReference::hmiChangesRefreshTheDialog()
{
    action("actionScreen")->trigger();
    window()->findChild<HmiTree *>()->slotSetScreen(second);
    // Here the uuid comes without the name, while the first test passes "uuid;name"; both forms
    // must find the variable.
    window()->slotSelectHmiVariable(lamp->uuid.toString());
    QVERIFY(dialogRows().value(1).startsWith(QStringLiteral("  Zweiter / Taste (")));

    DialogAnswerer answerer;
    // Builds a handler that types a name and accepts. The name is captured by value because the
    // handler runs later, when typeName() has long returned.
    const auto typeName = [](const QString &name) {
        return [name](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
            return int(QDialog::Accepted);
        };
    };
    answerer.queueDialog(typeName(QStringLiteral("Schalter")));
    QVERIFY(view()->scene()->renameElement(button));
    // Read at once, without a retry, so the dialog has to be up to date when the rename returns.
    // The same holds for the checks after the next two changes.
    QVERIFY2(dialogRows().value(1).startsWith(QStringLiteral("  Zweiter / Schalter (")), qPrintable(dialogRows().join('|')));

    answerer.queueDialog(typeName(QStringLiteral("Anlage")));
    window()->findChild<HmiTree *>()->renameScreen(second);
    QVERIFY2(dialogRows().value(1).startsWith(QStringLiteral("  Anlage / Schalter (")), qPrintable(dialogRows().join('|')));

    // The text's hiding input linked to a new digital input "Sperre".
    ProjectModel &model = *app()->projectModel();
    GraphModelBlock *lock = addTestBlock(model, model.rootBlock(), 910, QStringLiteral("Sperre"));
    model.graphModel()->updateVariables(nullptr);
    window()->slotSelectHmiVariable(lock->uuid.toString());
    // The new variable has no links yet, so it stands alone. The reference below must then come
    // from the new link.
    QCOMPARE(dialogRows(), QStringList{"Sperre"});
    elements()->slotSetBlock(second->children().first());
    // Chooses the list entry with the new variable's name. If there is none, the dialog is
    // accepted all the same and the check of the rows fails afterwards.
    answerer.queueDialog([lock](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("listWidget"));
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == lock->text)
                list->setCurrentRow(i);
        }
        return int(QDialog::Accepted);
    });
    // init() added "Kopf" before "Taste", so it is the first child.
    HmiModelBlock *text = second->children().first();
    // The signal is emitted directly, without pressing the button in the table. It must bring up
    // the variable choice, which the queued handler answers; the name of the dialog is checked
    // next.
    emit text->properties()->itemChanged(text->properties()->item(QStringLiteral("variable-dinp:hidden")));
    QCOMPARE(answerer.dialogs().last(), QStringLiteral("DialogSelectSource"));
    QCOMPARE(dialogRows().size(), 2);
    QVERIFY2(dialogRows().last().startsWith(QStringLiteral("  Anlage / Kopf (")), qPrintable(dialogRows().join('|')));
    QVERIFY(window()->fileMenu()->isModified());
}

// A variable deleted in the diagram: switching to "Bildschirm" unlinks it.
void TestHmiCrossReference::lostLinkDropsOnTheHmiScreen()
{
    action("actionScreen")->trigger();
    window()->findChild<HmiTree *>()->slotSetScreen(second);
    elements()->slotSetBlock(button);
    // A linked property shows its variable's name in braces; this first check makes sure that the
    // "{-}" below is a change.
    QCOMPARE(button->itemValue(Output).toString(), QStringLiteral("{Lampe}"));
    action("actionGraphics")->trigger();
    // The block is removed while the diagram is showing, and lamp is not used after this. The link
    // is checked only after the switch back, which is the step that has to drop it.
    app()->projectModel()->rootBlock()->removeBlock(lamp);
    action("actionScreen")->trigger();
    QCOMPARE(button->itemValue(Output).toString(), QStringLiteral("{-}"));
    // The text alone could hide a link that is still stored, so the stored value must be gone as
    // well.
    QVERIFY(!button->properties()->itemAuxValue(Output).isValid());
    // Choosing the screen and the button again must not bring the old link back.
    window()->findChild<HmiTree *>()->slotSetScreen(second);
    elements()->slotSetBlock(button);
    QCOMPARE(parameter()->currentBlock(), button);
    QCOMPARE(button->itemValue(Output).toString(), QStringLiteral("{-}"));
}

APP_TEST_CLASS(TestHmiCrossReference)
#include "tst_hmicrossreference.moc"
