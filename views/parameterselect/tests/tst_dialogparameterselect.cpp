/*
 * Tests the parameter dialog from outside: its layout, what accepting and cancelling do to the
 * definition's records, and which symbols its library exports. Most tests pass a set of actions to
 * runDialog, which plays them inside the running dialog and closes it with a chosen result. The
 * actions reach the table through synthetic events and model edits, and the checks follow once the
 * dialog is gone. Separate classes go through the dialog's life for a memory check and perform a
 * real mouse drag on a virtual display.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "dialogparameterselect.h"
#include "selectfixture.h"
#include "viewpointer.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"

#include <QContextMenuEvent>

#include <functional>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

namespace {

// The dialog's table and tree are the library's own classes: reached as
// the Qt views they are.
QTableView *tableOf(QDialog *d)
{
    // Finds the table by its object name, so renaming it in the dialog yields nullptr here and
    // breaks the helpers that use the result.
    return d->findChild<QTableView *>("tableView");
}

// The events go to the viewport, where a scroll area receives its drag events. sendEvent returns
// after the handling, so the mime data can live on the stack.
void drop(QDialog *d, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tableOf(d)->viewport(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tableOf(d)->viewport(), &event);
}

// The menu answer is queued before the event, because sendEvent comes back only when the table has
// finished with its menu. Column 2 is the name; column 0 is hidden and would have an empty
// rectangle to click on.
void removeRow(DialogAnswerer &answerer, QDialog *d, int row)
{
    QTableView *table = tableOf(d);
    const QPoint at = table->visualRect(table->model()->index(row, 2)).center();
    answerer.queueMenuEntry("Löschen");
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(table->viewport(), &event);
}

// Sets the text through the model with the edit role, as a closing cell editor would, without
// opening one.
void editCell(QDialog *d, int row, int column, const QString &text)
{
    QAbstractItemModel *m = tableOf(d)->model();
    m->setData(m->index(row, column), text);
}

// A copy of the compared fields by value, so a snapshot stays usable after the dialog has changed
// or freed the records it was taken from.
struct Record
{
    QUuid id;
    QString ident, name;
    QVariant value;
    bool operator==(const Record &o) const
    {
        return id == o.id && ident == o.ident && name == o.name && value == o.value;
    }
};

// Keeps the list's order, so comparing two snapshots also detects a reordering.
QList<Record> records(const GraphModelBlock *block)
{
    QList<Record> list;
    for (const GraphModelBlock::UserParameter *p : block->userParameterList)
        list.append({p->id, p->ident, p->name, p->value});
    return list;
}

// The record always starts with the value "7", which an edited or default value in these tests
// differs from.
GraphModelBlock::UserParameter *addRecord(SelectProject &p, GraphModelBlock *block, const QString &ident,
                                          const QString &name)
{
    return addTestUserParameter(p.definition, block, ident, name, QStringLiteral("7"));
}

// Runs the dialog, does the actions in it and closes it with the result.
// The actions' menus go to the same answerer (a second one would race it);
// once a menu closed, the answerer takes the dialog for a new one, so it is
// given the same result again.
int runDialog(SelectProject &p, DialogAnswerer &answerer, int result, const std::function<void(QDialog *)> &actions)
{
    answerer.queueDialog([actions, result](QDialog *d) {
        actions(d);
        return result;
    });
    answerer.queueDialog([result](QDialog *) { return result; });
    DialogParameterSelect dialog;
    // Model and block are plain members that have to be set before exec(); a new dialog starts
    // without a model.
    dialog.model = &p.model;
    dialog.block = p.definition;
    return dialog.exec();
}

} // namespace

class TestDialogParameterSelect : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        // The dialog is never shown here; size, flags and grid positions are readable right after
        // construction.
        DialogParameterSelect dialog;
        QCOMPARE(dialog.objectName(), QString("DialogParameterSelect"));
        QCOMPARE(dialog.size(), QSize(661, 452));
        QCOMPARE(dialog.windowTitle(), QString("Parameter bearbeiten"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QVERIFY(!dialog.model);
        auto *grid = dialog.findChild<QGridLayout *>("gridLayout");
        QVERIFY(grid);
        auto position = [grid](QWidget *w) {
            int row, column, rows, columns;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
            // Column first, as x, and row second, as y: QPoint(1, 0) is the cell to the right of
            // the tree, QPoint(1, 1) the one below the table.
            return QPoint(column, row);
        };
        QCOMPARE(position(dialog.findChild<QTreeView *>("treeView")), QPoint(0, 0));
        QCOMPARE(position(tableOf(&dialog)), QPoint(1, 0));
        auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
        QCOMPARE(position(buttons), QPoint(1, 1));
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    // Accept: the edited list becomes the definition's, and its instances
    // follow it.
    void acceptReplacesTheList()
    {
        SelectProject p;
        GraphModelBlock::UserParameter *kept = addRecord(p, p.a1, "value", "Alt");
        // Gives the instance the one-record list first, so the comparison at the end shows that
        // accepting updated it again.
        p.model.graphModel()->updateUserParameter(p.definition);
        // Copied now, because the record behind the pointer may be gone once the dialog has
        // replaced the list.
        const QUuid keptId = kept->id;
        QStringList shown;
        DialogAnswerer answerer;
        const int result = runDialog(p, answerer, QDialog::Accepted, [&](QDialog *d) {
            QAbstractItemModel *m = tableOf(d)->model();
            // Values are collected here and checked after the dialog: a failing QCOMPARE inside
            // the lambda would leave just the lambda, not the test.
            shown << m->index(0, 2).data().toString();
            // The same parameter twice makes two separate rows. With "Alt" in row 0 the list grows
            // to three; row 1 is renamed to "Schalter" while row 2 keeps the default name "Modus".
            drop(d, p.dragText(p.a2, "mode"));
            drop(d, p.dragText(p.a2, "mode"));
            editCell(d, 1, 2, "Schalter");
            shown << QString::number(m->rowCount());
        });
        QCOMPARE(result, 1);
        QCOMPARE(shown, QStringList({"Alt", "3"}));
        const QList<Record> after = records(p.definition);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0).id, keptId);
        QCOMPARE(after.at(1).name, QString("Schalter"));
        QCOMPARE(after.at(2).name, QString("Modus"));
        QVERIFY(after.at(1).id != after.at(2).id);
        // updateUserParameter ran: the instance carries the new list.
        QCOMPARE(records(p.instance), after);
    }

    void removingTheLastRowEmptiesTheList()
    {
        SelectProject p;
        addRecord(p, p.a1, "value", "Alt");
        DialogAnswerer answerer;
        // The start value -1 tells actions that never ran from a table that was really emptied.
        int rows = -1;
        const int result = runDialog(p, answerer, QDialog::Accepted, [&](QDialog *d) {
            removeRow(answerer, d, 0);
            rows = tableOf(d)->model()->rowCount();
        });
        QCOMPARE(result, 1);
        QCOMPARE(rows, 0);
        QVERIFY(p.definition->userParameterList.isEmpty());
    }

    // Cancel undoes drops, removals and edits: the list and every record
    // stay as they were.
    void cancelChangesNothing()
    {
        SelectProject p;
        addRecord(p, p.a1, "value", "Erster");
        addRecord(p, p.a2, "mode", "Zweiter");
        const QList<GraphModelBlock::UserParameter *> pointers = p.definition->userParameterList;
        const QList<Record> before = records(p.definition);
        DialogAnswerer answerer;
        QStringList shown;
        const int result = runDialog(p, answerer, QDialog::Rejected, [&](QDialog *d) {
            // Rows start as "Erster" and "Zweiter", both with value 7. The edits make row 0
            // "Neu=9", the drop appends "Wert=1.000" as row 2, and removing row 1 takes "Zweiter"
            // away, which leaves the two rows expected below.
            editCell(d, 0, 2, "Neu");
            editCell(d, 0, 3, "9");
            drop(d, p.dragText(p.b, "value"));
            removeRow(answerer, d, 1);
            QAbstractItemModel *m = tableOf(d)->model();
            for (int row = 0; row < m->rowCount(); ++row)
                shown << m->index(row, 2).data().toString() + "=" + m->index(row, 3).data().toString();
        });
        QCOMPARE(result, 0);
        QCOMPARE(shown, QStringList({"Neu=9", "Wert=1.000"}));
        // Equal pointers show that the list holds the same objects in the same order, equal
        // snapshots that their contents are untouched. An edit made directly on the definition's
        // records would pass the first check and fail the second.
        QCOMPARE(p.definition->userParameterList, pointers);
        QCOMPARE(records(p.definition), before);
    }

    // What the library shows: the dialog and the entry class, nothing of
    // its table and tree.
    void exportsOnlyTheDialog()
    {
        const QStringList names =
            ZebTest::definedExports(QStringLiteral(ZEB_BIN_DIR "/libParameterSelectPane.so"));
        // An empty symbol list would let the search for foreign names succeed without having
        // looked at anything.
        QVERIFY(!names.isEmpty());
        QStringList foreign;
        bool dialog = false, entry = false;
        for (const QString &name : names) {
            const QString demangled = ZebTest::peerOutput("c++filt", {name}).trimmed();
            if (!demangled.contains("ParameterSelect"))
                continue;
            // Noting that both permitted kinds were seen guards against a filter that matches
            // nothing. A name such as ParameterSelectTable::addItems() fits neither kind and ends
            // up in the foreign list.
            dialog = dialog || demangled.contains("DialogParameterSelect");
            entry = entry || demangled.startsWith("ParameterSelectPane::");
            if (!demangled.contains("DialogParameterSelect") && !demangled.startsWith("ParameterSelectPane::"))
                foreign << demangled;
        }
        QVERIFY(dialog && entry);
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join('\n')));
    }
};

// The dialog's whole life with drops, removals, edits and both endings,
// run under valgrind memcheck (ParameterSelectPaneMemcheck): no record
// may leak.
class TestDialogLifetime : public QObject
{
    Q_OBJECT

private slots:
    void cancelAndAccept()
    {
        for (int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
            // A new project for each ending, so that the second round does not start from the
            // first one's changes.
            SelectProject p;
            addRecord(p, p.a1, "value", "Erster");
            addRecord(p, p.a2, "mode", "Zweiter");
            p.model.graphModel()->updateUserParameter(p.definition);
            DialogAnswerer answerer;
            int rows = -1;
            QCOMPARE(runDialog(p, answerer, result,
                               [&](QDialog *d) {
                                   // Two records and two drops make four rows. Removing row 1
                                   // takes "Zweiter", a record the definition already had;
                                   // removing row 2 of the remaining three takes the dropped
                                   // "mode". One record of each origin is thus removed, and two
                                   // rows stay.
                                   drop(d, p.dragText(p.b, "value"));
                                   drop(d, p.dragText(p.b, "mode"));
                                   editCell(d, 0, 2, "Neu");
                                   removeRow(answerer, d, 1);
                                   removeRow(answerer, d, 2);
                                   rows = tableOf(d)->model()->rowCount();
                               }),
                     result);
            QCOMPARE(rows, 2);
        }
    }
};

// Runs on Xvfb only, started by TestSelectDragOnXvfb: a real drag from the
// tree onto the table of the running dialog.
class TestSelectDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ViewPointer::ready()); }

    void dragAParameter()
    {
        SelectProject p;
        bool dragged = false;
        DialogAnswerer answerer;
        const int result = runDialog(p, answerer, QDialog::Accepted, [&](QDialog *d) {
            // Positions on the screen mean nothing before the window is exposed. Leaving early
            // keeps dragged false, which fails the test after the dialog closes.
            if (!QTest::qWaitForWindowExposed(d))
                return;
            auto *tree = d->findChild<QTreeView *>("treeView");
            QTableView *table = tableOf(d);
            QModelIndex parameter;
            // The tree has one top item, the root block D; its children are the blocks searched
            // here. Row 2 below A2 is expected to be "mode", which the ident check at the end
            // confirms.
            for (int row = 0; row < tree->model()->rowCount(tree->model()->index(0, 0)); ++row) {
                const QModelIndex block = tree->model()->index(row, 0, tree->model()->index(0, 0));
                if (block.data().toString() == "A2")
                    parameter = tree->model()->index(2, 0, block);
            }
            if (!parameter.isValid())
                return;
            // Scrolling comes first, so that the rectangle taken next lies in the visible part of
            // the viewport.
            tree->scrollTo(parameter);
            const QPoint from = tree->viewport()->mapToGlobal(tree->visualRect(parameter).center());
            const QPoint to = table->viewport()->mapToGlobal(table->viewport()->rect().center());
            dragged = ViewPointer::drag(from, to);
            // Lets the event loop deliver the drop, for at most five seconds. The outcome is not
            // read here; the size of the accepted list decides.
            QTest::qWaitFor([table] { return table->model()->rowCount() == 1; }, 5000);
        });
        QVERIFY(dragged);
        QCOMPARE(result, 1);
        QCOMPARE(p.definition->userParameterList.size(), 1);
        const GraphModelBlock::UserParameter *r = p.definition->userParameterList.first();
        QCOMPARE(r->blockId, p.a2->uuid);
        QCOMPARE(r->ident, QString("mode"));
        // The real tree supplies the dotted path, unlike the fixture's dragText, which would give
        // "A2".
        QCOMPARE(r->blockPath, QString("D.A2"));
    }
};

class TestSelectDragOnXvfb : public QObject
{
    Q_OBJECT

private slots:
    // The class is started by its name as text, so renaming TestSelectDrag means changing this
    // string too.
    void realDrag() { QVERIFY(ZebTest::runOnXvfb("TestSelectDrag")); }
};

ZEB_TEST_CLASS(TestDialogParameterSelect)
ZEB_NAMED_TEST_CLASS(TestDialogLifetime)
ZEB_NAMED_TEST_CLASS(TestSelectDrag)
ZEB_TEST_CLASS(TestSelectDragOnXvfb)
#include "tst_dialogparameterselect.moc"
