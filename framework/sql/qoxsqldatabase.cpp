/*
 * Forwards each operation to QoxSqlOperations, passing this object as the connection where one is
 * needed, which works because it derives from QSqlDatabase. No state is kept beyond that handle,
 * and results and failures are passed back as they come.
 */
#include "qoxsqldatabase.h"

#include "qoxsqloperations.h"

QoxSqlDatabase::QoxSqlDatabase() = default;

// Copies the handle, not the connection: copies of a QSqlDatabase share one connection, so closing
// either closes both.
QoxSqlDatabase::QoxSqlDatabase(QSqlDatabase &database)
    : QSqlDatabase(database)
{
}

QoxSqlDatabase::~QoxSqlDatabase() = default;

QVariant QoxSqlDatabase::readValue(const QString &table, const QString &column,
                                   const QString &keyColumn, const QVariant &key)
{
    return QoxSqlOperations::readValue(*this, table, column, keyColumn, key);
}

QVector<bool> QoxSqlDatabase::stringInfo(QSqlQuery &query, const QString &table)
{
    return QoxSqlOperations::stringInfo(query, table);
}

QVector<bool> QoxSqlDatabase::stringInfo(const QString &table)
{
    // The query is not executed; it just carries the connection, and its empty record makes
    // stringInfo() count the column definitions instead.
    QSqlQuery query(*this);
    return QoxSqlOperations::stringInfo(query, table);
}

bool QoxSqlDatabase::readSql(QTextStream &stream)
{
    return QoxSqlOperations::readSql(*this, stream);
}

bool QoxSqlDatabase::readSql(QString fileName)
{
    return QoxSqlOperations::readSqlFile(*this, fileName);
}

bool QoxSqlDatabase::writeSql(const QString &fileName)
{
    return QoxSqlOperations::writeSql(*this, fileName);
}

bool QoxSqlDatabase::writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream)
{
    return QoxSqlOperations::writeQuerySql(table, query, stream);
}

bool QoxSqlDatabase::readCsv(QTextStream &stream, const QString &table)
{
    return QoxSqlOperations::readCsv(*this, stream, table);
}

bool QoxSqlDatabase::readCsv(const QString &fileName, const QString &table)
{
    return QoxSqlOperations::readCsvFile(*this, fileName, table);
}

bool QoxSqlDatabase::writeCsv(const QString &fileName)
{
    return QoxSqlOperations::writeCsv(*this, fileName);
}

QString QoxSqlDatabase::toCsvValue(const QString &value)
{
    return QoxSqlOperations::toCsvValue(value);
}

bool QoxSqlDatabase::readXml(QString fileName)
{
    return QoxSqlOperations::readXml(*this, fileName);
}

bool QoxSqlDatabase::writeXml(QString fileName)
{
    return QoxSqlOperations::writeXml(*this, fileName);
}
