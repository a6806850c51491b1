/*
 * Fixes, byte for byte, where the four programmer blocks keep their data. An instance starts with
 * the common header, followed by parameters, variables where the block has them, input handles and
 * outputs, and ends with working state that has no descriptor. The descriptor tables reach the
 * described part by plain numeric offsets, so no field there can move without them. PROG1 and
 * PROG2 embed the same three structs, which lets common code work on either. PROG3 instances are
 * linked as channels and hold member handles and masks with one bit per channel. The
 * static_asserts at the end tie the layout to its numbers.
 */
#pragma once
// Instance memory of the programmer blocks, as the device lays it out. PROG1
// and PROG2 share their variables, outputs and the programmer's own state;
// only the parameters before them and the inputs between them differ.

#include "blockabi.h"

namespace prog {

constexpr int Prog1Type = 24;
constexpr int Prog2Type = 25;
constexpr int Prog1DataType = 26;
constexpr int Prog3Type = 27;
constexpr int ChannelProgrammerService = 19;
// Sets the length of Prog3Instance::members, so another value moves each field behind it and trips
// the assert on segmentEndMask. The channel masks have 32 bits, which is the upper bound for any
// increase.
constexpr int MaxChannels = 20;

// Registration answers: segment-list programmer, program data block.
constexpr int ProgrammerService = 8;
constexpr int ProgramDataService = 15;

// Reset is 0, so a zero-filled ProgrammerCore reads as being in reset.
enum ProgrammerState : std::uint32_t { Reset = 0, Running = 1, Stopped = 2, Ended = 3 };

#pragma pack(push, 4)
// The packing limit of 4 applies to every struct up to the pop and decides where those with
// doubles lie. With the usual 8-byte alignment, ProgrammerCore would start at 128 in Prog1Instance
// instead of 124. Ten shorts come first here, which puts the floats at 20 without padding.
struct ProgrammerVariables {
    std::int16_t resetRequest; // +0
    std::int16_t start;
    std::int16_t run;
    std::int16_t reset;
    std::int16_t end;
    std::int16_t tracks;
    std::int16_t progno;
    std::int16_t segno;
    std::int16_t stateOperate;
    std::int16_t segCount;
    float tpnet; // +20
    float tsnet;
    float tprest;
    float tsrest;
    float sp;
    float pv;
};

struct ProgrammerOutputs {
    std::uint8_t run; // +0
    std::uint8_t reset;
    std::uint8_t end;
    std::uint8_t track[6];
    // Makes the padding after nine flag bytes visible: 9 + 3 = 12, the next offset that suits a
    // float.
    std::uint8_t gap9[3];
    // Program and segment number are shorts in the variables but floats here, as the output pins
    // are declared only as byte or float.
    float progno; // +12
    float segno;
    float tpnet;
    float tsnet;
    float tprest;
    float tsrest;
    float sp;
    float status; // +40
};

// Working state common to PROG1 and PROG2. Four bytes of state, eight shorts and a 4-byte handle
// make 24, so the doubles follow without a gap and the struct ends at 24 + 7 * 8 = 80.
struct ProgrammerCore {
    std::uint32_t state;
    std::int16_t changeRequest;
    std::int16_t bandFlag;
    std::int16_t bandCountdown;
    std::int16_t requestedProgram;
    std::int16_t activeProgram;
    // Counts from 0 while records count from 1, so index 0 is record 1; mixing the two is off by
    // one segment.
    std::int16_t recordIndex; // index j is record j + 1 of the program
    std::uint16_t tracks;
    std::int16_t changeCount;
    BlockHandle program;
    double cycleSeconds;
    // The times and the setpoint are doubles here and floats in the variables and outputs. Small
    // steps added every cycle need that: a float holding 100000 has a spacing of about 0.0078, so
    // adding 0.001 would leave it unchanged.
    double programNet;
    double programRemaining;
    double segmentNet;
    double segmentRemaining;
    double setpoint;
    // The unit ties it to cycleSeconds: a ramp of 6 units per minute with a cycle of 0.5 s is 0.05
    // here.
    double gradient; // per cycle
};

// Two parameters take 4 bytes, so the shared variables start at 20. dp and search have the same
// offsets in Prog2Instance; from 20 on the two layouts part, and common code has to be given v, o
// and s rather than offsets.
struct Prog1Instance {
    BlockInstanceHeader header;
    std::int16_t dp;     // 16
    std::int16_t search; // 18
    ProgrammerVariables v; // 20
    BlockHandle inStart;   // 64
    BlockHandle inReset;
    BlockHandle inProgno;
    BlockHandle inPv;
    ProgrammerOutputs o; // 80
    ProgrammerCore s;    // 124
};

// The 64-byte string pushes the variables to 24 + 64 = 88. Behind the shared state, which ends at
// 276, come the fields that PROG1 has no counterpart for: countdowns and the record with its
// offset.
struct Prog2Instance {
    BlockInstanceHeader header;
    std::int16_t dp;      // 16
    std::int16_t search;  // 18
    std::int16_t recover; // 20
    std::int16_t reserve; // 22
    char rcvBuffer[BlockStringSize]; // 24
    ProgrammerVariables v; // 88
    BlockHandle inStart;   // 132
    BlockHandle inReset;
    BlockHandle inPvValid;
    BlockHandle inProgno;
    BlockHandle inPv;
    ProgrammerOutputs o; // 152
    ProgrammerCore s;    // 196
    std::int16_t restartCountdown; // 276
    std::int16_t searchCountdown;  // 278
    // Absence is -1, so a test against 0 would take a missing record for one at offset 0.
    std::int32_t nvOffset;         // 280, -1 without a record
    unsigned char nvRecord[36];    // 284
    std::int32_t saveCountdown;    // 320
};

// The parameters end at 20, and gap20 moves the first handle to 24. The byte flags end at 62,
// where gap62 does the same for the floats at 64.
struct Prog1DataInstance {
    BlockInstanceHeader header;
    std::int16_t progr; // 16
    // The descriptor allows 0 to 59, that is records 1 to 60. The default of 1 therefore stands
    // for record 2.
    std::int16_t segm;  // 18: record number - 1
    std::uint8_t gap20[4];
    BlockHandle inTrack[6]; // 24
    BlockHandle inSetpoint; // 48
    BlockHandle inTime;     // 52
    std::uint8_t track[6];  // 56
    std::uint8_t gap62[2];
    float setpoint; // 64
    float time;     // 68
    BlockHandle program; // 72
    std::int16_t startDelay;
    std::int16_t saveFlag;
    // The order differs from that of the pins, where the six tracks come first. Track pin i,
    // counted from 0, belongs to entry i + 2, while setpoint pin 6 and time pin 7 belong to
    // entries 0 and 1.
    std::int16_t blocked[8]; // 80: setpoint, time, tracks 1..6
    std::uint8_t spare[8];
};

// PROG3, the channel programmer.
struct Prog3Variables {
    // commands: reset, run, prTime, prSeg, search, extHold, Continue
    std::int16_t command[7]; // 84
    std::int16_t isReset;    // 98
    std::int16_t isPreset;
    std::int16_t isRun;
    std::int16_t isEnd;
    std::int16_t isHold;
    std::int16_t wait;
    std::int16_t isSegEnd;
    std::int16_t trackMask;
    std::int16_t segCount;
    std::int16_t stateOperate; // 116
    std::int16_t autoHoldState;
    std::int16_t isProgNo;
    // Limited to 0 to 20 by its descriptor, as is isProgNo, whereas progno of PROG1 and PROG2 goes
    // up to 32.
    std::int16_t progNo; // 122
    std::int16_t segNo;
    std::int16_t pidSet;
    std::int16_t segLoop;
    std::int16_t segLoopCount;
    std::int16_t progLoop;
    std::int16_t progLoopCount;
    std::int16_t segDirection;
    std::int16_t segType;
    std::int16_t blockMaskHmi; // 140
    std::int16_t isChannelNo;
    float tpnet; // 144
    float tsnet;
    float tprest;
    float tsrest;
    float pv;
    float sp;
    float spTarg;
    float presTime;
    float presSeg; // 176
};

// Seven flags and eight tracks make 15 bytes, and gap251 completes the 16 before the floats.
struct Prog3Outputs {
    std::uint8_t reset; // 236
    std::uint8_t preset;
    std::uint8_t run;
    std::uint8_t end;
    std::uint8_t hold;
    std::uint8_t segEnd;
    std::uint8_t wait;
    std::uint8_t track[8]; // 243
    std::uint8_t gap251;
    float progno; // 252
    float segno;
    float tpnet;
    float tsnet;
    float tprest;
    float tsrest;
    float sp;
    float spTarg;
    float pidSet;
    // Because the address matters and not just the value, the distance of 288 bytes to the start
    // of the instance is part of the layout.
    float slot; // 288: its address names the instance to the next channel
};

// Commands in the order of the inputs and variables.
enum Prog3Command { CmdReset, CmdRun, CmdPrTime, CmdPrSeg, CmdSearch, CmdExtHold, CmdContinue, CommandCount };

// The described part ends with the outputs at 292. What follows is private to the block and ends
// with spare bytes at 680.
struct Prog3Instance {
    BlockInstanceHeader header;
    std::int16_t dp;      // 16
    std::int16_t reserve; // 18
    char rcvBuffer[BlockStringSize]; // 20
    Prog3Variables v;     // 84
    BlockHandle inCommand[7]; // 180
    BlockHandle inPvValid;    // 208
    BlockHandle inSlot;
    BlockHandle inPresTime;
    BlockHandle inPresSeg;
    BlockHandle inPv;
    BlockHandle inSpContr;
    BlockHandle inProgNo; // 232
    Prog3Outputs o;       // 236
    // ---- own state, from 292 ----
    std::int16_t phase; // 0 restore, 1 restart, 2 wait for the chain, 3 normal
    std::int16_t restartCountdown;
    std::int32_t saveCountdown;
    std::int16_t previousState; // 300
    std::int16_t slave;
    std::int16_t channel;        // 1 = master
    std::int16_t memberCount;    // the master's
    BlockHandle members[MaxChannels]; // 308: channel c at c - 1
    // Channels count from 1 and bits from 0: channel 3 sets bit 2, value 4, and channel 20 sets
    // bit 19.
    std::uint32_t segmentEndMask; // 388: bit c - 1 for channel c
    std::uint32_t programEndMask;
    std::uint32_t bandMask;
    std::uint32_t readyMask;
    std::uint32_t controllerType; // 404
    BlockHandle controller;
    // CmdRun is 1 and CmdExtHold is 5, so both latched together give 0x22. Reordering Prog3Command
    // would change the meaning of the bits as well as of the command arrays.
    std::uint16_t commands; // 412: latched this cycle, bit per Prog3Command
    std::int16_t requestedProgram;
    std::int16_t selectedProgram; // 416
    std::int16_t activeProgram;
    std::int16_t inUse; // 420
    // Three byte buffers in a row, 16 + 22 + 24, reach from 422 to 484. Since 422 is no multiple
    // of 4, wider values inside are to be copied out bytewise rather than read through a cast
    // pointer.
    unsigned char programHeader[16]; // 422
    unsigned char channelData[22];   // 438
    unsigned char segmentData[24];   // 460
    std::int16_t segment;  // 484
    std::uint16_t tracks;
    std::int16_t pidSet;
    std::int16_t direction;
    std::uint32_t checksum; // 492
    std::int16_t cycleCounter;
    std::int16_t loopPasses;
    std::int16_t loopPass;
    std::int16_t loopStart;
    std::int16_t loopEnd;
    std::uint8_t gap506[2];
    // Lies at 508, which is not a multiple of 8; only the packing allows this. gap506 brings the
    // offset to a multiple of 4.
    double cycleSeconds; // 508
    double startValue;
    double target;
    double duration;
    double total;
    double net;
    double remaining;
    double segmentNet;
    double segmentRemaining;
    double setpoint; // 580
    float targetSetpoint; // 588
    std::int16_t segEndPulse; // 592
    std::int16_t runHold;
    std::int16_t operateHold;
    std::int16_t continueClear;
    std::int16_t holdShow;
    std::int16_t autoHoldQuiet;
    std::int16_t state; // 604
    std::int16_t autoHold;
    double timeCorrection; // 608
    float lowerBand;       // 616
    float upperBand;
    std::int16_t endWait;  // 624: cycles waited at a segment or program end
    std::int16_t searchPending;
    // As in PROG2, a negative value and not 0 has to mark a missing record if offset 0 is to
    // remain usable.
    std::int32_t nvOffset; // 628
    unsigned char nvRecord[28]; // 632
    BlockHandle master;    // 660
    std::uint32_t segmentGoMask; // released at a segment end, bit per channel
    std::uint32_t programGoMask; // released at the program end
    std::int16_t phaseCycles;    // cycles spent in start-up phases 1 and 2
    std::int16_t holdOperate;    // stateOperate shows 5 for 10 cycles after a hold
    std::uint8_t spare[4];
};
#pragma pack(pop)

// Sizes and chosen offsets are checked, not every field. Two neighbours of equal size, such as
// segNo and pidSet, could change places and still compile, while the descriptors would then name
// the wrong one.
static_assert(sizeof(Prog3Variables) == 96 && offsetof(Prog3Variables, stateOperate) == 32);
static_assert(offsetof(Prog3Variables, tpnet) == 60 && offsetof(Prog3Variables, presSeg) == 92);
static_assert(sizeof(Prog3Outputs) == 56 && offsetof(Prog3Outputs, progno) == 16);
static_assert(sizeof(Prog3Instance) == 680);
static_assert(offsetof(Prog3Instance, v) == 84 && offsetof(Prog3Instance, inCommand) == 180);
static_assert(offsetof(Prog3Instance, inPvValid) == 208 && offsetof(Prog3Instance, inProgNo) == 232);
static_assert(offsetof(Prog3Instance, o) == 236 && offsetof(Prog3Instance, phase) == 292);
static_assert(offsetof(Prog3Instance, members) == 308 && offsetof(Prog3Instance, segmentEndMask) == 388);
static_assert(offsetof(Prog3Instance, commands) == 412 && offsetof(Prog3Instance, programHeader) == 422);
static_assert(offsetof(Prog3Instance, segment) == 484 && offsetof(Prog3Instance, cycleSeconds) == 508);
static_assert(offsetof(Prog3Instance, targetSetpoint) == 588 && offsetof(Prog3Instance, state) == 604);
static_assert(offsetof(Prog3Instance, timeCorrection) == 608 && offsetof(Prog3Instance, nvOffset) == 628);

static_assert(sizeof(ProgrammerVariables) == 44 && offsetof(ProgrammerVariables, tpnet) == 20);
static_assert(sizeof(ProgrammerOutputs) == 44 && offsetof(ProgrammerOutputs, progno) == 12);
static_assert(offsetof(ProgrammerOutputs, status) == 40);
static_assert(sizeof(ProgrammerCore) == 80 && offsetof(ProgrammerCore, program) == 20);
static_assert(offsetof(ProgrammerCore, cycleSeconds) == 24 && offsetof(ProgrammerCore, gradient) == 72);

static_assert(sizeof(Prog1Instance) == 204);
static_assert(offsetof(Prog1Instance, search) == 18 && offsetof(Prog1Instance, v) == 20);
static_assert(offsetof(Prog1Instance, inStart) == 64 && offsetof(Prog1Instance, inPv) == 76);
static_assert(offsetof(Prog1Instance, o) == 80 && offsetof(Prog1Instance, s) == 124);

static_assert(sizeof(Prog2Instance) == 324);
static_assert(offsetof(Prog2Instance, recover) == 20 && offsetof(Prog2Instance, rcvBuffer) == 24);
static_assert(offsetof(Prog2Instance, v) == 88 && offsetof(Prog2Instance, inStart) == 132);
static_assert(offsetof(Prog2Instance, inPvValid) == 140 && offsetof(Prog2Instance, inPv) == 148);
static_assert(offsetof(Prog2Instance, o) == 152 && offsetof(Prog2Instance, s) == 196);
static_assert(offsetof(Prog2Instance, restartCountdown) == 276 && offsetof(Prog2Instance, nvOffset) == 280);
static_assert(offsetof(Prog2Instance, nvRecord) == 284 && offsetof(Prog2Instance, saveCountdown) == 320);

static_assert(sizeof(Prog1DataInstance) == 104);
static_assert(offsetof(Prog1DataInstance, inTrack) == 24 && offsetof(Prog1DataInstance, inSetpoint) == 48);
static_assert(offsetof(Prog1DataInstance, inTime) == 52 && offsetof(Prog1DataInstance, track) == 56);
static_assert(offsetof(Prog1DataInstance, setpoint) == 64 && offsetof(Prog1DataInstance, time) == 68);
static_assert(offsetof(Prog1DataInstance, program) == 72 && offsetof(Prog1DataInstance, blocked) == 80);

} // namespace prog
