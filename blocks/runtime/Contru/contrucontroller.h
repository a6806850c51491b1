#pragma once
// CONTRU's controller: setpoint choice, the operating state machine, the
// self-tuning step and the control and output stage, on the controller
// record and the control stage's records. The block code fills the record's
// inputs before and reads its outputs after each call.

#include "blockscontru.h"

void controllerInit(ContruCore &c, ContruStage &stage);
void controllerCycle(ContruCore &c, ContruStage &stage);
