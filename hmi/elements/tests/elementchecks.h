#pragma once
// Checks shared by the elements' own tests: the item table an element
// appends and the lines of an element whose items are all missing.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QoxPropertyItemList;

namespace ElementChecks {

struct Item
{
    QString key;
    QString caption;
    QVariant value;
    // "number=text;..." of a choice item, empty for any other.
    QString choices = QString();
};

// Where the element's items behind the host's five differ from `expected`
// (key, caption, value, no aux value, the selection button on link items,
// the choices), or an empty text.
QString itemsDiffer(const QoxPropertyItemList &list, const QList<Item> &expected);

// The lines of `fresh` as an element whose items are all missing compiles
// them: "<NULL>" after "S:", "T:", "C:" and "F:" (a text's tab and key
// kept), nothing after "P:", "V:" and "H:".
QStringList allMissing(const QStringList &fresh);

} // namespace ElementChecks
