/*
 * Mirrors block values of the runtime into a register area, reads them back in one request and
 * exchanges status words with the device. Adding an entry sends a record to the command register
 * and reserves the next registers of the area; readCommEntries then fetches the reserved range and
 * decodes it in entry order. entryValue and keyValue send nothing and work on what that read left
 * behind. The lists in Private share the entry index, so they must grow and be cleared together.
 */
#include "hmidataclient.h"

#include "hmiclient.h"
#include "hmiclientlog.h"
#include "hmimodbus.h"
#include "hmivaluekey.h"

#include <QMap>
#include <QPointer>

#include <cmath>
#include <limits>

namespace HmiLib2 {

namespace {

QPointer<HmiDataClient> g_instance;

constexpr int CommandRegister = 401;
constexpr int StatusRegister = 246;
constexpr int UserScreenRegister = 247;
constexpr int LevelRegister = 249;
constexpr int ClearCommTable = 6106;
constexpr int AddCommEntry = 6108;
// The display's comm table of the runtime.
constexpr int DisplayTable = 1;
constexpr int Restarted = 134;
constexpr int Running = 6;

HmiClient *linkedClient()
{
    HmiClient *client = HmiClient::instance();
    return client && client->isConnected() ? client : nullptr;
}

QByteArray entryRecord(int entry, int address, int size, int instance, int kind, int number)
{
    HmiModbusData record;
    // The second word counts the words after it, seven here. Numbers run from 0 in the program and
    // from 1 in the record, hence the + 1.
    for (int word : {AddCommEntry, 7, DisplayTable, entry, address, size, instance, kind, number + 1})
        record.addShort(word);
    return record.data();
}

} // namespace

struct HmiDataClient::Private
{
    int nextAddress = AreaStart;
    int count = 0;
    QList<int> addresses;
    QList<int> sizes;
    // Registers 246 to 251 as last read; word 5 starts at 1, which deviceLanguage returns until
    // the device has answered.
    int status[6] = {0, 0, 0, 0, 0, 1};
    // The value register 247 holds, as far as we know (-1: not known).
    int lastUserScreen = 0;
    int linkDropsSeen = 0;
    HmiModbusData areaData;
    QList<float> lastValues;
    // From "instance,key" to the byte offset of the value in areaData.
    QMap<QString, int> keyMap;
};

HmiDataClient::HmiDataClient(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // The first object made becomes the shared one; QPointer turns null by itself when that object
    // is destroyed, so the destructor has nothing to reset.
    if (!g_instance)
        g_instance = this;
    // Drops from before this object was made must not count as new ones in setUserScreenActive.
    if (const HmiClient *client = HmiClient::instance())
        d->linkDropsSeen = client->linkDrops();
}

HmiDataClient::~HmiDataClient() = default;

HmiDataClient *HmiDataClient::instance()
{
    return g_instance;
}

int HmiDataClient::count() const
{
    return d->count;
}

int HmiDataClient::nextAddress() const
{
    return d->nextAddress;
}

int HmiDataClient::addCommEntry(int instance, int kind, int size, int number)
{
    HmiClient *client = linkedClient();
    if (!client)
        return -1;
    if (d->nextAddress - AreaStart >= AreaSize) {
        qCDebug(hmiClientLog).noquote() << "### p->runtimeAddress - MadrHmiArea >= 120";
        return -1;
    }
    // Built before count and nextAddress move on, since it carries this entry's own index and
    // address.
    const QByteArray record = entryRecord(d->count, d->nextAddress, size, instance, kind, number);
    d->sizes.append(size);
    d->addresses.append(d->nextAddress);
    ++d->count;
    d->nextAddress += size == 2 ? 2 : 1;
    if (!client->writeData(CommandRegister, record)) {
        qCDebug(hmiClientLog).noquote() << "### HmiClient::addCommEntry error";
        if (!client->writeData(CommandRegister, record)) {
            qCDebug(hmiClientLog).noquote() << "### HmiClient::addCommEntry error (second)";
            return -1;
        }
    }
    return d->count - 1;
}

bool HmiDataClient::addKeyCommEntry(int instance, const QString &key)
{
    HmiClient *client = linkedClient();
    if (!client || key.size() <= 2)
        return false;
    // The same limit as every entry: a key beyond the area would be mirrored
    // into registers the cyclic read never fetches.
    if (d->nextAddress - AreaStart >= AreaSize) {
        qCDebug(hmiClientLog).noquote() << "### p->runtimeAddress - MadrHmiArea >= 120";
        return false;
    }
    const HmiValueKey parsed = HmiValueKey::parse(key);
    const int size = parsed.areaSize();
    const QByteArray record = entryRecord(d->count, d->nextAddress, size, instance, parsed.kind + 1, parsed.number);
    // Nothing is recorded until the write succeeds, so a failed key leaves no gap in the area.
    if (!client->writeData(CommandRegister, record))
        return false;
    // Two bytes per register: a value at register 2051 has offset 6.
    d->keyMap.insert(QStringLiteral("%1,%2").arg(instance).arg(key), (d->nextAddress - AreaStart) * 2);
    // Recorded like every entry, so that the cyclic read decodes the
    // entries after it at their places.
    d->sizes.append(size);
    d->addresses.append(d->nextAddress);
    d->nextAddress += size;
    ++d->count;
    return true;
}

bool HmiDataClient::clearAllCommEntries()
{
    HmiClient *client = linkedClient();
    if (!client)
        return false;
    // The local side is emptied before the request goes out, so it stays empty even if the write
    // fails; without a connection nothing changes.
    d->nextAddress = AreaStart;
    d->count = 0;
    d->keyMap.clear();
    d->lastValues.clear();
    d->addresses.clear();
    d->sizes.clear();
    d->areaData = HmiModbusData();
    HmiModbusData record;
    for (int word : {ClearCommTable, 1, DisplayTable})
        record.addShort(word);
    const bool ok = client->writeData(CommandRegister, record.data());
    if (!ok)
        qCDebug(hmiClientLog).noquote() << "### clearAllCommEntries error";
    return ok;
}

QList<QVariant> HmiDataClient::readCommEntries()
{
    HmiClient *client = linkedClient();
    if (!client || d->count == 0)
        return QList<QVariant>();
    QList<QVariant> values;
    values.reserve(d->count);
    for (int i = 0; i < d->count; ++i)
        values.append(QVariant(0.0f));
    const int registers = d->nextAddress - AreaStart;
    d->areaData = client->readRegisters(AreaStart, registers);
    // After a failed read the caller gets zeros, while lastValues, and with it entryValue, keeps
    // the values of the last complete read.
    if (d->areaData.size() != registers * 2)
        return values;
    d->lastValues.clear();
    d->areaData.seek(0);
    for (int i = 0; i < d->count; ++i) {
        // Values follow one another without gaps: sizes 2, 1, 2 take bytes 0 to 3, 4 to 5 and 6 to
        // 9. A wrong size would shift the values after it.
        const float value = i < d->sizes.size() && d->sizes.at(i) == 1 ? float(qint16(d->areaData.getShort()))
                                                                         : d->areaData.getFloat(FloatABCD);
        values[i] = QVariant(value);
        d->lastValues.append(value);
    }
    return values;
}

float HmiDataClient::entryValue(int index) const
{
    if (index < 0 || index >= d->lastValues.size())
        return 0.0f;
    return d->lastValues.at(index);
}

QVariant HmiDataClient::keyValue(int instance, const QString &key) const
{
    const auto found = d->keyMap.constFind(QStringLiteral("%1,%2").arg(instance).arg(key));
    if (found == d->keyMap.constEnd()) {
        qCDebug(hmiClientLog).noquote() << "### unknown ident" << ('"' + key + '"');
        return QVariant();
    }
    d->areaData.seek(found.value());
    const QChar type = HmiValueKey::parse(key).type;
    if (type == QLatin1Char('f'))
        return QVariant(d->areaData.getFloat(FloatABCD));
    if (type == QLatin1Char('l')) {
        // The device mirrors every 2-register entry as a float.
        const float value = d->areaData.getFloat(FloatABCD);
        // Converting a float that the integer type cannot hold is undefined in C++, so NaN,
        // infinities and values out of range are caught first; 3e9 becomes 2147483647.
        if (!std::isfinite(value))
            return QVariant(0);
        if (value >= float(std::numeric_limits<qint32>::max()))
            return QVariant(std::numeric_limits<qint32>::max());
        if (value <= float(std::numeric_limits<qint32>::min()))
            return QVariant(std::numeric_limits<qint32>::min());
        return QVariant(qint32(value));
    }
    return QVariant(int(qint16(d->areaData.getShort())));
}

bool HmiDataClient::writeEntryValue(int index, const QVariant &value)
{
    HmiClient *client = linkedClient();
    if (!client || index < 0 || index >= d->addresses.size() || d->addresses.at(index) == 0)
        return false;
    HmiModbusData data;
    // The value goes to the entry's own mirror register in the form the cyclic read decodes: one
    // word for size 1, otherwise a float over two.
    if (d->sizes.value(index) == 1)
        data.addShort(value.toInt());
    else
        data.addFloat(value.toFloat(), FloatABCD);
    return client->writeData(d->addresses.at(index), data.data());
}

int HmiDataClient::readStatus()
{
    HmiClient *client = linkedClient();
    if (!client)
        return NoAnswer;
    const HmiModbusData data = client->readRegisters(StatusRegister, 6);
    if (data.size() != 12)
        return NoAnswer;
    const int state = qint16(data.getShort());
    // The reply goes to the register the state came from, yet this call still returns 134, so the
    // caller can react to it.
    if (state == Restarted)
        client->writeShort(StatusRegister, Running);
    for (int word = 1; word < 6; ++word)
        d->status[word] = qint16(data.getShort());
    d->status[0] = state;
    return state;
}

int HmiDataClient::baseLevel() const
{
    return d->status[2] & 0xff;
}

int HmiDataClient::levelFlag() const
{
    // The word is stored signed: 0x8003 is kept as -32765, and the cast brings bit 15 back as flag
    // 1, with 3 as the base level.
    return (quint16(d->status[2]) >> 15) & 1;
}

int HmiDataClient::currentLevel() const
{
    return d->status[3] & 0xff;
}

bool HmiDataClient::setCurrentLevel(int level)
{
    // Stored before the write, so currentLevel returns the new level at once; the next answered
    // readStatus replaces it with the device's word.
    d->status[3] = level & 0xff;
    HmiClient *client = HmiClient::instance();
    return client && client->writeShort(LevelRegister, level & 0xff);
}

int HmiDataClient::deviceLanguage() const
{
    return d->status[5];
}

void HmiDataClient::setUserScreenActive(bool shown)
{
    HmiClient *client = HmiClient::instance();
    if (!client)
        return;
    // A runtime met anew may not hold what we wrote to the one before.
    if (client->linkDrops() != d->linkDropsSeen) {
        d->linkDropsSeen = client->linkDrops();
        d->lastUserScreen = -1;
    }
    const int value = shown ? 1 : 0;
    // Only a change is sent, and after -1 either value counts as one. A failed write leaves
    // lastUserScreen as it was, so the next call tries again.
    if (value == d->lastUserScreen)
        return;
    if (client->writeShort(UserScreenRegister, value))
        d->lastUserScreen = value;
}

} // namespace HmiLib2
