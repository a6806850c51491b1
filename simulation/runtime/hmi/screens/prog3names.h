#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace HmiLib2 {

// Names and enumeration texts of the program generator's fields (types
// 0..22) as the display shows them. Only the statics are used; the class
// exists for its translation context.
class Prog3Names : public QObject
{
    Q_OBJECT

public:
    explicit Prog3Names(QObject *parent = nullptr);
    ~Prog3Names() override;

    // "???" for a type outside 0..22.
    static QString fieldName(int type);
    // Value to text, ordered by value; empty for a type without choices.
    static QMap<int, QString> enumTexts(int type);
    // "??? <value> ???" for a value without a text.
    static QString enumText(int type, int value);
};

} // namespace HmiLib2
