#pragma once

#include <QString>
#include <QStringList>

// What the USB drive dialog asks of the system, behind an interface so that
// the drives can also come from elsewhere.
class DriveLister
{
public:
    virtual ~DriveLister();

    // Root paths of the mounted drives, in the order the system lists them.
    virtual QStringList drives() const = 0;
    virtual bool isRemovable(const QString &rootPath) const = 0;
    // The volume name as the system reports it; empty when there is none.
    virtual QString volumeLabel(const QString &rootPath) const = 0;
};
