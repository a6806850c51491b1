/*
 * Draws the flag of the display language and a text side by side or alone, as HmiFlagPlacement
 * lays them out. Text and flag are asked from the host anew in each paint, so nothing is cached
 * here. Hiding, locking and the level check come from HmcGuarded, which gets the row numbers in
 * the constructor.
 */
#include "hmclanguage.h"

#include "hmclook.h"
#include "hmcrows.h"
#include "hmiflagplacement.h"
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

} // namespace

// With KeepsPress, HmcGuarded::updateState skips the base's step, so a lock that arrives during a
// press does not end it there.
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
    // The control has no value input, so the template is formatted with a fixed 0.
    const QString text = formatText(propertyData(TextRow, ValueRole).toString(), 0);
    const QFont font = HmcLook::font(propertyData(FontRow, FontRole));
    const HmcLook::Colors colors = HmcLook::colors(this, ForeColorRow);
    // The host answers with the flag of the display language.
    const QVariant value = variableValue("pixmap");
    // An answer of another type, or none, becomes a null picture of size 0 x 0.
    const QPixmap picture = value.userType() == QMetaType::QPixmap ? value.value<QPixmap>() : QPixmap();
    const int alignment = propertyData(AlignmentRow, ValueRole).toInt();

    QRect area = HmcLook::box(rect(), colors.frame);
    QPainter painter(this);
    HmcLook::drawBox(painter, area, colors);
    // Keeps flag and text off the frame's top and left lines; box() already left room at the right
    // and bottom. A framed 64 x 32 control gives a box of 63 x 31 and here 62 x 30 at (1, 1).
    if (colors.frame.alpha() > 0)
        area.adjust(1, 1, 0, 0);
    const HmiFlagPlacement place = HmiFlagPlacement::place(area, picture.size(), alignment, !text.isEmpty(),
                                                           QFontMetrics(font).height(), Qt::FastTransformation);
    place.drawFlag(painter, picture);
    if (place.drawsText)
        HmcLook::drawText(painter, place.textArea, HmiTextRule::alignmentFlags(alignment), font, colors, text);
}
