#pragma once
// A segment-list program as the runtime's program data holds it: a 12-byte
// header (lower band, upper band, number, record count N) and N 12-byte
// records (kind, tracks, setpoint, time in seconds), packed, read and
// written with memcpy at their offsets.
//
// The handle comes in a request, so it is checked every time a block looks
// at it: the header and all N records must lie in the arena's program
// region, N in 1..256; anything else is "no program". The view is made
// afresh for every use because a reload may reuse a half with another N.

#include "blockabi.h"
#include "blockarena.h"

#include <cstring>

namespace prog {

constexpr int ProgramHeaderSize = 12;
constexpr int ProgramRecordSize = 12;
constexpr int ProgramMaxRecords = 256;
constexpr std::int16_t EndKind = 5;

class ProgramView
{
public:
    ProgramView() = default;
    explicit ProgramView(BlockHandle h)
    {
        if (h < BlockArena::ProgramOffset || h > BlockArena::MappedSize - ProgramHeaderSize)
            return;
        char *base = const_cast<char *>(blockArena) + h; // the program region is writable
        std::int16_t n;
        std::memcpy(&n, base + 10, 2);
        if (n < 1 || n > ProgramMaxRecords
            || std::size_t(h) + ProgramHeaderSize + std::size_t(n) * ProgramRecordSize > BlockArena::MappedSize)
            return;
        m_base = base;
        m_count = n;
    }
    // Record count N; 0 without a program.
    int count() const { return m_count; }
    bool valid() const { return m_count > 0; }
    float lowerBand() const { return floatAt(0); }
    float upperBand() const { return floatAt(4); }

    // Record k, 1..N; callers keep k in range.
    char *recordBytes(int k) const { return m_base + ProgramHeaderSize + (k - 1) * ProgramRecordSize; }
    std::int16_t kind(int k) const { return shortAt(recordBytes(k)); }
    std::uint16_t tracks(int k) const { return std::uint16_t(shortAt(recordBytes(k) + 2)); }
    float setpoint(int k) const
    {
        float v;
        std::memcpy(&v, recordBytes(k) + 4, 4);
        return v;
    }
    std::int32_t time(int k) const
    {
        std::int32_t v;
        std::memcpy(&v, recordBytes(k) + 8, 4);
        return v;
    }
    void setTracks(int k, std::uint16_t v) const { std::memcpy(recordBytes(k) + 2, &v, 2); }
    void setSetpoint(int k, float v) const { std::memcpy(recordBytes(k) + 4, &v, 4); }
    void setTime(int k, std::int32_t v) const { std::memcpy(recordBytes(k) + 8, &v, 4); }

private:
    static std::int16_t shortAt(const char *p)
    {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    float floatAt(int offset) const
    {
        float v;
        std::memcpy(&v, m_base + offset, 4);
        return v;
    }

    char *m_base = nullptr;
    int m_count = 0;
};

} // namespace prog
