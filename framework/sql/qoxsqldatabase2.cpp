/*
 * Manages the lifetime of a named SQLite connection and runs the shared operations of
 * QoxSqlOperations on it. Creating and opening both close the current connection, check the file
 * and then register the new one; closing deletes the handle and removes the name again. The handle
 * pointer is the state the rest depends on: null means no connection, and non-null may still mean
 * one whose opening failed.
 */
#include "qoxsqldatabase2.h"

#include "qoxsqloperations.h"

#include <QFile>

QoxSqlDatabase2::QoxSqlDatabase2() = default;

QoxSqlDatabase2::QoxSqlDatabase2(QSqlDatabase &database)
    : m_fallback(database)
{
}

// close() does nothing for a connection that failed to open, so release() is called as well; after
// a normal close it finds a null pointer and returns.
QoxSqlDatabase2::~QoxSqlDatabase2()
{
    close();
    release();
}

bool QoxSqlDatabase2::create(const QString &fileName, const QString &connectionName)
{
    // Closed first, so that this object does not hold the file open when it is removed.
    close();
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        return false;
    return connect(fileName, connectionName.isEmpty() ? QStringLiteral("defaultCoonection")
                                                      : connectionName);
}

bool QoxSqlDatabase2::open(const QString &fileName, const QString &connectionName)
{
    close();
    // Checked here because SQLite would create a missing file on opening.
    if (!QFile::exists(fileName))
        return false;
    return connect(fileName, connectionName.isEmpty()
                                 ? QString::fromLatin1(QSqlDatabase::defaultConnection)
                                 : connectionName);
}

bool QoxSqlDatabase2::connect(const QString &fileName, const QString &connectionName)
{
    // A connection whose opening failed before is dropped here, not leaked.
    release();
    // Set after release(), which still needs the old name to remove the old connection.
    m_connectionName = connectionName;
    m_database = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName));
    m_database->setDatabaseName(fileName);
    // On failure the handle stays registered but closed, until the next connect() or the
    // destructor releases it.
    return m_database->open();
}

void QoxSqlDatabase2::close()
{
    if (!isOpen())
        return;
    m_database->close();
    release();
}

void QoxSqlDatabase2::release()
{
    if (!m_database)
        return;
    // The handle goes before removeDatabase(), since QtSql warns that a connection is still in use
    // while handles to it exist.
    delete m_database;
    m_database = nullptr;
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool QoxSqlDatabase2::isOpen()
{
    return m_database && m_database->isOpen();
}

QSqlDatabase *QoxSqlDatabase2::database()
{
    return m_database;
}

QSqlQuery QoxSqlDatabase2::query()
{
    if (isOpen())
        return QSqlQuery(*m_database);
    return QSqlQuery(m_fallback);
}

QVariant QoxSqlDatabase2::readValue(const QString &table, const QString &column,
                                    const QString &keyColumn, const QVariant &key)
{
    if (!m_database)
        return QVariant();
    return QoxSqlOperations::readValue(*m_database, table, column, keyColumn, key);
}

QVector<bool> QoxSqlDatabase2::stringInfo(QSqlQuery &query, const QString &table)
{
    return QoxSqlOperations::stringInfo(query, table);
}

QVector<bool> QoxSqlDatabase2::stringInfo(const QString &table)
{
    if (!m_database)
        return QVector<bool>();
    QSqlQuery query(*m_database);
    return QoxSqlOperations::stringInfo(query, table);
}

bool QoxSqlDatabase2::readSql(QTextStream &stream)
{
    return m_database && QoxSqlOperations::readSql(*m_database, stream);
}

bool QoxSqlDatabase2::readSql(const QString &fileName)
{
    return m_database && QoxSqlOperations::readSqlFile(*m_database, fileName);
}

bool QoxSqlDatabase2::writeSql(const QString &fileName)
{
    return m_database && QoxSqlOperations::writeSql(*m_database, fileName);
}

bool QoxSqlDatabase2::writeQuerySql(const QString &table, QSqlQuery &query, QTextStream &stream)
{
    return QoxSqlOperations::writeQuerySql(table, query, stream);
}

bool QoxSqlDatabase2::readCsv(QTextStream &stream, const QString &table)
{
    return m_database && QoxSqlOperations::readCsv(*m_database, stream, table);
}

bool QoxSqlDatabase2::readCsv(const QString &fileName, const QString &table)
{
    return m_database && QoxSqlOperations::readCsvFile(*m_database, fileName, table);
}

bool QoxSqlDatabase2::writeCsv(const QString &fileName)
{
    return m_database && QoxSqlOperations::writeCsv(*m_database, fileName);
}

QString QoxSqlDatabase2::toCsvValue(const QString &value)
{
    return QoxSqlOperations::toCsvValue(value);
}

bool QoxSqlDatabase2::readXml(const QString &fileName)
{
    return m_database && QoxSqlOperations::readXml(*m_database, fileName);
}

bool QoxSqlDatabase2::writeXml(const QString &fileName)
{
    return m_database && QoxSqlOperations::writeXml(*m_database, fileName);
}
