#pragma once

#include <QList>
#include <QString>

// One serial port of the machine.
struct SerialPortInfo
{
    QString description;
    QString friendlyName;
    QString enumeratorName;
    QString portName; // the device path
};

// Where the ports come from: the system (QSerialPortInfo) or, in tests, a
// list of pseudo-terminals.
class SerialPortLister
{
public:
    virtual ~SerialPortLister() = default;
    // False when the system's device list cannot be had.
    virtual bool ports(bool presentOnly, QList<SerialPortInfo> &ports) = 0;
};

class SystemSerialPortLister : public SerialPortLister
{
public:
    // Only ports that are present exist here, so presentOnly changes nothing.
    bool ports(bool presentOnly, QList<SerialPortInfo> &ports) override;
};

// The serial ports to offer, sorted by the number at the end of their names.
class SerialPortList
{
public:
    bool update(bool presentOnly);
    const QList<SerialPortInfo> &ports() const { return m_ports; }

    // The lister that every list uses; the system's when none is set. The
    // caller keeps ownership.
    static void setLister(SerialPortLister *lister);
    static bool portNameLess(const SerialPortInfo &a, const SerialPortInfo &b);

private:
    QList<SerialPortInfo> m_ports;
};
