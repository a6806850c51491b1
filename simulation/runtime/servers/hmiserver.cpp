#include "hmiserver.h"

#include "blockabi.h"
#include "hmiserverruntime.h"
#include "modbusdata.h"

#include <cstddef>

namespace {

constexpr int LevelOffset = offsetof(BlockSystemArea, exchange378);
constexpr int ScreenOffset = offsetof(BlockSystemArea, exchange388);
constexpr int LanguageOffset = offsetof(BlockSystemArea, exchange382);

bool programRegister(int address)
{
    return address >= HmiServer::FirstProgramRegister && address <= HmiServer::LastProgramRegister;
}

quint16 *wordAt(BlockSystemArea *area, int offset)
{
    return reinterpret_cast<quint16 *>(reinterpret_cast<char *>(area) + offset);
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

// The engine thread writes these words between whole cycles without a lock;
// a relaxed atomic 16-bit access keeps each word whole. The device register
// map's helper for the same words takes this place once both exist.
int HmiServer::systemWord(const BlockSystemArea *area, int offset)
{
    const quint16 *word = wordAt(const_cast<BlockSystemArea *>(area), offset);
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}

void HmiServer::setSystemWord(BlockSystemArea *area, int offset, int value)
{
    __atomic_store_n(wordAt(area, offset), quint16(value), __ATOMIC_RELAXED);
}

int HmiServer::slotRequestRead(int address, int count, ModbusData &answer)
{
    if (!m_runtime)
        return 1;
    if (address == StatusRegister) {
        // Six words whatever the count: the display reads them as 246..251.
        const BlockSystemArea *area = m_runtime->systemArea();
        answer.addShort(m_runtime->state());
        answer.addShort(0);
        answer.addShort(area ? systemWord(area, offsetof(BlockSystemArea, exchange376)) : 0);
        answer.addShort(area ? systemWord(area, offsetof(BlockSystemArea, exchange378)) : 0);
        answer.addShort(area ? qint16(systemWord(area, offsetof(BlockSystemArea, exchange390))) : 0);
        answer.addShort(area ? systemWord(area, offsetof(BlockSystemArea, exchange380)) : 0);
        return 0;
    }
    QByteArray bytes;
    const int status = programRegister(address) ? m_runtime->readProgramRegisters(address, count, bytes)
                                                : m_runtime->read(address, count, bytes);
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
    BlockSystemArea *area = m_runtime->systemArea();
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
        if (!area)
            return 1;
        setSystemWord(area,
                      address == LevelRegister ? LevelOffset : address == ScreenRegister ? ScreenOffset : LanguageOffset,
                      word);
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
    const int status = m_runtime->readWrite(readAddress, readCount, bytes, writeAddress, data.data());
    if (status == 0)
        answer = ModbusData(bytes);
    return status;
}
