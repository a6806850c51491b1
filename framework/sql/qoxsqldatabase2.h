#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVector>

// Owns an SQLite connection: create() or open() register it under a
// connection name, close() and the destructor remove it again. Offers the
// same operations as QoxSqlDatabase on that connection; without a connection
// from create() or open() they do nothing and give false or empty results.
class QoxSqlDatabase2
{
public:
    QoxSqlDatabase2();
    QoxSqlDatabase2(QSqlDatabase &database);
    ~QoxSqlDatabase2();

    QoxSqlDatabase2(const QoxSqlDatabase2 &) = delete;
    QoxSqlDatabase2 &operator=(const QoxSqlDatabase2 &) = delete;

    // A new, empty database file (an existing one is replaced), opened.
    // An empty connection name registers "defaultCoonection".
    bool create(const QString &fileName, const QString &connectionName);
    // An existing database file, opened. An empty connection name registers
    // QtSql's default connection.
    bool open(const QString &fileName, const QString &connectionName);
    void close();
    bool isOpen();
    QSqlDatabase *database();
    // An unexecuted query on the open connection, else on the handle given
    // to the constructor.
    QSqlQuery query();

    QVariant readValue(const QString &table, const QString &column, const QString &keyColumn,
                       const QVariant &key);
    QVector<bool> stringInfo(QSqlQuery &query, const QString &table);
    QVector<bool> stringInfo(const QString &table);

    bool readSql(QTextStream &stream);
    bool readSql(const QString &fileName);
    bool writeSql(const QString &fileName);
    bool writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream);

    bool readCsv(QTextStream &stream, const QString &table);
    bool readCsv(const QString &fileName, const QString &table);
    bool writeCsv(const QString &fileName);
    QString toCsvValue(const QString &value);

    bool readXml(const QString &fileName);
    bool writeXml(const QString &fileName);

private:
    bool connect(const QString &fileName, const QString &connectionName);
    void release();

    QSqlDatabase *m_database = nullptr;
    QSqlDatabase m_fallback;
    QString m_connectionName;
};
