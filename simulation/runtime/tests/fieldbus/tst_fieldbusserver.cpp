// The field server on its local socket: the fieldbus client's master speaks
// to it from another thread, the runtime answers in its own thread, once per
// request.
#include "../../servers/tests/peerrunner.h"

#include "fieldbussimruntime.h"
#include "fieldbussimulationdata.h"
#include "fieldbustestsupport.h"
#include "modbuslocalclient.h"
#include "modbuslocalserver.h"
#include "tableitemmodel.h"
#include "zebtest.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <atomic>

using namespace FieldbusTest;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

QByteArray u16(int value)
{
    return QByteArray(1, char((value >> 8) & 0xff)) + char(value & 0xff);
}

struct Row
{
    const char *name;
    int unit;
    QByteArray pdu;
    QByteArray response;
};

// A read, a write of words, a read/write as the field link sends them.
QByteArray readPdu(int address, int count) { return QByteArray(1, char(3)) + u16(address) + u16(count); }
QByteArray writePdu(int address, const QByteArray &data)
{
    return QByteArray(1, char(16)) + u16(address) + u16(data.size() / 2) + char(data.size()) + data;
}
QByteArray readWritePdu(int readAddress, int readCount, int writeAddress, const QByteArray &data)
{
    return QByteArray(1, char(23)) + u16(readAddress) + u16(readCount) + u16(writeAddress) + u16(data.size() / 2)
        + char(data.size()) + data;
}

} // namespace

class TestFieldbusServer : public QObject
{
    Q_OBJECT

private slots:
    void requestTable()
    {
        FieldbusSimRuntime runtime;
        runtime.start();
        ModbusLocalServer *server = runtime.server();
        QVERIFY(server);
        QVERIFY(server->fullServerName().endsWith(QLatin1Char('/') + runtime.serverName()));
        std::atomic<int> emitted{0};
        const auto count = [&emitted] { ++emitted; };
        connect(server, &ModbusServer::requestRead, server, count, Qt::DirectConnection);
        connect(server, &ModbusServer::requestWrite, server, count, Qt::DirectConnection);
        connect(server, &ModbusServer::requestReadWrite, server, count, Qt::DirectConnection);

        // Unit 1: a module with a digital input and a digital output,
        // downloaded through the socket as the fieldbus client does.
        const QByteArray description = describeOne(QStringLiteral(R"({"kind": 1, "name": "M", "items": [7, 8]})"));
        const QByteArray some = hex("00010002");
        const QList<Row> rows = {
            {"clear", 1, writePdu(0xB000, u16(0)), hex("10 b000 0001")},
            {"describe", 1, writePdu(0xA100, description), writePdu(0xA100, description).left(5)},
            {"complete", 1, writePdu(0xB000, u16(1)), hex("10 b000 0001")},
            {"read 0 x 0", 1, readPdu(0, 0), hex("03 00")},
            {"read 0xC000 x 3", 1, readPdu(0xC000, 3), hex("03 06 000000000000")},
            {"read 0xFFFF x 125", 9, readPdu(0xFFFF, 125), hex("03 fa") + QByteArray(250, '\0')},
            // More than a Modbus answer holds: its byte count would lie.
            {"read 0xFFFF x 126", 9, readPdu(0xFFFF, 126), hex("83 03")},
            {"read 0 x 0xFFFF", 1, readPdu(0, 0xFFFF), hex("83 03")},
            {"read 0xA100 x 1", 1, readPdu(0xA100, 1), hex("03 02 0000")},
            {"write 0xB100", 1, writePdu(0xB100, some), hex("10 b100 0002")},
            {"write 0xBE00", 1, writePdu(0xBE00, some), hex("10 be00 0002")},
            // Writes are not limited: a card's description takes more words
            // than a Modbus frame holds (141 for a six-channel card).
            {"write 0xB100 x 141", 1, writePdu(0xB100, QByteArray(282, '\x01')), hex("10 b100 008d")},
            {"write 0xA101", 1, writePdu(0xA101, some), hex("90 01")},
            {"write 0", 1, writePdu(0, some), hex("90 01")},
            {"write 0xC000", 1, writePdu(0xC000, some), hex("90 01")},
            {"write 0xE800", 1, writePdu(0xE800, some), hex("90 01")},
            {"write 0xB001", 1, writePdu(0xB001, u16(0)), hex("90 01")},
            {"read/write C001, E800", 1, readWritePdu(0xC001, 1, 0xE800, some), hex("97 01")},
            {"read/write C000, E801", 1, readWritePdu(0xC000, 1, 0xE801, some), hex("97 01")},
            {"read/write swapped", 1, readWritePdu(0xE800, 1, 0xC000, some), hex("97 01")},
            {"exchange, unit without node", 5, readWritePdu(0xC000, 4, 0xE800, some), hex("17 00")},
            // Unit 1's input (false) answered, its output cell set.
            {"exchange, unit 1", 1, readWritePdu(0xC000, 1, 0xE800, some), hex("17 02 0000")},
            {"FC 5 is refused by the server", 1, hex("05 0000 ff00"), hex("85 01")},
        };
        QSignalSpy changed(&runtime, &FieldbusSimRuntime::configChanged);
        QStringList got;
        QList<qint64> times;
        inThread([&] {
            ModbusLocalClient client;
            if (client.connectToServer(runtime.serverName(), 0, 5000) != 0)
                return;
            for (const Row &row : rows) {
                QElapsedTimer clock;
                clock.start();
                QByteArray response("none");
                client.request(row.unit, row.pdu, response, 5000);
                times << clock.elapsed();
                got << QString::fromLatin1(response.toHex(' '));
            }
        });
        QCOMPARE(got.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(got.at(i), QString::fromLatin1(rows.at(i).response.toHex(' ')));
            QVERIFY2(times.at(i) < 2000, rows.at(i).name);
        }
        // One signal per request, none for the refused function 5.
        QCOMPARE(emitted.load(), rows.size() - 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(runtime.simulationData()->nodeCount(), 1);
        QCOMPARE(runtime.simulationData()->moduleCount(1), 1);
        QCOMPARE(runtime.fieldbusTable()->data(1, 0, Qt::DisplayRole), QVariant(true));
    }

    // A second field server in the same process cannot take the live name.
    void nameInUse()
    {
        FieldbusSimRuntime first;
        first.start();
        FieldbusSimRuntime second;
        QSignalSpy log(&second, &FieldbusSimRuntime::appendLogFile);
        second.start();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(1).at(0).toString(), QStringLiteral("### FieldbusSimRuntime: cannot listen on ") + second.serverName());
    }
};

ZEB_TEST_CLASS(TestFieldbusServer)
#include "tst_fieldbusserver.moc"
