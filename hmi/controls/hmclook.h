#pragma once
// What the controls share when they draw and refresh themselves: the text
// alignment of an alignment row, line breaks, fonts and colours read from
// rows, the framed box and the hide input's step of updateState.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class HmiControlClass;
class QVariant;

class HmcLook
{
public:
    // 1 left, 2 centred, 3 right, each vertically centred; any other value
    // vertically centred only.
    static int alignment(int value);
    // Every backslash followed by "n" becomes a line break.
    static QString lineBreaks(QString text);
    // The font of a Font row's role 41; a default font when it holds none.
    static QFont font(const QVariant &value);
    // A colour row's value; an invalid colour when it holds none.
    static QColor color(const QVariant &value);
    // The box of a control: the whole area, one pixel narrower and lower
    // when the frame shows, so that the frame's right and bottom lines fall
    // inside the area.
    static QRect box(const QRect &area, const QColor &frame);
    // Hides the control while the input of `hideRow` is set, else shows it
    // and repaints it.
    static void showUnlessHidden(HmiControlClass *control, int hideRow);
};
