/*
 * Answers Modbus requests from a sparse map of registers and keeps a list of the requests it was
 * sent. operator() handles the TCP framing and answerPdu() picks the function, using readInto()
 * and writeFrom() for the registers. One mutex guards registers, requests and the file service, so
 * a test can change or inspect them while a server thread answers.
 */
#include "modbusregisterdevice.h"

#include "modbustestserver.h"

namespace {

// Reads a big-endian word, so 12 34 gives 0x1234. A word that runs past the end gives -1, which
// the count checks of functions 3 and 16 then refuse.
int wordAt(const QByteArray &bytes, int pos)
{
    if (pos + 2 > bytes.size())
        return -1;
    return (quint8(bytes.at(pos)) << 8) | quint8(bytes.at(pos + 1));
}

// An exception repeats the function with its top bit set: function 3 with code 2 becomes 83 02.
QByteArray exception(int function, int code)
{
    QByteArray pdu;
    pdu.append(char(function | 0x80));
    pdu.append(char(code));
    return pdu;
}

} // namespace

void ModbusRegisterDevice::setFileService(FileService service)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileService = std::move(service);
}

void ModbusRegisterDevice::setRegister(int address, quint16 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registers[address] = value;
}

void ModbusRegisterDevice::setRegisters(int address, const QList<quint16> &values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < values.size(); ++i)
        m_registers[address + i] = values.at(i);
}

void ModbusRegisterDevice::unsetRegister(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registers.remove(address);
}

quint16 ModbusRegisterDevice::registerValue(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registers.value(address);
}

QList<ModbusRegisterDevice::Request> ModbusRegisterDevice::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void ModbusRegisterDevice::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

QList<QByteArray> ModbusRegisterDevice::writesAt(int address)
{
    QList<QByteArray> writes;
    // requests() takes the lock and returns a copy. Locking here too would deadlock, as std::mutex
    // is not recursive.
    for (const Request &r : requests())
        if (r.function == 16 && r.address == address)
            writes.append(r.data);
    return writes;
}

QList<QByteArray> ModbusRegisterDevice::operator()(const QByteArray &request)
{
    return {ModbusTestServer::answerFrame(request, answerPdu(ModbusTestServer::pduOf(request)))};
}

// The caller must hold m_mutex. On false, bytes may already contain the registers before the gap,
// so callers drop it and send an exception.
bool ModbusRegisterDevice::readInto(int address, int count, QByteArray &bytes)
{
    for (int i = 0; i < count; ++i) {
        const auto it = m_registers.constFind(address + i);
        if (it == m_registers.constEnd())
            return false;
        bytes.append(char(*it >> 8));
        bytes.append(char(*it & 0xFF));
    }
    return true;
}

// The caller must hold m_mutex. An odd last byte is ignored: 5 bytes set two registers.
void ModbusRegisterDevice::writeFrom(int address, const QByteArray &bytes)
{
    for (int i = 0; 2 * i + 1 < bytes.size(); ++i)
        m_registers[address + i] = quint16(wordAt(bytes, 2 * i));
}

QByteArray ModbusRegisterDevice::answerPdu(const QByteArray &pdu)
{
    const int function = pdu.isEmpty() ? 0 : quint8(pdu.at(0));
    // Copied under the lock but called after it is released, so the service may take its time or
    // use this device without deadlocking.
    FileService fileService;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        switch (function) {
        case 3: {
            const int address = wordAt(pdu, 1);
            const int count = wordAt(pdu, 3);
            // Recorded before the count is checked, so refused requests appear in requests() as
            // well.
            m_requests.append({3, address, count, QByteArray()});
            if (count < 1 || count > 125)
                return exception(3, 3);
            QByteArray answer;
            answer.append(char(3));
            answer.append(char(2 * count));
            if (!readInto(address, count, answer))
                return exception(3, 2);
            return answer;
        }
        case 16: {
            const int address = wordAt(pdu, 1);
            const int count = wordAt(pdu, 3);
            // The data follows function, address, count and a byte count, 1 + 2 + 2 + 1 bytes. Its
            // real size is checked, not the byte count sent.
            const QByteArray data = pdu.mid(6);
            m_requests.append({16, address, count, data});
            if (count < 1 || data.size() != 2 * count)
                return exception(16, 3);
            writeFrom(address, data);
            // A write is confirmed by repeating its function, address and count.
            return pdu.left(5);
        }
        case 23: {
            const int readAddress = wordAt(pdu, 1);
            const int readCount = wordAt(pdu, 3);
            const int writeAddress = wordAt(pdu, 5);
            const QByteArray data = pdu.mid(10);
            m_requests.append({23, readAddress, readCount, data});
            if (writeAddress == 498 && readAddress == 499 && m_fileService) {
                fileService = m_fileService;
                // The one way out of the switch without returning, so fileService is set whenever
                // the call at the end is reached.
                break;
            }
            // Writing comes before reading, so a request that reads the registers it writes gets
            // the new values. The write stands even when the read then answers an exception.
            writeFrom(writeAddress, data);
            QByteArray answer;
            answer.append(char(23));
            answer.append(char(2 * readCount));
            if (!readInto(readAddress, readCount, answer))
                return exception(23, 2);
            return answer;
        }
        default:
            return exception(function, 1);
        }
    }
    return fileService(pdu);
}
