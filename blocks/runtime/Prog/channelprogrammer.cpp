/*
 * Runs one channel of a setpoint program cyclically: selects a program, steps through its
 * segments, and derives setpoint, times and status outputs. prog3Init() finds the controller and
 * the chain's master. prog3Cycle() passes the start-up phases, then latches commands, handles
 * selection, program changes and reset, runs a preset or the state machine, checks the band and
 * writes outputs. Positions and totals come from the plan that buildPlan() makes from the stored
 * segments. Channels share masks, the member list and commands through the master's instance, so
 * the whole chain must be initialised before its first cycle.
 */
#include "channelprogrammer.h"
#include "blocksprog.h"
#include "blockconvert.h"
#include "blockmessage.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace prog {
namespace {

constexpr int MaxSegments = 1200; // the program data's segment table
constexpr std::uint32_t ContruType = 4724;
constexpr std::uint32_t Contru2Type = 4728;
// Byte positions inside the linked controller's instance, one pair per controller type: a float
// setpoint is read at the first, a 16-bit off flag written at the second. They depend on the
// memory layout of those blocks.
constexpr int ContruSpUser = 116, ContruOff = 184;
constexpr int Contru2SpUser = 208, Contru2Off = 356;
constexpr std::int16_t FiveCycles = 5;
constexpr std::int16_t NineCycles = 9;

// These values stand in byte 3 of a stored segment and cannot be renumbered. Functions that return
// a type use 0 for no segment.
enum SegmentType { SegStart = 1, SegTime = 2, SegRamp = 3, SegStep = 4, SegHold = 5, SegWait = 6, SegLoop = 7, SegEnd = 8 };
// The order matters: the master's program end compares states with <, and a restart accepts saved
// numbers up to StRestarted. The numbers also go into the restart record and to stateOperate.
enum State {
    StReset = 0, StPreset = 1, StSearch = 2, StWait = 3, StStopped = 4, StHold = 5, StRunning = 6,
    StSegmentEnd = 7, StProgramEnd = 8, StEnd = 9, StRestarted = 10
};
// Program header fields.
enum { HdrCycles = 4, HdrFollowUp = 5, HdrSync = 6, HdrResetMode = 7, HdrSearchMode = 8, HdrEndAction = 9,
       HdrRestartMode = 10, HdrRestartTime = 12 };

struct Segment {
    int type = 0;
    unsigned tracks = 0;
    int pid = 0;
    float setpoint = 0;
    int loopTarget = 0;
    std::int32_t time = 0;
    float gradient = 0;
    int passes = 0;
    float lower = 0;
    float upper = 0;
};

// The bytes at 8 and 12 mean different things by type, so each reading is taken: +8 as float
// setpoint and as 16-bit loop target, +12 as seconds, as gradient and as passes. Use only the
// fields that fit the type; the others are the same bits misread. b must hold 24 bytes.
Segment parseSegment(const unsigned char *b)
{
    Segment s;
    std::uint16_t u16;
    std::int16_t i16;
    s.tracks = b[2];
    s.type = b[3];
    std::memcpy(&i16, b + 4, 2);
    s.pid = i16;
    std::memcpy(&s.setpoint, b + 8, 4);
    std::memcpy(&u16, b + 8, 2);
    s.loopTarget = u16;
    std::memcpy(&s.time, b + 12, 4);
    std::memcpy(&s.gradient, b + 12, 4);
    std::memcpy(&u16, b + 12, 2);
    s.passes = u16;
    std::memcpy(&s.lower, b + 16, 4);
    std::memcpy(&s.upper, b + 20, 4);
    return s;
}

const ProgramOperations *ops() { return services(blockSystemArea).programOps; }

// A handle is a byte offset from blockArena, and handleOf() is the inverse. A handle of 0 stands
// for no instance in the member list and the controller link.
Prog3Instance *instanceAt(BlockHandle h) { return reinterpret_cast<Prog3Instance *>(const_cast<char *>(blockArena) + h); }
BlockHandle handleOf(const void *instance) { return BlockHandle(static_cast<const char *>(instance) - blockArena); }

Prog3Instance *masterOf(Prog3Instance *b) { return b->slave ? instanceAt(b->master) : b; }
int chainLength(Prog3Instance *b) { return masterOf(b)->memberCount; }
std::uint32_t channelBit(const Prog3Instance *b) { return 1u << (b->channel - 1); }
// One bit per channel from bit 0, so three channels give 0b111. A shift by 32 would be undefined,
// hence the separate case.
std::uint32_t allChannels(Prog3Instance *b) { return chainLength(b) >= 32 ? ~0u : (1u << chainLength(b)) - 1; }

int header8(const Prog3Instance *b, int offset) { return b->programHeader[offset]; }

// ---- the linked controller ----

float controllerSetpoint(const Prog3Instance *b)
{
    // Callers check b->controller first; with handle 0 this would read from the start of the
    // arena.
    float v;
    std::memcpy(&v, blockArena + b->controller + (b->controllerType == ContruType ? ContruSpUser : Contru2SpUser), 4);
    return v;
}

void setControllerOff(Prog3Instance *b, std::int16_t off)
{
    if (!b->controller)
        return;
    char *at = const_cast<char *>(blockArena) + b->controller + (b->controllerType == ContruType ? ContruOff : Contru2Off);
    std::memcpy(at, &off, 2);
}

// False is also how callers find the end of a channel's list; out is then left as it was.
bool readSegment(const Prog3Instance *b, int program, int s, Segment &out)
{
    const ProgramOperations *o = ops();
    unsigned char buf[24];
    if (!o || !o->readSegment || program < 1 || s < 1 || o->readSegment(program, b->channel, s, buf) != 1)
        return false;
    out = parseSegment(buf);
    return true;
}

// ---- geometry and totals ----

// The channel's segments from 1 on, each starting where the previous one ended.
struct Plan {
    int count = 0;    // segments read
    int segCount = 0; // up to and including the first end segment, 0 without one
    // Indexed by segment number, with entry 0 unused. Entries behind count may be left over from
    // an earlier plan and must not be read.
    double start[MaxSegments + 1];
    double end[MaxSegments + 1];
    double duration[MaxSegments + 1];
    double before[MaxSegments + 2]; // before[i]: sum of durations of 1..i-1
    Segment seg[MaxSegments + 1];
};

// Reads the reset mode from b->programHeader, so the header of the same program must already be
// loaded.
void buildPlan(const Prog3Instance *b, int program, Plan &p)
{
    p.count = 0;
    p.segCount = 0;
    p.before[1] = 0;
    double previous = 0;
    for (int i = 1; i <= MaxSegments; ++i) {
        Segment s;
        if (!readSegment(b, program, i, s))
            break;
        double start, end;
        switch (s.type) {
        case SegStart:
            // With reset mode 1 and a linked controller the program starts from the controller's
            // present setpoint, so the first ramp's start and length can differ from one call to
            // the next.
            start = end = (i == 1 && header8(b, HdrResetMode) == 1 && b->controller) ? controllerSetpoint(b) : s.setpoint;
            break;
        case SegStep: start = end = s.setpoint; break;
        case SegTime:
        case SegRamp:
            start = previous;
            end = s.setpoint;
            break;
        // Hold, wait, loop and end segments are flat at the value the previous segment ended on.
        default: start = end = previous; break;
        }
        double d = 0;
        if (s.type == SegTime || s.type == SegHold)
            d = s.time > 0 ? s.time : 0;
        else if (s.type == SegRamp && s.gradient > 0)
            d = std::fabs(end - start) / s.gradient * 60.0;
        // One infinite or NaN duration would spoil every later sum in before[].
        if (!std::isfinite(d))
            d = 0;
        p.seg[i] = s;
        p.start[i] = start;
        p.end[i] = end;
        p.duration[i] = d;
        p.before[i + 1] = p.before[i] + d;
        p.count = i;
        previous = end;
        if (s.type == SegEnd) {
            p.segCount = i;
            break;
        }
    }
}

// The target must lie before the loop and behind segment 1, so the start segment is not repeated;
// one pass needs no jump back.
bool validLoop(const Segment &s, int at) { return s.type == SegLoop && s.loopTarget > 1 && s.loopTarget < at && s.passes > 1; }

// Extra time of the loops among segments 1..upto: (p - 1) times their span.
double loopExtra(const Plan &p, int upto)
{
    // Example: segments 2 and 3 last 60 s and 30 s, segment 4 loops to 2 with 3 passes. The span
    // is before[5] - before[2] = 90 s, and two further passes add 180 s.
    double extra = 0;
    for (int i = 1; i <= upto && i <= p.count; ++i)
        if (validLoop(p.seg[i], i))
            extra += (p.seg[i].passes - 1) * (p.before[i + 1] - p.before[p.seg[i].loopTarget]);
    return extra;
}

double totalTime(const Plan &p)
{
    // Without an end segment segCount is 0, and so is the total.
    const int n = p.segCount;
    return p.before[n + 1] + loopExtra(p, n);
}

// Time up to the start of segment c, loops passed so far counted.
double timeBefore(const Prog3Instance *b, const Plan &p, int c)
{
    // Loops that lie wholly before c count with all their passes; the loop now running counts only
    // the passes done. In the example of loopExtra(), segment 3 in pass 2 starts at 60 + 1 * 90 =
    // 150 s.
    double t = p.before[c] + loopExtra(p, c - 1);
    if (b->loopPass > 1 && c >= b->loopStart && c <= b->loopEnd)
        t += (b->loopPass - 1) * (p.before[b->loopEnd + 1] - p.before[b->loopStart]);
    return t;
}

void recount(Prog3Instance *b)
{
    // A plan takes tens of kilobytes, so it is static and not on the stack. Each function has its
    // own, which lets programSearch() and positionAt() go on using theirs across calls to
    // setSegment(). All instances share them, so cycles must not run concurrently.
    static Plan p;
    if (!b->activeProgram) {
        b->v.segCount = 0;
        b->total = 0;
        return;
    }
    buildPlan(b, b->activeProgram, p);
    b->v.segCount = std::int16_t(p.segCount);
    b->total = totalTime(p);
}

void takeSegment(Prog3Instance *b, const Segment &s)
{
    b->tracks = std::uint16_t(s.tracks);
    b->pidSet = std::int16_t(s.pid);
    b->lowerBand = s.lower;
    b->upperBand = s.upper;
}

// Makes segment c current (limited to 2..segCount).
bool setSegment(Prog3Instance *b, int c)
{
    static Plan p;
    if (!b->activeProgram)
        return false;
    buildPlan(b, b->activeProgram, p);
    // Without an end segment the last readable one is the limit. Going on from the last segment
    // therefore sets it again.
    const int last = p.segCount >= 2 ? p.segCount : p.count;
    if (c > last)
        c = last;
    if (c < 2)
        c = 2;
    // Reached when the program has no segment 2; nothing has been changed yet.
    if (c > p.count)
        return false;
    // timeBefore() uses the loop fields of b, so callers must update these before they set a
    // segment.
    const double before = timeBefore(b, p, c);
    b->segment = std::int16_t(c);
    b->startValue = p.start[c];
    b->target = p.end[c];
    b->duration = p.duration[c];
    b->total = totalTime(p);
    b->remaining = b->total - before;
    // before is time by the present plan. The correction takes out what edits of a running program
    // added, so net stays the time really run; see programChanged().
    b->net = before - b->timeCorrection;
    b->segmentNet = 0;
    b->segmentRemaining = p.duration[c];
    b->setpoint = p.start[c];
    b->targetSetpoint = float(p.end[c]);
    b->direction = std::int16_t(p.end[c] > p.start[c] ? 1 : p.end[c] < p.start[c] ? 2 : 0);
    takeSegment(b, p.seg[c]);
    return true;
}

int currentType(const Prog3Instance *b)
{
    Segment s;
    return b->activeProgram && readSegment(b, b->activeProgram, b->segment, s) ? s.type : 0;
}

// ---- program in use ----

void release(Prog3Instance *b)
{
    // Counts down the active program, so it must run before activeProgram changes. inUse keeps
    // each successful count up paired with one count down.
    if (b->inUse && ops() && ops()->decActive)
        ops()->decActive(b->activeProgram);
    b->inUse = 0;
    b->timeCorrection = 0;
}

// Overwrites the header and channel data of b; on failure they may be partly replaced.
bool readProgram(Prog3Instance *b, int program)
{
    const ProgramOperations *o = ops();
    return o && program >= 1 && program <= 20 && o->readProgramHeader && o->readChannel
        && o->readProgramHeader(program, b->programHeader) == 1
        && o->readChannel(program, b->channel, b->channelData) == 1;
}

void resetChannel(Prog3Instance *b);

// Does nothing when the program is already counted, so it can be called on any path into a run.
bool putInUse(Prog3Instance *b)
{
    if (b->inUse)
        return true;
    const ProgramOperations *o = ops();
    if (o && o->incActive && o->incActive(b->activeProgram) == 1) {
        // The program is read again after it was counted, which brings in edits made since it was
        // selected. A failed read gives the count back.
        if (readProgram(b, b->activeProgram)) {
            b->inUse = 1;
            b->timeCorrection = 0;
            return true;
        }
        if (o->decActive)
            o->decActive(b->activeProgram);
    }
    // A program that cannot be used is dropped altogether. resetChannel() also sets the state to
    // StReset, so a caller that wants another state must set it afterwards.
    b->activeProgram = b->selectedProgram = 0;
    resetChannel(b);
    return false;
}

// ---- reset and selection ----

void resetChannel(Prog3Instance *b)
{
    b->state = StReset;
    b->net = b->remaining = b->segmentNet = b->segmentRemaining = 0;
    // Counts from 1: the first run through the program is already cycle 1.
    b->cycleCounter = b->activeProgram ? 1 : 0;
    b->segment = 1;
    b->loopPasses = b->loopPass = b->loopStart = b->loopEnd = 0;
    Segment s;
    if (b->activeProgram && readSegment(b, b->activeProgram, 1, s)) {
        b->target = s.setpoint;
        takeSegment(b, s);
    } else {
        b->target = 0;
        b->tracks = 0;
        b->pidSet = 0;
    }
    // Reset mode 1 overrides the start segment's setpoint. This reads the loaded header, so the
    // header must be in place before a reset.
    if (header8(b, HdrResetMode) == 1 && b->controller && b->activeProgram)
        b->target = controllerSetpoint(b);
    b->setpoint = b->target;
    b->targetSetpoint = float(b->target);
    b->startValue = b->target;
    b->duration = 0;
    b->direction = 0;
    // An unwired reset command is latched on in the variable. A master thus stays in reset until
    // that variable is cleared; a wired input decides for itself.
    if (!connected(b->inCommand[CmdReset]))
        b->v.command[CmdReset] = 1;
    recount(b);
}

// Takes over the requested program, or 0 when it cannot be read for this channel. Runs in reset,
// right after a reset and at start-up, so a new number given during a run has no effect until
// then.
void select(Prog3Instance *b)
{
    int wanted = b->requestedProgram;
    const ProgramOperations *o = ops();
    if (wanted != 0) {
        unsigned char header[16], channel[22];
        const bool readable = o && wanted >= 1 && wanted <= 20 && o->readProgramHeader && o->readChannel
            && o->readProgramHeader(wanted, header) == 1 && o->readChannel(wanted, b->channel, channel) == 1;
        // Only the master compares channel counts: a program with three channels needs a chain of
        // exactly three. A slave checks only that its own channel can be read.
        const bool fits = b->slave || (o && o->channelCount && o->channelCount(wanted) == chainLength(b));
        if (!readable || !fits)
            wanted = 0;
    }
    // An unchanged selection must not reach resetChannel(), which would set an unwired reset
    // command again in every cycle.
    if (wanted == b->selectedProgram)
        return;
    b->selectedProgram = b->activeProgram = std::int16_t(wanted);
    std::memset(b->programHeader, 0, sizeof b->programHeader);
    std::memset(b->channelData, 0, sizeof b->channelData);
    b->checksum = 0;
    if (wanted) {
        readProgram(b, wanted);
        // o is not null here, since wanted stays nonzero only for a readable program.
        b->checksum = o->structureChecksum ? o->structureChecksum(wanted) : 0;
    }
    resetChannel(b);
}

// A changed program: the current segment's values anew; a program in use
// keeps its position and its times follow the change.
void programChanged(Prog3Instance *b)
{
    const ProgramOperations *o = ops();
    if (!b->activeProgram || !o || !o->programChanged || !o->programChanged(b->activeProgram))
        return;
    Segment s;
    if (!readSegment(b, b->activeProgram, b->segment, s))
        return;
    // At the end, tracks, parameter set and bands keep the values they had when the program ended.
    if (b->state != StEnd)
        takeSegment(b, s);
    if (b->state == StReset) {
        recount(b);
        b->target = s.setpoint;
        b->setpoint = s.setpoint;
        b->targetSetpoint = s.setpoint;
    }
    if (!b->inUse)
        return;
    static Plan p;
    // Example: segment 2 lasts 100 s, net is 40, and an edit makes it 160 s. oldEnd is 40 + 60 =
    // 100 and newEnd 160, so the correction grows by 60. The running segment still ends after its
    // old 60 s, and segment 3 then starts with net = 160 - 60 = 100. While the changed flag stays
    // set, a repeat finds the same end and adds nothing.
    const double oldEnd = b->net + b->segmentRemaining + b->timeCorrection;
    const double oldTotal = b->total;
    buildPlan(b, b->activeProgram, p);
    b->v.segCount = std::int16_t(p.segCount);
    b->total = totalTime(p);
    const int c = b->segment <= p.count ? b->segment : p.count;
    const double newEnd = timeBefore(b, p, c) + (c >= 1 ? p.duration[c] : 0);
    // Only the part of the change behind the current segment reaches the remaining time, because
    // the segment itself keeps its old rest.
    b->remaining += (b->total - oldTotal) - (newEnd - oldEnd);
    b->timeCorrection += newEnd - oldEnd;
}

// ---- chain ----

bool anyChannelInState(Prog3Instance *b, int state)
{
    Prog3Instance *m = masterOf(b);
    for (int c = 1; c <= m->memberCount; ++c) {
        // A gap in the list means that no instance has entered itself for that channel.
        if (!m->members[c - 1])
            continue;
        const Prog3Instance *x = instanceAt(m->members[c - 1]);
        if (x != b && x->state == state)
            return true;
    }
    return false;
}

// Marks this channel at a segment or program end; true when the chain may go on.
bool chainReleased(Prog3Instance *b, std::uint32_t Prog3Instance::*reached, std::uint32_t Prog3Instance::*go)
{
    Prog3Instance *m = masterOf(b);
    const std::uint32_t bit = channelBit(b);
    // Released earlier by the last arrival: the go bit is used up, so it serves for one passage
    // only.
    if (m->*go & bit) {
        m->*go &= ~bit;
        return true;
    }
    m->*reached |= bit;
    // The last channel to arrive goes on at once and leaves a go bit for each other one. With
    // three channels, 1 and 2 get false (masks 001, 011); channel 3 completes 111, sets go to 011
    // and returns true, and 1 and 2 collect theirs at their next call. A waiting channel must
    // therefore call again every cycle.
    if ((m->*reached & allChannels(b)) == allChannels(b)) {
        m->*reached = 0;
        m->*go = allChannels(b) & ~bit;
        return true;
    }
    return false;
}

// Takes out this channel's bits only; the arrivals and band faults of the others stay.
void clearChainMasks(Prog3Instance *b)
{
    Prog3Instance *m = masterOf(b);
    const std::uint32_t bit = channelBit(b);
    m->segmentEndMask &= ~bit;
    m->programEndMask &= ~bit;
    m->segmentGoMask &= ~bit;
    m->programGoMask &= ~bit;
    m->bandMask &= ~bit;
}

// Reads the commands latched for this cycle, not the variables, which may change in the course of
// it.
bool command(const Prog3Instance *b, int k) { return (b->commands >> k) & 1; }

// ---- searches and presets ----

// The times and setpoint moved `shift` seconds into the current segment.
void shiftInto(Prog3Instance *b, double shift, int type)
{
    b->net += shift;
    b->remaining -= shift;
    b->segmentNet += shift;
    b->segmentRemaining -= shift;
    // Other types are flat, so their setpoint stays; the duration test avoids a division by zero.
    if ((type == SegTime || type == SegRamp) && b->duration > 0)
        b->setpoint = b->startValue + (b->target - b->startValue) * b->segmentNet / b->duration;
}

// 1 placed at the pv, 2 the pv lies beyond the end (next segment set), 0 stayed.
int segmentSearch(Prog3Instance *b)
{
    const double pv = inputFloat(b->inPv);
    const double s = b->startValue, e = b->target;
    // A flat segment has no point to search for, and a NaN pv cannot be placed.
    if (std::isnan(pv) || s == e)
        return 0;
    if ((pv > s && pv < e) || (pv < s && pv > e)) {
        // Linear interpolation: from 20 to 100 in 800 s, a pv of 40 gives 800 * 20 / 80 = 200 s
        // into the segment.
        const double shift = b->duration * (pv - s) / (e - s);
        b->net += shift;
        b->remaining -= shift;
        b->segmentNet += shift;
        b->segmentRemaining -= shift;
        b->setpoint = pv;
        return 1;
    }
    if ((e > s && pv >= e) || (e < s && pv <= e)) {
        // Sets the next segment without searching in it; going further is left to programSearch().
        setSegment(b, b->segment + 1);
        return 2;
    }
    return 0;
}

bool insideActiveLoop(const Prog3Instance *b)
{
    return b->loopPass > 0 && b->segment >= b->loopStart && b->segment <= b->loopEnd;
}

int directionOf(double start, double end) { return end > start ? 1 : end < start ? 2 : 0; }

// The program search: from the current segment along the program in the
// direction the pv asks for, until the setpoint is placed.
void programSearch(Prog3Instance *b)
{
    static Plan p;
    // Inside a repeated loop the same segment belongs to several passes, so the search leaves the
    // position alone.
    if (insideActiveLoop(b) || !b->activeProgram)
        return;
    buildPlan(b, b->activeProgram, p);
    const int last = p.segCount >= 2 ? p.segCount : p.count;
    int c = b->segment;
    if (c < 1 || c > p.count)
        return;
    int reference = directionOf(p.start[c], p.end[c]);
    if (reference == 0) {
        // From a flat segment only a hold can be searched, and only if its neighbours run the same
        // way, for example up, hold, up. At segment 2 the next segment alone decides.
        if (p.seg[c].type != SegHold)
            return;
        const int next = c + 1 <= p.count ? directionOf(p.start[c + 1], p.end[c + 1]) : 0;
        const int previous = c > 2 ? directionOf(p.start[c - 1], p.end[c - 1]) : next;
        if (next == 0 || next != previous)
            return;
        reference = next;
    }
    // The walk goes on from this segment even when the search below already
    // set the next one: every segment it passes gets its checks.
    if (segmentSearch(b) == 1)
        return;
    const double pv = inputFloat(b->inPv);
    if (std::isnan(pv))
        return;
    // On a rising program a pv at or above the end lies ahead and a lower one behind; on a falling
    // program a pv below the start lies ahead. A pv within the segment was already placed above.
    const bool forward = reference == 1 ? pv >= p.end[c] : pv < p.start[c];
    // Whether the program's values rise along the walk: a step has passed
    // the pv when its value lies beyond it in that sense.
    const bool upward = forward == (reference == 1);
    for (int steps = 0; steps < last; ++steps) {
        c += forward ? 1 : -1;
        if (c < 2 || c > last)
            return;
        const Segment &seg = p.seg[c];
        const int dir = directionOf(c > 1 ? p.end[c - 1] : p.start[c], p.end[c]);
        if (seg.type == SegStep) {
            // The walk ends where the program turns round. The segment set last stays current.
            if (dir != 0 && dir != reference)
                return;
            setSegment(b, c);
            // Example: walking forward on a rising program with pv 50, a step to 60 has passed the
            // pv and ends the search, while a step to 40 does not.
            const bool passed = upward ? p.end[c] >= pv : p.end[c] <= pv;
            if (passed)
                return;
            continue;
        }
        if (dir != reference && dir != 0)
            return;
        // Holds are walked through and the end segment is accepted; a wait, a loop or a flat ramp
        // stops the search in front of it.
        if (dir == 0 && seg.type != SegHold && seg.type != SegEnd)
            return;
        setSegment(b, c);
        if (seg.type == SegEnd)
            return;
        if (segmentSearch(b) == 1)
            return;
    }
}

void searchByMode(Prog3Instance *b)
{
    switch (header8(b, HdrSearchMode)) {
    case 1: segmentSearch(b); break;
    case 2: programSearch(b); break;
    default: break;
    }
}

// Positions the program at net time t: loops repeat their span as in the
// totals; a time beyond the program stops at the end segment.
void positionAt(Prog3Instance *b, double t)
{
    static Plan p;
    if (!b->activeProgram)
        return;
    buildPlan(b, b->activeProgram, p);
    const int last = p.segCount >= 2 ? p.segCount : p.count;
    b->loopPass = b->loopPasses = b->loopStart = b->loopEnd = 0;
    double at = 0;
    int i = 2;
    // The guard bounds the walk, since a loop sends i backwards.
    for (int guard = 0; i <= last && guard < 4 * MaxSegments; ++guard) {
        const Segment &seg = p.seg[i];
        if (seg.type == SegLoop) {
            // The first pass is already in at when the loop segment is reached, so only the
            // further passes are placed here.
            if (validLoop(seg, i) && b->loopPass == 0) {
                const double span = p.before[i] - p.before[seg.loopTarget];
                const int more = seg.passes - 1;
                // Example: segments 2 and 3 last 60 s and 30 s, loop at 4 to 2 with 3 passes, t =
                // 200. at is 90, k = int(110 / 90) = 1, at becomes 180 and the pass 3. Segment 2
                // is then found with 20 s already gone.
                if (span > 0 && t < at + more * span) {
                    const int k = int((t - at) / span);
                    at += k * span;
                    b->loopStart = std::int16_t(seg.loopTarget);
                    b->loopEnd = std::int16_t(i - 1);
                    b->loopPass = std::int16_t(2 + k);
                    b->loopPasses = std::int16_t(seg.passes);
                    i = seg.loopTarget;
                    continue;
                }
                at += more * (span > 0 ? span : 0);
            }
            b->loopPass = b->loopPasses = b->loopStart = b->loopEnd = 0;
            ++i;
            continue;
        }
        if (seg.type == SegEnd || t < at + p.duration[i] || i == last) {
            // The loop fields must be final here, as setSegment() derives the net time from them.
            setSegment(b, i);
            if (seg.type != SegEnd) {
                // Limited to the segment, so a t beyond a last segment that is no end segment
                // stops at its end.
                const double into = std::fmin(std::fmax(t - at, 0.0), p.duration[i]);
                shiftInto(b, into, seg.type);
            }
            return;
        }
        at += p.duration[i];
        ++i;
    }
}

// Repeats the positioning in each cycle while a preset command is on, with the segment number
// winning over the time. Returns true when it took the cycle, and the state machine is then
// skipped. It needs a program in use, so it does nothing in reset.
bool preset(Prog3Instance *b)
{
    const bool bySegment = command(b, CmdPrSeg), byTime = command(b, CmdPrTime);
    if (!b->activeProgram || !b->inUse || !(bySegment || byTime))
        return false;
    Prog3Instance *m = masterOf(b);
    // Clears the marks of the whole chain, not only this channel's: arrivals noted before the jump
    // no longer apply.
    m->segmentEndMask = m->programEndMask = m->segmentGoMask = m->programGoMask = 0;
    if (bySegment) {
        const float at = connected(b->inPresSeg) ? inputFloat(b->inPresSeg) : b->v.presSeg;
        // A jump to a segment leaves any loop, so the target counts as a first pass.
        b->loopPass = b->loopPasses = b->loopStart = b->loopEnd = 0;
        setSegment(b, blockFloatToInt<std::int16_t>(at));
    } else {
        const float at = connected(b->inPresTime) ? inputFloat(b->inPresTime) : b->v.presTime;
        positionAt(b, std::isfinite(at) ? std::fmax(double(at), 0.0) : 0.0);
    }
    setControllerOff(b, 0);
    b->state = StPreset;
    return true;
}

// ---- state machine ----

// From preset or search: the run output keeps its previous value five cycles.
void enterRunning(Prog3Instance *b)
{
    b->state = StRunning;
    b->runHold = FiveCycles;
}

// Back to running after a wait, stop, hold or segment end: the run output
// follows at once.
void resumeRunning(Prog3Instance *b) { b->state = StRunning; }

// Picks the state by the segment now current. A loop has no time of its own, so it is treated as a
// segment that has ended and the program goes on behind it.
void dispatch(Prog3Instance *b)
{
    switch (currentType(b)) {
    case SegWait: b->state = StWait; break;
    case SegEnd: b->state = StProgramEnd; break;
    case SegLoop: b->state = StSegmentEnd; break;
    default: enterRunning(b); break;
    }
}

// Segment 1 only gives the start value, so a run begins at segment 2. The next cycle leaves
// StPreset by way of dispatch().
void startProgram(Prog3Instance *b)
{
    setSegment(b, 2);
    searchByMode(b);
    setControllerOff(b, 0);
    b->state = StPreset;
    b->runHold = FiveCycles;
    b->operateHold = 1;
}

// Goes on after a segment end: the next segment by its type.
void nextSegment(Prog3Instance *b)
{
    const int from = b->segment;
    if (!setSegment(b, from + 1))
        return;
    // Keeps the segment end output on for five cycles, although the state itself may last only
    // one.
    b->segEndPulse = FiveCycles;
    Segment s;
    if (!readSegment(b, b->activeProgram, b->segment, s))
        return;
    switch (s.type) {
    case SegWait: b->state = StWait; return;
    case SegEnd: b->state = StProgramEnd; return;
    case SegStep:
        // A step takes no time: it is skipped at once, and its setpoint lives on as the start
        // value of the segment behind it.
        setSegment(b, b->segment + 1);
        resumeRunning(b);
        return;
    case SegLoop: {
        const int at = b->segment;
        // loopPass 0 means no loop is active. With 3 passes the first arrival starts pass 2, the
        // second pass 3, and the third finds 3 < 3 false and leaves the loop.
        if (validLoop(s, at) && (b->loopPass == 0 || b->loopPass < s.passes)) {
            if (b->loopPass == 0) {
                b->loopStart = std::int16_t(s.loopTarget);
                b->loopEnd = std::int16_t(at - 1);
                b->loopPass = 2;
                b->loopPasses = std::int16_t(s.passes);
            } else {
                ++b->loopPass;
            }
            // Comes after the loop fields are set, so that the net time includes the passes
            // already done.
            setSegment(b, s.loopTarget);
        } else {
            b->loopPass = b->loopPasses = b->loopStart = b->loopEnd = 0;
            setSegment(b, at + 1);
            if (currentType(b) == SegWait) {
                b->state = StWait;
                return;
            }
            if (currentType(b) == SegEnd) {
                b->state = StProgramEnd;
                return;
            }
        }
        resumeRunning(b);
        return;
    }
    default: resumeRunning(b); return;
    }
}

void programEndStep(Prog3Instance *b)
{
    const int cycles = header8(b, HdrCycles);
    // The counter starts at 1, so a cycle count of 3 runs the program three times; 0 and 1 both
    // run it once. Only then does the end action apply.
    if (b->cycleCounter < cycles) {
        ++b->cycleCounter;
        setSegment(b, 2);
        searchByMode(b);
        b->state = StPreset;
        return;
    }
    switch (header8(b, HdrEndAction)) {
    case 0:
        setControllerOff(b, 1);
        release(b);
        b->state = StEnd;
        break;
    case 3: {
        const int next = header8(b, HdrFollowUp);
        // Must come before activeProgram changes, or the wrong program would be counted down.
        release(b);
        b->activeProgram = b->selectedProgram = std::int16_t(next);
        if (!next || !readProgram(b, next)) {
            b->activeProgram = b->selectedProgram = 0;
            b->state = StEnd;
            break;
        }
        b->checksum = ops()->structureChecksum ? ops()->structureChecksum(next) : 0;
        // Needs the follow-up program's header, which readProgram() has just loaded.
        recount(b);
        if (!putInUse(b)) {
            // putInUse() has already cleared the program and reset the channel; the state set here
            // replaces its StReset.
            b->state = StEnd;
            break;
        }
        b->cycleCounter = 1;
        setSegment(b, 2);
        searchByMode(b);
        b->state = StPreset;
        break;
    }
    // The program stays in use, so a preset can still leave the end state. After an end action
    // that released it, preset() refuses and a reset is needed.
    default: b->state = StEnd; break;
    }
}

void latchCommands(Prog3Instance *b)
{
    // A slave takes commands and program number from its master alone; its own inputs and
    // variables for them are not read.
    if (b->slave) {
        const Prog3Instance *m = instanceAt(b->master);
        b->commands = m->commands;
        b->requestedProgram = m->requestedProgram;
        return;
    }
    std::uint16_t c = 0;
    // A wired input wins over the variable, command by command.
    for (int k = 0; k < CommandCount; ++k) {
        const bool on = connected(b->inCommand[k]) ? inputBool(b->inCommand[k]) : b->v.command[k] != 0;
        if (on)
            c |= std::uint16_t(1u << k);
    }
    b->commands = c;
    b->requestedProgram = connected(b->inProgNo) ? blockFloatToInt<std::int16_t>(inputFloat(b->inProgNo)) : b->v.progNo;
}

// Finds out whether this channel is out of its tolerance band and why the chain holds. Any bit in
// bandMask puts the running channels of the chain on hold, so one channel out of band stops them
// all.
void band(Prog3Instance *b, int type)
{
    Prog3Instance *m = masterOf(b);
    const std::uint32_t bit = channelBit(b);
    int cause = 0;
    if ((b->state == StHold || b->state == StRunning) && (type == SegTime || type == SegRamp || type == SegHold)) {
        // Example: setpoint 100, upper band 5 and pv 106 give a deviation of 6 and cause 2; below
        // the lower band the cause is 1. Bands are distances from the setpoint, not absolute
        // limits.
        const double deviation = inputFloat(b->inPv) - b->setpoint;
        if (deviation > b->upperBand)
            cause = 2;
        else if (deviation < -b->lowerBand)
            cause = 1;
    }
    if (cause)
        m->bandMask |= bit;
    else
        m->bandMask &= ~bit;
    // autoHoldState: 5 over 4 over the rest; back to 0 only after 9 quiet cycles.
    if (command(b, CmdExtHold) || (m->bandMask & ~bit))
        cause = cause ? cause : 3;
    // The first five cycles of waiting are not reported, so an ordinary change of segment does not
    // appear as a hold.
    if (b->state == StSegmentEnd && b->endWait > FiveCycles)
        cause = 4;
    if (b->state == StProgramEnd && b->endWait > FiveCycles)
        cause = 5;
    if (cause) {
        b->autoHold = std::int16_t(cause);
        b->autoHoldQuiet = NineCycles;
    } else if (b->autoHoldQuiet > 0) {
        --b->autoHoldQuiet;
    } else {
        b->autoHold = 0;
    }
}

int nextType(const Prog3Instance *x)
{
    Segment s;
    return x->activeProgram && readSegment(x, x->activeProgram, x->segment + 1, s) ? s.type : 0;
}

// Looks at every channel of the chain, this one included.
bool anyNextIsWait(Prog3Instance *b)
{
    Prog3Instance *m = masterOf(b);
    for (int c = 1; c <= m->memberCount; ++c)
        if (m->members[c - 1] && nextType(instanceAt(m->members[c - 1])) == SegWait)
            return true;
    return false;
}

// A time-synchronised slave advances by what the master's net time moved.
void followMaster(Prog3Instance *b, const Prog3Instance *m)
{
    // A slave that is level with or ahead of its master stays where it is; it does not run
    // backwards.
    const double step = m->net - b->net;
    if (!(step > 0))
        return;
    // The step is capped at the segment's duration, so the setpoint cannot overshoot the target.
    if (b->duration > 0)
        b->setpoint = b->startValue + (b->target - b->startValue) * std::fmin(b->segmentNet + step, b->duration) / b->duration;
    b->net += step;
    b->remaining -= step;
    b->segmentNet += step;
    b->segmentRemaining -= step;
    // Less than half a cycle left counts as done, which ends the segment at the nearest cycle.
    if (b->segmentRemaining < b->cycleSeconds / 2) {
        b->setpoint = b->target;
        b->state = StSegmentEnd;
        b->endWait = 0;
    }
}

// searchPending makes the search run once, in the next cycle, however long the command stays on.
void enterSearch(Prog3Instance *b)
{
    b->state = StSearch;
    b->searchPending = 1;
}

// Handles one state per cycle. Within a state the order of the tests is the priority: in a run,
// search comes before stop, stop before hold, and hold before a wait in another channel.
void runStateMachine(Prog3Instance *b)
{
    const bool search = command(b, CmdSearch);
    const bool run = command(b, CmdRun);
    Prog3Instance *m = masterOf(b);
    switch (b->state) {
    case StReset:
        // A channel in reset must neither count as arrived at an end nor hold the others by its
        // band bit.
        clearChainMasks(b);
        if (b->activeProgram && !command(b, CmdReset) && putInUse(b))
            startProgram(b);
        break;
    case StPreset:
        if (command(b, CmdPrSeg) || command(b, CmdPrTime))
            break;
        if (search)
            enterSearch(b);
        else
            dispatch(b);
        break;
    case StSearch:
        if (!search)
            dispatch(b);
        else if (b->searchPending) {
            b->searchPending = 0;
            searchByMode(b);
        }
        break;
    case StWait:
        if (search)
            enterSearch(b);
        else if (command(b, CmdContinue)) {
            resumeRunning(b);
            // The continue variable is cleared a few cycles later in prog3Cycle(), so slaves that
            // copy the master's commands can still see it.
            b->continueClear = FiveCycles;
        }
        break;
    case StStopped:
        if (search)
            enterSearch(b);
        else if (run)
            resumeRunning(b);
        break;
    case StHold:
        if (anyChannelInState(b, StWait))
            b->state = StWait;
        else if (search)
            enterSearch(b);
        else if (!run)
            b->state = StStopped;
        else if (!command(b, CmdExtHold) && m->bandMask == 0)
            resumeRunning(b);
        else if (b->slave && header8(b, HdrSync) == 1)
            followMaster(b, m);
        break;
    case StRunning:
        if (search)
            enterSearch(b);
        else if (!run)
            b->state = StStopped;
        else if (command(b, CmdExtHold) || m->bandMask != 0)
            b->state = StHold;
        else if (anyChannelInState(b, StWait))
            b->state = StWait;
        else if (b->slave && header8(b, HdrSync) == 1) {
            followMaster(b, m);
        } else {
            // A segment no longer than one cycle skips the interpolation, which also keeps a
            // duration of 0 out of the division. It ends in this same pass, because the rest is
            // counted down in any case.
            if (b->duration > b->cycleSeconds) {
                // Computed before segmentNet moves on, so the first cycle of a segment gives its
                // start value: with 10 s and 1 s cycles the fractions run 0, 0.1, 0.2 and so on
                // until the target is set at the end.
                b->setpoint = b->startValue + (b->target - b->startValue) * b->segmentNet / b->duration;
                b->net += b->cycleSeconds;
                b->remaining -= b->cycleSeconds;
                b->segmentNet += b->cycleSeconds;
            }
            b->segmentRemaining -= b->cycleSeconds;
            if (b->segmentRemaining < b->cycleSeconds / 2) {
                b->setpoint = b->target;
                b->state = StSegmentEnd;
                // These two keep the run output and stateOperate as they are for some cycles, so a
                // brief segment end does not show up in them.
                b->runHold = FiveCycles;
                b->operateHold = FiveCycles;
                b->endWait = 0;
            }
        }
        break;
    case StSegmentEnd:
        if (search) {
            m->segmentEndMask = 0;
            enterSearch(b);
            break;
        }
        // With sync mode 2 the channels wait for each other here. The call both notes the arrival
        // and collects the release, so it has to be made in each cycle of waiting.
        if (header8(b, HdrSync) == 2 && chainLength(b) > 1 && !chainReleased(b, &Prog3Instance::segmentEndMask, &Prog3Instance::segmentGoMask)) {
            ++b->endWait;
            break;
        }
        b->endWait = 0;
        if (header8(b, HdrSync) == 2 && chainLength(b) > 1 && anyNextIsWait(b)) {
            // The chain waits together: a channel whose next segment is a
            // wait or a step moves to it first.
            const int next = nextType(b);
            if (next == SegWait || next == SegStep)
                nextSegment(b);
            b->state = StWait;
            break;
        }
        nextSegment(b);
        break;
    case StProgramEnd:
        if (search) {
            enterSearch(b);
            break;
        }
        // Time synchronisation: the master's end ends the slaves' run, once,
        // when it gets there (not again after they went on).
        if (!b->slave && header8(b, HdrSync) == 1 && !(b->programEndMask & channelBit(b))
            && !(b->programGoMask & channelBit(b)))
            for (int c = 2; c <= b->memberCount; ++c)
                if (b->members[c - 1] && instanceAt(b->members[c - 1])->state < StProgramEnd)
                    instanceAt(b->members[c - 1])->state = StProgramEnd;
        // Unlike segment ends, program ends are awaited in every chain of more than one channel,
        // whatever the sync mode.
        if (chainLength(b) > 1 && !chainReleased(b, &Prog3Instance::programEndMask, &Prog3Instance::programGoMask)) {
            ++b->endWait;
            break;
        }
        b->endWait = 0;
        programEndStep(b);
        break;
    // This state is left by a reset, or by a preset if the program is still in use.
    case StEnd:
        if (header8(b, HdrEndAction) == 1 && b->controller) {
            b->target = controllerSetpoint(b);
            b->targetSetpoint = float(b->target);
        }
        break;
    case StRestarted:
        if (header8(b, HdrRestartMode) == 1 && b->controller) {
            b->target = controllerSetpoint(b);
            b->targetSetpoint = float(b->target);
        }
        break;
    default: b->state = StReset; break;
    }
}

// Runs once per cycle, also during start-up, as the hold counters are counted down here.
void writeOutputs(Prog3Instance *b, int type)
{
    Prog3Outputs &o = b->o;
    Prog3Variables &v = b->v;
    // While runHold counts down, the run output is not written and keeps its last value.
    if (b->runHold > 0)
        --b->runHold;
    else
        o.run = b->state == StRunning;
    o.reset = b->state == StReset;
    o.preset = b->state == StPreset;
    o.end = b->state == StEnd;
    o.wait = b->state == StWait;
    o.segEnd = b->segEndPulse > 0;
    if (b->segEndPulse > 0)
        --b->segEndPulse;
    // Both counters are reloaded during a hold, so after it the hold output stays on for nine more
    // cycles and stateOperate shows StHold for up to ten.
    if (b->state == StHold) {
        b->holdShow = NineCycles;
        b->holdOperate = 10;
    }
    const bool endWaiting = (b->state == StSegmentEnd || b->state == StProgramEnd) && b->endWait > FiveCycles;
    o.hold = b->state == StHold || b->holdShow > 0 || endWaiting;
    if (b->state != StHold && b->holdShow > 0)
        --b->holdShow;
    for (int k = 0; k < 8; ++k)
        o.track[k] = (b->tracks >> k) & 1;
    o.progno = b->activeProgram;
    o.segno = b->segment;
    o.tpnet = float(b->net);
    o.tsnet = float(b->segmentNet);
    o.tprest = float(b->remaining);
    o.tsrest = float(b->segmentRemaining);
    o.sp = float(b->setpoint);
    o.spTarg = b->targetSetpoint;
    o.pidSet = b->pidSet;

    v.isReset = o.reset;
    v.isPreset = o.preset;
    v.isRun = o.run;
    v.isEnd = o.end;
    v.isHold = o.hold;
    v.wait = o.wait;
    v.isSegEnd = o.segEnd;
    v.trackMask = std::int16_t(b->tracks);
    v.segNo = b->segment;
    v.pidSet = b->pidSet;
    v.isProgNo = b->activeProgram;
    v.isChannelNo = b->activeProgram ? b->channel : 0;
    v.pv = inputFloat(b->inPv);
    v.sp = o.sp;
    v.spTarg = o.spTarg;
    v.tpnet = o.tpnet;
    v.tsnet = o.tsnet;
    v.tprest = o.tprest;
    v.tsrest = o.tsrest;
    // The loop fields may still be set while the current segment lies outside the loop; then no
    // pass is shown.
    const bool inLoop = b->loopPass > 0 && b->segment >= b->loopStart && b->segment <= b->loopEnd;
    v.segLoop = inLoop ? b->loopPass : 0;
    v.segLoopCount = inLoop ? b->loopPasses : 0;
    v.progLoop = b->cycleCounter;
    const int cycles = header8(b, HdrCycles);
    // A stored cycle count of 0 runs the program once and is therefore shown as 1.
    v.progLoopCount = std::int16_t(cycles ? cycles : 1);
    v.segDirection = b->direction;
    v.segType = std::int16_t(type);
    v.autoHoldState = b->autoHold;
    if (b->operateHold > 0)
        --b->operateHold;
    else
        v.stateOperate = (b->state == StHold || b->holdOperate > 0) ? std::int16_t(StHold) : b->state;
    if (b->state != StHold && b->holdOperate > 0)
        --b->holdOperate;

    // The master shows which commands are wired; a slave takes none.
    std::uint16_t mask;
    if (b->slave) {
        mask = 0xFFC0 | 1;
    } else {
        // One bit per wired command from the top down, then preset time, preset segment and
        // program number, with the member count in the low four bits. Command 0 wired in a chain
        // of three gives 0x8003.
        static const std::uint16_t bits[CommandCount] = {0x8000, 0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200};
        mask = 0;
        for (int k = 0; k < CommandCount; ++k)
            if (connected(b->inCommand[k]))
                mask |= bits[k];
        if (connected(b->inPresTime))
            mask |= 0x0100;
        if (connected(b->inPresSeg))
            mask |= 0x0080;
        if (connected(b->inProgNo))
            mask |= 0x0040;
        mask |= std::uint16_t(b->memberCount & 0xf);
    }
    v.blockMaskHmi = std::int16_t(mask);
}

// ---- restart record ----
// 24 data bytes: number, type id, state, active program, run, cycle counter,
// extHold, progNo variable, reset, (unused), net time, save time, structure
// checksum; behind a CRC-32 in a 28-byte NV record, or in RcvBuffer (CRC at
// 12, data at 16).

constexpr int RecordData = 24;
constexpr int BufferCrcAt = 12, BufferDataAt = 16;

// Decides in one place whether the record goes to NV memory or to the buffer; saving, loading and
// the save interval must agree on it.
bool nvOn() { return blockSystemArea->nvAvailable == 1; }

std::uint32_t crcOf(const unsigned char *data)
{
    return std::uint32_t(crc32(0, data, RecordData));
}

// Position is stored as net time alone; segment and loop pass are worked out again from it by
// positionAt(). The state goes in as one byte, which its small values fit.
void saveRecord(Prog3Instance *b)
{
    unsigned char *d = b->nvRecord + 4;
    std::memset(b->nvRecord, 0, sizeof b->nvRecord);
    const std::int16_t number = std::int16_t(b->header.number), type = std::int16_t(b->header.typeId);
    const float net = float(b->net);
    const std::int32_t now = std::int32_t(std::time(nullptr));
    std::memcpy(d + 0, &number, 2);
    std::memcpy(d + 2, &type, 2);
    d[4] = std::uint8_t(b->state);
    d[5] = std::uint8_t(b->activeProgram);
    d[6] = command(b, CmdRun);
    d[7] = std::uint8_t(b->cycleCounter);
    d[8] = command(b, CmdExtHold);
    d[9] = std::uint8_t(b->v.progNo);
    d[10] = command(b, CmdReset);
    std::memcpy(d + 12, &net, 4);
    std::memcpy(d + 16, &now, 4);
    std::memcpy(d + 20, &b->checksum, 4);
    // With NV memory available the buffer is not used, even when no area could be allocated.
    if (nvOn()) {
        const BlockServices &sv = services(blockSystemArea);
        if (b->nvOffset >= 0 && sv.nvWrite)
            sv.nvWrite(int(sizeof b->nvRecord), b->nvOffset, b->nvRecord);
        return;
    }
    const std::uint32_t crc = crcOf(d);
    std::memcpy(b->rcvBuffer + BufferCrcAt, &crc, 4);
    std::memcpy(b->rcvBuffer + BufferDataAt, d, RecordData);
    b->header.changed = 1;
}

// The stored record into nvRecord; false when there is none of this instance.
bool loadRecord(Prog3Instance *b)
{
    // Fills the data part of nvRecord, which restartStep() goes on reading in later cycles.
    unsigned char *d = b->nvRecord + 4;
    if (nvOn()) {
        const BlockServices &sv = services(blockSystemArea);
        if (b->nvOffset < 0 || !sv.nvRead || sv.nvRead(int(sizeof b->nvRecord), b->nvOffset, b->nvRecord) != 0)
            return false;
    } else {
        std::uint32_t crc;
        std::memcpy(&crc, b->rcvBuffer + BufferCrcAt, 4);
        std::memcpy(d, b->rcvBuffer + BufferDataAt, RecordData);
        // Guards the buffer path: contents that are no intact record do not match their CRC.
        if (crc != crcOf(d))
            return false;
    }
    std::int16_t number, type;
    std::memcpy(&number, d, 2);
    std::memcpy(&type, d + 2, 2);
    // Number and type must be those of this instance, so a record left by another block is
    // refused.
    return number == std::int16_t(b->header.number) && type == std::int16_t(b->header.typeId);
}

// In cycles, from milliseconds: 2 s with NV memory and 5 min with the buffer. A cycle time of 100
// ms gives 20 or 3000 cycles.
std::int32_t saveInterval()
{
    return blockFloatToInt<std::int32_t>((nvOn() ? 2000.0 : 300000.0) / double(blockSystemArea->cycleTime));
}

void enterPhase2(Prog3Instance *b)
{
    // The ready bit lets the whole chain wait in phase 2 until its last channel has finished
    // restoring.
    b->phase = 2;
    b->phaseCycles = 0;
    masterOf(b)->readyMask |= channelBit(b);
}

// Phase 0: a valid record of a program that is still the same and young
// enough leads to phase 1, anything else to phase 2.
void startupRestore(Prog3Instance *b)
{
    const bool downloaded = std::memcmp(b->rcvBuffer + 1, "ownLoad", 8) == 0;
    if (downloaded || !loadRecord(b)) {
        // Clearing the buffer also removes the mark tested above, so it is not found again at the
        // next start.
        std::memset(b->rcvBuffer, 0, BlockStringSize);
        b->header.changed = 1;
        enterPhase2(b);
        return;
    }
    const unsigned char *d = b->nvRecord + 4;
    b->v.progNo = d[9];
    b->requestedProgram = d[5];
    // Loads the program's header and checksum, which the checks below need. For a master it also
    // compares the channel count, so the slaves must have joined already.
    select(b);
    std::int32_t saved;
    std::uint32_t checksum;
    std::memcpy(&saved, d + 16, 4);
    std::memcpy(&checksum, d + 20, 4);
    std::int32_t restartTime;
    std::memcpy(&restartTime, b->programHeader + HdrRestartTime, 4);
    const long long age = (long long)std::time(nullptr) - saved;
    // The checksum stands for the program's structure, the restart time for the greatest age in
    // seconds: with 600, a record older than ten minutes is refused. A negative age, from a clock
    // set back, is refused as well.
    if (b->activeProgram && b->activeProgram == d[5] && checksum == b->checksum && age >= 0 && age <= restartTime) {
        // select() has reset the channel and with it switched on an unwired reset command. The
        // saved value replaces that, or the program would be stuck in reset.
        b->v.command[CmdReset] = d[10];
        b->phase = 1;
        b->phaseCycles = 0;
        return;
    }
    enterPhase2(b);
}

// Phase 1: the restart mode of the program decides how it goes on.
void restartStep(Prog3Instance *b)
{
    const unsigned char *d = b->nvRecord + 4;
    const int mode = header8(b, HdrRestartMode);
    const int savedState = d[4];
    float net;
    std::memcpy(&net, d + 12, 4);
    // The restart action itself runs once; modes 5 and 6 may come back here for more cycles before
    // they search.
    if (b->phaseCycles++ == 0) {
        switch (mode) {
        case 0:
            setControllerOff(b, 1);
            b->state = StRestarted;
            break;
        case 1: b->state = StRestarted; break;
        case 2:
            b->state = StReset;
            b->v.command[CmdRun] = d[6];
            break;
        case 3:
            // Mode 3 returns to the saved position but waits there for a continue command.
            if (putInUse(b)) {
                positionAt(b, net);
                b->state = StWait;
            }
            break;
        default:
            // Mode 4 and above resume the saved state. A channel saved in reset, or a number that
            // is no state, leaves the channel in reset.
            if (savedState != StReset && savedState <= StRestarted && putInUse(b)) {
                positionAt(b, net);
                b->v.command[CmdRun] = d[6];
                b->v.command[CmdExtHold] = d[8];
                b->cycleCounter = d[7];
                b->state = std::int16_t(savedState);
                // A channel restored into an end state must also be marked as arrived, or the
                // master's masks would not fit its state.
                Prog3Instance *m = masterOf(b);
                if (savedState == StSegmentEnd)
                    m->segmentEndMask |= channelBit(b);
                if (savedState == StProgramEnd)
                    m->programEndMask |= channelBit(b);
            }
            break;
        }
    }
    // Modes 5 and 6 follow up with a search for the pv once it can be expected to be there.
    if ((mode == 5 || mode == 6) && savedState != StReset && b->inUse) {
        const bool valid = !connected(b->inPvValid) || inputBool(b->inPvValid);
        // Waits until the tenth call in any case, and while the pv is invalid up to the thirtieth;
        // then it searches regardless, so start-up cannot hang here.
        if (b->phaseCycles < 10 || (!valid && b->phaseCycles < 30))
            return;
        if (mode == 5)
            segmentSearch(b);
        else
            programSearch(b);
    }
    enterPhase2(b);
}

// ---- init ----

void linkController(Prog3Instance *b)
{
    b->controller = 0;
    b->controllerType = 0;
    if (!connected(b->inSpContr))
        return;
    const auto *owner = static_cast<const BlockInstanceHeader *>(producerOf(b->inSpContr));
    // Only these two types have known offsets; with any other producer the channel runs without a
    // controller.
    if (owner && (owner->typeId == ContruType || owner->typeId == Contru2Type)) {
        b->controller = handleOf(owner);
        b->controllerType = owner->typeId;
    }
}

// Follows the slot inputs to the master. A loop, a foreign block or a chain
// longer than a program's 20 channels leaves this instance master of its own.
void joinChain(Prog3Instance *b)
{
    b->slave = 0;
    b->channel = 1;
    b->master = 0;
    const BlockHandle self = handleOf(b);
    if (!connected(b->inSlot)) {
        // memberCount is only raised, since slaves initialised before their master have already
        // entered themselves in its list and set the count.
        b->members[0] = self;
        if (b->memberCount < 1)
            b->memberCount = 1;
        return;
    }
    BlockHandle visited[MaxChannels];
    int visits = 0;
    visited[visits++] = self;
    Prog3Instance *at = b;
    int channel = 1;
    for (;;) {
        const auto *owner = static_cast<const BlockInstanceHeader *>(producerOf(at->inSlot));
        if (!owner || owner->typeId != Prog3Type)
            break;
        const BlockHandle h = handleOf(owner);
        bool seen = false;
        for (int i = 0; i < visits; ++i)
            seen = seen || visited[i] == h;
        // A block met twice means a ring, and the channel limit also keeps visited[] within its
        // size.
        if (seen || ++channel > MaxChannels)
            break;
        at = instanceAt(h);
        visited[visits++] = h;
        // The block without a slot input is the master. The channel number is the number of hops
        // plus one: the third block in a row reaches it after two hops and becomes channel 3.
        if (!connected(at->inSlot)) {
            b->slave = 1;
            b->channel = std::int16_t(channel);
            b->master = h;
            at->members[channel - 1] = self;
            if (at->memberCount < channel)
                at->memberCount = std::int16_t(channel);
            return;
        }
    }
    b->members[0] = self;
    if (b->memberCount < 1)
        b->memberCount = 1;
}

} // namespace

void prog3Init(void *instance)
{
    Prog3Instance *b = static_cast<Prog3Instance *>(instance);
    // The cycle time is in milliseconds, all program times are in seconds.
    b->cycleSeconds = blockSystemArea->cycleTime / 1000.0;
    linkController(b);
    joinChain(b);
    b->phase = 0;
    b->state = StReset;
    b->previousState = StReset;
    b->requestedProgram = b->selectedProgram = b->activeProgram = 0;
    b->inUse = 0;
    b->commands = 0;
    b->timeCorrection = 0;
    b->runHold = b->operateHold = b->segEndPulse = b->continueClear = b->holdShow = b->holdOperate = 0;
    b->autoHold = b->autoHoldQuiet = b->endWait = 0;
    // -1 means no NV area: nothing is written, and loading reports no record.
    b->nvOffset = -1;
    b->phaseCycles = 0;
    b->saveCountdown = saveInterval();
    b->readyMask = 0;
    if (nvOn()) {
        const BlockServices &sv = services(blockSystemArea);
        int offset = -1;
        if (sv.nvAlloc && sv.nvAlloc(int(sizeof b->nvRecord), &offset) == 0)
            b->nvOffset = offset;
    }
    // Must come before resetChannel(), which reads the reset mode from the header.
    std::memset(b->programHeader, 0, sizeof b->programHeader);
    std::memset(b->channelData, 0, sizeof b->channelData);
    resetChannel(b);
    writeOutputs(b, 0);
}

void prog3Cycle(void *instance)
{
    Prog3Instance *b = static_cast<Prog3Instance *>(instance);
    Prog3Instance *m = masterOf(b);
    if (b->phase < 3) {
        // Start-up: restore, restart, then wait until the whole chain is ready.
        if (b->phase == 0)
            startupRestore(b);
        else if (b->phase == 1)
            restartStep(b);
        else {
            ++b->phaseCycles;
            // All channels leave phase 2 only when each has set its ready bit; a slave also stays
            // there for at least ten cycles.
            const bool all = (m->readyMask & allChannels(b)) == allChannels(b);
            if (all && (!b->slave || b->phaseCycles >= 10))
                b->phase = 3;
        }
        writeOutputs(b, currentType(b));
        b->previousState = b->state;
        return;
    }
    // A slave copies what its master latched last, so it acts on the same cycle's commands only if
    // the master runs before it.
    latchCommands(b);
    if (b->state == StReset)
        select(b);
    programChanged(b);
    if (command(b, CmdReset) && b->state != StReset) {
        // The order counts: release() needs the old program number, and select() can then take
        // over a new one in the same cycle.
        release(b);
        resetChannel(b);
        select(b);
    }
    // When the preset command goes off, the state machine finds StPreset and dispatches from the
    // new position.
    if (!preset(b))
        runStateMachine(b);
    // Clears on the fifth cycle, counting the one in which the wait ended.
    if (b->continueClear > 0 && --b->continueClear == 0)
        b->v.command[CmdContinue] = 0;
    const int type = currentType(b);
    // Runs behind the state machine, so it judges the new setpoint; a band bit set here leads to a
    // hold at the next pass.
    band(b, type);
    writeOutputs(b, b->activeProgram ? type : 0);
    // The restart record: the cycle after a state change (ten cycles for the
    // end waits), then every interval; never in preset or search.
    if (b->state != b->previousState)
        b->saveCountdown = (b->state == StSegmentEnd || b->state == StProgramEnd) ? 10 : 1;
    else if (b->state != StPreset && b->state != StSearch && --b->saveCountdown <= 0) {
        saveRecord(b);
        b->saveCountdown = saveInterval();
    }
    // Set last, so that the comparison above sees each change of state exactly once.
    b->previousState = b->state;
}

// Writes a reply into r->data and its length into r->length. Other request kinds leave both
// untouched.
void prog3Request(void *instance, BlockRequest *r)
{
    Prog3Instance *b = static_cast<Prog3Instance *>(instance);
    int pos = 0;
    switch (r->kind) {
    case BlockRequestRegister:
        msgPutShort(r->data, pos, ChannelProgrammerService);
        r->length = pos;
        break;
    case BlockRequestData:
        // The receiver depends on this order: five 16-bit values, then setpoint, net times and
        // remaining times as floats.
        msgPutShort(r->data, pos, 0);
        msgPutShort(r->data, pos, b->activeProgram);
        msgPutShort(r->data, pos, b->channel);
        msgPutShort(r->data, pos, b->segment);
        msgPutShort(r->data, pos, b->v.stateOperate);
        for (float f : {b->o.sp, b->o.tpnet, b->o.tsnet, b->o.tprest, b->o.tsrest})
            msgPutFloat(r->data, pos, f);
        r->length = pos;
        break;
    default:
        break;
    }
}

} // namespace prog
