// Uploads of N and 10 N MiB (default N = 5) to one pyftpdlib server, through
// QoxFtp and through curl -T in turn, 21 of each per size. curl's figure is
// its own %{time_total}, so its process start stays out of it; QoxFtp's runs
// from connectToHost until the upload's commandFinished, which covers what
// curl's does (connection, login, transfer, the server's final answer).
// Aim: the median rate at least 0.9 × curl's, and no single upload slower
// than 1.5 × curl's median time.

#include "curlpeer.h"
#include "ftptestserver.h"
#include "qoxftp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Uploads = 21;
constexpr double AimRatio = 0.9;
constexpr double AimSlowest = 1.5;

// Seconds of one upload through QoxFtp; negative on failure.
double qoxFtpUpload(quint16 port, const QByteArray &data)
{
    QoxFtp ftp;
    QEventLoop loop;
    bool failed = true;
    double seconds = -1;
    QElapsedTimer clock;
    int putId = 0;
    QObject::connect(&ftp, &QoxFtp::commandFinished, [&](int id, bool error) {
        if (id == putId && !error)
            seconds = clock.nsecsElapsed() / 1e9;
    });
    QObject::connect(&ftp, &QoxFtp::done, &loop, [&](bool error) {
        failed = error;
        loop.quit();
    });
    clock.start();
    ftp.connectToHost(QStringLiteral("127.0.0.1"), port);
    ftp.login(QStringLiteral("bench"), QStringLiteral("bench"));
    putId = ftp.put(data, QStringLiteral("qoxftp.bin"));
    ftp.close();
    loop.exec();
    if (failed) {
        std::fprintf(stderr, "QoxFtp: %s\n", qPrintable(ftp.errorString()));
        return -1;
    }
    return seconds;
}

// Seconds of one upload by curl, as curl measured it; negative on failure.
double curlUpload(quint16 port, const QString &file)
{
    return curlSeconds({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-u"),
                        QStringLiteral("bench:bench"), QStringLiteral("-T"), file,
                        QStringLiteral("ftp://127.0.0.1:%1/curl.bin").arg(port)});
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    FtpTestServer::Options options;
    options.users = QStringList{QStringLiteral("bench:bench")};
    FtpTestServer server(options);
    if (!server.isRunning()) {
        std::fprintf(stderr, "no FTP server (python3-pyftpdlib)\n");
        return 1;
    }
    QTemporaryDir dir;
    std::printf("%d uploads each, alternated; aim: ratio >= %.1f, slowest QoxFtp <= %.1f x curl's median\n",
                Uploads, AimRatio, AimSlowest);
    // The last figure but one is curl's own slowest upload over its median:
    // how far the machine alone spreads the uploads in this run.
    std::printf("%6s %14s %12s %8s %14s %12s %16s %16s %6s\n", "MiB", "QoxFtp MiB/s", "curl MiB/s", "ratio",
                "QoxFtp max ms", "curl max ms", "max/curl median", "curl max/median", "aim");
    for (int mib : {n, 10 * n}) {
        QByteArray data(mib * 1048576, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        const QString file = dir.filePath(QStringLiteral("upload.bin"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
        out.close();
        std::vector<double> ours;
        std::vector<double> theirs;
        const QString oursStored = server.filePath(QStringLiteral("qoxftp.bin"));
        const QString curlStored = server.filePath(QStringLiteral("curl.bin"));
        for (int i = 0; i < Uploads; ++i) {
            ours.push_back(qoxFtpUpload(server.port(), data));
            theirs.push_back(curlUpload(server.port(), file));
            if (ours.back() < 0 || theirs.back() < 0)
                return 1;
            QFile stored(oursStored);
            if (i == 0 && (!stored.open(QIODevice::ReadOnly) || stored.readAll() != data)) {
                std::fprintf(stderr, "%d MiB: the stored bytes differ\n", mib);
                return 1;
            }
            // Each upload finds no file: the server's truncation of the last
            // one is no part of either figure.
            QFile::remove(oursStored);
            QFile::remove(curlStored);
        }
        const double oursMedian = median(ours);
        const double curlMedian = median(theirs);
        const double slowest = *std::max_element(ours.begin(), ours.end());
        const double ratio = curlMedian / oursMedian;
        const bool met = ratio >= AimRatio && slowest <= AimSlowest * curlMedian;
        const double curlSlowest = *std::max_element(theirs.begin(), theirs.end());
        std::printf("%6d %14.1f %12.1f %8.2f %14.1f %12.1f %16.2f %16.2f %6s\n", mib, mib / oursMedian,
                    mib / curlMedian, ratio, slowest * 1000, curlSlowest * 1000, slowest / curlMedian,
                    curlSlowest / curlMedian, met ? "met" : "MISSED");
        for (const auto &row : {std::make_pair("QoxFtp", &ours), std::make_pair("curl", &theirs)}) {
            std::printf("%6s %-7s ms:", "", row.first);
            for (double s : *row.second)
                std::printf(" %.1f", s * 1000);
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
