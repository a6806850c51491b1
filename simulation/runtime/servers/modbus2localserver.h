#pragma once

#include "modbus2server.h"

#include <memory>

class QLocalServer;

// Local-socket transport: [unit][PDU] frames for the tool on the same PC,
// each connection served with the bounded buffers of ServerConnection.
class Modbus2LocalServer : public Modbus2Server
{
    Q_OBJECT

public:
    explicit Modbus2LocalServer(QObject *parent = nullptr);
    ~Modbus2LocalServer() override;

    // A name without "/" lies in the user's runtime folder. A socket file
    // that no server answers on is removed first; a live one is left alone.
    bool listen(const QString &name);
    void close();
    QString fullServerName() const;

    // The path a name is listened on.
    static QString serverPath(const QString &name);
    // True when nothing holds path: a socket file no server answers on is
    // removed; a live socket or any other file keeps it.
    static bool freeSocketPath(const QString &path);

    // The most bytes one connection has held at once: requests read but not
    // yet served and answers the peer has not taken.
    int peakHeldBytes() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
