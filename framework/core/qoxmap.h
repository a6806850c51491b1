#pragma once

#include "qoxcore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Entries for the rows of an editable list (name, display text, value, type,
// range, free data, editable flag), found by position or by a name compared
// without regard to case.
class QOXCORE_EXPORT QoxMap
{
public:
    QoxMap();

    int count() const;
    int listIndex(const QString &name) const;

    QString name(int index) const;
    QString text(int index) const;
    QString type(int index) const;
    QString range(int index) const;
    QVariant value(int index) const;
    QVariant data(int index) const;
    bool editable(int index) const;

    QString text(const QString &name) const;
    QString type(const QString &name) const;
    QString range(const QString &name) const;
    QVariant value(const QString &name) const;
    QVariant data(const QString &name) const;
    bool editable(const QString &name) const;

    // A known name is ignored unless force is set; then the name moves to the
    // new entry and the older one stays reachable by index only.
    void append(const QString &name, const QString &text, const QVariant &value,
                const QString &type, const QString &range, bool editable, bool force);

    void setText(int index, const QString &text);
    void setValue(int index, const QVariant &value);
    void setData(int index, const QVariant &data);
    void setEditable(int index, bool editable);
    void setText(const QString &name, const QString &text);
    void setValue(const QString &name, const QVariant &value);
    void setData(const QString &name, const QVariant &data);
    void setEditable(const QString &name, bool editable);

    void removeAt(int index);
    void clear();

private:
    bool isValidIndex(int index) const { return index >= 0 && index < m_values.size(); }

    QMap<QString, qint32> m_nameIndex;
    QStringList m_names;
    QStringList m_texts;
    QList<QVariant> m_values;
    QStringList m_types;
    QStringList m_ranges;
    QList<QVariant> m_data;
    QList<bool> m_editable;
    QVariant m_fallback;
};
