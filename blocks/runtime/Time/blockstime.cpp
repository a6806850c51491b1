// LEAD (50), INTE (51), LAG1 (52), DELA1 (53), DELA2 (54), FILT (55) count
// time in cycles of the system area's cycle time; TIMER (67) and TIME2 (70)
// switch by the PC's clock and time zone.

#include "blockstime.h"

#include <cmath>
#include <ctime>

namespace {

// The flag words below are put together by OR from a class, a value type and options.
// FloatParameter already includes one decimal, so descriptors only add their function flags.
constexpr std::uint16_t Decimal1 = 1 << BlockFlagDecimalsShift;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat | Decimal1;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t OnChange = BlockFlagOnChange;
constexpr std::uint16_t LimitFunction = BlockFlagLimitFunction;
constexpr std::uint16_t Visibility = BlockFlagVisibility;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t ByteInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ByteOutput = BlockClassOutput | BlockTypeByte;

// A boolean input counts as set only when its byte is exactly 1.
inline bool isSet(BlockHandle h) { return blockArena[h] == 1; }
inline std::int32_t inputByte(BlockHandle h) { return blockArena[h]; }

// The division turns milliseconds into seconds: a cycle time of 100 gives 0.1. The init functions
// store the result, so a changed cycle time reaches a block only when it is initialised again.
double cycleSeconds() { return blockSystemArea->cycleTime / 1000.0; }

// Ring indexes from parameters: a value that skipped the runtime's limit
// check (a restored retain file) must still land inside the ring.
inline std::int32_t ringIndex(long long i)
{
    // In C++ the remainder takes the sign of the dividend, so negative values need the ring length
    // added: with 256 places, -3 becomes 253.
    const long long r = i % DeadTimeRing;
    return std::int32_t(r < 0 ? r + DeadTimeRing : r);
}

// Truncation toward zero of a double that may be NaN or out of range.
inline long long truncated(double v)
{
    if (std::isnan(v))
        return 0;
    // Converting a double outside the range of long long is undefined behaviour. The bounds lie
    // just inside that range of about 9.22e18, and infinities end up here as well.
    if (v >= 9.0e18)
        return 9000000000000000000LL;
    if (v <= -9.0e18)
        return -9000000000000000000LL;
    return static_cast<long long>(v);
}

void noRequest(void *, BlockRequest *) {}

// ---- LEAD ----

enum : std::int16_t { DiffAll = 0, DiffPositive = 1, DiffNegative = 2 };

// Leaves k to the first cycle by setting recalculate. As previous starts at 0, the first cycle
// without reset treats its whole input as a step from 0.
void leadInit(void *p)
{
    LeadInstance *b = static_cast<LeadInstance *>(p);
    b->recalculate = 1;
    b->dt = cycleSeconds();
    b->state = 0;
    b->previous = 0;
    b->y1 = b->y0;
}

void leadCycle(void *p)
{
    LeadInstance *b = static_cast<LeadInstance *>(p);
    if (b->recalculate) {
        b->recalculate = 0;
        // The decay factor per cycle: t = 1 s and dt = 0.1 s give 1 / 1.1 = 0.909. With t = 0 it
        // is 0 and the state vanishes at once.
        b->k = b->t / (b->t + b->dt);
    }
    const float x = inputFloat(b->x1);
    if (isSet(b->reset)) {
        b->state = 0;
        // Following the input during reset keeps a jump from appearing at the output when the
        // reset is released.
        b->previous = x;
        b->y1 = b->y0;
        return;
    }
    // The gain applies to this cycle's change of input. In a one-sided mode a change in the other
    // direction gets gain 0, as does an unlisted mode, and the state then only decays.
    float g = 0;
    switch (b->mode) {
    case DiffAll: g = b->a; break;
    case DiffPositive: g = x > b->previous ? b->a : 0.0f; break;
    case DiffNegative: g = x < b->previous ? b->a : 0.0f; break;
    default: break;
    }
    // With a = 1 and k = 0.909, an input step from 0 to 10 gives 9.09 in this cycle and 8.26 in
    // the next, falling back to y0 from there.
    b->state = (double(g) * (double(x) - double(b->previous)) + b->state) * b->k;
    b->previous = x;
    b->y1 = float(b->y0 + b->state);
}

// ---- INTE ----

void inteInit(void *p)
{
    // The integral starts at the lower limit, but with both latches cleared, so atMin stays 0
    // until a result really falls below min.
    InteInstance *b = static_cast<InteInstance *>(p);
    b->upperLatch = 0;
    b->lowerLatch = 0;
    b->atMax = 0;
    b->atMin = 0;
    b->recalculate = 1;
    b->dt = cycleSeconds();
    b->integral = b->min;
    b->y1 = b->min;
}

// Picks a candidate value v by priority (reset, preset, stop, integration), then passes it through
// the same limits whatever its source. A preset above max is therefore cut to max and sets the
// latch.
void inteCycle(void *p)
{
    InteInstance *b = static_cast<InteInstance *>(p);
    if (b->recalculate) {
        b->recalculate = 0;
        // The share of the input added per cycle: dt = 0.1 s and t = 60 s give 0.00167, so a
        // constant input sum of 1 raises the integral by 1 in 60 s.
        b->factor = b->dt / b->t;
        // One percent of the span, used as hysteresis for the two limit flags.
        b->band = (b->max - b->min) * 0.01f;
    }
    double v;
    if (isSet(b->reset)) {
        v = b->min;
        b->integral = v;
        b->upperLatch = 0;
        b->lowerLatch = 0;
    } else if (isSet(b->preset)) {
        // Mode 1 takes the preset from the input pin, any other mode from the parameter y0.
        v = b->mode == 1 ? inputFloat(b->presetValue) : b->y0;
        b->integral = v;
    } else if (inputBool(b->stop)) {
        v = b->integral;
    } else {
        v = (double(inputFloat(b->x1)) + b->x0) * b->factor + b->integral;
        b->integral = v;
    }
    if (v > b->max) {
        // The stored integral is cut as well as the output. Without this it would run on past the
        // limit and need the same time to come back once the input changes sign.
        b->integral = b->max;
        b->upperLatch = 1;
        b->lowerLatch = 0;
        b->atMax = 1;
        b->atMin = 0;
        b->y1 = b->max;
        return;
    }
    if (v < b->min) {
        b->integral = b->min;
        b->upperLatch = 0;
        b->lowerLatch = 1;
        b->atMax = 0;
        b->atMin = 1;
        b->y1 = b->min;
        return;
    }
    // A flag set at a limit holds until the value has moved away by more than the band: with
    // limits 0 and 100, atMax clears only below 99. Small movements near the limit thus do not
    // make it flicker. At most one latch is set, because setting either clears the other.
    if (b->upperLatch == 1 && v < double(b->max - b->band)) {
        b->upperLatch = 0;
        b->atMax = 0;
        b->atMin = std::uint8_t(b->lowerLatch);
    } else {
        b->atMax = std::uint8_t(b->upperLatch);
        if (b->lowerLatch == 1 && v > double(b->min + b->band)) {
            b->lowerLatch = 0;
            b->atMin = 0;
        } else {
            b->atMin = std::uint8_t(b->lowerLatch);
        }
    }
    b->y1 = float(v);
}

// ---- LAG1 and FILT ----

void lagInit(LagState &s, float &y1)
{
    // Shared by LAG1 and FILT. The factors wait for the first cycle, where lagFactors sees the
    // flag and reads the block's time constant.
    s.recalculate = 1;
    s.dt = cycleSeconds();
    s.state = 0;
    y1 = 0;
}

// Works out the two weights of the first-order lag, which add up to 1 so that a constant input is
// reached exactly in the long run. t = 1 s and dt = 0.1 s give a = 0.909 and b = 0.091; t = 0
// gives 0 and 1, which passes the input straight through.
void lagFactors(LagState &s, float t)
{
    if (!s.recalculate)
        return;
    s.recalculate = 0;
    s.a = t / (t + s.dt);
    s.b = s.dt / (t + s.dt);
}

void lag1Init(void *p)
{
    Lag1Instance *b = static_cast<Lag1Instance *>(p);
    lagInit(b->lag, b->y1);
}

void lag1Cycle(void *p)
{
    Lag1Instance *b = static_cast<Lag1Instance *>(p);
    lagFactors(b->lag, b->t);
    const float x = inputFloat(b->x1);
    // Reset loads the input into the state, so the output follows without lag and smoothing
    // continues from there on release.
    if (isSet(b->reset))
        b->lag.state = x;
    else
        b->lag.state = b->lag.a * b->lag.state + b->lag.b * x;
    b->y1 = float(b->lag.state);
}

void filtInit(void *p)
{
    FiltInstance *b = static_cast<FiltInstance *>(p);
    lagInit(b->lag, b->y1);
}

// A LAG1 that gives way to large jumps. With diff = 1, state 5 and b = 0.091, an input of 5.5 is
// smoothed to 5.045, while 6.5 exceeds the difference and is taken over at once.
void filtCycle(void *p)
{
    FiltInstance *b = static_cast<FiltInstance *>(p);
    lagFactors(b->lag, b->t);
    const float x = inputFloat(b->x1);
    if (std::fabs(x - float(b->lag.state)) > b->diff || isSet(b->reset))
        b->lag.state = x;
    else
        b->lag.state = b->lag.a * b->lag.state + b->lag.b * x;
    b->y1 = float(b->lag.state);
}

// ---- DELA1 and DELA2 ----

void fillRing(float *ring, float value)
{
    // Overwrites the whole history, so that after a reset or preset no older sample can reach the
    // output, whatever the delay.
    for (int i = 0; i < DeadTimeRing; ++i)
        ring[i] = value;
}

void dela1Init(void *p)
{
    Dela1Instance *b = static_cast<Dela1Instance *>(p);
    // Clears everything from recalculate to the end of the instance and leaves what lies before it
    // alone. This depends on the field order in Dela1Instance: working state must be declared from
    // recalculate onwards.
    std::memset(&b->recalculate, 0, sizeof(Dela1Instance) - offsetof(Dela1Instance, recalculate));
    b->recalculate = 1;
    b->y1 = 0;
}

// Delays by a number of steps with a write and a read index that move together through the ring.
// While reset or preset is held the ring stands still; it is refilled in the first cycle after
// release.
void dela1Cycle(void *p)
{
    Dela1Instance *b = static_cast<Dela1Instance *>(p);
    if (b->recalculate) {
        // Only the read index is placed anew, so a changed delay picks another point of the
        // existing history: with write at 2, a delay of 5 and 256 places, read becomes 253.
        b->read = ringIndex(ringIndex(b->write) - (long long)b->delay);
        b->recalculate = 0;
    }
    const std::int32_t reset = inputByte(b->reset);
    const std::int32_t preset = inputByte(b->preset);
    const std::int32_t clock = inputByte(b->clock);
    if (reset == 1) {
        b->y1 = 0;
    } else if (preset == 1) {
        b->y1 = inputFloat(b->presetValue);
    } else {
        if (b->previousReset == 1)
            fillRing(b->ring, 0.0f);
        else if (b->previousPreset == 1)
            fillRing(b->ring, inputFloat(b->presetValue));
        // Without a connected clock pin each cycle is a step; with one, only a change from 0 to 1
        // is.
        if (!connected(b->clock) || (b->previousClock == 0 && clock == 1)) {
            b->write = ringIndex(b->write);
            b->read = ringIndex(b->read);
            // Storing before reading makes a delay of 0 work: both indexes are then equal and the
            // new sample comes out in the same cycle.
            b->ring[b->write] = inputFloat(b->x1);
            b->write = (b->write + 1) % DeadTimeRing;
            b->y1 = b->ring[b->read];
            b->read = (b->read + 1) % DeadTimeRing;
        }
    }
    // Remembered in all branches, so a clock edge that arrives during reset or preset is used up
    // and does not cause a step after release.
    b->previousReset = reset;
    b->previousPreset = preset;
    b->previousClock = clock;
}

void dela2Init(void *p)
{
    Dela2Instance *b = static_cast<Dela2Instance *>(p);
    // As in DELA1, this clears the working state by position, so the order of the fields in
    // Dela2Instance matters.
    std::memset(&b->recalculate, 0, sizeof(Dela2Instance) - offsetof(Dela2Instance, recalculate));
    b->recalculate = 1;
    b->y1 = 0;
    b->dt = float(blockSystemArea->cycleTime) / 1000.0f;
}

// Delays by a time instead of a count. When the delay covers more cycles than the ring has places,
// each place holds the average of several cycles, and the output is interpolated between two
// places.
void dela2Cycle(void *p)
{
    Dela2Instance *b = static_cast<Dela2Instance *>(p);
    if (b->recalculate) {
        // In double with dt the single-precision cycle time: 204 s at 0.1 s
        // gives 2039 cycles, not 2040.
        const double cycles = double(b->td) / double(b->dt);
        const long long g = truncated(cycles);
        // The smallest c with g / c <= 255 keeps the span inside the ring.
        const long long c = g < DeadTimeRing ? 1 : g / DeadTimeRing + 1;
        // The number of cycles averaged per place. With 256 places, 2039 cycles give 2039 / 256 +
        // 1 = 8, and 2039 / 8 stays below 255. The cap keeps extreme results within 32 bits.
        b->decimation = std::int32_t(c > 0x7fffffff ? 0x7fffffff : c);
        b->write = ringIndex(b->write);
        // The difference may be negative, as for write 0 with a long delay, and ringIndex then
        // wraps it around to the end of the ring.
        b->read = ringIndex(truncated(double(b->write) - cycles / double(b->decimation)));
        b->next = (b->read + 1) % DeadTimeRing;
        b->sum = 0;
        b->count = 0;
        b->recalculate = 0;
    }
    const std::int32_t reset = inputByte(b->reset);
    const std::int32_t preset = inputByte(b->preset);
    if (reset == 1) {
        b->y1 = 0;
    } else if (preset == 1) {
        b->y1 = inputFloat(b->presetValue);
    } else {
        if (b->previousReset == 1)
            fillRing(b->ring, 0.0f);
        else if (b->previousPreset == 1)
            fillRing(b->ring, inputFloat(b->presetValue));
        const float c = float(b->decimation);
        b->sum += inputFloat(b->x1);
        ++b->count;
        // A place is complete after decimation cycles. Here write moves on before storing, so it
        // points to the newest average, whereas in DELA1 it points to the next free place.
        if (b->count >= b->decimation) {
            b->write = (b->write + 1) % DeadTimeRing;
            b->ring[b->write] = b->sum / c;
            // Keeps next exactly one place ahead of read, also when either of them passes the end
            // of the ring.
            if (b->read >= DeadTimeRing - 1) {
                b->read = 0;
                b->next = 1;
            } else {
                b->next = (b->read + 2) % DeadTimeRing;
                b->read = b->read + 1;
            }
            b->sum = 0;
            b->count = 0;
        }
        const float r = b->ring[b->read];
        if (b->decimation == 1)
            b->y1 = r;
        else
            b->y1 = r + float(b->count) * (b->ring[b->next] - r) / c;
    }
    b->previousReset = reset;
    b->previousPreset = preset;
}

// ---- TIMER and TIME2 ----

// Time stamps are stored in 32 bits and read as unsigned, so the blocks run
// until 2106; all arithmetic is 64-bit.
inline std::time_t stamp(std::uint32_t field) { return std::time_t(field); }

// Days, hours and minutes as seconds. Restored parameters skip the limit
// check, and 32767 days would overflow 32 bits: those saturate.
std::int32_t seconds(std::int16_t days, std::int16_t hours, std::int16_t minutes)
{
    // The sum is formed in 64 bits before the check: 1 day, 2 hours and 30 minutes give 95400,
    // while 32767 days give 2831068800 and are cut to 2147483647.
    const long long s = days * 86400LL + hours * 3600LL + minutes * 60LL;
    return std::int32_t(s > 0x7fffffffLL ? 0x7fffffffLL : s < -0x7fffffffLL ? -0x7fffffffLL : s);
}

enum : std::int16_t { Cyclic = 0, Once = 1 };
enum : std::int16_t { Daily = 0, MondayToFriday = 1, MondayToSaturday = 2, Weekly = 3 };
constexpr std::time_t Day = 86400;
constexpr std::time_t Week = 604800;

const int monthDays[13] = {31, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before each month in a year without a leap day, indexed by month - 1; localStamp adds the
// leap day itself.
const int daysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Month 0 (every month) has 31 days; February 28 when the two-digit year is
// not divisible by 4. A month from a restored parameter stays in the table.
int monthLength(int month, int year2)
{
    const int m = month < 0 ? 0 : month > 12 ? 12 : month;
    if (m == 2 && year2 % 4 != 0)
        return 28;
    return monthDays[m];
}

// Two-digit years up to 70 belong to 2000 and later, the rest to the century before: 70 is 2070,
// 71 is 1971.
int fullYear(int year2) { return year2 <= 70 ? 2000 + year2 : 1900 + year2; }

// The cycle pass's time stamp and its local weekday.
inline std::time_t cycleNow() { return std::time_t(cycleClock(blockSystemArea).now); }
inline int cycleWeekday() { return cycleClock(blockSystemArea).local.tm_wday; }

bool daylightSaving(std::time_t t)
{
    std::tm tm{};
    // A negative tm_isdst means that it is not known, which counts as no daylight saving time
    // here, as does a failed conversion.
    return localtime_r(&t, &tm) && tm.tm_isdst > 0;
}

int localWeekday(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return 0;
    return tm.tm_wday;
}

// The zone's offset at time stamp 0: its local time of day, a day less when
// the local date there is not 1 January (zones west of Greenwich).
std::time_t epochOffset()
{
    const std::time_t zero = 0;
    std::tm tm{};
    if (!localtime_r(&zero, &tm))
        return 0;
    // One hour east of Greenwich the local time is 01:00 on 1 January, giving 3600. Five hours
    // west it is 19:00 on 31 December, giving 68400 - 86400 = -18000.
    std::time_t offset = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    if (!(tm.tm_mon == 0 && tm.tm_mday == 1))
        offset -= Day;
    return offset;
}

// A local date and time as a time stamp: the epoch's offset, then one hour
// more while daylight saving time applies.
std::time_t localStamp(int year, int month, long long day, int hour, int minute)
{
    // Counts whole days since 1 January 1970. For 1 March 2024: 365 * 54 = 19710, 13 earlier leap
    // days, 59 days before March and this year's leap day make 19783. Month must be 1 to 12,
    // because it indexes daysBefore.
    long long days = 365LL * (year - 1970);
    for (int y = 1970; y < year; ++y)
        if (y % 4 == 0)
            ++days;
    days += daysBefore[month - 1];
    if (month > 2 && year % 4 == 0)
        ++days;
    days += day - 1;
    std::time_t t = std::time_t(days * Day + hour * 3600LL + minute * 60LL) - epochOffset();
    if (daylightSaving(t))
        t -= 3600;
    return t;
}

// Keeps the local time of day of a start moved across a daylight saving switch.
std::time_t keepLocalTime(std::time_t before, std::time_t after)
{
    // Adding whole days of 86400 s to a start at 08:00 in winter lands at 09:00 local time once
    // summer time applies; taking off an hour restores 08:00. The opposite switch needs an hour
    // added.
    const bool was = daylightSaving(before);
    const bool is = daylightSaving(after);
    if (was && !is)
        return after + 3600;
    if (!was && is)
        return after - 3600;
    return after;
}

// Moves a start forward to the first window that has not ended before now, then off the days that
// the mode leaves out. A period of 0 skips the stepping and with it a division by zero.
std::time_t advanceStart(const TimerInstance *b, std::time_t start, std::time_t now)
{
    const std::time_t duration = b->duration;
    const std::time_t period = b->period;
    if (start + duration < now && period > 0) {
        // Rounds up to whole periods: start 0, duration 3600, period 86400 and now 100000 give 2
        // steps. One step would end at 90000, which is already past.
        const std::time_t steps = (now - start - duration + period - 1) / period;
        start = keepLocalTime(start, start + steps * period);
    }
    // Only the working-day modes look at the start's weekday: its local
    // breakdown is the one conversion left in a cycle.
    std::time_t move = 0;
    if (b->func2 == MondayToFriday) {
        const int weekday = localWeekday(start);
        // Weekdays count from Sunday as 0, so Saturday moves two days and Sunday one, both to
        // Monday.
        move = weekday == 6 ? 2 * Day : weekday == 0 ? Day : 0;
    } else if (b->func2 == MondayToSaturday) {
        move = localWeekday(start) == 0 ? Day : 0;
    }
    if (move)
        start = keepLocalTime(start, start + move);
    return start;
}

// Finds the date that the start parameters mean next, where month 0 stands for every month and day
// 0 for every day. It first picks year, month and day, then carries overflows before making the
// time stamp.
std::time_t timerStart(const TimerInstance *b, std::time_t now)
{
    // Looking from one duration ago finds a window that is still open. In a zone at UTC, with
    // start 08:00, two hours' duration and now 09:00, the search begins at 07:00 and picks today's
    // 08:00.
    std::time_t shifted = now - std::time_t(b->duration);
    std::tm utc{};
    gmtime_r(&shifted, &utc);
    const int hour = utc.tm_hour;
    const int minute = utc.tm_min;
    const int day = utc.tm_mday;
    const int month = utc.tm_mon + 1;
    const int year = utc.tm_year % 100;
    // The comparison is strict, so a start in the very same minute has not passed yet.
    const bool passed = b->startHour < hour || (b->startHour == hour && b->startMinute < minute);
    const int sMonth = b->startMonth < 0 ? 0 : b->startMonth > 12 ? 12 : b->startMonth;
    const int sDay = b->startDay;

    int y = year;
    int m = month;
    long long d = day;
    // A fixed month other than the current one: an earlier month belongs to next year, and day 0
    // means its first day.
    if (sMonth != 0 && sMonth != month) {
        y = sMonth < month ? year + 1 : year;
        m = sMonth;
        d = sDay == 0 ? 1 : sDay;
    } else if (sDay == 0) {
        // May go one past the month's end, such as 32 on 31 March; the loop below turns that into
        // 1 April.
        d = passed ? day + 1 : day;
    } else if (sMonth != 0) { // this month
        if (sDay < day)
            y = year + 1, d = sDay;
        else if (sDay == day)
            y = passed ? year + 1 : year;
        else
            d = sDay;
    } else { // every month
        if (sDay < day)
            m = month + 1, d = sDay;
        else if (sDay == day)
            m = passed ? month + 1 : month;
        else
            d = sDay;
    }
    // Normalise: month 13, then days past the month's end.
    if (m > 12)
        m = 1, ++y;
    // A day that the month lacks moves into the following month: day 31 in April becomes 1 May,
    // and 29 February becomes 1 March in a year without that day.
    while (d > monthLength(m, y % 100)) {
        d -= monthLength(m, y % 100);
        if (++m > 12)
            m = 1, ++y;
    }
    return localStamp(fullYear(y % 100), m, d, b->startHour, b->startMinute);
}

// The state set here does not last: the first cycle sees recalculate and chooses state 0 or 1 from
// the computed start.
void timerInit(void *p)
{
    TimerInstance *b = static_cast<TimerInstance *>(p);
    b->running = 0;
    b->state = 2;
    b->z1 = 0;
    b->recalculate = 1;
}

// State 0 waits for the window, 1 is inside it and 2 has finished a single run. The cycle handles
// changed parameters, then the state, then the move to the next window, and derives z1 last.
void timerCycle(void *p)
{
    TimerInstance *b = static_cast<TimerInstance *>(p);
    const std::time_t now = cycleNow();
    b->weekday = float(cycleWeekday());
    const bool cyclic = b->func1 != Once;
    if (b->recalculate) {
        // The working-day modes also use a period of one day, since advanceStart skips their free
        // days.
        b->period = b->func1 == Once ? 0 : b->func2 == Weekly ? std::int32_t(Week) : std::int32_t(Day);
        b->duration = seconds(b->days, b->hours, b->minutes);
        std::time_t start = timerStart(b, now);
        if (cyclic)
            start = advanceStart(b, start, now);
        b->start = std::uint32_t(start);
        if (now < start) {
            b->state = 0;
            b->running = 0;
            b->z1 = 0;
        } else {
            // A start in the past is first taken as running. If the window is already over, the
            // switch below ends it in the same cycle, before z1 gets its final value.
            b->state = 1;
            b->running = 1;
            b->z1 = 1;
        }
        b->recalculate = 0;
    }
    std::time_t start = stamp(b->start);
    const std::time_t duration = b->duration;
    // The start belongs to the window and its end does not, so with a duration of 0 the output
    // never switches on.
    const bool inside = start <= now && now < start + duration;
    switch (b->state) {
    case 1:
        if (!inside) {
            b->running = 0;
            b->state = cyclic ? 0 : 2;
        }
        break;
    case 2:
        // Reached by a single run when the clock is set back to before the window's end: the block
        // waits again.
        if (now < start + duration)
            b->state = 0;
        break;
    case 0:
        if (inside) {
            b->running = 1;
            b->state = 1;
        }
        break;
    default: break;
    }
    // Follows clock changes in both directions. Large distances are covered in whole weeks, which
    // keep the weekday, and advanceStart does the rest. If the clock went back, the start goes
    // back beyond now first, because advanceStart only moves forward: a start 10 days ahead moves
    // back 14.
    if (cyclic) {
        if (start + duration < now)
            start += ((now - start) / Week) * Week;
        else if (now < start + duration - b->period)
            start -= ((start - now) / Week) * Week + Week;
        start = advanceStart(b, start, now);
        b->start = std::uint32_t(start);
    }
    // Disable only masks the output. The state runs on behind it, so releasing it in mid-window
    // shows the output as set at once.
    b->z1 = isSet(b->disable) ? 0 : std::uint8_t(b->running != 0);
}

void time2Init(void *p)
{
    Time2Instance *b = static_cast<Time2Instance *>(p);
    b->state = 0;
    b->recalculate = 1;
}

// State 0 clears the outputs, 1 waits for a rising start, 2 runs the delay and 3 the on time. At
// most one transition happens per cycle, so even a delay of 0 switches on one cycle after the
// start edge.
void time2Cycle(void *p)
{
    Time2Instance *b = static_cast<Time2Instance *>(p);
    const std::time_t now = cycleNow();
    b->weekday = float(cycleWeekday());
    // New times do not touch a deadline that is already set; they count from the next transition
    // that computes one.
    if (b->recalculate) {
        b->recalculate = 0;
        b->delay = seconds(b->delayDays, b->delayHours, b->delayMinutes);
        b->duration = seconds(b->days, b->hours, b->minutes);
    }
    const std::int32_t start = inputByte(b->start);
    if (isSet(b->reset)) {
        b->state = 0;
        b->previousStart = 0;
        b->running = 0;
        b->end = 1;
    } else {
        switch (b->state) {
        case 0:
            b->previousStart = 0;
            b->running = 0;
            b->end = 1;
            b->state = 1;
            break;
        case 1:
            if (b->previousStart == 0 && start == 1) {
                b->end = 0;
                b->deadline = std::uint32_t(now + b->delay);
                b->state = 2;
            }
            b->previousStart = start;
            break;
        case 2:
            if (now >= stamp(b->deadline)) {
                b->running = 1;
                // The on time counts from the moment of switching on. Started at 12:00 with a
                // delay of 10 and a duration of 5 minutes, the output is on from 12:10 to 12:15.
                b->deadline = std::uint32_t(now + b->duration);
                b->state = 3;
            }
            break;
        case 3:
            if (now >= stamp(b->deadline)) {
                b->running = 0;
                b->end = 1;
                b->state = 1;
                // A start input still at 1 is recorded as seen, so it has to return to 0 before it
                // can trigger another run.
                b->previousStart = start;
            }
            break;
        default:
            b->state = 0;
            break;
        }
    }
    b->z1 = isSet(b->disable) ? 0 : std::uint8_t(b->running != 0);
}

// ---- limit, on-change and visibility functions ----

void timerDayLimits(void *p, std::int16_t *min, std::int16_t *max)
{
    // The upper bound follows the month parameter: 30 for April, 29 for February and 31 for month
    // 0. Day 0 is allowed because timerStart reads it as every day.
    const TimerInstance *b = static_cast<const TimerInstance *>(p);
    *min = 0;
    *max = std::int16_t(b->startMonth == 2 ? 29 : monthLength(b->startMonth, 0));
}

// The current min is the lower bound for max, and inteMinLimits does the reverse, so checked
// writes cannot make the two limits cross.
void inteMaxLimits(void *p, float *min, float *max)
{
    *min = static_cast<const InteInstance *>(p)->min;
    *max = 999999.0f;
}

void inteMinLimits(void *p, float *min, float *max)
{
    *min = -29999.0f;
    *max = static_cast<const InteInstance *>(p)->max;
}

// Requests a recalculation only if the value really changed. The member is a template argument, so
// each use yields a plain function that fits the table below. memcpy reads the old value without
// assuming its alignment.
template <typename Instance, typename Value, Value Instance::*member>
void recalculateOnChange(void *p, const void *old)
{
    Instance *b = static_cast<Instance *>(p);
    Value before;
    std::memcpy(&before, old, sizeof before);
    if (!(b->*member == before))
        b->recalculate = 1;
}

// Written out because the flag lies in the nested lag member here, while the template sets one
// directly in the instance.
void lag1Changed(void *p, const void *old)
{
    Lag1Instance *b = static_cast<Lag1Instance *>(p);
    float before;
    std::memcpy(&before, old, sizeof before);
    if (!(b->t == before))
        b->lag.recalculate = 1;
}

void filtChanged(void *p, const void *old)
{
    FiltInstance *b = static_cast<FiltInstance *>(p);
    float before;
    std::memcpy(&before, old, sizeof before);
    if (!(b->t == before))
        b->lag.recalculate = 1;
}

// For blocks where several parameters share one entry: it cannot tell which one changed, so it
// sets the flag without comparing.
template <typename Instance>
void recalculate(void *p, const void *)
{
    static_cast<Instance *>(p)->recalculate = 1;
}

// The parameter y0 is shown only in mode 0; inteCycle takes the preset from its input pin in mode
// 1.
void inteY0Hidden(void *p, char *hidden) { *hidden = static_cast<const InteInstance *>(p)->mode != 0 ? 1 : 0; }

// Descriptors refer to these functions by position, so new entries belong at the end. With the
// LimitFunction flag, the fourth number of a descriptor is an index into this table instead of a
// limit pair.
const BlockLimitFunction limitFunctions[] = {timerDayLimits, inteMaxLimits, inteMinLimits};
// The fifth number of a descriptor marked OnChange is an index into this table, for example 4 for
// the timer's parameters and 7 for LEAD.
const BlockOnChangeFunction onChangeFunctions[] = {
    lag1Changed,
    recalculateOnChange<Dela1Instance, std::int16_t, &Dela1Instance::delay>,
    recalculateOnChange<Dela2Instance, float, &Dela2Instance::td>,
    filtChanged,
    recalculate<TimerInstance>,
    recalculate<Time2Instance>,
    recalculate<InteInstance>,
    recalculate<LeadInstance>,
};
const BlockVisibilityFunction visibilityFunctions[] = {inteY0Hidden};

// ---- descriptors and defaults ----

constexpr BlockValueDescriptor leadParameters[] = {
    {16, EnumParameter, 1, 0, 0, 0, 12},
    {20, FloatParameter, 0, 3, 0, 0, 13},
    {24, FloatParameter, 0, 3, 0, 0, 14},
    {28, FloatParameter | OnChange, 0, 1, 7, 0, 15},
};
constexpr BlockPinDescriptor leadInputs[] = {{36, ByteInput, 16}, {40, FloatInput, 17}};
constexpr BlockPinDescriptor leadOutputs[] = {{44, FloatOutput, 18}};

constexpr BlockValueDescriptor inteParameters[] = {
    {16, EnumParameter, 0, 0, 0, 0, 19},
    {20, FloatParameter | OnChange, 0, 4, 6, 0, 20},
    {24, FloatParameter, 0, 3, 0, 0, 21},
    {28, FloatParameter | Visibility, 0, 3, 0, 0, 22},
    {32, FloatParameter | LimitFunction | OnChange, 0, 1, 6, 0, 23},
    {36, FloatParameter | LimitFunction | OnChange, 0, 2, 6, 0, 24},
};
constexpr BlockPinDescriptor inteInputs[] = {
    {44, ByteInput, 25}, {48, ByteInput, 26}, {52, ByteInput, 27}, {56, FloatInput, 28}, {60, FloatInput, 29}};
constexpr BlockPinDescriptor inteOutputs[] = {{64, ByteOutput, 30}, {65, ByteOutput, 31}, {68, FloatOutput, 32}};

constexpr BlockValueDescriptor lag1Parameters[] = {{16, FloatParameter | OnChange, 0, 1, 0, 0, 33}};
constexpr BlockPinDescriptor lag1Inputs[] = {{24, ByteInput, 34}, {28, FloatInput, 35}};
constexpr BlockPinDescriptor lag1Outputs[] = {{32, FloatOutput, 36}};

constexpr BlockValueDescriptor dela1Parameters[] = {{16, ShortParameter | OnChange, 0, 1, 1, 0, 37}};
constexpr BlockPinDescriptor dela1Inputs[] = {
    {20, ByteInput, 38}, {24, ByteInput, 39}, {28, ByteInput, 40}, {32, FloatInput, 41}, {36, FloatInput, 42}};
constexpr BlockPinDescriptor dela1Outputs[] = {{40, FloatOutput, 43}};

constexpr BlockValueDescriptor dela2Parameters[] = {{16, FloatParameter | OnChange, 0, 2, 2, 0, 44}};
constexpr BlockPinDescriptor dela2Inputs[] = {
    {24, ByteInput, 45}, {28, ByteInput, 46}, {32, FloatInput, 47}, {36, FloatInput, 48}};
constexpr BlockPinDescriptor dela2Outputs[] = {{40, FloatOutput, 49}};

constexpr BlockValueDescriptor filtParameters[] = {{16, FloatParameter | OnChange, 0, 1, 3, 0, 50},
                                                   {20, FloatParameter, 0, 5, 0, 0, 51}};
constexpr BlockPinDescriptor filtInputs[] = {{28, ByteInput, 52}, {32, FloatInput, 53}};
constexpr BlockPinDescriptor filtOutputs[] = {{36, FloatOutput, 54}};

constexpr std::uint16_t TimerShort = ShortParameter | OnChange;
// The month at 20 may be 0 to 12, hours 0 to 23, minutes 0 to 59 and the days of the duration 0 to
// 255. The start day at 22 has no fixed pair, as its range depends on the month.
constexpr BlockValueDescriptor timerParameters[] = {
    {16, EnumParameter | OnChange, 2, 0, 4, 0, 55},
    {18, EnumParameter | OnChange, 3, 0, 4, 0, 56},
    {20, TimerShort, 0, 3, 4, 0, 57},
    {22, TimerShort | LimitFunction, 0, 0, 4, 0, 58},
    {24, TimerShort, 0, 2, 4, 0, 59},
    {26, TimerShort, 0, 4, 4, 0, 60},
    {28, TimerShort, 0, 1, 4, 0, 61},
    {30, TimerShort, 0, 2, 4, 0, 62},
    {32, TimerShort, 0, 4, 4, 0, 63},
};
constexpr BlockPinDescriptor timerInputs[] = {{36, ByteInput, 64}};
constexpr BlockPinDescriptor timerOutputs[] = {{40, ByteOutput, 65}, {44, FloatOutput, 66}};

constexpr std::uint16_t Time2Short = ShortParameter | OnChange;
constexpr BlockValueDescriptor time2Parameters[] = {
    {16, Time2Short, 0, 1, 5, 0, 67}, {18, Time2Short, 0, 2, 5, 0, 68}, {20, Time2Short, 0, 4, 5, 0, 69},
    {22, Time2Short, 0, 1, 5, 0, 70}, {24, Time2Short, 0, 2, 5, 0, 71}, {26, Time2Short, 0, 4, 5, 0, 72},
};
constexpr BlockPinDescriptor time2Inputs[] = {{32, ByteInput, 73}, {36, ByteInput, 74}, {40, ByteInput, 75}};
constexpr BlockPinDescriptor time2Outputs[] = {{44, ByteOutput, 76}, {45, ByteOutput, 77}, {48, FloatOutput, 78}};

// Default images hold the parameter block as laid out, alignment included.
struct ModeAndFloats3 {
    std::int16_t mode;
    // Fills the two bytes after mode, so that the floats start at a multiple of 4, matching
    // offsets 16 and 20 in the descriptors.
    std::uint8_t gap[2];
    float values[3];
};
struct ModeAndFloats5 {
    std::int16_t mode;
    std::uint8_t gap[2];
    float values[5];
};
constexpr ModeAndFloats3 leadDefaults = {0, {0, 0}, {1.0f, 0.0f, 1.0f}};
// The values follow the descriptors from offset 20 on, so the last two are max = 1 and min = 0,
// which gives a hysteresis band of 0.01.
constexpr ModeAndFloats5 inteDefaults = {0, {0, 0}, {60.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
constexpr float lag1Defaults[1] = {1.0f};
constexpr std::int16_t dela1Defaults[1] = {0};
constexpr float dela2Defaults[1] = {0.0f};
constexpr float filtDefaults[2] = {1.0f, 1.0f};
constexpr std::int16_t timerDefaults[9] = {};
constexpr std::int16_t time2Defaults[6] = {};

// Array lengths are repeated as numbers after the type id and must be kept in step with the
// descriptors. The last number adds up the parameter sizes without the alignment gap: 2 + 3 * 4 =
// 14 for LEAD.
const BlockTypeEntry types[] = {
    {leadInit, leadCycle, noRequest, leadParameters, nullptr, leadInputs, leadOutputs, &leadDefaults, 50, 4, 0, 2, 1,
     sizeof(LeadInstance), 14},
    {inteInit, inteCycle, noRequest, inteParameters, nullptr, inteInputs, inteOutputs, &inteDefaults, 51, 6, 0, 5, 3,
     sizeof(InteInstance), 22},
    {lag1Init, lag1Cycle, noRequest, lag1Parameters, nullptr, lag1Inputs, lag1Outputs, lag1Defaults, 52, 1, 0, 2, 1,
     sizeof(Lag1Instance), 4},
    {dela1Init, dela1Cycle, noRequest, dela1Parameters, nullptr, dela1Inputs, dela1Outputs, dela1Defaults, 53, 1, 0,
     5, 1, sizeof(Dela1Instance), 2},
    {dela2Init, dela2Cycle, noRequest, dela2Parameters, nullptr, dela2Inputs, dela2Outputs, dela2Defaults, 54, 1, 0,
     4, 1, sizeof(Dela2Instance), 4},
    {filtInit, filtCycle, noRequest, filtParameters, nullptr, filtInputs, filtOutputs, filtDefaults, 55, 2, 0, 2, 1,
     sizeof(FiltInstance), 8},
    {timerInit, timerCycle, noRequest, timerParameters, nullptr, timerInputs, timerOutputs, timerDefaults, 67, 9, 0,
     1, 2, sizeof(TimerInstance), 18},
    {time2Init, time2Cycle, noRequest, time2Parameters, nullptr, time2Inputs, time2Outputs, time2Defaults, 70, 6, 0,
     3, 3, sizeof(Time2Instance), 12},
};

// Chosen by index from the short descriptors: 1 for days and the DELA1 delay, 2 for hours, 3 for
// months and 4 for minutes.
const BlockShortPair shortPairs[] = {{0, 0}, {0, 255}, {0, 23}, {0, 12}, {0, 59}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f},        {0.0f, 199999.0f}, {0.0f, 204.0f},
                                     {-30000.0f, 999999.0f}, {0.1f, 999999.0f}, {0.0f, 999999.0f}};
const BlockLimitTable limits = {limitFunctions, onChangeFunctions, visibilityFunctions, shortPairs, longPairs,
                                floatPairs, nullptr};

// 0 Inte_Mode, 1 Lead_Mode, 2 Timer_Func1, 3 Timer_Func2.
const std::uint16_t enumStarts[] = {0, 2, 5, 7, 11};
// Each list ends where the next one starts, so the fifth start, 11, closes the last list:
// Timer_Func2 is items 7 to 10. The values must match the mode constants used in the cycle
// functions.
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {2, 5}, {0, 6},
                                   {1, 7}, {0, 8}, {1, 9}, {2, 10}, {3, 11}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
