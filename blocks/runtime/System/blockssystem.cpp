// Boardtemp (9994), Display (9995), EthPortB (9996), EthPortA (9997), TZtest
// (9998) and EEPTest (9999): the device's system settings, reached through
// the hardware layer, which this library links at load time.

#include "blockaddresstext.h"
#include "blockconvert.h"
#include "hardware.h"
#include "systemtables.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace systemtables;

namespace {

// Put out together with valid = 0 when the sensor read fails, so the temperature pin alone does
// not tell a real 25 degrees from a failure.
constexpr float FailedTemperature = 25.0f;
// Size of each text field in the instances. The copies and terminators below depend on it matching
// the char[64] members.
constexpr std::size_t TextSize = 64;

// Library-wide, as on the device: one countdown for all Boardtemp
// instances, one remembered slot for all EEPTest instances.
int boardTempCountdown = 0;
float rememberedSlot = 0.0f;

// Fills the cycle entry of Display, which acts only at init and when its parameter changes.
void noFunction(void *) {}
void noRequest(void *, BlockRequest *) {}

// ---- Boardtemp ----

void boardTempInit(void *p) { static_cast<BoardTempInstance *>(p)->valid = 0; }

// A read sets the countdown to 10 and the next ten calls just count it down, so the hardware is
// read on each 11th call, whichever instance makes it. With two instances called in turn the reads
// fall on calls 1, 12 and 23, thus alternately on both. In between, the outputs keep their last
// values. Init leaves the countdown alone, so an instance can show valid = 0 for some cycles
// first.
void boardTempCycle(void *p)
{
    if (boardTempCountdown != 0) {
        --boardTempCountdown;
        return;
    }
    boardTempCountdown = 10;
    BoardTempInstance *b = static_cast<BoardTempInstance *>(p);
    float t = 0.0f;
    if (hwReadBoardtemp(&t) == 0) {
        b->valid = 1;
        b->temperature = t;
    } else {
        b->valid = 0;
        b->temperature = FailedTemperature;
    }
}

// ---- Display ----

void displayInit(void *p)
{
    // The device's own setting replaces the configured parameter if it is from 2 to 100. Anything
    // else, such as 0, 1 or a negative result, becomes 100.
    const int device = hwGetDisplayBrightness();
    static_cast<DisplayInstance *>(p)->brightness = device >= 2 && device <= 100 ? float(device) : 100.0f;
}

// Called after the parameter was written: the instance holds the new value and old points to the
// previous bytes. These are copied out because a void pointer promises no alignment for a float.
// An unchanged value does not reach the hardware.
void displayChanged(void *p, const void *old)
{
    const DisplayInstance *b = static_cast<const DisplayInstance *>(p);
    float before;
    std::memcpy(&before, old, sizeof before);
    if (b->brightness != before)
        hwSetDisplayBrightness(blockFloatToInt<int>(b->brightness));
}

// ---- EthPortA / EthPortB ----

const char *interfaceOf(const EthPortInstance *b)
{
    // Both port types share their functions and instance layout; the type id in the header is the
    // one thing that tells them apart.
    return b->header.typeId == 9997 ? "eth0" : "eth1";
}

bool allValid(const EthPortInstance *b)
{
    return blockAddressTextValid(b->address) && blockAddressTextValid(b->subnet) &&
           blockAddressTextValid(b->gateway) && blockAddressTextValid(b->dns);
}

int writeNetwork(const EthPortInstance *b)
{
    // The configuration only points at the texts in the instance, so it is built afresh for each
    // call and not kept.
    const HwNetworkConfig config{interfaceOf(b), b->dhcp, b->address, b->subnet, b->gateway, b->dns};
    return hwSetNetwork(&config);
}

// Copies a text the layer owns; stops at its end, so a shorter text is
// never read past.
void copyDeviceText(char *dst, const char *src)
{
    // With no text from the layer the field keeps what it had.
    if (!src)
        return;
    const std::size_t n = strnlen(src, TextSize);
    std::memcpy(dst, src, n);
    // Clears the rest of the 64 bytes, so nothing of a longer old text stays behind: a
    // 12-character address is followed by 52 zeros.
    std::memset(dst + n, 0, TextSize - n);
}

// The device's settings win over the configured ones. Only if they can't be read does the
// configured image go to the device. The four texts are taken over in mode 1 alone; in another
// mode the instance keeps its own, ready for a later switch to mode 1.
void ethPortInit(void *p)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    HwNetworkConfig device{};
    if (hwGetNetwork(&device, interfaceOf(b)) != 0) {
        writeNetwork(b);
        return;
    }
    b->dhcp = device.mode;
    if (b->dhcp == 1) {
        copyDeviceText(b->address, device.address);
        copyDeviceText(b->subnet, device.subnet);
        copyDeviceText(b->gateway, device.gateway);
        copyDeviceText(b->dns, device.dns);
    }
}

void ethPortCycle(void *p)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    // The addresses matter only in mode 1. In other modes the port reports valid whatever the
    // texts hold.
    b->valid = b->dhcp != 1 || allValid(b);
}

void ethDhcpChanged(void *p, const void *)
{
    const EthPortInstance *b = static_cast<const EthPortInstance *>(p);
    // A switch to mode 1 with an unusable address is held back. The write then follows from
    // ethTextChanged(), once the last of the four texts has become valid.
    if (b->dhcp == 1 && !allValid(b))
        return;
    writeNetwork(b);
}

// Common part of the four text handlers; text must be one of b's own fields and old its previous
// 64 bytes. A bad entry is undone on the spot, while a good one reaches the device only when the
// other three are valid too.
void ethTextChanged(EthPortInstance *b, char *text, const void *old)
{
    // 15 characters are the longest dotted IPv4 address, three digits in each of four groups plus
    // three dots, so the comparison covers all that counts.
    if (b->dhcp != 1 || std::strncmp(text, static_cast<const char *>(old), 15) == 0)
        return;
    if (!blockAddressTextValid(text)) {
        // Restores the whole field and not just the text, so the instance is byte for byte as
        // before the change.
        std::memcpy(text, old, TextSize);
        return;
    }
    if (allValid(b))
        writeNetwork(b);
}

// An on-change function gets the instance but not the field that changed. Hence one small function
// per text, each with its own place in onChangeFunctions.
void ethAddressChanged(void *p, const void *old)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    ethTextChanged(b, b->address, old);
}
void ethSubnetChanged(void *p, const void *old)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    ethTextChanged(b, b->subnet, old);
}
void ethGatewayChanged(void *p, const void *old)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    ethTextChanged(b, b->gateway, old);
}
void ethDnsChanged(void *p, const void *old)
{
    EthPortInstance *b = static_cast<EthPortInstance *>(p);
    ethTextChanged(b, b->dns, old);
}

void hideAddresses(void *p, char *hidden) { *hidden = static_cast<EthPortInstance *>(p)->dhcp == 0; }

// ---- TZtest ----

const char *const ParameterFile = "FB_TZtest_Parameter.bin";
// Used twice: as the default image in the type table and as the fallback in timeZoneInit() when
// the parameter file is not usable.
const TimeZoneImage timeZoneDefaults = timeZoneImage("0.0.0.0");

// The order belongs to the time mode: entry i is mode i + 2. Entries can't be moved without
// changing what a stored mode means.
const char *const timeServers[] = {
    "de.pool.ntp.org",   "europe.pool.ntp.org", "north-america.pool.ntp.org", "south-america.pool.ntp.org",
    "asia.pool.ntp.org", "africa.pool.ntp.org", "oceania.pool.ntp.org",       "pool.ntp.org",
};

void startTimeServer(const TimeZoneInstance *b)
{
    const char *server = "0.0.0.0";
    if (b->timemode == 1)
        server = b->addr;
    else if (b->timemode >= 2 && b->timemode <= 9)
        server = timeServers[b->timemode - 2];
    hwStartNtpService(server);
}

// The file comes from the working directory: exactly 196 bytes of a regular
// file replace the image (anything else, a pipe say, is not waited for), and
// each text ends at its 64th byte whatever the file holds.
bool readParameterFile(TimeZoneInstance *b)
{
    const int fd = ::open(ParameterFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // One byte more than the image: if the file grows between fstat() and read(), 197 bytes arrive
    // and the size check below turns it down.
    char bytes[TimeZoneImageSize + 1];
    ssize_t n = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == TimeZoneImageSize)
        n = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    if (n != TimeZoneImageSize)
        return false;
    // The image starts right behind the header and runs to the end of the instance, so one copy
    // fills both enums and the three texts. It happens only after the size check, so a bad file
    // leaves the instance untouched.
    std::memcpy(reinterpret_cast<char *>(b) + BlockHeaderSize, bytes, TimeZoneImageSize);
    b->date[TextSize - 1] = 0;
    b->time[TextSize - 1] = 0;
    b->addr[TextSize - 1] = 0;
    return true;
}

void timeZoneInit(void *p)
{
    TimeZoneInstance *b = static_cast<TimeZoneInstance *>(p);
    // Either the whole file counts or the whole default image; the two are not mixed. The time
    // zone and server calls below need the fields filled first.
    if (!readParameterFile(b))
        std::memcpy(reinterpret_cast<char *>(b) + BlockHeaderSize, &timeZoneDefaults, TimeZoneImageSize);
    hwSetTimezone(b->timezone);
    startTimeServer(b);
    std::fputs("FB_TZtest_init:", stdout);
    // The text has no newline, so a line-buffered stdout would hold it back without the flush.
    std::fflush(stdout);
}

void timeZoneCycle(void *p)
{
    TimeZoneInstance *b = static_cast<TimeZoneInstance *>(p);
    const std::time_t now = std::time(nullptr);
    std::tm local;
    // If the conversion fails, the texts of the last cycle stay in place.
    if (!localtime_r(&now, &local))
        return;
    // The hour has no leading zero and the minute has two digits, as in 7:05. In the date, tm_mon
    // counts from 0 and tm_year from 1900, hence the + 1 and + 1900.
    std::snprintf(b->time, TextSize, "%d:%02d", local.tm_hour, local.tm_min);
    std::snprintf(b->date, TextSize, "%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

void timezoneChanged(void *p, const void *old)
{
    const TimeZoneInstance *b = static_cast<const TimeZoneInstance *>(p);
    std::int16_t before;
    std::memcpy(&before, old, sizeof before);
    if (b->timezone != before)
        hwSetTimezone(b->timezone);
}
// A new mode picks another server, so the service is started again through the same mapping as at
// init.
void timemodeChanged(void *p, const void *old)
{
    const TimeZoneInstance *b = static_cast<const TimeZoneInstance *>(p);
    std::int16_t before;
    std::memcpy(&before, old, sizeof before);
    if (b->timemode != before)
        startTimeServer(b);
}
// Ten characters cover a full date with two-digit day and month and a four-digit year;
// timeChanged() needs five for hours and minutes. Both hand their text to the same hardware call.
void dateChanged(void *p, const void *old)
{
    const TimeZoneInstance *b = static_cast<const TimeZoneInstance *>(p);
    if (std::strncmp(b->date, static_cast<const char *>(old), 10) != 0)
        hwSetTime(b->date);
}
void timeChanged(void *p, const void *old)
{
    const TimeZoneInstance *b = static_cast<const TimeZoneInstance *>(p);
    if (std::strncmp(b->time, static_cast<const char *>(old), 5) != 0)
        hwSetTime(b->time);
}
void addrChanged(void *p, const void *old)
{
    const TimeZoneInstance *b = static_cast<const TimeZoneInstance *>(p);
    if (std::strncmp(b->addr, static_cast<const char *>(old), 15) != 0)
        hwStartNtpService(b->addr);
}

// Date and time are shown in mode 0 alone, and the server address in mode 1 alone. In modes 2 to 9
// all three are hidden.
void hideDateTime(void *p, char *hidden) { *hidden = static_cast<TimeZoneInstance *>(p)->timemode != 0; }
void hideServerAddress(void *p, char *hidden) { *hidden = static_cast<TimeZoneInstance *>(p)->timemode != 1; }
// Limit function of the server address, which reports 0 whatever the text is. The address is thus
// not held to the dotted form the ports demand.
void acceptEveryText(void *, const char *, int *result) { *result = 0; }

// ---- EEPTest ----

void cardInfoInit(void *p)
{
    static_cast<CardInfoInstance *>(p)->valid = 0;
    rememberedSlot = std::numeric_limits<float>::quiet_NaN(); // equal to no slot
}

// Reads a card only when the slot differs from the last one read by any instance: a steady slot 2
// costs one read. NaN equals nothing, so after an init the next cycle reads, and a NaN at the
// input reads in each cycle.
void cardInfoCycle(void *p)
{
    CardInfoInstance *b = static_cast<CardInfoInstance *>(p);
    const float slot = inputFloat(b->slot);
    if (slot == rememberedSlot)
        return;
    // Zeroed first, so after a failed read the card type is 0 unless the layer has put something
    // there.
    HwCardInfo info{};
    if (hwReadCardinfo(blockFloatToInt<int>(slot), &info) != 0) {
        b->valid = 0;
        b->cardType = float(info.cardType);
        b->articleNumber = b->serialNumber = b->hardwareVersion = 0.0f;
    } else {
        b->valid = 1;
        // The unsigned casts keep a value with its top bit set from turning negative on the pin.
        // The failure branch above converts the card type as it comes, sign included.
        b->cardType = float(std::uint32_t(info.cardType));
        b->articleNumber = float(std::uint32_t(info.articleNumber));
        b->serialNumber = float(std::uint32_t(info.number));
        b->hardwareVersion = float(std::uint16_t(info.present));
    }
    // Also set after a failure, so a slot that can't be read is not tried again in each cycle but
    // when the slot changes or an init clears the memory.
    rememberedSlot = slot;
}

// ---- tables ----

enum OnChange {
    // These values are positions in onChangeFunctions. Insert a name at the same place in both
    // lists, or parameters call the wrong handler.
    OnBrightness, OnDhcp, OnAddress, OnSubnet, OnGateway, OnDns, OnTimezone, OnTimemode, OnDate, OnTime, OnAddr
};
// Positions in visibilityFunctions, bound to its order in the same way.
enum Visibility { HideAddresses, HideDateTime, HideServerAddress };

constexpr std::uint16_t Changed = BlockFlagOnChange;
constexpr std::uint16_t Hidden = BlockFlagVisibility;

// The first number is the byte offset in the instance, here valid and temperature. The last one
// counts on through all the tables below, from 44 to 69, right after the enum texts that end at
// 43.
const BlockPinDescriptor boardTempOutputs[] = {{16, ByteOutput, 44}, {20, FloatOutput, 45}};

const BlockValueDescriptor displayParameters[] = {{16, FloatParameter | Changed, 0, 1, OnBrightness, 0, 46}};

// Both ports have the same five parameters at the same offsets, 64 bytes apart for the texts; only
// the texts' numbers differ. With t = 47 they are 47 to 51, and 52 is left for the port's output
// pin.
#define ETH_PORT_PARAMETERS(t)                                                                                     \
    {                                                                                                              \
        {16, EnumParameter | Changed, EnumDhcp, 0, OnDhcp, 0, t},                                                 \
            {18, TextParameter | dec(1) | Changed | Hidden, 0, 0, OnAddress, HideAddresses, t + 1},               \
            {82, TextParameter | dec(1) | Changed | Hidden, 0, 0, OnSubnet, HideAddresses, t + 2},                \
            {146, TextParameter | dec(1) | Changed | Hidden, 0, 0, OnGateway, HideAddresses, t + 3},              \
            {210, TextParameter | dec(1) | Changed | Hidden, 0, 0, OnDns, HideAddresses, t + 4},                  \
    }
const BlockValueDescriptor ethPortBParameters[] = ETH_PORT_PARAMETERS(47);
const BlockValueDescriptor ethPortAParameters[] = ETH_PORT_PARAMETERS(53);
const BlockPinDescriptor ethPortBOutputs[] = {{274, ByteOutput, 52}};
const BlockPinDescriptor ethPortAOutputs[] = {{274, ByteOutput, 58}};
const EthPortImage ethPortBDefaults = ethPortImage(1, "192.168.1.18");
const EthPortImage ethPortADefaults = ethPortImage(0, "192.168.1.17");

const BlockValueDescriptor timeZoneParameters[] = {
    {16, EnumParameter | Changed, EnumTimezone, 0, OnTimezone, 0, 59},
    {18, EnumParameter | Changed, EnumTimemode, 0, OnTimemode, 0, 60},
    {20, TextParameter | dec(2) | Changed | Hidden, 0, 0, OnDate, HideDateTime, 61},
    {84, TextParameter | dec(3) | Changed | Hidden, 0, 0, OnTime, HideDateTime, 62},
    {148, TextParameter | dec(1) | BlockFlagLimitFunction | Changed | Hidden, 0, 0, OnAddr, HideServerAddress, 63},
};

const BlockPinDescriptor cardInfoInputs[] = {{16, FloatInput, 64}};
const BlockPinDescriptor cardInfoOutputs[] = {
    {20, ByteOutput, 65}, {24, FloatOutput, 66}, {28, FloatOutput, 67}, {32, FloatOutput, 68}, {36, FloatOutput, 69}};

const float displayDefault = 100.0f;

// The counts are written by hand next to the tables they belong to, such as 5 parameters and 1
// output for the ports. A new pin or parameter needs both changed. The last two numbers are the
// size of the instance and that of its default image, 0 where there is none.
const BlockTypeEntry types[] = {
    {boardTempInit, boardTempCycle, noRequest, nullptr, nullptr, nullptr, boardTempOutputs, nullptr, 9994, 0, 0, 0, 2,
     sizeof(BoardTempInstance), 0},
    {displayInit, noFunction, noRequest, displayParameters, nullptr, nullptr, nullptr, &displayDefault, 9995, 1, 0, 0,
     0, sizeof(DisplayInstance), 4},
    {ethPortInit, ethPortCycle, noRequest, ethPortBParameters, nullptr, nullptr, ethPortBOutputs, &ethPortBDefaults,
     9996, 5, 0, 0, 1, sizeof(EthPortInstance), EthPortImageSize},
    {ethPortInit, ethPortCycle, noRequest, ethPortAParameters, nullptr, nullptr, ethPortAOutputs, &ethPortADefaults,
     9997, 5, 0, 0, 1, sizeof(EthPortInstance), EthPortImageSize},
    {timeZoneInit, timeZoneCycle, noRequest, timeZoneParameters, nullptr, nullptr, nullptr, &timeZoneDefaults, 9998,
     5, 0, 0, 0, sizeof(TimeZoneInstance), TimeZoneImageSize},
    {cardInfoInit, cardInfoCycle, noRequest, nullptr, nullptr, cardInfoInputs, cardInfoOutputs, nullptr, 9999, 0, 0,
     1, 5, sizeof(CardInfoInstance), 0},
};

const BlockLimitFunction limitFunctions[] = {BlockLimitFunction(acceptEveryText)};
// Same order as OnChange: OnDhcp is 1 and finds ethDhcpChanged.
const BlockOnChangeFunction onChangeFunctions[] = {displayChanged,   ethDhcpChanged,  ethAddressChanged,
                                                   ethSubnetChanged, ethGatewayChanged, ethDnsChanged,
                                                   timezoneChanged,  timemodeChanged, dateChanged,
                                                   timeChanged,      addrChanged};
const BlockVisibilityFunction visibilityFunctions[] = {hideAddresses, hideDateTime, hideServerAddress};
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {1.0f, 100.0f}};
const BlockLimitTable limits = {limitFunctions, onChangeFunctions, visibilityFunctions, shortPairs,
                                longPairs,      floatPairs,        nullptr};

// enumDHCP (texts 1, 2), enumTM (3 .. 12), enumTZ (13 .. 43).
const std::uint16_t enumStarts[] = {0, 2, 12, 43};
// Texts of an enum are consecutive, so the text number is the first one plus the value: item(30,
// 13) is text 43.
constexpr BlockEnumItem item(int value, int firstText) { return {std::int16_t(value), std::int16_t(firstText + value)}; }
// One flat list for three enums, cut by enumStarts: items 0 and 1, 2 to 11, and 12 to 42. An added
// item moves the start of each enum behind it.
const BlockEnumItem enumItems[] = {
    item(0, 1),   item(1, 1),   item(0, 3),   item(1, 3),   item(2, 3),   item(3, 3),   item(4, 3),   item(5, 3),
    item(6, 3),   item(7, 3),   item(8, 3),   item(9, 3),   item(0, 13),  item(1, 13),  item(2, 13),  item(3, 13),
    item(4, 13),  item(5, 13),  item(6, 13),  item(7, 13),  item(8, 13),  item(9, 13),  item(10, 13), item(11, 13),
    item(12, 13), item(13, 13), item(14, 13), item(15, 13), item(16, 13), item(17, 13), item(18, 13), item(19, 13),
    item(20, 13), item(21, 13), item(22, 13), item(23, 13), item(24, 13), item(25, 13), item(26, 13), item(27, 13),
    item(28, 13), item(29, 13), item(30, 13)};
// Ties the list to the last entry of enumStarts, so an item added without adjusting the starts
// does not compile.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 43);
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
