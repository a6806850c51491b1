#pragma once
// The device's server of the older family: built and wired by the runtime
// controller, but never told to listen. Its table serves the same registers
// as the current family's device handler, with the older file service.

#include "modbustcpserver.h"

#include <memory>

class ModbusFileServer;
class RuntimeData;
class UserServer;

class DeviceServer : public ModbusTcpServer
{
    Q_OBJECT

public:
    DeviceServer(RuntimeData *runtimeData, UserServer *userServer, QObject *parent = nullptr);
    ~DeviceServer() override;

    int on_disconnected() override;
    int slotRequestRead(int address, int count, ModbusData &answer) override;
    int slotRequestWrite(int address, ModbusData &data) override;
    int slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                             ModbusData &data) override;

    // The delay of command 6307's restart.
    static constexpr int RebootDelayMs = 500;

signals:
    void download();
    void downloadProg3();
    void loadParameter();
    // Declared for the display; this server never sends them.
    void screenshot();
    void mouseSim(bool down, int x, int y);
    void keySim(int keyMask);
    // Test hook: slotReboot ran.
    void rebooted();

private slots:
    void slotReboot();

private:
    RuntimeData *m_runtimeData;
    UserServer *m_userServer;
    std::unique_ptr<ModbusFileServer> m_fileServer;
};
