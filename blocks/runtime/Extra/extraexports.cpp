// The plug-in's exports: the six names every block library has and the
// two trend exports.
// Everything they hand out lives in the block code (code/), which the
// library's test links as well.

#include "blocksextra.h"

BLOCK_EXPORT int funcTableSize() { return extra::typeCount(); }
BLOCK_EXPORT const BlockTypeEntry *funcTable() { return extra::types(); }
BLOCK_EXPORT const BlockLimitTable *limitTable() { return extra::limits(); }
BLOCK_EXPORT const BlockEnumTable *enumTable() { return extra::enums(); }
BLOCK_EXPORT float *setZeroAddress(float *cell) { return extra::storeZeroAddress(cell); }
BLOCK_EXPORT BlockSystemArea *setSystemAddress(BlockSystemArea *area) { return extra::storeSystemAddress(area); }

// The trend screen reads a TREND instance's ring through these two.
BLOCK_EXPORT void trendInfo(void *instance, TrendRequest *request) { extra::trendInfo(instance, request); }
BLOCK_EXPORT void trendData(void *instance, TrendRequest *request) { extra::trendData(instance, request); }
