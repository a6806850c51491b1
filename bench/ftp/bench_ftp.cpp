#include "ftptestserver.h"
#include "qoxftp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Best of three uploads, in MiB/s; 0 on failure.
double qoxFtpRate(quint16 port, const QByteArray &data)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QoxFtp ftp;
        QEventLoop loop;
        bool failed = true;
        QObject::connect(&ftp, &QoxFtp::done, &loop, [&](bool error) {
            failed = error;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        ftp.connectToHost(QStringLiteral("127.0.0.1"), port);
        ftp.login(QStringLiteral("bench"), QStringLiteral("bench"));
        ftp.put(data, QStringLiteral("qoxftp.bin"));
        ftp.close();
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (failed)
            return 0;
        best = qMax(best, data.size() / 1048576.0 / seconds);
    }
    return best;
}

double curlRate(quint16 port, const QString &file, qint64 size)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const int rc = QProcess::execute(
            QStringLiteral("curl"),
            {QStringLiteral("-sS"), QStringLiteral("-u"), QStringLiteral("bench:bench"), QStringLiteral("-T"), file,
             QStringLiteral("ftp://127.0.0.1:%1/curl.bin").arg(port)});
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (rc != 0)
            return 0;
        best = qMax(best, size / 1048576.0 / seconds);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? qMax(1, atoi(argv[1])) : 16;
    FtpTestServer::Options options;
    options.users = QStringList{QStringLiteral("bench:bench")};
    FtpTestServer server(options);
    if (!server.isRunning()) {
        std::fprintf(stderr, "no FTP server (python3-pyftpdlib)\n");
        return 1;
    }
    QTemporaryDir dir;
    std::printf("%10s %14s %14s %8s\n", "MiB", "QoxFtp MiB/s", "curl MiB/s", "ratio");
    for (int mib : {n, 10 * n}) {
        QByteArray data(mib * 1048576, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        const QString file = dir.filePath(QStringLiteral("upload.bin"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
        out.close();
        const double ours = qoxFtpRate(server.port(), data);
        const double peer = curlRate(server.port(), file, data.size());
        QFile stored(server.filePath(QStringLiteral("qoxftp.bin")));
        const bool same = stored.open(QIODevice::ReadOnly) && stored.readAll() == data;
        std::printf("%10d %14.1f %14.1f %8.2f%s\n", mib, ours, peer, peer > 0 ? ours / peer : 0.0,
                    same ? "" : "  (stored bytes differ!)");
    }
    return 0;
}
