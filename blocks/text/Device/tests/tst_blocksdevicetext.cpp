// The device I/O blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Checks the BlocksDeviceText plug-in from two sides: what it returns through its own calls (texts
// by id, library list, block map) and what SQL queries through m_peers report for the catalog
// behind it. initTestCase loads the plug-in first and then hands it to m_peers; the later tests
// rely on both. The data functions only list keys and expected strings, and the shared
// CatalogPeers helpers do the comparing row by row. The expected numbers are fixed and depend on
// one another, so a changed catalog row usually has to be followed up in several tests.
class TestBlocksDeviceText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksDeviceText"};

private slots:
    void initTestCase()
    {
        // QVERIFY2 leaves the function when loading fails, so m_peers is never handed a plug-in
        // that did not load. Qt Test then runs none of the test functions.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksDeviceText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Qt Test calls this after each test function and each data row. The language is state of the
    // shared plug-in, so without the reset an English row would leave its language to the next
    // test.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // A row gives language, text id, expected result and expected text. The ids run from 0 to
        // 518: 0 is the NULL text, 1 to 49 are enumeration values, and 50 to 518 are the 469 rows
        // of TableMain.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "keine Korrektur";
        QTest::newRow("last enum value") << "de" << 49 << 0 << "TC Typ W";
        QTest::newRow("up/down counter") << "en" << 21 << 0 << "up/down counter";
        QTest::newRow("°C stays") << "en" << 10 << 0 << "°C";
        QTest::newRow("first row") << "de" << 50 << 0 << "Helligkeit";
        QTest::newRow("last row") << "de" << 518 << 0 << "Count";
        // One id past the last must give -1 and a null text in either language. A row added to the
        // catalog moves this limit as well as the id of the last row.
        QTest::newRow("past the end") << "de" << 519 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 519 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void englishExamples_data()
    {
        // The first column names one catalog row by class, block and name, as in input, DIO6_B3
        // and d18.
        QTest::addColumn<QString>("disambiguation");
        QTest::addColumn<QString>("english");
        QTest::newRow("relay direction") << "parameter RELAIS mode1" << "Direction of operation 1";
        QTest::newRow("switching output") << "input DIO6_B3 d18" << "switching Output 18";
        QTest::newRow("switching output 1") << "input DINPOUT_A d1" << "switching Output 1";
    }

    void englishExamples()
    {
        QFETCH(QString, disambiguation);
        QFETCH(QString, english);
        m_peers.checkEnglishOfRow(&m_plugin, disambiguation, english);
    }

    // The 49 value ids are shared out enumeration by enumeration, so the gap to the next minimum
    // is the number of values: AIN_KorrekturVerfahren at 1 and Channel at 4 leave three. The last
    // enumeration runs from 27 to 49, which gives the 23 values that map() expects for
    // InputTypeChannel1.
    void enumerationOrder()
    {
        // Byte order puts the ZK enumerations after TC_ColdjunctionFunction.
        QCOMPARE(m_peers.sqlite("SELECT EnumName, min(TextIdent) FROM TableEnum GROUP BY EnumName ORDER BY 2"),
                 (QStringList{"AIN_KorrekturVerfahren|1", "Channel|4", "DigitalDirection|6", "ENUM_FALSE_TRUE|8",
                              "ENUM_TemperatureUnit|10", "ModeRelais|12", "Slot|14", "TC_ColdjunctionFunction|16",
                              "ZK207_AoutTyp|19", "ZK27_CounterTyp|21", "ZK27_Normsignal_AinTyp|23",
                              "ZK27_Universal_AinTyp|27"}));
    }

    void libraryList()
    {
        const QStringList german = CatalogPeers::libraryList(&m_plugin, "de");
        QCOMPARE(german.size(), 71);
        // Each group closes with END. The 71 lines are one LIB line, 8 group headings, 8 END lines
        // and 54 entries; that is more than the 40 blocks because a block may stand in several
        // groups.
        QCOMPARE(german.count("END"), 8);
        QCOMPARE(german.mid(0, 3), (QStringList{"LIB|BlocksDevice||", "DEVICE|Gerätefunktionen", "9101|LED|LED-Anzeige"}));
        QCOMPARE(german.mid(68), (QStringList{"HIDDEN|System", "401|SYSTEM|System", "END"}));
        QCOMPARE(german.count("9108|DINPOUT_A|Digtale Ein-/Ausgänge"), 2);
        QCOMPARE(german.indexOf("9108|DINPOUT_A|Digtale Ein-/Ausgänge"), german.indexOf("BOARD_A|EA-Karte Typ 1 Steckplatz A") + 1);
        // Starting at 20 skips the entry under BOARD_A. If the search met that first entry again,
        // its position would not follow BOARD_C and the comparison would fail.
        QCOMPARE(german.indexOf("9108|DINPOUT_A|Digtale Ein-/Ausgänge", 20), german.indexOf("BOARD_C|EA-Karte Typ 2 Steckplatz A") + 1);
        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        QCOMPARE(english.size(), 71);
        QCOMPARE(english.at(1), QStringLiteral("DEVICE|Device functions"));
        QVERIFY(english.contains("9105|FRONT_USB|Frontschnittstelle"));
        QVERIFY(english.contains("BOARD_D|IO-card typ 2  slot B"));
        QVERIFY(english.contains("9113|AINP_A2|standard signal Input channel 2"));
        QVERIFY(english.contains("9102|KEY|buttons"));
        QCOMPARE(english.count("9151|COUNTER_A1|Counter Input 1"), 2);
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        // The index maps a type id, as a string key, to a position in the list. Positions follow
        // ascending type, so 401 is at 0 and 9187, the last of 40, is at 39.
        QCOMPARE(top.value("list").toList().size(), 40);
        QCOMPARE(top.value("index").toMap().value("401").toInt(), 0);
        QCOMPARE(top.value("index").toMap().value("9101").toInt(), 1);
        QCOMPARE(top.value("index").toMap().value("9187").toInt(), 39);
        // Kinds without pins are left out instead of being stored as 0, so a block with neither
        // inputs nor outputs has an empty map.
        QVERIFY(CatalogPeers::mapBlock(&m_plugin, 401).value("PinCount").toMap().isEmpty());
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 9101).value("PinCount").toMap(), (QVariantMap{{"InputBool", 2}}));
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 9171).value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 6}, {"OutputBool", 7}}));
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 9181).value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 4}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}}));
        const QVariantMap universal = CatalogPeers::mapBlock(&m_plugin, 9111).value("Parameter").toMap();
        QCOMPARE(universal.value("list").toList().size(), 14);
        // The parameter's position comes from the name index. A missing name would turn into 0
        // through toInt() and pick the first parameter, so the ShortText check below is what shows
        // that the right row was read.
        const QVariantMap inputType =
            universal.value("list").toList().at(universal.value("index").toMap().value("InputTypeChannel1").toInt()).toMap();
        QCOMPARE(inputType.value("ShortText").toString(), QStringLiteral("InpT"));
        QCOMPARE(inputType.value("EnumMap").toList().size(), 23);
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // Each expected string is one result row with its columns joined by a bar: here the count,
        // the lowest type and the highest type.
        QTest::newRow("blocks") << "SELECT count(*), min(Type), max(Type) FROM TableFunctionblock"
                                << QStringList{"40|401|9187"};
        // The adjacent literals form a single string, hence the leading spaces in the continuation
        // lines. A comma between them would ask for further result rows.
        QTest::newRow("type ids")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"401 9101 9102 9103 9104 9105 9108 9109 9111 9112 9113 9114 9115 9116 9121 9122 9123 9124"
                           " 9125 9126 9131 9132 9141 9142 9151 9152 9161 9162 9171 9172 9173 9175 9176 9177 9181"
                           " 9182 9183 9185 9186 9187"};
        // The three blocks without a Count and the 37 with 1 make up the 40. NULL has to be asked
        // for with IS NULL, because a comparison with = never matches it.
        QTest::newRow("Count NULL") << "SELECT Name FROM TableFunctionblock WHERE Count IS NULL ORDER BY Type"
                                    << QStringList{"SYSTEM", "KEY", "CLOCK"};
        QTest::newRow("Count 1") << "SELECT count(*) FROM TableFunctionblock WHERE Count = 1" << QStringList{"37"};
        QTest::newRow("enumerations") << "SELECT count(DISTINCT EnumName), count(*) FROM TableEnum"
                                      << QStringList{"12|49"};
        // The inner IS NOT NULL is needed: with a single NULL in the subquery, NOT IN is never
        // true and the query would return no names at all.
        QTest::newRow("unused enumerations")
            << "SELECT DISTINCT EnumName FROM TableEnum WHERE EnumName NOT IN (SELECT EnumName FROM TableMain"
               " WHERE EnumName IS NOT NULL) ORDER BY EnumName"
            << QStringList{"Channel", "Slot"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|109", "output|113", "parameter|231", "signal|16"};
        // A comparison yields 1 or 0 in SQLite, so each sum counts the rows of one class, in the
        // order parameters/signals/inputs/outputs. 6/0/6/7|6 means six blocks with 6 parameters,
        // no signals, 6 inputs and 7 outputs. The block counts add up to 40, so each block has at
        // least one row.
        QTest::newRow("blocks by rows per class")
            << "SELECT sig, count(*) FROM (SELECT sum(DataClass = 'parameter') || '/' || sum(DataClass = 'signal')"
               " || '/' || sum(DataClass = 'input') || '/' || sum(DataClass = 'output') sig FROM TableMain"
               " GROUP BY Functionblock) GROUP BY sig ORDER BY sig"
            << QStringList{"0/0/0/4|1",  "0/0/0/6|1",  "0/0/1/1|1", "0/0/2/0|1", "1/0/0/0|1",  "14/1/0/2|4",
                           "3/0/5/2|10", "4/0/4/0|1",  "5/1/1/1|4", "6/0/6/6|2", "6/0/6/7|6",  "9/1/0/2|8"};
        QTest::newRow("short texts on 178 parameters")
            << "SELECT count(*), count(DISTINCT DataClass) FROM TableMain WHERE ShortText IS NOT NULL"
            << QStringList{"178|1"};
        QTest::newRow("groups")
            << "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM TableLibrary WHERE Parent = 'LIBRARY' ORDER BY Sort)"
            << QStringList{"DEVICE BOARD_A BOARD_B BOARD_C BOARD_D BOARD_E BOARD_F HIDDEN"};
        QTest::newRow("stored typo") << "SELECT DISTINCT ToolText FROM TableFunctionblock WHERE Name GLOB 'DINPOUT_*'"
                                     << QStringList{"Digtale Ein-/Ausgänge"};
        // DISTINCT has to leave a single line, so this also proves that all rows of this name
        // share the same default, limits, decimals and hooks.
        QTest::newRow("universal fault value")
            << "SELECT DISTINCT ValueDefault, ValueMin, ValueMax, Decimals, CheckFunc, HideFunc, ShortText FROM TableMain"
               " WHERE Name = 'FaultValueChannel1'"
            << QStringList{"850|-99999|999999|3|CheckPV_ValuesChannel1|CheckVisiblityChannel1|ErrV"};
        // The first column is 1 for blocks whose name ends in S and 0 for the others, and ORDER BY
        // 1 puts the others first.
        QTest::newRow("mV and standard-signal ranges")
            << "SELECT DISTINCT substr(Functionblock, -1) = 'S', ValueDefault, ValueMin, ValueMax FROM TableMain"
               " WHERE Name = 'FieldvalueMaxChannel2' ORDER BY 1"
            << QStringList{"0|20|-30|30", "1|1500|-200|1800"};
        QTest::newRow("mV input type hook")
            << "SELECT DISTINCT substr(Functionblock, -1) = 'S', HideFunc FROM TableMain WHERE Name = 'InputTypeChannel2'"
               " ORDER BY 1"
            << QStringList{"0|CheckVisiblityChannel2", "1|CheckVisiblityInputTypeChannel2"};
        // Six parameters, six inputs and seven outputs, valid included, make this one of the
        // blocks counted above as 6/0/6/7.
        QTest::newRow("DIO6_A2 rows")
            << "SELECT DataClass, group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE Functionblock = 'DIO6_A2'"
               " ORDER BY Sort) GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|d7 d8 d9 d10 d11 d12", "output|valid z7 z8 z9 z10 z11 z12",
                           "parameter|mode7 mode8 mode9 mode10 mode11 mode12"};
        QTest::newRow("columns this library leaves empty")
            << "SELECT count(*) FROM TableMain WHERE ValueOff IS NOT NULL OR ReadOnly IS NOT NULL"
               " OR Visible IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void peers()
    {
        // Every text-table entry has English; one title stays German.
        m_peers.checkAll(&m_plugin, {}, {"Frontschnittstelle"});
    }
};

ZEB_TEST_CLASS(TestBlocksDeviceText)
#include "tst_blocksdevicetext.moc"
