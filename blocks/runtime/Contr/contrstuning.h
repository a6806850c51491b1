#pragma once
// The self-tuning of CONTRS: a step of the output, a steady detector, the
// identification of the delay and the largest slope, and the tuning rule
// that writes xp, tn, tv and the period into working set 0.

#include "blockscontr.h"

enum ContrsTuneState : std::uint8_t {
    TuneIdle = 0,
    TuneMotorClosing = 1,
    TuneHeatingWait = 2,
    TuneHeatingIdent = 3,
    TuneFinishing = 4,
    TuneEnded = 5,
    TuneCoolingWait = 6,
    TuneCoolingIdent = 7,
};

enum ContrsTunePhase : std::uint8_t {
    PhaseIdle = 0,
    PhaseWaiting = 1,
    PhaseReady = 2,
    PhaseIdentifying = 3,
    PhaseSucceeded = 4,
    PhaseNoResult = 5,
    PhaseFailed = 6,
};

enum ContrsTuneKind : std::uint8_t { KindPlain = 0, KindFeedback = 1, KindMotor = 2 };

// At controller initialisation: the start kind and the cooling flag by cfunc.
void contrsTuningInit(ContrsInstance *b);
// Once per controller step, between the mode logic and the output stage.
void contrsSelfTuning(ContrsInstance *b);
