/*
 * Stores each field of an entry in a list of its own, so one position addresses the same entry in
 * all the lists, and they must grow and shrink together. A separate index leads from the
 * lower-case name to the position. Calls by name look up the position and pass it to the calls by
 * index; an unknown name becomes -1, which reads answer with an empty value and writes ignore.
 */
#include "qoxmap.h"

QoxMap::QoxMap() = default;

int QoxMap::count() const
{
    return m_values.size();
}

int QoxMap::listIndex(const QString &name) const
{
    return m_nameIndex.value(name.toLower(), -1);
}

QString QoxMap::name(int index) const
{
    return isValidIndex(index) ? m_names.at(index) : QString();
}

QString QoxMap::text(int index) const
{
    return isValidIndex(index) ? m_texts.at(index) : QString();
}

QString QoxMap::type(int index) const
{
    return isValidIndex(index) ? m_types.at(index) : QString();
}

QString QoxMap::range(int index) const
{
    return isValidIndex(index) ? m_ranges.at(index) : QString();
}

QVariant QoxMap::value(int index) const
{
    // m_fallback is never assigned, so a bad index gives an invalid QVariant.
    return isValidIndex(index) ? m_values.at(index) : m_fallback;
}

QVariant QoxMap::data(int index) const
{
    return isValidIndex(index) ? m_data.at(index) : m_fallback;
}

bool QoxMap::editable(int index) const
{
    return isValidIndex(index) ? m_editable.at(index) : false;
}

QString QoxMap::text(const QString &name) const
{
    return text(listIndex(name));
}

QString QoxMap::type(const QString &name) const
{
    return type(listIndex(name));
}

QString QoxMap::range(const QString &name) const
{
    return range(listIndex(name));
}

QVariant QoxMap::value(const QString &name) const
{
    return value(listIndex(name));
}

QVariant QoxMap::data(const QString &name) const
{
    return data(listIndex(name));
}

bool QoxMap::editable(const QString &name) const
{
    return editable(listIndex(name));
}

void QoxMap::append(const QString &name, const QString &text, const QVariant &value,
                    const QString &type, const QString &range, bool editable, bool force)
{
    if (listIndex(name) >= 0 && !force)
        return;
    // Must run before m_values grows, since its size is the position the new entry will take.
    // Insertion replaces a known name's position: after "A" and "B", a forced "a" gets 2, and
    // listIndex("A") then gives 2 as well.
    m_nameIndex.insert(name.toLower(), m_values.size());
    m_names.append(name);
    m_texts.append(text);
    m_values.append(value);
    m_types.append(type);
    m_ranges.append(range);
    // The data of a new entry starts as the integer 0, not as an invalid variant.
    m_data.append(QVariant(int(0)));
    m_editable.append(editable);
}

void QoxMap::setText(int index, const QString &text)
{
    if (isValidIndex(index))
        m_texts[index] = text;
}

void QoxMap::setValue(int index, const QVariant &value)
{
    if (isValidIndex(index))
        m_values[index] = value;
}

void QoxMap::setData(int index, const QVariant &data)
{
    if (isValidIndex(index))
        m_data[index] = data;
}

void QoxMap::setEditable(int index, bool editable)
{
    if (isValidIndex(index))
        m_editable[index] = editable;
}

void QoxMap::setText(const QString &name, const QString &text)
{
    setText(listIndex(name), text);
}

void QoxMap::setValue(const QString &name, const QVariant &value)
{
    setValue(listIndex(name), value);
}

void QoxMap::setData(const QString &name, const QVariant &data)
{
    setData(listIndex(name), data);
}

void QoxMap::setEditable(const QString &name, bool editable)
{
    setEditable(listIndex(name), editable);
}

void QoxMap::removeAt(int index)
{
    if (!isValidIndex(index))
        return;
    m_names.removeAt(index);
    m_texts.removeAt(index);
    m_values.removeAt(index);
    m_types.removeAt(index);
    m_ranges.removeAt(index);
    m_data.removeAt(index);
    m_editable.removeAt(index);
    // Entries behind the removed one have moved down by one, so the index is rebuilt. Counting
    // upward lets the last of equal names win, as in append(); once that one is removed, the older
    // entry is found by name again.
    m_nameIndex.clear();
    for (int i = 0; i < m_names.size(); ++i)
        m_nameIndex.insert(m_names.at(i).toLower(), i);
}

void QoxMap::clear()
{
    m_nameIndex.clear();
    m_names.clear();
    m_texts.clear();
    m_values.clear();
    m_types.clear();
    m_ranges.clear();
    m_data.clear();
    m_editable.clear();
}
