// The non-linear function blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Runs the linearisation, dead band and function generator texts through a loaded plug-in and
// compares its answers, and direct SQL on the catalog, with fixed figures. initTestCase() sets up
// the plug-in and the helper that the later functions share, and the data functions supply rows
// that text() and catalogFigures() pass on to the helper. Idents follow one sequence: 0 is NULL, 1
// to 10 are the segment numbers and 11 to 64 the 54 block rows. Inserting a row therefore moves
// the idents behind it, including the one listed in peers().
class TestBlocksLinearText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksLinearText"};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksLinearText"), qPrintable(m_plugin.errorString()));
        // Needs the loaded plug-in, so it comes second.
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("segment 1") << "de" << 1 << 0 << "1";
        QTest::newRow("segment 10 en") << "en" << 10 << 0 << "10";
        QTest::newRow("first point") << "de" << 11 << 0 << "Eingangswert 1";
        QTest::newRow("first point en") << "en" << 11 << 0 << "Input value 1";
        QTest::newRow("LINEAR Y10 en") << "en" << 30 << 0 << "Output value 10";
        // The points come in input and output pairs, which puts LINEAR's Yn at 10 + 2n: Y10 at 30
        // and Y11 at 32. Ident 32 returns its German text in English too, so peers() lists it as
        // an exception.
        QTest::newRow("LINEAR Y11 stays") << "en" << 32 << 0 << "Ausgangswert 11";
        QTest::newRow("CHAR Y11") << "en" << 62 << 0 << "Output value 11";
        QTest::newRow("last row") << "de" << 64 << 0 << "Ausgangswert";
        QTest::newRow("past the end") << "de" << 65 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksLinear||", "LINEAR|Nichtlineare Funktionen", "7|LINEAR|Linearisierungsfunktion",
                              "20|GAP|Totzone", "21|CHAR|Funktionsgeber", "END"}));
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksLinear||", "LINEAR|Non linear functions", "7|LINEAR|Linearisation function",
                              "20|GAP|Dead band", "21|CHAR|Function generator", "END"}));
    }

    void map()
    {
        const QVariantMap charBlock = CatalogPeers::mapBlock(&m_plugin, 21);
        const QVariantMap seg = charBlock.value("Parameter").toMap().value("list").toList().at(0).toMap();
        const QVariantList values = seg.value("EnumMap").toList();
        QCOMPARE(values.size(), 10);
        for (int i = 0; i < values.size(); ++i) {
            // The type is compared before the value because toLongLong() would also accept the
            // string "1" and hide a change from integer to text.
            QCOMPARE(values.at(i).toMap().value("ValueName").type(), QVariant::LongLong);
            QCOMPARE(values.at(i).toMap().value("ValueName").toLongLong(), qlonglong(i + 1));
        }
        QCOMPARE(seg.value("ValueDefault").toString(), QStringLiteral("2"));
        const QVariantMap linear = CatalogPeers::mapBlock(&m_plugin, 7);
        // X1 names both a curve point and an input pin of this block. Each class has its own
        // index, so neither entry replaces the other.
        QVERIFY(linear.value("Parameter").toMap().value("index").toMap().contains("X1"));
        QVERIFY(linear.value("Input").toMap().value("index").toMap().contains("X1"));
        QCOMPARE(linear.value("PinCount").toMap(), (QVariantMap{{"InputFloat", 2}, {"OutputFloat", 1}}));
    }

    void rowsPerBlock()
    {
        // After the type come parameters, signals, inputs and outputs. The sums must match the
        // class counts below: 22+2+23 = 47 parameters, 2+1+1 = 4 inputs and 3 outputs.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"7|22|0|2|1", "20|2|0|1|1", "21|23|0|1|1"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks") << "SELECT Type, Name FROM TableFunctionblock ORDER BY Type"
                                << QStringList{"7|LINEAR", "20|GAP", "21|CHAR"};
        // Integer storage also decides the maximum: compared as text, "9" would sort above "10".
        // DISTINCT typeof yields one word as long as no value has another type.
        QTest::newRow("numeric value names are integers")
            << "SELECT count(*), min(ValueName), max(ValueName), group_concat(DISTINCT typeof(ValueName))"
               " FROM TableEnum"
            << QStringList{"10|1|10|integer"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|4", "output|3", "parameter|47"};
        // The inner ORDER BY Sort feeds group_concat the points in curve order; the class filter
        // keeps out names with Y that are not parameters.
        QTest::newRow("default curve")
            << "SELECT Functionblock, group_concat(ValueDefault, ' ') FROM (SELECT * FROM TableMain WHERE Name GLOB 'Y*'"
               " AND DataClass = 'parameter' ORDER BY Sort) GROUP BY Functionblock ORDER BY Functionblock"
            << QStringList{"CHAR|0.0 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0",
                           "LINEAR|0.0 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0"};
        // count(Decimals) skips NULL, so LINEAR gives 0 and an empty minimum, while CHAR has 3
        // decimals on 22 values, two for each of its 11 points.
        QTest::newRow("decimals of the points")
            << "SELECT Functionblock, count(Decimals), min(Decimals) FROM TableMain WHERE DataClass = 'parameter'"
               " AND DataType = 'float' AND Functionblock <> 'GAP' GROUP BY Functionblock ORDER BY Functionblock"
            << QStringList{"CHAR|22|3", "LINEAR|0|"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Ident 0 is the NULL text, 1 to 10 are numbers that read the same in both languages, and 32
    // is LINEAR's Y11.
    void peers() { m_peers.checkAll(&m_plugin, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 32}, {}); }
};

ZEB_TEST_CLASS(TestBlocksLinearText)
#include "tst_blockslineartext.moc"
