#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Helpers shared by the QoxSql tests.
namespace SqlTest {

// Every table of the database with its statement and rows; each value shows
// its storage class (null, int, real, text, blob), so a dump that changes a
// type or a value changes this text.
QString contents(const QSqlDatabase &database);

// The rows of one table in the same form, one line per row.
QString rows(const QSqlDatabase &database, const QString &table);

// The whole file as UTF-8 text; empty when it cannot be read.
QString readFile(const QString &fileName);

// Runs each statement; false (with a test warning) at the first failure.
bool exec(const QSqlDatabase &database, const QStringList &statements);

struct ProgramResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list and standard input; waits for it.
ProgramResult run(const QString &program, const QStringList &arguments,
                  const QByteArray &input = QByteArray());

} // namespace SqlTest
