#pragma once

#include "modbus2client.h"

#include <memory>

// Modbus RTU over a serial port: unit byte, PDU and CRC-16, the end of a
// response found by 10 ms of silence. A port text is "COMn" (the n-th serial
// port, /dev/ttyS(n-1)) or a device path, optionally followed by
// ":<baud>" and ":<data bits><parity><stop bits>", e.g. "COM3:19200:8N1";
// missing parts are 9600 and 8E1.
class Modbus2RtuClient : public Modbus2Client
{
    Q_OBJECT

public:
    explicit Modbus2RtuClient(QObject *parent = nullptr);
    ~Modbus2RtuClient() override;

    bool isValid() override;
    bool connectToDevice(const QString &settings, int timeout = 3000) override;
    void disconnectFromDevice() override;
    bool isConnected() override;
    bool send(int unit, const QByteArray &pdu) override;
    bool recv(Modbus2Data &answer, int timeout) override;

    bool open(const QString &portName, int baudRate, const QString &format);

    // Splits a settings text, filling the missing parts; false for a text
    // that names no usable baud rate or has parts to spare.
    static bool parseSettings(const QString &settings, QString &portName, int &baudRate,
                              QString &format);

    // The device path of a port text's name part.
    static QString systemLocation(const QString &portName);

signals:
    void disconnected();
    void dumpTx(const QByteArray &message);
    void dumpRx(const QByteArray &message);

private:
    void reopen();

    struct Private;
    std::unique_ptr<Private> d;
};
