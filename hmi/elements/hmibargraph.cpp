#include "hmibargraph.h"

#include "bargraphdata.h"
#include "hmiitems.h"
#include "hmitextform.h"

#include <QLocale>
#include <QPainter>

namespace {

// A number text as the C locale writes it, or as a German user typed it
// ("0,5"); any other text is 0.
float numberOf(const QString &text)
{
    bool ok = false;
    double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        number = QLocale(QLocale::German).toDouble(text, &ok);
    return ok ? float(number) : 0.0f;
}

} // namespace

void HmiBargraph::buildProperties()
{
    HmiItems items(m_properties);
    items.header("headerAppearance", "Aussehen");
    items.enumeration("orientation", "Ausrichtung", 1, "1=horizontal;2=vertikal");
    items.value("foreColor1", "Farbe", QColor(Qt::black));
    items.value("backColor1", "Hintergrund", QColor(Qt::white));
    items.value("frameColor1", "Rahmen", QColor(Qt::black));
    items.value("zeroColor1", "Startmarkierung", QColor(Qt::black));
    // Texts, as the user types them; the device reads them as floats.
    items.value("min", "Minimum", QStringLiteral("0.0"));
    items.value("max", "Maximum", QStringLiteral("100.0"));
    items.value("zero", "Startwert", QStringLiteral("0.0"));
    items.hideAndLock();
    items.selection("variable-ainp:value", "Wert");
    items.selection("variable-ainp:min", "Minimum");
    items.selection("variable-ainp:max", "Maximum");
    items.selection("variable-ainp:zero", "Startwert");
    items.header("headerOutputs", "Ausgänge");
    items.selection("variable-dout:outputState", "Zustand");
    items.level2();
}

void HmiBargraph::compile(QStringList &lines)
{
    HmiTextForm form(m_properties, lines);
    form.geometry();
    form.number("orientation");
    for (const char *key : {"foreColor1", "backColor1", "frameColor1", "zeroColor1"})
        form.color(key);
    for (const char *key : {"min", "max", "zero"})
        form.decimal(key);
    form.hideAndLock();
    for (const char *key : {"variable-ainp:value", "variable-ainp:min", "variable-ainp:max", "variable-ainp:zero"})
        form.link(key);
    form.link("variable-dout:outputState");
    form.number("level2");
}

QImage *HmiBargraph::draw()
{
    if (!prepareCanvas())
        return &m_canvas;
    // The painting's record names the marker "value" and the bar's far end
    // "start": the design start is the marker, the preview's value the end.
    BargraphData record;
    record.vertical = itemValue(QStringLiteral("orientation")).toInt() == 2;
    record.backgroundColor = itemColor(QStringLiteral("backColor1"));
    record.barColor = itemColor(QStringLiteral("foreColor1"));
    record.frameColor = itemColor(QStringLiteral("frameColor1"));
    record.markerColor = itemColor(QStringLiteral("zeroColor1"));
    record.minimum = numberOf(itemString(QStringLiteral("min")));
    record.maximum = numberOf(itemString(QStringLiteral("max")));
    record.value = numberOf(itemString(QStringLiteral("zero")));
    record.start = record.value + (record.maximum - record.value) / 3;
    QPainter painter(&m_canvas);
    paintBargraph(&painter, m_canvas.rect(), record);
    return &m_canvas;
}
