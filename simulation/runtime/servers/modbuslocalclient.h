#pragma once

#include "modbusclient.h"

#include <functional>
#include <memory>

// ModbusClient over a named local socket, the counterpart of
// ModbusLocalServer: [unit][PDU] frames both ways.
class ModbusLocalClient : public ModbusClient
{
    Q_OBJECT

public:
    explicit ModbusLocalClient(QObject *parent = nullptr);
    // Disconnects and deletes the socket.
    ~ModbusLocalClient() override;

    // A name without "/" is looked for in the user's runtime folder, where
    // the device's servers listen; the port is not used.
    int connectToServer(const QString &name, int port, int timeout) override;
    void disconnectFromServer() override;
    bool isConnected() override;
    // Drops bytes left from an earlier answer, writes the request and reads
    // until the answer the request expects is whole (or, when it does not
    // tell, what the first read brings) within timeout ms.
    int transact(const QByteArray &request, QByteArray &response, int timeout) override;
    // With a check set, transact waits in short slices and gives up (-1) as
    // soon as the check answers true; it is called in the client's thread.
    void setCancelCheck(std::function<bool()> cancelled);

private slots:
    void slotDisconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
