/*
 * Mirrors one record of a program on the block's outputs and writes connected inputs back into it.
 * A status request supplies the program handle; the data request then runs the whole exchange and
 * reports whether the record was written. The outputs double as the memory of the last request: a
 * record that no longer matches them counts as changed elsewhere, which blocks the matching input
 * for a while. The outputs are therefore refreshed last, after the inputs were compared and
 * written.
 */
#include "programdatablock.h"
#include "blocksprog.h"
#include "blockconvert.h"
#include "blockmessage.h"
#include "programview.h"

#include <cmath>

namespace prog {
namespace {

constexpr std::int16_t StartDelayRequests = 20;
constexpr int SetpointSlot = 0;
constexpr int TimeSlot = 1;
constexpr int FirstTrackSlot = 2;

// Bit for bit: a NaN that stands in the record is the same NaN, not a change
// on every request (which would save the program file every cycle).
bool differs(float a, float b) { return std::memcmp(&a, &b, 4) != 0; }

std::int16_t oneSecondOfRequests()
{
    return blockFloatToInt<std::int16_t>(1000.0 / double(blockSystemArea->cycleTime));
}

// Applies the connected inputs that nobody else overrode; true when written.
bool writeInputs(Prog1DataInstance *b, const ProgramView &p, int k)
{
    // Ten requests at a cycle time of 100 ms. The request that sets a count is already blocked by
    // it, since exchange lowers the counts only after this function.
    const std::int16_t block = oneSecondOfRequests();
    // Selecting another segm looks the same as a foreign change: a field that differs from the old
    // record's value blocks its input first.
    if (differs(p.setpoint(k), b->setpoint))
        b->blocked[SetpointSlot] = block;
    if (differs(float(p.time(k)), b->time))
        b->blocked[TimeSlot] = block;
    const std::uint16_t tracks = p.tracks(k);
    for (int t = 0; t < 6; ++t)
        if (((tracks >> t) & 1) != b->track[t])
            b->blocked[FirstTrackSlot + t] = block;

    bool written = false;
    if (connected(b->inSetpoint) && b->blocked[SetpointSlot] == 0) {
        const float x = inputFloat(b->inSetpoint);
        if (differs(x, b->setpoint)) {
            p.setSetpoint(k, x);
            written = true;
        }
    }
    if (connected(b->inTime) && b->blocked[TimeSlot] == 0) {
        // Record times are whole seconds: an input of 2.5 becomes 3, and comparing the rounded
        // value keeps it from being written again on every request.
        const std::int32_t seconds = blockFloatToInt<std::int32_t>(std::round(inputFloat(b->inTime)));
        if (differs(float(seconds), b->time)) {
            p.setTime(k, seconds);
            written = true;
        }
    }
    std::uint16_t bits = p.tracks(k);
    for (int t = 0; t < 6; ++t) {
        if (!connected(b->inTrack[t]) || b->blocked[FirstTrackSlot + t] != 0)
            continue;
        const bool on = inputBool(b->inTrack[t]);
        if (on != (b->track[t] != 0)) {
            bits = on ? std::uint16_t(bits | (1u << t)) : std::uint16_t(bits & ~(1u << t));
            written = true;
        }
    }
    if (bits != p.tracks(k))
        p.setTracks(k, bits);
    return written;
}

void exchange(Prog1DataInstance *b)
{
    const ProgramView p(b->program);
    const bool inRange = p.valid() && b->segm >= 0 && b->segm < p.count();
    const int k = b->segm + 1;
    b->saveFlag = 0;
    // No input reaches the record during the first 20 requests; the outputs still follow it, so
    // the first comparison finds them current.
    if (b->startDelay > 0)
        --b->startDelay;
    else if (inRange && writeInputs(b, p, k))
        b->saveFlag = 1;
    for (std::int16_t &c : b->blocked)
        if (c > 0)
            --c;
    const std::uint16_t tracks = inRange ? p.tracks(k) : 0;
    for (int t = 0; t < 6; ++t)
        b->track[t] = (tracks >> t) & 1;
    b->setpoint = inRange ? p.setpoint(k) : 0.0f;
    b->time = inRange ? float(p.time(k)) : 0.0f;
}

} // namespace

void prog1DataInit(void *instance)
{
    Prog1DataInstance *b = static_cast<Prog1DataInstance *>(instance);
    std::memset(b->track, 0, sizeof b->track);
    b->setpoint = 0;
    b->time = 0;
    b->program = 0;
    b->saveFlag = 0;
    std::memset(b->blocked, 0, sizeof b->blocked);
    b->startDelay = StartDelayRequests;
}

void prog1DataCycle(void *) {}

void prog1DataRequest(void *instance, BlockRequest *r)
{
    Prog1DataInstance *b = static_cast<Prog1DataInstance *>(instance);
    int pos = 0;
    switch (r->kind) {
    case BlockRequestRegister:
        msgPutShort(r->data, pos, ProgramDataService);
        r->length = pos;
        break;
    case BlockRequestStatus: {
        const BlockHandle handle = BlockHandle(msgGetLong(r->data, pos));
        // A handle that shows no program is stored as 0, and exchange then sets the outputs to
        // zero.
        b->program = ProgramView(handle).valid() ? handle : 0;
        break;
    }
    case BlockRequestData:
        exchange(b);
        msgPutShort(r->data, pos, b->progr);
        msgPutShort(r->data, pos, b->saveFlag);
        r->length = pos;
        break;
    default:
        break;
    }
}

} // namespace prog
