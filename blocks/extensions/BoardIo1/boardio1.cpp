// BoardIo1: LEDs, relays and digital outputs are stored, digital inputs and
// keys read low, the card table is fixed and the board temperature constant.
// Its card and temperature names are spelled with a lower-case i and t, so
// the runtime's hardware binding cannot bind this library; block libraries
// that use those spellings can. No locks: plain int stores.

#include "boardstate.h"

#define BOARDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
BoardState board;
}

BOARDIO_EXPORT int hwInit()
{
    board.init();
    return 0;
}
BOARDIO_EXPORT int hwSetLed(int index, int value) { return board.setLed(index, value); }
BOARDIO_EXPORT int hwSetDisplayBrightness(int percent) { return board.setDisplayBrightness(percent); }
BOARDIO_EXPORT int hwSetRelais(int index, int value) { return board.setRelais(index, value); }
BOARDIO_EXPORT int hwSetDigitalIsOutput(int group, int index, int value)
{
    return board.setDigitalIsOutput(group, index, value);
}
BOARDIO_EXPORT int hwSetDigital(int group, int index, int value) { return board.setDigital(group, index, value); }
BOARDIO_EXPORT int hwGetDigital(int group, int index) { return board.getDigital(group, index); }
BOARDIO_EXPORT int hwGetKey(int index) { return board.getKey(index); }
BOARDIO_EXPORT void hwKeyboardThreadFunc() {}
BOARDIO_EXPORT void hwReboot() {}
BOARDIO_EXPORT void hwSync() {}
BOARDIO_EXPORT int hwReadCardinfo(int slot, HwCardInfo *info) { return board.readCardInfo(slot, info); }
// A null pointer is refused rather than written through.
BOARDIO_EXPORT int hwReadBoardtemp(float *value)
{
    if (!value)
        return -1;
    *value = 20.0f;
    return 0;
}
