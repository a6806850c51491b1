/*
 * Handles a text box whose background colour and picture can each be fixed or taken from a list.
 * The items "colorSelect" and "pictureSelect" steer everything: update shows only the items that
 * belong to the current choice, and compile writes either the single entry or the input link, the
 * count and that many entries. Because the compiled lines vary with the choices, any reader of
 * them has to take the choice line first. buildProperties creates all the items for both choices
 * and ends in update, which hides those not needed.
 */
#include "hmirectanglev1.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "qoxpropertyitemlist.h"
#include "translatetext.h"

namespace {

// Entries of the colour and picture lists.
const int ListSize = 8;

const char Choices[] = "1=Fixed;2=Variable";
// Starts at 2, matching the default count, and ends at ListSize; raising the limit means changing
// both.
const char Counts[] = "2=2;3=3;4=4;5=5;6=6;7=7;8=8";
const char Sizes[] = "8=8;9=9;10=10;11=11;12=12;13=13;14=14;15=15;16=16";

// How many list entries a count item names, held to the list: a count from
// a damaged project makes no lines of items that do not exist.
int entries(const QVariant &count)
{
    // A count of 12 gives 8 and a negative one gives 0, so loops up to this result stay within the
    // items that buildProperties creates.
    return qBound(0, count.toInt(), ListSize);
}

} // namespace

void HmiRectangleV1::buildProperties()
{
    HmiItems items(m_properties);
    items.header("header1", "Text");
    items.value("text", "Text", translateText("Text"));
    items.asGiven("textSize", translateText("Textgröße"), 10, QString::fromLatin1(Sizes));
    items.value("textColor", "Textfarbe", QColor(Qt::black));
    items.selection("variable-ainp:text", "Textvariable");

    items.header("header2", "Farbe");
    items.enumeration("colorSelect", "Auswahl", 1, Choices);
    items.value("backgroundColor", "Hintergrundfarbe", QColor(Qt::white));
    items.selection("variable-ainp:color", "Variable");
    items.asGiven("colorCount", QStringLiteral("Anzahl"), 2, translateText(Counts));
    // Default colours by position: the array counts from 0 and the keys from 1, so "color1" is red
    // and "color8" dark yellow. It needs ListSize entries.
    const Qt::GlobalColor colors[ListSize] = {Qt::red,     Qt::green,     Qt::blue,     Qt::yellow,
                                              Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkYellow};
    for (int k = 1; k <= ListSize; ++k) {
        const QByteArray number = QByteArray::number(k);
        items.value(("color" + number).constData(), ("Farbe " + number).constData(), QColor(colors[k - 1]));
    }

    items.header("header3", "Bild");
    items.enumeration("pictureSelect", "Auswahl", 1, Choices);
    // The key ends in a bare colon for the fixed picture; the list's keys go on with a number,
    // "picture:1" to "picture:8".
    items.asGiven("picture:", QStringLiteral("Hintergrundbild"), QStringLiteral("{-}"), QStringLiteral("..."));
    items.selection("variable-ainp:picture", "Variable");
    items.asGiven("pictureCount", translateText("Anzahl"), 2, QString::fromLatin1(Counts));
    for (int k = 1; k <= ListSize; ++k) {
        const QByteArray number = QByteArray::number(k);
        items.selection(("picture:" + number).constData(), ("Bild " + number).constData());
    }

    items.header("header4", "Ausgang");
    items.selection("variable-dout:outputState", "Zustand");
    items.selection("variable-dout:outputToggle", "Toggle");
    items.selection("screen:", "Bildschirm");
    // The panel starts with the choices' items.
    update();
}

void HmiRectangleV1::setVisible(const QString &key, bool visible)
{
    // Only the flag changes, not the item's value, so a choice hidden here is still there when the
    // item shows again.
    if (QoxPropertyItem *item = m_properties ? m_properties->item(key) : nullptr)
        item->visible = visible;
}

void HmiRectangleV1::update()
{
    // One fixed picture, or a list of them chosen through the analog input;
    // the list's first entry stands for it in the preview.
    const bool fixedPicture = itemValue(QStringLiteral("pictureSelect")).toInt() == 1;
    // With "pictureSelect" at 2 and a count of 3, "picture:1" to "picture:3" show, while
    // "picture:4" to "picture:8" and the fixed "picture:" are hidden.
    const int pictures = itemValue(QStringLiteral("pictureCount")).toInt();
    setVisible(QStringLiteral("picture:"), fixedPicture);
    setVisible(QStringLiteral("pictureCount"), !fixedPicture);
    setVisible(QStringLiteral("variable-ainp:picture"), !fixedPicture);
    for (int k = 1; k <= ListSize; ++k)
        setVisible(QStringLiteral("picture:%1").arg(k), !fixedPicture && k <= pictures);

    // Colours follow the same pattern as pictures but are decided separately, so a fixed colour
    // can go with a picture list.
    const bool fixedColor = itemValue(QStringLiteral("colorSelect")).toInt() == 1;
    const int colors = itemValue(QStringLiteral("colorCount")).toInt();
    setVisible(QStringLiteral("backgroundColor"), fixedColor);
    setVisible(QStringLiteral("colorCount"), !fixedColor);
    setVisible(QStringLiteral("variable-ainp:color"), !fixedColor);
    for (int k = 1; k <= ListSize; ++k)
        setVisible(QStringLiteral("color%1").arg(k), !fixedColor && k <= colors);

    // Called once all flags are set, as setVisible does not notify the list itself.
    if (m_properties)
        m_properties->update();
    loadPictureOrNone(fixedPicture ? QStringLiteral("picture:") : QStringLiteral("picture:1"));
}

void HmiRectangleV1::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.translatedText("text");
    form.number("textSize");
    form.color("textColor");
    form.link("variable-ainp:text");

    const auto choice = [this](const char *key) {
        // Takes the item's text, where update and draw use its value. Without a list it gives 0,
        // which leads to the list branches below.
        return m_properties ? m_properties->itemText(QString::fromLatin1(key)).toInt() : 0;
    };
    // A count beyond the list's eight items (a damaged project) says eight,
    // so that the count line always tells how many entries follow.
    const auto countLine = [&](const char *key) {
        // A stored count of 12 writes "S:8", and the loop after it, bounded by entries, writes
        // eight lines to match.
        if (itemValue(QString::fromLatin1(key)).toInt() > ListSize)
            lines << QStringLiteral("S:%1").arg(ListSize);
        else
            form.number(key);
    };
    form.number("colorSelect");
    if (choice("colorSelect") == 1) {
        form.color("backgroundColor");
    } else {
        form.link("variable-ainp:color");
        countLine("colorCount");
        // The entries follow their count directly; a line put between them would shift what a
        // reader takes for the first entry.
        for (int k = 1; k <= entries(itemValue(QStringLiteral("colorCount"))); ++k)
            form.color(("color" + QByteArray::number(k)).constData());
    }
    form.number("pictureSelect");
    if (choice("pictureSelect") == 1) {
        form.picture("picture:");
    } else {
        form.link("variable-ainp:picture");
        countLine("pictureCount");
        for (int k = 1; k <= entries(itemValue(QStringLiteral("pictureCount"))); ++k)
            form.picture(("picture:" + QByteArray::number(k)).constData());
    }

    form.link("variable-dout:outputState");
    form.link("variable-dout:outputToggle");
    form.screen("screen:");
}

QImage *HmiRectangleV1::draw()
{
    // The list's first colour stands in for the whole list, as "picture:1" does in update.
    const bool colorList = itemValue(QStringLiteral("colorSelect")).toInt() == 2;
    return drawLabelled(QStringLiteral("textColor"), QStringLiteral("text"),
                        itemColor(colorList ? QStringLiteral("color1") : QStringLiteral("backgroundColor")));
}
