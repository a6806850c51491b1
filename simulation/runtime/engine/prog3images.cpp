/*
 * Walks the linked lists inside the two channel-model images and answers questions about their
 * shape. A program header links to a first channel slot, channel slots link to each other and to a
 * first segment slot, and segments link onward; an out-of-range link ends a walk. The walkers take
 * the image as an argument, so the same code serves main and work, which sit together in one
 * static Store. The checksum and the structure comparison are built on the type digits of each
 * channel, and the functions at the end give a read-only view of the Store.
 */
#include "prog3images.h"
#include "prog3storestate.h"

#include <zlib.h>

namespace prog3 {

Store &store()
{
    // Zero-initialised: empty images, nothing pending, no image file.
    static Store s{};
    return s;
}

// Any nonzero first link counts as present, even one outside 1..20; the walks then find no channel
// behind it.
bool present(unsigned char *image, int p) { return validProgram(p) && i16(header(image, p) + HdrFirstChannel) != 0; }

int channelSlotAt(unsigned char *image, int p, int position)
{
    if (!present(image, p) || position < 1 || position > ChannelSlots)
        return 0;
    int slot = i16(header(image, p) + HdrFirstChannel);
    // The loop needs no step limit of its own: position is at most 20, so even a chain that loops
    // back reaches the return.
    for (int i = 1; validChannelLink(slot); ++i) {
        if (i == position)
            return slot;
        slot = i16(channelSlot(image, slot) + ChNext);
    }
    return 0;
}

int segmentSlotAt(unsigned char *image, int channel, int position)
{
    if (!validChannelLink(channel) || position < 1 || position > SegmentSlots)
        return 0;
    int slot = i16(channelSlot(image, channel) + ChFirstSegment);
    for (int i = 1; validSegmentLink(slot); ++i) {
        if (i == position)
            return slot;
        slot = u16(segmentSlot(image, slot) + SegNext);
    }
    return 0;
}

int channelCount(unsigned char *image, int p)
{
    if (!present(image, p))
        return 0;
    int n = 0;
    int slot = i16(header(image, p) + HdrFirstChannel);
    // The <= lets the count reach 21, which tells a chain that runs on from one of exactly 20
    // channels.
    while (validChannelLink(slot) && n <= ChannelSlots) {
        ++n;
        slot = i16(channelSlot(image, slot) + ChNext);
    }
    return n;
}

int segmentCountOfSlot(unsigned char *image, int channel)
{
    if (!validChannelLink(channel))
        return 0;
    int n = 0;
    int slot = i16(channelSlot(image, channel) + ChFirstSegment);
    while (validSegmentLink(slot) && n < SegmentSlots) {
        ++n;
        slot = u16(segmentSlot(image, slot) + SegNext);
    }
    return n;
}

int channelSlots(unsigned char *image, int p, int *slots)
{
    if (!present(image, p))
        return 0;
    int n = 0;
    int slot = i16(header(image, p) + HdrFirstChannel);
    while (validChannelLink(slot) && n < ChannelSlots) {
        slots[n++] = slot;
        slot = i16(channelSlot(image, slot) + ChNext);
    }
    return n;
}

int typeDigits(unsigned char *image, int channel, char *digits)
{
    if (!validChannelLink(channel))
        return 0;
    int n = 0;
    int slot = i16(channelSlot(image, channel) + ChFirstSegment);
    while (validSegmentLink(slot) && n < SegmentSlots) {
        // One digit per segment: start, time, end gives "128". The caller's buffer needs room for
        // 1200 digits, and no terminator is written.
        digits[n++] = char('0' + segmentSlot(image, slot)[SegType]);
        slot = u16(segmentSlot(image, slot) + SegNext);
    }
    return n;
}

int freeChannelCount(unsigned char *image)
{
    int n = 0;
    for (int c = 1; c <= ChannelSlots; ++c)
        n += i16(channelSlot(image, c) + ChFirstSegment) == 0;
    return n;
}

// A CRC over the CRCs of the channels' type digits, in chain order. Changing a setpoint or time
// leaves it alone; adding, removing or retyping a segment feeds different digits into it.
std::uint32_t structureChecksum(unsigned char *image, int p)
{
    if (!present(image, p))
        return 0;
    int slots[ChannelSlots];
    const int n = channelSlots(image, p, slots);
    unsigned char values[4 * ChannelSlots];
    char digits[SegmentSlots];
    for (int i = 0; i < n; ++i) {
        const int length = typeDigits(image, slots[i], digits);
        const std::uint32_t crc =
            length ? std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(digits), uInt(length))) : 0;
        // Little-endian, whatever the machine.
        for (int b = 0; b < 4; ++b)
            values[4 * i + b] = static_cast<unsigned char>(crc >> (8 * b));
    }
    return std::uint32_t(crc32(0, values, uInt(4 * n)));
}

bool sameStructure(int p)
{
    Store &s = store();
    int mainSlots[ChannelSlots], workSlots[ChannelSlots];
    const int n = channelSlots(s.main, p, mainSlots);
    // channelSlots stops at 20, so the counts are compared too: 20 channels against a chain that
    // runs on must not pass as equal.
    if (n != channelSlots(s.work, p, workSlots) || channelCount(s.main, p) != channelCount(s.work, p))
        return false;
    // Static to keep 2400 bytes off the stack, so two calls must not overlap.
    static char a[SegmentSlots], b[SegmentSlots];
    for (int i = 0; i < n; ++i) {
        const int la = typeDigits(s.main, mainSlots[i], a);
        const int lb = typeDigits(s.work, workSlots[i], b);
        if (la != lb || std::memcmp(a, b, std::size_t(la)) != 0)
            return false;
    }
    return true;
}

} // namespace prog3

// ---- read-only views ----

using namespace prog3;

const unsigned char *prog3MainImage() { return store().main; }
const unsigned char *prog3WorkImage() { return store().work; }
int prog3ActiveCount(int program) { return validProgram(program) ? store().active[program] : 0; }
bool prog3IsLocked(int program) { return validProgram(program) && store().locked[program]; }
int prog3NeededChannels(int program) { return validProgram(program) ? store().needed[program] : 0; }

bool prog3PendingWriteBack(int *first, int *last)
{
    const Store &s = store();
    if (first)
        *first = s.spanFirst;
    if (last)
        *last = s.spanLast;
    return s.spanFirst >= 0;
}
