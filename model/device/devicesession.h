#pragma once

#include "deviceregisterlink.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

class DeviceLink;

// The project model's way to the device: the tool's DeviceLink facade set to
// the connection the shell passes on, held open while the model debugs or
// shows online values. Forcings of debug blocks go straight to the registers
// the debug map gave them.
class DeviceSession : public DeviceRegisterLink
{
public:
    explicit DeviceSession(DeviceLink *link = nullptr);
    ~DeviceSession() override;

    DeviceLink *link() const;

    // Sets the connection and connects; true when the link is open. Each
    // open is released by one close.
    bool open(int target, const QString &address, int port);
    void close();
    // Waits until the facade's worker has carried out the requests handed
    // to it so far (its connects and releases count on the same link).
    void waitForWorker();

    bool isConnected() const override;
    bool write(int address, const QByteArray &data) override;
    bool read(int address, int count, QByteArray &data);
    // Command records for the device program (register 401).
    bool program(const QByteArray &records);
    // The records in as few writes as a request carries, never splitting one.
    bool programRecords(const QList<QByteArray> &records);

    // Where a forcing block's force word and value live in the debug map.
    struct ForceRegisters
    {
        int force = 0;
        int value = 0;
    };
    void setForceRegisters(const QUuid &block, const ForceRegisters &registers);
    void clearForceRegisters();

    void forceState(const QUuid &block, int state) override;
    void forceValue(const QUuid &block, float value) override;

private:
    DeviceLink *m_link;
    bool m_open = false;
    QHash<QUuid, ForceRegisters> m_force;
};
