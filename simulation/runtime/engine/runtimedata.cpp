#include "runtimedata.h"

#include "blockabi.h"
#include "blockengine.h"
#include "blockvalues.h"
#include "commandstream.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "modbus2data.h"
#include "registermaps.h"
#include "zebcommonlib.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

constexpr int LockWaitMs = 5000;
std::atomic<int> waitScale{100};

constexpr int CommandRegister = 401;
constexpr int TextRegister = 400;
constexpr int TrendRegister = 402;
constexpr int FirstValueRegister = 1024;
constexpr int LastValueRegister = 32767;
constexpr int FirstInfoRegister = 300;
constexpr int LastInfoStart = 339;

// The big-endian u16 at pos, 0 past the data.
int wordAt(const QByteArray &data, int pos)
{
    if (pos < 0 || pos + 2 > data.size())
        return 0;
    return (quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1));
}

// count bytes of an answer area from offset, zero past its end.
QByteArray answerBytes(const char *area, int areaSize, int offset, int count)
{
    QByteArray out(qMax(count, 0), '\0');
    if (offset < 0 || offset >= areaSize)
        return out;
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
    d->timer->start();
}

RuntimeData::~RuntimeData() = default;

void RuntimeData::setWaitScale(int percent)
{
    waitScale = qBound(0, percent, 100);
}

int RuntimeData::lockWaitMs()
{
    return LockWaitMs * waitScale / 100;
}

std::unique_ptr<QMutexLocker> RuntimeData::holdLock()
{
    return std::make_unique<QMutexLocker>(&d->lock);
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
        if (wordAt(in, 0) == 6308) {
            d->info.deviceType = 0;
            result = 0;
        } else {
            result = rntmCommand(in.constData(), in.size()) == 0 ? 0 : 1;
        }
    } else if (address >= FirstValueRegister && address <= LastValueRegister) {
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
    if (readAddress != writeAddress) {
        result = 1;
    } else if (readAddress == CommandRegister) {
        if (rntmCommand(in.constData(), in.size()) == 0) {
            out = answerBytes(rntmResponseBuffer(), RntmResponseSize, RntmAnswerOffset, bytes);
            result = 0;
        }
    } else if (readAddress == TrendRegister) {
        bool ok = true;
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
        switch (wordAt(in, 0)) {
        case 6300:
            // The login challenge comes with the security object.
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

int RuntimeData::readDeviceInfo(int address, int count, Modbus2Data &out)
{
    DeviceInfo_t &info = d->info;
    // Security level, failures and lock seconds come with the security object.
    info.ident1 = 0;
    info.ident2 = 0;
    info.ident3 = 0;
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
        if (ipv4.isEmpty() || ipv4.first().first() == 0)
            continue;
        DeviceInfo_t::Interface_t &record = info.interfaces[taken++];
        std::memcpy(record.name, name, std::strlen(name));
        const QStringList mac = interface.hardwareAddress.split(QLatin1Char(':'));
        for (int i = 0; i < 6 && i < mac.size(); ++i)
            record.mac[i] = quint8(mac.at(i).toUInt(nullptr, 16));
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

void RuntimeData::slotWriteRetainModbus(void *instance)
{
    Q_UNUSED(instance)
}

void RuntimeData::retainFlashCycle()
{
}
