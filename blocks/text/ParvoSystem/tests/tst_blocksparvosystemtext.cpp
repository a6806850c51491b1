// The PARVO module system's description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QProcess>

namespace {

// Sorted by text id, not by the IDs of TableEnum. The two part company early: ENUM_FALSE_TRUE has
// IDs 1 and 2 but texts 4 and 5, and ZK4431_O2_AinTyp has IDs 41 to 44 but texts 28 to 31. peers()
// passes the list to checkAll().
const QStringList kEnumTextOrder = {
    "AIN_KorrekturVerfahren", "ENUM_FALSE_TRUE",  "ENUM_TemperatureUnit",    "EnumNoYes",
    "EnumOffOn",              "ZK4420_AinTyp",    "ZK4420_TPS_TYP",          "ZK4430_0_AinTyp",
    "ZK4430_1_AinTyp",        "ZK4430_2_AinTyp",  "ZK4431_O2_AinTyp",        "ZK4431_O2_InputFunction",
    "ZK4431_TC_AinTyp",       "ZK4431_TC_InputFunction", "ZK4432_PH_AinTyp", "ZK4432_Theta_AinTyp",
    "ZK4432_Theta_Function",  "ARVO_AoutTyp",     "IoBoardDirection",        "IoBoardSlot",
    "ModeRelais"};

} // namespace

// The plug-in's answers are compared with literal figures, and SQL rows pin down the catalogue
// behind them. The numbers are tied together: 1 NULL entry, 68 enum values and 720 rows make 789
// texts, and 22 blocks run through the list, the tree and the map. initTestCase() loads the
// plug-in and then the peers, every test shares them, and cleanup() returns the language to
// German, so the tests do not depend on the order in which they run.
class TestBlocksParvoSystemText : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. Reading it in another language changes its state until cleanup() runs.
    DescriptionPlugin m_plugin;
    // Runs the queries against the catalogue and supplies the checks that need both it and the
    // plug-in.
    CatalogPeers m_peers{"BlocksParvoSystemText"};

private slots:
    // The plug-in comes first because the peers need it to load. If this function fails, Qt Test
    // skips the tests that follow.
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksParvoSystemText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Also runs between data rows, so an English row cannot affect the German one after it.
    void cleanup() { m_plugin.init("de"); }

    // The columns are language, text id, expected result and expected text. An id outside 0 to 788
    // must give -1.
    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("nein") << "de" << 4 << 0 << "nein";
        QTest::newRow("no") << "en" << 4 << 0 << "no";
        // The region is ignored, so en_GB reads English. EN and fr match no catalogue and fall
        // back to German without an error.
        QTest::newRow("no: en_GB") << "en_GB" << 4 << 0 << "no";
        QTest::newRow("nein: EN") << "EN" << 4 << 0 << "nein";
        QTest::newRow("nein: fr") << "fr" << 4 << 0 << "nein";
        QTest::newRow("OFF") << "en" << 10 << 0 << "OFF";
        // The blank at the end belongs to the expected text. An editor or formatter that trims
        // strings would make this row fail, as it would for id 49.
        QTest::newRow("channel disabled, trailing blank") << "en" << 57 << 0 << "channel disabled ";
        // One of the five text ids without English that peers() lists; the German text is returned
        // with result 0.
        QTest::newRow("Temperatur gemessen stays") << "en" << 58 << 0 << "Temperatur gemessen";
        QTest::newRow("Temperatur extern") << "en" << 59 << 0 << "Temperature extern";
        QTest::newRow("Temperatur konstant") << "en" << 60 << 0 << "Temperature extern";
        QTest::newRow("cold junction measured, trailing blank") << "en" << 49 << 0 << "cold junction measured ";
        QTest::newRow("inverted") << "en" << 68 << 0 << "inverted";
        QTest::newRow("Adresse") << "de" << 69 << 0 << "Adresse";
        QTest::newRow("Address") << "en" << 69 << 0 << "Address";
        QTest::newRow("status") << "en" << 70 << 0 << "status";
        QTest::newRow("Port stays") << "en" << 71 << 0 << "Port";
        QTest::newRow("slot of ZK4412_0_1 de") << "de" << 140 << 0 << "Slot";
        // Id 140 is the last row of ZK4412_0_1, whose texts run from 130 to 140. Its English is
        // slot, while id 99, the last row of ZK4410_0_1, reads Slot, so the English belongs to the
        // row and cannot be looked up by the German word alone.
        QTest::newRow("slot of ZK4412_0_1 en") << "en" << 140 << 0 << "slot";
        QTest::newRow("slot of ZK4410_0_1 en") << "en" << 99 << 0 << "Slot";
        // The parameters of ZK4425_0_1 start at text 324 with 7 for each of 4 channels, so the
        // header of channel 2 is 324 + 7 = 331.
        QTest::newRow("output channel 2 of ZK4425_0_1") << "en" << 331 << 0 << "Output 2";
        QTest::newRow("output channel A2 of ZK4426_0_2 de") << "de" << 392 << 0 << "Ausgang 2";
        // Written without a blank, unlike the Output 2 of id 331.
        QTest::newRow("output channel A2 of ZK4426_0_2 en") << "en" << 392 << 0 << "Output2";
        QTest::newRow("Eingang ph stays") << "en" << 756 << 0 << "Eingang ph";
        QTest::newRow("Eingang Pt1000 stays") << "en" << 767 << 0 << "Eingang Pt1000";
        // 68 enum values and 720 rows put the last text at 788, so 789 is the first id to be
        // refused.
        QTest::newRow("last de") << "de" << 788 << 0 << "slot";
        QTest::newRow("last en") << "en" << 788 << 0 << "slot";
        QTest::newRow("past the end") << "de" << 789 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 789 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    // The English of rows whose German text has another English elsewhere.
    void englishPerRow_data()
    {
        // The row is named by data class, block and entry name, separated by blanks. Unlike a text
        // id, this key stays valid when entries are added before it.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("english");
        QTest::newRow("input slot of ZK4412_0_1") << "input ZK4412_0_1 slot" << "slot";
        // The data class is needed in the key, since a block can have a slot on both sides: the
        // output slot of ZK4425_0_1 reads slot and its input slot reads Slot.
        QTest::newRow("output slot of ZK4425_0_1") << "output ZK4425_0_1 slot" << "slot";
        QTest::newRow("input slot of ZK4432_0_1") << "input ZK4432_0_1 slot" << "slot";
        QTest::newRow("input slot of ZK4425_0_1") << "input ZK4425_0_1 slot" << "Slot";
        QTest::newRow("output slot of ZK4401_0_4") << "output ZK4401_0_4 slot" << "Slot";
        QTest::newRow("header A1") << "parameter ZK4426_0_2 HeaderChannelA1" << "Output 1";
        QTest::newRow("header I2") << "parameter ZK4426_0_2 HeaderChannelI2" << "Input 2";
        QTest::newRow("filter time") << "parameter ZK4430_1_2 FilterzeitChannel3" << "Filter time [s]";
        QTest::newRow("filter time, no blank") << "parameter ZK4420_0_1 FilterzeitChannel3" << "Filter time [s]";
        QTest::newRow("constant temperature") << "parameter ZK4432_0_1 TemperaturExternChannel2" << "Temperature extern";
        QTest::newRow("sensor supply") << "parameter ZK4420_0_1 AVChannel4" << "Transmitter power suply";
        QTest::newRow("fail 8") << "output ZK4415_1_1 Fail8" << "fail 8";
    }

    void englishPerRow()
    {
        // QFETCH finds a column by the variable's name and type, so both have to match the
        // addColumn() calls above.
        QFETCH(QString, row);
        QFETCH(QString, english);
        m_peers.checkEnglishOfRow(&m_plugin, row, english);
    }

    void germanAfterEnglish()
    {
        const QStringList german = CatalogPeers::checkGermanAfterEnglish(&m_plugin, 789);
        // A failed QCOMPARE inside the helper only leaves the helper. Without this check the test
        // would carry on and compare with a list that is already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        // The fallback is checked over all 789 texts here, where text_data() tries it on a single
        // id.
        QCOMPARE(CatalogPeers::texts(&m_plugin, "fr"), german);
        QCOMPARE(CatalogPeers::texts(&m_plugin, "EN"), german);
        QCOMPARE(CatalogPeers::texts(&m_plugin, "en_GB"), CatalogPeers::texts(&m_plugin, "en"));
    }

    void libraryList()
    {
        const QStringList german = CatalogPeers::libraryList(&m_plugin, "de");
        // Library header, group, 22 blocks and END make 25 entries.
        QCOMPARE(german.size(), 25);
        QCOMPARE(german.mid(0, 3), (QStringList{"LIB|BlocksParvoSystem||", "PARVO|PARVO-System",
                                                "9001|ZK4401_0_4|Koppler Modbus RTU"}));
        // Starting at entry 23 this takes the last two, the final block and END. The title of 9028
        // has no English, so the same pair is expected again below.
        QCOMPARE(german.mid(23), (QStringList{"9028|ZK4432_0_1|1 ph Eingang Pt1000", "END"}));
        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        // Has to come before the at() calls, which do not allow an index past the end.
        QCOMPARE(english.size(), 25);
        QCOMPARE(english.mid(0, 3), (QStringList{"LIB|BlocksParvoSystem||", "PARVO|PARVO-System",
                                                 "9001|ZK4401_0_4|coupler Modbus RTU"}));
        // Blocks start at entry 2, so entry 5 is the fourth block, after 9001, 9005 and 9006.
        QCOMPARE(english.at(5), QStringLiteral("9010|ZK4410_0_1|8 channel digital Input PNP logic"));
        // The blank at the end of the title is part of the text, here and in the title of 9022.
        QCOMPARE(english.at(7), QStringLiteral("9012|ZK4410_2_1|8 channel digital Input potential-free "));
        QCOMPARE(english.at(17), QStringLiteral("9022|ZK4430_0_2|4 channel RTD Pt100 "));
        QCOMPARE(english.mid(23), (QStringList{"9028|ZK4432_0_1|1 ph Eingang Pt1000", "END"}));
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        const QVariantMap index = top.value("index").toMap();
        // One entry per block, with positions counted from 0 in order of type: 9006 is third at 2,
        // and 9028 is last at 21.
        QCOMPARE(index.size(), 22);
        QCOMPARE(index.value("9006").toInt(), 2);
        QCOMPARE(index.value("9028").toInt(), 21);
        const QVariantMap ethernet = CatalogPeers::mapBlock(&m_plugin, 9005);
        // The Ethernet block has no inputs, which is also why PinCount below has no input key at
        // all.
        QVERIFY(ethernet.value("Input").toMap().value("list").toList().isEmpty());
        QVERIFY(ethernet.value("Input").toMap().value("index").toMap().isEmpty());
        QCOMPARE(ethernet.value("PinCount").toMap(), (QVariantMap{{"OutputBool", 2}, {"OutputFloat", 1}}));
        const QVariantMap addr = ethernet.value("Parameter").toMap().value("list").toList().value(0).toMap();
        QCOMPARE(addr.value("DataType").toString(), QStringLiteral("text"));
        QCOMPARE(addr.value("ValueDefault").toString(), QStringLiteral("192.168.1.68"));
        QCOMPARE(addr.value("Decimals").toLongLong(), 1);
        // A field without a value must be missing as a key, so contains() is asked instead of
        // comparing with an empty text.
        QVERIFY(!addr.contains("CheckFunc"));
        const QVariantMap vkb = CatalogPeers::mapBlock(&m_plugin, 9006);
        QVERIFY(vkb.value("Parameter").toMap().value("list").toList().isEmpty());
        // The catalogue does hold a Count for this block, ZK4440_0_1:1 in catalogFigures_data(),
        // but the map is expected not to carry it.
        QVERIFY(!vkb.contains("Count"));
        const QVariantMap parameters = CatalogPeers::mapBlock(&m_plugin, 9017).value("Parameter").toMap();
        // Goes from the parameter's name through the index to its place in the list. An unknown
        // name would turn into position 0, and the checks below would then run on the first
        // parameter.
        const QVariantMap enabled = parameters.value("list")
                                        .toList()
                                        .value(parameters.value("index").toMap().value("EnabledChannel1").toInt())
                                        .toMap();
        const QVariantList values = enabled.value("EnumMap").toList();
        // Stops the test before at(0) and at(1) if the enumeration does not have exactly two
        // values.
        QCOMPARE(values.size(), 2);
        // Compares the whole entry, so an additional or missing key fails too. Text id 4 and nein
        // are the same pair that text_data() reads from the plug-in.
        QCOMPARE(values.at(0).toMap(), (QVariantMap{{"ID", 1LL}, {"EnumName", "ENUM_FALSE_TRUE"}, {"Value", 0LL},
                                                    {"ValueName", "FALSE"}, {"ToolText", "nein"}, {"TextIdent", 4LL}}));
        QCOMPARE(values.at(1).toMap().value("ValueName").toString(), QStringLiteral("TRUE"));
    }

    // python3's zlib reads the map's size prefix and stream.
    void mapSize()
    {
        QProcess python;
        // With -c, sys.argv[1] is the first argument after the script, here the map file. The
        // script reads the first four bytes as a big-endian length, as qCompress() writes them,
        // and unpacks the rest as a plain zlib stream.
        python.start("/usr/bin/python3",
                     {"-c", "import sys, struct, zlib\n"
                            "d = open(sys.argv[1], 'rb').read()\n"
                            "print(struct.unpack('>I', d[:4])[0], len(zlib.decompress(d[4:])))\n",
                      m_peers.mapFile()});
        // False if Python could not be started or takes longer than 60 seconds, so the exit code
        // below is read only from a process that has ended.
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        // The first number is the length promised by the prefix and the second the length really
        // unpacked, so they have to agree. trimmed() removes the newline that print() adds.
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("513374 513374"));
    }

    // Bool and float pins add up to the input and output columns of rowsPerBlock(). For ZK4415_0_1
    // that is 8 + 1 = 9 inputs and 10 + 1 = 11 outputs. A kind with no pins has no key.
    void pinCount_data()
    {
        CatalogPeers::addPinCountColumns();
        QTest::newRow("ZK4401_0_4") << 9001 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 2}, {"OutputFloat", 1}};
        // Ten Boolean outputs are conf, valid and the 8 channels.
        QTest::newRow("ZK4410_1_1") << 9011 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 10}, {"OutputFloat", 1}};
        QTest::newRow("ZK4415_0_1")
            << 9014 << QVariantMap{{"InputBool", 8}, {"InputFloat", 1}, {"OutputBool", 10}, {"OutputFloat", 1}};
        QTest::newRow("ZK4425_0_1")
            << 9020 << QVariantMap{{"InputFloat", 5}, {"OutputBool", 6}, {"OutputFloat", 1}};
        QTest::newRow("ZK4426_0_2") << 9021 << QVariantMap{{"InputFloat", 3}, {"OutputBool", 2}, {"OutputFloat", 3}};
        QTest::newRow("ZK4432_0_1") << 9028 << QVariantMap{{"InputFloat", 2}, {"OutputBool", 2}, {"OutputFloat", 4}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void rowsPerBlock()
    {
        // The columns are type, parameters, signals, inputs and outputs. Their sum is the length
        // of the block's text range: 9028 has 24 + 1 + 2 + 6 = 33 rows, which are the texts 756 to
        // 788. All blocks together give the 720 rows.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"9001|1|1|1|3",   "9005|1|1|0|3",   "9006|0|1|1|3",   "9010|2|1|1|11",
                              "9011|2|1|1|11",  "9012|2|1|1|11",  "9013|2|1|1|7",   "9014|8|1|9|11",
                              "9015|8|1|9|11",  "9016|3|1|5|7",   "9017|44|1|1|7",  "9018|22|1|1|5",
                              "9019|20|1|1|5",  "9020|28|1|5|7",  "9021|34|1|3|5",  "9022|52|1|1|7",
                              "9023|52|1|1|7",  "9024|52|1|1|7",  "9025|28|1|1|5",  "9026|56|1|1|7",
                              "9027|56|1|1|7",  "9028|24|1|2|6"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // The inner query counts the types up to the block's own, which is its rank, and the sum
        // counts the blocks whose ID equals it. group_concat() skips nulls, so only a block with a
        // Count appears in the third field.
        QTest::newRow("blocks: IDs by type, Count on the VKB coupler only")
            << "SELECT count(*), sum(ID = (SELECT count(*) FROM TableFunctionblock b WHERE b.Type <= f.Type)),"
               " group_concat(CASE WHEN Count IS NOT NULL THEN Name || ':' || Count END) FROM TableFunctionblock f"
            << QStringList{"22|22|ZK4440_0_1:1"};
        // The comparison gives 1 for each node that meets all conditions. Three upper nodes
        // precede the blocks, so node 25 belongs to block 22 with Sort 22, and 22 of the 25 nodes
        // match.
        QTest::newRow("tree")
            << "SELECT count(*), sum(Parent = 'PARVO' AND Sort = ID - 3 AND FunctionblockType ="
               " (SELECT Type FROM TableFunctionblock WHERE ID = l.ID - 3)) FROM TableLibrary l"
            << QStringList{"25|22"};
        QTest::newRow("group") << "SELECT ID, Name, Parent, ToolText, Sort FROM TableLibrary WHERE ID = 3"
                               << QStringList{"3|PARVO|LIBRARY|PARVO-System|1"};
        // Text id and ID differ by 68, the number of enum values, at both ends of a range: 69 and
        // 1, 788 and 720. A new enum value would move every block's texts.
        QTest::newRow("text ranges and IDs per block")
            << "SELECT f.Type, min(TextIdent), max(TextIdent), min(m.ID), max(m.ID) FROM TableMain m"
               " JOIN TableFunctionblock f ON f.Name = m.Functionblock WHERE f.Type IN (9001, 9013, 9021, 9028)"
               " GROUP BY f.Type ORDER BY f.Type"
            << QStringList{"9001|69|74|1|6", "9013|130|140|62|72", "9021|365|407|297|339", "9028|756|788|688|720"};
        // The last field counts the rows of TableMain that use the enumeration. A 0 means that no
        // row refers to it, yet its values still take up text ids and have to stay in
        // kEnumTextOrder. The order here is that same list.
        QTest::newRow("enumerations: text ids, IDs and rows using them")
            << "SELECT e.EnumName, min(e.TextIdent), max(e.TextIdent), min(e.ID), max(e.ID),"
               " (SELECT count(*) FROM TableMain m WHERE m.EnumName = e.EnumName) FROM TableEnum e"
               " GROUP BY e.EnumName ORDER BY min(e.TextIdent)"
            << QStringList{"AIN_KorrekturVerfahren|1|3|9|11|24",   "ENUM_FALSE_TRUE|4|5|1|2|23",
                           "ENUM_TemperatureUnit|6|7|7|8|23",      "EnumNoYes|8|9|3|4|0",
                           "EnumOffOn|10|11|5|6|0",                "ZK4420_AinTyp|12|15|12|15|8",
                           "ZK4420_TPS_TYP|16|17|16|17|4",         "ZK4430_0_AinTyp|18|19|20|21|4",
                           "ZK4430_1_AinTyp|20|22|22|24|4",        "ZK4430_2_AinTyp|23|27|25|29|4",
                           "ZK4431_O2_AinTyp|28|31|41|44|2",       "ZK4431_O2_InputFunction|32|35|49|52|2",
                           "ZK4431_TC_AinTyp|36|46|30|40|8",       "ZK4431_TC_InputFunction|47|50|45|48|8",
                           "ZK4432_PH_AinTyp|51|54|53|56|0",       "ZK4432_Theta_AinTyp|55|56|61|62|0",
                           "ZK4432_Theta_Function|57|60|57|60|1",  "ARVO_AoutTyp|61|62|18|19|6",
                           "IoBoardDirection|63|64|63|64|0",       "IoBoardSlot|65|66|65|66|0",
                           "ModeRelais|67|68|67|68|0"};
        QTest::newRow("trailing blanks kept")
            << "SELECT count(*) FROM TableEnum WHERE ValueName IN ('TC_CHANNEL_DISABLED', 'O2_CHANNEL_DISABLED',"
               " 'THETA_CHANNEL_DISABLED') AND ToolText = 'Eingang deaktiviert'"
            << QStringList{"3"};
        // Grouping by name gives one count each for conf, slot and valid, and 22 means that every
        // block has the entry in its place. For slot, the inner query requires the highest output
        // Sort of the same block.
        QTest::newRow("conf, valid first, float slot last")
            << "SELECT count(DISTINCT Functionblock) FROM TableMain m WHERE DataClass = 'output' AND"
               " ((Name = 'conf' AND Sort = 1) OR (Name = 'valid' AND Sort = 2) OR (Name = 'slot' AND DataType ="
               " 'float' AND Sort = (SELECT max(Sort) FROM TableMain WHERE Functionblock = m.Functionblock"
               " AND DataClass = 'output'))) GROUP BY Name"
            << QStringList{"22", "22", "22"};
        // 22 blocks less the three couplers make 19: 9005 has no input, and the single input of
        // 9001 and 9006 is the port.
        QTest::newRow("float input slot on every module")
            << "SELECT count(*) FROM TableMain WHERE DataClass = 'input' AND Name = 'slot' AND DataType = 'float'"
            << QStringList{"19"};
        // GLOB is case-sensitive and [13] matches one final digit, so only channels 1 and 3 are
        // listed. Chanel with one n is the stored spelling, and code that looks these parameters
        // up by name must use it.
        QTest::newRow("unit and offset spellings")
            << "SELECT Functionblock, Name FROM TableMain WHERE Name GLOB '*Chanel*' AND Name GLOB '*[13]'"
               " AND Functionblock IN ('ZK4431_0_2', 'ZK4431_1_2') ORDER BY TextIdent"
            << QStringList{"ZK4431_0_2|EinheitChanel1", "ZK4431_0_2|OffsetChanel1", "ZK4431_1_2|EinheitChanel1",
                           "ZK4431_1_2|OffsetChanel1", "ZK4431_1_2|EinheitChanel3", "ZK4431_1_2|OffsetChanel3"};
        // Asks across the whole catalogue, so the spelling turning up in any other block would add
        // a line.
        QTest::newRow("Chanel in thermocouple and O2 groups only")
            << "SELECT DISTINCT Functionblock FROM TableMain WHERE Name GLOB '*Chanel*' ORDER BY Functionblock"
            << QStringList{"ZK4431_0_2", "ZK4431_1_2", "ZK4431_2_2"};
        // The short text of the fault value changes within the block: FltV on channels 1 and 2,
        // ErrV on 3 and 4.
        QTest::newRow("InmP and FltV")
            << "SELECT Name, ShortText FROM TableMain WHERE Functionblock = 'ZK4420_0_1' AND (Name GLOB"
               " 'InputType*' OR Name GLOB 'FaultValue*') ORDER BY Sort"
            << QStringList{"InputTypeChannel1|InmP", "FaultValueChannel1|FltV", "InputTypeChannel2|InmP",
                           "FaultValueChannel2|FltV", "InputTypeChannel3|InmP", "FaultValueChannel3|ErrV",
                           "InputTypeChannel4|InmP", "FaultValueChannel4|ErrV"};
        // The inner ORDER BY gives group_concat() its row order. Read in pairs, ZK4430_0_2 starts
        // with ErrV TFil and then has TFil ErrV three times, while the other two blocks repeat
        // ErrV TFil four times.
        QTest::newRow("swapped short texts of ZK4430_0_2")
            << "SELECT Functionblock, group_concat(ShortText, ' ') FROM (SELECT * FROM TableMain WHERE Functionblock"
               " GLOB 'ZK4430_*' AND (Name GLOB 'FaultValue*' OR Name GLOB 'Filterzeit*') ORDER BY Sort)"
               " GROUP BY Functionblock ORDER BY Functionblock"
            << QStringList{"ZK4430_0_2|ErrV TFil TFil ErrV TFil ErrV TFil ErrV",
                           "ZK4430_1_2|ErrV TFil ErrV TFil ErrV TFil ErrV TFil",
                           "ZK4430_2_2|ErrV TFil ErrV TFil ErrV TFil ErrV TFil"};
        // Only the minimum of the field value's lower end is 0; the three entries after it go down
        // to -2.
        QTest::newRow("pH field value minimum")
            << "SELECT Name, ValueMin FROM TableMain WHERE Functionblock = 'ZK4432_0_1' AND Sort BETWEEN 8 AND 11"
               " ORDER BY Sort"
            << QStringList{"FieldvalueMinChannel1|0", "FieldvalueMaxChannel1|-2", "ProzessvalueMinChannel1|-2",
                           "ProzessvalueMaxChannel1|-2"};
        QTest::newRow("constant temperature of the pH module")
            << "SELECT ToolText, ShortText, CheckFunc, HideFunc FROM TableMain WHERE Functionblock = 'ZK4432_0_1'"
               " AND Name = 'TemperaturExternChannel2'"
            << QStringList{"Temperatur konstant|Temp|CheckTempValuesChannel2|CheckVisiblityExtTempChannel2"};
        // The channels of this block are keyed I1, I2, A1 and A2 instead of by plain numbers,
        // inputs before outputs, so a name cannot be built from a running number.
        QTest::newRow("channel keys of ZK4426_0_2")
            << "SELECT group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE Functionblock = 'ZK4426_0_2'"
               " AND DataType = 'header' ORDER BY Sort)"
            << QStringList{"HeaderChannelI1 HeaderChannelI2 HeaderChannelA1 HeaderChannelA2"};
        // DISTINCT reduces the hooks to one per key. A1 and A2 do not appear because no parameter
        // of an output channel has a hide hook.
        QTest::newRow("hooks per key on ZK4426_0_2")
            << "SELECT DISTINCT HideFunc FROM TableMain WHERE Functionblock = 'ZK4426_0_2' AND HideFunc IS NOT NULL"
               " ORDER BY 1"
            << QStringList{"CheckVisiblityChannelI1", "CheckVisiblityChannelI2"};
        // The input function has no hide hook while the three entries after it each have their
        // own. Its name is InputFunction2, without the word Channel that the type and temperature
        // entries contain.
        QTest::newRow("O2 groups")
            << "SELECT Name, ValueDefault, coalesce(EnumName, ''), coalesce(HideFunc, '') FROM TableMain"
               " WHERE Functionblock = 'ZK4431_1_2' AND Sort IN (16, 17, 18, 19) ORDER BY Sort"
            << QStringList{"InputFunction2|2|ZK4431_O2_InputFunction|",
                           "InputTypeChannel2|0|ZK4431_O2_AinTyp|CheckVisiblityChannel2",
                           "EinheitChanel2|0|ENUM_TemperatureUnit|CheckVisiblityUnitChannel2",
                           "TemperaturExternChannel2|730||CheckVisiblityExtTempChannel2"};
        // The first six characters join the variants of a module family. The hook is
        // CheckOffsetValues on ZK4430 and CheckOffsetValue on the other two, a difference of one
        // letter that matters wherever hooks are found by name.
        QTest::newRow("offset checks: RTD against thermocouple")
            << "SELECT DISTINCT substr(Functionblock, 1, 6), CheckFunc FROM TableMain WHERE Name GLOB 'Offset*'"
               " AND CheckFunc IS NOT NULL ORDER BY 1, 2"
            << QStringList{"ZK4430|CheckOffsetValuesChannel1", "ZK4430|CheckOffsetValuesChannel2",
                           "ZK4430|CheckOffsetValuesChannel3", "ZK4430|CheckOffsetValuesChannel4",
                           "ZK4431|CheckOffsetValueChannel1",  "ZK4431|CheckOffsetValueChannel2",
                           "ZK4431|CheckOffsetValueChannel3",  "ZK4431|CheckOffsetValueChannel4",
                           "ZK4432|CheckOffsetValueChannel2"};
        // The second field is 1 for headers and 0 otherwise. All 457 real parameters have a short
        // text and the 40 headers have none. The five counts add up to the 720 rows.
        QTest::newRow("short texts on parameters but headers")
            << "SELECT DataClass, DataType = 'header', count(*), count(ShortText) FROM TableMain"
               " GROUP BY 1, 2 ORDER BY 1, 2"
            << QStringList{"input|0|48|0", "output|0|153|0", "parameter|0|457|457", "parameter|1|40|0",
                           "signal|0|22|0"};
        QTest::newRow("Ethernet address")
            << "SELECT DataType, ValueDefault, Decimals, ShortText FROM TableMain WHERE Functionblock = 'ZK4402_0_4'"
               " AND Name = 'addr'"
            << QStringList{"text|192.168.1.68|1|Addr"};
        // Checks for null, so even a 0 written to one of these columns would be counted.
        QTest::newRow("never set")
            << "SELECT count(*) FROM TableMain WHERE ValueOff IS NOT NULL OR ReadOnly IS NOT NULL"
               " OR Visible IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void peers()
    {
        // Six texts stay German: THETA_GEMESSEN, the two port inputs, the
        // pH module's headers and its title.
        QSet<int> untranslated;
        // Built up from an empty set, since only a few texts lack English here. The ids arrive as
        // strings and are converted one by one.
        for (const QString &id : m_peers.sqlite(
                 "SELECT TextIdent FROM TableEnum WHERE ValueName = 'THETA_GEMESSEN' UNION ALL SELECT TextIdent"
                 " FROM TableMain WHERE ToolText IN ('Port', 'Eingang ph', 'Eingang Pt1000')"))
            untranslated.insert(id.toInt());
        // Makes sure the query found what it should before the set is used: 58 is THETA_GEMESSEN,
        // 71 and 81 are the ports of 9001 and 9006, and 756 and 767 are the headers of the pH
        // module. An empty result would otherwise go on to checkAll() unnoticed.
        QCOMPARE(untranslated, (QSet<int>{58, 71, 81, 756, 767}));
        // The block title is passed separately because titles have no text id that could be put in
        // the set.
        m_peers.checkAll(&m_plugin, untranslated, {"1 ph Eingang Pt1000"}, kEnumTextOrder);
    }
};

// As Q_OBJECT is used in a source file, the generated moc code is included after the class is
// complete.
ZEB_TEST_CLASS(TestBlocksParvoSystemText)
#include "tst_blocksparvosystemtext.moc"
