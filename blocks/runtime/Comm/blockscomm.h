/*
 * Fixes the memory layout that the slave side blocks share with the runtime, which reaches
 * parameters, inputs and outputs through byte offsets given in descriptor tables. Each instance
 * begins with the common header, followed by what the descriptors list and then by private state
 * that only the block's functions use. Inputs are handles to the source of a value, while outputs
 * hold the value itself. The assertions at the end tie the structures to those offsets, so a field
 * cannot move unnoticed.
 */
#pragma once
// Instance memory of the communication blocks, slave side (the master side
// is in commmaster.h): parameters from 16 in listed order at natural
// alignment, then input cells, outputs (bytes together, floats on 4), then
// the blocks' own state.

#include "blockabi.h"

#pragma pack(push, 4)
// Packing to 4 caps the alignment of the members, and the named gaps show where the layout skips
// bytes to put a float or handle on 4.
struct PortEthInstance {
    BlockInstanceHeader header;
    std::int16_t reg; // 16: first register of the slave image
    std::uint8_t gap18[2];
    float slot;       // 20
};

// PORT_SERIAL_X_C3 and PORT_SERIAL_X_C4.
struct SerialPortInstance {
    BlockInstanceHeader header;
    std::int16_t usage;        // 16
    std::int16_t baud;         // 18
    std::int16_t parity;       // 20
    std::int16_t databits;     // 22
    std::int16_t stopbits;     // 24
    std::int16_t delayConnect; // 26
    // Has several writers, chosen by usage: the master's status, a linked PORT_RTU, or the port's
    // own cycle.
    std::uint8_t valid;        // 28
    std::uint8_t gap29[3];
    float port;                // 32
    std::int16_t settingsChanged; // 36
    std::uint8_t spare[2];
};

struct PortRtuInstance {
    BlockInstanceHeader header;
    std::int16_t ident; // 16: slave address
    std::int16_t reg;   // 18
    BlockHandle port;   // 20
    float slot;         // 24
    // Stays -1 when the linked port is not in slave usage, although serialPort is set then.
    std::int16_t portIndex; // 28: 0 X_C3, 1 X_C4, -1 none
    std::uint8_t gap30[2];
    BlockHandle serialPort; // 32: the serial port block's instance, 0 none
    std::int16_t settingsChanged; // 36
    std::uint8_t spare[2];
};

struct Aread32Instance {
    BlockInstanceHeader header;
    BlockHandle slotIn; // 16
    BlockHandle x[8];   // 20 .. 48
    float slot;         // 52
};

struct Aread16Instance {
    BlockInstanceHeader header;
    // The input is multiplied by this factor before it is rounded to a word.
    float a[8];         // 16 .. 44
    BlockHandle slotIn; // 48
    BlockHandle x[8];   // 52 .. 80
    float slot;         // 84
};

struct DreadInstance {
    BlockInstanceHeader header;
    BlockHandle d[16];  // 16 .. 76
    BlockHandle slotIn; // 80
    float slot;         // 84
};

struct Awrite32Instance {
    BlockInstanceHeader header;
    std::int16_t store; // 16
    std::uint8_t gap18[2];
    // Starting values of the outputs. With store on they follow the outputs, so they also hold
    // what is kept.
    float init[8];      // 20 .. 48: y01InitValue .. y08InitValue
    BlockHandle slotIn; // 52
    float y[8];         // 56 .. 84
    float slot;         // 88
    // One flag per init value, so a change to one does not overwrite the master's other seven. The
    // eight bytes end at 99, which puts the next field on 100.
    std::uint8_t initChanged[8]; // 92: a user wrote the init value since the last kind 4
    std::int32_t retention;      // 100: non-volatile offset, -1 none
};

struct Awrite16Instance {
    BlockInstanceHeader header;
    // A word from the master is multiplied by this factor, and a value going back is divided by
    // it.
    float a[8];         // 16 .. 44
    std::int16_t store; // 48
    std::uint8_t gap50[2];
    float init[8];      // 52 .. 80
    BlockHandle slotIn; // 84
    float y[8];         // 88 .. 116
    float slot;         // 120
    std::uint8_t initChanged[8]; // 124
    std::int32_t retention;      // 132
};

struct DwriteInstance {
    BlockInstanceHeader header;
    std::int16_t store;    // 16
    // Shorts holding 0 or 1. Sixteen of them take 32 bytes, as much as eight floats, so the same
    // retention record fits.
    std::int16_t init[16]; // 18 .. 48: z01InitValue .. z16InitValue
    std::uint8_t gap50[2];
    BlockHandle slotIn;    // 52
    std::uint8_t z[16];    // 56 .. 71
    float slot;            // 72
    // Bit i stands for output i. The word is the block's working value, and the outputs are
    // derived from it.
    std::uint16_t state;     // 76
    std::uint16_t evaluated; // 78: the state word last evaluated
    std::int32_t retention;  // 80
};
#pragma pack(pop)

// The descriptor tables give offsets as plain numbers. Without these checks a moved field would
// still compile, and the runtime would read or write the wrong bytes.
static_assert(sizeof(PortEthInstance) == 24 && offsetof(PortEthInstance, slot) == 20);
static_assert(sizeof(SerialPortInstance) == 40 && offsetof(SerialPortInstance, delayConnect) == 26);
static_assert(offsetof(SerialPortInstance, valid) == 28 && offsetof(SerialPortInstance, port) == 32);
static_assert(offsetof(SerialPortInstance, settingsChanged) == 36);
static_assert(sizeof(PortRtuInstance) == 40 && offsetof(PortRtuInstance, port) == 20);
static_assert(offsetof(PortRtuInstance, slot) == 24 && offsetof(PortRtuInstance, portIndex) == 28);
static_assert(offsetof(PortRtuInstance, serialPort) == 32 && offsetof(PortRtuInstance, settingsChanged) == 36);
static_assert(sizeof(Aread32Instance) == 56 && offsetof(Aread32Instance, slot) == 52);
static_assert(sizeof(Aread16Instance) == 88 && offsetof(Aread16Instance, slotIn) == 48);
static_assert(offsetof(Aread16Instance, slot) == 84);
static_assert(sizeof(DreadInstance) == 88 && offsetof(DreadInstance, slotIn) == 80);
static_assert(sizeof(Awrite32Instance) == 104 && offsetof(Awrite32Instance, init) == 20);
static_assert(offsetof(Awrite32Instance, slotIn) == 52 && offsetof(Awrite32Instance, y) == 56);
static_assert(offsetof(Awrite32Instance, slot) == 88 && offsetof(Awrite32Instance, initChanged) == 92);
static_assert(offsetof(Awrite32Instance, retention) == 100);
static_assert(sizeof(Awrite16Instance) == 136 && offsetof(Awrite16Instance, store) == 48);
static_assert(offsetof(Awrite16Instance, init) == 52 && offsetof(Awrite16Instance, slotIn) == 84);
static_assert(offsetof(Awrite16Instance, y) == 88 && offsetof(Awrite16Instance, slot) == 120);
static_assert(offsetof(Awrite16Instance, initChanged) == 124 && offsetof(Awrite16Instance, retention) == 132);
static_assert(sizeof(DwriteInstance) == 84 && offsetof(DwriteInstance, init) == 18);
static_assert(offsetof(DwriteInstance, slotIn) == 52 && offsetof(DwriteInstance, z) == 56);
static_assert(offsetof(DwriteInstance, slot) == 72 && offsetof(DwriteInstance, state) == 76);
static_assert(offsetof(DwriteInstance, evaluated) == 78 && offsetof(DwriteInstance, retention) == 80);

// The 40-byte retention record: CRC, instance number, type id, the values.
constexpr int RetentionRecordSize = 40;
