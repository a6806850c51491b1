/*
 * Checks that the forms in which a description plug-in carries its catalog agree: the SQLite
 * database, the compressed map and the English catalogue. load() takes the three from the plug-in
 * and writes them to files, which must happen before any check that reads them through sqlite3 or
 * Python. The check functions use QtTest macros, which return from the function they stand in, so
 * callers have to ask currentTestFailed() before going on. Functions that take a language set it
 * in the plug-in and leave it set.
 */
#include "catalogpeers.h"

#include <algorithm>

#include "descriptionplugin.h"
#include "zebtest.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// A short write counts as failure too. The file is flushed and closed on return, before another
// program opens it.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Success needs three things: an end within 60 seconds, no crash and exit code 0. A program that
// could not be started fails the first of them. The arguments go to the program without a shell,
// so the quotes and bars in SQL need no escaping. Whatever was printed is returned even on
// failure, so callers have to look at the flag.
QByteArray runProgram(const QString &program, const QStringList &args, bool *ok)
{
    QProcess process;
    process.start(program, args);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!*ok)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(QLatin1Char(' '))),
                 process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The expected columns of each table in their order, as name and declared type. The declared type
// does not bind the content in SQLite: ValueName is declared INTEGER and may hold text, which is
// why checkDatabase() tests the storage classes apart from this.
const QHash<QString, QStringList> &schema()
{
    static const QHash<QString, QStringList> tables = {
        {"TableSettings", {"ID INTEGER", "Name TEXT", "Value TEXT"}},
        {"TableFunctionblock", {"ID INTEGER", "Type INTEGER", "Name TEXT", "ToolText TEXT", "Count INTEGER"}},
        {"TableLibrary",
         {"ID INTEGER", "Name TEXT", "Parent TEXT", "ToolText TEXT", "Functionblock TEXT", "FunctionblockType INTEGER",
          "Sort INTEGER"}},
        {"TableEnum",
         {"ID INTEGER", "EnumName TEXT", "Value INTEGER", "ValueName INTEGER", "ToolText TEXT", "TextIdent INTEGER"}},
        {"TableMain",
         {"ID INTEGER", "Functionblock TEXT", "Name TEXT", "ShortText TEXT", "ToolText TEXT", "DataClass TEXT",
          "DataType TEXT", "Sort INTEGER", "EnumName TEXT", "ValueDefault TEXT", "ValueMin TEXT", "ValueMax TEXT",
          "ValueOff INTEGER", "Decimals INTEGER", "ReadOnly INTEGER", "CheckFunc TEXT", "ActionFunc TEXT",
          "HideFunc TEXT", "TextIdent INTEGER", "Visible INTEGER", "Aux TEXT"}},
    };
    return tables;
}

// sqlite3 prints a NULL column as a JSON null, while the map leaves the key out, so the nulls must
// go before the two can be compared.
QJsonObject withoutNulls(const QJsonObject &row)
{
    QJsonObject out;
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!it.value().isNull())
            out.insert(it.key(), it.value());
    return out;
}

} // namespace

CatalogPeers::CatalogPeers(const QString &pluginName)
    : m_pluginName(pluginName)
{
}

// Needs a plug-in that is already loaded, since its exports are called here. The catalogue is read
// from the application's resource tree, under the same path TextLib uses. The chain stops at the
// first failure, so later files may not have been written when this returns false.
bool CatalogPeers::load(DescriptionPlugin *plugin)
{
    QByteArray database;
    QByteArray map;
    QFile qm(QStringLiteral(":/%1/%1_en.qm").arg(m_pluginName));
    return m_dir.isValid() && plugin->database(&database) == 0 && plugin->database2(&map) == 0
        && qm.open(QIODevice::ReadOnly) && writeFile(databaseFile(), database) && writeFile(mapFile(), map)
        && writeFile(catalogueFile(), qm.readAll());
}

// Gives one string per result row with the columns joined by "|", such as "16|901|10000|0". Blank
// lines are dropped, so a row whose single column is NULL or empty does not show up; queries that
// care ask for IS NULL.
QStringList CatalogPeers::sqlite(const QString &sql)
{
    bool ok = false;
    const QByteArray out = runProgram(ZebTest::requireProgram(QStringLiteral("sqlite3")),
                                      {QStringLiteral("-batch"), QStringLiteral("-bail"), databaseFile(), sql}, &ok);
    // A failed run gives a marker line. An empty list would pass for a query that rightly found no
    // rows.
    if (!ok)
        return {QStringLiteral("<sqlite3 failed>")};
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A comparison is 1 or 0 in SQLite, so each sum counts the rows of one class. The join leaves out
// blocks without rows, such as STRUCT.
QStringList CatalogPeers::rowsPerBlock()
{
    return sqlite(QStringLiteral(
        "SELECT f.Type, sum(m.DataClass = 'parameter'), sum(m.DataClass = 'signal'), sum(m.DataClass = 'input'),"
        " sum(m.DataClass = 'output') FROM TableFunctionblock f JOIN TableMain m ON m.Functionblock = f.Name"
        " GROUP BY f.Type ORDER BY f.Type"));
}

// One object per row with the column names as keys, which keeps numbers and text apart where
// sqlite() gives strings. Output that is not a JSON array, such as the empty output of a query
// without rows, gives an empty array.
QJsonArray CatalogPeers::sqliteJson(const QString &sql)
{
    bool ok = false;
    const QByteArray out = runProgram(ZebTest::requireProgram(QStringLiteral("sqlite3")),
                                      {QStringLiteral("-batch"), QStringLiteral("-bail"), QStringLiteral("-json"),
                                       databaseFile(), sql},
                                      &ok);
    return QJsonDocument::fromJson(out).array();
}

// Goes from the table layout through the text ids and the enumeration order to the content rules,
// and stops at the first check that fails. The text count includes id 0, which has no row in the
// database.
void CatalogPeers::checkDatabase(int textCount, const QStringList &enumOrder)
{
    QCOMPARE(sqlite(QStringLiteral("PRAGMA encoding")), QStringList{QStringLiteral("UTF-8")});
    QCOMPARE(sqlite(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
             (QStringList{"TableEnum", "TableFunctionblock", "TableLibrary", "TableMain", "TableSettings"}));
    // Allows no index, view or trigger. SQLite would list the automatic index of a UNIQUE column
    // here as well, whereas an INTEGER primary key needs none.
    QCOMPARE(sqlite(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type <> 'table'")),
             QStringList{QStringLiteral("0")});
    const QHash<QString, QStringList> &tables = schema();
    // The hash gives the tables in no fixed order, which does not matter as each is checked by
    // itself.
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QStringList columns;
        for (const QString &line : sqlite(QStringLiteral("SELECT name || ' ' || type, pk FROM pragma_table_info('%1')"
                                                         " ORDER BY cid")
                                              .arg(it.key())))
            columns << line.section(QLatin1Char('|'), 0, 0);
        // The cid order makes this a check of the column positions as well as of names and types.
        QCOMPARE(columns, it.value());
        // The primary key must be ID; a second key column would have the number 2 and is not asked
        // for here.
        QCOMPARE(sqlite(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk = 1").arg(it.key())),
                 QStringList{QStringLiteral("ID")});
    }

    // Text identifiers: 1 .. textCount-1 without gaps, enumerations first.
    QStringList expected;
    // For 45 texts this gives "1" to "44".
    for (int i = 1; i < textCount; ++i)
        expected << QString::number(i);
    // UNION ALL keeps duplicates, so an id used by two rows appears twice and breaks the
    // comparison; UNION would have hidden it. The sort is numeric, so 10 comes after 9 as in the
    // expected list.
    QCOMPARE(sqlite(QStringLiteral("SELECT TextIdent FROM TableEnum UNION ALL SELECT TextIdent FROM TableMain"
                                   " ORDER BY 1")),
             expected);

    // Each query counts violations of one rule; every count must be 0.
    const QList<QPair<const char *, QString>> rules = {
        {"settings are empty", "SELECT count(*) FROM TableSettings"},
        {"enumerations precede rows",
         "SELECT count(*) FROM TableEnum e, TableMain m WHERE e.TextIdent > m.TextIdent"},
        {"enumerations one after the other, each by value",
         "SELECT count(*) FROM TableEnum a, TableEnum b, TableEnum c WHERE a.TextIdent < b.TextIdent"
         " AND b.TextIdent < c.TextIdent AND a.EnumName = c.EnumName AND a.EnumName <> b.EnumName"},
        {"values ascend within an enumeration",
         "SELECT count(*) FROM TableEnum a, TableEnum b WHERE a.EnumName = b.EnumName AND a.TextIdent < b.TextIdent"
         " AND a.Value > b.Value"},
        {"block rows by type, then input, output, parameter, signal, then position",
         "WITH r AS (SELECT m.ID i, f.Type ty, CASE m.DataClass WHEN 'input' THEN 0 WHEN 'output' THEN 1"
         " WHEN 'parameter' THEN 2 ELSE 3 END c, m.Sort s FROM TableMain m JOIN TableFunctionblock f"
         " ON f.Name = m.Functionblock)"
         " SELECT count(*) FROM r a, r b WHERE a.i < b.i AND (a.ty > b.ty OR (a.ty = b.ty AND"
         " (a.c > b.c OR (a.c = b.c AND a.s > b.s))))"},
        {"tree rows: ROOT, LIBRARY, the groups by position, then the entries group by group",
         "WITH g AS (SELECT Name, Sort FROM TableLibrary WHERE Parent = 'LIBRARY'),"
         " n AS (SELECT l.ID i, CASE WHEN l.Name = 'ROOT' THEN 0 WHEN l.Name = 'LIBRARY' THEN 1"
         " WHEN l.Parent = 'LIBRARY' THEN 2 ELSE 3 END k,"
         " CASE WHEN l.Parent = 'LIBRARY' THEN l.Sort ELSE (SELECT Sort FROM g WHERE g.Name = l.Parent) END gs,"
         " CASE WHEN l.Name IS NULL THEN l.Sort ELSE 0 END s FROM TableLibrary l)"
         " SELECT count(*) FROM n a, n b WHERE a.i < b.i AND (a.k > b.k OR (a.k = b.k AND"
         " (coalesce(a.gs, 0) > coalesce(b.gs, 0) OR (coalesce(a.gs, 0) = coalesce(b.gs, 0) AND a.s > b.s))))"},
        {"row IDs from 1 without gaps",
         "SELECT count(*) - coalesce(max(ID), 0) FROM TableMain"},
        {"tree IDs from 1 without gaps",
         "SELECT count(*) - coalesce(max(ID), 0) FROM TableLibrary"},
        {"enumeration rows ascend by value",
         "SELECT count(*) FROM TableEnum a, TableEnum b WHERE a.EnumName = b.EnumName AND a.ID < b.ID"
         " AND a.Value > b.Value"},
        {"rows by type, class and position",
         "WITH r AS (SELECT m.TextIdent t, f.Type ty, CASE m.DataClass WHEN 'parameter' THEN 0 WHEN 'signal' THEN 1"
         " WHEN 'input' THEN 2 ELSE 3 END c, m.Sort s FROM TableMain m JOIN TableFunctionblock f"
         " ON f.Name = m.Functionblock)"
         " SELECT count(*) FROM r a, r b WHERE a.t < b.t AND (a.ty > b.ty OR (a.ty = b.ty AND"
         " (a.c > b.c OR (a.c = b.c AND a.s > b.s))))"},
        {"rows name known blocks",
         "SELECT count(*) FROM TableMain WHERE Functionblock NOT IN (SELECT Name FROM TableFunctionblock)"},
        {"block types and names are unique",
         "SELECT count(*) - count(DISTINCT Type) + count(*) - count(DISTINCT Name) FROM TableFunctionblock"},
        {"block titles are set", "SELECT count(*) FROM TableFunctionblock WHERE ToolText IS NULL"},
        {"row names unique per block and class",
         "SELECT count(*) FROM (SELECT 1 FROM TableMain GROUP BY Functionblock, DataClass, Name HAVING count(*) > 1)"},
        {"row positions unique per block and class",
         "SELECT count(*) FROM (SELECT 1 FROM TableMain GROUP BY Functionblock, DataClass, Sort HAVING count(*) > 1)"},
        {"classes and types",
         "SELECT count(*) FROM TableMain WHERE DataClass NOT IN ('parameter', 'signal', 'input', 'output')"
         " OR DataType NOT IN ('float', 'bool', 'enum', 'short', 'text', 'header')"
         " OR (DataClass IN ('input', 'output') AND DataType NOT IN ('bool', 'float'))"},
        {"EnumName exactly on enum rows, naming a known enumeration",
         "SELECT count(*) FROM TableMain WHERE (DataType = 'enum') <> (EnumName IS NOT NULL)"
         " OR (EnumName IS NOT NULL AND EnumName NOT IN (SELECT EnumName FROM TableEnum))"},
        {"(EnumName, Value) unique",
         "SELECT count(*) FROM (SELECT 1 FROM TableEnum GROUP BY EnumName, Value HAVING count(*) > 1)"},
        {"Visible only on signals", "SELECT count(*) FROM TableMain WHERE Visible IS NOT NULL AND DataClass <> 'signal'"},
        {"flags are 1 or NULL",
         "SELECT count(*) FROM TableMain WHERE coalesce(ValueOff, 1) <> 1 OR coalesce(ReadOnly, 1) <> 1"
         " OR coalesce(Visible, 1) <> 1"},
        {"text columns hold text",
         "SELECT count(*) FROM TableMain WHERE typeof(Functionblock) <> 'text' OR typeof(Name) <> 'text'"
         " OR typeof(DataClass) <> 'text' OR typeof(DataType) <> 'text'"
         " OR typeof(ShortText) NOT IN ('text', 'null') OR typeof(ToolText) NOT IN ('text', 'null')"
         " OR typeof(EnumName) NOT IN ('text', 'null') OR typeof(ValueDefault) NOT IN ('text', 'null')"
         " OR typeof(ValueMin) NOT IN ('text', 'null') OR typeof(ValueMax) NOT IN ('text', 'null')"
         " OR typeof(CheckFunc) NOT IN ('text', 'null') OR typeof(ActionFunc) NOT IN ('text', 'null')"
         " OR typeof(HideFunc) NOT IN ('text', 'null') OR typeof(Aux) NOT IN ('text', 'null')"},
        {"integer columns hold integers",
         "SELECT count(*) FROM TableMain WHERE typeof(Sort) <> 'integer' OR typeof(TextIdent) <> 'integer'"
         " OR typeof(ValueOff) NOT IN ('integer', 'null') OR typeof(Decimals) NOT IN ('integer', 'null')"
         " OR typeof(ReadOnly) NOT IN ('integer', 'null') OR typeof(Visible) NOT IN ('integer', 'null')"},
        {"decimals 0 to 3", "SELECT count(*) FROM TableMain WHERE Decimals NOT BETWEEN 0 AND 3"},
        {"enumeration storage classes",
         "SELECT count(*) FROM TableEnum WHERE typeof(EnumName) <> 'text' OR typeof(Value) <> 'integer'"
         " OR typeof(ToolText) <> 'text' OR typeof(TextIdent) <> 'integer'"
         " OR typeof(ValueName) NOT IN ('text', 'integer')"
         " OR (typeof(ValueName) = 'text' AND ValueName NOT GLOB '*[^0-9]*')"},
        {"block storage classes",
         "SELECT count(*) FROM TableFunctionblock WHERE typeof(Type) <> 'integer' OR typeof(Name) <> 'text'"
         " OR typeof(ToolText) <> 'text' OR typeof(Count) NOT IN ('integer', 'null')"},
        {"one ROOT naming the library, one LIBRARY under it",
         "SELECT 2 - count(*) FROM TableLibrary WHERE (Name = 'ROOT' AND Parent IS NULL AND Sort IS NULL)"
         " OR (Name = 'LIBRARY' AND Parent = 'ROOT' AND ToolText = 'Gerätebibliotheken' AND Sort IS NULL)"},
        {"four levels: groups under LIBRARY, block nodes under groups",
         "SELECT count(*) FROM TableLibrary WHERE Name IS NULL AND (Parent NOT IN (SELECT Name FROM TableLibrary"
         " WHERE Parent = 'LIBRARY') OR Sort IS NULL)"},
        {"groups have no block fields",
         "SELECT count(*) FROM TableLibrary WHERE Parent = 'LIBRARY' AND (Functionblock IS NOT NULL"
         " OR FunctionblockType IS NOT NULL OR Sort IS NULL)"},
        {"every node is ROOT, LIBRARY, a group or a block node",
         "SELECT count(*) FROM TableLibrary WHERE NOT (Parent IS NULL OR Parent = 'ROOT' OR Parent = 'LIBRARY'"
         " OR Name IS NULL)"},
        {"block nodes name blocks of the library with their type and title",
         "SELECT count(*) FROM TableLibrary l WHERE l.Name IS NULL AND NOT EXISTS (SELECT 1 FROM"
         " TableFunctionblock f WHERE f.Name = l.Functionblock AND f.Type = l.FunctionblockType"
         " AND f.ToolText = l.ToolText)"},
        {"sort unique among siblings",
         "SELECT count(*) FROM (SELECT 1 FROM TableLibrary WHERE Sort IS NOT NULL GROUP BY Parent, Sort"
         " HAVING count(*) > 1)"},
    };
    // Enumerations in the catalog's own text order, or by name byte by byte.
    const QStringList order = sqlite(QStringLiteral("SELECT EnumName FROM TableEnum GROUP BY EnumName"
                                                    " ORDER BY min(TextIdent)"));
    // Without an order from the caller the names must be sorted, as in Inte_Mode, Lead_Mode,
    // Timer_Func1, Timer_Func2. A catalog that orders its enumerations otherwise has to pass the
    // full list.
    if (enumOrder.isEmpty()) {
        QStringList byteOrder = order;
        // Comparing the UTF-8 forms gives byte order, independent of the locale, so capitals come
        // before small letters.
        std::sort(byteOrder.begin(), byteOrder.end(),
                  [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        QCOMPARE(order, byteOrder);
    } else {
        QCOMPARE(order, enumOrder);
    }
    // The message names the broken rule and what the query returned. A query that cannot run fails
    // its rule as well, because the marker line is not "0".
    for (const auto &rule : rules) {
        const QStringList result = sqlite(rule.second);
        QVERIFY2(result == QStringList{QStringLiteral("0")},
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(rule.first), result.join(QLatin1Char(' ')))));
    }
}

// Reads the map with a Python script and builds the same structure from the database, then
// compares the two as JSON. It works on the copied files and does not touch the plug-in or its
// language.
void CatalogPeers::checkMap()
{
    bool ok = false;
    const QString script = QStringLiteral(ZEB_SOURCE_DIR "/blocks/text/testsupport/readmap.py");
    const QByteArray out = runProgram(QStringLiteral("/usr/bin/python3"), {script, mapFile()}, &ok);
    // Stops here when the script fails, as its output could not be compared in a useful way.
    QVERIFY2(ok, "PyQt5 cannot read the map");
    QJsonParseError error;
    const QJsonObject map = QJsonDocument::fromJson(out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

    // The same map, derived from the database as the sqlite3 program reads it.
    QHash<QString, QJsonArray> enums;
    // The values are collected per enumeration before the blocks, because an enum row below takes
    // its whole array along. Reading by ID fixes the order within each array.
    for (const QJsonValue &v : sqliteJson(QStringLiteral(
             "SELECT ID, EnumName, Value, ValueName, ToolText, TextIdent FROM TableEnum ORDER BY ID")))
        enums[v.toObject().value(QStringLiteral("EnumName")).toString()].append(withoutNulls(v.toObject()));
    // The database spells the classes in small letters; the map uses the capitalised form as key
    // and as the first part of the pin names.
    const QList<QPair<QString, QString>> classes = {
        {"input", "Input"}, {"output", "Output"}, {"parameter", "Parameter"}, {"signal", "Signal"}};
    QJsonArray list;
    QJsonObject index;
    // Reading by type fixes the position of each block in the list, and with it the numbers in the
    // index.
    for (const QJsonValue &b : sqliteJson(QStringLiteral("SELECT Type, Name, ToolText FROM TableFunctionblock"
                                                         " ORDER BY Type"))) {
        QJsonObject block = b.toObject();
        const QString name = block.value(QStringLiteral("Name")).toString();
        QJsonObject pins;
        for (const auto &cls : classes) {
            QJsonArray rows;
            QJsonObject rowIndex;
            // Takes all columns of the row, so a new column in TableMain must also reach the map.
            // The two-argument arg() fills both places in one pass, so a percent sign in a block
            // name is not taken for another place. The Sort order decides the row positions.
            const QJsonArray found = sqliteJson(
                QStringLiteral("SELECT * FROM TableMain WHERE Functionblock = '%1' AND DataClass = '%2' ORDER BY Sort")
                    .arg(name, cls.first));
            for (const QJsonValue &r : found) {
                QJsonObject row = withoutNulls(r.toObject());
                if (row.contains(QStringLiteral("EnumName")))
                    row.insert(QStringLiteral("EnumMap"), enums.value(row.value(QStringLiteral("EnumName")).toString()));
                // Entered before the append, when the size is still the position the row is about
                // to get: 0 for the first one.
                rowIndex.insert(row.value(QStringLiteral("Name")).toString(), rows.size());
                rows.append(row);
                // Parameters and signals are not pins and do not count.
                if (cls.first == QLatin1String("input") || cls.first == QLatin1String("output")) {
                    // The key is class and type together, such as "InputBool". Whatever is not
                    // bool counts as Float, which holds because the rules in checkDatabase() allow
                    // pins no other types.
                    const QString key = cls.second
                        + (row.value(QStringLiteral("DataType")).toString() == QLatin1String("bool")
                               ? QStringLiteral("Bool")
                               : QStringLiteral("Float"));
                    // A missing key reads as 0, so the first pin of a kind makes it 1. Three bool
                    // and two float inputs end as InputBool 3 and InputFloat 2.
                    pins.insert(key, pins.value(key).toInt() + 1);
                }
            }
            // Inserted even when no rows were found, so a block always has the four classes.
            block.insert(cls.second, QJsonObject{{"list", rows}, {"index", rowIndex}});
        }
        block.insert(QStringLiteral("PinCount"), pins);
        // Written before the block is appended, so the size is its position, as with the rows
        // above.
        index.insert(QString::number(block.value(QStringLiteral("Type")).toInt()), list.size());
        list.append(block);
    }
    // QJsonObject returns its keys sorted, and the comparison also fails on an additional
    // top-level key.
    QCOMPARE(map.keys(), (QStringList{"index", "list"}));
    QCOMPARE(map.value(QStringLiteral("index")).toObject(), index);
    const QJsonArray mapList = map.value(QStringLiteral("list")).toArray();
    // Comparing the sizes first shows up surplus blocks in the map, which the loop over the
    // expected list would pass by.
    QCOMPARE(mapList.size(), list.size());
    for (int i = 0; i < list.size(); ++i)
        QVERIFY2(mapList.at(i) == list.at(i),
                 qPrintable(QStringLiteral("block %1 differs:\nmap %2\ndatabase %3")
                                .arg(i)
                                .arg(QString::fromUtf8(QJsonDocument(mapList.at(i).toObject()).toJson()),
                                     QString::fromUtf8(QJsonDocument(list.at(i).toObject()).toJson()))));
}

// Runs the checks from the database to the translated texts and leaves at the first failure, as
// the later ones build on the earlier. The two sets name the texts and titles that have no
// English.
void CatalogPeers::checkAll(DescriptionPlugin *plugin, const QSet<int> &untranslatedTexts,
                            const QSet<QString> &untranslatedTitles, const QStringList &enumOrder)
{
    // The plug-in itself supplies the text count, so the database is measured against the table
    // that the plug-in hands out.
    const QStringList german = texts(plugin, QStringLiteral("de"));
    checkDatabase(german.size(), enumOrder);
    if (QTest::currentTestFailed())
        return;
    checkMap();
    if (QTest::currentTestFailed())
        return;
    QStringList titles;
    // Collects the titles of groups and blocks: "TIME|Zeitfunktionen" gives "Zeitfunktionen" and
    // "51|INTE|Integrator" gives "Integrator".
    for (const QString &line : libraryList(plugin, QStringLiteral("de")))
        if (line != QLatin1String("END") && !line.startsWith(QLatin1String("LIB|")))
            titles << line.section(QLatin1Char('|'), -1);
    checkCatalogue(german, untranslatedTexts, titles, untranslatedTitles);
    if (QTest::currentTestFailed())
        return;
    // Texts without English read the same in both languages.
    const QStringList english = texts(plugin, QStringLiteral("en"));
    QCOMPARE(english.size(), german.size());
    // Complements the catalogue check: that one looks at the entries in the file, this one at what
    // the plug-in answers after switching.
    for (int id : untranslatedTexts)
        QVERIFY2(english.value(id) == german.value(id), qPrintable(QString::number(id)));
    // Reached when the checks have passed. After an early return the plug-in may still be in
    // English, so a test's own cleanup() has to reset it.
    plugin->init(QStringLiteral("de"));
}

// Returns the texts with their id as position in the list.
QStringList CatalogPeers::texts(DescriptionPlugin *plugin, const QString &language)
{
    plugin->init(language);
    QStringList texts;
    QString text;
    // The size of the list is the next id to ask for, so the loop starts at 0 and ends at the
    // first id the plug-in refuses.
    while (plugin->text(texts.size(), &text) == 0)
        texts << text;
    return texts;
}

void CatalogPeers::checkText(DescriptionPlugin *plugin, const QString &language, int id, int result,
                             const QString &text)
{
    plugin->init(language);
    // A value no catalog is expected to return, so that a refused id which leaves the string
    // untouched is noticed.
    QString out = QStringLiteral("stale");
    QCOMPARE(plugin->text(id, &out), result);
    QCOMPARE(out, text);
    // QString treats null and empty as equal, so the line above cannot tell a refused id from an
    // empty text.
    QCOMPARE(out.isNull(), text.isNull());
}

// Names and types must match the QFETCH lines in checkTextRow(), and the rows have to stream their
// values in this order.
void CatalogPeers::addTextColumns()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
}

// Has to be called from a test function whose data function used addTextColumns(), because QFETCH
// reads the current data row.
void CatalogPeers::checkTextRow(DescriptionPlugin *plugin)
{
    QFETCH(QString, language);
    QFETCH(int, id);
    QFETCH(int, result);
    QFETCH(QString, text);
    checkText(plugin, language, id, result, text);
}

// Belongs to checkQueryRow(): the result holds one string per row, in the form sqlite() returns.
void CatalogPeers::addQueryColumns()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("result");
}

void CatalogPeers::checkQueryRow()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, result);
    QCOMPARE(sqlite(sql), result);
}

// Sets the language first, as the list follows it, and leaves it set afterwards.
QStringList CatalogPeers::libraryList(DescriptionPlugin *plugin, const QString &language)
{
    plugin->init(language);
    QStringList list;
    plugin->libraryList(&list);
    return list;
}

// Decodes the map afresh on each call. When the export fails, the bytes stay empty and so does the
// result.
QVariantMap CatalogPeers::map(DescriptionPlugin *plugin)
{
    QByteArray bytes;
    plugin->database2(&bytes);
    // qUncompress() expects the length header that qCompress() writes in front of the data.
    QDataStream stream(qUncompress(bytes));
    // The version must be set before reading, since the coding of variants depends on it and the
    // map is stored in this one.
    stream.setVersion(QDataStream::Qt_4_8);
    QVariantMap top;
    stream >> top;
    return top;
}

QVariantMap CatalogPeers::mapBlock(DescriptionPlugin *plugin, int type)
{
    const QVariantMap top = map(plugin);
    const QVariantMap index = top.value(QStringLiteral("index")).toMap();
    // Needed because a missing key would read as 0 and return the first block in place of none.
    if (!index.contains(QString::number(type)))
        return {};
    return top.value(QStringLiteral("list")).toList().value(index.value(QString::number(type)).toInt()).toMap();
}

void CatalogPeers::addPinCountColumns()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("pins");
}

// A type that is not in the map has an empty pin count, so it fails against any row that expects
// pins.
void CatalogPeers::checkPinCountRow(DescriptionPlugin *plugin)
{
    QFETCH(int, type);
    QFETCH(QVariantMap, pins);
    QCOMPARE(mapBlock(plugin, type).value("PinCount").toMap(), pins);
}

// Reads German, English and German again, so the last comparison shows that switching back
// restores the first texts. The German list is returned even when a check fails.
QStringList CatalogPeers::checkGermanAfterEnglish(DescriptionPlugin *plugin, int textCount)
{
    const QStringList german = texts(plugin, "de");
    [&] { // QtTest's checks return from a void function
        QCOMPARE(german.size(), textCount);
        QVERIFY(texts(plugin, "en") != german);
        QCOMPARE(texts(plugin, "de"), german);
    }();
    return german;
}

// The row is given as class, block and name. For BlocksVar "parameter COMMENT width" leads to the
// text id 42, whose English is "Width".
void CatalogPeers::checkEnglishOfRow(DescriptionPlugin *plugin, const QString &row, const QString &english)
{
    const QStringList id = sqlite(
        QString("SELECT TextIdent FROM TableMain WHERE DataClass || ' ' || Functionblock || ' ' || Name = '%1'")
            .arg(row));
    // Exactly one row has to match, which also makes the first() below valid.
    QCOMPARE(id.size(), 1);
    QCOMPARE(texts(plugin, "en").value(id.first().toInt()), english);
}

// Works in both directions: a text that needs English must have an entry, and one declared to have
// none must not. The comparison is by German wording and not by id, so equal texts count once.
void CatalogPeers::checkCatalogue(const QStringList &germanTexts, const QSet<int> &untranslatedTexts,
                                  const QStringList &titles, const QSet<QString> &untranslatedTitles)
{
    const QMap<QString, QString> pairs = ZebTest::cataloguePairs(catalogueFile());
    if (QTest::currentTestFailed())
        return;
    QSet<QString> translated;
    // The keys start with the translation context. An entry of another context fails, as TextLib
    // would not ask for it.
    for (auto pair = pairs.cbegin(); pair != pairs.cend(); ++pair) {
        QVERIFY2(pair.key().startsWith(QLatin1String("TextLib|")), qPrintable(pair.key()));
        // Cuts the context off, so "TextLib|aus" becomes "aus" and can be compared with the German
        // texts.
        translated.insert(pair.key().mid(int(qstrlen("TextLib|"))));
    }

    QSet<QString> needed;
    QSet<QString> missing;
    for (int i = 0; i < germanTexts.size(); ++i) {
        // Empty texts have nothing to translate and belong to neither set.
        if (germanTexts.at(i).isEmpty())
            continue;
        (untranslatedTexts.contains(i) ? missing : needed).insert(germanTexts.at(i));
    }
    // Titles are sorted into the same two sets as the texts, since both are translated in one
    // context. A wording that needs English in one place therefore counts as needed even if it is
    // listed as untranslated elsewhere.
    for (const QString &title : titles)
        (untranslatedTitles.contains(title) ? missing : needed).insert(title);
    for (const QString &text : qAsConst(needed))
        QVERIFY2(translated.contains(text), qPrintable(QStringLiteral("no English for \"%1\"").arg(text)));
    // A text without English anywhere has no translated entry at all.
    for (const QString &text : qAsConst(missing))
        if (!needed.contains(text))
            QVERIFY2(!translated.contains(text), qPrintable(QStringLiteral("English for \"%1\"").arg(text)));
}
