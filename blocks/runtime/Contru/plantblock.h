#pragma once
// PLANTTUTG at block level: parameters and inputs into the process model,
// its values back into outputs and variables.

void plantInit(void *instance);
void plantCycle(void *instance);
