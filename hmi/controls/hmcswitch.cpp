#include "hmcswitch.h"

#include "hmclook.h"
#include "hmcrows.h"

#include <QPainter>

#include <cmath>

namespace {

// Rows the control reads.
enum Row {
    FontRow = 7,
    Text1Row = 9, // then text colour, background, frame and picture of "aus"
    Text2Row = 15, // the same of "ein"
    HideRow = 21,
    LockRow = 22,
    Level2Row = 25
};

// The reports a toggle lets pass before the switch follows the device again.
constexpr int IgnoredReports = 2;

} // namespace

HmcSwitch::HmcSwitch(QWidget *parent)
    : HmiControlClass(parent)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcSwitch"));
}

void HmcSwitch::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Schalter"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.header("paraHeaderState1", "Zustand 1");
    rows.value("paraText1", "Text", String, tr("aus"));
    rows.colors("1", black, QColor(255, 255, 255, 255), black);
    rows.image("paraImage1");
    rows.header("paraHeaderState2", "Zustand 2");
    rows.value("paraText2", "Text", String, tr("ein"));
    rows.colors("2", black, QColor(160, 160, 160, 255), black);
    rows.image("paraImage2");
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.header("outHeaderOutputs", "Ausgänge");
    rows.output("outState", "Zustand", DOutput);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcSwitch::initialize()
{
}

void HmcSwitch::updateState()
{
    HmcLook::showUnlessHidden(this, HideRow);
}

int HmcSwitch::state()
{
    return m_state ? 1 : 0;
}

void HmcSwitch::valueChanged(const QVariant &value)
{
    if (ignoreCount > 0) {
        --ignoreCount;
    } else {
        // The nearest whole number, halves away from zero, taken in double:
        // no conversion to int, which is undefined for what no int holds. A
        // value that is no number counts as 0.
        const double reported = value.toDouble();
        m_state = !std::isnan(reported) && std::round(reported) != 0.0;
    }
    update();
}

bool HmcSwitch::isLocked()
{
    return propertyData(LockRow, CurrentRole).toBool();
}

int HmcSwitch::level2()
{
    return propertyData(Level2Row, ValueRole).toInt();
}

void HmcSwitch::mousePressEvent(QMouseEvent *event)
{
    if (!isLocked() && !checkLevel2()) {
        ignoreCount = IgnoredReports;
        m_state = !m_state;
    }
    // Also after a refused level: the display then writes nothing.
    HmiControlClass::mousePressEvent(event);
}

void HmcSwitch::paintEvent(QPaintEvent *)
{
    const int textRow = m_state ? Text2Row : Text1Row;
    const HmcLook::Colors colors = HmcLook::colors(this, textRow + 1);
    const QPixmap picture = HmcLook::picture(propertyData(textRow + 4, ImageRole));
    const QRect box = HmcLook::box(rect(), colors.frame);
    QPainter painter(this);
    if (!picture.isNull()) {
        painter.drawPixmap(box, picture);
        return;
    }
    HmcLook::drawBox(painter, box, colors);
    HmcLook::drawText(painter, box.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                      HmcLook::font(propertyData(FontRow, FontRole)), colors,
                      propertyData(textRow, ValueRole).toString());
}
