#pragma once
// Instance memory of the programmer blocks, as the device lays it out. PROG1
// and PROG2 share their variables, outputs and the programmer's own state;
// only the parameters before them and the inputs between them differ.

#include "blockabi.h"

namespace prog {

constexpr int Prog1Type = 24;
constexpr int Prog2Type = 25;
constexpr int Prog1DataType = 26;

// Registration answers: segment-list programmer, program data block.
constexpr int ProgrammerService = 8;
constexpr int ProgramDataService = 15;

enum ProgrammerState : std::uint32_t { Reset = 0, Running = 1, Stopped = 2, Ended = 3 };

#pragma pack(push, 4)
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
    std::uint8_t gap9[3];
    float progno; // +12
    float segno;
    float tpnet;
    float tsnet;
    float tprest;
    float tsrest;
    float sp;
    float status; // +40
};

struct ProgrammerCore {
    std::uint32_t state;
    std::int16_t changeRequest;
    std::int16_t bandFlag;
    std::int16_t bandCountdown;
    std::int16_t requestedProgram;
    std::int16_t activeProgram;
    std::int16_t recordIndex; // index j is record j + 1 of the program
    std::uint16_t tracks;
    std::int16_t changeCount;
    BlockHandle program;
    double cycleSeconds;
    double programNet;
    double programRemaining;
    double segmentNet;
    double segmentRemaining;
    double setpoint;
    double gradient; // per cycle
};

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
    std::int32_t nvOffset;         // 280, -1 without a record
    unsigned char nvRecord[36];    // 284
    std::int32_t saveCountdown;    // 320
};

struct Prog1DataInstance {
    BlockInstanceHeader header;
    std::int16_t progr; // 16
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
    std::int16_t blocked[8]; // 80: setpoint, time, tracks 1..6
    std::uint8_t spare[8];
};
#pragma pack(pop)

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
