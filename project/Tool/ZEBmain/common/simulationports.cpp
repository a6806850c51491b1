/*
 * Works out the ports and address at which the simulated device is served. devicePort gives the
 * built-in port, listenPort the one a server binds, and clientPorts the ones a client tries; the
 * last two and fallbackAllowed all go through portOffset, so servers and clients agree as long as
 * they see the same setting.
 */
#include "simulationports.h"

#include "zebcommonlib.h"

#include <QHostAddress>
#include <QtDebug>

namespace {

const char *const group = "Simulation";

QString setting(const char *key)
{
    return ZebCommonLib::confString(QLatin1String(group), QLatin1String(key), QString(), true).trimmed();
}

// The lowest and the highest port that an offset moves.
const int lowestPort = 502;
const int highestPort = 2512;

} // namespace

int SimulationPorts::devicePort(int ident, Server server)
{
    // 502 and 2512 are also the bounds portOffset checks, so a change here must be carried over to
    // them.
    const int base = ident == 2 ? 512 : 502;
    return server == SecondServer ? base + 2000 : base;
}

// Accepts -501 (502 becomes 1) to 63023 (2512 becomes 65535); *offset stays untouched on false.
bool SimulationPorts::portOffset(int *offset)
{
    const QString text = setting("PortOffset");
    if (text.isEmpty())
        return false;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Added in 64 bits, because a value near the int limit would overflow before the comparison.
    if (!ok || lowestPort + qint64(value) < 1 || highestPort + qint64(value) > 65535) {
        qDebug().noquote() << QStringLiteral("### Simulation/PortOffset \"%1\" is not an offset that keeps the "
                                             "ports %2..%3 within 1..65535: not used")
                                  .arg(text).arg(lowestPort).arg(highestPort);
        return false;
    }
    if (offset)
        *offset = value;
    return true;
}

int SimulationPorts::listenPort(int port)
{
    int offset = 0;
    return portOffset(&offset) ? port + offset : port;
}

bool SimulationPorts::fallbackAllowed(int port)
{
    // A configured 0 counts as an offset too and turns the fallback off.
    return port < 1024 && !portOffset(nullptr);
}

QList<int> SimulationPorts::clientPorts(int port)
{
    int offset = 0;
    if (portOffset(&offset))
        return {port + offset};
    // Matches fallbackAllowed: 502 gives 502, 10502, while 2502 gives only itself.
    if (port < 1024)
        return {port, fallbackPort(port)};
    return {port};
}

QString SimulationPorts::listenAddress()
{
    const QString text = setting("ListenAddress");
    if (text.isEmpty())
        return QStringLiteral("127.0.0.1");
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        qDebug().noquote() << QStringLiteral("### Simulation/ListenAddress \"%1\" is not an IPv4 address: "
                                             "listening on 127.0.0.1")
                                  .arg(text);
        return QStringLiteral("127.0.0.1");
    }
    return address.toString();
}
