/*
 * Tests TableItemModel, a QStandardItemModel-like table whose cells can also carry a combo list or
 * user data. Each test builds a small CheckedModel, changes cells by row and column or by index,
 * and reads them back through the model's getters and roles. The combo and type tests are
 * data-driven: QtTest calls the function ending in _data first and then runs the test once per
 * row. The reported type number ties the parts together, since a combo list takes precedence over
 * user data, and user data over the type of the plain value.
 */
#include "tableitemmodel.h"
#include "zebtest.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QSignalSpy>

class TestTableItemModel : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void cellAccess();
    void editableFlag();
    void comboLists_data();
    void comboLists();
    void comboItemText_data();
    void comboItemText();
    void comboItemValue_data();
    void comboItemValue();
    void comboReset();
    void userCells();
    void type_data();
    void type();
    void outsideTheTable();
};

namespace {

// Every model of these tests runs under Qt's model checker.
struct CheckedModel
{
    // In QtTest mode a broken model rule is reported as a failure of the running test, so every
    // change a test makes is checked beyond its own comparisons.
    explicit CheckedModel(int rows = 2, int columns = 3)
        : model(rows, columns)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    // Declared before the tester, because members are built in this order and destroyed in
    // reverse: the tester gets a finished model and is gone before the model is.
    TableItemModel model;
    QAbstractItemModelTester tester;
};

} // namespace

void TestTableItemModel::shape()
{
    CheckedModel fixture(2, 4);
    TableItemModel &model = fixture.model;
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);

    model.setHorizontalHeaderLabels({"a", "b", "c", "d"});
    // Clearing the rows must keep the columns and their header labels; the label of column 3 is
    // read back to prove it.
    model.removeAllRows();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("d"));

    // The append calls return the index of the first new row or column, which equals the count
    // before the call: 0 on the empty table, then 3, and 4 for the columns.
    QCOMPARE(model.appendRows(3), 0);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.appendRows(2), 3);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.appendColumns(2), 4);
    QCOMPARE(model.columnCount(), 6);

    // Rows can be added while there are no columns, and adding them must not create one.
    CheckedModel empty(0, 0);
    QCOMPARE(empty.model.appendRows(3), 0);
    QCOMPARE(empty.model.rowCount(), 3);
    QCOMPARE(empty.model.columnCount(), 0);
}

void TestTableItemModel::cellAccess()
{
    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    // Holds borrowed pointers; the items belong to the model.
    QList<QStandardItem *> changed;
    connect(&model, &QStandardItemModel::itemChanged, this,
            [&changed](QStandardItem *item) { changed.append(item); });

    // The base class makes cell items on first access.
    QStandardItem *cell = model.item(1, 2);
    // The pointer is kept for the checks below: access by index and the change signal must both
    // hand out this same item, so writing a value must not replace it.
    QVERIFY(cell);
    QCOMPARE(model.item(model.index(1, 2)), cell);
    QCOMPARE(cell->row(), 1);
    QCOMPARE(cell->column(), 2);

    model.setData(1, 2, 42);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), cell);
    // Display and edit role share one value, so a write without a role is visible through both.
    QCOMPARE(model.data(1, 2, Qt::DisplayRole), QVariant(42));
    QCOMPARE(model.data(1, 2, Qt::EditRole), QVariant(42));

    model.setData(1, 2, 42); // no change, no signal
    QCOMPARE(changed.count(), 1);

    // With signals blocked the value still changes but the listener hears nothing. The text is
    // written under the display role and read under the edit role.
    model.blockSignals(true);
    model.setData(1, 2, QString("x"), Qt::DisplayRole);
    model.blockSignals(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.data(1, 2, Qt::EditRole).toString(), QString("x"));
}

void TestTableItemModel::editableFlag()
{
    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    QVERIFY(model.isEditable(0, 0));
    model.setEditable(0, 0, false);
    QVERIFY(!model.isEditable(0, 0));
    // Views ask flags() and not isEditable(), so both must agree.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.setEditable(model.index(0, 0), true);
    QVERIFY(model.isEditable(model.index(0, 0)));

    model.setEditableColor(QColor(255, 255, 200));
    // Read by name through Qt's property system, which needs the colour to be a property and not
    // just a setter.
    QCOMPARE(model.property("editableColor").value<QColor>(), QColor(255, 255, 200));
}

// An entry is "text~value". Without a tilde the value is the entry's position in the list, counted
// from 0.
void TestTableItemModel::comboLists_data()
{
    // The column names and types must match the QFETCH calls in comboLists().
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("text~value") << QStringList{"Display~0", "Button~1"}
                                << QStringList{"Display", "Button"} << QStringList{"0", "1"};
    QTest::newRow("no tilde: position") << QStringList{"x", "y", "z"}
                                        << QStringList{"x", "y", "z"}
                                        << QStringList{"0", "1", "2"};
    // The position counts every entry, also those with a value of their own: "c" gets 2 although
    // just one entry before it went without a tilde.
    QTest::newRow("mixed") << QStringList{"a", "b~9", "c"} << QStringList{"a", "b", "c"}
                           << QStringList{"0", "9", "2"};
    QTest::newRow("two tildes: third part dropped") << QStringList{"t~5~9"} << QStringList{"t"}
                                                   << QStringList{"5"};
    QTest::newRow("leading tilde: empty text") << QStringList{"~7"} << QStringList{""}
                                              << QStringList{"7"};
    // A tilde with nothing behind it gives an empty value; the position is not used instead.
    QTest::newRow("trailing tilde: empty value") << QStringList{"t~"} << QStringList{"t"}
                                                << QStringList{""};
    QTest::newRow("case kept") << QStringList{"Left~16777234"} << QStringList{"Left"}
                               << QStringList{"16777234"};
}

void TestTableItemModel::comboLists()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, values);

    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    // Set before the list, to show that attaching a list leaves the cell's value alone.
    model.setData(0, 1, 5);
    model.setComboItemList(0, 1, entries);
    const QModelIndex index = model.index(0, 1);
    QCOMPARE(model.comboItemList(index), texts);
    QCOMPARE(model.data(index, TableItemModel::ComboTextRole).toStringList(), texts);
    QCOMPARE(model.data(index, TableItemModel::ComboValueRole).toStringList(), values);
    QCOMPARE(model.data(0, 1), QVariant(5)); // value untouched
    QVERIFY(model.isCombo(index));
    // The int in the cell would give 2 by itself; the list turns the answer into 8.
    QCOMPARE(model.type(index), 8);
}

// Looks up the text that belongs to the cell's value. An unknown value or a missing list gives an
// empty string.
void TestTableItemModel::comboItemText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");

    QTest::newRow("int value") << QVariant(3) << QStringList{"one~1", "three~3"} << "three";
    // Value and entry are compared as text, so the int 3 and the string "3" find the same entry.
    QTest::newRow("string value") << QVariant("3") << QStringList{"one~1", "three~3"} << "three";
    QTest::newRow("absent value") << QVariant(4) << QStringList{"one~1", "three~3"} << "";
    QTest::newRow("duplicate values: first") << QVariant(1) << QStringList{"a~1", "b~1"} << "a";
    QTest::newRow("by position") << QVariant(2) << QStringList{"x", "y", "z"} << "z";
    // The whole value must match: 1 skips "a~10", which merely begins with it, and finds "b~1".
    QTest::newRow("whole string") << QVariant(1) << QStringList{"a~10", "b~1"} << "b";
    // A hit whose text is empty looks the same to the caller as no hit.
    QTest::newRow("empty key") << QVariant(0) << QStringList{"~0", "Left~16777234"} << "";
    QTest::newRow("key") << QVariant(16777234) << QStringList{"~0", "Left~16777234"} << "Left";
    QTest::newRow("no list") << QVariant(1) << QStringList() << "";
}

void TestTableItemModel::comboItemText()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, entries);
    QFETCH(QString, text);

    CheckedModel fixture;
    fixture.model.setData(1, 0, value);
    fixture.model.setComboItemList(1, 0, entries);
    QCOMPARE(fixture.model.comboItemText(fixture.model.index(1, 0)), text);
}

// The reverse lookup, from text to number. -1 means that the text is not offered.
void TestTableItemModel::comboItemValue_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("offered") << QStringList{"Display~0", "Button~1"} << "Button" << 1;
    QTest::newRow("not offered") << QStringList{"Display~0", "Button~1"} << "Knob" << -1;
    QTest::newRow("case-sensitive") << QStringList{"Display~0", "Button~1"} << "button" << -1;
    QTest::newRow("duplicate texts: first") << QStringList{"a~4", "a~5"} << "a" << 4;
    // The text is found but its value is no number, which gives 0 and so stays distinct from the
    // -1 of an unknown text.
    QTest::newRow("value not a number") << QStringList{"a~x"} << "a" << 0;
    QTest::newRow("empty value") << QStringList{"a~"} << "a" << 0;
    QTest::newRow("by position") << QStringList{"x", "y", "z"} << "y" << 1;
    QTest::newRow("no list") << QStringList() << "x" << -1;
}

void TestTableItemModel::comboItemValue()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(int, value);

    CheckedModel fixture;
    // The cell gets no value of its own: the result depends on the list and the given text.
    fixture.model.setComboItemList(0, 0, entries);
    QCOMPARE(fixture.model.comboItemValue(fixture.model.index(0, 0), text), value);
}

// Two ways lead back to a value cell, an empty list and the reset call. After either, the type
// follows the untouched int 7 again.
void TestTableItemModel::comboReset()
{
    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    model.setData(0, 0, 7);
    model.setComboItemList(0, 0, {"seven~7"});
    QCOMPARE(model.type(0, 0), 8);

    // An empty list makes it a value cell again.
    model.setComboItemList(0, 0, {});
    QVERIFY(!model.isCombo(model.index(0, 0)));
    QCOMPARE(model.type(0, 0), 2);

    model.setComboItemList(0, 0, {"seven~7"});
    model.resetComboItemList(0, 0);
    // After a reset the roles hold no data at all, rather than an empty list.
    QVERIFY(!model.data(0, 0, TableItemModel::ComboTextRole).isValid());
    QVERIFY(!model.data(0, 0, TableItemModel::ComboValueRole).isValid());
    QCOMPARE(model.data(0, 0), QVariant(7));
    QCOMPARE(model.type(0, 0), 2);
}

void TestTableItemModel::userCells()
{
    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    const QModelIndex index = model.index(1, 1);

    // One call fills both the shown text and the user role, as the two reads below confirm.
    model.setUserData(1, 1, "Auswahl");
    QVERIFY(model.isUser(index));
    QCOMPARE(model.type(index), 127);
    QCOMPARE(model.data(index).toString(), QString("Auswahl"));
    QCOMPARE(model.data(index, TableItemModel::UserDataRole).toString(), QString("Auswahl"));

    // The reset takes away the user role and leaves the shown text, so the type falls back to that
    // of a string, 10.
    model.resetUserData(index);
    QVERIFY(!model.isUser(index));
    QCOMPARE(model.data(index).toString(), QString("Auswahl"));
    QCOMPARE(model.type(index), 10);

    // An empty string still makes a user cell: it matters that user data is present, not what it
    // contains.
    model.setUserData(index, QString(""));
    QVERIFY(model.isUser(index));
    QCOMPARE(model.type(index), 127);
    QCOMPARE(model.data(index).toString(), QString());

    QSignalSpy clicked(&model, &TableItemModel::userButtonClicked);
    // Called directly in place of a button in a view; the signal must pass on the index of the
    // cell.
    model.slotUserButtonClicked(index);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toModelIndex(), QModelIndex(index));
}

// The numbers are written out instead of taken from QMetaType, so a shift in what type() reports
// makes the test fail.
void TestTableItemModel::type_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");

    QTest::newRow("empty") << QVariant() << 0;
    QTest::newRow("bool") << QVariant(true) << 1;
    QTest::newRow("int") << QVariant(12) << 2;
    QTest::newRow("double") << QVariant(1.5) << 6;
    QTest::newRow("string") << QVariant("text") << 10;
    // A cell with an empty string is not an empty cell: it reports 10, not 0.
    QTest::newRow("empty string") << QVariant(QString("")) << 10;
    QTest::newRow("rectangle") << QVariant(QRect(1, 2, 3, 4)) << 19;
    QTest::newRow("font") << QVariant(QFont("DejaVu Sans")) << 64;
    QTest::newRow("colour") << QVariant(QColor(Qt::red)) << 67;
    QTest::newRow("float: old numbering") << QVariant(1.5f) << 135;
}

void TestTableItemModel::type()
{
    QFETCH(QVariant, value);
    QFETCH(int, type);

    CheckedModel fixture;
    TableItemModel &model = fixture.model;
    // For the "empty" row the cell is left untouched, so that type() sees one that was never
    // written.
    if (value.isValid())
        model.setData(0, 2, value);
    QCOMPARE(model.type(0, 2), type);

    // Combo is tested first, then user; both on one cell report combo.
    model.setUserData(0, 2, "u");
    QCOMPARE(model.type(0, 2), 127);
    model.setComboItemList(0, 2, {"a", "b"});
    QCOMPARE(model.type(0, 2), 8);
}

// Calls with a position outside the table must do nothing: no crash, no signal, and no growth of
// the table, which QStandardItemModel::setItem would cause.
void TestTableItemModel::outsideTheTable()
{
    CheckedModel fixture(2, 3);
    TableItemModel &model = fixture.model;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Valid are rows 0 to 1 and columns 0 to 2. The pairs go one below and one past each limit,
    // and the last is outside in both directions.
    const QList<QPair<int, int>> cells{{-1, 0}, {0, -1}, {2, 0}, {0, 3}, {5, 5}};
    for (const auto &cell : cells) {
        const int row = cell.first;
        const int column = cell.second;
        // index() gives an invalid index for these positions, so the calls that take an index are
        // tested with that.
        const QModelIndex index = model.index(row, column);
        QVERIFY(!model.item(row, column));
        QVERIFY(!model.data(row, column).isValid());
        model.setData(row, column, 1);
        model.setEditable(row, column, true);
        // Still false after setEditable(true): a cell that does not exist can't become editable.
        QVERIFY(!model.isEditable(row, column));
        model.setComboItemList(row, column, {"a~1"});
        model.resetComboItemList(row, column);
        QVERIFY(model.comboItemList(index).isEmpty());
        QCOMPARE(model.comboItemText(index), QString());
        QCOMPARE(model.comboItemValue(index, "a"), -1);
        QVERIFY(!model.isCombo(index));
        model.setUserData(row, column, "u");
        model.resetUserData(row, column);
        QVERIFY(!model.isUser(index));
        QCOMPARE(model.type(row, column), 0);
    }
    // Checked after the loop, so one stray signal or added row from any of the calls above is
    // enough to fail.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
}

ZEB_TEST_CLASS(TestTableItemModel)
#include "tst_tableitemmodel.moc"
