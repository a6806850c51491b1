/*
 * Gives the tests a text picture of a database and a way to run SQL and outside programs.
 * contents() walks the tables by name and calls rows() for each, so two databases with equal
 * tables give equal text whatever order the tables were created in. Failures come back as empty
 * text, false or exit code -1, and the calling test has to check them.
 */
#include "sqltestsupport.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

QString SqlTest::rows(const QSqlDatabase &database, const QString &table)
{
    QString out;
    QSqlQuery rows(database);
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    // Without ORDER BY SQLite promises no row order, and equal tables could give different text;
    // the table must have a rowid for this.
    rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted));
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < rows.record().count(); ++i) {
            const QVariant v = rows.value(i);
            // The blob test comes before isNull(), so an empty blob shows as "blob:" even if its
            // byte array counts as null. Doubles get 17 digits, enough to tell any two apart; 2.0
            // gives real:2, still distinct from int:2.
            if (v.userType() == QMetaType::QByteArray)
                values << QStringLiteral("blob:") + QString::fromLatin1(v.toByteArray().toHex());
            else if (v.isNull())
                values << QStringLiteral("null");
            else if (v.userType() == QMetaType::Double)
                values << QStringLiteral("real:") + QString::number(v.toDouble(), 'g', 17);
            else if (v.userType() == QMetaType::LongLong || v.userType() == QMetaType::Int)
                values << QStringLiteral("int:") + v.toString();
            else
                values << QStringLiteral("text:'") + v.toString() + QLatin1Char('\'');
        }
        out += values.join(QLatin1String(" | ")) + QLatin1Char('\n');
    }
    return out;
}

QString SqlTest::contents(const QSqlDatabase &database)
{
    QString out;
    QSqlQuery tables(database);
    tables.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.next()) {
        const QString name = tables.value(0).toString();
        out += QStringLiteral("%1: %2\n").arg(name, tables.value(1).toString()) + rows(database, name);
    }
    return out;
}

bool SqlTest::exec(const QSqlDatabase &database, const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            qWarning("statement failed: %s: %s", qPrintable(statement),
                     qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

SqlTest::ProgramResult SqlTest::run(const QString &program, const QStringList &arguments,
                                    const QByteArray &input)
{
    ProgramResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    // A program that reads its input to the end would otherwise wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // After a crash the exit code means nothing, so -1 stands for it as for a failed start.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString SqlTest::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
