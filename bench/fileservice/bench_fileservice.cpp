// KiB/s of put and get through Modbus2FileClient against Modbus2FileServer
// behind Modbus2TcpServer (a thread of its own), beside the same number of
// FC 23 round trips (121 registers written, 125 read) to a libmodbus select
// server, in one run, at N and 10 N bytes. The ratio compares the round
// trips per second: the file service's cost per fragment over the bare
// protocol's.
#include "modbus2fileclient.h"
#include "modbus2fileserver.h"
#include "modbus2tcpclient.h"
#include "modbus2tcpserver.h"
#include "modbusselectserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const QString User = QStringLiteral("ZEB");
const QString Password = QStringLiteral("1207436981");

// Seconds for `count` FC 23 exchanges of the file service's largest shapes.
double libmodbusSeconds(int port, int count)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx || modbus_connect(ctx) != 0)
        return 0;
    uint16_t written[121] = {};
    uint16_t read[125] = {};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        modbus_write_and_read_registers(ctx, 498, i % 2 ? 121 : 4, written, 499, i % 2 ? 1 : 125, read);
    const double seconds = clock.nsecsElapsed() / 1e9;
    modbus_close(ctx);
    modbus_free(ctx);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 4 * 1024 * 1024;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/root");

    QThread serverThread;
    serverThread.start();
    Modbus2FileServer files;
    files.addUser(User, Password, root);
    files.moveToThread(&serverThread);
    Modbus2TcpServer *server = nullptr;
    quint16 port = 0;
    QObject context;
    context.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &context,
        [&] {
            server = new Modbus2TcpServer;
            server->addHandler(&files);
            server->listen(QHostAddress::LocalHost, 0);
            port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    SelectServer reference;

    Modbus2TcpClient tcp;
    Modbus2FileClient client;
    client.setModbusClient(&tcp);
    if (!tcp.connectToHost(QStringLiteral("127.0.0.1"), port) || !client.login(User, Password)) {
        std::fprintf(stderr, "no file service\n");
        return 1;
    }

    std::printf("%9s %10s %10s %9s %12s %12s %6s\n", "bytes", "put KiB/s", "get KiB/s", "exchanges", "ours/s",
                "libmodbus/s", "ratio");
    for (int size : {n, 10 * n}) {
        QByteArray bytes(size, 0);
        QRandomGenerator generator(size);
        for (char &c : bytes)
            c = char(generator.bounded(256));
        const QString local = dir.path() + QStringLiteral("/up.bin");
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
            return 1;
        file.close();

        QElapsedTimer clock;
        clock.start();
        const bool put = client.put(local, QStringLiteral("bench.bin"));
        const double putSeconds = clock.nsecsElapsed() / 1e9;
        clock.restart();
        const bool got = client.get(QStringLiteral("bench.bin"), dir.path() + QStringLiteral("/down.bin"));
        const double getSeconds = clock.nsecsElapsed() / 1e9;
        if (!put || !got) {
            std::fprintf(stderr, "transfer failed\n");
            return 1;
        }
        // Fragments of 234 bytes each way, and the open and close exchanges.
        const int exchanges = 2 * ((size + 233) / 234) + 4;
        const double theirs = libmodbusSeconds(reference.port(), exchanges);
        const double oursPerSecond = exchanges / (putSeconds + getSeconds);
        const double theirsPerSecond = theirs > 0 ? exchanges / theirs : 0;
        std::printf("%9d %10.0f %10.0f %9d %12.0f %12.0f %6.2f\n", size, size / 1024.0 / putSeconds,
                    size / 1024.0 / getSeconds, exchanges, oursPerSecond, theirsPerSecond,
                    theirsPerSecond > 0 ? oursPerSecond / theirsPerSecond : 0.0);
    }
    std::printf("aim: ratio 0.8 or better (round trips per second: file service / libmodbus FC 23)\n");

    client.logout();
    tcp.disconnectFromHost();
    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
