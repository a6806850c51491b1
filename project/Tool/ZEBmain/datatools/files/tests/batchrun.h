#pragma once

#include "batchworker.h"
#include "threadx.h"

#include "qoxfile_p.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPair>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

// A worker started in its thread, with what it reports gathered in the test's
// thread; the worker and its thread end with it.
template<class Worker>
struct WorkerRun
{
    Worker *worker = new Worker;
    QPointer<Worker> guard = worker;
    QObject context;
    QStringList texts;
    QList<bool> dones;
    QList<QPair<qint64, qint64>> progress;

    WorkerRun()
    {
        QObject::connect(worker, qOverload<const QString &>(&BatchWorker::progress), &context,
                         [this](const QString &text) { texts << text; });
        QObject::connect(worker, qOverload<qint64, qint64>(&BatchWorker::progress), &context,
                         [this](qint64 done, qint64 total) { progress.append({done, total}); });
        QObject::connect(worker, &BatchWorker::batchDone, &context, [this](bool ok) { dones << ok; });
        worker->start();
    }

    ~WorkerRun()
    {
        QPointer<ThreadX> thread = worker->thread();
        if (thread)
            thread->quit();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    }

    // Runs one batch to its batchDone; its ok, or false after the time-out.
    bool run(const QStringList &lines, int timeoutMs = 30000)
    {
        texts.clear();
        progress.clear();
        const int before = dones.size();
        worker->batch(lines);
        if (!QTest::qWaitFor([&] { return dones.size() > before; }, timeoutMs))
            return false;
        // A second batchDone would come right behind the first.
        QTest::qWait(20);
        return dones.size() == before + 1 && dones.last();
    }

    QString log() const { return texts.join(QString()); }
};

inline QString okLine(const QString &word)
{
    return word + QStringLiteral(" = <font color=\"#00AA00\">OK</font><br/>");
}

inline QString errorLine(const QString &word, const QString &detail)
{
    return word + QStringLiteral(" = <font color=\"#CC0000\">ERROR %1</font><br/>").arg(detail);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder's entries, hidden ones too: what a transfer left behind.
inline QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The device files of the tests were last modified at 08:00 UTC ten days
// ago: winter time in Berlin, 09:00 there.
inline QDateTime listedTime()
{
    return QDateTime(QDate::currentDate().addDays(-10), QTime(8, 0), Qt::UTC);
}

// "connectToHost OK, login ERROR": the outcome of each command of a batch log.
inline QString outcome(const QStringList &texts)
{
    QStringList parts;
    for (int i = 0; i + 1 < texts.size(); i += 2)
        parts << texts.at(i) + (texts.at(i + 1).contains(QLatin1String(">OK<")) ? " OK" : " ERROR");
    if (texts.size() % 2)
        parts << texts.last() + " (no outcome)";
    return parts.join(QLatin1String(", "));
}

// The process as the device tests need it: the clock of Berlin, per-user
// settings and ZEB.conf in folders of the test.
inline void useTestSettings(const QTemporaryDir &program, const QTemporaryDir &settings)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QoxFilePrivate::setProgramDirectoryForTests(program.path());
    QVERIFY(writeBytes(program.filePath("ZEB.conf"), "[Security]\n"));
}
