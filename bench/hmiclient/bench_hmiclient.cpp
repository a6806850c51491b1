// One display cycle's exchanges (two status reads and the read of a full HMI
// area of 120 one-register entries) through HmiDataClient against HmiServer
// (its own thread, a runtime serving an array), N and 10 N cycles: mean and
// p99; beside the same three reads from a raw local-socket client. Then
// 10-register TCP reads through AModbusClient beside libmodbus's client, both
// against a libmodbus server, N and 10 N: reads per second and the ratio.
// The display's cycle is 100 ms: a cycle under 2 ms leaves it 98.
#include "amodbusclient.h"
#include "hmiarrayruntime.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiserver.h"
#include "localsocket.h"
#include "modbusselectserver.h"
#include "runtimes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

namespace {

// Sends a 6-byte read request, address and count high byte first, and waits for the whole answer.
// Address 2048 goes out as 8, 0. The count's high byte is fixed at 0, so count must fit in one
// byte.
bool rawRead(int fd, int address, int count)
{
    const unsigned char request[6] = {1, 3, uchar(address >> 8), uchar(address), 0, uchar(count)};
    if (::write(fd, request, sizeof request) != sizeof request)
        return false;
    unsigned char answer[512];
    // Three leading bytes, then two per register: 15 bytes for 6 registers, 243 for 120.
    const int expected = 3 + 2 * count;
    int got = 0;
    // A stream socket may hand over the answer in pieces, so reading goes on until the expected
    // length is there. Leaving bytes behind would shift the next answer.
    while (got < expected) {
        const ssize_t n = ::read(fd, answer + got, sizeof answer - size_t(got));
        // Zero means the server closed the connection, a negative value an error.
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HmiServer"));

    HmiServer server;
    // The server takes over ownership of the runtime, which is set before listening starts.
    server.setRuntime(std::make_unique<HmiArrayRuntime>());
    if (!server.listen(path, 0)) {
        std::fprintf(stderr, "HmiServer does not listen\n");
        return 1;
    }
    HmiLib2::HmiClient client;
    HmiLib2::HmiDataClient data;
    client.connectToServer(server.fullServerName());
    const int fd = connectLocal(server.fullServerName());
    if (!client.isConnected() || fd < 0) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    // The list is emptied first, so that readCommEntries returns just the 120 entries the cycle
    // checks for.
    data.clearAllCommEntries();
    for (int i = 0; i < HmiLib2::HmiDataClient::AreaSize; ++i)
        data.addCommEntry(1, 2, 1, i);

    // A cycle yields true only if each of the three reads has its full size; the first short one
    // skips the rest.
    const auto ourCycle = [&] {
        return data.readStatus() == 6 && data.readStatus() == 6 && data.readCommEntries().size() == 120;
    };
    // The same three reads by register address, 15 + 15 + 243 = 273 bytes of answers per cycle.
    const auto rawCycle = [&] { return rawRead(fd, 246, 6) && rawRead(fd, 246, 6) && rawRead(fd, 2048, 120); };
    // Warm-up for both clients; these times are thrown away.
    runTimes<std::micro>(200, ourCycle);
    runTimes<std::micro>(200, rawCycle);
    std::printf("display cycle (2 x 6 at 246, 120 at 2048)\n");
    std::printf("%-26s %8s %10s %10s\n", "client", "cycles", "mean us", "p99 us");
    // Both clients run in turn at each count, so they meet similar machine conditions.
    for (const int count : {n, 10 * n}) {
        const auto ours = runTimes<std::micro>(count, ourCycle);
        const auto theirs = runTimes<std::micro>(count, rawCycle);
        std::printf("%-26s %8zu %10.1f %10.1f\n", "HmiDataClient", ours.size(), meanOf(ours), p99Of(ours));
        std::printf("%-26s %8zu %10.1f %10.1f\n", "raw local socket", theirs.size(), meanOf(theirs), p99Of(theirs));
    }
    ::close(fd);

    // Both TCP clients talk to this one server, so the ratio compares the clients alone.
    SelectServer reference;
    HmiLib2::AModbusClient tcp;
    if (!tcp.connectToHost(QStringLiteral("127.0.0.1:%1").arg(reference.port()), 2000)) {
        std::fprintf(stderr, "no TCP connection\n");
        return 1;
    }
    modbus_t *peer = modbus_new_tcp("127.0.0.1", reference.port());
    if (!peer || modbus_connect(peer) != 0) {
        std::fprintf(stderr, "libmodbus client: no connection\n");
        return 1;
    }
    // The same unit number that ourRead passes as its first argument.
    modbus_set_slave(peer, 1);
    uint16_t words[16];
    // Our client returns bytes, 2 for each of the 10 registers; libmodbus returns the number of
    // registers, hence 20 here and 10 below.
    const auto ourRead = [&] { return tcp.readHoldingRegisters(1, 100, 10).size() == 20; };
    const auto peerRead = [&] { return modbus_read_registers(peer, 100, 10, words) == 10; };
    runTimes<std::micro>(200, ourRead);
    runTimes<std::micro>(200, peerRead);
    std::printf("\nTCP read of 10 registers\n");
    std::printf("%-26s %8s %12s %10s\n", "client", "reads", "reads/s", "ratio");
    for (const int count : {n, 10 * n}) {
        const auto ours = runTimes<std::micro>(count, ourRead);
        const auto theirs = runTimes<std::micro>(count, peerRead);
        // From mean microseconds to reads per second: 250 us gives 4000. A ratio above 1 means
        // AModbusClient was faster.
        const double ourRate = 1e6 / meanOf(ours);
        const double peerRate = 1e6 / meanOf(theirs);
        std::printf("%-26s %8zu %12.0f %10.2f\n", "AModbusClient", ours.size(), ourRate, ourRate / peerRate);
        std::printf("%-26s %8zu %12.0f\n", "libmodbus", theirs.size(), peerRate);
    }
    // The connection is closed before its context is freed, as modbus_free does not close it.
    modbus_close(peer);
    modbus_free(peer);
    std::printf("aim: a display cycle's exchanges under 2 ms (the cycle is 100 ms)\n");
    return 0;
}
