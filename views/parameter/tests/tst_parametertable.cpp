/*
 * Checks the parameter table from the filled rows to the stored values, the signals and the saved
 * column widths. Edits go through setData() on the item model, and the tests then compare the
 * cell, the block's own parameter and the number of dataChanged signals. Some tests call the slots
 * directly, others send the application's signals to show that the table listens there. Cells are
 * found by column name and parameter ident, so the tests don't rely on the order of the rows.
 */
#include "zebtest.h"

#include "paramfixture.h"
#include "parametertable.h"
#include "qoxsettings.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "standinapp.h"

#include "graphmodelblock.h"

#include <QHeaderView>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Reads from the model and not from the view, so the hidden Ident column can be read as well.
QString cell(ParameterTable &table, int row, const QString &column, int role = Qt::DisplayRole)
{
    return table.itemModel()->index(row, column).data(role).toString();
}

// Searches the Ident column from the top and gives -1 when no row has the ident.
int rowOf(ParameterTable &table, const QString &ident)
{
    for (int row = 0; row < table.itemModel()->rowCount(); ++row)
        if (cell(table, row, "Ident") == ident)
            return row;
    return -1;
}

} // namespace

class TestParameterTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Static, so the folder lasts until the program ends. The path applies to ini settings of
        // the user scope created from here on and keeps them out of the real user's files.
        static QTemporaryDir folder;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }

    void rows()
    {
        ParamProject p;
        ParameterTable table;
        QCOMPARE(table.objectName(), QString("ParameterTable"));
        table.slotSetModel(p.model.get());
        table.slotSetBlock(p.t);
        QoxStandardItemModel *m = table.itemModel();
        QStringList headers;
        // Pairs the internal column name with the visible header, as in "Value/Wert", so that a
        // change to either shows up.
        for (int c = 0; c < m->columnCount(); ++c)
            headers << m->columnName(c) + "/" + m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Ident/Ident", "Name/Name", "Value/Wert", "Range/Bereich"}));
        QVERIFY(table.isColumnHidden(0));
        QCOMPARE(m->rowCount(), p.t->parameter.count());
        const int mode = rowOf(table, "Mode");
        const int t1 = rowOf(table, "T1");
        QVERIFY(mode >= 0 && t1 >= 0);
        // An enumeration: choices, no range; a float: its range.
        const QVariantMap codes = m->index(mode, "Value").data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        QCOMPARE(codes, QoxTableViewItemDelegate::codeMap(p.t->parameter.value("Mode").range));
        // Without this check, two empty maps would satisfy the comparison above; the range of T1
        // is checked for content below for the same reason.
        QVERIFY(!codes.isEmpty());
        QCOMPARE(cell(table, mode, "Range"), QString());
        QCOMPARE(cell(table, t1, "Range"), p.t->parameter.value("T1").range);
        QVERIFY(!cell(table, t1, "Range").isEmpty());
        QVERIFY(m->index(t1, "Value").data(QoxTableViewItemDelegate::CodeMapRole).isNull());
        QVERIFY(m->index(t1, "Value").flags() & Qt::ItemIsEditable);
        QVERIFY(!(m->index(t1, "Name").flags() & Qt::ItemIsEditable));
        QVERIFY(!(m->index(t1, "Range").flags() & Qt::ItemIsEditable));

        // A block without parameters empties the table, which serves the
        // next block as before.
        table.slotSetBlock(p.e);
        QCOMPARE(m->rowCount(), 0);
        table.slotSetBlock(p.t2);
        // The spy starts after the table has been filled, so it counts the edit alone.
        QSignalSpy changed(&table, &ParameterTable::dataChanged);
        m->setData(m->index(rowOf(table, "T1"), "Value"), "3");
        QCOMPARE(p.t2->parameter.value("T1").value, QVariant(QString("3")));
        QCOMPARE(changed.count(), 1);
    }

    void floatEdits_data()
    {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing zero") << "T1" << "2.50" << "2.5";
        // The expected texts follow the general number format with six significant digits. 1234567
        // has the exponent 6, too large for six digits, and becomes 1.23457e+06; 0.0001 has the
        // exponent -4, the smallest still written without one.
        QTest::newRow("six digits") << "T1" << "1234567" << "1.23457e+06";
        QTest::newRow("small") << "T1" << "0.0001" << "0.0001";
        QTest::newRow("german comma") << "T1" << "2,5" << "2.5";
        // Text that is no number, the empty text included, is stored as 0 and doesn't leave the
        // old value in place.
        QTest::newRow("a word") << "T1" << "viel" << "0";
        QTest::newRow("empty") << "T1" << "" << "0";
        QTest::newRow("negative") << "T2" << "-12.000" << "-12";
        QTest::newRow("enum stored as typed") << "Mode" << "1" << "1";
    }
    void floatEdits()
    {
        QFETCH(QString, ident);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ParamProject p;
        ParameterTable table;
        table.slotSetModel(p.model.get());
        table.slotSetBlock(p.t);
        QSignalSpy changed(&table, &ParameterTable::dataChanged);
        const int row = rowOf(table, ident);
        table.itemModel()->setData(table.itemModel()->index(row, "Value"), typed);
        QCOMPARE(cell(table, row, "Value"), stored);
        // The block holds the normalized text as a string, the same text that the cell shows:
        // "2,5" typed gives "2.5" in both.
        QCOMPARE(p.t->parameter.value(ident).value, QVariant(stored));
        // One edit means one signal, even where the stored text differs from the typed one and the
        // cell has to be rewritten.
        QCOMPARE(changed.count(), 1);
        // The signal carries the table itself, which lets the table recognise an update that it
        // caused.
        QCOMPARE(changed.first().first().value<QObject *>(), &table);
    }

    // The table's own edits reach the application's bus; its own update
    // signal and a missing block leave it alone.
    void updatesAndTheBus()
    {
        ParamProject p;
        // The cast relies on the test program running with a StandInApp as its application object.
        auto *app = static_cast<StandInApp *>(qApp);
        ParameterTable table;
        emit app->setModel(p.model.get());
        QSignalSpy relayed(app, &StandInApp::dataChanged);
        table.slotSetBlock(p.t);
        const int t1 = rowOf(table, "T1");
        table.itemModel()->setData(table.itemModel()->index(t1, "Value"), "4");
        QCOMPARE(relayed.count(), 1);
        p.t->parameter.value("T1").value = "5";
        // An update that names the table as its sender has to be ignored, so the cell keeps "4";
        // the null sender below makes it read the block again and show "5".
        emit app->updateView(&table);
        QCOMPARE(cell(table, t1, "Value"), QString("4"));
        emit app->updateView(nullptr);
        QCOMPARE(cell(table, t1, "Value"), QString("5"));
        // A new model forgets the block: the next update empties the table.
        emit app->setModel(p.model.get());
        emit app->updateView(nullptr);
        QCOMPARE(table.itemModel()->rowCount(), 0);
        // The project ends with this function, so listeners on the application are told to let go
        // of it.
        emit app->setModel(nullptr);
    }

    void helpRequests()
    {
        ParamProject p;
        ParameterTable table;
        // High enough for the point (20, 300) to lie in the viewport below the last row, where a
        // click hits no cell.
        table.resize(400, 400);
        table.slotSetModel(p.model.get());
        QSignalSpy help(&table, &ParameterTable::setHelp);
        QSignalSpy parameter(&table, &ParameterTable::setParameter);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // No block: no help.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
        QCOMPARE(help.count(), 0);

        table.slotSetBlock(p.t);
        const int t1 = rowOf(table, "T1");
        // Making a cell current is enough to announce the parameter's name and its help. The ident
        // is the block type and the row, so row 2 of a type 69 block would give "69;2".
        table.setCurrentIndex(table.itemModel()->index(t1, "Value"));
        QCOMPARE(parameter.takeLast().first().toString(), cell(table, t1, "Name"));
        QCOMPARE(help.takeLast().first().toString(), QString("69;%1").arg(t1));
        help.clear();
        // Below the rows there is no index, so the row part becomes -1 while the block type stays.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
        QCOMPARE(help.takeLast().first().toString(), QString("69;-1"));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier,
                          table.visualRect(table.itemModel()->index(0, "Name")).center());
        // Compares the last request and not the count, as one click can ask through both the new
        // current cell and the press.
        QCOMPARE(help.last().first().toString(), QString("69;0"));
    }

    void windowSettingsSurviveANewTable()
    {
        // Starts from empty settings, so widths saved by earlier tests have no say.
        QoxSettings().clear();
        {
            // The first table is destroyed at the end of this block, so the width of 177 can reach
            // the second one through the stored settings alone.
            ParameterTable table;
            table.show();
            table.horizontalHeader()->resizeSection(1, 177);
        }
        ParameterTable again;
        again.show();
        QCOMPARE(again.horizontalHeader()->sectionSize(1), 177);
    }
};

ZEB_TEST_CLASS(TestParameterTable)
#include "tst_parametertable.moc"
