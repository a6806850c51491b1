/*
 * Writes time-stamped lines to a text file whose name create() fixes once per start. append()
 * opens and closes the file for each line, and does nothing until create() has set the name.
 */
#include "logfile.h"

#include "qoxsettings.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
const int keptOldLogs = 7;
}

LogFile::LogFile(QObject *parent)
    : QObject(parent)
{
}

void LogFile::create()
{
    const QString folder = QFileInfo(QoxSettings().fileName()).absolutePath();
    QDir dir(folder);
    // On a first start the settings folder does not exist yet.
    if (!dir.exists() && !QDir().mkpath(folder))
        qWarning().noquote() << "### cannot create the log folder" << folder;

    // Name filters ignore case unless QDir::CaseSensitive is given, so this pattern also finds the
    // "ZEB-log" files named below. The stamp runs from year to millisecond, so sorting by name
    // puts the oldest log first and takeFirst() removes that one.
    QStringList logs = dir.entryList(QStringList() << QStringLiteral("Zeb-log.*.txt"),
                                     QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    while (logs.size() > keptOldLogs) {
        QFile::remove(dir.filePath(logs.takeFirst()));
    }

    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"));
    m_fileName = QStringLiteral("%1/ZEB-log.%2.txt").arg(folder, stamp);
    if (QFile::exists(m_fileName))
        QFile::remove(m_fileName);
}

void LogFile::append(const QString &text)
{
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString line = QStringLiteral("%1 '%2'").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")), text);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << line << '\n';
    stream.flush();
    qDebug() << line;
    file.close();
}
