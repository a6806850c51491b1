// The fieldbus module simulation: the field server's request table, the two
// tables built from the client's descriptions, the cyclic exchange and the
// values kept across a new download. Messages and exchange data come from
// a python3 struct peer that knows nothing of the C++ side.
#include "fieldbussimruntime.h"
#include "fieldbussimulationdata.h"
#include "fieldbustestsupport.h"
#include "iotableview.h"
#include "tableitemmodel.h"
#include "zebtest.h"

#include <QColor>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace FieldbusTest;

namespace {

constexpr int Description = FieldbusSimRuntime::DescriptionRegister;

// Kind 1 at the head of a unit gives columns in the fieldbus table, kind 2 a card on the board. In
// the items, 7 is a digital input, 8 a digital output, 11 an analog input and 12 an analog output;
// 9 and 10 carry both directions but show one cell, the input for 9 and the output for 10. 6 has
// no cell, and [5, "text"] names the channel before it.
QString module(int kind, const QString &name, const QString &items)
{
    // Name and items go in with one arg() call, so a "%1" inside either text is not replaced by
    // the next argument. They are pasted into the JSON unescaped and must bring their own valid
    // syntax.
    return QStringLiteral(R"({"kind": %1, "name": "%2", "items": [%3]})").arg(kind).arg(name, items);
}

// Describes the messages, each at its unit, then completes the configuration
// as the client does (0 first, 1 after).
void download(FieldbusSimRuntime &runtime, const QList<QPair<int, QString>> &modules)
{
    QStringList layouts;
    for (const auto &entry : modules)
        layouts << entry.second;
    // One peer run serves the whole list, and messages.at(i) belongs to modules.at(i).
    const QList<QByteArray> messages = describe(layouts);
    // A failed peer gives an empty list; the comparison leaves this function before at(i) would
    // run past its end.
    QCOMPARE(messages.size(), modules.size());
    QCOMPARE(configure(runtime, 0).status, 0);
    // The order of the list is the order of the writes, and the tables depend on it: it decides
    // the order of the columns and which module is the head of a unit.
    for (int i = 0; i < modules.size(); ++i)
        QCOMPARE(write(runtime, modules.at(i).first, Description, messages.at(i)).status, 0);
    QCOMPARE(configure(runtime, 1).status, 0);
}

} // namespace

// ---- the request table ------------------------------------------------------

class TestFieldbusRequests : public QObject
{
    Q_OBJECT

private slots:
    void startAndLog()
    {
        FieldbusSimRuntime runtime;
        // The tables exist only after start(); before it both pointers are null.
        QVERIFY(!runtime.boardTable());
        QVERIFY(!runtime.fieldbusTable());
        QSignalSpy log(&runtime, &FieldbusSimRuntime::appendLogFile);
        runtime.start();
        // The process id makes the server name differ between test programs running at the same
        // time.
        const QString name = QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(runtime.serverName(), name);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("FieldbusSimRuntime::start ") + name);
        TableItemModel *board = runtime.boardTable();
        TableItemModel *fieldbus = runtime.fieldbusTable();
        QVERIFY(board && fieldbus);
        // A second start() changes nothing: no further log line and the same table object, so
        // pointers taken earlier stay good.
        runtime.start();
        QCOMPARE(log.size(), 1);
        QCOMPARE(runtime.boardTable(), board);

        QCOMPARE(board->rowCount(), 0);
        QCOMPARE(board->columnCount(), 2);
        QCOMPARE(board->property("isBoard"), QVariant(true));
        QCOMPARE(board->property("editableColor").value<QColor>(), QColor(255, 255, 192));
        // The fieldbus table has its 32 rows from the start and gains only columns with a
        // download; the board has its 2 columns and gains rows.
        QCOMPARE(fieldbus->rowCount(), 32);
        QCOMPARE(fieldbus->columnCount(), 0);
        QCOMPARE(fieldbus->property("isFieldbus"), QVariant(true));
        QCOMPARE(fieldbus->property("editableColor").value<QColor>(), QColor(255, 255, 192));
        QCOMPARE(board->parent(), runtime.simulationData());
        QCOMPARE(fieldbus->parent(), runtime.simulationData());

        QSignalSpy changed(&runtime, &FieldbusSimRuntime::configChanged);
        runtime.slotConfigChanged();
        QCOMPARE(changed.size(), 1);
    }

    // Each row is one request to a runtime that has a single module at unit 1. Status 0 means
    // accepted, even when nothing happens, and 1 means the address was refused.
    void requests_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("readAddress");
        QTest::addColumn<int>("readCount");
        QTest::addColumn<int>("writeAddress");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        const int R = FieldbusSimRuntime::Request::Read;
        const int W = FieldbusSimRuntime::Request::Write;
        const int RW = FieldbusSimRuntime::Request::ReadWrite;
        // Two words, 1 and 2. The first is not zero, so if it reached the digital output of unit 1
        // the cell would turn true.
        const QByteArray some = QByteArray::fromHex("00010002");
        QTest::newRow("read 0 x 0") << R << 1 << 0 << 0 << 0 << QByteArray() << 0 << QByteArray();
        QTest::newRow("read 0xC000 x 3") << R << 1 << 0xC000 << 3 << 0 << QByteArray() << 0 << QByteArray(6, '\0');
        // Plain reads answer zeros at any address and unit: 125 registers give 250 bytes, although
        // counting on from 0xFFFF would leave the 16-bit range and unit 9 has no module.
        QTest::newRow("read 0xFFFF x 125") << R << 9 << 0xFFFF << 125 << 0 << QByteArray() << 0 << QByteArray(250, '\0');
        QTest::newRow("read 0xA100 x 1") << R << 1 << 0xA100 << 1 << 0 << QByteArray() << 0 << QByteArray(2, '\0');
        QTest::newRow("read negative count") << R << 1 << 0 << -5 << 0 << QByteArray() << 0 << QByteArray();
        // 0xB100 and 0xBE00 accept a write and drop it, while the addresses in the next rows
        // refuse theirs with status 1.
        QTest::newRow("write 0xB100") << W << 1 << 0 << 0 << 0xB100 << some << 0 << QByteArray();
        QTest::newRow("write 0xBE00") << W << 1 << 0 << 0 << 0xBE00 << some << 0 << QByteArray();
        QTest::newRow("write 0xA101") << W << 1 << 0 << 0 << 0xA101 << some << 1 << QByteArray();
        QTest::newRow("write 0") << W << 1 << 0 << 0 << 0 << some << 1 << QByteArray();
        QTest::newRow("write 0xC000") << W << 1 << 0 << 0 << 0xC000 << some << 1 << QByteArray();
        QTest::newRow("write 0xE800") << W << 1 << 0 << 0 << 0xE800 << some << 1 << QByteArray();
        // The data is a zero word, which at the configuration register would clear everything;
        // requests() then checks that the node is still there.
        QTest::newRow("write 0xB001") << W << 1 << 0 << 0 << 0xB001 << QByteArray(2, '\0') << 1 << QByteArray();
        // A combined request is taken only with 0xC000 for reading and 0xE800 for writing. One
        // register off on either side, or the two swapped, is refused as a whole and the output
        // cell stays as it was.
        QTest::newRow("read/write C001, E800") << RW << 1 << 0xC001 << 1 << 0xE800 << some << 1 << QByteArray();
        QTest::newRow("read/write C000, E801") << RW << 1 << 0xC000 << 1 << 0xE801 << some << 1 << QByteArray();
        QTest::newRow("read/write swapped") << RW << 1 << 0xE800 << 1 << 0xC000 << some << 1 << QByteArray();
        // A unit without a node: writes dropped, an empty answer, status 0.
        QTest::newRow("exchange, unit without node") << RW << 5 << 0xC000 << 4 << 0xE800 << some << 0 << QByteArray();
        // 40 registers are asked for, but the answer is the one word that unit 1 has to send: its
        // digital input, true, as 0001.
        QTest::newRow("exchange, unit 1") << RW << 1 << 0xC000 << 40 << 0xE800 << some << 0
                                          << QByteArray::fromHex("0001");
    }

    void requests()
    {
        QFETCH(int, kind);
        QFETCH(int, unit);
        QFETCH(int, readAddress);
        QFETCH(int, readCount);
        QFETCH(int, writeAddress);
        QFETCH(QByteArray, data);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);

        FieldbusSimRuntime runtime;
        runtime.start();
        // Unit 1: a module with a digital input (true) and a digital output.
        download(runtime, {{1, module(1, "M", "7, 8")}});
        // The input is set before the snapshots, so they hold the state that the request must
        // leave alone.
        runtime.fieldbusTable()->setData(0, 0, true, Qt::EditRole);
        const QString board = snapshot(runtime.boardTable());
        const QString fieldbus = snapshot(runtime.fieldbusTable());
        QSignalSpy changed(&runtime, &FieldbusSimRuntime::configChanged);

        FieldbusSimRuntime::Request request;
        request.kind = FieldbusSimRuntime::Request::Kind(kind);
        request.readAddress = readAddress;
        request.readCount = readCount;
        request.writeAddress = writeAddress;
        request.writeData = data;
        const FieldbusSimRuntime::Answer result = runtime.handleRequest(unit, request);
        QCOMPARE(result.status, status);
        QCOMPARE(result.data.toHex(), answer.toHex());

        // Only the exchange of unit 1 shows something: its output cell.
        if (kind == FieldbusSimRuntime::Request::ReadWrite && status == 0 && unit == 1) {
            // Row 1 is the digital output, code 8. The first word of the data, 0001, makes it
            // true.
            QCOMPARE(runtime.fieldbusTable()->data(1, 0, Qt::DisplayRole), QVariant(true));
        } else {
            QCOMPARE(snapshot(runtime.fieldbusTable()), fieldbus);
        }
        QCOMPARE(snapshot(runtime.boardTable()), board);
        // Even a refused or dropped write must leave the described modules in place, and none of
        // these requests may announce a new configuration.
        QCOMPARE(runtime.simulationData()->nodeCount(), 1);
        QCOMPARE(runtime.simulationData()->moduleCount(1), 1);
        QCOMPARE(changed.size(), 0);
    }

    // 0 directly followed by 1 leaves both tables empty.
    void clearThenComplete()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        download(runtime, {{1, module(1, "M", "7, 11")}, {2, module(2, "BASECARD", "7")}});
        TableItemModel *fieldbus = runtime.fieldbusTable();
        TableItemModel *board = runtime.boardTable();
        QCOMPARE(fieldbus->columnCount(), 1);
        // The module has two cells, for 7 and 11. The board also has two rows, but there one is
        // the title of the card and one its channel.
        QCOMPARE(fieldbus->property("maxRows"), QVariant(2));
        QCOMPARE(board->rowCount(), 2);

        QSignalSpy changed(&runtime, &FieldbusSimRuntime::configChanged);
        // Writing 0 empties both tables at once but sends no signal; configChanged comes with the
        // 1 that completes the configuration. Whoever listens to the signal alone does not hear of
        // the clear.
        QCOMPARE(configure(runtime, 0).status, 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(runtime.simulationData()->nodeCount(), 0);
        QCOMPARE(fieldbus->columnCount(), 0);
        QCOMPARE(board->rowCount(), 0);
        QCOMPARE(configure(runtime, 1).status, 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fieldbus->columnCount(), 0);
        QCOMPARE(fieldbus->rowCount(), 32);
        QCOMPARE(board->rowCount(), 0);
        QCOMPARE(board->columnCount(), 2);
        // maxRows must go back to 0 with the columns, as the panel hides rows by it.
        QCOMPARE(fieldbus->property("maxRows"), QVariant(0));
        // A missing first word reads as 0: clears.
        download(runtime, {{1, module(1, "M", "7")}});
        QCOMPARE(fieldbus->columnCount(), 1);
        QCOMPARE(write(runtime, 63, FieldbusSimRuntime::ConfigurationRegister, QByteArray("\x01", 1)).status, 0);
        QCOMPARE(fieldbus->columnCount(), 0);
        QCOMPARE(runtime.simulationData()->nodeCount(), 0);
    }
};

// ---- the two tables ---------------------------------------------------------

class TestFieldbusTables : public QObject
{
    Q_OBJECT

private slots:
    // Three cell channels and one code-6 channel: rows 0..2, then the rest
    // of the column as one cell of 29 rows.
    void fieldbusColumn()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        download(runtime, {{1, module(1, "DIGITAL IN 4", R"(7, [5, "S1"], 6, 11, 12)")}});
        TableItemModel *model = runtime.fieldbusTable();
        QCOMPARE(model->columnCount(), 1);
        // Only the first word of a name is translated, so "IN" keeps its capitals.
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Digital IN 4"));
        QCOMPARE(model->property("maxRows"), QVariant(3));
        // Row 0 is the digital input, false and editable; row 1 the analog input, empty and
        // editable; row 2 the analog output, empty and read-only. Code 6 takes no row, and the
        // name "S1" is not shown in this table.
        QCOMPARE(FieldbusTest::fieldbusColumn(model, 0), QStringLiteral("false e| e|"));
        // Digital cells are centred; analog cells carry no alignment at all.
        QCOMPARE(model->data(0, 0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(!model->data(1, 0, Qt::TextAlignmentRole).isValid());
        QCOMPARE(model->data(3, 0, TableItemModel::RowSpanRole), QVariant(29));
        // The rows covered by the span are checked too: none of them may take input, not just the
        // first one.
        for (int row = 3; row < 32; ++row)
            QVERIFY2(!model->isEditable(row, 0), qPrintable(QString::number(row)));
        for (int row = 0; row < 3; ++row)
            QVERIFY(!model->data(row, 0, TableItemModel::RowSpanRole).isValid());

        // The panel's table reads the same roles.
        IoTableView view;
        view.setIoModel(model, &runtime);
        // The view takes the span from the model and hides the rows from maxRows on, here from row
        // 3.
        QCOMPARE(view.rowSpan(3, 0), 29);
        QVERIFY(view.isRowHidden(3));
        QVERIFY(!view.isRowHidden(2));
    }

    void columns_data()
    {
        QTest::addColumn<QStringList>("modules"); // "unit:json"
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("maxRows");

        // Unit 4 is described before unit 3, so "B" comes first: the unit numbers do not sort the
        // columns. maxRows is the length of the longest column, 2 from "B".
        QTest::newRow("nodes in description order")
            << QStringList{"4:" + module(1, "B", "7, 7"), "3:" + module(1, "A", "8")}
            << QStringList{"B", "A"} << 2;
        // "Member" is described last but stands next to the head of its unit, ahead of "Other".
        // Its kind is 2; it still gets a column because the head has kind 1. Its five channels set
        // maxRows.
        QTest::newRow("two modules of one unit side by side")
            << QStringList{"3:" + module(1, "Head", "8"), "4:" + module(1, "Other", "7"),
                           "3:" + module(2, "Member", "7, 9, 10, 11, 12")}
            << QStringList{"Head", "Member", "Other"} << 5;
        // Unit 1 starts with kind 2, so the later kind 1 module gets no column either. Heads of
        // kind 3 and 0 show nothing. The board stays empty as well, since "Card" is not one of the
        // cards it knows.
        QTest::newRow("first module decides")
            << QStringList{"1:" + module(2, "Card", "7"), "1:" + module(1, "Late head", "7"),
                           "2:" + module(3, "Three", "7"), "5:" + module(0, "Zero", "7")}
            << QStringList{} << 0;
        // The column is there with its header although no channel of it has a cell, so maxRows is
        // 0.
        QTest::newRow("only code 6") << QStringList{"1:" + module(1, "Six", "6, 6")} << QStringList{"Six"} << 0;
        // 39 repeats and one more make 40 channels; the column is cut at the 32 rows of the table.
        QTest::newRow("more channels than rows")
            << QStringList{"1:" + module(1, "Big", QStringLiteral("7, ").repeated(39) + "7")}
            << QStringList{"Big"} << 32;
    }

    void columns()
    {
        QFETCH(QStringList, modules);
        QFETCH(QStringList, headers);
        QFETCH(int, maxRows);
        FieldbusSimRuntime runtime;
        runtime.start();
        QList<QPair<int, QString>> list;
        // Only the first colon separates the unit; the rest of the entry is JSON with colons of
        // its own.
        for (const QString &entry : modules)
            list << qMakePair(entry.section(':', 0, 0).toInt(), entry.section(':', 1));
        download(runtime, list);
        TableItemModel *model = runtime.fieldbusTable();
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(shown, headers);
        QCOMPARE(model->rowCount(), 32);
        QCOMPARE(model->property("maxRows"), QVariant(maxRows));
        QCOMPARE(runtime.boardTable()->rowCount(), 0);
    }

    void boardCards()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        // The order is mixed on purpose. The board puts base cards first, then slot A, then slot
        // B, whatever the order of the messages. Unit 4 has a name that is no known card and is
        // left out, unit 5 goes to the fieldbus table, and "BaseCard" at unit 6 matches in spite
        // of its case.
        download(runtime, {
            {1, module(2, "IOCARD B", R"(8, [5, "RELAIS 1"])")},
            {2, module(2, "BASECARD", R"(7, [5, "DIGITAL %d No. %d"], 6, [5, "none"], 8, [5, "OUTPUT 1"], 9, [5, "B"], 10, [5, "C"], 11, [5, "INPUT 2"], 12, [5, "A out"])")},
            {3, module(2, "IOCARD A", R"(11, [5, "COUNTER 1"])")},
            {4, module(2, "OTHER CARD", "7")},
            {5, module(1, "Coupler", "7")},
            {2, module(2, "second module", R"(7, [5, "more"], 13, 7)")},
            {6, module(2, "BaseCard", R"(12, [5, "second base"])")},
        });
        TableItemModel *model = runtime.boardTable();
        // The second module of unit 2 gets no title; its channel "more" continues the base card.
        // Its code 13 ends the description, so the 7 after it makes no row. B (code 9) is editable
        // and C (code 10) is not.
        QCOMPARE(FieldbusTest::boardRows(model),
                 QStringLiteral("Basiskarte=|"
                                "Digital %d No. %d=false e|Ausgang 1=false|B=false e|C=false|Eingang 2= e|A out=|more=false e|"
                                "Basiskarte=|second base=|"
                                "EA-Karte Steckplatz A=|Zähler-Eingang 1= e|"
                                "EA-Karte Steckplatz B=|Relais 1=false"));
        // The first base card takes row 0 for its title and rows 1 to 7 for its channels, so the
        // next title is in row 8. Each of the other cards has one channel, which puts their titles
        // two rows apart: 8, 10 and 12.
        for (int title : {0, 8, 10, 12}) {
            QCOMPARE(model->data(title, 0, TableItemModel::ColumnSpanRole), QVariant(2));
            for (int column = 0; column < 2; ++column) {
                QCOMPARE(model->data(title, column, Qt::BackgroundRole).value<QColor>(), QColor(Qt::gray));
                QVERIFY(!model->isEditable(title, column));
            }
        }
        QVERIFY(!model->data(1, 0, TableItemModel::ColumnSpanRole).isValid());
        QCOMPARE(model->data(1, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Only "Coupler" has kind 1, and cards never get a column.
        QCOMPARE(runtime.fieldbusTable()->columnCount(), 1);

        IoTableView view;
        view.setIoModel(model, &runtime);
        QCOMPARE(view.columnSpan(0, 0), 2);
        QCOMPARE(view.columnSpan(1, 0), 1);
    }

    // A download of the same modules keeps every typed value; a cell whose
    // name or position changed starts empty or false.
    void valuesKept_data()
    {
        QTest::addColumn<QString>("fieldbusModules");
        QTest::addColumn<QString>("boardChannels");
        QTest::addColumn<QString>("fieldbusColumn0");
        QTest::addColumn<QString>("board");

        // The same text as in the first download of valuesKept(), where row 0 gets "12.5" and row
        // 1 true.
        const QString same = module(1, "AI 2", "11, 7");
        const QString card = R"(7, [5, "DI 1"], 11, [5, "AI 1"])";
        QTest::newRow("same modules") << same << card << "12.5 e|true e"
                                      << "Basiskarte=|DI 1=true e|AI 1=7 e";
        // The column is recognised by the module's name: with a new name both of its cells start
        // afresh, while the board keeps its values.
        QTest::newRow("module renamed") << module(1, "AI 3", "11, 7") << card << " e|false e"
                                        << "Basiskarte=|DI 1=true e|AI 1=7 e";
        // Both names still exist, but each is now in the other's row. Name and position must both
        // match, so neither value is kept.
        QTest::newRow("board channels swapped") << same << R"(11, [5, "AI 1"], 7, [5, "DI 1"])"
                                                << "12.5 e|true e" << "Basiskarte=|AI 1= e|DI 1=false e";
        // Only the renamed channel loses its value; "AI 1" is still in its row and keeps the 7.
        QTest::newRow("channel renamed") << same << R"(7, [5, "DI 9"], 11, [5, "AI 1"])"
                                         << "12.5 e|true e" << "Basiskarte=|DI 9=false e|AI 1=7 e";
        // "First" pushes the known module to column 1. Column 0 now has another name and must not
        // take over the values typed there before.
        QTest::newRow("same name, other column")
            << module(1, "First", "7") + "\n" + same << card << "false e" << "Basiskarte=|DI 1=true e|AI 1=7 e";
    }

    void valuesKept()
    {
        QFETCH(QString, fieldbusModules);
        QFETCH(QString, boardChannels);
        QFETCH(QString, fieldbusColumn0);
        QFETCH(QString, board);

        FieldbusSimRuntime runtime;
        runtime.start();
        download(runtime, {{1, module(1, "AI 2", "11, 7")}, {2, module(2, "BASECARD", R"(7, [5, "DI 1"], 11, [5, "AI 1"])")}});
        // The pointers are used again after the second download: the models are emptied and filled
        // anew, not replaced.
        TableItemModel *fieldbus = runtime.fieldbusTable();
        TableItemModel *boardModel = runtime.boardTable();
        fieldbus->setData(0, 0, QStringLiteral("12.5"));
        fieldbus->setData(1, 0, true);
        boardModel->setData(1, 1, true);
        boardModel->setData(2, 1, QStringLiteral("7"));

        QList<QPair<int, QString>> modules;
        // All modules of the row go to unit 1, so a second one becomes a member next to the first.
        for (const QString &layout : fieldbusModules.split('\n'))
            modules << qMakePair(1, layout);
        modules << qMakePair(2, module(2, "BASECARD", boardChannels));
        download(runtime, modules);
        // The dump runs to maxRows of the whole table, which another column may set. Only as many
        // cells as the row expects are compared: "false e" has no "|", so just the first.
        QCOMPARE(FieldbusTest::fieldbusColumn(fieldbus, 0).section('|', 0, fieldbusColumn0.count('|')),
                 fieldbusColumn0);
        QCOMPARE(FieldbusTest::boardRows(boardModel), board);
    }

    // A clear that no completion followed (a load that failed half-way)
    // leaves no tables to save: the next download still gets the values
    // the user typed before.
    void clearedTwice()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        const QList<QPair<int, QString>> modules{{1, module(1, "M", "7, 11")},
                                                  {2, module(2, "BASECARD", R"(11, [5, "AI"])")}};
        download(runtime, modules);
        runtime.fieldbusTable()->setData(0, 0, true);
        runtime.fieldbusTable()->setData(1, 0, QStringLiteral("2.5"));
        runtime.boardTable()->setData(1, 1, 4.5);
        const QString fieldbus = snapshot(runtime.fieldbusTable());
        const QString board = snapshot(runtime.boardTable());
        // This clear and the one at the start of download() follow each other. The second finds
        // empty tables and must not replace the values saved by the first with nothing.
        QCOMPARE(configure(runtime, 0).status, 0);
        download(runtime, modules);
        // The snapshots compare headers, roles and maxRows as well as the values, so a table
        // rebuilt with a different shape fails too.
        QCOMPARE(snapshot(runtime.fieldbusTable()), fieldbus);
        QCOMPARE(snapshot(runtime.boardTable()), board);
    }

    // The client completes without clearing: the tables are built once,
    // with the values they had.
    void secondCompletion()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        download(runtime, {{1, module(1, "M", "7, 12")}, {2, module(2, "BASECARD", R"(11, [5, "AI"])")}});
        runtime.fieldbusTable()->setData(0, 0, true);
        runtime.boardTable()->setData(1, 1, 4.5);
        const QString fieldbus = snapshot(runtime.fieldbusTable());
        const QString board = snapshot(runtime.boardTable());
        QSignalSpy changed(&runtime, &FieldbusSimRuntime::configChanged);
        QCOMPARE(configure(runtime, 1).status, 0);
        // The signal is sent for a repeated completion as well, although nothing in the tables
        // differs.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(snapshot(runtime.fieldbusTable()), fieldbus);
        QCOMPARE(snapshot(runtime.boardTable()), board);
        // The cells are still the ones the values feed.
        exchange(runtime, 1, exchangeData("a:3"));
        // Row 1 is the analog output. A cell that looked right but was no longer tied to the
        // unit's values would miss this 3.
        QCOMPARE(runtime.fieldbusTable()->data(1, 0).toFloat(), 3.0f);
        QCOMPARE(decodeInputs("a", exchange(runtime, 2, QByteArray()).data), QStringLiteral("4.5"));
    }
};

// ---- the cyclic exchange ----------------------------------------------------

class TestFieldbusExchange : public QObject
{
    Q_OBJECT

private slots:
    // Two modules at one unit: their values are one list, the first
    // module's first; before the completion the inputs send 0.
    void oneListPerUnit()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        const QList<QByteArray> messages = describe({module(1, "Head", "7, 11, 8"), module(2, "Member", "9, 12, 10"),
                                                     module(1, "Unit 4", "7")});
        QCOMPARE(configure(runtime, 0).status, 0);
        // Unit 4 is described between the two modules of unit 3; its value must not end up in
        // their list.
        write(runtime, 3, Description, messages.at(0));
        write(runtime, 4, Description, messages.at(2));
        write(runtime, 3, Description, messages.at(1));
        // The input list is 7 and 11 of the head, then 9 and 10 of the member, so the types are
        // d,a,d,d. The values can be asked for before any cell exists, and the answer already has
        // its full length.
        QCOMPARE(decodeInputs("d,a,d,d", exchange(runtime, 3, QByteArray()).data), QStringLiteral("0,0,0,0"));
        QCOMPARE(configure(runtime, 1).status, 0);
        TableItemModel *model = runtime.fieldbusTable();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Head"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Member"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Unit 4"));

        model->setData(0, 0, true);
        model->setData(1, 0, 2.5);
        model->setData(0, 1, true);
        model->setData(0, 2, true);
        // Inputs: head 7, 11; member 9, 10 (10's input has no cell).
        const FieldbusSimRuntime::Answer answer =
            exchange(runtime, 3, exchangeData("d:1,d:0,a:-1.25,d:1"));
        QCOMPARE(answer.status, 0);
        QCOMPARE(decodeInputs("d,a,d,d", answer.data), QStringLiteral("1,2.5,1,0"));
        // Outputs: head 8, member 9 (no cell), 12, 10.
        QCOMPARE(model->data(2, 0), QVariant(true));
        // In the member's column 9 is row 0, 12 is row 1 and 10 is row 2. The output list has a
        // place for 9 too: without reading its word, the -1.25 would be taken from the wrong
        // bytes.
        QCOMPARE(model->data(1, 1).toFloat(), -1.25f);
        QCOMPARE(model->data(2, 1), QVariant(true));
        // A 0 was sent for code 9, yet the cell is still true: it belongs to the input, and the
        // output must not write into it.
        QCOMPARE(model->data(0, 1), QVariant(true));
        QCOMPARE(decodeInputs("d", exchange(runtime, 4, QByteArray()).data), QStringLiteral("1"));
    }

    void outputs_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("shown");

        // Module: 8 (digital out), 12 (analog out), 10 (digital out), 9
        // (its input is the cell; its output is read and dropped).
        QTest::newRow("0x0002 shows true") << exchangeData("d:2,a:1.5,d:65535,d:1") << "true|1.5|true|false e";
        QTest::newRow("zeros") << exchangeData("d:0,a:0,d:0,d:0") << "false|0|false|false e";
        // Only the first word is there. The outputs after it become 0 rather than keeping what
        // they showed.
        QTest::newRow("short: rest reads 0") << exchangeData("d:1") << "true|0|false|false e";
        // Four bytes are the word for 8 and the first half of the float. Half a float counts as
        // missing and gives 0, not a number made from two bytes.
        QTest::newRow("float cut") << exchangeData("d:1,a:7").left(4) << "true|0|false|false e";
        // Four values are used, d:0, a:-2, d:1 and the dropped d:1 for code 9; the word and the
        // float behind them are ignored.
        QTest::newRow("longer than the values") << exchangeData("d:0,a:-2,d:1,d:1,d:1,a:9") << "false|-2|true|false e";
        QTest::newRow("empty") << QByteArray() << "false|0|false|false e";
    }

    void outputs()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, shown);
        FieldbusSimRuntime runtime;
        runtime.start();
        download(runtime, {{1, module(1, "Out", "8, 12, 10, 9")}});
        TableItemModel *model = runtime.fieldbusTable();
        QCOMPARE(exchange(runtime, 1, data).status, 0);
        QCOMPARE(FieldbusTest::fieldbusColumn(model, 0), shown);
        // The cells hold a real float and bool, not text that merely looks the same in the dump.
        QCOMPARE(model->data(1, 0).userType(), int(QMetaType::Float));
        QCOMPARE(model->data(0, 0).userType(), int(QMetaType::Bool));
    }

    void inputs_data()
    {
        QTest::addColumn<QVariant>("digital");
        QTest::addColumn<QVariant>("analog");
        QTest::addColumn<QString>("sent");

        // An invalid QVariant leaves the cell as the download built it. The sent values are the
        // cells of 7 and 11, then a constant 0 for 10 and the 1 set for 9.
        QTest::newRow("as built") << QVariant() << QVariant() << "0,0,0,1";
        QTest::newRow("true, 2.5") << QVariant(true) << QVariant(2.5) << "1,2.5,0,1";
        QTest::newRow("number text") << QVariant(false) << QVariant("-3.25") << "0,-3.25,0,1";
        // An analog cell takes any text. What is no finite number is sent as 0, so the client
        // never gets a NaN or an infinity.
        QTest::newRow("text that is no number") << QVariant(true) << QVariant("warm") << "1,0,0,1";
        QTest::newRow("nan") << QVariant(true) << QVariant("nan") << "1,0,0,1";
        QTest::newRow("inf") << QVariant(true) << QVariant("-inf") << "1,0,0,1";
        // 1e99 is a valid double but beyond the largest float, about 3.4e38, and would turn into
        // an infinity when narrowed.
        QTest::newRow("beyond float") << QVariant(true) << QVariant("1e99") << "1,0,0,1";
        // A digital input sends the number itself: 5 goes out as 5 and is not reduced to 1.
        QTest::newRow("digital as number") << QVariant(5) << QVariant(1) << "5,1,0,1";
        QTest::newRow("digital text") << QVariant("x") << QVariant() << "0,0,0,1";
    }

    void inputs()
    {
        QFETCH(QVariant, digital);
        QFETCH(QVariant, analog);
        QFETCH(QString, sent);
        FieldbusSimRuntime runtime;
        runtime.start();
        // 7 and 11 are the cells under test, 10's input has no cell, 9's is true.
        download(runtime, {{1, module(1, "In", "7, 11, 10, 9")}});
        TableItemModel *model = runtime.fieldbusTable();
        if (digital.isValid())
            model->setData(0, 0, digital);
        if (analog.isValid())
            model->setData(1, 0, analog);
        // Row 3 is the input of code 9. Row 2 shows the output of code 10, whose input has no cell
        // to be set.
        model->setData(3, 0, true);
        const FieldbusSimRuntime::Answer answer = exchange(runtime, 1, QByteArray());
        QCOMPARE(answer.status, 0);
        // A digital value takes one 2-byte word and an analog one a 4-byte float, 10 bytes in all,
        // however odd the text in the cell is.
        QCOMPARE(answer.data.size(), 2 + 4 + 2 + 2);
        QCOMPARE(decodeInputs("d,a,d,d", answer.data), sent);
    }
};

// ---- names and their translation --------------------------------------------

class TestFieldbusNames : public QObject
{
    Q_OBJECT

private slots:
    void translateName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");

        QTest::newRow("IOCARD A") << "IOCARD A" << "EA-Karte Steckplatz A" << "I/O card slot A";
        // The keyword is found in any case, while the rest of the name stays as it was written,
        // here the small "b".
        QTest::newRow("lower case") << "iocard b" << "EA-Karte Steckplatz b" << "I/O card slot b";
        QTest::newRow("BASECARD") << "BASECARD" << "Basiskarte" << "Base card";
        QTest::newRow("first word only") << "DIGITAL %d No. %d" << "Digital %d No. %d" << "Digital %d No. %d";
        QTest::newRow("later words stay") << "INPUT DIGITAL 3" << "Eingang DIGITAL 3" << "Input DIGITAL 3";
        // Keywords are replaced wherever they stand within the first word, even two in a row
        // without a space.
        QTest::newRow("inside the word") << "DIGITALOUTPUT" << "DigitalAusgang" << "DigitalOutput";
        QTest::newRow("RELAIS") << "Relais 2" << "Relais 2" << "Relay 2";
        QTest::newRow("COUNTER") << "COUNTER 1" << "Zähler-Eingang 1" << "Counter input 1";
        // With a leading space the first word is empty, so nothing is translated.
        QTest::newRow("leading space") << " IOCARD" << " IOCARD" << " IOCARD";
        QTest::newRow("double space") << "OUTPUT  2" << "Ausgang  2" << "Output  2";
        QTest::newRow("empty") << "" << "" << "";
        // A "%1" in a name is plain text and must survive; it is not a place for an argument.
        QTest::newRow("other") << "Temp %1" << "Temp %1" << "Temp %1";
    }

    void translateName()
    {
        QFETCH(QString, name);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // Without a translator the result is the German source text.
        QCOMPARE(FieldbusSimulationData::translateName(name), german);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/SimRuntime/data/res/SimRuntime_en.qm")));
        QCoreApplication::installTranslator(&translator);
        const QString translated = FieldbusSimulationData::translateName(name);
        // Removed before the comparison, because a failing QCOMPARE returns at once and would skip
        // it.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated, english);
    }

    // The cards are found by their translated names in either language.
    void englishBoard()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/SimRuntime/data/res/SimRuntime_en.qm")));
        QCoreApplication::installTranslator(&translator);
        FieldbusSimRuntime runtime;
        runtime.start();
        // The base card is described last and has no channels: it still comes first and consists
        // of its title alone.
        download(runtime, {{1, module(2, "IOCARD A", R"(7, [5, "INPUT 1"])")}, {2, module(2, "BASECARD", "")}});
        // The names are translated while the tables are built, so the board stays English after
        // the translator is gone.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(FieldbusTest::boardRows(runtime.boardTable()),
                 QStringLiteral("Base card=|I/O card slot A=|Input 1=false e"));
    }
};

// ---- damaged and hostile descriptions ---------------------------------------

class TestFieldbusDamage : public QObject
{
    Q_OBJECT

private slots:
    void descriptions_data()
    {
        // A module count of 2 means the damaged message was accepted next to the head, 1 that it
        // was dropped as a whole. An empty warning means that none is expected.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("modules"); // of the unit, the head included
        QTest::addColumn<QString>("rows"); // board rows after the head's title
        QTest::addColumn<QString>("warning");

        // The number filled in is the code of the text that runs too far: 4 for a module name, 5
        // for a channel name.
        const QString cut = QStringLiteral("text of item %1 runs past the description, rest ignored");
        QTest::newRow("header only") << R"({"kind": 2})" << 2 << "" << "";
        // The header alone is 12 bytes and valid by itself. One byte less leaves 11, and the
        // message is not counted as a module.
        QTest::newRow("header cut") << R"({"kind": 2, "cut": 1})" << 1 << "" << "description of 11 bytes is shorter than its header, ignored";
        QTest::newRow("empty") << R"({"kind": 2, "cut": 12})" << 1 << "" << "description of 0 bytes is shorter than its header, ignored";
        // Channel 7 and its name were read before the damage and stay. The text claims 200 bytes
        // but has 2, and the 8 after it is no longer looked at.
        QTest::newRow("name past the end") << R"({"kind": 2, "items": [7, [5, "a"], ["badtext", 4, 200, "AB"], 8]})"
                                           << 2 << "a=false e" << cut.arg(4);
        QTest::newRow("channel name past the end") << R"({"kind": 2, "items": [7, ["badtext", 5, 65535, "xyz"], 8]})"
                                                   << 2 << "=false e" << cut.arg(5);
        // After the channel come code 5 and only one of the two bytes of its length, which counts
        // as a text running past the end.
        QTest::newRow("length word cut") << R"({"kind": 2, "items": [7, ["raw", "000500"]]})"
                                         << 2 << "=false e" << cut.arg(5);
        // One byte left over can't be an item code and is ignored without a warning.
        QTest::newRow("odd trailing byte") << R"({"kind": 2, "items": [8, ["raw", "00"]]})" << 2 << "=false" << "";
        // "odd" has three bytes and is padded to four. Only the pad byte is cut off, so the name
        // is complete and is used.
        QTest::newRow("pad byte missing at the end") << R"({"kind": 2, "items": [8, [5, "odd"]], "cut": 1})"
                                                     << 2 << "odd=false" << "";
        // An unknown code gives no length by which to step over it, so reading stops there without
        // a warning and the 8 is not reached.
        QTest::newRow("unknown code ends") << R"({"kind": 2, "items": [7, 13, 8, [5, "x"]]})" << 2 << "=false e" << "";
        QTest::newRow("code 0 ends") << R"({"kind": 2, "items": [0, 7]})" << 2 << "" << "";
        QTest::newRow("code 65535 ends") << R"({"kind": 2, "items": [11, 65535, 12]})" << 2 << "= e" << "";
        // The name has no channel to belong to and is dropped; it must not be saved up for the 7
        // that follows.
        QTest::newRow("channel name before any channel") << R"({"kind": 2, "items": [[5, "early"], 7]})"
                                                         << 2 << "=false e" << "";
        // Both names go to the 8, the channel directly before them, and the later one wins; the 7
        // stays without a name.
        QTest::newRow("names the last channel") << R"({"kind": 2, "items": [7, 8, [5, "a"], [5, "b"]]})"
                                                << 2 << "=false e|b=false" << "";
        // The length is 3, then come ff 41 fe and a pad byte. ff and fe can't occur in UTF-8, and
        // each becomes one replacement character around the "A".
        QTest::newRow("broken UTF-8") << R"({"kind": 2, "items": [8, ["raw", "00050003ff41fe00"]]})"
                                      << 2 << QString::fromUtf8("\xEF\xBF\xBD" "A\xEF\xBF\xBD=false") << "";
        QTest::newRow("percent signs") << R"({"kind": 2, "items": [7, [5, "%1%2"]]})" << 2 << "%1%2=false e" << "";
    }

    void descriptions()
    {
        QFETCH(QString, layout);
        QFETCH(int, modules);
        QFETCH(QString, rows);
        QFETCH(QString, warning);

        FieldbusSimRuntime runtime;
        runtime.start();
        // The first message is a sound base card, so the damaged one becomes its member and its
        // channels can be read off the board.
        const QList<QByteArray> messages = describe({module(2, "BASECARD", ""), layout});
        QCOMPARE(messages.size(), 2);
        QCOMPARE(configure(runtime, 0).status, 0);
        QCOMPARE(write(runtime, 7, Description, messages.at(0)).status, 0);
        // Must be set before the write that causes the message. The test also fails if the warning
        // does not come, so the text is checked in full.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable("### FieldbusSimulationData::addModule: unit 7: " + warning));
        // The client gets status 0 even for a description that is dropped; only the warning tells.
        QCOMPARE(write(runtime, 7, Description, messages.at(1)).status, 0);
        QCOMPARE(configure(runtime, 1).status, 0);
        QCOMPARE(runtime.simulationData()->moduleCount(7), modules);
        // The first row is the title of the base card, which is the same in each case.
        QCOMPARE(FieldbusTest::boardRows(runtime.boardTable()).section('|', 1), rows);
    }
};

// ---- random messages ---------------------------------------------------------

// 10,000 random messages of up to 300 bytes to random units and addresses
// (also run under valgrind memcheck): no crash, no read outside a message,
// and the tables keep their shape.
class TestFieldbusFuzz : public QObject
{
    Q_OBJECT

private slots:
    void randomMessages()
    {
        // Random descriptions cause masses of warnings, which are discarded until the loop is
        // done.
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        FieldbusSimRuntime runtime;
        runtime.start();
        QSignalSpy completed(&runtime, &FieldbusSimRuntime::configChanged);
        int mostColumns = 0;
        int mostBoardRows = 0;
        // The fixed seed gives the same messages in each run, so a failure can be repeated.
        QRandomGenerator random(59);
        // The description register stands here three times, so that modules pile up between two
        // clears. Each entry is chosen in one of ten messages; the other three are exchanges and
        // reads.
        const int addresses[] = {0xA100, 0xA100, 0xA100, 0xB000, 0xB100, 0xBE00, 0xC000};
        for (int i = 0; i < 10000; ++i) {
            QByteArray data(int(random.bounded(301)), Qt::Uninitialized);
            for (char &byte : data)
                byte = char(random.bounded(256));
            // Half the descriptions get a sound header and item codes, so
            // that the items are reached.
            if (random.bounded(2) && data.size() >= 12) {
                // Bytes 2 and 3 hold the kind, made 1 or 2 here, as other kinds show nothing in
                // the tables.
                data[2] = 0;
                data[3] = char(1 + random.bounded(2));
                int first = 12;
                if (data.size() >= 24 && random.bounded(2)) {
                    // The name item has exactly 12 bytes: code 4, length 8 and eight letters. The
                    // literal is split because "\x08" would otherwise swallow the following "BA"
                    // as hex digits, and the size is given because of the zero bytes.
                    data.replace(12, 12, QByteArray("\x00\x04\x00\x08" "BASECARD", 12));
                    first = 24;
                }
                // Codes are set 2 to 7 bytes apart with random bytes left between them, so items
                // meet both sensible and absurd lengths. The codes run from 4 to 13, which
                // includes the two text items and the unknown 13.
                for (int pos = first; pos + 1 < data.size(); pos += 2 + int(random.bounded(6))) {
                    data[pos] = 0;
                    data[pos + 1] = char(4 + random.bounded(10));
                }
            }
            // Seven of eight messages go to units 0 to 5, so that descriptions and exchanges meet
            // at the same unit. The others take any 32-bit value, negative ones included.
            const int unit = random.bounded(8) ? int(random.bounded(6)) : int(random.generate());
            FieldbusSimRuntime::Request request;
            const int pick = int(random.bounded(10));
            if (pick < 7) {
                request.kind = FieldbusSimRuntime::Request::Write;
                request.writeAddress = addresses[pick];
                // A random word would hardly ever be 0 or 1; this makes it a clear or a completion
                // with equal chance.
                if (request.writeAddress == 0xB000 && data.size() >= 2) {
                    data[0] = 0;
                    data[1] = char(random.bounded(2));
                }
            } else if (pick < 9) {
                request.kind = FieldbusSimRuntime::Request::ReadWrite;
                // Each address is the right one in at least seven of eight cases, so about three
                // quarters of the exchanges get through and the rest try a refusal.
                request.readAddress = random.bounded(8) ? 0xC000 : int(random.bounded(0x10000));
                request.writeAddress = random.bounded(8) ? 0xE800 : int(random.bounded(0x10000));
                request.readCount = int(random.bounded(126));
            } else {
                request.kind = FieldbusSimRuntime::Request::Read;
                request.readAddress = int(random.bounded(0x10000));
                // Up to 299 registers, so that reads on both sides of the limit of 125 occur.
                request.readCount = int(random.bounded(300));
            }
            // The message in a heap block of exactly its size, without the
            // terminating zero of a byte array: memcheck sees any read past it.
            const std::unique_ptr<char[]> exact(new char[size_t(qMax(1, data.size()))]);
            std::copy(data.cbegin(), data.cend(), exact.get());
            // fromRawData() copies nothing: the runtime reads the heap block itself, which
            // therefore has to live until handleRequest() has returned.
            request.writeData = QByteArray::fromRawData(exact.get(), data.size());
            const FieldbusSimRuntime::Answer answer = runtime.handleRequest(unit, request);
            // A read of more than 125 registers, and only that, is refused
            // as malformed.
            const bool tooLong = request.kind == FieldbusSimRuntime::Request::Read && request.readCount > 125;
            QVERIFY(tooLong ? answer.status == 3 : answer.status == 0 || answer.status == 1);
            if (request.kind == FieldbusSimRuntime::Request::Read)
                QCOMPARE(answer.data.size(), tooLong ? 0 : 2 * request.readCount);
            // Now and then a value is typed into the first column, so that later downloads have
            // something to keep.
            if (i % 50 == 0)
                runtime.fieldbusTable()->setData(int(random.bounded(32)), 0, QStringLiteral("1.5"));
            mostColumns = qMax(mostColumns, runtime.fieldbusTable()->columnCount());
            mostBoardRows = qMax(mostBoardRows, runtime.boardTable()->rowCount());
        }
        // A last completion, so that the shape is checked on tables just built, even if the loop
        // ended after a clear.
        configure(runtime, 1);
        qInstallMessageHandler(previous);
        QCOMPARE(runtime.fieldbusTable()->rowCount(), 32);
        QCOMPARE(runtime.boardTable()->columnCount(), 2);
        QVERIFY(runtime.fieldbusTable()->property("maxRows").toInt() <= 32);
        // The messages reached the tables, not only the header check.
        qInfo("%d completions, at most %d columns and %d board rows", int(completed.size()), mostColumns,
              mostBoardRows);
        // About 1000 of the 10,000 messages go to the configuration register and roughly half of
        // them complete, so some 500 are expected. The low limits only make sure that the loop did
        // not spend itself on refused messages.
        QVERIFY(completed.size() > 100);
        QVERIFY(mostColumns > 5);
        QVERIFY(mostBoardRows > 0);
    }
};

ZEB_TEST_CLASS(TestFieldbusRequests)
ZEB_TEST_CLASS(TestFieldbusTables)
ZEB_TEST_CLASS(TestFieldbusExchange)
ZEB_TEST_CLASS(TestFieldbusNames)
ZEB_TEST_CLASS(TestFieldbusDamage)
ZEB_TEST_CLASS(TestFieldbusFuzz)

#include "tst_fieldbus.moc"
