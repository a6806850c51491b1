#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVector>

// The work behind QoxSqlDatabase and QoxSqlDatabase2: both classes only
// differ in where the connection comes from, so every operation lives here
// once and takes the connection as an argument.
//
// The readers are all-or-nothing: bad input or a failing statement rolls the
// import back, logs a warning and gives false.
class QoxSqlOperations
{
public:
    // Name as an SQL identifier: in double quotes, inner double quotes doubled.
    static QString quotedName(const QString &name);

    static QVariant readValue(const QSqlDatabase &database, const QString &table,
                              const QString &column, const QString &keyColumn,
                              const QVariant &key);
    static QVector<bool> stringInfo(QSqlQuery &query, const QString &table);

    static bool readSql(const QSqlDatabase &database, QTextStream &stream);
    static bool readSqlFile(const QSqlDatabase &database, const QString &fileName);
    static bool writeSql(const QSqlDatabase &database, const QString &fileName);
    static bool writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream);

    static bool readCsv(const QSqlDatabase &database, QTextStream &stream, const QString &table);
    static bool readCsvFile(const QSqlDatabase &database, const QString &fileName,
                            const QString &table);
    static bool writeCsv(const QSqlDatabase &database, const QString &fileName);
    static QString toCsvValue(const QString &value);

    static bool readXml(const QSqlDatabase &database, const QString &fileName);
    static bool writeXml(const QSqlDatabase &database, const QString &fileName);

    // The user tables that the dumps cover, in the driver's order.
    static QStringList dumpTables(const QSqlDatabase &database);
};
