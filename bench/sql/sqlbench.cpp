// Usage: bench_sql [rows]   (default 100000)
// Prints rows per second for dump and reload of one table in each form.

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

int rowCount(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec("SELECT COUNT(*) FROM bench") && query.next() ? query.value(0).toInt() : -1;
}

// Milliseconds that fn takes; -1 when it fails.
qint64 timed(const std::function<bool()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    return fn() ? timer.elapsed() : -1;
}

void report(const char *form, qint64 dumpMs, qint64 reloadMs, int rows, int reloaded)
{
    auto rate = [rows](qint64 ms) { return ms < 0 ? 0.0 : rows * 1000.0 / qMax<qint64>(ms, 1); };
    std::printf("%-14s dump %8lld ms %12.0f rows/s   reload %8lld ms %12.0f rows/s   rows back %d%s\n",
                form, static_cast<long long>(dumpMs), rate(dumpMs), static_cast<long long>(reloadMs),
                rate(reloadMs), reloaded, reloaded == rows ? "" : "  (MISMATCH)");
}

bool runSqlite3(const QString &program, const QStringList &args, const QString &outFile = QString())
{
    QProcess process;
    if (!outFile.isEmpty())
        process.setStandardOutputFile(outFile);
    process.start(program, args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    if (!dir.isValid() || rows <= 0)
        return 1;

    QoxSqlDatabase2 source;
    if (!source.create(dir.filePath("source.db"), "bench_source"))
        return 1;
    {
        QSqlDatabase &db = *source.database();
        QSqlQuery query(db);
        query.exec(tableSql);
        db.transaction();
        query.prepare("INSERT INTO bench VALUES(?, ?, ?)");
        for (int i = 1; i <= rows; ++i) {
            query.addBindValue(i);
            query.addBindValue(i * 0.25);
            query.addBindValue(QStringLiteral("row %1, it's \"%2\"").arg(i).arg(i % 97));
            query.exec();
        }
        db.commit();
    }
    std::printf("%d rows of (INTEGER PRIMARY KEY, REAL, TEXT)\n", rows);

    struct Form
    {
        const char *name;
        const char *file;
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
    for (const Form &form : forms) {
        const QString file = dir.filePath(form.file);
        const qint64 dumpMs = timed([&] { return form.dump(source, file); });
        QoxSqlDatabase2 copy;
        if (!copy.create(dir.filePath(QStringLiteral("%1.db").arg(form.file)), "bench_copy"))
            return 1;
        if (form.needsTable)
            QSqlQuery(*copy.database()).exec(tableSql);
        const qint64 reloadMs = timed([&] { return form.reload(copy, file); });
        report(form.name, dumpMs, reloadMs, rows, rowCount(*copy.database()));
    }

    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty()) {
        std::printf("sqlite3 program not found\n");
        return 0;
    }
    source.close();
    const QString dumpFile = dir.filePath("sqlite3.sql");
    const QString loaded = dir.filePath("sqlite3.db");
    const qint64 dumpMs = timed([&] { return runSqlite3(sqlite3, {dir.filePath("source.db"), ".dump"}, dumpFile); });
    const qint64 reloadMs = timed([&] { return runSqlite3(sqlite3, {loaded, ".read " + dumpFile}); });
    QoxSqlDatabase2 check;
    check.open(loaded, "bench_check");
    report("sqlite3 .dump", dumpMs, reloadMs, rows, rowCount(*check.database()));
    return 0;
}
