#pragma once
// The block engine: procedural, over process-global tables, no locks (the
// callers serialise) and no allocation in the cycle. Instances and their
// table live in the memory pool; the types come from the libraries that
// FunctionblockLibraries registered. Results are 0 for success and -1 for
// failure unless said otherwise.

#include "blockabi.h"
#include "blockloader.h"

#include <cstdint>

// The loaded libraries' records (the loader fills them) and what the engine
// hands to the libraries.
BlockLibraryRegistry &rntmLibraries();
float *rntmZeroCell();
BlockSystemArea *rntmSystemArea();
// setZeroAddress of every loaded library, then setSystemAddress of each that
// exports it.
void rntmSetLibraryAddresses();

// ---- store ----
// Empties the store and the pool, fills the system area and its services,
// starts the stopwatch and prints "rntmInit".
void rntmInit();
// As rntmInit without touching the system area.
int rntmReset();
// Room for n instances. Refused once instances were added.
int rntmSetCapacity(int n);
int rntmAddInstance(int typeId);
// Lays every added instance out behind the test area. After a failure no
// instance exists for anything until the next reset.
int rntmAllocateInstances();
// 0-based instance numbers: input `input` of `destination` reads output
// `output` of `source`.
int rntmConnect(int destination, int input, int source, int output);
// Lays the test instance (number 0) out as the type.
int rntmSelectBlockType(int typeId);
// The type's parameter image size, 0 when unknown.
int rntmTypeImageSize(int typeId);
int rntmSetTestInstanceSize(int size);
int rntmInstanceCount();
// Instance 0 (test area) to count; null out of range, before layout, or when
// typeId is non-zero and not the instance's type.
void *rntmInstance(int number, int typeId = 0);
int rntmParameterImage(int number, void **image, int *size);
// {number, type id, library index, parameter, variable, input, output count}.
int rntmInstanceInfo(int number, std::int16_t info[7]);
// The instance (test area included) holding the address, or null.
void *instanceOfAddress(const void *address);
// The request function of an instance's type, or null when it has none.
BlockRequestFunction rntmRequestFunction(void *instance);

// ---- cycle ----
// Runs `cycles` passes, 0 without limit.
int rntmRun(int cycles);
void rntmStop();
bool rntmIsRunning();
// One pass of every instance's cycle function while the run flag is set.
int rntmCycle();
void rntmInitAll();
// Non-empty registration answers go to dispatch(controller, instance, request).
using RntmRegistrationDispatcher = void (*)(void *controller, void *instance, BlockRequest *request);
void rntmRegisterAll(void *controller, RntmRegistrationDispatcher dispatch);
bool rntmChanged();
void rntmClearChanged();
void rntmSetQuiet(int on);
bool rntmIsQuiet();
int rntmOnChangeSuppression();
