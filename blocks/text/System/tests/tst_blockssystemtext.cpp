// The device-setting blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Holds the BlocksSystemText plug-in to fixed figures through its own answers and through SQL
// queries on its catalog. Most of its texts have no English, so peers first works out which ids
// are untranslated. sharedTranslation loads a second plug-in beside the shared one and shows how
// the language of one affects a title of the other. Results therefore depend on which plug-ins are
// set to English at the time, and cleanup sets the shared one back to German after each run.
class TestBlocksSystemText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksSystemText"};

private slots:
    void initTestCase()
    {
        // Loading comes before m_peers gets the pointer, and a failure here keeps the other slots
        // from running.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksSystemText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    // Ids 1 to 43 are enumeration values (2 + 10 + 31) and 44 to 69 the 26 table rows, so the
    // first time zone is 1 + 2 + 10 = 13 and the first row 44.
    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("automatisch") << "de" << 1 << 0 << "automatisch";
        QTest::newRow("automatic") << "en" << 1 << 0 << "automatic";
        QTest::newRow("NTP fix en") << "en" << 4 << 0 << "NTP: fix IP address";
        QTest::newRow("first time zone") << "de" << 13 << 0 << "UTC+0 Lisabon";
        // An entry without English answers in German with code 0, so both languages give the same
        // text here.
        QTest::newRow("first time zone en") << "en" << 13 << 0 << "UTC+0 Lisabon";
        QTest::newRow("first row") << "de" << 44 << 0 << "Gültig";
        QTest::newRow("first row en") << "en" << 44 << 0 << "valid";
        QTest::newRow("last row") << "de" << 69 << 0 << "HW_Version";
        QTest::newRow("past the end") << "de" << 70 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void libraryList()
    {
        // One list serves both languages because none of these titles has English in this library.
        // The group DEVICE contains no blocks, so its END follows at once. The blocks run from
        // 9999 down to 9994, the reverse of their positions in the map.
        const QStringList expected = {
            "LIB|BlocksSystem||", "SYSTEM|System", "9999|EEPTest|Cardinfo", "9998|TZtest|Timezone",
            "9997|EthPortA|Network", "9996|EthPortB|Network", "9995|Display|Display", "9994|Boardtemp|Boardtemp",
            "END", "DEVICE|Gerätefunktionen", "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), expected);
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), expected);
    }

    void map()
    {
        const QVariantMap index = CatalogPeers::map(&m_plugin).value("index").toMap();
        QCOMPARE(index, (QVariantMap{{"9994", 0}, {"9995", 1}, {"9996", 2}, {"9997", 3}, {"9998", 4}, {"9999", 5}}));
        // Blocks that have only parameters give an empty map.
        QVERIFY(CatalogPeers::mapBlock(&m_plugin, 9995).value("PinCount").toMap().isEmpty());
        QVERIFY(CatalogPeers::mapBlock(&m_plugin, 9998).value("PinCount").toMap().isEmpty());
        // A kind of pin that does not occur has no key at all, rather than a count of 0: InputBool
        // is missing here.
        QCOMPARE(CatalogPeers::mapBlock(&m_plugin, 9999).value("PinCount").toMap(),
                 (QVariantMap{{"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 4}}));
    }

    void rowsPerBlock()
    {
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"9994|0|0|0|2", "9995|1|0|0|0", "9996|5|0|0|1", "9997|5|0|0|1", "9998|5|0|0|0", "9999|0|0|1|5"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // Equal minimum and maximum of Count mean that every value set in it is 1.
        QTest::newRow("blocks all counted once")
            << "SELECT count(*), min(Type), max(Type), min(Count), max(Count) FROM TableFunctionblock"
            << QStringList{"6|9994|9999|1|1"};
        // Sorted by first text id, which gives the order in which the enumerations occupy ids 1 to
        // 43.
        QTest::newRow("enumerations")
            << "SELECT EnumName, count(*) FROM TableEnum GROUP BY EnumName ORDER BY min(TextIdent)"
            << QStringList{"enumDHCP|2", "enumTM|10", "enumTZ|31"};
        // Eight of the ten enumTM values are pools; the condition on Value leaves out 0 and 1,
        // since the text "NTP: fix IP address" would match the pattern as well.
        QTest::newRow("NTP pools")
            << "SELECT count(*) FROM TableEnum WHERE EnumName = 'enumTM' AND Value >= 2 AND ToolText GLOB 'NTP: *'"
            << QStringList{"8"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|1", "output|9", "parameter|16"};
        // EthPortB comes first because its type, 9996, is below that of EthPortA, 9997, and text
        // ids follow the type.
        QTest::newRow("ports differ in defaults only")
            << "SELECT Functionblock, Name, ValueDefault FROM TableMain WHERE Name IN ('DHCP', 'IPaddr')"
               " ORDER BY TextIdent"
            << QStringList{"EthPortB|DHCP|1", "EthPortB|IPaddr|192.168.1.18", "EthPortA|DHCP|0",
                           "EthPortA|IPaddr|192.168.1.17"};
        // DISTINCT folds the equal rows of the two ports into one, so DNS, GateWay, IPaddr and
        // Subnet appear once each.
        QTest::newRow("text decimals")
            << "SELECT DISTINCT Name, Decimals FROM TableMain WHERE DataType = 'text' ORDER BY Decimals, Name"
            << QStringList{"DNS|1", "GateWay|1", "IPaddr|1", "Subnet|1", "addr|1", "date|2", "time|3"};
        QTest::newRow("every parameter has an action")
            << "SELECT count(*) FROM TableMain WHERE DataClass = 'parameter' AND ActionFunc IS NULL"
            << QStringList{"0"};
        // count(ShortText) skips NULL, so 16 means that all 16 parameters have a short text, and 0
        // that no pin has.
        QTest::newRow("short texts only on parameters")
            << "SELECT DataClass, count(ShortText) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|0", "output|0", "parameter|16"};
        QTest::newRow("NTP address")
            << "SELECT CheckFunc, ActionFunc, HideFunc, ShortText FROM TableMain WHERE Name = 'addr'"
            << QStringList{"checkAddr|actionAddr|hideAddr|Addr"};
        QTest::newRow("spelling") << "SELECT Name FROM TableMain WHERE Functionblock = 'Display'"
                                  << QStringList{"Britghtness"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void peers()
    {
        // 21 of 70 entries have English.
        QSet<int> untranslated;
        // Starts with all 70 ids and takes out the translated ones, because those are the fewer.
        for (int id = 0; id < 70; ++id)
            untranslated.insert(id);
        for (int id : {1, 2, 3, 4})
            untranslated.remove(id);
        // Adds to the translated ids the rows named valid and all parameters except DNS and addr.
        // With the four enumeration values above, these 17 rows make 21.
        for (const QString &id : m_peers.sqlite("SELECT TextIdent FROM TableMain WHERE Name = 'valid'"
                                                " OR (DataClass = 'parameter' AND Name NOT IN ('DNS', 'addr'))"))
            untranslated.remove(id.toInt());
        // Guards the query: removing an id that is not in the set does nothing, so a query that
        // found too little would otherwise go unnoticed.
        QCOMPARE(untranslated.size(), 70 - 21);
        // The last argument lists the titles from the library list that read the same in English.
        m_peers.checkAll(&m_plugin, untranslated,
                         {"System", "Cardinfo", "Timezone", "Network", "Display", "Boardtemp", "Gerätefunktionen"});
    }

    // The plug-ins translate through the application's translators in one
    // context: the device I/O library's English title of the group DEVICE
    // answers for this library's group of the same title, which has no entry.
    void sharedTranslation()
    {
        DescriptionPlugin device;
        QVERIFY2(device.load(ZEB_PLUGIN_DIR, "BlocksDeviceText"), qPrintable(device.errorString()));
        const QString german = QStringLiteral("Gerätefunktionen");
        // Asks the application directly, past both plug-ins. translate() returns the source text
        // when no installed translator has an entry, so getting German back means that no
        // catalogue answers for the title.
        const auto translated = [&] { return QCoreApplication::translate("TextLib", german.toUtf8().constData()); };

        // Each alone in English, the other in German.
        device.init("de");
        const QStringList systemTexts = CatalogPeers::texts(&m_plugin, "en");
        const QStringList systemList = CatalogPeers::libraryList(&m_plugin, "en");
        QCOMPARE(systemList.value(9), "DEVICE|" + german);
        QCOMPARE(translated(), german);
        // The calls above leave m_plugin in English. It is set back so that the device texts are
        // recorded alone as well.
        m_plugin.init("de");
        const QStringList deviceTexts = CatalogPeers::texts(&device, "en");
        const QStringList deviceList = CatalogPeers::libraryList(&device, "en");
        QCOMPARE(deviceList.value(1), QStringLiteral("DEVICE|Device functions"));
        // The plug-in's catalogue is installed in the application.
        QCOMPARE(translated(), QStringLiteral("Device functions"));

        // Both in English, in either order: only the shared title changes.
        QStringList expected = systemList;
        expected[9] = QStringLiteral("DEVICE|Device functions");
        // Qt searches the translator installed last first, so the order of the two init calls
        // could decide which catalogue answers. Only the device library has an entry for the
        // shared title, so both orders must give the same result.
        for (const bool systemLast : {true, false}) {
            DescriptionPlugin *first = systemLast ? &device : &m_plugin;
            DescriptionPlugin *last = systemLast ? &m_plugin : &device;
            first->init("en");
            last->init("en");
            QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), expected);
            QCOMPARE(CatalogPeers::texts(&m_plugin, "en"), systemTexts);
            QCOMPARE(CatalogPeers::libraryList(&device, "en"), deviceList);
            QCOMPARE(CatalogPeers::texts(&device, "en"), deviceTexts);
        }

        // "de" takes the device library's catalogue out of the application again.
        device.init("de");
        QCOMPARE(translated(), german);
        // m_plugin is still in English, so its list must equal the one recorded at the start, with
        // the shared title in German again.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), systemList);
        QCOMPARE(CatalogPeers::texts(&m_plugin, "en"), systemTexts);
        QCOMPARE(CatalogPeers::libraryList(&device, "de").value(1), "DEVICE|" + german);
    }
};

// The .moc file has to be included after the class because a Q_OBJECT class defined in a .cpp file
// gets its meta-object code that way.
ZEB_TEST_CLASS(TestBlocksSystemText)
#include "tst_blockssystemtext.moc"
