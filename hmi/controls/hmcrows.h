#pragma once
// Appends the property rows of a control in its buildProperties, in the
// order the display fills them from the HMI file. Captions and entry texts
// are German source texts, translated in the context of the control's class.

#include "hmicontrolclass.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <initializer_list>

class QStandardItem;

class HmcRows
{
public:
    explicit HmcRows(HmiControlClass *control);

    // Rows 0 to 5: the header "Eigenschaften", the name and the geometry,
    // placed at (0, 0).
    void properties(const QString &name, int width = 64, int height = 32);

    // A header row: caption, key and row type only.
    void header(const char *key, const char *caption);
    // A row of a plain value: Short, Long, Float, String, StringList, Color.
    void value(const char *key, const char *caption, HmiControlClass::RowType type, const QVariant &value);
    // The font row `paraFont` with the controls' default font.
    void font();
    // An Enum row; its entries are numbered from `first` on.
    void enumeration(const char *key, const char *caption, int value, std::initializer_list<const char *> entries,
                     int first);
    // `paraAlignment`: left 1 (the default), centred 2, right 3.
    void alignment();
    // An access-level row: none 0 (the default), levels 1 to 3.
    void level(const char *key, const char *caption);
    // The three colour rows of a look: paraForeColor, paraBackColor and
    // paraFrameColor, each followed by `suffix` ("1" for look 1, "" for a
    // control of one look).
    void colors(const char *suffix, const QColor &fore, const QColor &back, const QColor &frame);
    // An Image row "Bild" without a picture.
    void image(const char *key);
    // An input row without a link; `current` is what the control reads
    // before the first cycle.
    void input(const char *key, const char *caption, HmiControlClass::RowType type,
               const QVariant &current = QVariant(false));
    // An output row without a link; `set` is the value before the device
    // reports one.
    void output(const char *key, const char *caption, HmiControlClass::RowType type,
                const QVariant &set = QVariant(false));
    void screenOutput(const char *key, const char *caption, const QVariant &set);

    // A text translated in the control's class context.
    QString tr(const char *text) const;

private:
    QStandardItem *append(const QString &key, const char *caption, HmiControlClass::RowType type);

    HmiControlClass *m_control;
};
