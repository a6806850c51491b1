#pragma once

#include <QSqlDatabase>
#include <QString>

// Makes an import all-or-nothing: a savepoint works both outside and inside
// a transaction that the caller may have opened on the connection. Without
// commit() the destructor rolls back.
class QoxSqlSavepoint
{
public:
    explicit QoxSqlSavepoint(const QSqlDatabase &database);
    ~QoxSqlSavepoint();

    QoxSqlSavepoint(const QoxSqlSavepoint &) = delete;
    QoxSqlSavepoint &operator=(const QoxSqlSavepoint &) = delete;

    bool isActive() const { return m_active; }
    QString errorText() const { return m_error; }
    bool commit();
    void rollback();

private:
    bool run(const QString &statement);

    QSqlDatabase m_database;
    bool m_active = false;
    QString m_error;
};
