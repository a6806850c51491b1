#pragma once
// The output stage of CONTRS: limits and manual value, D and PI parts,
// heating/cooling changeover, pre-filter, pulse generator, signal device,
// star-delta relay and motor step controller.

#include "blockscontr.h"

void contrsOutputStage(ContrsInstance *b);
// The nearest integer, halves away from zero.
std::int32_t contrsNearest(float x);
