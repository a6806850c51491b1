/*
 * Wraps one Modbus transport for the display and keeps a connected flag beside it.
 * connectToServer() or connectToHost() stores the target, tries it at once and starts a timer
 * whose ticks try that same target again while the transport has no link. The transport's signals
 * set and clear the flag. Reads check the flag first, while writes go to the transport in either
 * case and return its result.
 */
#include "hmiclient.h"

#include "amodbusclient.h"
#include "hmiclientlog.h"
#include "hmimodbus.h"

#include <QPointer>
#include <QTimer>

namespace HmiLib2 {

namespace {
QPointer<HmiClient> g_instance;
}

struct HmiClient::Private
{
    std::unique_ptr<AModbusClient> transport{new AModbusClient};
    QTimer *reconnectTimer = nullptr;
    QString host;
    QString serverName;
    bool connected = false;
    int unit = Unit;
    // Which of the two a reconnect tries: the last one asked for.
    bool byName = false;
    int linkDrops = 0;
};

HmiClient::HmiClient(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // Further clients leave the first one in place. Being a QPointer, it turns null when that
    // client is destroyed, and the next one made takes over.
    if (!g_instance)
        g_instance = this;
    connect(d->transport.get(), &AModbusClient::connected, this, &HmiClient::slotConnected);
    connect(d->transport.get(), &AModbusClient::disconnected, this, &HmiClient::slotDisonnected);
}

HmiClient::~HmiClient()
{
    // Cuts the signals first: a transport that reports its disconnection while being destroyed
    // would otherwise call slots that use the private data just being freed.
    d->transport->disconnect(this);
}

HmiClient *HmiClient::instance()
{
    return g_instance;
}

void HmiClient::connectToServer(const QString &name)
{
    // Stored before the attempt, so that a failed first try is repeated by the timer with this
    // target and not with the one before.
    d->serverName = name;
    d->byName = true;
    if (d->connected) {
        // An existing link is given up for the new target. It counts as a drop, so a caller
        // comparing linkDrops() notices that its earlier writes went elsewhere.
        d->transport->disconnectFromHost();
        ++d->linkDrops;
    }
    d->connected = d->transport->connectToServer(name, ServerWait);
    // Started whether or not the attempt succeeded, so the timer also brings back a link that is
    // lost much later.
    restartReconnectTimer();
}

void HmiClient::connectToHost(const QString &host)
{
    d->host = host;
    d->byName = false;
    if (d->connected) {
        d->transport->disconnectFromHost();
        ++d->linkDrops;
    }
    d->connected = d->transport->connectToHost(host, HostWait);
    restartReconnectTimer();
}

void HmiClient::restartReconnectTimer()
{
    // Made on the first connect call; until then there is no target and nothing to retry.
    if (!d->reconnectTimer) {
        d->reconnectTimer = new QTimer(this);
        d->reconnectTimer->setInterval(ReconnectInterval);
        connect(d->reconnectTimer, &QTimer::timeout, this, &HmiClient::slotReconnect);
    }
    d->reconnectTimer->start(); // a running timer starts its interval anew
}

bool HmiClient::isConnected() const
{
    return d->connected;
}

int HmiClient::linkDrops() const
{
    return d->linkDrops;
}

AModbusClient *HmiClient::transport() const
{
    return d->transport.get();
}

HmiModbusData HmiClient::readRegisters(int address, int count)
{
    if (!d->connected)
        return HmiModbusData();
    return HmiModbusData(d->transport->readHoldingRegisters(d->unit, address, count));
}

bool HmiClient::writeShort(int address, int value)
{
    HmiModbusData data;
    data.addShort(value);
    return writeData(address, data.data());
}

bool HmiClient::writeLong(int address, int value)
{
    HmiModbusData data;
    data.addLong(value);
    return writeData(address, data.data());
}

bool HmiClient::writeFloat(int address, float value)
{
    HmiModbusData data;
    data.addFloat(value, FloatABCD);
    return writeData(address, data.data());
}

bool HmiClient::writeData(int address, const QByteArray &data)
{
    return d->transport->writeMultipleRegisters(d->unit, address, data);
}

HmiModbusData HmiClient::readWriteRegisters(int readAddress, int readCount, int writeAddress, const QByteArray &data)
{
    if (!d->connected)
        return HmiModbusData();
    return HmiModbusData(d->transport->readWriteMultipleRegisters(d->unit, readAddress, readCount, writeAddress, data));
}

void HmiClient::slotReconnect()
{
    // Asks the transport itself and not the flag, so a link that is up is never opened a second
    // time.
    if (d->transport->isConnected())
        return;
    // The runtime makes its display server anew when it restarts; a link by
    // name comes back the same way as one by address.
    const bool ok = d->byName ? d->transport->connectToServer(d->serverName, ReconnectWait)
                              : d->transport->connectToHost(d->host, ReconnectWait);
    // Failure leaves the flag as it was and the next tick tries again; clearing it is left to the
    // disconnect slot and to the connect calls.
    if (ok)
        d->connected = true;
}

void HmiClient::slotConnected()
{
    d->connected = true;
}

void HmiClient::slotDisonnected()
{
    qCDebug(hmiClientLog).noquote() << "HmiClient::slotDisconnected";
    d->connected = false;
    ++d->linkDrops;
}

void HmiClient::slotStarted()
{
    slotReloadProg3();
}

void HmiClient::slotReload()
{
    qCDebug(hmiClientLog).noquote() << "slotReload";
}

void HmiClient::slotReloadProg3()
{
    qCDebug(hmiClientLog).noquote() << "slotReloadProg3";
}

void HmiClient::slotReboot()
{
    qCDebug(hmiClientLog).noquote() << "slotReboot";
}

} // namespace HmiLib2
