#pragma once
// PLANT: a heating and a cooling branch, each two first-order lags fitted to
// a delay time Tu and a balance time Tg, advanced by Euler steps of 0.1 s.

#include "blockscontr.h"

constexpr int PlantMaxHalvings = 200;

void plantInit(void *instance);
void plantCycle(void *instance);
// The two lags' time constants for Tu and Tg; returns the halvings taken.
int plantFit(float tu, float tg, float *t1, float *t2);
