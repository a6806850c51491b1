#pragma once

#include "modbus2server.h"

#include <QList>

class Modbus2Server::Private
{
public:
    static void errorResponse(Modbus2Data &response, int functionCode, int code);

    QList<Modbus2ServerHandler *> handlers;
};
