#include "elementsetups.h"

#include "elementhost.h"

#include <QColor>
#include <QFont>

namespace ElementSetUps {

namespace {

void geometry(ElementHost &host)
{
    host.set("x", 12);
    host.set("y", 30);
    host.set("width", 100);
    host.set("height", 40);
}

// Look n's colours, each look's apart from the others.
void colors(ElementHost &host, int n)
{
    const QString number = QString::number(n);
    host.set("textColor" + number, QColor(0, 0, 40 * n));
    host.set("backColor" + number, QColor(255, 255, 200 + 10 * n));
    host.set("frameColor" + number, QColor(200, 10 * n, 0, 128));
}

// The hide and lock inputs.
void hideAndLock(ElementHost &host)
{
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Hide;2"));
    host.setAux("variable-dinp:locked", QStringLiteral("{5d0c};Lock;3"));
}

// The hide and lock inputs and the output.
void hideLockAndOutput(ElementHost &host)
{
    hideAndLock(host);
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
}

} // namespace

void text(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true));
    host.set("alignment", 3);
    host.set("text1", QStringLiteral("Zeile 1\\nZeile 2"));
    host.set("textColor1", QColor(0, 0, 160));
    host.set("backColor1", QColor(255, 255, 224));
    host.set("frameColor1", QColor(200, 0, 0, 128));
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Var1;2"));
}

void button(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true));
    host.set("text", QStringLiteral("Start"));
    colors(host, 1);
    colors(host, 2);
    host.setAux("picture:1", QStringLiteral("{pic-released}"));
    host.setAux("picture:2", QStringLiteral("{pic-pressed}"));
    hideLockAndOutput(host);
    host.setAux("screen:", QStringLiteral("{screen-7}"));
    host.set("level", 2);
    host.set("level2", 3);
}

void switchElement(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true));
    host.set("text1", QStringLiteral("Pumpe aus"));
    host.set("text2", QStringLiteral("Pumpe\\nein"));
    colors(host, 1);
    colors(host, 2);
    host.setAux("picture:1", QStringLiteral("{pic-off}"));
    host.setAux("picture:2", QStringLiteral("{pic-on}"));
    hideLockAndOutput(host);
    host.set("level2", 1);
}

void display(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold));
    host.set("alignment", 3);
    host.set("text1", QStringLiteral("%.2f bar"));
    host.set("text2", QStringLiteral("Alarm %.0f"));
    colors(host, 1);
    colors(host, 2);
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Hide;2"));
    host.setAux("variable-dinp:state", QStringLiteral("{5d0c};Alarm;5"));
    host.setAux("variable-ainp:text1", QStringLiteral("{5d0c};Pressure;6"));
}

void display2(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold));
    host.set("alignment", 1);
    for (int n = 1; n <= 4; ++n) {
        const QString number = QString::number(n);
        host.set("text" + number, QStringLiteral("S%1 %.%1f").arg(n));
        colors(host, n);
        host.setAux("picture:" + number, QStringLiteral("{pic-%1}").arg(n));
    }
    hideLockAndOutput(host);
    host.setAux("variable-ainp:state", QStringLiteral("{5d0c};Level;7"));
    host.setAux("variable-ainp:text1", QStringLiteral("{5d0c};Pressure;6"));
    host.setAux("screen:", QStringLiteral("{screen-2}"));
    host.set("level", 1);
    host.set("level2", 2);
}

void editor(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold));
    host.set("alignment", 3);
    host.set("text1", QStringLiteral("%.2f l/h"));
    colors(host, 1);
    host.set("min", QStringLiteral("-12.5"));
    host.set("max", QStringLiteral("250"));
    hideAndLock(host);
    host.setAux("variable-ainp:min", QStringLiteral("{5d0c};Low;8"));
    host.setAux("variable-ainp:max", QStringLiteral("{5d0c};High;9"));
    host.setAux("variable-aout:text1", QStringLiteral("{5d0c};Flow;10"));
    host.set("level2", 3);
}

void select(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true));
    host.set("alignment", 1);
    host.set("textColor", QColor(0, 0, 40));
    host.set("backColor", QColor(255, 255, 210));
    host.set("frameColor", QColor(200, 10, 0, 128));
    host.set("list", QStringLiteral("0=Aus;1=Ein;2=Automatik"));
    hideAndLock(host);
    host.setAux("variable-aout:text1", QStringLiteral("{5d0c};Mode;11"));
    host.set("level2", 2);
}

void bargraph(ElementHost &host)
{
    geometry(host);
    host.set("orientation", 2);
    host.set("foreColor1", QColor(0, 0, 40));
    host.set("backColor1", QColor(255, 255, 210));
    host.set("frameColor1", QColor(200, 10, 0, 128));
    host.set("zeroColor1", QColor(0, 160, 0));
    host.set("min", QStringLiteral("-10.5"));
    host.set("max", QStringLiteral("250"));
    host.set("zero", QStringLiteral("5"));
    hideAndLock(host);
    host.setAux("variable-ainp:value", QStringLiteral("{5d0c};Level;7"));
    host.setAux("variable-ainp:min", QStringLiteral("{5d0c};Low;8"));
    host.setAux("variable-ainp:max", QStringLiteral("{5d0c};High;9"));
    host.setAux("variable-ainp:zero", QStringLiteral("{5d0c};Zero;12"));
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
    host.set("level2", 1);
}

void shape(ElementHost &host)
{
    geometry(host);
    host.set("shape", 3);
    host.set("foreColor1", QColor(255, 255, 210));
    host.set("frameColor1", QColor(200, 10, 0, 128));
    host.set("foreColor2", QColor(0, 0, 80));
    host.set("frameColor2", QColor(200, 20, 0));
    hideAndLock(host);
    host.setAux("variable-dinp:state", QStringLiteral("{5d0c};Alarm;5"));
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
    host.set("level2", 2);
}

void picture(ElementHost &host)
{
    geometry(host);
    host.setAux("picture:1", QStringLiteral("{pic-off}"));
    host.setAux("picture:2", QStringLiteral("{pic-on}"));
    hideAndLock(host);
    host.setAux("variable-dinp:state", QStringLiteral("{5d0c};Alarm;5"));
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
    host.set("level2", 3);
}

void language(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Normal, true));
    host.set("alignment", 1);
    host.set("text1", QStringLiteral("Sprache:\\n%{LANGUAGE}"));
    colors(host, 1);
    hideAndLock(host);
    host.set("level2", 1);
}

void rectangle(ElementHost &host)
{
    geometry(host);
    host.set("backColor1", QColor(0, 128, 255, 100));
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Hide;2"));
}

void rectangleV1(ElementHost &host)
{
    geometry(host);
    host.set("text", QStringLiteral("a\\nb"));
    host.set("textSize", 12);
    host.set("textColor", QColor(0, 0, 40));
    host.setAux("variable-ainp:text", QStringLiteral("{5d0c};Text;13"));
    host.set("colorSelect", 2);
    host.setAux("variable-ainp:color", QStringLiteral("{5d0c};Colour;14"));
    host.set("colorCount", 3);
    host.set("color2", QColor(1, 2, 3));
    host.set("pictureSelect", 2);
    host.setAux("variable-ainp:picture", QStringLiteral("{5d0c};Picture;15"));
    host.setAux("picture:1", QStringLiteral("{pic-1}"));
    host.setAux("picture:2", QStringLiteral("{pic-2}"));
    host.setAux("picture:3", QStringLiteral("{pic-3}"));
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
    host.setAux("variable-dout:outputToggle", QStringLiteral("{5d0c};Toggle;16"));
    host.setAux("screen:", QStringLiteral("{screen-3}"));
}

void rectangleV2(ElementHost &host)
{
    geometry(host);
    for (int n = 1; n <= 3; ++n) {
        const QString number = QString::number(n);
        host.set("text" + number, QStringLiteral("Satz %1").arg(n));
        host.set("textColor" + number, QColor(0, 0, 40 * n));
        host.set("backColor" + number, QColor(255, 255, 200 + 10 * n));
        host.setAux("picture:" + number, QStringLiteral("{pic-%1}").arg(n));
        host.setAux("variable-dinp:active" + number, QStringLiteral("{5d0c};Active%1;2%1").arg(n));
        host.setAux("variable-ainp:text" + number, QStringLiteral("{5d0c};Text%1;3%1").arg(n));
    }
    host.set("textSize", 14);
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
    host.setAux("screen:", QStringLiteral("{screen-3}"));
}

} // namespace ElementSetUps
