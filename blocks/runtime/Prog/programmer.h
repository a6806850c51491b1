#pragma once
// PROG1 and PROG2: setpoint programmers over a segment-list program that the
// runtime hands them with every kind-4 request. PROG2 also keeps a recovery
// record, so that it resumes after a restart of the device within 600 s.

#include "blockabi.h"

namespace prog {

void prog1Init(void *instance);
void prog1Cycle(void *instance);
void prog1Request(void *instance, BlockRequest *request);

void prog2Init(void *instance);
void prog2Cycle(void *instance);
void prog2Request(void *instance, BlockRequest *request);
// On-change of Recover: from 0 on, a fresh recovery record.
void prog2RecoverChanged(void *instance, const void *oldValue);

// Reserve and RcvBuffer are the block's own: never shown.
void hiddenAlways(void *instance, char *hidden);

} // namespace prog
