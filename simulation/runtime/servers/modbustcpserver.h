#pragma once

#include "modbusserver.h"

#include <memory>

// The older family's Modbus TCP transport: MBAP frames, the reply with
// protocol 0 and the request's unit.
class ModbusTcpServer : public ModbusServer
{
    Q_OBJECT

public:
    explicit ModbusTcpServer(QObject *parent = nullptr);
    ~ModbusTcpServer() override;

    // The port listened on (the chosen one after a listen on port 0).
    quint16 serverPort() const;

public slots:
    void run() override;
    void on_listen(QString hostAddress, int port = 502);
    void slotNewConnection();
    void slotReadyRead();
    void slotDisconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
