// The display's exchange: 6-register reads at 246 and 120-register reads at
// 2048, each N and 10 N times, through HmiServer (a thread of its own, a
// runtime serving an array) and through the device's Modbus2LocalServer with
// the same registers, in one run; p50 and p99 of the round trip of each. The
// display's cycle is 100 ms: a p99 under 2 ms leaves it 98.
#include "hmiarrayruntime.h"
#include "hmiserver.h"
#include "localsocket.h"
#include "modbus2data.h"
#include "modbus2localserver.h"
#include "modbus2serverhandler.h"
#include "runtimes.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Both reads stay inside the array: 246 to 251 and 2048 to 2167.
constexpr int Registers = 4096;
// main() fills the array before either server starts and nothing writes it afterwards, so both
// serving threads read it without a lock.
quint16 registers[Registers];

// Appends each register high byte first, the order Modbus uses: 2048 becomes 8, 0. A read that
// runs past the array is cut short, so 10 registers from 4090 give only 12 bytes.
void fill(int address, int count, QByteArray &answer)
{
    for (int i = 0; i < count && address + i < Registers; ++i)
        answer.append(char(registers[address + i] >> 8)).append(char(registers[address + i]));
}

// The array's registers instead of their addresses.
class ArrayRuntime : public HmiArrayRuntime
{
public:
    int read(int address, int count, QByteArray &answer) override
    {
        fill(address, count, answer);
        return 0;
    }
};

class ArrayHandler : public Modbus2ServerHandler
{
public:
    int read(int address, int count, Modbus2Data &response, const Modbus2Context &) override
    {
        // Address 246 answers six registers whatever count says; run() relies on the same rule
        // when it works out the length of the answer.
        if (address == 246) {
            for (int i = 0; i < 6; ++i)
                response.addShort(registers[address + i]);
            return 0;
        }
        QByteArray bytes;
        fill(address, count, bytes);
        response.append(bytes);
        return 0;
    }
};

// Round trips in microseconds of `count` reads of `registerCount` at address.
std::vector<double> run(int fd, int address, int registerCount, int count)
{
    // Unit 1, function 3, then address and count, high byte first, with no checksum: 2048 goes out
    // as 8, 0. The high byte of the count is fixed at 0, so registerCount must not exceed 255.
    const unsigned char request[6] = {1, 3, uchar(address >> 8), uchar(address), 0, uchar(registerCount)};
    // Three bytes precede the registers: 15 bytes for 6 registers, 243 for 120, both within the
    // 512 of answer.
    const int expected = 3 + (address == 246 ? 6 : registerCount) * 2;
    std::vector<double> times;
    times.reserve(size_t(count));
    unsigned char answer[512];
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (::write(fd, request, sizeof request) != sizeof request)
            break;
        int got = 0;
        // A stream socket may hand over an answer in pieces, so the clock stops only once the
        // whole of it has arrived. Bytes left unread would be taken for the start of the next
        // answer.
        while (got < expected) {
            const ssize_t n = ::read(fd, answer + got, sizeof answer - size_t(got));
            // A closed or failed connection ends the run with the times so far; the count column
            // then shows fewer reads than were asked for.
            if (n <= 0)
                return times;
            got += int(n);
        }
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    for (int i = 0; i < Registers; ++i)
        registers[i] = quint16(i);
    QTemporaryDir dir;
    const QString hmiPath = dir.filePath(QStringLiteral("HmiServer"));
    const QString peerPath = dir.filePath(QStringLiteral("ToolServer"));

    HmiServer hmi;
    hmi.setRuntime(std::make_unique<ArrayRuntime>());
    if (!hmi.listen(hmiPath, 0)) {
        std::fprintf(stderr, "HmiServer does not listen\n");
        return 1;
    }
    // The peer serves in a thread of its own too.
    QThread peerThread;
    peerThread.start();
    ArrayHandler handler;
    Modbus2LocalServer *peer = nullptr;
    QObject context;
    // Calls invoked on context now run in peerThread, so the server is created there and its
    // events are handled by that thread's loop. The blocking call guarantees that peer is set and
    // listen() has returned before main() connects.
    context.moveToThread(&peerThread);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            peer = new Modbus2LocalServer;
            peer->addHandler(&handler);
            peer->listen(peerPath);
        },
        Qt::BlockingQueuedConnection);

    const int hmiFd = connectLocal(hmi.fullServerName());
    const int peerFd = connectLocal(peerPath);
    if (hmiFd < 0 || peerFd < 0) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    // Warm-up.
    run(hmiFd, 246, 6, 200);
    run(peerFd, 246, 6, 200);
    std::printf("%-10s %-22s %8s %10s %10s\n", "reads", "server", "count", "p50 us", "p99 us");
    for (const int count : {n, 10 * n}) {
        for (const int registerCount : {6, 120}) {
            const int address = registerCount == 6 ? 246 : 2048;
            // The two servers are measured one after the other, so neither run competes with the
            // other's requests.
            const auto ours = run(hmiFd, address, registerCount, count);
            const auto theirs = run(peerFd, address, registerCount, count);
            const char *label = registerCount == 6 ? "6 at 246" : "120 at 2048";
            std::printf("%-10s %-22s %8zu %10.1f %10.1f\n", label, "HmiServer", ours.size(), percentileOf(ours, 0.5),
                        percentileOf(ours, 0.99));
            std::printf("%-10s %-22s %8zu %10.1f %10.1f\n", label, "Modbus2LocalServer", theirs.size(),
                        percentileOf(theirs, 0.5), percentileOf(theirs, 0.99));
        }
    }
    ::close(hmiFd);
    ::close(peerFd);
    // The server is deleted in the thread it lives in, and before quit(): once that event loop has
    // ended, a blocking call to it would never return.
    QMetaObject::invokeMethod(&context, [&] { delete peer; }, Qt::BlockingQueuedConnection);
    peerThread.quit();
    peerThread.wait();
    std::printf("aim: a p99 under 2 ms (the display's cycle is 100 ms)\n");
    return 0;
}
