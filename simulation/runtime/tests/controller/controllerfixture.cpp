#include "controllerfixture.h"

#include "blockengine.h"
#include "enginefixture.h"
#include "filestorage.h"
#include "mempool.h"
#include "runtimethread.h"
#include "threadx.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

bool configure(EnginePlugins &plugins, const QByteArray &sections)
{
    if (!writeTestFile(plugins.root() + "/bin/ZEB.conf", "[Info]\n" + sections))
        return false;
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

bool stopThread(RuntimeThread *runtime)
{
    QPointer<ThreadX> thread = runtime->thread();
    if (!thread)
        return false;
    QMetaObject::invokeMethod(thread, "quit", Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    while (thread && !thread->isFinished() && clock.elapsed() < 10000)
        QTest::qWait(5);
    return !thread || thread->isFinished();
}

