/*
 * Carries register reads and writes to a device link, either the one given or the global instance.
 * open() and close() bracket the connection, and m_open notes whether this session holds it, so
 * close() releases only what open() obtained. Program records are gathered into as few writes as
 * fit, and forcings find their registers in a table that setForceRegisters() must have filled
 * beforehand.
 */
#include "devicesession.h"

#include "background.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "modbus2client.h"

#include <QDataStream>
#include <QThread>

namespace {

// A write request carries at most 123 registers.
const int kMaxWriteBytes = 246;

} // namespace

DeviceSession::DeviceSession(DeviceLink *link)
    : m_link(link)
{
}

DeviceSession::~DeviceSession()
{
    close();
}

DeviceLink *DeviceSession::link() const
{
    return m_link ? m_link : DeviceLink::globalInstance();
}

bool DeviceSession::open(int target, const QString &address, int port)
{
    // Gives up an earlier hold first, so repeated opens never leave more than one to release.
    close();
    link()->setConnection(target, address, port);
    m_open = link()->connectToDevice();
    return m_open;
}

void DeviceSession::close()
{
    if (!m_open)
        return;
    m_open = false;
    link()->disconnectFromDevice(false);
}

// The link is shared with the facade's worker, which holds it open while
// debugging; a request on a closed link fails without sending anything.
bool DeviceSession::isConnected() const
{
    return link()->modbusClient()->isValid();
}

bool DeviceSession::write(int address, const QByteArray &data)
{
    return link()->write(address, data);
}

bool DeviceSession::read(int address, int count, QByteArray &data)
{
    return link()->read(address, count, data);
}

bool DeviceSession::program(const QByteArray &records)
{
    return write(DeviceLayout::ProgramRegister, records);
}

bool DeviceSession::programRecords(const QList<QByteArray> &records)
{
    QByteArray chunk;
    for (const QByteArray &record : records) {
        // Records of 200 and 60 bytes go out as two writes, because 260 exceeds 246. The test for
        // an empty chunk keeps an oversized first record from sending an empty write before it.
        if (!chunk.isEmpty() && chunk.size() + record.size() > kMaxWriteBytes) {
            if (!program(chunk))
                return false;
            chunk.clear();
        }
        chunk += record;
    }
    // Sends the remainder; an empty list succeeds without sending anything.
    return chunk.isEmpty() || program(chunk);
}

void DeviceSession::setForceRegisters(const QUuid &block, const ForceRegisters &registers)
{
    m_force.insert(block, registers);
}

void DeviceSession::clearForceRegisters()
{
    m_force.clear();
}

void DeviceSession::forceState(const QUuid &block, int state)
{
    const auto it = m_force.constFind(block);
    // A block without registers in the table is passed over silently.
    if (it == m_force.constEnd())
        return;
    QByteArray word;
    word.append(char((state >> 8) & 0xFF));
    word.append(char(state & 0xFF));
    write(it->force, word);
}

void DeviceSession::forceValue(const QUuid &block, float value)
{
    const auto it = m_force.constFind(block);
    if (it == m_force.constEnd())
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    // Without this, QDataStream would write the float as an 8-byte double instead of the four
    // bytes that fill two registers.
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << value;
    write(it->value, bytes);
}

void DeviceSession::waitForWorker()
{
    QObject *worker = link()->background();
    // A blocking call into the current thread would deadlock, and one into a stopped thread would
    // never return.
    if (!worker || !worker->thread() || !worker->thread()->isRunning() || worker->thread() == QThread::currentThread())
        return;
    // The empty call queues behind the requests already posted, so its return means they have been
    // carried out.
    QMetaObject::invokeMethod(worker, [] {}, Qt::BlockingQueuedConnection);
}
