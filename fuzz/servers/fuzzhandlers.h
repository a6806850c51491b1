/*
 * Answers Modbus requests in three simple ways, returning 0 when a request was served and another
 * value when it was not. Only the serving handler keeps state: an array that its writes fill and
 * its later reads return.
 */
#pragma once

#include "modbus2data.h"
#include "modbus2serverhandler.h"

// Handlers of the fuzz targets: one serves registers 1..999, one declines
// after appending bytes, one answers some messages itself. The first input
// byte chooses the chain.
class FuzzServing : public Modbus2ServerHandler
{
public:
    int read(int address, int count, Modbus2Data &response, const Modbus2Context &) override
    {
        // The end is exclusive: address 999 with count 1 passes, with count 2 it is refused. The
        // test precedes the loop, so a refusal leaves the response untouched.
        if (address < 1 || address + count > 1000)
            return 1;
        for (int i = 0; i < count; ++i)
            response.addShort(registers[address + i]);
        return 0;
    }
    int write(int address, Modbus2Data &data, const Modbus2Context &) override
    {
        // An odd last byte is dropped: 5 bytes write 2 registers.
        const int count = data.size() / 2;
        if (address < 1 || address + count > 1000)
            return 1;
        for (int i = 0; i < count; ++i)
            registers[address + i] = quint16(data.getShort());
        return 0;
    }
    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress, Modbus2Data &data,
                  const Modbus2Context &context) override
    {
        // Writing first lets an overlapping read return the new values. If the read is then
        // refused, the written values stay.
        if (write(writeAddress, data, context))
            return 1;
        return read(readAddress, readCount, response, context);
    }
    quint16 registers[1000] = {};
};

class FuzzDeclining : public Modbus2ServerHandler
{
public:
    int message(Modbus2Data &, Modbus2Data &response, const Modbus2Context &) override
    {
        response.append("decline");
        return 1;
    }
    int read(int, int count, Modbus2Data &response, const Modbus2Context &) override
    {
        response.append(QByteArray(count % 300, 'd'));
        return 5;
    }
};

class FuzzMessage : public Modbus2ServerHandler
{
public:
    int message(Modbus2Data &request, Modbus2Data &response, const Modbus2Context &) override
    {
        if (request.getByte(0) != 0x41)
            return 1;
        response.append(request);
        return 0;
    }
};
