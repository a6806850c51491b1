#pragma once
// The library's tables of step outputs and pulse channels are given back
// at every engineering load. The runtime inits all instances of a load in
// instance order before the first cycle, so an init that follows a cycle,
// or whose instance number is not above the previous init's, starts a new
// load. The inspection instance (number 0) neither starts nor joins one.

void contruInitSeen(int instanceNumber);
void contruCycleSeen();
