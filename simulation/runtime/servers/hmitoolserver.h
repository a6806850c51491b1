#pragma once

#include "modbustcpserver.h"

class ModbusFileServer;

// Network tools reach the simulated display through this server: register
// 403 takes screenshot, touch and key commands, and function 23 requests at
// the file addresses go to the older file service below the data folder.
// The signals cross into the display's thread through queued connections.
class HmiToolServer : public ModbusTcpServer
{
    Q_OBJECT

public:
    explicit HmiToolServer(QObject *parent = nullptr);
    // The file service below root (tests; the default is the data folder).
    HmiToolServer(const QString &root, QObject *parent);
    ~HmiToolServer() override;

    ModbusFileServer *fileServer() const { return m_fileServer; }
    // The display window's slotScreenshot(), slotMouseSim(bool,int,int) and
    // slotKeySim(int), queued: they run in the window's thread.
    void connectDisplay(QObject *window);

    int on_newConnection() override;
    int on_disconnected() override;
    int slotRequestRead(int address, int count, ModbusData &answer) override;
    int slotRequestWrite(int address, ModbusData &data) override;
    int slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                             ModbusData &data) override;

    static constexpr int SimulationRegister = 403;
    static constexpr int ScreenshotCommand = 6400;
    static constexpr int KeyCommand = 6401;
    static constexpr int MouseCommand = 6402;

signals:
    void screenshot();
    void mouseSim(bool down, int x, int y);
    void keySim(int keyMask);

private:
    ModbusFileServer *m_fileServer = nullptr;
};
