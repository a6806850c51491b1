#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// Runs an SQL script, which is outside input, on a connection of the SQLite
// driver. SQLite itself takes the script apart, one statement at a time, so
// quotes, comments and trigger bodies split exactly as SQLite reads them.
//
// While the script runs, an authorizer refuses what a dump never needs and
// what would reach beyond the database or break the caller's all-or-nothing
// import: ATTACH, DETACH, PRAGMA, VACUUM, extension loading and transaction
// or savepoint control. The script's own leading BEGIN and closing COMMIT
// (as dumps write them) are taken as the import's own transaction and not
// run; a script that has the one without the other is cut short.
//
// The caller wraps run() in its own savepoint: the import never commits or
// rolls back itself.
class QoxSqlScriptImport
{
public:
    explicit QoxSqlScriptImport(const QSqlDatabase &database);

    // The script as UTF-8 bytes. False at the first refused, failing or
    // incomplete statement; error() then says where and why.
    bool run(const QByteArray &script);
    QString error() const { return m_error; }

private:
    enum class Transaction { None, Begin, Commit, Other };

    static int authorize(void *data, int action, const char *first, const char *second,
                         const char *database, const char *trigger);
    int refuse(const QString &what);
    bool fail(int line, const QString &message);

    QSqlDatabase m_database;
    sqlite3 *m_handle = nullptr;
    QString m_error;

    // Per statement, set before and read after preparing it.
    bool m_mayBegin = false;
    bool m_mayCommit = false;
    bool m_mayBeDumpHeader = false;
    bool m_stepping = false;
    Transaction m_transaction = Transaction::None;
    bool m_dumpHeader = false;
    QString m_refused;
};
