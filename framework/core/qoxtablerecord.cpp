/*
 * Holds variant values in a vector and maps field names to positions in it, so that access by name
 * first becomes an index. An unknown name gives -1, which fails the same range check as a bad
 * index; access by reference then lands on the fallback, while setField() drops the value. The
 * stream operators put out the values in index order, without names or a count.
 */
#include "qoxtablerecord.h"

#include <QDataStream>
#include <QDebug>

QoxTableRecord::QoxTableRecord() = default;

QoxTableRecord::QoxTableRecord(int count)
{
    setFieldCount(count);
}

int QoxTableRecord::fieldCount() const
{
    return m_fieldCount;
}

void QoxTableRecord::setFieldCount(int count)
{
    // A negative count means an empty record.
    m_fieldCount = qMax(0, count);
    // A fresh vector replaces the old one, so values set before are gone and the fields start as
    // invalid variants.
    m_values = QVector<QVariant>(m_fieldCount);
}

void QoxTableRecord::clear()
{
    setFieldCount(0);
}

QVariant QoxTableRecord::field(int index) const
{
    return isValidIndex(index) ? m_values.at(index) : m_fallback;
}

QVariant &QoxTableRecord::field(int index)
{
    return isValidIndex(index) ? m_values[index] : m_fallback;
}

QVariant &QoxTableRecord::operator[](int index)
{
    return field(index);
}

bool QoxTableRecord::setField(int index, const QVariant &value)
{
    if (isValidIndex(index))
        m_values[index] = value;
    return true;
}

bool QoxTableRecord::setFieldName(int index, const QString &name)
{
    if (isValidIndex(index))
        m_fieldNames.insert(name, index);
    return true;
}

bool QoxTableRecord::addField(const QString &name, const QVariant &value)
{
    m_values.append(value);
    // The name is stored before the count goes up: the first field of an empty record gets index
    // 0.
    m_fieldNames.insert(name, m_fieldCount);
    ++m_fieldCount;
    return true;
}

int QoxTableRecord::fieldIndex(const QString &name) const
{
    return m_fieldNames.value(name, -1);
}

QVariant &QoxTableRecord::field(const QString &name)
{
    return field(fieldIndex(name));
}

QVariant &QoxTableRecord::operator[](const QString &name)
{
    return field(fieldIndex(name));
}

bool QoxTableRecord::setField(const QString &name, const QVariant &value)
{
    return setField(fieldIndex(name), value);
}

QDataStream &operator<<(QDataStream &stream, const QoxTableRecord &record)
{
    for (int i = 0; i < record.m_fieldCount; ++i)
        stream << record.m_values.at(i);
    return stream;
}

QDebug operator<<(QDebug debug, const QoxTableRecord &record)
{
    for (int i = 0; i < record.m_fieldCount; ++i)
        qDebug() << record.m_values.at(i);
    return debug.maybeSpace();
}
