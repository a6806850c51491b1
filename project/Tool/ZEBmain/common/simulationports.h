#pragma once

#include <QList>
#include <QString>

// The TCP ports of the simulated device, for its servers and for the tool
// that talks to it. The device's own ports are 502 and 2502 (512 and 2512
// for ident 2). Group "Simulation" of the tool configuration (the user's
// value first, then ZEB.conf):
// - "PortOffset": moves every port by that offset; a set offset disables
//   the fallback below.
// - "ListenAddress": the address the servers listen on, default 127.0.0.1;
//   "0.0.0.0" offers the device to the whole network.
// A port below 1024 that a normal user may not bind moves to port + 10000.
class SimulationPorts
{
public:
    enum Server { ToolServer, SecondServer };

    // 502/2502, or 512/2512 for ident 2, without offset.
    static int devicePort(int ident, Server server);
    // The configured offset; false (with a "### " line) when it is absent,
    // not an integer or moves a device port outside 1..65535.
    static bool portOffset(int *offset);
    // The port a server listens on first: the device port plus the offset.
    static int listenPort(int port);
    // Whether a refused privileged port may move to fallbackPort.
    static bool fallbackAllowed(int port);
    static int fallbackPort(int port) { return port + 10000; }
    // The ports a client tries, in order, for a server meant to be on port.
    static QList<int> clientPorts(int port);
    // "127.0.0.1" unless the setting names another address (checked).
    static QString listenAddress();
};
