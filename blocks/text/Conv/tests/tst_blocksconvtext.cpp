// The signal converters' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Checks the BlocksConvText plug-in by reading texts, the library list and block maps from it, and
// by comparing row counts and SQL results obtained through m_peers. initTestCase() loads the
// plug-in first and m_peers second, and the remaining slots depend on both. text() and
// catalogFigures() run once per row of their _data() partners, with cleanup() returning the
// language to German in between. These seven blocks have no signals, which is why that count is 0
// in each of them.
class TestBlocksConvText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksConvText"};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksConvText"), qPrintable(m_plugin.errorString()));
        // Needs the plug-in loaded above; QVERIFY2 leaves the slot early if that went wrong.
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // Ids 1 to 17 are the enumeration values, 3 + 7 + 2 + 3 + 2 of them, and 18 to 90 are the
        // 73 table rows. A new enumeration value therefore moves the ids of the table rows.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("bin") << "de" << 1 << 0 << "bin";
        QTest::newRow("1aus8 en") << "en" << 3 << 0 << "1of8";
        QTest::newRow("Uint8") << "de" << 4 << 0 << "Uint8";
        QTest::newRow("Uint8 en") << "en" << 4 << 0 << "Uint8";
        QTest::newRow("Parameter y0 en") << "en" << 11 << 0 << "Parameter y0";
        QTest::newRow("ja en") << "en" << 17 << 0 << "yes";
        QTest::newRow("first row") << "de" << 18 << 0 << "Datentyp Analog > Bytes";
        QTest::newRow("last row") << "de" << 90 << 0 << "Zählerwert";
        QTest::newRow("past the end") << "de" << 91 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        const QStringList german = {
            "LIB|BlocksConv||",
            "CONV|Signalumformer",
            "2|AOCTET|Datentypwandlung",
            "71|ABIN|Analog-Binär-Wandlung",
            "72|TRUNC|Ganzzahl-Anteil",
            "73|PULS|Analog-Impuls-Umsetzung",
            "74|COUN|Vorwärts-Rückwärts-Zähler",
            "75|MEAN|Mittelwertbildung",
            "76|COUN2|Vorwärts-Rückwärts-Zähler",
            "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        // The size is checked before at() is used, because at() asserts on a position beyond the
        // end. Ten entries are the library line, the group, seven blocks and the end mark.
        QCOMPARE(english.size(), 10);
        QCOMPARE(english.at(6), QStringLiteral("74|COUN|Forward / backward counter"));
        QCOMPARE(english.at(8), QStringLiteral("76|COUN2|Forward / backward counter"));
        QCOMPARE(english.at(1), QStringLiteral("CONV|Signal converter"));
    }

    void map()
    {
        const QVariantMap mean = CatalogPeers::mapBlock(&m_plugin, 75);
        QCOMPARE(mean.value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 3}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}}));
        // MEAN has both a parameter and an input called "sample", so each class keeps its own
        // index. Positions count from 0, which makes 2 the third row of either class.
        QCOMPARE(mean.value("Parameter").toMap().value("index").toMap().value("sample").toInt(), 2);
        QCOMPARE(mean.value("Input").toMap().value("index").toMap().value("sample").toInt(), 2);
        QCOMPARE(CatalogPeers::map(&m_plugin).value("index").toMap().value("2").toInt(), 0);
    }

    void rowsPerBlock()
    {
        // The columns add up to the class totals checked under "rows per class": parameters 2 + 1
        // + 0 + 3 + 4 + 3 + 6 = 19, inputs 30, outputs 24.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"2|2|0|5|5", "71|1|0|9|9", "72|0|0|1|1", "73|3|0|1|1", "74|4|0|5|3", "75|3|0|4|2",
                              "76|6|0|5|3"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // Sorting in the inner SELECT fixes the order in which group_concat() joins the types.
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"2 71 72 73 74 75 76"};
        QTest::newRow("enumerations")
            << "SELECT EnumName, count(*) FROM TableEnum GROUP BY EnumName ORDER BY min(TextIdent)"
            << QStringList{"AbinSelect|3", "AoctetMode|7", "CounMode|2", "MeanUnit|3", "YesNo|2"};
        QTest::newRow("1OF8 stays text")
            << "SELECT typeof(ValueName) FROM TableEnum WHERE Value = 2 AND EnumName = 'AbinSelect'"
            << QStringList{"text"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|30", "output|24", "parameter|19"};
        QTest::newRow("MEAN hooks")
            << "SELECT Name, ActionFunc FROM TableMain WHERE ActionFunc IS NOT NULL ORDER BY TextIdent"
            << QStringList{"valno|ParaValNo", "unit|ParaUnit", "sample|ParaSample"};
        QTest::newRow("pulse limits")
            << "SELECT ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE Name = 'puls'"
            << QStringList{"0.0|0.0|18000.0|0"};
        // The order comes from Sort, so the line also fixes where the parameters stand. COUN2 has
        // six of them against COUN's four.
        QTest::newRow("COUN2 adds store and initValue")
            << "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM TableMain WHERE Functionblock = 'COUN2'"
               " AND DataClass = 'parameter' ORDER BY Sort)"
            << QStringList{"mode store y0 min max initValue"};
        // count(Count) skips NULL, so 0 means that no block has the column set, though the table
        // has seven rows.
        QTest::newRow("Count NULL") << "SELECT count(Count) FROM TableFunctionblock" << QStringList{"0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Ids 4 to 10 are the seven AoctetMode values. Like 4 and 11 in text_data(), such ids read the
    // same in English as in German.
    void peers() { m_peers.checkAll(&m_plugin, {0, 4, 5, 6, 7, 8, 9, 10, 11}, {}); }
};

ZEB_TEST_CLASS(TestBlocksConvText)
#include "tst_blocksconvtext.moc"
