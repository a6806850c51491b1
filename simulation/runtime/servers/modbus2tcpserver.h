#pragma once

#include "modbus2server.h"

#include <QHostAddress>

#include <memory>

class QTcpServer;

// Modbus TCP transport: MBAP framing around the core's PDUs.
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

private slots:
    void slotNewConnection();
    void slotDisconnected();
    void slotReadyRead();

private:
    class Private;
    std::unique_ptr<Private> d;
};
