#pragma once

#include <QByteArray>
#include <QUuid>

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

    // Forcing of a forcing block (by uuid): its state, and the forced value
    // while forced. The register form comes with the device's debug
    // operations; until then a link may ignore them.
    virtual void forceState(const QUuid &block, int state) { Q_UNUSED(block) Q_UNUSED(state) }
    virtual void forceValue(const QUuid &block, float value) { Q_UNUSED(block) Q_UNUSED(value) }
};
