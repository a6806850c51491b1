/*
 * Tests the online table without a device. Drops, keys and mouse events go to the table, and the
 * outcome is read from its item model, from the online model's records and from one signal spy on
 * each side. The project tests build a Fixture of their own, so no rows carry over between them.
 * Being online is simulated by emitting the online model's cycle signal. The last test checks the
 * English catalogue and then switches back to German.
 */
#include "zebtest.h"

#include "dialoganswerer.h"
#include "onlinemodel.h"
#include "onlinepane.h"
#include "onlinetable.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "viewdrop.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>

namespace {

// A value's drag text from the online tree: block, name and a value line.
QString dragText(int n)
{
    // The number is padded to the 12 digits of the last uuid group, so 1 ends in 000000000001. The
    // text has eight fields; the first six, from the uuid to "s#v1", form the ident, and the
    // eighth is the shown name.
    return QStringLiteral("{00000000-0000-0000-0000-%1};blk;v%2;Wert %2;s;s#v%2;float;Name %2")
        .arg(n, 12, 10, QLatin1Char('0'))
        .arg(n);
}

// A created project and a visible table, joined through the application's setModel signal. The
// members are built before the constructor body runs, so the spies already listen during the setup
// and the table's spy is cleared at its end.
struct Fixture
{
    Fixture()
    {
        TestCatalog::install(model);
        model.create();
        emit static_cast<StandInApp *>(qApp)->setModel(&model);
        table.resize(400, 400);
        table.show();
        QTest::qWaitForWindowExposed(&table);
        changes.clear();
    }
    OnlineModel *online() const { return model.onlineModel(); }
    void drop(const QString &text) { dropText(table.viewport(), text); }
    // Drops the values 1 to n and then clears both spies, so that a test counts only the signals
    // of its own steps.
    void dropValues(int n)
    {
        for (int i = 1; i <= n; ++i)
            drop(dragText(i));
        changes.clear();
        modelChanges.clear();
    }
    QString cell(int row, const QString &column) const
    {
        return table.itemModel()->index(row, column).data().toString();
    }
    // The names as the online model stores them; rowNames() gives the ones on screen. Comparing
    // the two shows that rows and records still match one to one.
    QStringList names() const
    {
        QStringList list;
        for (const OnlineModel::Record &record : online()->records())
            list << record.name;
        return list;
    }
    QStringList rowNames() const
    {
        QStringList list;
        for (int row = 0; row < table.itemModel()->rowCount(); ++row)
            list << cell(row, "Name");
        return list;
    }
    // Emits the signal on the model's behalf, so the table changes its state without a connection.
    void setOnline(bool on) { emit online()->onlineCycle(on, QDateTime::currentDateTime()); }
    void selectRows(const QList<int> &rows)
    {
        // The loop below adds row after row to the selection, so it has to start empty.
        table.selectionModel()->clear();
        for (int row : rows)
            table.selectionModel()->select(table.itemModel()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The menu's entries over `row`; its one entry picked when `pick`.
    QStringList contextMenu(int row, bool pick)
    {
        // Must exist before the event is sent, since sendEvent() returns only after the table has
        // handled the event, including a menu it opens.
        DialogAnswerer answerer;
        if (pick)
            answerer.queueMenuEntry(QStringLiteral("Löschen"));
        // Column 1 is used because column 0 is hidden and has no visible rectangle.
        const QPoint at = table.visualRect(table.itemModel()->index(row, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table.viewport(), &event);
        // Gives an empty list when no menu opened, which is what lockedWhileOnline() compares
        // with.
        return answerer.menus().value(0);
    }

    // Declared first, because the spy on the online model needs it at construction and it has to
    // outlive the table and both spies.
    ProjectModel model{static_cast<Simulation *>(nullptr)};
    OnlineTable table;
    QSignalSpy changes{&table, &OnlineTable::dataChanged};
    // Attached before create() runs in the constructor body, so it follows the online model the
    // project has from its construction.
    QSignalSpy modelChanges{model.onlineModel(), &OnlineModel::dataChanged};
};

} // namespace

class TestOnlineTable : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        Fixture f;
        QCOMPARE(f.table.itemModel()->columnCount(), 3);
        QCOMPARE(f.table.itemModel()->columnName(2), QStringLiteral("Value"));
        QVERIFY(f.table.isColumnHidden(0));
        QCOMPARE(f.table.verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(f.table.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(f.table.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(f.table.itemModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Wert"));
    }

    // Eight fields add a row keyed by the first six; anything else, and the
    // same value again, nothing.
    void drops()
    {
        Fixture f;
        f.drop(dragText(1));
        QCOMPARE(f.table.itemModel()->rowCount(), 1);
        QCOMPARE(f.cell(0, "Ident"), dragText(1).section(';', 0, 5));
        QCOMPARE(f.cell(0, "Name"), QStringLiteral("Name 1"));
        QCOMPARE(f.cell(0, "Value"), QStringLiteral("0.0"));
        QVERIFY(!f.table.itemModel()->item(0, 2)->isEditable());
        QCOMPARE(f.online()->records().size(), 1);
        QCOMPARE(f.online()->records().first().ident, dragText(1).section(';', 0, 5));
        QCOMPARE(f.changes.size(), 1);

        f.changes.clear();
        // Seven fields are one too few, and the nine of the next drop are one too many.
        f.drop(dragText(2).section(';', 0, 6));
        f.drop(dragText(2) + ";x");
        f.drop(dragText(1)); // shown already: the model refuses it
        QCOMPARE(f.table.itemModel()->rowCount(), 1);
        QCOMPARE(f.online()->records().size(), 1);
        QCOMPARE(f.changes.size(), 0);
    }

    // "0.0" from a fill until the first cycle, then the records' texts.
    void valuesFollowTheCycles()
    {
        Fixture f;
        // This fills the online model without passing through the table, so updateView is needed
        // to make the rows appear.
        f.online()->setRows({{dragText(1).section(';', 0, 5), "a"}, {dragText(2).section(';', 0, 5), "b"}});
        emit static_cast<StandInApp *>(qApp)->updateView(qApp);
        QCOMPARE(f.rowNames(), (QStringList{"a", "b"}));
        QCOMPARE(f.cell(0, "Value"), QStringLiteral("0.0"));
        QCOMPARE(f.cell(1, "Value"), QStringLiteral("0.0"));
        emit f.online()->onlineCycle();
        // The records have no value text before the device's first answer.
        QCOMPARE(f.cell(0, "Value"), QString());
        // Neither the fill nor the cycle counts as a change of the project.
        QCOMPARE(f.modelChanges.size(), 0);
    }

    // A blank name keeps the record's; one with blanks is stored with them.
    void namesWrittenBack()
    {
        Fixture f;
        f.dropValues(2);
        // Setting the item model's data takes the same way as an edit in the cell.
        f.table.itemModel()->setData(f.table.itemModel()->index(0, "Name"), QStringLiteral("   "));
        QCOMPARE(f.names(), (QStringList{"Name 1", "Name 2"}));
        QCOMPARE(f.modelChanges.size(), 0);
        f.table.itemModel()->setData(f.table.itemModel()->index(1, "Name"), QStringLiteral(" Druck "));
        QCOMPARE(f.names(), (QStringList{"Name 1", " Druck "}));
        // The project learns of it through the online model.
        QCOMPARE(f.modelChanges.size(), 1);
        QCOMPARE(f.changes.size(), 0);
    }

    // Rows 1 and 3 of five: the higher first, the rest keep their records.
    void deleteKey()
    {
        Fixture f;
        f.dropValues(5);
        f.selectRows({0, 2});
        {
            DialogAnswerer answerer;
            answerer.queueButton(QMessageBox::No);
            QTest::keyClick(&f.table, Qt::Key_Delete);
            QCOMPARE(answerer.boxes(), QStringList{"Löschen|Sollen die markierten Einträge wirklich gelöscht werden?"});
            QCOMPARE(answerer.boxDefaults(), QList<QMessageBox::StandardButton>{QMessageBox::No});
        }
        QCOMPARE(f.online()->records().size(), 5);
        // One dataChanged is counted although the answer was No; the Yes below brings the count to
        // 2.
        QCOMPARE(f.changes.size(), 1);

        QSignalSpy removed(f.table.itemModel(), &QAbstractItemModel::rowsRemoved);
        {
            DialogAnswerer answerer;
            answerer.queueButton(QMessageBox::Yes);
            QTest::keyClick(&f.table, Qt::Key_Delete);
        }
        QCOMPARE(removed.size(), 2);
        // Argument 1 of rowsRemoved is the first removed row. Taking row 2 before row 0 keeps both
        // numbers valid; the other way round "Name 3" would have moved to row 1 and row 2 would be
        // "Name 4".
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(removed.at(1).at(1).toInt(), 0);
        QCOMPARE(f.names(), (QStringList{"Name 2", "Name 4", "Name 5"}));
        QCOMPARE(f.rowNames(), f.names());
        QCOMPARE(f.changes.size(), 2);
        // Two records went, so two signals are the least; the exact number is left open.
        QVERIFY(f.modelChanges.size() >= 2);

        // Nothing selected: no question, nothing emitted.
        f.table.selectionModel()->clear();
        f.changes.clear();
        DialogAnswerer answerer;
        QTest::keyClick(&f.table, Qt::Key_Delete);
        QVERIFY(answerer.boxes().isEmpty());
        QCOMPARE(f.changes.size(), 0);
    }

    void contextMenuRemoves()
    {
        Fixture f;
        f.dropValues(3);
        // Row 1 holds "Name 2", so the first and third names remain.
        QCOMPARE(f.contextMenu(1, true), QStringList{"Löschen"});
        QCOMPARE(f.names(), (QStringList{"Name 1", "Name 3"}));
        QCOMPARE(f.rowNames(), f.names());
        // The removal reaches the project through the online model.
        QCOMPARE(f.changes.size(), 0);
        QCOMPARE(f.modelChanges.size(), 1);
    }

    // While online: no drop, no menu, Delete passes; offline again it all works.
    void lockedWhileOnline()
    {
        Fixture f;
        f.dropValues(2);
        f.setOnline(true);
        QVERIFY(f.table.isOnline());
        QVERIFY(!f.table.acceptDrops());
        // The same text is dropped again after going offline and accepted there, which shows that
        // the lock refused it and not its content.
        f.drop(dragText(7));
        QCOMPARE(f.online()->records().size(), 2);
        QCOMPARE(f.contextMenu(0, true), QStringList());
        f.selectRows({0});
        {
            DialogAnswerer answerer;
            // With Yes waiting, a question that did appear would delete the row, and the row count
            // below would fail too.
            answerer.queueButton(QMessageBox::Yes);
            QTest::keyClick(&f.table, Qt::Key_Delete);
            QVERIFY(answerer.boxes().isEmpty());
        }
        QCOMPARE(f.table.itemModel()->rowCount(), 2);
        QCOMPARE(f.changes.size(), 0);

        f.setOnline(false);
        QVERIFY(f.table.acceptDrops());
        f.drop(dragText(7));
        QCOMPARE(f.online()->records().size(), 3);
    }

    void withoutModel()
    {
        Fixture f;
        f.dropValues(1);
        // Taking the model away empties the table at once, and a drop has no effect from then on.
        f.table.slotSetModel(nullptr);
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
        f.drop(dragText(2));
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
        // The ident is cut from the text alone, so it is available without a model.
        QCOMPARE(f.table.modelIdent(dragText(3)), dragText(3).section(';', 0, 5));
    }

    void englishCatalogue()
    {
        QProcess lconvert;
        // Converts the translation source to PO, where context, source and translation stand on
        // adjacent lines and can be matched as plain text.
        lconvert.start(ZebTest::requireProgram("lconvert"), {"-of", "po", QStringLiteral(ONLINEPANE_TS)});
        QVERIFY(lconvert.waitForFinished());
        const QString po = QString::fromUtf8(lconvert.readAllStandardOutput());
        // Each entry is context, source text and expected translation. An empty translation leaves
        // the source text in use, as the header "Ident" shows below.
        const QList<QStringList> pairs{
            {"OnlineTable", "Ident", ""},
            {"OnlineTable", "Name", ""},
            {"OnlineTable", "Wert", "Value"},
            {"OnlineTable", "Löschen", "Delete"},
            {"OnlineTable", "Sollen die markierten Einträge wirklich gelöscht werden?",
             "Do you really want to delete the selected items?"},
            {"DialogScale", "Skalierung", "Scaling"},
            {"DialogScale", "y oben:", "y upper:"},
            {"DialogScale", "y unten:", "y lower:"},
            {"DialogScale", "Zeit:", "Time:"}};
        for (const QStringList &pair : pairs)
            QVERIFY2(po.contains(QStringLiteral("msgctxt \"%1|\"\nmsgid \"%2\"\nmsgstr \"%3\"").arg(pair.at(0), pair.at(1), pair.at(2))),
                     qPrintable(pair.at(1)));
        // Installed before the table is built, so that its headers are created in English.
        QVERIFY(OnlinePane::installTranslator("en"));
        OnlineTable table;
        QCOMPARE(table.itemModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ident"));
        QCOMPARE(table.itemModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
        // The translator serves the whole process, and other tests expect German texts such as the
        // header "Wert".
        QVERIFY(OnlinePane::installTranslator("de"));
    }
};

ZEB_TEST_CLASS(TestOnlineTable)
#include "tst_onlinetable.moc"
