// The older module-system blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

namespace {

// Enumerations in the order of their text ids, which peers() hands to checkAll(). The catalogue
// numbers its enum values differently: AIN_KorrekturVerfahren comes first here with texts 1 to 3
// but holds IDs 15 to 17, while ENUM_FALSE_TRUE holds IDs 1 and 2 and texts 4 and 5. Sorting this
// list by ID would break it.
const QStringList kEnumTextOrder = {"AIN_KorrekturVerfahren", "ENUM_FALSE_TRUE", "ENUM_TemperatureUnit",
                                    "EnumNoYes",              "EnumOffOn",       "ZK4420_AinTyp",
                                    "ZK4420_TPS_TYP",         "ZK4432_Theta_Function", "ARVO_AoutTyp"};

} // namespace

// Two sources are checked here. The text, list, map and pin tests ask the loaded plug-in through
// the CatalogPeers helpers, the catalogFigures rows ask the catalogue by SQL, and peers() brings
// both together. The same totals therefore turn up in several tests: 194 texts are the NULL entry,
// 23 enum values and 170 rows of TableMain, and a change to the catalogue moves all the figures
// that build on them.
class TestBlocksParvo1Text : public QObject
{
    Q_OBJECT

private:
    // One instance serves the whole run, and its language is state that a test can leave behind,
    // so cleanup() has to put it back.
    DescriptionPlugin m_plugin;
    // Takes the same name as the plug-in, and is loaded against m_plugin before it can answer
    // queries.
    CatalogPeers m_peers{"BlocksParvo1Text"};

private slots:
    // The order matters because the peers are loaded from the plug-in. A failure in either step
    // makes Qt Test skip the remaining tests, so they need no check of their own that loading
    // worked.
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksParvo1Text"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Qt Test calls this after every test function and every data row, also when one has failed,
    // so each starts in German whatever language the last one chose.
    void cleanup() { m_plugin.init("de"); }

    // A row gives the language, the text id, the expected result and the expected text. The result
    // is 0 for an id within the table and -1 outside it.
    void text_data()
    {
        CatalogPeers::addTextColumns();
        // Id 0 is taken by the literal text NULL, so the enum texts start at 1 and the rows of
        // TableMain at 24.
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "keine Korrektur";
        QTest::newRow("nein") << "de" << 4 << 0 << "nein";
        QTest::newRow("no") << "en" << 4 << 0 << "no";
        // Language names are matched by case: EN finds no catalogue and the German text comes back
        // with result 0, just as for fr. A region suffix does no harm, so en_GB reads as en.
        QTest::newRow("no: EN is no language here") << "EN" << 4 << 0 << "nein";
        QTest::newRow("no catalogue: fr") << "fr" << 4 << 0 << "nein";
        QTest::newRow("region suffix: en_GB") << "en_GB" << 4 << 0 << "no";
        QTest::newRow("°C stays") << "en" << 6 << 0 << "°C";
        QTest::newRow("output type U") << "de" << 22 << 0 << "-10...+10V";
        QTest::newRow("Adresse") << "de" << 24 << 0 << "Adresse";
        // A text without English is not an error. The German text is returned with result 0, and
        // sharedTranslation() shows when this same id reads differently.
        QTest::newRow("Adresse stays") << "en" << 24 << 0 << "Adresse";
        QTest::newRow("Kanal 1") << "de" << 67 << 0 << "Kanal 1";
        QTest::newRow("Kanal 1 stays") << "en" << 67 << 0 << "Kanal 1";
        QTest::newRow("process value max channel 2") << "en" << 87 << 0 << "Maximum process value";
        QTest::newRow("slot") << "en" << 119 << 0 << "Slot";
        // The last id is 1 + 23 + 170 - 1 = 193, which makes 194 the first one that must fail.
        QTest::newRow("last entry") << "de" << 193 << 0 << "slot";
        QTest::newRow("past the end") << "de" << 194 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 194 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    // Reads German, English and German again, so that anything left over from the English pass
    // would show up in the last comparison.
    void germanAfterEnglish()
    {
        const QStringList german = CatalogPeers::texts(&m_plugin, "de");
        // A wrong size ends the test here, before the loop compares the two lists by index.
        QCOMPARE(german.size(), 194);
        const QStringList english = CatalogPeers::texts(&m_plugin, "en");
        // Counts the texts that have an English entry. The comparison respects case, so slot
        // against Slot (id 119) counts as translated. Status is counted by its German text alone,
        // because a translation spelled the same way would not show as a difference.
        int translated = 0;
        for (int i = 0; i < german.size(); ++i)
            translated += german.at(i) != english.at(i) || german.at(i) == QLatin1String("Status");
        // peers() reaches the same 38 from the other side, by querying the German texts that have
        // English, so both places have to change together.
        QCOMPARE(translated, 38);
        QCOMPARE(CatalogPeers::texts(&m_plugin, "de"), german);
    }

    // The list has a library header, a group, one entry per block as type, name and title, and a
    // closing END. That makes 8 blocks plus 3, or 11 entries.
    void libraryList()
    {
        const QStringList german = {
            "LIB|BlocksParvo1||",           "IO|PARVO-System (O&V)",
            "9001|ZK4401_0_1|Koppler Modbus RTU", "9005|ZK4402_0_1|Koppler Ehernet",
            "9006|ZK4440_0_1|Koppler VKB Bus",    "9013|ZK4412_0_1|4 Digitale Eingänge",
            "9016|ZK4416_0_1|4 Relais-Ausgänge",  "9017|ZK4420_0_1|4 Analoge Eingänge",
            "9020|ZK4425_0_1|4 Analoge Ausgänge", "9030|ZK4432_0_1|pH-Modul",
            "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"), german);
        // Three titles have no English and stay German: Koppler Modbus RTU, Koppler VKB Bus and
        // pH-Modul. They are the same three that peers() passes to checkAll().
        const QStringList english = {
            "LIB|BlocksParvo1||",           "IO|PARVO system (O&V)",
            "9001|ZK4401_0_1|Koppler Modbus RTU", "9005|ZK4402_0_1|Ethernet coupler",
            "9006|ZK4440_0_1|Koppler VKB Bus",    "9013|ZK4412_0_1|4 digital inputs",
            "9016|ZK4416_0_1|4 relais outputs",   "9017|ZK4420_0_1|4 analog inputs",
            "9020|ZK4425_0_1|4 analog outputs",   "9030|ZK4432_0_1|pH-Modul",
            "END",
        };
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"), english);
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        // The index leads from the block type, as a string, to its position counted from 0, one
        // below the catalogue's ID: 9030 has ID 8 and position 7. The parentheses around
        // QVariantMap are needed because QCOMPARE is a macro and would split its arguments at the
        // commas inside the braces.
        QCOMPARE(top.value("index").toMap(), (QVariantMap{{"9001", 0}, {"9005", 1}, {"9006", 2}, {"9013", 3},
                                                          {"9016", 4}, {"9017", 5}, {"9020", 6}, {"9030", 7}}));
        const QVariantMap ethernet = CatalogPeers::mapBlock(&m_plugin, 9005);
        // This block has no input pins. Both checks also hold if the Input key is absent, since an
        // invalid QVariant converts to an empty map or list.
        QVERIFY(ethernet.value("Input").toMap().value("list").toList().isEmpty());
        QVERIFY(ethernet.value("Input").toMap().value("index").toMap().isEmpty());
        // value(0) yields an invalid QVariant on an empty list, so a missing parameter ends in a
        // failed comparison instead of an access out of range.
        const QVariantMap addr = ethernet.value("Parameter").toMap().value("list").toList().value(0).toMap();
        QCOMPARE(addr.value("ValueDefault").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(addr.value("CheckFunc").toString(), QStringLiteral("addr"));
        // A field without a value is expected to be left out of the map, not stored as null or 0.
        QVERIFY(!addr.contains("Decimals"));
        // Position 1, because HeaderChannel1 opens the parameters of 9017 at position 0.
        const QVariantMap enabled =
            CatalogPeers::mapBlock(&m_plugin, 9017).value("Parameter").toMap().value("list").toList().value(1).toMap();
        QCOMPARE(enabled.value("Name").toString(), QStringLiteral("EnabledChannel1"));
        const QVariantList values = enabled.value("EnumMap").toList();
        // Guards the two at() calls below, which require the index to exist. The figures checked
        // there are those of ENUM_FALSE_TRUE: its first value has text 4 and its second has ID 2.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toMap().value("TextIdent").toLongLong(), 4);
        QCOMPARE(values.at(1).toMap().value("ID").toLongLong(), 2);
    }

    // A pin kind that a block lacks must be missing from the map. An entry with the value 0 would
    // make the comparison fail, as for 9005, which has no inputs.
    void pinCount_data()
    {
        CatalogPeers::addPinCountColumns();
        QTest::newRow("9001") << 9001 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 2}, {"OutputFloat", 1}};
        QTest::newRow("9005") << 9005 << QVariantMap{{"OutputBool", 2}, {"OutputFloat", 1}};
        QTest::newRow("9006") << 9006 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 2}, {"OutputFloat", 1}};
        // The six Boolean outputs are conf, valid and one for each of the 4 digital inputs; the
        // float output is slot.
        QTest::newRow("9013") << 9013 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 6}, {"OutputFloat", 1}};
        QTest::newRow("9016") << 9016
                              << QVariantMap{{"InputBool", 4}, {"InputFloat", 1}, {"OutputBool", 6}, {"OutputFloat", 1}};
        // Five float outputs are the 4 analog values and slot.
        QTest::newRow("9017") << 9017 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 2}, {"OutputFloat", 5}};
        QTest::newRow("9020") << 9020 << QVariantMap{{"InputFloat", 5}, {"OutputBool", 6}, {"OutputFloat", 1}};
        QTest::newRow("9030") << 9030 << QVariantMap{{"InputFloat", 2}, {"OutputBool", 2}, {"OutputFloat", 4}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // typeof() prints the word null for an unset Count, which tells it apart from an empty
        // text or a 0.
        QTest::newRow("blocks")
            << "SELECT ID, Type, Name, ToolText, typeof(Count) FROM TableFunctionblock ORDER BY ID"
            << QStringList{"1|9001|ZK4401_0_1|Koppler Modbus RTU|null", "2|9005|ZK4402_0_1|Koppler Ehernet|null",
                           "3|9006|ZK4440_0_1|Koppler VKB Bus|null",    "4|9013|ZK4412_0_1|4 Digitale Eingänge|null",
                           "5|9016|ZK4416_0_1|4 Relais-Ausgänge|null",  "6|9017|ZK4420_0_1|4 Analoge Eingänge|null",
                           "7|9020|ZK4425_0_1|4 Analoge Ausgänge|null", "8|9030|ZK4432_0_1|pH-Modul|null"};
        // The three upper nodes take IDs 1 to 3, so a block sits at its own ID plus 3: ZK4432_0_1
        // has ID 8 and is found at 11 with Sort 8. Block nodes have no Name, and coalesce() builds
        // a path from parent and block for them.
        QTest::newRow("tree")
            << "SELECT ID, coalesce(Name, Parent || '/' || Functionblock), Sort FROM TableLibrary WHERE ID <= 5"
               " OR ID = 11 ORDER BY ID"
            << QStringList{"1|ROOT|", "2|LIBRARY|", "3|IO|1", "4|IO/ZK4401_0_1|1", "5|IO/ZK4402_0_1|2",
                           "11|IO/ZK4432_0_1|8"};
        // IDs in the catalog's order, text ids in the text table's.
        QTest::newRow("enumerations")
            << "SELECT EnumName, min(ID), max(ID), min(TextIdent), max(TextIdent) FROM TableEnum GROUP BY EnumName"
               " ORDER BY min(ID)"
            << QStringList{"ENUM_FALSE_TRUE|1|2|4|5",         "EnumNoYes|3|4|8|9",
                           "EnumOffOn|5|6|10|11",             "ZK4420_AinTyp|7|10|12|15",
                           "ZK4420_TPS_TYP|11|12|16|17",      "ARVO_AoutTyp|13|14|22|23",
                           "AIN_KorrekturVerfahren|15|17|1|3", "ZK4432_Theta_Function|18|21|18|21",
                           "ENUM_TemperatureUnit|22|23|6|7"};
        // The ranges follow one another without a gap, and a row's text id is its ID plus 23, the
        // number of enum values: 9030 ends at ID 170 and text 193. Adding an enum value shifts all
        // of them.
        QTest::newRow("text ranges per block")
            << "SELECT f.Type, min(TextIdent), max(TextIdent), min(m.ID), max(m.ID) FROM TableMain m"
               " JOIN TableFunctionblock f ON f.Name = m.Functionblock GROUP BY f.Type ORDER BY f.Type"
            << QStringList{"9001|24|29|1|6",     "9005|30|34|7|11",    "9006|35|39|12|16",  "9013|40|50|17|27",
                           "9016|51|66|28|43",   "9017|67|119|44|96",  "9020|120|160|97|137",
                           "9030|161|193|138|170"};
        // The ids asked for are the lower ends of the ranges above. ZK4440_0_1 opens with a
        // signal, the other seven with a parameter.
        QTest::newRow("first entry of each block")
            << "SELECT m.TextIdent, m.DataClass, m.Name FROM TableMain m WHERE m.TextIdent IN"
               " (24, 30, 35, 40, 51, 67, 120, 161) ORDER BY m.TextIdent"
            << QStringList{"24|parameter|addr",           "30|parameter|addr",           "35|signal|status",
                           "40|parameter|Polarity",       "51|parameter|Polarity",       "67|parameter|HeaderChannel1",
                           "120|parameter|HeaderChannel1", "161|parameter|HeaderChannel1"};
        // The inner query finds the highest output Sort of the same block, so a block whose slot
        // is not its last output would drop out of the result.
        QTest::newRow("last output slot, spelled per block")
            << "SELECT f.Type, m.ToolText FROM TableMain m JOIN TableFunctionblock f ON f.Name = m.Functionblock"
               " WHERE m.DataClass = 'output' AND m.Name = 'slot' AND m.Sort = (SELECT max(Sort) FROM TableMain"
               " WHERE Functionblock = m.Functionblock AND DataClass = 'output') ORDER BY f.Type"
            << QStringList{"9001|Slot", "9005|Slot", "9006|Slot", "9013|Slot", "9016|slot", "9017|slot", "9020|slot",
                           "9030|slot"};
        // 8 blocks with 2 such outputs give 16. One that is moved or reworded lowers the count.
        QTest::newRow("conf and valid first")
            << "SELECT count(*) FROM TableMain WHERE DataClass = 'output' AND ((Name = 'conf' AND Sort = 1"
               " AND ToolText = 'Konfigurationsfehler') OR (Name = 'valid' AND Sort = 2 AND ToolText = 'Gültig'))"
            << QStringList{"16"};
        // Default and minimum are joined without a separator, so 0, 0 and 32767 read as 00..32767.
        QTest::newRow("status signal")
            << "SELECT count(*), min(ValueDefault || ValueMin || '..' || ValueMax), min(DataType) FROM TableMain"
               " WHERE DataClass = 'signal' AND Name = 'status' AND Sort = 1"
            << QStringList{"8|00..32767|short"};
        // A channel takes 11 parameters, so the third starts at Sort 2 * 11 + 1 = 23 and ends at
        // 33. The hide hook begins with the fault value; header, enable switch and input type
        // carry none.
        QTest::newRow("channel 3 of the analog inputs")
            << "SELECT Sort, Name, ToolText, coalesce(ValueDefault, ''), coalesce(Decimals, ''), coalesce(HideFunc, '')"
               " FROM TableMain WHERE Functionblock = 'ZK4420_0_1' AND DataClass = 'parameter' AND Sort BETWEEN 23"
               " AND 33 ORDER BY Sort"
            << QStringList{"23|HeaderChannel3|Kanal 3|||",
                           "24|EnabledChannel3|Aktiviert|1||",
                           "25|InputTypeChannel3|Eingangstyp|3||",
                           "26|FaultValueChannel3|Fehlerwert|0|3|inactive3",
                           "27|FilterzeitChannel3|Filterzeit[s]|0.5|1|inactive3",
                           "28|FilterbandbreiteChannel3|Filterbandbreite|5|1|inactive3",
                           "29|FieldvalueMinChannel3|Feldwert min|0|3|inactive3",
                           "30|FieldvalueMaxChannel3|Feldwert max|20|3|inactive3",
                           "31|ProzessvalueMinChannel3|Prozesswert min|0||inactive3",
                           "32|ProzessvalueMaxChannel3|Prozesswert max|20000||inactive3",
                           "33|AVChannel3|Aufnehmerversorgung|0||inactive3"};
        // count() skips nulls, so the figures are the fields actually set. The single check hook
        // of ZK4402_0_1 is the addr one that map() reads.
        QTest::newRow("short texts and check hooks on the pH module only")
            << "SELECT Functionblock, count(ShortText), count(CheckFunc), count(ActionFunc) FROM TableMain"
               " WHERE ShortText IS NOT NULL OR CheckFunc IS NOT NULL OR ActionFunc IS NOT NULL GROUP BY Functionblock"
            << QStringList{"ZK4402_0_1|0|1|0", "ZK4432_0_1|22|7|1"};
        // Hook names are compared letter for letter, so CheckVisiblity has to keep the spelling
        // stored in the catalogue.
        QTest::newRow("pH channel 2 hooks")
            << "SELECT Name, ShortText, coalesce(CheckFunc, ''), coalesce(ActionFunc, ''), HideFunc FROM TableMain"
               " WHERE Functionblock = 'ZK4432_0_1' AND Sort IN (14, 15, 17) ORDER BY Sort"
            << QStringList{"EinheitChannel2|Unit||ActionUnitChangedChannel2|CheckVisiblityChannel2",
                           "TemperaturExternChannel2|Temp|CheckTempValuesChannel2||CheckVisiblityExtTempChannel2",
                           "OffsetChannel2|Offs|CheckOffsetValueChannel2||CheckVisiblityOffsetChannel2"};
        QTest::newRow("pH field value min from 0")
            << "SELECT ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE Functionblock = 'ZK4432_0_1'"
               " AND Name = 'FieldvalueMinChannel1'"
            << QStringList{"0|0|16|2"};
        // The test is for null, so a stored 0 or empty text in one of these columns would already
        // count.
        QTest::newRow("never set")
            << "SELECT count(*) FROM TableMain WHERE ValueOff IS NOT NULL OR ReadOnly IS NOT NULL"
               " OR Visible IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
        // Three equal figures mean that the IDs are set and unique and that the highest equals the
        // number of rows, which the fixed offset to the text ids relies on.
        QTest::newRow("rows") << "SELECT count(*), count(DISTINCT ID), max(ID) FROM TableMain"
                              << QStringList{"170|170|170"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // Texts without English here read in English where another loaded
    // plug-in's catalogue translates the same German text.
    void sharedTranslation()
    {
        DescriptionPlugin newer;
        QVERIFY2(newer.load(ZEB_PLUGIN_DIR, "BlocksParvoSystemText"), qPrintable(newer.errorString()));
        // Taken while the second plug-in is loaded but not yet switched to English, and used as
        // the reference for the last comparison.
        const QStringList alone = CatalogPeers::texts(&m_plugin, "en");
        QCOMPARE(alone.value(24), QStringLiteral("Adresse"));
        // The second plug-in is switched first, so that its translations are in place when
        // m_plugin is read in English.
        newer.init("en");
        m_plugin.init("en");
        const QStringList together = CatalogPeers::texts(&m_plugin, "en");
        QCOMPARE(together.value(24), QStringLiteral("Address"));
        QCOMPARE(together.value(4), QStringLiteral("no"));
        // Entry 2 is the first block, after the library header and the group. Block titles pick up
        // the shared translation just like the texts do.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en").value(2),
                 QStringLiteral("9001|ZK4401_0_1|coupler Modbus RTU"));
        newer.init("de");
        // With the second plug-in back in German its translations must no longer reach this one,
        // so the first reading has to return in full.
        QCOMPARE(CatalogPeers::texts(&m_plugin, "en"), alone);
    }

    void peers()
    {
        // Starts with all ids and takes out those that have English, which is shorter to write
        // here because most texts have none.
        QSet<int> untranslated;
        for (int id = 0; id < 194; ++id)
            untranslated.insert(id);
        for (const QString &id : m_peers.sqlite(
                 "SELECT TextIdent FROM TableEnum WHERE ToolText IN ('nein', 'ja', 'aus', 'ein') UNION ALL"
                 " SELECT TextIdent FROM TableMain WHERE ToolText IN ('Status', 'slot', 'Eingangstyp',"
                 " 'Prozesswert min', 'Prozesswert max', 'Aufnehmerversorgung')"))
            untranslated.remove(id.toInt());
        // 194 - 38 leaves 156. This also catches a query that returns nothing, after which the set
        // would still hold all 194 ids.
        QCOMPARE(untranslated.size(), 194 - 38);
        m_peers.checkAll(&m_plugin, untranslated, {"Koppler Modbus RTU", "Koppler VKB Bus", "pH-Modul"},
                         kEnumTextOrder);
    }
};

// The class declares Q_OBJECT inside a source file, so the moc output has to be included below it.
ZEB_TEST_CLASS(TestBlocksParvo1Text)
#include "tst_blocksparvo1text.moc"
