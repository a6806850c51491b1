#pragma once

#include "modbus2context.h"

#include <QObject>

class Modbus2Data;

// One link of a server's handler chain. Every operation returns 0 when the
// handler served the request and anything else to decline it; the base
// declines everything.
class Modbus2ServerHandler : public QObject
{
    Q_OBJECT

public:
    explicit Modbus2ServerHandler(QObject *parent = nullptr);
    ~Modbus2ServerHandler() override;

    // Sees the whole request PDU before the server checks it.
    virtual int message(Modbus2Data &request, Modbus2Data &response, const Modbus2Context &context);
    // Appends the register bytes of count registers from address.
    virtual int read(int address, int count, Modbus2Data &response, const Modbus2Context &context);
    // data: the register bytes, high byte first.
    virtual int write(int address, Modbus2Data &data, const Modbus2Context &context);
    virtual int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                          Modbus2Data &data, const Modbus2Context &context);
    // The connection of the context has closed (or its port was closed).
    virtual void connectionClosed(const Modbus2Context &context);
};
