#pragma once
// The tool's and outside masters' registers of the simulated device: state
// and system words (246..), device information (300..), device commands
// (400), the runtime command stream (401), value descriptions (402), the
// display simulation (403), block values (1024..), user registers (4000..),
// runtime data (16000..) and program data (40000..). A link of the tool
// servers' chains; lives in the runtime thread.

#include "modbus2serverhandler.h"

#include <QByteArray>

class Prog3Data;
class RuntimeData;
class UserServer;

class DeviceDataHandler : public Modbus2ServerHandler
{
    Q_OBJECT

public:
    explicit DeviceDataHandler(QObject *parent = nullptr);
    ~DeviceDataHandler() override;

    // None of them owned; a missing one declines its registers.
    void setRuntimeData(RuntimeData *data);
    void setUserServer(UserServer *server);
    void setProg3Data(Prog3Data *data);

    // The display window's slotScreenshot(), slotMouseSim(bool,int,int) and
    // slotKeySim(int), queued.
    void connectHmi(QObject *window);

    int read(int address, int count, Modbus2Data &response, const Modbus2Context &context) override;
    int write(int address, Modbus2Data &data, const Modbus2Context &context) override;
    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                  Modbus2Data &data, const Modbus2Context &context) override;

    // CRC-32 (IEEE 802.3, as zlib's) of the key and touch frames.
    static quint32 frameCrc(const QByteArray &bytes);

signals:
    void download();
    void downloadProg3();
    void loadParameter();
    void screenshot();
    void mouseSim(bool down, int x, int y);
    void keySim(int keyMask);
    void startCycleMeasure();
    void stopCycleMeasure();

private slots:
    void slotReboot();

private:
    int deviceCommand(const Modbus2Data &data);
    int displaySimulation(const Modbus2Data &data);

    RuntimeData *m_runtimeData = nullptr;
    UserServer *m_userServer = nullptr;
    Prog3Data *m_prog3Data = nullptr;
};
