#pragma once

#include "modbus2serverhandler.h"

#include <QByteArray>
#include <QList>
#include <QVector>

// Test handler serving registers 1..999 from an array. Its modes let it
// decline after appending bytes, answer every message, or append a wrong
// number of register bytes.
class RegisterHandler : public Modbus2ServerHandler
{
    Q_OBJECT

public:
    enum Mode { Serve, Decline, AnswerMessages, TwelveBytes, NoBytes };

    explicit RegisterHandler(Mode mode = Serve, QObject *parent = nullptr);

    int message(Modbus2Data &request, Modbus2Data &response, const Modbus2Context &context) override;
    int read(int address, int count, Modbus2Data &response, const Modbus2Context &context) override;
    int write(int address, Modbus2Data &data, const Modbus2Context &context) override;
    int readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress, Modbus2Data &data,
                  const Modbus2Context &context) override;
    void connectionClosed(const Modbus2Context &context) override;

    QVector<quint16> registers;
    QList<quint32> contexts; // of every call, in order
    QList<quint32> closed;
    int calls = 0;

private:
    bool inRange(int address, int count) const { return address >= 1 && address + count <= 1000; }
    Mode m_mode;
};
