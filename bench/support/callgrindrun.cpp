/*
 * Starts the benchmark again under valgrind and reads instruction totals from the dump files it
 * leaves in a temporary directory. The dumps are matched to names by order alone, so the counted
 * run must dump in the order of the names passed in.
 */
#include "callgrindrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

std::vector<qlonglong> callgrindTotals(const char *self, int dumps)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("callgrind.out"));
    QProcess valgrind;
    valgrind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    valgrind.start(QStringLiteral("valgrind"),
                   {QStringLiteral("-q"), QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                    QStringLiteral("--callgrind-out-file=") + out, QString::fromLocal8Bit(self),
                    QStringLiteral("--counted")});
    // Waits up to ten minutes; a valgrind that is not installed also ends up here.
    if (!valgrind.waitForFinished(600000) || valgrind.exitCode() != 0) {
        std::printf("callgrind: not run (%s)\n", qPrintable(valgrind.errorString()));
        return {};
    }
    // callgrind numbers its dumps from 1; older versions write "summary:".
    std::vector<qlonglong> totals(std::size_t(dumps), -1);
    for (int i = 0; i < dumps; ++i) {
        // Dump 0 of the result is callgrind.out.1. A file that can't be opened leaves its -1 and
        // the later dumps are still read.
        QFile file(out + QStringLiteral(".%1").arg(i + 1));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Only the first number after the colon is taken: "totals: 250000" gives 250000, printed
        // as 250.0 for 1000 cycles.
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("totals:") || line.startsWith("summary:"))
                totals[std::size_t(i)] = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
    }
    return totals;
}

void printCallgrindCounts(const char *self, const std::vector<std::string> &names, int cycles, const char *per)
{
    const std::vector<qlonglong> totals = callgrindTotals(self, int(names.size()));
    if (totals.empty())
        return;
    int width = 0;
    for (const std::string &name : names)
        width = std::max(width, int(name.size()));
    for (std::size_t i = 0; i < totals.size(); ++i)
        std::printf("callgrind %-*s %8.1f instructions per %s\n", width, names[i].c_str(),
                    totals[i] < 0 ? -1.0 : double(totals[i]) / cycles, per);
    std::fflush(stdout);
}
