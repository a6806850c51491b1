// The text, button, switch, display and four-state display as the project
// model drives them (the element host): their items in both languages,
// their lines fresh, fully set and with every item missing, and the font a
// display's update sets. The previews of the button, switch and displays
// are tested together (element previews), their pictures with the picture
// loader, the text's preview with the text element.

#include "elementchecks.h"
#include "elementhost.h"
#include "elementsetups.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFont>

namespace {

using SetUp = void (*)(ElementHost &);
using ElementChecks::Item;

// Serves twice: as the expected value of the "font" item and, through toString(), as the font line
// of a fresh element.
const QFont DefaultFont(QStringLiteral("DejaVu Sans"));
// An invalid QVariant, the value expected of the header and state items, which only carry a
// caption.
const QVariant None;
// The value a link, picture or screen item shows before a choice is made. It does not get into the
// lines, since these are written from the aux value: a fresh link compiles to a bare "V:".
const QString Selection = QStringLiteral("{-}");

// A caption in the language chosen.
struct Captions
{
    bool english;
    QString operator()(const char *german, const char *translated) const
    {
        // The captions contain umlauts, as in "Eingänge", so the bytes are read as UTF-8.
        return QString::fromUtf8(english ? translated : german);
    }
    QString levels() const
    {
        // In the "number=text" form of Item::choices. The numbers are the same in both languages,
        // so the language affects what is offered and not what is stored.
        return (*this)("0=---;1=Ebene 1;2=Ebene 2;3=Ebene 3", "0=---;1=Level 1;2=Level 2;3=Level 3");
    }
    QString alignments() const
    {
        return (*this)("1=linksbündig;2=zentriert;3=rechtsbündig", "1=left align;2=centered;3=right align");
    }
};

// The colour items of look n and, with `picture`, its picture item.
QList<Item> look(const Captions &tr, int n, const QColor &back, bool picture)
{
    // Keys end in the look's number, so n = 2 gives "textColor2" up to "picture:2". Text and frame
    // are black in each look; the background is the caller's, as it differs between looks and
    // types.
    const QString number = QString::number(n);
    QList<Item> items{{"textColor" + number, tr("Farbe", "Color"), QColor(0, 0, 0)},
                      {"backColor" + number, tr("Hintergrund", "Background"), back},
                      {"frameColor" + number, tr("Rahmen", "Frame"), QColor(0, 0, 0)}};
    if (picture)
        items << Item{"picture:" + number, tr("Bild", "Picture"), Selection};
    return items;
}

const QColor White(255, 255, 255);
const QColor Grey(160, 160, 164);

// The items expected behind the host's five, in the order of the list, because itemsDiffer
// compares by position. Type 703 gives the two common items and seven of its own: nine, or 14 with
// the host's. A type without a case gets the two common ones only.
QList<Item> items(int type, bool english)
{
    const Captions tr{english};
    QList<Item> items{{"headerAppearance", tr("Aussehen", "Appearance"), None}, {"font", "Font", DefaultFont}};
    switch (type) {
    case 703:
        // Default 2 is the centred choice. Background and frame start with alpha 0, unlike those
        // of the other types here, whose looks are opaque.
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"text1", "Text", QStringLiteral("Text")}
              << Item{"textColor1", tr("Farbe", "Color"), QColor(0, 0, 0)}
              << Item{"backColor1", tr("Hintergrund", "Background"), QColor(0, 0, 0, 0)}
              << Item{"frameColor1", tr("Rahmen", "Frame"), QColor(0, 0, 0, 0)}
              << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection};
        break;
    case 705:
        // The button has one text for both states, so it stands ahead of "state1" and its key has
        // no number.
        items << Item{"text", "Text", QStringLiteral("Text")} << Item{"state1", tr("Zustand 1", "State 1"), None}
              << look(tr, 1, White, true) << Item{"state2", tr("Zustand 2", "State 2"), None}
              << look(tr, 2, Grey, true) << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection}
              << Item{"variable-dinp:locked", tr("Blockiert", "Blocked"), Selection}
              << Item{"headerOutput", tr("Ausgänge", "Outputs"), None}
              << Item{"variable-dout:outputState", tr("Zustand", "State"), Selection}
              << Item{"screen:", tr("Bildschirm", "Screen"), Selection}
              << Item{"level", tr("Zugangskontrolle", "Access control"), 0, tr.levels()}
              // Not in the library's table: German in both.
              << Item{"level2", "Zugangskontr. V2", 0, tr.levels()};
        break;
    case 706:
        // The only default texts that depend on the language; freshLines needs its `english`
        // parameter for them.
        items << Item{"state1", tr("Zustand 1", "State 1"), None} << Item{"text1", "Text", tr("aus", "off")}
              << look(tr, 1, White, true) << Item{"state2", tr("Zustand 2", "State 2"), None}
              << Item{"text2", "Text", tr("ein", "on")} << look(tr, 2, Grey, true)
              << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection}
              << Item{"variable-dinp:locked", tr("Blockiert", "Blocked"), Selection}
              << Item{"headerOutput", tr("Ausgänge", "Outputs"), None}
              << Item{"variable-dout:outputState", tr("Zustand", "State"), Selection}
              << Item{"level2", "Zugangskontr. V2", 0, tr.levels()};
        break;
    case 708:
        // No picture items here: look() is called with false, so each state has a header, a text
        // and three colours.
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"state1", tr("Zustand 1", "State 1"), None} << Item{"text1", "Text", QStringLiteral("%.1f")}
              << look(tr, 1, White, false) << Item{"state2", tr("Zustand 2", "State 2"), None}
              << Item{"text2", "Text", QStringLiteral("%.1f")} << look(tr, 2, Grey, false)
              << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection}
              << Item{"variable-dinp:state", tr("Zustand", "State"), Selection}
              << Item{"variable-ainp:text1", tr("Textvariable", "Text variable"), Selection};
        break;
    case 713: {
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()};
        // States 3 and 4 are not in the library's table: German in both.
        const QStringList states{tr("Zustand 1", "State 1"), tr("Zustand 2", "State 2"), "Zustand 3", "Zustand 4"};
        // Each round adds six items: header, text, three colours and the picture. All four
        // backgrounds are white, while the second look of the other two-state types is grey.
        for (int n = 1; n <= 4; ++n) {
            items << Item{"state" + QString::number(n), states.at(n - 1), None}
                  << Item{"text" + QString::number(n), "Text", QStringLiteral("%.1f")} << look(tr, n, White, true);
        }
        items << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection}
              << Item{"variable-dinp:locked", tr("Blockiert", "Blocked"), Selection}
              << Item{"variable-ainp:state", tr("Zustand", "State"), Selection}
              << Item{"variable-ainp:text1", tr("Textvariable", "Text variable"), Selection}
              << Item{"headerOutput", tr("Ausgänge", "Outputs"), None}
              << Item{"variable-dout:outputState", tr("Zustand", "State"), Selection}
              << Item{"screen:", tr("Bildschirm", "Screen"), Selection}
              << Item{"level", tr("Zugangskontrolle", "Access control"), 0, tr.levels()}
              << Item{"level2", "Zugangskontr. V2", 0, tr.levels()};
        break;
    }
    }
    return items;
}

// The captions the library's table lacks, named as they are translated.
QStringList untranslated(int type)
{
    // The messages in the order the captions are met while the items are built, each once. They
    // are expected for English only; types 703 and 708 have no such caption and give none.
    switch (type) {
    case 705:
    case 706:
        return {"### txr \"Zugangskontr. V2\""};
    case 713:
        return {"### txr \"Zustand 3\"", "### txr \"Zustand 4\"", "### txr \"Zugangskontr. V2\""};
    default:
        return {};
    }
}

const QString Black = QStringLiteral("C:#ff000000");
const QString WhiteLine = QStringLiteral("C:#ffffffff");
// The grey (160, 160, 164) in hexadecimal, behind the opaque alpha ff.
const QString GreyLine = QStringLiteral("C:#ffa0a0a4");

QStringList freshLines(int type, bool english = false)
{
    // The lines each type starts with: x, y, width and height as the host appended them, then the
    // font. Header items and state captions have no line, so the lines are fewer than the items.
    QStringList lines{"S:0", "S:0", "S:64", "S:32", "T:" + DefaultFont.toString()};
    switch (type) {
    case 703:
        // With the alignment, the text, three colours and the link, type 703 comes to 11 lines.
        lines << "S:2"
              << "T:Text\ttext1" << Black << "C:#00000000"
              << "C:#00000000"
              << "V:";
        break;
    case 705:
        lines << "T:Text\ttext" << Black << WhiteLine << Black << "P:" << Black << GreyLine << Black << "P:"
              << "S:0"
              << "V:"
              << "V:"
              << "V:"
              << "H:"
              << "S:0";
        break;
    case 706:
        // The texts stand at the head of their state here. The switch has no "level" item, so the
        // one "S:0" at the end is "level2".
        lines << (english ? "T:off\ttext1" : "T:aus\ttext1") << Black << WhiteLine << Black << "P:"
              << (english ? "T:on\ttext2" : "T:ein\ttext2") << Black << GreyLine << Black << "P:"
              << "V:"
              << "V:"
              << "V:"
              << "S:0";
        break;
    case 708:
        // The three links are the hide input, the state input and the text variable, in this
        // order.
        lines << "S:2"
              << "T:%.1f\ttext1" << Black << WhiteLine << Black << "T:%.1f\ttext2" << Black << GreyLine << Black
              << "V:"
              << "V:"
              << "V:";
        break;
    case 713:
        lines << "S:2";
        // Five lines a round. arg() fills in the "%1" after "text" only, as "%.1f" is no place
        // marker to it: n = 2 gives "T:%.1f\ttext2".
        for (int n = 1; n <= 4; ++n)
            lines << QStringLiteral("T:%.1f\ttext%1").arg(n) << Black << WhiteLine << Black << "P:";
        // Both access levels, although their items stand at the end of the property list: the
        // order of the lines is not that of the items.
        lines << "S:0"
              << "S:0"
              << "V:"
              << "V:"
              << "V:"
              << "V:"
              << "V:"
              << "H:";
        break;
    }
    return lines;
}

// The colour lines of look n as ElementSetUps sets them.
QStringList setLook(int n)
{
    // For n = 1: 40 is 28, 210 is d2 and 10 is 0a, which gives "C:#ff000028", "C:#ffffffd2" and
    // "C:#80c80a00". Only the last needs the fill character, as 10 has a single hexadecimal digit.
    // Its "00" is added after arg(), because "%100" would be read as place marker 10 followed by a
    // 0.
    return {QStringLiteral("C:#ff0000%1").arg(40 * n, 2, 16), QStringLiteral("C:#ffffff%1").arg(200 + 10 * n, 2, 16),
            QStringLiteral("C:#80c8%1").arg(10 * n, 2, 16, QLatin1Char('0')) + "00"};
}

} // namespace

// Lets addColumn and QFETCH carry the function pointer. The macro has to stand outside any
// namespace, hence behind the anonymous one.
Q_DECLARE_METATYPE(SetUp)

class TestElementItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs none of the test functions once this fails, so they need not check for a
        // library that did not load.
        QVERIFY(ElementHost::library().createElement);
    }

    void cleanup()
    {
        // The language belongs to the library and outlasts the element. Qt Test calls this after
        // each data row, a failed one included, so the next row starts in German; the expected
        // lines in lines_data() count on that.
        ElementHost::library().setLanguage(L"DE");
    }

    void itemsInBothLanguages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("english");
        // Two rows for each of five types, ten in all; addRow formats the name as printf does.
        for (int type : {703, 705, 706, 708, 713}) {
            QTest::addRow("%d German", type) << type << false;
            QTest::addRow("%d English", type) << type << true;
        }
    }

    void itemsInBothLanguages()
    {
        QFETCH(int, type);
        QFETCH(bool, english);
        // Has to come before the host is made, because its constructor builds the items and their
        // captions.
        ElementHost::library().setLanguage(english ? L"en" : L"de");
        // Made before the host, so that messages from building the items are caught.
        ZebTest::MessageLog log;
        ElementHost host(type);
        QVERIFY(host.element());
        // In German no caption is reported, not even those the table lacks.
        QCOMPARE(log.messages(), english ? untranslated(type) : QStringList());
        const QString differs = ElementChecks::itemsDiffer(host.properties(), items(type, english));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // A second build appends nothing twice.
        host.element()->buildProperties();
        // For type 703 this is 5 + 9 = 14 after both builds.
        QCOMPARE(host.properties().count(), 5 + items(type, english).size());
        // Default texts are those of the language chosen when the element
        // was made.
        ElementHost::library().setLanguage(english ? L"de" : L"en");
        // The switch is the type that decides this: made in English, it still has to give
        // "T:off\ttext1" after the change to German. The other types have the same lines in both
        // languages.
        QCOMPARE(host.compile(), freshLines(type, english));
    }

    void lines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("setup");
        QTest::addColumn<SetUp>("setUp");
        QTest::addColumn<QStringList>("lines");
        // The column holds an int, so the enumerator is converted here and turned back when
        // lines() makes the host.
        const int built = ElementHost::Built;
        // A null pointer of the column's own type; a bare nullptr would not match the column when
        // streamed into a row.
        const SetUp fresh = nullptr;
        for (int type : {703, 705, 706, 708, 713}) {
            QTest::addRow("%d fresh", type) << type << built << fresh << freshLines(type);
            // The expected lines are derived from the fresh ones, so count, order and kinds have
            // to stay the same without items: "S:64" becomes "S:<NULL>" and "T:aus\ttext1" becomes
            // "T:<NULL>\ttext1".
            QTest::addRow("%d every item missing", type)
                << type << int(ElementHost::AttachedOnly) << fresh << ElementChecks::allMissing(freshLines(type));
        }

        const QStringList geometry{"S:12", "S:30", "S:100", "S:40"};
        // Written by QFont itself rather than spelled out, because the form of the description
        // differs between Qt versions. Family, size and style have to match those in
        // ElementSetUps.
        const QString boldItalic = "T:" + QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true).toString();
        const QString italic = "T:" + QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true).toString();
        const QString mono = "T:" + QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold).toString();
        // The colours set as 160, 224 and (200, 0, 0, 128) come out as a0, e0 and 80c80000, alpha
        // first.
        QTest::newRow("703 fully set") << 703 << built << &ElementSetUps::text
                                       << geometry + QStringList{boldItalic, "S:3", "T:Zeile 1\\nZeile 2\ttext1",
                                                                 "C:#ff0000a0", "C:#ffffffe0", "C:#80c80000",
                                                                 "V:{5d0c};Var1;2"};
        // The button's level behind the pressed look's picture, its screen
        // behind the output, the second level last.
        QTest::newRow("705 fully set") << 705 << built << &ElementSetUps::button
                                       << geometry + QStringList{boldItalic, "T:Start\ttext"} + setLook(1)
                                              + QStringList{"P:{pic-released}"} + setLook(2)
                                              + QStringList{"P:{pic-pressed}", "S:2", "V:{5d0c};Hide;2",
                                                            "V:{5d0c};Lock;3", "V:{5d0c};Out;4", "H:{screen-7}",
                                                            "S:3"};
        // Each text comes before the colours and picture of its own state, so "text2" follows the
        // first state's picture.
        QTest::newRow("706 fully set") << 706 << built << &ElementSetUps::switchElement
                                       << geometry + QStringList{italic, "T:Pumpe aus\ttext1"} + setLook(1)
                                              + QStringList{"P:{pic-off}", "T:Pumpe\\nein\ttext2"} + setLook(2)
                                              + QStringList{"P:{pic-on}", "V:{5d0c};Hide;2", "V:{5d0c};Lock;3",
                                                            "V:{5d0c};Out;4", "S:1"};
        QTest::newRow("708 fully set") << 708 << built << &ElementSetUps::display
                                       << geometry + QStringList{mono, "S:3", "T:%.2f bar\ttext1"} + setLook(1)
                                              + QStringList{"T:Alarm %.0f\ttext2"} + setLook(2)
                                              + QStringList{"V:{5d0c};Hide;2", "V:{5d0c};Alarm;5",
                                                            "V:{5d0c};Pressure;6"};
        QStringList display2 = geometry + QStringList{mono, "S:1"};
        for (int n = 1; n <= 4; ++n)
            display2 << QStringLiteral("T:S%1 %.%1f\ttext%1").arg(n) << setLook(n) << QStringLiteral("P:{pic-%1}").arg(n);
        // The access levels come before the links, as the control's rows.
        display2 << "S:1"
                 << "S:2"
                 << "V:{5d0c};Hide;2"
                 << "V:{5d0c};Lock;3"
                 << "V:{5d0c};Level;7"
                 << "V:{5d0c};Pressure;6"
                 << "V:{5d0c};Out;4"
                 << "H:{screen-2}";
        QTest::newRow("713 fully set") << 713 << built << &ElementSetUps::display2 << display2;
    }

    void lines()
    {
        QFETCH(int, type);
        QFETCH(int, setup);
        QFETCH(SetUp, setUp);
        QFETCH(QStringList, lines);
        ZebTest::MessageLog log;
        ElementHost host(type, ElementHost::Setup(setup));
        // Null in the fresh and missing rows, which compile what the constructor left.
        if (setUp)
            setUp(host);
        QCOMPARE(host.compile(), lines);
        // Missing items are no cause for a message either; the rows with an empty list have to
        // stay silent too.
        QCOMPARE(log.messages(), QStringList());
    }

    void display2LineKinds()
    {
        // Four "P:", five "V:", one "H:", all with nothing after the prefix,
        // and both levels 0 on lines 27 and 28, which an x and y of 0 must
        // not stand in for.
        ElementHost host(713);
        host.set("x", 5);
        host.set("y", 6);
        const QStringList lines = host.compile();
        // Five common lines, the alignment, four states of five lines, two levels, five links and
        // the screen: 5 + 1 + 20 + 2 + 5 + 1 = 34.
        QCOMPARE(lines.size(), 34);
        // count() compares whole lines, so a "P:" followed by a value would not be counted.
        QCOMPARE(lines.count("P:"), 4);
        QCOMPARE(lines.count("V:"), 5);
        QCOMPARE(lines.count("H:"), 1);
        QCOMPARE(lines.mid(26, 2), (QStringList{"S:0", "S:0"}));
        QCOMPARE(lines.mid(0, 2), (QStringList{"S:5", "S:6"}));
    }

    void fontOfDisplayUpdate_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("708") << 708;
        QTest::newRow("713") << 713;
    }

    void fontOfDisplayUpdate()
    {
        QFETCH(int, type);
        // The font description is drawn whatever update set.
        ElementHost host(type);
        host.set("text1", QStringLiteral("Ag 12,3"));
        // Drawn with the default description, as the picture the later ones are compared with.
        const QImage described = host.draw();
        // Without a description that reads, the font update sets shows:
        // "Courier New" (fontconfig's stand-in) at the default size,
        // untouched by the missing "textSize" and without a warning.
        ZebTest::MessageLog log;
        host.set("font", QString());
        const QImage updated = host.draw();
        QVERIFY(updated != described);
        // A "textSize" item would set the size; 0 or less sets none.
        host.properties().append("textSize", "Size", 20, "");
        // The host has no such item of its own, so it is appended to the list directly; the draw's
        // update() then finds it.
        QVERIFY(host.draw() != updated);
        host.set("textSize", 0);
        // `updated` was drawn before the item existed. Being equal to it again means that 0 brings
        // back the default size and that the 20 of the draw before does not linger.
        QCOMPARE(host.draw(), updated);
        host.set("textSize", -4);
        QCOMPARE(host.draw(), updated);
        // Covers the four draws since the log was made, with "textSize" missing, positive, zero
        // and negative.
        QCOMPARE(log.messages(), QStringList());
    }
};

ZEB_TEST_CLASS(TestElementItems)

#include "tst_elementitems.moc"
