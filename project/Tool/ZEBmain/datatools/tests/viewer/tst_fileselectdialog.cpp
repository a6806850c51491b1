/*
 * Fills FileSelectDialog with made-up device listings and checks the table it builds from them,
 * the buttons a selection enables, and what it hands back: action code, selected names and target
 * folder. Most tests set fileList first, work the widgets inside the callback given to runDialog,
 * and compare the outcome once the dialog has ended. Where a test opens further dialogs, a
 * DialogAnswerer replies from answers queued beforehand, and LastCsvDir holds the folder
 * remembered between copies. The last test uses TableWidget alone, without the dialog.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "fileselectdialog.h"
#include "lastcsvdir.h"
#include "tablewidget.h"
#include "viewertestsupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

// Makes the row list a metatype, which the type of a test data column has to be.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// One line per file: name, date and size separated by TABs. The tests count on the order, row 0
// being LOG1.CSV and row 2 LOG3.CSV.
const QStringList Listing{"LOG1.CSV\t01.02.2026 10:00:00\t1234", "LOG2.CSV\t02.02.2026 11:00:00\t56",
                          "LOG3.CSV\t03.02.2026 12:00:00\t7890"};

QString lastCsvDir()
{
    return LastCsvDir::value(QString());
}

// The name must be the button's object name in the form; findChild gives null for an unknown one,
// and the callers use the result directly.
QPushButton *button(FileSelectDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// Replaces the selection with whole rows. Select adds to what is there, so {0, 2} ends with both
// rows selected, and an empty list just clears. Going through the selection model leaves the
// current item alone, which the check for no current item in buttonsFollowTheSelection relies on.
void selectRows(TableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// The device files to open, copy or remove, and the table widget under them.
class TestFileSelectDialog : public QObject
{
    Q_OBJECT

private:
    SettingsSandbox settings;

private slots:
    void initTestCase() { QVERIFY(settings.setUp()); }
    // Qt Test calls this before each data row as well, so no row sees settings left by the one
    // before.
    void init() { settings.clear(); }

    void formAndTable()
    {
        FileSelectDialog dialog;
        // The two incomplete lines become rows 3 and 4. With three cells collected per row, their
        // texts start at index 9 and 12 in cells.
        dialog.fileList = Listing + QStringList{"NOTAB.CSV", "SHORT.CSV\t04.02.2026"};
        QCOMPARE(dialog.objectName(), QStringLiteral("FileSelectDialog"));
        QCOMPARE(dialog.size(), QSize(480, 320));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dateiauswahl"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.action, 0);
        QStringList texts;
        for (const char *name : {"buttonOpen", "buttonCopy", "buttonRemove", "buttonExit"})
            texts << button(dialog, name)->text();
        QCOMPARE(texts, (QStringList{QString::fromUtf8("Öffnen"), "Kopieren", QString::fromUtf8("Löschen"), "Beenden"}));

        auto *table = dialog.findChild<TableWidget *>(QStringLiteral("tableWidget"));
        QStringList cells;
        QStringList headers;
        bool buttonsOff = false;
        Qt::ItemFlags flags;
        int alignment = 0;
        // The list was assigned after construction, so the rows can only be read once the dialog
        // is up. The values are copied into locals here and compared after it has ended.
        runDialog(dialog, [&] {
            for (int column = 0; column < table->columnCount(); ++column)
                headers << table->horizontalHeaderItem(column)->text();
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < 3; ++column)
                    cells << table->item(row, column)->text();
            flags = table->item(0, 2)->flags();
            alignment = table->item(0, 1)->textAlignment();
            buttonsOff = !button(dialog, "buttonOpen")->isEnabled() && !button(dialog, "buttonCopy")->isEnabled()
                         && !button(dialog, "buttonRemove")->isEnabled();
            // The dialog opens with no row preselected, which is why open, copy and remove have to
            // start disabled.
            QVERIFY(!table->currentItem());
            QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
            QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
            QCOMPARE(table->horizontalHeader()->sectionResizeMode(2), QHeaderView::ResizeToContents);
        }, false);
        QCOMPARE(headers, (QStringList{"Name", "Datum", QString::fromUtf8("Größe")}));
        // Date and size carry four spaces in front and one behind as padding, the name none. An
        // empty field therefore reads as five spaces in the comparisons below.
        QCOMPARE(cells.mid(0, 3), (QStringList{"LOG1.CSV", "    01.02.2026 10:00:00 ", "    1234 "}));
        // A line without TAB is all name; missing fields are empty.
        QCOMPARE(cells.mid(9, 3), (QStringList{"NOTAB.CSV", "     ", "     "}));
        QCOMPARE(cells.mid(12, 3), (QStringList{"SHORT.CSV", "    04.02.2026 ", "     "}));
        // Editable is missing from the flags: the cells can be selected but not typed into.
        QCOMPARE(flags, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(alignment, int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(buttonsOff);
    }

    void buttonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("copyAndRemove");
        QTest::addColumn<QStringList>("selected");
        // Open needs exactly one row, copy and remove at least one.
        QTest::newRow("none") << QList<int>{} << false << false << QStringList{};
        QTest::newRow("one") << QList<int>{1} << true << true << QStringList{"LOG2.CSV"};
        // The rows are selected as 2, then 0, yet the names are expected in table order.
        QTest::newRow("two") << QList<int>{2, 0} << false << true << QStringList{"LOG1.CSV", "LOG3.CSV"};
        QTest::newRow("all") << QList<int>{0, 1, 2} << false << true << QStringList{"LOG1.CSV", "LOG2.CSV", "LOG3.CSV"};
    }

    void buttonsFollowTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, open);
        QFETCH(bool, copyAndRemove);
        QFETCH(QStringList, selected);
        FileSelectDialog dialog;
        dialog.fileList = Listing;
        auto *table = dialog.findChild<TableWidget *>(QStringLiteral("tableWidget"));
        runDialog(dialog, [&] {
            // Starts from two selected rows so that the dialog has to react to a change. Without
            // this, the "none" row would only see the buttons in their initial disabled state.
            selectRows(table, {0, 1});
            selectRows(table, rows);
            QCOMPARE(button(dialog, "buttonOpen")->isEnabled(), open);
            QCOMPARE(button(dialog, "buttonCopy")->isEnabled(), copyAndRemove);
            QCOMPARE(button(dialog, "buttonRemove")->isEnabled(), copyAndRemove);
            QCOMPARE(dialog.selected, selected);
            if (rows.isEmpty())
                QVERIFY(!table->currentItem());
        }, false);
        // Selecting alone sets no action; 0 means that nothing was chosen.
        QCOMPARE(dialog.action, 0);
    }

    // Open and remove end the dialog with their action; the caller asks
    // before removing.
    void actions_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("result");
        // The action codes are 1 for open and 3 for remove; copy() expects 2 for copying. Leaving
        // the dialog keeps 0 and rejects it.
        QTest::newRow("open") << "buttonOpen" << 1 << int(QDialog::Accepted);
        QTest::newRow("remove") << "buttonRemove" << 3 << int(QDialog::Accepted);
        QTest::newRow("exit") << "buttonExit" << 0 << int(QDialog::Rejected);
        // An empty name makes actions() call close() on the dialog instead of clicking a button.
        QTest::newRow("close button") << "" << 0 << int(QDialog::Rejected);
    }

    void actions()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, action);
        QFETCH(int, result);
        FileSelectDialog dialog;
        dialog.fileList = Listing;
        auto *table = dialog.findChild<TableWidget *>(QStringLiteral("tableWidget"));
        DialogAnswerer answerer;
        // The dialog under test is driven by the callback, so the answerer must not reply to it.
        answerer.leaveAlone("FileSelectDialog");
        const int outcome = runDialog(dialog, [&] {
            selectRows(table, {1});
            if (buttonName.isEmpty())
                dialog.close();
            else
                button(dialog, qPrintable(buttonName))->click();
        });
        QCOMPARE(outcome, result);
        QCOMPARE(dialog.action, action);
        QVERIFY(answerer.boxes().isEmpty());
    }

    // Double-clicking row 2 while rows 0 and 1 are selected must return LOG3.CSV only. The signal
    // is emitted directly, so no mouse press has moved the selection beforehand and the dialog
    // itself has to narrow it to the clicked row.
    void doubleClickOpensThatRowAlone()
    {
        FileSelectDialog dialog;
        dialog.fileList = Listing;
        auto *table = dialog.findChild<TableWidget *>(QStringLiteral("tableWidget"));
        const int result = runDialog(dialog, [&] {
            selectRows(table, {0, 1});
            emit table->itemDoubleClicked(table->item(2, 1));
        }, false);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.action, 1);
        QCOMPARE(dialog.selected, QStringList{"LOG3.CSV"});
    }

    // Copying: the folder comes from a dialog; names that exist there are
    // asked about once, and anything but Yes keeps the dialog open.
    void copy_data()
    {
        // A name in "existing" that ends in a slash is created as a folder, any other as an empty
        // file. An answer of 0 means no message box is expected, so none is prepared.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("chooseFolder");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("copied");
        QTest::newRow("nothing there") << QStringList{} << true << 0 << 0 << true;
        QTest::newRow("other files there") << QStringList{"LOG4.CSV"} << true << 0 << 0 << true;
        QTest::newRow("one of three, yes") << QStringList{"LOG2.CSV"} << true << int(QMessageBox::Yes) << 1 << true;
        // Two clashing names still lead to a single question.
        QTest::newRow("two of three, no") << QStringList{"LOG1.CSV", "LOG3.CSV"} << true << int(QMessageBox::No) << 1
                                          << false;
        // Only files count as existing: a folder called LOG1.CSV raises no question.
        QTest::newRow("a folder of that name") << QStringList{"LOG1.CSV/"} << true << 0 << 0 << true;
        QTest::newRow("folder cancelled") << QStringList{} << false << 0 << 0 << false;
    }

    void copy()
    {
        QFETCH(QStringList, existing);
        QFETCH(bool, chooseFolder);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, copied);
        QTemporaryDir target;
        // Opening for writing is enough to create the file; the temporary QFile closes it again at
        // once.
        for (const QString &name : existing) {
            if (name.endsWith('/'))
                QDir(target.path()).mkdir(name);
            else
                QFile(target.filePath(name)).open(QIODevice::WriteOnly);
        }
        QTemporaryDir earlier;
        // A remembered folder different from the target shows both where the folder dialog starts
        // and whether the choice replaces it.
        LastCsvDir::store(earlier.path());

        FileSelectDialog dialog;
        dialog.fileList = Listing;
        auto *table = dialog.findChild<TableWidget *>(QStringLiteral("tableWidget"));
        DialogAnswerer answerer;
        answerer.leaveAlone("FileSelectDialog");
        // With no file queued, the folder dialog ends without a choice, which is the cancelled
        // case.
        if (chooseFolder)
            answerer.queueFile(target.path());
        if (answer)
            answerer.queueButton(QMessageBox::StandardButton(answer));
        bool stillOpen = false;
        const int result = runDialog(dialog, [&] {
            selectRows(table, {0, 1, 2});
            button(dialog, "buttonCopy")->click();
            // Read straight after the click, when the folder dialog and the question are already
            // over, to tell whether copying ended the dialog.
            stillOpen = dialog.isVisible();
        }, false);

        QCOMPARE(answerer.fileProposals().size(), 1);
        QVERIFY(answerer.fileProposals().first().startsWith(earlier.path()));
        QCOMPARE(answerer.boxes().size(), questions);
        if (questions) {
            QCOMPARE(answerer.boxes().first(),
                     QString::fromUtf8("Löschen|Es exisitieren bereits eine oder mehrere Dateien im Zielverzeichnis. "
                                       "Sollen die Dateien überschrieben werden?"));
            // No is the default, so confirming without reading overwrites nothing.
            QCOMPARE(answerer.boxDefaults().first(), QMessageBox::No);
        }
        QCOMPARE(stillOpen, !copied);
        QCOMPARE(result, int(copied ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(dialog.action, copied ? 2 : 0);
        QCOMPARE(dialog.targetDir, copied ? target.path() : QString());
        // The chosen folder is remembered even when overwriting is declined: in "two of three, no"
        // targetDir stays empty while the stored folder is already the new one. Only a cancelled
        // folder dialog keeps the earlier one.
        QCOMPARE(lastCsvDir(), chooseFolder ? target.path() : earlier.path());
    }

    void itemHelpers()
    {
        TableWidget table;
        table.setColumnCount(2);
        // QSignalSpy can record the item pointer of itemChanged only if its type is registered
        // under this name.
        qRegisterMetaType<QTableWidgetItem *>("QTableWidgetItem*");
        QSignalSpy changes(&table, &QTableWidget::itemChanged);
        QSignalSpy rows(table.model(), &QAbstractItemModel::rowsInserted);
        // The columns have to exist before this call, as the new row gets an item in each. The
        // return value is the index of the row added, 0 in an empty table.
        QCOMPARE(table.appendRow(true), 0);
        // Grows the table from one row to three in a single insertion, so the model reports two
        // insertions in all, counting appendRow's.
        table.setRowCount(3, false);
        QCOMPARE(table.rowCount(), 3);
        QVERIFY(changes.isEmpty());
        // The rows arrive in the model; only the widget's own signals are held back.
        QCOMPARE(rows.size(), 2);
        // Items come unselectable, editable as asked, otherwise as Qt makes them.
        const Qt::ItemFlags plain = QTableWidgetItem().flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable);
        // Row 0 was appended as editable, while rows 1 and 2 came from setRowCount with false.
        QCOMPARE(table.item(0, 1)->flags(), plain | Qt::ItemIsEditable);
        QCOMPARE(table.item(2, 0)->flags(), plain);
        QVERIFY(!table.signalsBlocked());

        QTableWidgetItem *item = table.item(1, 0);
        // Selectable is set on purpose: setItemEditable is expected to take it away again while
        // leaving Enabled in place.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        TableWidget::setItemEditable(item, true);
        QCOMPARE(item->flags(), Qt::ItemIsEnabled | Qt::ItemIsEditable);
        TableWidget::setItemCheckable(item, true);
        TableWidget::setItemEnabled(item, false);
        // Each helper changes its own flag only: Enabled is gone, Editable survives from before,
        // and the check box flag is added.
        QCOMPARE(item->flags(), Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        TableWidget::setItemBold(item, true);
        // 75 and 50 are QFont's bold and normal weights on the Qt 5 scale.
        QCOMPARE(item->data(Qt::FontRole).value<QFont>().weight(), 75);
        TableWidget::setItemBold(item, false);
        QCOMPARE(item->data(Qt::FontRole).value<QFont>().weight(), 50);
        // A null item is passed over.
        TableWidget::setItemBold(nullptr, true);
        TableWidget::setItemEditable(nullptr, true);

        table.removeAllRows();
        QCOMPARE(table.rowCount(), 0);
    }
};

ZEB_TEST_CLASS(TestFileSelectDialog)
#include "tst_fileselectdialog.moc"
