/*
 * Declares the entry points through which the blocks are started, run and asked for records.
 * Instances travel as void *, so the compiler cannot check that a function is paired with its own
 * block's instance; the tables must get that right. A function that reports a change also receives
 * a pointer to the value before it. The constants divide one shared array of visibility functions
 * among the blocks.
 */
#pragma once
// The block functions that the library's tables name.

#include "blockabi.h"

namespace extra {

void noFunction(void *);
void noRequest(void *, BlockRequest *);
void noChange(void *, const void *);

void constCycle(void *);
void aconstCycle(void *);
void dconstCycle(void *);
void statusInit(void *);
void statusCycle(void *);
void passhInit(void *);
void passhCycle(void *);
void langInit(void *);
void langCycle(void *);
void callpgCycle(void *);
void blparaInit(void *);
void blparaCycle(void *);
void blparaBlockChanged(void *, const void *);
void blparaDelayChanged(void *, const void *);
void systemInit(void *);
void systemCycle(void *);
void systemRequest(void *, BlockRequest *);

void trendInit(void *);
void trendCycle(void *);
void logfileInit(void *);
void logfileRequest(void *, BlockRequest *);
void logfile2Init(void *);
void logfile2Request(void *, BlockRequest *);
void logfile2DestinationChanged(void *, const void *);
void logdataInit(void *);
void logdataRequest(void *, BlockRequest *);
void alogdataInit(void *);
void alogdataRequest(void *, BlockRequest *);
void dlogdataInit(void *);
void dlogdataRequest(void *, BlockRequest *);

void tankInit(void *);
void tankCycle(void *);
void tankGeometryChanged(void *, const void *);
void tankDensitySourceChanged(void *, const void *);

void redoxCycle(void *);
void phInit(void *);
void phCycle(void *);

void sampleLimits(void *, float *min, float *max);

void systemHideAlways(void *, char *hidden);
void systemHideAddress0(void *, char *hidden);
void systemHideAddress1(void *, char *hidden);

// SYSTEM's six from 0, TANK's 72 from 6, the transmitters' ten from 78.
constexpr int VisibilityCount = 88;
// Start indexes into visibilityFunctions: 6 + 72 = 78 and 78 + 10 = 88. An entry added to one
// group moves the starts after it and the count.
constexpr int TankVisibility = 6;
constexpr int PhVisibility = 78;
constexpr int RedoxVisibility = 87;
extern const BlockVisibilityFunction visibilityFunctions[VisibilityCount];

} // namespace extra
