#include "firmwarecontroller.h"

#include "errormessages.h"
#include "fieldbussimruntime.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "timelogger.h"
#include "hmicontroller.h"
#include "hmimainwindow2.h"
#include "runtimecontroller.h"
#include "runtimethread.h"
#include "security.h"
#include "threadx.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {
std::function<RuntimeThread *()> &threadFactory()
{
    static std::function<RuntimeThread *()> factory;
    return factory;
}
std::atomic<int> startWait{10000};
constexpr int ShutdownWaitMs = 5000;
}

struct FirmwareController::Private
{
    FieldbusSimRuntime *fieldbusSimulation = nullptr;
    // The thread object deletes itself once its loop has ended.
    QPointer<RuntimeThread> runtimeThread;
    QPointer<QThread> thread;
    HmiController *hmiController = nullptr;
    RuntimeController *runtimeController = nullptr;
};

FirmwareController::FirmwareController(QObject *parent)
    : QObject(parent), d(new Private)
{
}

FirmwareController::~FirmwareController()
{
    shutdown();
    delete d;
}

void FirmwareController::setThreadFactory(std::function<RuntimeThread *()> factory)
{
    threadFactory() = std::move(factory);
}

void FirmwareController::setStartWait(int ms) { startWait = ms; }

void FirmwareController::init(int ident, QWidget *parent, bool hideDisplay)
{
    // 1.
    qint64 pid = QCoreApplication::applicationPid();
    if (ident < 0) {
        pid = 0;
        ident = -ident;
    }
    // 2.
    if (ident == 2) {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(),
                                                       QCoreApplication::applicationName()),
                           QStringLiteral("RorIvi"));
        settings.beginGroup(QStringLiteral("RorIvi"));
        settings.setValue(QStringLiteral("AppPath"), QCoreApplication::applicationFilePath());
        settings.endGroup();
        settings.sync();
    }
    // 3. The security object is made here, in the host's thread, so its
    // timer lives there and not in the runtime thread. Its two connections
    // are made once per process, however many devices start.
    FileStorage::instance()->init(ident);
    HardwareClient::instance()->load();
    TimeLogger::instance()->setFolder(FileStorage::instance()->dataDir());
    TimeLogger::instance()->setFileNumber(ident);
    Security *security = Security::instance();
    connect(security->passwordTimer(), &QTimer::timeout, security, &Security::slotPasswordTimer,
            Qt::UniqueConnection);
    connect(security, &Security::startTimer, security, &Security::slotStartTimer,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // 4.
    for (int slot = 0; slot < 5; ++slot) {
        int type = 0, present = 0, extra = 0;
        HardwareClient::instance()->readCardInfo(slot, &type, &present, &extra);
        qDebug() << "readCardInfo" << slot << HardwareClient::isValidCardSlot(slot) << type << present
                 << extra;
    }
    // 5.
    writeDefaultConf();
    // 6. The tables exist before the runtime thread's fieldbus client can
    // describe its modules.
    d->fieldbusSimulation = new FieldbusSimRuntime;
    d->fieldbusSimulation->start();
    // 7.-8.
    RuntimeThread *thread = threadFactory() ? threadFactory()() : new RuntimeThread;
    thread->setProperty("ident", ident);
    thread->setProperty("initDone", false);
    thread->setProperty("pid", pid);
    d->runtimeThread = thread;
    thread->start(QThread::HighestPriority, QStringLiteral("RuntimeThread"));
    d->thread = thread->thread();
    thread->waitConfirm(startWait);
    if (!thread->initDone())
        ErrorMessages::instance()->append(tr("Runtime Initialisierung fehlgeschlagen"));
    // 9. A controller still missing after the wait stays null for good.
    d->runtimeController = thread->controller();
    // 10.
    d->hmiController = new HmiController;
    d->hmiController->setParentWidget(parent);
    d->hmiController->setHideDisplay(hideDisplay);
    d->hmiController->init(ident, pid);
    // 11.-12. need the display window and a runtime controller.
    QObject *window = d->hmiController->hmiWindow();
    if (window && d->runtimeController) {
        d->runtimeController->connectHmi(window);
        connect(window, SIGNAL(setKeyMask(int)), d->runtimeController, SLOT(slotKeySim(int)),
                Qt::DirectConnection);
    }
}

void FirmwareController::shutdown()
{
    // The field server first: this thread answers its requests, so the
    // runtime's fieldbus client, which ends with the runtime thread, would
    // otherwise wait out its exchange. Its socket file goes with it.
    if (d->fieldbusSimulation)
        d->fieldbusSimulation->stop();
    if (QThread *thread = d->thread.data()) {
        if (thread->isRunning() && thread != QThread::currentThread()) {
            // The worker's own loop runs first and the thread's default loop
            // after it, so the request to end is repeated until both have.
            QDeadlineTimer deadline(ShutdownWaitMs);
            bool ended = false;
            while (!ended && !deadline.hasExpired()) {
                thread->exit(0);
                ended = thread->wait(20);
            }
            if (!ended) {
                qWarning().noquote() << "### FirmwareController::shutdown: runtime thread did not end, terminated";
                thread->terminate();
                thread->wait();
            }
        }
    }
    if (d->hmiController) {
        if (QObject *window = d->hmiController->hmiWindow())
            QMetaObject::invokeMethod(window, "close");
    }
}

void FirmwareController::resetEngineering()
{
    if (d->runtimeController)
        d->runtimeController->resetEngineering();
}

HmiController *FirmwareController::hmiController() const { return d->hmiController; }
RuntimeController *FirmwareController::runtimeController() const { return d->runtimeController; }
FieldbusSimRuntime *FirmwareController::fieldbusSimulation() const { return d->fieldbusSimulation; }
RuntimeThread *FirmwareController::runtimeThread() const { return d->runtimeThread.data(); }

void writeDefaultConf()
{
    ZebCommonLib::writeDefaultConf();
}
