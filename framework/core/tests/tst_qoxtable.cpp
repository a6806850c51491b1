/*
 * Checks a table whose rows are copies of a record template and may also be reached by name. Names
 * are kept apart from the rows, so clearing the table leaves them in place, and a name can then
 * point at a row that no longer exists. Failed lookups by index or name return one fallback record
 * that belongs to the table. Many reads go through qAsConst, which selects the const overloads.
 */
#include "qoxtable.h"
#include "zebtest.h"

#include <climits>

namespace {

QoxTableRecord recordOf(int first, int second)
{
    QoxTableRecord record;
    record.addField(QStringLiteral("first"), first);
    record.addField(QStringLiteral("second"), second);
    return record;
}

} // namespace

class TestQoxTable : public QObject
{
    Q_OBJECT

private slots:
    void construction_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<int>("expectedFields");
        QTest::newRow("2x3") << 2 << 3 << 2 << 3;
        QTest::newRow("empty") << 0 << 0 << 0 << 0;
        // A negative count is taken as 0 and leaves the other dimension alone.
        QTest::newRow("negative rows") << -1 << 4 << 0 << 4;
        QTest::newRow("negative fields") << 2 << -5 << 2 << 0;
    }

    // The field count is only stored: rows are copies of the (empty) template.
    void construction()
    {
        QFETCH(int, rows);
        QFETCH(int, fields);
        QFETCH(int, expectedRows);
        QFETCH(int, expectedFields);

        QoxTable table(rows, fields);
        QCOMPARE(table.rowCount(), expectedRows);
        QCOMPARE(table.fieldCount(), expectedFields);
        for (int row = 0; row < expectedRows; ++row)
            QCOMPARE(table[row].fieldCount(), 0);

        QoxTable created;
        QVERIFY(created.create(rows, fields));
        QCOMPARE(created.rowCount(), expectedRows);
        QCOMPARE(created.fieldCount(), expectedFields);

        QoxTable resized;
        resized.setRowCount(rows);
        QCOMPARE(resized.rowCount(), expectedRows);
        // addRows adds to the rows already there, so 2 becomes 4; a negative count adds nothing,
        // which keeps the total at 0.
        resized.addRows(rows);
        QCOMPARE(resized.rowCount(), 2 * expectedRows);
    }

    void rowsCopyTheTemplate()
    {
        QoxTable table;
        table.setRecordTemplate(recordOf(1, 2));
        table.setRowCount(3);
        QCOMPARE(table.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table[row].field(0).toInt(), 1);
            QCOMPARE(table[row][QStringLiteral("second")].toInt(), 2);
        }

        // The write must stay in row 0; rows sharing data with each other or with the template
        // would show 10 below.
        table[0][0] = 10;
        QCOMPARE(table[1].field(0).toInt(), 1);
        QCOMPARE(table[2].field(0).toInt(), 1);
        QCOMPARE(table.addRow().field(0).toInt(), 1);

        // The new template applies to rows made from now on, so rows 0 and 1 keep 10 and 1.
        table.setRecordTemplate(recordOf(5, 6));
        QCOMPARE(qAsConst(table)[0].field(0).toInt(), 10);
        QCOMPARE(qAsConst(table)[1].field(0).toInt(), 1);
        table.addRows(2);
        // Three rows from setRowCount, one from addRow and two from addRows make 6, so index 5 is
        // the last row and carries the new template's 6.
        QCOMPARE(table.rowCount(), 6);
        QCOMPARE(qAsConst(table)[5].field(1).toInt(), 6);

        // setRowCount starts over from the current template.
        table.setRowCount(1);
        QCOMPARE(qAsConst(table)[0].field(0).toInt(), 5);
    }

    void addRowReturnsTheNewRow()
    {
        QoxTable table;
        table.setRecordTemplate(recordOf(1, 2));
        // The reference leads to the stored row, not to a copy, so the 20 written through it is
        // found again by name.
        QoxTableRecord &row = table.addRow(QStringLiteral("r1"));
        row[1] = 20;
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.rowIndex(QStringLiteral("r1")), 0);
        QCOMPARE(qAsConst(table)[QStringLiteral("r1")].field(1).toInt(), 20);
        QCOMPARE(table.rowIndex(QStringLiteral("R1")), -1);

        table.addRow(QStringLiteral("r2"));
        QCOMPARE(table.rowIndex(QStringLiteral("r2")), 1);
        QCOMPARE(&table[QStringLiteral("r2")], &table[1]);
    }

    void namesSurviveClear()
    {
        QoxTable table;
        table.addRow(QStringLiteral("r1"));
        table.clear();
        QCOMPARE(table.rowCount(), 0);
        // The name still answers 0 although the table has no rows, so an index from rowIndex has
        // to be checked against rowCount.
        QCOMPARE(table.rowIndex(QStringLiteral("r1")), 0);
        // The old name resolves to row 0, which is out of range by now, and so ends at the same
        // fallback as index -1.
        QCOMPARE(&table[QStringLiteral("r1")], &table[-1]);
        QCOMPARE(&qAsConst(table)[QStringLiteral("r1")], &qAsConst(table)[-1]);
    }

    void rowNames()
    {
        QoxTable table(2, 0);
        // Rows 5 and -1 do not exist in this table of two. The calls return true all the same but
        // store no name, so only rowIndex shows whether a name was taken.
        QVERIFY(table.setRowName(5, QStringLiteral("n")));
        QVERIFY(table.setRowName(-1, QStringLiteral("n")));
        QCOMPARE(table.rowIndex(QStringLiteral("n")), -1);

        // A row can carry several names, but a name leads to one row: x moves from row 0 to row 1,
        // while y stays with row 0.
        QVERIFY(table.setRowName(0, QStringLiteral("x")));
        QVERIFY(table.setRowName(0, QStringLiteral("y")));
        QVERIFY(table.setRowName(1, QStringLiteral("x")));
        QCOMPARE(table.rowIndex(QStringLiteral("x")), 1);
        QCOMPARE(table.rowIndex(QStringLiteral("y")), 0);
        QCOMPARE(table.rowIndex(QStringLiteral("unknown")), -1);
    }

    void outOfRangeRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 2;
        QTest::newRow("INT_MIN") << INT_MIN;
        QTest::newRow("INT_MAX") << INT_MAX;
    }

    // The fallback record is handed out by reference, for both constnesses,
    // and a write through it stays with the table, not with any row.
    void outOfRangeRows()
    {
        QFETCH(int, row);
        QoxTable table;
        table.setRecordTemplate(recordOf(1, 2));
        table.setRowCount(2);

        QoxTableRecord &fallback = table[row];
        // The fallback has no fields even though the template has two; it is not made from the
        // template.
        QCOMPARE(fallback.fieldCount(), 0);
        QCOMPARE(&fallback, &table[QStringLiteral("unknown")]);
        QCOMPARE(&qAsConst(table)[row], &fallback);

        fallback.addField(QStringLiteral("written"), 1);
        // Another bad index shows the field just added, so the fallback is not reset between
        // lookups.
        QCOMPARE(table[-100].fieldCount(), 1);
        QCOMPARE(table[0].fieldCount(), 2);
        // New rows still come from the template with its two fields and not from the altered
        // fallback.
        QCOMPARE(table.addRow().fieldCount(), 2);
    }

    void copiesAreIndependent()
    {
        QoxTable original;
        original.setRecordTemplate(recordOf(1, 2));
        original.addRow(QStringLiteral("a"));
        QoxTable copy = original;
        // Writing a cell, adding a row and adding a name each touch a different part of the copy,
        // and none of them may show in the original.
        copy[0][0] = 9;
        copy.addRow(QStringLiteral("b"));
        QCOMPARE(qAsConst(original)[0].field(0).toInt(), 1);
        QCOMPARE(original.rowCount(), 1);
        QCOMPARE(original.rowIndex(QStringLiteral("b")), -1);
    }
};

ZEB_TEST_CLASS(TestQoxTable)
#include "tst_qoxtable.moc"
