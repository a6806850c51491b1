#pragma once
// What the controls share when they draw and refresh themselves: fonts,
// colours and pictures read from rows, the framed box, the text drawn by the
// rule the editor's elements share (HmiTextRule), the value displays' text
// and the hide input's step of updateState.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class HmiControlClass;
class QPainter;
class QVariant;

class HmcLook
{
public:
    // Text colour, background and frame of a look: three Color rows in a row.
    struct Colors
    {
        QColor fore;
        QColor back;
        QColor frame;
    };

    // The font of a Font row's role 41; a default font when it holds none.
    static QFont font(const QVariant &value);
    // A colour row's value; an invalid colour when it holds none.
    static QColor color(const QVariant &value);
    // An Image row's role 42; a null picture when it holds none.
    static QPixmap picture(const QVariant &value);
    // The colours of the rows `firstRow` (text), +1 (background), +2 (frame).
    static Colors colors(const HmiControlClass *control, int firstRow);
    // The box of a control: the whole area, one pixel narrower and lower
    // when the frame shows, so that the frame's right and bottom lines fall
    // inside the area.
    static QRect box(const QRect &area, const QColor &frame);

    // Fills `box` with the background and outlines it in the frame colour.
    static void drawBox(QPainter &painter, const QRect &box, const Colors &colors);
    // The text in the font and text colour; backslash-n as line breaks
    // unless `breaks` is false.
    static void drawText(QPainter &painter, const QRect &area, int flags, const QFont &font, const Colors &colors,
                         const QString &text, bool breaks = true);

    // Paints a value shown through a template (the displays and the
    // editor): the template in `textRow`, its colours in the three rows
    // after it; the picture of `imageRow` (none for -1) stretched over the
    // box under the text; the float in `valueRole` of `valueRow` formatted
    // into the template by the host. They all keep font and alignment in
    // rows 7 and 8. The template is published as the property `activeText`,
    // and `isTime` tells the host that it shows a time ("%{SECONDS}"); both
    // are set when the template changes, not in every paint.
    static void paintValue(HmiControlClass *control, int textRow, int imageRow, int valueRow, int valueRole);

    // Hides the control while the input of `hideRow` is set, else shows it
    // and repaints it.
    static void showUnlessHidden(HmiControlClass *control, int hideRow);
};
