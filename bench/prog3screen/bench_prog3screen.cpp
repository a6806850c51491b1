// The program-generator screen of PROG3 against HmiServer (its own thread,
// a runtime serving program 3 of two channels and a text for every text
// request [6406]): N and 10 N updates, each the three display cycles up to
// it, the third making six single requests (change counter, program name,
// channel count, channel name, segment register, segment text); and the
// preset-segment list of 6 and of 60 segments (a register and a text
// request per segment), each beside the bare one-register read through the
// same client. Aims: an update under 20 ms, the 60-segment list shown
// within 250 ms.
#include "benchdisplay.h"
#include "hmiarrayruntime.h"
#include "hmiautoscreenprog3.h"
#include "hmienumpad.h"
#include "hmilabel.h"
#include "runtimes.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The HMI area as the screen registers it from 2048: program 3, segment 4,
// state run, channel 2; the segment count is the benchmark's.
constexpr int Area = 2048;
constexpr int ProgramRegister = Area + 2;
constexpr int SegmentRegister = Area + 4;
constexpr int StateRegister = Area + 5;
constexpr int SegmentCountRegister = Area + 6;
constexpr int ChannelRegister = Area + 22;

class Prog3Runtime : public HmiArrayRuntime
{
public:
    std::atomic<int> segmentCount{6};

    int read(int address, int count, QByteArray &answer) override
    {
        for (int a = address; a < address + count; ++a) {
            int value = 0;
            switch (a) {
            case ProgramRegister: value = 3; break;
            case SegmentRegister: value = 4; break;
            case StateRegister: value = 6; break;
            case SegmentCountRegister: value = segmentCount; break;
            case ChannelRegister: value = 2; break;
            default: break;
            }
            answer.append(char(value >> 8)).append(char(value));
        }
        return 0;
    }
    // Programs 1 (one channel) and 3 (two); every segment names text 5.
    int readProgramRegisters(int address, int count, QByteArray &answer) override
    {
        for (int a = address; a < address + count; ++a) {
            int value = 0;
            if (a == 40000)
                value = 1;
            else if (a == 40002)
                value = 2;
            else if (a >= 42000 && (a - 42000) % 15 == 14)
                value = 5;
            answer.append(char(value >> 8)).append(char(value));
        }
        return 0;
    }
    // A program text [6406]: 35 registers, the text from byte 4.
    int readWrite(int readAddress, int readCount, QByteArray &answer, int writeAddress,
                  const QByteArray &data) override
    {
        return programTextAnswer(readAddress, readCount, answer, writeAddress, data, QByteArrayLiteral("Segment A"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    auto owned = std::make_unique<Prog3Runtime>();
    Prog3Runtime *runtime = owned.get();
    BenchDisplay bench;
    if (!bench.start(std::move(owned)))
        return 1;
    auto *screen = new HmiLib2::HmiAutoScreenProg3(&bench.display);
    screen->setInstance(1);
    bench.display.show();

    const auto update = [&] { return bench.refresh(screen); };
    const auto segmentList = [&] {
        QMetaObject::invokeMethod(screen, "slotPresetSegmentClicked", Qt::DirectConnection);
        auto *pad = screen->findChild<HmiLib2::HmiEnumPad *>();
        const bool whole = pad && pad->count() == runtime->segmentCount;
        delete pad;
        return whole;
    };
    const auto bareRead = [&] { return bench.client.readRegisters(40950, 1).size() == 2; };
    update();
    // All six requests answered: the channel line shows the channel's name.
    auto *channelLine = screen->findChild<HmiLib2::HmiLabel *>(QStringLiteral("channelLine"));
    if (!bareRead() || !segmentList() || !channelLine || channelLine->text() != QStringLiteral("Segment A")) {
        std::fprintf(stderr, "the program data cannot be read\n");
        return 1;
    }
    runTimes<std::milli>(20, update);
    runTimes<std::milli>(20, bareRead);
    std::printf("program-generator screen (HmiServer, single requests)\n");
    std::printf("%-32s %8s %10s %10s\n", "step", "runs", "mean ms", "p99 ms");
    for (const int count : {n, 10 * n}) {
        const auto ours = runTimes<std::milli>(count, update);
        const auto bare = runTimes<std::milli>(count, bareRead);
        std::printf("%-32s %8zu %10.3f %10.3f\n", "update (3 display cycles)", ours.size(), meanOf(ours),
                    p99Of(ours));
        std::printf("%-32s %8zu %10.3f %10.3f\n", "bare one-register read", bare.size(), meanOf(bare),
                    p99Of(bare));
    }
    for (const int segments : {6, 60}) {
        runtime->segmentCount = segments;
        update();
        const auto ours = runTimes<std::milli>(std::max(1, n / 5), segmentList);
        std::printf("%-32s %8zu %10.3f %10.3f\n", qPrintable(QStringLiteral("segment list, %1 segments").arg(segments)),
                    ours.size(), meanOf(ours), p99Of(ours));
    }
    std::printf("aim: an update under 20 ms, the 60-segment list within 250 ms\n");
    delete screen;
    return 0;
}
