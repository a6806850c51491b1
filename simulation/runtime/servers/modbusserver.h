#pragma once

#include "modbusdata.h"
#include "threadobject.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The older Modbus slave: runs in a thread of its own, decodes function
// codes 3, 4, 6, 16 and 23 and calls its handlers, or in threaded mode hands
// each request to another thread as a signal and waits for its answer. The
// transports (TCP, local socket) derive from it.
class ModbusServer : public ThreadObject
{
    Q_OBJECT

public:
    explicit ModbusServer(QObject *parent = nullptr);
    // Ends a running server's loop and waits for its thread (5000 ms at most).
    ~ModbusServer() override;

    // Starts the server thread and listens on name (a host address or a
    // local socket name) and port (TCP only). False when the thread did not
    // start, the listen did not happen in time, or the bind failed.
    bool listen(const QString &name, int port);
    bool listenAll(int port);
    // One way: requests then go out as signals and wait for answerRead or
    // answerWrite from the answering thread.
    void setThreadedMode(bool on);
    void answerRead(int status, const ModbusData &data);
    void answerWrite(int status);
    // The unit of the request being processed.
    int unitId() const;

    // The server's 5000 ms waits in percent (tests shorten them).
    static void setWaitScale(int percent);
    static int scaledWaitMs(int ms);

signals:
    void requestRead(ModbusServer *sender, int readAddress, int readCount);
    void requestWrite(ModbusServer *sender, int writeAddress, QByteArray writeArray);
    void requestReadWrite(ModbusServer *sender, int readAddress, int readCount, int writeAddress,
                          QByteArray writeArray);

public:
    virtual void on_started();
    virtual int on_newConnection();
    virtual int on_disconnected();
    virtual int on_requestMessage(ModbusData &request, ModbusData &response);
    // 0 or a Modbus exception code; the base handlers refuse with 1.
    virtual int slotRequestRead(int address, int count, ModbusData &answer);
    virtual int slotRequestWrite(int address, ModbusData &data);
    virtual int slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                                     ModbusData &data);

    // The response PDU of one request PDU (server thread).
    QByteArray processRequest(int unit, const QByteArray &pdu);

protected:
    // For the transports, in the server thread: the state made at start,
    // the gate opened by on_listen with whether the bind succeeded.
    void createState();
    void openListenGate(bool listening);
    // Runs the thread's loop until the server is deleted.
    void runLoop();
    // Last call of run(): lets the thread finish.
    void endThread();
    // Ends the loop and waits for the thread: the transports call it first
    // in their destructors, before their own state goes.
    void stopThread();

private:
    int waitForAnswer(int *status, ModbusData *answer);

    struct Private;
    std::unique_ptr<Private> d;
};
