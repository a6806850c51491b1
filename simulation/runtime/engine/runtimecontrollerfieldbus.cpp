#include "runtimecontroller.h"

#include "runtimecontroller_p.h"

#include "fieldbusclient.h"
#include "threadx.h"

#include <QPointer>

void RuntimeController::startFieldbusClient()
{
    auto *client = new FieldbusClient;
    client->setRuntimeData(d->runtimeData);
    client->start();
    // finished() comes after the client's own loop has ended; the thread's
    // loop is ended from the client's thread at once, not through this
    // thread's loop, which may be waiting for it (stopFieldbusClient).
    if (QThread *thread = client->thread())
        connect(client, &ThreadObject::finished, thread, &QThread::quit, Qt::DirectConnection);
    client->waitConfirm(5000);
    connect(this, &RuntimeController::fieldbusClear, client, &FieldbusClient::slotFieldbusClear,
            Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusConfig, client, &FieldbusClient::slotFieldbusConfig,
            Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusRegisterModule, client,
            &FieldbusClient::slotFieldbusRegisterModule, Qt::QueuedConnection);
    connect(this, &RuntimeController::fieldbusUpdateParameter, client,
            &FieldbusClient::slotFieldbusUpdateParameter, Qt::QueuedConnection);
    // Connected as the device does, never emitted: the client's own timer
    // drives the exchange.
    connect(this, &RuntimeController::fieldbusCycle, client, &FieldbusClient::slotTimeout, Qt::QueuedConnection);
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
    // Ends the client's loop; its finished() then ends the thread's, and
    // the client deletes itself as its thread finishes.
    QPointer<QThread> thread = client->thread();
    if (thread) {
        thread->quit();
        thread->wait(5000);
    }
}
