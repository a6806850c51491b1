// The channel-model register map: 40000..40999 summary and block status,
// 41000..41399 program headers, 42000..59999 segments. Registers are 16-bit;
// floats and 32-bit integers take two, high word first.

#include "prog3dataoperations.h"

#include "modbus2data.h"
#include "prog3images.h"

using namespace prog3;

namespace {

constexpr int SummaryFirst = 40000, SummaryLast = 40999;
// 20 programs of 20 registers fill this area exactly. Addresses 41400 to 41999 belong to no area
// and cannot start a request.
constexpr int HeadersFirst = 41000, HeadersLast = 41399;
constexpr int SegmentsFirst = 42000, SegmentsLast = 59999;
constexpr int HeaderRegisters = 20;
constexpr int SegmentRegisters = 15;
constexpr int SegmentsPerChannel = 60;
// 15 * 60 = 900 registers per channel, so 20 channels fill 42000..59999 exactly. A segment after
// position 60 has no register.
constexpr int ChannelRegisters = SegmentRegisters * SegmentsPerChannel;

// Field types of the field rules.
enum { FieldCycles = 2, FieldFollowUp = 3, FieldSync = 4, FieldReset = 5, FieldSearch = 6, FieldRestartMode = 7,
       FieldRestartTime = 8, FieldEndAction = 9, FieldSetpoint = 14, FieldTime = 15, FieldGradient = 16,
       FieldTracks = 17, FieldPid = 18, FieldLower = 19, FieldUpper = 20, FieldLoopTarget = 21,
       FieldPasses = 22 };

// Header registers 0..6: their byte in the header and their field type.
struct ByteField {
    int offset;
    int fieldType;
};
// The register order is not the byte order: register 1 is the end action at byte 9, register 2 the
// follow-up at byte 5. Reading and writing share this table, so both sides move together when it
// changes.
constexpr ByteField headerBytes[7] = {{HdrCycles, FieldCycles},     {HdrEndAction, FieldEndAction},
                                      {HdrFollowUp, FieldFollowUp}, {HdrSync, FieldSync},
                                      {HdrReset, FieldReset},       {HdrSearch, FieldSearch},
                                      {HdrRestartMode, FieldRestartMode}};

std::uint32_t bitsOf(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}
float floatOf(std::uint32_t b)
{
    float v;
    std::memcpy(&v, &b, 4);
    return v;
}
// Register `half` (0 high, 1 low) of a 32-bit value.
int word(std::uint32_t v, int half) { return half == 0 ? int(v >> 16) : int(v & 0xffff); }

// Only state 2 counts. A field that does not belong to the segment's type reads as 0 and is
// skipped on writing.
bool belongs(int fieldType, int segmentType) { return prog3SegmentFieldState(fieldType, segmentType) == 2; }

// A double holds every 32-bit integer and every float exactly, so one check serves both kinds
// without rounding at the limits.
bool withinLimits(int fieldType, double value)
{
    double minimum = 0, maximum = 0;
    prog3FieldLimits(fieldType, &minimum, &maximum, nullptr);
    return value >= minimum && value <= maximum; // false for NaN
}

int summaryRegister(qint64 a, const Prog3ChannelStatus *status, int statusCount)
{
    if (a >= 40000 && a < 40020)
        return prog3ChannelCount(int(a - 40000) + 1);
    if (a >= 40020 && a < 40040) {
        // The ordinal counts the channels across programs from 0, so 40020 is the first channel
        // overall, whichever program holds it.
        int p = 0, c = 0;
        return prog3ChannelByOrdinal(int(a - 40020), &p, &c) ? prog3SegmentCount(p, c) : 0;
    }
    if (a == 40040)
        return statusCount;
    if (a >= 40100 && a < 40100 + 30 * 20) {
        // Each status block has 30 registers. 40135 is 35 past the start: block 1, register 5, the
        // low word of that block's setpoint.
        const int k = int(a - 40100) / 30;
        const int r = int(a - 40100) % 30;
        if (!status || k >= statusCount)
            return 0;
        const Prog3ChannelStatus &st = status[k];
        switch (r) {
        case 0: return st.program;
        case 1: return st.channel;
        case 2: return st.segment;
        case 3: return st.state;
        }
        const float floats[5] = {st.setpoint, st.programNetTime, st.segmentNetTime, st.programRemainingTime,
                                 st.segmentRemainingTime};
        // Registers 4 to 13 pair up over the five floats: register 9 gives index 2 and half 1, the
        // low word of segmentNetTime.
        if (r >= 4 && r < 14)
            return word(bitsOf(floats[(r - 4) / 2]), (r - 4) % 2);
        return 0;
    }
    if (a == 40950)
        return int(prog3ChangeCount() & 0xffff);
    return 0;
}

int headerRegister(qint64 a)
{
    // 41027 is 27 past the start: program 2, register 7, the high word of its restart time. Past
    // 41399 the program number exceeds 20 and present() refuses it.
    const int p = int((a - HeadersFirst) / HeaderRegisters) + 1;
    const int r = int((a - HeadersFirst) % HeaderRegisters);
    unsigned char *image = store().work;
    if (!present(image, p))
        return 0;
    const unsigned char *h = header(image, p);
    if (r < 7)
        return h[headerBytes[r].offset];
    if (r == 7 || r == 8)
        return word(std::uint32_t(i32(h + HdrRestartTime)), r - 7);
    if (r == 9)
        return channelCount(image, p);
    return 0;
}

// The segment the n-th channel overall holds at position s, or null.
unsigned char *segmentByOrdinal(int n, int s, int *program, int *channel)
{
    // The ordinal becomes a program and a channel position, then a slot. A channel that is not
    // found gives slot 0, which segmentSlotAt refuses, so one test at the end covers both lookups.
    // The pointer leads into the work image itself.
    if (n < 0 || n >= ChannelSlots || !prog3ChannelByOrdinal(n, program, channel))
        return nullptr;
    unsigned char *image = store().work;
    const int slot = segmentSlotAt(image, channelSlotAt(image, *program, *channel), s);
    return slot ? segmentSlot(image, slot) : nullptr;
}

// Register r of a segment (null: a missing one).
int segmentRegister(const unsigned char *seg, int r)
{
    if (!seg)
        return 0;
    const int type = seg[SegType];
    switch (r) {
    case 0:
        return type;
    case 1:
    case 2:
        // The setpoint is a float, but its four bytes are fetched as an integer so that the bit
        // pattern goes out unchanged.
        if (belongs(FieldSetpoint, type))
            return word(std::uint32_t(i32(seg + SegValue8)), r - 1);
        // The loop target is a 16-bit value widened to two registers, so its high word is 0.
        if (belongs(FieldLoopTarget, type))
            return word(u16(seg + SegValue8), r - 1);
        return 0;
    case 3:
    case 4:
        // Time is an integer and gradient a float, yet both occupy the same four bytes, and
        // copying the bits suits either.
        if (belongs(FieldTime, type) || belongs(FieldGradient, type))
            return word(std::uint32_t(i32(seg + SegValue12)), r - 3);
        if (belongs(FieldPasses, type))
            return word(u16(seg + SegValue12), r - 3);
        return 0;
    case 5:
        return belongs(FieldTracks, type) ? seg[SegTracks] : 0;
    case 6:
        return belongs(FieldPid, type) ? std::uint16_t(i16(seg + SegPid)) : 0;
    case 7:
    case 8:
        return belongs(FieldLower, type) ? word(std::uint32_t(i32(seg + SegLower)), r - 7) : 0;
    case 9:
    case 10:
        return belongs(FieldUpper, type) ? word(std::uint32_t(i32(seg + SegUpper)), r - 9) : 0;
    case 14:
        return std::uint16_t(i16(seg));
    }
    return 0;
}

// The request's registers, big-endian.
class Registers
{
public:
    Registers(const unsigned char *bytes, int count) : m_bytes(bytes), m_count(count) {}
    int count() const { return m_count; }
    std::uint16_t at(int i) const { return std::uint16_t(m_bytes[2 * i] << 8 | m_bytes[2 * i + 1]); }
    // Reads registers i and i + 1 without a check; the caller must have made sure that both are in
    // the request.
    std::uint32_t pair(int i) const { return std::uint32_t(at(i)) << 16 | at(i + 1); }

private:
    const unsigned char *m_bytes;
    int m_count;
};

// One two-register value starting at register i: 0 when stored, else the
// exception code. `half` is the register's place within the value.
int takeInt32(const Registers &in, int i, int half, int fieldType, std::int32_t *value)
{
    // A pair must arrive whole: a request that starts on the low word or ends after the high word
    // is refused. Half a value would otherwise be combined with a stale half.
    if (half != 0 || i + 1 >= in.count())
        return 3;
    *value = std::int32_t(in.pair(i));
    return withinLimits(fieldType, *value) ? 0 : 3;
}
int takeFloat(const Registers &in, int i, int half, int fieldType, float *value)
{
    // The same rule as for integers. The value is filled in before the limit check, so callers may
    // use it only when the result is 0.
    if (half != 0 || i + 1 >= in.count())
        return 3;
    *value = floatOf(in.pair(i));
    return withinLimits(fieldType, double(*value)) ? 0 : 3;
}

// Collects the changes to one program in a copy of its header and hands the copy on when the walk
// leaves that program. A refused value returns before the flush, so nothing of the current program
// is stored, while programs passed earlier have already been handed on.
int writeHeaders(int start, const Registers &in)
{
    int walked = 0; // the program the walk is in (0 before the first)
    bool exists = false;
    unsigned char h[HeaderSize];
    auto flush = [&] {
        // Writing back equal values causes no store call.
        if (exists && std::memcmp(h, header(prog3::store().work, walked), HeaderSize) != 0)
            Prog3DataOperations::writeProgramData(walked, h);
    };
    for (int i = 0; i < in.count();) {
        const qint64 a = qint64(start) + i;
        const int p = int((a - HeadersFirst) / HeaderRegisters) + 1;
        const int r = int((a - HeadersFirst) % HeaderRegisters);
        if (p != walked) {
            // The flush must come before walked changes, because it stores the copy under that
            // number.
            flush();
            walked = p;
            exists = present(prog3::store().work, p);
            if (exists)
                std::memcpy(h, header(prog3::store().work, p), HeaderSize);
        }
        // Registers 9 to 19, the channel count among them, and absent programs are passed over
        // without an error, so a client can send a whole block back as it read it.
        if (!exists || r >= 9) {
            ++i;
            continue;
        }
        if (r < 7) {
            // Taken as signed, so 0xFFFF is checked as -1 and not as 65535.
            const int value = std::int16_t(in.at(i));
            if (!withinLimits(headerBytes[r].fieldType, value))
                return 3;
            h[headerBytes[r].offset] = std::uint8_t(value);
            ++i;
            continue;
        }
        std::int32_t time = 0;
        // High word first: 0x0001 and 0x5180 give 86400.
        if (const int code = takeInt32(in, i, r - 7, FieldRestartTime, &time))
            return code;
        put32(h + HdrRestartTime, time);
        i += 2;
    }
    flush();
    return 0;
}

// Works like writeHeaders, one segment at a time: copy, change, compare, store. Segments past the
// last channel are not found and their registers are ignored.
int writeSegments(int start, const Registers &in)
{
    int walked = -1; // n · 60 + s − 1 of the segment the walk is in
    unsigned char *target = nullptr;
    int program = 0, channel = 0, position = 0;
    unsigned char seg[SegmentSize];
    auto flush = [&] {
        if (target && std::memcmp(seg, target, SegmentSize) != 0)
            Prog3DataOperations::writeSegmentData(program, channel, position, seg);
    };
    for (int i = 0; i < in.count();) {
        const qint64 a = qint64(start) + i;
        const int n = int((a - SegmentsFirst) / ChannelRegisters);
        // 43021 is 1021 past the start: channel ordinal 1, then 121 / 15 + 1 = segment 9, register
        // 1, the setpoint's high word. The key is 68.
        const int s = int((a - SegmentsFirst) % ChannelRegisters) / SegmentRegisters + 1;
        const int r = int((a - SegmentsFirst) % SegmentRegisters);
        const int key = n * SegmentsPerChannel + s - 1;
        if (key != walked) {
            flush();
            walked = key;
            position = s;
            target = segmentByOrdinal(n, s, &program, &channel);
            if (target)
                std::memcpy(seg, target, SegmentSize);
        }
        // Skipped one register at a time before any pair check, so a value cut in half on a
        // missing segment raises no error.
        if (!target) {
            ++i;
            continue;
        }
        // Read from the copy, whose type byte no branch below changes, so the rules stay the same
        // for the whole segment.
        const int type = seg[SegType];
        int code = 0;
        int taken = 1;
        if ((r == 1 || r == 2) && belongs(FieldSetpoint, type)) {
            float v = 0;
            if (!(code = takeFloat(in, i, r - 1, FieldSetpoint, &v)))
                putF32(seg + SegValue8, v);
            taken = 2;
        } else if ((r == 3 || r == 4) && belongs(FieldTime, type)) {
            std::int32_t v = 0;
            if (!(code = takeInt32(in, i, r - 3, FieldTime, &v)))
                put32(seg + SegValue12, v);
            taken = 2;
        } else if ((r == 3 || r == 4) && belongs(FieldGradient, type)) {
            float v = 0;
            if (!(code = takeFloat(in, i, r - 3, FieldGradient, &v)))
                putF32(seg + SegValue12, v);
            taken = 2;
        } else if ((r == 3 || r == 4) && belongs(FieldPasses, type)) {
            // The passes travel as two registers but are kept as 16 bits, the width
            // segmentRegister reads back.
            std::int32_t v = 0;
            if (!(code = takeInt32(in, i, r - 3, FieldPasses, &v)))
                put16(seg + SegValue12, v);
            taken = 2;
        } else if (r == 5 && belongs(FieldTracks, type)) {
            const int v = std::int16_t(in.at(i));
            if (!(code = withinLimits(FieldTracks, v) ? 0 : 3))
                seg[SegTracks] = std::uint8_t(v);
        } else if (r == 6 && belongs(FieldPid, type)) {
            const int v = std::int16_t(in.at(i));
            if (!(code = withinLimits(FieldPid, v) ? 0 : 3))
                put16(seg + SegPid, v);
        } else if ((r == 7 || r == 8) && belongs(FieldLower, type)) {
            float v = 0;
            if (!(code = takeFloat(in, i, r - 7, FieldLower, &v)))
                putF32(seg + SegLower, v);
            taken = 2;
        } else if ((r == 9 || r == 10) && belongs(FieldUpper, type)) {
            float v = 0;
            if (!(code = takeFloat(in, i, r - 9, FieldUpper, &v)))
                putF32(seg + SegUpper, v);
            taken = 2;
        }
        // Anything else (type, loop target, fields of other types, the
        // first word, the spare registers) is consumed and ignored.
        if (code)
            return code;
        i += taken;
    }
    flush();
    return 0;
}

} // namespace

int prog3ReadRegisters(int start, int count, Modbus2Data &out, const Prog3ChannelStatus *status, int statusCount)
{
    // The start address alone picks the area. A read from 40990 does not continue into the program
    // headers at 41000; it gets zeros there.
    int last = 0;
    if (start >= SummaryFirst && start <= SummaryLast)
        last = SummaryLast;
    else if (start >= HeadersFirst && start <= HeadersLast)
        last = HeadersLast;
    else if (start >= SegmentsFirst && start <= SegmentsLast)
        last = SegmentsLast;
    else
        return 2;
    if (statusCount < 0)
        statusCount = 0;
    int segmentKey = -1;
    const unsigned char *seg = nullptr;
    for (int i = 0; i < count; ++i) {
        const qint64 a = qint64(start) + i;
        // A walk past its area's end reads zeros: no program, channel or block is there.
        int value = 0;
        if (a <= last && last == SummaryLast) {
            value = summaryRegister(a, status, statusCount);
        } else if (a <= last && last == HeadersLast) {
            value = headerRegister(a);
        } else if (a <= last) {
            // One segment lookup per segment, not per register.
            const int n = int((a - SegmentsFirst) / ChannelRegisters);
            const int s = int((a - SegmentsFirst) % ChannelRegisters) / SegmentRegisters + 1;
            const int key = n * SegmentsPerChannel + s - 1;
            // Keys start at 0, so the initial -1 forces the first lookup. A missing segment is
            // remembered as null and not searched for again.
            if (key != segmentKey) {
                int p = 0, c = 0;
                segmentKey = key;
                seg = segmentByOrdinal(n, s, &p, &c);
            }
            value = segmentRegister(seg, int((a - SegmentsFirst) % SegmentRegisters));
        }
        out.addShort(value);
    }
    return 0;
}

int prog3WriteRegisters(int start, int count, const unsigned char *registerBytes)
{
    // A null pointer is accepted only when there is nothing to read.
    if (!registerBytes && count > 0)
        return 3;
    const Registers in(registerBytes, count < 0 ? 0 : count);
    if (start >= HeadersFirst && start <= HeadersLast)
        return writeHeaders(start, in);
    if (start >= SegmentsFirst && start <= SegmentsLast)
        return writeSegments(start, in);
    // The summary area is read-only, so a write that starts there gets the same code as an unknown
    // address.
    return 2;
}
