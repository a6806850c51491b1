#pragma once

#include "modbus2client.h"

#include <functional>
#include <memory>

// The one Modbus client of the device link. The transports (TCP, RTU and
// local socket) live in a link thread of their own; each request made here,
// from whatever thread, runs there whole and the caller waits for it, so a
// request never interleaves with another one on the wire. The transport's
// error number is copied back after each request; a request on a link that
// is not open fails with NotValid and sends nothing.
//
// A long series of requests (a file transfer) runs as one sequence in the
// link thread: its requests then go to the transport at once, instead of
// each waking the link thread and then its caller again, which cost more
// than the request itself. Requests of other threads still get their turn
// between two of the sequence's requests.
class DeviceLinkClient : public Modbus2Client
{
    Q_OBJECT

public:
    enum Transport { Tcp, Rtu, Local };

    explicit DeviceLinkClient(QObject *parent = nullptr);
    ~DeviceLinkClient() override;

    // Connects the given transport; on success it carries all later requests.
    bool connectTransport(Transport transport, const QString &address, int timeout);
    Transport transport() const;

    // Runs the sequence in the link thread while the caller waits; every
    // request it makes through this client goes straight to the transport.
    void runSequence(const std::function<void()> &sequence);

    bool isValid() override;
    bool connectToDevice(const QString &address, int timeout = 3000) override;
    void disconnectFromDevice() override;
    bool isConnected() override;
    bool message(int unit, const QByteArray &request, Modbus2Data &answer, int timeout = 1000) override;
    bool read(int unit, int address, int count, Modbus2Data &data, int timeout = 1000) override;
    bool read(int unit, int address, int count, int function, Modbus2Data &data,
              int timeout = 1000) override;
    bool write(int unit, int address, const QByteArray &data, int timeout = 1000) override;
    bool write(int unit, int address, int value, int timeout = 1000) override;
    bool writeCoil(int unit, int address, int value, int timeout = 1000) override;
    bool readWrite(int unit, int readAddress, int readCount, Modbus2Data &readData,
                   int writeAddress, const QByteArray &writeData, int timeout = 1000) override;

private:
    // Runs a request on the current transport in the link thread and copies
    // its error back.
    bool forward(const std::function<bool(Modbus2Client *)> &request);

    struct Private;
    std::unique_ptr<Private> d;
};
