/*
 * Starts the simulated device once and then serves the host's calls through the controllers that
 * hang off it. Calls made before the device exists return a neutral value or do nothing. Value
 * slots turn texts and maps into one command record, take the runtime data's lock and pass the
 * record to the engine. The read slots send numbered queries the same way and decode the
 * big-endian answer from the shared response buffer, so an answer has to be decoded before the
 * next query goes out.
 */
#include "simruntime.h"

#include "blockengine.h"
#include "commandstream.h"
#include "errormessages.h"
#include "fieldbussimruntime.h"
#include "firmwarecontroller.h"
#include "gprintfframe.h"
#include "hmicontroller.h"
#include "mempool.h"
#include "recorderringbuffer.h"
#include "recordertrendbuffer.h"
#include "runtimecontroller.h"
#include "runtimedata.h"
#include "valuecommand.h"

#include <QDebug>
#include <QMutexLocker>
#include <QtEndian>

#include <memory>

// Q_INIT_RESOURCE must not be expanded inside a namespace, so this function stays at file scope.
static void initResources()
{
    Q_INIT_RESOURCE(emptyengineering);
    Q_INIT_RESOURCE(hmiimages);
}

namespace {

// A function-local static is constructed on first use, so the hook can be set during static
// initialisation too. One hook serves all SimRuntime objects.
std::function<void(const QByteArray &)> &commandHook()
{
    static std::function<void(const QByteArray &)> hook;
    return hook;
}

// Indexed by the upper five bits of an entry's attribute byte. Kinds with a null name are reported
// with an empty type.
const char *const typeNames[8] = {nullptr, "float", "short", "long", "enum", nullptr, nullptr, "text"};

// Works at odd offsets, as no aligned load is done. The result is 0 to 65535; callers cast to
// qint16 where the field is signed, so FF FE reads as 65534 here and as -2 after the cast.
int u16At(const char *buffer, int offset)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(buffer + offset));
}

qint32 i32At(const char *buffer, int offset)
{
    return qFromBigEndian<qint32>(reinterpret_cast<const uchar *>(buffer + offset));
}

float f32At(const char *buffer, int offset)
{
    return qFromBigEndian<float>(reinterpret_cast<const uchar *>(buffer + offset));
}

// Six significant digits hide the noise of widening a float: 0.1f gives "0.1", while 1234567 gives
// "1.23457e+06".
QString floatText(float value) { return QString::number(double(value), 'g', 6); }

// One query record for the test instance; the answer counts only when the
// engine wrote one for this opcode (a refused query leaves the buffer as it
// was).
bool query(int opcode, const QVector<int> &words)
{
    // The record is opcode, word count, then the words, each two bytes big-endian. Opcode 6400
    // with the single word 0 becomes 19 00 00 01 00 00.
    QByteArray record;
    auto put = [&record](int value) {
        char b[2];
        qToBigEndian<quint16>(quint16(value), b);
        record.append(b, 2);
    };
    put(opcode);
    put(words.size());
    for (int w : words)
        put(w);
    // The opcode field is zeroed first; otherwise an earlier answer to the same opcode would pass
    // for a new one when the engine refuses this query.
    char *response = rntmResponseBuffer();
    response[RntmAnswerOffset] = 0;
    response[RntmAnswerOffset + 1] = 0;
    if (commandHook())
        commandHook()(record);
    rntmCommand(record.constData(), record.size());
    return u16At(response, RntmAnswerOffset) == opcode;
}

// Byte positions in the response buffer, where the arrays start at odd offsets. Entry 2 begins at
// 9 + 2 * 8 = 25, limit pair 1 at 7 + 10 = 17.
constexpr int EntryOffset = 9;
constexpr int LimitOffset = 7;
constexpr int ItemOffset = 7;
constexpr int EntrySize = 8;
constexpr int LimitSize = 10;

struct Entry
{
    QString type;
    int flags = 0;
    // For an enum, readValueInfo takes this number as the count of selectable items to query.
    int decimals = 0;
    int textIdent = 0;
    QString value;
};

Entry decodeEntry(const char *response, int i)
{
    const int at = EntryOffset + i * EntrySize;
    Entry e;
    // The low three bits are flags and the rest is the kind: 0x0B gives flags 3 and kind 1, a
    // float.
    const int attributes = quint8(response[at]);
    e.flags = attributes & 7;
    e.decimals = quint8(response[at + 1]);
    e.textIdent = u16At(response, at + 2);
    const int kind = attributes >> 3;
    // Five bits allow kinds up to 31, so the bound is tested before the table is indexed.
    e.type = QLatin1String(kind < 8 && typeNames[kind] ? typeNames[kind] : "");
    switch (kind) {
    case 1: e.value = floatText(f32At(response, at + 4)); break;
    case 3: e.value = QString::number(i32At(response, at + 4)); break;
    // Shorts and enums use only the first two of the four value bytes, as a signed number. Kinds
    // without a case, text among them, keep an empty value.
    case 2:
    case 4: e.value = QString::number(qint16(u16At(response, at + 4))); break;
    default: break;
    }
    return e;
}

} // namespace

struct SimRuntime::Private
{
    FirmwareController *firmware = nullptr;
    GprintfFrame *console = nullptr;
    bool started = false;
    // The host's copies of the trend's vectors, one per index: the runtime
    // thread shifts the live ones while the host reads.
    QVector<double> channels[RecorderTrendBuffer::Channels + 1];
};

SimRuntime::SimRuntime() : d(new Private) {}

SimRuntime::~SimRuntime() { delete d; }

// Replaces the hook for the whole process; an empty function switches it off. The hook runs before
// the engine sees the record.
void SimRuntime::setCommandHook(std::function<void(const QByteArray &)> hook)
{
    commandHook() = std::move(hook);
}

FirmwareController *SimRuntime::firmwareController() const { return d->firmware; }

void SimRuntime::reserved0() {}
void SimRuntime::reserved27() {}

int SimRuntime::start(int ident, QWidget *parent, bool hideDisplay, bool withConsole)
{
    // The device is built once per object.
    if (d->started)
        return 1;
    // Set before anything is built, so a nested call during the build returns at once. Later calls
    // also return 1, and their arguments are ignored.
    d->started = true;
    initResources();
    memPoolInit(nullptr, 0);
    if (withConsole) {
        d->console = new GprintfFrame;
        d->console->hide();
    }
    d->firmware = new FirmwareController;
    // The sign carries the console choice: ident 12 is passed as 12 with a console and as -12
    // without. The member is assigned before init runs, so the accessors already find the
    // controller during it.
    d->firmware->init(withConsole ? ident : -ident, parent, hideDisplay);
    return 1;
}

int SimRuntime::init(int ident, QWidget *parent, bool hideDisplay)
{
    return start(ident, parent, hideDisplay, true);
}

int SimRuntime::initWithoutConsole(int ident, QWidget *parent, bool hideDisplay)
{
    return start(ident, parent, hideDisplay, false);
}

void SimRuntime::shutdown()
{
    if (d->firmware)
        d->firmware->shutdown();
}

void SimRuntime::resetEngineering()
{
    if (d->firmware)
        d->firmware->resetEngineering();
}

// Null until the firmware controller and its HMI controller both exist.
HmiLib2::HmiMainWindow2 *SimRuntime::hmiWindow()
{
    return d->firmware && d->firmware->hmiController() ? d->firmware->hmiController()->hmiWindow()
                                                       : nullptr;
}

RuntimeController *SimRuntime::runtimeController()
{
    return d->firmware ? d->firmware->runtimeController() : nullptr;
}

FieldbusSimRuntime *SimRuntime::fieldbusSimulation()
{
    return d->firmware ? d->firmware->fieldbusSimulation() : nullptr;
}

TableItemModel *SimRuntime::boardTable()
{
    FieldbusSimRuntime *fieldbus = fieldbusSimulation();
    return fieldbus ? fieldbus->boardTable() : nullptr;
}

TableItemModel *SimRuntime::fieldbusTable()
{
    FieldbusSimRuntime *fieldbus = fieldbusSimulation();
    return fieldbus ? fieldbus->fieldbusTable() : nullptr;
}

// Wraps a call that returns a value and yields the neutral one when a controller is absent.
// setLanguage returns nothing and therefore spells out the same test.
#define HMI(call, neutral) \
    (d->firmware && d->firmware->hmiController() ? d->firmware->hmiController()->call : neutral)

int SimRuntime::textLibraryCount() { return HMI(textLibraryCount(), 0); }
QByteArray SimRuntime::textDatabase(int library) { return HMI(textDatabase(library), QByteArray()); }
QByteArray SimRuntime::textDatabase2(int library) { return HMI(textDatabase2(library), QByteArray()); }
QString SimRuntime::libraryText(int library, int id) { return HMI(libraryText(library, id), QString()); }
QStringList SimRuntime::libraryList(int library) { return HMI(libraryList(library), QStringList()); }
QString SimRuntime::text(int library, int id, int language)
{
    return HMI(text(library, id, language), QString());
}
QStringList SimRuntime::cachedLibraryList(int library, int language)
{
    return HMI(cachedLibraryList(library, language), QStringList());
}
void SimRuntime::setLanguage(const QString &language)
{
    if (d->firmware && d->firmware->hmiController())
        d->firmware->hmiController()->setLanguage(language);
}
#undef HMI

// The value slots share the engine's command interpreter and response
// buffer with the runtime thread's register traffic: they hold the runtime
// data's lock while they send and read.
static std::unique_ptr<QMutexLocker> holdEngine(SimRuntime *runtime)
{
    // The caller must keep the returned locker in a named variable, since the lock ends with it.
    // Without a controller or runtime data the result is null and the caller proceeds without a
    // lock.
    RuntimeController *controller = runtime->runtimeController();
    RuntimeData *data = controller ? controller->runtimeData() : nullptr;
    return data ? data->holdLock() : nullptr;
}

int SimRuntime::selectBlockType(int typeId)
{
    const auto lock = holdEngine(this);
    // Folds every non-zero engine result into -1.
    return rntmSelectBlockType(typeId) == 0 ? 0 : -1;
}

int SimRuntime::parameterImageSize(int typeId)
{
    const auto lock = holdEngine(this);
    return rntmTypeImageSize(typeId);
}

static void runValueCommand(SimRuntime *runtime, const ValueCommand &command)
{
    // An overflowed command is dropped whole, so the values that did fit are not written either.
    if (command.overflowed()) {
        qWarning().noquote() << "### SimRuntime: values do not fit the command buffer, nothing written";
        return;
    }
    const QByteArray record = command.record();
    // Taken only after the record is complete, so the runtime thread is not held up by the
    // encoding.
    const auto lock = holdEngine(runtime);
    if (commandHook())
        commandHook()(record);
    rntmCommand(record.constData(), record.size());
}

void SimRuntime::setValueText(const QString &value, int index)
{
    ValueCommand command(index);
    command.appendText(value);
    runValueCommand(this, command);
}

void SimRuntime::setValueMap(int index, const QVariantMap &value)
{
    ValueCommand command(index);
    command.appendMap(value);
    runValueCommand(this, command);
}

void SimRuntime::setValueTexts(const QStringList &values)
{
    // All values travel in one command starting at index 0. The loop stops at the first refused
    // value, and runValueCommand then discards the command if it overflowed.
    ValueCommand command(0);
    for (const QString &value : values)
        if (!command.appendText(value))
            break;
    runValueCommand(this, command);
}

void SimRuntime::setValueMaps(const QVariantList &values)
{
    ValueCommand command(0);
    for (const QVariant &value : values)
        if (!command.appendMap(value.toMap()))
            break;
    runValueCommand(this, command);
}

void SimRuntime::readValueTexts(QStringList &out, int count)
{
    out.clear();
    // Held to the end of the method, because the answers stay in the shared buffer while they are
    // decoded.
    const auto lock = holdEngine(this);
    const char *response = rntmResponseBuffer();
    // Never more entries than the test instance has parameters.
    const int parameters = query(6400, {0}) ? qint16(u16At(response, 13)) : 0;
    // A refused 6400 query counts as zero parameters and ends in the empty case below.
    count = qMin(count, parameters);
    if (count < 1) {
        // The list stays empty, but 6402 is still sent, with a negative count raised to 0.
        query(6402, {0, 1, 0, count < 0 ? 0 : count});
        return;
    }
    if (!query(6401, {0, 1, 0, count}))
        return;
    for (int i = 0; i < count; ++i) {
        const Entry e = decodeEntry(response, i);
        // The fields are type, read-only, can-off, hidden and value; a read-only float of 2.5
        // gives "float:1:0:0:2.5".
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(e.type)
                   .arg(e.flags & 1)
                   .arg((e.flags >> 1) & 1)
                   .arg((e.flags >> 2) & 1)
                   .arg(e.value);
    }
    // Overwrites the entries, which are texts by now. If it is refused, the texts keep five fields
    // instead of seven.
    if (!query(6402, {0, 1, 0, count}))
        return;
    for (int i = 0; i < count; ++i) {
        const int at = LimitOffset + i * LimitSize;
        // A leading word of 1 marks float limits, any other value 32-bit integers. Limits 0 and 10
        // append ":0:10".
        if (u16At(response, at) == 1)
            out[i] += QStringLiteral(":%1:%2").arg(floatText(f32At(response, at + 2)),
                                                  floatText(f32At(response, at + 6)));
        else
            out[i] += QStringLiteral(":%1:%2").arg(i32At(response, at + 2)).arg(i32At(response, at + 6));
    }
}

void SimRuntime::readValueInfo(QVariantList &out)
{
    out.clear();
    const auto lock = holdEngine(this);
    const char *response = rntmResponseBuffer();
    if (!query(6400, {0}))
        return;
    const int library = qint16(u16At(response, 11));
    const int n = qint16(u16At(response, 13));
    if (n < 1) {
        query(6402, {0, 1, 0, 0});
        return;
    }
    if (!query(6401, {0, 1, 0, n}))
        return;
    // Kept as plain maps until the end, since limits and enum items are added later and a map
    // inside a QVariant would have to be taken out and put back.
    QList<QVariantMap> maps;
    for (int i = 0; i < n; ++i) {
        const Entry e = decodeEntry(response, i);
        QVariantMap map;
        map.insert(QStringLiteral("libraryIndex"), library);
        map.insert(QStringLiteral("dataType"), e.type);
        map.insert(QStringLiteral("readOnly"), e.flags & 1);
        map.insert(QStringLiteral("canOff"), (e.flags >> 1) & 1);
        map.insert(QStringLiteral("isHidden"), (e.flags >> 2) & 1);
        map.insert(QStringLiteral("value"), e.value);
        map.insert(QStringLiteral("decimals"), e.decimals);
        map.insert(QStringLiteral("textIdent"), e.textIdent);
        map.insert(QStringLiteral("text"), libraryText(library, e.textIdent));
        maps << map;
    }
    // On refusal the maps are still delivered, just without minValue and maxValue.
    if (query(6402, {0, 1, 0, n})) {
        for (int i = 0; i < n; ++i) {
            const int at = LimitOffset + i * LimitSize;
            QVariant min, max;
            if (u16At(response, at) == 1) {
                min = f32At(response, at + 2);
                max = f32At(response, at + 6);
            } else {
                min = int(i32At(response, at + 2));
                max = int(i32At(response, at + 6));
            }
            maps[i].insert(QStringLiteral("minValue"), min);
            maps[i].insert(QStringLiteral("maxValue"), max);
        }
    }
    // Runs after entries and limits are decoded, because each 6403 answer replaces the buffer.
    for (int i = 0; i < n; ++i) {
        if (maps[i].value(QStringLiteral("dataType")).toString() != QLatin1String("enum"))
            continue;
        const int m = maps[i].value(QStringLiteral("decimals")).toInt();
        QVariantList items;
        // No items or a refused query leaves an empty enumMap; types other than enum get no such
        // key.
        if (m > 0 && query(6403, {0, 1, i, m})) {
            for (int k = 0; k < m; ++k) {
                // Each item is a signed value word followed by a text ident word: item 2 has its
                // value at byte 15 and its ident at 17.
                const int at = ItemOffset + k * 4;
                const int textIdent = u16At(response, at + 2);
                QVariantMap item;
                item.insert(QStringLiteral("value"), int(qint16(u16At(response, at))));
                item.insert(QStringLiteral("textIdent"), textIdent);
                item.insert(QStringLiteral("text"), libraryText(library, textIdent));
                items << item;
            }
        }
        maps[i].insert(QStringLiteral("enumMap"), items);
    }
    for (const QVariantMap &map : maps)
        out << map;
}

QStringList SimRuntime::errorMessages() { return ErrorMessages::instance()->list(); }

void SimRuntime::clearValueRecorder()
{
    if (RuntimeController *c = runtimeController()) {
        if (RecorderTrendBuffer *trend = c->recorderTrend())
            trend->clear();
        if (RecorderRingBuffer *ring = c->recorderRing())
            ring->clear();
    }
}

void SimRuntime::setValueRecorderFileName(const QString &fileName)
{
    RuntimeController *c = runtimeController();
    if (RecorderTrendBuffer *trend = c ? c->recorderTrend() : nullptr)
        trend->setFileName(fileName);
}

void SimRuntime::setValueRecorderFormat(const QString &format)
{
    RuntimeController *c = runtimeController();
    if (RecorderTrendBuffer *trend = c ? c->recorderTrend() : nullptr)
        trend->setFormat(format);
}

// A copy of the vector, valid until the next call for the same index.
int SimRuntime::valueRecorderChannel(int index, double **samples)
{
    RuntimeController *c = runtimeController();
    RecorderTrendBuffer *trend = c ? c->recorderTrend() : nullptr;
    if (!trend) {
        if (samples)
            *samples = nullptr;
        return 0;
    }
    // Channels itself is a valid index, hence the one extra vector in Private. A refusal here or a
    // negative count below returns 0 and leaves *samples untouched.
    if (index < 0 || index > RecorderTrendBuffer::Channels)
        return 0;
    // A reference into the object, so the samples outlive this call; refilling one index leaves
    // the other vectors alone.
    QVector<double> &copy = d->channels[index];
    const int valid = trend->copyChannel(index, copy);
    if (valid < 0)
        return 0;
    if (samples)
        *samples = copy.data();
    return valid;
}

int SimRuntime::copyValueRecorderRecord(void *destination)
{
    RuntimeController *c = runtimeController();
    RecorderTrendBuffer *trend = c ? c->recorderTrend() : nullptr;
    return trend ? trend->copyRecord(destination) : 0;
}

RecorderRingBuffer *SimRuntime::valueRecorderRing()
{
    RuntimeController *c = runtimeController();
    return c ? c->recorderRing() : nullptr;
}

// Without a runtime controller the setting is dropped, not kept for later, so it has to follow
// init. The same goes for the run limit and the running state.
void SimRuntime::setCycleTime(int ms)
{
    if (RuntimeController *c = runtimeController())
        c->setCycleTime(ms);
}
int SimRuntime::cycleTime()
{
    RuntimeController *c = runtimeController();
    return c ? c->cycleTime() : 0;
}
void SimRuntime::setRunLimit(int ms)
{
    if (RuntimeController *c = runtimeController())
        c->setRunLimit(ms);
}
int SimRuntime::runLimit()
{
    RuntimeController *c = runtimeController();
    return c ? c->runLimit() : 0;
}
void SimRuntime::setRunning(bool running)
{
    if (RuntimeController *c = runtimeController())
        c->setRunning(running);
}
bool SimRuntime::isRunning()
{
    RuntimeController *c = runtimeController();
    return c ? c->isRunning() : false;
}
qint64 SimRuntime::runTime()
{
    RuntimeController *c = runtimeController();
    return c ? c->runTime() : 0;
}

GprintfFrame *SimRuntime::console() { return d->console; }

// Only creates the object; the device is built by init or initWithoutConsole.
ISimRuntime *createSimRuntimeObject()
{
    return new SimRuntime;
}
