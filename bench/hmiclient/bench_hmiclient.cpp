// One display cycle's exchanges (two status reads and the read of a full HMI
// area of 120 one-register entries) through HmiDataClient against HmiServer
// (its own thread, a runtime serving an array), N and 10 N cycles: mean and
// p99; beside the same three reads from a raw local-socket client. Then
// 10-register TCP reads through AModbusClient beside libmodbus's client, both
// against a libmodbus server, N and 10 N: reads per second and the ratio.
// The display's cycle is 100 ms: a cycle under 2 ms leaves it 98.
#include "amodbusclient.h"
#include "blockabi.h"
#include "hmiclient.h"
#include "hmidataclient.h"
#include "hmiserver.h"
#include "hmiserverruntime.h"
#include "modbusselectserver.h"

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

class ArrayRuntime : public HmiServerRuntime
{
public:
    ArrayRuntime() { std::memset(&area, 0, sizeof area); }
    int state() override { return 6; }
    void setState(int) override {}
    void setBoardInputsActive(int) override {}
    int read(int address, int count, QByteArray &answer) override
    {
        for (int i = 0; i < count; ++i)
            answer.append(char((address + i) >> 8)).append(char(address + i));
        return 0;
    }
    // Comm entries and every other write are taken.
    int write(int, const QByteArray &) override { return 0; }
    int readWrite(int, int, QByteArray &, int, const QByteArray &) override { return 1; }
    int readProgramRegisters(int, int, QByteArray &) override { return 2; }
    int writeProgramRegisters(int, const QByteArray &) override { return 2; }
    int systemWord(int) override { return 0; }
    void setSystemWord(int, int) override {}
    BlockSystemArea area;
};

int connectTo(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool rawRead(int fd, int address, int count)
{
    const unsigned char request[6] = {1, 3, uchar(address >> 8), uchar(address), 0, uchar(count)};
    if (::write(fd, request, sizeof request) != sizeof request)
        return false;
    unsigned char answer[512];
    const int expected = 3 + 2 * count;
    int got = 0;
    while (got < expected) {
        const ssize_t n = ::read(fd, answer + got, sizeof answer - size_t(got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// Microseconds of each of count runs.
std::vector<double> times(int count, const std::function<bool()> &run)
{
    std::vector<double> result;
    result.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            break;
        result.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return result;
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? -1 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double p99(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(0.99 * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HmiServer"));

    HmiServer server;
    server.setRuntime(std::make_unique<ArrayRuntime>());
    if (!server.listen(path, 0)) {
        std::fprintf(stderr, "HmiServer does not listen\n");
        return 1;
    }
    HmiLib2::HmiClient client;
    HmiLib2::HmiDataClient data;
    client.connectToServer(server.fullServerName());
    const int fd = connectTo(server.fullServerName());
    if (!client.isConnected() || fd < 0) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    data.clearAllCommEntries();
    for (int i = 0; i < HmiLib2::HmiDataClient::AreaSize; ++i)
        data.addCommEntry(1, 2, 1, i);

    const auto ourCycle = [&] {
        return data.readStatus() == 6 && data.readStatus() == 6 && data.readCommEntries().size() == 120;
    };
    const auto rawCycle = [&] { return rawRead(fd, 246, 6) && rawRead(fd, 246, 6) && rawRead(fd, 2048, 120); };
    times(200, ourCycle);
    times(200, rawCycle);
    std::printf("display cycle (2 x 6 at 246, 120 at 2048)\n");
    std::printf("%-26s %8s %10s %10s\n", "client", "cycles", "mean us", "p99 us");
    for (const int count : {n, 10 * n}) {
        const auto ours = times(count, ourCycle);
        const auto theirs = times(count, rawCycle);
        std::printf("%-26s %8zu %10.1f %10.1f\n", "HmiDataClient", ours.size(), mean(ours), p99(ours));
        std::printf("%-26s %8zu %10.1f %10.1f\n", "raw local socket", theirs.size(), mean(theirs), p99(theirs));
    }
    ::close(fd);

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
    modbus_set_slave(peer, 1);
    uint16_t words[16];
    const auto ourRead = [&] { return tcp.readHoldingRegisters(1, 100, 10).size() == 20; };
    const auto peerRead = [&] { return modbus_read_registers(peer, 100, 10, words) == 10; };
    times(200, ourRead);
    times(200, peerRead);
    std::printf("\nTCP read of 10 registers\n");
    std::printf("%-26s %8s %12s %10s\n", "client", "reads", "reads/s", "ratio");
    for (const int count : {n, 10 * n}) {
        const auto ours = times(count, ourRead);
        const auto theirs = times(count, peerRead);
        const double ourRate = 1e6 / mean(ours);
        const double peerRate = 1e6 / mean(theirs);
        std::printf("%-26s %8zu %12.0f %10.2f\n", "AModbusClient", ours.size(), ourRate, ourRate / peerRate);
        std::printf("%-26s %8zu %12.0f\n", "libmodbus", theirs.size(), peerRate);
    }
    modbus_close(peer);
    modbus_free(peer);
    return 0;
}
