// The block text library on the real description plug-ins, compared with
// the text-only simulation host, and the texts the HMI file adds.

#include "simulation.h"
#include "textlibrary2.h"
#include "textstestsupport.h"
#include "zebtest.h"

#include <QLibrary>
#include <QTemporaryDir>

using HmiLib2::TextLibrary2;

namespace {

// The place in the list is the library number the tests use: BlocksDevice is 3 here and 4 in
// SystemFirst. A test with fixed numbers such as 3.17 relies on this order.
const QStringList DeviceFirst{"BlocksLogic", "BlocksCalc", "BlocksContr", "BlocksDevice", "BlocksSystem"};
const QStringList SystemFirst{"BlocksSystem", "BlocksLogic", "BlocksCalc", "BlocksContr", "BlocksDevice"};

// The markers are compared as whole texts, so the tab on each side belongs to them; sections()
// shows what happens when one is missing.
QString sectionText(const char *word)
{
    return QStringLiteral("\t%1\t").arg(QLatin1String(word));
}

} // namespace

// All tests work on the one TextLibrary2 instance, which holds both the block texts from the
// plug-ins and the sections of the HMI file loaded last. What a test loads stays until the next
// load, so a test that depends on certain libraries or sections loads them itself. The text-only
// Simulation host supplies the reference values.
class TestTextLibrary2 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    TextLibrary2 *library() { return TextLibrary2::instance(); }

    // A ZEB.conf naming the block libraries, and the shared library loaded
    // from the build's plug-in folder.
    QString writeConf(const QStringList &lines)
    {
        // The counter gives each call a new file name, so the configuration of an earlier load is
        // never overwritten or read again.
        static int files = 0;
        const QString path = m_dir.filePath(QStringLiteral("ZEB%1.conf").arg(++files));
        QFile file(path);
        // The caller gets an empty path if the file cannot be written.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write("[FbLibraries]\n" + lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        return path;
    }

    // Numbers the names from 01 in list order, so {"BlocksVar"} gives the line "01=BlocksVar" and
    // the tenth name would get "10". Both paths are set before load(), which works from them.
    void load(const QStringList &names)
    {
        QStringList lines;
        for (int i = 0; i < names.size(); ++i)
            lines << QStringLiteral("%1=%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(names.at(i));
        library()->setLibraryPath(QStringLiteral(ZEB_BIN_DIR));
        library()->setConfFilePath(writeConf(lines));
        library()->load();
    }

private slots:
    void initTestCase()
    {
        TextsTest::setUpDisplay();
        QVERIFY(library());
    }

    // Counts, texts, library lists and catalogs as the text-only host gave
    // them, in both languages, whatever the order of the configuration and
    // however often the libraries are loaded.
    void likeTheHost_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("loads");
        // The same libraries in two orders: the translation of a group must not depend on which
        // library comes first.
        QTest::newRow("device before system") << DeviceFirst << 1;
        QTest::newRow("system first") << SystemFirst << 1;
        QTest::newRow("loaded again") << SystemFirst << 2;
        QTest::newRow("one library") << QStringList{"BlocksVar"} << 1;
    }

    void likeTheHost()
    {
        QFETCH(QStringList, names);
        QFETCH(int, loads);
        // A repeated load must replace the libraries, not add to them; the count compared below
        // would otherwise double.
        for (int i = 0; i < loads; ++i)
            load(names);
        Simulation host;
        // The host gets the same names in the same order, so number n means the same library on
        // both sides.
        QCOMPARE(host.loadTextLibraries(names, QStringLiteral(ZEB_PLUGIN_DIR)), names.size());
        QCOMPARE(library()->libraryCount(), host.databaseCount());
        for (int n = 0; n < names.size(); ++n) {
            for (int language = 0; language < 2; ++language) {
                const QStringList texts = host.textList(n, language);
                // An empty list would let the loop over the ids pass without comparing anything.
                QVERIFY(!texts.isEmpty());
                for (int id = 0; id < texts.size(); ++id)
                    QCOMPARE(library()->text(n, id, language), texts.at(id));
                // The size of the list is the first id that has no text.
                QCOMPARE(library()->text(n, texts.size(), language), QStringLiteral("???"));
                QCOMPARE(library()->cachedLibraryList(n, language), host.getLibraryList(n, language));
            }
            QCOMPARE(library()->database(n), host.database(n));
            QCOMPARE(library()->database2(n), host.database2(n));
            QVERIFY(!library()->database2(n).isEmpty());
            // A library that is loaded has type 1; missing() expects 0 for a number without one.
            QCOMPARE(library()->libraryType(n), 1);
        }
        // Number 0 is BlocksSystem only in this order, so the group is looked for only here.
        if (names == SystemFirst) {
            // System leaves its device group German; Device's catalogue
            // translates it.
            QVERIFY(!library()->cachedLibraryList(0, 1).filter(QStringLiteral("|Device functions")).isEmpty());
            QVERIFY(!library()->cachedLibraryList(0, 0).filter(QStringLiteral("|Gerätefunktionen")).isEmpty());
        }
    }

    // The live exports: the plug-ins' own answers in the language set last
    // (given in any case); they stay in English after a load.
    void liveExports()
    {
        // With a single library loaded, it is number 0 in the whole test.
        load({QStringLiteral("BlocksLogic")});
        // Opens the plug-in directly as well, so that its own exports can be called and compared
        // with what the library hands on.
        QLibrary plugin(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLogicText.so"));
        QVERIFY(plugin.load());
        using Text = int (*)(int, QString *);
        using Init = void (*)(const QString &);
        // resolve() returns an untyped function pointer, so the types above have to match the
        // exported functions exactly; nothing checks the cast.
        const auto ownText = reinterpret_cast<Text>(plugin.resolve("text"));
        const auto ownInit = reinterpret_cast<Init>(plugin.resolve("init"));
        QVERIFY(ownText && ownInit);
        const auto ownTexts = [ownText] {
            QStringList texts;
            QString text;
            // The plug-in does not tell how many texts it has. The ids run from 0 until the
            // function returns something other than 0.
            for (int id = 0; ownText(id, &text) == 0; ++id)
                texts << text;
            return texts;
        };
        // No language has been set since the load, so the live list has to equal the English
        // cache.
        QCOMPARE(library()->libraryList(0), library()->cachedLibraryList(0, 1));
        for (const QString &language : {QStringLiteral("DE"), QStringLiteral("EN")}) {
            const int number = language == QLatin1String("EN") ? 1 : 0;
            // The name is given in capitals here, while the plug-in itself is called with small
            // letters further down.
            library()->setLanguage(language);
            QCOMPARE(library()->libraryList(0), library()->cachedLibraryList(0, number));
            const QStringList live = ownTexts();
            // The live texts were read before this call. If they stay the same after the plug-in
            // is set to the language directly, setLanguage() had already reached it.
            ownInit(language.toLower());
            QCOMPARE(ownTexts(), live);
            // Three ways to the same text are compared: the plug-in's own answer, the live call of
            // the library and its cache for that language.
            for (int id = 0; id < live.size(); ++id) {
                QCOMPARE(library()->libraryText(0, id), live.at(id));
                QCOMPARE(library()->text(0, id, number), live.at(id));
            }
            QCOMPARE(library()->libraryText(0, live.size()), QString());
        }
        // Makes sure that the two languages differ at all; with equal lists the comparisons above
        // would say nothing about switching.
        QVERIFY(library()->cachedLibraryList(0, 0) != library()->cachedLibraryList(0, 1));
    }

    // Whatever is missing answers "???", 0 or empty.
    void missing_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("count");
        QTest::newRow("no libraries") << QStringList() << 0;
        QTest::newRow("a library without description") << QStringList{"01=NoSuchLibrary", "02=BlocksLogic"} << 1;
        // Names that contain a path are not followed, neither relative nor absolute ones.
        QTest::newRow("a folder in the name") << QStringList{"01=../bin/BlocksLogic", "02=/tmp/BlocksLogic"} << 0;
        // The configuration uses the plain name; the "Text" of libBlocksLogicText.so is not part
        // of it.
        QTest::newRow("named with the suffix") << QStringList{"01=BlocksLogicText"} << 0;
    }

    void missing()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, count);
        library()->setLibraryPath(QStringLiteral(ZEB_BIN_DIR));
        library()->setConfFilePath(writeConf(lines));
        library()->load();
        QCOMPARE(library()->libraryCount(), count);
        // The count is the first number behind the last library, so this probes the upper edge
        // whether 0 or 1 libraries are loaded.
        QCOMPARE(library()->text(count, 0, 0), QStringLiteral("???"));
        QCOMPARE(library()->text(99, 0, 1), QStringLiteral("???"));
        QCOMPARE(library()->text(-1, 0, 1), QStringLiteral("???"));
        // A negative id has to be caught even where library 0 exists, as in the row with one
        // library.
        QCOMPARE(library()->text(0, -1, 0), QStringLiteral("???"));
        QCOMPARE(library()->libraryText(count, 0), QStringLiteral("???"));
        QCOMPARE(library()->libraryType(count), 0);
        QVERIFY(library()->database(count).isEmpty());
        QVERIFY(library()->database2(-1).isEmpty());
        QVERIFY(library()->libraryList(count).isEmpty());
        QVERIFY(library()->cachedLibraryList(count, 0).isEmpty());
        // The caches exist for German 0 and English 1 only, so 2 and -1 are empty for a library
        // that is there too.
        QVERIFY(library()->cachedLibraryList(0, 2).isEmpty());
        QVERIFY(library()->cachedLibraryList(0, -1).isEmpty());
        // After unloading, the answers are those of a configuration without libraries.
        library()->unload();
        QCOMPARE(library()->libraryCount(), 0);
        QCOMPARE(library()->text(0, 0, 0), QStringLiteral("???"));
    }

    // Each catalog the library hands out is a database sqlite3 opens, with
    // the catalog's five tables.
    void databasesOpenInSqlite3()
    {
        load(DeviceFirst);
        const QString sqlite3 = ZebTest::requireProgram(QStringLiteral("sqlite3"));
        for (int n = 0; n < library()->libraryCount(); ++n) {
            const QString path = m_dir.filePath(QStringLiteral("catalog%1.sqlite").arg(n));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The catalogue comes as the bytes of a whole database file and is written out
            // unchanged.
            file.write(library()->database(n));
            // Closed before sqlite3 starts, so that no bytes are still waiting in the buffer.
            file.close();
            int exitCode = 0;
            const QString tables = ZebTest::peerOutput(
                sqlite3, {path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")},
                &exitCode);
            QCOMPARE(exitCode, 0);
            // The query sorts the names, which fixes their order, and the empty part after the
            // last line break is dropped.
            QCOMPARE(tables.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                     (QStringList{"TableEnum", "TableFunctionblock", "TableLibrary", "TableMain", "TableSettings"}));
        }
    }

    // Block texts by display language: the caches for 0 and 1, the HMI
    // file's system texts from 2 up, the base language otherwise.
    void textByLanguage_data()
    {
        QTest::addColumn<bool>("englishBase");
        QTest::addColumn<int>("libraryNumber");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("language");
        // "de:" / "en:" + id: that cached text; else the text itself.
        QTest::addColumn<QString>("expected");
        // Library 3 is BlocksDevice in the order loaded here, so id 17 belongs to the key "3.17".
        QTest::newRow("German") << false << 3 << 17 << 0 << "de:17";
        QTest::newRow("English") << false << 3 << 17 << 1 << "en:17";
        QTest::newRow("negative: base German") << false << 3 << 17 << -1 << "de:17";
        QTest::newRow("negative: base English") << true << 3 << 17 << -1 << "en:17";
        QTest::newRow("system text 3.17 in language 4") << false << 3 << 17 << 4 << "Vier \u00fc 3.17";
        // Language 3 has nothing at index 120, so the text of the base language at the same index
        // is taken. In language 0 that is the key itself.
        QTest::newRow("empty: base language 0 (the key)") << false << 3 << 17 << 3 << "3.17";
        QTest::newRow("empty: base language 1") << true << 3 << 17 << 3 << "Eins 3.17";
        // The table has the languages 0 to 4. The key is found, but language 7 is not, and the
        // table's "<NULL>" is handed on.
        QTest::newRow("language 2 beyond the table") << false << 3 << 17 << 7 << "<NULL>";
        // The key 3.18 stands behind the end marker and is no system text, so the block's own text
        // in the base language is used.
        QTest::newRow("no system text: base German") << false << 3 << 18 << 4 << "de:18";
        QTest::newRow("no system text: base English") << true << 3 << 18 << 4 << "en:18";
        QTest::newRow("beyond the caches: base") << false << 3 << 18 << 9 << "de:18";
        QTest::newRow("library 99") << false << 99 << 0 << 1 << "???";
        // A system text is found by its key alone; that no library 99 is loaded does not matter
        // for languages from 2 up.
        QTest::newRow("system text of a missing library") << false << 99 << 0 << 4 << "Vier 99.0";
        QTest::newRow("id beyond the library") << false << 3 << 100000 << 0 << "???";
    }

    void textByLanguage()
    {
        QFETCH(bool, englishBase);
        QFETCH(int, libraryNumber);
        QFETCH(int, id);
        QFETCH(int, language);
        QFETCH(QString, expected);
        load(DeviceFirst);
        // Index 120 holds the key 3.17 in language 0.
        QList<QStringList> languages = TextsTest::emptyTexts(5, 124);
        // The section lies near the end of the 124 texts, so the index 120 cannot be mistaken for
        // the id 17 or for a place within the section.
        languages[0][119] = sectionText("@@HmiSystemTextBegin@@");
        languages[0][120] = QStringLiteral("3.17");
        languages[0][121] = QStringLiteral("99.0");
        languages[0][122] = sectionText("@@HmiSystemTextEnd@@");
        // Stands after the end marker on purpose: it looks like a key but must not be filed as
        // one.
        languages[0][123] = QStringLiteral("3.18");
        languages[1][120] = QStringLiteral("Eins 3.17");
        languages[4][120] = QStringLiteral("Vier \u00fc 3.17");
        languages[4][121] = QStringLiteral("Vier 99.0");
        languages[0][0] = sectionText("@@HmiLanguageMenuBegin@@");
        // Only the second column of the menu's header decides the base language: "english" makes
        // it 1, an empty one leaves it 0.
        languages[0][1] = englishBase ? QStringLiteral("English\tenglish") : QStringLiteral("Deutsch\t");
        languages[0][2] = sectionText("@@HmiLanguageMenuEnd@@");
        QCOMPARE(TextsTest::loadTexts(languages), 0);
        QCOMPARE(library()->baseLanguage(), englishBase ? 1 : 0);

        if (expected.startsWith(QLatin1String("de:")) || expected.startsWith(QLatin1String("en:"))) {
            Simulation host;
            QCOMPARE(host.loadTextLibraries(DeviceFirst, QStringLiteral(ZEB_PLUGIN_DIR)), DeviceFirst.size());
            // Takes the number behind the prefix, so "de:17" becomes the host's German text 17.
            // value() gives an empty string for an id out of range, which the check below catches.
            expected = host.textList(libraryNumber, expected.startsWith(QLatin1String("en:")) ? 1 : 0)
                           .value(expected.mid(3).toInt());
            QVERIFY(!expected.isEmpty());
        }
        QCOMPARE(library()->text(libraryNumber, id, language), expected);
    }

    // The sections of the HMI file: markers are whole texts with one tab on
    // each side; the first section that is on files a text.
    void sections()
    {
        // A parameter entry carries its text index as the third part: "12.3.57" files text 57
        // under 12.3. A system text such as "3.19" has no index and uses its own place in the
        // list.
        const QStringList german{
            sectionText("@@HmiTextParameterBegin@@"),
            QStringLiteral("12.3.57"),
            QStringLiteral("12.4.58"),
            QStringLiteral("7.1.99999"),
            sectionText("@@HmiTextParameterEnd@@"),
            QStringLiteral("@@HmiSystemTextBegin@@\t"), // no leading tab: an ordinary text
            QStringLiteral("3.17"),
            QStringLiteral("\t@@HmiSystemTextEnd@@\t "),
            sectionText("@@HmiSystemTextBegin@@"),
            sectionText("@@HmiTextParameterBegin@@"), // both on: a system text
            QStringLiteral("3.19"),
            sectionText("@@HmiSystemTextEnd@@"),
            QStringLiteral("3.20.58"), // parameter section still on
            sectionText("@@HmiTextParameterEnd@@"),
            QStringLiteral("3.21"),
        };
        QList<QStringList> languages = TextsTest::emptyTexts(3, 60);
        // The German entries fill the places from 0 on, so "3.17" is at index 6 and "3.19" at
        // index 10, where language 2 gets its texts below.
        for (int i = 0; i < german.size(); ++i)
            languages[0][i] = german.at(i);
        // Index 57 is filled in language 2 only, so the same parameter is empty in language 0.
        languages[2][57] = QStringLiteral("Parameter 57 \u00e9\u20ac");
        languages[2][58] = QStringLiteral("Parameter 58");
        // Stays unused because the begin marker before it has no leading tab; text(3, 17, 2) falls
        // back to the base language.
        languages[2][6] = QStringLiteral("not a system text");
        languages[2][10] = QStringLiteral("system text 3.19");
        QCOMPARE(TextsTest::loadTexts(languages), 0);

        QCOMPARE(library()->textParameter(12, 3, 2), QStringLiteral("Parameter 57 \u00e9\u20ac"));
        QCOMPARE(library()->textParameter(12, 3, 0), QString()); // entered empty
        QCOMPARE(library()->textParameter(12, 4, 2), QStringLiteral("Parameter 58"));
        // 3.20 and 12.4 both name index 58, so two parameters may share one text.
        QCOMPARE(library()->textParameter(3, 20, 2), QStringLiteral("Parameter 58"));
        // A key that is known but points outside the table gives "<NULL>", here by language 3 of 3
        // and below by index 99999. A key that was never filed gives an empty string.
        QCOMPARE(library()->textParameter(12, 3, 3), QStringLiteral("<NULL>"));
        QCOMPARE(library()->textParameter(7, 1, 2), QStringLiteral("<NULL>"));
        QCOMPARE(library()->textParameter(12, 5, 2), QString());
        // The entry 3.19 was met while both sections were on and went to the system texts alone.
        QCOMPARE(library()->textParameter(3, 19, 2), QString());
        QCOMPARE(library()->text(3, 19, 2), QStringLiteral("system text 3.19"));
        QCOMPARE(library()->text(3, 17, 2), library()->text(3, 17, 0));
        QCOMPARE(library()->text(3, 21, 2), library()->text(3, 21, 0));
        QVERIFY(!library()->hasLanguageMenu());
        QCOMPARE(library()->defaultLanguage(), 0);
        QCOMPARE(library()->baseLanguage(), 0);
    }

    // The language menu: a header, then one row per language, UTF-8; the
    // default language from the rows named like the header (the last one).
    void languageMenu_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<int>("defaultLanguage");
        QTest::addColumn<int>("baseLanguage");
        // The columns of a row are the name matched with the header, the name shown, the language
        // number and the flag.
        const QString de = QStringLiteral("Deutsch\tDeutsch\t0\tGermany");
        const QString fr = QStringLiteral("Fran\u00e7ais\tFran\u00e7ais\t2\t12");
        const QString fr3 = QStringLiteral("Fran\u00e7ais\tFran\u00e7ais (CH)\t3\tSwitzerland");
        // The header's first column equals that of the French row, whose column 2 is 2, so the
        // default is 2. Its second column "english" makes the base language 1.
        QTest::newRow("header names the second row, english")
            << QStringList{"Fran\u00e7ais\tenglish", de, fr} << QStringList{de, fr} << 2 << 1;
        // The word is compared with its case, so "English" leaves the base language at 0.
        QTest::newRow("header column 1 other than english")
            << QStringList{"Fran\u00e7ais\tEnglish", de, fr} << QStringList{de, fr} << 2 << 0;
        QTest::newRow("the last matching row wins")
            << QStringList{"Fran\u00e7ais\tenglish", fr, de, fr3} << QStringList{fr, de, fr3} << 3 << 1;
        QTest::newRow("no row matches") << QStringList{"Italiano\tenglish", de, fr} << QStringList{de, fr} << 0 << 1;
        // The header is not part of the menu, so the menu is empty, yet the base language is still
        // read from it.
        QTest::newRow("header alone") << QStringList{"Deutsch\tenglish"} << QStringList() << 0 << 1;
        // An empty name is a name like any other: header and first row both begin with one, so the
        // default is that row's 4.
        QTest::newRow("empty header parts kept")
            << QStringList{"\tenglish", "\tleer\t4", de} << QStringList{"\tleer\t4", de} << 4 << 1;
        // A matching row without a usable language number, whether missing, no number or too
        // large, gives the default 0.
        QTest::newRow("matching row without column 2")
            << QStringList{"Deutsch\t", "Deutsch\tDeutsch"} << QStringList{"Deutsch\tDeutsch"} << 0 << 0;
        QTest::newRow("column 2 no number")
            << QStringList{"Deutsch\t", "Deutsch\tDeutsch\tzwei"} << QStringList{"Deutsch\tDeutsch\tzwei"} << 0 << 0;
        QTest::newRow("column 2 overflows")
            << QStringList{"Deutsch\t", "Deutsch\tDeutsch\t99999999999"} << QStringList{"Deutsch\tDeutsch\t99999999999"}
            << 0 << 0;
    }

    void languageMenu()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, menu);
        QFETCH(int, defaultLanguage);
        QFETCH(int, baseLanguage);
        // The texts before and after the markers must not turn up in the menu.
        QStringList german{QStringLiteral("vorher"), sectionText("@@HmiLanguageMenuBegin@@")};
        german << rows << sectionText("@@HmiLanguageMenuEnd@@") << QStringLiteral("nachher");
        QCOMPARE(TextsTest::loadTexts({german}), 0);
        QCOMPARE(library()->languageMenu(), menu);
        QCOMPARE(library()->hasLanguageMenu(), !menu.isEmpty());
        QCOMPARE(library()->defaultLanguage(), defaultLanguage);
        QCOMPARE(library()->baseLanguage(), baseLanguage);
    }

    // Damaged sections: each entry that cannot be used is named in a
    // message and left out; nothing of the former file stays.
    void damagedSections_data()
    {
        QTest::addColumn<QStringList>("german");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("systemText");
        const QString pb = sectionText("@@HmiTextParameterBegin@@");
        const QString sb = sectionText("@@HmiSystemTextBegin@@");
        // The number in the message is the index of the text in the list: the begin marker is 0,
        // the entry after it 1.
        QTest::newRow("parameter without a point")
            << QStringList{pb, "57"} << "HMI text 1: text parameter \"57\" names no text index" << "" << "";
        QTest::newRow("parameter index no number")
            << QStringList{pb, "12.3.x"} << "HMI text 1: text parameter \"12.3.x\"" << "" << "";
        QTest::newRow("negative parameter index")
            << QStringList{pb, "12.3.-1"} << "text parameter \"12.3.-1\"" << "" << "";
        QTest::newRow("parameter index overflows")
            << QStringList{pb, "12.3.99999999999"} << "text parameter \"12.3.99999999999\"" << "" << "";
        // A section that is never closed runs to the end of the texts. Its entry counts, and index
        // 4 of language 2 is "L2 4".
        QTest::newRow("section without its end") << QStringList{"x", pb, "12.3.4"} << "" << "L2 4" << "";
        // The key stands at the indices 1 and 2. The message names the later one, and language 2
        // then shows "L2 2".
        QTest::newRow("duplicate system text: the later counts")
            << QStringList{sb, "3.17", "3.17"} << "HMI text 2: system text \"3.17\" again" << "" << "L2 2";
        // An end marker without a beginning turns nothing on, so the 3.17 after it is an ordinary
        // text.
        QTest::newRow("end marker alone") << QStringList{sectionText("@@HmiSystemTextEnd@@"), "3.17"} << "" << ""
                                          << "";
    }

    void damagedSections()
    {
        QFETCH(QStringList, german);
        QFETCH(QString, message);
        QFETCH(QString, parameter);
        QFETCH(QString, systemText);
        // A former file's entries must not survive.
        QCOMPARE(TextsTest::loadTexts({{sectionText("@@HmiSystemTextBegin@@"), "3.17",
                                        sectionText("@@HmiTextParameterBegin@@"), "12.3.1"},
                                       {}, {"", "old", "", "old"}}),
                 0);
        // Shows that the former file's entry was really in force; otherwise its absence after the
        // second load would prove nothing.
        QCOMPARE(library()->text(3, 17, 2), QStringLiteral("old"));
        QList<QStringList> languages{german, {}, {}};
        // Five texts, numbered by their index, so the expected value tells which place was read.
        for (int i = 0; i < 5; ++i)
            languages[2] << QStringLiteral("L2 %1").arg(i);
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(message)));
        QCOMPARE(TextsTest::loadTexts(languages), 0);
        QCOMPARE(library()->textParameter(12, 3, 2), parameter);
        // An empty expectation means that no system text was filed, so language 2 has to show the
        // same as language 0, the base language of a file without a menu.
        QCOMPARE(library()->text(3, 17, 2), systemText.isEmpty() ? library()->text(3, 17, 0) : systemText);
    }
};

ZEB_TEST_CLASS(TestTextLibrary2)
#include "tst_textlibrary2.moc"
