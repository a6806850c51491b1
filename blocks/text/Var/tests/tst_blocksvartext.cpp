// The variable blocks' description plug-in, loaded as the runtime loads it.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QCoreApplication>
#include <QFile>

// Checks the BlocksVarText plug-in in three ways: through its exports, through SQL on a copy of
// its database, and by comparing database, map and catalogue with one another. The plug-in is
// loaded once in initTestCase and handed to m_peers, which writes the copies that the SQL and peer
// checks read. The small helpers fetch texts, the decoded map or one block from the plug-in.
// Reading texts switches the plug-in's language as a side effect, so cleanup returns it to German
// and a test may start from there.
class TestBlocksVarText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksVarText"};

    // Leaves the plug-in in the language asked for, which languageSwitch() uses to look at the
    // installed catalogue afterwards.
    QStringList allTexts(const QString &language) { return CatalogPeers::texts(&m_plugin, language); }
    QVariantMap map() { return CatalogPeers::map(&m_plugin); }
    // An unknown type gives an empty map, so a lookup in the result fails its comparison instead
    // of reading another block.
    QVariantMap block(int type) { return CatalogPeers::mapBlock(&m_plugin, type); }

private slots:
    // The plug-in has to be loaded before m_peers can ask it for its database and map. A failure
    // here keeps QtTest from running the tests, whose calls would go through unset function
    // pointers.
    void initTestCase()
    {
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksVarText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Runs after each test function and data row, also after one that returned early from a failed
    // check. Tests such as libraryList() and peers() read German without calling init() first and
    // depend on this.
    void cleanup()
    {
        m_plugin.init("de");
    }

    void type()
    {
        QCOMPARE(m_plugin.type(), 1);
        m_plugin.init("en");
        QCOMPARE(m_plugin.type(), 1);
    }

    // Ids run from "NULL" at 0 through the 6 enumeration values at 1 to 6 to the 38 block rows at
    // 7 to 44. Block rows are ordered by type, then parameter, signal, input and output, so AOUT2H
    // begins with a parameter at 31 and DOUT2H ends with an output at 41.
    void text_data()
    {
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL de") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value de") << "de" << 1 << 0 << "aus";
        QTest::newRow("first enum value en") << "en" << 1 << 0 << "off";
        QTest::newRow("Inverse") << "en" << 4 << 0 << "Inverse";
        QTest::newRow("first row de") << "de" << 7 << 0 << "Ausgangsgröße y";
        QTest::newRow("first row en") << "en" << 7 << 0 << "Output variable y";
        QTest::newRow("AOUT2H first row") << "de" << 31 << 0 << "Initialisierungswert y";
        QTest::newRow("DOUT2H last row") << "de" << 41 << 0 << "Ausgangsgröße y";
        QTest::newRow("Width") << "en" << 42 << 0 << "Width";
        QTest::newRow("Höhe") << "de" << 43 << 0 << "Höhe";
        QTest::newRow("comment text de") << "de" << 44 << 0 << "";
        QTest::newRow("comment text en") << "en" << 44 << 0 << "";
        // An id outside the table must give -1 and a null string. checkText() compares isNull() as
        // well, so an empty string would not pass here.
        QTest::newRow("past the end") << "de" << 45 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 45 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
        QTest::newRow("no catalogue: fr") << "fr" << 1 << 0 << "aus";
        // The language name goes unchanged into the catalogue's resource path, and a name in other
        // capitals matches no file there. The texts then stay German, as they do for "fr".
        QTest::newRow("case matters: DE") << "DE" << 1 << 0 << "aus";
        QTest::newRow("case matters: En") << "En" << 1 << 0 << "aus";
        QTest::newRow("region suffix: en_GB") << "en_GB" << 1 << 0 << "off";
        QTest::newRow("region suffix: en_GB row") << "en_GB" << 42 << 0 << "Width";
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void textTableSize()
    {
        // The helper asks for ids from 0 until one is refused, so the size is 1 + 6 + 38 = 45 and
        // the last id is 44.
        QCOMPARE(allTexts("de").size(), 45);
        QCOMPARE(allTexts("en").size(), 45);
    }

    void languageSwitch()
    {
        // German is read first and English second, so that the English catalogue is the one
        // installed when the translate() calls below run. Another read in between would change
        // what they find.
        const QStringList german = allTexts("de");
        const QStringList english = allTexts("en");
        // Without this check a catalogue that failed to load would give two equal German lists.
        QVERIFY(german != english);
        // "en" installs the plug-in's catalogue in the application, context "TextLib".
        QCOMPARE(QCoreApplication::translate("TextLib", "aus", "enum EnumOffOn 0=OFF"), QStringLiteral("off"));
        // The third argument is the disambiguation, which is part of the lookup: the German text
        // together with "parameter COMMENT width" picks the entry of that one row.
        QCOMPARE(QCoreApplication::translate("TextLib", "Breite", "parameter COMMENT width"), QStringLiteral("Width"));
        // "de" takes it out again.
        QCOMPARE(allTexts("de"), german);
        // With no translator answering, translate() hands back its source text, so the German
        // words show that the catalogue is gone.
        QCOMPARE(QCoreApplication::translate("TextLib", "aus", "enum EnumOffOn 0=OFF"), QStringLiteral("aus"));
        QCOMPARE(QCoreApplication::translate("TextLib", "Breite", "parameter COMMENT width"), QStringLiteral("Breite"));
        // Follows a read in German, so no English translator is left over that could answer for
        // the language without a catalogue.
        QCOMPARE(allTexts("fr"), german);
        QCOMPARE(allTexts("en_GB"), english);
        // Only "NULL" and the comment's empty text stay as they are.
        for (int i = 0; i < german.size(); ++i)
            QVERIFY2((german.at(i) == english.at(i)) == (i == 0 || i == 44), qPrintable(german.at(i)));
    }

    void libraryList()
    {
        QStringList list;
        // Read in the German set by cleanup(). A block line is type, name and title, a group line
        // is name and title, and "END" closes a group.
        m_plugin.libraryList(&list);
        const QStringList german = {
            "LIB|BlocksVar||",
            "BLOCK|Blockfunktionen",
            "10000|STRUCT|Strukturblock",
            "901|AINPB|Analoger Blockeingang",
            "902|DINPB|Digitaler Blockeingang",
            "903|AOUTB|Analoger Blockausgang",
            "904|DOUTB|Digitaler Blockausgang",
            "991|COMMENT|Kommentar",
            "END",
            "DATA|Variablen",
            "905|AOUTC|Analoge Variable (Quelle)",
            "906|DOUTC|Digitale Variable (Quelle)",
            "907|AINPC|Analoge Variable (Senke)",
            "908|DINPC|Digitale Variable (Senke)",
            "END",
            "HMIDATA|HMI-Variablen",
            "909|AINPH|Analoger HMI-Eingang",
            "910|DINPH|Digitaler HMI-Eingang",
            "911|AOUTH|Analoger HMI-Ausgang",
            "912|DOUTH|Digitaler HMI-Ausgang",
            "END",
        };
        QCOMPARE(list, german);

        m_plugin.init("en");
        QStringList english;
        m_plugin.libraryList(&english);
        // Equal sizes are settled before the loop, because it reads both lists with the same index
        // and at() must stay within range.
        QCOMPARE(english.size(), german.size());
        QCOMPARE(english.at(2), QStringLiteral("10000|STRUCT|Structure block"));
        QCOMPARE(english.at(17), QStringLiteral("910|DINPH|Digial HMI input"));
        // Same shape: only the titles change.
        for (int i = 0; i < german.size(); ++i) {
            QStringList g = german.at(i).split('|');
            QStringList e = english.at(i).split('|');
            QCOMPARE(e.size(), g.size());
            // Drops the title, the last field: "901|AINPB|Analoger Blockeingang" is compared as
            // "901" and "AINPB". "END" is a single field and is compared whole.
            if (g.size() > 1) {
                g.removeLast();
                e.removeLast();
            }
            // The library line has no title to translate, so it is left out here and compared as a
            // whole after the loop.
            if (g.first() != "LIB")
                QCOMPARE(e, g);
        }
        QVERIFY(english.at(0) == german.at(0));
    }

    void database()
    {
        QByteArray bytes;
        // Success is 0; a resource that cannot be opened gives -1 and an empty array.
        QCOMPARE(m_plugin.database(&bytes), 0);
        QVERIFY(bytes.startsWith("SQLite format 3"));
        QByteArray map;
        QCOMPARE(m_plugin.database2(&map), 0);
        // database2 hands over the stored, still compressed bytes.
        QFile stored(ZEB_BIN_DIR "/../blocks/text/Var/gen/BlocksVar.dat");
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(map, stored.readAll());
    }

    void mapBlocks()
    {
        const QVariantMap top = map();
        const QVariantList list = top.value("list").toList();
        // The "list" array holds the blocks in ascending type order, and "index" leads from a
        // type, written as text, to its position there.
        QCOMPARE(list.size(), 16);
        // Two blocks of the same type would share one key, so an index as long as the list also
        // rules out duplicate types.
        QCOMPARE(top.value("index").toMap().size(), 16);
        // The structure block has the highest type id: last in the map, first in the tree.
        QCOMPARE(top.value("index").toMap().value("10000").toInt(), 15);
        // Types 901 to 912 fill positions 0 to 11, 913 and 914 follow at 12 and 13, 991 is at 14
        // and 10000 at 15.
        QCOMPARE(top.value("index").toMap().value("901").toInt(), 0);
        const QVariantMap structure = list.last().toMap();
        QCOMPARE(structure.value("Type").type(), QVariant::Int);
        QCOMPARE(structure.value("Name").toString(), QStringLiteral("STRUCT"));
        QVERIFY(structure.value("PinCount").toMap().isEmpty());
        // A block without rows still carries the four class entries with an empty list and index;
        // checkMap() builds its expected block in the same way.
        for (const char *cls : {"Input", "Output", "Parameter", "Signal"}) {
            QVERIFY(structure.value(cls).toMap().value("list").toList().isEmpty());
            QVERIFY(structure.value(cls).toMap().value("index").toMap().isEmpty());
        }
        // Blocks without a tree node are in the map all the same.
        QCOMPARE(top.value("index").toMap().value("913").toInt(), 12);
        QCOMPARE(top.value("index").toMap().value("914").toInt(), 13);
    }

    void mapRows()
    {
        const QVariantMap aouth = block(911);
        QCOMPARE(aouth.value("PinCount").toMap(),
                 (QVariantMap{{"InputFloat", 1}, {"OutputFloat", 1}}));
        // DOUTH is the digital counterpart: its one input and one output count as Bool where AOUTH
        // has Float. A kind of pin that does not occur has no key.
        QCOMPARE(block(912).value("PinCount").toMap(), (QVariantMap{{"InputBool", 1}, {"OutputBool", 1}}));
        const QVariantMap parameters = aouth.value("Parameter").toMap();
        // Each name leads to the row's position in "list" by its Sort order, which is why value
        // can be read at 0 and store at 1 below.
        QCOMPARE(parameters.value("index").toMap(), (QVariantMap{{"value", 0}, {"store", 1}}));
        const QVariantMap value = parameters.value("list").toList().at(0).toMap();
        // The stream stores the type of each variant, so the type is checked as well as the value:
        // integers of a row arrive as LongLong, whereas the block's Type above is an Int.
        QCOMPARE(value.value("ValueOff").type(), QVariant::LongLong);
        QCOMPARE(value.value("ValueOff").toLongLong(), 1);
        QCOMPARE(value.value("Decimals").type(), QVariant::LongLong);
        // Limits are text in the database and stay strings in the map, so a reader has to convert
        // them before calculating.
        QCOMPARE(value.value("ValueMin").type(), QVariant::String);
        QCOMPARE(value.value("ValueMin").toString(), QStringLiteral("-30000"));
        // A NULL column leaves no key at all in the row, so readers must test with contains() and
        // not for a null value.
        QVERIFY(!value.contains("CheckFunc"));
        const QVariantMap store = parameters.value("list").toList().at(1).toMap();
        // An enum row carries its enumeration's values with it. There are six enumeration texts in
        // all, with ids 1 to 6, and YES is the last of them.
        const QVariantList enumMap = store.value("EnumMap").toList();
        QCOMPARE(enumMap.size(), 2);
        QCOMPARE(enumMap.at(1).toMap().value("ValueName").toString(), QStringLiteral("YES"));
        QCOMPARE(enumMap.at(1).toMap().value("TextIdent").type(), QVariant::LongLong);
        QCOMPARE(enumMap.at(1).toMap().value("TextIdent").toLongLong(), 6);
        // The twin without a tree node has no ValueOff.
        const QVariantMap aout2h = block(913).value("Parameter").toMap().value("list").toList().at(0).toMap();
        QVERIFY(!aout2h.contains("ValueOff"));
        // The comment's text row: no text, default or limits.
        const QVariantMap text = block(991).value("Parameter").toMap().value("list").toList().at(2).toMap();
        // QVariantMap keeps its keys sorted, so the expected names stand in alphabetical order and
        // not in column order. The comparison also fails on any extra key.
        QCOMPARE(text.keys(), (QStringList{"DataClass", "DataType", "Functionblock", "ID", "Name", "Sort",
                                           "TextIdent"}));
        QCOMPARE(text.value("TextIdent").toLongLong(), 44);
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        // count(Count) counts the values that are not NULL, so the final 0 means that no block has
        // a Count.
        QTest::newRow("blocks") << "SELECT count(*), min(Type), max(Type), count(Count) FROM TableFunctionblock"
                                << QStringList{"16|901|10000|0"};
        QTest::newRow("enumerations") << "SELECT count(DISTINCT EnumName), count(*) FROM TableEnum"
                                      << QStringList{"3|6"};
        // The four classes add up to 10 + 8 + 14 + 6 = 38 rows, the ids 7 to 44 in text_data().
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|10", "output|8", "parameter|14", "signal|6"};
        // The inner IS NOT NULL is needed: group rows have no Functionblock, and NOT IN against a
        // list holding a NULL is true for nothing, so the query would return no rows.
        QTest::newRow("no node for the HMI twins")
            << "SELECT Name FROM TableFunctionblock WHERE Name NOT IN (SELECT Functionblock FROM TableLibrary"
               " WHERE Functionblock IS NOT NULL) ORDER BY Type"
            << QStringList{"AOUT2H", "DOUT2H"};
        QTest::newRow("groups") << "SELECT Name, Sort FROM TableLibrary WHERE Parent = 'LIBRARY' ORDER BY Sort"
                                << QStringList{"BLOCK|1", "DATA|2", "HMIDATA|3"};
        QTest::newRow("ROOT") << "SELECT ToolText FROM TableLibrary WHERE Name = 'ROOT'"
                              << QStringList{"BlocksVar"};
        // sqlite3 prints a NULL column as nothing, so the query asks for IS NULL and gets a
        // visible 1.
        QTest::newRow("comment text is NULL")
            << "SELECT TextIdent, ToolText IS NULL FROM TableMain WHERE Functionblock = 'COMMENT' AND Name = 'text'"
            << QStringList{"44|1"};
        // Both rows have the same block and name and differ in class alone, since a name has to be
        // unique only within its class.
        QTest::newRow("ValueOff only on AOUTH")
            << "SELECT Functionblock, DataClass, Name FROM TableMain WHERE ValueOff = 1 ORDER BY DataClass"
            << QStringList{"AOUTH|parameter|value", "AOUTH|signal|value"};
        QTest::newRow("action hooks")
            << "SELECT Functionblock FROM TableMain WHERE ActionFunc = 'value' ORDER BY Functionblock"
            << QStringList{"AOUT2H", "AOUTH", "DOUT2H", "DOUTH"};
        QTest::newRow("nothing else is set")
            << "SELECT count(*) FROM TableMain WHERE CheckFunc IS NOT NULL OR HideFunc IS NOT NULL"
               " OR ShortText IS NOT NULL OR ReadOnly IS NOT NULL OR Visible IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
        // The data type keeps the comment's text row out, which has no default or limits.
        QTest::newRow("comment size")
            << "SELECT Name, ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE Functionblock = 'COMMENT'"
               " AND DataType = 'float' ORDER BY Sort"
            << QStringList{"width|240|10|999999|0", "height|120|10|999999|0"};
        // DISTINCT folds the enum rows together, so one line per enumeration also shows that its
        // rows agree on the default 0.
        QTest::newRow("enum defaults")
            << "SELECT DISTINCT EnumName, ValueDefault FROM TableMain WHERE DataType = 'enum' ORDER BY EnumName"
            << QStringList{"EnumOffOn|0", "ModeRelais|0", "YesNo|0"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // A failed check inside a helper returns from that helper and not from this slot. Hence
    // currentTestFailed() is asked after the database and map checks, so that a broken copy gives
    // one failure and not a chain of them.
    void peers()
    {
        // The count includes id 0, so the database must hold the text ids 1 to 44.
        m_peers.checkDatabase(45);
        if (QTest::currentTestFailed())
            return;
        m_peers.checkMap();
        if (QTest::currentTestFailed())
            return;
        QStringList titles;
        m_plugin.libraryList(&titles);
        // Keeps the last field of each line: "901|AINPB|Analoger Blockeingang" becomes "Analoger
        // Blockeingang", and "END" stays as it is because it has no separator.
        for (QString &line : titles)
            line = line.section('|', -1);
        titles.removeAll("END");
        // The library line stands first and names the library without a title, so it must not
        // reach the catalogue check.
        titles.removeFirst();
        // Ids 0 and 44 are the texts without an English entry; the empty last set means that each
        // title needs one.
        m_peers.checkCatalogue(allTexts("de"), {0, 44}, titles, {});
    }
};

ZEB_TEST_CLASS(TestBlocksVarText)
#include "tst_blocksvartext.moc"
