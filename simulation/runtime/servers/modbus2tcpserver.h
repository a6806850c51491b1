#pragma once

#include "modbus2server.h"

#include <QHostAddress>

#include <memory>

class QTcpServer;

// Modbus TCP transport: MBAP framing around the core's PDUs. Each connection
// is served on its descriptor with bounded buffers (ServerConnection): a
// client that never reads its answers neither stalls the others nor grows
// the device's memory.
class Modbus2TcpServer : public Modbus2Server
{
    Q_OBJECT

public:
    explicit Modbus2TcpServer(QObject *parent = nullptr);
    ~Modbus2TcpServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    void close();
    // The port listened on (the one chosen when listening on port 0).
    quint16 serverPort() const;
    // The listening object, for the runtime's listen helper.
    QTcpServer *tcpServer() const;

    // The identification read's answer value for a unit and transaction.
    static int identificationValue(int unit, int transaction);

    // The most bytes one connection has held at once: requests read but not
    // yet served and answers the peer has not taken.
    int peakHeldBytes() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
