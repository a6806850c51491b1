/*
 * Handles a text box with three numbered sets of text, colours and picture. buildProperties and
 * compile both run from 1 to Sets for each kind of item, building the keys with numbered, so the
 * two must agree on key names and on the number of sets. Unlike an element with fixed and list
 * choices, this one writes the same sequence of lines each time. The preview uses set 1 alone:
 * update loads its picture and draw passes its text and colours on.
 */
#include "hmirectanglev2.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "translatetext.h"

namespace {

// Bounds every loop here and sizes the array of default backgrounds; a fourth set would also need
// a colour there.
const int Sets = 3;

const char Sizes[] = "8=8;9=9;10=10;11=11;12=12;13=13;14=14;15=15;16=16";

QByteArray numbered(const char *key, int n)
{
    // Returns a new array, so a constData pointer taken from the unnamed result holds only until
    // the end of that statement. Passing it straight into a call is fine, keeping it is not.
    return key + QByteArray::number(n);
}

} // namespace

void HmiRectangleV2::buildProperties()
{
    HmiItems items(m_properties);
    items.asGiven("headerText", QStringLiteral("Texte"), QVariant());
    for (int n = 1; n <= Sets; ++n) {
        const QByteArray caption = numbered("Text ", n);
        // The caption doubles as the default text: set 2 starts out showing the translation of
        // "Text 2".
        items.value(numbered("text", n).constData(), caption.constData(), translateText(caption.constData()));
    }
    for (int n = 1; n <= Sets; ++n)
        items.value(numbered("textColor", n).constData(), numbered("Farbe ", n).constData(), QColor(Qt::black));
    items.asGiven("textSize", translateText("Größe"), 10, QString::fromLatin1(Sizes));
    items.header("headerBack", "Hintergrundfarben");
    // The array counts from 0 and the sets from 1, hence n - 1 below: set 1 is white, set 3 green.
    const Qt::GlobalColor backs[Sets] = {Qt::white, Qt::red, Qt::green};
    for (int n = 1; n <= Sets; ++n)
        items.value(numbered("backColor", n).constData(), numbered("Hintergrund ", n).constData(),
                    QColor(backs[n - 1]));
    items.header("headerPics", "Hintergrundbilder");
    for (int n = 1; n <= Sets; ++n)
        items.selection(numbered("picture:", n).constData(), numbered("Bild ", n).constData());
    items.header("headerInput", "Eingänge");
    for (int n = 1; n <= Sets; ++n)
        items.selection(numbered("variable-dinp:active", n).constData(), numbered("Aktivierung ", n).constData());
    for (int n = 1; n <= Sets; ++n)
        items.selection(numbered("variable-ainp:text", n).constData(), numbered("Textvariable ", n).constData());
    items.header("headerOutput", "Ausgänge");
    items.selection("variable-dout:outputState", "Zustand");
    items.selection("screen:", "Bildschirm");
}

void HmiRectangleV2::update()
{
    // Set 1 shows; a picture that does not read shows its colour.
    loadPictureOrNone(QStringLiteral("picture:1"));
}

void HmiRectangleV2::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    // Lines are grouped by kind, not by set: three texts, then three text colours, and so on.
    // Merging the loops would change the order of the lines.
    for (int n = 1; n <= Sets; ++n)
        form.translatedText(numbered("text", n).constData());
    for (int n = 1; n <= Sets; ++n)
        form.color(numbered("textColor", n).constData());
    form.number("textSize");
    for (int n = 1; n <= Sets; ++n)
        form.color(numbered("backColor", n).constData());
    for (int n = 1; n <= Sets; ++n)
        form.picture(numbered("picture:", n).constData());
    for (int n = 1; n <= Sets; ++n)
        form.link(numbered("variable-dinp:active", n).constData());
    for (int n = 1; n <= Sets; ++n)
        form.link(numbered("variable-ainp:text", n).constData());
    form.link("variable-dout:outputState");
    form.screen("screen:");
}

QImage *HmiRectangleV2::draw()
{
    return drawLabelled(QStringLiteral("textColor1"), QStringLiteral("text1"), itemColor(QStringLiteral("backColor1")));
}
