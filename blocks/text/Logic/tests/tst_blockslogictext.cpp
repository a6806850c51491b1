// The logic blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Compares the gate, flip-flop, timer and sequencing descriptions from the plug-in, and the
// catalog behind them, with expected lists and counts. The plug-in and the helper are set up once
// and reused, with German restored between tests. Idents 0 to 64 are the NULL text, 2 enumeration
// texts and 62 block rows, so adding a row alters the text, count and peer checks together.
// Library order and map order differ here and are checked separately.
class TestBlocksLogicText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksLogicText"};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksLogicText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("Parameter") << "de" << 1 << 0 << "Parameter";
        QTest::newRow("Eingang en") << "en" << 2 << 0 << "Input";
        QTest::newRow("first row") << "de" << 3 << 0 << "Eingangswert 1";
        // The catalog holds NULL for this text, yet the ident is valid: it expects 0 and an empty
        // string in both languages, whereas ident 65 beyond the end expects -1.
        QTest::newRow("casc de") << "de" << 54 << 0 << "";
        QTest::newRow("casc en") << "en" << 54 << 0 << "";
        QTest::newRow("last row") << "de" << 64 << 0 << "Ausgangswert 1 (invertiert)";
        QTest::newRow("past the end") << "de" << 65 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        const QStringList german = {
            "LIB|BlocksLogic||", "LOGIC|Logikfunktionen", "60|AND|UND-Gatter", "61|NOT|Inverter",
            "62|OR|ODER-Gatter", "64|EXOR|Exklusiv-ODER-Gatter", "63|BOUNCE|Entpreller", "65|FLIP|D-Flip-Flop",
            "66|MONO|Monoflop", "68|STEP|Ablaufsteuerung", "69|TIME1|Zeitgeber", "END",
        };
        // The order is part of the comparison: 64 stands before 63 in the library, although the
        // map sorts them by type.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        const QStringList english = {
            "LIB|BlocksLogic||", "LOGIC|Logic Functions", "60|AND|AND gate", "61|NOT|Inverter", "62|OR|Or gate",
            "64|EXOR|Exclusive OR", "63|BOUNCE|Bouncer", "65|FLIP|D flip flop", "66|MONO|Mono flop",
            "68|STEP|Step function for sequencing", "69|TIME1|Timer", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), english);
    }

    void map()
    {
        const QVariantMap index = CatalogPeers::map(&m_plugin).value("index").toMap();
        // Positions follow the ascending types 60, 61, 62, 63, 64, so 63 is fourth and has index
        // 3.
        QCOMPARE(index.value("63").toInt(), 3);
        QCOMPARE(index.value("64").toInt(), 4);
        for (int type : {66, 69}) {
            const QVariantMap block = CatalogPeers::mapBlock(&m_plugin, type);
            // MONO (66) calls its time Ti1 and TIME1 (69) calls it T1. In both blocks the name
            // occurs as a parameter and as an input, and both entries must survive.
            const QString name = type == 66 ? "Ti1" : "T1";
            QVERIFY(block.value("Parameter").toMap().value("index").toMap().contains(name));
            QVERIFY(block.value("Input").toMap().value("index").toMap().contains(name));
        }
        // The pin counts split the row counts by data type: 13 + 1 gives the 14 inputs and 1 + 1
        // the 2 outputs listed for type 68 in rowsPerBlock().
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 68).value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 13}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}}));
    }

    void rowsPerBlock()
    {
        // The fields are type, parameters, signals, inputs and outputs. Over the nine blocks they
        // add up to 8 parameters, 36 inputs and 18 outputs, the same totals as the class query
        // below.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"60|0|0|4|2", "61|0|0|1|1", "62|0|0|4|2", "63|1|0|1|1", "64|0|0|2|2", "65|0|0|3|2",
                              "66|4|0|4|4", "68|0|0|14|2", "69|3|0|3|2"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"60 61 62 63 64 65 66 68 69"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|36", "output|18", "parameter|8"};
        // Sorting in the subquery fixes the order in which group_concat joins the names.
        QTest::newRow("MONO outputs")
            << "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM TableMain WHERE Functionblock = 'MONO'"
               " AND DataClass = 'output' ORDER BY Sort)"
            << QStringList{"z1 notz1 z2 notz2"};
        QTest::newRow("casc has no text")
            << "SELECT TextIdent, typeof(ToolText) FROM TableMain WHERE Name = 'casc'" << QStringList{"54|null"};
        // The two T1 rows differ in class and in the trailing 1 of the parameter's text. Sorting
        // by TextIdent puts the parameter first.
        QTest::newRow("TIME1 T1 texts")
            << "SELECT DataClass, ToolText FROM TableMain WHERE Functionblock = 'TIME1' AND Name = 'T1' ORDER BY TextIdent"
            << QStringList{"parameter|Verzögerung steigend1", "input|Verzögerung steigend"};
        QTest::newRow("one enumeration")
            << "SELECT EnumName, Value, ValueName FROM TableEnum ORDER BY ID" << QStringList{"MonoMode|0|PARA", "MonoMode|1|INPUT"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Besides the NULL text, the exception is ident 54, casc, which has no text to translate.
    void peers() { m_peers.checkAll(&m_plugin, {0, 54}, {}); }
};

ZEB_TEST_CLASS(TestBlocksLogicText)
#include "tst_blockslogictext.moc"
