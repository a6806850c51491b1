// The catalog tool on a small catalog that holds the edge cases of the build
// rules, on catalogs it must refuse and on those it keeps with a warning.

#include "catalogpeers.h"
#include "zebtest.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

// exitCode stays at -1 when the tool could not be started, crashed or ran into the time limit. The
// tests compare it with 0 or 1, so such a run counts neither as a good build nor as a proper
// refusal.
struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

// Runs the tool once with the catalog and the output directory as its two arguments and blocks
// until it has ended or 60 seconds are over. Nothing is asserted here, so each caller has to look
// at exitCode itself.
ToolRun runTool(const QString &catalog, const QString &outputDir)
{
    QProcess process;
    process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {catalog, outputDir});
    ToolRun run;
    // waitForFinished() is also false when the program could not be started. A crashed process has
    // no meaningful exit code, so the code is taken only after a normal exit.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    // The error output is read for a failed run as well, because the tests show it as the failure
    // message and compare its text.
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The texts written for a catalog file (en*: or text*: lines), as the tool
// lists them with --own-english or --own-german: what, German text, English text.
QList<QStringList> ownTexts(const QString &option, const QString &file)
{
    QProcess process;
    process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {option, file});
    QList<QStringList> entries;
    // A failed run gives the same empty list as a catalog without such texts. Callers must
    // therefore expect at least one entry somewhere, or they would pass without a working tool.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return entries;
    // Drops the first and the last character without looking at them, so it must get a field that
    // is wrapped on both sides: a quoted Zustand has nine characters, and mid(1, 7) leaves the
    // word.
    const auto unquote = [](const QString &t) { return t.mid(1, t.size() - 2); };
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        // A tab splits the line and empty fields count. Only lines of four fields are taken, and
        // the first of the four is dropped, so entry 0 is the what, 1 the German and 2 the English
        // text.
        if (fields.size() == 4)
            entries.append({fields.at(1), unquote(fields.at(2)), unquote(fields.at(3))});
    }
    return entries;
}

// The English texts written for a shipped catalog.
QList<QStringList> ownEnglish(const QString &name)
{
    // The path is built from the name alone: Calc gives Calc/BlocksCalc.catalog two levels above
    // the test directory. A catalog has to follow this pattern to be found.
    return ownTexts("--own-english", ZEB_TEST_DIR "/../../" + name + "/Blocks" + name + ".catalog");
}

// The sentence case test makes one data row of each name. A new catalog is not found by itself; it
// is checked only once its name stands here.
const QStringList kCatalogs = {"Calc", "Comm", "Contr", "Conv", "Device", "Device1", "Limit",
                               "Linear", "Logic", "Prog", "Select", "System", "Time", "Var"};

} // namespace

// initTestCase() builds the fixture catalog once, and the tests that follow only read its results
// through the helpers above them. Tests that run the tool on other catalogs use a temporary
// directory of their own, so that they cannot change the shared output.
class TestCatalogTool : public QObject
{
    Q_OBJECT

private:
    // Holds the tool's output for the fixture during the whole run; the directory goes away with
    // the test object.
    QTemporaryDir m_out;
    // Gets copies of the fixture's database and map in initTestCase(). Its checks mean nothing
    // before that.
    CatalogPeers m_peers{"BlocksFixtureText"};

    QString generated(const QString &name) const { return m_out.filePath(name); }

    // Reads the map file anew at each call: a compressed stream that holds one QVariantMap. A file
    // that cannot be opened gives an empty map, which then fails in the comparison of the calling
    // test.
    QVariantMap map()
    {
        QFile file(generated("BlocksFixture.dat"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QDataStream stream(qUncompress(file.readAll()));
        // Has to be set before the first read, because the encoding of variants depends on the
        // stream version. It must be the version the file was written with.
        stream.setVersion(QDataStream::Qt_4_8);
        QVariantMap top;
        stream >> top;
        return top;
    }

    // The index maps a block type, written as text, to a position in the list: "300" gives 2 in
    // the fixture. A type that is not in the index gives position 0 and so the first block, so ask
    // only for types the fixture has.
    QVariantMap block(const QString &type)
    {
        const QVariantMap top = map();
        return top.value("list").toList().value(top.value("index").toMap().value(type).toInt()).toMap();
    }

    // The generated routine's calls, in order.
    QList<QPair<QString, QString>> routineTexts()
    {
        QFile file(generated("BlocksFixture_retranslate.cpp"));
        file.open(QIODevice::ReadOnly);
        const QString source = QString::fromUtf8(file.readAll());
        QList<QPair<QString, QString>> texts;
        // Captures the text and the disambiguation of each call. Either string ends at the first
        // quotation mark and nothing is unescaped, so the fixture's texts must do without
        // quotation marks, and umlauts must stand in the source as themselves.
        const QRegularExpression call(QStringLiteral("texts << tr\\(\"([^\"]*)\", \"([^\"]*)\"\\);"));
        auto it = call.globalMatch(source);
        while (it.hasNext()) {
            const auto m = it.next();
            texts.append({m.captured(1), m.captured(2)});
        }
        return texts;
    }

    // Collects the lines the generated routine adds to the library list, with the German title put
    // in where the routine would put the translated one.
    QStringList routineListLines()
    {
        QFile file(generated("BlocksFixture_retranslate.cpp"));
        file.open(QIODevice::ReadOnly);
        QStringList lines;
        // The .arg(tr(...)) part is optional, so that plain lines such as END are matched too.
        const QRegularExpression line(
            QStringLiteral("list << QStringLiteral\\(\"([^\"]*)\"\\)(?:\\.arg\\(tr\\(\"([^\"]*)\"\\)\\))?;"));
        auto it = line.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const auto m = it.next();
            // An optional group that did not match is captured as an empty string. A line
            // "300|HIGH|%1" with the title Hoch becomes "300|HIGH|Hoch"; a line without a title is
            // taken as it is, since it has no place marker to fill.
            lines << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1).arg(m.captured(2)));
        }
        return lines;
    }

private slots:
    // Qt Test runs this before all other tests and skips them when it fails, so the later tests
    // can rely on the output being there.
    void initTestCase()
    {
        const ToolRun run = runTool(ZEB_TEST_DIR "/fixture.catalog", m_out.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // The peers read the tool's files as they would read a plug-in's.
        QVERIFY(QFile::copy(generated("BlocksFixture.sqlite"), m_peers.databaseFile()));
        // QFile::copy() does not overwrite and returns false for an existing target. The peers'
        // file names must therefore still be free at this point.
        QVERIFY(QFile::copy(generated("BlocksFixture.dat"), m_peers.mapFile()));
    }

    // Compares the whole sequence with text and disambiguation, not just the set of entries. The
    // position is part of the result, because the database refers to a text by its place in this
    // list.
    void textTableOrder()
    {
        // In a block the texts go parameters, inputs, outputs, while the database rows go inputs,
        // outputs, parameters. So x1 is text 15 but row 3, and seg is text 10 but row 9. The entry
        // "null" of aLower is an ordinary German text and not the NULL entry at place 0.
        const QList<QPair<QString, QString>> expected = {
            {"NULL", ""},
            // Byte order: ComPortSelect before CommByteOrder, upper before lower case; 10 after 9.
            {"Port Serial X_C3", "enum ComPortSelect 0=rs485_X_C3"},
            {"Port Serial X_C4", "enum ComPortSelect 1=rs485_X_C4"},
            {"Fließkomma.ABCD", "enum CommByteOrder 0=float1"},
            {"1", "enum SegCount 1=1"},
            {"9", "enum SegCount 9=9"},
            {"10", "enum SegCount 10=10"},
            {"null", "enum aLower 0=zero"},
            // Blocks by type (LOW 5 has no rows), then class, then position.
            {"", "parameter HIDDEN_ONE note"},
            {"Zustand", "signal HIDDEN_ONE state"},
            {"Segmente", "parameter HIGH seg"},
            {"Anordnung", "parameter HIGH order"},
            {"Faktor 1", "parameter HIGH a01"},
            {"Faktor 2", "parameter HIGH a02"},
            {"Faktor 3", "parameter HIGH a03"},
            {"Analog 1", "input HIGH x1"},
            {"Digital 1", "input HIGH d1"},
            {"Analog 2", "input HIGH x2"},
            {"Digital 2", "input HIGH d2"},
            {"Ausgang 1", "output HIGH y1"},
            {"Ausgang 2", "output HIGH y2"},
        };
        QCOMPARE(routineTexts(), expected);
        // The peers get the number of texts, 21 here with the leading NULL entry.
        m_peers.checkDatabase(expected.size());
    }

    // Ties the database to the generated routine: a row's TextIdent must be the place of its own
    // text in the routine's list. If one of the two were sorted differently, blocks would show the
    // texts of others.
    void textIdentsFollowTheRoutine()
    {
        const QList<QPair<QString, QString>> texts = routineTexts();
        // Each half of the query rebuilds the disambiguation from the row's columns in the form
        // the routine uses, so a result line looks like "4|enum SegCount 1=1".
        const QStringList rows = m_peers.sqlite(
            "SELECT TextIdent, 'enum ' || EnumName || ' ' || Value || '=' || ValueName FROM TableEnum UNION ALL"
            " SELECT TextIdent, DataClass || ' ' || Functionblock || ' ' || Name FROM TableMain ORDER BY 1");
        // Text 0, the NULL entry, belongs to no row. The fixture has 7 enum rows and 13 block
        // rows, 20 in all, against 21 texts.
        QCOMPARE(rows.size(), texts.size() - 1);
        // The part before the first bar is the index and the rest is the text to compare: "4|enum
        // SegCount 1=1" is looked up at place 4. The number must lie within the list, as at() does
        // not accept any other.
        for (const QString &row : rows)
            QCOMPARE(row.section('|', 1), texts.at(row.section('|', 0, 0).toInt()).second);
    }

    // Each row holds a query and the lines it must return, with the columns of a line joined by
    // bars and a NULL shown as nothing.
    void storageClasses_data()
    {
        CatalogPeers::addQueryColumns();
        // DISTINCT folds equal results, so the single line "integer" says that all values of this
        // enum are stored alike.
        QTest::newRow("numeric ValueName is an integer")
            << "SELECT DISTINCT typeof(ValueName) FROM TableEnum WHERE EnumName = 'SegCount'" << QStringList{"integer"};
        QTest::newRow("other ValueNames are text")
            << "SELECT DISTINCT typeof(ValueName) FROM TableEnum WHERE EnumName <> 'SegCount'" << QStringList{"text"};
        // Stored as numbers these values would lose their spelling, and 1.000 would come back as
        // 1.0. The typeof column shows that the text was kept.
        QTest::newRow("limits stay text as written")
            << "SELECT ValueDefault, typeof(ValueMin), ValueMin, ValueMax FROM TableMain WHERE Name = 'a01'"
            << QStringList{"1.000|text|-29999.0|999999.0"};
        QTest::newRow("hooks numbered per row")
            << "SELECT ActionFunc FROM TableMain WHERE Name GLOB 'a0*' ORDER BY Sort"
            << QStringList{"Init01", "Init02", "Init03"};
        // An empty string and NULL print alike, so the type is asked for and not the value.
        QTest::newRow("missing text is NULL")
            << "SELECT typeof(ToolText) FROM TableMain WHERE Name = 'note'" << QStringList{"null"};
        // Sorting by text would give 1, 10, 9.
        QTest::newRow("enum rows ascend by value")
            << "SELECT Value FROM TableEnum WHERE EnumName = 'SegCount' ORDER BY ID" << QStringList{"1", "9", "10"};
        // The types of the three are 300, 5 and 7. Order by type would begin with LOW, as the map
        // does.
        QTest::newRow("block rows in file order, not type order")
            << "SELECT Name FROM TableFunctionblock ORDER BY ID" << QStringList{"HIGH", "LOW", "HIDDEN_ONE"};
        QTest::newRow("signal flags")
            << "SELECT Visible, ShortText FROM TableMain WHERE Name = 'state'" << QStringList{"1|St"};
        // IDs: rows by block type, then inputs, outputs, parameters, signals,
        // whatever order the file lists the blocks and classes in.
        QTest::newRow("rows stored by type, then class, then position")
            << "SELECT ID, Functionblock, DataClass, Name FROM TableMain ORDER BY ID"
            << QStringList{"1|HIDDEN_ONE|parameter|note", "2|HIDDEN_ONE|signal|state", "3|HIGH|input|x1",
                           "4|HIGH|input|d1",         "5|HIGH|input|x2",          "6|HIGH|input|d2",
                           "7|HIGH|output|y1",        "8|HIGH|output|y2",         "9|HIGH|parameter|seg",
                           "10|HIGH|parameter|order", "11|HIGH|parameter|a01",    "12|HIGH|parameter|a02",
                           "13|HIGH|parameter|a03"};
        // The tree: ROOT, LIBRARY, every group, then the entries group by group.
        QTest::newRow("tree rows: groups before their entries")
            << "SELECT ID, coalesce(Name, Parent || '/' || Functionblock), Sort FROM TableLibrary ORDER BY ID"
            << QStringList{"1|ROOT|", "2|LIBRARY|", "3|FIRST|1", "4|SECOND|2", "5|EMPTY|3", "6|FIRST/HIGH|1",
                           "7|FIRST/LOW|2", "8|SECOND/LOW|1"};
    }

    // Runs the query of the current data row on the fixture's database.
    void storageClasses() { m_peers.checkQueryRow(); }

    // The routine's list has one line per group, one per block in it with type, name and title,
    // and an END that closes the group. The comparison covers the order and the nesting at once.
    void libraryList()
    {
        const QStringList expected = {
            "LIB|BlocksFixture||",
            "FIRST|Erste", "300|HIGH|Hoch", "5|LOW|Tief", "END",
            // A block in two groups has two lines; an empty group still has its line and END.
            "SECOND|Zweite", "5|LOW|Tief", "END",
            "EMPTY|Leer", "END",
        };
        QCOMPARE(routineListLines(), expected);
    }

    // The peers check the map as a whole first. The rest then looks at details of single blocks:
    // positions, number types, empty parts and the exact set of keys.
    void mapOrderAndTypes()
    {
        m_peers.checkMap();
        // A failed check inside checkMap() returns only from checkMap(). Without this test the
        // function would go on with a map already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        const QVariantMap top = map();
        // The positions follow the numeric type, 5, 7, 300. Sorted as text, 300 would come first.
        QCOMPARE(top.value("index").toMap(), (QVariantMap{{"5", 0}, {"7", 1}, {"300", 2}}));
        // A block without pins and parameters gives empty maps and lists here.
        const QVariantMap low = block("5");
        QVERIFY(low.value("PinCount").toMap().isEmpty());
        QVERIFY(low.value("Parameter").toMap().value("list").toList().isEmpty());
        QVERIFY(low.value("Parameter").toMap().value("index").toMap().isEmpty());
        const QVariantMap high = block("300");
        // x1 and x2 are the two float inputs, d1 and d2 the two bool inputs, y1 and y2 the float
        // outputs. A kind of pin that does not occur has no key, rather than a count of 0.
        QCOMPARE(high.value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 2}, {"InputFloat", 2}, {"OutputFloat", 2}}));
        // seg is the first parameter of its block, so it stands at position 0 of the list.
        const QVariantMap seg = high.value("Parameter").toMap().value("list").toList().at(0).toMap();
        const QVariantList values = seg.value("EnumMap").toList();
        QCOMPARE(values.size(), 3);
        for (const QVariant &v : values) {
            // The stored type is compared because a QVariant converts on reading: a number kept as
            // text would still give the right value in the check below.
            QCOMPARE(v.toMap().value("ValueName").type(), QVariant::LongLong);
            QCOMPARE(v.toMap().value("Value").type(), QVariant::LongLong);
        }
        QCOMPARE(values.at(2).toMap().value("ValueName").toLongLong(), 10);
        // Bool and float inputs share one numbering in the order of the file, so d1 stands between
        // x1 and x2.
        QCOMPARE(high.value("Input").toMap().value("index").toMap(),
                 (QVariantMap{{"x1", 0}, {"d1", 1}, {"x2", 2}, {"d2", 3}}));
        // No Count, no ID of the block row.
        QCOMPARE(high.keys(), (QStringList{"Input", "Name", "Output", "Parameter", "PinCount", "Signal", "ToolText",
                                           "Type"}));
    }

    // Looks for pieces of the .ts file as plain text, line breaks and indentation included. A
    // change in how the tool lays out the file breaks these checks even if the XML means the same.
    void englishCatalogue()
    {
        QFile file(generated("BlocksFixtureText_en.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString ts = QString::fromUtf8(file.readAll());
        // The NULL entry has to translate to itself, and it has no comment because its
        // disambiguation is empty.
        QVERIFY(ts.contains("<source>NULL</source>\n        <translation>NULL</translation>"));
        QVERIFY(ts.contains("<source>1</source>\n        <comment>enum SegCount 1=1</comment>\n"
                            "        <translation>one</translation>"));
        QVERIFY(ts.contains("<comment>input HIGH d2</comment>\n        <translation>Digital</translation>"));
        QVERIFY(ts.contains("<translation>Output 2</translation>"));
        // Marked untranslated; no entry for an empty text or a title without English.
        QVERIFY(!ts.contains("parameter HIGH a02"));
        // a02 and a03 differ only in that a03 has a translation. The check makes sure that the
        // absence of a02 does not come from a lack of all such entries.
        QVERIFY(ts.contains("parameter HIGH a03"));
        QVERIFY(!ts.contains("HIDDEN_ONE note"));
        QVERIFY(!ts.contains("<source>Versteckt</source>"));
        // A text that stays German has an empty entry without disambiguation,
        // so that lrelease keeps the disambiguations of its translated twins.
        QVERIFY(ts.contains("<source>Faktor 2</source>\n        <translation type=\"unfinished\"></translation>"));
        QVERIFY(ts.contains("<source>Leer</source>\n        <translation type=\"unfinished\"></translation>"));
        // Faktor 3 is translated, so it must not also have an entry marked unfinished.
        QVERIFY(!ts.contains("<source>Faktor 3</source>\n        <translation type"));
        QVERIFY(ts.contains("<source>Zweite</source>\n        <translation type=\"unfinished\"></translation>"));
        // The block LOW stands in two groups and so has two lines in the library list, but its
        // title must give a single entry.
        QCOMPARE(ts.count("<source>Tief</source>"), 1);
    }

    // One small catalog per fault under faults/: the build stops with the
    // file and the line at fault, and writes no routine.
    void refusedCatalogs_data()
    {
        // The name of a row is also the name of its file under faults/, so a new fault takes one
        // file and one row. The error column holds just a part of the message, while the line must
        // match exactly.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("group-twice") << 4 << "group G twice";
        QTest::newRow("not-utf8") << 4 << "not UTF-8";
        QTest::newRow("not-utf8-cut") << 3 << "not UTF-8";
        QTest::newRow("not-utf8-overlong") << 3 << "not UTF-8";
        QTest::newRow("nul-in-text") << 4 << "a NUL byte";
        QTest::newRow("count-not-a-number") << 4 << "count of ONE";
        QTest::newRow("count-zero") << 4 << "count of ONE";
        QTest::newRow("count-too-big") << 4 << "count of ONE";
        QTest::newRow("count-fraction") << 3 << "count of ONE";
        QTest::newRow("decimals-four") << 7 << "decimals of parameter ONE a";
        QTest::newRow("decimals-not-a-number") << 6 << "decimals of parameter ONE a";
        QTest::newRow("decimals-negative") << 6 << "decimals of parameter ONE a";
        QTest::newRow("valueoff-zero") << 7 << "valueoff of parameter ONE a";
        QTest::newRow("valueoff-word") << 6 << "valueoff of parameter ONE a";
        QTest::newRow("default-not-a-number") << 6 << "default of parameter ONE a is not a number";
        QTest::newRow("default-comma") << 7 << "default of parameter ONE a is not a number";
        QTest::newRow("min-not-a-number") << 7 << "min of parameter ONE a is not a number";
        QTest::newRow("max-nan") << 6 << "max of parameter ONE a is not a number";
        QTest::newRow("max-overflow") << 6 << "max of parameter ONE a is not a number";
        // The limits themselves belong to the range 0 to 10: 11 is refused here and -1 in the next
        // row. The kept catalogs show the exception for a parameter with an off value.
        QTest::newRow("default-above-max") << 7 << "default 11 of parameter ONE a is outside 0 to 10";
        QTest::newRow("default-below-min") << 8 << "default -1 of parameter ONE b is outside 0 to 10";
        QTest::newRow("default-off-value-without-valueoff") << 7 << "default -32000 of parameter ONE a is outside";
        QTest::newRow("min-above-max") << 7 << "max 0 of parameter ONE a is below its min 10";
        QTest::newRow("short-out-of-range") << 6 << "outside the range of a short";
        QTest::newRow("enum-default-not-a-number") << 8 << "default of parameter ONE a is not a number";
        QTest::newRow("row-unknown-block") << 7 << "unknown block TWO";
        QTest::newRow("row-unknown-block-beside") << 5 << "unknown block OEN";
        QTest::newRow("set-unknown-block") << 3 << "set both names unknown block TWO";
        QTest::newRow("bar-in-block-title") << 3 << "\"|\"";
        QTest::newRow("bar-in-group-title") << 3 << "\"|\"";
        QTest::newRow("bar-in-english-title") << 4 << "\"|\"";
        QTest::newRow("bar-in-english-group") << 4 << "\"|\"";
        QTest::newRow("english-twice") << 4 << "en: written twice";
        QTest::newRow("english-and-own-english") << 7 << "en*: written twice";
        QTest::newRow("english-twice-in-enum-value") << 5 << "en: written twice";
        QTest::newRow("key-twice-in-row") << 7 << "default: written twice";
        QTest::newRow("library-twice") << 4 << "a second library line";
        QTest::newRow("null-twice") << 4 << "a second null line";
        QTest::newRow("row-listed-twice") << 5 << "parameter: written twice";
        QTest::newRow("row-listed-twice-in-a-range") << 5 << "ONE: parameter a2 twice";
        QTest::newRow("row-without-line") << 5 << "no row line for output ONE y";
        QTest::newRow("row-in-two-lines") << 6 << "also matches";
        QTest::newRow("line-without-rows") << 6 << "matches no row";
        QTest::newRow("type-twice") << 4 << "type 1 twice";
        QTest::newRow("group-unknown-block") << 6 << "unknown block NONE";
        QTest::newRow("enum-twice") << 5 << "enum E twice";
        QTest::newRow("enum-value-twice") << 6 << "enum E has value 1 twice";
        QTest::newRow("unknown-enum") << 5 << "unknown enum Missing";
        QTest::newRow("pin-of-type-short") << 5 << "a pin is bool or float";
        QTest::newRow("unknown-key-on-a-later-line") << 5 << "unknown key colour";
        QTest::newRow("unknown-key-in-row") << 7 << "unknown key colour";
        QTest::newRow("value-list-wrong-length") << 7 << "default needs one value or one per row";
        QTest::newRow("number-without-range") << 7 << "%n without a numbered row";
        QTest::newRow("bad-range-on-a-later-line") << 5 << "bad range";
        QTest::newRow("untranslated-unknown-row") << 8 << "no row parameter ONE b";
        QTest::newRow("row-names-on-a-later-line") << 7 << "bad range";
        QTest::newRow("two-english-titles") << 6 << "two English texts";
        QTest::newRow("german-and-english-title") << 6 << "stays German here but is a translated title";
        QTest::newRow("text-and-own-text") << 7 << "text*: written twice";
        QTest::newRow("enumorder-unknown") << 6 << "enumorder names unknown enum F";
        QTest::newRow("enumorder-twice") << 7 << "enumorder names enum E twice";
        QTest::newRow("enumorder-incomplete") << 7 << "enumorder leaves out enum E";
        QTest::newRow("enumorder-second-line") << 6 << "a second enumorder line";
    }

    // Demands four things of a refusal: exit code 1, a message that starts with file and line, the
    // expected wording, and no generated routine.
    void refusedCatalogs()
    {
        QFETCH(int, line);
        QFETCH(QString, error);
        const QString file = ZEB_TEST_DIR "/faults/" + QString::fromLatin1(QTest::currentDataTag()) + ".catalog";
        // A missing file makes the tool fail with the same exit code. Checked first, a misspelt
        // row name shows as what it is.
        QVERIFY(QFile::exists(file));
        QTemporaryDir dir;
        const ToolRun run = runTool(file, dir.path());
        QCOMPARE(run.exitCode, 1);
        const QString where = QStringLiteral("%1: line %2: ").arg(file).arg(line);
        QVERIFY2(run.errors.startsWith(where), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        // The name is fixed, so this check fits only catalogs whose output files begin with
        // BlocksBad.
        QVERIFY(!QFile::exists(dir.filePath("BlocksBad_retranslate.cpp")));
    }

    // The container a project imports: written whole from a good catalog,
    // not at all from a refused one.
    void container_data()
    {
        // A catalog that breaks a rule and one that does not exist must end alike, with exit code
        // 1.
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("fixture") << ZEB_TEST_DIR "/fixture.catalog" << 0;
        QTest::newRow("refused") << ZEB_TEST_DIR "/faults/group-twice.catalog" << 1;
        QTest::newRow("missing") << ZEB_TEST_DIR "/faults/no-such.catalog" << 1;
    }

    // Starts the process itself, because runTool() passes just a catalog and a directory, and
    // --container needs an option and a target file.
    void container()
    {
        QFETCH(QString, catalog);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString target = dir.filePath("out.bin");
        QProcess process;
        process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {"--container", catalog, target});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), exitCode);
        QFile file(target);
        if (exitCode != 0) {
            QVERIFY(!file.exists());
            // Hidden files are listed too, so that a temporary file left beside the target would
            // be noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The length is given so that exactly the four bytes of the signature are compared.
        QVERIFY(bytes.startsWith(QByteArray("QCF\x01", 4)));
        // The names are searched anywhere in the raw bytes. This shows that each part is named in
        // the file, not that its content is right.
        for (const char *element : {"Library", "Map", "Database", "TextsGerman", "TextsEnglish", "ListGerman",
                                    "ListEnglish"})
            QVERIFY2(bytes.contains(element), element);
        // After a good run, too, nothing may be left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.bin"});
    }

    // Faults the catalogs' own data needs kept (files under kept/): the build
    // goes on, with a warning naming the file and the line where one is due.
    void keptCatalogs_data()
    {
        // As with the faults, the row's name is the file's name, here under kept/. An empty
        // warning demands silence, and the query shows what the database took over.
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("enum-default-not-a-value")
            << "line 10: warning: default 0 of parameter ONE restart is not a value of enum Restart"
            << "SELECT ValueDefault, EnumName FROM TableMain" << QStringList{"0|Restart"};
        // The default -32000 lies far below the minimum 0.1 and is accepted because the parameters
        // have an off value. Without one, the same default is refused, as a row of the refused
        // catalogs shows.
        QTest::newRow("off-value-default")
            << QString() << "SELECT Name, ValueDefault, ValueMin, ValueOff FROM TableMain ORDER BY Sort"
            << QStringList{"Tn1|-32000|0.1|1", "Tn2|-32000|0.1|1"};
        // The text table follows the named order, the IDs the file.
        QTest::newRow("enum-order")
            << QString() << "SELECT TextIdent, ID, EnumName, Value FROM TableEnum ORDER BY TextIdent"
            << QStringList{"1|4|Zeta|0", "2|1|alpha|0", "3|2|alpha|1", "4|3|Beta|0"};
        // The minimum is NULL here, and defaults such as 3 and -32768 come through unchanged.
        QTest::newRow("default-without-range")
            << QString() << "SELECT Name, ValueDefault, typeof(ValueMin) FROM TableMain ORDER BY Sort"
            << QStringList{"cfunc|3|null", "wfunc|-32768|null"};
    }

    // The build must succeed, say exactly what is expected and nothing more, and store the data as
    // the query shows.
    void keptCatalogs()
    {
        QFETCH(QString, warning);
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        const QString file = ZEB_TEST_DIR "/kept/" + QString::fromLatin1(QTest::currentDataTag()) + ".catalog";
        QTemporaryDir dir;
        const ToolRun run = runTool(file, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // The whole error output is compared, so a second warning fails the test as much as a
        // missing one.
        if (warning.isEmpty())
            QCOMPARE(run.errors, QString());
        else
            QCOMPARE(run.errors, QStringLiteral("%1: %2\n").arg(file, warning));
        // A separate set of peers keeps the database of the fixture untouched for the other tests.
        CatalogPeers peers("BlocksKeptText");
        QVERIFY(QFile::copy(dir.filePath("BlocksKept.sqlite"), peers.databaseFile()));
        QCOMPARE(peers.sqlite(sql), rows);
    }

    // German texts of ours are marked text*: and listed apart, with their English.
    void ownGerman()
    {
        // The German text has no English beside it, so its last field is the empty string left
        // when the two quotation marks are removed.
        QCOMPARE(ownTexts("--own-german", ZEB_TEST_DIR "/fixture.catalog"),
                 (QList<QStringList>{{"signal HIDDEN_ONE state", "Zustand", ""}}));
        QCOMPARE(ownTexts("--own-english", ZEB_TEST_DIR "/fixture.catalog"),
                 (QList<QStringList>{{"output HIGH y1", "Ausgang 1", "Output 1"},
                                     {"output HIGH y2", "Ausgang 2", "Output 2"}}));
    }

    // English texts of ours that said something else than the German.
    void ownEnglishWording_data()
    {
        // The middle column is the disambiguation that identifies one text in the catalog. It has
        // to be written just as the tool lists it, for instance "enum CommModeTrigger
        // 0=StaticLow".
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("english");
        QTest::newRow("Tg heating") << "Contr" << "parameter PLANT tg1" << "Equalising time Tg heating";
        QTest::newRow("Tg cooling") << "Contr" << "parameter PLANT tg2" << "Equalising time Tg cooling";
        QTest::newRow("maximum") << "Select" << "output EXTR Max" << "Maximum instantaneous input value";
        QTest::newRow("middle") << "Select" << "output EXTR Mid" << "Middle instantaneous input value";
        QTest::newRow("minimum") << "Select" << "output EXTR Min" << "Minimum instantaneous input value";
        QTest::newRow("number of the maximum")
            << "Select" << "output EXTR MaxNo" << "Number of the maximum instantaneous input value";
        QTest::newRow("borrow") << "Conv" << "output COUN borrow" << "Underflow counting down";
        QTest::newRow("borrow 2") << "Conv" << "output COUN2 borrow" << "Underflow counting down";
        QTest::newRow("disable") << "Conv" << "input MEAN disable" << "Suspend sampling";
        QTest::newRow("set point") << "Contr" << "enum ContrsSpfn 0=fix" << "Fixed set point / tracking controller";
        QTest::newRow("dead band low") << "Linear" << "parameter GAP low" << "Lower threshold";
        QTest::newRow("dead band high") << "Linear" << "parameter GAP high" << "Upper threshold";
        QTest::newRow("unit TCP") << "Comm" << "parameter M_DEVICE_TCP Ident" << "Unit ID";
        QTest::newRow("unit RTU") << "Comm" << "parameter PORT_RTU Ident" << "Unit ID";
        QTest::newRow("low level") << "Comm" << "enum CommModeTrigger 0=StaticLow" << "Low level";
        QTest::newRow("high level") << "Comm" << "enum CommModeTrigger 1=StaticHigh" << "High level";
    }

    void ownEnglishWording()
    {
        QFETCH(QString, catalog);
        QFETCH(QString, what);
        QFETCH(QString, english);
        // All matching entries are collected and compared with a list of one. A missing text, a
        // text listed twice and a failed tool run therefore all fail.
        QStringList found;
        for (const QStringList &entry : ownEnglish(catalog))
            if (entry.at(0) == what)
                found.append(entry.at(2));
        QCOMPARE(found, QStringList{english});
    }

    // Our English texts are in sentence case: a capital first letter, and no
    // capitalised word after it but names and symbols. A text that is the
    // German text itself (a protocol's function name) keeps its spelling.
    void ownEnglishSentenceCase_data()
    {
        QTest::addColumn<QString>("catalog");
        for (const QString &catalog : kCatalogs)
            QTest::newRow(qPrintable(catalog)) << catalog;
    }

    void ownEnglishSentenceCase()
    {
        QFETCH(QString, catalog);
        // Words that may keep their capital inside a text. A new proper name or symbol with a
        // small second letter has to be added here, or the first text that uses it fails.
        static const QSet<QString> names = {"Tg", "Tu", "Kp", "Xw", "PresetV", "Monday", "Friday", "Saturday",
                                            "Sun", "Sat"};
        // Digits and signs end a word, so "Tg1" is checked as "Tg".
        static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
        const QList<QStringList> entries = ownEnglish(catalog);
        QStringList wrong;
        for (const QStringList &entry : entries) {
            const QString &english = entry.at(2);
            if (english == entry.at(1))
                continue;
            auto it = word.globalMatch(english);
            bool first = true;
            while (it.hasNext()) {
                const QString w = it.next().captured();
                // Only a capital followed by a small letter counts, so abbreviations such as ID or
                // TCP and single letters pass without being listed.
                const bool capitalised = w.at(0).isUpper() && w.size() > 1 && w.at(1).isLower();
                // The first word is at fault if it begins small while the text itself begins with
                // a letter: "output 1" fails, "2nd value" passes because it begins with a digit.
                // For later words the capital is the fault, so "Lower Threshold" fails for its
                // second word.
                if (first ? w.at(0).isLower() && english.at(0).isLetter()
                          : capitalised && !names.contains(w))
                    wrong.append(entry.at(0) + ": " + english);
                first = false;
            }
        }
        // An empty list would pass the check below without a single text having been looked at,
        // for example after a failed tool run. System is exempt from having to list own texts.
        if (catalog != "System")
            QVERIFY(!entries.isEmpty());
        // All offending texts are gathered first, so that one run shows them together.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }
};

ZEB_TEST_CLASS(TestCatalogTool)
#include "tst_catalogtool.moc"
