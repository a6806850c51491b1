/*
 * Answers the drive questions from QStorageInfo and the kernel's sysfs. isRemovable() finds the
 * volume's device, has removableFlagPath() turn it into a flag file's path and reads that file; a
 * failure on the way counts as not removable.
 */
#include "storagedrivelister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

QStringList StorageDriveLister::drives() const
{
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        if (volume.isValid() && volume.isReady())
            roots.append(volume.rootPath());
    }
    return roots;
}

bool StorageDriveLister::isRemovable(const QString &rootPath) const
{
    const QStorageInfo volume(rootPath);
    // For a folder that is no mount point QStorageInfo reports the volume containing it, so an
    // unmounted /media/stick may yield "/" and is refused.
    if (!volume.isValid() || volume.rootPath() != rootPath)
        return false;
    QFile flag(removableFlagPath(QString::fromLocal8Bit(volume.device())));
    if (flag.fileName().isEmpty() || !flag.open(QIODevice::ReadOnly))
        return false;
    return flag.readAll().trimmed() == "1";
}

QString StorageDriveLister::volumeLabel(const QString &rootPath) const
{
    const QStorageInfo volume(rootPath);
    return volume.isValid() ? volume.name() : QString();
}

QString StorageDriveLister::removableFlagPath(const QString &device, const QString &sysRoot)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return QString();
    const QString root = sysRoot.isEmpty() ? QStringLiteral("/sys") : sysRoot;
    // /sys/class/block/<name> leads to the disk's folder, or for a partition
    // to a folder inside the disk's folder.
    const QString name = QFileInfo(device).canonicalFilePath().section(QLatin1Char('/'), -1);
    const QString entry =
        QFileInfo(root + QStringLiteral("/class/block/") + name).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; an empty name would otherwise
    // resolve to the block folder itself.
    if (name.isEmpty() || entry.isEmpty())
        return QString();
    // For sdb1 the entry ends in sdb/sdb1 and holds a partition file, so its parent sdb is taken;
    // sdb itself is used as it is.
    const QString disk = QFile::exists(entry + QStringLiteral("/partition"))
                             ? QFileInfo(entry).path()
                             : entry;
    return disk + QStringLiteral("/removable");
}
