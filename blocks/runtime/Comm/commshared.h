#pragma once
// Inside BlocksComm: what the slave side (blockscomm.cpp, which also holds
// the library's tables) and the master side (blockscommmaster.cpp) share.
// Everything here has hidden visibility; only the six exports leave the
// library.

#include "blockabi.h"
#include "blockconvert.h"
#include "blockscomm.h" // RetentionRecordSize

namespace comm {

inline float ownNumber(const BlockInstanceHeader &h) { return float(h.number); }

// The key a data block announces: the slot input as an integer.
inline int slotKey(BlockHandle slot) { return blockFloatToInt<std::int32_t>(inputFloat(slot)); }

bool retentionOn();
// Allocates the record; when one of this instance's own reads back, its 32
// value bytes go to values. The non-volatile offset, or -1.
std::int32_t retentionRestore(const BlockInstanceHeader &h, void *values);
// Keeps 32 value bytes: the record when the store is on (and one was
// allocated), else the changed byte so that the runtime saves the parameters.
void retentionKeep(BlockInstanceHeader &h, std::int32_t offset, const void *values);

// Enumeration indexes of the library's table.
enum Enumeration : std::uint16_t {
    EnumAnaValueErrMode = 0,
    EnumCommByteOrder = 2,
    EnumCommDigitalMode = 4,
    EnumCommFctRead = 5,
    EnumCommFctReadBits = 6,
    EnumCommFctWrite = 7,
    EnumCommFctWriteBits = 8,
    EnumCommFctWriteFloat = 9,
    EnumCommModeTrigger = 10,
    EnumDigValueErrState = 11,
    EnumOffOn = 12,
    EnumYesNo = 19,
};

// Pair indexes: 16-bit, then float.
enum ShortPair : std::uint16_t {
    PairReg = 1,
    PairIdentRtu = 2,
    PairMask = 3,
    PairPort = 4,
    PairTime = 5,
    PairIdentTcp = 6,
    PairDelaySerial = 7,
    PairDelayDevice = 8,
};
enum FloatPair : std::uint16_t {
    PairFactor = 1,
    PairValue32 = 2,
    PairAddress = 3,
    PairValue16 = 4,
};

// On-change functions: the slave side's 0..18, then the master side's.
enum OnChange : std::uint16_t {
    OnDeviceSettings = 19,
    OnMasterMode = 20,
};
void masterDeviceSettingsChanged(void *instance, const void *old);
void masterModeChanged(void *instance, const void *old);

// Visibility functions: the slave side's two, then the master side's.
enum Visibility : std::uint16_t {
    HideSerialLine = 0,
    HideSerialDelay = 1,
    HideAlways = 2,
    HideValueAddress = 3,    // + value index (0..7): address and factor
    HideValueErrValue = 11,  // + value index
    HideValueInitValue = 19, // + value index
    HideWordCode = 27,
    HideWordAddress = 28,
    HideBitCode = 29,
    HideBitAddress = 30,     // + bit index (0..15)
    HideBitInitValue = 46,   // + bit index
    VisibilityCount = 62,
};
void serialHideLineSettings(void *instance, char *hidden);
void serialHideDelay(void *instance, char *hidden);
// The whole table, slave functions included (defined with the master side).
extern const BlockVisibilityFunction visibilityFunctions[VisibilityCount];

// Limit functions: the address text of the TCP devices.
enum Limit : std::uint16_t { CheckAddressText = 0 };
extern const BlockLimitFunction limitFunctions[1];

// The master types' entries, in type order within their groups.
extern const BlockTypeEntry masterDeviceTcpType;  // 182
extern const BlockTypeEntry masterDeviceRtuType;  // 183
extern const BlockTypeEntry masterDeviceRtu2Type; // 187
extern const BlockTypeEntry masterDeviceTcp2Type; // 188
extern const BlockTypeEntry masterDataTypes[9];   // 201, 202, 203, 205 .. 210

} // namespace comm
