#pragma once

#include "drivelister.h"

// The mounted volumes of this machine; a volume is removable when the block
// device it lives on says so in /sys/block/<disk>/removable.
class StorageDriveLister : public DriveLister
{
public:
    QStringList drives() const override;
    bool isRemovable(const QString &rootPath) const override;
    QString volumeLabel(const QString &rootPath) const override;

    // Path of the "removable" flag file for a device such as /dev/sdb1.
    static QString removableFlagPath(const QString &device, const QString &sysRoot = QString());
};
