#pragma once

#include <QByteArray>
#include <QString>

// The device information of registers 300..319 as the facade keeps it.
struct DeviceLinkInfo
{
    int deviceType = 0; // 2051 VM480, 4096 Q5
    int reg301 = 0;
    int reg302 = 0;
    int reg303 = 0;
    int freeSpace = 0; // KiB
    int reg308 = 0;
    int reg309 = 0;
    QByteArray reg310; // 16 bytes in wire order
    QString firmwareVersion;

    // Fills the record from the 40 register bytes; false (record unchanged)
    // when fewer arrived.
    bool decode(const QByteArray &registers);
};
