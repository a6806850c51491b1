/*
 * Steps a setpoint through the records of a program, in one of four states: Reset, Running,
 * Stopped or Ended. Init starts in reset without a program; a status request hands over the
 * program handle, the cycle moves setpoint and times, and a data request reports them and asks for
 * the selected program. Record indexes count from 0 but the view's accessors from 1, so the
 * current record is read at recordIndex + 1. Record 0 gives only the starting values. PROG2 shares
 * this code and also saves its position, restores it at init and resumes once the program handle
 * arrives.
 */
#include "programmer.h"
#include "blocksprog.h"
#include "blockconvert.h"
#include "blockmessage.h"
#include "programview.h"

#include <cmath>
#include <ctime>
#include <type_traits>

namespace prog {
namespace {

// The 28-byte slot behind an 8-byte head: 4 bytes the NV service fills, then instance number and
// type, 2 bytes each.
constexpr int RecoveryRecordSize = 36;
constexpr int SlotSize = 28;
// Twice the 300 s between buffer saves, so a slot saved almost 300 s before a power loss can still
// bridge an outage of about 300 s.
constexpr int RestoreWindowSeconds = 600;
constexpr double NvSaveMs = 2000.0;
constexpr double BufferSaveMs = 300000.0;

template <typename B>
constexpr bool IsProg2 = std::is_same_v<B, Prog2Instance>;

double cycleSecondsNow() { return blockSystemArea->cycleTime / 1000.0; }

// Cycles in the given seconds; a cycle time of 0 saturates instead of dividing into UB.
std::int16_t cyclesIn(double seconds, double cycleSeconds) { return blockFloatToInt<std::int16_t>(seconds / cycleSeconds); }

bool nvOn() { return blockSystemArea->nvAvailable == 1; }

// The position goes back to record 0 with its setpoint and tracks, or to zeros without a program.
// The active program number and the handle stay as they are.
void resetProgrammer(ProgrammerCore &s, ProgrammerVariables &v, const ProgramView &p)
{
    s.programNet = s.programRemaining = s.segmentNet = s.segmentRemaining = 0;
    s.recordIndex = 0;
    s.bandFlag = 0;
    s.bandCountdown = 0;
    s.setpoint = p.valid() ? p.setpoint(1) : 0.0;
    s.tracks = p.valid() ? p.tracks(1) : 0;
    s.state = Reset;
    v.resetRequest = 1; // an unconnected reset input keeps the block in reset until cleared
}

// Advances from the current record; a run of zero-time records goes in one step.
void nextSegment(ProgrammerCore &s, const ProgramView &p)
{
    const int n = p.count();
    const int from = s.recordIndex;
    int i = from;
    bool skipped = false;
    // Coming from record 1 of 5, with time 0 in record 2 and 60 s in record 3, i moves to 2 and
    // stops, so record 3 becomes current. The last record is not skipped.
    while (i + 1 < n - 1 && p.time(i + 2) < 1) {
        ++i;
        skipped = true;
    }
    const int d = i + 1;
    s.recordIndex = std::int16_t(d);
    const bool ends = d >= n || p.kind(d + 1) == EndKind;
    if (ends) {
        s.segmentRemaining = 0;
        s.programRemaining = 0;
        s.state = Ended;
        if (d >= n)
            return;
    }
    const std::int32_t e = p.time(d + 1);
    if (!ends) {
        s.segmentRemaining = e;
        s.segmentNet = 0;
    }
    const double target = p.setpoint(d + 1);
    if (e != 0) {
        // Taking the finished record's exact setpoint drops the rounding that the cycle-by-cycle
        // additions piled up. After a skip the ramp starts from the setpoint reached so far.
        if (!skipped)
            s.setpoint = p.setpoint(from + 1);
        // The step per cycle: from 20 to 80 in 60 s at a 0.1 s cycle gives 0.1.
        s.gradient = (target - s.setpoint) / e * s.cycleSeconds;
    } else {
        s.setpoint = target;
        s.gradient = 0;
    }
    s.tracks = p.tracks(d + 1);
}

// The remaining time anew after someone changed a program.
void recount(ProgrammerCore &s, const ProgramView &p)
{
    const int n = p.count();
    // The current segment keeps its remaining time even when its own record was edited; new times
    // count from the following record on. The last record is left out, as in startProgram.
    double sum = s.segmentRemaining;
    for (int j = s.recordIndex + 1; j < n - 1 && p.kind(j + 1) != EndKind; ++j)
        sum += p.time(j + 1);
    s.programRemaining = sum;
}

// Leaving reset: the first timed segment, entered at the pv when searching.
void startProgram(ProgrammerCore &s, const ProgramView &p, bool search, float pv, bool startLevel)
{
    const int n = p.count();
    s.recordIndex = 1;
    if (n < 2 || p.kind(2) == EndKind) {
        s.state = Ended;
        return;
    }
    double sum = 0;
    for (int k = 2; k <= n - 1 && p.kind(k) != EndKind; ++k)
        sum += p.time(k);
    if (n > 2)
        s.programRemaining = sum;
    if (n <= 2 || sum == 0) {
        s.state = Ended;
        return;
    }
    int w = 1;
    while (w < n - 1 && p.time(w + 1) < 1)
        ++w;
    s.recordIndex = std::int16_t(w);
    const double a = float(s.setpoint);
    const double b = p.setpoint(w + 1);
    const std::int32_t t = p.time(w + 1);
    double start = a;
    bool jumped = false;
    // With a = 20, b = 80, t = 60 and pv = 50 the program enters at 50: elapsed is 30 s, and 30 s
    // remain. A pv of 85 lies past the target, so the segment is jumped. A pv before the start, or
    // NaN, leaves the start at a.
    if (search) {
        if (a < b) {
            if (pv >= b)
                start = b, jumped = true;
            else if (pv > a)
                start = pv;
        } else if (a > b) {
            if (pv <= b)
                start = b, jumped = true;
            else if (pv < a)
                start = pv;
        }
    }
    s.tracks = p.tracks(w + 1);
    s.gradient = t != 0 ? (b - a) / t * s.cycleSeconds : 0.0;
    s.segmentNet = 0;
    if (start == a) {
        s.segmentRemaining = t;
    } else if (jumped) {
        s.programRemaining -= t;
    } else {
        const double elapsed = t * (start - a) / (b - a);
        s.programRemaining -= elapsed;
        s.segmentRemaining = t - elapsed;
        s.segmentNet = elapsed;
    }
    s.setpoint = start;
    // The state is set before nextSegment, which may replace it with Ended when no timed segment
    // follows the jumped one.
    s.state = startLevel ? Running : Stopped;
    if (jumped)
        nextSegment(s, p);
}

template <typename B>
void writeOutputs(B *b, const ProgramView &p, float pv)
{
    ProgrammerCore &s = b->s;
    ProgrammerOutputs &o = b->o;
    ProgrammerVariables &v = b->v;
    const bool prognoWired = connected(b->inProgno);
    o.run = s.state == Running && !s.bandFlag;
    o.reset = s.state == Reset;
    o.end = s.state == Ended;
    for (int k = 0; k < 6; ++k)
        o.track[k] = (s.tracks >> k) & 1;
    o.progno = s.activeProgram;
    o.segno = s.recordIndex;
    o.tpnet = float(s.programNet);
    o.tsnet = float(s.segmentNet);
    o.tprest = float(s.programRemaining);
    o.tsrest = float(s.segmentRemaining);
    o.sp = float(s.setpoint);
    v.run = o.run;
    v.reset = o.reset;
    v.end = o.end;
    v.tracks = std::int16_t(s.tracks);
    v.segno = s.recordIndex;
    v.tpnet = o.tpnet;
    v.tsnet = o.tsnet;
    v.tprest = o.tprest;
    v.tsrest = o.tsrest;
    v.sp = o.sp;
    v.pv = pv;
    v.segCount = std::int16_t(p.valid() ? p.count() - 1 : 0);
    // In reset with progno unwired, v.progno holds the selection that the cycle reads; writing the
    // active program here would wipe it out.
    const bool shown = prognoWired || s.state != Reset;
    if (shown)
        v.progno = s.activeProgram;
    int status = 0;
    if (shown) {
        switch (s.state) {
        // Out of band shows as 2 for one second from the last held cycle, since each held cycle
        // sets the countdown anew.
        case Running: status = s.bandCountdown > 0 ? 2 : 1; break;
        case Stopped: status = 4; break;
        case Ended: status = 3; break;
        default: break;
        }
    }
    o.status = float(status);
    // The high bits mark wired inputs, for which the cycle ignores the register values: running
    // with only start wired gives 0x4001.
    unsigned operate = unsigned(status);
    if (connected(b->inStart))
        operate |= 0x4000;
    if (prognoWired)
        operate |= 0x8000;
    if (connected(b->inReset))
        operate |= 0x2000;
    v.stateOperate = std::int16_t(std::uint16_t(operate));
    if (s.bandCountdown > 0)
        --s.bandCountdown;
}

// ---- PROG2's recovery record ----

// The 28 bytes a save keeps: state, active program, record index, segment
// remaining, setpoint, gradient, time of saving.
void fillSlot(const ProgrammerCore &s, unsigned char *slot)
{
    // restore reads these same offsets, so a change here has to be made there too and alters how
    // slots already stored are read.
    const std::int32_t state = std::int32_t(s.state);
    const float remaining = float(s.segmentRemaining);
    const float setpoint = float(s.setpoint);
    const std::int32_t now = std::int32_t(std::time(nullptr));
    std::memcpy(slot + 0, &state, 4);
    std::memcpy(slot + 4, &s.activeProgram, 2);
    std::memcpy(slot + 6, &s.recordIndex, 2);
    std::memcpy(slot + 8, &remaining, 4);
    std::memcpy(slot + 12, &setpoint, 4);
    std::memcpy(slot + 16, &s.gradient, 8);
    std::memcpy(slot + 24, &now, 4);
}

void writeRecord(Prog2Instance *b, const unsigned char *slot)
{
    const BlockServices &sv = services(blockSystemArea);
    if (b->nvOffset < 0 || !sv.nvWrite)
        return;
    std::memset(b->nvRecord, 0, sizeof b->nvRecord);
    // Number and type let readStored tell its own record from one that another instance left at
    // the same offset.
    const std::int16_t number = std::int16_t(b->header.number);
    const std::int16_t type = std::int16_t(b->header.typeId);
    std::memcpy(b->nvRecord + 4, &number, 2);
    std::memcpy(b->nvRecord + 6, &type, 2);
    std::memcpy(b->nvRecord + 8, slot, SlotSize);
    sv.nvWrite(RecoveryRecordSize, b->nvOffset, b->nvRecord); // fills the CRC
}

void save(Prog2Instance *b)
{
    unsigned char slot[SlotSize];
    fillSlot(b->s, slot);
    if (nvOn()) {
        writeRecord(b, slot);
        return;
    }
    // Two slots, written in turn, so a parameter save cut short leaves the other one.
    std::int16_t last;
    // The index word names the slot written last. After a clear it is 0, so the first save goes to
    // slot 1 at byte 32 and the next to slot 0 at byte 4.
    std::memcpy(&last, b->rcvBuffer, 2);
    const std::int16_t next = last == 0 ? 1 : 0;
    std::memcpy(b->rcvBuffer + 4 + SlotSize * next, slot, SlotSize);
    std::memcpy(b->rcvBuffer, &next, 2);
    b->header.changed = 1; // the runtime stores the parameters
}

void clearStored(Prog2Instance *b)
{
    if (nvOn()) {
        // A zeroed slot carries a save time of 0, which restore rejects as too old once the clock
        // is set.
        const unsigned char empty[SlotSize] = {};
        writeRecord(b, empty);
        return;
    }
    static const char zero[BlockStringSize] = {};
    if (std::memcmp(b->rcvBuffer, zero, BlockStringSize) != 0) {
        std::memset(b->rcvBuffer, 0, BlockStringSize);
        b->header.changed = 1;
    }
}

// The stored slot, when there is one of this instance.
bool readStored(Prog2Instance *b, unsigned char *slot)
{
    if (nvOn()) {
        const BlockServices &sv = services(blockSystemArea);
        unsigned char record[RecoveryRecordSize];
        if (b->nvOffset < 0 || !sv.nvRead || sv.nvRead(RecoveryRecordSize, b->nvOffset, record) != 0)
            return false;
        std::int16_t number, type;
        std::memcpy(&number, record + 4, 2);
        std::memcpy(&type, record + 6, 2);
        if (number != std::int16_t(b->header.number) || type != std::int16_t(b->header.typeId))
            return false;
        std::memcpy(slot, record + 8, SlotSize);
        return true;
    }
    std::int16_t last;
    std::memcpy(&last, b->rcvBuffer, 2);
    // Any other index would point outside the two slots.
    if (last != 0 && last != 1)
        return false;
    std::memcpy(slot, b->rcvBuffer + 4 + SlotSize * last, SlotSize);
    return true;
}

// A slot restores only with a known state, finite values and a save time
// 0..600 s before now (a record from the future is not trusted either).
bool restore(Prog2Instance *b, const unsigned char *slot)
{
    // The fields go to locals first, so a refused slot leaves the instance as init set it.
    std::int32_t state, saved;
    std::int16_t active, index;
    float remaining, setpoint;
    double gradient;
    std::memcpy(&state, slot + 0, 4);
    std::memcpy(&active, slot + 4, 2);
    std::memcpy(&index, slot + 6, 2);
    std::memcpy(&remaining, slot + 8, 4);
    std::memcpy(&setpoint, slot + 12, 4);
    std::memcpy(&gradient, slot + 16, 8);
    std::memcpy(&saved, slot + 24, 4);
    const long long age = (long long)std::time(nullptr) - saved;
    if (state < 0 || state > std::int32_t(Ended) || !std::isfinite(remaining) || !std::isfinite(setpoint)
        || !std::isfinite(gradient) || age < 0 || age > RestoreWindowSeconds)
        return false;
    ProgrammerCore &s = b->s;
    s.state = std::uint32_t(state);
    s.activeProgram = s.requestedProgram = active;
    // The index cannot be checked yet because no program is known; rebuildTimes does that.
    s.recordIndex = index;
    s.segmentRemaining = remaining;
    s.setpoint = setpoint;
    s.gradient = gradient;
    // The program has one second to arrive. After that the normal cycle takes over, and a running
    // or stopped state without a program falls back to reset.
    b->restartCountdown = cyclesIn(1.0, s.cycleSeconds);
    return true;
}

std::int32_t saveInterval()
{
    // At a cycle time of 100 ms this is 20 cycles with NV memory and 3000 with the parameter
    // buffer.
    return blockFloatToInt<std::int32_t>((nvOn() ? NvSaveMs : BufferSaveMs) / double(blockSystemArea->cycleTime));
}

// The restored position in a program that arrived after the restart: times
// from the restored index and segment remaining, then a short search phase.
bool rebuildTimes(Prog2Instance *b, const ProgramView &p)
{
    ProgrammerCore &s = b->s;
    const int n = p.count();
    const int i = s.recordIndex;
    // A saved reset has no position to resume, and an index outside 1..n-1 does not fit this
    // program. On false the status request resets the block.
    if (s.state == Reset || n <= 2 || p.kind(2) == EndKind || i < 1 || i > n - 1)
        return false;
    const double r = s.segmentRemaining;
    s.programNet = s.programRemaining = s.segmentNet = 0;
    // With segments of 60, 120 and 30 s, index 2 and 45 s remaining: programNet = 60 + 75 = 135,
    // segmentNet = 75, programRemaining = 45 + 30 = 75.
    for (int k = 2; k <= n - 1 && p.kind(k) != EndKind; ++k) {
        const int j = k - 1;
        const double t = p.time(k);
        if (j < i) {
            s.programNet += t;
        } else if (j == i) {
            s.segmentRemaining = r;
            s.segmentNet = t - r;
            s.programNet += t - r;
            s.programRemaining += r;
        } else {
            s.programRemaining += t;
        }
    }
    s.tracks = p.tracks(i + 1);
    // With reset and start unwired, the cycle reads these registers: the 1 left by init would
    // reset the resumed program, and a 0 in start would stop it.
    b->v.resetRequest = 0;
    b->searchCountdown = cyclesIn(3.0, s.cycleSeconds);
    b->restartCountdown = 0;
    if (s.state == Running)
        b->v.start = 1;
    return true;
}

// Puts the setpoint on the current segment at the pv and moves the times by
// what that step stands for. True when done.
bool restartSearch(Prog2Instance *b, const ProgramView &p)
{
    ProgrammerCore &s = b->s;
    const int i = s.recordIndex;
    // Only recover = 1 moves to the pv; other nonzero values resume at the stored setpoint. A
    // gradient of 0 is a level segment, where no pv marks a point in time and the division below
    // would fail.
    if (b->recover != 1 || !connected(b->inPvValid) || s.state == Ended || s.gradient == 0 || !p.valid() || i < 1
        || i > p.count() - 1 || !(s.cycleSeconds > 0))
        return false;
    if (!inputBool(b->inPvValid))
        return false;
    const float pv = inputFloat(b->inPv);
    if (std::isnan(pv))
        return false;
    const double perSecond = s.gradient / s.cycleSeconds;
    const double target = p.setpoint(i + 1);
    // Target 80, 60 s and 1 per second give a start of 20. From a restored setpoint of 50 with pv
    // 44, moved is -6: net times drop by 6 s and remaining times grow by 6 s. A pv of 90 is held
    // to 80.
    const double first = target - perSecond * p.time(i + 1);
    const double lo = std::fmin(first, target), hi = std::fmax(first, target);
    const double at = std::fmin(std::fmax(double(pv), lo), hi);
    const double moved = (at - s.setpoint) / perSecond;
    if (std::isfinite(moved)) {
        s.programNet += moved;
        s.programRemaining -= moved;
        s.segmentNet += moved;
        s.segmentRemaining -= moved;
        s.setpoint = at;
    }
    return true;
}

// ---- shared by both programmers ----

template <typename B>
void programmerInit(B *b)
{
    ProgrammerCore &s = b->s;
    s.requestedProgram = s.activeProgram = 0;
    s.changeCount = 0;
    s.changeRequest = 0;
    b->v.progno = 0;
    s.program = 0;
    s.cycleSeconds = cycleSecondsNow();
    resetProgrammer(s, b->v, ProgramView());
}

template <typename B>
bool searchAllowed(const B *b)
{
    if (b->search != 1)
        return false;
    // An unwired validity input counts as valid.
    if constexpr (IsProg2<B>)
        return !connected(b->inPvValid) || inputBool(b->inPvValid);
    return true;
}

template <typename B>
void programmerCycle(B *b)
{
    ProgrammerCore &s = b->s;
    ProgrammerVariables &v = b->v;
    const ProgramView p(s.program);
    const float pv = inputFloat(b->inPv);
    if constexpr (IsProg2<B>) {
        if (b->restartCountdown > 0 || b->searchCountdown > 0) {
            // Setpoint and times stand still in this phase apart from one restart search. It ends
            // early when the search succeeds, otherwise with the countdown.
            if (b->searchCountdown > 0 && restartSearch(b, p))
                b->searchCountdown = 0;
            writeOutputs(b, p, pv);
            if (b->restartCountdown > 0)
                --b->restartCountdown;
            if (b->searchCountdown > 0)
                --b->searchCountdown;
            return;
        }
    }
    // Taken before the resets below, so that a reset in this cycle is seen as a transition and
    // saved.
    const std::uint32_t before = s.state;
    // A programmer never runs past its program: a state left without one
    // (a restored state whose program never came) goes back to reset.
    if ((s.state == Running || s.state == Stopped) && (s.recordIndex < 0 || s.recordIndex >= p.count()))
        resetProgrammer(s, v, p);

    s.requestedProgram = connected(b->inProgno) ? blockFloatToInt<std::int16_t>(inputFloat(b->inProgno)) : v.progno;
    const bool resetLevel = connected(b->inReset) ? inputBool(b->inReset) : v.resetRequest != 0;
    if (resetLevel && s.state != Reset)
        resetProgrammer(s, v, p);
    const bool startLevel = connected(b->inStart) ? inputBool(b->inStart) : v.start != 0;

    switch (s.state) {
    case Running: {
        // The band is checked around the setpoint this cycle would reach. Outside it, setpoint and
        // times hold; a NaN pv compares false and lets the program go on.
        const double deviation = pv - (s.setpoint + s.gradient);
        if (deviation > p.upperBand() || deviation < -p.lowerBand()) {
            s.bandFlag = 1;
            s.bandCountdown = cyclesIn(1.0, s.cycleSeconds);
        } else {
            s.bandFlag = 0;
            if (p.time(s.recordIndex + 1) != 0) {
                s.setpoint += s.gradient;
                s.programNet += s.cycleSeconds;
                s.programRemaining -= s.cycleSeconds;
                s.segmentNet += s.cycleSeconds;
                s.segmentRemaining -= s.cycleSeconds;
                // Half a cycle of tolerance ends the segment on the nearest cycle: 10 s at 0.3 s
                // per cycle ends after 33 cycles with 0.1 s left, since 0.1 < 0.15.
                if (s.segmentRemaining < s.cycleSeconds / 2)
                    nextSegment(s, p);
            } else {
                nextSegment(s, p);
            }
        }
        // Checked after the step, so an Ended set by nextSegment is not overwritten; the cycle in
        // which start drops still advances.
        if (s.state == Running && !startLevel)
            s.state = Stopped;
        break;
    }
    case Stopped:
        if (startLevel)
            s.state = Running;
        break;
    case Ended:
        break;
    default:
        if (!p.valid())
            break;
        // While reset is held, edits to the first record show up in setpoint and tracks.
        if (resetLevel) {
            const int k = s.recordIndex + 1 <= p.count() ? s.recordIndex + 1 : 1;
            s.setpoint = p.setpoint(k);
            s.tracks = p.tracks(k);
        } else {
            startProgram(s, p, searchAllowed(b), pv, startLevel);
        }
        break;
    }
    writeOutputs(b, p, pv);

    if constexpr (IsProg2<B>) {
        if (b->recover != 0) {
            const bool reset = before != Reset && s.state == Reset;
            const bool started = before == Reset && s.state != Reset;
            const bool ended = before != Ended && s.state == Ended;
            // State changes are saved at once, so a restart does not fall back to a position from
            // before them; otherwise the countdown paces the saves.
            if (--b->saveCountdown <= 0 || reset || started || ended) {
                save(b);
                b->saveCountdown = saveInterval();
            }
        }
    }
}

template <typename B>
void programmerRequest(B *b, BlockRequest *r)
{
    ProgrammerCore &s = b->s;
    switch (r->kind) {
    case BlockRequestRegister: {
        int pos = 0;
        msgPutShort(r->data, pos, ProgrammerService);
        r->length = pos;
        break;
    }
    case BlockRequestStatus: {
        int pos = 0; // the runtime's items start at 0 whatever the length word says
        const BlockHandle handle = BlockHandle(msgGetLong(r->data, pos));
        const std::int16_t changeCount = std::int16_t(msgGetShort(r->data, pos));
        const ProgramView p(handle);
        const BlockHandle program = p.valid() ? handle : 0; // a handle that shows no program is none
        // The same handle again leaves the position untouched. A new one resumes the restored
        // position only while restartCountdown runs; otherwise the program starts from reset.
        if (program != s.program) {
            s.program = program;
            s.activeProgram = program ? s.requestedProgram : 0;
            b->v.progno = s.activeProgram;
            bool restored = false;
            if constexpr (IsProg2<B>)
                restored = b->restartCountdown > 0 && program && rebuildTimes(b, p);
            if (!restored) {
                resetProgrammer(s, b->v, p);
                if constexpr (IsProg2<B>) {
                    // Ends the wait for a program, so the next cycle runs normally; the save then
                    // replaces the stored position that was not resumed.
                    b->restartCountdown = 0;
                    if (b->recover != 0)
                        save(b);
                }
            }
        }
        if (!program && s.changeRequest)
            b->v.progno = s.activeProgram; // an unknown selection reverts
        s.changeRequest = 0;
        if (changeCount != s.changeCount && (s.state == Running || s.state == Stopped) && s.recordIndex >= 0
            && s.recordIndex < p.count())
            recount(s, p);
        s.changeCount = changeCount;
        break;
    }
    case BlockRequestData: {
        int pos = 0;
        int program = s.activeProgram;
        // Outside reset the active program is asked for again, so a new selection waits until the
        // next reset. If the answer shows no program, changeRequest lets the status request take
        // the selection back.
        if (s.state == Reset) {
            program = s.requestedProgram;
            if (s.requestedProgram != s.activeProgram)
                s.changeRequest = 1;
        }
        const ProgrammerOutputs &o = b->o;
        msgPutShort(r->data, pos, program);
        for (float f : {o.segno, o.tpnet, o.tsnet, o.tprest, o.tsrest, o.sp, o.status})
            msgPutFloat(r->data, pos, f);
        msgPutShort(r->data, pos, 0);
        r->length = pos;
        break;
    }
    default:
        break;
    }
}

} // namespace

void prog1Init(void *instance)
{
    Prog1Instance *b = static_cast<Prog1Instance *>(instance);
    programmerInit(b);
    writeOutputs(b, ProgramView(), inputFloat(b->inPv));
}

void prog1Cycle(void *instance) { programmerCycle(static_cast<Prog1Instance *>(instance)); }

void prog1Request(void *instance, BlockRequest *request)
{
    programmerRequest(static_cast<Prog1Instance *>(instance), request);
}

void prog2Init(void *instance)
{
    Prog2Instance *b = static_cast<Prog2Instance *>(instance);
    programmerInit(b);
    b->restartCountdown = 0;
    b->searchCountdown = 0;
    b->nvOffset = -1;
    b->saveCountdown = saveInterval();
    std::memset(b->nvRecord, 0, sizeof b->nvRecord);
    // A fresh download still holds the default text: nothing to restore.
    const bool downloaded = std::memcmp(b->rcvBuffer + 1, "ownLoad", 8) == 0;
    if (downloaded) {
        std::memset(b->rcvBuffer, 0, BlockStringSize);
        if (nvOn())
            b->header.changed = 1;
    }
    // The offset has to be known before the stored record is read or cleared below. A failed
    // allocation leaves it at -1, and NV reads and writes are then skipped.
    if (nvOn()) {
        const BlockServices &sv = services(blockSystemArea);
        int offset = -1;
        if (sv.nvAlloc && sv.nvAlloc(RecoveryRecordSize, &offset) == 0)
            b->nvOffset = offset;
    }
    unsigned char slot[SlotSize];
    // Each condition guards the next: slot is filled only when readStored succeeds. If one fails,
    // the store is emptied so that a later start does not meet old data.
    if (!(!downloaded && b->recover != 0 && readStored(b, slot) && restore(b, slot)))
        clearStored(b);
    // With progno unwired the cycle reads v.progno as the selection, so it has to name the
    // restored program.
    b->v.progno = b->s.activeProgram;
    writeOutputs(b, ProgramView(), inputFloat(b->inPv));
}

void prog2Cycle(void *instance) { programmerCycle(static_cast<Prog2Instance *>(instance)); }

void prog2Request(void *instance, BlockRequest *request)
{
    programmerRequest(static_cast<Prog2Instance *>(instance), request);
}

void prog2RecoverChanged(void *instance, const void *oldValue)
{
    Prog2Instance *b = static_cast<Prog2Instance *>(instance);
    std::int16_t previous;
    std::memcpy(&previous, oldValue, 2);
    // Acts only when recovery goes from off to on. No saves were made while it was off, so old
    // slots are dropped and the present position is stored at once.
    if (previous != 0 || b->recover == 0)
        return;
    clearStored(b);
    save(b);
}

void hiddenAlways(void *, char *hidden) { *hidden = 1; }

} // namespace prog
