#include "prog3dataoperations.h"

// Without program data there are no texts to reload.
void prog3ReloadAllTexts() {}
void prog3ReloadProgramText(int) {}
