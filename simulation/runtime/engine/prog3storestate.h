#pragma once
// Read-only views of the channel-model store's state, for diagnostics and
// the store's tests.

#include "prog3dataoperations.h"

const unsigned char *prog3MainImage();
const unsigned char *prog3WorkImage();
int prog3ActiveCount(int program);
bool prog3IsLocked(int program);
int prog3NeededChannels(int program);
// The main-image byte range waiting for the write-back; false when none.
bool prog3PendingWriteBack(int *first, int *last);
