#pragma once
// Instance memory of the Modbus master blocks of BlocksComm and
// the access rules of their transaction records.
//
// Layout of every type: parameters from 16 in listed order at natural
// alignment, then the input cells, the outputs (bytes together, floats on
// 4), the variable MaskError, and the data blocks' transaction records (on
// 4-byte offsets), their zero-terminated record list, their value cells and
// their private state.
//
// The records, the list entries and the value-cell addresses hold offsets
// from the instance start: a transaction party resolves them against the
// instance that registerBlock handed it (design note blockabi.md).

#include "blockabi.h"

#pragma pack(push, 4)

// ---- device blocks ----

struct MasterDeviceTcpInstance { // M_DEVICE_TCP 182
    BlockInstanceHeader header;
    char addr[BlockStringSize];   // 16
    std::int16_t port;            // 80
    std::int16_t byteOrder;       // 82
    std::int16_t ident;           // 84
    std::int16_t cycleTime;       // 86
    std::int16_t timeout;         // 88
    std::int16_t delayConnect;    // 90
    std::uint8_t valid;           // 92
    std::uint8_t gap93[3];
    float slot;                   // 96
    std::int16_t settingsChanged; // 100
    std::uint8_t spare[2];
};

struct MasterDeviceTcp2Instance { // M_DEVICE_TCP_2 188
    BlockInstanceHeader header;
    std::int16_t triggerMode;     // 16
    char addr[BlockStringSize];   // 18
    std::int16_t port;            // 82
    std::int16_t byteOrder;       // 84
    std::int16_t ident;           // 86
    std::int16_t cycleTime;       // 88
    std::int16_t timeout;         // 90
    std::int16_t delayConnect;    // 92
    std::uint8_t gap94[2];
    BlockHandle trigger;          // 96
    std::uint8_t valid;           // 100
    std::uint8_t gap101[3];
    float slot;                   // 104
    std::int16_t settingsChanged; // 108
    std::int16_t lastTrigger;     // 110: the input at the previous kind 5
    std::int16_t triggerCode;     // 112: the code of the last kind 5
    std::uint8_t spare[2];
};

struct MasterDeviceRtuInstance { // M_DEVICE_RTU 183
    BlockInstanceHeader header;
    std::int16_t byteOrder;       // 16
    std::int16_t ident;           // 18
    std::int16_t cycleTime;       // 20
    std::int16_t timeout;         // 22
    BlockHandle port;             // 24
    std::uint8_t valid;           // 28
    std::uint8_t gap29[3];
    float slot;                   // 32
    std::int16_t settingsChanged; // 36
    std::uint8_t spare[2];
};

struct MasterDeviceRtu2Instance { // M_DEVICE_RTU_2 187
    BlockInstanceHeader header;
    std::int16_t triggerMode;     // 16
    std::int16_t byteOrder;       // 18
    std::int16_t ident;           // 20
    std::int16_t cycleTime;       // 22
    std::int16_t timeout;         // 24
    std::uint8_t gap26[2];
    BlockHandle trigger;          // 28
    BlockHandle port;             // 32
    std::uint8_t valid;           // 36
    std::uint8_t gap37[3];
    float slot;                   // 40
    std::int16_t settingsChanged; // 44
    std::int16_t lastTrigger;     // 46
    std::int16_t triggerCode;     // 48
    std::uint8_t spare[2];
};

// ---- per-value parameter groups ----

struct MasterRead32Value { // y0nErrMode, y0nCode, y0nAddr, y0nErrValue, y0nInitValue
    std::int16_t errMode;
    std::int16_t code;
    float address;
    float errValue;
    float initValue;
};
struct MasterRead16Value { // ... y0nAddr, y0nMult, ...
    std::int16_t errMode;
    std::int16_t code;
    float address;
    float factor;
    float errValue;
    float initValue;
};
struct MasterBitRead { // z0nInitValue, z0nErrValue, z0nCode, z0nAddr
    std::int16_t initValue;
    std::int16_t errValue;
    std::int16_t code;
    std::uint8_t gap[2];
    float address;
};
struct MasterWrite32Value { // y0nCode, y0nAddr; also the bits of the write blocks
    std::int16_t code;
    std::uint8_t gap[2];
    float address;
};
using MasterBitWrite = MasterWrite32Value;
struct MasterWrite16Value { // y0nCode, y0nAddr, y0nMult
    std::int16_t code;
    std::uint8_t gap[2];
    float address;
    float factor;
};

// The triggered writers' send state.
struct MasterTriggerState {
    std::int16_t lastInput;   // 255 after init, so that the first cycle evaluates
    std::int16_t state;       // the trigger state last computed
    std::int16_t runCode;     // the last kind-4 item
    std::int16_t seenRunCode; // the run code the cycle last acted on
    std::int16_t mode;
    std::int16_t force;
};

// ---- read data blocks ----

struct MasterAread32Instance { // M_AREAD32 201
    BlockInstanceHeader header;
    std::int16_t store;              // 16
    std::int16_t reserve;            // 18
    MasterRead32Value values[8];     // 20 .. 148
    BlockHandle slotIn;              // 148
    std::uint8_t valid;              // 152
    std::uint8_t gap153[3];
    float y[8];                      // 156 .. 188
    float slot;                      // 188
    std::int16_t maskError;          // 192
    std::uint8_t gap194[2];
    BlockTransactionRecord records[8]; // 196
    std::uint32_t list[9];           // 420
    float cells[8];                  // 456
    std::int32_t retention;          // 488: non-volatile offset, -1 none
};

struct MasterAread16Instance { // M_AREAD16 202
    BlockInstanceHeader header;
    std::int16_t store;              // 16
    std::int16_t reserve;            // 18
    MasterRead16Value values[8];     // 20 .. 180
    BlockHandle slotIn;              // 180
    std::uint8_t valid;              // 184
    std::uint8_t gap185[3];
    float y[8];                      // 188 .. 220
    float slot;                      // 220
    std::int16_t maskError;          // 224
    std::uint8_t gap226[2];
    BlockTransactionRecord records[8]; // 228
    std::uint32_t list[9];           // 452
    std::int16_t cells[8];           // 488
    std::int32_t retention;          // 504
};

struct MasterDreadInstance { // M_DREAD 203
    BlockInstanceHeader header;
    std::int16_t store;              // 16
    std::int16_t mode;               // 18: 0 bit, 1 word
    std::int16_t wordCode;           // 20
    std::uint8_t gap22[2];
    float wordAddr;                  // 24
    MasterBitRead bits[16];          // 28 .. 220
    BlockHandle slotIn;              // 220
    std::uint8_t z[16];              // 224 .. 240
    std::uint8_t valid;              // 240
    std::uint8_t gap241[3];
    float slot;                      // 244
    std::int16_t maskError;          // 248
    std::uint8_t gap250[2];
    BlockTransactionRecord records[16]; // 252
    std::uint32_t list[17];          // 700
    std::uint16_t cells[16];         // 768: word mode uses the first
    std::uint16_t state;             // 800
    std::uint8_t gap802[2];
    std::int32_t retention;          // 804
};

// ---- write data blocks ----

struct MasterAwrite32Instance { // M_AWRITE32 205
    BlockInstanceHeader header;
    MasterWrite32Value values[8];    // 16 .. 80
    BlockHandle slotIn;              // 80
    BlockHandle x[8];                // 84 .. 116
    std::uint8_t valid;              // 116
    std::uint8_t gap117[3];
    float slot;                      // 120
    std::int16_t maskError;          // 124
    std::uint8_t gap126[2];
    BlockTransactionRecord records[8]; // 128
    std::uint32_t list[9];           // 352
    float cells[8];                  // 388: the values last handed over
    std::uint8_t connected[8];       // 420
};

struct MasterAwrite16Instance { // M_AWRITE16 206
    BlockInstanceHeader header;
    MasterWrite16Value values[8];    // 16 .. 112
    BlockHandle slotIn;              // 112
    BlockHandle x[8];                // 116 .. 148
    std::uint8_t valid;              // 148
    std::uint8_t gap149[3];
    float slot;                      // 152
    std::int16_t maskError;          // 156
    std::uint8_t gap158[2];
    BlockTransactionRecord records[8]; // 160
    std::uint32_t list[9];           // 384
    std::int16_t cells[8];           // 420
    std::uint8_t connected[8];       // 436
};

struct MasterDwriteInstance { // M_DWRITE 207
    BlockInstanceHeader header;
    std::int16_t mode;               // 16
    std::int16_t wordCode;           // 18
    float wordAddr;                  // 20
    MasterBitWrite bits[16];         // 24 .. 152
    BlockHandle d[16];               // 152 .. 216
    BlockHandle slotIn;              // 216
    std::uint8_t valid;              // 220
    std::uint8_t gap221[3];
    float slot;                      // 224
    std::int16_t maskError;          // 228
    std::uint8_t gap230[2];
    BlockTransactionRecord records[16]; // 232
    std::uint32_t list[17];          // 680
    std::uint16_t cells[16];         // 748
    std::uint16_t connected;         // 780: bit i, input d(i+1)
    std::uint8_t spare[2];
};

struct MasterAwrite32TrigInstance { // M_AWRITE32_2 208
    BlockInstanceHeader header;
    std::int16_t triggerMode;        // 16
    std::int16_t reserved;           // 18
    MasterWrite32Value values[8];    // 20 .. 84
    BlockHandle trigger;             // 84
    BlockHandle slotIn;              // 88
    BlockHandle x[8];                // 92 .. 124
    std::uint8_t valid;              // 124
    std::uint8_t gap125[3];
    float slot;                      // 128
    std::int16_t maskError;          // 132
    std::uint8_t gap134[2];
    BlockTransactionRecord records[8]; // 136
    std::uint32_t list[9];           // 360
    float cells[8];                  // 396
    std::uint8_t connected[8];       // 428
    MasterTriggerState trig;         // 436
};

struct MasterAwrite16TrigInstance { // M_AWRITE16_2 209
    BlockInstanceHeader header;
    std::int16_t triggerMode;        // 16
    std::int16_t reserved;           // 18
    MasterWrite16Value values[8];    // 20 .. 116
    BlockHandle trigger;             // 116
    BlockHandle slotIn;              // 120
    BlockHandle x[8];                // 124 .. 156
    std::uint8_t valid;              // 156
    std::uint8_t gap157[3];
    float slot;                      // 160
    std::int16_t maskError;          // 164
    std::uint8_t gap166[2];
    BlockTransactionRecord records[8]; // 168
    std::uint32_t list[9];           // 392
    std::int16_t cells[8];           // 428
    std::uint8_t connected[8];       // 444
    MasterTriggerState trig;         // 452
};

struct MasterDwriteTrigInstance { // M_DWRITE_2 210
    BlockInstanceHeader header;
    std::int16_t triggerMode;        // 16
    std::int16_t mode;               // 18
    std::int16_t wordCode;           // 20
    std::uint8_t gap22[2];
    float wordAddr;                  // 24
    MasterBitWrite bits[16];         // 28 .. 156
    BlockHandle d[16];               // 156 .. 220
    BlockHandle trigger;             // 220
    BlockHandle slotIn;              // 224
    std::uint8_t valid;              // 228
    std::uint8_t gap229[3];
    float slot;                      // 232
    std::int16_t maskError;          // 236
    std::uint8_t gap238[2];
    BlockTransactionRecord records[16]; // 240
    std::uint32_t list[17];          // 688
    std::uint16_t cells[16];         // 756
    std::uint16_t connected;         // 788
    MasterTriggerState trig;         // 790
    std::uint8_t spare[2];
};

#pragma pack(pop)

static_assert(sizeof(MasterRead32Value) == 16 && sizeof(MasterRead16Value) == 20 && sizeof(MasterBitRead) == 12);
static_assert(sizeof(MasterWrite32Value) == 8 && sizeof(MasterWrite16Value) == 12 && sizeof(MasterTriggerState) == 12);
static_assert(offsetof(MasterBitRead, address) == 8 && offsetof(MasterWrite16Value, factor) == 8);

static_assert(offsetof(MasterDeviceTcpInstance, port) == 80 && offsetof(MasterDeviceTcpInstance, delayConnect) == 90);
static_assert(offsetof(MasterDeviceTcpInstance, valid) == 92 && offsetof(MasterDeviceTcpInstance, slot) == 96);
static_assert(offsetof(MasterDeviceTcpInstance, settingsChanged) == 100 && sizeof(MasterDeviceTcpInstance) == 104);
static_assert(offsetof(MasterDeviceTcp2Instance, addr) == 18 && offsetof(MasterDeviceTcp2Instance, port) == 82);
static_assert(offsetof(MasterDeviceTcp2Instance, delayConnect) == 92 && offsetof(MasterDeviceTcp2Instance, trigger) == 96);
static_assert(offsetof(MasterDeviceTcp2Instance, valid) == 100 && offsetof(MasterDeviceTcp2Instance, slot) == 104);
static_assert(offsetof(MasterDeviceTcp2Instance, settingsChanged) == 108 && sizeof(MasterDeviceTcp2Instance) == 116);
static_assert(offsetof(MasterDeviceRtuInstance, port) == 24 && offsetof(MasterDeviceRtuInstance, valid) == 28);
static_assert(offsetof(MasterDeviceRtuInstance, slot) == 32 && sizeof(MasterDeviceRtuInstance) == 40);
static_assert(offsetof(MasterDeviceRtu2Instance, timeout) == 24 && offsetof(MasterDeviceRtu2Instance, trigger) == 28);
static_assert(offsetof(MasterDeviceRtu2Instance, port) == 32 && offsetof(MasterDeviceRtu2Instance, valid) == 36);
static_assert(offsetof(MasterDeviceRtu2Instance, slot) == 40 && sizeof(MasterDeviceRtu2Instance) == 52);

static_assert(offsetof(MasterAread32Instance, values) == 20 && offsetof(MasterAread32Instance, slotIn) == 148);
static_assert(offsetof(MasterAread32Instance, valid) == 152 && offsetof(MasterAread32Instance, y) == 156);
static_assert(offsetof(MasterAread32Instance, slot) == 188 && offsetof(MasterAread32Instance, maskError) == 192);
static_assert(offsetof(MasterAread32Instance, records) == 196 && offsetof(MasterAread32Instance, list) == 420);
static_assert(offsetof(MasterAread32Instance, cells) == 456 && sizeof(MasterAread32Instance) == 492);
static_assert(offsetof(MasterAread16Instance, slotIn) == 180 && offsetof(MasterAread16Instance, y) == 188);
static_assert(offsetof(MasterAread16Instance, maskError) == 224 && offsetof(MasterAread16Instance, records) == 228);
static_assert(offsetof(MasterAread16Instance, list) == 452 && offsetof(MasterAread16Instance, cells) == 488);
static_assert(sizeof(MasterAread16Instance) == 508);
static_assert(offsetof(MasterDreadInstance, wordAddr) == 24 && offsetof(MasterDreadInstance, bits) == 28);
static_assert(offsetof(MasterDreadInstance, slotIn) == 220 && offsetof(MasterDreadInstance, z) == 224);
static_assert(offsetof(MasterDreadInstance, valid) == 240 && offsetof(MasterDreadInstance, slot) == 244);
static_assert(offsetof(MasterDreadInstance, records) == 252 && offsetof(MasterDreadInstance, list) == 700);
static_assert(offsetof(MasterDreadInstance, cells) == 768 && sizeof(MasterDreadInstance) == 808);
static_assert(offsetof(MasterAwrite32Instance, slotIn) == 80 && offsetof(MasterAwrite32Instance, valid) == 116);
static_assert(offsetof(MasterAwrite32Instance, records) == 128 && offsetof(MasterAwrite32Instance, cells) == 388);
static_assert(sizeof(MasterAwrite32Instance) == 428);
static_assert(offsetof(MasterAwrite16Instance, slotIn) == 112 && offsetof(MasterAwrite16Instance, valid) == 148);
static_assert(offsetof(MasterAwrite16Instance, records) == 160 && offsetof(MasterAwrite16Instance, cells) == 420);
static_assert(sizeof(MasterAwrite16Instance) == 444);
static_assert(offsetof(MasterDwriteInstance, bits) == 24 && offsetof(MasterDwriteInstance, d) == 152);
static_assert(offsetof(MasterDwriteInstance, slotIn) == 216 && offsetof(MasterDwriteInstance, valid) == 220);
static_assert(offsetof(MasterDwriteInstance, records) == 232 && offsetof(MasterDwriteInstance, cells) == 748);
static_assert(sizeof(MasterDwriteInstance) == 784);
static_assert(offsetof(MasterAwrite32TrigInstance, trigger) == 84 && offsetof(MasterAwrite32TrigInstance, x) == 92);
static_assert(offsetof(MasterAwrite32TrigInstance, records) == 136 && offsetof(MasterAwrite32TrigInstance, trig) == 436);
static_assert(sizeof(MasterAwrite32TrigInstance) == 448);
static_assert(offsetof(MasterAwrite16TrigInstance, trigger) == 116 && offsetof(MasterAwrite16TrigInstance, x) == 124);
static_assert(offsetof(MasterAwrite16TrigInstance, records) == 168 && offsetof(MasterAwrite16TrigInstance, trig) == 452);
static_assert(sizeof(MasterAwrite16TrigInstance) == 464);
static_assert(offsetof(MasterDwriteTrigInstance, bits) == 28 && offsetof(MasterDwriteTrigInstance, trigger) == 220);
static_assert(offsetof(MasterDwriteTrigInstance, slotIn) == 224 && offsetof(MasterDwriteTrigInstance, records) == 240);
static_assert(offsetof(MasterDwriteTrigInstance, cells) == 756 && offsetof(MasterDwriteTrigInstance, trig) == 790);
static_assert(sizeof(MasterDwriteTrigInstance) == 804);

// ---- the shared fields of a transaction record ----
//
// Block and transaction party may run in different threads. Status and
// write request are stored with release and loaded with acquire on both
// sides: a party writes a read's cells before its status, and takes a
// write's cell before it clears the request. Cells are single aligned 16-
// and 32-bit accesses, relaxed.

constexpr int MasterStatusInitial = 10;

inline std::int32_t masterStatus(const BlockTransactionRecord &r)
{
    return __atomic_load_n(&r.status, __ATOMIC_ACQUIRE);
}
inline void masterSetStatus(BlockTransactionRecord &r, std::int32_t status)
{
    __atomic_store_n(&r.status, status, __ATOMIC_RELEASE);
}
inline std::int16_t masterWriteRequest(const BlockTransactionRecord &r)
{
    return __atomic_load_n(&r.writeRequest, __ATOMIC_ACQUIRE);
}
inline void masterSetWriteRequest(BlockTransactionRecord &r, std::int16_t request)
{
    __atomic_store_n(&r.writeRequest, request, __ATOMIC_RELEASE);
}
// For a party in another thread: clears the request and says whether it was
// set; the cell read after it holds at least the value that request was
// for. Taking the cell first and clearing afterwards (the Part's order) can
// lose a value the block hands over between the two steps, since the block
// asks again only when its input changes; this order at most sends a value
// twice.
inline bool masterTakeWriteRequest(BlockTransactionRecord &r)
{
    return __atomic_exchange_n(&r.writeRequest, std::int16_t(0), __ATOMIC_ACQ_REL) == 1;
}

inline std::uint16_t masterCell16(const void *cell)
{
    return __atomic_load_n(static_cast<const std::uint16_t *>(cell), __ATOMIC_RELAXED);
}
inline void masterSetCell16(void *cell, std::uint16_t value)
{
    __atomic_store_n(static_cast<std::uint16_t *>(cell), value, __ATOMIC_RELAXED);
}
inline float masterCellFloat(const void *cell)
{
    const std::uint32_t bits = __atomic_load_n(static_cast<const std::uint32_t *>(cell), __ATOMIC_RELAXED);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
inline void masterSetCellFloat(void *cell, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    __atomic_store_n(static_cast<std::uint32_t *>(cell), bits, __ATOMIC_RELAXED);
}

// A record or cell of an instance by its instance-relative offset.
inline BlockTransactionRecord *masterRecordAt(void *instance, std::uint32_t offset)
{
    return reinterpret_cast<BlockTransactionRecord *>(static_cast<char *>(instance) + offset);
}
inline void *masterCellAt(void *instance, std::uint32_t offset) { return static_cast<char *>(instance) + offset; }
