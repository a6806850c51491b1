#pragma once

#include "qoxcore.h"
#include "qoxtablerecord.h"

#include <QMap>
#include <QString>
#include <QVector>

// Rows of records, reached by index or by an exactly matching row name. Every
// new row is a copy of the record template as it stands at that moment.
class QOXCORE_EXPORT QoxTable
{
public:
    QoxTable();
    QoxTable(int rowCount, int fieldCount);

    bool create(int rowCount, int fieldCount);
    int rowCount() const;
    int fieldCount() const;

    void setRecordTemplate(const QoxTableRecord &record);
    void setRowCount(int count);
    void clear();
    void addRows(int count);
    QoxTableRecord &addRow();
    QoxTableRecord &addRow(const QString &name);

    bool setRowName(int row, const QString &name);
    int rowIndex(const QString &name) const;

    QoxTableRecord &operator[](int row);
    const QoxTableRecord &operator[](int row) const;
    QoxTableRecord &operator[](const QString &name);
    const QoxTableRecord &operator[](const QString &name) const;

private:
    bool isValidRow(int row) const { return row >= 0 && row < m_rowCount; }

    qint32 m_fieldCount = 0;
    qint32 m_rowCount = 0;
    QMap<QString, qint32> m_rowNames;
    QVector<QoxTableRecord> m_rows;
    QoxTableRecord m_fallback;
    QoxTableRecord m_template;
};
