/*
 * Turns file operations on a device into tab-separated command lines and has one of two workers
 * run them. An operation fills batchList and calls progressCommand, which opens a modal dialog;
 * the dialog's started() signal leads to startBatchList. There checkFtp sets hasFtp, and the lines
 * go to the worker it selects. The workers report to the dialog by signals, and the dialog's
 * result becomes the return value. setCommPara has to come first, since the address, port and
 * target it stores are used by each operation.
 */
#include "remotefile.h"

#include "batchworker.h"
#include "devicecredentials.h"
#include "ftpclient.h"
#include "ftpclientmodbus.h"
#include "localfile.h"
#include "modbus2client.h"
#include "modbus2data.h"
#include "modbus2tcpclient.h"
#include "datatoolsprogressdialog.h"
#include "threadx.h"

#include <QDir>
#include <QPointer>
#include <QtDebug>

namespace {

constexpr int ProbeConnectTimeout = 1000;
constexpr int ProbeReadTimeout = 3000;
constexpr int ProbeRegister = 318;
constexpr int ProbeRegisters = 35;
// Firmware 1.4.105.0 and later may offer the file service ...
constexpr quint32 LastFtpVersion = 0x010468FF;
// ... when its device-info block carries this mark.
constexpr char FileServiceMark = 'S';

// Ends a worker's thread, which deletes the worker, and waits for it.
void endWorker(ThreadObject2 *worker)
{
    QPointer<ThreadX> thread = worker->thread();
    if (!thread)
        return;
    // The thread pointer was fetched beforehand because the worker may be deleted at any time
    // after quit().
    thread->quit();
    thread->wait(10000);
}

} // namespace

class RemoteFile::Private
{
public:
    explicit Private(RemoteFile *owner)
        : q(owner)
    {
    }

    RemoteFile *q;
    FtpClient *ftpClient = nullptr;
    FtpClientModbus *modbusClient = nullptr;
    Modbus2TcpClient *probeClient = nullptr;
    bool batchResult = false;
    // Decided anew by checkFtp at the start of each batch; useModbus() is its negation.
    bool hasFtp = false;
    int commIndex = 0;
    int commTarget = 0;
    int port = 502;
    QString address;
    // Used for the probe only; the batch lines carry address and port as separate fields.
    QString deviceAddress;
    QStringList batchList;

    bool progressCommand(const QString &title, const char *member);
    void addConnectionCommands();
    bool useModbus();
    bool checkFtp();
    // Names the worker of the current or last batch, so it is meaningful only once checkFtp has
    // run; before that, hasFtp is false and the Modbus worker is returned.
    BatchWorker *worker() { return useModbus() ? static_cast<BatchWorker *>(modbusClient) : ftpClient; }
};

RemoteFile::RemoteFile(QObject *parent)
    : QObject(parent)
    , d(new Private(this))
{
    // The workers get no parent, because their own threads delete them (see endWorker); the probe
    // client is deleted by the destructor.
    d->ftpClient = new FtpClient;
    d->ftpClient->start(QThread::InheritPriority, QString());
    d->modbusClient = new FtpClientModbus;
    d->modbusClient->start(QThread::InheritPriority, QString());
    d->probeClient = new Modbus2TcpClient;
}

RemoteFile::~RemoteFile()
{
    endWorker(d->ftpClient);
    endWorker(d->modbusClient);
    delete d->probeClient;
}

void RemoteFile::setCommPara(int commIndex, int commTarget, const QString &address)
{
    d->commIndex = commIndex;
    d->commTarget = commTarget;
    d->address = address;
    d->port = commTarget == 2 ? 512 : 502;
    d->deviceAddress = Modbus2Client::deviceAddress(address, d->port);
}

QStringList RemoteFile::batchLines() const
{
    return d->batchList;
}

void RemoteFile::Private::addConnectionCommands()
{
    // Appends four lines, so callers clear batchList first. The two-value arg() works in one pass,
    // and a "%2" within the first value is not replaced.
    batchList << QStringLiteral("connectToHost\t%1\t%2").arg(address, QString::number(port))
              << QStringLiteral("sleep\t200")
              << QStringLiteral("login\t%1\t%2").arg(DeviceCredentials::dataLoggerFtpUser(),
                                                     DeviceCredentials::dataLoggerFtpPassword())
              << QStringLiteral("sleep\t200");
}

namespace {

// A device file name that makes no batch field or local path of its own.
bool usableNames(const QStringList &names)
{
    // One refused name rejects the whole operation before a batch is built. An empty list passes
    // and yields a batch that only connects, logs in and closes.
    for (const QString &name : names) {
        const QString refusal = BatchWorker::nameRefusal(name);
        if (!refusal.isEmpty()) {
            // Percent-encoding keeps control characters in the name out of the log output.
            qDebug().noquote() << QStringLiteral("### device file name %1 not used: %2")
                                      .arg(QString::fromLatin1(name.toUtf8().toPercentEncoding()), refusal);
            return false;
        }
    }
    return true;
}

bool isCsv(const QoxUrlInfo &info)
{
    return info.isFile() && info.name().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

bool RemoteFile::getFileList(QStringList &lines)
{
    d->ftpClient->setTimeIsUtc(true);
    lines.clear();
    d->batchList.clear();
    d->addConnectionCommands();
    d->batchList << QStringLiteral("list") << QStringLiteral("sleep\t200") << QStringLiteral("close")
                 << QStringLiteral("sleep\t200");
    const bool result = d->progressCommand(tr("Verzeichnis lesen"), SLOT(startBatchList()));
    // Read after the dialog has closed, when hasFtp still tells which worker ran the batch. The
    // success of the batch is not a condition here; it is only returned.
    for (const QoxUrlInfo &info : d->worker()->listInfoList()) {
        if (isCsv(info))
            lines << LocalFile::listingLine(info.name(), info.lastModified(), info.size());
    }
    return result;
}

bool RemoteFile::copyFile(const QString &remoteName, const QString &localPath)
{
    if (!usableNames({remoteName}))
        return false;
    d->batchList.clear();
    d->addConnectionCommands();
    d->batchList << QStringLiteral("get\t%1\t%2").arg(remoteName, localPath) << QStringLiteral("sleep\t200")
                 << QStringLiteral("close") << QStringLiteral("sleep\t200");
    return d->progressCommand(tr("Datei öffnen"), SLOT(startBatchList()));
}

bool RemoteFile::copyFiles(const QStringList &remoteNames, const QString &directory)
{
    if (!usableNames(remoteNames))
        return false;
    const QDir dir(directory);
    d->batchList.clear();
    d->addConnectionCommands();
    // Each name adds a get and a pause: two names give 4 connection lines, 4 lines here and 2 for
    // closing, 10 in all.
    for (const QString &name : remoteNames)
        d->batchList << QStringLiteral("get\t%1\t%2").arg(name, dir.absoluteFilePath(name))
                     << QStringLiteral("sleep\t200");
    d->batchList << QStringLiteral("close") << QStringLiteral("sleep\t200");
    return d->progressCommand(tr("Dateien kopieren"), SLOT(startBatchList()));
}

bool RemoteFile::removeFiles(QStringList &remoteNames)
{
    if (!usableNames(remoteNames))
        return false;
    d->batchList.clear();
    d->addConnectionCommands();
    for (const QString &name : qAsConst(remoteNames))
        d->batchList << QStringLiteral("remove\t%1").arg(name) << QStringLiteral("sleep\t100");
    d->batchList << QStringLiteral("close") << QStringLiteral("sleep\t200");
    return d->progressCommand(tr("Dateien löschen"), SLOT(startBatchList()));
}

void RemoteFile::startBatchList()
{
    // The return value is not needed, since hasFtp carries the decision: a failed probe leaves it
    // true and the batch goes over FTP.
    d->checkFtp();
    if (d->useModbus())
        d->batchResult = d->modbusClient->batch(d->batchList);
    else
        d->batchResult = d->ftpClient->batch(d->batchList);
}

bool RemoteFile::Private::progressCommand(const QString &title, const char *member)
{
    auto *dialog = new ProgressDialog(nullptr);
    dialog->setWindowTitle(title);
    // Both workers are connected because the choice between them is made only later, in
    // startBatchList. Deleting the dialog drops these connections, so the next operation starts
    // without them.
    for (BatchWorker *worker : {static_cast<BatchWorker *>(ftpClient), static_cast<BatchWorker *>(modbusClient)}) {
        QObject::connect(worker, SIGNAL(progress(QString)), dialog, SLOT(slotProgressRawText(QString)),
                         Qt::QueuedConnection);
        QObject::connect(worker, SIGNAL(batchDone(bool)), dialog, SLOT(slotDone(bool)), Qt::QueuedConnection);
        QObject::connect(worker, SIGNAL(progress(qint64,qint64)), dialog, SLOT(slotProgress(qint64,qint64)));
    }
    // Has to be connected before exec(), because this signal is what starts the batch.
    QObject::connect(dialog, SIGNAL(started()), q, member);
    dialog->exec();
    const bool result = dialog->communicationResult();
    delete dialog;
    return result;
}

bool RemoteFile::Private::useModbus()
{
    qDebug() << "hasFtp" << (hasFtp ? "true" : "false");
    return !hasFtp;
}

bool RemoteFile::Private::checkFtp()
{
    // The simulations, targets 1 and 2, go over Modbus without a probe.
    if (commTarget < 3) {
        hasFtp = false;
        qDebug() << ">>> checkFtp commTarget < 3";
        return true;
    }
    // An earlier batch may have left false here. FTP stays the choice unless the probe below
    // proves the Modbus file service.
    hasFtp = true;
    if (!probeClient->connectToDevice(deviceAddress, ProbeConnectTimeout))
        return false;
    Modbus2Data answer;
    // 35 registers are 70 bytes; requiring that exact size keeps the reads at offsets 0 and 64
    // within the answer.
    const bool success = probeClient->read(1, ProbeRegister, ProbeRegisters, answer, ProbeReadTimeout)
                         && answer.size() == 2 * ProbeRegisters;
    qDebug() << ">>> checkFtp success" << (success ? "true" : "false");
    if (success) {
        const quint32 version = quint32(answer.getLong(0));
        const char mark = answer.at(64);
        qDebug().noquote() << ">>> checkFtp version" << version << QString(QChar::fromLatin1(mark));
        if (version > LastFtpVersion && mark == FileServiceMark) {
            hasFtp = false;
            qDebug() << ">>> checkFtp hasFtp = false";
        }
    }
    probeClient->disconnectFromDevice();
    return success;
}
