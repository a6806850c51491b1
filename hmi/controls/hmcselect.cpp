#include "hmcselect.h"

#include "hmclook.h"
#include "hmcrows.h"
#include "hmitextrule.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Rows the control reads.
enum Row {
    FontRow = 7,
    AlignmentRow = 8,
    ForeColorRow = 9, // then background and frame
    ListRow = 13,
    HideRow = 15,
    LockRow = 16,
    VariableRow = 17,
    Level2Row = 18
};

struct Entry
{
    int value;
    QString text;
};

// The entries of the list in their order: the value before the first "=",
// a decimal number (0 when it is none), and the text after it, both without
// the blanks around them. A text without "=" is no entry.
QList<Entry> entriesOf(const QStringList &list)
{
    QList<Entry> entries;
    for (const QString &line : list) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        entries.append({line.left(equals).trimmed().toInt(), line.mid(equals + 1).trimmed()});
    }
    return entries;
}

// The device's value to the nearest whole number, halves away from zero.
// Taken in double, where the float just below a half stays below it once
// the half is added; NaN counts as 0 and what no int holds is held at its
// limits, as converting them would be undefined.
int wholeValue(float value)
{
    if (std::isnan(value))
        return 0;
    const double whole = value < 0 ? std::trunc(double(value) - 0.5) : std::trunc(double(value) + 0.5);
    if (whole >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(whole);
}

} // namespace

HmcSelect::HmcSelect(QWidget *parent)
    : HmcGuarded(parent, HideRow, LockRow, Level2Row, KeepsPress)
{
    setObjectName(QStringLiteral("HmiControlClass::HmcSelect"));
}

void HmcSelect::buildProperties()
{
    const QColor black(0, 0, 0, 255);
    HmcRows rows(this);
    rows.properties(tr("Text"));
    rows.header("paraHeaderAppearance", "Aussehen");
    rows.font();
    rows.alignment();
    rows.colors("", black, QColor(255, 255, 255, 255), black);
    rows.header("paraHeaderData", "Daten");
    // One text until the display reads the list's texts.
    rows.value("paraList", "Liste", StringList, tr("1=Wert 1;2=Wert 2"));
    rows.header("inpHeaderInputs", "Eingänge");
    rows.input("inpHide", "Unsichtbar", DInput);
    rows.input("inpLock", "Blockiert", DInput);
    rows.output("outVar", "Variable", AOutput, 0.0f);
    rows.level("paraLevel2", "Zugangskontr. 2");
}

void HmcSelect::initialize()
{
    valueTexts.clear();
    for (const Entry &entry : entriesOf(propertyData(ListRow, ValueRole).toStringList()))
        valueTexts.insert(entry.value, entry.text);
}

void HmcSelect::propertiesLoaded()
{
    initialize();
}

void HmcSelect::list(QList<QVariant> &values, QStringList &texts)
{
    values.clear();
    texts.clear();
    for (const Entry &entry : entriesOf(propertyData(ListRow, ValueRole).toStringList())) {
        values.append(entry.value);
        texts.append(entry.text);
    }
}

void HmcSelect::paintEvent(QPaintEvent *)
{
    const int value = wholeValue(propertyData(VariableRow, SetRole).toFloat());
    const QString text = valueTexts.value(value, QStringLiteral("? %1 ?").arg(value));
    const HmcLook::Colors colors = HmcLook::colors(this, ForeColorRow);
    const QRect box = HmcLook::box(rect(), colors.frame);
    QPainter painter(this);
    HmcLook::drawBox(painter, box, colors);
    // The list's texts are shown as they stand.
    HmcLook::drawText(painter, box, HmiTextRule::alignmentFlags(propertyData(AlignmentRow, ValueRole).toInt()),
                      HmcLook::font(propertyData(FontRow, FontRole)), colors, text, false);
}
