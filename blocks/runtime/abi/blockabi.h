#pragma once
// The binary contract between the block engine and the Blocks<Name> plug-ins.
//
// Records whose bytes are stored, sent, addressed by byte offset or sized in
// the memory pool keep the device's 32-bit layout byte for byte: where the
// device held a pointer they hold a BlockHandle, a byte offset from the arena
// base (0 is the read-only zero cell). Tables that nothing stores or sends
// use native pointers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <type_traits>

using BlockHandle = std::uint32_t;

#define BLOCK_EXPORT extern "C" __attribute__((visibility("default")))

// ---- value classes, types and flags --------------------------------------

enum BlockValueClass : std::uint16_t {
    BlockClassParameter = 0,
    BlockClassVariable = 1,
    BlockClassInput = 2,
    BlockClassOutput = 3,
};

enum BlockValueType : std::uint16_t {
    BlockTypeByte = 0,
    BlockTypeShort2 = 4, // 16-bit like BlockTypeShort, other limit-answer code
    BlockTypeShort = 8,
    BlockTypeLong = 12,
    BlockTypeEnum = 16,
    BlockTypeFloat = 20,
    BlockTypeString = 24,
};

enum BlockValueFlag : std::uint16_t {
    BlockFlagClassMask = 0x3,
    BlockFlagTypeMask = 0x1c,
    BlockFlagOffAllowed = 0x20,
    BlockFlagReadOnly = 0x40,
    BlockFlagLimitFunction = 0x80,
    BlockFlagOnChange = 0x100,
    BlockFlagVisibility = 0x200,
    BlockFlagUnusedMask = 0x1c00,
    BlockFlagDecimalsShift = 13,
};

constexpr float BlockOffValue = -32000.0f;
constexpr int BlockStringSize = 64;

inline int blockValueClass(std::uint16_t flags) { return flags & BlockFlagClassMask; }
inline int blockValueType(std::uint16_t flags) { return flags & BlockFlagTypeMask; }
inline int blockDecimals(std::uint16_t flags) { return flags >> BlockFlagDecimalsShift; }
// Bytes a value of the type occupies in the instance; 0 for an unknown type.
inline int blockValueSize(std::uint16_t flags)
{
    switch (blockValueType(flags)) {
    case BlockTypeByte: return 1;
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum: return 2;
    case BlockTypeLong:
    case BlockTypeFloat: return 4;
    case BlockTypeString: return BlockStringSize;
    default: return 0;
    }
}

// ---- descriptors ----------------------------------------------------------

#pragma pack(push, 2)
struct BlockValueDescriptor {
    std::uint16_t offset;
    std::uint16_t flags;
    std::uint16_t enumIndex;
    std::uint16_t limitIndex;
    std::uint16_t onChangeIndex;
    std::uint16_t visibilityIndex;
    std::uint16_t textId;
};
struct BlockPinDescriptor {
    std::uint16_t offset;
    std::uint16_t flags;
    std::uint16_t textId;
};
struct BlockShortPair { std::int16_t min, max; };
struct BlockLongPair { std::int32_t min, max; };
struct BlockFloatPair { float min, max; };
struct BlockEnumItem {
    std::int16_t value;
    std::int16_t textId;
};
#pragma pack(pop)
static_assert(sizeof(BlockValueDescriptor) == 14);
static_assert(offsetof(BlockValueDescriptor, textId) == 12);
static_assert(sizeof(BlockPinDescriptor) == 6);
static_assert(sizeof(BlockShortPair) == 4 && sizeof(BlockLongPair) == 8 && sizeof(BlockFloatPair) == 8);
static_assert(sizeof(BlockEnumItem) == 4);

// ---- instance header ------------------------------------------------------

#pragma pack(push, 4)
struct BlockInstanceHeader {
    std::uint32_t typeReference; // library number << 16 | entry index
    std::uint32_t typeId;
    std::uint16_t changed;
    std::uint16_t number;        // 1.. in program order, 0 = test instance
    std::uint32_t imageOffset;
};
#pragma pack(pop)
static_assert(sizeof(BlockInstanceHeader) == 16);
static_assert(offsetof(BlockInstanceHeader, typeId) == 4);
static_assert(offsetof(BlockInstanceHeader, changed) == 8);
static_assert(offsetof(BlockInstanceHeader, number) == 10);
static_assert(offsetof(BlockInstanceHeader, imageOffset) == 12);

constexpr int BlockHeaderSize = 16;

inline std::uint32_t blockTypeReference(int library, int entry)
{
    return std::uint32_t(library) << 16 | std::uint32_t(entry & 0xffff);
}

// ---- request --------------------------------------------------------------

constexpr int BlockMessageSize = 1024;

#pragma pack(push, 4)
struct BlockRequest {
    std::uint32_t kind;
    char data[BlockMessageSize];
    std::int32_t length; // the codec's position
};
#pragma pack(pop)
static_assert(sizeof(BlockRequest) == 1032);
static_assert(offsetof(BlockRequest, data) == 4);
static_assert(offsetof(BlockRequest, length) == 1028);

enum BlockRequestKind : std::uint32_t {
    BlockRequestRegister = 1,
    BlockRequestDescribe = 2,
    BlockRequestConfigure = 3,
    BlockRequestStatus = 4,
    BlockRequestData = 5,
};

// ---- records shared with extensions and the hardware layer ----

// A Modbus master data block's transaction, in its own instance memory. The
// value cell and the list entries are offsets from the instance start: the
// transaction party holds only the instance it was given. Records lie past
// the header, so an offset of 0 ends the (u32) record list.
#pragma pack(push, 4)
struct BlockTransactionRecord {
    std::int32_t function;     // 1..4 reads, 5, 6, 16 writes
    std::uint16_t address;
    std::uint8_t zero6[2];
    std::int32_t width;        // 0 one register, 1 two registers, 2 one bit
    std::uint32_t valueOffset; // instance-relative
    std::int32_t status;       // 10 initialised, 0 done, else failed
    std::int16_t writeRequest;
    std::int16_t valueCount;
    std::int16_t firstValue;
    std::uint8_t zero26[2];
};

// What the hardware layer reports of a card slot.
struct HwCardInfo {
    std::int32_t cardType;
    std::int32_t articleNumber;
    std::int32_t number;
    std::int16_t present;
    std::uint8_t pad[2];
};
#pragma pack(pop)
static_assert(sizeof(BlockTransactionRecord) == 28);
static_assert(offsetof(BlockTransactionRecord, address) == 4);
static_assert(offsetof(BlockTransactionRecord, width) == 8);
static_assert(offsetof(BlockTransactionRecord, valueOffset) == 12);
static_assert(offsetof(BlockTransactionRecord, status) == 16);
static_assert(offsetof(BlockTransactionRecord, writeRequest) == 20);
static_assert(offsetof(BlockTransactionRecord, valueCount) == 22);
static_assert(offsetof(BlockTransactionRecord, firstValue) == 24);
static_assert(sizeof(HwCardInfo) == 16 && offsetof(HwCardInfo, present) == 12);

// ---- system area ----------------------------------------------------------

// The nine pointer slots of the device's area are u32 and hold 0 (slot 0: the
// zero cell's handle); the services live beside the area, in BlockServices.
#pragma pack(push, 4)
struct BlockSystemArea {
    std::uint32_t zeroCell;           // 0
    std::int32_t cycleTime;           // 4: 100 ms
    std::uint32_t valueGetterSlot;    // 8
    std::uint32_t valueSetterSlot;    // 12
    std::uint32_t nvAllocSlot;        // 16
    std::uint32_t nvReadSlot;         // 20
    std::uint32_t nvWriteSlot;        // 24
    float recorderLowerLimit;         // 28
    std::int32_t nvAvailable;         // 32
    std::uint32_t instanceOfAddressSlot; // 36
    std::uint8_t reserved40[374 - 40];
    std::uint16_t cardType4;          // 374
    std::int16_t exchange376;
    std::uint16_t exchange378;
    std::uint16_t exchange380;
    std::uint16_t exchange382;
    std::uint32_t programOpsSlot;     // 384
    std::int16_t exchange388;
    std::int16_t exchange390;
    std::uint8_t reserved392[4];
    std::uint32_t printSlot;          // 396
};
#pragma pack(pop)
static_assert(sizeof(BlockSystemArea) == 400);
static_assert(offsetof(BlockSystemArea, cycleTime) == 4);
static_assert(offsetof(BlockSystemArea, valueGetterSlot) == 8);
static_assert(offsetof(BlockSystemArea, nvWriteSlot) == 24);
static_assert(offsetof(BlockSystemArea, recorderLowerLimit) == 28);
static_assert(offsetof(BlockSystemArea, nvAvailable) == 32);
static_assert(offsetof(BlockSystemArea, instanceOfAddressSlot) == 36);
static_assert(offsetof(BlockSystemArea, cardType4) == 374);
static_assert(offsetof(BlockSystemArea, exchange376) == 376);
static_assert(offsetof(BlockSystemArea, exchange378) == 378);
static_assert(offsetof(BlockSystemArea, exchange380) == 380);
static_assert(offsetof(BlockSystemArea, exchange382) == 382);
static_assert(offsetof(BlockSystemArea, programOpsSlot) == 384);
static_assert(offsetof(BlockSystemArea, exchange388) == 388);
static_assert(offsetof(BlockSystemArea, exchange390) == 390);
static_assert(offsetof(BlockSystemArea, printSlot) == 396);

// The program generator's channel-model operations, 13 slots in this order
// (programs 1..20, channels and segments 1-based positions in their chains;
// results as the program data defines them).
struct ProgramOperations {
    int (*freePrograms)();
    int (*freeChannels)();
    int (*freeSegments)();
    int (*usedPrograms)();
    int (*channelCount)(int program);
    int (*segmentCount)(int program, int channel);
    int (*readProgramHeader)(int program, void *header16);
    int (*readChannel)(int program, int channel, void *channel22);
    int (*readSegment)(int program, int channel, int segment, void *segment24);
    int (*incActive)(int program);
    int (*decActive)(int program);
    int (*programChanged)(int program);
    std::uint32_t (*structureChecksum)(int program);
};

struct BlockServices {
    int (*getValue)(int instance, int valueClass, int index, float *out);
    int (*setValue)(int instance, int valueClass, int index, float value);
    int (*nvAlloc)(int length, int *offset);
    int (*nvRead)(int length, int offset, void *destination);
    int (*nvWrite)(int length, int offset, void *record);
    void *(*instanceOfAddress)(const void *address);
    const ProgramOperations *programOps;
    int (*print)(const char *format, ...);
};

// The wall clock as the runtime read it at the start of a cycle pass. Every
// block of the pass sees the same second and its local breakdown, so no
// block reads the clock or converts it to local time itself (a pass is far
// shorter than a second).
struct BlockCycleClock {
    std::int64_t now; // seconds since the epoch
    std::tm local;    // `now` in the local time zone; all zero if it has none
};

struct BlockRuntimeContext {
    BlockSystemArea area;
    BlockServices services;
    BlockCycleClock clock;
};
static_assert(std::is_standard_layout_v<BlockRuntimeContext>);
static_assert(offsetof(BlockRuntimeContext, area) == 0);

// setSystemAddress receives &context.area; a standard-layout object and its
// first member are pointer-interconvertible.
inline const BlockServices &services(const BlockSystemArea *a)
{
    return reinterpret_cast<const BlockRuntimeContext *>(a)->services;
}
inline const BlockCycleClock &cycleClock(const BlockSystemArea *a)
{
    return reinterpret_cast<const BlockRuntimeContext *>(a)->clock;
}

// What whoever runs a cycle pass does first (and once when it sets the
// context up, so that no block ever sees the epoch).
inline void blockStampCycle(BlockRuntimeContext &context)
{
    const std::time_t now = std::time(nullptr);
    context.clock.now = now;
    if (!localtime_r(&now, &context.clock.local))
        context.clock.local = std::tm{};
}

// ---- native tables --------------------------------------------------------

using BlockFunction = void (*)(void *instance);
using BlockRequestFunction = void (*)(void *instance, BlockRequest *request);

struct BlockTypeEntry {
    BlockFunction init;
    BlockFunction cycle;
    BlockRequestFunction request;
    const BlockValueDescriptor *parameters;
    const BlockValueDescriptor *variables;
    const BlockPinDescriptor *inputs;
    const BlockPinDescriptor *outputs;
    const void *defaults;
    std::uint16_t typeId;
    std::uint16_t parameterCount;
    std::uint16_t variableCount;
    std::uint16_t inputCount;
    std::uint16_t outputCount;
    std::uint16_t instanceSize;
    std::uint32_t imageSize;
};
static_assert(offsetof(BlockTypeEntry, request) < offsetof(BlockTypeEntry, parameters));
static_assert(offsetof(BlockTypeEntry, defaults) < offsetof(BlockTypeEntry, typeId));
static_assert(offsetof(BlockTypeEntry, instanceSize) < offsetof(BlockTypeEntry, imageSize));

using BlockShortLimitFunction = void (*)(void *instance, std::int16_t *min, std::int16_t *max);
using BlockLongLimitFunction = void (*)(void *instance, std::int32_t *min, std::int32_t *max);
using BlockFloatLimitFunction = void (*)(void *instance, float *min, float *max);
using BlockStringCheckFunction = void (*)(void *instance, const char *candidate, int *result);
union BlockLimitFunction {
    // Tables name the function; its signature picks the member.
    constexpr BlockLimitFunction() : shortLimits(nullptr) {}
    constexpr BlockLimitFunction(BlockShortLimitFunction f) : shortLimits(f) {}
    constexpr BlockLimitFunction(BlockLongLimitFunction f) : longLimits(f) {}
    constexpr BlockLimitFunction(BlockFloatLimitFunction f) : floatLimits(f) {}
    constexpr BlockLimitFunction(BlockStringCheckFunction f) : stringCheck(f) {}
    BlockShortLimitFunction shortLimits;   // types 0, 4, 8, 16
    BlockLongLimitFunction longLimits;     // type 12
    BlockFloatLimitFunction floatLimits;   // type 20
    BlockStringCheckFunction stringCheck;  // type 24
};
using BlockOnChangeFunction = void (*)(void *instance, const void *oldValue);
using BlockVisibilityFunction = void (*)(void *instance, char *hidden);

struct BlockLimitTable {
    const BlockLimitFunction *limitFunctions;
    const BlockOnChangeFunction *onChangeFunctions;
    const BlockVisibilityFunction *visibilityFunctions;
    const BlockShortPair *shortPairs;
    const BlockLongPair *longPairs;
    const BlockFloatPair *floatPairs;
    const void *unused;
};

struct BlockEnumTable {
    const std::uint16_t *starts; // enumeration k: items starts[k] .. starts[k+1]-1
    const BlockEnumItem *items;
};

struct TrendRequest {
    char *buffer;
    std::int32_t start;
    std::uint16_t count;
};

// ---- library exports --------------------------------------------------------

using FuncTableSizeFunction = int (*)();
using FuncTableFunction = const BlockTypeEntry *(*)();
using LimitTableFunction = const BlockLimitTable *(*)();
using EnumTableFunction = const BlockEnumTable *(*)();
using SetZeroAddressFunction = float *(*)(float *);
using SetSystemAddressFunction = BlockSystemArea *(*)(BlockSystemArea *);
using TrendFunction = void (*)(void *instance, TrendRequest *request);

// ---- reading inputs in block code ---------------------------------------------

// Defined by BLOCK_LIBRARY_ADDRESSES in each library (each keeps its own copy).
extern const char *blockArena;
extern BlockSystemArea *blockSystemArea;

inline float inputFloat(BlockHandle h)
{
    float v;
    std::memcpy(&v, blockArena + h, 4);
    return v;
}
inline bool inputBool(BlockHandle h) { return blockArena[h] != 0; }
inline bool connected(BlockHandle h) { return h != 0; }
// The instance holding the cell, or nullptr (the zero cell, or no instance).
inline void *producerOf(BlockHandle h)
{
    return services(blockSystemArea).instanceOfAddress(blockArena + h);
}

#define BLOCK_LIBRARY_ADDRESSES                                                          \
    const char *blockArena = nullptr;                                                    \
    BlockSystemArea *blockSystemArea = nullptr;                                          \
    BLOCK_EXPORT float *setZeroAddress(float *cell)                                      \
    {                                                                                    \
        blockArena = reinterpret_cast<const char *>(cell);                               \
        return cell;                                                                     \
    }                                                                                    \
    BLOCK_EXPORT BlockSystemArea *setSystemAddress(BlockSystemArea *area)                \
    {                                                                                    \
        blockSystemArea = area;                                                          \
        return area;                                                                     \
    }

// The four table exports of a library over its own tables.
#define BLOCK_LIBRARY_TABLES(types, limits, enums)                                       \
    BLOCK_EXPORT int funcTableSize() { return int(sizeof(types) / sizeof(types[0])); }   \
    BLOCK_EXPORT const BlockTypeEntry *funcTable() { return types; }                     \
    BLOCK_EXPORT const BlockLimitTable *limitTable() { return &limits; }                 \
    BLOCK_EXPORT const BlockEnumTable *enumTable() { return &enums; }
