// The selection blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Holds the BlocksSelectText plug-in to fixed figures, both through its own answers and through
// SQL queries on its catalog. m_plugin is loaded once and then handed to m_peers; the text rows,
// library list, block map and catalog queries all work on this shared pair. Because the plug-in
// remembers its language, cleanup returns it to German after each run. The catalog has no
// enumerations, so apart from entry 0 every text id belongs to one table row.
class TestBlocksSelectText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksSelectText"};

private slots:
    void initTestCase()
    {
        // The plug-in has to be loaded before m_peers receives it. A failure here makes Qt Test
        // skip the remaining slots.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksSelectText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    // Valid ids are 0 to 119: entry 0 and 119 table rows, 50 inputs, 32 outputs and 37 parameters.
    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("SELD first") << "de" << 1 << 0 << "Ausgabewert 1";
        // The blocks before SELC (types 6, 30, 31 and 32) take 9 + 9 + 5 + 3 = 26 texts, so SELC
        // starts at 27. Its eight parameters end at 34 and its input follows at 35.
        QTest::newRow("SELC parameters first") << "de" << 27 << 0 << "Konstante 1.1";
        QTest::newRow("SELC last parameter") << "de" << 34 << 0 << "Konstante 2.4";
        QTest::newRow("SELC input after parameters") << "de" << 35 << 0 << "Auswahl";
        QTest::newRow("last row") << "de" << 119 << 0 << "Kaskadierung";
        QTest::newRow("last row en") << "en" << 119 << 0 << "Cascading";
        QTest::newRow("past the end") << "de" << 120 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        // Blocks stand in palette order, not by type: 6 comes between 33 and 34. The titles are
        // the German source texts, so umlauts and punctuation must match exactly.
        const QStringList german = {
            "LIB|BlocksSelect||",
            "SELECT|Auswählen und Speichern",
            "30|EXTR|Extremwertauswahl",
            "31|PEAK|Spitzenwertspeicher",
            "32|TRST|Halteverstärker",
            "33|SELC|Konstantenauswahl",
            "6|SELD|Auswahl digitaler Variablen",
            "34|SELP|Parameterauswahl",
            "35|SELV1|Variablenauswahl",
            "36|SOUT|Wahl des Ausgangs",
            "37|REZEPT|Rezeptverwaltung",
            "38|2OF3|2-aus-3-Auswahl mit Mittelwertbildung",
            "39|SELV2|Kaskadierbare Variablenauswahl",
            "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        // Checked before the at() calls below, which must not go past the end. 14 lines are the
        // LIB line, the group, eleven blocks and END.
        QCOMPARE(english.size(), 14);
        QCOMPARE(english.at(1), QStringLiteral("SELECT|Select and store"));
        QCOMPARE(english.at(2), QStringLiteral("30|EXTR|Extreme value selection"));
        QCOMPARE(english.at(11), QStringLiteral("38|2OF3|2-out-of-3 selection with mean value formation"));
    }

    void map()
    {
        const QVariantMap index = CatalogPeers::map(&m_plugin).value("index").toMap();
        QCOMPARE(index.size(), 11);
        // Positions follow the type as a number, so 6 is first and 39 last of the eleven.
        QCOMPARE(index.value("6").toInt(), 0);
        QCOMPARE(index.value("30").toInt(), 1);
        QCOMPARE(index.value("39").toInt(), 10);
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 6).value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 6}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}}));
        const QVariantMap recipe = CatalogPeers::mapBlock(&m_plugin, 37).value("Parameter").toMap();
        // Five recipes of one header and four values make 25 parameters. Positions count from 0,
        // so the second header is at 5 and the last value at 4 * 5 + 4 = 24.
        QCOMPARE(recipe.value("list").toList().size(), 25);
        QCOMPARE(recipe.value("index").toMap().value("HeaderRezept2").toInt(), 5);
        QCOMPARE(recipe.value("index").toMap().value("Set5_4").toInt(), 24);
    }

    // Figures are type, parameters, signals, inputs, outputs. This library has no signals, so the
    // second count is 0 throughout.
    void rowsPerBlock()
    {
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"6|0|0|7|2", "30|0|0|3|6", "31|0|0|3|2", "32|0|0|2|1", "33|8|0|1|4", "34|3|0|3|1",
                              "35|0|0|6|1", "36|0|0|3|4", "37|25|0|7|5", "38|1|0|10|4", "39|0|0|5|2"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // 6 comes first because Type sorts as a number; as text it would follow 39.
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"6 30 31 32 33 34 35 36 37 38 39"};
        // count(Count) counts only values that are not NULL, so 0 means that no block has one set.
        QTest::newRow("no enumerations, no Count")
            << "SELECT (SELECT count(*) FROM TableEnum), (SELECT count(Count) FROM TableFunctionblock)"
            << QStringList{"0|0"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|50", "output|32", "parameter|37"};
        // Row IDs and text ids run in different orders: the pins of SELC have lower IDs than its
        // parameters, although its parameters have the lower text ids. The comparison yields 1
        // where it holds.
        QTest::newRow("SELC pins have the lower IDs")
            << "SELECT DataClass, min(ID) < (SELECT min(ID) FROM TableMain WHERE Functionblock = 'SELC'"
               " AND DataClass = 'parameter') FROM TableMain WHERE Functionblock = 'SELC' AND DataClass <> 'parameter'"
               " GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|1", "output|1"};
        QTest::newRow("SELP constants")
            << "SELECT Name, ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE Functionblock = 'SELP'"
               " AND DataClass = 'parameter' ORDER BY Sort"
            << QStringList{"C1|1.0|-30000|999999|1", "C2|2.0|-30000|999999|1", "C3|3.0|-30000|999999|1"};
        // 20 values are four for each of the five recipes, and the same labels, Wert 1 to Wert 4,
        // serve all of them. The header rows are kept out by the data type.
        QTest::newRow("recipe values")
            << "SELECT count(*), min(ToolText), max(ToolText), ValueDefault, ValueMin, ValueMax FROM TableMain"
               " WHERE Functionblock = 'REZEPT' AND DataType = 'float' AND DataClass = 'parameter'"
            << QStringList{"20|Wert 1|Wert 4|0.0|-29.999|999.999"};
        // Sort counts from 1, so these places are one higher than the positions in the map: the
        // second header has Sort 6 and index 5.
        QTest::newRow("recipe headers")
            << "SELECT group_concat(Sort, ' ') FROM TableMain WHERE Functionblock = 'REZEPT' AND DataType = 'header'"
            << QStringList{"1 6 11 16 21"};
        // Ten names, matching the ten inputs counted for type 38. The inner ORDER BY fixes the
        // order in which they are joined.
        QTest::newRow("2OF3 inputs")
            << "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM TableMain WHERE Functionblock = '2OF3'"
               " AND DataClass = 'input' ORDER BY Sort)"
            << QStringList{"fail1 fail2 fail3 off X1 X1Mult X2 X2Mult X3 X3Mult"};
        // The stored spelling is compared literally.
        QTest::newRow("stored typo") << "SELECT ToolText FROM TableMain WHERE Functionblock = 'PEAK' AND Name = 'Min'"
                                     << QStringList{"Minmalwert"};
        // The conditions are joined by OR, so a single value in one of these columns raises the
        // count above 0.
        QTest::newRow("nothing else is set")
            << "SELECT count(*) FROM TableMain WHERE CheckFunc IS NOT NULL OR ActionFunc IS NOT NULL"
               " OR HideFunc IS NOT NULL OR ShortText IS NOT NULL OR ValueOff IS NOT NULL OR ReadOnly IS NOT NULL"
               " OR Visible IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Only entry 0 lacks English, as it reads NULL in both languages.
    void peers() { m_peers.checkAll(&m_plugin, {0}, {}); }
};

ZEB_TEST_CLASS(TestBlocksSelectText)
#include "tst_blocksselecttext.moc"
