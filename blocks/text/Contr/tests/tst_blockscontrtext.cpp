// The controller blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Checks the BlocksContrText plug-in from two sides: texts, library list and block maps are asked
// of the loaded plug-in, while row counts and SQL figures come through m_peers. initTestCase()
// loads the plug-in and then hands it to m_peers, so both are ready before the first test slot
// runs. Qt Test pairs text() and catalogFigures() with their _data() slots and calls them once per
// row. The slots share both members, and cleanup() puts the language back to German after each
// run.
class TestBlocksContrText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksContrText"};

private slots:
    void initTestCase()
    {
        // A failed check returns at once, so m_peers is not handed a plug-in that did not load. Qt
        // Test then skips the test slots as well.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksContrText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // Id 0 is "NULL", ids 1 to 16 belong to the enumeration values and 17 to 76 to the 60 rows
        // of the two blocks. Counting from 0 gives 77 texts, so 77 is the first id answered with
        // -1.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("Signaller") << "en" << 3 << 0 << "Signaller";
        QTest::newRow("locked") << "en" << 13 << 0 << "locked";
        QTest::newRow("SP.E") << "de" << 16 << 0 << "Festwert + SP.E";
        QTest::newRow("SP.E en") << "en" << 16 << 0 << "Festwert + SP.E";
        QTest::newRow("first row") << "de" << 17 << 0 << "Sollwertverarbeitung";
        QTest::newRow("last row") << "de" << 76 << 0 << "Prozesswert";
        QTest::newRow("past the end") << "de" << 77 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksContr||", "CONTR|Reglerfunktionen", "92|CONTRS|Reglerfunktion",
                              "302|PLANT|Streckensimulation", "END"}));
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksContr||", "CONTR|Controller Functions", "92|CONTRS|Controller function",
                              "302|PLANT|Plant simulation", "END"}));
    }

    void map()
    {
        const QVariantMap contrs = CatalogPeers::mapBlock(&m_plugin, 92);
        // The name "fail" occurs in four classes of this block, so a row is found by class and
        // name together. Passing cls as the message tells which class lacked it.
        for (const char *cls : {"Parameter", "Signal", "Input", "Output"})
            QVERIFY2(contrs.value(cls).toMap().value("index").toMap().contains("fail"), cls);
        QCOMPARE(contrs.value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 4}, {"InputFloat", 3}, {"OutputBool", 3}, {"OutputFloat", 3}}));
        // A position in EnumMap is not the value itself: position 1 holds Value 8, since
        // ContrsSpfn has just 0 and 8.
        const QVariantMap spfn = contrs.value("Parameter").toMap().value("list").toList().at(0).toMap();
        QCOMPARE(spfn.value("EnumMap").toList().at(1).toMap().value("Value").toLongLong(), 8);
    }

    void rowsPerBlock()
    {
        // The fields are type, parameters, signals, inputs and outputs. They must add up to "rows
        // per class": 25 + 8 are its 33 parameters, 7 + 3 its 10 inputs.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"92|25|10|7|6", "302|8|0|3|1"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks") << "SELECT Type, Name, Count FROM TableFunctionblock ORDER BY Type"
                                << QStringList{"92|CONTRS|", "302|PLANT|"};
        QTest::newRow("enumerations")
            << "SELECT EnumName, group_concat(Value, ' ') FROM TableEnum GROUP BY EnumName ORDER BY min(TextIdent)"
            << QStringList{"ContrsCact|0 1", "ContrsCfunc|0 1 2 3 4 5", "ContrsDiff|0 1", "ContrsFail|0 2",
                           "ContrsMan|0 1", "ContrsSpfn|0 8"};
        QTest::newRow("numeric-looking value name") << "SELECT typeof(ValueName) FROM TableEnum WHERE ValueName = '2pt'"
                                                    << QStringList{"text"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|10", "output|7", "parameter|33", "signal|10"};
        QTest::newRow("ypid takes the range of ylo and yhi")
            << "SELECT Name, ValueDefault, ValueMin, ValueMax, ValueOff FROM TableMain WHERE Name IN ('ylo', 'yhi', 'ypid')"
               " ORDER BY TextIdent"
            << QStringList{"ylo|0.0|-105.0|105.0|", "yhi|100.0|-105.0|105.0|", "ypid|-105.0|-105.0|105.0|1"};
        QTest::newRow("one hook") << "SELECT Name, CheckFunc FROM TableMain WHERE CheckFunc IS NOT NULL"
                                  << QStringList{"wint|Wint"};
        QTest::newRow("switch signals")
            << "SELECT count(*), min(Decimals), max(ValueMax) FROM TableMain WHERE DataClass = 'signal' AND DataType = 'short'"
            << QStringList{"6|1|1"};
        QTest::newRow("plant defaults")
            << "SELECT Name, ValueDefault FROM TableMain WHERE Functionblock = 'PLANT' AND DataClass = 'parameter'"
               " ORDER BY Sort"
            << QStringList{"x0|20.0", "x100|1200.0", "kp1|1.5", "tu1|30.0", "tg1|600.0", "kp2|1.5", "tu2|30.0",
                           "tg2|600.0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Id 16 is listed because its text stays "Festwert + SP.E" in English, as text_data() shows.
    void peers() { m_peers.checkAll(&m_plugin, {0, 16}, {}); }
};

ZEB_TEST_CLASS(TestBlocksContrText)
#include "tst_blockscontrtext.moc"
