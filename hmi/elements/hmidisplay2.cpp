/*
 * Builds, writes out and previews a display with four numbered looks. One count drives the loops
 * of buildProperties and compile, so the items created and the rows written stay in step. The
 * preview depends on update having loaded the picture of state 1, as draw only paints what is
 * already held.
 */
#include "hmidisplay2.h"

#include "hmiitems.h"
#include "hmitextform.h"

namespace {

const int States = 4;

} // namespace

HmiDisplay2::HmiDisplay2()
    : m_font(defaultFont())
{
}

void HmiDisplay2::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    for (int n = 1; n <= States; ++n) {
        const QByteArray number = QByteArray::number(n);
        items.state(n);
        // For n = 2 the key is "text2". The joined array is a temporary that lives to the end of
        // this statement, so its pointer holds just for the call.
        items.value(("text" + number).constData(), "Text", QStringLiteral("%.1f"));
        items.colors(n, QColor(Qt::black), QColor(Qt::white), QColor(Qt::black));
        items.picture(n);
    }
    items.hideAndLock();
    items.selection("variable-ainp:state", "Zustand");
    items.selection("variable-ainp:text1", "Textvariable");
    items.outputState();
    items.selection("screen:", "Bildschirm");
    items.level();
    items.level2();
}

void HmiDisplay2::update()
{
    m_font = displayFont();
    // Only state 1 shows; an unreadable picture shows none.
    if (loadPicture(QStringLiteral("picture:1")) == PictureLoad::Unreadable)
        m_picture = QPixmap();
}

void HmiDisplay2::compile(QStringList &lines)
{
    // The control's row order: the access levels before the links.
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    // The rows go state by state: look 1, picture 1, look 2, picture 2 and so on.
    for (int n = 1; n <= States; ++n) {
        form.textLook(n);
        form.picture(("picture:" + QByteArray::number(n)).constData());
    }
    form.number("level");
    form.number("level2");
    form.hideAndLock();
    form.link("variable-ainp:state");
    form.link("variable-ainp:text1");
    form.link("variable-dout:outputState");
    form.screen("screen:");
}

QImage *HmiDisplay2::draw()
{
    return drawTextBox(m_font, m_picture);
}
