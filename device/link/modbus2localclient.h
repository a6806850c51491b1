#pragma once

#include "modbus2client.h"

#include <memory>

// Modbus over a local socket to a server on the same machine: unit byte and
// PDU, no length field and no checksum. A server name without a path lies
// in the user's runtime folder.
class Modbus2LocalClient : public Modbus2Client
{
    Q_OBJECT

public:
    explicit Modbus2LocalClient(QObject *parent = nullptr);
    ~Modbus2LocalClient() override;

    bool isValid() override;
    bool connectToDevice(const QString &serverName, int timeout = 3000) override;
    void disconnectFromDevice() override;
    bool isConnected() override;
    bool send(int unit, const QByteArray &pdu) override;
    bool recv(Modbus2Data &answer, int timeout) override;

    bool connectToServer(const QString &serverName, int timeout);
    void disconnectFromServer();

    // Where a server name is looked for.
    static QString serverPath(const QString &serverName);
    // Length of the whole PDU that begins with these bytes; -1 when only the
    // first read counts (an unknown function code), 0 when more bytes are
    // needed to tell.
    static int expectedPduLength(const QByteArray &pduHead);

signals:
    void disconnected();
    void dumpTx(const QByteArray &message);
    void dumpRx(const QByteArray &message);

private slots:
    void slotDisconnected();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
