#pragma once
// Microsecond stopwatch of the block engine, with slots 1 to 25. Meant for
// one caller (the engine in the runtime thread): not locked.

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

void stopwatchInit(void);
// The monotonic clock in microseconds.
std::int64_t stopwatchNow(void);
// Microseconds since stopwatchInit.
std::int64_t stopwatchElapsed(void);
// Slots outside 1 to 25 are ignored.
void stopwatchStart(unsigned slot);
// The slot's duration since its start mark; 0 for slots outside 1 to 25.
std::int64_t stopwatchStop(unsigned slot);
std::int64_t stopwatchDuration(unsigned slot);

#ifdef __cplusplus
}
#endif
