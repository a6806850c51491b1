#pragma once
// Reads and writes of block values from outside the block (the register
// maps, the command stream, the system area's getter and setter), with the
// limit, enumeration and off rules, and the descriptions the tool asks for.
// Classes: 0 parameter, 1 variable, 2 input, 3 output; the description
// functions count them from 1.

#include "blockabi.h"
#include "blockloader.h"

#include <cstdint>

struct RntmValue {
    char *instance = nullptr;
    int number = 0;
    int valueClass = 0;
    const BlockTypeEntry *entry = nullptr;
    const BlockLibraryRecord *library = nullptr;
    // Parameters and variables have a value descriptor, inputs and outputs
    // only a pin descriptor.
    const BlockValueDescriptor *value = nullptr;
    const BlockPinDescriptor *pin = nullptr;
    std::uint16_t offset = 0;
    std::uint16_t flags = 0;
    std::uint16_t textId = 0;
};

int rntmLookupValue(int instance, int valueClass, int index, RntmValue *out);
// The type code (flags & 0x1c) or -1.
int rntmValueType(int instance, int valueClass, int index);

int rntmGetInt(int instance, int valueClass, int index, int *out);
int rntmGetFloat(int instance, int valueClass, int index, float *out);
// The 64 bytes at the value and a zero byte; bytes past the instance read 0.
int rntmGetString(int instance, int valueClass, int index, char out[BlockStringSize + 1]);

int rntmSetInt(int instance, int valueClass, int index, int value);
int rntmSetFloat(int instance, int valueClass, int index, float value);
int rntmSetString(int instance, int valueClass, int index, const char *text);

#pragma pack(push, 4)
struct RntmValueDescription {
    std::uint8_t attributes; // bit 0 read-only, 1 off allowed, 2 hidden, 3..7 type code
    std::uint8_t detail;     // decimals, or an enumeration's item count
    std::int16_t library;
    std::int16_t textId;
    std::uint8_t reserved[2];
    union {
        float f;
        std::int32_t l;
        struct {
            std::int16_t value;
            std::int16_t text;
        } s;
    } value;
};
struct RntmValueLimits {
    std::uint16_t code;
    std::uint8_t reserved[2];
    union {
        struct {
            float min, max;
        } f;
        struct {
            std::int32_t min, max;
        } l;
    };
};
#pragma pack(pop)
static_assert(sizeof(RntmValueDescription) == 12);

enum RntmDescriptionType : std::uint8_t {
    RntmDescribeFloat = 1,
    RntmDescribeInteger = 2,
    RntmDescribeLong = 3,
    RntmDescribeEnum = 4,
    RntmDescribeString = 7,
};

// Class 1..4. With an instance number out of range every one of the count
// records is zeroed and the answer is -1; otherwise -1 at the first value
// that does not exist (the records before it are filled).
int rntmDescribeValues(int instance, int valueClass, int first, int count, RntmValueDescription *records);
int rntmDescribeLimits(int instance, int valueClass, int first, int count, RntmValueLimits *records);
// The first count items of the value's enumeration; -1 when the value is no
// enumeration or count exceeds its items.
int rntmEnumItems(int instance, int valueClass, int index, int count, BlockEnumItem *items);
