// The arithmetic blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Compares the loaded BlocksCalcText plug-in with fixed figures and with its catalog database. The
// plug-in is loaded once in initTestCase and shared by all tests; CatalogPeers reads the catalog
// and does the common comparisons. Test functions with a _data partner run once per row of it, and
// the helper fetches the row's columns itself. The plug-in's language is shared state, so cleanup
// sets it back after every row.
class TestBlocksCalcText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksCalcText"};

private slots:
    void initTestCase()
    {
        // The plug-in has to be loaded first, because m_peers.load works with it.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksCalcText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Rows that switch to "en" would otherwise leave English texts for the tests after them.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // The columns are language, text id, expected result and expected text. Id 0 is the text
        // "NULL" in both languages. The ids end at 50, which is 24 parameter, 16 input and 10
        // output rows, so 51 must return -1 and no text.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first row") << "de" << 1 << 0 << "Faktor";
        QTest::newRow("Verschiebung en") << "en" << 2 << 0 << "Offset";
        QTest::newRow("last row") << "de" << 50 << 0 << "Ausgangsgröße y1";
        QTest::newRow("past the end") << "de" << 51 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        // The list runs from the library line over its group and the ten blocks to the closing
        // "END". Blocks are given as type, name and title, and only the titles and the group's
        // text change with the language.
        const QStringList german = {
            "LIB|BlocksCalc||", "CALC|Rechenfunktionen", "1|ABSV|Absolutwert", "3|ADSU|Addition / Subtraktion",
            "5|MUDI|Multiplikation / Division", "8|SQRT|Wurzelfunktion", "9|SCAL|Skalierung",
            "10|10EXP|10er-Exponent", "11|EEXP|e-Funktion", "12|LN|Natürlicher Logarithmus",
            "13|LOG10|10er-Logarithmus", "306|MOD|Modulo", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        const QStringList english = {
            "LIB|BlocksCalc||", "CALC|Arithmetic Functions", "1|ABSV|Absolut Value", "3|ADSU|Addition / Substraction",
            "5|MUDI|Multiplication / Division", "8|SQRT|Square root function", "9|SCAL|Scale",
            "10|10EXP|10s exponent", "11|EEXP|e-function", "12|LN|Natural logarithm", "13|LOG10|10s logarithm",
            "306|MOD|Modulo", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), english);
    }

    void map()
    {
        // The index leads from a type id to its position in the block list, counted from 0. Type
        // 10 is the sixth of 1, 3, 5, 8, 9, 10 and so has position 5.
        const QVariantMap index = CatalogPeers::map(&m_plugin).value("index").toMap();
        QCOMPARE(index.size(), 10);
        QCOMPARE(index.value("10").toInt(), 5);
        QCOMPARE(index.value("306").toInt(), 9);
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 3).value("PinCount").toMap(),
                 (QVariantMap{{"InputFloat", 4}, {"OutputFloat", 1}}));
        // A block without parameters still has its "Parameter" entry, with an empty list.
        QVERIFY(CatalogPeers::mapBlock(&m_plugin, 12).value("Parameter").toMap().value("list").toList().isEmpty());
    }

    void rowsPerBlock()
    {
        // The numbers after the type count parameter, signal, input and output rows: "3|5|0|4|1"
        // has the same 4 inputs and 1 output as the pin count checked in map().
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"1|2|0|1|1", "3|5|0|4|1", "5|6|0|3|1", "8|3|0|1|1", "9|3|0|1|1", "10|0|0|1|1", "11|0|0|1|1",
                              "12|0|0|1|1", "13|0|0|1|1", "306|5|0|2|1"}));
    }

    void catalogFigures_data()
    {
        // Each row pairs a query with its expected result, one string per result row and columns
        // joined by '|'. The inner SELECT with ORDER BY gives group_concat a fixed order to
        // collect the types in.
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"1 3 5 8 9 10 11 12 13 306"};
        QTest::newRow("rows per class, all float")
            << "SELECT DataClass, count(*), group_concat(DISTINCT DataType) FROM TableMain GROUP BY DataClass"
               " ORDER BY DataClass"
            << QStringList{"input|16|float", "output|10|float", "parameter|24|float"};
        QTest::newRow("no enumerations") << "SELECT count(*) FROM TableEnum" << QStringList{"0"};
        // DISTINCT reduces the defaults to the values that occur. The parameter exp is left out
        // here and has its range checked in the next row.
        QTest::newRow("factors and offsets")
            << "SELECT DISTINCT ValueDefault FROM TableMain WHERE DataClass = 'parameter' AND Name <> 'exp'"
               " ORDER BY 1"
            << QStringList{"0.0", "1.0"};
        QTest::newRow("exponent range") << "SELECT ValueMin, ValueMax FROM TableMain WHERE Name = 'exp'"
                                        << QStringList{"-7.0|7.0"};
        QTest::newRow("MOD parameters")
            << "SELECT group_concat(ToolText, ', ') FROM (SELECT ToolText FROM TableMain WHERE Functionblock = 'MOD'"
               " AND DataClass = 'parameter' ORDER BY Sort)"
            << QStringList{"Multiplikationsfaktor 1, Multiplikationsfaktor 2, Verschiebung 1, Verschiebung 2,"
                           " Verschiebung 3"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // The set names the text ids without an English translation; here that is just id 0.
    void peers() { m_peers.checkAll(&m_plugin, {0}, {}); }
};

ZEB_TEST_CLASS(TestBlocksCalcText)
#include "tst_blockscalctext.moc"
