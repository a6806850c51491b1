#pragma once
// What CONTRU2 keeps beside the controller record it shares with CONTRU:
// its further parameters, inputs and requests, the four PID sets and the
// active one, the setpoint chain, the mean output and the override state.

#include "contru2output.h"
#include "gainschedule.h"
#include "pvfunction.h"
#include "setpointchain.h"

#include <cstdint>

#pragma pack(push, 4)
struct Contru2PidSet {
    float pbHeat, pbCool, tnHeat, tnCool, tdHeat, tdCool;
};

struct Contru2Extra {
    // ---- parameters ----
    std::int32_t cfail, covc, pipMode, gadapMode;
    float y2, ymLim, ymXwMax, strtY;
    float ymin, ymax;              // as set; the core's take the working limits
    float gadapHyst, gadapTrig[3];
    Contru2PidSet sets[4];
    // ---- inputs ----
    std::uint8_t inManY2, inManExt, dOvcP, dOvcM;
    std::uint8_t inPiP, gap5[3];
    float yext, ovcP, ovcM, parNoIn;
    PvFunctionInputs pvIn;
    // requests
    std::int16_t manY2, manExt, pip, parNo;
    // ---- state ----
    std::int32_t activeSet;        // k, 0..3
    std::int32_t changedSet;       // -1 or the set written
    std::int32_t returnCount;      // cycles of the return to automatic
    std::uint8_t overriding, y2Entry, outManY2, outManExt;
    std::uint8_t trackWriteback, gap3[3];
    PvFunctionValues pv;
    float wDisplay;                // effective setpoint before the process value function
    SetpointChain chain;
    MeanOutput mean;
    // the record's further words
    std::int32_t nvManY2, nvManExt, nvSp2, nvSet;
};
#pragma pack(pop)
