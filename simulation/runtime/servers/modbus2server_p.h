#pragma once

#include "modbus2server.h"

#include "modbus2data.h"

#include <QList>

class Modbus2Server::Private
{
public:
    static void errorResponse(Modbus2Data &response, int functionCode, int code);

    QList<Modbus2ServerHandler *> handlers;
    // The written registers of the request being served, handed to the
    // handlers; kept from request to request so that a write allocates
    // nothing.
    Modbus2Data data;
};
