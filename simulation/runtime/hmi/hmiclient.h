#pragma once

#include "hmimodbusdata.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace HmiLib2 {

class AModbusClient;

// The display's client of the runtime's display server: unit 1, a connected
// flag that follows the transport, and a reconnect timer that brings the
// link back when the runtime restarts its server.
class HmiClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int Unit = 1;
    static constexpr int ServerWait = 500;
    static constexpr int HostWait = 200;
    static constexpr int ReconnectInterval = 1000;
    static constexpr int ReconnectWait = 50;

    explicit HmiClient(QObject *parent = nullptr);
    ~HmiClient() override;

    // The display's one: the first one made; null before and after it.
    static HmiClient *instance();

    void connectToServer(const QString &name);
    void connectToHost(const QString &host);
    bool isConnected() const;
    // How often the link was lost; a changed count tells a caller that what
    // it last wrote may be gone with the runtime that took it.
    int linkDrops() const;

    // Empty, and nothing sent, without a link.
    HmiModbusData readRegisters(int address, int count);
    // False when nothing was sent, no answer came in time, or the device
    // refused or answered something else than the echo.
    bool writeShort(int address, int value);
    bool writeLong(int address, int value);
    bool writeFloat(int address, float value);
    bool writeData(int address, const QByteArray &data);
    HmiModbusData readWriteRegisters(int readAddress, int readCount, int writeAddress, const QByteArray &data);

    AModbusClient *transport() const;

signals:
    void reloadProg3();

public slots:
    void slotReconnect();
    void slotConnected();
    void slotDisonnected();
    void slotStarted();
    void slotReload();
    void slotReloadProg3();
    void slotReboot();

private:
    void restartReconnectTimer();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace HmiLib2
