// The universal controllers' description plug-in against its catalog's figures.

#include "catalogpeers.h"
#include "descriptionplugin.h"
#include "zebtest.h"

#include <QProcess>

// Checks the BlocksContruText plug-in and the catalog it is built around in three ways: by calls
// on the loaded plug-in, by SQL figures through m_peers, and by running the BlocksTextCatalog tool
// on the catalog source. initTestCase() must load the plug-in before m_peers receives it, and the
// later slots rely on both. The data-driven slots fetch one row per call from their _data()
// partners. The figures overlap on purpose of checking: block sizes, pin counts, text ids and
// table IDs describe the same 308 rows, so a changed row shows up in several slots.
class TestBlocksContruText : public QObject
{
    Q_OBJECT

private:
    DescriptionPlugin m_plugin;
    CatalogPeers m_peers{"BlocksContruText"};

    // Runs the catalog tool with one option on the catalog source and returns its output as lines.
    // Trouble comes back as the single entry "failed" instead of a test failure, because QCOMPARE
    // and QVERIFY return without a value and cannot be used in a function that returns a list. The
    // callers' own checks then fail, for instance on 1 line against 81.
    static QStringList ownTexts(const QString &option)
    {
        QProcess process;
        // The arguments go as a list, without a shell, so spaces in the directory need no quoting.
        // Both directory macros must be string literals, as they are joined with the text beside
        // them.
        process.start(ZEB_BIN_DIR "/BlocksTextCatalog", {option, ZEB_TEST_DIR "/../BlocksContru.catalog"});
        // waitForFinished() also returns false if the tool could not be started, so a missing
        // program ends here too and not just a run beyond 60 seconds.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {QStringLiteral("failed")};
        // The output is read as UTF-8 because the German texts hold umlauts. Skipping empty parts
        // drops the piece after the last newline, which would otherwise add one to the size
        // compared in ownTexts().
        return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        // The message is read from the plug-in after the failed load, so the log shows the reason.
        // On failure the slot returns before m_peers gets the plug-in.
        QVERIFY2(m_plugin.load(ZEB_PLUGIN_DIR, "BlocksContruText"), qPrintable(m_plugin.errorString()));
        QVERIFY(m_peers.load(&m_plugin));
    }

    // Runs after each data row too, so an English row cannot leave its language to a slot such as
    // map(), whose calls name none.
    void cleanup() { m_plugin.init("de"); }

    void text_data()
    {
        // Id 0 is "NULL", 1 to 43 are enumeration values and 44 to 351 are table rows. Within a
        // block the ids run through parameters, signals, inputs and outputs: CONTRU starts with
        // Cfunc at 44 and has its input Level at 117.
        CatalogPeers::addTextColumns();
        QTest::newRow("NULL") << "de" << 0 << 0 << "NULL";
        QTest::newRow("NULL en") << "en" << 0 << 0 << "NULL";
        QTest::newRow("first enum value") << "de" << 1 << 0 << "Messwerteingang Pv1";
        QTest::newRow("first enum value en") << "en" << 1 << 0 << "Measure inputPv1";
        QTest::newRow("3-Komponentenregelung stays German") << "en" << 5 << 0 << "3-Komponentenregelung";
        QTest::newRow("Disturbe kept") << "en" << 21 << 0 << "Command / Disturbe";
        // An empty text is still an entry: id 19 returns 0 with "", whereas an id outside the
        // table returns -1. The return value is what tells the two apart.
        QTest::newRow("Reserve value de") << "de" << 19 << 0 << "";
        QTest::newRow("Reserve value en") << "en" << 19 << 0 << "";
        QTest::newRow("last enum value") << "en" << 43 << 0 << "3 point stepping controller";
        QTest::newRow("CONTRU Cfunc") << "de" << 44 << 0 << "Regelverhalten";
        QTest::newRow("CONTRU Y0") << "de" << 66 << 0 << "Arbeitspunkt für Pd - Regler";
        // Where no English exists the German text is returned with 0, so a missing translation is
        // not an error to the caller.
        QTest::newRow("CONTRU TuHeat en stays German") << "en" << 98 << 0 << "Verzugszeit des Heizen Prozesses";
        QTest::newRow("CONTRU TgHeat") << "de" << 99 << 0 << "Ausgleichzeit des Heizen Prozesses";
        QTest::newRow("CONTRU KpCool en") << "en" << 101 << 0 << "Gain of the cooling process";
        QTest::newRow("CONTRU Level en stays German") << "en" << 117 << 0 << "Bedienebene Seite 2 freigeben";
        QTest::newRow("PLANTTUTG input y1") << "de" << 149 << 0 << "Schaltsignal Heizen / Motor Auf";
        QTest::newRow("PWM signal Y1") << "de" << 159 << 0 << "Zustand des Augangssignales";
        QTest::newRow("PWM input Y") << "de" << 161 << 0 << "Tastverhältnis";
        QTest::newRow("FASTPWM last input") << "de" << 174 << 0 << "Tastverhältnis Pwm 4";
        QTest::newRow("CONTRU2 first header") << "de" << 175 << 0 << "Grundeinstellung";
        QTest::newRow("CONTRU2 Y0") << "de" << 193 << 0 << "Arbeitspunkt für PD-Regler";
        QTest::newRow("CONTRU2 second header") << "de" << 199 << 0 << "PID-Regelung";
        QTest::newRow("set 2 Pb1") << "de" << 238 << 0 << "Set2: Proportionalband 1";
        QTest::newRow("set 4 Td2") << "de" << 255 << 0 << "Set4: Vorhaltzeit 2";
        QTest::newRow("CONTRU2 TuHeat en") << "en" << 297 << 0 << "Delay time of the heating process";
        QTest::newRow("CONTRU2 TgHeat") << "de" << 298 << 0 << "Ausgleichszeit des Heizen-Prozesses";
        QTest::newRow("CONTRU2 Level en") << "en" << 334 << 0 << "Bedienebene Seite 2 freigeben";
        QTest::newRow("last entry") << "de" << 351 << 0 << "Aktiver PID-Parametersatz";
        QTest::newRow("last entry en") << "en" << 351 << 0 << "Active PID parameter set";
        // The 352 texts have ids 0 to 351, so 352 is the first one out of range.
        QTest::newRow("past the end") << "de" << 352 << -1 << QString();
        QTest::newRow("past the end en") << "en" << 352 << -1 << QString();
        QTest::newRow("negative") << "de" << -1 << -1 << QString();
        // The language is matched by case and falls back to German: "EN" and "fr" both give the
        // German text, while "en_GB" still finds the English one.
        QTest::newRow("case matters: EN") << "EN" << 351 << 0 << "Aktiver PID-Parametersatz";
        QTest::newRow("no catalogue: fr") << "fr" << 351 << 0 << "Aktiver PID-Parametersatz";
        QTest::newRow("region suffix: en_GB") << "en_GB" << 351 << 0 << "Active PID parameter set";
    }

    void text() { CatalogPeers::checkTextRow(&m_plugin); }

    void germanAfterEnglish()
    {
        // 352 is the number of texts, not the last id, and has to grow with the catalog.
        CatalogPeers::checkGermanAfterEnglish(&m_plugin, 352);
        // A failed check inside the helper leaves only the helper, so this slot has to stop by
        // itself.
        if (QTest::currentTestFailed())
            return;
        // value(1) gives an empty string if the list is too short, which makes the comparison
        // fail, where at(1) would assert.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de").value(1), QStringLiteral("CONTR|Reglerfunktionen"));
    }

    void libraryList()
    {
        // CONTRU2 stands second though its type is the highest; both controllers share their title.
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "de"),
                 (QStringList{"LIB|BlocksContru||", "CONTR|Reglerfunktionen", "4724|CONTRU|Reglerfunktion",
                              "4728|CONTRU2|Reglerfunktion", "4725|PLANTTUTG|TuTG Prozesssimulation",
                              "4726|PWM|Pulsweiten Modulation", "4727|FASTPWM|Schnelle Pulsweiten Modulation",
                              "END"}));
        QCOMPARE(CatalogPeers::libraryList(&m_plugin, "en"),
                 (QStringList{"LIB|BlocksContru||", "CONTR|Controller functions", "4724|CONTRU|Controller function",
                              "4728|CONTRU2|Controller function", "4725|PLANTTUTG|TuTg process simulation",
                              "4726|PWM|Pulse width modulation", "4727|FASTPWM|Fast pulse width modulation",
                              "END"}));
    }

    void map()
    {
        const QVariantMap top = CatalogPeers::map(&m_plugin);
        // The keys are block types as strings and the values are positions in "list". Here the
        // blocks stand by ID with CONTRU2 last at 4, unlike libraryList(), which follows the Sort
        // column of the tree and puts it second.
        QCOMPARE(top.value("index").toMap(),
                 (QVariantMap{{"4724", 0}, {"4725", 1}, {"4726", 2}, {"4727", 3}, {"4728", 4}}));
        const QVariantList list = top.value("list").toList();
        QCOMPARE(list.size(), 5);
        QCOMPARE(list.at(4).toMap().value("Name").toString(), QStringLiteral("CONTRU2"));

        const QVariantMap fastPwm = CatalogPeers::mapBlock(&m_plugin, 4727);
        // FASTPWM has neither signals nor outputs, so for these classes both the list and its
        // index have to be empty.
        for (const char *cls : {"Signal", "Output"}) {
            QVERIFY(fastPwm.value(cls).toMap().value("list").toList().isEmpty());
            QVERIFY(fastPwm.value(cls).toMap().value("index").toMap().isEmpty());
        }

        const QVariantMap parameters = CatalogPeers::mapBlock(&m_plugin, 4728).value("Parameter").toMap();
        // Finds a parameter in two steps: the index turns the name into a position, and the list
        // gives the row there. An unknown name reads as position 0 and so yields the first row,
        // not an empty map; ask only for names that exist.
        const auto row = [&](const QString &name) {
            return parameters.value("list").toList().value(parameters.value("index").toMap().value(name).toInt()).toMap();
        };
        const QVariantMap reserve = row("Reserve");
        QCOMPARE(reserve.value("ValueMin").toString(), QStringLiteral("0"));
        QCOMPARE(reserve.value("ValueMax").toString(), QStringLiteral("0"));
        const QVariantList values = reserve.value("EnumMap").toList();
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.at(0).toMap().value("TextIdent").toLongLong(), 19);
        // The key is checked separately because value() on a missing key also turns into an empty
        // string, which would pass the comparison that follows.
        QVERIFY(values.at(0).toMap().contains("ToolText"));
        QCOMPARE(values.at(0).toMap().value("ToolText").toString(), QString());
        // The off value stands as the default, outside the range.
        for (const QString name : {"RtPos", "RtNeg", "RtSp2", "CutbTime"}) {
            const QVariantMap r = row(name);
            QCOMPARE(r.value("ValueDefault").toString(), QStringLiteral("-32000"));
            QCOMPARE(r.value("ValueMin").toString(), QStringLiteral("0"));
            QCOMPARE(r.value("ValueOff").toLongLong(), 1);
        }
        const QVariantMap header = row("HeaderGadap");
        // 233 follows from the order of the parameters: CONTRU2 begins at text id 175, so this
        // header is its 59th parameter row.
        QCOMPARE(header.value("TextIdent").toLongLong(), 233);
        QVERIFY(!header.contains("ValueDefault"));
    }

    void pinCount_data()
    {
        // Kinds of pin that a block lacks are left out of the expected map, not entered as 0:
        // PLANTTUTG has no OutputBool key. The sums must agree with rowsPerBlock(), as in CONTRU2
        // with 17 + 11 = 28 inputs and 9 + 8 = 17 outputs.
        CatalogPeers::addPinCountColumns();
        QTest::newRow("CONTRU") << 4724
                                << QVariantMap{{"InputBool", 6}, {"InputFloat", 4}, {"OutputBool", 6}, {"OutputFloat", 5}};
        QTest::newRow("PLANTTUTG") << 4725 << QVariantMap{{"InputBool", 3}, {"InputFloat", 4}, {"OutputFloat", 2}};
        QTest::newRow("PWM") << 4726 << QVariantMap{{"InputBool", 1}, {"InputFloat", 1}, {"OutputBool", 1}};
        QTest::newRow("FASTPWM inputs only") << 4727 << QVariantMap{{"InputBool", 4}, {"InputFloat", 4}};
        QTest::newRow("CONTRU2") << 4728
                                 << QVariantMap{{"InputBool", 17}, {"InputFloat", 11}, {"OutputBool", 9}, {"OutputFloat", 8}};
    }

    void pinCount() { CatalogPeers::checkPinCountRow(&m_plugin); }

    void rowsPerBlock()
    {
        // Each entry reads type, parameters, signals, inputs, outputs. CONTRU adds up to 28 + 36 +
        // 10 + 11 = 85 rows, which is why its IDs end at 85 and its text ids run from 44 to 128.
        QCOMPARE(m_peers.rowsPerBlock(), (QStringList{"4724|28|36|10|11", "4725|10|10|7|2", "4726|1|1|2|1",
                                                      "4727|4|0|8|0", "4728|81|51|28|17"}));
    }

    void catalogFigures_data()
    {
        CatalogPeers::addQueryColumns();
        QTest::newRow("blocks") << "SELECT ID, Type, Name, ToolText, typeof(Count) FROM TableFunctionblock ORDER BY ID"
                                << QStringList{"1|4724|CONTRU|Reglerfunktion|null",
                                               "2|4725|PLANTTUTG|TuTG Prozesssimulation|null",
                                               "3|4726|PWM|Pulsweiten Modulation|null",
                                               "4|4727|FASTPWM|Schnelle Pulsweiten Modulation|null",
                                               "5|4728|CONTRU2|Reglerfunktion|null"};
        // coalesce() turns NULL into an empty field, so every column keeps its place between the
        // bars. Block entries have no Name of their own and are tied to CONTR by Parent; their
        // Sort gives the order seen in libraryList().
        QTest::newRow("tree")
            << "SELECT ID, coalesce(Name, ''), coalesce(Parent, ''), ToolText, coalesce(Functionblock, ''),"
               " coalesce(FunctionblockType, ''), coalesce(Sort, '') FROM TableLibrary ORDER BY ID"
            << QStringList{"1|ROOT||BlocksContru|||", "2|LIBRARY|ROOT|Gerätebibliotheken|||",
                           "3|CONTR|LIBRARY|Reglerfunktionen|||1", "4||CONTR|Reglerfunktion|CONTRU|4724|1",
                           "5||CONTR|Reglerfunktion|CONTRU2|4728|2",
                           "6||CONTR|TuTG Prozesssimulation|PLANTTUTG|4725|3",
                           "7||CONTR|Pulsweiten Modulation|PWM|4726|4",
                           "8||CONTR|Schnelle Pulsweiten Modulation|FASTPWM|4727|5"};
        // IDs in the library's own order, text ids in byte order of the names.
        QTest::newRow("enumerations")
            << "SELECT EnumName, min(ID), max(ID), min(TextIdent), max(TextIdent) FROM TableEnum GROUP BY EnumName"
               " ORDER BY min(TextIdent)"
            << QStringList{"Contru2Ctype|32|37|1|6",       "Contru2FailMode|20|24|7|11", "Contru2OvcMode|25|28|12|15",
                           "Contru2PiPMode|29|31|16|18",   "Contru2Reserve|12|12|19|19",
                           "Contru2SelAdapMode|38|43|20|25", "Contru2SpExtMode|18|19|26|27",
                           "Contru2SpStartUp|13|14|28|29", "Contru2SpTrack|15|17|30|32", "ContruDp|8|11|33|36",
                           "ContruMotor|1|2|37|38",        "Pid_ContrCact|6|7|39|40",    "Pid_ContrCfunc|3|5|41|43"};
        // The inner SELECT sorts by ID before group_concat() joins the names. That puts the three
        // names of Pid_ContrCfunc, IDs 3 to 5, ahead of those of Contru2Ctype, IDs 32 to 37.
        QTest::newRow("value names with leading digits")
            << "SELECT group_concat(ValueName, ' ') FROM (SELECT ValueName FROM TableEnum WHERE EnumName IN"
               " ('Pid_ContrCfunc', 'Contru2Ctype') ORDER BY ID)"
            << QStringList{"2Pkt 3Pkt step ValuePv1 Ratio1 Ratio2 Ratio3 3_Komp Mean"};
        // The two numberings differ inside a block: IDs go through input, output, parameter,
        // signal, but text ids through parameter, signal, input, output. CONTRU's 28 parameters
        // thus have IDs 22 to 49 and texts 44 to 71. A row added to one class shifts the ranges
        // after it.
        QTest::newRow("ranges per block and class")
            << "SELECT m.Functionblock, m.DataClass, min(m.ID), max(m.ID), min(TextIdent), max(TextIdent)"
               " FROM TableMain m GROUP BY m.Functionblock, m.DataClass ORDER BY min(m.ID)"
            << QStringList{"CONTRU|input|1|10|108|117",         "CONTRU|output|11|21|118|128",
                           "CONTRU|parameter|22|49|44|71",      "CONTRU|signal|50|85|72|107",
                           "PLANTTUTG|input|86|92|149|155",     "PLANTTUTG|output|93|94|156|157",
                           "PLANTTUTG|parameter|95|104|129|138", "PLANTTUTG|signal|105|114|139|148",
                           "PWM|input|115|116|160|161",         "PWM|output|117|117|162|162",
                           "PWM|parameter|118|118|158|158",     "PWM|signal|119|119|159|159",
                           "FASTPWM|input|120|127|167|174",     "FASTPWM|parameter|128|131|163|166",
                           "CONTRU2|input|132|159|307|334",     "CONTRU2|output|160|176|335|351",
                           "CONTRU2|parameter|177|257|175|255", "CONTRU2|signal|258|308|256|306"};
        // coalesce() reaches 'bare' only if the six columns before it are NULL, so one word proves
        // that a header carries no default, limits, decimals or these two hooks.
        QTest::newRow("headers")
            << "SELECT TextIdent, Name, ToolText, coalesce(ValueDefault, ValueMin, ValueMax, Decimals, ActionFunc,"
               " HideFunc, 'bare') FROM TableMain WHERE DataType = 'header' ORDER BY TextIdent"
            << QStringList{"175|HeaderCommon|Grundeinstellung|bare", "199|HeaderPidPara|PID-Regelung|bare",
                           "214|HeaderSetpoint|Sollwertverarbeitung|bare",
                           "228|HeaderProcessValue|Istwertfunktionen|bare",
                           "233|HeaderGadap|Gesteuerte Adaption|bare"};
        // The filter counts just the pins with none of the listed columns set, so 86 has to be
        // held against rowsPerBlock(): 10 + 7 + 2 + 8 + 28 = 55 inputs and 11 + 2 + 1 + 0 + 17 =
        // 31 outputs make 86 as well. The equal sum shows that their types are bool or float.
        QTest::newRow("pins carry name, type and text only")
            << "SELECT count(*), sum(DataType IN ('bool', 'float')) FROM TableMain WHERE DataClass IN ('input',"
               " 'output') AND ToolText IS NOT NULL AND coalesce(ShortText, EnumName, ValueDefault, ValueMin,"
               " ValueMax, ValueOff, Decimals, ReadOnly, CheckFunc, ActionFunc, HideFunc, Visible, Aux) IS NULL"
            << QStringList{"86|86"};
        QTest::newRow("never set")
            << "SELECT count(*) FROM TableMain WHERE ShortText IS NOT NULL OR ReadOnly IS NOT NULL OR Aux IS NOT NULL"
               " OR ToolText IS NULL"
            << QStringList{"0"};
        // One result line per type means that the signals of a type share a single default and
        // range. A signal with other limits would form a group of its own; 48 + 50 covers the 98
        // signals of the blocks.
        QTest::newRow("signals by convention")
            << "SELECT DataType, ValueDefault, ValueMin, ValueMax, count(*) FROM TableMain WHERE DataClass = 'signal'"
               " GROUP BY DataType, ValueDefault, ValueMin, ValueMax ORDER BY DataType"
            << QStringList{"float|0|-99999|999999|48", "short|0|-9999|9999|50"};
        // The names are sorted by ID in the inner SELECT, as group_concat() joins them in the
        // order it receives them.
        QTest::newRow("visible signals")
            << "SELECT Functionblock, group_concat(Name, ' ') FROM (SELECT * FROM TableMain WHERE Visible IS NOT NULL"
               " ORDER BY ID) GROUP BY Functionblock ORDER BY min(ID)"
            << QStringList{"CONTRU|Man SpExt TuneStart Inkrement Dekrement Sp YMan YProp YInte YDiff",
                           "CONTRU2|Off Man ManY2 ManExt SpExt Sp2 SpBoost SpRtStart SpRtStop SpRtOff SpTrack PiP"
                           " TuneStart ParNo Inkrement Dekrement Sp YMan YProp YInte YDiff"};
        // Joining with || gives NULL if ValueDefault is NULL, and group_concat() skips NULL, so a
        // row with ValueOff but no default would be missing from the line.
        QTest::newRow("ValueOff rows")
            << "SELECT Functionblock, group_concat(Name || '=' || ValueDefault, ' ') FROM (SELECT * FROM TableMain"
               " WHERE ValueOff IS NOT NULL ORDER BY ID) GROUP BY Functionblock ORDER BY min(ID)"
            << QStringList{"CONTRU|Tn1=24 Tn2=24 Td1=6.0 Td2=6.0",
                           "CONTRU2|Tn1=24 Tn2=24 Td1=6.0 Td2=6.0 RtPos=-32000 RtNeg=-32000 RtSp2=-32000"
                           " CutbTime=-32000 Tn1_2=24 Tn2_2=24 Td1_2=6.0 Td2_2=6.0 Tn1_3=24 Tn2_3=24 Td1_3=6.0"
                           " Td2_3=6.0 Tn1_4=24 Tn2_4=24 Td1_4=6.0 Td2_4=6.0"};
        // The casts compare the limits as numbers; as text, '500' would rank above '1000'. Rows
        // with a NULL default or limits drop out, since a comparison with NULL is not true.
        QTest::newRow("defaults outside their range")
            << "SELECT Name, ValueDefault, ValueMin, ValueMax, Decimals FROM TableMain WHERE DataType = 'float'"
               " AND DataClass = 'parameter' AND (CAST(ValueDefault AS REAL) < CAST(ValueMin AS REAL)"
               " OR CAST(ValueDefault AS REAL) > CAST(ValueMax AS REAL)) ORDER BY ID"
            << QStringList{"RtPos|-32000|0|999999|3", "RtNeg|-32000|0|999999|3", "RtSp2|-32000|0|999999|3",
                           "CutbTime|-32000|0|999999|1"};
        // GLOB takes the underscore literally, where LIKE would accept any character there. The
        // Sort values pick the first and last row of set 2 (64 and 69) and the last of set 4 (81).
        QTest::newRow("parameter sets 2 to 4")
            << "SELECT Name, ToolText, ValueDefault, ValueMin, ValueMax, Decimals, coalesce(ValueOff, ''), ActionFunc,"
               " HideFunc FROM TableMain WHERE Functionblock = 'CONTRU2' AND Name GLOB '*_[234]'"
               " AND Sort IN (64, 69, 81) ORDER BY Sort"
            << QStringList{"Pb1_2|Set2: Proportionalband 1|500|1|9999|3||PidSet2Changed|Pb1_2",
                           "Td2_2|Set2: Vorhaltzeit 2|6.0|1|999999|1|1|PidSet2Changed|Td2_2",
                           "Td2_4|Set4: Vorhaltzeit 2|6.0|1|999999|1|1|PidSet4Changed|Td2_4"};
        // Three sets of six rows fill Sort 64 to 81 without a gap. The sum counts the rows whose
        // HideFunc equals their Name, so 18 beside 18 means that none differs.
        QTest::newRow("parameter sets: 18 rows, hidden by their own names")
            << "SELECT count(*), sum(HideFunc = Name), min(Sort), max(Sort) FROM TableMain"
               " WHERE Functionblock = 'CONTRU2' AND DataClass = 'parameter' AND ToolText GLOB 'Set[234]: *'"
            << QStringList{"18|18|64|81"};
        // The two controllers keep their own wording and decimals.
        QTest::newRow("the controllers differ")
            << "SELECT a.Name, a.DataClass, a.ToolText, b.ToolText, coalesce(a.Decimals, ''), coalesce(b.Decimals, '')"
               " FROM TableMain a JOIN TableMain b ON b.Name = a.Name AND b.DataClass = a.DataClass"
               " WHERE a.Functionblock = 'CONTRU' AND b.Functionblock = 'CONTRU2' AND a.Name IN ('Hyst', 'NzP',"
               " 'Range', 'Y0', 'TgHeat', 'KpHeat', 'Is_Y1') ORDER BY a.ID"
            << QStringList{"NzP|parameter|Neutrale Zone (Xw > 0)|Neutrale Zone (Xw > 0)|1|3",
                           "Hyst|parameter|Hysterese 3Punkt / Motorschritt|Hysterese 3Punkt / Motorschritt|1|3",
                           "Y0|parameter|Arbeitspunkt für Pd - Regler|Arbeitspunkt für PD-Regler||1",
                           "Range|parameter|Regelbereich|Regelbereich||3",
                           "Is_Y1|signal|Zustand Heizen / Motor Auf|Zustand Heizen / Motor auf||",
                           "KpHeat|signal|Verstärkung des Heizen Prozesses|Verstärkung des Heizen-Prozesses||",
                           "TgHeat|signal|Ausgleichzeit des Heizen Prozesses|Ausgleichszeit des Heizen-Prozesses||"};
        // Hook names are kept with their case: tg1 has CheckFunc "Tg1" beside ActionFunc "tg1".
        // The coalesce() calls show a hook that is not set as an empty field.
        QTest::newRow("PLANTTUTG limits as written")
            << "SELECT Name, ValueDefault, ValueMin, ValueMax, coalesce(CheckFunc, ''), ActionFunc,"
               " coalesce(HideFunc, '') FROM TableMain WHERE Functionblock = 'PLANTTUTG' AND Name IN ('tg1', 'kp2',"
               " 'tu2') ORDER BY ID"
            << QStringList{"tg1|600.0|-99999|999999|Tg1|tg1|", "kp2|10.0|-99999|999.9||kp2|IfMotor",
                           "tu2|30.0|1.0|999.9||Tu2|IfMotor"};
        // The join yields one row per enumeration value, and grouping by m.ID folds them back into
        // a count for each parameter. Limits and count are independent: Cfail ends at 3 but has
        // five values, and Motor has two values and no limits.
        QTest::newRow("enumeration limits")
            << "SELECT m.Name, coalesce(m.ValueMin, ''), coalesce(m.ValueMax, ''), count(e.ID) FROM TableMain m"
               " JOIN TableEnum e ON e.EnumName = m.EnumName WHERE m.Functionblock IN ('CONTRU2', 'PLANTTUTG')"
               " AND m.Name IN ('Cfunc', 'Cfail', 'Reserve', 'Motor') GROUP BY m.ID ORDER BY m.ID"
            << QStringList{"Motor|||2", "Cfunc|||3", "Cfail|0|3|5", "Reserve|0|0|1"};
        // quote() writes an empty text as '' and a missing one as NULL, so the result proves that
        // the one enumeration value concerned has an empty text and not none.
        QTest::newRow("empty texts against NULL")
            << "SELECT 'enum', quote(ToolText) FROM TableEnum WHERE ToolText = '' OR ToolText IS NULL"
               " UNION ALL SELECT 'main', count(*) FROM TableMain WHERE ToolText = '' OR ToolText IS NULL"
            << QStringList{"enum|''", "main|0"};
        QTest::newRow("typos kept")
            << "SELECT ToolText FROM TableMain WHERE ToolText GLOB '*Augangs*' UNION ALL SELECT EnumName FROM"
               " TableEnum WHERE ValueName = '3_Komp'"
            << QStringList{"Zustand des Augangssignales", "Contru2Ctype"};
    }

    void catalogFigures() { m_peers.checkQueryRow(); }

    // German texts the library's papers leave open are ours and listed; so is our English.
    void ownTexts()
    {
        const QStringList german = ownTexts("--own-german");
        // A failed tool run gives a list of one entry and is caught here, before the contents are
        // looked at.
        QCOMPARE(german.size(), 81);
        // A line holds catalog, entry, German and English, parted by tabs and with the texts in
        // quotes. The empty last field marks a text without English, so ids 117 and 334, the two
        // Level inputs, appear in peers() too.
        QVERIFY(german.contains("BlocksContru\tinput CONTRU Level\t\"Bedienebene Seite 2 freigeben\"\t\"\""));
        QVERIFY(german.contains("BlocksContru\tinput CONTRU2 Level\t\"Bedienebene Seite 2 freigeben\"\t\"\""));
        QVERIFY(german.contains("BlocksContru\tinput PLANTTUTG Res\t\"Reset\"\t\"Reset\""));
        QVERIFY(german.contains("BlocksContru\tinput FASTPWM Y4\t\"Tastverhältnis Pwm 4\"\t\"Duty cycle PWM 4\""));
        // The library's own texts are not among them.
        for (const QString &line : german)
            QVERIFY2(!line.contains("Aktiver PID-Parametersatz") && !line.contains("\tinput PWM ")
                         && !line.contains("\tinput PLANTTUTG y"),
                     qPrintable(line));
        const QStringList english = ownTexts("--own-english");
        // The same line format serves enumeration values, which are named by enumeration, number
        // and value name, as in "Contru2FailMode 3=Y2" below.
        QVERIFY(english.contains("BlocksContru\tsignal CONTRU2 TuHeat\t\"Verzugszeit des Heizen-Prozesses\""
                                 "\t\"Delay time of the heating process\""));
        QVERIFY(english.contains("BlocksContru\tenum Contru2FailMode 3=Y2\t\"Sicherheitsstellwert Y2\""
                                 "\t\"Safety output value Y2\""));
        // These texts must not be listed as own English. The offending line is passed as the
        // message, since the loop alone would not show which one failed.
        for (const QString &line : english)
            QVERIFY2(!line.contains("Measure inputPv1") && !line.contains("Active PID parameter set")
                         && !line.contains("Controller function"),
                     qPrintable(line));
    }

    void peers()
    {
        // No English for "NULL", the empty value, "3-Komponentenregelung", three of CONTRU's
        // tuning results and the two operating level inputs.
        m_peers.checkAll(&m_plugin, {0, 5, 19, 98, 99, 100, 117, 334}, {});
    }
};

// Q_OBJECT is used in a .cpp file here, so the .moc include after this line has to stay; without
// it the class has no meta-object code to link.
ZEB_TEST_CLASS(TestBlocksContruText)
#include "tst_blockscontrutext.moc"
