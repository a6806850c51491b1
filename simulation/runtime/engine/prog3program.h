#pragma once
// One program of the program file (one 6503 record).

#include "prog3programdata.h"

struct Prog3Program {
    int number = 0;             // the record's program field + 1
    unsigned firstSegment = 0;  // global index of its first 6505 record
    unsigned segmentCount = 0;
    // In the block arena's program region; null when the count is outside
    // 1..256 (or the region was full).
    Prog3ProgramData *data = nullptr;
};
