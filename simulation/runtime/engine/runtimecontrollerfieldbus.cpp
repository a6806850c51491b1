#include "runtimecontroller.h"

#include "runtimecontroller_p.h"

#include "fieldbusclient.h"
#include "threadx.h"

void RuntimeController::startFieldbusClient()
{
    auto *client = new FieldbusClient;
    client->setRuntimeData(d->runtimeData);
    client->start();
    client->waitConfirm(5000);
    connect(this, &RuntimeController::fieldbusClear, client, &FieldbusClient::slotFieldbusClear,
            Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusConfig, client, &FieldbusClient::slotFieldbusConfig,
            Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusRegisterModule, client,
            &FieldbusClient::slotFieldbusRegisterModule, Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusUpdateParameter, client,
            &FieldbusClient::slotFieldbusUpdateParameter, Qt::QueuedConnection);
    d->fieldbusClient = client;
}

void RuntimeController::stopFieldbusClient()
{
    auto *client = static_cast<FieldbusClient *>(d->fieldbusClient);
    if (!client)
        return;
    d->fieldbusClient = nullptr;
    // It lives in its own thread and calls into the blocks and the runtime
    // data: cleared and ended there before those go.
    client->requestConfirm();
    client->requestClear();
    QMetaObject::invokeMethod(client, "slotFieldbusClear", Qt::QueuedConnection);
    client->waitConfirm(5000);
    QThread *thread = client->thread();
    QMetaObject::invokeMethod(client, "finished", Qt::QueuedConnection);
    if (thread)
        thread->wait(5000);
}
