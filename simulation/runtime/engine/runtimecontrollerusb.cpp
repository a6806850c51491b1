// The runtime controller's simulated USB stick and the network settings
// files, both run inside the engineering load on the runtime thread.
#include "runtimecontroller.h"

#include "runtimecontroller_p.h"

#include "blockengine.h"
#include "blockengine_p.h"
#include "containerfile.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "networktext.h"
#include "prog3dataoperations.h"
#include "runtimecycleservices.h"
#include "runtimedata.h"
#include "runtimefile.h"
#include "zebcommonlib.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstring>

namespace {

// The two longer waits pass through RuntimeData::scaledWaitMs, so a wait scale of 0 turns them
// into 0 ms: waitForStateChange then returns the state it started from, which counts as not
// confirmed. PollMs is used as it stands.
constexpr int ConfirmWaitMs = 60000;
constexpr int FirmwarePauseMs = 500;
constexpr int PollMs = 10;

// Network block instance data behind the header.
constexpr int EthMethodOffset = 0;
// The method takes the first two bytes, then each text has a field of 64: 2 + 64 = 66, 66 + 64 =
// 130, 130 + 64 = 194. The last field ends at 258, which is EthDataSize. applyEthSettings relies
// on the order address, netmask, gateway, DNS.
constexpr int EthTextOffsets[4] = {2, 66, 130, 194};
constexpr int EthTextSize = 64;
constexpr int EthDataSize = 194 + EthTextSize;
constexpr int EthLineLength = 255;

bool usbImportEnabled()
{
    const QString text = ZebCommonLib::confString(QStringLiteral("Settings"),
                                                  QStringLiteral("checkLoadFromExternalUsb"), QStringLiteral("false"))
                             .trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// Runs the thread's events for ms (scaled), so that the servers on this
// thread keep answering.
void pause(int ms)
{
    // The nested loop also delivers the cycle timer's ticks, so callers set inLoad around it to
    // make those ticks return at once.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The name a file of the stick gets in the data folder: the stem "ZEBEng"
// replaced by the ident.
QString identName(const QString &stickName, int ident)
{
    // Everything from the last point on is kept: with ident 5, ZEBEng.qdf becomes 5.qdf.
    return QString::number(ident) + stickName.mid(stickName.lastIndexOf(QLatin1Char('.')));
}

struct EthSettings {
    int method = 0;
    QByteArray address, netmask, gateway, dns;
};

// Reads eth<n>: false when the file is missing or unreadable.
bool readEthSettings(const QString &path, EthSettings &out)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        // A longer line counts by its first 255 characters; its rest is
        // dropped, never read as a line of its own.
        QByteArray line = file.readLine(EthLineLength + 1);
        if (!line.endsWith('\n') && !file.atEnd()) {
            char c = 0;
            while (file.getChar(&c) && c != '\n') {
            }
        }
        // Taking off carriage returns as well lets a file with Windows line ends match the exact
        // comparison with manual and auto below.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const char *text = line.constData();
        char a[EthLineLength + 1] = {};
        char b[EthLineLength + 1] = {};
        int prefix = -1;
        if (line.startsWith("method=")) {
            const QByteArray value = line.mid(7);
            // Another word leaves the method as it was, which is automatic unless an earlier line
            // set it.
            if (value == "manual")
                out.method = 1;
            else if (value == "auto")
                out.method = 0;
        } else if (line.startsWith("dns=")) {
            out.dns = scanText(text, "dns=%255[^;]", a) == 1 ? QByteArray(a) : QByteArray();
        } else if (line.startsWith("address1=")) {
            // The count tells how far the line could be scanned: 1 for the address, 2 with the
            // prefix length, 3 with the gateway. Without a readable prefix the mask below becomes
            // all zero.
            const int count = scanText(text, "address1=%255[^/]/%d,%255s", a, &prefix, b);
            out.address = count >= 1 ? QByteArray(a) : QByteArray();
            out.gateway = count >= 3 ? QByteArray(b) : QByteArray();
            if (count < 2)
                prefix = 0;
            quint32 mask = 0;
            // Shifting a 32-bit value by 32 is undefined in C++, so prefixes 0 and 32 never reach
            // the shift. A prefix of 24 shifts by 8 and gives 0xffffff00; 0 or a negative one
            // leaves the mask zero, and a larger one than 32 counts as 32.
            if (prefix >= 32)
                mask = 0xffffffffu;
            else if (prefix > 0)
                mask = 0xffffffffu << (32 - prefix);
            char netmask[16];
            formatIpAddress(netmask, mask >> 24, (mask >> 16) & 0xff, (mask >> 8) & 0xff, mask & 0xff);
            out.netmask = netmask;
        }
    }
    return true;
}

// Clearing the whole field first removes the rest of a longer former text. At most 63 bytes are
// copied, so the field always ends with a zero.
void putText(unsigned char *data, int offset, const QByteArray &text)
{
    std::memset(data + offset, 0, EthTextSize);
    std::memcpy(data + offset, text.constData(), size_t(qMin(text.size(), EthTextSize - 1)));
}

} // namespace

// When the time runs out the result is still the state it started from, so a caller that compares
// with StateConfirmed treats a timeout like a refusal. It belongs on the runtime thread, whose
// events it serves while waiting.
int RuntimeController::waitForStateChange(int from, int timeoutMs)
{
    // The load is in progress: the cycle timer's ticks return at once.
    const bool wasInLoad = d->inLoad;
    d->inLoad = true;
    QElapsedTimer clock;
    clock.start();
    int current = from;
    while (current == from && clock.elapsed() < timeoutMs) {
        pause(PollMs);
        current = deviceState();
    }
    // Put back rather than cleared: an import called from within a load must leave the load's own
    // mark standing.
    d->inLoad = wasInLoad;
    return current;
}

int RuntimeController::deviceState() const
{
    if (d->services && d->services->hasRuntimeData())
        return d->services->runtimeState();
    return d->state;
}

void RuntimeController::importUsbEngineering()
{
    // 1.
    if (!d || d->usbImportDone || !usbImportEnabled())
        return;
    // Marked before the data folder is looked up, so a controller gets one attempt even if that
    // one ends early.
    d->usbImportDone = true;
    FileStorage *storage = FileStorage::instance();
    const QString dataDir = storage->dataDir();
    if (dataDir.isEmpty())
        return;
    const QDir stick(dataDir + QStringLiteral("/usb/ZEBEngFiles"));
    // 2.
    const QString qdf = QStringLiteral("ZEBEng.qdf");
    const QString cpf = QStringLiteral("ZEBEng.cpf");
    const QString cgf = QStringLiteral("ZEBEng.cgf");
    const QString prg = QStringLiteral("ZEBEng.prg");
    const QStringList present = stick.exists()
        ? stick.entryList({qdf, cpf, cgf, prg}, QDir::Files | QDir::Readable, QDir::Name)
        : QStringList();
    QStringList removals;
    QStringList copies;
    // 3.
    if (present.contains(qdf)) {
        const QList<int> typeIds = d->blockLibraries ? d->blockLibraries->typeIds() : QList<int>();
        RuntimeFile file;
        if (file.check(stick.filePath(qdf), typeIds) == 0) {
            // A valid engineering file also sends away the device's parameter file and .prg file,
            // whether or not the stick has them; the .prg file is never copied over.
            removals << qdf << cpf << prg;
            copies << qdf;
        }
    }
    if (present.contains(cpf))
        copies << cpf;
    // 4.
    if (present.contains(cgf)) {
        // Only the place and size of the element 0.prh are wanted here; the container is closed
        // again before prog3ReadImageFile is called for that range.
        ContainerFile container(stick.filePath(cgf));
        if (container.open(QIODevice::ReadOnly) && container.openElement(QStringLiteral("0.prh"))) {
            const qint64 offset = container.elementOffset();
            const qint64 size = container.elementSize();
            container.closeElement();
            container.close();
            // The read replaces the main image: a device change still waiting
            // for its write-back goes to the device's own file first.
            prog3FlushWriteBack();
            prog3SetImageFile(stick.filePath(cgf), offset, size);
            const bool read = prog3ReadImageFile();
            // The stick is only read; the next load sets the device's file again.
            prog3SetImageFile(QString(), 0, 0);
            if (read) {
                removals << cgf;
                copies << cgf;
                prog3ClearImages();
            }
        }
    }
    // 5.
    importUsbFirmware();
    // 6.
    const int remembered = deviceState();
    // The state is read after the firmware step, which has put back its own change, so the value
    // restored at the end is the one from before both requests.
    if (!copies.isEmpty()) {
        setState(StateUsbEngineering);
        if (waitForStateChange(StateUsbEngineering, RuntimeData::scaledWaitMs(ConfirmWaitMs)) == StateConfirmed) {
            const QDir data(dataDir);
            for (const QString &name : qAsConst(removals)) {
                const QString target = data.filePath(identName(name, d->ident));
                if (QFileInfo::exists(target)) {
                    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
                    QFile::remove(target);
                }
            }
            // A target still there (not on the removal list) is kept.
            for (const QString &name : qAsConst(copies))
                QFile::copy(stick.filePath(name), data.filePath(identName(name, d->ident)));
        }
    }
    // 7.
    setState(remembered);
}

void RuntimeController::importUsbFirmware()
{
    // 1.
    if (!d || !usbImportEnabled())
        return;
    const QString dataDir = FileStorage::instance()->dataDir();
    if (dataDir.isEmpty())
        return;
    // 2.
    const QDir stick(dataDir + QStringLiteral("/usb"));
    // The middle pattern also matches the other two kinds; the loop below tells them apart by the
    // text behind the version.
    const QStringList names = stick.exists()
        ? stick.entryList({QStringLiteral("ZK207.*.rootfs.tar.gz"), QStringLiteral("ZK207.*.tar.gz"),
                           QStringLiteral("ZK207.*.update.tar.gz")},
                          QDir::Files | QDir::Readable, QDir::Name)
        : QStringList();
    if (names.isEmpty())
        return;
    // 3. The device name, a point and a seven-character version come first.
    QString rootfs, full, update;
    for (const QString &name : names) {
        // ZK207. has 6 characters and the version 7, so the kind starts at 13:
        // ZK207.1234567.update.tar.gz gives .update.tar.gz. A version of another length fits no
        // kind, and of two files of one kind the later in name order is taken.
        const QString kind = name.mid(13);
        if (kind == QLatin1String(".rootfs.tar.gz"))
            rootfs = name;
        else if (kind == QLatin1String(".update.tar.gz"))
            update = name;
        else if (kind == QLatin1String(".tar.gz"))
            full = name;
    }
    // 4.
    const QString selected = !rootfs.isEmpty() ? rootfs : !full.isEmpty() ? full : update;
    // 5.
    const int remembered = deviceState();
    setState(StateUsbFirmware);
    if (waitForStateChange(StateUsbFirmware, RuntimeData::scaledWaitMs(ConfirmWaitMs)) == StateConfirmed
        && !selected.isEmpty())
        QFile::copy(stick.filePath(selected), QDir(dataDir).filePath(QStringLiteral("FirmwareUpdate.tar.gz")));
    // 6.
    setState(remembered);
    // The former state stays visible for a moment, with the servers answering, before
    // importUsbEngineering may ask for its own confirmation. This pause runs outside
    // waitForStateChange and so has to hold off the ticks itself.
    const bool wasInLoad = d->inLoad;
    d->inLoad = true;
    pause(RuntimeData::scaledWaitMs(FirmwarePauseMs));
    d->inLoad = wasInLoad;
}

void RuntimeController::applyNetworkSettings()
{
    applyEthSettings(0);
    applyEthSettings(1);
}

void RuntimeController::applyEthSettings(int n)
{
    if (n != 0 && n != 1)
        return;
    const QString dataDir = FileStorage::instance()->dataDir();
    if (dataDir.isEmpty())
        return;
    // 1.-2.
    EthSettings settings;
    if (!readEthSettings(QDir(dataDir).filePath(QStringLiteral("eth%1").arg(n)), settings))
        return;
    // 3.
    if (!debugFeatureTrue(QStringLiteral("WorkaroundEthSettings")))
        return;
    const int count = rntmInstanceCount();
    if (count < 1)
        return;
    // The two network blocks are the last instances: with 12 of them eth0 goes to number 11 and
    // eth1 to number 12. With a single instance there is no place for eth0, as its number would be
    // 0.
    const int number = n == 0 ? count - 1 : count;
    const int type = n == 0 ? 9997 : 9996;
    if (number < 1)
        return;
    void *instance = rntmInstance(number, type);
    if (!instance)
        return;
    // A type laid out smaller than the network block's data takes nothing.
    const BlockTypeEntry *entry = rntmTypeOf(instance);
    if (!entry || entry->instanceSize < BlockHeaderSize + EthDataSize) {
        emit appendLogFile(QStringLiteral("### network settings: block %1 too small").arg(number));
        return;
    }
    auto *data = static_cast<unsigned char *>(instance) + BlockHeaderSize;
    const std::int16_t method = std::int16_t(settings.method);
    std::memcpy(data + EthMethodOffset, &method, sizeof method);
    // With the automatic method the block keeps its four texts; only the method is written.
    if (settings.method != 1)
        return;
    putText(data, EthTextOffsets[0], settings.address);
    putText(data, EthTextOffsets[1], settings.netmask);
    putText(data, EthTextOffsets[2], settings.gateway);
    putText(data, EthTextOffsets[3], settings.dns);
}
