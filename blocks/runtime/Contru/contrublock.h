#pragma once
// CONTRU's init and cycle at block level: parameters, inputs and requests
// into the controller record, its results back into the instance, and the
// 64-byte non-volatile record of requests, manual output and tuning results.

void contruInit(void *instance);
void contruCycle(void *instance);

constexpr int ContruNvRecordSize = 64;
