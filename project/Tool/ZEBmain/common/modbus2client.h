#pragma once

#include "modbus2data.h"

#include <QObject>

#include <memory>

class QIODevice;

// Modbus master: builds the request PDU per function code, hands it to the
// transport of a subclass, waits for the answer, checks it against the
// request and resends when no answer comes. Results: true on success, else
// false with the reason in lastError().
class Modbus2Client : public QObject
{
    Q_OBJECT

public:
    enum BlockingMode { NonBlocking = 0, Blocking = 1, BlockingProcessEvents = 2 };

    enum Error {
        NoError = 0,
        InvalidAnswer = 3,
        NotValid = 10,
        Busy = 11,
        WriteFailed = 12,
        NoAnswer = 13
    };

    explicit Modbus2Client(QObject *parent = nullptr);
    ~Modbus2Client() override;

    virtual bool isValid();
    virtual bool connectToDevice(const QString &address, int timeout = 3000);
    virtual void disconnectFromDevice();
    virtual bool message(int unit, const QByteArray &request, Modbus2Data &answer, int timeout = 1000);
    virtual bool sendRecv(int unit, Modbus2Data &answer, int timeout = 1000);
    virtual bool read(int unit, int address, int count, Modbus2Data &data, int timeout = 1000);
    virtual bool read(int unit, int address, int count, int function, Modbus2Data &data,
                      int timeout = 1000);
    virtual bool write(int unit, int address, const QByteArray &data, int timeout = 1000);
    virtual bool write(int unit, int address, int value, int timeout = 1000);
    virtual bool writeCoil(int unit, int address, int value, int timeout = 1000);
    virtual bool readWrite(int unit, int readAddress, int readCount, Modbus2Data &readData,
                           int writeAddress, const QByteArray &writeData, int timeout = 1000);
    virtual bool isConnected();
    virtual bool send(int unit, const QByteArray &pdu);
    virtual bool recv(Modbus2Data &answer, int timeout);

    void setBlockingMode(BlockingMode mode);
    BlockingMode blockingMode() const;
    void setRetryCount(int count);
    int retryCount() const;
    void setLastError(int error);
    int lastError() const;
    void setBusy(bool busy);
    bool isBusy() const;
    bool response(Modbus2Data &answer, int timeout);
    bool waitForReadyRead(QIODevice *device, int timeout);

    static QString deviceAddress(const QString &address, int port);

signals:
    void readyRead();
    void disconnected();
    // A request is out and its answer awaited: a caller may do work of its
    // own meanwhile (connected directly, in the client's thread).
    void requestSent();

public slots:
    void slotReadyRead();

protected:
    const Modbus2Data &request() const;

private:
    bool checkAnswer(const Modbus2Data &raw, Modbus2Data &answer);
    bool sendOwnRequest(int unit, int timeout);
    void debugError(const char *where) const;

    struct Private;
    std::unique_ptr<Private> d;
};
