/*
 * Thin path lookups that pass the question on to QoxFile, ZebCommonLib or StandardPaths and log or
 * reshape the answer.
 */
#include "runtimefiles.h"

#include "qoxfile.h"
#include "standardpaths.h"
#include "zebcommonlib.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString RuntimeFiles::libraryFilePath(const QString &projectName, const QString &projectPath,
                                      const QString &libraryName)
{
    const QString path = QoxFile::libraryFilePath(projectName, projectPath, libraryName);
    qDebug() << "libraryFilePath" << path;
    return path;
}

QString RuntimeFiles::userSettingsDir()
{
    // absolutePath() drops the file name: a settings file /a/b/c.ini gives /a/b.
    return QFileInfo(ZebCommonLib::userSettingsFilePath()).absolutePath();
}

QString dataLocationPath()
{
    return QDir::fromNativeSeparators(StandardPaths::location(StandardPaths::DataLocation, true));
}
