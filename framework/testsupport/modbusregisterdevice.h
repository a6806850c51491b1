#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <functional>
#include <mutex>

// A device of holding registers at any address, for ModbusTestServer's
// handler: functions 3, 16 and 23. A read of an address that was never set
// answers exception 2. A function-23 request that writes 498 and reads 499
// goes to the file service, when one is given.
class ModbusRegisterDevice
{
public:
    using FileService = std::function<QByteArray(const QByteArray &pdu)>;

    struct Request
    {
        int function;
        int address; // read address of 3 and 23, write address of 16
        int count;   // registers read (3, 23) or written (16)
        QByteArray data; // the register bytes written
    };

    void setFileService(FileService service);
    void setRegister(int address, quint16 value);
    void setRegisters(int address, const QList<quint16> &values);
    void unsetRegister(int address);
    quint16 registerValue(int address);

    QList<Request> requests();
    void clearRequests();
    // The register bytes of every function-16 request at address, in order.
    QList<QByteArray> writesAt(int address);

    QList<QByteArray> operator()(const QByteArray &request);
    QByteArray answerPdu(const QByteArray &pdu);

private:
    bool readInto(int address, int count, QByteArray &bytes);
    void writeFrom(int address, const QByteArray &bytes);

    std::mutex m_mutex;
    QMap<int, quint16> m_registers;
    QList<Request> m_requests;
    FileService m_fileService;
};
