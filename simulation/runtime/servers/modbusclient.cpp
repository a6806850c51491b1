#include "modbusclient.h"

#include <QDebug>

namespace {

void addShort(QByteArray &frame, int value)
{
    frame.append(char((value >> 8) & 0xff)).append(char(value & 0xff));
}

// Word count (n + 1) / 2, the byte count padded to even in one byte, the
// data and a zero pad byte when n is odd.
void addWords(QByteArray &frame, const QByteArray &data)
{
    const int n = data.size();
    addShort(frame, (n + 1) / 2);
    frame.append(char((n + (n & 1)) & 0xff));
    frame.append(data);
    if (n & 1)
        frame.append('\0');
}

// A byte of an answer, 0 past its end.
int byteAt(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? quint8(bytes.at(i)) : 0;
}

// The code of an answer that is not the expected one: its second byte, the
// exception code; -1 when that reads 0, which would pass for success.
int refusal(const QByteArray &response, bool isSigned)
{
    const int code = isSigned ? int(qint8(byteAt(response, 1))) : byteAt(response, 1);
    return code != 0 ? code : -1;
}

QByteArray quotedHex(const QByteArray &bytes)
{
    return '"' + bytes.toHex() + '"';
}

} // namespace

ModbusClient::ModbusClient(QObject *parent)
    : QObject(parent)
{
}

ModbusClient::~ModbusClient() = default;

int ModbusClient::connectToServer(const QString &, int, int)
{
    return -1;
}

void ModbusClient::disconnectFromServer() {}

bool ModbusClient::isConnected()
{
    return false;
}

int ModbusClient::transact(const QByteArray &, QByteArray &, int)
{
    return -1;
}

int ModbusClient::expectedLength(const QByteArray &request, const QByteArray &answer)
{
    if (request.size() < 2 || answer.isEmpty())
        return 0;
    if (quint8(answer.at(0)) & 0x80)
        return 2;
    const auto u16 = [&request](int at) {
        return at + 1 < request.size() ? (quint8(request.at(at)) << 8) | quint8(request.at(at + 1)) : 0;
    };
    switch (quint8(request.at(1))) {
    case 3:
    case 4:
    case 23: {
        // The registers asked for decide, never the one-byte count alone,
        // which wraps past 127 registers. A count that disagrees with them
        // even in its low byte is a shorter (or other) answer of the server:
        // it ends where its count says; the caller judges it by length.
        const int asked = 2 * u16(4);
        if (answer.size() >= 2 && quint8(answer.at(1)) != (asked & 0xff))
            return 2 + quint8(answer.at(1));
        return 2 + asked;
    }
    case 6:
    case 16:
        return 5;
    default:
        return 0;
    }
}

int ModbusClient::request(int unit, const QByteArray &pdu, QByteArray &answer, int timeout)
{
    QByteArray frame;
    frame.append(char(unit & 0xff)).append(pdu);
    return transact(frame, answer, timeout);
}

int ModbusClient::writeSingle(int unit, int address, int value, int timeout)
{
    QByteArray pdu(1, char(6));
    addShort(pdu, address);
    addShort(pdu, value);
    QByteArray response;
    const int result = request(unit, pdu, response, timeout);
    if (result != 0)
        return result;
    return response.size() == 5 ? 0 : refusal(response, false);
}

int ModbusClient::readMultiple(int unit, int address, int count, QByteArray &data, int timeout)
{
    QByteArray pdu(1, char(3));
    addShort(pdu, address);
    addShort(pdu, count);
    QByteArray response;
    const int result = request(unit, pdu, response, timeout);
    if (result != 0)
        return result;
    data = response.mid(2);
    if (response.size() == count * 2 + 2)
        return 0;
    return response.size() == 2 ? refusal(response, false) : -1;
}

int ModbusClient::multipleWrite(int unit, int address, const QByteArray &data, int timeout, bool debug)
{
    QByteArray pdu(1, char(16));
    addShort(pdu, address);
    addWords(pdu, data);
    QByteArray response;
    const int result = request(unit, pdu, response, timeout);
    if (result != 0)
        return result;
    if (debug)
        qDebug() << "ModbusClient::multipleWrite" << unit << address
                 << quotedHex(char(unit & 0xff) + pdu).constData() << quotedHex(response).constData() << 0;
    return response.size() == 5 ? 0 : refusal(response, true);
}

int ModbusClient::writeShort(int unit, int address, int value, int timeout, bool debug)
{
    QByteArray word;
    addShort(word, value);
    return multipleWrite(unit, address, word, timeout, debug);
}

int ModbusClient::multipleReadWrite(int unit, int readAddress, int readCount, QByteArray &readData,
                                    int writeAddress, const QByteArray &writeData, int timeout, bool debug)
{
    QByteArray pdu(1, char(23));
    addShort(pdu, readAddress);
    addShort(pdu, readCount);
    addShort(pdu, writeAddress);
    addWords(pdu, writeData);
    QByteArray response;
    int result = request(unit, pdu, response, timeout);
    if (result == 0) {
        readData = response.mid(2);
        const bool exception = byteAt(response, 0) & 0x80;
        result = !exception && response.size() == readCount * 2 + 2 ? 0 : -1;
    }
    if (debug)
        qDebug() << "ModbusClient::multipleReadWrite" << unit << readAddress << readCount << writeAddress
                 << quotedHex(char(unit & 0xff) + pdu).constData() << quotedHex(response).constData() << result;
    return result;
}
