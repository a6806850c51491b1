#pragma once
// The controller of CONTRS: initialisation, the controller step with its
// mode logic, mean-output tracker and store step. Every routine works on
// the instance it is given.

#include "blockscontr.h"

// Cycles count as 0.1 s whatever the runtime's cycle time.
constexpr float ContrsStep = 0.1f;
constexpr float ContrsSensorBreak = -31000.0f;

void contrsControllerInit(ContrsInstance *b);
void contrsControllerStep(ContrsInstance *b);
