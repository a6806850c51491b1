#pragma once
// The channel-model store's own state and the fixed layout of its two
// images: program headers, channel slots and segment slots, all
// little-endian with 1-based links. Only the store's files include this.

#include "prog3dataoperations.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace prog3 {

constexpr int Programs = 20;
constexpr int ChannelSlots = 20;
constexpr int SegmentSlots = 1200;
constexpr int HeaderSize = 16;
constexpr int ChannelSize = 22;
constexpr int SegmentSize = 24;
constexpr int HeadersAt = 8;
constexpr int ChannelsAt = 328;
constexpr int SegmentsAt = 768;
static_assert(SegmentsAt + SegmentSlots * SegmentSize == Prog3ImageSize);

// Header fields.
enum { HdrFirstChannel = 2, HdrCycles = 4, HdrFollowUp = 5, HdrSync = 6, HdrReset = 7, HdrSearch = 8,
       HdrEndAction = 9, HdrRestartMode = 10, HdrRestartTime = 12 };
// Channel slot fields.
enum { ChFirstSegment = 18, ChNext = 20 };
// Segment slot fields.
enum { SegTracks = 2, SegType = 3, SegPid = 4, SegNext = 6, SegValue8 = 8, SegValue12 = 12, SegLower = 16,
       SegUpper = 20 };
enum SegmentType { TypeStart = 1, TypeTime, TypeRamp, TypeStep, TypeHold, TypeWait, TypeLoop, TypeEnd };

using Image = unsigned char[Prog3ImageSize];

struct Store {
    Image main;
    Image work;
    std::int16_t active[Programs + 1];
    std::uint8_t locked[Programs + 1];
    std::int16_t needed[Programs + 1];
    std::uint8_t changed[Programs + 1];
    std::uint16_t changeCounter;
    int spanFirst = -1; // main-image byte range still to be written back, -1 when none
    int spanLast = -1;
    int countdown; // 0: nothing pending
    int channelSearch;
    int segmentSearch;
    QString imagePath;
    qint64 imageOffset;
    qint64 imageSize;
    bool imageFileSet;
};
Store &store();

inline std::int16_t i16(const unsigned char *p)
{
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline std::uint16_t u16(const unsigned char *p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline std::int32_t i32(const unsigned char *p)
{
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float f32(const unsigned char *p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void put16(unsigned char *p, int v)
{
    const std::uint16_t x = std::uint16_t(v);
    std::memcpy(p, &x, 2);
}
inline void put32(unsigned char *p, std::int32_t v) { std::memcpy(p, &v, 4); }
inline void putF32(unsigned char *p, float v) { std::memcpy(p, &v, 4); }

inline unsigned char *header(unsigned char *image, int p) { return image + HeadersAt + HeaderSize * (p - 1); }
inline unsigned char *channelSlot(unsigned char *image, int c) { return image + ChannelsAt + ChannelSize * (c - 1); }
inline unsigned char *segmentSlot(unsigned char *image, int s) { return image + SegmentsAt + SegmentSize * (s - 1); }

inline bool validProgram(int p) { return p >= 1 && p <= Programs; }
inline bool validChannelLink(int c) { return c >= 1 && c <= ChannelSlots; }
inline bool validSegmentLink(int s) { return s >= 1 && s <= SegmentSlots; }

bool present(unsigned char *image, int p);
// The slot at chain position `position` (1-based), or 0. Walks stop after
// 20 channels and 1200 segments, so a looping chain in a damaged image ends.
int channelSlotAt(unsigned char *image, int p, int position);
int segmentSlotAt(unsigned char *image, int channelSlot, int position);
// Channels in the chain: 0 when absent, 21 when it goes on after 20.
int channelCount(unsigned char *image, int p);
int segmentCountOfSlot(unsigned char *image, int channelSlot);
// Fills the slots of the chain (at most 20); their number.
int channelSlots(unsigned char *image, int p, int *slots);
// The segment types of the channel as digits, in chain order; their number.
int typeDigits(unsigned char *image, int channelSlot, char *digits);
int freeChannelCount(unsigned char *image);
std::uint32_t structureChecksum(unsigned char *image, int p);
bool sameStructure(int p);

} // namespace prog3
