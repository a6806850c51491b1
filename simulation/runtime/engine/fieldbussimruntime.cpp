#include "fieldbussimruntime.h"

#include "fieldbussimulationdata.h"
#include "modbuslocalserver.h"
#include "runtimelog.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {
// The most registers a Modbus read answers: beyond them the answer's one
// byte of byte count no longer tells its length, and no peer can read it.
// (Writes are not limited here: the device's own fieldbus client describes
// a card in one write of more words than a Modbus frame holds.)
constexpr int MaxReadCount = 125;
constexpr int IllegalDataValue = 3;
}

struct FieldbusSimRuntime::Private
{
    FieldbusSimulationData *data = nullptr;
    // Serves in its own thread and hands every request to this object's
    // thread, waiting for the answer.
    ModbusLocalServer *server = nullptr;
    QString serverName;
};

FieldbusSimRuntime::FieldbusSimRuntime(QObject *parent)
    : QObject(parent), d(new Private)
{
}

FieldbusSimRuntime::~FieldbusSimRuntime()
{
    // Its thread ends first; a request waiting for an answer ends refused.
    delete d->server;
    delete d->data;
    delete d;
}

void FieldbusSimRuntime::start()
{
    if (d->data)
        return;
    d->data = new FieldbusSimulationData;
    d->serverName = QStringLiteral("ZK207_FieldServer#%1").arg(QCoreApplication::applicationPid());
    RuntimeLog::connectAppendLogFile(this);
    emit appendLogFile(QStringLiteral("FieldbusSimRuntime::start ") + d->serverName);
    d->server = new ModbusLocalServer;
    if (!d->server->listen(d->serverName, 0))
        emit appendLogFile(QStringLiteral("### FieldbusSimRuntime: cannot listen on ") + d->serverName);
    d->server->setThreadedMode(true);
    connect(d->server, &ModbusServer::requestRead, this, &FieldbusSimRuntime::slotRequestRead,
            Qt::QueuedConnection);
    connect(d->server, &ModbusServer::requestWrite, this, &FieldbusSimRuntime::slotRequestWrite,
            Qt::QueuedConnection);
    connect(d->server, &ModbusServer::requestReadWrite, this, &FieldbusSimRuntime::slotRequestReadWrite,
            Qt::QueuedConnection);
}

ModbusLocalServer *FieldbusSimRuntime::server() const { return d->server; }

void FieldbusSimRuntime::stop()
{
    // Its thread ends first and the listening object goes with it, which
    // removes the socket file; a request waiting for an answer ends refused.
    delete d->server;
    d->server = nullptr;
}

void FieldbusSimRuntime::slotRequestRead(ModbusServer *sender, int readAddress, int readCount)
{
    // A request queued before stop has no server to answer any more.
    if (sender != d->server)
        return;
    const Answer a = handleRequest(sender->unitId(), {Request::Read, readAddress, readCount, 0, QByteArray()});
    sender->answerRead(a.status, ModbusData(a.data));
}

void FieldbusSimRuntime::slotRequestWrite(ModbusServer *sender, int writeAddress, QByteArray writeArray)
{
    if (sender != d->server)
        return;
    const Answer a = handleRequest(sender->unitId(), {Request::Write, 0, 0, writeAddress, writeArray});
    sender->answerWrite(a.status);
}

void FieldbusSimRuntime::slotRequestReadWrite(ModbusServer *sender, int readAddress, int readCount,
                                              int writeAddress, QByteArray writeArray)
{
    if (sender != d->server)
        return;
    const Answer a =
        handleRequest(sender->unitId(), {Request::ReadWrite, readAddress, readCount, writeAddress, writeArray});
    sender->answerRead(a.status, ModbusData(a.data));
}

QString FieldbusSimRuntime::serverName() const { return d->serverName; }

TableItemModel *FieldbusSimRuntime::boardTable() const
{
    return d->data ? d->data->boardModel() : nullptr;
}

TableItemModel *FieldbusSimRuntime::fieldbusTable() const
{
    return d->data ? d->data->fieldbusModel() : nullptr;
}

FieldbusSimulationData *FieldbusSimRuntime::simulationData() const { return d->data; }

void FieldbusSimRuntime::slotConfigChanged() { emit configChanged(); }

FieldbusSimRuntime::Answer FieldbusSimRuntime::handleRequest(int unit, const Request &request)
{
    Answer answer;
    FieldbusSimulationData *data = d->data;
    switch (request.kind) {
    case Request::Read:
        if (request.readCount > MaxReadCount) {
            answer.status = IllegalDataValue;
            return answer;
        }
        answer.data.fill('\0', 2 * qMax(0, request.readCount));
        return answer;
    case Request::Write:
        switch (request.writeAddress) {
        case DescriptionRegister:
            if (data)
                data->addModule(unit, request.writeData);
            return answer;
        case ConfigurationRegister: {
            // A missing first word reads as 0.
            const quint16 word = request.writeData.size() >= 2
                ? qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(request.writeData.constData()))
                : 0;
            if (!data)
                return answer;
            if (word == 0) {
                data->clearConfiguration();
            } else {
                data->completeConfiguration();
                emit configChanged();
            }
            return answer;
        }
        case ParameterRegister:
        case GroupConfigurationRegister:
            return answer;
        default:
            answer.status = 1;
            return answer;
        }
    case Request::ReadWrite:
        if (request.readAddress != InputRegister || request.writeAddress != OutputRegister) {
            answer.status = 1;
            return answer;
        }
        if (data) {
            data->writeOutputValues(unit, request.writeData);
            answer.data = data->readInputValues(unit);
        }
        return answer;
    }
    answer.status = 1;
    return answer;
}
