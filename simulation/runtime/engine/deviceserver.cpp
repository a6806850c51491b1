/*
 * Answers Modbus requests by sorting register addresses between the user registers, the runtime
 * data and a file service, and turns writes to the command register into security calls, signals
 * or a delayed restart. Reads and writes pick their target by address, testing the special
 * registers first and leaving the rest to the runtime data. The combined request goes to the file
 * service when its addresses ask for one, otherwise straight to the runtime data. Neither data
 * pointer is owned, and a request that needs a null one returns 1.
 */
#include "deviceserver.h"

#include "commandstream.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "modbus2data.h"
#include "modbusdata.h"
#include "modbusfileserver.h"
#include "runtimedata.h"
#include "security.h"
#include "timelogger.h"
#include "userserver.h"

#include <QTimer>

namespace {

constexpr int CommandRegister = 400;
constexpr int RuntimeCommandRegister = 401;
constexpr int FirstUserRegister = 4000;
constexpr int LastUserRegister = 15999;

bool userRegister(int address)
{
    return address >= FirstUserRegister && address <= LastUserRegister;
}

int securityResult(int result)
{
    // Folds any non-zero result, negative ones included, into 1, so the master learns only whether
    // the command succeeded.
    return result == 0 ? 0 : 1;
}

} // namespace

DeviceServer::DeviceServer(RuntimeData *runtimeData, UserServer *userServer, QObject *parent)
    : ModbusTcpServer(parent)
    , m_runtimeData(runtimeData)
    , m_userServer(userServer)
    , m_fileServer(std::make_unique<ModbusFileServer>(FileStorage::instance()->dataDir(), nullptr))
{
}

DeviceServer::~DeviceServer() = default;

int DeviceServer::on_disconnected()
{
    Security *security = Security::instance();
    security->logout(QString());
    security->clearChallengePassed();
    return 0;
}

int DeviceServer::slotRequestRead(int address, int count, ModbusData &answer)
{
    QByteArray bytes;
    int result = 1;
    if (userRegister(address)) {
        result = m_userServer ? m_userServer->readRegisters(address, count, bytes) : 1;
    } else if (m_runtimeData) {
        Modbus2Data out;
        result = m_runtimeData->read(address, count, out);
        bytes = out;
    }
    // New bytes go behind whatever the answer already holds; after a failure the answer stays
    // untouched.
    if (result == 0)
        answer = ModbusData(answer.data() + bytes);
    return result;
}

int DeviceServer::slotRequestWrite(int address, ModbusData &data)
{
    // A write to 400 with fewer than 4 bytes is no command here and falls through to the runtime
    // data at the end.
    if (address == CommandRegister && data.size() > 3) {
        const int command = data.getShort(0) & 0xffff;
        Security *security = Security::instance();
        switch (command) {
        case 6301:
            return securityResult(security->checkChallenge(data.getText(4)));
        case 6302:
            return securityResult(security->writePassword(data.getText(4)));
        case 6303:
            return securityResult(security->login(data.getText(4)));
        case 6304:
            return securityResult(security->logout(data.getText(4)));
        case 6305:
            // The file reset and the download signal depend on removeAll() returning 0; a refusal
            // leaves both undone.
            if (security->removeAll(data.getText(4)) != 0)
                return 1;
            FileStorage::instance()->resetDeviceFiles();
            emit download();
            return 0;
        case 6306:
            emit download();
            return 0;
        case 6307:
            // The command returns 0 at once and the restart follows from the event loop;
            // destroying the server before then cancels it.
            QTimer::singleShot(RebootDelayMs, this, &DeviceServer::slotReboot);
            return 0;
        case 6309:
            TimeLogger::instance()->start();
            return 0;
        case 6310:
            TimeLogger::instance()->save();
            return 0;
        case 6311:
            emit loadParameter();
            return 0;
        case 6317:
            emit downloadProg3();
            return 0;
        default:
            return 1;
        }
    }
    if (address == RuntimeCommandRegister) {
        // Without the engine lock the stream is not run and the write returns 1. Once it is taken,
        // every path has to pass unlockEngine() before returning.
        if (!m_runtimeData || !m_runtimeData->tryLockEngine())
            return 1;
        const int result = rntmCommand(data.data().constData(), data.size());
        m_runtimeData->unlockEngine();
        return result == 0 ? 0 : 1;
    }
    if (userRegister(address))
        return m_userServer ? m_userServer->writeRegisters(address, data.data()) : 1;
    return m_runtimeData ? m_runtimeData->write(address, Modbus2Data(data.data())) : 1;
}

int DeviceServer::slotRequestReadWrite(int readAddress, int readCount, ModbusData &answer, int writeAddress,
                                       ModbusData &data)
{
    if (ModbusFileServer::isFileRequest(readAddress, writeAddress)) {
        if (Security::instance()->level() == 1)
            return 1;
        return m_fileServer->handleRequest(readAddress, readCount, answer, writeAddress, data);
    }
    if (!m_runtimeData)
        return 1;
    Modbus2Data out;
    const int result = m_runtimeData->readWrite(readAddress, readCount, out, writeAddress, Modbus2Data(data.data()));
    if (result == 0)
        answer = ModbusData(answer.data() + out);
    return result;
}

void DeviceServer::slotReboot()
{
    // The binding's sync; this build's hardware has no reboot to call.
    HardwareClient::instance()->sync();
    emit rebooted();
}
