/*
 * Tests an item model that adds four things to the standard one: columns found by name, a check
 * box and a cell value that follow each other, a colour swatch beside a colour value, and numbered
 * cell states that set colours and editability. Each test builds its own model and puts items into
 * the cells it needs, as a cell without an item cannot be made checkable. Two tests attach a
 * QAbstractItemModelTester, which fails the test when the model's structure or signals become
 * inconsistent.
 */
#include "zebtest.h"

#include "qoxstandarditemmodel.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QPixmap>
#include <QSignalSpy>

class TestQoxStandardItemModel : public QObject
{
    Q_OBJECT

private slots:
    // Follows names through lookup, moving and removal of rows. An index looked up with an unknown
    // name is invalid, while item() with the same name still returns an item.
    void columnNames()
    {
        QoxStandardItemModel model(2, 4);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumnName(1, QStringLiteral("Value"));
        model.setColumnName(2, QStringLiteral("Unit"));
        // The model takes ownership of the items. Cells (1, 0) and those in columns 2 and 3 stay
        // without one.
        model.setItem(0, 1, new QStandardItem(QStringLiteral("v0")));
        model.setItem(1, 1, new QStandardItem(QStringLiteral("v1")));
        model.setItem(0, 0, new QStandardItem(QStringLiteral("name")));

        QCOMPARE(model.index(0, QStringLiteral("Value")).data().toString(), QStringLiteral("v0"));
        // Without a row: the last top-level row.
        QCOMPARE(model.index(QStringLiteral("Value")).data().toString(), QStringLiteral("v1"));
        // With a parent index as second argument the number is the column, and the row is again
        // the last one: row 1 of two.
        QCOMPARE(model.index(1, QModelIndex()).row(), 1);
        QCOMPARE(model.index(2, QModelIndex()).column(), 2);
        QVERIFY(!model.index(0, QStringLiteral("Missing")).isValid());
        QCOMPARE(model.item(0, QStringLiteral("Value"))->text(), QStringLiteral("v0"));
        // An unknown name falls back to column 0.
        QCOMPARE(model.item(0, QStringLiteral("Missing"))->text(), QStringLiteral("name"));
        QCOMPARE(model.columnName(2), QStringLiteral("Unit"));
        // A column that never got a name yields an empty string.
        QVERIFY(model.columnName(3).isEmpty());

        // A name moved to another column leads there; the old column keeps its name.
        model.setColumnName(3, QStringLiteral("Unit"));
        QCOMPARE(model.index(0, QStringLiteral("Unit")).column(), 3);
        QCOMPARE(model.columnName(2), QStringLiteral("Unit"));

        // Clearing the rows keeps the names.
        model.removeRows(0, model.rowCount());
        // With no rows left there is no last row to point to, so the index is invalid although the
        // name is still known.
        QCOMPARE(model.index(QStringLiteral("Value")).row(), -1);
        QVERIFY(!model.index(QStringLiteral("Value")).isValid());
        // The new row has two items, and the kept name leads to column 1 in it.
        model.appendRow(QList<QStandardItem *>{new QStandardItem, new QStandardItem});
        QCOMPARE(model.index(QStringLiteral("Value")).column(), 1);
    }

    // A default model has no rows, so both lookups without a row must give an invalid index, for a
    // named column as well as for a numbered one.
    void emptyModelHasNoLastRow()
    {
        QoxStandardItemModel model;
        model.setColumnName(0, QStringLiteral("Value"));
        QVERIFY(!model.index(QStringLiteral("Value"), QModelIndex()).isValid());
        QVERIFY(!model.index(0, QModelIndex()).isValid());
    }

    // Drives the link between check box and value from both ends: first through the item's check
    // state, then through setData() on the model.
    void checkMirrorsValue()
    {
        QoxStandardItemModel model(1, 2);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItem(0, 0, new QStandardItem);
        const QModelIndex cell = model.index(0, 0);
        QVERIFY(!model.checkable(cell));
        // No item in this cell: ignored.
        model.setCheckable(model.index(0, 1), true);
        QVERIFY(!model.checkable(model.index(0, 1)));
        // The ignored call must not have created an item either.
        QVERIFY(!model.item(0, 1));

        model.setCheckable(cell, true);
        QVERIFY(model.checkable(cell));

        // The user ticks the box: the value becomes the bool true.
        model.item(0, 0)->setCheckState(Qt::Checked);
        // The type is checked too, since toBool() would also accept a number or a text.
        QCOMPARE(model.data(cell, Qt::EditRole).type(), QVariant::Bool);
        QCOMPARE(model.data(cell, Qt::EditRole).toBool(), true);
        model.item(0, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(model.data(cell, Qt::EditRole), QVariant(false));

        // Writing the value ticks or clears the box.
        QVERIFY(model.setData(cell, true));
        QCOMPARE(model.data(cell, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(model.setData(cell, false));
        QCOMPARE(model.data(cell, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.data(cell, Qt::EditRole), QVariant(false));
    }

    void colourGetsSwatch()
    {
        QoxStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem);
        const QModelIndex cell = model.index(0, 0);
        const QColor red(255, 0, 0);
        // A colour written as the edit value also stores a 16 x 16 pixmap of it as decoration.
        model.setData(cell, red, Qt::EditRole);
        QCOMPARE(model.data(cell, Qt::EditRole).value<QColor>(), red);
        const QPixmap swatch = model.data(cell, Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(swatch.size(), QSize(16, 16));
        // Taken from the middle, so the check does not depend on how the edge is drawn.
        QCOMPARE(swatch.toImage().pixelColor(8, 8), red);

        // Any other role stores only that role.
        QoxStandardItemModel other(1, 1);
        other.setItem(0, 0, new QStandardItem);
        other.setData(other.index(0, 0), red, Qt::BackgroundRole);
        QVERIFY(!other.data(other.index(0, 0), Qt::DecorationRole).isValid());
        QCOMPARE(other.data(other.index(0, 0), Qt::BackgroundRole).value<QColor>(), red);
    }

    // The columns are the number given to setItemState(), the expected text and background colours
    // as 0xAARRGGBB, and whether the cell can be edited. State 3 hides text by drawing white on
    // white. State 7 expects the same as 0, so a number without a meaning of its own gives a plain
    // cell.
    void itemStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<uint>("text");
        QTest::addColumn<uint>("background");
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable") << 1 << 0xFF000000u << 0xFFFFFFC0u << true;
        QTest::newRow("greyed") << 2 << 0xFF808080u << 0xFFFFFFFFu << false;
        QTest::newRow("hidden") << 3 << 0xFFFFFFFFu << 0xFFFFFFFFu << false;
        QTest::newRow("plain") << 0 << 0xFF000000u << 0xFFFFFFFFu << false;
        QTest::newRow("other") << 7 << 0xFF000000u << 0xFFFFFFFFu << false;
    }

    void itemStates()
    {
        QFETCH(int, state);
        QFETCH(uint, text);
        QFETCH(uint, background);
        QFETCH(bool, editable);
        QoxStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem);
        const QModelIndex cell = model.index(0, 0);
        // Starts from grey text, so the state under test has to set its own values and not just
        // leave the old ones: for state 0 the text must go from 0xFF808080 back to 0xFF000000.
        model.setItemState(cell, 2);
        model.setItemState(cell, state);
        QCOMPARE(model.data(cell, Qt::ForegroundRole).value<QColor>().rgba(), text);
        QCOMPARE(model.data(cell, Qt::BackgroundRole).value<QColor>().rgba(), background);
        QCOMPARE(bool(model.flags(cell) & Qt::ItemIsEditable), editable);
    }
};

ZEB_TEST_CLASS(TestQoxStandardItemModel)
#include "tst_qoxstandarditemmodel.moc"
