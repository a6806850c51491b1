/*
 * Translates between the register blocks of the device's programs and the header and segment
 * structures. A read checks its numbers, fetches a whole block and decodes it field by field; a
 * write sends a single field, to the block's start plus offset() and in the width from
 * writeWidth(). The decoders, offset() and writeWidth() describe the same layout and must be
 * changed together. Access to the device goes through the one HmiClient; without a connection
 * reads give an empty block and writes give false.
 */
#include "hmiprogramdata.h"

#include "hmiclient.h"
#include "hmimodbusdata.h"
#include "hmirequests.h"
#include "prog3dataoperations.h"

#include <cmath>

namespace HmiLib2 {

namespace {

constexpr int FloatOrder = 0; // A B C D

// An empty block stands for no connection; the decoders recognise it by its size and leave the
// result without the valid mark.
HmiModbusData readBlock(int address, int registers)
{
    HmiClient *client = HmiClient::instance();
    if (!client || !client->isConnected())
        return HmiModbusData();
    return client->readRegisters(address, registers);
}

// One double serves all widths, since it holds every 32-bit integer exactly. Whole-number fields
// are rounded to the nearest, halves away from zero: 2.5 is written as 3. A field of width None is
// refused without reaching the device.
bool writeField(int address, HmiFieldWidth width, double value)
{
    HmiClient *client = HmiClient::instance();
    if (!client || !client->isConnected())
        return false;
    switch (width) {
    case HmiFieldWidth::Short:
        return client->writeShort(address, int(std::lround(value)));
    case HmiFieldWidth::Long:
        return client->writeLong(address, int(std::llround(value)));
    case HmiFieldWidth::Float:
        return client->writeFloat(address, float(value));
    case HmiFieldWidth::None:
        break;
    }
    return false;
}

} // namespace

// Channels are numbered through all programs, from 0, in program order. With counts 2, 3, 1,
// channel 3 of program 2 is 2 + 2 = 4 and channel 1 of program 3 is 0 + 2 + 3 = 5. Program and
// channel count from 1; -1 means there is no such channel.
int HmiProgramMap::globalChannel(const QList<int> &channelCounts, int program, int channel)
{
    if (program < 1 || program > channelCounts.size() || program > Programs)
        return -1;
    // Reads the list at program - 1, so it relies on the check above. A count of 0 rejects every
    // channel.
    if (channel < 1 || channel > channelCounts.at(program - 1))
        return -1;
    int g = channel - 1;
    // A negative count is taken as no channels, so it cannot shift later programs onto the
    // channels of earlier ones.
    for (int p = 0; p < program - 1; ++p)
        g += qMax(0, channelCounts.at(p));
    return g < Channels ? g : -1;
}

HmiProgramField::Limits HmiProgramField::limits(int type)
{
    Limits result;
    prog3FieldLimits(type, &result.minimum, &result.maximum, &result.defaultValue);
    return result;
}

// Only state 2 counts as applicable. Segment decoding relies on this to choose how shared
// registers are read.
bool HmiProgramField::applies(int type, int kind)
{
    return prog3SegmentFieldState(type, kind) == 2;
}

// The width must match how the decoders read the field: a Long or Float covers two registers, a
// Short one. Kind, LoopTarget and ChannelCount end in None, so they can be read but not written.
HmiFieldWidth HmiProgramField::writeWidth(int type)
{
    switch (type) {
    case Cycles:
    case FollowProgram:
    case SyncMode:
    case ResetMode:
    case SearchMode:
    case RestartMode:
    case EndAction:
    case Tracks:
    case PidSet:
        return HmiFieldWidth::Short;
    case RestartTime:
    case Time:
    case LoopCount:
        return HmiFieldWidth::Long;
    case Setpoint:
    case Gradient:
    case BandLow:
    case BandHigh:
        return HmiFieldWidth::Float;
    default:
        return HmiFieldWidth::None;
    }
}

HmiProgramHeader HmiProgramHeader::read(int program)
{
    if (program < 1 || program > HmiProgramMap::Programs)
        return HmiProgramHeader();
    return decode(readBlock(HmiProgramMap::headerRegister(program), HmiProgramMap::HeaderRegisters));
}

// Reads the fields in register order, so the order of the lines is the layout. A block of any
// other size is not decoded at all, which also covers the empty block of a failed read.
HmiProgramHeader HmiProgramHeader::decode(const HmiModbusData &data)
{
    HmiProgramHeader header;
    if (data.size() != 2 * HmiProgramMap::HeaderRegisters)
        return header;
    // The reads move the block's own position, which may stand anywhere when it is passed in.
    data.seek(0);
    header.cycles = data.getShort();
    header.endAction = data.getShort();
    header.followProgram = data.getShort();
    header.syncMode = data.getShort();
    header.resetMode = data.getShort();
    header.searchMode = data.getShort();
    header.restartMode = data.getShort();
    // Takes registers 7 and 8, which is why the channel count follows at 9.
    header.restartTime = data.getLong();
    header.channelCount = data.getShort();
    header.valid = true;
    return header;
}

// An unknown type gives 0, which cannot be told from a stored 0.
double HmiProgramHeader::field(int type) const
{
    switch (type) {
    case HmiProgramField::Cycles:
        return cycles;
    case HmiProgramField::EndAction:
        return endAction;
    case HmiProgramField::FollowProgram:
        return followProgram;
    case HmiProgramField::SyncMode:
        return syncMode;
    case HmiProgramField::ResetMode:
        return resetMode;
    case HmiProgramField::SearchMode:
        return searchMode;
    case HmiProgramField::RestartMode:
        return restartMode;
    case HmiProgramField::RestartTime:
        return restartTime;
    case HmiProgramField::ChannelCount:
        return channelCount;
    default:
        return 0;
    }
}

// Counts registers, not bytes, from the start of the header block, in the order decode() reads
// them. -1 marks a type the header does not have, and write() refuses it.
int HmiProgramHeader::offset(int type)
{
    switch (type) {
    case HmiProgramField::Cycles:
        return 0;
    case HmiProgramField::EndAction:
        return 1;
    case HmiProgramField::FollowProgram:
        return 2;
    case HmiProgramField::SyncMode:
        return 3;
    case HmiProgramField::ResetMode:
        return 4;
    case HmiProgramField::SearchMode:
        return 5;
    case HmiProgramField::RestartMode:
        return 6;
    case HmiProgramField::RestartTime:
        return 7;
    case HmiProgramField::ChannelCount:
        return 9;
    default:
        return -1;
    }
}

// The restart time, for example, goes to the header's register + 7 as a Long. The channel count
// has an offset but no write width, so it still ends in false.
bool HmiProgramHeader::write(int program, int type, double value)
{
    const int at = offset(type);
    if (program < 1 || program > HmiProgramMap::Programs || at < 0)
        return false;
    return writeField(HmiProgramMap::headerRegister(program) + at, HmiProgramField::writeWidth(type), value);
}

// The channel counts from 0, as globalChannel() returns it, and the segment from 1. The -1 for a
// missing channel is refused here, so that result can be passed on unchecked.
HmiProgramSegment HmiProgramSegment::read(int globalChannel, int segment)
{
    if (globalChannel < 0 || globalChannel >= HmiProgramMap::Channels || segment < 1
        || segment > HmiProgramMap::Segments)
        return HmiProgramSegment();
    return decode(readBlock(HmiProgramMap::segmentRegister(globalChannel, segment), HmiProgramMap::SegmentRegisters));
}

// The kind comes first because it decides what the registers after it mean. Fields that do not
// apply keep their initial values, and their bytes are skipped so that the next field is read from
// its own place.
HmiProgramSegment HmiProgramSegment::decode(const HmiModbusData &data)
{
    using namespace HmiProgramField;
    HmiProgramSegment s;
    if (data.size() != 2 * HmiProgramMap::SegmentRegisters)
        return s;
    data.seek(0);
    s.kind = data.getShort();
    const int k = s.kind;
    // Registers 1 and 2 hold either a float setpoint or an integer loop target; reading them as
    // the wrong type would give a meaningless number.
    if (applies(Setpoint, k))
        s.setpoint = data.getFloat(FloatOrder);
    else if (applies(LoopTarget, k))
        s.loopTarget = data.getLong();
    else
        data.seek(data.pos() + 4);
    // Registers 3 and 4 are shared in the same way by time, gradient and loop count.
    if (applies(Time, k))
        s.time = data.getLong();
    else if (applies(Gradient, k))
        s.gradient = data.getFloat(FloatOrder);
    else if (applies(LoopCount, k))
        s.loopCount = data.getLong();
    else
        data.seek(data.pos() + 4);
    if (applies(Tracks, k))
        s.tracks = data.getShort();
    else
        data.seek(data.pos() + 2);
    if (applies(PidSet, k))
        s.pidSet = data.getShort();
    else
        data.seek(data.pos() + 2);
    // The two band widths go together.
    if (applies(BandLow, k)) {
        s.bandLow = data.getFloat(FloatOrder);
        s.bandHigh = data.getFloat(FloatOrder);
    }
    // An absolute position, so it holds whether or not the band widths were read; that is why they
    // need no skipping branch.
    data.seek(2 * HmiProgramMap::NameIndexOffset);
    s.nameIndex = data.getShort();
    s.valid = true;
    return s;
}

double HmiProgramSegment::field(int type) const
{
    switch (type) {
    case HmiProgramField::Kind:
        return kind;
    case HmiProgramField::Setpoint:
        return setpoint;
    case HmiProgramField::LoopTarget:
        return loopTarget;
    case HmiProgramField::Time:
        return time;
    case HmiProgramField::Gradient:
        return gradient;
    case HmiProgramField::LoopCount:
        return loopCount;
    case HmiProgramField::Tracks:
        return tracks;
    case HmiProgramField::PidSet:
        return pidSet;
    case HmiProgramField::BandLow:
        return bandLow;
    case HmiProgramField::BandHigh:
        return bandHigh;
    default:
        return 0;
    }
}

// Fields that share registers have the same offset; the type still matters to write(), which takes
// the width from it. Time and Gradient both start at 3, one written as a Long and the other as a
// Float.
int HmiProgramSegment::offset(int type)
{
    switch (type) {
    case HmiProgramField::Kind:
        return 0;
    case HmiProgramField::Setpoint:
    case HmiProgramField::LoopTarget:
        return 1;
    case HmiProgramField::Time:
    case HmiProgramField::Gradient:
    case HmiProgramField::LoopCount:
        return 3;
    case HmiProgramField::Tracks:
        return 5;
    case HmiProgramField::PidSet:
        return 6;
    case HmiProgramField::BandLow:
        return 7;
    case HmiProgramField::BandHigh:
        return 9;
    default:
        return -1;
    }
}

// The segment's kind is not looked at here, so the caller has to pass a type that applies to it:
// writing a Gradient replaces the registers that hold the Time.
bool HmiProgramSegment::write(int globalChannel, int segment, int type, double value)
{
    const int at = offset(type);
    if (globalChannel < 0 || globalChannel >= HmiProgramMap::Channels || segment < 1
        || segment > HmiProgramMap::Segments || at < 0)
        return false;
    return writeField(HmiProgramMap::segmentRegister(globalChannel, segment) + at, HmiProgramField::writeWidth(type),
                      value);
}

// The block is empty without a connection, so callers compare its size with 2 * count before
// taking values from it.
HmiModbusData hmiReadProgramRegisters(int address, int count)
{
    return readBlock(address, count);
}

QString hmiProgramText(int program, int index, const QString &fallback)
{
    // Set beforehand, so the fallback is what the caller gets whenever the read leaves the text
    // unchanged.
    QString text = fallback;
    hmiReadProg3Text(0, program, index, text);
    return text;
}

} // namespace HmiLib2
