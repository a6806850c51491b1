/*
 * Answers the display's register requests by passing each one to the part of the runtime that
 * holds the address. Plain reads and writes pick out the fixed words first, then the program
 * range, and leave the rest to the runtime's general calls. Without a runtime every request
 * answers 1; otherwise the runtime's status goes back unchanged.
 */
#include "hmiserver.h"

#include "blockabi.h"
#include "hmiserverruntime.h"
#include "modbusdata.h"

#include <cstddef>

namespace {

// Byte offsets of the words the display may set, taken from the structure so that they follow its
// layout.
constexpr int LevelOffset = offsetof(BlockSystemArea, exchange378);
constexpr int ScreenOffset = offsetof(BlockSystemArea, exchange388);
constexpr int LanguageOffset = offsetof(BlockSystemArea, exchange382);

bool programRegister(int address)
{
    return address >= HmiServer::FirstProgramRegister && address <= HmiServer::LastProgramRegister;
}

} // namespace

HmiServer::HmiServer(QObject *parent)
    : ModbusLocalServer(parent)
{
}

HmiServer::~HmiServer()
{
    // The handlers use the runtime: the thread ends before it goes.
    stopThread();
}

void HmiServer::setRuntime(std::unique_ptr<HmiServerRuntime> runtime)
{
    m_runtime = std::move(runtime);
}

int HmiServer::slotRequestRead(int address, int count, ModbusData &answer)
{
    if (!m_runtime)
        return 1;
    // Only a read that starts at 246 gets this block; one that starts at 247 goes on to the
    // runtime.
    if (address == StatusRegister) {
        // Six words whatever the count: the display reads them as 246..251.
        answer.addShort(m_runtime->state());
        answer.addShort(0);
        answer.addShort(m_runtime->systemWord(offsetof(BlockSystemArea, exchange376)));
        answer.addShort(m_runtime->systemWord(offsetof(BlockSystemArea, exchange378)));
        answer.addShort(qint16(m_runtime->systemWord(offsetof(BlockSystemArea, exchange390))));
        answer.addShort(m_runtime->systemWord(offsetof(BlockSystemArea, exchange380)));
        return 0;
    }
    QByteArray bytes;
    const int status = programRegister(address) ? m_runtime->readProgramRegisters(address, count, bytes)
                                                : m_runtime->read(address, count, bytes);
    // The answer is replaced only on success, so a failed read leaves it as it came.
    if (status == 0)
        answer = ModbusData(bytes);
    return status;
}

int HmiServer::slotRequestWrite(int address, ModbusData &data)
{
    if (!m_runtime)
        return 1;
    // The first data word, signed, stored as 16 bits.
    const int word = data.getShort(0);
    // These registers use the first word only, so a longer write that starts at 249 does not reach
    // 251. Register 251 is written to exchange388, while the sixth word of the status read comes
    // from exchange380.
    switch (address) {
    case StatusRegister:
        m_runtime->setState(word);
        return 0;
    case BoardInputsRegister:
        m_runtime->setBoardInputsActive(word);
        return 0;
    case LevelRegister:
    case ScreenRegister:
    case LanguageRegister:
        m_runtime->setSystemWord(
            address == LevelRegister ? LevelOffset : address == ScreenRegister ? ScreenOffset : LanguageOffset,
            quint16(word));
        return 0;
    default:
        break;
    }
    if (programRegister(address))
        return m_runtime->writeProgramRegisters(address, data.data());
    return m_runtime->write(address, data.data());
}

int HmiServer::slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                                    ModbusData &data)
{
    if (!m_runtime)
        return 1;
    QByteArray bytes;
    // There is no split by address here: even the fixed and program registers go to the runtime as
    // they are.
    const int status = m_runtime->readWrite(readAddress, readCount, bytes, writeAddress, data.data());
    if (status == 0)
        answer = ModbusData(bytes);
    return status;
}
