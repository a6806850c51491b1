#pragma once
// The file-transfer benchmarks' peer: one curl transfer, timed by curl
// itself. Header only.

#include <QProcess>
#include <QStringList>

#include <cstdio>

// The seconds curl reports for one transfer with these arguments (its
// %{time_total}, so its own process start stays out of the figure);
// negative on failure, with curl's message on stderr.
inline double curlSeconds(const QStringList &arguments)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               QStringList{QStringLiteral("-sS"), QStringLiteral("-w"), QStringLiteral("%{time_total}")} + arguments);
    if (!curl.waitForFinished(120000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    bool ok = false;
    const double seconds = curl.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok && seconds > 0 ? seconds : -1;
}
