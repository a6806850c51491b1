#pragma once
// The device's hardware layer as an in-memory stand-in (libHardware.so).
// Every entry point only stores what it is given or answers from memory:
// clock, time zone, network, time server, display and USB calls never reach
// the PC. Results are 0 for success unless stated otherwise.

#include "blockabi.h" // HwCardInfo

#include <cstdint>

#define HW_EXPORT extern "C" __attribute__((visibility("default")))

// The network settings of one interface, passed between the system blocks
// and the layer. hwGetNetwork points the texts at the layer's own storage,
// valid until the next hwSetNetwork of that interface.
struct HwNetworkConfig {
    const char *name;   // "eth0" or "eth1"
    std::int16_t mode;  // 0 automatic (DHCP), 1 manual
    const char *address;
    const char *subnet;
    const char *gateway;
    const char *dns;
};

// ---- the names the runtime binds ----
HW_EXPORT int hwInit();
HW_EXPORT int hwSetLed(int index, int value);
HW_EXPORT int hwSetDisplayBrightness(int percent);
HW_EXPORT int hwSetRelais(int index, int value);
HW_EXPORT int hwSetDigital(int group, int index, int value);
HW_EXPORT int hwSetDigitalIsOutput(int group, int index, int value);
HW_EXPORT int hwGetDigital(int group, int index);
HW_EXPORT int hwGetKey(int index);
HW_EXPORT int hwReboot();
HW_EXPORT int hwSync();
HW_EXPORT int hwKeyboardThreadFunc();
HW_EXPORT int hwReadCardInfo(int slot, HwCardInfo *info);
HW_EXPORT int hwReadBoardTemp(float *value);
// Buffers of at least 80 bytes; the answer begins with "?", so the runtime
// uses its built-in build identifier.
HW_EXPORT int hwReadLinuxInfoString(char *buffer);
HW_EXPORT int hwReadKernelVersion(char *buffer);
HW_EXPORT int hwReadRootFileSystemVersion(char *buffer);

// ---- the system blocks' names ----
HW_EXPORT int hwReadCardinfo(int slot, HwCardInfo *info); // = hwReadCardInfo
HW_EXPORT int hwReadBoardtemp(float *value);              // = hwReadBoardTemp
HW_EXPORT int hwGetDisplayBrightness();                   // percent, -1 until set
HW_EXPORT int hwGetNetwork(HwNetworkConfig *config, const char *interfaceName);
HW_EXPORT int hwSetNetwork(const HwNetworkConfig *config);
HW_EXPORT int hwSetTimezone(short zone);
HW_EXPORT int hwSetTime(const char *text); // "h:mm" is a time, "d.m.yyyy" a date
HW_EXPORT int hwStartNtpService(const char *server);

// ---- the device I/O blocks' names ----
HW_EXPORT int hwReadFrontUSBInfo(int *info); // room for three ints
HW_EXPORT int hwRestartFrontUSB();

// ---- control for the tests and the simulation ----
// Back to the start values (card table, network, texts, failures, counters).
HW_EXPORT void hwSimReset();
HW_EXPORT int hwSimSetCard(int slot, int cardType, int articleNumber, int number, int present);
// A non-zero result makes every card read answer it, with cardType left in
// the record's type field (-2 with -32500: "use the built-in table").
HW_EXPORT void hwSimSetCardResult(int result, int cardType);
HW_EXPORT void hwSimSetBoardTemp(float value, int result);
HW_EXPORT void hwSimSetFrontUsb(int word, int result);
HW_EXPORT int hwSimFailGetNetwork(const char *interfaceName, int fail);
// The stored settings, whatever a failure setting says; 0 or -1.
HW_EXPORT int hwSimNetwork(const char *interfaceName, HwNetworkConfig *config);
HW_EXPORT int hwSimTimezone(); // -1 until set
// The last time, date and time-server texts (empty until set), truncated to size.
HW_EXPORT int hwSimTime(char *buffer, int size);
HW_EXPORT int hwSimDate(char *buffer, int size);
HW_EXPORT int hwSimTimeServer(char *buffer, int size);
HW_EXPORT int hwSimBrightness();
HW_EXPORT int hwSimLed(int index);
HW_EXPORT int hwSimRelay(int index);
HW_EXPORT int hwSimDigitalLevel(int group, int index);
HW_EXPORT int hwSimFrontUsbRestarts();
// Calls of an entry point since the last reset (either spelling); -1 for an unknown name.
HW_EXPORT int hwSimCalls(const char *entry);
