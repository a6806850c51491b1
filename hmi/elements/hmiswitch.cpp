/*
 * Handles a control with two numbered states, each with its own text, colours and picture. Both
 * states are edited and compiled, but update and draw touch only the first, so changes to the
 * second leave the preview alone.
 */
#include "hmiswitch.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "translatetext.h"

HmiSwitch::HmiSwitch()
    : m_font(defaultFont())
{
}

void HmiSwitch::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.state(1);
    items.value("text1", "Text", translateText("aus"));
    items.colors(1, QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
    items.picture(1);
    items.state(2);
    items.value("text2", "Text", translateText("ein"));
    // Grey here against white in the first state, so the two differ by default in more than their
    // text.
    items.colors(2, QColor(Qt::black), QColor(Qt::gray), QColor(Qt::black));
    items.picture(2);
    items.hideAndLock();
    items.outputState();
    items.level2();
}

void HmiSwitch::update()
{
    // Only the first state shows; an unreadable picture keeps the one shown
    // before.
    loadPicture(QStringLiteral("picture:1"));
}

void HmiSwitch::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    // Each state's look is followed at once by its picture, before the next state begins.
    form.textLook(1);
    form.picture("picture:1");
    form.textLook(2);
    form.picture("picture:2");
    form.hideAndLock();
    form.link("variable-dout:outputState");
    form.number("level2");
}

QImage *HmiSwitch::draw()
{
    return drawFirstLook(m_font, QStringLiteral("text1"));
}
