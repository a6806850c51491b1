#include "hmclanguage.h"

#include "hmclook.h"
#include "hmcrows.h"
#include "hmitextrule.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Rows the control reads.
enum Row {
    FontRow = 7,
    AlignmentRow = 8,
    TextRow = 9,
    ForeColorRow = 10, // then background and frame
    HideRow = 14,
    LockRow = 15,
    Level2Row = 17
};

constexpr int Centred = 2;
constexpr int Left = 1;

// A picture scaled to a side of `size`; none when there is no room.
QPixmap toHeight(const QPixmap &picture, int size)
{
    return picture.isNull() || size <= 0 ? QPixmap() : picture.scaledToHeight(size, Qt::FastTransformation);
}

QPixmap toWidth(const QPixmap &picture, int size)
{
    return picture.isNull() || size <= 0 ? QPixmap() : picture.scaledToWidth(size, Qt::FastTransformation);
}

} // namespace

HmcLanguage::HmcLanguage(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, KeepsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcLanguage"));
}

void HmcLanguage::buildProperties()
{
    HmcRows rows(this);
    rows.properties(tr("Text"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.value("paraText", "Text", String, tr("%{LANGUAGE}"));
    rows.colors("", QColor(0, 0, 0, 255), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0));
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    // The key of the outputs header is this control's own, as the HMI
    // files know it.
    rows.header("inpHeaderOutputs", "Ausgänge");
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcLanguage::initialize()
{
}

void HmcLanguage::paintEvent(QPaintEvent *)
{
    const QString text = formatText(propertyData(TextRow, ValueRole).toString(), 0);
    const QFont font = HmcLook::font(propertyData(FontRow, FontRole));
    const HmcLook::Colors colors = HmcLook::colors(this, ForeColorRow);
    // The host answers with the flag of the display language.
    const QVariant flag = variableValue("pixmap");
    QPixmap picture = flag.userType() == QMetaType::QPixmap ? flag.value<QPixmap>() : QPixmap();
    const int alignment = propertyData(AlignmentRow, ValueRole).toInt();

    QRect area = HmcLook::box(rect(), colors.frame);
    QPainter painter(this);
    HmcLook::drawBox(painter, area, colors);
    if (colors.frame.alpha() > 0)
        area.adjust(1, 1, 0, 0);
    const int width = area.width();
    const int height = area.height();

    if (alignment == Centred) {
        // The flag above the text, as large as the room leaves it.
        const int room = text.isEmpty() ? height : height - QFontMetrics(font).height();
        // Width to height at least the picture's: the height limits it
        // (compared crosswise, the heights being above 0).
        const bool wide = height <= 0 || qint64(width) * picture.height() >= qint64(picture.width()) * height;
        picture = wide ? toHeight(picture, room) : toWidth(picture, width);
        if (text.isEmpty()) {
            if (!picture.isNull())
                painter.drawPixmap(area.left() + (width - picture.width()) / 2,
                                   area.top() + (height - picture.height()) / 2, picture);
            return;
        }
        if (!picture.isNull())
            painter.drawPixmap(area.left() + (width - picture.width()) / 2, area.top(), picture);
        area.setTop(area.top() + picture.height());
    } else {
        picture = toHeight(picture, height);
        if (alignment == Left) {
            if (!picture.isNull())
                painter.drawPixmap(area.topLeft(), picture);
            area.setLeft(area.left() + picture.width() + 2);
        } else {
            if (!picture.isNull())
                painter.drawPixmap(area.right() + 1 - picture.width(), area.top(), picture);
            area.setRight(area.right() - picture.width() - 2);
        }
    }
    HmcLook::drawText(painter, area, HmiTextRule::alignmentFlags(alignment), font, colors, text);
}
