// The device map through a running controller's server A with outside
// masters: a libmodbus client (the tool's combined requests at 400, 401 and
// 402) and a pymodbus master sending the display simulation.
#include "zebtest.h"

#include "blockengine.h"
#include "blockvalues.h"
#include "controllerfixture.h"
#include "devicedatahandler.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "filestorage.h"
#include "modbuscrypt.h"
#include "peerrunner.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <modbus/modbus.h>

#include <cstring>

namespace {

// Passed to startValuesController; the tests reach its level parameter as instance 1, class 0,
// index 2.
constexpr int ValuesType = 920;

QString loopLog()
{
    QFile file(FileStorage::instance()->dataDir() + QLatin1String("/FirmwareLoop.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace

class TestDevicePeers : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    // Declared after the plugins and reset before them in cleanup, because the controller works on
    // the engine they provide.
    std::unique_ptr<RuntimeController> m_controller;

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        ErrorMessages::instance()->clear();
        m_controller = startValuesController(*m_plugins, ValuesType);
        QVERIFY(m_controller);
        // The value libmodbusClient expects back through command 6113.
        QCOMPARE(rntmSetFloat(1, 0, 2, 3.5f), 0);
        QFile::remove(FileStorage::instance()->dataDir() + QLatin1String("/FirmwareLoop.log"));
    }

    void cleanup()
    {
        m_controller.reset();
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void libmodbusClient()
    {
        // Held in a variable because modbus_new_tcp gets a pointer into it from the other thread.
        const QByteArray address = privateListenAddress().toLatin1();
        // 502 is the nominal port; boundPort translates it to the one that was really opened.
        const int port = m_controller->boundPort(502);
        QVERIFY(port > 0);
        // libmodbus reports failure as -1. Starting from that value makes a failed connection fail
        // the comparisons below, as nothing inside the thread can report it.
        int pidResult = -1;
        uint16_t pid[4] = {};
        int challengeResult = -1;
        uint16_t challenge[16] = {};
        int valueResult = -1;
        uint16_t value[2] = {};
        int describeResult = -1;
        uint16_t describe[8] = {};
        int textResult = -1;
        uint16_t text[4] = {};
        // Starts at 0 and not at -1, because -1 is the expected result here and must come from a
        // request that was really refused.
        int unservedResult = 0;
        // The libmodbus calls block until the answer arrives, while the controller belongs to the
        // test's own thread. Calling them there would keep the server from answering.
        inThread([&] {
            modbus_t *ctx = modbus_new_tcp(address.constData(), port);
            if (!ctx || modbus_connect(ctx) != 0)
                return;
            const uint16_t pidRequest[] = {6315, 0};
            pidResult = modbus_write_and_read_registers(ctx, 400, 2, pidRequest, 400, 4, pid);
            const uint16_t challengeRequest[] = {6300, 0};
            challengeResult = modbus_write_and_read_registers(ctx, 400, 2, challengeRequest, 400, 16, challenge);
            const uint16_t valueRequest[] = {6113, 3, 1, 0, 2};
            valueResult = modbus_write_and_read_registers(ctx, 401, 5, valueRequest, 401, 2, value);
            // 6400 at register 401 goes to the runtime data's command stream; the same number at
            // 403 is the screenshot command.
            const uint16_t describeRequest[] = {6400, 1, 1};
            describeResult = modbus_write_and_read_registers(ctx, 401, 3, describeRequest, 401, 8, describe);
            const uint16_t textRequest[] = {1, 1, 0};
            textResult = modbus_write_and_read_registers(ctx, 402, 3, textRequest, 402, 4, text);
            uint16_t unserved[1] = {};
            // Register 246 can be read and written singly, but the map declines it in a combined
            // request.
            unservedResult = modbus_write_and_read_registers(ctx, 246, 1, unserved, 246, 1, unserved);
            modbus_close(ctx);
            modbus_free(ctx);
        });
        QCOMPARE(pidResult, 4);
        // The process id comes as four words, highest first.
        const quint64 got = quint64(pid[0]) << 48 | quint64(pid[1]) << 32 | quint64(pid[2]) << 16 | pid[3];
        QCOMPARE(got, quint64(QCoreApplication::applicationPid()));
        QCOMPARE(challengeResult, 16);
        // The first word is the length of the text. The 15 words left of the 16 hold at most 30
        // bytes.
        QVERIFY(challenge[0] > 0 && challenge[0] <= 30);
        QCOMPARE(valueResult, 2);
        float level = 0;
        // The high word comes first: 4060 and 0000 join to 0x40600000, which is 3.5. memcpy moves
        // the bits without converting the number.
        const quint32 bits = quint32(value[0]) << 16 | value[1];
        std::memcpy(&level, &bits, sizeof level);
        QCOMPARE(level, 3.5f);
        QCOMPARE(describeResult, 8);
        // The answer to this command starts by repeating the command number.
        QCOMPARE(describe[0], quint16(6400));
        QCOMPARE(textResult, 4);
        QCOMPARE(unservedResult, -1);
    }

    void pymodbusDisplay()
    {
        DeviceDataHandler *handler = m_controller->deviceHandler();
        QSignalSpy keys(handler, &DeviceDataHandler::keySim);
        QSignalSpy touches(handler, &DeviceDataHandler::mouseSim);
        QProcess peer;
        // This form of runPeer leaves the process with the caller, so its output can be read
        // afterwards and shown if the peer fails.
        const bool ok = runPeer(peer, ZebTest::systemPython(),
                                {QStringLiteral(DISPLAY_PEER), privateListenAddress(),
                                 QString::number(m_controller->boundPort(502)),
                                 QString::number(ModbusCrypt::simulationGuard())});
        const QString out = QString::fromLatin1(peer.readAllStandardOutput() + peer.readAllStandardError());
        QVERIFY2(ok, qPrintable(out));
        // "ok" means acknowledged, not carried out. The frames with the wrong CRC, mask 16 and x
        // 320 get it too, and only the counts below show that they were dropped. The wrong length
        // is the one case that raises an exception.
        QCOMPARE(out.trimmed().split('\n'),
                 (QStringList{"key 5 ok", "touch 319 239 1 ok", "key wrong crc ok", "key mask 16 ok", "touch x 320 ok",
                              "key N 5 with 16 bytes exception 2"}));
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), 5);
        QCOMPARE(touches.count(), 1);
        QCOMPARE(touches.at(0), (QVariantList{true, 319, 239}));
        // The complete log, so a line written for a dropped frame would fail the test as well.
        QCOMPARE(loopLog(), QStringLiteral(">>> keySim 0101\n>>> mouseSim 1 319 239\n"));
    }
};

ZEB_TEST_CLASS(TestDevicePeers)
#include "tst_devicepeers.moc"
