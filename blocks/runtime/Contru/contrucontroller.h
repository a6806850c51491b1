#pragma once
// CONTRU's controller: setpoint choice, the operating state machine, the
// self-tuning step and the control and output stage, on the controller
// record and the control stage's records. The block code fills the record's
// inputs before and reads its outputs after each call.

#include "blockscontru.h"

// CONTRU2 passes its own record; its steps sit behind it, CONTRU passes none.
void controllerInit(ContruCore &c, ContruStage &stage, Contru2Extra *e = nullptr);
void controllerCycle(ContruCore &c, ContruStage &stage, Contru2Extra *e = nullptr);
