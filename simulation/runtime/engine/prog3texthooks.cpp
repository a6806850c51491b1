#include "prog3dataoperations.h"
#include "prog3text.h"

// The store reaches the texts of the live program data, when there is one.
void prog3ReloadAllTexts()
{
    if (Prog3Text *texts = Prog3Text::instance())
        texts->loadAll();
}

void prog3ReloadProgramText(int program)
{
    if (Prog3Text *texts = Prog3Text::instance())
        texts->loadProgram(program);
}
