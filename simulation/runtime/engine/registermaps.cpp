/*
 * Translates between holding registers and block values through four tables of packed 6-byte
 * entries. A register access looks up its entry by binary search, decodes it and then reads or
 * writes the block value it names; the recorder snapshot walks map 3 in entry order instead. The
 * search needs each map's entries in ascending register order, and nothing here sorts them, so
 * whoever fills a map must keep that order.
 */
#include "registermaps.h"

#include "blockconvert.h"
#include "blockengine_p.h"
#include "blockmessage.h"
#include "blockvalues.h"
#include "mempool.h"
#include "recordsearch.h"

#include <algorithm>
#include <cstring>

namespace {

BlockEngineState &s = rntmState;
constexpr int EntrySize = 6;
constexpr int FloatFormat = 2;

bool validMap(int map)
{
    return map >= 0 && map <= 3;
}

// Big-endian items through the block codec, each at its own place.
int getShort(const unsigned char *p)
{
    int position = 0;
    return msgGetShort(reinterpret_cast<const char *>(p), position);
}
float getFloat(const unsigned char *p)
{
    int position = 0;
    return msgGetFloat(reinterpret_cast<const char *>(p), position);
}
void putShort(unsigned char *p, int value)
{
    int position = 0;
    msgPutShort(reinterpret_cast<char *>(p), position, value);
}
void putFloat(unsigned char *p, float value)
{
    int position = 0;
    msgPutFloat(reinterpret_cast<char *>(p), position, value);
}

// The third word packs three fields: 0x0126 gives format 2 (bits 0-1), value class 1 (bits 2-3)
// and index 18 (bits 4-15).
RntmMapEntry decode(const unsigned char *record)
{
    std::uint16_t words[3];
    std::memcpy(words, record, sizeof words);
    RntmMapEntry e;
    e.registerNumber = words[0];
    e.instance = std::int16_t(words[1]);
    e.format = words[2] & 3;
    e.valueClass = words[2] >> 2 & 3;
    e.index = words[2] >> 4;
    return e;
}

// What a value gives as one register or, for format 2, as a float.
struct Reading {
    bool isFloat = false;
    float f = 0;
    int i = 0;
};
// The block value's own type picks the getter, not the entry's format; conversion comes later in
// asFloat or asRegister. A value that can't be read counts as 0.
Reading readValue(const RntmMapEntry &e)
{
    Reading r;
    if (rntmValueType(e.instance, e.valueClass, e.index) == BlockTypeFloat) {
        r.isFloat = true;
        if (rntmGetFloat(e.instance, e.valueClass, e.index, &r.f) != 0)
            r.f = 0;
    } else if (rntmGetInt(e.instance, e.valueClass, e.index, &r.i) != 0) {
        r.i = 0;
    }
    return r;
}
float asFloat(const Reading &r)
{
    return r.isFloat ? r.f : float(r.i);
}
int asRegister(const Reading &r)
{
    return r.isFloat ? blockFloatToInt<std::int16_t>(r.f) : r.i;
}

} // namespace

int rntmCreateMap(int map, int capacity)
{
    if (!validMap(map))
        return -1;
    BlockEngineState::RegisterMap &m = s.maps[map];
    // Emptied before the checks, so a failed call leaves a map with capacity 0, which refuses
    // every entry and finds no register.
    m = BlockEngineState::RegisterMap{};
    // The search counts entries in 16 bits.
    if (capacity < 0 || capacity > 0xffff || capacity * EntrySize > memPoolFree())
        return -1;
    void *entries = capacity > 0 ? memPoolAlloc(capacity * EntrySize) : nullptr;
    if (capacity > 0 && !entries)
        return -1;
    m.entries = static_cast<unsigned char *>(entries);
    m.capacity = capacity;
    return 0;
}

int rntmSetMapEntry(int map, int entry, int registerNumber, int instance, int valueClass, int format, int index)
{
    if (!validMap(map) || entry < 0 || entry >= s.maps[map].capacity)
        return -1;
    BlockEngineState::RegisterMap &m = s.maps[map];
    const std::uint16_t words[3] = {std::uint16_t(registerNumber), std::uint16_t(instance),
                                    std::uint16_t((format & 3) | (valueClass & 3) << 2 | (index & 0xfff) << 4)};
    std::memcpy(m.entries + entry * EntrySize, words, sizeof words);
    // The used count is the highest entry written plus one, so entries must be filled from 0
    // without gaps: a skipped one would count as used and be searched.
    m.used = std::max(m.used, entry + 1);
    return 0;
}

int rntmClearMap(int map)
{
    if (!validMap(map))
        return -1;
    // Capacity and memory stay, so the map can be filled again without a new allocation.
    s.maps[map].used = 0;
    return 0;
}

int rntmSetRecorderActive(int on)
{
    // The recorder can't be switched on while map 3 is empty, so the map has to be filled first.
    s.recorderActive = on != 0 && s.maps[3].used > 0;
    return 0;
}

bool rntmRecorderActive()
{
    return s.recorderActive;
}

bool rntmFindRegister(int registerNumber, RntmMapEntry *entry)
{
    if (registerNumber < 0 || registerNumber > 0xffff)
        return false;
    for (const auto &m : s.maps) {
        const void *record = findRecordByKey(std::uint16_t(registerNumber), m.entries, std::uint16_t(m.used), EntrySize);
        if (record) {
            *entry = decode(static_cast<const unsigned char *>(record));
            return true;
        }
    }
    return false;
}

int rntmReadRegisters(int first, int count, unsigned char *buffer)
{
    int done = 0;
    while (done < count) {
        RntmMapEntry e;
        if (!rntmFindRegister(first + done, &e)) {
            // Only a gap at the very first register is an error, and the buffer is then untouched.
            // Later gaps read as 0xffff, so the answer keeps its full length.
            if (done == 0)
                return 1;
            putShort(buffer + 2 * done, 0xffff);
            ++done;
            continue;
        }
        const Reading r = readValue(e);
        // Three registers from 100, with floats at 100 and 102, give the whole first float and the
        // upper two bytes of the second.
        if (e.format == FloatFormat) {
            unsigned char bytes[4];
            putFloat(bytes, asFloat(r));
            // A float at the last requested register gives its first half only.
            const int registers = std::min(2, count - done);
            std::memcpy(buffer + 2 * done, bytes, std::size_t(2 * registers));
            done += registers;
        } else {
            putShort(buffer + 2 * done, asRegister(r));
            ++done;
        }
    }
    return 0;
}

int rntmWriteRegisters(const unsigned char *buffer, int first, int count)
{
    int done = 0;
    while (done < count) {
        RntmMapEntry e;
        if (!rntmFindRegister(first + done, &e)) {
            ++done;
            continue;
        }
        if (e.format == FloatFormat) {
            // Half a float is no value.
            if (done + 1 >= count)
                break;
            rntmSetFloat(e.instance, e.valueClass, e.index, getFloat(buffer + 2 * done));
            done += 2;
        } else {
            rntmSetInt(e.instance, e.valueClass, e.index, getShort(buffer + 2 * done));
            ++done;
        }
    }
    return 0;
}

int rntmRecorderSnapshot(unsigned char *buffer, int size)
{
    const BlockEngineState::RegisterMap &m = s.maps[3];
    if (!s.recorderActive || m.used == 0)
        return 0;
    int written = 0;
    for (int i = 0; i < m.used; ++i) {
        const RntmMapEntry e = decode(m.entries + i * EntrySize);
        const int bytes = e.format == FloatFormat ? 4 : 2;
        // Stops at the first item that doesn't fit instead of trying smaller ones behind it, so
        // the record stays an unbroken run of the map's first entries.
        if (written + bytes > size)
            break;
        const Reading r = readValue(e);
        if (e.format == FloatFormat)
            putFloat(buffer + written, asFloat(r));
        else
            putShort(buffer + written, asRegister(r));
        written += bytes;
    }
    return written;
}
