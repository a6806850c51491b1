// Every element type as the project model drives it (the element host):
// its items in both languages, its lines fresh, fully set and with every
// item missing, and the font a display's or editor's update sets. The
// previews are tested by kind of element, the pictures with the picture
// loader.

#include "elementchecks.h"
#include "elementhost.h"
#include "elementsetups.h"
#include "messagelog.h"
#include "zebtest.h"

#include <QFont>

namespace {

using SetUp = void (*)(ElementHost &);
using ElementChecks::Item;

const QFont DefaultFont(QStringLiteral("DejaVu Sans"));
const QVariant None;
const QString Selection = QStringLiteral("{-}");

// A caption in the language chosen.
struct Captions
{
    bool english;
    QString operator()(const char *german, const char *translated) const
    {
        return QString::fromUtf8(english ? translated : german);
    }
    QString levels() const
    {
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

// Every type the library makes.
const QList<int> Types{701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714};

// The items "picture:1" to "picture:<last>" of the legacy rectangles.
QList<Item> pictureList(const Captions &tr, int last)
{
    QList<Item> items{{"picture:1", tr("Bild 1", "Picture 1"), Selection}, {"picture:2", tr("Bild 2", "Picture 2"), Selection}};
    for (int k = 3; k <= last; ++k)
        items << Item{"picture:" + QString::number(k), "Bild " + QString::number(k), Selection};
    return items;
}

QList<Item> items(int type, bool english)
{
    const Captions tr{english};
    const Item appearance{"headerAppearance", tr("Aussehen", "Appearance"), None};
    QList<Item> items;
    if (type != 701 && type != 702)
        items << appearance;
    if (type == 703 || type == 705 || type == 706 || type == 708 || type == 713 || type == 709 || type == 710
        || type == 714)
        items << Item{"font", "Font", DefaultFont};
    const Item hidden{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection};
    const Item locked{"variable-dinp:locked", tr("Blockiert", "Blocked"), Selection};
    const Item inputs{"headerInputs", tr("Eingänge", "Inputs"), None};
    const Item outputs{"headerOutputs", tr("Ausgänge", "Outputs"), None};
    const Item level2{"level2", "Zugangskontr. V2", 0, tr.levels()};
    const Item outputState{"variable-dout:outputState", tr("Zustand", "State"), Selection};
    const Item state{"variable-dinp:state", tr("Zustand", "State"), Selection};
    const QString sizes = "8=8;9=9;10=10;11=11;12=12;13=13;14=14;15=15;16=16";
    const QString counts = "2=2;3=3;4=4;5=5;6=6;7=7;8=8";
    const QString fixedOrVariable = "1=Fixed;2=Variable";
    switch (type) {
    case 703:
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"text1", "Text", QStringLiteral("Text")}
              << Item{"textColor1", tr("Farbe", "Color"), QColor(0, 0, 0)}
              << Item{"backColor1", tr("Hintergrund", "Background"), QColor(0, 0, 0, 0)}
              << Item{"frameColor1", tr("Rahmen", "Frame"), QColor(0, 0, 0, 0)}
              << Item{"headerInputs", tr("Eingänge", "Inputs"), None}
              << Item{"variable-dinp:hidden", tr("Unsichtbar", "Invisible"), Selection};
        break;
    case 705:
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
    case 709:
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"text1", "Text", QStringLiteral("%.1f")} << look(tr, 1, White, false)
              << Item{"min", "Minimum", QStringLiteral("-9999.0")} << Item{"max", "Maximum", QStringLiteral("9999.0")}
              << inputs << hidden << locked << Item{"variable-ainp:min", "Minimum", Selection}
              << Item{"variable-ainp:max", "Maximum", Selection} << outputs
              << Item{"variable-aout:text1", "Variable", Selection} << level2;
        break;
    case 710:
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"textColor", tr("Farbe", "Color"), QColor(0, 0, 0)}
              << Item{"backColor", tr("Hintergrund", "Background"), White}
              << Item{"frameColor", tr("Rahmen", "Frame"), QColor(0, 0, 0)}
              << Item{"headerData", tr("Daten", "Data"), None}
              << Item{"list", tr("Liste", "List"), tr("1=Wert 1;2=Wert 2", "1=value 1;2=value 2")} << inputs
              << hidden << locked << outputs << Item{"variable-aout:text1", "Variable", Selection} << level2;
        break;
    case 707:
        items << Item{"orientation", tr("Ausrichtung", "Alignment"), 1,
                      tr("1=horizontal;2=vertikal", "1=horizontal;2=vertical")}
              << Item{"foreColor1", tr("Farbe", "Color"), QColor(0, 0, 0)}
              << Item{"backColor1", tr("Hintergrund", "Background"), White}
              << Item{"frameColor1", tr("Rahmen", "Frame"), QColor(0, 0, 0)}
              << Item{"zeroColor1", tr("Startmarkierung", "Start marker"), QColor(0, 0, 0)}
              << Item{"min", "Minimum", QStringLiteral("0.0")} << Item{"max", "Maximum", QStringLiteral("100.0")}
              << Item{"zero", tr("Startwert", "Start value"), QStringLiteral("0.0")} << inputs << hidden << locked
              << Item{"variable-ainp:value", tr("Wert", "Value"), Selection}
              << Item{"variable-ainp:min", "Minimum", Selection} << Item{"variable-ainp:max", "Maximum", Selection}
              << Item{"variable-ainp:zero", tr("Startwert", "Start value"), Selection} << outputs << outputState
              << level2;
        break;
    case 711:
        items << Item{"shape", "Form", 1,
                      tr("1=Rechteck;2=Abgerundetes Rechteck;3=Ellipse", "1=Rectangle;2=Rounded Rectangle;3=Ellipse")};
        for (int n = 1; n <= 2; ++n) {
            const QString number = QString::number(n);
            items << Item{"state" + number, n == 1 ? tr("Zustand 1", "State 1") : tr("Zustand 2", "State 2"), None}
                  << Item{"foreColor" + number, tr("Farbe", "Color"), White}
                  << Item{"frameColor" + number, tr("Rahmen", "Frame"), QColor(0, 0, 0)};
        }
        items << inputs << hidden << locked << state << outputs << outputState << level2;
        break;
    case 712:
        items << Item{"picture:1", tr("Bild 1", "Picture 1"), Selection}
              << Item{"picture:2", tr("Bild 2", "Picture 2"), Selection} << inputs << hidden << locked << state
              << outputs << outputState << level2;
        break;
    case 714:
        items << Item{"alignment", tr("Ausrichtung", "Alignment"), 2, tr.alignments()}
              << Item{"text1", "Text", QStringLiteral("%{LANGUAGE}")} << look(tr, 1, Grey, false) << inputs << hidden
              << locked << Item{"headerOutputsLevel2", tr("Ausgänge", "Outputs"), None} << level2;
        break;
    case 704:
        items << Item{"backColor1", tr("Farbe", "Color"), Grey} << inputs << hidden;
        break;
    case 701: {
        items << Item{"header1", "Text", None} << Item{"text", "Text", QStringLiteral("Text")}
              << Item{"textSize", "Textgröße", 10, sizes} << Item{"textColor", "Textfarbe", QColor(0, 0, 0)}
              << Item{"variable-ainp:text", tr("Textvariable", "Text variable"), Selection}
              << Item{"header2", tr("Farbe", "Color"), None}
              << Item{"colorSelect", tr("Auswahl", "Selector"), 1, fixedOrVariable}
              << Item{"backgroundColor", "Hintergrundfarbe", White}
              << Item{"variable-ainp:color", "Variable", Selection} << Item{"colorCount", "Anzahl", 2, counts};
        const QList<QColor> colors{QColor(255, 0, 0),   QColor(0, 255, 0), QColor(0, 0, 255),
                                   QColor(255, 255, 0), QColor(128, 0, 0), QColor(0, 128, 0),
                                   QColor(0, 0, 128),   QColor(128, 128, 0)};
        for (int k = 1; k <= 8; ++k)
            items << Item{"color" + QString::number(k), "Farbe " + QString::number(k), colors.at(k - 1)};
        items << Item{"header3", tr("Bild", "Picture"), None}
              << Item{"pictureSelect", tr("Auswahl", "Selector"), 1, fixedOrVariable}
              << Item{"picture:", "Hintergrundbild", Selection} << Item{"variable-ainp:picture", "Variable", Selection}
              << Item{"pictureCount", "Anzahl", 2, counts} << pictureList(tr, 8) << Item{"header4", "Ausgang", None}
              << outputState << Item{"variable-dout:outputToggle", "Toggle", Selection}
              << Item{"screen:", tr("Bildschirm", "Screen"), Selection};
        break;
    }
    case 702: {
        items << Item{"headerText", "Texte", None};
        for (int n = 1; n <= 3; ++n)
            items << Item{"text" + QString::number(n), "Text " + QString::number(n), "Text " + QString::number(n)};
        for (int n = 1; n <= 3; ++n)
            items << Item{"textColor" + QString::number(n), "Farbe " + QString::number(n), QColor(0, 0, 0)};
        items << Item{"textSize", "Größe", 10, sizes} << Item{"headerBack", "Hintergrundfarben", None}
              << Item{"backColor1", "Hintergrund 1", White} << Item{"backColor2", "Hintergrund 2", QColor(255, 0, 0)}
              << Item{"backColor3", "Hintergrund 3", QColor(0, 255, 0)}
              << Item{"headerPics", "Hintergrundbilder", None} << pictureList(tr, 3)
              << Item{"headerInput", tr("Eingänge", "Inputs"), None};
        for (int n = 1; n <= 3; ++n)
            items << Item{"variable-dinp:active" + QString::number(n), "Aktivierung " + QString::number(n), Selection};
        for (int n = 1; n <= 3; ++n)
            items << Item{"variable-ainp:text" + QString::number(n), "Textvariable " + QString::number(n), Selection};
        items << Item{"headerOutput", tr("Ausgänge", "Outputs"), None} << outputState
              << Item{"screen:", tr("Bildschirm", "Screen"), Selection};
        break;
    }
    }
    return items;
}

QStringList txr(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts)
        lines << "### txr \"" + text + '"';
    return lines;
}

// The captions the library's table lacks, named as they are translated.
QStringList untranslated(int type)
{
    switch (type) {
    case 705:
    case 706:
        return {"### txr \"Zugangskontr. V2\""};
    case 713:
        return {"### txr \"Zustand 3\"", "### txr \"Zustand 4\"", "### txr \"Zugangskontr. V2\""};
    case 707:
    case 709:
    case 710:
    case 711:
    case 712:
        return {"### txr \"Zugangskontr. V2\""};
    case 714:
        return {"### txr \"%{LANGUAGE}\"", "### txr \"Zugangskontr. V2\""};
    case 701: {
        QStringList lines{"Textgröße", "Textfarbe", "1=Fixed;2=Variable", "Hintergrundfarbe", "2=2;3=3;4=4;5=5;6=6;7=7;8=8"};
        for (int k = 1; k <= 8; ++k)
            lines << "Farbe " + QString::number(k);
        lines << "1=Fixed;2=Variable"
              << "Anzahl";
        for (int k = 3; k <= 8; ++k)
            lines << "Bild " + QString::number(k);
        lines << "Ausgang"
              << "Toggle";
        return txr(lines);
    }
    case 702: {
        QStringList lines;
        // A default text, then its caption.
        for (int n = 1; n <= 3; ++n)
            lines << "Text " + QString::number(n) << "Text " + QString::number(n);
        for (int n = 1; n <= 3; ++n)
            lines << "Farbe " + QString::number(n);
        lines << "Größe"
              << "Hintergrundfarben";
        for (int n = 1; n <= 3; ++n)
            lines << "Hintergrund " + QString::number(n);
        lines << "Hintergrundbilder"
              << "Bild 3";
        for (int n = 1; n <= 3; ++n)
            lines << "Aktivierung " + QString::number(n);
        for (int n = 1; n <= 3; ++n)
            lines << "Textvariable " + QString::number(n);
        return txr(lines);
    }
    default:
        return {};
    }
}

const QString Black = QStringLiteral("C:#ff000000");
const QString WhiteLine = QStringLiteral("C:#ffffffff");
const QString GreyLine = QStringLiteral("C:#ffa0a0a4");

QStringList freshLines(int type, bool english = false)
{
    QStringList lines{"S:0", "S:0", "S:64", "S:32"};
    if (QList<int>{703, 705, 706, 708, 709, 710, 713, 714}.contains(type))
        lines << "T:" + DefaultFont.toString();
    const QStringList fourLinks{"V:", "V:", "V:", "V:"};
    switch (type) {
    case 703:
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
        lines << (english ? "T:off\ttext1" : "T:aus\ttext1") << Black << WhiteLine << Black << "P:"
              << (english ? "T:on\ttext2" : "T:ein\ttext2") << Black << GreyLine << Black << "P:"
              << "V:"
              << "V:"
              << "V:"
              << "S:0";
        break;
    case 708:
        lines << "S:2"
              << "T:%.1f\ttext1" << Black << WhiteLine << Black << "T:%.1f\ttext2" << Black << GreyLine << Black
              << "V:"
              << "V:"
              << "V:";
        break;
    case 713:
        lines << "S:2";
        for (int n = 1; n <= 4; ++n)
            lines << QStringLiteral("T:%.1f\ttext%1").arg(n) << Black << WhiteLine << Black << "P:";
        lines << "S:0"
              << "S:0"
              << "V:"
              << "V:"
              << "V:"
              << "V:"
              << "V:"
              << "H:";
        break;
    case 709:
        lines << "S:2"
              << "T:%.1f\ttext1" << Black << WhiteLine << Black << "F:-9999.0"
              << "F:9999.0" << fourLinks << "V:"
              << "S:0";
        break;
    case 710:
        lines << "S:2" << Black << WhiteLine << Black << "S:2"
              << (english ? "T:1=value 1\tlist\t0" : "T:1=Wert 1\tlist\t0")
              << (english ? "T:2=value 2\tlist\t1" : "T:2=Wert 2\tlist\t1") << "V:"
              << "V:"
              << "V:"
              << "S:0";
        break;
    case 707:
        lines << "S:1" << Black << WhiteLine << Black << Black << "F:0.0"
              << "F:100.0"
              << "F:0.0" << fourLinks << "V:"
              << "V:"
              << "V:"
              << "S:0";
        break;
    case 711:
        lines << "S:1" << WhiteLine << Black << WhiteLine << Black << fourLinks << "S:0";
        break;
    case 712:
        lines << "P:"
              << "P:" << fourLinks << "S:0";
        break;
    case 714:
        lines << "S:2"
              << "T:%{LANGUAGE}\ttext1" << Black << GreyLine << Black << "V:"
              << "V:"
              << "S:0";
        break;
    case 704:
        lines << GreyLine << "V:";
        break;
    case 701:
        lines << "T:Text\ttext"
              << "S:10" << Black << "V:"
              << "S:1" << WhiteLine << "S:1"
              << "P:"
              << "V:"
              << "V:"
              << "H:";
        break;
    case 702:
        lines << "T:Text 1\ttext1"
              << "T:Text 2\ttext2"
              << "T:Text 3\ttext3" << Black << Black << Black << "S:10" << WhiteLine << "C:#ffff0000"
              << "C:#ff00ff00"
              << "P:"
              << "P:"
              << "P:" << fourLinks << "V:"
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
    return {QStringLiteral("C:#ff0000%1").arg(40 * n, 2, 16), QStringLiteral("C:#ffffff%1").arg(200 + 10 * n, 2, 16),
            QStringLiteral("C:#80c8%1").arg(10 * n, 2, 16, QLatin1Char('0')) + "00"};
}

} // namespace

Q_DECLARE_METATYPE(SetUp)

class TestElementItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(ElementHost::library().createElement);
    }

    void cleanup()
    {
        ElementHost::library().setLanguage(L"DE");
    }

    void itemsInBothLanguages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("english");
        for (int type : Types) {
            QTest::addRow("%d German", type) << type << false;
            QTest::addRow("%d English", type) << type << true;
        }
    }

    void itemsInBothLanguages()
    {
        QFETCH(int, type);
        QFETCH(bool, english);
        ElementHost::library().setLanguage(english ? L"en" : L"de");
        ZebTest::MessageLog log;
        ElementHost host(type);
        QVERIFY(host.element());
        QCOMPARE(log.messages(), english ? untranslated(type) : QStringList());
        const QString differs = ElementChecks::itemsDiffer(host.properties(), items(type, english));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // A second build appends nothing twice.
        host.element()->buildProperties();
        QCOMPARE(host.properties().count(), 5 + items(type, english).size());
        // Default texts are those of the language chosen when the element
        // was made.
        ElementHost::library().setLanguage(english ? L"de" : L"en");
        QCOMPARE(host.compile(), freshLines(type, english));
    }

    void lines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("setup");
        QTest::addColumn<SetUp>("setUp");
        QTest::addColumn<QStringList>("lines");
        const int built = ElementHost::Built;
        const SetUp fresh = nullptr;
        const int missing = ElementHost::AttachedOnly;
        const QString null = QStringLiteral("<NULL>");
        for (int type : Types) {
            QTest::addRow("%d fresh", type) << type << built << fresh << freshLines(type);
            if (type != 701 && type != 710)
                QTest::addRow("%d every item missing", type)
                    << type << missing << fresh << ElementChecks::allMissing(freshLines(type));
        }
        const QStringList nullGeometry{"S:" + null, "S:" + null, "S:" + null, "S:" + null};
        // The missing list is the one entry "<NULL>".
        QTest::newRow("710 every item missing")
            << 710 << missing << fresh
            << nullGeometry + QStringList{"T:" + null, "S:" + null, "C:" + null, "C:" + null, "C:" + null, "S:1",
                                          "T:" + null + "\tlist\t0", "V:", "V:", "V:", "S:" + null};
        // Choices that are not 1 make lists, of no entries without a count.
        QTest::newRow("701 every item missing")
            << 701 << missing << fresh
            << nullGeometry + QStringList{"T:" + null + "\ttext", "S:" + null, "C:" + null, "V:", "S:" + null, "V:",
                                          "S:" + null, "S:" + null, "V:", "S:" + null, "V:", "V:", "H:"};

        const QStringList geometry{"S:12", "S:30", "S:100", "S:40"};
        const QString boldItalic = "T:" + QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true).toString();
        const QString italic = "T:" + QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true).toString();
        const QString mono = "T:" + QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold).toString();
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

        const QStringList hideLock{"V:{5d0c};Hide;2", "V:{5d0c};Lock;3"};
        QTest::newRow("709 fully set") << 709 << built << &ElementSetUps::editor
                                       << geometry + QStringList{mono, "S:3", "T:%.2f l/h\ttext1"} + setLook(1)
                                              + QStringList{"F:-12.5", "F:250"} + hideLock
                                              + QStringList{"V:{5d0c};Low;8", "V:{5d0c};High;9", "V:{5d0c};Flow;10",
                                                            "S:3"};
        // The entries as written, "=" and all, numbered from 0.
        QTest::newRow("710 fully set") << 710 << built << &ElementSetUps::select
                                       << geometry + QStringList{italic, "S:1"} + setLook(1)
                                              + QStringList{"S:3", "T:0=Aus\tlist\t0", "T:1=Ein\tlist\t1",
                                                            "T:2=Automatik\tlist\t2"}
                                              + hideLock + QStringList{"V:{5d0c};Mode;11", "S:2"};
        QTest::newRow("707 fully set") << 707 << built << &ElementSetUps::bargraph
                                       << geometry + QStringList{"S:2"} + setLook(1)
                                              + QStringList{"C:#ff00a000", "F:-10.5", "F:250", "F:5"} + hideLock
                                              + QStringList{"V:{5d0c};Level;7", "V:{5d0c};Low;8", "V:{5d0c};High;9",
                                                            "V:{5d0c};Zero;12", "V:{5d0c};Out;4", "S:1"};
        QTest::newRow("711 fully set") << 711 << built << &ElementSetUps::shape
                                       << geometry
                                              + QStringList{"S:3", "C:#ffffffd2", "C:#80c80a00", "C:#ff000050",
                                                            "C:#ffc81400"}
                                              + hideLock + QStringList{"V:{5d0c};Alarm;5", "V:{5d0c};Out;4", "S:2"};
        QTest::newRow("712 fully set") << 712 << built << &ElementSetUps::picture
                                       << geometry + QStringList{"P:{pic-off}", "P:{pic-on}"} + hideLock
                                              + QStringList{"V:{5d0c};Alarm;5", "V:{5d0c};Out;4", "S:3"};
        QTest::newRow("714 fully set") << 714 << built << &ElementSetUps::language
                                       << geometry + QStringList{italic, "S:1", "T:Sprache:\\n%{LANGUAGE}\ttext1"}
                                              + setLook(1) + hideLock + QStringList{"S:1"};
        QTest::newRow("704 fully set") << 704 << built << &ElementSetUps::rectangle
                                       << geometry + QStringList{"C:#640080ff", "V:{5d0c};Hide;2"};
        // Both lists: the link, the count and that many entries in place of
        // the fixed colour and picture; the text's "\n" as written.
        QTest::newRow("701 fully set") << 701 << built << &ElementSetUps::rectangleV1
                                       << geometry
                                              + QStringList{"T:a\\nb\ttext", "S:12", "C:#ff000028",
                                                            "V:{5d0c};Text;13", "S:2", "V:{5d0c};Colour;14", "S:3",
                                                            "C:#ffff0000", "C:#ff010203", "C:#ff0000ff", "S:2",
                                                            "V:{5d0c};Picture;15", "S:2", "P:{pic-1}", "P:{pic-2}",
                                                            "V:{5d0c};Out;4", "V:{5d0c};Toggle;16", "H:{screen-3}"};
        QStringList rectangleV2 = geometry;
        for (int n = 1; n <= 3; ++n)
            rectangleV2 << QStringLiteral("T:Satz %1\ttext%1").arg(n);
        rectangleV2 << "C:#ff000028"
                    << "C:#ff000050"
                    << "C:#ff000078"
                    << "S:14"
                    << "C:#ffffffd2"
                    << "C:#ffffffdc"
                    << "C:#ffffffe6";
        for (int n = 1; n <= 3; ++n)
            rectangleV2 << QStringLiteral("P:{pic-%1}").arg(n);
        for (int n = 1; n <= 3; ++n)
            rectangleV2 << QStringLiteral("V:{5d0c};Active%1;2%1").arg(n);
        for (int n = 1; n <= 3; ++n)
            rectangleV2 << QStringLiteral("V:{5d0c};Text%1;3%1").arg(n);
        rectangleV2 << "V:{5d0c};Out;4"
                    << "H:{screen-3}";
        QTest::newRow("702 fully set") << 702 << built << &ElementSetUps::rectangleV2 << rectangleV2;
    }

    void lines()
    {
        QFETCH(int, type);
        QFETCH(int, setup);
        QFETCH(SetUp, setUp);
        QFETCH(QStringList, lines);
        ZebTest::MessageLog log;
        ElementHost host(type, ElementHost::Setup(setup));
        if (setUp)
            setUp(host);
        QCOMPARE(host.compile(), lines);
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
        QCOMPARE(lines.size(), 34);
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
        QTest::newRow("709") << 709;
        QTest::newRow("713") << 713;
    }

    void fontOfDisplayUpdate()
    {
        QFETCH(int, type);
        // The font description is drawn whatever update set.
        ElementHost host(type);
        host.set("text1", QStringLiteral("Ag 12,3"));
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
        QVERIFY(host.draw() != updated);
        host.set("textSize", 0);
        QCOMPARE(host.draw(), updated);
        host.set("textSize", -4);
        QCOMPARE(host.draw(), updated);
        QCOMPARE(log.messages(), QStringList());
    }
};

ZEB_TEST_CLASS(TestElementItems)

#include "tst_elementitems.moc"
