#pragma once
// Instance memory of the device I/O blocks. The types both device libraries
// have keep the older library's layouts (Device1/blocksdevice1.h); these are
// the ones only this library has or lays out differently.

#include "Device1/blocksdevice1.h"

namespace device {

using device1::AnalogOutput;
using device1::Clock;
using device1::Counter; // Count sits where the older one has Y1
using device1::DigitalInOut;
using device1::Led;
using device1::Relais;
using device1::StandardInput; // standard-signal and millivolt inputs: AI at 52
using device1::UniversalInput; // AI at 68

#pragma pack(push, 4)
struct System {
    BlockInstanceHeader header;
    float brightness; // 16
};

struct Key {
    BlockInstanceHeader header;
    std::uint8_t z[4]; // 16
};

struct FrontUsb {
    BlockInstanceHeader header;
    BlockHandle reset;  // 16
    std::uint8_t valid; // 20
    std::uint8_t spare[3];
};

struct Dio6 {
    BlockInstanceHeader header;
    std::int16_t mode[6]; // 16 .. 26: 1 output
    BlockHandle d[6];     // 28 .. 48
    std::uint8_t valid;   // 52
    std::uint8_t z[6];    // 53 .. 58
    std::uint8_t spare;
};
#pragma pack(pop)

static_assert(sizeof(System) == 20 && sizeof(Key) == 20 && sizeof(FrontUsb) == 24);
static_assert(sizeof(Dio6) == 60 && offsetof(Dio6, d) == 28 && offsetof(Dio6, valid) == 52 && offsetof(Dio6, z) == 53);

} // namespace device
