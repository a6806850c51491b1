// Usage: bench_sql [rows]   (default 10000)
// Dumps and reloads one table in each form at the given number of rows and
// at ten times as many, and prints each reload time beside the time the
// sqlite3 program takes to .read its own dump of the same table.

#include "qoxsqldatabase2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const char tableSql[] = "CREATE TABLE bench(id INTEGER PRIMARY KEY, value REAL, name TEXT)";

// A failed query or a missing table gives -1, which can't equal a requested count since main()
// turns away rows <= 0, so a broken reload ends up as ROWS MISMATCH in the table.
int rowCount(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec("SELECT COUNT(*) FROM bench") && query.next() ? query.value(0).toInt() : -1;
}

// Milliseconds that fn takes; -1 when it fails.
qint64 timed(const std::function<bool()> &fn)
{
    // fn() is the condition, so it has finished before elapsed() is read; its own time is all that
    // is counted.
    QElapsedTimer timer;
    timer.start();
    return fn() ? timer.elapsed() : -1;
}

// Blocks without a time limit, as a large .read may take long. A program that can't start, crashes
// or exits with a nonzero code gives false, which timed() turns into -1.
bool runSqlite3(const QString &program, const QStringList &args, const QString &outFile = QString())
{
    QProcess process;
    // The redirection has to be set before start(); it has no effect on a running process.
    if (!outFile.isEmpty())
        process.setStandardOutputFile(outFile);
    process.start(program, args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

struct Times
{
    // -1 stands for failed or not run. Without the sqlite3 program the peer keeps these values,
    // and the ratio column then shows 0.00.
    qint64 dumpMs = -1;
    qint64 reloadMs = -1;
    int rowsBack = -1;
};

// Dump and reload of `rows` rows in each form, then the sqlite3 program's
// .dump and .read of the same database; false when setting up fails.
bool runSize(int rows, const QString &sqlite3)
{
    // Declared ahead of the databases so that it is destroyed after them: the directory is deleted
    // with every database and dump in it on each return.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    QoxSqlDatabase2 source;
    if (!source.create(dir.filePath("source.db"), "bench_source"))
        return false;
    {
        QSqlDatabase &db = *source.database();
        QSqlQuery query(db);
        query.exec(tableSql);
        // One transaction around all inserts; otherwise SQLite would commit each row by itself and
        // filling the table would dominate the run.
        db.transaction();
        // Prepared once; each exec() starts the positional binding over, so the three values must
        // be added in column order.
        query.prepare("INSERT INTO bench VALUES(?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            query.addBindValue(i);
            query.addBindValue(i * 0.25);
            query.addBindValue(QStringLiteral("row %1, it's \"%2\"; -- /* x */").arg(i).arg(i % 97));
            query.exec();
        }
        db.commit();
    }

    struct Form
    {
        const char *name;
        const char *file;
        // True where the reload needs the bench table to exist already; it is then created before
        // the timer starts.
        bool needsTable;
        std::function<bool(QoxSqlDatabase2 &, const QString &)> dump;
        std::function<bool(QoxSqlDatabase2 &, const QString &)> reload;
    };
    const Form forms[] = {
        {"SQL script", "dump.sql", false,
         [](QoxSqlDatabase2 &db, const QString &f) { return db.writeSql(f); },
         [](QoxSqlDatabase2 &db, const QString &f) { return db.readSql(f); }},
        {"CSV", "dump.csv", true,
         [](QoxSqlDatabase2 &db, const QString &f) { return db.writeCsv(f); },
         [](QoxSqlDatabase2 &db, const QString &f) { return db.readCsv(f, QString()); }},
        {"XML DataSet", "dump.xml", false,
         [](QoxSqlDatabase2 &db, const QString &f) { return db.writeXml(f); },
         [](QoxSqlDatabase2 &db, const QString &f) { return db.readXml(f); }},
    };
    QVector<Times> times;
    for (const Form &form : forms) {
        Times t;
        const QString file = dir.filePath(form.file);
        t.dumpMs = timed([&] { return form.dump(source, file); });
        // Every form reloads into a new database file, such as dump.sql.db, so no form finds rows
        // left by another. The copy ends with the loop pass, before its connection name is used
        // again.
        QoxSqlDatabase2 copy;
        if (!copy.create(dir.filePath(QStringLiteral("%1.db").arg(form.file)), "bench_copy"))
            return false;
        if (form.needsTable)
            QSqlQuery(*copy.database()).exec(tableSql);
        t.reloadMs = timed([&] { return form.reload(copy, file); });
        t.rowsBack = rowCount(*copy.database());
        // Appended in the order of forms, which the printing loop relies on when it pairs
        // times.at(i) with forms[i].
        times << t;
    }
    source.close();

    Times peer;
    if (!sqlite3.isEmpty()) {
        const QString dumpFile = dir.filePath("sqlite3.sql");
        const QString loaded = dir.filePath("sqlite3.db");
        // .dump writes to standard output, hence the output file. Both sqlite3 times include
        // starting the process, which the in-process forms don't have.
        peer.dumpMs = timed([&] { return runSqlite3(sqlite3, {dir.filePath("source.db"), ".dump"}, dumpFile); });
        peer.reloadMs = timed([&] { return runSqlite3(sqlite3, {loaded, ".read " + dumpFile}); });
        QoxSqlDatabase2 check;
        check.open(loaded, "bench_check");
        peer.rowsBack = rowCount(*check.database());
    }

    // Under 1 ms counts as 1 ms, so there is no division by zero; a failed step gives 0. 10000
    // rows in 40 ms are 250000 rows/s.
    auto rate = [rows](qint64 ms) { return ms < 0 ? 0.0 : rows * 1000.0 / qMax<qint64>(ms, 1); };
    std::printf("\n%d rows of (INTEGER PRIMARY KEY, REAL, TEXT)\n", rows);
    std::printf("%-14s %9s %12s %10s %12s %14s %8s\n", "form", "dump ms", "rows/s", "reload ms", "rows/s",
                "sqlite3 .read", "ratio");
    for (int i = 0; i < times.size(); ++i) {
        const Times &t = times.at(i);
        // Above 1 the form is slower than sqlite3: 60 ms against 40 ms prints 1.50x. It stays 0
        // when either time is missing or sqlite3 took less than 1 ms.
        const double ratio = peer.reloadMs > 0 && t.reloadMs >= 0 ? double(t.reloadMs) / peer.reloadMs : 0.0;
        std::printf("%-14s %9lld %12.0f %10lld %12.0f %11lld ms %7.2fx%s\n", forms[i].name,
                    static_cast<long long>(t.dumpMs), rate(t.dumpMs), static_cast<long long>(t.reloadMs),
                    rate(t.reloadMs), static_cast<long long>(peer.reloadMs), ratio,
                    t.rowsBack == rows ? "" : "  (ROWS MISMATCH)");
    }
    if (sqlite3.isEmpty())
        std::printf("sqlite3 program not found\n");
    else
        std::printf("%-14s %9lld %12.0f %10lld %12.0f %14s %8s%s\n", "sqlite3", static_cast<long long>(peer.dumpMs),
                    rate(peer.dumpMs), static_cast<long long>(peer.reloadMs), rate(peer.reloadMs), "", "",
                    peer.rowsBack == rows ? "" : "  (ROWS MISMATCH)");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and so ends the program with exit code 1.
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 10000;
    if (rows <= 0)
        return 1;
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    // N and 10 N: a form whose time grows faster than its rows shows here.
    return runSize(rows, sqlite3) && runSize(rows * 10, sqlite3) ? 0 : 1;
}
