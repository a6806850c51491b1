/*
 * Carries out the same command words over Modbus instead of FTP, using one TCP client and a file
 * client that works through it. No login lasts between commands: list, get and remove each log in,
 * do their work and log out. A batch has to connect first, since these calls use the connection
 * that "connectToHost" opened. The result of a list stays in the base class, where get() looks up
 * the file size for its progress reports.
 */
#include "ftpclientmodbus.h"

#include "devicecredentials.h"
#include "localtarget.h"
#include "modbus2fileclient.h"
#include "modbus2tcpclient.h"
#include "qoxlocalports.h"
#include "simulationports.h"

#include <QtDebug>

namespace {

constexpr int ConnectTimeout = 1000;

} // namespace

struct FtpClientModbus::Private
{
    Modbus2TcpClient *tcpClient = nullptr;
    Modbus2FileClient *fileClient = nullptr;
    qint64 fileSize = 0;
    qint64 transferred = 0;

    ~Private()
    {
        // The file client was given a pointer to the TCP client, so it goes first.
        delete fileClient;
        delete tcpClient;
    }
};

FtpClientModbus::FtpClientModbus(QObject *parent)
    : BatchWorker(parent)
{
}

FtpClientModbus::~FtpClientModbus() = default;

void FtpClientModbus::setUp()
{
    d.reset(new Private);
    // The connections go in the worker thread, when its loop has ended.
    connect(this, &ThreadObject2::finished, this, [this] { d.reset(); }, Qt::DirectConnection);
    d->tcpClient = new Modbus2TcpClient;
    d->fileClient = new Modbus2FileClient;
    d->fileClient->setModbusClient(d->tcpClient);
    connect(d->fileClient, &Modbus2FileClient::progressStep, this, &FtpClientModbus::slotProgressStep,
            Qt::DirectConnection);
}

QStringList FtpClientModbus::candidateAddresses(const QString &para1, const QString &para2)
{
    if (para1 != QLatin1String("127.0.0.1"))
        return {para1.contains(QLatin1Char(':')) ? para1 : para1 + QLatin1String(":502")};
    QList<int> ports;
    if (para2.toInt() == 512) {
        ports = SimulationPorts::clientPorts(512);
    } else {
        // The simulation inside this tool says where it listens.
        const int bound = QoxLocalPorts::bound(502);
        ports = bound > 0 ? QList<int>{bound} : SimulationPorts::clientPorts(502);
    }
    QStringList addresses;
    for (const int port : qAsConst(ports))
        addresses << QStringLiteral("127.0.0.1:%1").arg(port);
    return addresses;
}

void FtpClientModbus::runCommand(const QString &word, const QString &para1, const QString &para2)
{
    if (word == QLatin1String("connectToHost")) {
        m_ok = false;
        for (const QString &address : candidateAddresses(para1, para2)) {
            m_ok = d->tcpClient->connectToDevice(address, ConnectTimeout);
            if (m_ok)
                break;
        }
    } else if (word == QLatin1String("login") || word == QLatin1String("cd") || word == QLatin1String("mkdir")
               || word == QLatin1String("rmdir")) {
        // The file service has one folder per account, and the account is
        // the data logger's.
        m_ok = true;
    } else if (word == QLatin1String("get")) {
        get(para1, para2);
    } else if (word == QLatin1String("list")) {
        list();
    } else if (word == QLatin1String("remove")) {
        remove(para1);
    } else if (word == QLatin1String("close")) {
        d->tcpClient->disconnectFromDevice();
        m_ok = true;
    } else {
        // "put" too: nothing goes to the data logger's folder.
        m_ok = false;
    }
}

bool FtpClientModbus::login()
{
    return d->fileClient->login(DeviceCredentials::valueRecorderUser(), DeviceCredentials::valueRecorderPassword());
}

void FtpClientModbus::list()
{
    clearListing();
    m_ok = login();
    if (!m_ok)
        return;
    Modbus2FileEntry entry;
    m_ok = d->fileClient->listFirst(entry, {QStringLiteral("*.csv")});
    int entries = 0;
    // An entry whose time is 0 seconds since the epoch marks the end of the listing and is not
    // added.
    while (m_ok && entry.lastModified.toSecsSinceEpoch() != 0) {
        // Entry number MaxListEntries is still taken, the next one fails the command; this ends
        // the loop for a device that never sends the end mark. The break still leads to logout()
        // below.
        if (++entries > MaxListEntries) {
            qDebug().noquote() << QStringLiteral("### device listing longer than %1 entries").arg(MaxListEntries);
            m_ok = false;
            break;
        }
        QoxUrlInfo info;
        info.setName(entry.name);
        // Going through quint32 keeps sizes from 2 GiB up positive: a signed -2147483648 becomes
        // 2147483648.
        info.setSize(qint64(quint32(entry.size)));
        // The instant the device gave, on the local clock.
        info.setLastModified(entry.lastModified.toLocalTime());
        info.setDir(entry.attributes & 0x8000);
        addListEntry(info);
        entry = Modbus2FileEntry();
        m_ok = d->fileClient->listNext(entry);
    }
    d->fileClient->logout();
}

void FtpClientModbus::get(const QString &name, const QString &localPath)
{
    d->fileSize = 0;
    d->transferred = 0;
    if (!nameRefusal(name).isEmpty()) {
        m_ok = false;
        return;
    }
    // A name missing from the last listing leaves the size at 0, and progress is then reported
    // with a total of 0.
    for (const QoxUrlInfo &info : listInfoList()) {
        if (info.name() == name) {
            d->fileSize = info.size();
            break;
        }
    }
    LocalTarget target(localPath);
    // Opened before the login, so a local failure costs no request to the device. The data goes to
    // the temporary path and is committed only after a successful transfer.
    m_ok = target.open();
    if (!m_ok)
        return;
    m_ok = login();
    if (!m_ok)
        return;
    m_ok = d->fileClient->get(name, target.temporaryPath());
    d->fileClient->logout();
    if (m_ok)
        m_ok = target.commit();
}

void FtpClientModbus::remove(const QString &name)
{
    if (!nameRefusal(name).isEmpty()) {
        m_ok = false;
        return;
    }
    m_ok = login();
    if (!m_ok)
        return;
    m_ok = d->fileClient->remove(name);
    d->fileClient->logout();
}

QString FtpClientModbus::failureText() const
{
    return errorText(QStringLiteral("Error"));
}

void FtpClientModbus::afterFailure()
{
    // A device serves few Modbus connections: the failed batch's one is not
    // held until the next batch.
    d->tcpClient->disconnectFromDevice();
}

void FtpClientModbus::slotProgressStep(int step)
{
    // The client reports steps, not totals: for 1000 bytes in steps of 400, 400 and 200 the signal
    // carries 400, 800 and 1000.
    d->transferred += step;
    emit progress(d->transferred, d->fileSize);
}
