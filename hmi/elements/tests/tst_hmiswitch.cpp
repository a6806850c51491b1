// The switch element as the project model drives it (the element host): its
// items in both languages and its lines fresh, fully set and with every item
// missing. Its preview is tested with the other elements' (element
// previews) and its picture with the picture loader.

#include "elementchecks.h"
#include "elementhost.h"
#include "elementsetups.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFont>

namespace {

// Checks the switch element, number 706, against expectations written out by hand: items() for
// what it offers and freshLines() for what it compiles to, both built for one language. The data
// methods hand these tables to the tests row by row. The language belongs to the loaded library
// and not to a host, so it outlives a test; it has to be chosen before the ElementHost is made,
// and cleanup() returns it to German. The tests open their MessageLog before the host, so that
// messages from making the element are counted too.
const QFont DefaultFont(QStringLiteral("DejaVu Sans"));

// Expected key, label and default of the items. The five entries with an invalid default (none)
// are headings: they carry no value and have no line in freshLines(). A changed default has to be
// changed in both functions.
QList<ElementChecks::Item> items(bool english)
{
    // The literals are read as UTF-8, which the umlauts in "Eingänge" and "Ausgänge" need.
    const auto tr = [english](const char *german, const char *translated) {
        return QString::fromUtf8(english ? translated : german);
    };
    const QVariant none;
    const QString selection = QStringLiteral("{-}");
    return {
        {"headerAppearance", tr("Aussehen", "Appearance"), none},
        {"font", "Font", DefaultFont},
        {"state1", tr("Zustand 1", "State 1"), none},
        {"text1", "Text", tr("aus", "off")},
        {"textColor1", tr("Farbe", "Color"), QColor(0, 0, 0)},
        {"backColor1", tr("Hintergrund", "Background"), QColor(255, 255, 255)},
        {"frameColor1", tr("Rahmen", "Frame"), QColor(0, 0, 0)},
        {"picture:1", tr("Bild", "Picture"), selection},
        {"state2", tr("Zustand 2", "State 2"), none},
        {"text2", "Text", tr("ein", "on")},
        {"textColor2", tr("Farbe", "Color"), QColor(0, 0, 0)},
        {"backColor2", tr("Hintergrund", "Background"), QColor(160, 160, 164)},
        {"frameColor2", tr("Rahmen", "Frame"), QColor(0, 0, 0)},
        {"picture:2", tr("Bild", "Picture"), selection},
        {"headerInputs", tr("Eingänge", "Inputs"), none},
        {"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), selection},
        {"variable-dinp:locked", tr("Blockiert", "Blocked"), selection},
        {"headerOutput", tr("Ausgänge", "Outputs"), none},
        {"variable-dout:outputState", tr("Zustand", "State"), selection},
        // Not in the library's table: German in both.
        {"level2", "Zugangskontr. V2", 0,
         tr("0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3", "0=---;1=Level 1;2=Level 2;3=Level 3")},
    };
}

// Nineteen lines, compared by position: four that have no entry in items(), then one for each of
// the fifteen items with a value, in the order of items(). Colours become alpha, red, green, blue
// in hex, so the second background, 160, 160, 164, reads #ffa0a0a4.
QStringList freshLines(bool english)
{
    return {"S:0",
            "S:0",
            "S:64",
            "S:32",
            "T:" + DefaultFont.toString(),
            english ? "T:off\ttext1" : "T:aus\ttext1",
            "C:#ff000000",
            "C:#ffffffff",
            "C:#ff000000",
            "P:",
            english ? "T:on\ttext2" : "T:ein\ttext2",
            "C:#ff000000",
            "C:#ffa0a0a4",
            "C:#ff000000",
            "P:",
            "V:",
            "V:",
            "V:",
            "S:0"};
}

} // namespace

class TestHmiSwitch : public QObject
{
    Q_OBJECT

private slots:
    // When this check fails, Qt Test runs none of the other tests, so they can rely on the library
    // being there.
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    // Runs after each data row as well, so the English row cannot leave its language to the tests
    // that follow.
    void cleanup()
    {
        ElementHost::library().setLanguage(L"DE");
    }

    void itemsInBothLanguages_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("German") << false << QStringList();
        // Making the element in English logs one message, for the label without a translation; the
        // German row expects silence.
        QTest::newRow("English") << true << QStringList{"### txr \"Zugangskontr. V2\""};
    }

    void itemsInBothLanguages()
    {
        QFETCH(bool, english);
        QFETCH(QStringList, messages);
        ElementHost::library().setLanguage(english ? L"en" : L"de");
        // Has to come after the language is set and before the host is made, since the expected
        // message appears while the element is being built.
        ZebTest::MessageLog log;
        ElementHost host(706);
        QVERIFY(host.element());
        QCOMPARE(log.messages(), messages);
        const QString differs = ElementChecks::itemsDiffer(host.properties(), items(english));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // The default texts are those of the language chosen when the
        // element was made.
        ElementHost::library().setLanguage(english ? L"de" : L"en");
        QCOMPARE(host.compile(), freshLines(english));
    }

    void lines_data()
    {
        // The setup travels as a plain int, which Qt Test can hold without a metatype declaration;
        // lines() casts it back to ElementHost::Setup.
        QTest::addColumn<int>("setup");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QStringList>("lines");
        const int built = ElementHost::Built;
        QTest::newRow("fresh") << built << false << freshLines(false);
        const QFont font(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true);
        // These values mirror what ElementSetUps::switchElement() sets, so the two change
        // together. The half-transparent frame #80c80a00 is alpha 128, red 200, green 10, blue 0.
        // The line break in "Pumpe\\nein" stays a backslash and an n in the line.
        QTest::newRow("fully set") << built << true
                                   << QStringList{"S:12",
                                                  "S:30",
                                                  "S:100",
                                                  "S:40",
                                                  "T:" + font.toString(),
                                                  "T:Pumpe aus\ttext1",
                                                  "C:#ff000028",
                                                  "C:#ffffffd2",
                                                  "C:#80c80a00",
                                                  "P:{pic-off}",
                                                  "T:Pumpe\\nein\ttext2",
                                                  "C:#ff000050",
                                                  "C:#ffffffdc",
                                                  "C:#80c81400",
                                                  "P:{pic-on}",
                                                  "V:{5d0c};Hide;2",
                                                  "V:{5d0c};Lock;3",
                                                  "V:{5d0c};Out;4",
                                                  "S:1"};
        // Derived from freshLines(), so a line added there changes this row as well.
        QTest::newRow("every item missing")
            << int(ElementHost::AttachedOnly) << false << ElementChecks::allMissing(freshLines(false));
    }

    // Chooses no language itself: the German texts of the "fresh" row rely on the language that
    // cleanup() leaves behind.
    void lines()
    {
        QFETCH(int, setup);
        QFETCH(bool, set);
        QFETCH(QStringList, lines);
        ZebTest::MessageLog log;
        ElementHost host(706, ElementHost::Setup(setup));
        if (set)
            ElementSetUps::switchElement(host);
        QCOMPARE(host.compile(), lines);
        QCOMPARE(log.messages(), QStringList());
    }
};

ZEB_TEST_CLASS(TestHmiSwitch)

#include "tst_hmiswitch.moc"
