#pragma once

#include <QtGlobal>

// Where a request came from: one id per TCP connection, local connection
// and opened serial port, unique across all servers of the process. Handlers
// that keep per-connection state (a login) key it on the id.
struct Modbus2Context
{
    quint32 connection = 0;
};
