#include "hmibutton.h"

#include "hmiitems.h"
#include "hmitextform.h"

HmiButton::HmiButton()
    : m_font(defaultFont())
{
}

void HmiButton::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    // The same in every language until the user writes one.
    items.value("text", "Text", QStringLiteral("Text"));
    items.state(1);
    items.colors(1, QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
    items.selection("picture:1", "Bild");
    items.state(2);
    items.colors(2, QColor(Qt::black), QColor(Qt::gray), QColor(Qt::black));
    items.selection("picture:2", "Bild");
    items.header("headerInputs", "Eingänge");
    items.selection("variable-dinp:hidden", "Unsichtbar");
    items.selection("variable-dinp:locked", "Blockiert");
    items.header("headerOutput", "Ausgänge");
    items.selection("variable-dout:outputState", "Zustand");
    items.selection("screen:", "Bildschirm");
    items.level();
    items.level2();
}

void HmiButton::update()
{
    // Only the released look shows; an unreadable picture keeps the one
    // shown before.
    loadPicture(QStringLiteral("picture:1"));
}

void HmiButton::compile(QStringList &lines)
{
    // The button control's row order: the access level behind the pressed
    // look, the screen behind the output, the second level last.
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.translatedText("text");
    form.colors(1);
    form.picture("picture:1");
    form.colors(2);
    form.picture("picture:2");
    form.number("level");
    form.link("variable-dinp:hidden");
    form.link("variable-dinp:locked");
    form.link("variable-dout:outputState");
    form.screen("screen:");
    form.number("level2");
}

QImage *HmiButton::draw()
{
    return drawFirstLook(m_font, QStringLiteral("text"));
}
