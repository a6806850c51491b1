#pragma once

// The program generator's data as the display reaches it: the registers
// from 40000 of the display connection, the decoding of a program header
// and of a segment, the field writes and the field rules, which come from
// the runtime's own program data so that display and device agree.

#include "hmimodbusdata.h"

#include <QList>
#include <QString>

namespace HmiLib2 {

// Where things lie. Programs and channels within a program count from 1,
// segments from 1; a global channel index counts all channels of all
// programs in program order from 0.
namespace HmiProgramMap {
constexpr int Programs = 20;
constexpr int Channels = 20;
constexpr int Segments = 60;

constexpr int ProgramTable = 40000;   // channel count of program p at + p - 1
constexpr int SegmentCounts = 40020;  // segment count of global channel g at + g
constexpr int ChangeCounter = 40950;  // changes whenever the program set does
constexpr int HeaderBase = 41000;
constexpr int HeaderRegisters = 20;
constexpr int SegmentBase = 42000;
constexpr int ChannelRegisters = 900; // 60 segments a channel
constexpr int SegmentRegisters = 15;
constexpr int NameIndexOffset = 14;   // in a segment block

inline int programTableRegister(int program) { return ProgramTable + program - 1; }
inline int segmentCountRegister(int globalChannel) { return SegmentCounts + globalChannel; }
inline int headerRegister(int program) { return HeaderBase + HeaderRegisters * (program - 1); }
inline int segmentRegister(int globalChannel, int segment)
{
    return SegmentBase + ChannelRegisters * globalChannel + SegmentRegisters * (segment - 1);
}
// Channel c of program p, from the channel counts of programs 1.. (index
// 0 is program 1); -1 when the program or channel does not exist.
int globalChannel(const QList<int> &channelCounts, int program, int channel);
} // namespace HmiProgramMap

// How a field goes over the wire when the display writes it.
enum class HmiFieldWidth { None, Short, Long, Float };

// Field types of the program header and the segment, as Prog3Names names
// them.
namespace HmiProgramField {
constexpr int Cycles = 2, EndAction = 9, FollowProgram = 3, SyncMode = 4, ResetMode = 5, SearchMode = 6,
              RestartMode = 7, RestartTime = 8, ChannelCount = 10;
constexpr int Kind = 13, Setpoint = 14, Time = 15, Gradient = 16, Tracks = 17, PidSet = 18, BandLow = 19,
              BandHigh = 20, LoopTarget = 21, LoopCount = 22;
// Segment kinds.
constexpr int KindEnd = 8;

// The runtime's range and default of a field type.
struct Limits
{
    double minimum = 0;
    double maximum = 0;
    double defaultValue = 0;
};
Limits limits(int type);
// Whether the segment field belongs to segments of that kind.
bool applies(int type, int kind);
// The width of a write of the field; None for what the display never
// writes (the kind, the loop target, the channel count, texts).
HmiFieldWidth writeWidth(int type);
} // namespace HmiProgramField

// One program's header block; valid only from a whole answer.
struct HmiProgramHeader
{
    bool valid = false;
    int cycles = 0;
    int endAction = 0;
    int followProgram = 0;
    int syncMode = 0;
    int resetMode = 0;
    int searchMode = 0;
    int restartMode = 0;
    int restartTime = 0;
    int channelCount = 0;

    static HmiProgramHeader read(int program);
    // From the block's 40 bytes; anything else is no header.
    static HmiProgramHeader decode(const HmiModbusData &data);
    // The value of a header field type, 0 for none of the header's.
    double field(int type) const;
    // Offset of the field in the block, -1 for none of the header's.
    static int offset(int type);
    // One write of the field's width; false when the field is not written
    // by the display or the device refused.
    static bool write(int program, int type, double value);
};

// One segment block; valid only from a whole answer. Fields that do not
// belong to the kind stay 0.
struct HmiProgramSegment
{
    bool valid = false;
    int kind = 0;
    float setpoint = 0;
    int loopTarget = 0;
    int time = 0;
    float gradient = 0;
    int loopCount = 0;
    int tracks = 0;
    int pidSet = 0;
    float bandLow = 0;
    float bandHigh = 0;
    int nameIndex = 0;

    static HmiProgramSegment read(int globalChannel, int segment);
    // From the block's 30 bytes; anything else is no segment.
    static HmiProgramSegment decode(const HmiModbusData &data);
    double field(int type) const;
    static int offset(int type);
    static bool write(int globalChannel, int segment, int type, double value);
};

// Registers of the program generator's data in one read; empty without a
// link or when the device refuses.
HmiModbusData hmiReadProgramRegisters(int address, int count);

// Text `index` of a program (0 its name, 1..n its channels, then the
// segments'), or `fallback` when the device gives none.
QString hmiProgramText(int program, int index, const QString &fallback = QString());

} // namespace HmiLib2
