// The communication blocks' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QScopeGuard>

// Compares the loaded BlocksCommText plug-in with fixed figures, with queries on its catalog and
// with the texts of a second plug-in. Text ids form one sequence: 1 to 59 are enumeration values
// and 60 to 795 are the rows of TableMain, so an added row shifts the ids after it. The plug-in is
// loaded once and shared, and its language is put back to "de" after every test row. Data-driven
// tests leave the comparison to CatalogPeers.
class TestBlocksCommText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksCommText"};

private slots:
    void initTestCase()
    {
        // This order is needed: m_peers.load is given the plug-in that was just loaded.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksCommText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // The rows probe the borders of the id ranges: the first and last enumeration value, the
        // first and last table row, and the first id beyond. ComPortSelect holds ids 3 and 4, so
        // CommByteOrder starts at 5 and its value 3 is id 8.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "Ersatzwert ausgeben";
        QTest::newRow("ComPortSelect before CommByteOrder") << "de" << 3 << 0 << "Port Serial X_C3";
        QTest::newRow("ComPortSelect 1") << "de" << 4 << 0 << "Port Serial X_C4";
        QTest::newRow("CommByteOrder 0") << "de" << 5 << 0 << "Fließkomma.ABCD";
        QTest::newRow("CommByteOrder 3") << "de" << 8 << 0 << "Fließkomma.CDAB";
        // A text without a translation comes back in its original form, even under "en".
        QTest::newRow("Integer stays") << "en" << 9 << 0 << "Integer";
        QTest::newRow("last enum value") << "de" << 59 << 0 << "ja";
        QTest::newRow("first row") << "de" << 60 << 0 << "Registeradresse";
        QTest::newRow("last row") << "de" << 795 << 0 << "Slot";
        QTest::newRow("last row en") << "en" << 795 << 0 << "Slot";
        QTest::newRow("past the end") << "de" << 796 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 796 << -1 << QString();
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void englishExamples_data()
    {
        // The disambiguation is made of data class, block name and row name. It lets the same
        // German text have different English results: "Wert 9" becomes "Value 9" for M_DWRITE_2
        // but stays as it is for M_DREAD.
        QTest::addColumn<QString>("disambiguation");
        QTest::addColumn<QString>("english");
        QTest::newRow("byte order") << "parameter M_DEVICE_TCP ByteOrder" << "Byte order floating point";
        QTest::newRow("delay") << "parameter PORT_SERIAL_X_C3 DelayConnect" << "Delay for connection [s]";
        QTest::newRow("Wert 9 of M_DWRITE_2") << "parameter M_DWRITE_2 Value09" << "Value 9";
        QTest::newRow("Wert 9 of M_DREAD stays") << "parameter M_DREAD Value09" << "Wert 9";
        QTest::newRow("Wert 16 of M_DWRITE stays") << "parameter M_DWRITE Value16" << "Wert 16";
        QTest::newRow("Wert 8 of M_DREAD") << "parameter M_DREAD Value08" << "Value 8";
        QTest::newRow("Baudrate stays") << "parameter PORT_SERIAL_X_C4 baud" << "Baudrate";
        // An empty text must stay empty and not fall back to some other string.
        QTest::newRow("empty text") << "parameter M_AWRITE32_2 Reserved" << "";
    }

    void englishExamples()
    {
        QFETCH(QString, disambiguation);
        QFETCH(QString, english);
        m_peers.checkEnglishOfRow(&m_plugin, disambiguation, english);
    }

    void libraryList()
    {
        const QStringList german = CatalogPeers::libraryList(&m_plugin, "de");
        // 26 lines are the library, its group, 23 blocks and "END". The German list is checked at
        // both ends only; the English one is compared in full.
        QCOMPARE(german.size(), 26);
        QCOMPARE(german.mid(0, 3),
                 (QStringList{"LIB|BlocksComm||", "COMM|Kommunikationsfunktionen", "181|PORT_ETH|Ethernet-Port"}));
        QCOMPARE(german.mid(24), (QStringList{"210|M_DWRITE_2|Digitalwerte schreiben", "END"}));
        const QStringList english = CatalogPeers::libraryList(&m_plugin, "en");
        // The blocks are not sorted by type id: 186 follows 181, and 188 stands between 182 and
        // 183. The order is part of what is tested.
        const QStringList expected = {
            "LIB|BlocksComm||",
            "COMM|Communication functions",
            "181|PORT_ETH|Ethernet port",
            "186|PORT_RTU|Modbus RTU port",
            "184|PORT_SERIAL_X_C3|RS485 slot X_C3",
            "185|PORT_SERIAL_X_C4|RS485 slot X_C4",
            "191|AREAD32|Read analog (32 bit)",
            "192|AREAD16|Read analog (16 bit)",
            "193|DREAD|Read digital",
            "195|AWRITE32|Write analog (32 bit)",
            "196|AWRITE16|Write analog (16 bit)",
            "197|DWRITE|Write digital",
            "182|M_DEVICE_TCP|Device Modbus TCP",
            "188|M_DEVICE_TCP_2|Device Modbus TCP2",
            "183|M_DEVICE_RTU|Device Modbus RTU",
            "187|M_DEVICE_RTU_2|Device Modbus RTU2",
            "201|M_AREAD32|Read analog (32 bit)",
            "202|M_AREAD16|Read analog (16 bit)",
            "203|M_DREAD|Read digital",
            "205|M_AWRITE32|Write analog (32 bit)",
            "208|M_AWRITE32_2|Write analog (32 bit)",
            "206|M_AWRITE16|Write analog (16 bit)",
            "209|M_AWRITE16_2|Write analog (16 bit)",
            "207|M_DWRITE|Write digital",
            "210|M_DWRITE_2|Write digital",
            "END",
        };
        QCOMPARE(english, expected);
    }

    void pinCount_data()
    {
        // Pin kinds that a block lacks are left out of the map instead of being given as 0;
        // PORT_ETH has a single entry. For M_DREAD the 17 bool and 1 float outputs add up to the
        // 18 output rows counted in catalogFigures.
        CatalogPeers::addPinCountColumns();
        QTest::newRow("PORT_ETH") << 181 << QVariantMap{{"OutputFloat", 1}};
        QTest::newRow("PORT_SERIAL_X_C3") << 184 << QVariantMap{{"OutputBool", 1}, {"OutputFloat", 1}};
        QTest::newRow("M_DEVICE_RTU_2")
            << 187 << QVariantMap{{"InputBool", 1}, {"InputFloat", 1}, {"OutputBool", 1}, {"OutputFloat", 1}};
        QTest::newRow("DREAD") << 193 << QVariantMap{{"InputBool", 16}, {"InputFloat", 1}, {"OutputFloat", 1}};
        QTest::newRow("M_DREAD") << 203 << QVariantMap{{"InputFloat", 1}, {"OutputBool", 17}, {"OutputFloat", 1}};
        QTest::newRow("M_AWRITE16_2")
            << 209 << QVariantMap{{"InputBool", 1}, {"InputFloat", 9}, {"OutputBool", 1}, {"OutputFloat", 1}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void mapIndex()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        // Positions follow ascending type ids, not the order of the library list: 184 is the
        // fourth id and has position 3, 210 is the last of 23 and has position 22.
        const QVariantMap index = top.value("index").toMap();
        QCOMPARE(index.size(), 23);
        QCOMPARE(index.value("184").toInt(), 3);
        QCOMPARE(index.value("181").toInt(), 0);
        QCOMPARE(index.value("210").toInt(), 22);
        const QVariantMap m = CatalogPeers::mapBlock(&m_plugin, 201).value("Parameter").toMap();
        QCOMPARE(m.value("list").toList().size(), 50);
        // The parameters have an index of their own, from row name to list position, so the test
        // does not depend on where a row stands.
        const QVariantMap errValue = m.value("list").toList().at(m.value("index").toMap().value("y02ErrValue").toInt()).toMap();
        // The limit is passed on as the catalog writes it, here without a decimal point. The query
        // on the y0[123]ErrValue rows shows the neighbours with "999999.0", so comparing numbers
        // would miss a change of form.
        QCOMPARE(errValue.value("ValueMax").toString(), QStringLiteral("999999"));
        QCOMPARE(errValue.value("HideFunc").toString(), QStringLiteral("y02ErrValue"));
        // An enumeration used by several rows is copied into each.
        const QVariantMap code = m.value("list").toList().at(m.value("index").toMap().value("y08Code").toInt()).toMap();
        QCOMPARE(code.value("EnumMap").toList().size(), 3);
    }

    void catalogFigures_data()
    {
        // NULL columns appear as empty fields in the expected strings, so "M_DEVICE_TCP||" means
        // that neither limit is set.
        CatalogPeers::addQueryColumns();
        QTest::newRow("type ids")
            << "SELECT group_concat(Type, ' ') FROM (SELECT Type FROM TableFunctionblock ORDER BY Type)"
            << QStringList{"181 182 183 184 185 186 187 188 191 192 193 195 196 197 201 202 203 205 206 207 208 209 210"};
        // The filter keeps the two serial ports, each with a Count of 1; the other blocks have
        // NULL there.
        QTest::newRow("Count") << "SELECT Name, Count FROM TableFunctionblock WHERE Count IS NOT NULL ORDER BY Type"
                               << QStringList{"PORT_SERIAL_X_C3|1", "PORT_SERIAL_X_C4|1"};
        // The 59 values are also the number of text ids in front of the first TableMain row.
        QTest::newRow("enumerations") << "SELECT count(DISTINCT EnumName), count(*) FROM TableEnum"
                                      << QStringList{"20|59"};
        QTest::newRow("rows per class")
            << "SELECT DataClass, count(*) FROM TableMain GROUP BY DataClass ORDER BY DataClass"
            << QStringList{"input|119", "output|102", "parameter|506", "signal|9"};
        // A comparison yields 1 or 0 in SQLite, so each sum counts the rows of one class. Added up
        // over the blocks, the columns give the totals of the row before: 506 parameters, 9
        // signals, 119 inputs and 102 outputs.
        QTest::newRow("rows per block and class")
            << "SELECT f.Type, sum(m.DataClass = 'parameter'), sum(m.DataClass = 'signal'), sum(m.DataClass = 'input'),"
               " sum(m.DataClass = 'output') FROM TableFunctionblock f JOIN TableMain m ON m.Functionblock = f.Name"
               " GROUP BY f.Type ORDER BY f.Type"
            << QStringList{"181|1|0|0|1",   "182|7|0|0|2",   "183|4|0|1|2",   "184|6|0|0|2",   "185|6|0|0|2",
                           "186|2|0|1|1",   "187|5|0|2|2",   "188|8|0|1|2",   "191|0|0|9|1",   "192|8|0|9|1",
                           "193|0|0|17|1",  "195|10|0|1|9",  "196|20|0|1|9",  "197|18|0|1|17", "201|50|1|1|10",
                           "202|58|1|1|10", "203|84|1|1|18", "205|24|1|9|2",  "206|32|1|9|2",  "207|51|1|17|2",
                           "208|26|1|10|2", "209|34|1|10|2", "210|52|1|18|2"};
        QTest::newRow("header rows") << "SELECT count(*) FROM TableMain WHERE DataType = 'header'"
                                     << QStringList{"101"};
        // The inner IS NOT NULL is needed: a single NULL in the list makes NOT IN unknown for
        // every name that is not found, and the query would return nothing.
        QTest::newRow("unused enumerations")
            << "SELECT DISTINCT EnumName FROM TableEnum WHERE EnumName NOT IN (SELECT EnumName FROM TableMain"
               " WHERE EnumName IS NOT NULL) ORDER BY EnumName"
            << QStringList{"ComPortSelect", "CommDataType", "MasterPort"};
        QTest::newRow("rows of M_AREAD16")
            << "SELECT DataClass, count(*) FROM TableMain WHERE Functionblock = 'M_AREAD16' GROUP BY DataClass"
               " ORDER BY DataClass"
            << QStringList{"input|1", "output|10", "parameter|58", "signal|1"};
        // Fixes the start of the list: two general rows, then the six rows from Value01 on, before
        // Value02 begins the next group.
        QTest::newRow("M_AREAD32 parameter order")
            << "SELECT group_concat(Name, ' ') FROM (SELECT Name FROM TableMain WHERE Functionblock = 'M_AREAD32'"
               " AND DataClass = 'parameter' AND Sort <= 9 ORDER BY Sort)"
            << QStringList{"store Reserve Value01 y01ErrMode y01Code y01Addr y01ErrValue y01InitValue Value02"};
        QTest::newRow("stored typos")
            << "SELECT DISTINCT ToolText FROM TableMain WHERE ToolText GLOB 'Functionscode*'"
               " OR ToolText = 'Muliplikationsfaktoren' ORDER BY 1"
            << QStringList{"Functionscode", "Functionscode Wortweise", "Muliplikationsfaktoren"};
        // GLOB 'a[1-8]' matches exactly one digit after the letter. DISTINCT leaves a single row
        // only because all matching rows share the same default, limits and decimals, so one
        // deviating row shows up as a second line.
        QTest::newRow("defaults and limits as written")
            << "SELECT DISTINCT ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE Name GLOB 'a[1-8]'"
               " OR Name GLOB 'y0[1-8]Mult'"
            << QStringList{"1.000|0.001|1000.0|3"};
        QTest::newRow("AWRITE32 init values")
            << "SELECT Name, ValueMin, ValueMax, ActionFunc FROM TableMain WHERE Functionblock = 'AWRITE32'"
               " AND Name IN ('y01InitValue', 'y08InitValue') ORDER BY Sort"
            << QStringList{"y01InitValue|-29999.0|999999.0|Init01", "y08InitValue|-29999.0|999999.0|Init08"};
        QTest::newRow("y02ErrValue maximum")
            << "SELECT Name, ValueMax FROM TableMain WHERE Functionblock = 'M_AREAD32' AND Name GLOB 'y0[123]ErrValue'"
               " ORDER BY Sort"
            << QStringList{"y01ErrValue|999999.0", "y02ErrValue|999999", "y03ErrValue|999999.0"};
        // typeof tells an empty string, "text", from a missing value, "null"; joined into a result
        // line the two would look alike.
        QTest::newRow("empty texts are empty, not NULL")
            << "SELECT Functionblock, Name, typeof(ToolText), HideFunc FROM TableMain WHERE ToolText = ''"
               " ORDER BY TextIdent"
            << QStringList{"M_AREAD32|Reserve|text|Dummy", "M_AREAD16|Reserve|text|Dummy",
                           "M_AWRITE32_2|Reserved|text|Always", "M_AWRITE16_2|Reserved|text|Always"};
        QTest::newRow("IP address")
            << "SELECT DISTINCT ValueDefault, Decimals, CheckFunc, ActionFunc FROM TableMain WHERE Name = 'addr'"
            << QStringList{"127.0.0.1|1|addr|ParaChanged"};
        QTest::newRow("RTU byte order is fixed")
            << "SELECT Functionblock, ValueMin, ValueMax FROM TableMain WHERE Name = 'ByteOrder' ORDER BY TextIdent"
            << QStringList{"M_DEVICE_TCP||", "M_DEVICE_RTU|0|0", "M_DEVICE_RTU_2|0|0", "M_DEVICE_TCP_2||"};
        QTest::newRow("serial hide hooks")
            << "SELECT Name, HideFunc FROM TableMain WHERE Functionblock = 'PORT_SERIAL_X_C4' AND DataClass = 'parameter'"
               " ORDER BY Sort"
            << QStringList{"usage|", "baud|IfNotModbus", "parity|IfNotModbus", "databits|IfNotModbus",
                           "stopbits|IfNotModbus", "DelayConnect|DelayConnect"};
        // min(Visible) of 1 means that none of the nine rows is hidden by this column.
        QTest::newRow("MaskError visible")
            << "SELECT count(*), min(Visible), max(ValueMin), max(ValueMax) FROM TableMain WHERE Name = 'MaskError'"
            << QStringList{"9|1|-9999|9999"};
        // The conditions are joined by OR, so one filled column in one row is enough to raise the
        // count above 0.
        QTest::newRow("columns this library leaves empty")
            << "SELECT count(*) FROM TableMain WHERE ShortText IS NOT NULL OR ValueOff IS NOT NULL"
               " OR ReadOnly IS NOT NULL OR Aux IS NOT NULL"
            << QStringList{"0"};
        QTest::newRow("one group") << "SELECT Name, ToolText FROM TableLibrary WHERE Parent = 'LIBRARY'"
                                   << QStringList{"COMM|Kommunikationsfunktionen"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    void translatorsAnswerTogether()
    {
        // Both catalogs hold "aus" with the same disambiguation. The plug-ins
        // translate through the application's translators in the one context
        // "TextLib": an installed catalogue answers for the other plug-in too,
        // until "de" takes it out again.
        DescriptionPlugin var;
        // A second plug-in is loaded next to m_plugin, since the effect needs two catalogs with a
        // text in common.
        QVERIFY2(var.load(ZEB_PLUGIN_DIR, "BlocksVarText"), qPrintable(var.errorString()));
        // cleanup() resets m_plugin only. A failing QCOMPARE returns from the function at once, so
        // the guard makes sure that this plug-in's catalogue is taken out too; declared after var,
        // it runs before var is destroyed.
        const auto reset = qScopeGuard([&] { var.init("de"); });
        // The id is looked up by enumeration name and value, so it stays right when the catalog's
        // rows move. In the other plug-in the same text has id 1.
        const int id = m_peers.sqlite("SELECT TextIdent FROM TableEnum WHERE EnumName = 'EnumOffOn' AND Value = 0")
                           .value(0).toInt();
        QString text;
        var.init("en");
        // Setting m_plugin to "de" removes its own catalogue only. The one installed by var stays
        // and answers with "off"; the next block shows the same with the roles exchanged.
        m_plugin.init("de");
        m_plugin.text(id, &text);
        QCOMPARE(text, QStringLiteral("off"));
        m_plugin.init("en");
        var.init("de");
        var.text(1, &text);
        QCOMPARE(text, QStringLiteral("off"));
        // The German text returns only after both plug-ins are back on "de".
        m_plugin.init("de");
        var.init("de");
        m_plugin.text(id, &text);
        QCOMPARE(text, QStringLiteral("aus"));
        var.text(1, &text);
        QCOMPARE(text, QStringLiteral("aus"));
    }

    void peers()
    {
        // Starts with id 0, the "NULL" text, which the queries do not return because it belongs to
        // no table row.
        QSet<int> untranslated = {0};
        // Collects the rows whose text is the same in both languages or has no translation. Names
        // are compared as strings, which works because the numbers have two digits: 'Value09' to
        // 'Value16' pass and 'Value08' does not. UNION ALL may repeat an id, but the set keeps it
        // once.
        const QStringList ids = m_peers.sqlite(
            "SELECT TextIdent FROM TableEnum WHERE EnumName IN ('SerialBaudrate', 'SerialDatabits', 'SerialStopbits')"
            " OR ToolText IN ('Integer', 'Integer.1', 'RS485', 'Modbus/TCP', 'Modbus Master', 'Modbus Slave RTU')"
            " UNION ALL SELECT TextIdent FROM TableMain WHERE Name = 'baud' OR ToolText = ''"
            " OR (Name = 'slot' AND DataClass = 'output')"
            " OR (Functionblock IN ('M_DREAD', 'M_DWRITE') AND Name GLOB 'Value*' AND Name >= 'Value09')");
        for (const QString &id : ids)
            untranslated.insert(id.toInt());
        // Of the 796 ids from 0 to 795, 734 are translated and 62 are not. Checking the count
        // first shows a changed catalog here, before checkAll compares the single texts.
        QCOMPARE(untranslated.size(), 796 - 734);
        m_peers.checkAll(&m_plugin, untranslated, {});
    }
};

ZEB_TEST_CLASS(TestBlocksCommText)
#include "tst_blockscommtext.moc"
