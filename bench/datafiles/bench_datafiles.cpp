// KiB/s of file downloads through the device file workers, each beside a
// peer on the same server, alternated, in one run:
// - FTP: FtpClient's batch (connect, login, get, close) until the get's OK,
//   beside curl's download (its own %{time_total}, which ends before its
//   goodbye too) from one pyftpdlib server, at N and 10 N (default N =
//   1.6 MiB);
// - file service: FtpClientModbus's batch (connect, get, close) beside
//   Modbus2FileClient::get with the same connection, login and logout, both
//   from one file service responder behind the Modbus test server, at
//   100 KiB and 1 MiB.
// Each figure is the median of the runs; aim: 0.9 of the peer's rate.
#include "batchworker.h"
#include "curlpeer.h"
#include "devicecredentials.h"
#include "fileserviceresponder.h"
#include "ftpclient.h"
#include "ftpclientmodbus.h"
#include "ftptestserver.h"
#include "modbus2fileclient.h"
#include "modbus2tcpclient.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "qoxfile_p.h"
#include "threadx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 15;
constexpr double AimRatio = 0.9;

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char &c : data)
        c = char(generator.generate());
    return data;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Seconds of one batch through worker, or until the OK of its command
// `until`; negative on failure.
double workerSeconds(BatchWorker *worker, const QStringList &lines, const QString &until = QString())
{
    QEventLoop loop;
    bool ok = false;
    double seconds = -1;
    QString lastWord;
    QElapsedTimer clock;
    QObject context;
    QObject::connect(worker, qOverload<const QString &>(&BatchWorker::progress), &context,
                     [&](const QString &text) {
                         if (!text.startsWith(QLatin1Char(' ')))
                             lastWord = text;
                         else if (lastWord == until && text.contains(QLatin1String(">OK<")))
                             seconds = clock.nsecsElapsed() / 1e9;
                     });
    QObject::connect(worker, &BatchWorker::batchDone, &context, [&](bool done) {
        ok = done;
        if (until.isEmpty())
            seconds = clock.nsecsElapsed() / 1e9;
        loop.quit();
    });
    // The test servers settle after the previous download first.
    QThread::msleep(100);
    clock.start();
    worker->batch(lines);
    loop.exec();
    return ok ? seconds : -1;
}

// Seconds of one download by curl, as curl measured it; negative on failure.
double curlDownload(quint16 port, const QString &name, const QString &target)
{
    QThread::msleep(100);
    return curlSeconds({QStringLiteral("-o"), target, QStringLiteral("-u"), QStringLiteral("tool:604173"),
                        QStringLiteral("ftp://127.0.0.1:%1/%2").arg(port).arg(name)});
}

template<class Worker>
Worker *startWorker()
{
    auto *worker = new Worker;
    worker->start();
    return worker;
}

void endWorker(ThreadObject2 *worker)
{
    QPointer<ThreadX> thread = worker->thread();
    thread->quit();
    thread->wait();
}

bool report(const char *what, const QString &size, double ours, double theirs, const char *peer)
{
    const bool met = ours / theirs >= AimRatio;
    std::printf("%-13s %9s %14.0f %14.0f %-26s %6.2f %6s\n", what, qPrintable(size), ours, theirs, peer,
                ours / theirs, met ? "met" : "MISSED");
    return met;
}

bool ftpRows(double n, const QString &program)
{
    FtpTestServer::Options options;
    options.users = QStringList{QStringLiteral("tool:604173")};
    FtpTestServer server(options);
    if (!server.isRunning())
        return false;
    QFile conf(program + QStringLiteral("/ZEB.conf"));
    conf.open(QIODevice::WriteOnly);
    conf.write(QStringLiteral("[Security]\nFtpPort=%1\n").arg(server.port()).toLatin1());
    conf.close();
    QTemporaryDir local;
    auto *worker = startWorker<FtpClient>();
    bool met = true;
    for (const double mib : {n, 10 * n}) {
        const int size = int(mib * 1024 * 1024);
        QFile file(server.filePath(QStringLiteral("LOG.CSV")));
        file.open(QIODevice::WriteOnly);
        file.write(randomBytes(size));
        file.close();
        std::vector<double> ours;
        std::vector<double> theirs;
        for (int run = 0; run < Runs; ++run) {
            ours.push_back(workerSeconds(
                worker, {QStringLiteral("connectToHost\t127.0.0.1\t502"), QStringLiteral("login\ttool\t604173"),
                         QStringLiteral("get\tLOG.CSV\t") + local.filePath(QStringLiteral("ours.csv")),
                         QStringLiteral("close")},
                QStringLiteral("get")));
            theirs.push_back(curlDownload(server.port(), QStringLiteral("LOG.CSV"),
                                         local.filePath(QStringLiteral("theirs.csv"))));
            if (ours.back() < 0 || theirs.back() < 0) {
                endWorker(worker);
                return false;
            }
        }
        const double kib = size / 1024.0;
        met &= report("FTP", QStringLiteral("%1 MiB").arg(mib), kib / median(ours), kib / median(theirs),
                      "curl");
    }
    endWorker(worker);
    return met;
}

bool fileServiceRows()
{
    const QString user = DeviceCredentials::valueRecorderUser();
    const QString password = DeviceCredentials::valueRecorderPassword();
    FileServiceResponder files(user, password);
    ModbusRegisterDevice device;
    device.setFileService([&files](const QByteArray &pdu) { return files.answerPdu(pdu); });
    ModbusTestServer server(0, [&device](const QByteArray &request) { return device(request); });
    if (!server.isListening())
        return false;
    QTemporaryDir local;
    auto *worker = startWorker<FtpClientModbus>();
    // The test server serves one connection at a time: each side connects
    // for its download and closes after it.
    Modbus2TcpClient tcp;
    Modbus2FileClient client;
    client.setModbusClient(&tcp);
    bool met = true;
    for (const int kib : {100, 1024}) {
        FileServiceResponder::RemoteFile file;
        file.name = QStringLiteral("LOG.CSV");
        file.bytes = randomBytes(kib * 1024);
        file.time = 1;
        {
            std::lock_guard<std::mutex> lock(files.mutex());
            files.files.insert(file.name, file);
        }
        std::vector<double> ours;
        std::vector<double> theirs;
        for (int run = 0; run < Runs; ++run) {
            ours.push_back(workerSeconds(
                worker, {QStringLiteral("connectToHost\t%1\t502").arg(server.address()),
                         QStringLiteral("get\tLOG.CSV\t") + local.filePath(QStringLiteral("ours.csv")),
                         QStringLiteral("close")}));
            // The peer: the same connection, login, transfer, logout and close.
            QThread::msleep(100);
            QElapsedTimer clock;
            clock.start();
            const bool ok = tcp.connectToDevice(server.address(), 1000) && client.login(user, password)
                            && client.get(QStringLiteral("LOG.CSV"), local.filePath(QStringLiteral("theirs.csv")));
            client.logout();
            tcp.disconnectFromDevice();
            theirs.push_back(ok ? clock.nsecsElapsed() / 1e9 : -1);
            if (ours.back() < 0 || theirs.back() < 0) {
                endWorker(worker);
                return false;
            }
        }
        met &= report("file service", QStringLiteral("%1 KiB").arg(kib), kib / median(ours), kib / median(theirs),
                      "Modbus2FileClient::get");
    }
    endWorker(worker);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const double n = argc > 1 ? qMax(0.1, atof(argv[1])) : 1.6;
    QTemporaryDir program;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QoxFilePrivate::setProgramDirectoryForTests(program.path());
    std::printf("median of %d downloads each, alternated; aim: ratio >= %.1f\n", Runs, AimRatio);
    std::printf("%-13s %9s %14s %14s %-26s %6s %6s\n", "transport", "size", "worker KiB/s", "peer KiB/s", "peer",
                "ratio", "aim");
    const bool ftp = ftpRows(n, program.path());
    const bool service = fileServiceRows();
    return ftp && service ? 0 : 1;
}
