// The limit blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Loads the description plug-in and a CatalogPeers helper once, then compares texts, library
// lists, the block map and SQL results with figures written out here. Both objects are shared by
// the test functions, so initTestCase() has to succeed first and cleanup() resets the language
// afterwards. The figures hang together: the NULL text, 6 enumeration values and 64 block rows
// make up idents 0 to 70, so a new catalog row shifts several expectations at once.
class TestBlocksLimitText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksLimitText"};

private slots:
    void initTestCase()
    {
        // The plug-in is loaded before m_peers, which is handed its address. If either check
        // fails, Qt Test skips the test functions.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksLimitText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Qt Test calls this after each test function and each data row, so the language of an English
    // row does not carry over into the next one.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("MAX-Alarm") << "de" << 5 << 0 << "MAX-Alarm";
        QTest::newRow("MAX Alarm") << "en" << 5 << 0 << "MAX Alarm";
        QTest::newRow("first row") << "de" << 7 << 0 << "Quelle der Toleranz";
        QTest::newRow("comparison stays") << "en" << 12 << 0 << "X1 > X2";
        QTest::newRow("last row") << "de" << 70 << 0 << "Quit";
        QTest::newRow("last row en") << "en" << 70 << 0 << "Quit";
        QTest::newRow("past the end") << "de" << 71 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksLimit||", "LIMIT|Grenzwertmeldung und Begrenzung", "42|EQUAL|Vergleich",
                              "44|LIMIT|Mehrfachalarm", "301|ALARML|Alarmliste", "END"}));
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksLimit||", "LIMIT|Multiple alarm", "42|EQUAL|Comparison",
                              "44|LIMIT|Multiple alarm", "301|ALARML|Alarm list", "END"}));
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        QCOMPARE(top.value("list").toList().size(), 7);
        QCOMPARE(top.value("index").toMap().value("40").toInt(), 0);
        QCOMPARE(top.value("index").toMap().value("301").toInt(), 6);
        // These four types have no catalog rows, as rowsPerBlock() lists just 42, 44 and 301. They
        // still take a place in the map, which is why 301 sits at index 6.
        for (int type : {40, 41, 43, 45}) {
            const QVariantMap block = CatalogPeers::mapBlock(&m_plugin, type);
            QVERIFY(block.value("PinCount").toMap().isEmpty());
            for (const char *cls : {"Input", "Output", "Parameter", "Signal"})
                QVERIFY(block.value(cls).toMap().value("list").toList().isEmpty());
        }
        const QVariantMap alarm = CatalogPeers::mapBlock(&m_plugin, 301);
        QVERIFY(alarm.value("Parameter").toMap().value("index").toMap().contains("quit1"));
        QVERIFY(alarm.value("Signal").toMap().value("index").toMap().contains("quit1"));
    }

    void rowsPerBlock()
    {
        // The fields are type, parameters, signals, inputs and outputs. Their columns add up to
        // the class counts in catalogFigures_data(): 2+17+8 = 27 parameters, 8 signals, 3+1+5 = 9
        // inputs and 6+8+6 = 20 outputs.
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"42|2|0|3|6", "44|17|0|1|8", "301|8|8|5|6"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"40 41 42 43 44 45 301"};
        // The IS NOT NULL filter matters: a single NULL in the subquery would keep NOT IN from
        // ever being true, and no block would be returned.
        QTest::newRow("named-only blocks have no rows and no node")
            << "SELECT Name FROM TableFunctionblock WHERE Name NOT IN (SELECT Functionblock FROM TableMain)"
               " AND Name NOT IN (SELECT Functionblock FROM TableLibrary WHERE Functionblock IS NOT NULL) ORDER BY Type"
            << QStringList{"ALLP", "ALLV", "VELO", "ALARM"};
        QTest::newRow("enumerations")
            << "SELECT EnumName, count(*) FROM TableEnum GROUP BY EnumName ORDER BY min(TextIdent)"
            << QStringList{"EnumNoYes|2", "EqualMode|2", "LimitSelect|2"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|9", "output|20", "parameter|27", "signal|8"};
        QTest::newRow("alarm texts default to their labels")
            << "SELECT count(*) FROM TableMain WHERE Name GLOB 'text[1-4]' AND ValueDefault = ToolText"
            << QStringList{"4"};
        QTest::newRow("tolerance") << "SELECT ValueMin, ValueMax, Decimals FROM TableMain WHERE Name = 'diff'"
                                   << QStringList{"-30000|999999.9|3"};
        // Cutting the names to five characters lets DISTINCT fold the eight signal rows into five
        // lines.
        QTest::newRow("alarm state ranges")
            << "SELECT DISTINCT substr(Name, 1, 5), ValueMax FROM TableMain WHERE DataClass = 'signal' ORDER BY 1"
            << QStringList{"quit1|1", "quit2|1", "quit3|1", "quit4|1", "state|2"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void peers()
    {
        QSet<int> untranslated = {0};
        for (const QString &id : m_peers.sqlite("SELECT TextIdent FROM TableMain WHERE ToolText GLOB 'X1 *'"
                                                " OR ToolText GLOB 'Alarm [1-4]'"))
            untranslated.insert(id.toInt());
        // 71 counts idents 0 to 70, and the set must hold 15 of them: ident 0 and 14 from the
        // query. An id that is not a number would convert to 0 and merge with the seed, lowering
        // the count.
        QCOMPARE(untranslated.size(), 71 - 56);
        m_peers.checkAll(&m_plugin, untranslated, {});
    }
};

ZEB_TEST_CLASS(TestBlocksLimitText)
#include "tst_blockslimittext.moc"
