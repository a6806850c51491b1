#pragma once

#include "modbus2server.h"

#include <QSerialPort>
#include <QString>

#include <memory>

// Modbus RTU transport on a serial port: collects a request frame, checks
// address and CRC, and sends the answer after the response delay.
class Modbus2RtuServer : public Modbus2Server
{
    Q_OBJECT

public:
    // What a connection text opens.
    struct PortSettings
    {
        QString device;
        qint32 baud = 0;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        int responseDelay = 0; // ms
    };

    explicit Modbus2RtuServer(QObject *parent = nullptr);
    ~Modbus2RtuServer() override;

    // "port:baud:format", e.g. "COM2:9600:8E1"; the port alone takes 9600 8E1.
    bool open(const QString &text);
    bool openPort(const QString &name, int baud, const QString &format);
    void close();
    void setAddress(int address);
    // Numerator of the response delay, used from the next open on.
    void setIdleTimeBase(int base);
    bool isOpen() const;
    int responseDelay() const;
    QString settingsText() const;

    // The settings a port name, baud rate and format give with an idle-time
    // base; false with the reason in error when they cannot be opened.
    static bool portSettings(const QString &name, int baud, const QString &format, int idleTimeBase,
                             PortSettings *settings, QString *error);
    // "COMn" in any case is /dev/ttyS(n-1); other names are device paths.
    static QString devicePath(const QString &name);

private slots:
    void slotReadyRead();
    void slotTimeout();
    void slotSendResponse();

private:
    class Private;
    std::unique_ptr<Private> d;
};
