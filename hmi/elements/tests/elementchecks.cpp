/*
 * Compares an element's item list with an expected table and derives the lines of missing items
 * from fresh ones. Both functions return plain data and leave the verdict to the calling test; the
 * item comparison stops at the first difference and names it.
 */
#include "elementchecks.h"

#include "qoxpropertyitemlist.h"
#include "qoxtableviewitemdelegate.h"

namespace ElementChecks {

namespace {

// Items the host puts before the element's.
const int HostItems = 5;

// Turns "0=---;1=Ebene 1" into {"---": 0, "Ebene 1": 1}: the text is the key, the number an int,
// as comboItems holds them.
QMap<QString, QVariant> choiceMap(const QString &choices)
{
    QMap<QString, QVariant> map;
    if (choices.isEmpty())
        return map;
    // section(…, 1) takes all that follows the first "=", so a text may contain further ones.
    for (const QString &entry : choices.split(QLatin1Char(';')))
        map.insert(entry.section(QLatin1Char('='), 1), entry.section(QLatin1Char('='), 0, 0).toInt());
    return map;
}

bool isSelection(const QString &key)
{
    return key.startsWith(QLatin1String("picture:")) || key.startsWith(QLatin1String("variable-"))
        || key == QLatin1String("screen:");
}

} // namespace

QString itemsDiffer(const QoxPropertyItemList &list, const QList<Item> &expected)
{
    // Checked first, since the loop below reads an item for each expected one without testing for
    // null.
    if (list.count() != HostItems + expected.size())
        return QStringLiteral("%1 items, not %2").arg(list.count()).arg(HostItems + expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Item &want = expected.at(i);
        const QoxPropertyItem *item = list.item(HostItems + i);
        const QString where = QStringLiteral("item %1 (%2): ").arg(i + 1).arg(want.key);
        if (item->name != want.key)
            return where + QStringLiteral("key ") + item->name;
        if (item->text != want.caption)
            return where + QStringLiteral("caption ") + item->text;
        // QVariant's comparison may convert between types, so 2 and 2.0 count as equal; the type
        // is compared as well.
        if (item->value != want.value || item->value.userType() != want.value.userType())
            return where + QStringLiteral("value ") + item->value.toString();
        if (item->auxValue.isValid())
            return where + QStringLiteral("aux value ") + item->auxValue.toString();
        const bool button =
            list.data(list.index(HostItems + i, 1), QoxTableViewItemDelegate::ButtonCellRole).toBool();
        if (button != isSelection(want.key))
            return where + QStringLiteral("selection button %1").arg(button);
        if (item->comboItems != choiceMap(want.choices))
            return where + QStringLiteral("choices ") + QStringList(item->comboItems.keys()).join(QLatin1Char(';'));
    }
    return QString();
}

QStringList allMissing(const QStringList &fresh)
{
    QStringList lines;
    for (const QString &line : fresh) {
        const QString kind = line.left(2);
        if (kind == QLatin1String("P:") || kind == QLatin1String("V:") || kind == QLatin1String("H:")) {
            lines << kind;
        } else {
            const int tab = line.indexOf(QLatin1Char('\t'));
            // mid(tab) starts at the tab itself: "T:Text\ttext1" becomes "T:<NULL>\ttext1", while
            // "S:64" becomes "S:<NULL>".
            lines << kind + QStringLiteral("<NULL>") + (tab < 0 ? QString() : line.mid(tab));
        }
    }
    return lines;
}

} // namespace ElementChecks
