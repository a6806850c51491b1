// Register reads per second at N and 10 N round trips: the device link's
// facade (request forwarded to its link thread), the bare TCP client it
// forwards to, and libmodbus's own client, all on one libmodbus server.
#include "devicelink.h"
#include "modbus2tcpclient.h"
#include "modbustestserver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <modbus/modbus.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int Registers = 10;

// Times count calls back to back and turns the elapsed nanoseconds into a rate: 2000 reads in
// 500,000,000 ns give 2000 * 1e9 / 5e8 = 4000 per second. The first failed read ends the run with
// 0, so a rate above 0 means that every read succeeded.
double perSecond(int count, const std::function<bool()> &readOnce)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        if (!readOnce())
            return 0;
    const qint64 ns = clock.nsecsElapsed();
    return ns > 0 ? count * 1e9 / double(ns) : 0;
}

// Points the facade at the server the way a user does: "Gerät" and its address.
bool chooseDevice(DeviceLink *link, const QString &address)
{
    // The timer fires from the event loop that runs while the dialog is open, so it is started
    // before the call that opens the dialog. Ticks that find no modal dialog yet do nothing and
    // leave the next one to look again 5 ms later.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the dialog is filled in, so that no later tick answers it a second time.
        timer.stop();
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("comboDevice"));
        // The entry is found by the "index" value in its item data, not by its row, so the order
        // of the list does not matter.
        for (int row = 0; row < combo->count(); ++row)
            if (combo->itemData(row).toMap().value(QStringLiteral("index")).toInt() == 2)
                combo->setCurrentIndex(row);
        dialog->findChild<QLineEdit *>(QStringLiteral("editAddress"))->setText(address);
        dialog->accept();
    });
    timer.start();
    return link->communicationDialog(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is constructed, which picks the platform plugin; a
    // value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    ModbusTestServer server;
    if (!server.isListening()) {
        std::fprintf(stderr, "the libmodbus server could not listen\n");
        return 1;
    }
    DeviceLink *link = DeviceLink::globalInstance();
    if (!chooseDevice(link, server.address())) {
        std::fprintf(stderr, "the device could not be chosen\n");
        return 1;
    }

    // An argument that is not a number becomes 0; no read is then made and the rates come out as
    // 0.
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    for (int count : {n, 10 * n}) {
        // The server serves one connection at a time: each client in turn.
        double facade = 0;
        if (link->connectToDevice()) {
            QByteArray data;
            // A read counts only if it also delivers all 10 registers, two bytes each: 20 bytes.
            facade = perSecond(count, [&] { return link->read(0, Registers, data) && data.size() == 2 * Registers; });
            link->disconnectFromDevice(true);
        }

        double bare = 0;
        {
            Modbus2TcpClient client;
            if (client.connectToDevice(server.address(), 2000)) {
                Modbus2Data data;
                bare = perSecond(count, [&] { return client.read(1, 0, Registers, data, 1000); });
                client.disconnectFromDevice();
            }
        }

        double libmodbus = 0;
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", server.port());
        if (ctx && modbus_connect(ctx) == 0) {
            uint16_t registers[Registers];
            libmodbus = perSecond(count, [&] { return modbus_read_registers(ctx, 0, Registers, registers) == Registers; });
            modbus_close(ctx);
        }
        // A context whose connect failed still has to be freed, though there is no connection to
        // close.
        if (ctx)
            modbus_free(ctx);

        std::printf("N = %d reads of %d registers\n", count, Registers);
        std::printf("  DeviceLink::read:   %8.0f reads/s\n", facade);
        std::printf("  Modbus2TcpClient:   %8.0f reads/s\n", bare);
        std::printf("  libmodbus client:   %8.0f reads/s\n", libmodbus);
        // A bare rate of 0 would be a division by zero, so the ratio is left out then.
        if (bare > 0)
            std::printf("  facade / bare client: %.2f (aim: 0.80 or better)\n", facade / bare);
        if (libmodbus > 0)
            std::printf("  facade / libmodbus:   %.2f\n", facade / libmodbus);
    }
    return 0;
}
