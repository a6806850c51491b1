#pragma once
// Appends an element's property items in its buildProperties. Captions,
// enumerations and default texts are German and pass through the library's
// translation; without an attached list nothing is appended.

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
    // A link the screen editor chooses in a dialog (variable, picture,
    // screen): it shows "{-}" until then and keeps the choice in its aux
    // value.
    void selection(const char *key, const char *caption);

private:
    void append(const char *key, const char *caption, const QVariant &value, const QString &kind);

    QoxPropertyItemList *m_list;
};
