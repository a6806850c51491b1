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
    items.picture(1);
    items.state(2);
    items.colors(2, QColor(Qt::black), QColor(Qt::gray), QColor(Qt::black));
    items.picture(2);
    items.hideAndLock();
    items.outputState();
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
    form.hideAndLock();
    form.link("variable-dout:outputState");
    form.screen("screen:");
    form.number("level2");
}

QImage *HmiButton::draw()
{
    return drawFirstLook(m_font, QStringLiteral("text"));
}
