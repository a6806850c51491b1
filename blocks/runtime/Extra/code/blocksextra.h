/*
 * Describes, byte for byte, the memory in which these blocks keep parameters, input handles,
 * outputs and working values, and declares what the plug-in and its test share. Each instance
 * starts with the common 16-byte header; under the packing of 4 the gap members write out unused
 * bytes, so the field order gives the offsets. The asserts behind the structs check those offsets
 * at compile time. The extra namespace then offers the type, limit and enum tables, the address
 * setters and a clock held in a replaceable pointer.
 */
#pragma once
// Instance memory of the extra blocks as the device lays it out, and what
// the plug-in and its test share of the library: the tables, the address
// setters and the clock.

#include "blockabi.h"

#include <ctime>

// The trend ring's length and a data logger's inputs of one kind.
constexpr int TrendRing = 300;
// The data block structs spell out 8 inputs and 9 list entries themselves, so changing this number
// alone does not resize them.
constexpr int LoggerInputs = 8;

#pragma pack(push, 4)

// The size follows from TrendRing: 324 bytes ahead of the ring, five columns of 300 floats (6000
// bytes) and 4 spare bytes make 6328. Another ring length breaks the size assert below.
struct TrendInstance {
    BlockInstanceHeader header;
    std::int16_t sample;         // 16
    std::uint8_t gap18[2];
    float x0;                    // 20
    float x100;                  // 24
    char text[4][BlockStringSize]; // 28, 92, 156, 220
    // 284 is already a multiple of 4, so this is not alignment padding: without it reset and
    // everything behind it would move by 4. The four-byte gaps in the other structs work the same
    // way.
    std::uint8_t gap284[4];
    BlockHandle reset;           // 288
    BlockHandle x[4];            // 292 .. 304
    std::uint32_t startTime;     // 308
    std::int32_t ringIndex;      // 312
    std::uint32_t sampleCount;   // 316
    std::int32_t ticks;          // 320
    // One column of times serves all four rows of values; the lengths are equal, so one index fits
    // all five.
    float times[TrendRing];      // 324
    float values[4][TrendRing];  // 1524
    std::uint8_t spare[4];
};

// Holds in one instance what Led, Key and Clock of the older device library hold in three: two
// handles, four key bytes and six clock floats, in the same order.
struct StatusInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle ledRed;   // 20
    BlockHandle ledGreen; // 24
    std::uint8_t key[4];  // 28 .. 31
    float year;           // 32
    float month;          // 36
    float day;            // 40
    float hour;           // 44
    float minute;         // 48
    float second;         // 52
    std::uint8_t lastLed[2]; // 56
    std::uint8_t spare[2];
};

// Sixteen parameter floats and sixteen output floats with two byte outputs between them, so out[i]
// lies 72 bytes behind y[i].
struct ConstInstance {
    BlockInstanceHeader header;
    float y[16];            // 16 .. 76
    std::uint8_t gap80[4];
    std::uint8_t falseOut;  // 84
    std::uint8_t trueOut;   // 85
    std::uint8_t gap86[2];
    float out[16];          // 88 .. 148
    std::uint8_t spare[4];
};

struct PasshInstance {
    BlockInstanceHeader header;
    std::int16_t inpMode; // 16
    std::uint8_t gap18[2];
    BlockHandle level;    // 20
    float levelOut;       // 24
    std::int16_t lastWord; // 28
    std::uint8_t spare[2];
};

// Parameters end at 24, handles start at 28, outputs at 36 and working values at 44. The three
// flags and gap47 fill one word, so hold starts on 48.
struct BlparaInstance {
    BlockInstanceHeader header;
    std::int16_t blockNo; // 16
    std::int16_t paraId;  // 18
    float delay;          // 20
    std::uint8_t gap24[4];
    BlockHandle store;    // 28
    BlockHandle x1;       // 32
    std::uint8_t valid;   // 36
    std::uint8_t gap37[3];
    float y1;             // 40
    std::uint8_t firstRead; // 44
    std::uint8_t lastStore;
    std::uint8_t storeOpen; // store is not connected
    std::uint8_t gap47;
    std::int32_t hold;        // 48, cycles
    std::int32_t delayCycles; // 52
    float lastValue;          // 56
    std::uint8_t spare[8];
};

// exportCsv is a stored short at 156, expcsv the handle of an input at 168; the names are close
// but the fields are not interchangeable.
struct LogfileInstance {
    BlockInstanceHeader header;
    std::int16_t endMode; // 16
    std::uint8_t gap18[2];
    float sample;         // 20
    float memSize;        // 24
    char fileName[BlockStringSize]; // 28
    char comment[BlockStringSize];  // 92
    std::int16_t exportCsv; // 156
    std::uint8_t gap158[2];
    BlockHandle disable;  // 160
    BlockHandle reset;    // 164
    BlockHandle expcsv;   // 168
    std::uint8_t resetOut; // 172
    std::uint8_t stop;     // 173
    std::uint8_t end;      // 174
    std::uint8_t gap175;
    float slot;            // 176
    std::uint16_t exportLatch; // 180
    std::uint8_t spare[2];
};

// Fields shared with LogfileInstance keep their offsets up to exportCsv at 156. Behind that the
// same names lie elsewhere, such as slot at 200 instead of 176, so an instance of one type must
// not be cast to the other.
struct Logfile2Instance {
    BlockInstanceHeader header;
    std::int16_t endMode; // 16
    std::int16_t csvDest; // 18
    float sample;         // 20
    float memSize;        // 24
    char fileName[BlockStringSize]; // 28
    char comment[BlockStringSize];  // 92
    std::int16_t exportCsv; // 156
    std::int16_t csvState;  // 158
    std::int16_t csvError;  // 160
    std::uint8_t gap162[2];
    float csvSize;          // 164
    float diskSizeTotal;    // 168
    float diskSizeFree;     // 172
    float diskSizeUsed;     // 176
    BlockHandle disable;    // 180
    BlockHandle reset;      // 184
    BlockHandle expcsv;     // 188
    std::uint8_t resetOut;  // 192
    std::uint8_t stop;      // 193
    std::uint8_t end;       // 194
    std::uint8_t csvBusy;   // 195
    std::uint8_t csvReady;  // 196
    // One byte, while csvError at 160 is a short: a code above 255 does not fit here.
    std::uint8_t csvErrorOut; // 197
    std::uint8_t gap198[2];
    float slot;             // 200
    // Separate from csvSize at 164, so writing one does not update the other.
    float csvSizeOut;       // 204
    std::uint16_t exportLatch; // 208
    std::int16_t busyHold;     // 210
    std::uint16_t destChanged; // 212
    std::uint8_t spare[2];
};

// The data blocks list their connected inputs by number, ended by -1.
struct LogdataInstance {
    BlockInstanceHeader header;
    std::int16_t filter[8];              // 16 .. 30
    // Eight names of 64 bytes take 512, so digitalName[2] starts at 32 + 128 = 160.
    char digitalName[8][BlockStringSize]; // 32 .. 480
    char analogName[8][BlockStringSize];  // 544 .. 992
    std::uint8_t gap1056[4];
    BlockHandle d[8];     // 1060 .. 1088
    BlockHandle slot;     // 1092
    BlockHandle x[8];     // 1096 .. 1124
    float slotOut;        // 1128
    // Nine entries for eight inputs: with all eight connected the -1 takes the last entry, with
    // three connected it stands at index 3. A reader has to stop there, as the entries behind it
    // mean nothing.
    std::int32_t analogList[9];  // 1132
    std::int32_t digitalList[9]; // 1168
};

// The analog half of LogdataInstance. filter keeps its place at 16, but the analog names move up
// to 32 and all fields behind them follow.
struct AlogdataInstance {
    BlockInstanceHeader header;
    std::int16_t filter[8];              // 16 .. 30
    char analogName[8][BlockStringSize];  // 32 .. 480
    std::uint8_t gap544[4];
    BlockHandle slot;     // 548
    BlockHandle x[8];     // 552 .. 580
    float slotOut;        // 584
    std::int32_t analogList[9]; // 588
};

// The digital half, without filter, so the names start at 16. slot comes behind the inputs here
// and ahead of them in AlogdataInstance; both keep the order of LogdataInstance, which is digital
// inputs, slot, analog inputs.
struct DlogdataInstance {
    BlockInstanceHeader header;
    char digitalName[8][BlockStringSize]; // 16 .. 464
    std::uint8_t gap528[4];
    BlockHandle d[8];     // 532 .. 560
    BlockHandle slot;     // 564
    float slotOut;        // 568
    std::int32_t digitalList[9]; // 572
};

struct AconstInstance {
    BlockInstanceHeader header;
    float y1;             // 16
    std::uint8_t gap20[4];
    float out;            // 24
    std::uint8_t spare[4];
};

// The parameter is a short, the output one byte. gap18 holds out at 20 although a byte needs no
// alignment.
struct DconstInstance {
    BlockInstanceHeader header;
    std::int16_t z1;      // 16
    std::uint8_t gap18[2];
    std::uint8_t out;     // 20
    std::uint8_t spare[3];
};

// There are no parameter fields, yet the first handle starts at 20: the four gap bytes behind the
// header have to stay, here and in CallpgInstance.
struct LangInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle dl;       // 20
    float out;            // 24
    std::int16_t last;    // 28
    std::uint8_t spare[2];
};

struct CallpgInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle nc0;      // 20
    BlockHandle nc1;      // 24
    float pageNo;         // 28
    std::uint8_t spare[4];
};

struct TestInstance {
    BlockInstanceHeader header;
    std::int16_t cfunc;   // 16
    std::uint8_t gap18[2];
    // The asserts check the first and the last of these ten floats. Swapping two in between, such
    // as xp1 and xp2, would still compile, so the order must be kept by hand.
    float ymin, ymax, y0, xp1, xp2, ti1, ti2, td1, td2, tm; // 20 .. 56
    std::int16_t wfunc;   // 60
    std::uint8_t gap62[2];
    float wmin, wmax, w2, xeff, weff, ypid; // 64 .. 84
    float process, setpoint, current;       // 88 .. 96
    BlockHandle dinp[4];  // 100 .. 112
    BlockHandle ainp[6];  // 116 .. 136
    std::uint8_t dout[5]; // 140 .. 144
    // Five byte outputs end at 145; three more bytes bring the floats to 148.
    std::uint8_t gap145[3];
    float aout[7];        // 148 .. 172
    std::uint8_t spare[4];
};

// Two sets of mode, address and mask take 130 bytes each, from 152 and from 282. Strings need no
// alignment, so addr0 stands on 154 right behind its short; padding it to 156 would move all that
// follows.
struct SystemInstance {
    BlockInstanceHeader header;
    float brightness;     // 16
    std::int16_t zone;    // 20
    std::int16_t setting; // 22
    char date[BlockStringSize]; // 24
    char time[BlockStringSize]; // 88
    std::int16_t mode0;   // 152
    char addr0[BlockStringSize]; // 154
    char mask0[BlockStringSize]; // 218
    std::int16_t mode1;   // 282
    char addr1[BlockStringSize]; // 284
    char mask1[BlockStringSize]; // 348
    std::int16_t restart; // 412
    std::uint8_t firstCycle; // 414
    std::uint8_t spare[5];
};

// What the tank block derives from its parameters, behind its outputs.
struct TankGeometry {
    // An integer here, while the status in TankInstance is a float at 312, so passing it on takes
    // a conversion.
    std::uint32_t status;
    // One byte where the parameter is a short, so just 0 to 255 fit.
    std::uint8_t shape;
    std::uint8_t gap[3];
    float ht, t, da, hk, dk, rho;
    float r, q;
    // Three arrays of five, so one zone index fits all of them.
    float zoneHeight[5];
    float zoneVolume[5];
    float zoneFull[5];
    float volume, maxVolume, maxWeight;
    // Runs in the order of the six floats near the top, so hide[3] belongs to hk and hide[5] to
    // rho.
    std::uint8_t hide[6]; // HT, T, Da, Hk, Dk, density
    std::uint8_t hideRefNumber;
    std::uint8_t gap2;
    // Point 1 is bit 0 and point 32 is bit 31, so the table of 32 points fills the word exactly.
    // Hiding points 1 and 3 gives 5. A longer table would need a wider type.
    std::uint32_t hiddenPoints; // bit k-1 hides point k
};

struct TankInstance {
    BlockInstanceHeader header;
    std::int16_t shape;   // 16
    std::uint8_t gap18[2];
    float ht, t, da, hk, dk; // 20 .. 36
    std::int16_t diMode;  // 40
    std::uint8_t gap42[2];
    float density;        // 44
    float refNumber;      // 48
    float reserve;        // 52
    // Eight bytes a row, with point k in row k - 1: point 3 has its level at 72 and its volume at
    // 76. The table ends at 312, where status begins.
    float points[32][2];  // 56 .. 308: level, volume
    float status;         // 312
    BlockHandle height;   // 316
    BlockHandle densityIn; // 320
    std::uint8_t valid;   // 324
    std::uint8_t gap325[3];
    float vol, mas, maxVol, maxMas; // 328 .. 340
    // 124 bytes long, which with the 4 spare bytes brings the instance to 472. One more four-byte
    // field fits if spare is given up for it; anything larger changes the instance size.
    TankGeometry geometry;          // 344
    std::uint8_t spare[4];
};

// QM71_1's private state: the stability phase, the calibration record and
// the step machinery.
struct Qm71State {
    // Uses the trend's ring length, so changing TrendRing resizes this block's state too: the two
    // rows take 2400 of its 2492 bytes.
    float ring[2][TrendRing]; // electrode voltage, temperature
    std::int32_t ringPosition;
    std::int32_t samples;      // in the running phase
    std::int32_t phaseTimer;   // cycles since the phase began
    std::int32_t settleCycles; // phase cycles since the previous buffer
    float u[2], t[2], ph[2];   // the calibration record
    // Not comparable with the cycle counts above without the cycle time.
    std::int32_t settling[2];  // seconds
    // The arrays of the record have room for two, so this must not pass 2 where it serves as an
    // index bound.
    std::int32_t buffers;      // buffers in the record
    float slopeAtT;
    // Kept apart from uis and phis among the parameters of Qm71Instance; mind the different
    // spelling of the first.
    float pHis, uis;
    std::int32_t waitStep, waitRuns;
    std::int32_t postStore;
    std::int32_t timeoutStep;
    std::int32_t lastMode;
    std::int32_t buttonCycles;
    std::int32_t noSignal;
};

// The six shorts from 24 and the ten from 88 are even in number and end on a multiple of 4. The
// single calibInt and the three shorts from 80 are not and need a gap. A new short can take one of
// those gaps; anywhere else it shifts what follows.
struct Qm71Instance {
    BlockInstanceHeader header;
    std::int16_t tempInp;   // 16
    std::uint8_t gap18[2];
    float tempManPar;       // 20
    std::int16_t calFunc;   // 24
    std::int16_t bufferSet; // 26
    std::int16_t calType;   // 28
    std::int16_t buffer1Nom; // 30
    std::int16_t buffer2Nom; // 32
    std::int16_t isoCorr;   // 34
    float uis;              // 36
    float phis;             // 40
    std::int16_t calibInt;  // 44
    std::uint8_t gap46[2];
    // Only the first and the last of these eight floats are asserted, so the order between them
    // has to be kept by hand.
    float slopePar, zeropointPar, pHBuffer1, pHBuffer2, voltage1, voltage2, temp1, temp2; // 48 .. 76
    std::int16_t settling1, settling2, date; // 80, 82, 84
    std::uint8_t gap86[2];
    std::int16_t caseNr, stepNr, displayNr, buttonEnter, buttonExit, buttonStart, buttonLock, deletePar,
        setPage, timeSec; // 88 .. 106
    float voltage, slope, zeropoint, calSlope, calZeropoint, tempMan; // 108 .. 128
    std::int16_t hmiComm;   // 132
    std::uint8_t gap134[2];
    float bufferMan;        // 136
    std::int16_t dateComm;  // 140
    std::uint8_t gap142[2];
    BlockHandle mAmp;       // 144
    BlockHandle temp;       // 148
    std::uint8_t tempFail;  // 152
    std::uint8_t logging;   // 153
    std::uint8_t expcsv;    // 154
    std::uint8_t gap155;
    float pH;               // 156
    // Ten floats reach exactly to 200, where the state begins. The settling times are floats here
    // but shorts among the parameters at 80 and 82.
    float result[10];       // 160 .. 196: slope .. settling2
    Qm71State state;        // 200
    // Takes what the state leaves of a fixed 3744 bytes, now 1052. A field added to Qm71State
    // shrinks this array and moves nothing outside the state. A state larger than the 3544 bytes
    // available makes the unsigned length wrap to a huge number, which the compiler rejects.
    std::uint8_t spare[3744 - 200 - sizeof(Qm71State)];
};

// Each concentration is a float and the voltage paired with it a short, so both pairs cost two gap
// bytes. The voltage at 44, in contrast, is a float.
struct Qm72Instance {
    BlockInstanceHeader header;
    std::int16_t calib;     // 16
    std::int16_t orpBuffer; // 18
    std::int16_t offsetPar; // 20
    std::uint8_t gap22[2];
    float concent1;         // 24
    std::int16_t voltage1;  // 28
    std::uint8_t gap30[2];
    float concent2;         // 32
    std::int16_t voltage2;  // 36
    std::uint8_t gap38[2];
    std::int16_t page;      // 40
    std::int16_t offset;    // 42
    float voltage;          // 44
    std::int16_t hmiComm;   // 48
    std::uint8_t gap50[2];
    BlockHandle mAmp;       // 52
    float y;                // 56
    std::int32_t cycles;    // 60
    std::uint8_t spare[4];
};

#pragma pack(pop)

// The checks cover chosen fields, often the start or end of a group, and the total size. Two
// fields of equal size swapped inside a group can pass, so compare such an edit with the offset
// comments as well.
static_assert(offsetof(TrendInstance, sample) == 16 && offsetof(TrendInstance, x0) == 20);
static_assert(offsetof(TrendInstance, x100) == 24 && offsetof(TrendInstance, text) == 28);
static_assert(offsetof(TrendInstance, reset) == 288 && offsetof(TrendInstance, x) == 292);
static_assert(offsetof(TrendInstance, startTime) == 308 && offsetof(TrendInstance, times) == 324);
static_assert(sizeof(TrendInstance) == 6328);
static_assert(offsetof(StatusInstance, ledRed) == 20 && offsetof(StatusInstance, ledGreen) == 24);
static_assert(offsetof(StatusInstance, key) == 28 && offsetof(StatusInstance, year) == 32);
static_assert(offsetof(StatusInstance, second) == 52 && offsetof(StatusInstance, lastLed) == 56);
static_assert(sizeof(StatusInstance) == 60);
static_assert(offsetof(ConstInstance, y) == 16 && offsetof(ConstInstance, falseOut) == 84);
static_assert(offsetof(ConstInstance, trueOut) == 85 && offsetof(ConstInstance, out) == 88);
static_assert(sizeof(ConstInstance) == 156);
static_assert(offsetof(PasshInstance, level) == 20 && offsetof(PasshInstance, levelOut) == 24);
static_assert(offsetof(PasshInstance, lastWord) == 28 && sizeof(PasshInstance) == 32);
static_assert(offsetof(BlparaInstance, paraId) == 18 && offsetof(BlparaInstance, delay) == 20);
static_assert(offsetof(BlparaInstance, store) == 28 && offsetof(BlparaInstance, x1) == 32);
static_assert(offsetof(BlparaInstance, valid) == 36 && offsetof(BlparaInstance, y1) == 40);
static_assert(offsetof(BlparaInstance, lastValue) == 56 && sizeof(BlparaInstance) == 68);
static_assert(offsetof(LogfileInstance, sample) == 20 && offsetof(LogfileInstance, memSize) == 24);
static_assert(offsetof(LogfileInstance, fileName) == 28 && offsetof(LogfileInstance, comment) == 92);
static_assert(offsetof(LogfileInstance, exportCsv) == 156 && offsetof(LogfileInstance, disable) == 160);
static_assert(offsetof(LogfileInstance, resetOut) == 172 && offsetof(LogfileInstance, slot) == 176);
static_assert(offsetof(LogfileInstance, exportLatch) == 180 && sizeof(LogfileInstance) == 184);
static_assert(offsetof(Logfile2Instance, csvDest) == 18 && offsetof(Logfile2Instance, csvState) == 158);
static_assert(offsetof(Logfile2Instance, csvError) == 160 && offsetof(Logfile2Instance, csvSize) == 164);
static_assert(offsetof(Logfile2Instance, diskSizeUsed) == 176 && offsetof(Logfile2Instance, disable) == 180);
static_assert(offsetof(Logfile2Instance, resetOut) == 192 && offsetof(Logfile2Instance, csvErrorOut) == 197);
static_assert(offsetof(Logfile2Instance, slot) == 200 && offsetof(Logfile2Instance, csvSizeOut) == 204);
static_assert(offsetof(Logfile2Instance, destChanged) == 212 && sizeof(Logfile2Instance) == 216);
static_assert(offsetof(LogdataInstance, digitalName) == 32 && offsetof(LogdataInstance, analogName) == 544);
static_assert(offsetof(LogdataInstance, d) == 1060 && offsetof(LogdataInstance, slot) == 1092);
static_assert(offsetof(LogdataInstance, x) == 1096 && offsetof(LogdataInstance, slotOut) == 1128);
static_assert(sizeof(LogdataInstance) == 1204);
static_assert(offsetof(AlogdataInstance, analogName) == 32 && offsetof(AlogdataInstance, slot) == 548);
static_assert(offsetof(AlogdataInstance, x) == 552 && offsetof(AlogdataInstance, slotOut) == 584);
static_assert(sizeof(AlogdataInstance) == 624);
static_assert(offsetof(DlogdataInstance, d) == 532 && offsetof(DlogdataInstance, slot) == 564);
static_assert(offsetof(DlogdataInstance, slotOut) == 568 && sizeof(DlogdataInstance) == 608);
static_assert(offsetof(AconstInstance, out) == 24 && sizeof(AconstInstance) == 32);
static_assert(offsetof(DconstInstance, out) == 20 && sizeof(DconstInstance) == 24);
static_assert(offsetof(LangInstance, dl) == 20 && offsetof(LangInstance, out) == 24);
static_assert(offsetof(LangInstance, last) == 28 && sizeof(LangInstance) == 32);
static_assert(offsetof(CallpgInstance, nc1) == 24 && offsetof(CallpgInstance, pageNo) == 28);
static_assert(sizeof(CallpgInstance) == 36);
static_assert(offsetof(TestInstance, ymin) == 20 && offsetof(TestInstance, tm) == 56);
static_assert(offsetof(TestInstance, wfunc) == 60 && offsetof(TestInstance, wmin) == 64);
static_assert(offsetof(TestInstance, ypid) == 84 && offsetof(TestInstance, process) == 88);
static_assert(offsetof(TestInstance, dinp) == 100 && offsetof(TestInstance, ainp) == 116);
static_assert(offsetof(TestInstance, dout) == 140 && offsetof(TestInstance, aout) == 148);
static_assert(sizeof(TestInstance) == 180);
static_assert(offsetof(SystemInstance, zone) == 20 && offsetof(SystemInstance, setting) == 22);
static_assert(offsetof(SystemInstance, date) == 24 && offsetof(SystemInstance, time) == 88);
static_assert(offsetof(SystemInstance, mode0) == 152 && offsetof(SystemInstance, addr0) == 154);
static_assert(offsetof(SystemInstance, mask0) == 218 && offsetof(SystemInstance, mode1) == 282);
static_assert(offsetof(SystemInstance, addr1) == 284 && offsetof(SystemInstance, mask1) == 348);
static_assert(offsetof(SystemInstance, restart) == 412 && offsetof(SystemInstance, firstCycle) == 414);
static_assert(sizeof(SystemInstance) == 420);
static_assert(offsetof(TankInstance, ht) == 20 && offsetof(TankInstance, dk) == 36);
static_assert(offsetof(TankInstance, diMode) == 40 && offsetof(TankInstance, density) == 44);
static_assert(offsetof(TankInstance, refNumber) == 48 && offsetof(TankInstance, reserve) == 52);
static_assert(offsetof(TankInstance, points) == 56 && offsetof(TankInstance, status) == 312);
static_assert(offsetof(TankInstance, height) == 316 && offsetof(TankInstance, densityIn) == 320);
static_assert(offsetof(TankInstance, valid) == 324 && offsetof(TankInstance, vol) == 328);
static_assert(offsetof(TankInstance, maxMas) == 340 && offsetof(TankInstance, geometry) == 344);
static_assert(sizeof(TankInstance) == 472);
static_assert(offsetof(Qm71Instance, tempManPar) == 20 && offsetof(Qm71Instance, calFunc) == 24);
static_assert(offsetof(Qm71Instance, isoCorr) == 34 && offsetof(Qm71Instance, uis) == 36);
static_assert(offsetof(Qm71Instance, calibInt) == 44 && offsetof(Qm71Instance, slopePar) == 48);
static_assert(offsetof(Qm71Instance, temp2) == 76 && offsetof(Qm71Instance, settling1) == 80);
static_assert(offsetof(Qm71Instance, date) == 84 && offsetof(Qm71Instance, caseNr) == 88);
static_assert(offsetof(Qm71Instance, timeSec) == 106 && offsetof(Qm71Instance, voltage) == 108);
static_assert(offsetof(Qm71Instance, tempMan) == 128 && offsetof(Qm71Instance, hmiComm) == 132);
static_assert(offsetof(Qm71Instance, bufferMan) == 136 && offsetof(Qm71Instance, dateComm) == 140);
static_assert(offsetof(Qm71Instance, mAmp) == 144 && offsetof(Qm71Instance, temp) == 148);
static_assert(offsetof(Qm71Instance, tempFail) == 152 && offsetof(Qm71Instance, pH) == 156);
// The size stays the same when the state grows, because spare gives way. The offset of result
// matters for that: 160 plus ten floats is the 200 used in the length of spare.
static_assert(offsetof(Qm71Instance, result) == 160 && sizeof(Qm71Instance) == 3744);
static_assert(offsetof(Qm72Instance, concent1) == 24 && offsetof(Qm72Instance, voltage1) == 28);
static_assert(offsetof(Qm72Instance, concent2) == 32 && offsetof(Qm72Instance, voltage2) == 36);
static_assert(offsetof(Qm72Instance, page) == 40 && offsetof(Qm72Instance, offset) == 42);
static_assert(offsetof(Qm72Instance, voltage) == 44 && offsetof(Qm72Instance, hmiComm) == 48);
static_assert(offsetof(Qm72Instance, mAmp) == 52 && offsetof(Qm72Instance, y) == 56);
static_assert(sizeof(Qm72Instance) == 68);

// ---- the library, as the plug-in's exports hand it out ----

namespace extra {

// Gives the number of entries behind the bare pointer that types returns.
int typeCount();
const BlockTypeEntry *types();
const BlockLimitTable *limits();
const BlockEnumTable *enums();
float *storeZeroAddress(float *cell);
BlockSystemArea *storeSystemAddress(BlockSystemArea *area);

// The local time of STATUS and SYSTEM: the PC's clock, which tests replace.
using LocalTimeFunction = std::tm (*)();
// A plain function pointer, so it takes a free function or a lambda without captures. It is shared
// by its callers, so a test that replaces it should put the old value back; pcLocalTime has the
// matching signature.
extern LocalTimeFunction localTime;
std::tm pcLocalTime();

// Block functions the tables name (the tests' hostile cases call some directly).
void systemRequest(void *instance, BlockRequest *request);

// QM71_1's buffer tables: the pH of buffer set 1..5, nominal 1..3 (pH4,
// pH7, pH10) at t °C; -1 where a table has no value, 0 for another nominal.
float phBufferValue(int set, int nominal, float t);

// The trend exports (the plug-in hands them out under these names).
void trendInfo(void *instance, TrendRequest *request);
// Has the same signature as trendInfo, so mixing up the two compiles without complaint.
void trendData(void *instance, TrendRequest *request);

} // namespace extra
