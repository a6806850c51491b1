/*
 * Builds the list of ports to offer: update() asks the lister that was set, or else the system's,
 * drops management ports by their description and sorts the rest.
 */
#include "serialportlist.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// Not owned: whoever sets a lister must set null again before destroying it.
SerialPortLister *g_lister = nullptr;

// "/dev/ttyUSB12" gives 12; a name without digits at its end gives 0 and so sorts first.
int trailingNumber(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = digits.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

bool SystemSerialPortLister::ports(bool, QList<SerialPortInfo> &ports)
{
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo port;
        port.description = info.description();
        port.portName = info.systemLocation();
        port.friendlyName = port.description.isEmpty()
                                ? port.portName
                                : QStringLiteral("%1 (%2)").arg(port.description, port.portName);
        port.enumeratorName = info.manufacturer();
        ports.append(port);
    }
    return true;
}

void SerialPortList::setLister(SerialPortLister *lister)
{
    g_lister = lister;
}

bool SerialPortList::portNameLess(const SerialPortInfo &a, const SerialPortInfo &b)
{
    return trailingNumber(a.portName) < trailingNumber(b.portName);
}

bool SerialPortList::update(bool presentOnly)
{
    // Cleared first, so a lister that fails leaves an empty list, not the old one.
    m_ports.clear();
    SystemSerialPortLister system;
    SerialPortLister *lister = g_lister ? g_lister : &system;
    QList<SerialPortInfo> found;
    if (!lister->ports(presentOnly, found))
        return false;
    for (const SerialPortInfo &port : found) {
        if (port.description.startsWith(QLatin1String("Intel(R) Active Management Technology")))
            continue;
        m_ports.append(port);
    }
    // Stable, so ports with equal numbers, such as ttyS0 and ttyUSB0, keep the lister's order.
    std::stable_sort(m_ports.begin(), m_ports.end(), portNameLess);
    return true;
}
