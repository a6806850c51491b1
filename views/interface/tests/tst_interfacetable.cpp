/*
 * Drives InterfaceTable as a user and the application would and compares its cells with the
 * project's records. The Fixture holds a project and a shown table: drops go to the viewport,
 * typing goes through the item model, and a timer answers the context menu. rows() reads the cells
 * and records() the project's list, so checking both shows whether they still agree. A spy on
 * dataChanged tells edits from mere fills. Expected addresses come from python3, and the catalogue
 * is read through lconvert.
 */
#include "zebtest.h"

#include "graphmodelblock.h"
#include "interfacepane.h"
#include "interfacerecord.h"
#include "interfacetable.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "qoxstandarditemmodel.h"
#include "qoxtableviewitemdelegate.h"
#include "standinapp.h"
#include "testcatalog.h"
#include "viewdrop.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A project of one ACONST "c" shown in an interface table bound through the
// stand-in application's setModel.
struct Fixture
{
    // The members exist before this body runs, so the table is already connected when setModel is
    // emitted.
    Fixture()
    {
        TestCatalog::install(model);
        model.create();
        constant = addTestBlock(model, model.rootBlock(), 135, QStringLiteral("c"));
        emit static_cast<StandInApp *>(qApp)->setModel(&model);
        table.resize(500, 400);
        table.show();
        // The context menu tests take cell positions from the view, so the window has to be up
        // first.
        QTest::qWaitForWindowExposed(&table);
        changes.clear();
    }

    // The block tree's drag text of ACONST's parameter `key`.
    QString dragText(const QString &key) const
    {
        // The block's uuid and text go in front of the parameter line, whose six fields make eight
        // in all. The key becomes field 2 and the line's third field becomes field 4, the two that
        // the ident is built from. An unknown key gives an empty text, which the table ignores.
        for (const QString &line : model.parameterList(135, false)) {
            if (line.section(';', 0, 0) == key)
                return QStringLiteral("%1;%2;%3").arg(constant->uuid.toString(), constant->text, line);
        }
        return QString();
    }
    void drop(const QString &text) { dropText(table.viewport(), text); }
    // n values dropped: the first a float at 16000, each next one after it.
    void dropValues(int n)
    {
        for (int i = 0; i < n; ++i)
            drop(dragText("value"));
        // The drops announce changes of their own; a test should count only what it does
        // afterwards.
        changes.clear();
    }
    // Reads the stored value, so the DataType column gives "1" or "2" and not the word shown for
    // it.
    QString cell(int row, const QString &column) const
    {
        return table.itemModel()->index(row, column).data(Qt::EditRole).toString();
    }
    // What the user types into a cell: the delegate's write of the text.
    void type(int row, const QString &column, const QString &text)
    {
        // The write does not hold the table's m_writing guard, so onItemChanged() treats it as an
        // edit.
        table.itemModel()->setData(table.itemModel()->index(row, column), text);
    }
    // "address/hex/type" of each row, and the same from the records.
    QStringList rows() const
    {
        QStringList lines;
        for (int row = 0; row < table.itemModel()->rowCount(); ++row)
            lines << QStringLiteral("%1/%2/%3").arg(cell(row, "AddressDec"), cell(row, "AddressHex"),
                                                    cell(row, "DataType") == "2" ? "float" : "int");
        return lines;
    }
    // Hex digits come out in lower case here and in upper case in rows(): 16000 is 0x3e80 against
    // 0x3E80. The two lists compare equal only while no letter digits occur.
    QStringList records()
    {
        QStringList lines;
        for (const InterfaceRecord *r : model.interfaceList())
            lines << QStringLiteral("%1/0x%2/%3").arg(r->address).arg(r->address, 4, 16, QLatin1Char('0')).arg(r->dataType);
        return lines;
    }
    void selectRows(int first, int last)
    {
        // Runs from the hidden column 0 to column 4, so one row gives five selected cells.
        table.selectionModel()->select(QItemSelection(table.itemModel()->index(first, 0),
                                                      table.itemModel()->index(last, 4)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    // Opens the context menu over `row`; picks `pick` when offered. The
    // texts offered.
    QStringList contextMenu(int row, const QString &pick = QString())
    {
        QStringList offered;
        // Has to be queued before the event is sent: QMenu::exec() blocks, and the timer fires
        // inside the menu's own event loop.
        QTimer::singleShot(0, [&offered, pick] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                offered << action->text();
                if (action->text() == pick)
                    chosen = action;
            }
            // Closing ends the menu's loop, but exec() cannot return before this function does, so
            // the chosen action is still alive when triggered. Its slot has finished by the time
            // contextMenu() returns.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        // Column 2 is a visible one; the hidden column 0 has no rectangle to click in.
        const QPoint at = table.visualRect(table.itemModel()->index(row, 2)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table.viewport(), &event);
        return offered;
    }

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *constant = nullptr;
    InterfaceTable table;
    // Declared after the table, because the spy needs a finished object to attach to.
    QSignalSpy changes{&table, &InterfaceTable::dataChanged};
};

} // namespace

class TestInterfaceTable : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        Fixture f;
        QoxStandardItemModel *items = f.table.itemModel();
        QCOMPARE(items->columnCount(), 5);
        const QStringList names{"Ident", "AddressHex", "AddressDec", "DataType", "Name"};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(items->columnName(column), names.at(column));
        QVERIFY(f.table.isColumnHidden(0));
        QCOMPARE(f.table.verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(f.table.selectionMode(), QAbstractItemView::ContiguousSelection);
        QVERIFY(qobject_cast<QoxTableViewItemDelegate *>(f.table.itemDelegate()));
        // Cell states and the type choices are written row by row, so an empty table would have
        // nothing to check.
        f.dropValues(1);
        for (int column = 1; column < 5; ++column)
            QVERIFY(items->item(0, column)->isEditable());
        const QVariantMap choices = items->index(0, "DataType").data(QoxTableViewItemDelegate::CodeMapRole).toMap();
        QCOMPARE(choices, (QVariantMap{{"int", 1}, {"float", 2}}));
    }

    // Each drop follows the last row directly and takes its type.
    void dropsFollowTheLastRow()
    {
        Fixture f;
        const QString text = f.dragText("value");
        // Guards the test's own input: with any other number of fields the drops below would do
        // nothing.
        QCOMPARE(text.split(';').size(), 8);
        f.drop(text);
        QCOMPARE(f.rows(), QStringList{"16000/0x3E80/float"});
        QCOMPARE(f.model.interfaceList().first()->ident, f.constant->uuid.toString() + ".p#value.value");
        QCOMPARE(f.model.interfaceList().first()->name, text.section(';', 7, 7));
        QCOMPARE(f.cell(0, "Name"), text.section(';', 7, 7));
        f.drop(text); // the same value twice is allowed
        // The first float fills 16000 and 16001, so the second starts at 16002.
        QCOMPARE(f.rows(), (QStringList{"16000/0x3E80/float", "16002/0x3E82/float"}));
        QCOMPARE(f.changes.size(), 2);

        // With the last row turned into an int at 16010, the next drop has to follow at 16011 and
        // be an int as well.
        f.type(1, "DataType", "1");
        f.type(1, "AddressDec", "16010");
        f.drop(text);
        QCOMPARE(f.rows().last(), QStringLiteral("16011/0x3E8B/int"));
        QCOMPARE(f.records(), (QStringList{"16000/0x3e80/float", "16010/0x3e8a/int", "16011/0x3e8b/int"}));

        // Seven and nine fields add nothing.
        f.changes.clear();
        // Seven fields, then nine, then an empty text that splits into a single field.
        f.drop(text.section(';', 0, 6));
        f.drop(text + ";x");
        f.drop(QString());
        QCOMPARE(f.model.interfaceList().size(), 3);
        QCOMPARE(f.table.itemModel()->rowCount(), 3);
        QCOMPARE(f.changes.size(), 0);
    }

    // Typed addresses as python3 reads them: int(text, 16), int(text).
    void typedAddresses_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex 1F") << "AddressHex" << "1F";
        QTest::newRow("hex 0x1f") << "AddressHex" << "0x1f";
        QTest::newRow("hex blanks 0X3e80") << "AddressHex" << " 0X3e80 ";
        QTest::newRow("hex zz") << "AddressHex" << "zz";
        // Text that cannot be read, like this and "zz", has to end as address 0 on both sides.
        QTest::newRow("hex empty") << "AddressHex" << "";
        QTest::newRow("dec 31") << "AddressDec" << "31";
        QTest::newRow("dec abc") << "AddressDec" << "abc";
        QTest::newRow("dec 1e3") << "AddressDec" << "1e3";
        QTest::newRow("dec 65535") << "AddressDec" << "65535";
        // Above 65535 the address is kept as typed, and the hex form grows to five digits,
        // 0x11170.
        QTest::newRow("dec 70000") << "AddressDec" << "70000";
    }
    void typedAddresses()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        // Works out the expected cells apart from the table's code: strips blanks and a 0x prefix,
        // turns unreadable text into 0 and prints "31/0x001F" for both 31 and hex 1F.
        const QString script = QStringLiteral(
            "import sys\n"
            "t, base = sys.argv[1].strip(), int(sys.argv[2])\n"
            "if base == 16 and t[:2].lower() == '0x': t = t[2:]\n"
            "try: a = int(t, base)\n"
            "except ValueError: a = 0\n"
            "print('%d/0x%s' % (a, format(a, '04X')))\n");
        QProcess python;
        python.start(ZebTest::requireProgram("python3"),
                     {"-c", script, text, column == "AddressHex" ? "16" : "10"});
        QVERIFY(python.waitForFinished());
        const QString expected = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        // A script that failed prints nothing to standard output; without this check the
        // comparison below would blame the table.
        QVERIFY(!expected.isEmpty());

        Fixture f;
        // Two rows, so that the end of the test can show the edit left the other one alone.
        f.dropValues(2);
        f.type(1, column, text);
        QCOMPARE(f.rows().last(), expected + "/float");
        // Builds the same text from the record, since correct cells alone would not show that the
        // project got the address.
        QCOMPARE(QStringLiteral("%1/0x%2").arg(f.model.interfaceList().last()->address)
                     .arg(QString::number(f.model.interfaceList().last()->address, 16).toUpper().rightJustified(4, '0')),
                 expected);
        QVERIFY(f.changes.size() >= 1);
        // The first row stays as it was.
        QCOMPARE(f.rows().first(), QStringLiteral("16000/0x3E80/float"));
    }

    void namesAndTypes()
    {
        Fixture f;
        f.dropValues(2);
        // Blanks at both ends are dropped in the record and in the cell; the one between the words
        // stays.
        f.type(0, "Name", "  Druck oben  ");
        QCOMPARE(f.model.interfaceList().first()->name, QStringLiteral("Druck oben"));
        QCOMPARE(f.cell(0, "Name"), QStringLiteral("Druck oben"));
        QVERIFY(!f.changes.isEmpty());
        // Type 1 is int, anything else float; the next row does not move.
        f.type(0, "DataType", "1");
        QCOMPARE(f.model.interfaceList().first()->dataType, QStringLiteral("int"));
        // No choice has the code 7, which shows that only 1 leads to int.
        f.type(0, "DataType", "7");
        QCOMPARE(f.model.interfaceList().first()->dataType, QStringLiteral("float"));
        QCOMPARE(f.model.interfaceList().last()->address, 16002);
    }

    // What the context menu offers, and the two range adjustments.
    void adjustRanges()
    {
        Fixture f;
        f.dropValues(4);
        // Over an item without a selection: only removing.
        f.table.selectionModel()->clear();
        QCOMPARE(f.contextMenu(0), QStringList{"Löschen"});
        // A row selected counts its five cells.
        f.selectRows(0, 0);
        QCOMPARE(f.contextMenu(0), (QStringList{"Löschen", "Adressen anpassen", "Datentypen anpassen"}));

        const QStringList types{"int", "float", "int", "float"};
        // Sets int, float, int, float at 100, 110, 120 and 130, leaving gaps for the adjustment to
        // close.
        for (int row = 0; row < 4; ++row) {
            f.type(row, "DataType", types.at(row) == "int" ? "1" : "2");
            f.type(row, "AddressDec", QString::number(100 + 10 * row));
        }
        f.changes.clear();
        f.selectRows(0, 2);
        f.contextMenu(1, "Adressen anpassen");
        // From 100 the int takes one register and the float two, giving 100, 101 and 103. Row 3
        // lies outside the selection and stays at 130.
        QCOMPARE(f.rows(), (QStringList{"100/0x0064/int", "101/0x0065/float", "103/0x0067/int", "130/0x0082/float"}));
        QCOMPARE(f.records(), (QStringList{"100/0x0064/int", "101/0x0065/float", "103/0x0067/int", "130/0x0082/float"}));
        // The whole range counts as one change, because the rewriting of its cells is guarded.
        QCOMPARE(f.changes.size(), 1);

        f.type(1, "DataType", "2");
        f.type(2, "DataType", "1");
        f.type(3, "DataType", "1");
        f.type(1, "DataType", "2");
        f.changes.clear();
        f.selectRows(1, 3);
        // The menu opens over row 3, an int, yet the rows become float: the type comes from row 1,
        // the first selected. The addresses do not move.
        f.contextMenu(3, "Datentypen anpassen");
        QCOMPARE(f.rows(), (QStringList{"100/0x0064/int", "101/0x0065/float", "103/0x0067/float", "130/0x0082/float"}));
        QCOMPARE(f.records().last(), QStringLiteral("130/0x0082/float"));
        QCOMPARE(f.changes.size(), 1);
    }

    // Rows 2 to 5 go with their records, wherever the menu opened; the
    // Delete key removes nothing.
    void removeRange()
    {
        Fixture f;
        f.dropValues(6);
        // Numbered names show afterwards which records are left, as the six dropped values are
        // otherwise named alike.
        for (int row = 0; row < 6; ++row)
            f.type(row, "Name", QStringLiteral("n%1").arg(row + 1));
        f.changes.clear();
        f.selectRows(1, 4);
        QTest::keyClick(&f.table, Qt::Key_Delete);
        QCOMPARE(f.model.interfaceList().size(), 6);
        QCOMPARE(f.changes.size(), 0);

        // Opened over one row of the selection, the entry still removes all four.
        f.contextMenu(3, "Löschen");
        QCOMPARE(f.table.itemModel()->rowCount(), 2);
        QCOMPARE(f.model.interfaceList().size(), 2);
        QCOMPARE(f.model.interfaceList().at(0)->name, QStringLiteral("n1"));
        QCOMPARE(f.model.interfaceList().at(1)->name, QStringLiteral("n6"));
        // Checks the cell beside the record: if table and list had removed different rows, the two
        // would disagree here.
        QCOMPARE(f.cell(1, "Name"), QStringLiteral("n6"));
        QCOMPARE(f.changes.size(), 1);
    }

    // Making a row current is enough for the ident to be sent, once, which is what lets the tree
    // follow the table.
    void currentRowNamesItsValue()
    {
        Fixture f;
        f.dropValues(2);
        QSignalSpy selected(&f.table, &InterfaceTable::tableItemSelected);
        f.table.setCurrentIndex(f.table.itemModel()->index(1, 2));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), f.model.interfaceList().at(1)->ident);
    }

    // A fill is no edit; other views' changes refill, the table's own not.
    void fillsAndUpdates()
    {
        Fixture f;
        f.dropValues(1);
        // Written straight into the record with blanks around it. If the refill passed for an
        // edit, the name would come back trimmed and the spy would count a change.
        f.model.interfaceList().first()->name = QStringLiteral(" spaced ");
        emit static_cast<StandInApp *>(qApp)->updateView(qApp);
        QCOMPARE(f.cell(0, "Name"), QStringLiteral(" spaced "));
        QCOMPARE(f.model.interfaceList().first()->name, QStringLiteral(" spaced "));
        QCOMPARE(f.changes.size(), 0);
        f.model.interfaceList().first()->name = QStringLiteral("other");
        // Named as the sender itself, the table must skip the refill, so the cell keeps the old
        // name although the record has a new one.
        emit static_cast<StandInApp *>(qApp)->updateView(&f.table);
        QCOMPARE(f.cell(0, "Name"), QStringLiteral(" spaced "));
        // Without a model the table is empty and takes no drop.
        f.table.slotSetModel(nullptr);
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
        // The text is a valid value, so only the lack of a project can keep the row out.
        f.drop(f.dragText("value"));
        QCOMPARE(f.table.itemModel()->rowCount(), 0);
    }

    // Addresses the table stores whatever they are come back from the file.
    void typedAddressesSurviveSaveAndReopen()
    {
        QTemporaryDir dir;
        Fixture f;
        f.dropValues(3);
        // A negative address and one above 65535 are the cases a narrower or unsigned field in the
        // file would not bring back.
        f.type(0, "AddressDec", "-1");
        f.type(1, "AddressHex", "11170");
        f.type(2, "Name", "drei");
        const QStringList before = f.rows();
        QCOMPARE(before.mid(0, 2), (QStringList{"-1/0xFFFFFFFF/float", "70000/0x11170/float"}));
        const QString path = dir.filePath("p.qtf");
        QCOMPARE(f.model.write(path), 0);
        QVERIFY2(f.model.read(path) == 0, qPrintable(f.model.errorString()));
        // Sets the project again so that the rows are built from the records just read, not left
        // over from before the save.
        emit static_cast<StandInApp *>(qApp)->setModel(&f.model);
        QCOMPARE(f.rows(), before);
        QCOMPARE(f.cell(2, "Name"), QStringLiteral("drei"));
    }

    void englishCatalogue()
    {
        QProcess lconvert;
        // Turned into PO form, each entry becomes plain text in which context, source and
        // translation can be searched for together.
        lconvert.start(ZebTest::requireProgram("lconvert"), {"-of", "po", QStringLiteral(INTERFACEPANE_TS)});
        QVERIFY(lconvert.waitForFinished());
        const QString po = QString::fromUtf8(lconvert.readAllStandardOutput());
        const QList<QPair<QString, QString>> pairs{{"Ident", "Ident"},
                                                   {"Adresse", "Address"},
                                                   {"Datentyp", "Data type"},
                                                   {"Name", "Name"},
                                                   {"Löschen", "Remove"},
                                                   {"Adressen anpassen", "Adjust addresses"},
                                                   {"Datentypen anpassen", "Adjust data types"}};
        for (const auto &pair : pairs)
            QVERIFY2(po.contains(QStringLiteral("msgctxt \"InterfaceTable|\"\nmsgid \"%1\"\nmsgstr \"%2\"")
                                     .arg(pair.first, pair.second)),
                     qPrintable(pair.first));
        // Has to come before the table is made: the constructor reads its headers through tr() and
        // keeps the result.
        QVERIFY(InterfacePane::installTranslator("en"));
        InterfaceTable table;
        QCOMPARE(table.itemModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data type"));
        // Takes the English texts out again, so that nothing run later in this process sees them.
        QVERIFY(InterfacePane::installTranslator("de"));
    }
};

ZEB_TEST_CLASS(TestInterfaceTable)
#include "tst_interfacetable.moc"
