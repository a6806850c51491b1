#pragma once

#include "modbusserver.h"

#include <memory>

// The older family's local-socket transport: one unit byte before the PDU;
// every byte that arrived together is one request.
class ModbusLocalServer : public ModbusServer
{
    Q_OBJECT

public:
    explicit ModbusLocalServer(QObject *parent = nullptr);
    ~ModbusLocalServer() override;

    // The socket path listened on.
    QString fullServerName() const;

public slots:
    void run() override;
    void on_listen(QString hostAddress, int port);
    void slotNewConnection();
    void slotReadyRead();
    void slotDisconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
