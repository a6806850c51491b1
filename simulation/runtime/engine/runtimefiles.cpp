#include "runtimefiles.h"

#include "qoxfile.h"
#include "zebcommonlib.h"

#include <QDebug>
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
    return QFileInfo(ZebCommonLib::userSettingsFilePath()).absolutePath();
}
