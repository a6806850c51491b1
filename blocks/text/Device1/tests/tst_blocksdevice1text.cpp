// The second device I/O blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QProcess>

namespace {

// Tests the BlocksDevice1Text plug-in through text lookups, library list, block map and pin
// counts, compares SQL figures of its catalog, and runs the BlocksTextCatalog tool for its list of
// German texts. initTestCase has to load the plug-in before m_peers, and cleanup sets the language
// back after each row. Several tests look at the same 22 blocks and 245 rows from different sides,
// so one added row moves ids and counts in many of them. The list here gives the enumerations in
// text id order, which is not alphabetical; peers() passes it on.
const QStringList kEnumTextOrder = {"AIN_KorrekturVerfahren", "Channel",       "DigitalDirection",
                                    "ENUM_FALSE_TRUE",        "ENUM_TemperatureUnit", "ZK207_AoutTyp",
                                    "ZK27_CounterTyp",        "ZK27_Universal_AinTyp", "ModeRelais",
                                    "Slot",                   "TC_ColdjunctionFunction"};

} // namespace

// Ids 1 to 25 are enumeration values, and 26 to 270 are the rows of TableMain, block by block in
// type order and inside a block as parameters, signals, inputs, outputs. RELAIS, for example,
// starts at 39 after the 2, 5 and 6 rows of LED, KEY and CLOCK; its 4 parameters take 39 to 42, so
// its first input is 43.
class TestBlocksDevice1Text : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksDevice1Text"};

private slots:
    void initTestCase()
    {
        // The order matters: m_peers is given the loaded plug-in, and a failed check leaves the
        // function before that.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksDevice1Text"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Rows and list tests switch the shared plug-in to other languages; the next test has to start
    // in German again.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("keine Korrektur") << "de" << 1 << 0 << "keine Korrektur";
        // A source without English comes back in German with result 0, not as an error or an empty
        // text.
        QTest::newRow("keine Korrektur stays") << "en" << 1 << 0 << "keine Korrektur";
        QTest::newRow("Channel 1") << "de" << 4 << 0 << "1";
        QTest::newRow("Input") << "en" << 6 << 0 << "Input";
        QTest::newRow("output type U") << "de" << 12 << 0 << "0...+10V";
        QTest::newRow("Inverse") << "en" << 20 << 0 << "Inverse";
        QTest::newRow("Slot 2") << "en" << 22 << 0 << "2";
        QTest::newRow("Rote LED") << "de" << 26 << 0 << "Rote LED";
        QTest::newRow("Red LED") << "en" << 26 << 0 << "Red LED";
        // A region suffix still finds the English texts. The two rows that follow show the limits:
        // the language code is matched with its case, and a language without a catalogue falls
        // back to German.
        QTest::newRow("Red LED en_GB") << "en_GB" << 26 << 0 << "Red LED";
        QTest::newRow("EN is no language here") << "EN" << 26 << 0 << "Rote LED";
        QTest::newRow("no catalogue: fr") << "fr" << 26 << 0 << "Rote LED";
        QTest::newRow("relay input 1") << "de" << 43 << 0 << "Eingangsgröße 1";
        // The text of this row is NULL in the catalog, yet the lookup succeeds with an empty text;
        // -1 is kept for ids outside 0 to 270. The id follows from the block's start at 83 plus
        // its 14 parameters.
        QTest::newRow("status of AINP_A1") << "de" << 97 << 0 << "";
        QTest::newRow("status of AINP_A1 en") << "en" << 97 << 0 << "";
        QTest::newRow("Count") << "de" << 270 << 0 << "Count";
        QTest::newRow("Count en") << "en" << 270 << 0 << "Count";
        QTest::newRow("past the end") << "de" << 271 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 271 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    // 271 is the number of ids with 0 counted in, so it has to grow with the catalog just like the
    // past-the-end rows above.
    void germanAfterEnglish() { CatalogPeers::checkGermanAfterEnglish(&m_plugin, 271); }

    void libraryList()
    {
        const QStringList german = CatalogPeers::libraryList(&m_plugin, "de");
        // One LIB line, three group headings, three END lines and 22 entries, one for each block.
        QCOMPARE(german.size(), 29);
        QCOMPARE(german.mid(0, 8),
                 (QStringList{"LIB|BlocksDevice1||", "DEVICE|Gerätefunktionen (O&V)", "9101|LED|LED-Anzeige",
                              "9102|KEY|Tasten", "9103|CLOCK|Uhrzeit", "9104|RELAIS|Relais", "END",
                              "BOARD_A|EA-Karte Typ 1 Steckplatz A (O&V)"}));
        // The analog inputs by channel, not by type id.
        QCOMPARE(german.mid(8, 10),
                 (QStringList{"9108|DINPOUT_A|Digitale Ein-/Ausgänge", "9111|AINP_A1|Analoger Eingang 1",
                              "9113|AINP_A2|Analoger Eingang 2", "9112|AINP_A3|Analoger Eingang 3",
                              "9114|AINP_A4|Analoger Eingang 4", "9131|AOUT_A1|Analoger Ausgang 1",
                              "9132|AOUT_A2|Analoger Ausgang 2", "9151|COUNTER_A1|Zähler-Eingang 1",
                              "9152|COUNTER_A2|Zähler-Eingang 2", "END"}));
        // BOARD_A's heading is at 7, and its nine entries and END take 8 to 17. BOARD_B has the
        // same size, which puts its END at 28, the last line.
        QCOMPARE(german.at(18), QStringLiteral("BOARD_B|EA-Karte Typ 1 Steckplatz B (O&V)"));
        // Third entry of the group, after 9109 and 9121: slot B is sorted by channel as well.
        QCOMPARE(german.at(21), QStringLiteral("9123|AINP_B2|Analoger Eingang 2"));
        QCOMPARE(german.at(28), QStringLiteral("END"));

        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        QCOMPARE(english.size(), 29);
        QCOMPARE(english.at(1), QStringLiteral("DEVICE|Device functions (O&V)"));
        QCOMPARE(english.at(3), QStringLiteral("9102|KEY|Keys"));
        QCOMPARE(english.at(5), QStringLiteral("9104|RELAIS|Relais"));
        QCOMPARE(english.at(7), QStringLiteral("BOARD_A|IO board type1 slot A (O&V)"));
        QCOMPARE(english.at(8), QStringLiteral("9108|DINPOUT_A|Digital inputs and outputs"));
        QCOMPARE(english.at(27), QStringLiteral("9162|COUNTER_B2|Counter input 2"));
    }

    void map()
    {
        const QVariantMap index = CatalogPeers::map(&m_plugin).value("index").toMap();
        QCOMPARE(index.size(), 22);
        // Positions in the map follow the type id, unlike the library list: 9112 comes right after
        // 9111 at 7, while the list has 9113 between them.
        QCOMPARE(index.value("9101").toInt(), 0);
        QCOMPARE(index.value("9112").toInt(), 7);
        QCOMPARE(index.value("9162").toInt(), 21);
        const QVariantMap relais = CatalogPeers::mapBlock(&m_plugin, 9104);
        // value(0) gives an empty variant for an empty list, so a missing parameter ends in the
        // size check below instead of an access out of range.
        const QVariantList values =
            relais.value("Parameter").toMap().value("list").toList().value(0).toMap().value("EnumMap").toList();
        // QCOMPARE returns on failure, so at(1) is only reached when there are two values.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(1).toMap().value("TextIdent").toLongLong(), 20);
        // ID and TextIdent number the same value differently: the second value of ModeRelais is
        // row 8 of the enumeration table but text 20.
        QCOMPARE(values.at(1).toMap().value("ID").toLongLong(), 8);
        const QVariantMap status =
            CatalogPeers::mapBlock(&m_plugin, 9111).value("Signal").toMap().value("list").toList().value(0).toMap();
        // A NULL text leaves the key out of the map, although the text lookup for the same row, id
        // 97, answers with an empty string.
        QVERIFY(!status.contains("ToolText"));
        QCOMPARE(status.value("ValueMin").toString(), QStringLiteral("-9999"));
    }

    void pinCount_data()
    {
        // The sums have to agree with rowsPerBlock(): COUNTER_A1 has 4 + 1 inputs and 1 + 1
        // outputs here and 5 and 2 there.
        CatalogPeers::addPinCountColumns();
        QTest::newRow("LED") << 9101 << QVariantMap{{"InputBool", 2}};
        QTest::newRow("KEY") << 9102 << QVariantMap{{"InputBool", 1}, {"OutputBool", 4}};
        QTest::newRow("CLOCK") << 9103 << QVariantMap{{"OutputFloat", 6}};
        QTest::newRow("RELAIS") << 9104 << QVariantMap{{"InputBool", 4}};
        QTest::newRow("DINPOUT_B") << 9109 << QVariantMap{{"InputBool", 6}, {"OutputBool", 6}};
        QTest::newRow("AINP_A2") << 9113 << QVariantMap{{"OutputBool", 1}, {"OutputFloat", 1}};
        QTest::newRow("AOUT_B2") << 9142 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 1}};
        QTest::newRow("COUNTER_A1")
            << 9151 << QVariantMap{{"InputBool", 4}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void rowsPerBlock()
    {
        // Each string is type, parameters, signals, inputs, outputs. All counts add up to 245, the
        // number of ids from 26 to 270, so changing one of them shifts the text ids of everything
        // behind it.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"9101|0|0|2|0",   "9102|0|0|1|4",   "9103|0|0|0|6",   "9104|4|0|4|0",
                              "9108|6|0|6|6",   "9109|6|0|6|6",   "9111|14|1|0|2",  "9112|14|1|0|2",
                              "9113|9|1|0|2",   "9114|9|1|0|2",   "9121|14|1|0|2",  "9122|14|1|0|2",
                              "9123|9|1|0|2",   "9124|9|1|0|2",   "9131|5|1|1|1",   "9132|5|1|1|1",
                              "9141|5|1|1|1",   "9142|5|1|1|1",   "9151|3|0|5|2",   "9152|3|0|5|2",
                              "9161|3|0|5|2",   "9162|3|0|5|2"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // The subquery gives a block's rank by type, and min() over the comparison is 1 only if ID
        // equals that rank for all blocks. CASE without ELSE gives NULL for blocks that have a
        // Count, and group_concat skips NULL, so only the names without one remain.
        QTest::newRow("blocks by type, counts")
            << "SELECT count(*), min(ID = (SELECT count(*) FROM TableFunctionblock b WHERE b.Type <= f.Type)),"
               " group_concat(CASE WHEN Count IS NULL THEN Name END) FROM TableFunctionblock f"
            << QStringList{"22|1|KEY,CLOCK"};
        QTest::newRow("groups")
            << "SELECT ID, Name, ToolText, Sort FROM TableLibrary WHERE Parent = 'LIBRARY' ORDER BY ID"
            << QStringList{"3|DEVICE|Gerätefunktionen (O&V)|1", "4|BOARD_A|EA-Karte Typ 1 Steckplatz A (O&V)|2",
                           "5|BOARD_B|EA-Karte Typ 1 Steckplatz B (O&V)|3"};
        // Entries carry no Name of their own, which is how the query tells them from groups. Their
        // IDs follow on without a gap, 4 + 9 + 9 = 22.
        QTest::newRow("entries group by group")
            << "SELECT min(ID), max(ID), Parent, count(*) FROM TableLibrary WHERE Name IS NULL GROUP BY Parent"
               " ORDER BY min(ID)"
            << QStringList{"6|9|DEVICE|4", "10|18|BOARD_A|9", "19|27|BOARD_B|9"};
        // The two numberings run in different orders: Slot has IDs 1 and 2 but texts 21 and 22.
        // Sorted by text id, the names come out in the order of kEnumTextOrder.
        QTest::newRow("enumerations")
            << "SELECT EnumName, min(ID), max(ID), min(TextIdent), max(TextIdent) FROM TableEnum GROUP BY EnumName"
               " ORDER BY min(TextIdent)"
            << QStringList{"AIN_KorrekturVerfahren|16|18|1|3",   "Channel|3|4|4|5",
                           "DigitalDirection|5|6|6|7",           "ENUM_FALSE_TRUE|9|10|8|9",
                           "ENUM_TemperatureUnit|14|15|10|11",   "ZK207_AoutTyp|22|23|12|13",
                           "ZK27_CounterTyp|24|25|14|15",        "ZK27_Universal_AinTyp|11|13|16|18",
                           "ModeRelais|7|8|19|20",               "Slot|1|2|21|22",
                           "TC_ColdjunctionFunction|19|21|23|25"};
        // Both still take up text ids, 4 and 5 for Channel and 21 and 22 for Slot, so dropping
        // them would renumber the texts behind them.
        QTest::newRow("enumerations no row uses")
            << "SELECT DISTINCT EnumName FROM TableEnum WHERE EnumName NOT IN (SELECT EnumName FROM TableMain"
               " WHERE EnumName IS NOT NULL) ORDER BY EnumName"
            << QStringList{"Channel", "Slot"};
        // count(*) counts rows and count(ToolText) only those with a text, so 12|0 means that none
        // of the twelve has one.
        QTest::newRow("status signals: NULL text")
            << "SELECT count(*), count(ToolText), min(ValueMin), max(ValueMax), min(DataType) FROM TableMain"
               " WHERE DataClass = 'signal'"
            << QStringList{"12|0|-9999|32767|short"};
        // The gaps mirror the block sizes: from 97 to 114 are the 17 rows of an input block with
        // 14 parameters, one signal and two outputs.
        QTest::newRow("text ids of the status signals")
            << "SELECT group_concat(TextIdent, ' ') FROM (SELECT TextIdent FROM TableMain WHERE Name = 'status'"
               " ORDER BY TextIdent)"
            << QStringList{"97 114 126 138 155 172 184 196 204 212 220 228"};
        // The figures are compared in their stored spelling, so -100000.0 and 100000 have to keep
        // their different forms. DISTINCT folds the four COUNTER blocks into one pair of rows,
        // which also shows that they agree.
        QTest::newRow("counter limits as written")
            << "SELECT DISTINCT Name, ValueDefault, ValueMin, ValueMax, typeof(Decimals) FROM TableMain"
               " WHERE Functionblock GLOB 'COUNTER_*' AND DataClass = 'parameter' AND DataType = 'float' ORDER BY Sort"
            << QStringList{"RV|0.0|-100000.0|100000|null", "Time|1.0|0.10|20.0|null"};
        // Joining NULL with || gives NULL, and group_concat would then drop the name. coalesce
        // keeps parameters without Decimals in the list, marked with a dash.
        QTest::newRow("universal input parameters")
            << "SELECT group_concat(Name || ':' || coalesce(Decimals, '-'), ' ') FROM (SELECT * FROM TableMain"
               " WHERE Functionblock = 'AINP_B3' AND DataClass = 'parameter' ORDER BY Sort)"
            << QStringList{"Enab:- InpT:- Unit:- Corr:- TCFunc:- TFil:1 BFil:1 ErrV:3 Offs:3 TCTemp:3"
                           " FieldvalueMinChannel1:3 FieldvalueMaxChannel1:3 ProzessvalueMinChannel1:-"
                           " ProzessvalueMaxChannel1:-"};
        // Nine of the fourteen names above: Unit, Corr, TCFunc, Offs and TCTemp are absent. That
        // is the 14 against 9 in rowsPerBlock().
        QTest::newRow("standard input parameters")
            << "SELECT group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE Functionblock = 'AINP_A4'"
               " AND DataClass = 'parameter' ORDER BY Sort)"
            << QStringList{"Enab InpT TFil BFil ErrV FieldvalueMinChannel1 FieldvalueMaxChannel1"
                           " ProzessvalueMinChannel1 ProzessvalueMaxChannel1"};
        QTest::newRow("texts as spelled")
            << "SELECT DISTINCT ToolText FROM TableMain WHERE Name IN ('TFil', 'ProzessvalueMinChannel1')"
               " UNION ALL SELECT ToolText FROM TableFunctionblock WHERE Name = 'DINPOUT_A'"
            << QStringList{"Filterzeit[s]", "Prozesswert min Kanal 1", "Digitale Ein-/Ausgänge"};
        // Each row of a slot A block is joined to its slot B twin, and one differing column drops
        // it from the count. Nullable columns are compared with IS, because NULL = NULL is not
        // true and would lose equal rows. GLOB takes the underscore literally; with LIKE it would
        // match any character, and RELAIS would be included. The 112 are 18 digital, 58 analog
        // input, 16 analog output and 20 counter rows.
        QTest::newRow("slot B is slot A row for row")
            << "SELECT count(*) FROM TableMain a JOIN TableMain b ON b.Functionblock = replace(a.Functionblock, '_A',"
               " '_B') AND b.DataClass = a.DataClass AND b.Name = a.Name AND b.Sort = a.Sort"
               " AND b.ToolText IS a.ToolText AND b.DataType = a.DataType AND b.ValueDefault IS a.ValueDefault"
               " AND b.ValueMin IS a.ValueMin AND b.ValueMax IS a.ValueMax AND b.Decimals IS a.Decimals"
               " AND b.EnumName IS a.EnumName WHERE a.Functionblock GLOB '*_A*'"
            << QStringList{"112"};
        QTest::newRow("never set")
            << "SELECT count(*) FROM TableMain WHERE ShortText IS NOT NULL OR ValueOff IS NOT NULL OR ReadOnly"
               " IS NOT NULL OR CheckFunc IS NOT NULL OR ActionFunc IS NOT NULL OR HideFunc IS NOT NULL OR Visible"
               " IS NOT NULL OR Aux IS NOT NULL OR DataType IN ('header', 'text')"
            << QStringList{"0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // German texts the library's papers leave open are ours, and listed.
    void ownGerman()
    {
        QProcess process;
        process.start(ZEB_BIN_DIR "/BlocksTextCatalog",
                      {"--own-german", ZEB_TEST_DIR "/../BlocksDevice1.catalog"});
        // This is false on a timeout and also when the program cannot be started, so the exit code
        // is only read after a finished run.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // One line for KEY, eight for the AINP blocks and four for the AOUT blocks.
        QCOMPARE(lines.size(), 1 + 8 + 4);
        // The fields are separated by tabs: library, row, German text, English text. An empty pair
        // of quotes marks a text without English.
        QVERIFY(lines.contains("BlocksDevice1\tinput KEY enable\t\"Freigabe\"\t\"\""));
        QVERIFY(lines.contains("BlocksDevice1\toutput AINP_B4 Y1\t\"Ausgangsgröße\"\t\"Output variable\""));
        QVERIFY(lines.contains("BlocksDevice1\tinput AOUT_A2 X1\t\"Eingangsgröße\"\t\"Input variable\""));
    }

    void peers()
    {
        // English for the 38 sources of the library's catalogue only.
        const QStringList english = {"Eingang", "Ausgang", "Direkt", "Invers", "Rote LED", "Grüne LED",
                                     "Taste 1", "Taste 2", "Taste 3", "Taste 4", "Jahr", "Monat", "Tag", "Stunde",
                                     "Minute", "Sekunde", "Eingangsgröße", "Eingangsgröße 1", "Eingangsgröße 2",
                                     "Eingangsgröße 3", "Eingangsgröße 4", "Ausgangsgröße"};
        const QStringList german = CatalogPeers::texts(&m_plugin, "de");
        QSet<int> untranslated;
        // The set holds ids, not texts, because one source text can occur in many rows. Whatever
        // is not in the list above counts as staying German, including id 0 and the NULL texts of
        // the status rows, so a newly translated source has to be added there.
        for (int id = 0; id < german.size(); ++id)
            if (!english.contains(german.at(id)))
                untranslated.insert(id);
        // The enumeration order has to be given here because ModeRelais and Slot come after the ZK
        // enumerations.
        m_peers.checkAll(&m_plugin, untranslated, {}, kEnumTextOrder);
    }
};

ZEB_TEST_CLASS(TestBlocksDevice1Text)
#include "tst_blocksdevice1text.moc"
