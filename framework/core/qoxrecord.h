#pragma once

#include "qoxcore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

// An ordered list of values, each also reachable by a name that is compared
// without regard to case. Failed lookups hand out the record's own fallback
// value by reference.
class QOXCORE_EXPORT QoxRecord
{
public:
    QoxRecord();

    int count() const;
    int indexOf(const QString &name) const;

    const QVariant &value(int index) const;
    const QVariant &value(const QString &name) const;
    QObject *objectValue(int index) const;
    QObject *objectValue(const QString &name) const;

    QVariant &operator[](int index);
    QVariant &operator[](const QString &name);

    bool appendValue(const QVariant &value);
    bool appendValue(const QString &name, const QVariant &value);
    bool setValue(int index, const QVariant &value);
    bool setValue(const QString &name, const QVariant &value);
    bool setValue(int index, const QObject *object);
    bool setValue(const QString &name, const QObject *object);

    void clear();
    bool setValueNames(const QStringList &names);

    // Two lines: the value names, then the values, each joined by ",".
    QString toString() const;
    static QoxRecord fromString(const QString &text);

private:
    bool isValidIndex(int index) const { return index >= 0 && index < m_values.size(); }

    QMap<QString, qint32> m_nameIndex;
    QStringList m_valueNames;
    QList<QVariant> m_values;
    QVariant m_fallback;
};
