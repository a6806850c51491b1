/*
 * Converts the device-info record to and from its 138-byte register block. Both directions must
 * handle the fields in the same order: numbers go one by one through Modbus2Data, while the byte
 * areas in the middle are copied unchanged.
 */
#include "deviceinfo.h"

#include "modbus2data.h"
#include "zebcommonlib.h"

#include <cstring>

namespace {

// The byte areas from identBytes to osVersion travel as one run.
constexpr int ByteAreaOffset = offsetof(DeviceInfo_t, identBytes);
// From offset 20 up to 106, thus 86 bytes; the assertion fails if a field is added to the run or
// resized.
constexpr int ByteAreaSize = offsetof(DeviceInfo_t, boardTemperature) - ByteAreaOffset;
static_assert(ByteAreaSize == 16 + 4 + 54 + 12, "identification, firmware, interfaces, OS");

} // namespace

QByteArray ZebCommonLib::deviceInfoToModbus(const DeviceInfo_t &info)
{
    Modbus2Data block;
    block.reserve(int(sizeof(DeviceInfo_t)));
    block.addShort(info.deviceType);
    block.addShort(info.ident1);
    block.addShort(info.ident2);
    block.addShort(info.ident3);
    block.addLong(int(info.freeSpace));
    block.addLong(int(info.firmwareState));
    block.addShort(info.hardwareFlags);
    block.addShort(info.reserved);
    // The numbers before this fill 8 + 8 + 4 = 20 bytes, which is also the run's offset in the
    // record.
    block.append(reinterpret_cast<const char *>(&info) + ByteAreaOffset, ByteAreaSize);
    block.addShort(info.boardTemperature);
    for (const auto &slot : info.cards)
        for (quint16 word : slot)
            block.addShort(word);
    return block;
}

// Input shorter than the block gives zeros for what is missing.
DeviceInfo_t ZebCommonLib::deviceInfoFromModbus(const QByteArray &bytes)
{
    DeviceInfo_t info;
    // Provides the zeros for byte areas that short input does not fill.
    std::memset(&info, 0, sizeof info);
    Modbus2Data block(bytes);
    info.deviceType = quint16(block.getShort());
    info.ident1 = quint16(block.getShort());
    info.ident2 = quint16(block.getShort());
    info.ident3 = quint16(block.getShort());
    info.freeSpace = quint32(block.getLong());
    info.firmwareState = quint32(block.getLong());
    info.hardwareFlags = quint16(block.getShort());
    info.reserved = quint16(block.getShort());
    // With 50 bytes of input and the reader at 20, 30 bytes are copied and the other 56 stay zero.
    const int available = qBound(0, block.size() - block.pos(), ByteAreaSize);
    if (available > 0)
        std::memcpy(reinterpret_cast<char *>(&info) + ByteAreaOffset,
                    block.constData() + block.pos(), size_t(available));
    // Steps over the full run, however much was copied, so the temperature is read from its own
    // place.
    block.seek(block.pos() + ByteAreaSize);
    info.boardTemperature = qint16(block.getShort());
    for (auto &slot : info.cards)
        for (quint16 &word : slot)
            word = quint16(block.getShort());
    return info;
}
