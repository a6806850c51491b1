/*
 * Prepares the configuration file, the engine and the controller for the controller tests, and
 * ends runtime threads. startValuesController depends on its order: the configuration is written
 * before the controller's init, and the library addresses are set once the instances are laid out.
 */
#include "controllerfixture.h"

#include "blockengine.h"
#include "enginefixture.h"
#include "filestorage.h"
#include "mempool.h"
#include "runtimecontroller.h"
#include "runtimethread.h"
#include "threadx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

QString privateListenAddress()
{
    // The whole 127/8 block is loopback: one address per test program keeps
    // the device ports of programs that run at the same time apart.
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("127.%1.%2.%3").arg((pid >> 14) & 0xff).arg((pid >> 7) & 0x7f).arg((pid & 0x7f) + 1);
}

bool configure(EnginePlugins &plugins, const QByteArray &sections)
{
    QByteArray text = "[Info]\n" + sections;
    if (!sections.contains("[Simulation]"))
        text += "[Simulation]\nListenAddress=" + privateListenAddress().toLatin1() + "\n";
    if (!writeTestFile(plugins.root() + "/bin/ZEB.conf", text))
        return false;
    // Comes after the write, so that the storage is initialised with the new file in place.
    FileStorage::instance()->init(1);
    return true;
}

bool layOutEngine(int count, int type)
{
    memPoolInit(nullptr, 0);
    rntmInit();
    if (rntmSetCapacity(count) != 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (rntmAddInstance(type) != 0)
            return false;
    return rntmAllocateInstances() == 0;
}

std::unique_ptr<RuntimeController> startValuesController(EnginePlugins &plugins, int type)
{
    if (!configure(plugins, "[FbLibraries]\n01=EngineValues\n02=EngineTypes\n")) {
        qWarning("startValuesController: the program folder is not configured");
        return nullptr;
    }
    auto controller = std::make_unique<RuntimeController>();
    controller->init(1);
    if (!layOutEngine(1, type)) {
        qWarning("startValuesController: the engine is not laid out");
        return nullptr;
    }
    rntmSetLibraryAddresses();
    return controller;
}

bool stopThread(RuntimeThread *runtime)
{
    QPointer<ThreadX> thread = runtime->thread();
    if (!thread)
        return false;
    QMetaObject::invokeMethod(thread, "quit", Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    // qWait keeps this thread's events running meanwhile. The QPointer turns null if the thread
    // object is deleted during the wait, which counts as finished; after 10 s without an end the
    // result is false.
    while (thread && !thread->isFinished() && clock.elapsed() < 10000)
        QTest::qWait(5);
    return !thread || thread->isFinished();
}

