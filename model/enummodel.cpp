/*
 * Flattens the enumerations of the given block types into table rows. For each type it walks the
 * parameter entries and then the signal entries, and splits the range text of every enum entry
 * into one row per item. Without a description the table is left empty.
 */
#include "enummodel.h"

#include "description.h"

EnumModel::EnumModel(Description *description, QObject *parent)
    : QObject(parent)
    , m_description(description)
{
}

void EnumModel::buildTable(const QList<int> &types)
{
    m_table.clear();
    if (!m_description)
        return;
    for (int type : types) {
        const QString typeName = m_description->typeNameShort(type);
        for (const Qox_Map<DescriptionEntry> &entries :
             {m_description->defaultParameter(type), m_description->defaultSignal(type)}) {
            for (int i = 0; i < entries.count(); ++i) {
                const DescriptionEntry &entry = entries.valueList.at(i);
                if (entry.dataType != QLatin1String("enum"))
                    continue;
                // "value=text;value=text"
                for (const QString &item : entry.range.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                    // Only the first '=' separates: "1=a=b" gives the value "1" and the text
                    // "a=b". An item without '=' becomes a value with empty text.
                    const int at = item.indexOf(QLatin1Char('='));
                    Row row;
                    row.type = type;
                    row.typeName = typeName;
                    row.ident = entries.keyList.at(i);
                    row.enumName = entry.enumIdent;
                    row.value = at < 0 ? item : item.left(at);
                    row.text = at < 0 ? QString() : item.mid(at + 1);
                    m_table.append(row);
                }
            }
        }
    }
}
