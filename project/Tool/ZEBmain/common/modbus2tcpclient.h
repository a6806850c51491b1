#pragma once

#include "modbus2client.h"

#include <QAbstractSocket>

#include <memory>

// Modbus TCP transport: MBAP header over a TCP socket.
class Modbus2TcpClient : public Modbus2Client
{
    Q_OBJECT

public:
    explicit Modbus2TcpClient(QObject *parent = nullptr);
    ~Modbus2TcpClient() override;

    bool isValid() override;
    // "host" or "host:port" (port 502 when none is given); the host is an IP address.
    bool connectToDevice(const QString &address, int timeout = 3000) override;
    void disconnectFromDevice() override;
    bool isConnected() override;
    bool send(int unit, const QByteArray &pdu) override;
    bool recv(Modbus2Data &answer, int timeout) override;

    bool connectToHost(const QString &address, quint16 port, int timeout = 3000);
    void disconnectFromHost();

signals:
    void dumpTx(const QByteArray &bytes);
    void dumpRx(const QByteArray &bytes);

public slots:
    void slotDisconnected();
    void slotSocketStateChanged(QAbstractSocket::SocketState state);
    void slotSocketError(QAbstractSocket::SocketError error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
