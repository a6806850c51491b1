#pragma once
// The project-file benchmarks' common run: a model written to a file, read
// into another, and xmllint parsing the same file, each timed. Header only.

#include "projectmodel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

struct ProjectFileTimes
{
    qint64 bytes = 0;
    qint64 writeMs = -1;
    qint64 readMs = -1;
    qint64 lintMs = -1; // -1 without xmllint
};

// False when the write or the read fails (the read's reason on stderr).
inline bool timeProjectFile(ProjectModel &model, ProjectModel &other, const QString &path,
                            const QString &xmllint, ProjectFileTimes &times)
{
    QElapsedTimer timer;
    timer.start();
    if (model.write(path) != 0)
        return false;
    times.writeMs = timer.elapsed();
    times.bytes = QFileInfo(path).size();
    timer.restart();
    if (other.read(path) != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(other.errorString()));
        return false;
    }
    times.readMs = timer.elapsed();
    if (!xmllint.isEmpty()) {
        timer.restart();
        QProcess::execute(xmllint, {QStringLiteral("--noout"), path});
        times.lintMs = timer.elapsed();
    }
    return true;
}
