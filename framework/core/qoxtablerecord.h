#pragma once

#include "qoxcore.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

class QDataStream;
class QDebug;

// A record of variant fields, reached by index or by an exactly matching name.
// Failed lookups hand out the record's own fallback value by reference.
class QOXCORE_EXPORT QoxTableRecord
{
public:
    QoxTableRecord();
    explicit QoxTableRecord(int count);

    int fieldCount() const;
    void setFieldCount(int count);
    void clear();

    QVariant field(int index) const;
    QVariant &field(int index);
    QVariant &operator[](int index);
    bool setField(int index, const QVariant &value);

    bool setFieldName(int index, const QString &name);
    bool addField(const QString &name, const QVariant &value);
    int fieldIndex(const QString &name) const;

    QVariant &field(const QString &name);
    QVariant &operator[](const QString &name);
    bool setField(const QString &name, const QVariant &value);

private:
    bool isValidIndex(int index) const { return index >= 0 && index < m_fieldCount; }

    qint32 m_fieldCount = 0;
    QMap<QString, qint32> m_fieldNames;
    QVector<QVariant> m_values;
    QVariant m_fallback;

    friend QOXCORE_EXPORT QDataStream &operator<<(QDataStream &stream, const QoxTableRecord &record);
    friend QOXCORE_EXPORT QDebug operator<<(QDebug debug, const QoxTableRecord &record);
};

// Writes the field values only; there is no matching reader.
QOXCORE_EXPORT QDataStream &operator<<(QDataStream &stream, const QoxTableRecord &record);
// Each value goes out as a debug message of its own.
QOXCORE_EXPORT QDebug operator<<(QDebug debug, const QoxTableRecord &record);
