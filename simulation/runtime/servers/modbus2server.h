#pragma once

#include "modbus2context.h"

#include <QObject>

#include <memory>

class Modbus2Data;
class Modbus2ServerHandler;

// The transport-independent core of the device's Modbus servers: checks a
// request PDU (function code first, no unit, no checksum), asks the handler
// chain and builds the answer or the exception. The chain owns nothing.
class Modbus2Server : public QObject
{
    Q_OBJECT

public:
    explicit Modbus2Server(QObject *parent = nullptr);
    ~Modbus2Server() override;

    void addHandler(Modbus2ServerHandler *handler);

    // Leaves the answer PDU in response. 0 when served, else the exception
    // code of the exception answer built.
    int processRequest(Modbus2Data &request, Modbus2Data &response,
                       const Modbus2Context &context = Modbus2Context());

    // A fresh connection id, unique in the process (never 0).
    static quint32 newConnectionId();

signals:
    void newConnection();
    void disconnected();

protected:
    // Tells every handler that a connection has gone.
    void notifyConnectionClosed(const Modbus2Context &context);

public:
    class Private;

private:
    std::unique_ptr<Private> d;
};
