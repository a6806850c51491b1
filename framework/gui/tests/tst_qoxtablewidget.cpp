/*
 * Tests a table widget with its own item class: default row heights, a column layout kept in the
 * settings, cells with a list of choices, and an indent in the first column. The tables save their
 * layout when they are destroyed, so initTestCase() redirects the settings before the first one is
 * built. Items come from cell(), which creates or replaces them where needed. A combo box exists
 * in a choice cell while that cell is current, and its selection and the item's text follow each
 * other.
 */
#include "zebtest.h"

#include "qoxsettings.h"
#include "qoxtablewidget.h"
#include "qoxtablewidgetitem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Returns the offset of the first dark pixel from the left edge of the area, not its x in the
// image, so cells of different columns can be compared. Returns -1 if the area has no dark pixel.
int leftmostDark(const QImage &image, const QRect &area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x - area.left();
    return -1;
}

} // namespace

class TestQoxTableWidget : public QObject
{
    Q_OBJECT

    QTemporaryDir config;

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        // Sends INI settings of the user scope to the temporary directory. QSettings objects that
        // already exist would keep their old path, so this has to come first.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    }

    // The default height goes to rows as they are added; rows already there keep theirs.
    void rowHeights()
    {
        QoxTableWidget table;
        QCOMPARE(table.rowHeightDefault(), 20);
        table.setColumnCount(2);
        table.setRowCount(3);
        QCOMPARE(table.rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(table.rowHeight(r), 20);
        table.setRowHeight(0, 33);
        table.setRowCount(2);
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.rowHeight(0), 33);
        QCOMPARE(table.rowHeight(1), 20);
        table.setRowHeightDefault(27);
        // Rows 2 and 3 are new and get 27, while row 1 stays at the 20 it was created with.
        table.setRowCount(4);
        QCOMPARE(table.rowHeight(1), 20);
        QCOMPARE(table.rowHeight(3), 27);
    }

    void columnLayoutIsKept()
    {
        // Builds the same nesting of object names twice, so both tables use the same settings key.
        // Name and column count are set after construction, and the layout has to be back once
        // build() returns, without a call of restoreState().
        const auto build = [](QWidget &main, QoxTableWidget *&table) {
            main.setObjectName(QStringLiteral("main"));
            auto *inner = new QWidget(&main);
            inner->setObjectName(QStringLiteral("w"));
            table = new QoxTableWidget(inner);
            table->setObjectName(QStringLiteral("t"));
            table->setColumnCount(3);
        };
        {
            QWidget main;
            QoxTableWidget *table = nullptr;
            build(main, table);
            table->horizontalHeader()->resizeSection(1, 177);
        } // the table saves its layout when it goes
        {
            QoxSettings settings;
            settings.beginGroup(QStringLiteral("WindowSettings"));
            // The key joins the object names from the window down to the table, main, w and t, so
            // renaming one of them loses the stored layout.
            QVERIFY(!settings.value(QStringLiteral("main-w-t-ColumnState")).toByteArray().isEmpty());
        }
        QWidget main;
        QoxTableWidget *table = nullptr;
        build(main, table);
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 177);

        // A value that is no header state leaves the layout alone.
        {
            QoxSettings settings;
            settings.setValue(QStringLiteral("WindowSettings/main-w-t-ColumnState"),
                              QByteArray("garbage"));
        }
        // Neither the stored 177 nor a width the table would choose itself, so a change made by
        // restoreState() would show.
        table->horizontalHeader()->resizeSection(1, 66);
        table->restoreState();
        QCOMPARE(table->horizontalHeader()->sectionSize(1), 66);
    }

    // Text and combo value are two views of one choice. Setting either one moves the other, as
    // long as it is in the list.
    void comboValues()
    {
        QoxTableWidget table;
        table.setColumnCount(2);
        table.setRowCount(2);
        QoxTableWidgetItem *item = table.cell(0, 1);
        // A second call returns the same item and does not create another one.
        QCOMPARE(table.cell(0, 1), item);
        item->addComboItem(QStringLiteral("A"), 1);
        item->addComboItem(QStringLiteral("B"), 2);
        // Adding a choice is enough to turn the cell into a combo cell, type 1000.
        QCOMPARE(item->cellType(), 1000);
        item->setText(QStringLiteral("B"));
        QCOMPARE(item->comboValue(), QVariant(2));
        item->setComboValue(1);
        QCOMPARE(item->text(), QStringLiteral("A"));
        // No entry has the value 3, so the text stays at A.
        item->setComboValue(3);
        QCOMPARE(item->text(), QStringLiteral("A"));
        item->setText(QStringLiteral("C"));
        // A text that is not in the list is kept, and its combo value is -1.
        QCOMPARE(item->comboValue(), QVariant(-1));

        // A plain item in the cell is replaced by one of ours.
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("plain")));
        QoxTableWidgetItem *replaced = table.cell(1, 0);
        QVERIFY(replaced);
        // The new item must really sit in the table and not just be returned.
        QCOMPARE(table.item(1, 0), replaced);
    }

    // Works on an item that belongs to no table. Type 0 is kept, while 5 ends up as the combo type
    // 1000, still without entries and so with the value -1.
    void typeChangesMakeComboCells()
    {
        QoxTableWidgetItem fresh;
        fresh.setType(0);
        QCOMPARE(fresh.cellType(), 0);
        fresh.setType(5);
        QCOMPARE(fresh.cellType(), 1000);
        QCOMPARE(fresh.comboValue(), QVariant(-1));
        fresh.addComboItem(QStringLiteral("x"), 9);
        // Drops the entry x with its value 9, so the same text no longer leads to a value.
        fresh.clearCombo();
        fresh.setText(QStringLiteral("x"));
        QCOMPARE(fresh.comboValue(), QVariant(-1));
    }

    void comboBoxOnlyInCurrentCell()
    {
        QoxTableWidget table;
        table.setColumnCount(2);
        table.setRowCount(3);
        QoxTableWidgetItem *item = table.cell(1, 1);
        item->addComboItem(QStringLiteral("Aus"), 0);
        item->addComboItem(QStringLiteral("Ein"), 1);
        item->setText(QStringLiteral("Ein"));
        table.cell(0, 0)->setText(QStringLiteral("x"));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        table.setCurrentCell(1, 1);
        auto *combo = qobject_cast<QComboBox *>(table.cellWidget(1, 1));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        // The selection comes from the item's text: Ein is the second entry.
        QCOMPARE(combo->currentIndex(), 1);
        // From here the link is checked both ways: the combo box changes the item, then the item
        // changes the open combo box.
        combo->setCurrentIndex(0);
        QCOMPARE(item->text(), QStringLiteral("Aus"));
        item->setComboValue(1);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(item->text(), QStringLiteral("Ein"));

        table.setCurrentCell(0, 0);
        // Leaving the cell removes the combo box, and the item keeps the last choice.
        QVERIFY(!table.cellWidget(1, 1));
        QCOMPARE(item->text(), QStringLiteral("Ein"));
        QVERIFY(!table.cellWidget(0, 0));
    }

    // The same text in four cells of equal width makes the offsets comparable. The margin is set
    // in both columns of row 1 but may move the text in column 0 alone.
    void firstColumnIndent()
    {
        QoxTableWidget table;
        table.setColumnCount(2);
        table.setRowCount(2);
        table.setShowGrid(false);
        table.horizontalHeader()->resizeSection(0, 100);
        table.horizontalHeader()->resizeSection(1, 100);
        table.resize(300, 150);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                table.cell(r, c)->setText(QStringLiteral("HH"));
        table.cell(1, 0)->setLeftMargin(12);
        table.cell(1, 1)->setLeftMargin(12);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The viewport is grabbed without the headers, so visualRect() gives positions that fit
        // the image directly.
        const QImage image = table.viewport()->grab().toImage();
        const auto rect = [&](int r, int c) {
            return table.visualRect(table.model()->index(r, c));
        };
        const int plain = leftmostDark(image, rect(0, 0));
        QVERIFY(plain >= 0);
        // The margin of 12 is added to the distance that text has from the cell edge anyway.
        QCOMPARE(leftmostDark(image, rect(1, 0)), plain + 12);
        QCOMPARE(leftmostDark(image, rect(1, 1)), leftmostDark(image, rect(0, 1)));
    }
};

ZEB_TEST_CLASS(TestQoxTableWidget)
#include "tst_qoxtablewidget.moc"
