/*
 * Holds program headers, channel slots and segment slots in one byte image and links them by
 * 1-based slot numbers, where 0 means none. A header names its first channel slot, a channel slot
 * names its first segment slot and the next channel, and a segment slot names the next segment.
 * addProgram() takes free slots and writes these links; the functions in the operations table
 * follow them from the header on each call, so nothing is cached. The image, the active counts and
 * the changed flags are shared state, and clear() sets them all back to zero.
 */
#include "channelmodelfixture.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace channelmodel {
namespace {

// The areas lie end to end: 8 + 20 * 16 = 328, 328 + 20 * 22 = 768 and 768 + 1200 * 24 = 29568. A
// different slot size or count moves every area behind it.
constexpr int ImageSize = 29568;
constexpr int HeaderAt = 8, ChannelAt = 328, SegmentAt = 768;
char image[ImageSize];
// Indexed by program number 1..20, so entry 0 stays unused here and in the flags below.
int active[21];
bool changed[21];

char *header(int p) { return image + HeaderAt + 16 * (p - 1); }
char *channelSlot(int c) { return image + ChannelAt + 22 * (c - 1); }
char *segmentSlot(int s) { return image + SegmentAt + 24 * (s - 1); }
std::int16_t i16(const char *p)
{
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
std::uint16_t u16(const char *p) { return std::uint16_t(i16(p)); }
void put16(char *p, int v)
{
    const std::int16_t x = std::int16_t(v);
    std::memcpy(p, &x, 2);
}

// A program exists once its first-channel link at +2 is set; the other header bytes do not count.
bool present(int p) { return p >= 1 && p <= 20 && i16(header(p) + 2) != 0; }

// The p-th program's channel slot at chain position c (1-based), or 0.
int channelSlotOf(int p, int c)
{
    if (!present(p))
        return 0;
    int slot = i16(header(p) + 2);
    // The step limit ends the walk even if the links form a ring; a link outside 1..20 ends it as
    // a missing channel.
    for (int i = 1; slot >= 1 && slot <= 20 && i <= 20; ++i) {
        if (i == c)
            return slot;
        slot = i16(channelSlot(slot) + 20);
    }
    return 0;
}
int segmentSlotOf(int p, int c, int s)
{
    const int ch = channelSlotOf(p, c);
    if (!ch)
        return 0;
    int slot = i16(channelSlot(ch) + 18);
    for (int i = 1; slot >= 1 && slot <= 1200 && i <= 1200; ++i) {
        if (i == s)
            return slot;
        slot = u16(segmentSlot(slot) + 6);
    }
    return 0;
}

int freePrograms()
{
    int n = 0;
    for (int p = 1; p <= 20; ++p)
        n += !present(p);
    return n;
}
// A channel slot is free while its first-segment link at +18 is 0, the same test addProgram() uses
// to find one.
int freeChannels()
{
    int n = 0;
    for (int c = 1; c <= 20; ++c)
        n += i16(channelSlot(c) + 18) == 0;
    return n;
}
// A segment slot is free while its type byte at +3 is 0, so a stored segment needs a nonzero type.
int freeSegments()
{
    int n = 0;
    for (int s = 1; s <= 1200; ++s)
        n += segmentSlot(s)[3] == 0;
    return n;
}
int usedPrograms() { return 20 - freePrograms(); }
// Each probe walks the chain again from the header. Position 21 yields 0, so the count cannot pass
// 20.
int channelCount(int p)
{
    int n = 0;
    while (n <= 20 && channelSlotOf(p, n + 1))
        ++n;
    return n;
}
int segmentCount(int p, int c)
{
    int n = 0;
    while (n < 1200 && segmentSlotOf(p, c, n + 1))
        ++n;
    return n;
}
int readProgramHeader(int p, void *out)
{
    if (!present(p))
        return 0;
    std::memcpy(out, header(p), 16);
    return 1;
}
int readChannel(int p, int c, void *out)
{
    const int slot = channelSlotOf(p, c);
    if (!slot)
        return 0;
    // The two copies together fill 22 bytes, which out must have room for.
    std::memcpy(out, channelSlot(slot), 20);
    std::memcpy(static_cast<char *>(out) + 20, channelSlot(slot) + 20, 2);
    return 1;
}
int readSegment(int p, int c, int s, void *out)
{
    const int slot = segmentSlotOf(p, c, s);
    if (!slot)
        return 0;
    std::memcpy(out, segmentSlot(slot), 24);
    return 1;
}
int incActive(int p)
{
    if (!present(p) || active[p] >= 9999)
        return 0;
    ++active[p];
    return 1;
}
int decActive(int p)
{
    if (!present(p) || active[p] <= 0)
        return 0;
    --active[p];
    return 1;
}
int programChanged(int p) { return p >= 1 && p <= 20 && changed[p]; }
// Covers the structure only: each channel's segment types become a digit string, for example "128"
// for types 1, 2 and 8, and the CRCs of these strings are summed up in one more CRC. Changed
// setpoints, times or bands leave the result alone; an added, removed or retyped segment enters
// into it.
std::uint32_t structureChecksum(int p)
{
    if (!present(p))
        return 0;
    std::uint32_t values[20];
    int n = 0;
    for (int c = 1; c <= 20 && channelSlotOf(p, c); ++c) {
        std::string digits;
        for (int s = 1; segmentSlotOf(p, c, s); ++s)
            digits += char('0' + segmentSlot(segmentSlotOf(p, c, s))[3]);
        values[n++] = digits.empty() ? 0 : std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(digits.data()), uInt(digits.size())));
    }
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(values), uInt(4 * n)));
}

// Positional initialisation: the order must match the members of ProgramOperations.
const ProgramOperations table = {freePrograms, freeChannels, freeSegments, usedPrograms, channelCount,
                                 segmentCount, readProgramHeader, readChannel, readSegment, incActive,
                                 decActive, programChanged, structureChecksum};

} // namespace

void clear()
{
    std::memset(image, 0, sizeof image);
    std::memset(active, 0, sizeof active);
    std::memset(changed, 0, sizeof changed);
}

// Uses p unchecked, so it must be 1..20. When the slots run out, the links and slots written up to
// then stay in the image.
bool addProgram(int p, const Header &h, const QVector<QVector<Seg>> &channels)
{
    char *hd = header(p);
    std::memset(hd, 0, 16);
    hd[4] = char(h.cycles);
    hd[5] = char(h.followUp);
    hd[6] = char(h.sync);
    hd[7] = char(h.resetMode);
    hd[8] = char(h.searchMode);
    hd[9] = char(h.endAction);
    hd[10] = char(h.restartMode);
    std::memcpy(hd + 12, &h.restartTime, 4);
    char *previousChannel = nullptr;
    for (const QVector<Seg> &segments : channels) {
        int ch = 1;
        while (ch <= 20 && i16(channelSlot(ch) + 18) != 0)
            ++ch;
        if (ch > 20)
            return false;
        if (previousChannel)
            put16(previousChannel + 20, ch);
        else
            put16(hd + 2, ch);
        previousChannel = channelSlot(ch);
        std::memset(previousChannel, 0, 22);
        char *previousSegment = nullptr;
        // Slots below from were found taken or were just filled, so the next search in this
        // channel can start there.
        int from = 1;
        for (const Seg &s : segments) {
            int slot = from;
            while (slot <= 1200 && segmentSlot(slot)[3] != 0)
                ++slot;
            if (slot > 1200)
                return false;
            from = slot + 1;
            char *b = segmentSlot(slot);
            std::memset(b, 0, 24);
            b[2] = char(s.tracks);
            b[3] = char(s.type);
            put16(b + 4, s.pid);
            // A loop stores target and passes as 16-bit numbers where other types keep a float
            // setpoint and a 4-byte value: a float gradient for type 3, whole seconds or the like
            // as an integer otherwise.
            if (s.type == 7) {
                put16(b + 8, int(s.setpoint));
                put16(b + 12, int(s.value));
            } else {
                std::memcpy(b + 8, &s.setpoint, 4);
                if (s.type == 3) {
                    const float g = float(s.value);
                    std::memcpy(b + 12, &g, 4);
                } else {
                    const std::int32_t t = std::int32_t(s.value);
                    std::memcpy(b + 12, &t, 4);
                }
            }
            std::memcpy(b + 16, &s.lower, 4);
            std::memcpy(b + 20, &s.upper, 4);
            if (previousSegment)
                put16(previousSegment + 6, slot);
            else
                put16(previousChannel + 18, slot);
            previousSegment = b;
        }
    }
    return true;
}

int activeCount(int p) { return p >= 1 && p <= 20 ? active[p] : 0; }
void setChanged(int p, bool on)
{
    if (p >= 1 && p <= 20)
        changed[p] = on;
}
// The pointer leads into the image itself, so a write through it changes the program that the
// operations read.
char *segmentBytes(int p, int c, int s)
{
    const int slot = segmentSlotOf(p, c, s);
    return slot ? segmentSlot(slot) : nullptr;
}
const ProgramOperations *operations() { return &table; }

} // namespace channelmodel
