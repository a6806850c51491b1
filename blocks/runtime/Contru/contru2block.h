#pragma once
// CONTRU2's init and cycle at block level: its parameters, inputs and
// requests into the shared controller record and its own, the results back
// into the instance, and the 80-byte non-volatile record.

void contru2Init(void *instance);
void contru2Cycle(void *instance);

constexpr int Contru2NvRecordSize = 80;
