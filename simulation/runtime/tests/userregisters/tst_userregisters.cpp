/*
 * Builds a small block program in the real engine, serves its registers as a Modbus RTU slave and
 * reads them from outside with mbpoll over a pseudo-terminal pair. The engine announces its blocks
 * to the UserServer, which links them, sets up their registers and asks by signal for the port to
 * be opened. The port passes requests to the UserDataHandler, which is given that same server. The
 * order matters: the signals are connected before the registers are set up, and the values are
 * updated before the master polls.
 */
#include "enginefixture.h"
#include "peerrunner.h"

#include "blockengine.h"
#include "blockscomm.h"
#include "modbus2rtuserver.h"
#include "ptypair.h"
#include "registermaps.h"
#include "userdatahandler.h"
#include "userserver.h"

#include "zebtest.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Announcements as the runtime controller hands them on: the code, and for
// data blocks the word after it as key.
void announce(void *controller, void *instance, BlockRequest *r)
{
    // The code is a 16-bit number with the high byte first. Data shorter than two bytes gives code
    // 0, which the range check below drops.
    const auto *bytes = reinterpret_cast<const unsigned char *>(r->data);
    const int code = r->length >= 2 ? bytes[0] << 8 | bytes[1] : 0;
    // Only codes 6 and 7 carry a key, in bytes 2 and 3: 00 06 00 03 gives code 6 and key 3.
    // Without those bytes the key is 0.
    const int key = (code == 6 || code == 7) && r->length >= 4 ? bytes[2] << 8 | bytes[3] : 0;
    if ((code >= 5 && code <= 7) || (code >= 16 && code <= 18))
        static_cast<UserServer *>(controller)->registerBlock(instance, code, key);
}

// mbpoll's "[register]: \tvalue" lines.
QMap<int, int> polledValues(const QString &output)
{
    QMap<int, int> values;
    // MultilineOption lets ^ match at the start of each line, so headings and other text are
    // skipped. A line "[4000]:", a tab and "16384" gives the entry 4000 -> 16384.
    const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        values.insert(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return values;
}

} // namespace

class TestUserRegisters : public QObject
{
    Q_OBJECT

private slots:
    // The example serial slave: PORT_RTU at 4000, address 5, on the port of
    // PORT_SERIAL_X_C3, with an AREAD32 and a DREAD behind it.
    void serialSlaveWithMbpoll()
    {
        EnginePlugins plugins;
        QVERIFY(plugins.isValid());
        // The library has to be in the plugin folder before the engine is started with its name.
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksComm.so"), plugins.pluginPath(QStringLiteral("BlocksComm"))));
        QVERIFY(plugins.startEngine({QStringLiteral("BlocksComm")}));
        QCOMPARE(rntmSetCapacity(4), 0);
        // The order of adding gives the instance numbers used by the connections below: 184
        // becomes 0, 186 becomes 1, 191 becomes 2 and 193 becomes 3.
        for (int type : {184, 186, 191, 193})
            QCOMPARE(rntmAddInstance(type), 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        // 0-based instances: serial port, PORT_RTU, AREAD32, DREAD.
        QCOMPARE(rntmConnect(1, 0, 0, 1), 0); // PORT_RTU.port <- serial port's port
        QCOMPARE(rntmConnect(2, 0, 1, 0), 0); // AREAD32.slot <- PORT_RTU.slot
        QCOMPARE(rntmConnect(2, 1, 1, 0), 0); // x1 <- 2.0 (PORT_RTU's number)
        QCOMPARE(rntmConnect(2, 2, 0, 1), 0); // x2 <- 1.0 (the serial port's number)
        QCOMPARE(rntmConnect(3, 16, 2, 0), 0); // DREAD.slot <- AREAD32.slot
        // rntmInstance counts from 1 while rntmConnect counts from 0, so the serial port is 1 here
        // and 0 above.
        auto *serial = static_cast<SerialPortInstance *>(rntmInstance(1, 184));
        auto *rtu = static_cast<PortRtuInstance *>(rntmInstance(2, 186));
        QVERIFY(serial && rtu);
        serial->usage = 2; // slave
        // These codes come back in the opening text checked below: baud 3 as 9600, parity 2 as E
        // and stopbits 0 as one stop bit, together 9600:8E1.
        serial->baud = 3;
        serial->parity = 2;
        serial->databits = 8;
        serial->stopbits = 0;
        rtu->ident = 5;
        rtu->reg = 4000;
        rntmInitAll();

        PtyPair pty;
        QVERIFY(pty.start());
        // Port 3 is mapped to the a end of the pair; mbpoll later opens the b end.
        UserServer::setProgramArguments({QStringLiteral("/PORT3=") + pty.a()});
        UserServer users;
        users.setRequestLookup(&rntmRequestFunction);
        UserDataHandler handler;
        handler.setUserServer(&users);
        handler.setRegisterReader(&rntmReadRegisters);
        Modbus2RtuServer port;
        port.addHandler(&handler);
        QStringList opened;
        connect(&users, &UserServer::closeRtuPort, &port, [&](int n) {
            if (n == 0)
                port.close();
        });
        connect(&users, &UserServer::openRtuPort, &port, [&](int n, const QString &text, int address) {
            // Each request is noted before the port number is checked, so the comparison below
            // also catches a second or a wrong one.
            opened << QStringLiteral("%1 %2 %3").arg(n).arg(text).arg(address);
            if (n == 0 && port.open(text))
                port.setAddress(address);
        });

        users.clear();
        rntmRegisterAll(&users, &announce);
        QCOMPARE(users.blockCount(), 4);
        users.linkBlocks();
        users.setupRegisters();
        QCOMPARE(opened, QStringList{QStringLiteral("0 ") + pty.a() + QStringLiteral(":9600:8E1 5")});
        QVERIFY(port.isOpen());
        QCOMPARE(users.slaveRegisterCount(0), 17);
        // Nothing refreshes the values later in this test, so the master reads what these two
        // calls leave in the registers.
        users.updateBlocks();
        users.updateRegisters();

        QProcess peer;
        // With -0 mbpoll sends the register number as given, 4000 and not 3999; with -1 it polls
        // once and ends instead of repeating.
        const QStringList common{QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"), QStringLiteral("9600"),
                                 QStringLiteral("-P"), QStringLiteral("even"), QStringLiteral("-a"), QStringLiteral("5"),
                                 QStringLiteral("-0"), QStringLiteral("-1")};
        QVERIFY2(runPeer(peer, QStringLiteral("mbpoll"),
                         common + QStringList{QStringLiteral("-r"), QStringLiteral("4000"), QStringLiteral("-c"), QStringLiteral("17"), pty.b()}),
                 peer.readAllStandardError().constData());
        const QMap<int, int> values = polledValues(QString::fromLatin1(peer.readAllStandardOutput()));
        QCOMPARE(values.size(), 17);
        // A float takes two registers, high word first: 2.0f is 0x40000000, so 4000 holds 0x4000,
        // and the next value starts at 4002.
        QCOMPARE(values.value(4000), 0x4000); // 2.0f
        QCOMPARE(values.value(4002), 0x3F80); // 1.0f
        QByteArray image;
        QCOMPARE(users.readRegisters(4000, 17, image), 0);
        // Register r lies in bytes 2r and 2r+1 of the image, high byte first.
        for (int r = 0; r < 17; ++r)
            QCOMPARE(values.value(4000 + r), (quint8(image[2 * r]) << 8) | quint8(image[2 * r + 1]));

        // Ten registers at 4010: seven of the image, three zeros past it.
        QVERIFY(runPeer(peer, QStringLiteral("mbpoll"),
                        common + QStringList{QStringLiteral("-r"), QStringLiteral("4010"), QStringLiteral("-c"), QStringLiteral("10"), pty.b()}));
        const QMap<int, int> tail = polledValues(QString::fromLatin1(peer.readAllStandardOutput()));
        QCOMPARE(tail.size(), 10);
        // The image ends at 4016. The default of -1 keeps a missing line from passing as a zero.
        for (int r = 4017; r < 4020; ++r)
            QCOMPARE(tail.value(r, -1), 0);

        // The read blocks are read-only for masters.
        QVERIFY(!runPeer(peer, QStringLiteral("mbpoll"),
                         common + QStringList{QStringLiteral("-r"), QStringLiteral("4000"), pty.b(), QStringLiteral("7")}));
        // The message may come on either output stream, so both are searched.
        QVERIFY(QString::fromLatin1(peer.readAllStandardError() + peer.readAllStandardOutput()).contains(QStringLiteral("Illegal data address")));

        // The program changes: clear closes the port.
        users.clear();
        QVERIFY(!port.isOpen());
    }
};

ZEB_TEST_CLASS(TestUserRegisters)

#include "tst_userregisters.moc"
