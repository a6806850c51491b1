// The display's look: reading HMI.conf and painting bar graphs, each at N
// and 10 N beside a floor from the same run. Median wall time of 11 runs.

#include "bargraphdata.h"
#include "hmiconfig.h"
#include "mediantime.h"
#include "qoxfile_p.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times two separate things and prints a table for each. The first part writes a settings file
// with writeConf, copies it once per run and reads the copies with HmiConfig::load, then with
// QSettings. The second part draws bar graphs with paintBargraph into one image, then fills the
// same rectangles with plain fillRect calls. The second column of each table is the floor for the
// first.
constexpr int Runs = 11;

// N groups of ten colour keys; the colour group named in Settings is the last.
void writeConf(const QString &path, int groups)
{
    // The file is closed when this object goes out of scope, so everything is on disk before main
    // copies it. Naming the last group means the wanted colours stand behind all the others: with
    // 200 groups that is Scheme199.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("[Settings]\nColors=Scheme") + QByteArray::number(groups - 1) + "\n");
    for (int g = 0; g < groups; ++g) {
        file.write("[Scheme" + QByteArray::number(g) + "]\n");
        for (const char *key : {"HeaderBack", "HeaderFore", "Canvas", "SelectionBack", "SeparatorLine",
                                "StandardText", "SelectionText", "MenuScrollBar", "MenuScrollBarSelected",
                                "ModalDialogBack"})
            file.write(QByteArray(key) + "=" + QByteArray::number(g % 256) + ", 10, 20\n");
    }
    file.write("[Fonts]\nHeader=DejaVu,14,1\n");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Drops all Qt messages, so that printing them neither breaks up the tables nor adds to the
    // times.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir dir;
    QoxFilePrivate::setProgramDirectoryForTests(dir.path());
    const QString path = HmiLib2::HmiConfig::configFilePath();

    std::printf("HMI.conf (groups of ten colours)\n%8s %12s %12s\n", "groups", "load ms", "QSettings ms");
    for (int groups : {200, 2000}) {
        // QSettings keeps a file it has read: every run reads a fresh copy.
        writeConf(path, groups);
        QStringList copies;
        // Two sets of copies, one for each reader; both lambdas draw from them through next. The
        // load runs use copies 0 to 10 and the QSettings runs 11 to 21, so no copy is read twice.
        for (int i = 0; i < 2 * Runs; ++i) {
            copies << dir.filePath(QStringLiteral("copy%1-%2.conf").arg(groups).arg(i));
            QFile::copy(path, copies.last());
        }
        HmiLib2::HmiConfig config;
        int next = 0;
        const double load = medianTime<std::milli>(Runs, [&] { config.load(copies.at(next++)); });
        const double floor = medianTime<std::milli>(Runs, [&] {
            QSettings settings(copies.at(next++), QSettings::IniFormat);
            settings.value(QStringLiteral("Settings/Colors"));
        });
        std::printf("%8d %12.2f %12.2f\n", groups, load, floor);
    }

    std::printf("bar graphs 60 x 20\n%8s %12s %12s\n", "graphs", "paint ms", "fill ms");
    QImage canvas(320, 240, QImage::Format_ARGB32_Premultiplied);
    BargraphData data;
    data.backgroundColor = Qt::white;
    data.barColor = Qt::blue;
    data.frameColor = Qt::black;
    data.markerColor = Qt::red;
    data.minimum = 0;
    data.maximum = 100;
    data.start = 10;
    for (int graphs : {2000, 20000}) {
        // The painter is created and ended inside each run, so its setup counts in both columns,
        // and the image never has two active painters.
        const double paint = medianTime<std::milli>(Runs, [&] {
            QPainter painter(&canvas);
            for (int i = 0; i < graphs; ++i) {
                // Values run from 0 to 99 and stay within minimum and maximum.
                data.value = float(i % 100);
                // The remainders keep each rectangle inside the 320 x 240 image, as x ends at 259
                // + 59 = 318 at most and y at 219 + 19 = 238. Graph 40 lies at 20, 80.
                paintBargraph(&painter, QRect((i * 7) % 260, (i * 13) % 220, 60, 20), data);
            }
        });
        const double fill = medianTime<std::milli>(Runs, [&] {
            QPainter painter(&canvas);
            for (int i = 0; i < graphs; ++i)
                painter.fillRect(QRect((i * 7) % 260, (i * 13) % 220, 60, 20), Qt::white);
        });
        std::printf("%8d %12.2f %12.2f\n", graphs, paint, fill);
    }
    return 0;
}
