/*
 * Serves the display server's requests by passing them to the runtime data, the program data, the
 * hardware client and the system area words. Register contents are converted between QByteArray
 * and Modbus2Data on the way. The two data pointers are not owned and may be null, in which case
 * the methods return a fixed value.
 */
#include "hmiserverlink.h"

#include "hardwareclient.h"
#include "modbus2data.h"
#include "prog3data.h"
#include "runtimedata.h"
#include "systemareawords.h"

HmiServerLink::HmiServerLink(RuntimeData *runtimeData, Prog3Data *programData)
    : m_runtimeData(runtimeData)
    , m_programData(programData)
{
}

int HmiServerLink::state()
{
    return m_runtimeData ? m_runtimeData->state() : 0;
}

void HmiServerLink::setState(int state)
{
    if (m_runtimeData)
        m_runtimeData->setState(state);
}

void HmiServerLink::setBoardInputsActive(int flag)
{
    HardwareClient::instance()->setBoardInputsActive(flag);
}

int HmiServerLink::read(int address, int count, QByteArray &answer)
{
    if (!m_runtimeData)
        return 1;
    Modbus2Data out;
    const int status = m_runtimeData->read(address, count, out);
    // The answer is replaced whatever the status is; only the early return for missing runtime
    // data leaves it as it was.
    answer = out;
    return status;
}

int HmiServerLink::write(int address, const QByteArray &data)
{
    return m_runtimeData ? m_runtimeData->write(address, Modbus2Data(data)) : 1;
}

int HmiServerLink::readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                             const QByteArray &data)
{
    if (!m_runtimeData)
        return 1;
    Modbus2Data out;
    const int status = m_runtimeData->readWrite(readAddress, readCount, out, writeAddress, Modbus2Data(data));
    answer = out;
    return status;
}

// The program data belongs to the runtime cycle and locks nothing itself:
// the server thread reaches it only under the engine lock, and a lock not
// had in time answers 1 as the runtime data's own operations do.
int HmiServerLink::readProgramRegisters(int address, int count, QByteArray &answer)
{
    // Missing data answers 2, which keeps it apart from the 1 for a lock not obtained.
    if (!m_runtimeData || !m_programData)
        return 2;
    if (!m_runtimeData->tryLockEngine())
        return 1;
    Modbus2Data out;
    const int status = m_programData->readRegisters(address, count, out);
    // No path may return between taking and releasing the lock. The answer is local by now, so it
    // is converted after the release to keep the lock short.
    m_runtimeData->unlockEngine();
    answer = out;
    return status;
}

int HmiServerLink::writeProgramRegisters(int address, const QByteArray &data)
{
    if (!m_runtimeData || !m_programData)
        return 2;
    if (!m_runtimeData->tryLockEngine())
        return 1;
    const int status = m_programData->writeRegisters(address, Modbus2Data(data));
    m_runtimeData->unlockEngine();
    return status;
}

int HmiServerLink::systemWord(int byteOffset)
{
    return SystemAreaWords::read(byteOffset);
}

void HmiServerLink::setSystemWord(int byteOffset, int value)
{
    // Only the low 16 bits are kept: 70000 is stored as 4464 and -1 as 65535.
    SystemAreaWords::write(byteOffset, quint16(value));
}
