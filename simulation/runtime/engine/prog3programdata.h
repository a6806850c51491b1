#pragma once
// A segment-list program as the programmer blocks read it through the handle
// they receive: a 12-byte header and N 12-byte records, packed, in the
// machine's little-endian order. The offsets are fixed: the blocks' view of
// the same bytes depends on them.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Prog3ProgramRecord {
    std::int16_t kind;
    std::uint16_t tracks;       // bit 0 = track 1 ... bit 5 = track 6
    float setpoint;
    std::int32_t time;          // seconds
};

struct Prog3ProgramData {
    float lowerBand;
    float upperBand;
    std::int16_t number;
    std::int16_t count;         // N; the records follow the header
};
#pragma pack(pop)

static_assert(sizeof(Prog3ProgramRecord) == 12);
static_assert(offsetof(Prog3ProgramRecord, tracks) == 2);
static_assert(offsetof(Prog3ProgramRecord, setpoint) == 4);
static_assert(offsetof(Prog3ProgramRecord, time) == 8);
static_assert(sizeof(Prog3ProgramData) == 12);
static_assert(offsetof(Prog3ProgramData, upperBand) == 4);
static_assert(offsetof(Prog3ProgramData, number) == 8);
static_assert(offsetof(Prog3ProgramData, count) == 10);

constexpr int Prog3MaxRecords = 256;

constexpr std::size_t prog3ProgramDataSize(int count)
{
    return sizeof(Prog3ProgramData) + std::size_t(count) * sizeof(Prog3ProgramRecord);
}

// Record k, 1..count.
inline Prog3ProgramRecord *prog3Record(Prog3ProgramData *data, int k)
{
    return reinterpret_cast<Prog3ProgramRecord *>(reinterpret_cast<char *>(data) + sizeof(Prog3ProgramData))
           + (k - 1);
}
