#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The older family's Modbus master: builds [unit][PDU] request frames, sends
// them through the transport a subclass supplies and checks the answers.
// Every call blocks the calling thread until the answer or the time-out.
class ModbusClient : public QObject
{
    Q_OBJECT

public:
    explicit ModbusClient(QObject *parent = nullptr);
    ~ModbusClient() override;

    // The transport; the base has none (-1, false). Kept in this order:
    // the fieldbus client calls them through the table.
    virtual int connectToServer(const QString &name, int port, int timeout);
    virtual void disconnectFromServer();
    virtual bool isConnected();
    // 0 with the response PDU (the unit byte removed), -1 on no connection or
    // no answer in time (response untouched).
    virtual int transact(const QByteArray &request, QByteArray &response, int timeout);

    // The transport's result; on 0 answer is the response PDU.
    int request(int unit, const QByteArray &pdu, QByteArray &answer, int timeout);
    // Function 6: 0 on the echo, else the exception code.
    int writeSingle(int unit, int address, int value, int timeout);
    // Function 3: 0 when count registers came (data = their bytes), the
    // exception code for an exception answer, -1 for any other length.
    int readMultiple(int unit, int address, int count, QByteArray &data, int timeout);
    // Function 16: 0 on the 5-byte answer, else the exception code.
    int multipleWrite(int unit, int address, const QByteArray &data, int timeout, bool debug = false);
    int writeShort(int unit, int address, int value, int timeout, bool debug = false);
    // Function 23: 0 when readCount registers came (readData = their
    // bytes), -1 otherwise, an exception answer included.
    int multipleReadWrite(int unit, int readAddress, int readCount, QByteArray &readData, int writeAddress,
                          const QByteArray &writeData, int timeout, bool debug = false);

    // The answer PDU length a request frame ([unit][PDU]) expects, judged
    // from the answer's first bytes: 2 for an exception, else by the
    // function; 0 when the request does not tell (then whatever arrives
    // first is the answer).
    static int expectedLength(const QByteArray &request, const QByteArray &answer);
};
