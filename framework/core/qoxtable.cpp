/*
 * Keeps a vector of records in step with a row count and resolves row names to indexes, so that
 * access by name ends in access by index. New rows are copied from the template, which therefore
 * has to be set before the rows are made. A failed lookup yields the table's own fallback record.
 */
#include "qoxtable.h"

QoxTable::QoxTable() = default;

QoxTable::QoxTable(int rowCount, int fieldCount)
{
    create(rowCount, fieldCount);
}

bool QoxTable::create(int rowCount, int fieldCount)
{
    m_fieldCount = qMax(0, fieldCount);
    setRowCount(rowCount);
    return true;
}

int QoxTable::rowCount() const
{
    return m_rowCount;
}

int QoxTable::fieldCount() const
{
    return m_fieldCount;
}

void QoxTable::setRecordTemplate(const QoxTableRecord &record)
{
    m_template = record;
}

void QoxTable::setRowCount(int count)
{
    // A negative count means an empty table.
    m_rowCount = qMax(0, count);
    // The vector is built anew, so the contents of earlier rows are lost even when the count
    // grows.
    m_rows = QVector<QoxTableRecord>(m_rowCount, m_template);
}

void QoxTable::clear()
{
    setRowCount(0);
}

void QoxTable::addRows(int count)
{
    if (count <= 0)
        return;
    m_rows.insert(m_rows.size(), count, m_template);
    m_rowCount += count;
}

QoxTableRecord &QoxTable::addRow()
{
    m_rows.append(m_template);
    ++m_rowCount;
    return m_rows.last();
}

QoxTableRecord &QoxTable::addRow(const QString &name)
{
    // The count before the append is the index the new row will get: with 3 rows the name maps to
    // 3.
    m_rowNames.insert(name, m_rowCount);
    return addRow();
}

bool QoxTable::setRowName(int row, const QString &name)
{
    if (isValidRow(row))
        m_rowNames.insert(name, row);
    return true;
}

int QoxTable::rowIndex(const QString &name) const
{
    return m_rowNames.value(name, -1);
}

QoxTableRecord &QoxTable::operator[](int row)
{
    return isValidRow(row) ? m_rows[row] : m_fallback;
}

const QoxTableRecord &QoxTable::operator[](int row) const
{
    return isValidRow(row) ? m_rows.at(row) : m_fallback;
}

QoxTableRecord &QoxTable::operator[](const QString &name)
{
    return (*this)[rowIndex(name)];
}

const QoxTableRecord &QoxTable::operator[](const QString &name) const
{
    return (*this)[rowIndex(name)];
}
