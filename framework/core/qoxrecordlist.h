#pragma once

#include "qoxcore.h"
#include "qoxrecord.h"

#include <QList>
#include <QMap>
#include <QString>

// Records in order, found by index or by a key: the text of a record's first
// value, compared without regard to case. The later of two equal keys wins.
class QOXCORE_EXPORT QoxRecordList
{
public:
    QoxRecordList();

    int count() const;
    void append(const QoxRecord &record);
    void clear();
    void removeAt(int index);

    QoxRecord &operator[](int index);
    QoxRecord &operator[](const QString &key);

private:
    static QString keyOf(const QoxRecord &record);

    QList<QoxRecord> m_records;
    QoxRecord m_indexFallback;
    QMap<QString, qint32> m_keyIndex;
    QoxRecord m_keyFallback;
};
