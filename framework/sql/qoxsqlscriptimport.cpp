/*
 * Prepares, checks and steps a script one statement at a time, so that a statement can use the
 * tables made by those before it. Before each prepare, run() sets the m_may... flags from what it
 * has seen so far. SQLite then calls authorize(), which reads these flags and answers through
 * m_transaction, m_dumpHeader and m_refused. From the answers run() skips the statement, fails
 * with a line number or steps it. The first failure ends the run, and undoing the statements
 * already stepped is left to the caller's savepoint.
 */
#include "qoxsqlscriptimport.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <climits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The first byte of a statement's first word: white space and comments
// skipped.
const char *skipBlank(const char *p, const char *end)
{
    while (p < end) {
        if (isBlank(*p)) {
            ++p;
        } else if (end - p >= 2 && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p < end && !(end - p >= 2 && p[0] == '*' && p[1] == '/'))
                ++p;
            // The loop stops before the end only at a closing mark, so p + 2 cannot pass the end;
            // an unclosed comment reaches to the end of the script.
            p = p < end ? p + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

// The word must be given in capital letters: & ~0x20 turns 'v' (0x76) into 'V' (0x56) before the
// comparison. A letter, digit or underscore right after it makes a longer name, so "vacuum;"
// matches VACUUM and "vacuum_1" does not.
bool startsWithWord(const char *p, const char *end, const char *word)
{
    while (*word) {
        if (p == end || (*p & ~0x20) != *word)
            return false;
        ++p;
        ++word;
    }
    return p == end || !(((*p & ~0x20) >= 'A' && (*p & ~0x20) <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_');
}

int countLines(const char *from, const char *to)
{
    int lines = 0;
    for (; from < to; ++from) {
        if (*from == '\n')
            ++lines;
    }
    return lines;
}

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    const QSqlDriver *driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // constData() is untyped, so the type name must be checked before the cast: the handle of
    // another driver would be read as a wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The authorizer and defensive mode hold only while the script runs, so the
// caller's savepoint, journal and pragma statements work before and after.
class ScriptGuard
{
public:
    ScriptGuard(sqlite3 *handle, int (*authorizer)(void *, int, const char *, const char *,
                                                   const char *, const char *),
                void *data)
        : m_handle(handle)
    {
        sqlite3_set_authorizer(m_handle, authorizer, data);
        // Defensive mode keeps a script from writing where SQLite's own
        // structures (shadow tables of virtual tables) live.
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DEFENSIVE, -1, &m_defensive);
        // The call with -1 changes nothing and just reads the current setting into m_defensive,
        // which lets the destructor restore the caller's value instead of assuming that it was
        // off.
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    }

    ~ScriptGuard()
    {
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DEFENSIVE, m_defensive, nullptr);
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    }

    ScriptGuard(const ScriptGuard &) = delete;
    ScriptGuard &operator=(const ScriptGuard &) = delete;

private:
    sqlite3 *m_handle;
    int m_defensive = 0;
};

// Finalizes its statement on each way out of the loop body, be it return or continue; finalizing a
// null pointer does nothing. It must not be copied, as both copies would finalize the same
// statement.
class Statement
{
public:
    ~Statement() { sqlite3_finalize(m_statement); }
    sqlite3_stmt **operator&() { return &m_statement; }
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

QoxSqlScriptImport::QoxSqlScriptImport(const QSqlDatabase &database)
    : m_database(database), m_handle(sqliteHandle(database))
{
}

int QoxSqlScriptImport::authorize(void *data, int action, const char *first, const char *second,
                                  const char *, const char *)
{
    auto *self = static_cast<QoxSqlScriptImport *>(data);
    const auto is = [](const char *text, const char *word) { return text && sqlite3_stricmp(text, word) == 0; };
    switch (action) {
    case SQLITE_ATTACH:
        return self->refuse(QStringLiteral("ATTACH"));
    case SQLITE_DETACH:
        return self->refuse(QStringLiteral("DETACH"));
    case SQLITE_PRAGMA:
        // While a statement of the script runs, only SQLite's own virtual
        // table modules prepare statements (fts5 reads data_version so):
        // the script's own PRAGMA was refused when it was prepared.
        if (self->m_stepping)
            return SQLITE_OK;
        // The sqlite3 program starts its dumps so; within the import's own
        // transaction it would do nothing, and it is not run.
        if (self->m_mayBeDumpHeader && is(first, "foreign_keys") && is(second, "OFF")) {
            self->m_dumpHeader = true;
            return SQLITE_OK;
        }
        return self->refuse(QStringLiteral("PRAGMA"));
    case SQLITE_FUNCTION:
        if (is(second, "load_extension"))
            return self->refuse(QStringLiteral("load_extension()"));
        return SQLITE_OK;
    case SQLITE_TRANSACTION:
        // The leading BEGIN and the closing COMMIT pass here to be known, and
        // are never run.
        self->m_transaction = Transaction::Other;
        if (is(first, "BEGIN")) {
            if (self->m_mayBegin) {
                self->m_transaction = Transaction::Begin;
                return SQLITE_OK;
            }
            return self->refuse(QStringLiteral("BEGIN other than as the script's first statement"));
        }
        // SQLite reports END as COMMIT too, so a script may close with either.
        if (is(first, "COMMIT")) {
            if (self->m_mayCommit) {
                self->m_transaction = Transaction::Commit;
                return SQLITE_OK;
            }
            return self->refuse(QStringLiteral("COMMIT other than as the last statement after a leading BEGIN"));
        }
        return self->refuse(QString::fromUtf8(first));
    case SQLITE_SAVEPOINT:
        // SQLite names the opening of a savepoint BEGIN and ROLLBACK TO plain ROLLBACK; the
        // messages use the words that stand in the script.
        if (is(first, "BEGIN"))
            return self->refuse(QStringLiteral("SAVEPOINT"));
        return self->refuse(is(first, "ROLLBACK") ? QStringLiteral("ROLLBACK TO") : QString::fromUtf8(first));
    default:
        return SQLITE_OK;
    }
}

int QoxSqlScriptImport::refuse(const QString &what)
{
    // The first refusal of a statement is kept, and run() prefers it to SQLite's general error
    // text.
    if (m_refused.isEmpty())
        m_refused = what + QLatin1String(" is not allowed in an imported script");
    return SQLITE_DENY;
}

bool QoxSqlScriptImport::fail(int line, const QString &message)
{
    m_error = QStringLiteral("statement at line %1 failed: %2").arg(line).arg(message);
    return false;
}

bool QoxSqlScriptImport::run(const QByteArray &script)
{
    m_error.clear();
    if (!m_handle || !m_database.isOpen())
        return fail(1, QStringLiteral("the connection is no open SQLite connection"));
    // The prepare call takes the length as an int and gets one byte more for the NUL, so INT_MAX -
    // 1 bytes is the most that fits.
    if (script.size() >= INT_MAX)
        return fail(1, QStringLiteral("the script is too large"));
    // SQLite stops reading at a NUL, so the statements behind it would be dropped without an
    // error.
    const int nul = script.indexOf('\0');
    if (nul >= 0)
        return fail(1 + countLines(script.constData(), script.constData() + nul),
                    QStringLiteral("the script holds a NUL byte"));

    ScriptGuard guard(m_handle, &QoxSqlScriptImport::authorize, this);

    const char *const end = script.constData() + script.size();
    const char *p = script.constData();
    const char *counted = p;
    int line = 1;
    int statements = 0;
    bool leadingBegin = false;
    bool closingCommit = false;
    bool dumpHeader = false;
    int headerLine = 0;
    while (p < end) {
        const char *start = skipBlank(p, end);
        line += countLines(counted, start);
        counted = start;
        if (start == end)
            break;

        m_mayBeDumpHeader = statements == 0;
        m_mayBegin = statements == 0 || (statements == 1 && dumpHeader);
        m_mayCommit = leadingBegin && !closingCommit;
        m_transaction = Transaction::None;
        m_dumpHeader = false;
        m_refused.clear();

        Statement statement;
        const char *tail = nullptr;
        // The byte count includes the NUL after the script's end, which
        // spares SQLite a copy.
        const int rc = sqlite3_prepare_v2(m_handle, start, int(end - start) + 1, &statement, &tail);
        if (rc != SQLITE_OK)
            return fail(line, m_refused.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : m_refused);
        // Without progress in the script the loop would never end.
        if (!tail || tail <= start)
            return fail(line, QStringLiteral("the script cannot be read on from here"));
        p = tail;
        // Not counted in statements, so a stray ";" does not keep a following BEGIN from being the
        // first.
        if (!statement.get())
            continue; // only semicolons
        // SQLite takes a last statement without its ";": the script ends
        // inside it, cut short.
        if (tail >= end && !sqlite3_complete(start))
            return fail(line, QStringLiteral("the script ends inside this statement (it is cut short)"));
        if (closingCommit)
            return fail(line, QStringLiteral("a statement after the script's closing COMMIT"));
        ++statements;

        if (m_dumpHeader) {
            dumpHeader = true;
            headerLine = line;
            continue;
        }
        if (m_transaction == Transaction::Begin) {
            leadingBegin = true;
            continue;
        }
        if (m_transaction == Transaction::Commit) {
            closingCommit = true;
            continue;
        }
        if (dumpHeader && !leadingBegin)
            return fail(headerLine, QStringLiteral("PRAGMA is not allowed in an imported script"));
        // VACUUM passes no authorizer.
        if (startsWithWord(start, end, "VACUUM"))
            return fail(line, QStringLiteral("VACUUM is not allowed in an imported script"));

        int step;
        m_stepping = true;
        // Rows that a SELECT gives are dropped; stepping goes on until the statement is done or
        // fails.
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        }
        m_stepping = false;
        if (step != SQLITE_DONE)
            return fail(line, m_refused.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : m_refused);
    }
    if (leadingBegin && !closingCommit)
        return fail(line, QStringLiteral("the script ends without its closing COMMIT (it is cut short)"));
    return true;
}
