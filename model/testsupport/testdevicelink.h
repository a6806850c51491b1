#pragma once

#include "deviceregisterlink.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// Device link double: records every register write; connected when told so.
class TestDeviceLink : public DeviceRegisterLink
{
public:
    bool isConnected() const override { return connected; }
    bool write(int address, const QByteArray &data) override
    {
        writes.append(qMakePair(address, data));
        return accept;
    }

    bool connected = true;
    bool accept = true;
    QList<QPair<int, QByteArray>> writes;
};
