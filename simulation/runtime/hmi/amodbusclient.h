#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace HmiLib2 {

// The display's Modbus master: one request at a time over a named local
// socket ([unit][PDU] frames) or TCP (MBAP frames), each waited for in the
// calling thread. Frames go over whichever socket is open, the local one
// first.
class AModbusClient : public QObject
{
    Q_OBJECT

public:
    // The wait of each register operation.
    static constexpr int RequestWait = 5000;
    static constexpr int DefaultPort = 502;

    explicit AModbusClient(QObject *parent = nullptr);
    ~AModbusClient() override;

    // A name without "/" lies in the user's runtime folder, where the
    // device's servers listen.
    bool connectToServer(const QString &name, int wait);
    // "address[:port]", a numeric address; the port defaults to 502.
    bool connectToHost(const QString &text, int wait);
    // Ends the open link without reporting this disconnection; a link lost
    // later is reported again.
    void disconnectFromHost();
    bool isConnected() const;
    void setBlocking(bool blocking);

    // pdu starts with the unit byte. Answers the register data, the one
    // exception-code byte, or nothing (an echo, no link, no answer in time,
    // a malformed or mismatching answer).
    QByteArray transfer(const QByteArray &pdu, int wait);

    QByteArray readHoldingRegisters(int unit, int address, int count);
    // True only for the device's echo of this write.
    bool writeMultipleRegisters(int unit, int address, const QByteArray &data);
    QByteArray readWriteMultipleRegisters(int unit, int readAddress, int readCount, int writeAddress,
                                          const QByteArray &data);

    // The port a TCP connect used last (0 before any); tests check the
    // default port by it.
    int lastPort() const;

signals:
    void connected();
    void disconnected();

public slots:
    void slotConnected();
    void slotDisconnected();

private:
    enum class Outcome { Data, Echo, Exception, Failed };
    Outcome exchange(const QByteArray &pdu, int wait, QByteArray &result);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace HmiLib2
