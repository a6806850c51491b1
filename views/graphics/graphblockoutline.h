#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class GraphTextMeasure;

// Lays out a block with pins on four sides. Block and pins are maps of named
// values: the pass reads "className", "userText", "type" of the block and
// "typeClass", "classText" of every pin, and writes "innerRect" and
// "centerRect" into the block and "connector" and "textStart" into each pin
// of a known side. The body lies at (10, 10), one grid unit inside.
class GraphBlockOutline
{
public:
    GraphBlockOutline();
    ~GraphBlockOutline();
    GraphBlockOutline(const GraphBlockOutline &) = delete;
    GraphBlockOutline &operator=(const GraphBlockOutline &) = delete;

    void layout(QMap<QString, QVariant> &block, const QList<QMap<QString, QVariant> *> &pins) const;
    // The widest pin name in the label font; 0 without pins.
    int widestClassText(const QList<QMap<QString, QVariant> *> &pins) const;

    // Null restores the screen's measure.
    void setMeasure(const GraphTextMeasure *measure);

private:
    struct Placement;
    struct RememberedLayouts;
    static RememberedLayouts &rememberedLayouts();
    // The layout of pins given by their side ("typeClass") and name, below
    // a title of the width given, on one line or two.
    Placement place(const QStringList &typeClasses, const QStringList &classTexts, int wTitle, bool twoLines,
                    bool wide) const;

    class Private;
    Private *d;
};
