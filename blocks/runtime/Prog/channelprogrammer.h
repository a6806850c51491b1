#pragma once
// PROG3: one channel of a channel-model program, read through the program
// generator's operations table. Instances chained through their slot pins
// form one programmer: the first (master) decides, the others follow and
// wait for each other at segment and program ends.

#include "blockabi.h"

namespace prog {

void prog3Init(void *instance);
void prog3Cycle(void *instance);
void prog3Request(void *instance, BlockRequest *request);

} // namespace prog
