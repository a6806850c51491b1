// The extra functions' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Tests the BlocksExtraText plug-in and, through separate processes, the BlocksTextCatalog tool
// run on the same catalog source. Texts, library list, map and pin counts are asked from the
// plug-in, while m_peers runs the SQL figures; initTestCase has to load both in that order.
// Plug-in language is shared state that cleanup resets after each row. Much of the checking is
// about fine differences: NULL against empty text, library order against type order, and texts
// that have no English.
const char *const catalogFile = ZEB_TEST_DIR "/../BlocksExtra.catalog";

// The 48 source texts the library's catalogue leaves German.
QStringList germanOnly()
{
    // The empty string stands for both kinds of rows without a text, NULL and empty, since both
    // are looked up as an empty text.
    QStringList texts = {"", "NULL", "CET/MEZ", "DIN19266", "Quelb Group", "Ingold", "Kommunikation",
                         "Max. Gew. (in kg)", "Schott", "Sensor", "WTW", "buttonEnter", "buttonExit", "buttonStart",
                         "caseNr", "deleteAndSafePAR", "displayNr", "false", "pH", "pH4", "pH7", "pH10", "setPage",
                         "stepNr", "time_sec", "true"};
    // The numbered names are those of TEST's pins: 6 float inputs, 7 float outputs, 4 bool inputs
    // and 5 bool outputs. These 22 and the 26 fixed texts above make the 48 that peers() checks
    // for.
    for (int i = 1; i <= 6; ++i)
        texts << QStringLiteral("ainp%1").arg(i);
    for (int i = 1; i <= 7; ++i)
        texts << QStringLiteral("aout%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        texts << QStringLiteral("dinp%1").arg(i);
    for (int i = 1; i <= 5; ++i)
        texts << QStringLiteral("dout%1").arg(i);
    return texts;
}
} // namespace

// Ids 1 to 70 are enumeration values and 71 to 493 the 423 rows of TableMain, so a row's text id
// is its ID plus 70. TREND starts at ID 1 and text 71, QM71_2 ends at ID 423 and text 493.
class TestBlocksExtraText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksExtraText"};

    // Runs the tool with one listing option and returns its output lines. It stands outside the
    // slots section and takes an argument, so Qt Test does not run it as a test of its own beside
    // the slot of the same name.
    static QStringList ownTexts(const QString &option)
    {
        QProcess process;
        process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {option, catalogFile});
        // The check macros return without a value and cannot be used in a function that returns a
        // list. A single line "failed" takes their place; it meets neither the expected size nor
        // any of the contains() checks of the caller.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {QStringLiteral("failed")};
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        // A plug-in that does not load ends the function here, before m_peers is given it.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksExtraText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Runs after each data row too, so no row depends on the language of the one before it.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "Interner SD Speicher";
        QTest::newRow("first enum value en") << "en" << 1 << 0 << "Internal SD card device";
        // A source without a translation is a success with the German text, not an error.
        QTest::newRow("false stays German") << "en" << 3 << 0 << "false";
        QTest::newRow("CET/MEZ") << "de" << 37 << 0 << "CET/MEZ";
        QTest::newRow("CET/MEZ stays German") << "en" << 37 << 0 << "CET/MEZ";
        QTest::newRow("1 Stunde") << "de" << 47 << 0 << "1 Stunde";
        // Text 47 belongs to the last TrendSample value, 3600: the ten values take ids 38 to 47.
        QTest::newRow("1 hour") << "en" << 47 << 0 << "1 hour";
        QTest::newRow("no catalogue: fr") << "fr" << 47 << 0 << "1 Stunde";
        QTest::newRow("case matters: EN") << "EN" << 47 << 0 << "1 Stunde";
        // Only the region suffix is forgiven; fr and the capital EN in the rows above fall back to
        // German.
        QTest::newRow("region suffix: en_GB") << "en_GB" << 47 << 0 << "1 hour";
        QTest::newRow("TrendUnit first") << "de" << 48 << 0 << "Sekunden";
        QTest::newRow("TrendUnit last en") << "en" << 50 << 0 << "Hours";
        // The last enumeration value. Names in small letters sort behind those in capitals in byte
        // order, so tempSys ends the block of value ids.
        QTest::newRow("small letters last") << "en" << 70 << 0 << "Manually";
        QTest::newRow("TREND sample") << "de" << 71 << 0 << "Länge des Abfrageintervalls";
        QTest::newRow("STATUS year, ours") << "de" << 89 << 0 << "Jahr";
        // The first output of CONST: the block starts at 95 and its 16 parameters come first.
        QTest::newRow("CONST false") << "en" << 111 << 0 << "False";
        // TEST starts at 276. Its 18 parameters and 3 signals bring the inputs to 297, and the
        // four bool inputs come before this one.
        QTest::newRow("TEST ainp1 stays German") << "en" << 301 << 0 << "ainp1";
        QTest::newRow("SYSTEM restart") << "de" << 333 << 0 << "Neustart";
        // The catalog has NULL for header2 and header3 and an empty string for Reserve. All three
        // answer with result 0 and an empty text, so this lookup cannot tell them apart; the map
        // can, see map().
        QTest::newRow("TANK header2") << "de" << 343 << 0 << "";
        QTest::newRow("TANK header2 en") << "en" << 343 << 0 << "";
        QTest::newRow("TANK header3") << "de" << 344 << 0 << "";
        QTest::newRow("TANK header3 en") << "en" << 344 << 0 << "";
        QTest::newRow("TANK Reserve en") << "en" << 347 << 0 << "";
        QTest::newRow("Max. Gew. stays German") << "en" << 419 << 0 << "Max. Gew. (in kg)";
        QTest::newRow("steiheit") << "de" << 455 << 0 << "steiheit";
        QTest::newRow("hmi_komunikation en") << "en" << 460 << 0 << "HMI communication";
        QTest::newRow("Kommunikation stays German") << "en" << 491 << 0 << "Kommunikation";
        QTest::newRow("last entry") << "de" << 493 << 0 << "mV oder Prozent";
        QTest::newRow("last entry en") << "en" << 493 << 0 << "mV or percent";
        // The ids end at 493. Beyond that, and below 0, the result is -1 in both languages.
        QTest::newRow("past the end") << "de" << 494 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 494 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
        QTest::newRow("negative en") << "en" << -1 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void germanAfterEnglish()
    {
        // 494 counts the ids 0 to 493.
        const QStringList german = CatalogPeers::checkGermanAfterEnglish(&m_plugin, 494);
        // A failed check inside the helper only returns from the helper, so this function has to
        // stop by itself before it uses the list.
        if (QTest::currentTestFailed())
            return;
        // The fallback is tested for the full list here, not only for the single id in text().
        QCOMPARE(CatalogPeers::texts(&m_plugin, "fr"), german);
    }

    void libraryList()
    {
        // STATUS, LOGDATA and TEST have no palette entry; SYSTEM is the hidden group's only one.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksExtra||", "EXTRA|Zusatzfunktionen", "126|CONST|Konstante Werte",
                              "135|ACONST|Konstanter Analogwert", "136|DCONST|Konstanter Digitalwert",
                              "99|TREND|Trend", "131|LOGFILE|Datenlogger Steuerblock",
                              "138|LOGFILE2|Datenlogger V2 Steuerblock", "133|ALOGDATA|Datenlogger Analogwerte",
                              "134|DLOGDATA|Datenlogger Digitalwerte", "129|BLPARA|Block Parameter Zugriff",
                              "127|PASSH|Zugangskontrolle", "137|LANG|Sprachumschaltung",
                              "139|CALLPG|Aufruf einer Bedienseite", "4712|TANK|Tankvolumen",
                              "4713|QM71_1|pH-Messumformer", "4714|QM71_2|Redox Messumformer", "END",
                              "HIDDEN|System", "899|SYSTEM|System", "END"}));
        // The strings are compared exactly, down to the two spaces in the title of CONST. Entries
        // and their order are the same as in German; only the titles change.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksExtra||", "EXTRA|Additional functions", "126|CONST|Constant  values",
                              "135|ACONST|Constant analog value", "136|DCONST|Constant digital value",
                              "99|TREND|Trend", "131|LOGFILE|Data logger control block",
                              "138|LOGFILE2|Data logger V2 control block",
                              "133|ALOGDATA|Data logger analog values", "134|DLOGDATA|Data logger digital values",
                              "129|BLPARA|Block parameter access", "127|PASSH|Access control",
                              "137|LANG|Language selection", "139|CALLPG|Call up an operating page",
                              "4712|TANK|Tank volume", "4713|QM71_1|pH-transmitter", "4714|QM71_2|Redox transmitter",
                              "END", "HIDDEN|System", "899|SYSTEM|System", "END"}));
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        const QVariantMap index = top.value("index").toMap();
        // All 19 blocks are in the map, also the three that the library list leaves out.
        QCOMPARE(index.size(), 19);
        QCOMPARE(index.value("99"), QVariant(0));
        // The map is sorted by type id: 99, 125, 126 and so on. CONST is therefore at 2, although
        // it is the first entry of the library list.
        QCOMPARE(index.value("126"), QVariant(2));
        QCOMPARE(index.value("4714"), QVariant(18));
        const QVariantList list = top.value("list").toList();
        QCOMPARE(list.size(), 19);
        QCOMPARE(list.at(0).toMap().value("Name").toString(), QStringLiteral("TREND"));
        QCOMPARE(list.at(2).toMap().value("Name").toString(), QStringLiteral("CONST"));
        QCOMPARE(list.at(18).toMap().value("Name").toString(), QStringLiteral("QM71_2"));

        const QVariantMap system = CatalogPeers::mapBlock(&m_plugin, 899);
        const QVariantMap parameters = system.value("Parameter").toMap();
        // The row is found through the name index. toInt() turns a missing name into 0, the first
        // parameter, so the checks on default and values below also guard the lookup.
        const QVariantMap restart =
            parameters.value("list").toList().value(parameters.value("index").toMap().value("restart").toInt()).toMap();
        // The default is kept as it stands, although the only values are 1 and 2; restartWarning()
        // covers what the tool says about it.
        QCOMPARE(restart.value("ValueDefault").toString(), QStringLiteral("0"));
        const QVariantList values = restart.value("EnumMap").toList();
        // Has to hold before at(0) and at(1) are used, and QCOMPARE returns if it does not.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toMap().value("Value").toLongLong(), 1);
        QCOMPARE(values.at(1).toMap().value("Value").toLongLong(), 2);

        // NULL text against the empty one.
        const QVariantMap tank = CatalogPeers::mapBlock(&m_plugin, 4712).value("Parameter").toMap();
        const QVariantList tankRows = tank.value("list").toList();
        const QVariantMap header2 = tankRows.value(tank.value("index").toMap().value("header2").toInt()).toMap();
        // NULL means that the key is absent, while the row keeps its text id.
        QVERIFY(!header2.contains("ToolText"));
        QCOMPARE(header2.value("TextIdent").toLongLong(), 343);
        const QVariantMap reserve = tankRows.value(tank.value("index").toMap().value("Reserve").toInt()).toMap();
        // The test for the key is the one that counts. A null and an empty QString compare equal,
        // so the comparison after it would pass without the key as well.
        QVERIFY(reserve.contains("ToolText"));
        QCOMPARE(reserve.value("ToolText").toString(), QString());
    }

    void pinCount_data()
    {
        // Kinds with no pins are absent from the map. The sums per direction match rowsPerBlock():
        // LOGDATA has 8 + 9 inputs and one output, there 17 and 1.
        CatalogPeers::addPinCountColumns();
        // A block with parameters only still has a map entry, but an empty pin count.
        QTest::newRow("SYSTEM: none") << 899 << QVariantMap{};
        QTest::newRow("CONST: outputs only") << 126 << QVariantMap{{"OutputBool", 2}, {"OutputFloat", 16}};
        QTest::newRow("TREND") << 99 << QVariantMap{{"InputBool", 1}, {"InputFloat", 4}};
        QTest::newRow("STATUS") << 125 << QVariantMap{{"InputBool", 2}, {"OutputBool", 4}, {"OutputFloat", 6}};
        QTest::newRow("LOGDATA")
            << 132 << QVariantMap{{"InputBool", 8}, {"InputFloat", 9}, {"OutputFloat", 1}};
        QTest::newRow("LOGFILE2")
            << 138 << QVariantMap{{"InputBool", 3}, {"OutputBool", 6}, {"OutputFloat", 2}};
        QTest::newRow("TEST")
            << 800 << QVariantMap{{"InputBool", 4}, {"InputFloat", 6}, {"OutputBool", 5}, {"OutputFloat", 7}};
        QTest::newRow("QM71_1") << 4713 << QVariantMap{{"InputFloat", 2}, {"OutputBool", 3}, {"OutputFloat", 11}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void rowsPerBlock()
    {
        // Type, parameters, signals, inputs, outputs for each block in type order. The counts add
        // up to 423, and they fix the text ids: TREND's 12 rows take 71 to 82, so STATUS starts at
        // 83. Changing one count moves the ids of all later blocks.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"99|7|0|5|0", "125|0|0|2|10", "126|16|0|0|18", "127|1|0|1|1", "129|3|0|2|2",
                              "131|5|1|3|4", "132|27|0|17|1", "133|18|0|9|1", "134|8|0|9|1", "135|1|0|0|1",
                              "136|1|0|0|1", "137|0|0|1|1", "138|6|7|3|8", "139|0|0|2|1", "800|18|3|10|12",
                              "899|15|0|0|0", "4712|78|1|2|5", "4713|24|19|2|14", "4714|9|4|1|1"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // IDs in the library's own order, which is not the type order of the text table and the map.
        QTest::newRow("blocks")
            << "SELECT group_concat(Name || ':' || coalesce(Count, '-'), ' ') FROM (SELECT * FROM TableFunctionblock"
               " ORDER BY ID)"
            << QStringList{"CONST:- TREND:- STATUS:- BLPARA:- PASSH:1 LOGFILE:8 LOGDATA:16 ALOGDATA:16 DLOGDATA:16"
                           " ACONST:- DCONST:- LANG:1 LOGFILE2:8 CALLPG:1 TANK:- QM71_1:- QM71_2:- TEST:- SYSTEM:-"};
        // Groups have a Name and no block, entries have a block and no Name; coalesce shows the
        // missing part as an empty field. IDs 5 to 20 are the 16 entries, the 15 of EXTRA and the
        // one of HIDDEN.
        QTest::newRow("tree")
            << "SELECT ID, coalesce(Name, ''), coalesce(Parent, ''), ToolText, coalesce(Functionblock, ''),"
               " coalesce(FunctionblockType, ''), coalesce(Sort, '') FROM TableLibrary WHERE ID IN (1, 2, 3, 4, 5,"
               " 8, 19, 20) ORDER BY ID"
            << QStringList{"1|ROOT||BlocksExtra|||",         "2|LIBRARY|ROOT|Gerätebibliotheken|||",
                           "3|EXTRA|LIBRARY|Zusatzfunktionen|||1", "4|HIDDEN|LIBRARY|System|||2",
                           "5||EXTRA|Konstante Werte|CONST|126|1", "8||EXTRA|Trend|TREND|99|4",
                           "19||EXTRA|Redox Messumformer|QM71_2|4714|15", "20||HIDDEN|System|SYSTEM|899|1"};
        // The subquery leaves out NULL because group rows have no Functionblock, and one NULL
        // would keep NOT IN from ever being true. The three names are the gap between 19 blocks
        // and 16 entries.
        QTest::newRow("no palette entry")
            << "SELECT group_concat(Name, ' ') FROM TableFunctionblock WHERE Name NOT IN (SELECT Functionblock FROM"
               " TableLibrary WHERE Functionblock IS NOT NULL)"
            << QStringList{"STATUS LOGDATA TEST"};
        // The inner query sorts by ID so that the values are joined in catalog order. ID and text
        // id run differently: TrendSample has IDs 1 to 10 but texts 38 to 47, because texts follow
        // the names in byte order.
        QTest::newRow("enumerations")
            << "SELECT EnumName, min(ID), max(ID), min(TextIdent), max(TextIdent), group_concat(Value, ',')"
               " FROM (SELECT * FROM TableEnum ORDER BY ID) WHERE EnumName IN ('CsvDestination', 'Restart',"
               " 'TimeZone', 'TrendSample', 'TrendUnit', 'kalibrierung', 'tempSys') GROUP BY EnumName"
               " ORDER BY min(TextIdent)"
            << QStringList{"CsvDestination|38|39|1|2|0,1", "Restart|26|27|20|21|1,2", "TimeZone|23|23|37|37|1",
                           "TrendSample|1|10|38|47|0,1,3,10,30,60,180,600,1800,3600", "TrendUnit|11|13|48|50|0,1,2",
                           "kalibrierung|69|70|51|52|1,2", "tempSys|50|51|69|70|1,2"};
        // Its three values keep their text ids 48 to 50 all the same.
        QTest::newRow("TrendUnit used by no row")
            << "SELECT count(*) FROM TableMain WHERE EnumName = 'TrendUnit'" << QStringList{"0"};
        // TableMain is ordered by type, so TREND comes first even though CONST has the first ID in
        // the block table. Each range spans exactly the block's rows, 34 for CONST and 86 for
        // TANK.
        QTest::newRow("ranges per block")
            << "SELECT Functionblock, min(ID), max(ID), min(TextIdent), max(TextIdent) FROM TableMain"
               " WHERE Functionblock IN ('TREND', 'CONST', 'TEST', 'SYSTEM', 'TANK', 'QM71_2')"
               " GROUP BY Functionblock ORDER BY min(ID)"
            << QStringList{"TREND|1|12|71|82", "CONST|25|58|95|128", "TEST|206|248|276|318",
                           "SYSTEM|249|263|319|333", "TANK|264|349|334|419", "QM71_2|409|423|479|493"};
        // quote() prints NULL as a bare word and an empty string as two quotes, which keeps the
        // two apart in the result.
        QTest::newRow("empty texts against NULL")
            << "SELECT Functionblock, Name, quote(ToolText), TextIdent FROM TableMain WHERE ToolText IS NULL"
               " OR ToolText = '' ORDER BY ID"
            << QStringList{"TANK|header2|NULL|343", "TANK|header3|NULL|344", "TANK|Reserve|''|347"};
        // coalesce is NULL only if all the listed columns are NULL. The 151 equal all pins in
        // rowsPerBlock(), 69 inputs and 82 outputs, so no pin breaks the rule.
        QTest::newRow("pins carry name, type and text only")
            << "SELECT count(*) FROM TableMain WHERE DataClass IN ('input', 'output') AND DataType IN ('bool',"
               " 'float') AND ToolText <> '' AND coalesce(ShortText, EnumName, ValueDefault, ValueMin, ValueMax,"
               " ValueOff, Decimals, ReadOnly, CheckFunc, ActionFunc, HideFunc, Visible, Aux) IS NULL"
            << QStringList{"151"};
        QTest::newRow("no short texts") << "SELECT count(*) FROM TableMain WHERE ShortText IS NOT NULL"
                                        << QStringList{"0"};
        // The first part counts the rows with any Visible value, the second the logger signals
        // where it is 1. As 1 + 7 gives 8 and rowsPerBlock() lists 1 and 7 signals, those signals
        // are exactly the rows concerned.
        QTest::newRow("Visible: the loggers' signals")
            << "SELECT Functionblock, count(*) FROM TableMain WHERE Visible IS NOT NULL GROUP BY Functionblock"
               " UNION ALL SELECT 'signals of LOGFILE/LOGFILE2', count(*) FROM TableMain WHERE DataClass = 'signal'"
               " AND Functionblock IN ('LOGFILE', 'LOGFILE2') AND Visible = 1"
            << QStringList{"LOGFILE|1", "LOGFILE2|7", "signals of LOGFILE/LOGFILE2|8"};
        QTest::newRow("ReadOnly: stored calibration data")
            << "SELECT Functionblock, group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE ReadOnly IS NOT"
               " NULL ORDER BY ID) GROUP BY Functionblock ORDER BY min(ID)"
            << QStringList{"QM71_1|slope zeropoint pHBuffer1 pHBuffer2 voltage1 voltage2 temp1 temp2 settling1"
                           " settling2 date",
                           "QM71_2|offset concent1 voltage1 concent2 voltage2"};
        // The query has no block filter, so a second row with a ValueOff anywhere in the catalog
        // would fail the test.
        QTest::newRow("ValueOff: TEST w2 only")
            << "SELECT Functionblock, Name, ValueDefault, ValueOff FROM TableMain WHERE ValueOff IS NOT NULL"
            << QStringList{"TEST|w2|100.0|1"};
        // Decimals is also filled for rows that are no decimal numbers, so code that reads it has
        // to look at DataType as well.
        QTest::newRow("forms of the text rows and the short date")
            << "SELECT Functionblock, Name, DataType, Decimals FROM TableMain WHERE DataType IN ('text', 'short')"
               " AND Decimals IS NOT NULL ORDER BY ID"
            << QStringList{"SYSTEM|date|text|2", "SYSTEM|time|text|3", "SYSTEM|addr0|text|1",
                           "SYSTEM|mask0|text|1", "SYSTEM|addr1|text|1", "SYSTEM|mask1|text|1",
                           "QM71_1|date|short|2"};
        QTest::newRow("hooks as spelled")
            << "SELECT Functionblock, Name, coalesce(CheckFunc, ''), coalesce(ActionFunc, ''), coalesce(Aux, '')"
               " FROM TableMain WHERE Name IN ('CsvDest', 'Sample', 'BlockNo', 'ParaId') ORDER BY ID"
            << QStringList{"BLPARA|BlockNo||BlockNo|BlockNo", "BLPARA|ParaId|||ParaId",
                           "LOGFILE|Sample|sampleLimits||", "LOGFILE2|CsvDest||ParaCvDestChanged|",
                           "LOGFILE2|Sample|sampleLimits||"};
        // Defaults and limits keep their spelling, such as 300.0 beside 50000, and need not be
        // numbers at all, as Comment shows.
        QTest::newRow("defaults as text")
            << "SELECT Functionblock, Name, ValueDefault, coalesce(ValueMin, ''), coalesce(ValueMax, '')"
               " FROM TableMain WHERE (Functionblock = 'LOGFILE' AND Name IN ('MemSize', 'Comment'))"
               " OR (Functionblock = 'CONST' AND Name = 'y1' AND DataClass = 'parameter')"
               " OR Name IN ('restart', 'cfunc', 'wfunc') ORDER BY ID"
            << QStringList{"CONST|y1|0.0|-30000|999999", "LOGFILE|MemSize|300.0|40.0|50000",
                           "LOGFILE|Comment|Kommentar:---||", "TEST|cfunc|3||", "TEST|wfunc|1||",
                           "SYSTEM|restart|0||"};
        // Everything from the seventh character of the name returns in the hook name: Point_01_1
        // needs hide_ref_01_1. All three 64s have to agree, so each row follows the pattern. 32
        // points with two rows each take Sort 15 to 78, the end of TANK's 78 parameters.
        QTest::newRow("reference points: one family")
            << "SELECT count(*), sum(HideFunc = 'hide_ref_' || substr(Name, 7)), sum(ActionFunc = 'TFormAction'),"
               " min(Sort), max(Sort) FROM TableMain WHERE Functionblock = 'TANK' AND Name GLOB 'Point_*'"
            << QStringList{"64|64|64|15|78"};
        // The name pads the point number to two digits and the text does not. The last digit of
        // the name chooses the quantity, 1 for Füllhöhe and 2 for Volumen.
        QTest::newRow("reference point texts")
            << "SELECT Name, ToolText FROM TableMain WHERE Functionblock = 'TANK' AND Name IN ('Point_01_1',"
               " 'Point_09_2', 'Point_10_1', 'Point_32_2') ORDER BY Sort"
            << QStringList{"Point_01_1|Ref.-Punkt 1-Füllhöhe", "Point_09_2|Ref.-Punkt 9-Volumen",
                           "Point_10_1|Ref.-Punkt 10-Füllhöhe", "Point_32_2|Ref.-Punkt 32-Volumen"};
        // The source texts are matched letter for letter, so changing a spelling in the catalog
        // empties its row here.
        QTest::newRow("spellings kept")
            << "SELECT Functionblock, DataClass, Name, ToolText FROM TableMain WHERE ToolText IN ('steiheit',"
               " 'hmi_komunikation', 'Csv Konverteirung is beendet') ORDER BY ID"
            << QStringList{"LOGFILE2|output|csvReady|Csv Konverteirung is beendet", "QM71_1|signal|slope|steiheit",
                           "QM71_1|signal|calSlope|steiheit", "QM71_1|signal|hmiComm|hmi_komunikation"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // restart's default is none of its values: the tool builds the catalog and says where.
    void restartWarning()
    {
        // The tool's output goes to a directory that is removed with this object, so the run
        // leaves nothing behind.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess process;
        process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {catalogFile, out.path()});
        QVERIFY(process.waitForFinished(60000));
        // The mismatch is only a warning: the tool still reports success.
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        // Exactly one line, so any further warning about this catalog fails the test too.
        QCOMPARE(lines.size(), 1);
        // The line number is captured so that it can be checked against the source, and the end
        // anchor allows nothing after the enumeration's name.
        const QRegularExpression pattern("BlocksExtra\\.catalog: line (\\d+): warning: default 0 of parameter SYSTEM"
                                         " restart is not a value of enum Restart$");
        const QRegularExpressionMatch match = pattern.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        QFile file(catalogFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Empty lines must be kept here, unlike in the splits of the tool's output, or the line
        // numbers would no longer match.
        const QStringList source = QString::fromUtf8(file.readAll()).split('\n');
        QVERIFY(source.value(match.captured(1).toInt() - 1).contains("default: \"0\""));
    }

    // German texts the library's papers leave open are ours and listed.
    void ownTexts()
    {
        const QStringList german = ownTexts("--own-german");
        // The single line "failed" from the helper already stops the test here.
        QCOMPARE(german.size(), 64);
        QVERIFY(german.contains("BlocksExtra\toutput STATUS year\t\"Jahr\"\t\"Year\""));
        QVERIFY(german.contains("BlocksExtra\tinput TANK height\t\"Füllhöhe (in m)\"\t\"Fill level (in m)\""));
        QVERIFY(german.contains("BlocksExtra\toutput QM71_1 slope\t\"Steilheit in [mV/pH]\"\t\"Slope in [mV/pH]\""));
        // Rows or texts whose German is not one of our own must not be in the list. The leading
        // tab and the trailing space tie the match to the class and the full block name, so
        // LOGFILE does not also match LOGFILE2.
        for (const QString &line : german)
            QVERIFY2(!line.contains("\tinput TEST ") && !line.contains("Max. Gew.") && !line.contains("\tinput LOGFILE ")
                         && !line.contains("mV oder Prozent"),
                     qPrintable(line));
        // A signal can have German from the catalog and English of our own, so the two listings
        // are asked for separately.
        const QStringList english = ownTexts("--own-english");
        QVERIFY(english.contains("BlocksExtra\tsignal QM71_1 hmiComm\t\"hmi_komunikation\"\t\"HMI communication\""));
        // These three have an English text in the plug-in, but it must not be reported as ours.
        for (const QString &line : english)
            QVERIFY2(!line.contains("\"1 hour\"") && !line.contains("mV or percent") && !line.contains("Constant  values"),
                     qPrintable(line));
    }

    void peers()
    {
        const QStringList german = CatalogPeers::texts(&m_plugin, "de");
        const QStringList stayGerman = germanOnly();
        // Guards the hand-written list: a text added or dropped there without intent shows up here
        // first.
        QCOMPARE(stayGerman.size(), 48);
        QSet<int> untranslated;
        // Turns texts into ids, since one text may belong to several rows; the empty text alone
        // covers 343, 344 and 347.
        for (int id = 0; id < german.size(); ++id)
            if (stayGerman.contains(german.at(id)))
                untranslated.insert(id);
        // Every German-only text is used; the titles of the library list all have English.
        for (const QString &text : stayGerman)
            QVERIFY2(text.isEmpty() || german.contains(text), qPrintable(text));
        // With no titles listed, every title of the library list has to have its English.
        m_peers.checkAll(&m_plugin, untranslated, {});
    }
};

ZEB_TEST_CLASS(TestBlocksExtraText)
#include "tst_blocksextratext.moc"
