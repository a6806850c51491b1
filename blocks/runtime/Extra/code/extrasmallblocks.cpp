// The small blocks: constants, status clock, access level, language, page
// number, block-parameter access and the system block.

#include "blockconvert.h"
#include "blockmessage.h"
#include "blocksextra.h"
#include "extrafunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace extra {

namespace {

constexpr int SystemModule = 32292;
constexpr int ClassSystemBlock = 9;
constexpr int RestartNone = 1;
constexpr float StoreTolerance = 0.00001f;
constexpr int DefaultCycleTime = 100;

template <typename T>
T *as(void *p)
{
    return static_cast<T *>(p);
}

// Nearest integer as the device takes it: add 0.5 and truncate.
int nearest(float v) { return blockFloatToInt<int>(v + 0.5f); }

} // namespace

LocalTimeFunction localTime = pcLocalTime;

std::tm pcLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

void noFunction(void *) {}
void noRequest(void *, BlockRequest *) {}
void noChange(void *, const void *) {}

// ---- CONST, ACONST, DCONST ----

void constCycle(void *p)
{
    ConstInstance *b = as<ConstInstance>(p);
    std::memcpy(b->out, b->y, sizeof b->out);
    b->falseOut = 0;
    b->trueOut = 1;
}

void aconstCycle(void *p)
{
    AconstInstance *b = as<AconstInstance>(p);
    b->out = b->y1;
}

void dconstCycle(void *p)
{
    DconstInstance *b = as<DconstInstance>(p);
    b->out = b->z1 == 1 ? 1 : 0;
}

// ---- STATUS ----

void statusInit(void *p)
{
    StatusInstance *b = as<StatusInstance>(p);
    b->lastLed[0] = b->lastLed[1] = 255;
}

void statusCycle(void *p)
{
    StatusInstance *b = as<StatusInstance>(p);
    const std::tm t = localTime();
    b->year = float(t.tm_year + 1900);
    b->month = float(t.tm_mon + 1);
    b->day = float(t.tm_mday);
    b->hour = float(t.tm_hour);
    b->minute = float(t.tm_min);
    b->second = float(t.tm_sec);
}

// ---- PASSH ----

void passhInit(void *p)
{
    PasshInstance *b = as<PasshInstance>(p);
    blockSystemArea->exchange376 = 0;
    b->levelOut = 0.0f;
    b->lastWord = -1;
}

void passhCycle(void *p)
{
    PasshInstance *b = as<PasshInstance>(p);
    int level = 0;
    if (connected(b->level)) {
        const float v = inputFloat(b->level);
        if (v > 0.0f) {
            level = nearest(v);
            if (level > 7)
                level = 7;
        }
    }
    // The requested word: the level, bit 15 set to force the active level.
    const std::int16_t word = std::int16_t(unsigned(level) | (b->inpMode == 1 ? 0x8000u : 0u));
    blockSystemArea->exchange376 = word;
    if (word != b->lastWord) {
        // Only a change of the request sets the active level, so a level
        // that a login raised afterwards stays.
        blockSystemArea->exchange378 = std::uint16_t(level);
        b->lastWord = word;
    }
    b->levelOut = float(blockSystemArea->exchange378);
}

// ---- LANG ----

void langInit(void *p)
{
    LangInstance *b = as<LangInstance>(p);
    b->out = 0.0f;
    b->last = 0;
}

void langCycle(void *p)
{
    LangInstance *b = as<LangInstance>(p);
    const std::int16_t requested = blockFloatToInt<std::int16_t>(inputFloat(b->dl) + 0.5f);
    if (requested != b->last) {
        blockSystemArea->exchange380 = std::uint16_t(requested);
        b->last = requested;
    }
    b->out = float(blockSystemArea->exchange382);
}

// ---- CALLPG ----

void callpgCycle(void *p) { as<CallpgInstance>(p)->pageNo = float(blockSystemArea->exchange388); }

// ---- BLPARA ----

namespace {

// A cycle time of 0 or below (a damaged system area) counts as the default,
// so the hold never divides by it.
std::int32_t delayCycles(float delay)
{
    int cycle = blockSystemArea->cycleTime;
    if (cycle <= 0)
        cycle = DefaultCycleTime;
    return blockFloatToInt<std::int32_t>(delay * 1000.0f / float(cycle));
}

} // namespace

void blparaInit(void *p)
{
    BlparaInstance *b = as<BlparaInstance>(p);
    b->delayCycles = delayCycles(b->delay);
    b->storeOpen = connected(b->store) ? 0 : 1;
    b->firstRead = 1;
    b->lastStore = 0;
    b->hold = 0;
    b->valid = 0;
    b->y1 = 0.0f;
}

void blparaBlockChanged(void *p, const void *old)
{
    BlparaInstance *b = as<BlparaInstance>(p);
    std::int16_t before;
    std::memcpy(&before, old, sizeof before);
    if (b->blockNo != before)
        b->paraId = 0;
}

void blparaDelayChanged(void *p, const void *old)
{
    BlparaInstance *b = as<BlparaInstance>(p);
    float before;
    std::memcpy(&before, old, sizeof before);
    if (b->delay != before)
        b->delayCycles = delayCycles(b->delay);
}

void blparaCycle(void *p)
{
    BlparaInstance *b = as<BlparaInstance>(p);
    if (b->blockNo <= 0) {
        b->valid = 0;
        return;
    }
    int valueClass = BlockClassParameter;
    int id = b->paraId;
    if (id >= 1000 && id < 2000) {
        valueClass = BlockClassVariable;
        id -= 1000;
    } else if (id < 0 || id >= 1000) {
        b->valid = 0;
        return;
    }
    const BlockServices &s = services(blockSystemArea);
    float value = 0.0f;
    if (s.getValue(b->blockNo, valueClass, id, &value) != 0) {
        b->valid = 0;
        return;
    }
    if (b->firstRead) {
        b->lastValue = value;
        b->y1 = value;
        b->valid = 1;
        b->hold = b->delayCycles;
        b->firstRead = 0;
    }
    if (b->hold > 0) {
        --b->hold;
        return;
    }
    const std::uint8_t store = inputBool(b->store) ? 1 : 0;
    if (value != b->lastValue) {
        // Changed elsewhere: follow it, then hold.
        b->lastValue = value;
        b->hold = b->delayCycles;
    } else if (connected(b->x1)) {
        const float x = inputFloat(b->x1);
        // A non-finite input is never stored into another block's parameter.
        const bool differs = std::isfinite(x) && std::fabs(x - value) > StoreTolerance;
        if (differs && (b->storeOpen || (store && !b->lastStore))) {
            if (s.setValue(b->blockNo, valueClass, id, x) != 0) {
                b->valid = 0;
            } else {
                b->lastValue = x;
                b->valid = 1;
            }
            b->hold = b->delayCycles;
        }
    }
    b->y1 = b->lastValue;
    b->lastStore = store;
}

// ---- SYSTEM ----

void systemInit(void *p)
{
    SystemInstance *b = as<SystemInstance>(p);
    b->firstCycle = 1;
    b->restart = RestartNone;
}

void systemCycle(void *p)
{
    SystemInstance *b = as<SystemInstance>(p);
    b->firstCycle = 0;
    const std::tm t = localTime();
    // Refreshed without the changed flag: a flag every cycle would store the
    // parameters every cycle.
    std::snprintf(b->date, sizeof b->date, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    std::snprintf(b->time, sizeof b->time, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

void systemRequest(void *p, BlockRequest *request)
{
    SystemInstance *b = as<SystemInstance>(p);
    switch (request->kind) {
    case BlockRequestRegister:
        msgPutShort(request->data, request->length, ClassSystemBlock);
        break;
    case BlockRequestDescribe:
        reqModule3(request, SystemModule, 0, 0, 0, "");
        break;
    case BlockRequestData:
        if (msgPutShort(request->data, request->length, b->restart) < 0)
            break;
        // A restart is asked for once; the reset is a change of our own
        // parameter, so the runtime stores it.
        if (b->restart != RestartNone) {
            b->restart = RestartNone;
            b->header.changed = 1;
        }
        break;
    default:
        break;
    }
}

// ---- limit, on-change and visibility functions ----

// LOGFILE's and LOGFILE2's Sample: from the runtime's lowest interval up.
void sampleLimits(void *, float *min, float *max)
{
    *min = blockSystemArea->recorderLowerLimit;
    *max = 999999.0f;
}

void systemHideAlways(void *, char *hidden) { *hidden = 1; }
void systemHideAddress0(void *p, char *hidden) { *hidden = as<SystemInstance>(p)->mode0 == 0; }
void systemHideAddress1(void *p, char *hidden) { *hidden = as<SystemInstance>(p)->mode1 == 0; }

} // namespace extra
