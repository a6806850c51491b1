/*
 * Turns the asynchronous, signal-driven QoxFtp session into commands that each run to their end
 * before the next. The public methods hand a command word to the base class; runCommand() starts
 * the matching FTP command in the worker thread and runs a local event loop until
 * ftpCommandFinished() reports its id or progress stalls. Both share the state in Private, which
 * setUp() creates and the end of the thread destroys, so runCommand() must not run outside that
 * span. After a failure newFtp() replaces the session.
 */
#include "ftpclient.h"

#include "devicecredentials.h"
#include "localtarget.h"
#include "qoxftp.h"
#include "threadx.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

struct FtpClient::Private
{
    ~Private() { delete ftp; }

    QoxFtp *ftp = nullptr;
    int lastFinishedId = 0;
    int waitingId = 0;
    QEventLoop *wait = nullptr;
    // Since the last progress of the running command.
    QElapsedTimer sinceProgress;
    // The failure of the last command when it is not the FTP session's own.
    QString failure;
};

FtpClient::FtpClient(QObject *parent)
    : BatchWorker(parent)
{
}

FtpClient::~FtpClient() = default;

void FtpClient::setUp()
{
    d.reset(new Private);
    // The connections go in the worker thread, when its loop has ended.
    connect(this, &ThreadObject2::finished, this, [this] { d.reset(); }, Qt::DirectConnection);
    newFtp();
}

void FtpClient::newFtp()
{
    if (d->ftp) {
        // Drops a command that is still running; its answer goes nowhere.
        d->ftp->disconnect(this);
        d->ftp->abort();
        delete d->ftp;
    }
    // Without the reset below, a connect that failed as command 1 would leave 1 behind; the next
    // session's connect, also command 1, would then look finished before it ran.
    d->ftp = new QoxFtp;
    // The new session numbers its commands from 1 again.
    d->lastFinishedId = 0;
    // Direct connections run the slots inside the emit, so a result is recorded before the
    // emitting call returns.
    connect(d->ftp, &QoxFtp::commandFinished, this, &FtpClient::ftpCommandFinished, Qt::DirectConnection);
    connect(d->ftp, &QoxFtp::listInfo, this, &FtpClient::ftpListInfo, Qt::DirectConnection);
    connect(d->ftp, &QoxFtp::dataTransferProgress, this, &FtpClient::ftpProgress, Qt::DirectConnection);
}

// The word has to match one that runCommand() compares with; the same holds for the methods below.
// An unknown word ends as a failed command.
bool FtpClient::connectToHost(const QString &host)
{
    return command(QStringLiteral("connectToHost"), host);
}

bool FtpClient::login(const QString &user, const QString &password)
{
    return command(QStringLiteral("login"), user, password);
}

bool FtpClient::close()
{
    return command(QStringLiteral("close"));
}

bool FtpClient::cd(const QString &directory)
{
    return command(QStringLiteral("cd"), directory);
}

bool FtpClient::mkdir(const QString &directory)
{
    return command(QStringLiteral("mkdir"), directory);
}

bool FtpClient::rmdir(const QString &directory)
{
    return command(QStringLiteral("rmdir"), directory);
}

bool FtpClient::put(const QString &localPath, const QString &remoteName)
{
    return command(QStringLiteral("put"), localPath, remoteName);
}

bool FtpClient::get(const QString &remoteName, const QString &localPath)
{
    return command(QStringLiteral("get"), remoteName, localPath);
}

bool FtpClient::remove(const QString &name)
{
    return command(QStringLiteral("remove"), name);
}

bool FtpClient::list(QStringList &names)
{
    if (!command(QStringLiteral("list")))
        return false;
    names.clear();
    for (const QoxUrlInfo &info : listInfoList())
        names << info.name();
    return true;
}

void FtpClient::setTimeIsUtc(bool utc)
{
    m_timeIsUtc = utc;
}

void FtpClient::setCommandTimeout(int ms)
{
    m_commandTimeout = ms;
}

void FtpClient::exit()
{
    if (thread())
        thread()->quit();
}

void FtpClient::runCommand(const QString &word, const QString &para1, const QString &para2)
{
    d->failure.clear();
    QoxFtp *ftp = d->ftp;
    // Set by "get" alone and kept to the end of the function, because the session writes into its
    // device while the loop below runs.
    std::unique_ptr<LocalTarget> target;
    int id = 0;
    if (word == QLatin1String("connectToHost")) {
        // The device's FTP server has its own port; the batch's, and one
        // that the address may carry, are the Modbus ones.
        const QString host = para1.count(QLatin1Char(':')) == 1 ? para1.section(QLatin1Char(':'), 0, 0) : para1;
        // A host given as "device:502" arrives here as "device"; text with two or more colons,
        // such as an IPv6 address, is passed on whole.
        id = ftp->connectToHost(host, DeviceCredentials::ftpPort());
    } else if (word == QLatin1String("login")) {
        id = ftp->login(para1, para2);
    } else if (word == QLatin1String("cd")) {
        id = ftp->cd(para1);
    } else if (word == QLatin1String("mkdir")) {
        id = ftp->mkdir(para1);
    } else if (word == QLatin1String("rmdir")) {
        id = ftp->rmdir(para1);
    } else if (word == QLatin1String("put")) {
        QFile file(para1);
        if (!file.open(QIODevice::ReadOnly)) {
            d->failure = file.errorString();
            m_ok = false;
            return;
        }
        id = ftp->put(file.readAll(), para2);
    } else if (word == QLatin1String("get")) {
        const QString refusal = nameRefusal(para1);
        if (!refusal.isEmpty()) {
            d->failure = tr("Unzulässiger Dateiname (%1)").arg(refusal);
            m_ok = false;
            return;
        }
        target.reset(new LocalTarget(para2));
        if (!target->open()) {
            d->failure = target->errorString();
            m_ok = false;
            return;
        }
        id = ftp->get(para1, target->device());
    } else if (word == QLatin1String("list")) {
        clearListing();
        id = ftp->list();
    } else if (word == QLatin1String("remove")) {
        const QString refusal = nameRefusal(para1);
        if (!refusal.isEmpty()) {
            d->failure = tr("Unzulässiger Dateiname (%1)").arg(refusal);
            m_ok = false;
            return;
        }
        id = ftp->remove(para1);
    } else if (word == QLatin1String("close")) {
        id = ftp->close();
    } else {
        m_ok = false;
        return;
    }

    // Waits for this command's end, or for a stall: every progress report
    // restarts the time-out.
    QEventLoop wait;
    // The timer only looks at the time since the last progress, so a
    // progress report costs no timer restart.
    const int timeout = m_commandTimeout;
    QTimer stall;
    stall.setSingleShot(true);
    // With a time-out of 30000 and the last progress at 20000, the timer fires at 30000, finds
    // 10000 elapsed and starts again for 20000. If nothing more comes, it finds no time left at
    // 50000 and quits the loop.
    connect(&stall, &QTimer::timeout, &wait, [&] {
        const qint64 left = timeout - d->sinceProgress.elapsed();
        if (left <= 0)
            wait.quit();
        else
            stall.start(int(left));
    });
    d->waitingId = id;
    d->wait = &wait;
    d->sinceProgress.start();
    stall.start(timeout);
    // A command may have finished while it was being started, when d->wait was still null;
    // entering the loop then would wait out the whole time-out, as nothing else would quit it.
    if (d->lastFinishedId != id)
        wait.exec();
    d->wait = nullptr;
    d->waitingId = 0;
    if (d->lastFinishedId != id) {
        m_ok = false;
        d->failure = tr("Keine Antwort seit %1 s").arg(m_commandTimeout / 1000.0);
        return; // the target's file goes with it
    }
    // The local file is committed only when the server has reported success; a failing commit
    // turns the finished command into a failed one.
    if (target && m_ok && !target->commit()) {
        m_ok = false;
        d->failure = target->errorString();
    }
}

QString FtpClient::failureText() const
{
    // Has to be read before afterFailure(), which deletes the session together with its error
    // text.
    return errorText(d->failure.isEmpty() ? d->ftp->errorString() : d->failure);
}

void FtpClient::afterFailure()
{
    newFtp();
}

void FtpClient::ftpCommandFinished(int id, bool error)
{
    d->lastFinishedId = id;
    m_ok = !error;
    if (d->wait && id == d->waitingId)
        d->wait->quit();
}

void FtpClient::ftpListInfo(const QoxUrlInfo &info)
{
    QoxUrlInfo entry = info;
    // setTimeSpec() keeps the clock digits and changes what they mean: 10:00 becomes 10:00 UTC,
    // which toLocalTime() shows as 12:00 two hours east of UTC.
    if (m_timeIsUtc) {
        QDateTime time = entry.lastModified();
        time.setTimeSpec(Qt::UTC);
        entry.setLastModified(time.toLocalTime());
    }
    addListEntry(entry);
}

void FtpClient::ftpProgress(qint64 current, qint64 total)
{
    d->sinceProgress.restart();
    emit progress(current, total);
}
