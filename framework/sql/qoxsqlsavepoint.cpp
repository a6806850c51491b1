/*
 * Sends SAVEPOINT on construction, RELEASE on commit() and ROLLBACK TO plus RELEASE on rollback();
 * m_active tells whether there is still something to undo, so the destructor does nothing after a
 * successful commit().
 */
#include "qoxsqlsavepoint.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const char savepointName[] = "qoxsql_import";
}

QoxSqlSavepoint::QoxSqlSavepoint(const QSqlDatabase &database)
    : m_database(database)
{
    m_active = run(QStringLiteral("SAVEPOINT %1").arg(QLatin1String(savepointName)));
}

QoxSqlSavepoint::~QoxSqlSavepoint()
{
    rollback();
}

bool QoxSqlSavepoint::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (run(QStringLiteral("RELEASE %1").arg(QLatin1String(savepointName))))
        return true;
    // A failed release leaves the savepoint open: undo it rather than keep
    // a half-finished import in the caller's transaction.
    m_active = true;
    // The rollback() below may overwrite m_error through run(), and the caller needs the reason
    // why the release failed.
    const QString error = m_error;
    rollback();
    m_error = error;
    return false;
}

void QoxSqlSavepoint::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    run(QStringLiteral("ROLLBACK TO %1").arg(QLatin1String(savepointName)));
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
    // well.
    run(QStringLiteral("RELEASE %1").arg(QLatin1String(savepointName)));
}

bool QoxSqlSavepoint::run(const QString &statement)
{
    QSqlQuery query(m_database);
    if (query.exec(statement))
        return true;
    m_error = query.lastError().text();
    return false;
}
