// The programmers' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

// Holds the BlocksProgText description plug-in to fixed figures from two sides: through its own
// answers (texts by language and id, library list, block map, pin counts) and through SQL queries
// on its catalog. initTestCase loads m_plugin first, because m_peers is then loaded with a pointer
// to it, and the other slots share both objects. A slot ending in _data supplies the rows for the
// slot of the same name without that ending. Since the language is state of the shared plug-in,
// cleanup sets it back to German between runs.
class TestBlocksProgText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    // Declared after m_plugin and so destroyed before it; keep this order, as m_peers is loaded
    // with a pointer to the plug-in.
    CatalogPeers m_peers{"BlocksProgText"};

private slots:
    // Qt Test runs this once before the other slots and skips them all if a check in it fails, so
    // they can rely on both objects being loaded.
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksProgText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Runs after every test function and every data row, also after a failed one, so a row that
    // switched to English cannot change the result of the next.
    void cleanup() { m_plugin.init("de"); }

    // A row gives language, text id, expected return code and expected text. Valid ids run from 0
    // to 190: entry 0, nine enumeration values (1 to 9) and 181 table rows (10 to 190).
    void text_data()
    {
        CatalogPeers::addTextColumns();
        // Id 0 is a real entry whose text is the word NULL, the same in both languages; it is not
        // a missing text.
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "0 Dezimalstellen";
        QTest::newRow("misspelt enum value") << "de" << 9 << 0 << "Programm fortstetzen";
        QTest::newRow("misspelt enum value en") << "en" << 9 << 0 << "Continue program";
        QTest::newRow("PROG1 input pv de") << "de" << 31 << 0 << "Istwert";
        QTest::newRow("PROG1 input pv en") << "en" << 31 << 0 << "Process value";
        // The same wording is stored under several ids: 27 is the last signal of PROG1, 31 its
        // last input and 74 the last input of PROG2. Checking all three catches an offset between
        // the classes.
        QTest::newRow("PROG1 signal Pv en") << "en" << 27 << 0 << "Process value";
        QTest::newRow("PROG2 input pv en") << "en" << 74 << 0 << "Process value";
        QTest::newRow("PROG1DATA Progr") << "en" << 92 << 0 << "Program number";
        QTest::newRow("PROG1DATA Segm") << "de" << 93 << 0 << "Segmentnummer";
        // PROG1DATA has no signals, so its inputs follow directly on its two parameters: 92 and 93
        // are parameters, 94 is the first input.
        QTest::newRow("PROG1DATA d1, no signals between") << "de" << 94 << 0 << "Steuerspur 1";
        QTest::newRow("PROG3 segNo de") << "de" << 133 << 0 << "Segmentnummer";
        QTest::newRow("PROG3 segNo en") << "en" << 133 << 0 << "Segment number";
        // The catalog holds SQL NULL for this text, yet the lookup succeeds with code 0 and an
        // empty string. Only ids outside the catalog give -1.
        QTest::newRow("isChannelNo de") << "de" << 142 << 0 << "";
        QTest::newRow("isChannelNo en") << "en" << 142 << 0 << "";
        QTest::newRow("Reserve en") << "en" << 52 << 0 << "";
        QTest::newRow("RcvBuffer en") << "en" << 53 << 0 << "";
        // The spelling is part of the stored data and is compared literally, so correcting it here
        // alone would make the row fail.
        QTest::newRow("Numer kept") << "en" << 136 << 0 << "Numer of segment loops";
        QTest::newRow("bandwith kept") << "en" << 130 << 0 << "State bandwith etc.";
        QTest::newRow("Zustand Programm aktiv") << "en" << 14 << 0 << "Status program active";
        QTest::newRow("last entry") << "de" << 190 << 0 << "Kaskadierung";
        // 191 is the first id after the last entry, 190. Together with the row for -1 this pins
        // both ends of the valid range.
        QTest::newRow("past the end") << "de" << 191 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 191 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
        // A language without a matching catalogue falls back to German with code 0, not to an
        // error. The name is case-sensitive, so "EN" falls back too, while "en_GB" still finds the
        // English texts.
        QTest::newRow("case matters: EN") << "EN" << 31 << 0 << "Istwert";
        QTest::newRow("no catalogue: fr") << "fr" << 31 << 0 << "Istwert";
        QTest::newRow("region suffix: en_GB") << "en_GB" << 31 << 0 << "Process value";
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void germanAfterEnglish()
    {
        // 191 is the number of entries, ids 0 to 190, and must grow with the catalog.
        CatalogPeers::checkGermanAfterEnglish(&m_plugin, 191);
        // A failed check inside a helper returns only from the helper, so the caller has to ask
        // for the failure itself and stop.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de").value(1), QStringLiteral("PROG|Programmgeber"));
    }

    void libraryList()
    {
        // The data block comes last in the palette, though its type lies between PROG2 and PROG3.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksProg||", "PROG|Programmgeber", "24|PROG1|Programmgeber",
                              "25|PROG2|Programmgeber", "27|PROG3|Programmgeber", "26|PROG1DATA|Programmgeber-Daten",
                              "END"}));
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksProg||", "PROG|Programmer", "24|PROG1|Programmer", "25|PROG2|Programmer",
                              "27|PROG3|Programmer", "26|PROG1DATA|Profiler data", "END"}));
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        // The index leads from the block type, as a string key, to the position in "list".
        // Positions follow the type number, so 26 comes before 27 here, unlike in the library
        // list, which follows the Sort column.
        QCOMPARE(top.value("index").toMap(), (QVariantMap{{"24", 0}, {"25", 1}, {"26", 2}, {"27", 3}}));
        const QVariantList list = top.value("list").toList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(2).toMap().value("Name").toString(), QStringLiteral("PROG1DATA"));
        QCOMPARE(list.at(3).toMap().value("Name").toString(), QStringLiteral("PROG3"));
        const QVariantMap data = CatalogPeers::mapBlock(&m_plugin, 26);
        // A block without signals still has to give an empty list and an empty index.
        QVERIFY(data.value("Signal").toMap().value("list").toList().isEmpty());
        QVERIFY(data.value("Signal").toMap().value("index").toMap().isEmpty());
        const QVariantMap progr = data.value("Parameter").toMap().value("list").toList().value(0).toMap();
        QCOMPARE(progr.value("TextIdent").toLongLong(), 92);
        QCOMPARE(progr.value("ValueMax").toString(), QStringLiteral("20"));
        // An empty text is a text: in the map, unlike the NULL one.
        const QVariantMap prog3 = CatalogPeers::mapBlock(&m_plugin, 27);
        const QVariantMap reserve = prog3.value("Parameter").toMap().value("list").toList().value(1).toMap();
        QCOMPARE(reserve.value("Name").toString(), QStringLiteral("Reserve"));
        // An empty and a null QString compare equal, so the text comparison alone could not tell a
        // stored empty text from an absent key; contains() makes that difference.
        QVERIFY(reserve.contains("ToolText"));
        QCOMPARE(reserve.value("ToolText").toString(), QString());
        const QVariantMap signal = prog3.value("Signal").toMap();
        // The signal's position is looked up by name. A missing name would give 0 and so the first
        // signal, which the check of TextIdent 142 rules out before the absence of ToolText is
        // tested.
        const QVariantMap channel =
            signal.value("list").toList().value(signal.value("index").toMap().value("isChannelNo").toInt()).toMap();
        QCOMPARE(channel.value("TextIdent").toLongLong(), 142);
        QVERIFY(!channel.contains("ToolText"));
        // Third parameter of PROG2. Its three values are the enumeration entries 7 to 9, so
        // position 1 is entry 8.
        const QVariantMap recover =
            CatalogPeers::mapBlock(&m_plugin, 25).value("Parameter").toMap().value("list").toList().value(2).toMap();
        const QVariantList values = recover.value("EnumMap").toList();
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(1).toMap().value("ValueName").toString(), QStringLiteral("Sreach"));
    }

    // Bool and float pins must add up to the input and output rows of the same block in
    // rowsPerBlock: PROG1 has 2 + 2 = 4 inputs and 9 + 8 = 17 outputs.
    void pinCount_data()
    {
        CatalogPeers::addPinCountColumns();
        QTest::newRow("PROG1") << 24
                               << QVariantMap{{"InputBool", 2}, {"InputFloat", 2}, {"OutputBool", 9}, {"OutputFloat", 8}};
        QTest::newRow("PROG2") << 25
                               << QVariantMap{{"InputBool", 3}, {"InputFloat", 2}, {"OutputBool", 9}, {"OutputFloat", 8}};
        QTest::newRow("PROG1DATA")
            << 26 << QVariantMap{{"InputBool", 6}, {"InputFloat", 2}, {"OutputBool", 6}, {"OutputFloat", 2}};
        QTest::newRow("PROG3") << 27
                               << QVariantMap{{"InputBool", 8}, {"InputFloat", 6}, {"OutputBool", 15}, {"OutputFloat", 10}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    // Figures are type, parameters, signals, inputs, outputs. They match the id ranges in
    // catalogFigures: for PROG1, parameters 22 to 23 are 2, signals 24 to 39 are 16, inputs 1 to 4
    // are 4 and outputs 5 to 21 are 17.
    void rowsPerBlock()
    {
        QCOMPARE(m_peers.rowsPerBlock(),
                 (QStringList{"24|2|16|4|17", "25|5|16|5|17", "26|2|0|8|8", "27|3|39|14|25"}));
    }

    // A row pairs an SQL statement with its expected result, one string per result row with the
    // columns joined by "|". Queries returning several rows carry an ORDER BY where the order is
    // to be fixed, because the lists are compared in sequence.
    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // typeof(Count) returns the word null for an SQL NULL, which sets an unset column apart
        // from an empty string or a zero.
        QTest::newRow("blocks") << "SELECT ID, Type, Name, ToolText, typeof(Count) FROM TableFunctionblock ORDER BY ID"
                                << QStringList{"1|24|PROG1|Programmgeber|null", "2|25|PROG2|Programmgeber|null",
                                               "3|26|PROG1DATA|Programmgeber-Daten|null",
                                               "4|27|PROG3|Programmgeber|null"};
        // coalesce turns NULL into an empty field. The last field is Sort: PROG1DATA has 4 and
        // PROG3 has 3, which puts the data block last in the palette.
        QTest::newRow("tree")
            << "SELECT ID, coalesce(Name, ''), coalesce(Parent, ''), ToolText, coalesce(Functionblock, ''),"
               " coalesce(FunctionblockType, ''), coalesce(Sort, '') FROM TableLibrary ORDER BY ID"
            << QStringList{"1|ROOT||BlocksProg|||", "2|LIBRARY|ROOT|Gerätebibliotheken|||",
                           "3|PROG|LIBRARY|Programmgeber|||1", "4||PROG|Programmgeber|PROG1|24|1",
                           "5||PROG|Programmgeber|PROG2|25|2", "6||PROG|Programmgeber|PROG3|27|3",
                           "7||PROG|Programmgeber-Daten|PROG1DATA|26|4"};
        // The WHERE clause drops entries whose two ids differ, so the counts 4 + 2 + 3 = 9 also
        // prove that none of the nine named values does.
        QTest::newRow("enumerations: ID and TextIdent equal")
            << "SELECT EnumName, count(*), min(ID), max(ID) FROM TableEnum WHERE ID = TextIdent GROUP BY EnumName"
               " ORDER BY min(ID)"
            << QStringList{"Prog1Dp|4|1|4", "Prog1ModeSearch|2|5|6", "Progr2ModeRecover|3|7|9"};
        QTest::newRow("value names") << "SELECT group_concat(ValueName, ' ') FROM TableEnum"
                                     << QStringList{"DP0 DP1 DP2 DP3 None Seg1 None Sreach Continue"};
        // IDs block by block, inputs, outputs, parameters, signals; text ids
        // parameters, signals, inputs, outputs.
        QTest::newRow("ranges per block and class")
            << "SELECT m.Functionblock, m.DataClass, min(m.ID), max(m.ID), min(TextIdent), max(TextIdent)"
               " FROM TableMain m JOIN TableFunctionblock f ON f.Name = m.Functionblock"
               " GROUP BY m.Functionblock, m.DataClass ORDER BY min(m.ID)"
            << QStringList{"PROG1|input|1|4|28|31",          "PROG1|output|5|21|32|48",
                           "PROG1|parameter|22|23|10|11",    "PROG1|signal|24|39|12|27",
                           "PROG2|input|40|44|70|74",        "PROG2|output|45|61|75|91",
                           "PROG2|parameter|62|66|49|53",    "PROG2|signal|67|82|54|69",
                           "PROG1DATA|input|83|90|94|101",   "PROG1DATA|output|91|98|102|109",
                           "PROG1DATA|parameter|99|100|92|93", "PROG3|input|101|114|152|165",
                           "PROG3|output|115|139|166|190",   "PROG3|parameter|140|142|110|112",
                           "PROG3|signal|143|181|113|151"};
        // quote() writes an empty string as '' and a missing one as NULL, so the two kinds stay
        // apart in the result.
        QTest::newRow("empty texts against NULL")
            << "SELECT Functionblock, Name, quote(ToolText) FROM TableMain WHERE ToolText IS NULL OR ToolText = ''"
               " ORDER BY ID"
            << QStringList{"PROG2|Reserve|''", "PROG2|RcvBuffer|''", "PROG3|Reserve|''", "PROG3|RcvBuffer|''",
                           "PROG3|isChannelNo|NULL"};
        QTest::newRow("hooks")
            << "SELECT Functionblock, Name, coalesce(ActionFunc, ''), coalesce(HideFunc, ''), ValueDefault"
               " FROM TableMain WHERE ActionFunc IS NOT NULL OR HideFunc IS NOT NULL ORDER BY ID"
            << QStringList{"PROG2|Recover|Recover||0", "PROG2|Reserve||Reserve|0",
                           "PROG2|RcvBuffer||HideRcvBuffer|DownLoad", "PROG3|Reserve||Reserve|0",
                           "PROG3|RcvBuffer||HideRcvBuffer|DownLoad"};
        QTest::newRow("never set")
            << "SELECT count(*) FROM TableMain WHERE ShortText IS NOT NULL OR ValueOff IS NOT NULL OR Decimals IS NOT"
               " NULL OR ReadOnly IS NOT NULL OR CheckFunc IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
        // The inner query sorts by ID so that group_concat joins the names in that order. PROG3 is
        // left out because all its signals are visible, as the next row checks.
        QTest::newRow("visible signals of PROG1 and PROG2")
            << "SELECT Functionblock, group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE Visible = 1"
               " AND Functionblock <> 'PROG3' ORDER BY ID) GROUP BY Functionblock ORDER BY Functionblock"
            << QStringList{"PROG1|ResetReq start progno SegCount", "PROG2|ResetReq start progno SegCount"};
        // In SQLite a comparison yields 1 or 0, so its sum counts the matching rows. All three
        // figures must equal the 39 signals.
        QTest::newRow("PROG3 signals all visible, default 0")
            << "SELECT count(*), sum(Visible), sum(ValueDefault = '0') FROM TableMain"
               " WHERE Functionblock = 'PROG3' AND DataClass = 'signal'"
            << QStringList{"39|39|39"};
        // The last three fields are lowest Sort, highest Sort and count. Sort 8 to 30 spans 23
        // places but has only 21 rows, because 19 and 20 belong to the group with maximum 20; 7 +
        // 21 + 2 + 9 gives all 39.
        QTest::newRow("PROG3 signal ranges")
            << "SELECT DataType, ValueMin, ValueMax, min(Sort), max(Sort), count(*) FROM TableMain"
               " WHERE Functionblock = 'PROG3' AND DataClass = 'signal' GROUP BY DataType, ValueMin, ValueMax"
               " ORDER BY min(Sort)"
            << QStringList{"short|0|1|1|7|7", "short|-9999|9999|8|30|21", "short|0|20|19|20|2",
                           "float|-99999|999999|31|39|9"};
        QTest::newRow("PROG1 signal ranges")
            << "SELECT Name, DataType, ValueMin, ValueMax FROM TableMain WHERE Functionblock = 'PROG1'"
               " AND DataClass = 'signal' AND Sort IN (1, 3, 7, 11, 16) ORDER BY Sort"
            << QStringList{"ResetReq|short|0|1", "run|short|-9999|9999", "progno|short|0|32",
                           "tpnet|float|-99999|999999", "Pv|float|-99999|999999"};
        QTest::newRow("misspellings kept")
            << "SELECT DISTINCT ToolText FROM TableMain WHERE ToolText GLOB '*Prorgamm*' OR ToolText GLOB '*Parametesatz*'"
               " UNION ALL SELECT ToolText FROM TableEnum WHERE ToolText GLOB '*fortstetzen*'"
            << QStringList{"Reset Prorgammgeber", "Regler Parametesatz", "Programm fortstetzen"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void peers()
    {
        // Every text has English but "NULL" and the three empty ones.
        m_peers.checkAll(&m_plugin, {0, 52, 53, 111, 112, 142}, {});
    }
};

ZEB_TEST_CLASS(TestBlocksProgText)
#include "tst_blocksprogtext.moc"
