/*
 * Answers Modbus calls from an array, or misbehaves as the mode says, and records calls and
 * connections for the tests to check. A non-zero return declines a request. In Serve mode
 * readWrite goes through write and then read, so it leaves the traces of both.
 */
#include "registerhandler.h"

#include "modbus2data.h"

RegisterHandler::RegisterHandler(Mode mode, QObject *parent)
    : Modbus2ServerHandler(parent)
    , registers(1000)
    , m_mode(mode)
{
    // Register i starts as i, so a read of 3 from address 5 must give 5, 6, 7.
    for (int i = 0; i < registers.size(); ++i)
        registers[i] = quint16(i);
}

int RegisterHandler::message(Modbus2Data &request, Modbus2Data &response, const Modbus2Context &context)
{
    contexts << context.connection;
    if (m_mode == Decline)
        response.append("XYZ");
    if (m_mode != AnswerMessages)
        return 1;
    response.addByte(request.getByte(0));
    response.append("ok");
    return 0;
}

int RegisterHandler::read(int address, int count, Modbus2Data &response, const Modbus2Context &context)
{
    ++calls;
    contexts << context.connection;
    if (m_mode == Decline) {
        response.append("DECLINED");
        return 4;
    }
    // Twelve bytes whatever the count, which is right for 6 registers and wrong otherwise.
    if (m_mode == TwelveBytes) {
        response.append(QByteArray(12, 'x'));
        return 0;
    }
    if (m_mode == NoBytes)
        return 0;
    if (!inRange(address, count))
        return 1;
    for (int i = 0; i < count; ++i)
        response.addShort(registers.at(address + i));
    return 0;
}

int RegisterHandler::write(int address, Modbus2Data &data, const Modbus2Context &context)
{
    ++calls;
    contexts << context.connection;
    const int count = data.size() / 2;
    if (m_mode == Decline || !inRange(address, count))
        return 3;
    for (int i = 0; i < count; ++i)
        registers[address + i] = quint16(data.getShort());
    return 0;
}

int RegisterHandler::readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                               Modbus2Data &data, const Modbus2Context &context)
{
    if (m_mode != Serve) {
        // Counts the write that is not run: calls rises by 2 as in Serve mode, while contexts gets
        // one entry.
        ++calls;
        return read(readAddress, readCount, response, context);
    }
    // Both ranges are checked before the write, so a bad read range leaves the registers
    // unchanged.
    if (!inRange(readAddress, readCount) || !inRange(writeAddress, data.size() / 2))
        return 1;
    // Writing first lets an overlapping read return the new values.
    write(writeAddress, data, context);
    return read(readAddress, readCount, response, context);
}

void RegisterHandler::connectionClosed(const Modbus2Context &context)
{
    closed << context.connection;
}
