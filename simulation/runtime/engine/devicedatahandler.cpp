/*
 * Routes the register requests of the tool protocol to the objects that own each address range and
 * turns their results into 0 or an error. Engine registers, device information and the runtime
 * command stream are reached only while an EngineLock is held, and a request that cannot get the
 * lock fails. Register 400 carries device commands, many of which only leave as signals, so a 0
 * there means accepted and not finished. Register 403 carries simulated keys and touches, which
 * must pass a check before they reach the window.
 */
#include "devicedatahandler.h"

#include "commandstream.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "modbus2data.h"
#include "modbuscrypt.h"
#include "prog3data.h"
#include "registermaps.h"
#include "runtimedata.h"
#include "security.h"
#include "systemareawords.h"
#include "userserver.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

#include <zlib.h>

namespace {

constexpr int StateRegister = 246;
constexpr int BoardInputsRegister = 247;
constexpr int SystemWordRegister = 249;
constexpr int FirstInfoRegister = 300;
constexpr int LastInfoRegister = 368;
constexpr int CommandRegister = 400;
constexpr int RuntimeCommandRegister = 401;
constexpr int ValueDescriptionRegister = 402;
constexpr int DisplayRegister = 403;
constexpr int FirstValueRegister = 1024;
constexpr int LastValueRegister = 3999;
constexpr int FirstUserRegister = 4000;
constexpr int LastUserRegister = 15999;
constexpr int FirstDataRegister = 16000;
constexpr int LastDataRegister = 16998;
constexpr int FirstProgramRegister = 40000;
constexpr int LastProgramRegister = 59999;

// System-area words of register 246's answer and register 249.
constexpr int AreaWord376 = 376;
constexpr int AreaWord378 = 378;
constexpr int AreaWord382 = 382;
constexpr int AreaWord388 = 388;

enum DeviceCommand {
    CommandChallenge = 6300,
    CommandCheckChallenge = 6301,
    CommandWritePassword = 6302,
    CommandLogin = 6303,
    CommandLogout = 6304,
    CommandRemoveAll = 6305,
    CommandDownload = 6306,
    CommandRestart = 6307,
    CommandLoadParameter = 6311,
    CommandSync = 6314,
    CommandProcessId = 6315,
    CommandDownloadProg3 = 6317,
    CommandStartCycleMeasure = 6318,
    CommandStopCycleMeasure = 6319,
};

enum DisplayCommand {
    DisplayScreenshot = 6400,
    DisplayKey = 6401,
    DisplayTouch = 6402,
};

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;

bool within(int address, int first, int last)
{
    return address >= first && address <= last;
}

// Unsigned big-endian fields; 0 past the data.
quint32 unsignedAt(const QByteArray &data, int pos, int size)
{
    // A field counts as missing even if only its last byte is absent: two bytes at position 1 of a
    // two-byte payload read as 0. Callers that must tell this from a real 0 check the size
    // themselves.
    if (pos < 0 || pos + size > data.size())
        return 0;
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(data.at(pos + i));
    return value;
}

quint16 wordAt(const QByteArray &data, int pos)
{
    return quint16(unsignedAt(data, pos, 2));
}

// The runtime data's lock around the engine's register map, command stream
// and device information: the cycle holds the same lock, so a request never
// runs blocks or the shared answer buffer beside it.
class EngineLock
{
public:
    // Taking the lock can fail, and a null data object is treated the same way. Either leaves
    // m_data null, so held() has to be asked before the engine is touched.
    explicit EngineLock(RuntimeData *data)
        : m_data(data && data->tryLockEngine() ? data : nullptr)
    {
    }
    ~EngineLock()
    {
        // Unlocks only what this object locked itself; after a failed attempt the lock belongs to
        // someone else.
        if (m_data)
            m_data->unlockEngine();
    }
    // A copy would release the same lock a second time.
    EngineLock(const EngineLock &) = delete;
    EngineLock &operator=(const EngineLock &) = delete;
    bool held() const { return m_data != nullptr; }

private:
    RuntimeData *m_data;
};

int securityResult(int result)
{
    // Folds all failures into 1, so the other side does not learn which one it was.
    return result == 0 ? 0 : 1;
}

} // namespace

DeviceDataHandler::DeviceDataHandler(QObject *parent)
    : Modbus2ServerHandler(parent)
{
}

DeviceDataHandler::~DeviceDataHandler() = default;

void DeviceDataHandler::setRuntimeData(RuntimeData *data)
{
    m_runtimeData = data;
}

void DeviceDataHandler::setUserServer(UserServer *server)
{
    m_userServer = server;
}

void DeviceDataHandler::setProg3Data(Prog3Data *data)
{
    m_prog3Data = data;
}

void DeviceDataHandler::connectHmi(QObject *window)
{
    // The window is known only as a QObject, so signals and slots are matched by their text at run
    // time, and a renamed slot is not noticed by the compiler. Queued delivery lets the request
    // return without waiting for the window. A second call with the same window would deliver
    // every event twice.
    if (!window)
        return;
    connect(this, SIGNAL(screenshot()), window, SLOT(slotScreenshot()), Qt::QueuedConnection);
    connect(this, SIGNAL(mouseSim(bool, int, int)), window, SLOT(slotMouseSim(bool, int, int)), Qt::QueuedConnection);
    connect(this, SIGNAL(keySim(int)), window, SLOT(slotKeySim(int)), Qt::QueuedConnection);
}

quint32 DeviceDataHandler::frameCrc(const QByteArray &bytes)
{
    // The inner call with Z_NULL yields zlib's starting value, the outer one runs over the bytes.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

int DeviceDataHandler::read(int address, int count, Modbus2Data &response, const Modbus2Context &)
{
    // Refused before anything is sized by it, as the value range below allocates 2 * count bytes.
    if (count < 0)
        return 1;
    // Only the start address chooses the range.
    if (address == StateRegister) {
        if (!m_runtimeData)
            return 1;
        // Always the six words, whatever was asked.
        response.addShort(m_runtimeData->state());
        response.addShort(0);
        // The words go out in the order 376, 378, 388, 382, which is not the numeric order of the
        // constants.
        response.addShort(SystemAreaWords::read(AreaWord376));
        response.addShort(SystemAreaWords::read(AreaWord378));
        response.addShort(SystemAreaWords::read(AreaWord388));
        response.addShort(SystemAreaWords::read(AreaWord382));
        return 0;
    }
    if (within(address, FirstInfoRegister, LastInfoRegister)) {
        EngineLock lock(m_runtimeData);
        // A held lock also proves that m_runtimeData is not null, so no separate test is needed
        // before its use.
        if (!lock.held())
            return 1;
        Modbus2Data info;
        m_runtimeData->readDeviceInfo(address, count, info);
        response.append(info);
        return 0;
    }
    if (within(address, FirstValueRegister, LastValueRegister)) {
        QByteArray bytes(2 * count, '\0');
        EngineLock lock(m_runtimeData);
        // The order of the two conditions matters: the register map is read only if the lock was
        // obtained. The buffer holds two bytes per register, so three registers need six.
        if (!lock.held() || rntmReadRegisters(address, count, reinterpret_cast<unsigned char *>(bytes.data())) != 0)
            return 1;
        response.append(bytes);
        return 0;
    }
    if (within(address, FirstUserRegister, LastUserRegister)) {
        QByteArray bytes;
        if (!m_userServer || m_userServer->readRegisters(address, count, bytes) != 0)
            return 1;
        response.append(bytes);
        return 0;
    }
    if (within(address, FirstDataRegister, LastDataRegister)) {
        if (!m_runtimeData)
            return 1;
        // Collected in a separate object, so a failed read leaves the response as it was.
        Modbus2Data out;
        const int result = m_runtimeData->read(address, count, out);
        if (result == 0)
            response.append(out);
        return result;
    }
    if (within(address, FirstProgramRegister, LastProgramRegister)) {
        if (!m_prog3Data)
            return 1;
        Modbus2Data out;
        const int result = m_prog3Data->readRegisters(address, count, out);
        if (result == 0)
            response.append(out);
        return result;
    }
    return 1;
}

int DeviceDataHandler::write(int address, Modbus2Data &data, const Modbus2Context &)
{
    switch (address) {
    case StateRegister:
        if (!m_runtimeData)
            return 1;
        m_runtimeData->setState(wordAt(data, 0));
        return 0;
    case BoardInputsRegister:
        HardwareClient::instance()->setBoardInputsActive(wordAt(data, 0));
        return 0;
    case SystemWordRegister:
        SystemAreaWords::write(AreaWord378, wordAt(data, 0));
        return 0;
    case CommandRegister:
        return deviceCommand(data);
    case RuntimeCommandRegister: {
        EngineLock lock(m_runtimeData);
        if (!lock.held())
            return 1;
        // Any non-zero result, a refused value of a 6112 record included, is only logged. The
        // write is still acknowledged, and the records that ran before the error stay in effect.
        if (rntmCommand(data.constData(), data.size()) != 0)
            qDebug().noquote() << "### DeviceDataHandler::write MadrRuntimeCommand parse error";
        return 0;
    }
    case DisplayRegister:
        return displaySimulation(data);
    default:
        break;
    }
    if (within(address, FirstValueRegister, LastValueRegister)) {
        EngineLock lock(m_runtimeData);
        if (!lock.held())
            return 1;
        // The register count is half the byte count, rounded down: 7 bytes write three registers.
        return rntmWriteRegisters(reinterpret_cast<const unsigned char *>(data.constData()), address, data.size() / 2) == 0
            ? 0 : 1;
    }
    if (within(address, FirstUserRegister, LastUserRegister))
        return m_userServer && m_userServer->writeRegisters(address, data) == 0 ? 0 : 1;
    if (within(address, FirstDataRegister, LastDataRegister))
        return m_runtimeData ? m_runtimeData->write(address, data) : 1;
    if (within(address, FirstProgramRegister, LastProgramRegister))
        return m_prog3Data ? m_prog3Data->writeRegisters(address, data) : 1;
    return 1;
}

int DeviceDataHandler::readWrite(int readAddress, int readCount, Modbus2Data &response, int writeAddress,
                                 Modbus2Data &data, const Modbus2Context &)
{
    // Keeps 2 * readCount from going negative in the padding of the challenge below.
    if (readCount < 0)
        return 1;
    if (readAddress == CommandRegister && writeAddress == CommandRegister) {
        // Only these two commands are answered here. For others the default leaves the switch
        // alone, and the request goes on to the runtime data below.
        switch (wordAt(data, 0)) {
        case CommandChallenge: {
            Modbus2Data text;
            text.addText(Security::instance()->challenge());
            // Brings the challenge to exactly the size asked for: readCount 10 gives 20 bytes, a
            // longer text is cut and a shorter one filled with zeros. After left() the filling
            // length cannot be negative.
            QByteArray bytes = text.left(2 * readCount);
            bytes.append(QByteArray(2 * readCount - bytes.size(), '\0'));
            response.append(bytes);
            return 0;
        }
        case CommandProcessId:
            // Eight bytes; the server sizes the answer to the asked count.
            response.addLongLong(QCoreApplication::applicationPid());
            return 0;
        default:
            break;
        }
    }
    // The runtime data's command, value-description and text exchanges: the
    // tool's value queries, texts and trends over any of the tool servers.
    if (readAddress == writeAddress
        && (readAddress == CommandRegister || readAddress == RuntimeCommandRegister
            || readAddress == ValueDescriptionRegister)) {
        if (!m_runtimeData)
            return 1;
        Modbus2Data out;
        const int result = m_runtimeData->readWrite(readAddress, readCount, out, writeAddress, data);
        if (result == 0)
            response.append(out);
        return result;
    }
    if (within(readAddress, FirstUserRegister, LastUserRegister)
        && within(writeAddress, FirstUserRegister, LastUserRegister)) {
        // Writes first and then reads, so overlapping ranges answer with the new values. If the
        // read fails, the write has still taken place.
        if (!m_userServer || m_userServer->writeRegisters(writeAddress, data) != 0)
            return 1;
        QByteArray bytes;
        if (m_userServer->readRegisters(readAddress, readCount, bytes) != 0)
            return 1;
        response.append(bytes);
        return 0;
    }
    return 1;
}

int DeviceDataHandler::deviceCommand(const Modbus2Data &request)
{
    // [command][a word nobody reads][arguments]
    Modbus2Data data(request);
    const int command = wordAt(data, 0);
    Security *security = Security::instance();
    switch (command) {
    case CommandCheckChallenge:
        // The text arguments start at byte 4, behind the command word and the word after it.
        return securityResult(security->checkChallenge(data.getText(4)));
    case CommandWritePassword:
        return securityResult(security->writePassword(data.getText(4)));
    case CommandLogin:
        return securityResult(security->login(data.getText(4)));
    case CommandLogout:
        return securityResult(security->logout(data.getText(4)));
    case CommandRemoveAll:
        // The files are reset only once the security object has accepted the text. The signal
        // comes last, so whoever handles it finds the files already reset.
        if (security->removeAll(data.getText(4)) != 0)
            return 1;
        FileStorage::instance()->resetDeviceFiles();
        emit download();
        return 0;
    case CommandDownload:
    // Both commands raise the same signal, so its receiver cannot tell them apart.
    case CommandRestart:
        emit download();
        return 0;
    case CommandLoadParameter:
        emit loadParameter();
        return 0;
    case CommandSync:
        HardwareClient::instance()->sync();
        return 0;
    case CommandDownloadProg3:
        emit downloadProg3();
        return 0;
    case CommandStartCycleMeasure:
        emit startCycleMeasure();
        return 0;
    case CommandStopCycleMeasure:
        emit stopCycleMeasure();
        return 0;
    default:
        // The time logger's 6309/6310 and everything else: acknowledged.
        return 0;
    }
}

int DeviceDataHandler::displaySimulation(const Modbus2Data &data)
{
    const int command = wordAt(data, 0);
    const int words = wordAt(data, 2);
    // The length word must match the frame exactly: a key frame with 5 words has 14 bytes, a touch
    // frame with 7 words has 18. The fixed positions read below rely on this.
    if (data.size() < 4 || data.size() != 4 + 2 * words)
        return 1;
    const quint32 guard = ModbusCrypt::simulationGuard();
    if (command == DisplayScreenshot && words == 0) {
        emit screenshot();
        return 0;
    }
    if (command == DisplayKey && words == 5) {
        // Mask at byte 4, guard at 6 and checksum at 10, the checksum covering the ten bytes
        // before it. The mask has four bits, which the log shows as binary digits: 5 appears as
        // 0101.
        const int mask = wordAt(data, 4);
        // A bad frame is acknowledged and dropped.
        if (mask < 16 && unsignedAt(data, 6, 4) == guard && unsignedAt(data, 10, 4) == frameCrc(data.left(10))) {
            FileStorage::instance()->appendLoopLog(
                QStringLiteral(">>> keySim %1").arg(mask, 4, 2, QLatin1Char('0')));
            emit keySim(mask);
        }
        return 0;
    }
    if (command == DisplayTouch && words == 7) {
        const int x = wordAt(data, 4);
        const int y = wordAt(data, 6);
        const int button = wordAt(data, 8);
        // The fields are unsigned, so upper limits are enough: x up to 319, y up to 239, button 0
        // or 1. The guard stands at byte 10 and the checksum at 14, taken over the 14 bytes before
        // it. As with keys, a frame that fails is answered with 0 and has no effect.
        if (button <= 1 && x < ScreenWidth && y < ScreenHeight && unsignedAt(data, 10, 4) == guard
            && unsignedAt(data, 14, 4) == frameCrc(data.left(14))) {
            FileStorage::instance()->appendLoopLog(QStringLiteral(">>> mouseSim %1 %2 %3").arg(button).arg(x).arg(y));
            emit mouseSim(button != 0, x, y);
        }
        return 0;
    }
    return 1;
}

void DeviceDataHandler::slotReboot()
{
    // The binding's sync; this build's hardware has no reboot to call.
    HardwareClient::instance()->sync();
}
