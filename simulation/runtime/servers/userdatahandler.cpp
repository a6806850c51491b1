/*
 * Routes register requests by start address: reads from 1024 to 3999 go to the reader function,
 * requests from 4000 on to the user server's images, and lower writes are declined. Result 0 means
 * success, 1 declines the request, and 2 also stands for an absent server. Data is added to the
 * response only after a successful read.
 */
#include "userdatahandler.h"

#include "modbus2data.h"
#include "userserver.h"

namespace {
constexpr int BlockValues = 1024;
constexpr int UserRegisters = 4000;
}

UserDataHandler::UserDataHandler(QObject *parent)
    : Modbus2ServerHandler(parent)
{
}

UserDataHandler::~UserDataHandler() = default;

void UserDataHandler::setUserServer(UserServer *server)
{
    m_server = server;
}

void UserDataHandler::setRegisterReader(RegisterReader reader)
{
    m_reader = reader;
}

int UserDataHandler::read(int address, int count, Modbus2Data &response, const Modbus2Context &)
{
    if (address < BlockValues || count < 0)
        return 1;
    QByteArray bytes;
    if (address < UserRegisters) {
        // Sized beforehand, two bytes per register, because the reader fills a raw buffer in
        // place.
        bytes = QByteArray(2 * count, '\0');
        if (!m_reader || m_reader(address, count, reinterpret_cast<unsigned char *>(bytes.data())) != 0)
            return 1;
        response.append(bytes);
        return 0;
    }
    if (!m_server)
        return 2;
    const int result = m_server->readRegisters(address, count, bytes);
    if (result == 0)
        response.append(bytes);
    return result;
}

int UserDataHandler::write(int address, Modbus2Data &data, const Modbus2Context &)
{
    if (address < UserRegisters)
        return 1;
    return m_server ? m_server->writeRegisters(address, data) : 2;
}

int UserDataHandler::readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                               Modbus2Data &data, const Modbus2Context &)
{
    if (readAddress < UserRegisters || writeAddress < UserRegisters)
        return 1;
    if (!m_server)
        return 2;
    // Writing first lets an overlapping read return the new values; a refused write ends the
    // request without reading.
    if (const int result = m_server->writeRegisters(writeAddress, data))
        return result;
    QByteArray bytes;
    const int result = m_server->readRegisters(readAddress, readCount, bytes);
    if (result == 0)
        response.append(bytes);
    return result;
}
