// The in-memory hardware layer. State is process-global and unguarded, as on
// the device: the runtime thread is its only caller.

#include "hardware.h"
#include "boardstate.h"

#include <cstring>

namespace {

// Room for each stored text including its terminator, so 63 bytes of text survive. storeText fills
// exactly this many bytes, so its destination must be at least this big.
constexpr int TextSize = 64;

// Indexes the calls counters. EntryCount must stay last because it gives that array its length.
enum Entry {
    EInit, ESetLed, ESetDisplayBrightness, ESetRelais, ESetDigital, ESetDigitalIsOutput, EGetDigital, EGetKey,
    EReboot, ESync, EKeyboardThreadFunc, EReadCardInfo, EReadBoardTemp, EReadLinuxInfoString, EReadKernelVersion,
    EReadRootFileSystemVersion, EGetDisplayBrightness, EGetNetwork, ESetNetwork, ESetTimezone, ESetTime,
    EStartNtpService, EReadFrontUSBInfo, ERestartFrontUSB, EntryCount
};

// Maps a name given to hwSimCalls to its counter. The two spellings of the card and temperature
// reads share one Entry, so calls through either name add up in the same place. A new entry point
// needs a row here as well as an enumerator, or hwSimCalls answers -1 for it.
const struct {
    const char *name;
    Entry entry;
} entryNames[] = {
    {"hwInit", EInit}, {"hwSetLed", ESetLed}, {"hwSetDisplayBrightness", ESetDisplayBrightness},
    {"hwSetRelais", ESetRelais}, {"hwSetDigital", ESetDigital}, {"hwSetDigitalIsOutput", ESetDigitalIsOutput},
    {"hwGetDigital", EGetDigital}, {"hwGetKey", EGetKey}, {"hwReboot", EReboot}, {"hwSync", ESync},
    {"hwKeyboardThreadFunc", EKeyboardThreadFunc}, {"hwReadCardInfo", EReadCardInfo},
    {"hwReadCardinfo", EReadCardInfo}, {"hwReadBoardTemp", EReadBoardTemp}, {"hwReadBoardtemp", EReadBoardTemp},
    {"hwReadLinuxInfoString", EReadLinuxInfoString}, {"hwReadKernelVersion", EReadKernelVersion},
    {"hwReadRootFileSystemVersion", EReadRootFileSystemVersion}, {"hwGetDisplayBrightness", EGetDisplayBrightness},
    {"hwGetNetwork", EGetNetwork}, {"hwSetNetwork", ESetNetwork}, {"hwSetTimezone", ESetTimezone},
    {"hwSetTime", ESetTime}, {"hwStartNtpService", EStartNtpService}, {"hwReadFrontUSBInfo", EReadFrontUSBInfo},
    {"hwRestartFrontUSB", ERestartFrontUSB},
};

// The texts are owned copies, while name points at the literal passed by reset(). Callers of
// hwGetNetwork receive pointers into these arrays, so a later store changes what they see.
struct Interface {
    const char *name;
    std::int16_t mode;
    char address[TextSize];
    char subnet[TextSize];
    char gateway[TextSize];
    char dns[TextSize];
    // Makes hwGetNetwork fail for this interface alone. hwSetNetwork and hwSimNetwork do not look
    // at it.
    bool failGet;
};

// Copies at most TextSize - 1 bytes of a caller's text, reading no further
// than TextSize bytes of it.
void storeText(char *dst, const char *src)
{
    // Stopping at 63 leaves at least one byte for the memset below, which ends the text and clears
    // the remains of a longer earlier one. A source of 64 bytes without a terminator is stored as
    // its first 63. src must not be null; callers check that first.
    const std::size_t n = strnlen(src, TextSize - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, TextSize - n);
}

struct Hardware {
    BoardState board;
    Interface interfaces[2];
    int zone;
    char time[TextSize];
    char date[TextSize];
    char server[TextSize];
    float temperature;
    int temperatureResult;
    int cardResult;
    int cardFailType;
    int usbWord;
    int usbResult;
    int usbRestarts;
    int calls[EntryCount];

    // Start values are in place as soon as the object exists, so reads before hwInit or hwSimReset
    // find defined state.
    Hardware() { reset(); }

    void reset()
    {
        // hwInit repeats only this first step. The card table has its own reset, which is why
        // cards changed by a test outlive hwInit but not hwSimReset.
        board.init();
        board.resetCards();
        setInterface(interfaces[0], "eth0", 0, "192.168.1.17");
        setInterface(interfaces[1], "eth1", 1, "192.168.1.18");
        // Lies outside the 0 to 30 that hwSetTimezone accepts, so it can only mean "not set".
        zone = -1;
        std::memset(time, 0, sizeof time);
        std::memset(date, 0, sizeof date);
        std::memset(server, 0, sizeof server);
        temperature = 20.0f;
        temperatureResult = 0;
        cardResult = 0;
        cardFailType = 0;
        usbWord = 0;
        usbResult = 0;
        usbRestarts = 0;
        std::memset(calls, 0, sizeof calls);
    }

    static void setInterface(Interface &i, const char *name, std::int16_t mode, const char *address)
    {
        i.name = name;
        i.mode = mode;
        storeText(i.address, address);
        storeText(i.subnet, "255.255.255.0");
        storeText(i.gateway, "192.168.1.1");
        storeText(i.dns, "0.0.0.0");
        i.failGet = false;
    }

    Interface *find(const char *name)
    {
        if (!name)
            return nullptr;
        // Five characters cover "eth0" and its terminator, so the match is exact: "eth" differs at
        // the fourth character and "eth0x" at the fifth. No more than five bytes of the caller's
        // name are read.
        for (Interface &i : interfaces)
            if (std::strncmp(name, i.name, 5) == 0)
                return &i;
        return nullptr;
    }

    // Returns 0 so that entry points with nothing else to do can return the count expression
    // itself as success. The others discard it with a comma operator and go on to the real work.
    int count(Entry e) { return ++calls[e], 0; }
};

Hardware &hw()
{
    // Built on the first call, whichever entry point makes it.
    static Hardware state;
    return state;
}

// Hands out pointers to the texts but copies the mode. After a later hwSetNetwork an older config
// therefore shows the new texts beside its old mode.
void fill(const Interface &i, HwNetworkConfig *config)
{
    config->name = i.name;
    config->mode = i.mode;
    config->address = i.address;
    config->subnet = i.subnet;
    config->gateway = i.gateway;
    config->dns = i.dns;
}

int unknownInfo(char *buffer)
{
    if (!buffer)
        return -1;
    // Two bytes, the question mark and its terminator; the rest of the buffer keeps its content.
    std::memcpy(buffer, "?", 2);
    return 0;
}

int copyOut(const char *text, char *buffer, int size)
{
    if (!buffer || size < 1)
        return -1;
    // One byte is held back for the terminator. With size 6, "europe.pool.ntp.org" comes out as
    // "europ" and six bytes are written in total.
    const std::size_t n = strnlen(text, std::size_t(size) - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return 0;
}

} // namespace

HW_EXPORT int hwInit()
{
    // The counters are not board state, so this call stays counted after the init below.
    hw().count(EInit);
    hw().board.init();
    return 0;
}

HW_EXPORT int hwSetLed(int index, int value) { return hw().count(ESetLed), hw().board.setLed(index, value); }
HW_EXPORT int hwSetDisplayBrightness(int percent)
{
    return hw().count(ESetDisplayBrightness), hw().board.setDisplayBrightness(percent);
}
HW_EXPORT int hwSetRelais(int index, int value) { return hw().count(ESetRelais), hw().board.setRelais(index, value); }
HW_EXPORT int hwSetDigital(int group, int index, int value)
{
    return hw().count(ESetDigital), hw().board.setDigital(group, index, value);
}
HW_EXPORT int hwSetDigitalIsOutput(int group, int index, int value)
{
    return hw().count(ESetDigitalIsOutput), hw().board.setDigitalIsOutput(group, index, value);
}
HW_EXPORT int hwGetDigital(int group, int index) { return hw().count(EGetDigital), hw().board.getDigital(group, index); }
HW_EXPORT int hwGetKey(int index) { return hw().count(EGetKey), hw().board.getKey(index); }
HW_EXPORT int hwReboot() { return hw().count(EReboot); }
HW_EXPORT int hwSync() { return hw().count(ESync); }
HW_EXPORT int hwKeyboardThreadFunc() { return hw().count(EKeyboardThreadFunc); }

HW_EXPORT int hwReadCardInfo(int slot, HwCardInfo *info)
{
    Hardware &h = hw();
    h.count(EReadCardInfo);
    // A failure set by hwSimSetCardResult wins over the slot and pointer checks: each slot gives
    // the same result, and a null info is tolerated. Only cardType is written, the other fields
    // stay as the caller left them.
    if (h.cardResult != 0) {
        if (info)
            info->cardType = h.cardFailType;
        return h.cardResult;
    }
    return h.board.readCardInfo(slot, info);
}
// A second symbol for the same function, not a wrapper, so a call is counted once. The alias
// target has to be defined in this same source file under its unmangled name.
HW_EXPORT int hwReadCardinfo(int slot, HwCardInfo *info) __attribute__((alias("hwReadCardInfo")));

HW_EXPORT int hwReadBoardTemp(float *value)
{
    Hardware &h = hw();
    h.count(EReadBoardTemp);
    // Here the null check comes before the simulated failure, the reverse of hwReadCardInfo. On
    // either error the caller's value is left alone.
    if (!value)
        return -1;
    if (h.temperatureResult != 0)
        return h.temperatureResult;
    *value = h.temperature;
    return 0;
}
HW_EXPORT int hwReadBoardtemp(float *value) __attribute__((alias("hwReadBoardTemp")));

HW_EXPORT int hwReadLinuxInfoString(char *buffer) { return hw().count(EReadLinuxInfoString), unknownInfo(buffer); }
HW_EXPORT int hwReadKernelVersion(char *buffer) { return hw().count(EReadKernelVersion), unknownInfo(buffer); }
HW_EXPORT int hwReadRootFileSystemVersion(char *buffer)
{
    return hw().count(EReadRootFileSystemVersion), unknownInfo(buffer);
}

HW_EXPORT int hwGetDisplayBrightness() { return hw().count(EGetDisplayBrightness), hw().board.brightness; }

HW_EXPORT int hwGetNetwork(HwNetworkConfig *config, const char *interfaceName)
{
    Hardware &h = hw();
    h.count(EGetNetwork);
    const Interface *i = h.find(interfaceName);
    // The call has been counted by now, so refused reads show up in hwSimCalls too. Nothing is
    // written to config on failure.
    if (!config || !i || i->failGet)
        return -1;
    fill(*i, config);
    return 0;
}

HW_EXPORT int hwSetNetwork(const HwNetworkConfig *config)
{
    Hardware &h = hw();
    h.count(ESetNetwork);
    if (!config)
        return -1;
    Interface *i = h.find(config->name);
    // Everything is checked before the first store, so a refused call leaves the old settings
    // complete instead of half replaced. A null name is caught through find.
    if (!i || !config->address || !config->subnet || !config->gateway || !config->dns)
        return -1;
    i->mode = config->mode;
    storeText(i->address, config->address);
    storeText(i->subnet, config->subnet);
    storeText(i->gateway, config->gateway);
    storeText(i->dns, config->dns);
    return 0;
}

HW_EXPORT int hwSetTimezone(short zone)
{
    Hardware &h = hw();
    h.count(ESetTimezone);
    // A refused zone keeps the one stored before.
    if (zone < 0 || zone > 30)
        return -1;
    h.zone = zone;
    return 0;
}

HW_EXPORT int hwSetTime(const char *text)
{
    Hardware &h = hw();
    h.count(ESetTime);
    if (!text)
        return -1;
    const std::size_t n = strnlen(text, TextSize - 1);
    // The separator decides the kind, and the colon is tried first, so a text holding both a colon
    // and a dot counts as a time. The search covers only the 63 bytes that would be stored. Time
    // and date are kept apart; setting one leaves the other.
    if (std::memchr(text, ':', n))
        storeText(h.time, text);
    else if (std::memchr(text, '.', n))
        storeText(h.date, text);
    else
        return -1;
    return 0;
}

HW_EXPORT int hwStartNtpService(const char *server)
{
    Hardware &h = hw();
    h.count(EStartNtpService);
    if (!server)
        return -1;
    storeText(h.server, server);
    return 0;
}

HW_EXPORT int hwReadFrontUSBInfo(int *info)
{
    Hardware &h = hw();
    h.count(EReadFrontUSBInfo);
    if (!info)
        return -1;
    // On a simulated failure the array stays untouched; on success all three ints are written.
    if (h.usbResult != 0)
        return h.usbResult;
    info[0] = h.usbWord;
    info[1] = 0;
    info[2] = 0;
    return 0;
}

HW_EXPORT int hwRestartFrontUSB()
{
    Hardware &h = hw();
    h.count(ERestartFrontUSB);
    ++h.usbRestarts;
    return 0;
}

// ---- control ----

HW_EXPORT void hwSimReset() { hw().reset(); }

HW_EXPORT int hwSimSetCard(int slot, int cardType, int articleNumber, int number, int present)
{
    // Slots is the first slot refused. The record is written straight into the board's table,
    // where hwReadCardInfo finds it unless a failure result is set.
    if (slot < 0 || slot >= BoardState::Slots)
        return -1;
    HwCardInfo &c = hw().board.cards[slot];
    c.cardType = cardType;
    c.articleNumber = articleNumber;
    c.number = number;
    c.present = std::int16_t(present);
    return 0;
}

HW_EXPORT void hwSimSetCardResult(int result, int cardType)
{
    hw().cardResult = result;
    hw().cardFailType = cardType;
}

HW_EXPORT void hwSimSetBoardTemp(float value, int result)
{
    hw().temperature = value;
    hw().temperatureResult = result;
}

HW_EXPORT void hwSimSetFrontUsb(int word, int result)
{
    hw().usbWord = word;
    hw().usbResult = result;
}

HW_EXPORT int hwSimFailGetNetwork(const char *interfaceName, int fail)
{
    Interface *i = hw().find(interfaceName);
    if (!i)
        return -1;
    i->failGet = fail != 0;
    return 0;
}

HW_EXPORT int hwSimNetwork(const char *interfaceName, HwNetworkConfig *config)
{
    // Reads the settings without counting a call.
    const Interface *i = hw().find(interfaceName);
    if (!i || !config)
        return -1;
    fill(*i, config);
    return 0;
}

HW_EXPORT int hwSimTimezone() { return hw().zone; }
HW_EXPORT int hwSimTime(char *buffer, int size) { return copyOut(hw().time, buffer, size); }
HW_EXPORT int hwSimDate(char *buffer, int size) { return copyOut(hw().date, buffer, size); }
HW_EXPORT int hwSimTimeServer(char *buffer, int size) { return copyOut(hw().server, buffer, size); }
HW_EXPORT int hwSimBrightness() { return hw().board.brightness; }

HW_EXPORT int hwSimLed(int index)
{
    // -2 marks an index outside the board, which keeps it apart from the -1 of an LED that has not
    // been set.
    return index >= 0 && index < BoardState::Leds ? hw().board.leds[index] : -2;
}
HW_EXPORT int hwSimRelay(int index)
{
    return index >= 0 && index < BoardState::Relays ? hw().board.relays[index] : -2;
}
HW_EXPORT int hwSimDigitalLevel(int group, int index)
{
    return BoardState::validPoint(group, index) ? hw().board.digitalLevel[group][index] : -2;
}
HW_EXPORT int hwSimFrontUsbRestarts() { return hw().usbRestarts; }

HW_EXPORT int hwSimCalls(const char *entry)
{
    if (!entry)
        return -1;
    for (const auto &e : entryNames)
        if (std::strcmp(entry, e.name) == 0)
            return hw().calls[e.entry];
    return -1;
}
