#pragma once
// Appends an element's HMI text form in its compile: one line per value the
// device's control takes, a two-character kind and the value. Items come
// from the attached list; a missing item gives "<NULL>", a missing choice an
// empty value.

#include <QString>

class QoxPropertyItemList;
class QStringList;

class HmiTextForm
{
public:
    HmiTextForm(const QoxPropertyItemList *list, QStringList &lines);

    // "S:" lines of "x", "y", "width" and "height".
    void geometry();
    // "S:": a position, size, enumeration or level.
    void number(const char *key);
    // "T:": a text the same in every language, such as a font description.
    void text(const char *key);
    // "T:" a text translated per language, followed by a tab and its key.
    void translatedText(const char *key);
    // "C:": a colour, "#aarrggbb".
    void color(const char *key);
    // "C:" lines of "textColor<n>", "backColor<n>" and "frameColor<n>".
    void colors(int n);
    // Look n with its text: "text<n>" as a translated text, then its
    // colours.
    void textLook(int n);
    // "F:": a floating-point number.
    void decimal(const char *key);
    // "P:": the chosen picture's key.
    void picture(const char *key);
    // "V:": the chosen variable link.
    void link(const char *key);
    // "V:" lines of "variable-dinp:hidden" and "variable-dinp:locked".
    void hideAndLock();
    // "H:": the chosen screen.
    void screen(const char *key);

private:
    void value(const char *kind, const char *key);
    void choice(const char *kind, const char *key);

    const QoxPropertyItemList *m_list;
    QStringList &m_lines;
};
