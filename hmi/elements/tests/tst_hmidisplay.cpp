// The display and four-state display elements as the project model drives
// them (the element host): their items in both languages and their lines
// fresh, fully set and with every item missing, and the font their update
// sets. Their previews are tested with the other elements' (element
// previews) and the four-state display's picture with the picture loader.

#include "elementchecks.h"
#include "elementhost.h"
#include "elementsetups.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFont>

namespace {

using SetUp = void (*)(ElementHost &);

// Serves both as the expected value of the "font" items and, through toString(), as the expected
// "T:" line of the font, so the two expectations cannot disagree.
const QFont DefaultFont(QStringLiteral("DejaVu Sans"));

// Picks one of two captions by language, so that one item table serves both runs. Captions that
// are the same in both languages, such as "Font" and "Text", are written without it.
struct Captions
{
    bool english;
    // Both texts are read as UTF-8 because the German ones contain umlauts.
    QString operator()(const char *german, const char *translated) const
    {
        return QString::fromUtf8(english ? translated : german);
    }
};

// The two states differ in one default only: the background is white for state 1 and 160, 160, 164
// for state 2, which DisplayLines expects as a0a0a4.
QList<ElementChecks::Item> displayItems(bool english)
{
    const Captions tr{english};
    // An invalid QVariant, the expected value of the header and state rows, which carry no value
    // of their own.
    const QVariant none;
    const QString selection = QStringLiteral("{-}");
    const QString format = QStringLiteral("%.1f");
    return {
        {"headerAppearance", tr("Aussehen", "Appearance"), none},
        {"font", "Font", DefaultFont},
        {"alignment", tr("Ausrichtung", "Alignment"), 2,
         tr("1=linksbündig;2=zentriert;3=rechtsbündig", "1=left align;2=centered;3=right align")},
        {"state1", tr("Zustand 1", "State 1"), none},
        {"text1", "Text", format},
        {"textColor1", tr("Farbe", "Color"), QColor(0, 0, 0)},
        {"backColor1", tr("Hintergrund", "Background"), QColor(255, 255, 255)},
        {"frameColor1", tr("Rahmen", "Frame"), QColor(0, 0, 0)},
        {"state2", tr("Zustand 2", "State 2"), none},
        {"text2", "Text", format},
        {"textColor2", tr("Farbe", "Color"), QColor(0, 0, 0)},
        {"backColor2", tr("Hintergrund", "Background"), QColor(160, 160, 164)},
        {"frameColor2", tr("Rahmen", "Frame"), QColor(0, 0, 0)},
        {"headerInputs", tr("Eingänge", "Inputs"), none},
        {"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), selection},
        {"variable-dinp:state", tr("Zustand", "State"), selection},
        {"variable-ainp:text1", tr("Textvariable", "Text variable"), selection},
    };
}

// Unlike the two-state display, all four states share a white background, so the loop can build
// them from the number alone. The rows that follow the states have no counterpart per state.
QList<ElementChecks::Item> display2Items(bool english)
{
    const Captions tr{english};
    const QVariant none;
    const QString selection = QStringLiteral("{-}");
    const QString levels = tr("0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3", "0=---;1=Level 1;2=Level 2;3=Level 3");
    QList<ElementChecks::Item> items{
        {"headerAppearance", tr("Aussehen", "Appearance"), none},
        {"font", "Font", DefaultFont},
        {"alignment", tr("Ausrichtung", "Alignment"), 2,
         tr("1=linksbündig;2=zentriert;3=rechtsbündig", "1=left align;2=centered;3=right align")},
    };
    // States 3 and 4 are not in the library's table: German in both.
    const QStringList states{tr("Zustand 1", "State 1"), tr("Zustand 2", "State 2"), "Zustand 3", "Zustand 4"};
    // The picture's key has a colon before the number ("picture:1"), while the other keys end in
    // the bare number ("text1").
    for (int n = 1; n <= 4; ++n) {
        const QString number = QString::number(n);
        items << ElementChecks::Item{"state" + number, states.at(n - 1), none}
              << ElementChecks::Item{"text" + number, "Text", QStringLiteral("%.1f")}
              << ElementChecks::Item{"textColor" + number, tr("Farbe", "Color"), QColor(0, 0, 0)}
              << ElementChecks::Item{"backColor" + number, tr("Hintergrund", "Background"), QColor(255, 255, 255)}
              << ElementChecks::Item{"frameColor" + number, tr("Rahmen", "Frame"), QColor(0, 0, 0)}
              << ElementChecks::Item{"picture:" + number, tr("Bild", "Picture"), selection};
    }
    // The caption of "level2" is a plain literal because it is German in the English run too;
    // itemsInBothLanguages expects a message for it there.
    items << ElementChecks::Item{"headerInputs", tr("Eingänge", "Inputs"), none}
          << ElementChecks::Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), selection}
          << ElementChecks::Item{"variable-dinp:locked", tr("Blockiert", "Blocked"), selection}
          << ElementChecks::Item{"variable-ainp:state", tr("Zustand", "State"), selection}
          << ElementChecks::Item{"variable-ainp:text1", tr("Textvariable", "Text variable"), selection}
          << ElementChecks::Item{"headerOutput", tr("Ausgänge", "Outputs"), none}
          << ElementChecks::Item{"variable-dout:outputState", tr("Zustand", "State"), selection}
          << ElementChecks::Item{"screen:", tr("Bildschirm", "Screen"), selection}
          << ElementChecks::Item{"level", tr("Zugangskontrolle", "Access control"), 0, levels}
          << ElementChecks::Item{"level2", "Zugangskontr. V2", 0, levels};
    return items;
}

// Seventeen lines: x, y, width and height, then font and alignment, four lines for each of the two
// states and three empty links. A text line ends in a tab and the item's key. Colours are alpha,
// red, green, blue in hex, so 160, 160, 164 gives #ffa0a0a4. It must stay below DefaultFont, as
// constants of one source file are initialised in the order of their definition.
const QStringList DisplayLines{
    "S:0",         "S:0",         "S:64",        "S:32",          "T:" + DefaultFont.toString(), "S:2",
    "T:%.1f\ttext1", "C:#ff000000", "C:#ffffffff", "C:#ff000000", "T:%.1f\ttext2", "C:#ff000000",
    "C:#ffa0a0a4", "C:#ff000000", "V:",          "V:",          "V:"};

// Six leading lines, five for each of the four states, the two access levels, five variable links
// and the screen link: 6 + 20 + 2 + 5 + 1 = 34.
QStringList display2Lines()
{
    QStringList lines{"S:0", "S:0", "S:64", "S:32", "T:" + DefaultFont.toString(), "S:2"};
    // arg() replaces only a percent sign followed by a digit, so "%.1f" stays as it is and n = 2
    // gives "T:%.1f", a tab and "text2".
    for (int n = 1; n <= 4; ++n)
        lines << QStringLiteral("T:%.1f\ttext%1").arg(n) << "C:#ff000000" << "C:#ffffffff" << "C:#ff000000" << "P:";
    lines << "S:0" << "S:0" << "V:" << "V:" << "V:" << "V:" << "V:" << "H:";
    return lines;
}

} // namespace

// Lets the set-up function pointer be a column of the test data. The macro has to stand outside
// any namespace, hence its place below the anonymous one.
Q_DECLARE_METATYPE(SetUp)

class TestHmiDisplay : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs no test function once this one fails, so the others may rely on createElement
    // being there.
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    // The language belongs to the library object that all tests share. Qt Test calls this after
    // each data row, also after a failed one, so an English row leaves nothing behind for the
    // next.
    void cleanup()
    {
        ElementHost::library().setLanguage(L"DE");
    }

    // Only the English four-state rows expect messages: one for each caption that stays German, in
    // the order of the items.
    void itemsInBothLanguages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("708 German") << 708 << false << QStringList();
        QTest::newRow("708 English") << 708 << true << QStringList();
        QTest::newRow("713 German") << 713 << false << QStringList();
        QTest::newRow("713 English") << 713 << true
                                     << QStringList{"### txr \"Zustand 3\"", "### txr \"Zustand 4\"",
                                                    "### txr \"Zugangskontr. V2\""};
    }

    // The language is set and the log opened before the host is made, because the captions'
    // messages are expected to be there as soon as it is constructed.
    void itemsInBothLanguages()
    {
        QFETCH(int, type);
        QFETCH(bool, english);
        QFETCH(QStringList, messages);
        ElementHost::library().setLanguage(english ? L"en" : L"de");
        ZebTest::MessageLog log;
        ElementHost host(type);
        QVERIFY(host.element());
        QCOMPARE(log.messages(), messages);
        const QString differs = ElementChecks::itemsDiffer(
            host.properties(), type == 708 ? displayItems(english) : display2Items(english));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The setup travels as an int and is cast back to ElementHost::Setup in lines(). The null
    // pointer gets the type SetUp through a named constant, since the type of each streamed value
    // has to match its column.
    void lines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("setup");
        QTest::addColumn<SetUp>("setUp");
        QTest::addColumn<QStringList>("lines");
        const int built = ElementHost::Built;
        const int attached = ElementHost::AttachedOnly;
        const QString font = "T:" + QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold).toString();
        const SetUp fresh = nullptr;

        QTest::newRow("708 fresh") << 708 << built << fresh << DisplayLines;
        // The colours follow the pattern of the four-state loop below: for state 1 the blue 40 is
        // 28 and 210 is d2, and the green 10 is 0a; for state 2 they are 50, dc and 14.
        QTest::newRow("708 fully set") << 708 << built << &ElementSetUps::display
                                       << QStringList{"S:12",
                                                      "S:30",
                                                      "S:100",
                                                      "S:40",
                                                      font,
                                                      "S:3",
                                                      "T:%.2f bar\ttext1",
                                                      "C:#ff000028",
                                                      "C:#ffffffd2",
                                                      "C:#80c80a00",
                                                      "T:Alarm %.0f\ttext2",
                                                      "C:#ff000050",
                                                      "C:#ffffffdc",
                                                      "C:#80c81400",
                                                      "V:{5d0c};Hide;2",
                                                      "V:{5d0c};Alarm;5",
                                                      "V:{5d0c};Pressure;6"};
        // The expectation is derived from the fresh lines, so a change to DisplayLines carries
        // over to this row.
        QTest::newRow("708 every item missing") << 708 << attached << fresh
                                                << ElementChecks::allMissing(DisplayLines);

        QTest::newRow("713 fresh") << 713 << built << fresh << display2Lines();
        QStringList set{"S:12", "S:30", "S:100", "S:40", font, "S:1"};
        // arg() fills every %1 at once: n = 2 gives "T:S2 %.2f", a tab and "text2". The green part
        // needs the zero as fill character, because 10 is the single digit a in hex and would
        // otherwise be padded with a space. The "00" is joined to that same string, as + binds
        // tighter than <<.
        for (int n = 1; n <= 4; ++n) {
            set << QStringLiteral("T:S%1 %.%1f\ttext%1").arg(n) << QStringLiteral("C:#ff0000%1").arg(40 * n, 2, 16)
                << QStringLiteral("C:#ffffff%1").arg(200 + 10 * n, 2, 16)
                << QStringLiteral("C:#80c8%1").arg(10 * n, 2, 16, QLatin1Char('0')) + "00"
                << QStringLiteral("P:{pic-%1}").arg(n);
        }
        // The access levels come before the links, as the control's rows.
        set << "S:1"
            << "S:2"
            << "V:{5d0c};Hide;2"
            << "V:{5d0c};Lock;3"
            << "V:{5d0c};Level;7"
            << "V:{5d0c};Pressure;6"
            << "V:{5d0c};Out;4"
            << "H:{screen-2}";
        QTest::newRow("713 fully set") << 713 << built << &ElementSetUps::display2 << set;
        QTest::newRow("713 every item missing") << 713 << attached << fresh
                                                << ElementChecks::allMissing(display2Lines());
    }

    // The log is opened before the host is made, so a message from construction, set-up or
    // compiling fails the row.
    void lines()
    {
        QFETCH(int, type);
        QFETCH(int, setup);
        QFETCH(SetUp, setUp);
        QFETCH(QStringList, lines);
        ZebTest::MessageLog log;
        ElementHost host(type, ElementHost::Setup(setup));
        // Null for the fresh rows and for those with every item missing, which compile the element
        // as the host made it.
        if (setUp)
            setUp(host);
        QCOMPARE(host.compile(), lines);
        QCOMPARE(log.messages(), QStringList());
    }

    void freshLineKinds()
    {
        // The four-state display: four "P:", five "V:", one "H:", all with
        // nothing after the prefix, and both levels 0 on lines 27 and 28,
        // which an x and y of 0 must not stand in for.
        ElementHost host(713);
        host.set("x", 5);
        host.set("y", 6);
        const QStringList lines = host.compile();
        QCOMPARE(lines.size(), 34);
        // count() compares whole strings, so a line with anything after its prefix would not be
        // counted.
        QCOMPARE(lines.count("P:"), 4);
        QCOMPARE(lines.count("V:"), 5);
        QCOMPARE(lines.count("H:"), 1);
        QCOMPARE(lines.mid(26, 2), (QStringList{"S:0", "S:0"}));
        QCOMPARE(lines.mid(0, 2), (QStringList{"S:5", "S:6"}));
    }

    void fontOfUpdate_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("708") << 708;
        QTest::newRow("713") << 713;
    }

    // Each preview is compared with an earlier one of the same host, so no golden image is needed
    // and the order of the steps matters: `updated` has to be drawn after the description is
    // emptied and before "textSize" is added.
    void fontOfUpdate()
    {
        QFETCH(int, type);
        // The font description is drawn whatever update set: the same
        // preview as a text element's font at its default.
        ElementHost host(type);
        host.set("text1", QStringLiteral("Ag 12,3"));
        const QImage described = host.draw();
        // Without a description that reads, the font update sets shows:
        // "Courier New" (fontconfig's stand-in) at the default size,
        // untouched by the missing "textSize" and without a warning.
        ZebTest::MessageLog log;
        host.set("font", QString());
        const QImage updated = host.draw();
        QCOMPARE(log.messages(), QStringList());
        QVERIFY(updated != described);
        // A "textSize" item would set the size.
        host.properties().append("textSize", "Size", 20, "");
        // The item's 20 has to differ visibly from the default size, or this check could not tell
        // whether the item is read.
        QVERIFY(host.draw() != updated);
        // Zero and negative sizes count as no size: the preview has to equal the one drawn before
        // the item existed.
        host.set("textSize", 0);
        QCOMPARE(host.draw(), updated);
        host.set("textSize", -4);
        QCOMPARE(host.draw(), updated);
        // The same log covers all the draws since the description was emptied, so the unusable
        // sizes have to pass without a message too.
        QCOMPARE(log.messages(), QStringList());
    }
};

ZEB_TEST_CLASS(TestHmiDisplay)

#include "tst_hmidisplay.moc"
