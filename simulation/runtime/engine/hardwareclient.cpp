/*
 * Links the block program's board I/O blocks to a hardware library that is resolved at run time.
 * Loading fills one table of function pointers, and a bound flag decides whether the operations go
 * through that table or return a fixed fallback. Blocks are registered first, then asked for their
 * function code, then configured; after that, inputs are pushed into them and outputs fetched from
 * them. The exchange with blocks runs through the engine's single request record, so an answer has
 * to be used up before the next block is asked. Key states are atomic because another thread sets
 * them.
 */
#include "hardwareclient.h"

#include "apath.h"
#include "blockabi.h"
#include "blockengine.h"
#include "blockengine_p.h"
#include "blockmessage.h"
#include "errormessages.h"
#include "filestorage.h"
#include "qoxfile.h"
#include "runtimelog.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QSettings>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

const char builtInKernelText[] =
    "Linux ZK207 3.12.5-20131217-1-rt6-1.0 #24 PREEMPT RT Tue Dez 01 12:13:14 CEST 2015 armv7l GNU/Linux";

// The request to a board block, in the engine's request record; the answer
// stays there. Null when the instance's type has no request function.
BlockRequest *ask(void *instance, std::uint32_t kind, const int *items, int count)
{
    // The returned pointer refers to the shared engine record, not to a copy: the next call
    // overwrites it. With a count of 0 the items pointer is not touched, so null is allowed there.
    BlockRequestFunction request = rntmRequestFunction(instance);
    if (!request)
        return nullptr;
    BlockRequest &r = rntmState.request;
    r.kind = kind;
    int position = 0;
    for (int i = 0; i < count; ++i)
        msgPutShort(r.data, position, items[i]);
    r.length = position;
    request(instance, &r);
    return &r;
}

// Item `index` (big-endian u16) of an answer; items past the answer's length
// read 0, and no length reaches past the data area.
int answerItem(const BlockRequest *answer, int index)
{
    // With a length of 4, index 1 starts at byte 2 and ends at 4, so it is read; index 2 would end
    // at 6 and gives 0. The mask undoes sign extension: a stored 0xffff comes back as 65535, not
    // -1.
    const int length = std::min<int>(answer->length, BlockMessageSize);
    int position = 2 * index;
    if (position + 2 > length)
        return 0;
    return msgGetShort(answer->data, position) & 0xffff;
}

// Maps a function code to the library's digital group number; -1 marks a block that is not
// digital, which callers test with group >= 0.
int groupOf(int function)
{
    return function == HardwareClient::DigitalGroup0 ? 0 : function == HardwareClient::DigitalGroup1 ? 1 : -1;
}

} // namespace

HardwareClient *HardwareClient::instance()
{
    // Initialisation of a local static is thread-safe in C++. The object is never deleted here, so
    // it stays usable during program exit.
    static HardwareClient *client = new HardwareClient;
    return client;
}

// Unbinds before emitting, so that a directly connected listener already sees the unbound state.
// An earlier library of the list may have been bound by then.
void HardwareClient::refuse(const QString &log, const QString &error)
{
    // A library of the list that fails leaves the whole binding unbound.
    m_hw = EntryPoints();
    m_bound = false;
    emit appendLogFile(log);
    ErrorMessages::instance()->append(error);
}

// Starts from the unbound state on each call. No configuration file or an empty list is not an
// error: the loop does not run, the client stays unbound and the result is 0.
int HardwareClient::load()
{
    RuntimeLog::connectAppendLogFile(this);

    m_hw = EntryPoints();
    m_bound = false;
    const QString confFile = FileStorage::instance()->confFile();
    QStringList names;
    if (!confFile.isEmpty()) {
        QSettings settings(confFile, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("HwLibrary"));
        for (const QString &key : settings.childKeys())
            names << settings.value(key).toString();
    }
    for (const QString &name : names) {
        // The same plug-in rule as every library, in the program folder.
        const QString path = QoxFile::pluginFilePath(APath::applicationDir(), name, QString());
        emit appendLogFile(QLatin1String("HardwareClient::load ") + path);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            const QString shown = path.isEmpty() ? name : path;
            refuse(QLatin1String("### HardwareClient file error ") + shown,
                   QLatin1String("HardwareClient file error: ") + shown);
            return -1;
        }
        QLibrary library(path); // stays loaded for the life of the runtime
        if (!library.load()) {
            refuse(QLatin1String("### HardwareClient load error ") + path,
                   QLatin1String("HardwareClient load error: ") + path);
            return -1;
        }
        // Symbols go into a local table first, so a partly resolved library never reaches m_hw.
        EntryPoints hw;
        bool complete = true;
        // A missing symbol clears the flag for good, but the remaining symbols are still looked
        // up. The cast takes its function type from the slot, so the field's declaration must
        // match the library's real signature; nothing checks that at run time.
        auto bind = [&](auto &slot, const char *symbol) {
            void *address = reinterpret_cast<void *>(library.resolve(symbol));
            complete = complete && address;
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
        };
        bind(hw.init, "hwInit");
        bind(hw.setLed, "hwSetLed");
        bind(hw.setDisplayBrightness, "hwSetDisplayBrightness");
        bind(hw.setRelais, "hwSetRelais");
        bind(hw.setDigital, "hwSetDigital");
        bind(hw.setDigitalIsOutput, "hwSetDigitalIsOutput");
        bind(hw.getDigital, "hwGetDigital");
        bind(hw.getKey, "hwGetKey");
        bind(hw.reboot, "hwReboot");
        bind(hw.sync, "hwSync");
        bind(hw.keyboardThreadFunc, "hwKeyboardThreadFunc");
        bind(hw.readCardInfo, "hwReadCardInfo");
        bind(hw.readBoardTemp, "hwReadBoardTemp");
        bind(hw.readLinuxInfoString, "hwReadLinuxInfoString");
        bind(hw.readKernelVersion, "hwReadKernelVersion");
        bind(hw.readRootFileSystemVersion, "hwReadRootFileSystemVersion");
        if (!complete) {
            refuse(QStringLiteral("### HardwareClient error resolving symbols"),
                   QStringLiteral("HardwareClient error resolving symbols"));
            return -1;
        }
        // A later library replaces the whole table of an earlier one, so with two names in the
        // list the second one's functions are in use and only its hwInit is called.
        m_hw = hw;
        m_bound = true;
    }
    if (m_bound)
        m_hw.init();
    return 0;
}

int HardwareClient::setLed(int index, int value)
{
    // m_leds has two elements, so the index is checked before the store. The value is recorded
    // even without a library, which lets ledMask report it although the call returns -1.
    if (index != 0 && index != 1)
        return -1;
    m_leds[index] = value;
    return m_bound ? m_hw.setLed(index, value) : -1;
}

int HardwareClient::setRelay(int index, int value)
{
    return m_bound ? m_hw.setRelais(index, value) : -1;
}

int HardwareClient::setDigital(int group, int index, int value)
{
    return m_bound ? m_hw.setDigital(group, index, value) : -1;
}

int HardwareClient::setDigitalIsOutput(int group, int index, int isOutput)
{
    return m_bound ? m_hw.setDigitalIsOutput(group, index, isOutput) : -1;
}

int HardwareClient::getDigital(int group, int index)
{
    return m_bound ? m_hw.getDigital(group, index) : 0;
}

void HardwareClient::setKeyMask(int mask)
{
    // Bit i is key i: mask 5 presses keys 0 and 2 and releases 1 and 3. Relaxed order is enough
    // because the flags publish no other data.
    for (int i = 0; i < 4; ++i)
        m_keys[i].store((mask >> i) & 1, std::memory_order_relaxed);
}

int HardwareClient::ledMask() const
{
    // Any non-zero value counts as lit; LED 1 alone gives 2, both give 3.
    return (m_leds[0] ? 1 : 0) + 2 * (m_leds[1] ? 1 : 0);
}

void HardwareClient::setBoardInputsActive(int flag)
{
    // Gates the front keys only: readBoardInputs reports them as 0 while the flag is 0, but
    // digital inputs are read regardless.
    m_boardInputsActive = flag;
}

void HardwareClient::sync()
{
}

int HardwareClient::readCardInfo(int slot, int *type, int *present, int *extra)
{
    if (!m_bound)
        return -1;
    HwCardInfo info;
    // Presets every byte to 0xff, so integer fields the library leaves alone read as -1.
    std::memset(&info, 0xff, sizeof info);
    int result = m_hw.readCardInfo(slot, &info);
    std::int32_t cardType = info.cardType;
    std::int16_t isPresent = info.present;
    // This particular failure is turned into a success with a fixed card type per slot: slot 2
    // yields type 6, present 1 and result 0. The slot range check keeps the table access in
    // bounds; other failures pass through unchanged.
    if (result == -2 && cardType == -32500 && slot >= 0 && slot < 5) {
        static const int table[5] = {1, 2, 6, 6, 4};
        cardType = table[slot];
        isPresent = 1;
        result = 0;
    }
    // Each output pointer may be null. When no library is bound, the early return leaves the
    // outputs untouched.
    if (type)
        *type = cardType;
    if (present)
        *present = isPresent;
    if (extra)
        *extra = 0;
    return result;
}

float HardwareClient::boardTemperature()
{
    // An unbound library and a failed reading both give 0.0, so a caller cannot tell them from a
    // real zero.
    float value = 0.0f;
    if (m_bound && m_hw.readBoardTemp(&value) == 0)
        return value;
    return 0.0f;
}

void HardwareClient::hardwareInfoText(QString &out)
{
    // The date is located from the end: of the 14 words, the five from index 7 are "Dez 01
    // 12:13:14 CEST 2015". Dropping the zone leaves month, day, time and year at indexes 0 to 3.
    const QStringList words = QString::fromLatin1(builtInKernelText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList date = words.mid(words.size() - 7, 5);
    if (date.size() == 5)
        date.removeAt(3); // the time zone
    // Month words are matched against the locale's short names without
    // their trailing "." (Qt's German names are "Dez.", "Okt."), and the
    // date is built from the numbers.
    QDate day;
    QTime time;
    if (date.size() == 4) {
        const QLocale locale = QLocale::system();
        int month = 0;
        for (int m = 1; m <= 12 && !month; ++m) {
            QString name = locale.monthName(m, QLocale::ShortFormat);
            if (name.endsWith(QLatin1Char('.')))
                name.chop(1);
            if (name.compare(date[0], Qt::CaseInsensitive) == 0)
                month = m;
        }
        bool dayOk = false, yearOk = false;
        const int dayNumber = date[1].toInt(&dayOk);
        const int year = date[3].toInt(&yearOk);
        time = QTime::fromString(date[2], QStringLiteral("hh:mm:ss"));
        if (month && dayOk && yearOk && time.isValid())
            day = QDate(year, month, dayNumber);
        // Date and time stand or fall together. If the month word matches no name of the system
        // locale, both stay invalid and format as empty strings, leaving just the letter.
        if (!day.isValid())
            time = QTime();
    }
    // Where "Dez" is recognised, the built-in text yields "151201R1213".
    out = day.toString(QStringLiteral("yyMMdd")) + (words.contains(QLatin1String("RT")) ? QLatin1String("R") : QLatin1String("S"))
          + time.toString(QStringLiteral("hhmm"));

    if (m_bound) {
        // The library's text replaces the built-in one only if the call returns 0 and the first
        // character is no longer '?', so a buffer left untouched changes nothing.
        char buffer[80] = "??????X????";
        if (m_hw.readLinuxInfoString(buffer) == 0) {
            buffer[79] = '\0'; // a library that fills all 80 bytes is never read past
            if (buffer[0] != '?')
                out = QString::fromLatin1(buffer);
        }
    }
}

// Keeps the bare instance pointer, so the instance must outlive the entry, until clearBoardBlocks.
// The type id serves as the function code until identifyBoardBlocks replaces it with the block's
// own answer.
void HardwareClient::registerBoardBlock(void *instance, int code)
{
    if (!instance)
        return;
    const int typeId = int(static_cast<const BlockInstanceHeader *>(instance)->typeId);
    m_blocks.push_back(Entry{instance, code, typeId, {0, 0}});
}

void HardwareClient::clearBoardBlocks()
{
    m_blocks.clear();
}

// Has to run before the configure, read and write passes, which choose their action by this code.
// A block without a request function gets 0 and matches none of them.
void HardwareClient::identifyBoardBlocks()
{
    for (Entry &entry : m_blocks) {
        const BlockRequest *answer = ask(entry.instance, BlockRequestDescribe, nullptr, 0);
        // The module description's class word: 0 when the answer is shorter than 4 bytes.
        entry.function = answer ? answerItem(answer, 1) : 0;
    }
}

void HardwareClient::configureBoardBlocks()
{
    for (const Entry &entry : m_blocks) {
        const BlockRequest *answer = ask(entry.instance, BlockRequestConfigure, nullptr, 0);
        const int group = groupOf(entry.function);
        if (!answer || group < 0)
            continue;
        // A configuration item of 10 makes the point an output, any other value an input; items
        // absent from a short answer read 0 and so become inputs.
        for (int point = 0; point < 6; ++point)
            setDigitalIsOutput(group, point, answerItem(answer, point) == 10 ? 1 : 0);
    }
}

void HardwareClient::readBoardInputs()
{
    for (const Entry &entry : m_blocks) {
        int items[6] = {};
        int count = 0;
        const int group = groupOf(entry.function);
        if (group >= 0) {
            for (int point = 0; point < 6; ++point)
                items[point] = getDigital(group, point);
            count = 6;
        } else if (entry.function == FrontKeys) {
            for (int key = 0; key < 4; ++key)
                items[key] = m_boardInputsActive ? m_keys[key].load(std::memory_order_relaxed) : 0;
            count = 4;
        }
        // Blocks of other functions are sent the status request too, with no items. The answer is
        // not used.
        ask(entry.instance, BlockRequestStatus, items, count);
    }
}

void HardwareClient::writeBoardOutputs()
{
    for (const Entry &entry : m_blocks) {
        const BlockRequest *answer = ask(entry.instance, BlockRequestData, nullptr, 0);
        if (!answer)
            continue;
        const int group = groupOf(entry.function);
        if (group >= 0) {
            // Points beyond the end of a short answer are written as 0, not left at their last
            // state.
            for (int point = 0; point < 6; ++point)
                setDigital(group, point, answerItem(answer, point));
        } else if (entry.function == Leds) {
            for (int led = 0; led < 2; ++led)
                setLed(led, answerItem(answer, led));
        } else if (entry.function == Relays) {
            for (int relay = 0; relay < 4; ++relay)
                setRelay(relay, answerItem(answer, relay));
        }
        // RebootRequest: the value 2 asks for a reboot, which the simulation ignores.
    }
}

std::vector<int> HardwareClient::boardFunctions() const
{
    std::vector<int> functions;
    for (const Entry &entry : m_blocks)
        functions.push_back(entry.function);
    return functions;
}
