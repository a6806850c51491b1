// The time functions' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Loads the BlocksTimeText plug-in once and compares what it returns with figures written out
// here. The load in initTestCase comes first, then m_peers copies the plug-in's database, map and
// English catalogue into files for the later checks. Texts, library list and map are read through
// the plug-in's exports, while the catalogue figures come from SQL run on the copied database. The
// slots share one plug-in whose language is a lasting setting, so cleanup puts it back to German
// after each test.
class TestBlocksTimeText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksTimeText"};

private slots:
    // The order matters: m_peers.load() calls the plug-in's database exports, which are null
    // pointers until m_plugin.load() has succeeded. When this slot fails, QtTest runs none of the
    // test functions.
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksTimeText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // QtTest calls this after each data row too, so a row that ran in "en" leaves no English
    // behind for the next one.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("Parameter Y0") << "de" << 1 << 0 << "Parameter Y0";
        QTest::newRow("Parameter Y0 en") << "en" << 1 << 0 << "Parameter Y0";
        QTest::newRow("täglich en") << "en" << 8 << 0 << "daily";
        QTest::newRow("first row") << "de" << 12 << 0 << "Arbeitsweise";
        // Id 0 is "NULL", the 11 enumeration values take 1 to 11 and the 67 block rows follow from
        // 12, so the last id is 11 + 67 = 78.
        QTest::newRow("last row") << "de" << 78 << 0 << "Wochentag 0: So ... 6: Sa";
        QTest::newRow("past the end") << "de" << 79 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        const QStringList german = {
            "LIB|BlocksTime||", "TIME|Zeitfunktionen", "50|LEAD|Differenzierer", "51|INTE|Integrator",
            "52|LAG1|Filter", "53|DELA1|Totzeit", "54|DELA2|Totzeit", "55|FILT|Filter mit Toleranzband",
            "67|TIMER|Zeitgeber", "70|TIME2|Zeitgeber", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        const QStringList english = {
            "LIB|BlocksTime||", "TIME|Time functions", "50|LEAD|Differentiator", "51|INTE|Integrator",
            "52|LAG1|Filter", "53|DELA1|Totzeit", "54|DELA2|Totzeit", "55|FILT|Filter with tolerance band",
            "67|TIMER|Timer", "70|TIME2|Timer", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), english);
    }

    void map()
    {
        const QVariantMap inte = CatalogPeers::mapBlock(&m_plugin, 51);
        // The pins add up to the figures in rowsPerBlock(): 3 + 2 = 5 inputs and 2 + 1 = 3
        // outputs, as in "51|6|0|5|3".
        QCOMPARE(inte.value("PinCount").toMap(),
                 (QVariantMap{{"InputBool", 3}, {"InputFloat", 2}, {"OutputBool", 2}, {"OutputFloat", 1}}));
        // Max and max differ only in case and stand in different classes.
        QVERIFY(inte.value("Parameter").toMap().value("index").toMap().contains("Max"));
        QVERIFY(inte.value("Output").toMap().value("index").toMap().contains("max"));
        // The index gives a position counted from 0 in type order: 50, 51, 52, 53, 54, 55, 67, 70
        // puts 70 at 7.
        QCOMPARE(CatalogPeers::map(&m_plugin).value("index").toMap().value("70").toInt(), 7);
    }

    void rowsPerBlock()
    {
        // The fields are type, parameters, signals, inputs and outputs. Summed over the blocks
        // they give the 30, 0, 24 and 13 rows of "rows per class".
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"50|4|0|2|1", "51|6|0|5|3", "52|1|0|2|1", "53|1|0|5|1", "54|1|0|4|1", "55|2|0|2|1",
                              "67|9|0|1|2", "70|6|0|3|3"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"50 51 52 53 54 55 67 70"};
        QTest::newRow("enumerations")
            << "SELECT EnumName, count(*) FROM TableEnum GROUP BY EnumName ORDER BY min(TextIdent)"
            << QStringList{"Inte_Mode|2", "Lead_Mode|3", "Timer_Func1|2", "Timer_Func2|4"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|24", "output|13", "parameter|30"};
        // Defaults and limits are text columns, so they come back as spelled in the catalog:
        // "199999.0" and "999999" are different strings even where a number would hide the form.
        QTest::newRow("time constant in four rows")
            << "SELECT Functionblock, ValueDefault, ValueMin, ValueMax FROM TableMain"
               " WHERE ToolText = 'Zeitkonstante [s]' ORDER BY TextIdent"
            << QStringList{"LEAD|1|0|199999.0", "INTE|60|0.1|999999", "LAG1|1|0|199999.0", "FILT|1|0|199999.0"};
        QTest::newRow("ParaChanged")
            << "SELECT count(*) FROM TableMain WHERE ActionFunc = 'ParaChanged'" << QStringList{"23"};
        QTest::newRow("check hooks")
            << "SELECT Functionblock, Name, CheckFunc FROM TableMain WHERE CheckFunc IS NOT NULL ORDER BY TextIdent"
            << QStringList{"INTE|Max|ParaMax", "INTE|Min|ParaMin", "TIMER|TS_D|TS_D"};
        QTest::newRow("signed start day")
            << "SELECT Functionblock, ValueMin, ValueMax FROM TableMain WHERE Name = 'TS_D' ORDER BY TextIdent"
            << QStringList{"TIMER|-9999|9999", "TIME2|0|255"};
        // GLOB takes the underscore literally, whereas LIKE would let it stand for any character.
        QTest::newRow("durations")
            << "SELECT Name, ValueMax FROM TableMain WHERE Functionblock = 'TIME2' AND Name GLOB 'TE_*' ORDER BY Sort"
            << QStringList{"TE_D|255", "TE_H|23", "TE_Mi|59"};
        QTest::newRow("hide hook") << "SELECT Functionblock, Name FROM TableMain WHERE HideFunc = 'Y0'"
                                   << QStringList{"INTE|y0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Ids 0 and 1, "NULL" and "Parameter Y0", and the title "Totzeit" read the same in both
    // languages, so they are named as having no English entry.
    void peers() { m_peers.checkAll(&m_plugin, {0, 1}, {"Totzeit"}); }
};

ZEB_TEST_CLASS(TestBlocksTimeText)
#include "tst_blockstimetext.moc"
