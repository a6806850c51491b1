#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// The device languages of a project: which display language number each
// language the HMI texts come in gets on the device. The HMI file compiler
// takes its rows in order.
class LanguageModel
{
    Q_DECLARE_TR_FUNCTIONS(LanguageModel)

public:
    struct Language
    {
        QString name;     // the language's code, "de", "en", ...
        QString text;     // the name shown to the user
        int number = 0;   // the device's display language number
        QString flag;     // the flag picture's name
        bool operator==(const Language &other) const
        {
            return name == other.name && text == other.text && number == other.number && flag == other.flag;
        }
    };

    static const int MaxNumber = 65535;

    QList<Language> languages;

    bool isEmpty() const { return languages.isEmpty(); }
    void clear() { languages.clear(); }
    void copy(const LanguageModel &other) { languages = other.languages; }
    // German as 0 and English as 1.
    void setDefaults();
    // Empty when the rows can go to the device; otherwise what is wrong,
    // naming the row (from 1): an empty name, a name or number used twice,
    // a number outside 0..65535.
    QString check() const;
    bool operator==(const LanguageModel &other) const { return languages == other.languages; }
};
