#pragma once
// PROG1DATA: reads one record of a segment-list program onto its outputs and
// writes its inputs into that record, yielding to changes made elsewhere
// (through the registers) for one second. All its work happens in the kind-5
// request, once per executed cycle.

#include "blockabi.h"

namespace prog {

void prog1DataInit(void *instance);
void prog1DataCycle(void *instance);
void prog1DataRequest(void *instance, BlockRequest *request);

} // namespace prog
