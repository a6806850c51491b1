#pragma once

#include <QByteArray>

// What the project model needs of the device link: its connection state and
// a write of holding registers (function 16). The tool's link implements it;
// tests install a double.
class DeviceRegisterLink
{
public:
    virtual ~DeviceRegisterLink();

    virtual bool isConnected() const = 0;
    // Writes data (big-endian 16-bit registers) from address on; true on success.
    virtual bool write(int address, const QByteArray &data) = 0;
};
