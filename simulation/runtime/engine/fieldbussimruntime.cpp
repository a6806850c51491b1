#include "fieldbussimruntime.h"

#include "fieldbussimulationdata.h"
#include "runtimelog.h"

#include <QCoreApplication>
#include <QtEndian>

namespace {
// A count field of the link is 16 bits wide.
constexpr int MaxReadCount = 0xFFFF;
}

struct FieldbusSimRuntime::Private
{
    // The local server that answers the fieldbus client joins here with the
    // older server family; until then the requests come in through
    // handleRequest alone.
    FieldbusSimulationData *data = nullptr;
    QString serverName;
};

FieldbusSimRuntime::FieldbusSimRuntime(QObject *parent)
    : QObject(parent), d(new Private)
{
}

FieldbusSimRuntime::~FieldbusSimRuntime()
{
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
        answer.data.fill('\0', 2 * qBound(0, request.readCount, MaxReadCount));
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
