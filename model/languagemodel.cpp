/*
 * Supplies the two default languages and checks the rows in order, stopping at the first fault. An
 * empty list passes the check.
 */
#include "languagemodel.h"

#include <QSet>

void LanguageModel::setDefaults()
{
    languages = {{QStringLiteral("de"), tr("Deutsch"), 0, QStringLiteral("de")},
                 {QStringLiteral("en"), tr("Englisch"), 1, QStringLiteral("gb")}};
}

QString LanguageModel::check() const
{
    QSet<QString> names;
    QSet<int> numbers;
    for (int i = 0; i < languages.size(); ++i) {
        const Language &language = languages.at(i);
        // Names are compared trimmed but case-sensitively: "de" and " de " clash, "de" and "DE" do
        // not.
        const QString name = language.name.trimmed();
        if (name.isEmpty())
            return tr("Sprache %1: der Name fehlt.").arg(i + 1);
        if (names.contains(name))
            return tr("Sprache %1: der Name %2 kommt zweimal vor.").arg(i + 1).arg(name);
        if (language.number < 0 || language.number > MaxNumber)
            return tr("Sprache %1: die Nummer %2 liegt nicht in 0 bis %3.").arg(i + 1).arg(language.number).arg(MaxNumber);
        // The later row is the one reported: with numbers 0, 1, 1 the message names row 3.
        if (numbers.contains(language.number))
            return tr("Sprache %1: die Nummer %2 kommt zweimal vor.").arg(i + 1).arg(language.number);
        names.insert(name);
        numbers.insert(language.number);
    }
    return QString();
}
