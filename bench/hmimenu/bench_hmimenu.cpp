// The menu tree's rebuild of one block page (the 500 ms cycle's work)
// against HmiServer (its own thread) with a runtime that describes a block
// of N and of 10 N short parameters (default N = 24, so 10 N = 240): mean
// and p99 ms per rebuild and requests per rebuild; beside the bare requests
// of the same page (block information and value descriptions alone). Aim:
// 240 parameters under 100 ms, a fifth of the rebuild period.
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmirecords.h"
#include "hmirequests.h"
#include "hmiserver.h"
#include "hmiserverruntime.h"
#include "hmitreewidget.h"
#include "runtimes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Runs a server and its client in one process and measures how long a menu tree takes to rebuild a
// block page. BlockRuntime plays the device: it builds its answers with put, reads the requests
// with wordAt and counts them. main sets the block size in the runtime, opens the page, clears the
// counter and times the rebuilds, then does the same with the two bare reads. The page must be
// opened before the counter is cleared, or its own requests would be added to those of the
// rebuilds.
void put(QByteArray &bytes, int word)
{
    bytes.append(char((word >> 8) & 0xff)).append(char(word & 0xff));
}

// Reads the 16-bit word at a word index, high byte first; the caller must make sure that 2 * index
// + 1 lies inside data. The casts to quint8 matter where char is signed: the bytes 00 C8 would
// otherwise give -56 instead of 200.
int wordAt(const QByteArray &data, int index)
{
    return (quint8(data.at(2 * index)) << 8) | quint8(data.at(2 * index + 1));
}

// Block 1 of `parameters` short parameters; counts the device commands.
class BlockRuntime : public HmiServerRuntime
{
public:
    // Both numbers are atomic because main writes and reads them while the server uses the runtime
    // from its own thread.
    std::atomic<int> parameters{24};
    std::atomic<int> requests{0};

    int state() override { return 6; }
    void setState(int) override {}
    void setBoardInputsActive(int) override {}
    int read(int, int count, QByteArray &answer) override
    {
        answer = QByteArray(2 * count, '\0');
        return 0;
    }
    int write(int, const QByteArray &) override { return 0; }
    int readWrite(int, int readCount, QByteArray &answer, int, const QByteArray &data) override
    {
        ++requests;
        answer.clear();
        // A request too short for an opcode counts as opcode 0 and gets an answer of zeros.
        const int opcode = data.size() >= 2 ? wordAt(data, 0) : 0;
        put(answer, 0);
        put(answer, 0);
        if (opcode == 6400) {
            // Seven words after the two leading zeros, as many as the words array of the bare read
            // holds; the fourth is the block size.
            for (int word : {1, 920, 0, int(parameters), 0, 0, 0})
                put(answer, word);
        } else if (opcode == 6401 && data.size() >= 12) {
            // Words 4 and 5 end at byte 12, hence the size check above. Each parameter adds 8
            // bytes, so a request for 2 starting at 24 gets 4 + 2 + 16 = 22 bytes, with the
            // numbers 24 and 25.
            const int start = wordAt(data, 4);
            const int n = wordAt(data, 5);
            put(answer, 0);
            for (int i = 0; i < n; ++i) {
                answer.append(char(16)).append(char(0));
                put(answer, start + i);
                put(answer, start + i);
                put(answer, 0);
            }
        }
        // Brings the answer to exactly the requested length: a short one is filled with zeros, a
        // long one is cut.
        answer = answer.leftJustified(2 * readCount, '\0', true);
        return 0;
    }
    int readProgramRegisters(int, int, QByteArray &) override { return 2; }
    int writeProgramRegisters(int, const QByteArray &) override { return 2; }
    int systemWord(int) override { return 0; }
    void setSystemWord(int, int) override {}
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number, zero and negative numbers all become 1. An argument of 5 measures
    // 5 and 50 parameters.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    const int rebuilds = 100;
    QTemporaryDir dir;
    auto *runtime = new BlockRuntime;
    HmiServer server;
    // The server takes ownership. The plain pointer stays usable below because the server lives
    // until main returns; being declared after it, the client is destroyed first.
    server.setRuntime(std::unique_ptr<HmiServerRuntime>(runtime));
    if (!server.listen(dir.filePath(QStringLiteral("HmiServer")), 0)) {
        std::fprintf(stderr, "HmiServer does not listen\n");
        return 1;
    }
    HmiLib2::HmiClient client;
    HmiLib2::HmiDataClient data;
    client.connectToServer(server.fullServerName());
    if (!client.isConnected()) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    // Root 4: one page holding block 1.
    hmiMenuCreateTable(12);
    // The indices go up to 11, so the table needs 12 entries. Entries 4 and 11 are the ones
    // showRoot and slotItemClicked name below.
    hmiMenuSet(0, 8, 0, 1, 0);
    hmiMenuSet(4, 8, 0, 10, 0);
    hmiMenuSet(10, 8, 0, 1, 0);
    hmiMenuSet(11, 7, 1, 0, 0);

    std::printf("block page rebuild against HmiServer, %d rebuilds each\n", rebuilds);
    std::printf("%-22s %10s %10s %10s %12s\n", "", "parameters", "mean ms", "p99 ms", "requests");
    for (const int parameters : {n, 10 * n}) {
        runtime->parameters = parameters;
        HmiLib2::HmiTreeWidget tree(nullptr);
        tree.showRoot(4);
        tree.slotItemClicked(11);
        // Makes sure that the whole block is on the page; a partly filled one would give times
        // that are too good.
        if (tree.rowTexts().size() != parameters) {
            std::fprintf(stderr, "block page of %d rows, not %d\n", int(tree.rowTexts().size()), parameters);
            return 1;
        }
        runtime->requests = 0;
        const auto ours = runTimes<std::milli>(rebuilds, [&tree] {
            tree.cycle();
            return true;
        });
        const double ourRequests = double(runtime->requests) / double(ours.size());
        // Allocated once, outside the timed part, and overwritten by each run.
        std::vector<HmiLib2::HmiValueInfo> infos(static_cast<size_t>(parameters));
        runtime->requests = 0;
        const auto bare = runTimes<std::milli>(rebuilds, [&infos, parameters] {
            short words[7] = {};
            // The value descriptions are requested only if the block information could be read.
            return HmiLib2::hmiReadBlockInfo(1, words)
                   && HmiLib2::hmiReadValueInfos(1, 1, 0, parameters, infos.data());
        });
        const double bareRequests = double(runtime->requests) / double(bare.size());
        std::printf("%-22s %10d %10.3f %10.3f %12.1f\n", "HmiTreeWidget", parameters, meanOf(ours), p99Of(ours),
                    ourRequests);
        std::printf("%-22s %10d %10.3f %10.3f %12.1f\n", "bare requests", parameters, meanOf(bare), p99Of(bare),
                    bareRequests);
    }
    std::printf("aim: 240 parameters under 100 ms per rebuild\n");
    return 0;
}
