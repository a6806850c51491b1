#include "cyclemeasurewriter.h"

#include "standardpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Two writers at once (a second stop while the first still writes) would
// share the temporary file: they take turns.
QMutex &fileLock()
{
    static QMutex lock;
    return lock;
}

// Writable for its owner only, then gone. A link is removed, never followed.
bool removeOld(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isSymLink())
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QFile::remove(path);
}

} // namespace

CycleMeasureWriter::CycleMeasureWriter(const QList<int> &durations, const QDateTime &lastCycleTime, QObject *parent)
    : QThread(parent)
    , m_durations(durations)
    , m_lastCycleTime(lastCycleTime)
{
}

QString CycleMeasureWriter::folder()
{
    const QString documents = StandardPaths::location(StandardPaths::ApplicationsDocumentsLocation);
    return documents.isEmpty() ? QString() : documents + QLatin1String("/ValueRecorder");
}

QString CycleMeasureWriter::filePath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1String("/CycleMeasure.csv");
}

QByteArray CycleMeasureWriter::text(const QList<int> &durations, const QDateTime &lastCycleTime)
{
    QByteArray out = "\"DateTime\";\"Duration\"\n";
    qint64 sum = 0;
    for (int duration : durations)
        sum += duration;
    const QDateTime first = lastCycleTime.addMSecs(-(sum / 1000));
    qint64 before = 0;
    for (int duration : durations) {
        const QString time = first.addMSecs(before / 1000).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        out += QStringLiteral("\"%1\";%2\n").arg(time).arg(duration).toLocal8Bit();
        before += duration;
    }
    return out;
}

void CycleMeasureWriter::run()
{
    QMutexLocker lock(&fileLock());
    // 1. No documents folder: nowhere to write.
    const QString dir = folder();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return;
    // 2.
    const QString file = filePath();
    const QString temporary = file + QLatin1String(".temp");
    removeOld(temporary);
    // 3.-6. A write that fails leaves the old file as it was.
    const QByteArray content = text(m_durations, m_lastCycleTime);
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const bool written = out.write(content) == content.size() && out.flush();
    out.close();
    if (!written) {
        QFile::remove(temporary);
        return;
    }
    // 7.
    if (!removeOld(file) || !QFile::rename(temporary, file))
        QFile::remove(temporary);
}
