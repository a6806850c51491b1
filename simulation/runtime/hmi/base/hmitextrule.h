#pragma once
// How the display's controls and the screen editor's elements draw a text:
// the same alignment values and the same line breaks on both sides, so that
// the editor's preview and the device show a text alike.

#include <QString>

class HmiTextRule
{
public:
    // The Qt alignment flags of an alignment value: 1 left, 2 centred, 3
    // right, each vertically centred; any other value vertically centred
    // only, which leaves the text at the left.
    static int alignmentFlags(int alignment);
    // `text` with every backslash followed by "n" turned into a line break.
    static QString lineBreaks(QString text);
};
