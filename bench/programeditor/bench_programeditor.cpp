// The program editor against HmiServer (its own thread, a runtime serving
// program 1 of a chosen number of channels, ramps in every segment and a
// text for every text request [6406]): the channel list's refresh at N = 2
// and 10 N = 20 channels (one text request per channel), and one refresh of
// the segment editor (two register reads and three text requests), each
// beside the bare text request through the same client. Aims: the channel
// list under 50 ms, the segment editor under 10 ms.
#include "benchdisplay.h"
#include "hmiarrayruntime.h"
#include "hmichannelselectwidget.h"
#include "hmirequests.h"
#include "hmisegmenteditwidget.h"
#include "runtimes.h"

#include <QApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class EditorRuntime : public HmiArrayRuntime
{
public:
    std::atomic<int> channels{2};

    // Program 1 of `channels` channels, 12 segments each, every segment a
    // ramp named by text 30.
    int readProgramRegisters(int address, int count, QByteArray &answer) override
    {
        for (int a = address; a < address + count; ++a) {
            int value = 0;
            if (a == 40000)
                value = channels;
            else if (a >= 40020 && a < 40040)
                value = 12;
            else if (a >= 42000) {
                const int offset = (a - 42000) % 15;
                if (offset == 0)
                    value = 3;
                else if (offset == 1)
                    value = 0x42a0; // 80.0
                else if (offset == 3)
                    value = 0x3fc0; // 1.5
                else if (offset == 14)
                    value = 30;
            }
            answer.append(char(value >> 8)).append(char(value));
        }
        return 0;
    }
    // A program text [6406]: 35 registers, the text from byte 4.
    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                  const QByteArray &data) override
    {
        return programTextAnswer(readAddress, readCount, answer, writeAddress, data, QByteArrayLiteral("Ofen"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    auto owned = std::make_unique<EditorRuntime>();
    EditorRuntime *runtime = owned.get();
    BenchDisplay bench;
    if (!bench.start(std::move(owned)))
        return 1;
    bench.display.show();

    auto *list = new HmiLib2::HmiChannelSelectWidget(&bench.display);
    auto *segments = new HmiLib2::HmiSegmentEditWidget(&bench.display);
    segments->setChannel(1, 1, 0, 2);
    const auto listRefresh = [&] {
        return QMetaObject::invokeMethod(list, "slotCycle", Qt::DirectConnection)
               && list->entryTexts().size() == qMin(runtime->channels.load(), 20) + 1;
    };
    const auto segmentRefresh = [&] {
        return QMetaObject::invokeMethod(segments, "slotCycle", Qt::DirectConnection)
               && segments->rowTexts().size() == 6;
    };
    const auto bareText = [&] {
        QString text;
        return HmiLib2::hmiReadProg3Text(0, 1, 1, text) && text == QStringLiteral("Ofen");
    };
    list->setProgram(1, 0, runtime->channels);
    if (!listRefresh() || !segmentRefresh() || !bareText()) {
        std::fprintf(stderr, "the program data cannot be read\n");
        return 1;
    }
    std::printf("program editor (HmiServer, single requests), %d runs each\n", runs);
    std::printf("%-36s %8s %10s %10s\n", "step", "runs", "mean ms", "p99 ms");
    const auto row = [](const char *name, const std::vector<double> &times) {
        std::printf("%-36s %8zu %10.3f %10.3f\n", name, times.size(), meanOf(times), p99Of(times));
    };
    for (const int channels : {2, 20}) {
        runtime->channels = channels;
        list->setProgram(1, 0, channels);
        row(qPrintable(QStringLiteral("channel list, %1 channels").arg(channels)),
            runTimes<std::milli>(runs, listRefresh));
        row("bare text request", runTimes<std::milli>(runs, bareText));
    }
    row("segment editor refresh", runTimes<std::milli>(runs, segmentRefresh));
    row("bare text request", runTimes<std::milli>(runs, bareText));
    std::printf("aim: the channel list under 50 ms, the segment editor under 10 ms\n");
    delete segments;
    delete list;
    return 0;
}
