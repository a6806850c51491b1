/*
 * Describes, writes out and previews a control that pairs a flag with a text. buildProperties
 * creates the items, and compile and draw read them back by key, so a key changed in one place
 * must change in the others. For the preview, draw rereads the font, colours and alignment, picks
 * the flag through toolLanguage and flagName, paints the box and leaves the arrangement of flag
 * and text to HmiFlagPlacement.
 */
#include "hmilanguage.h"

#include "hmiflagplacement.h"
#include "hmiitems.h"
#include "hmitextform.h"
#include "hmitextrule.h"
#include "qoxsettings.h"
#include "translatetext.h"
#include "zebcommonlib.h"

#include <QPainter>

namespace {

// The tool's own language, as the user chose it.
QString toolLanguage()
{
    QoxSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // An empty result is fine: flagName then answers "UnitedKingdom".
    return settings.value(QStringLiteral("Language")).toString();
}

} // namespace

HmiLanguage::HmiLanguage()
    : m_font(defaultFont())
{
}

QString HmiLanguage::flagName(const QString &language)
{
    // Only the beginning counts, so "de_AT" and "DE" both give the German flag.
    return language.toLower().startsWith(QLatin1String("de")) ? QStringLiteral("Germany")
                                                               : QStringLiteral("UnitedKingdom");
}

void HmiLanguage::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.font(defaultFont());
    items.alignment(2);
    items.value("text1", "Text", translateText("%{LANGUAGE}"));
    items.colors(1, QColor(Qt::black), QColor(Qt::gray), QColor(Qt::black));
    items.hideAndLock();
    items.header("headerOutputsLevel2", "Ausgänge");
    items.level2();
}

void HmiLanguage::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.text("font");
    form.number("alignment");
    form.textLook(1);
    form.hideAndLock();
    form.number("level2");
}

QImage *HmiLanguage::draw()
{
    if (!prepareCanvas())
        return &m_canvas;
    readFont(m_font, QStringLiteral("font"));
    const QColor textColor = itemColor(QStringLiteral("textColor1"));
    const QColor backColor = itemColor(QStringLiteral("backColor1"));
    const QColor frameColor = itemColor(QStringLiteral("frameColor1"));
    const int alignment = itemValue(QStringLiteral("alignment")).toInt();
    // Drawn as it stands: the device fills in the placeholders.
    const QString text = itemString(QStringLiteral("text1"));
    const QPixmap flag = ZebCommonLib::flagPixmap(flagName(toolLanguage()));

    // The frame, when it shows, lies on the canvas's outer pixels and the
    // free rectangle inside it.
    QRect rect = m_canvas.rect();
    // A 100x40 canvas shrinks to 99x39, because a one-pixel pen draws one pixel beyond the
    // rectangle's width and height. Moving the top left corner in by one afterwards leaves the
    // 98x38 interior. Without a frame, the fill takes the full canvas.
    const bool framed = frameColor.alpha() > 0;
    if (framed)
        rect.adjust(0, 0, -1, -1);
    QPainter painter(&m_canvas);
    painter.setPen(frameColor);
    painter.setBrush(QBrush(backColor, Qt::SolidPattern));
    painter.drawRect(rect);
    if (framed)
        rect.adjust(1, 1, 0, 0);
    painter.setFont(m_font);
    painter.setPen(textColor);
    // The font must be set on the painter before this, since the text height comes from the
    // painter's current metrics.
    const HmiFlagPlacement place = HmiFlagPlacement::place(rect, flag.size(), alignment, !text.isEmpty(),
                                                           painter.fontMetrics().height(), Qt::SmoothTransformation);
    place.drawFlag(painter, flag);
    if (place.drawsText)
        painter.drawText(place.textArea, HmiTextRule::alignmentFlags(alignment), HmiTextRule::lineBreaks(text));
    return &m_canvas;
}
