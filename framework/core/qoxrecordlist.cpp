/*
 * Keeps records in order with an index from key to position. Keys are computed only when a record
 * is appended or the index is rebuilt after a removal, so changing a record's first value through
 * operator[] leaves it under its old key until then.
 */
#include "qoxrecordlist.h"

QoxRecordList::QoxRecordList() = default;

int QoxRecordList::count() const
{
    return m_records.size();
}

QString QoxRecordList::keyOf(const QoxRecord &record)
{
    // Records without values share the empty key.
    return record.count() > 0 ? record.value(0).toString().toLower() : QString();
}

void QoxRecordList::append(const QoxRecord &record)
{
    m_keyIndex.insert(keyOf(record), m_records.size());
    m_records.append(record);
}

void QoxRecordList::clear()
{
    m_records.clear();
    m_keyIndex.clear();
}

void QoxRecordList::removeAt(int index)
{
    if (index < 0 || index >= m_records.size())
        return;
    m_records.removeAt(index);
    m_keyIndex.clear();
    // Counting upward lets the last equal key win, as in append().
    for (int i = 0; i < m_records.size(); ++i)
        m_keyIndex.insert(keyOf(m_records.at(i)), i);
}

QoxRecord &QoxRecordList::operator[](int index)
{
    if (index < 0 || index >= m_records.size())
        return m_indexFallback;
    return m_records[index];
}

QoxRecord &QoxRecordList::operator[](const QString &key)
{
    const auto it = m_keyIndex.constFind(key.toLower());
    if (it == m_keyIndex.constEnd())
        return m_keyFallback;
    return m_records[it.value()];
}
