/*
 * Gives a chain link its defaults: an operation that a subclass does not override returns 1 and
 * leaves its buffers untouched, and the close notice is ignored, so a subclass overrides just what
 * it serves.
 */
#include "modbus2serverhandler.h"

Modbus2ServerHandler::Modbus2ServerHandler(QObject *parent)
    : QObject(parent)
{
}

Modbus2ServerHandler::~Modbus2ServerHandler() = default;

int Modbus2ServerHandler::message(Modbus2Data &, Modbus2Data &, const Modbus2Context &)
{
    return 1;
}

int Modbus2ServerHandler::read(int, int, Modbus2Data &, const Modbus2Context &)
{
    return 1;
}

int Modbus2ServerHandler::write(int, Modbus2Data &, const Modbus2Context &)
{
    return 1;
}

int Modbus2ServerHandler::readWrite(int, int, Modbus2Data &, int, Modbus2Data &, const Modbus2Context &)
{
    return 1;
}

void Modbus2ServerHandler::connectionClosed(const Modbus2Context &)
{
}
