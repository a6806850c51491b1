/*
 * Answers the register traffic of the simulated device and keeps its retain data on disk. A read,
 * write or combined request takes one lock, picks the engine, the device info block or a text
 * answer by its address, and releases the lock before returning 0 or 1. Retain changes go first
 * into a temp copy, which a countdown driven by retainFlashCycle later copies over the flash file.
 * loadRetainFile or createRetainFile has to run first, because the write methods do nothing while
 * the temp copy is missing. The lock is not recursive, so code holding it must not call a method
 * that takes it.
 */
#include "runtimedata.h"

#include "blockabi.h"
#include "blockengine.h"
#include "blockvalues.h"
#include "commandstream.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "modbus2data.h"
#include "registermaps.h"
#include "retainrecord.h"
#include "security.h"
#include "zebcommonlib.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QtDebug>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {

constexpr int LockWaitMs = 5000;
std::atomic<int> waitScale{100};

constexpr int CommandRegister = 401;
constexpr int TextRegister = 400;
constexpr int TrendRegister = 402;
constexpr int FirstValueRegister = 1024;
constexpr int LastValueRegister = 32767;
// Only the start of a request is tested against this range; what reaches past the block's end is
// answered with zeros.
constexpr int FirstInfoRegister = 300;
constexpr int LastInfoStart = 339;

// Layout of both retain copies: these four bytes, then at 4 and 5 the bytes 0 and 1 once a change
// was written, the engineering digest from 16 to 31, and the records from 32 on. Record offsets
// count from byte 32.
const QByteArray RetainMagic("QRF1");
constexpr int RetainHeaderSize = 32;
constexpr int RetainDigestOffset = 16;
constexpr int RetainCountdownMs = 10000;
constexpr int RetainFlashPeriodMs = 300000;

// The big-endian u16 at pos, 0 past the data.
int wordAt(const QByteArray &data, int pos)
{
    if (pos < 0 || pos + 2 > data.size())
        return 0;
    // The cast to quint8 keeps bytes from 0x80 up from being extended with their sign: 0x18 0x9C
    // gives 6300.
    return (quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1));
}

// count bytes of an answer area from offset, zero past its end.
QByteArray answerBytes(const char *area, int areaSize, int offset, int count)
{
    QByteArray out(qMax(count, 0), '\0');
    if (offset < 0 || offset >= areaSize)
        return out;
    // The result keeps the length asked for: 6 bytes from offset 8 of a 10-byte area are 2 copied
    // bytes and 4 zeros.
    const int available = qBound(0, areaSize - offset, out.size());
    if (available > 0)
        std::memcpy(out.data(), area + offset, size_t(available));
    return out;
}

void storeCardType4(quint16 type)
{
    rntmSystemArea()->cardType4 = type;
}

} // namespace

class RuntimeData::Private
{
public:
    QMutex lock;
    QByteArray digest;
    DeviceInfo_t info{};
    std::atomic<int> state{0};
    QTimer *timer = nullptr;
    // Retain state, runtime thread only.
    bool flashPending = false;
    int countdown = RetainCountdownMs;
};

RuntimeData::RuntimeData(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    std::memset(&d->info, 0, sizeof d->info);
    d->timer = new QTimer(this);
    d->timer->setInterval(60000);
    // Server threads read the block under the lock: the minute's rebuild
    // takes it too, and a lock not had leaves the rebuild to the next minute.
    connect(d->timer, &QTimer::timeout, this, [this] {
        if (!d->lock.tryLock(lockWaitMs()))
            return;
        deviceInfoCycle();
        d->lock.unlock();
    });
    // The first timed rebuild comes after a minute; until then deviceType is 0, which makes the
    // first info read build the block.
    d->timer->start();
}

RuntimeData::~RuntimeData() = default;

void RuntimeData::setWaitScale(int percent)
{
    // Waits can be shortened but not lengthened. At 10 the lock wait is 500 ms, at 0 tryLock gives
    // up at once.
    waitScale = qBound(0, percent, 100);
}

int RuntimeData::lockWaitMs()
{
    return LockWaitMs * waitScale / 100;
}

int RuntimeData::scaledWaitMs(int ms)
{
    return int(qint64(ms) * waitScale / 100);
}

std::unique_ptr<QMutexLocker> RuntimeData::holdLock()
{
    // Waits without a limit; the lock is held for as long as the caller keeps the returned object.
    return std::make_unique<QMutexLocker>(&d->lock);
}

bool RuntimeData::tryLockEngine()
{
    return d->lock.tryLock(lockWaitMs());
}

void RuntimeData::unlockEngine()
{
    d->lock.unlock();
}

// A snapshot that may be out of date on return. It is also true when the calling thread holds the
// lock itself.
bool RuntimeData::isEngineLocked()
{
    if (!d->lock.tryLock())
        return true;
    d->lock.unlock();
    return false;
}

void RuntimeData::setState(int state)
{
    d->state = state;
}

int RuntimeData::state() const
{
    return d->state;
}

void RuntimeData::setEngineeringDigest(const QByteArray &digest)
{
    QMutexLocker lock(&d->lock);
    d->digest = digest;
}

QByteArray RuntimeData::engineeringDigest() const
{
    QMutexLocker lock(&d->lock);
    return d->digest;
}

DeviceInfo_t RuntimeData::deviceInfo() const
{
    return d->info;
}

QTimer *RuntimeData::deviceInfoTimer() const
{
    return d->timer;
}

int RuntimeData::read(int address, int count, Modbus2Data &out)
{
    // 1 stands for failure here and in the two methods below; a lock not had in time is reported
    // the same way, with nothing read or written.
    if (!d->lock.tryLock(lockWaitMs()))
        return 1;
    int result = 1;
    if (address >= FirstValueRegister && address <= LastValueRegister) {
        if (count >= 0 && count <= 0x7fff) {
            out.resize(count * 2);
            result = rntmReadRegisters(address, count, reinterpret_cast<unsigned char *>(out.data())) == 0 ? 0 : 1;
        }
    } else if (address >= FirstInfoRegister && address <= LastInfoStart) {
        result = readDeviceInfo(address, count, out);
    }
    d->lock.unlock();
    return result;
}

int RuntimeData::write(int address, const Modbus2Data &in)
{
    if (!d->lock.tryLock(lockWaitMs()))
        return 1;
    int result = 1;
    if (address == CommandRegister) {
        // Setting deviceType to 0 only marks the info block as stale: the next readDeviceInfo sees
        // it and rebuilds the block.
        if (wordAt(in, 0) == 6308) {
            d->info.deviceType = 0;
            result = 0;
        } else {
            result = rntmCommand(in.constData(), in.size()) == 0 ? 0 : 1;
        }
    } else if (address >= FirstValueRegister && address <= LastValueRegister) {
        // Each register takes two bytes; a single byte left over at the end is ignored.
        result = rntmWriteRegisters(reinterpret_cast<const unsigned char *>(in.constData()), address, in.size() / 2) == 0
            ? 0 : 1;
    }
    d->lock.unlock();
    return result;
}

int RuntimeData::readWrite(int readAddress, int readCount, Modbus2Data &out, int writeAddress, const Modbus2Data &in)
{
    if (!d->lock.tryLock(lockWaitMs()))
        return 1;
    int result = 1;
    const int bytes = qBound(0, readCount, 0x7fff) * 2;
    // A combined request has to name the same register for both halves, since what is written
    // there is the question and what is read is its answer.
    if (readAddress != writeAddress) {
        result = 1;
    } else if (readAddress == CommandRegister) {
        if (rntmCommand(in.constData(), in.size()) == 0) {
            out = answerBytes(rntmResponseBuffer(), RntmResponseSize, RntmAnswerOffset, bytes);
            result = 0;
        }
    } else if (readAddress == TrendRegister) {
        bool ok = true;
        // A first word of 1 asks for a string instead of trend data. The text is put where the
        // engine's own trend answer would stand, so both cases are read out by the same lines, and
        // the full field is copied to cover what an earlier answer left in it.
        if (wordAt(in, 0) == 1) {
            char text[BlockStringSize + 1] = {};
            rntmGetString(wordAt(in, 2), 0, wordAt(in, 4), text);
            std::memcpy(rntmTrendAnswerBuffer() + RntmAnswerOffset, text, BlockStringSize);
        } else {
            ok = rntmTrendRequest(in.constData(), in.size()) == 0;
        }
        if (ok) {
            out = answerBytes(rntmTrendAnswerBuffer(), RntmTrendAnswerSize, RntmAnswerOffset, bytes);
            result = 0;
        }
    } else if (readAddress == TextRegister) {
        Modbus2Data text;
        // A command with no case here is still a success and is answered with zeros of the length
        // asked for.
        switch (wordAt(in, 0)) {
        case 6300:
            text.addText(Security::instance()->challenge());
            break;
        case 6316:
            text.addText(FileStorage::instance()->engineeringFile());
            break;
        default:
            break;
        }
        out = answerBytes(text.constData(), text.size(), 0, bytes);
        result = 0;
    }
    d->lock.unlock();
    return result;
}

// The caller holds the lock: read does so before it comes here. That is why the digest is taken
// from the field and not through engineeringDigest(), which would wait for the same lock for ever.
int RuntimeData::readDeviceInfo(int address, int count, Modbus2Data &out)
{
    DeviceInfo_t &info = d->info;
    const Security *security = Security::instance();
    info.ident1 = quint16(security->level());
    info.ident2 = quint16(security->failures());
    info.ident3 = quint16(security->lock());
    info.hardwareFlags = quint16(HardwareClient::instance()->ledMask());
    info.reserved = 0;
    std::memcpy(info.identBytes, d->digest.constData(), size_t(qMin(d->digest.size(), 16)));
    if (info.deviceType == 0) {
        deviceInfoCycle();
        storeCardType4(info.cards[4][0]);
    }
    const QByteArray image = ZebCommonLib::deviceInfoToModbus(info);
    out = answerBytes(image.constData(), image.size(), (address - FirstInfoRegister) * 2,
                      qBound(0, count, 0x7fff) * 2);
    return 0;
}

void RuntimeData::fillInterfaces(DeviceInfo_t &info, const QList<Interface> &interfaces)
{
    std::memset(info.interfaces, 0, sizeof info.interfaces);
    static const char *const names[] = {"LAN", "ETH0", "ETH1", "USB0"};
    int taken = 0;
    for (const Interface &interface : interfaces) {
        if (taken == 3)
            break;
        const QString upper = interface.name.toUpper();
        const char *name = nullptr;
        for (const char *candidate : names) {
            // The record gets the matching table entry, not the system's name, and the first match
            // in table order decides: eth0.5 is entered as ETH0, wlan0 as LAN.
            if (upper.contains(QLatin1String(candidate))) {
                name = candidate;
                break;
            }
        }
        if (!name)
            continue;
        QList<QList<int>> ipv4;
        for (const QString &address : interface.addresses) {
            if (!address.contains(QLatin1Char('.')))
                continue;
            QList<int> bytes;
            for (const QString &part : address.split(QLatin1Char('.')))
                bytes.append(part.toInt() & 0xff);
            while (bytes.size() < 4)
                bytes.append(0);
            ipv4.append(bytes);
        }
        // An interface without IPv4, or whose first address starts with 0, uses up none of the
        // three records.
        if (ipv4.isEmpty() || ipv4.first().first() == 0)
            continue;
        DeviceInfo_t::Interface_t &record = info.interfaces[taken++];
        std::memcpy(record.name, name, std::strlen(name));
        const QStringList mac = interface.hardwareAddress.split(QLatin1Char(':'));
        for (int i = 0; i < 6 && i < mac.size(); ++i)
            record.mac[i] = quint8(mac.at(i).toUInt(nullptr, 16));
        // One address goes to ip, a second one to ip2. With three or more both stay zero and the
        // record shows only name and MAC.
        if (ipv4.size() <= 2) {
            for (int i = 0; i < 4; ++i)
                record.ip[i] = quint8(ipv4.at(0).at(i));
        }
        if (ipv4.size() == 2) {
            for (int i = 0; i < 4; ++i)
                record.ip2[i] = quint8(ipv4.at(1).at(i));
        }
    }
}

QList<RuntimeData::Interface> RuntimeData::systemInterfaces()
{
    QList<Interface> out;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &system : all) {
        if (system.flags() & QNetworkInterface::IsLoopBack)
            continue;
        Interface interface;
        interface.name = system.humanReadableName();
        interface.hardwareAddress = system.hardwareAddress();
        for (const QNetworkAddressEntry &entry : system.addressEntries())
            interface.addresses.append(entry.ip().toString());
        out.append(interface);
    }
    return out;
}

// Has to run under the lock, as it does from the timer and from readDeviceInfo. The non-zero
// deviceType set here also ends the rebuild asked for by command 6308.
void RuntimeData::deviceInfoCycle()
{
    DeviceInfo_t &info = d->info;
    info.deviceType = 0x0801;
    info.freeSpace = 32768;
    info.firmwareState = 3145728;
    const quint8 version[4] = {2, 0, 0, 0};
    std::memcpy(info.firmwareVersion, version, 4);
    fillInterfaces(info, systemInterfaces());
    HardwareClient *hardware = HardwareClient::instance();
    std::memset(info.osVersion, 0, sizeof info.osVersion);
    QString build;
    hardware->hardwareInfoText(build);
    const QByteArray buildBytes = build.toLatin1().left(11);
    std::memcpy(info.osVersion, buildBytes.constData(), size_t(buildBytes.size()));
    const float temperature = hardware->boardTemperature();
    // The range test comes before the cast because converting a float that does not fit is
    // undefined: 45.9 becomes 45, -3.7 becomes -3, and NaN or 40000 becomes 0.
    info.boardTemperature = std::isfinite(temperature) && std::fabs(temperature) < 32768.0f
        ? qint16(std::trunc(temperature)) : 0;
    std::memset(info.cards, 0, sizeof info.cards);
    for (int slot = 0; slot < 5; ++slot) {
        int type = 0, present = 0, extra = 0;
        if (hardware->readCardInfo(slot, &type, &present, &extra) == 0) {
            info.cards[slot][0] = quint16(type);
            info.cards[slot][1] = quint16(present);
            info.cards[slot][2] = quint16(extra);
        }
    }
    storeCardType4(info.cards[4][0]);
}


namespace {

QString flashPath()
{
    return FileStorage::instance()->retainFile();
}

QString tempPath()
{
    return FileStorage::instance()->retainTempFile();
}

// Every instance that has a record: number, offset, length.
struct RecordPlace {
    int number;
    int offset;
    int size;
};

QList<RecordPlace> recordPlaces()
{
    QList<RecordPlace> places;
    const int count = rntmInstanceCount();
    for (int number = 1; number <= count; ++number) {
        const int size = RetainRecord::size(number);
        if (size > 0)
            places.append({number, RetainRecord::offset(number), size});
    }
    return places;
}

bool writeAt(QFile &file, qint64 position, const QByteArray &bytes)
{
    return file.seek(position) && file.write(bytes) == bytes.size();
}

// Copies one retain copy over the other, as the device's flash does.
bool copyRetain(const QString &from, const QString &to, const char *name)
{
    // QFile::copy does not overwrite, so the target goes first. exists() follows a link and is
    // false for a dangling one, hence the second test.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        if (!QFile::remove(to)) {
            qDebug().noquote() << QStringLiteral("### %1: error remove file").arg(QLatin1String(name));
            return false;
        }
    }
    if (!QFile::copy(from, to)) {
        qDebug().noquote() << QStringLiteral("### %1: error copy file").arg(QLatin1String(name));
        return false;
    }
    // The copy takes over the source's permissions; without this a read-only source would give a
    // file the next write cannot open.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace

int RuntimeData::createRetainFile()
{
    const QString path = flashPath();
    // An existing file is left as it is and counts as success, so loadRetainFile has to remove a
    // rejected one before it calls here.
    if (QFileInfo::exists(path))
        return 0;
    QByteArray content = RetainMagic + QByteArray(RetainDigestOffset - RetainMagic.size(), '\0');
    content += engineeringDigest().leftJustified(16, '\0', true);
    for (const RecordPlace &place : recordPlaces()) {
        const qint64 at = RetainHeaderSize + qint64(place.offset);
        // Records may come in any order of offset, so the content only grows: a record of 20 bytes
        // at offset 100 starts at 132 and needs 152.
        if (content.size() < at + place.size)
            content.resize(int(at + place.size));
        const QByteArray record = RetainRecord::build(place.number);
        std::memcpy(content.data() + at, record.constData(), size_t(record.size()));
    }
    // A link in its place is replaced, never written through.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    // QSaveFile puts the new file in place only at commit, so a failed write leaves no
    // half-written retain file.
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        qDebug().noquote() << "### RuntimeData::createRetainFile: can't write" << path;
        return -1;
    }
    retainFlashToTemp();
    HardwareClient::instance()->sync();
    d->flashPending = false;
    d->countdown = RetainCountdownMs;
    return 0;
}

int RuntimeData::loadRetainFile()
{
    const QString path = flashPath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return createRetainFile();
    const QList<RecordPlace> places = recordPlaces();
    // The end of the record lying furthest back decides: records of 20 bytes at 0 and 12 bytes at
    // 20 need 32 + 32 = 64 bytes.
    qint64 needed = RetainHeaderSize;
    for (const RecordPlace &place : places)
        needed = qMax(needed, RetainHeaderSize + qint64(place.offset) + place.size);
    QString problem;
    QByteArray content;
    QFile file(path);
    if (info.isSymLink()) {
        problem = QStringLiteral("is a link");
    } else if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened is kept and reported as a failure; the problems named in
        // the other branches lead to its replacement.
        qDebug().noquote() << "### RuntimeData::loadRetainFile: can't open" << path;
        return -1;
    } else if (info.ownerId() != uint(geteuid())) {
        problem = QStringLiteral("belongs to another user");
    } else {
        content = file.read(needed);
        file.close();
        const QByteArray digest = engineeringDigest();
        if (content.size() < RetainHeaderSize || !content.startsWith(RetainMagic))
            problem = QStringLiteral("no retain header");
        else if (content.mid(RetainDigestOffset, 16) != digest)
            problem = QStringLiteral("another engineering");
        else if (content.size() < needed)
            problem = QStringLiteral("%1 bytes, the engineering's records need %2").arg(content.size()).arg(needed);
        // All records are checked before the first is applied, so a damaged one cannot leave the
        // instances with a mixture of old and loaded values.
        for (int i = 0; problem.isEmpty() && i < places.size(); ++i)
            problem = RetainRecord::check(places.at(i).number,
                                          content.mid(int(RetainHeaderSize + places.at(i).offset), places.at(i).size));
    }
    if (!problem.isEmpty()) {
        // The file is replaced by one from the current parameters; nothing of
        // it went into the instances.
        qDebug().noquote() << "### RuntimeData::loadRetainFile" << path << problem;
        FileStorage::instance()->removeFile(path);
        // If the removal failed, createRetainFile would find the path taken and report success
        // without writing.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return -1;
        return createRetainFile();
    }
    for (const RecordPlace &place : places)
        RetainRecord::apply(place.number, content.mid(int(RetainHeaderSize + place.offset), place.size));
    // Later changes are written into the temp copy, so it has to start from what was just loaded.
    retainFlashToTemp();
    d->flashPending = false;
    d->countdown = RetainCountdownMs;
    return 0;
}

void RuntimeData::slotWriteRetainModbus(void *instance)
{
    const int number = RetainRecord::numberOf(instance);
    if (number == 0 || RetainRecord::size(number) == 0)
        return;
    const QString path = tempPath();
    if (!QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    // The explicit length matters: the text starts with a zero byte and would otherwise count as
    // empty.
    const bool written = writeAt(file, 4, QByteArray("\0\1", 2))
        && writeAt(file, RetainHeaderSize + qint64(RetainRecord::offset(number)), RetainRecord::build(number));
    file.close();
    if (!written)
        qDebug().noquote() << "### RuntimeData::slotWriteRetainModbus: can't write" << path;
    HardwareClient::instance()->sync();
    // The countdown is left alone here, whereas on_writeRetain sets it to 10 s at each write.
    d->flashPending = true;
}

void RuntimeData::on_writeRetain(int offset, const char *data, int length)
{
    if (offset < 0 || length < 0 || (!data && length > 0))
        return;
    const QString path = tempPath();
    if (!QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return;
    const bool written = writeAt(file, 4, QByteArray("\0\1", 2))
        && writeAt(file, RetainHeaderSize + qint64(offset), QByteArray(data, length));
    file.close();
    if (!written)
        qDebug().noquote() << "### RuntimeData::on_writeRetain: can't write" << path;
    HardwareClient::instance()->sync();
    d->flashPending = true;
    d->countdown = RetainCountdownMs;
}

void RuntimeData::retainFlashCycle()
{
    const int cycleTime = rntmSystemArea()->cycleTime;
    if (cycleTime <= 0 || !d->flashPending)
        return;
    // With a cycle time of 100 ms the 10000 ms are used up in 100 calls; an overshoot stops at 0.
    if (d->countdown > 0)
        d->countdown = qMax(0, d->countdown - cycleTime);
    if (d->countdown > 0)
        return;
    retainTempToFlash();
    d->flashPending = false;
    // Changes from slotWriteRetainModbus now wait for 5 minutes of cycle time, which limits how
    // often the flash file is rewritten.
    d->countdown = RetainFlashPeriodMs;
}

bool RuntimeData::retainFlashToTemp()
{
    return copyRetain(flashPath(), tempPath(), "retainFlashToTemp");
}

bool RuntimeData::retainTempToFlash()
{
    if (!copyRetain(tempPath(), flashPath(), "retainTempToFlash"))
        return false;
    HardwareClient::instance()->sync();
    return true;
}

bool RuntimeData::retainFlashPending() const
{
    return d->flashPending;
}

int RuntimeData::retainCountdown() const
{
    return d->countdown;
}
