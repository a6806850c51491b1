#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVector>

// An SQLite connection handle with lookups and whole-database import and
// export as SQL script, CSV and XML DataSet. The caller opens and closes the
// handle itself; every operation works on this connection.
class QoxSqlDatabase : public QSqlDatabase
{
public:
    QoxSqlDatabase();
    QoxSqlDatabase(QSqlDatabase &database);
    ~QoxSqlDatabase();

    // Value of column in the first row of table whose keyColumn equals key;
    // invalid when there is none or the connection is closed.
    QVariant readValue(const QString &table, const QString &column, const QString &keyColumn,
                       const QVariant &key);
    // One flag per result column of query (per column definition for an
    // unexecuted query): true for a column declared as a text type.
    QVector<bool> stringInfo(QSqlQuery &query, const QString &table);
    QVector<bool> stringInfo(const QString &table);

    bool readSql(QTextStream &stream);
    bool readSql(QString fileName);
    bool writeSql(const QString &fileName);
    bool writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream);

    bool readCsv(QTextStream &stream, const QString &table);
    bool readCsv(const QString &fileName, const QString &table);
    bool writeCsv(const QString &fileName);
    QString toCsvValue(const QString &value);

    bool readXml(QString fileName);
    bool writeXml(QString fileName);
};
