// ElementsBasic's entry points as the project model and a plain C caller
// meet them: the exported names, the offered types in German and English,
// the types CreateElement answers, and the library's translation table.

#include "elementhost.h"
#include "messagelog.h"
#include "translatetext.h"
#include "zebtest.h"

#include <climits>

namespace {

// The value one index of ElementInfo must give: the type number and the name in either language.
// offeredTypes walks the array by index, so an entry moved here would be compared with the wrong
// type.
struct Offered
{
    int type;
    const char *german;
    const char *english;
};

// In the order of ElementInfo's indexes.
const Offered OfferedTypes[] = {
    {708, "Anzeige", "Display"}, {713, "Anzeige 2", "Display2"}, {710, "Auswahl", "Selector"},
    {707, "Bargraf", "Bargraph"}, {712, "Bild", "Picture"},      {709, "Editor", "Editor"},
    {711, "Form", "Form"},        {706, "Schalter", "Switch"},   {714, "Sprache", "Language"},
    {705, "Taster", "Button"},    {703, "Text", "Text"},
};

// Every pair of the translation table.
const char *const Pairs[][2] = {
    {"Anzeige", "Display"},
    {"Anzeige 2", "Display2"},
    {"Auswahl", "Selector"},
    {"Bargraf", "Bargraph"},
    {"Bild", "Picture"},
    {"Editor", "Editor"},
    {"Form", "Form"},
    {"Schalter", "Switch"},
    {"Sprache", "Language"},
    {"Taster", "Button"},
    {"Text", "Text"},
    {"0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3", "0=---;1=Level 1;2=Level 2;3=Level 3"},
    {"1=horizontal;2=vertikal", "1=horizontal;2=vertical"},
    {"1=linksbündig;2=zentriert;3=rechtsbündig", "1=left align;2=centered;3=right align"},
    {"1=Rechteck;2=Abgerundetes Rechteck;3=Ellipse", "1=Rectangle;2=Rounded Rectangle;3=Ellipse"},
    {"1=Wert 1;2=Wert 2", "1=value 1;2=value 2"},
    {"aus", "off"},
    {"Ausgänge", "Outputs"},
    {"Ausrichtung", "Alignment"},
    {"Aussehen", "Appearance"},
    {"Bild 1", "Picture 1"},
    {"Bild 2", "Picture 2"},
    {"Bildschirm", "Screen"},
    {"Blockiert", "Blocked"},
    {"Daten", "Data"},
    {"ein", "on"},
    {"Eingänge", "Inputs"},
    {"Farbe", "Color"},
    {"Font", "Font"},
    {"Hintergrund", "Background"},
    {"Liste", "List"},
    {"Maximum", "Maximum"},
    {"Minimum", "Minimum"},
    {"Rahmen", "Frame"},
    {"Startmarkierung", "Start marker"},
    {"Startwert", "Start value"},
    {"Textvariable", "Text variable"},
    {"Unsichtbar", "Invisible"},
    {"Variable", "Variable"},
    {"Wert", "Value"},
    {"Zugangskontrolle", "Access control"},
    {"Zustand 1", "State 1"},
    {"Zustand 2", "State 2"},
    {"Zustand", "State"},
};

// The debug lines written while `run` runs.
template <class Run>
QStringList messagesOf(Run run)
{
    // The log has to exist before run starts and be read before it goes out of scope. A QCOMPARE
    // that fails inside run returns from the lambda alone, so the lines are still collected and
    // compared afterwards.
    ZebTest::MessageLog log;
    run();
    return log.messages();
}

// ElementInfo through the plug-in into a buffer full of 'X'.
struct Info
{
    int result = 0;
    // A start value that no offered type has: a call that leaves the type alone shows up as 12345,
    // while a rejected index must turn it into 0.
    int type = 12345;
    wchar_t name[80];
};

// The fill has to come before the call. With zeros in the buffer, a name without its end, or
// characters the library did not clear, would look right.
Info elementInfo(int index)
{
    Info info;
    std::fill(std::begin(info.name), std::end(info.name), L'X');
    info.result = ElementHost::library().elementInfo(index, &info.type, info.name);
    return info;
}

// A failing QCOMPARE leaves just this helper; the test that called it is marked as failed but runs
// on.
void setLanguage(const wchar_t *language)
{
    QCOMPARE(ElementHost::library().setLanguage(language), 0);
}

} // namespace

class TestElementLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const ElementHost::Library &library = ElementHost::library();
        // When this fails, Qt Test runs none of the test functions, so the tests below call the
        // four entries without asking for null again.
        QVERIFY(library.createElement && library.elementCount && library.elementInfo && library.setLanguage);
    }

    // Runs after each test function and data row, also after a failed one. offeredTypes changes
    // the language through the plug-in's entry, translationTable by a direct call, so both are set
    // back; otherwise one test's English would reach the next.
    void cleanup()
    {
        setLanguage(L"DE");
        setTranslationLanguage(L"DE");
    }

    void exportsOnlyItsEntries()
    {
        // QCOMPARE on lists also compares the order, so the expected names stand in ASCII order,
        // with the underscore after the capitals. The two mangled names are the complete and the
        // base object constructor of ElementsBasic; one constructor in the source gives both under
        // the Itanium C++ ABI.
        QStringList names = ZebTest::definedExports(ElementHost::libraryPath());
        // Linkers may add these section marks to a shared library by themselves, so they are taken
        // out before the comparison.
        for (const char *linker : {"__bss_start", "_edata", "_end"})
            names.removeAll(QLatin1String(linker));
        QCOMPARE(names, (QStringList{"CreateElement", "ElementCount", "ElementInfo", "SetLanguage",
                                     "_ZN13ElementsBasicC1Ev", "_ZN13ElementsBasicC2Ev"}));
    }

    void plainCCaller()
    {
        int exitCode = 0;
        // The script answers each command with one line, nine in all. The first info:3 comes
        // before any language command and must already be German. After language:en the same index
        // gives Bargraph, after language:DE Bargraf again.
        const QString output = ZebTest::peerOutput(
            ZebTest::systemPython(),
            {QStringLiteral(ZEB_TEST_DIR "/elementlibrary_peer.py"), ElementHost::libraryPath(), "count", "info:3",
             "language:en", "info:3", "info:10", "language:DE", "info:3", "info:11", "info:-1"},
            &exitCode);
        QCOMPARE(exitCode, 0);
        // In the last two lines the indexes 11 and -1 give the result -1, type 0 and an empty
        // name, hence the blank at the end.
        QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"11", "0 707 Bargraf", "0", "0 707 Bargraph", "0 703 Text", "0", "0 707 Bargraf",
                              "-1 0 ", "-1 0 "}));
    }

    void offeredTypes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("english");
        // Null and every case of "DE" are German; anything else English.
        QTest::newRow("none") << QString() << false;
        QTest::newRow("DE") << "DE" << false;
        QTest::newRow("de") << "de" << false;
        QTest::newRow("dE") << "dE" << false;
        QTest::newRow("en") << "en" << true;
        QTest::newRow("fr") << "fr" << true;
        // An empty text is not a null QString, so offeredTypes passes it on as a real empty string
        // and expects English, unlike the row "none".
        QTest::newRow("empty") << "" << true;
        // Shows that the whole text is compared: a match on the first two letters would make this
        // German.
        QTest::newRow("DEU") << "DEU" << true;
    }

    void offeredTypes()
    {
        QFETCH(QString, language);
        QFETCH(bool, english);
        // Starts from English so that null has to switch the language back. From the German that
        // cleanup leaves, the row "none" would pass even if null were ignored.
        setLanguage(L"en");
        if (language.isNull()) {
            setLanguage(nullptr);
        } else {
            const std::wstring wide = language.toStdWString();
            setLanguage(wide.c_str());
        }
        QCOMPARE(ElementHost::library().elementCount(), 11);
        for (int index = 0; index < 11; ++index) {
            const Offered &expected = OfferedTypes[index];
            const Info info = elementInfo(index);
            const QString name = QString::fromUtf8(english ? expected.english : expected.german);
            const QByteArray where = QByteArray::number(index);
            QVERIFY2(info.result == 0, where);
            QVERIFY2(info.type == expected.type, where);
            QCOMPARE(QString::fromWCharArray(info.name), name);
            // The name ends in the cleared characters.
            for (int c = name.size(); c < 32; ++c)
                QVERIFY2(info.name[c] == L'\0', where);
        }
    }

    void indexesOutsideTheList()
    {
        // 11 is the first index past the list; INT_MIN and INT_MAX catch index arithmetic that
        // overflows. A rejected index still writes its outputs: type 0 and an empty name.
        for (int index : {11, 12, -1, INT_MIN, INT_MAX}) {
            const Info info = elementInfo(index);
            QCOMPARE(info.result, -1);
            QCOMPARE(info.type, 0);
            QCOMPARE(info.name[0], L'\0');
        }
        // Null pointers are not written to.
        QCOMPARE(ElementHost::library().elementInfo(3, nullptr, nullptr), 0);
        QCOMPARE(ElementHost::library().elementInfo(11, nullptr, nullptr), -1);
    }

    void createElement()
    {
        ElementHost::CreateElementFunction create = ElementHost::library().createElement;
        // 700 and 715 lie outside the offered 703 to 714. 703 + 65536 is 66239, whose low 16 bits
        // are 703 again, so a type cut to 16 bits would wrongly find an element.
        for (int type : {0, -1, 700, 715, 703 + 65536, INT_MIN})
            QVERIFY2(!create(type), qPrintable(QString::number(type)));
        // Each call makes an element of its own, not yet attached.
        IHmiElement *first = create(703);
        IHmiElement *second = create(703);
        QVERIFY(first && second && first != second);
        int type = -1;
        wchar_t name[80];
        std::fill(std::begin(name), std::end(name), L'X');
        // The cast is unchecked and holds because the library's elements derive from HmiElement;
        // status and info are called through that class.
        auto *element = static_cast<HmiElement *>(first);
        QCOMPARE(element->status(), 1);
        QCOMPARE(element->info(&type, name), 0);
        // The element's own info answers 701 and "Rechteck", not the 703 and "Text" that
        // ElementInfo lists for the type it was made with.
        QCOMPARE(type, 701);
        QCOMPARE(QString::fromWCharArray(name), QStringLiteral("Rechteck"));
        // "Rechteck" fills the characters 0 to 7 and its end is character 8, so 9 must be
        // untouched: info writes no more than the name, whereas ElementInfo clears on to 32.
        QCOMPARE(name[9], L'X');
        QCOMPARE(element->info(nullptr, nullptr), 0);
        // Without an attached list there is nothing to build or show.
        first->buildProperties();
        first->update();
        // draw must return a valid pointer even here; it is the picture behind it that is null.
        QVERIFY(first->draw() && first->draw()->isNull());
        first->release();
        second->release();
    }

    void translationTable()
    {
        // German: every text as it is, silently.
        QStringList lines = messagesOf([] {
            for (const auto &pair : Pairs)
                QCOMPARE(translateText(pair[0]), QString::fromUtf8(pair[0]));
            // Not in the table, yet silent: in German a missing text is not reported. The same
            // text is named below once the language is English.
            QCOMPARE(translateText("Zugangskontr. V2"), QStringLiteral("Zugangskontr. V2"));
        });
        QCOMPARE(lines, QStringList());

        setTranslationLanguage(L"en");
        lines = messagesOf([] {
            for (const auto &pair : Pairs)
                QCOMPARE(translateText(pair[0]), QString::fromUtf8(pair[1]));
        });
        QCOMPARE(lines, QStringList());

        // A text the table lacks stays German and is named at every call;
        // an English text is no German source text.
        lines = messagesOf([] {
            // Called twice on purpose: the two equal lines expected below show that a missing text
            // is not remembered as already reported.
            QCOMPARE(translateText("Zugangskontr. V2"), QStringLiteral("Zugangskontr. V2"));
            QCOMPARE(translateText("Zugangskontr. V2"), QStringLiteral("Zugangskontr. V2"));
            QCOMPARE(translateText("Outputs"), QStringLiteral("Outputs"));
            QCOMPARE(translateText(""), QString());
        });
        QCOMPARE(lines, (QStringList{"### txr \"Zugangskontr. V2\"", "### txr \"Zugangskontr. V2\"",
                                     "### txr \"Outputs\"", "### txr \"\""}));

        // Mixed case again counts as German. "Ausgänge" is in the table, so it would come back as
        // "Outputs" if the language were still English.
        setTranslationLanguage(L"De");
        lines = messagesOf([] { QCOMPARE(translateText("Ausgänge"), QStringLiteral("Ausgänge")); });
        QCOMPARE(lines, QStringList());
    }
};

ZEB_TEST_CLASS(TestElementLibrary)

#include "tst_elementlibrary.moc"
