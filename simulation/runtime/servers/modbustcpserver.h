#pragma once

#include "modbusserver.h"

#include <QAbstractSocket>

#include <memory>

// The older family's Modbus TCP transport: MBAP frames, the reply with
// protocol 0 and the request's unit. Each connection is served with the
// bounded buffers of ServerConnection.
class ModbusTcpServer : public ModbusServer
{
    Q_OBJECT

public:
    explicit ModbusTcpServer(QObject *parent = nullptr);
    ~ModbusTcpServer() override;

    // The port listened on (the chosen one after a listen on port 0).
    quint16 serverPort() const;
    // Why the last listen failed (UnknownSocketError after one that
    // succeeded): a refused privileged port is told from a taken one.
    QAbstractSocket::SocketError listenError() const;
    // The most bytes one connection has held at once: requests read but not
    // yet served and answers the peer has not taken.
    int peakHeldBytes() const;

public slots:
    void run() override;
    void on_listen(QString hostAddress, int port = 502);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
