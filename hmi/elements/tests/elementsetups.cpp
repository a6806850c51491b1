/*
 * Gives the items of one element type values that differ from their defaults, through the host's
 * set() for values and setAux() for links, pictures and screens. The helpers cover what several
 * types share: geometry, the colours of a look, and the usual links. The tests spell out the lines
 * that result, so a value changed here has to change there too.
 */
#include "elementsetups.h"

#include "elementhost.h"

#include <QColor>
#include <QFont>

namespace ElementSetUps {

namespace {

void geometry(ElementHost &host)
{
    // Four different numbers, none of them the host's 0, 0, 64 and 32, so that a swapped or unset
    // line shows.
    host.set("x", 12);
    host.set("y", 30);
    host.set("width", 100);
    host.set("height", 40);
}

// Look n's colours, each look's apart from the others.
void colors(ElementHost &host, int n)
{
    // For n = 1 the changing parts are blue 40, blue 210 and green 10; for n = 4 they are 160, 240
    // and 40. The formulas stay within 0 to 255 up to n = 5. The frame's alpha of 128 shows
    // whether the alpha reaches the line.
    const QString number = QString::number(n);
    host.set("textColor" + number, QColor(0, 0, 40 * n));
    host.set("backColor" + number, QColor(255, 255, 200 + 10 * n));
    host.set("frameColor" + number, QColor(200, 10 * n, 0, 128));
}

// The hide and lock inputs and the output.
void hideLockAndOutput(ElementHost &host)
{
    // Each link has its own name and number, so two links in the wrong order make the lines
    // differ.
    host.setAux("variable-dinp:hidden", QStringLiteral("{5d0c};Hide;2"));
    host.setAux("variable-dinp:locked", QStringLiteral("{5d0c};Lock;3"));
    host.setAux("variable-dout:outputState", QStringLiteral("{5d0c};Out;4"));
}

} // namespace

void text(ElementHost &host)
{
    geometry(host);
    host.set("font", QFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true));
    host.set("alignment", 3);
    // The doubled backslash puts a backslash and an "n" into the text, not a line break; the
    // compiled line carries the same two characters.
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
    // The format itself is the item's text: compile writes "%.2f bar" as it stands, with no number
    // put in.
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
        // arg() replaces both "%1" and leaves "%." alone, so n = 3 gives "S3 %.3f": each state has
        // its own text and its own number of decimals.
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

} // namespace ElementSetUps
