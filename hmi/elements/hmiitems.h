#pragma once
// Appends an element's property items in its buildProperties. Captions,
// enumerations and default texts are German and pass through the library's
// translation; without an attached list nothing is appended.

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

class QoxPropertyItemList;

class HmiItems
{
public:
    explicit HmiItems(QoxPropertyItemList *list);

    // A group header: no value.
    void header(const char *key, const char *caption);
    // A plain item with its default value.
    void value(const char *key, const char *caption, const QVariant &value);
    // An item chosen from "number=text;..." entries.
    void enumeration(const char *key, const char *caption, int value, const char *entries);
    // "font", the font of the element's text.
    void font(const QFont &font);
    // "alignment": left 1, centred 2, right 3.
    void alignment(int value);
    // "state<n>", the header of a look or state.
    void state(int n);
    // "textColor<n>", "backColor<n>" and "frameColor<n>": the colours of
    // look n.
    void colors(int n, const QColor &text, const QColor &back, const QColor &frame);
    // "picture:<n>", the picture of look n.
    void picture(int n);
    // "headerInputs" with "variable-dinp:hidden" and "variable-dinp:locked":
    // the inputs that hide and lock the control.
    void hideAndLock();
    // "headerOutput" with "variable-dout:outputState", the output a press
    // writes.
    void outputState();
    // "level", the access level of the first access system, and "level2",
    // that of the second: 0 (none) to 3.
    void level();
    void level2();
    // A link the screen editor chooses in a dialog (variable, picture,
    // screen): it shows "{-}" until then and keeps the choice in its aux
    // value.
    void selection(const char *key, const char *caption);

private:
    void append(const char *key, const char *caption, const QVariant &value, const QString &kind);

    QoxPropertyItemList *m_list;
};
