// QM71_1: pH from a 4..20 mA electrode signal with temperature
// compensation, and the one- and two-point calibrations that the device's
// calibration screen drives through the block's variables.

#include "blockconvert.h"
#include "blocksextra.h"
#include "extrafunctions.h"

#include <cmath>
#include <cstring>

namespace extra {

namespace {

// Used while no calibration is stored. The slope is the voltage change per pH at 25 °C; a
// one-point calibration keeps it and finds only the zero point.
constexpr float DefaultSlope = -59.21f;
constexpr float DefaultZero = 7.01f;
constexpr double Kelvin = 273.15;
constexpr double Reference = 298.15;
constexpr int Waits = 20;
// The phase code divides cycles by 10 to get seconds, so a phase gives up after 1800 / 10 = 180
// seconds.
constexpr int TimeoutCycles = 1800;
// The ring numbers also select the row of the tolerance table in stable(), so both must keep the
// same order.
constexpr int VoltageRing = 0;
constexpr int TemperatureRing = 1;

// Steps outside the modes' own ranges (as the screen reads them, 16 bits).
enum Step : int {
    // The values from 0xFFE7 up exceed a signed 16-bit stepNr: go() stores Cancel, 0xFFF4, as -12
    // and step() reads it back as 65524. The modes own the hundreds from 100 to 599, so a new
    // common step must stay out of that range.
    Evaluate = 0, Idle = 1, IdleDefault = 2, Result = 3, TwoPoint = 4, OnePoint = 5, IsoBoth = 6, IsoOne = 7,
    IsoStored = 8, IsoNone = 9, PostStore = 10, ConfigError = 0xFFE7, RefusedBoth = 0xFFE8, RefusedZero = 0xFFE9,
    RefusedSlope = 0xFFEA, WarnBoth = 0xFFEB, WarnZero = 0xFFEC, WarnSlope = 0xFFED, SameBuffer = 0xFFEE,
    NoBufferValue = 0xFFEF, TemperatureTimeout = 0xFFF1, VoltageTimeout = 0xFFF2, WarningPending = 0xFFF3,
    Cancel = 0xFFF4
};

// Buffer pH at the grid temperatures 0, 5, .., 40, 50, .., 90, 95, 100 °C;
// 0 is "no value".
constexpr float Grid[16] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 95, 100};
// Indexed by set - 1, nominal - 1 and grid position. Entries left out at the end of a row are zero
// and so mean "no value" as well; no row reaches the last grid point, 100 °C.
constexpr float Buffers[5][3][16] = {
    {{0, 4.04f, 4.02f, 4.01f, 4.00f, 4.01f, 4.01f, 4.01f, 4.01f},
     {0, 7.09f, 7.06f, 7.04f, 7.02f, 7.00f, 6.99f, 6.98f, 6.97f},
     {0, 10.25f, 10.18f, 10.12f, 10.07f, 10.01f, 9.97f, 9.93f, 9.89f}},
    {{4.01f, 4.01f, 4.00f, 4.00f, 4.00f, 4.01f, 4.01f, 4.02f, 4.03f, 4.06f, 4.10f, 4.16f, 4.22f, 4.30f, 4.35f},
     {7.12f, 7.09f, 7.06f, 7.04f, 7.02f, 7.00f, 6.99f, 6.98f, 6.97f, 6.97f, 6.98f, 7.00f, 7.04f, 7.09f, 7.12f},
     {10.65f, 10.52f, 10.39f, 10.26f, 10.13f, 10.00f, 9.87f, 9.74f, 9.61f, 9.35f}},
    {{4.00f, 4.00f, 3.99f, 3.99f, 3.99f, 4.00f, 4.00f, 4.01f, 4.02f},
     {7.11f, 7.08f, 7.05f, 7.03f, 7.01f, 7.00f, 6.99f, 6.98f, 6.97f},
     {10.78f, 10.61f, 10.45f, 10.29f, 10.14f, 10.00f, 9.87f, 9.75f, 9.64f}},
    {{4.01f, 4.01f, 4.00f, 4.00f, 4.00f, 4.01f, 4.01f, 4.02f, 4.03f, 4.06f, 4.10f, 4.16f, 4.22f, 4.30f, 4.35f},
     {7.12f, 7.09f, 7.06f, 7.04f, 7.02f, 7.00f, 6.99f, 6.98f, 6.97f, 6.97f, 6.98f, 7.00f, 7.04f, 7.09f, 7.12f},
     {9.52f, 9.45f, 9.38f, 9.32f, 9.26f, 9.21f, 9.16f, 9.11f, 9.06f, 8.99f, 8.93f, 8.88f, 8.83f, 8.79f, 8.77f}},
    {{4.010f, 4.004f, 4.000f, 3.999f, 4.001f, 4.006f, 4.012f, 4.022f, 4.031f, 4.057f, 4.087f, 4.126f, 4.164f, 4.205f,
      4.227f},
     {6.984f, 6.951f, 6.923f, 6.900f, 6.881f, 6.865f, 6.853f, 6.843f, 6.838f, 6.833f, 6.836f, 6.845f, 6.859f, 6.877f,
      6.886f},
     {9.464f, 9.395f, 9.332f, 9.276f, 9.225f, 9.180f, 9.139f, 9.108f, 9.068f, 9.011f, 8.962f, 8.921f, 8.885f, 8.850f,
      8.833f}},
};

Qm71Instance *ph(void *p) { return static_cast<Qm71Instance *>(p); }

int step(const Qm71Instance *b) { return std::uint16_t(b->stepNr); }
void go(Qm71Instance *b, int s) { b->stepNr = std::int16_t(std::uint16_t(s)); }

// Halves round upwards for either sign: 0.125 gives 0.13, but -0.125 gives -0.12.
float twoDecimals(double x) { return float(std::floor(100.0 * x + 0.5) / 100.0); }

// Whether the button was pressed; it is cleared.
bool take(std::int16_t &button)
{
    if (button != 1)
        return false;
    // Clearing the button here makes one press serve one step; otherwise the same press would also
    // answer the next step that waits for it.
    button = 0;
    return true;
}

// A step that waits counts 20 of its runs, anew whenever the step changed.
bool waited(Qm71Instance *b)
{
    Qm71State &s = b->state;
    // The counter restarts when another step begins to wait. After a finished wait waitStep is -1,
    // which step() never returns, so the same step can wait again from zero.
    if (s.waitStep != step(b)) {
        s.waitStep = step(b);
        s.waitRuns = 0;
    }
    if (++s.waitRuns < Waits)
        return false;
    s.waitRuns = 0;
    s.waitStep = -1;
    return true;
}

int slopeRating(double slope)
{
    // Slope ratings: 101 is good, 102 is accepted after a warning, 103 is refused. The limits -50,
    // -70, -30 and -90 belong to the milder rating, and NaN is refused.
    if (slope >= -70.0 && slope <= -50.0)
        return 101;
    if (slope > -30.0 || slope < -90.0 || std::isnan(slope))
        return 103;
    return 102;
}

int zeroRating(double zero)
{
    // Zero-point ratings: 104 is good, 105 needs a warning, 106 is refused. Here the limits belong
    // to the stricter rating, so exactly 6.0 gives 105. NaN fails both tests and ends as 106.
    if (zero > 6.0 && zero < 8.0)
        return 104;
    if (zero > 5.0 && zero < 9.0)
        return 105;
    return 106;
}

int bufferCode(const Qm71Instance *b, int buffer)
{
    // Adds the nominal 1..3 to a base for each buffer: the first buffer gives 11..13, the second
    // 14..16. Nominal pH 7 (2) is thus 12 or 15.
    return (buffer == 0 ? 10 : 13) + (buffer == 0 ? b->buffer1Nom : b->buffer2Nom);
}

void startPhase(Qm71State &s)
{
    // Both rings are emptied, but settleCycles is kept, so the settling time of a buffer adds up
    // over its temperature and voltage phases until storeSettling takes it.
    std::memset(s.ring, 0, sizeof s.ring);
    s.ringPosition = 0;
    s.samples = 0;
    s.phaseTimer = 0;
}

void resetPhaseState(Qm71Instance *b)
{
    // The step and the slope and zero point in use are not touched. The button lock is released
    // here, so a caller that wants it held must set it after this call, as Result does.
    Qm71State &s = b->state;
    startPhase(s);
    s.settleCycles = 0;
    std::memset(s.u, 0, sizeof s.u);
    std::memset(s.t, 0, sizeof s.t);
    std::memset(s.ph, 0, sizeof s.ph);
    std::memset(s.settling, 0, sizeof s.settling);
    s.buffers = 0;
    s.waitStep = -1;
    s.waitRuns = 0;
    b->buttonLock = 0;
    b->calSlope = 0.0f;
    b->calZeropoint = 0.0f;
    b->tempMan = 25.0f;
}

// Mean of the window samples [from, to) (0 = the oldest of the window).
double windowMean(const Qm71State &s, int ring, int window, int from, int to)
{
    double sum = 0.0;
    // ringPosition is the next place to write, so the newest sample lies just before it. Adding
    // TrendRing after the first remainder turns a negative index into a valid one: position 5,
    // window 100 and i = 0 give -95, hence TrendRing - 95. The window must not be longer than the
    // ring, or samples would count twice.
    for (int i = from; i < to; ++i)
        sum += s.ring[ring][((s.ringPosition - window + i) % TrendRing + TrendRing) % TrendRing];
    return to > from ? sum / (to - from) : 0.0;
}

bool stable(const Qm71State &s, int ring, int window)
{
    // (newest - oldest, quarter) tolerances by phase time: always, from 60 s, from 120 s.
    static const double tolerances[2][3][2] = {{{0.05, 0.05}, {0.1, 0.1}, {0.1, 0.3}},
                                               {{0.1, 0.1}, {0.2, 0.2}, {0.2, 0.4}}};
    // Two measures of unrest: drift compares the mean of the newest ten samples with that of the
    // oldest ten, and spread is the largest distance of a quarter's mean from the mean of the
    // whole window. Averaging keeps single noisy samples from deciding.
    const double mean = windowMean(s, ring, window, 0, window);
    const double drift = std::fabs(windowMean(s, ring, window, window - 10, window) - windowMean(s, ring, window, 0, 10));
    double spread = 0.0;
    for (int k = 0; k < 4; ++k)
        spread = std::fmax(spread, std::fabs(windowMean(s, ring, window, k * window / 4, (k + 1) * window / 4) - mean));
    const int seconds = s.phaseTimer / 10;
    // The longer a phase runs, the more tolerance pairs may be tried. Drift and spread must both
    // pass within the same pair. A voltage with drift 0.08 and spread 0.2 fails until 120 s and
    // then passes by the third pair.
    const int allowed = seconds >= 120 ? 3 : seconds >= 60 ? 2 : 1;
    for (int k = 0; k < allowed; ++k)
        if (drift <= tolerances[ring][k][0] && spread <= tolerances[ring][k][1])
            return true;
    return false;
}

// Running keeps the phase step, Settled moves on, and TimedOut hands over to a message step that
// waits for Enter.
enum PhaseResult { Running, Settled, TimedOut };

// One cycle of a stability phase: a sample into the ring, then the window
// when it is due.
PhaseResult runPhase(Qm71Instance *b, int ring, float sample)
{
    Qm71State &s = b->state;
    if (s.ringPosition < 0 || s.ringPosition >= TrendRing)
        s.ringPosition = 0; // damaged state stays inside the ring
    s.ring[ring][s.ringPosition] = sample;
    s.ringPosition = (s.ringPosition + 1) % TrendRing;
    ++s.samples;
    ++s.phaseTimer;
    ++s.settleCycles;
    // This is a count of cycles, held at 32767 so that the 16-bit field does not turn negative in
    // a long calibration.
    b->timeSec = std::int16_t(s.settleCycles > 32767 ? 32767 : s.settleCycles);
    // The window grows with the phase: 100 samples at first, 200 from cycle 500 and 300 from cycle
    // 1200. The first test falls on cycle 100, then one follows on every tenth cycle. Since the
    // test comes before the time-out, a signal that settles on cycle 1800 still counts as settled.
    const int window = s.phaseTimer < 500 ? 100 : s.phaseTimer < 1200 ? 200 : 300;
    if (s.samples >= window && (s.samples - window) % 10 == 0 && stable(s, ring, window)) {
        startPhase(s);
        return Settled;
    }
    return s.phaseTimer >= TimeoutCycles ? TimedOut : Running;
}

// The two steps of a phase: `first` starts it, first + 1 runs it; Enter
// skips it; a time-out remembers the step after it.
bool phaseStep(Qm71Instance *b, int first, int ring, float sample)
{
    const int s = step(b);
    // Starting costs one cycle of its own, in which no sample is taken; the rings must be empty
    // before the first one goes in.
    if (s == first) {
        startPhase(b->state);
        go(b, first + 1);
        return true;
    }
    if (s != first + 1)
        return false;
    // A skipped phase leaves to the same step as a settled one, so the step after it simply uses
    // the reading of its own cycle, stable or not.
    if (take(b->buttonEnter)) {
        startPhase(b->state);
        go(b, first + 2);
        return true;
    }
    switch (runPhase(b, ring, sample)) {
    case Settled: go(b, first + 2); break;
    case TimedOut:
        // Remembered because stepNr is about to hold the message step; commonStep goes to
        // timeoutStep once Enter is pressed.
        b->state.timeoutStep = first + 2;
        go(b, ring == TemperatureRing ? TemperatureTimeout : VoltageTimeout);
        break;
    default: break;
    }
    return true;
}

bool cancelled(Qm71Instance *b)
{
    // hmiComm carries words both ways: the block writes a request and the screen overwrites it
    // with its answer. A step that waits therefore has to follow one that wrote a request, or an
    // earlier answer could still be there.
    if (b->hmiComm != 10)
        return false;
    go(b, Cancel);
    b->displayNr = 2;
    return true;
}

// Waits for the screen's word; 10 cancels.
bool answered(Qm71Instance *b, int word) { return !cancelled(b) && b->hmiComm == word; }

void storeSettling(Qm71Instance *b, int buffer)
{
    Qm71State &s = b->state;
    // Cycles become whole seconds, 437 giving 43, and the count restarts so that the second
    // buffer's time does not include the first's.
    s.settling[buffer] = s.settleCycles / 10;
    s.settleCycles = 0;
}

} // namespace

// Buffer pH of set (1..5) and nominal (1 pH4, 2 pH7, 3 pH10) at t °C; -1 for
// no value, 0 for another nominal.
float phBufferValue(int set, int nominal, float t)
{
    if (nominal < 1 || nominal > 3)
        return 0.0f;
    if (set < 1 || set > 5 || std::isnan(t))
        return -1.0f; // no table, no temperature: no value
    int i = 0;
    // Finds the last grid point not above t, at most 95 °C so that i + 1 stays inside the table.
    // Below 0 °C i remains 0, and the line through the first two points is extended.
    for (int k = 0; k < 15; ++k)
        if (Grid[k] <= t)
            i = k;
    const float *v = Buffers[set - 1][nominal - 1];
    // The last value of a row has no right neighbour to interpolate with, yet holds exactly at its
    // grid point: set 1, pH 4 gives 4.01 at 40 °C but -1 at 41 °C.
    if (v[i] != 0.0f && v[i + 1] == 0.0f && t == Grid[i])
        return v[i];
    if (v[i] == 0.0f || v[i + 1] == 0.0f)
        return -1.0f;
    // Linear between neighbours: set 2, pH 7 at 22 °C gives 7.02 + (7.00 - 7.02) * 2 / 5 = 7.012.
    return v[i] + (v[i + 1] - v[i]) * (t - Grid[i]) / (Grid[i + 1] - Grid[i]);
}

namespace {

// The electrode slope is proportional to absolute temperature. The stored slope refers to 25 °C,
// so -59.21 becomes about -64.17 at 50 °C.
double slopeAt(const Qm71Instance *b, double t) { return b->slope * (t + Kelvin) / Reference; }

void commonStep(Qm71Instance *b, int mode)
{
    Qm71State &s = b->state;
    switch (step(b)) {
    case Evaluate: {
        // Reloads the working values from the stored calibration, which undoes whatever an
        // abandoned calibration left in them. The second buffer alone decides for two points,
        // since a one-point calibration stores zero for it.
        b->slope = b->slopePar;
        b->zeropoint = b->zeropointPar;
        s.buffers = b->pHBuffer2 != 0.0f ? 2 : b->pHBuffer1 != 0.0f ? 1 : 0;
        s.u[0] = b->voltage1;
        s.u[1] = b->voltage2;
        s.t[0] = b->temp1;
        s.t[1] = b->temp2;
        s.ph[0] = b->pHBuffer1;
        s.ph[1] = b->pHBuffer2;
        if (b->deletePar == 6) {
            go(b, Idle);
            b->displayNr = 1;
        } else if (b->slopePar == 0.0f && b->zeropointPar == 0.0f) {
            b->slope = DefaultSlope;
            b->zeropoint = DefaultZero;
            go(b, IdleDefault);
            b->displayNr = 0;
        } else if (b->slopePar != 0.0f && b->zeropointPar != 0.0f && b->isoCorr >= 1 && b->isoCorr <= 3) {
            b->deletePar = 6;
            go(b, b->isoCorr == 1 ? Idle : s.buffers == 2 ? IsoBoth : s.buffers == 1 ? IsoOne : IsoStored);
            b->displayNr = 1;
        } else {
            go(b, IdleDefault);
            b->displayNr = 0;
        }
        break;
    }
    case Idle:
    case IdleDefault:
        if (take(b->buttonStart)) {
            b->setPage = 1;
            // Only modes 1 and 4 take buffer values from the table by nominal; there two equal
            // nominals would give two points with the same pH and no slope.
            const bool twoPointTable = (mode == 1 || mode == 4) && b->calType == 2;
            go(b, twoPointTable && b->buffer1Nom == b->buffer2Nom ? SameBuffer : mode * 100);
        }
        break;
    case Result: {
        const float results[10] = {twoDecimals(b->slope),   twoDecimals(b->zeropoint), twoDecimals(s.ph[0]),
                                   twoDecimals(s.u[0]),     twoDecimals(s.t[0]),       float(s.settling[0]),
                                   twoDecimals(s.ph[1]),    twoDecimals(s.u[1]),       twoDecimals(s.t[1]),
                                   float(s.settling[1])};
        // The rounded values are shown on each run, but stored only when the wait is over, so Exit
        // can still discard them until then.
        std::memcpy(b->result, results, sizeof results);
        if (!waited(b))
            break;
        b->slopePar = results[0];
        b->zeropointPar = results[1];
        b->pHBuffer1 = results[2];
        b->voltage1 = results[3];
        b->temp1 = results[4];
        b->pHBuffer2 = results[6];
        b->voltage2 = results[7];
        b->temp2 = results[8];
        b->settling1 = blockFloatToInt<std::int16_t>(float(s.settling[0]));
        b->settling2 = blockFloatToInt<std::int16_t>(float(s.settling[1]));
        b->dateComm = 1;
        b->header.changed = 1;
        // Has to follow the copying above, because it clears the measured values and settling
        // times. The lock is set after it, because it also releases the buttons.
        resetPhaseState(b);
        b->buttonLock = 1;
        b->setPage = 0;
        b->logging = 0;
        s.postStore = 0;
        go(b, PostStore);
        break;
    }
    case TwoPoint: {
        const double t1 = s.t[0] + Kelvin, t2 = s.t[1] + Kelvin;
        // Each voltage is first scaled to 25 °C, then the slope is the voltage difference per pH.
        // At 25 °C, 0 at pH 7 and 177.6 at pH 4 give 177.6 / -3 = -59.2 and a zero point of 7.
        // Equal pH values give an infinite or NaN slope, which slopeRating refuses.
        const double slope = (s.u[1] / t2 - s.u[0] / t1) * Reference / (double(s.ph[1]) - s.ph[0]);
        const double zero = s.ph[0] - s.u[0] / slope * Reference / t1;
        b->calSlope = float(slope);
        b->calZeropoint = float(zero);
        const int sr = slopeRating(slope), zr = zeroRating(zero);
        if (sr == 101 && zr == 104) {
            b->slope = b->calSlope;
            b->zeropoint = b->calZeropoint;
            go(b, Result);
            b->displayNr = 10;
        } else if (zr == 106) {
            go(b, sr == 103 ? RefusedBoth : RefusedZero);
        } else if (sr == 103) {
            go(b, RefusedSlope);
        } else if (zr == 105) {
            go(b, sr == 102 ? WarnBoth : WarnZero);
        } else {
            go(b, WarnSlope);
        }
        break;
    }
    case OnePoint: {
        // With the slope fixed, one buffer yields the zero point: pH 4 with 177.6 at 25 °C gives 4
        // + 3 = 7. The limits are those of zeroRating.
        const double zero = s.ph[0] + s.u[0] / 59.2 * Reference / (s.t[0] + Kelvin);
        b->calSlope = DefaultSlope;
        b->calZeropoint = float(zero);
        if (zero > 6.0 && zero < 8.0) {
            b->slope = b->calSlope;
            b->zeropoint = b->calZeropoint;
            go(b, Result);
            b->displayNr = 10;
        } else {
            go(b, zero > 5.0 && zero < 9.0 ? WarnZero : RefusedZero);
        }
        break;
    }
    case IsoBoth:
    case IsoOne:
    case IsoStored:
    case IsoNone: {
        // The line pH = u / c + e comes from both stored buffers, from the stored slope through
        // buffer 1, from the stored pair, or from the defaults, depending on the step.
        const int st = step(b);
        const double c = st == IsoBoth ? (s.u[1] - s.u[0]) / (double(s.ph[1]) - s.ph[0])
                         : st == IsoNone ? DefaultSlope
                                         : double(b->slopePar);
        const double e = st == IsoBoth || st == IsoOne ? s.ph[0] - s.u[0] / c
                         : st == IsoStored              ? double(b->zeropointPar)
                                                        : double(DefaultZero);
        // One coordinate of the isotherm point is entered and the other is read off the line:
        // isoCorr 2 gives the voltage, isoCorr 3 the pH. phCycle then measures from this point,
        // where temperature has no effect.
        if (b->isoCorr == 2) {
            s.uis = b->uis;
            s.pHis = float(s.uis / c + e);
        } else if (b->isoCorr == 3) {
            s.pHis = b->phis;
            s.uis = float((s.pHis - e) * c);
        }
        go(b, st == IsoNone ? IdleDefault : Idle);
        break;
    }
    case PostStore:
        // Counts runs, not cycles. Logging, switched off by Result, resumes at run 15, and expcsv
        // is 1 from run 25 to run 30. Evaluate then picks up the new calibration.
        ++s.postStore;
        if (s.postStore == 15)
            b->logging = 1;
        if (s.postStore == 25)
            b->expcsv = 1;
        if (s.postStore >= 30) {
            b->expcsv = 0;
            b->buttonLock = 0;
            s.postStore = 0;
            go(b, Evaluate);
            b->displayNr = 1;
        }
        break;
    case ConfigError:
        b->displayNr = 25;
        b->buttonLock = 0;
        b->setPage = 0;
        // While the settings give no mode, phCycle returns to this step on the next cycle, so
        // Start only helps once they are valid.
        if (take(b->buttonStart)) {
            resetPhaseState(b);
            go(b, Evaluate);
        }
        break;
    case RefusedBoth:
    case RefusedZero:
    case RefusedSlope:
        // These steps have no way out of their own: Exit or a change of mode ends them, and the
        // stored calibration stays as it was.
        b->buttonLock = 1;
        b->setPage = 2;
        b->displayNr = step(b) == RefusedBoth ? 24 : step(b) == RefusedZero ? 22 : 23;
        break;
    case WarnBoth:
    case WarnZero:
    case WarnSlope:
        b->setPage = 2;
        b->displayNr = step(b) == WarnBoth ? 21 : step(b) == WarnZero ? 19 : 20;
        // The page and message are set once; the waiting is left to the next step, where Enter
        // accepts the doubtful values and Exit drops them.
        go(b, WarningPending);
        break;
    case SameBuffer:
        b->displayNr = 3;
        b->buttonLock = 1;
        // Leaves by itself as soon as the nominals differ or a one-point calibration is chosen,
        // since either makes the calibration possible.
        if (b->buffer1Nom != b->buffer2Nom || b->calType == 1) {
            b->buttonLock = 0;
            go(b, Evaluate);
        }
        break;
    case NoBufferValue:
        b->displayNr = 5;
        b->buttonLock = 1;
        break;
    case TemperatureTimeout:
    case VoltageTimeout:
        b->displayNr = step(b) == TemperatureTimeout ? 6 : 4;
        if (take(b->buttonEnter)) {
            startPhase(s);
            go(b, s.timeoutStep);
        }
        break;
    case WarningPending:
        if (take(b->buttonEnter)) {
            b->slope = b->calSlope;
            b->zeropoint = b->calZeropoint;
            go(b, Result);
            b->displayNr = 10;
            b->setPage = 0;
            b->buttonLock = 1;
        }
        break;
    case Cancel:
        b->displayNr = 2;
        // The message stays for 20 runs. Nothing has to be restored, as the stored values are
        // written only in Result; Evaluate loads them again.
        if (waited(b)) {
            go(b, Evaluate);
            b->displayNr = 0;
            resetPhaseState(b);
            b->setPage = 0;
        }
        break;
    default: break;
    }
}

// Takes a buffer's temperature and pH from the table; false (and step
// 0xFFEF) when the table has no value there.
bool tableBuffer(Qm71Instance *b, int buffer, float t)
{
    Qm71State &s = b->state;
    s.t[buffer] = t;
    // The temperature is kept with the pH because the two-point and one-point formulas need the
    // temperature at which each voltage was taken.
    s.ph[buffer] = phBufferValue(b->bufferSet, buffer == 0 ? b->buffer1Nom : b->buffer2Nom, t);
    if (s.ph[buffer] == -1.0f) {
        go(b, NoBufferValue);
        return false;
    }
    return true;
}

// The voltage of a buffer is taken; the next buffer, or the computation.
void voltageTaken(Qm71Instance *b, int buffer, float u, int nextBuffer, int display)
{
    Qm71State &s = b->state;
    s.u[buffer] = u;
    storeSettling(b, buffer);
    // Only the first buffer of a two-point calibration has a successor. With another calType the
    // first buffer leads to OnePoint, and the second always leads to TwoPoint, so its nextBuffer
    // is not used. A display of 0 leaves the message alone.
    if (buffer == 0 && b->calType == 2) {
        if (display)
            b->displayNr = std::int16_t(display);
        go(b, nextBuffer);
    } else {
        go(b, buffer == 0 ? OnePoint : TwoPoint);
    }
}

// Modes 1 (sensor temperature) and 4 (manual temperature) with buffer tables,
// 3 and 5 with entered buffer values, 2 data entry. False: not a step of the mode.
bool modeStep(Qm71Instance *b, int mode, float u, float t)
{
    const int s = step(b);
    const int base = mode * 100;
    // Mode 3 owns 300 to 399, for example. The false result makes phCycle run the common handler
    // again.
    if (s < base || s >= base + 100)
        return false;
    const int k = s - base;
    Qm71State &st = b->state;
    switch (mode) {
    case 1: {
        const int buffer = k >= 8 ? 1 : 0;
        // Step 108 gives j = 1 and step 114 gives j = 7, so both buffers share the branches:
        // Enter, temperature phase, table, voltage phase, voltage taken.
        const int j = buffer ? k - 7 : k; // buffer 2 runs steps 1..7 of buffer 1
        if (k == 0) {
            b->displayNr = 7;
            if (waited(b)) {
                b->displayNr = std::int16_t(bufferCode(b, 0));
                go(b, base + 1);
            }
        } else if (j == 1) {
            if (take(b->buttonEnter)) {
                go(b, s + 1);
                b->displayNr = 9;
            }
        } else if (j == 2 || j == 3) {
            // Subtracting j - 2 gives the start step from either step of the phase: 102 and 103
            // both yield 102, and 109 and 110 both yield 109.
            phaseStep(b, s - (j - 2), TemperatureRing, t);
        } else if (j == 4) {
            if (tableBuffer(b, buffer, t)) {
                go(b, s + 1);
                b->displayNr = 8;
            }
        } else if (j == 5 || j == 6) {
            phaseStep(b, s - (j - 5), VoltageRing, u);
        } else if (j == 7) {
            voltageTaken(b, buffer, u, base + 8, bufferCode(b, 1));
        }
        return true;
    }
    case 2:
        switch (k) {
        case 0:
            // Two exchanges with the screen: request 1 is answered by 6, request 2 by 7. After
            // that calSlope and calZeropoint are taken as the entered pair.
            b->hmiComm = 1;
            b->setPage = 0;
            go(b, base + 1);
            break;
        case 1:
            if (answered(b, 6))
                go(b, base + 2);
            break;
        case 2:
            b->hmiComm = 2;
            go(b, base + 3);
            break;
        case 3:
            if (answered(b, 7))
                go(b, base + 4);
            break;
        case 4:
            b->slope = b->calSlope;
            b->zeropoint = b->calZeropoint;
            b->buttonLock = 1;
            // No buffer was measured. The zeros are stored by Result, so Evaluate finds no buffers
            // and older ones cannot be mistaken for part of this calibration.
            std::memset(st.u, 0, sizeof st.u);
            std::memset(st.t, 0, sizeof st.t);
            std::memset(st.ph, 0, sizeof st.ph);
            std::memset(st.settling, 0, sizeof st.settling);
            go(b, Result);
            b->displayNr = 10;
            break;
        default: break;
        }
        return true;
    case 3: {
        const int buffer = k >= 9 ? 1 : 0;
        // As in mode 1 but with eight steps per buffer, the extra one waiting for the entered pH:
        // step 309 gives j = 1 and step 316 gives j = 8.
        const int j = buffer ? k - 8 : k;
        if (k == 0) {
            b->displayNr = 7;
            if (waited(b)) {
                b->displayNr = 17;
                go(b, base + 1);
            }
        } else if (j == 1) {
            if (take(b->buttonEnter)) {
                go(b, s + 1);
                b->displayNr = 9;
            }
        } else if (j == 2 || j == 3) {
            phaseStep(b, s - (j - 2), TemperatureRing, t);
        } else if (j == 4) {
            st.t[buffer] = t;
            // Shows the screen the measured temperature, so that the pH entered can be the
            // buffer's value at that temperature. Answer 9 then brings it in bufferMan.
            b->tempMan = t;
            b->hmiComm = 5;
            b->displayNr = 8;
            go(b, s + 1);
        } else if (j == 5) {
            if (answered(b, 9)) {
                st.ph[buffer] = b->bufferMan;
                b->bufferMan = 0.0f;
                go(b, s + 1);
            }
        } else if (j == 6 || j == 7) {
            phaseStep(b, s - (j - 6), VoltageRing, u);
        } else if (j == 8) {
            voltageTaken(b, buffer, u, base + 9, 18);
        }
        return true;
    }
    case 4: {
        // Buffer 1: 400..407; buffer 2: 408..414, its code shown and
        // Enter awaited in one step.
        if (k == 0 || k == 8) {
            const int buffer = k == 8 ? 1 : 0;
            // Buffer 2's codes 14..16 are asked for as 11..13.
            b->hmiComm = std::int16_t(10 + (buffer ? b->buffer2Nom : b->buffer1Nom));
            go(b, s + 1);
        } else if (k == 1 || k == 9) {
            if (answered(b, 8))
                go(b, s + 1);
        } else if (k == 2 || k == 10) {
            const int buffer = k == 10 ? 1 : 0;
            // The temperature is entered, not measured, so this mode has no temperature phase and
            // the table is read at tempMan.
            if (tableBuffer(b, buffer, b->tempMan))
                go(b, s + 1);
        } else if (k == 3) {
            b->displayNr = std::int16_t(bufferCode(b, 0));
            go(b, s + 1);
        } else if (k == 4 || k == 11) {
            if (k == 11)
                b->displayNr = std::int16_t(bufferCode(b, 1));
            if (take(b->buttonEnter)) {
                go(b, s + 1);
                b->displayNr = 8;
            }
        } else if (k == 5 || k == 6) {
            phaseStep(b, base + 5, VoltageRing, u);
        } else if (k == 12 || k == 13) {
            phaseStep(b, base + 12, VoltageRing, u);
        } else if (k == 7) {
            voltageTaken(b, 0, u, base + 8, 0);
        } else if (k == 14) {
            voltageTaken(b, 1, u, 0, 0);
        }
        return true;
    }
    case 5: {
        if (k == 0 || k == 7) {
            // Buffer 1 runs 500 to 506 and buffer 2 runs 507 to 513. Each asks for the temperature
            // (request 3 or 4, answer 8), then for the pH (request 5, answer 9), and then measures
            // the voltage.
            b->hmiComm = std::int16_t(k == 0 ? 3 : 4);
            go(b, s + 1);
        } else if (k == 1 || k == 8) {
            if (answered(b, 8))
                go(b, s + 1);
        } else if (k == 2 || k == 9) {
            const int buffer = k == 9 ? 1 : 0;
            st.t[buffer] = b->tempMan;
            b->hmiComm = 5;
            b->displayNr = 8;
            go(b, s + 1);
        } else if (k == 3 || k == 10) {
            const int buffer = k == 10 ? 1 : 0;
            if (answered(b, 9)) {
                st.ph[buffer] = b->bufferMan;
                // Cleared after use so that the first buffer's value does not remain as the entry
                // for the second.
                b->bufferMan = 0.0f;
                go(b, s + 1);
            }
        } else if (k == 4 || k == 5) {
            phaseStep(b, base + 4, VoltageRing, u);
        } else if (k == 11 || k == 12) {
            phaseStep(b, base + 11, VoltageRing, u);
        } else if (k == 6) {
            voltageTaken(b, 0, u, base + 7, 18);
        } else if (k == 13) {
            voltageTaken(b, 1, u, 0, 0);
        }
        return true;
    }
    default: return false;
    }
}

} // namespace

void phInit(void *p)
{
    Qm71Instance *b = ph(p);
    Qm71State &s = b->state;
    b->logging = 1;
    resetPhaseState(b);
    b->slope = DefaultSlope;
    b->zeropoint = DefaultZero;
    s.postStore = 0;
    s.timeoutStep = Evaluate;
    // Differs from each possible mode, so the first cycle always starts at Evaluate or
    // ConfigError, whatever stepNr holds.
    s.lastMode = -1;
    s.buttonCycles = 0;
    if (!connected(b->temp)) {
        // Without a sensor the manual temperature is the only source; this also selects the modes
        // that do not measure temperature.
        b->tempInp = 2;
        b->header.changed = 1;
    }
    // Decided once at the start; phCycle only reads the flag.
    s.noSignal = connected(b->mAmp) ? 0 : 1;
}

void phCycle(void *p)
{
    Qm71Instance *b = ph(p);
    Qm71State &s = b->state;
    // 1. Measure.
    const float u = (inputFloat(b->mAmp) - 12.0f) * -59.2f;
    const float t = b->tempInp == 2 ? b->tempManPar : inputFloat(b->temp);
    // 12 mA is the zero of the signal and each further mA lowers it by 59.2. At 13 mA, with the
    // default slope and zero point at 25 °C, the pH is -59.2 / -59.21 + 7.01, about 8.01. The pH
    // is worked out before the steps run, so a new calibration takes effect one cycle later.
    b->voltage = u;
    s.slopeAtT = float(slopeAt(b, t));
    if (b->isoCorr == 1)
        b->pH = float(u / s.slopeAtT + b->zeropoint);
    else if (b->isoCorr == 2 || b->isoCorr == 3)
        b->pH = float(s.pHis + (u - s.uis) / s.slopeAtT);
    else
        b->pH = float(u / -59.21 + 7.01);
    // 2. The mode.
    int mode = 0;
    // Data entry needs no temperature source, so it comes first. Otherwise tempInp separates
    // measured (1, 3) from manual (4, 5) temperature, and bufferSet 6 means entered buffer values
    // instead of a table.
    if (b->calFunc == 2)
        mode = 2;
    else if (b->calFunc == 1 && (b->tempInp == 1 || b->tempInp == 2))
        mode = b->tempInp == 1 ? (b->bufferSet == 6 ? 3 : 1) : (b->bufferSet == 6 ? 5 : 4);
    if (mode == 0) {
        go(b, ConfigError);
    } else if (mode != s.lastMode) {
        go(b, Evaluate);
        b->displayNr = 0;
    }
    // Mode 0 is remembered too, so correcting the settings counts as a change and leaves
    // ConfigError through Evaluate.
    s.lastMode = mode;
    b->caseNr = std::int16_t(mode);
    // 3. The common steps, then the mode's; a step the mode does not own
    // goes through the common handler again.
    commonStep(b, mode);
    // Common steps thus run twice in a cycle, and a wait of 20 runs lasts 10 cycles there but 20
    // cycles in a mode's own step. The second run is needed with isoCorr 2 or 3: the first
    // computes the isotherm point and returns to Idle, and only the second reads the Start button.
    if (mode != 0 && !modeStep(b, mode, u, t))
        commonStep(b, mode);
    // 4. Buttons are released after 10 cycles.
    if (b->buttonStart == 1 || b->buttonEnter == 1 || b->buttonExit == 1) {
        // Catches presses that no step took, so that an old one does not answer a later question.
        // One counter serves the three buttons, and all are released together.
        if (++s.buttonCycles >= 10) {
            b->buttonStart = b->buttonEnter = b->buttonExit = 0;
            s.buttonCycles = 0;
        }
    } else {
        s.buttonCycles = 0;
    }
    // 5. The isotherm step of the stored calibration, while idle: a running
    // calibration, a message or an error keeps its step.
    const int step = std::uint16_t(b->stepNr);
    // Repeated in each idle cycle, so a changed uis or phis is used from the next one on.
    if (b->isoCorr != 1 && (step == Idle || step == IdleDefault)) {
        const bool one = b->pHBuffer1 != 0.0f, two = b->pHBuffer2 != 0.0f;
        const bool stored = b->slopePar != 0.0f && b->zeropointPar != 0.0f;
        // Remains for an isoCorr outside 1..3, a second buffer without the first, or only one half
        // of the stored pair being set.
        int iso = ConfigError;
        if (b->isoCorr == 2 || b->isoCorr == 3) {
            if (one && two)
                iso = IsoBoth;
            else if (one)
                iso = IsoOne;
            else if (!two && stored)
                iso = IsoStored;
            else if (!two && b->slopePar == 0.0f && b->zeropointPar == 0.0f)
                iso = IsoNone;
        }
        go(b, iso);
    }
    // 6. Exit cancels.
    if (take(b->buttonExit)) {
        go(b, Cancel);
        b->displayNr = 2;
    }
    // 7. The temperature sensor's range.
    const float sensor = inputFloat(b->temp);
    b->tempFail = sensor < -50.0f || sensor > 200.0f ? 1 : 0;
    // 8. No signal.
    if (s.noSignal) {
        // Comes last so that it replaces the pH and message set by the steps above.
        b->pH = 850.0f;
        b->displayNr = 26;
        b->buttonLock = 1;
    }
}

} // namespace extra
