#include "hmitext.h"

#include "hmiitems.h"
#include "hmitextform.h"
#include "translatetext.h"

#include <QPainter>

namespace {

const QString DefaultFamily = QStringLiteral("DejaVu Sans");

} // namespace

HmiText::HmiText()
    : m_font(DefaultFamily)
{
}

void HmiText::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(QFont(DefaultFamily));
    items.alignment(2);
    items.value("text1", "Text", translateText("Text"));
    items.value("textColor1", "Farbe", QColor(0, 0, 0));
    items.value("backColor1", "Hintergrund", QColor(0, 0, 0, 0));
    items.value("frameColor1", "Rahmen", QColor(0, 0, 0, 0));
    items.header("headerInputs", "Eingänge");
    items.selection("variable-dinp:hidden", "Unsichtbar");
}

void HmiText::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    form.translatedText("text1");
    form.color("textColor1");
    form.color("backColor1");
    form.color("frameColor1");
    form.link("variable-dinp:hidden");
}

QImage *HmiText::draw()
{
    if (!prepareCanvas())
        return &m_canvas;
    const QColor text = itemColor(QStringLiteral("textColor1"));
    const QColor back = itemColor(QStringLiteral("backColor1"));
    QColor frame = itemColor(QStringLiteral("frameColor1"));
    // A transparent frame takes the background's colour.
    if (frame.alpha() == 0)
        frame = back;
    const int flags = alignmentFlags(itemValue(QStringLiteral("alignment")).toInt());
    readFont(m_font, QStringLiteral("font"));

    QRect box = m_canvas.rect().adjusted(0, 0, -1, -1);
    QPainter painter(&m_canvas);
    painter.setFont(m_font);
    painter.setPen(frame);
    painter.setBrush(QBrush(back, Qt::SolidPattern));
    painter.drawRect(box);
    box.adjust(1, 0, -1, 0);
    painter.setPen(text);
    painter.setFont(m_font);
    painter.drawText(box, flags, lineBreaks(itemString(QStringLiteral("text1"))));
    painter.end();
    return &m_canvas;
}
