#include "userblockfixture.h"

#include "modbus2data.h"
#include "modbus2server.h"
#include "userdatahandler.h"
#include "userserver.h"

#include "zebtest.h"

#include <QSignalSpy>

namespace {

// Drops the spaces so that test data can be grouped into registers: hex("0001 FFFF") gives the
// four bytes of two registers, high byte first.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Consecutive byte values make a misplaced copy visible, because each byte shows its own offset:
// with first = 1, the byte at offset 20 is 21.
QByteArray counting(int count, int first)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(first + i));
    return bytes;
}

} // namespace

class TestUserServer : public QObject
{
    Q_OBJECT

    FixtureProgram m_program;
    std::unique_ptr<UserServer> m_server;
    // These four point into m_program's deque, which init clears, so a test may use them only
    // after its own buildExample call.
    FixtureBlock *m_slave = nullptr;
    FixtureBlock *m_first = nullptr;
    FixtureBlock *m_second = nullptr;
    FixtureBlock *m_port = nullptr;

    // The serial slave of the example: start 4000, port 0, address 5, with
    // a data block of type 32128 (code firstCode) and one of 32130
    // (secondCode), and the port-setting block of port 0.
    void buildExample(int firstCode = 6, int secondCode = 6)
    {
        // Each entry becomes one big-endian word, so the slave's configuration is the six bytes 0F
        // A0 00 00 00 05.
        m_slave = &m_program.add(186, 1);
        m_slave->configure = words({4000, 0, 5});
        // Code 7 picks the writable variant and 6 the read-only one. Either way this block covers
        // the 16 registers 4000 to 4015 and the second block the single register 4016.
        m_first = &m_program.add(firstCode == 7 ? 195 : 191, 2, firstCode == 7 ? 32132 : 32128);
        m_second = &m_program.add(secondCode == 7 ? 197 : 193, 3, secondCode == 7 ? 32134 : 32130);
        m_port = &m_program.add(184, 4);
        m_port->configure = words({3, 2, 8, 0});
        // The last argument is the key that forms the chain: the first data block carries the
        // slave's number 1, the second carries the first block's number 2. The slave and the port
        // block pass 0.
        m_server->registerBlock(m_slave, 18, 0);
        m_server->registerBlock(m_first, firstCode, 1);
        m_server->registerBlock(m_second, secondCode, 2);
        m_server->registerBlock(m_port, 16, 0);
    }

    // Call this after registering the blocks and filling in their configure answers, since setup
    // already requests those and opens the port. It is not a slot, so Qt Test does not run it as a
    // test.
    void setUp()
    {
        m_server->linkBlocks();
        m_server->setupRegisters();
    }

    // Lists the closes before the opens whatever order they were emitted in. A test that must
    // prove the order records both signals into one list instead, as example does.
    static QStringList portSignals(QSignalSpy &closes, QSignalSpy &opens)
    {
        QStringList lines;
        for (const QList<QVariant> &c : closes)
            lines << QStringLiteral("close %1").arg(c.at(0).toInt());
        for (const QList<QVariant> &o : opens)
            lines << QStringLiteral("open %1 %2 %3").arg(o.at(0).toInt()).arg(o.at(1).toString()).arg(o.at(2).toInt());
        return lines;
    }

private slots:
    // Qt Test runs this before every test function and every data row, so each row starts with an
    // empty program and a new server.
    void init()
    {
        m_program.clear();
        m_server = std::make_unique<UserServer>();
        // Leads the server to the fixture's request function; for a block with hasFunction false
        // the lookup returns null.
        m_server->setRequestLookup(&fixtureLookup);
        // The arguments are static and outlive the server object, so a /port3= set by one test
        // would otherwise change the port name in the next.
        UserServer::setProgramArguments({});
    }

    void example()
    {
        buildExample();
        // Connected before setUp, because the port is opened during setup and the signals would be
        // missed later.
        QStringList order;
        connect(m_server.get(), &UserServer::closeRtuPort, this, [&](int port) { order << QStringLiteral("close %1").arg(port); });
        connect(m_server.get(), &UserServer::openRtuPort, this, [&](int port, const QString &text, int address) {
            order << QStringLiteral("open %1 %2 %3").arg(port).arg(text).arg(address);
        });
        setUp();
        QCOMPARE(m_server->slaveCount(), 1);
        QCOMPARE(m_server->slaveStart(0), 4000);
        QCOMPARE(m_server->slaveRegisterCount(0), 17);
        // 16 + 1 registers of two bytes each make 34 bytes, all zero while the blocks' configure
        // answers are empty.
        QCOMPARE(m_server->slaveImage(0), QByteArray(34, 0));
        // The settings words 3, 2, 8, 0 turn into 9600, E, 8 and 1; the final 5 is the address
        // from the slave's third word. A close comes first even though nothing was open.
        QCOMPARE(order, (QStringList{"close 0", "open 0 COM2:9600:8E1 5"}));
        QVERIFY(m_server->isPortOpen(0));
        QVERIFY(!m_server->isPortOpen(1));
        // Each block described once, configured in the pass and again in its chain.
        QCOMPARE(m_first->requests[BlockRequestDescribe], 1);
        QCOMPARE(m_first->requests[BlockRequestConfigure], 2);
    }

    // Port 0 takes its name from /port3= and port 1 from /port4=, with COM2 and COM4 as defaults;
    // other port numbers give an empty name.
    void portNames_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QStringList{} << 0 << "COM2";
        QTest::newRow("any letter case") << QStringList{"prog", "/PORT3=/dev/pts/7"} << 0 << "/dev/pts/7";
        // The value ends at the next equals sign, so a device path containing one would be cut
        // there.
        QTest::newRow("further =") << QStringList{"/port3=a=b"} << 0 << "a";
        QTest::newRow("empty value") << QStringList{"/port3="} << 0 << "COM2";
        QTest::newRow("no slash") << QStringList{"port3=x"} << 0 << "COM2";
        QTest::newRow("dash") << QStringList{"-port3=x"} << 0 << "COM2";
        QTest::newRow("other option") << QStringList{"/port4=x"} << 0 << "COM2";
        QTest::newRow("port 1") << QStringList{"/port3=x", "/Port4=/dev/ttyUSB0"} << 1 << "/dev/ttyUSB0";
        QTest::newRow("port 1 default") << QStringList{"/port3=x"} << 1 << "COM4";
        QTest::newRow("port 2") << QStringList{"/port3=x"} << 2 << "";
        QTest::newRow("port -1") << QStringList{} << -1 << "";
    }

    void portNames()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, port);
        QFETCH(QString, name);
        UserServer::setProgramArguments(arguments);
        QCOMPARE(UserServer::portName(port), name);
    }

    void settingsText_data()
    {
        // The order is baud rate index, parity index, data bits as a plain number, stop bit index.
        QTest::addColumn<QList<int>>("settings");
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults") << QList<int>{3, 2, 8, 0} << "COM2:9600:8E1";
        QTest::newRow("lowest") << QList<int>{0, 0, 7, 1} << "COM2:1200:7N5";
        QTest::newRow("highest") << QList<int>{7, 1, 8, 2} << "COM2:115200:8O2";
        // An index outside its list adds neither text nor colon, so only the name COM2 and the
        // data bits 8 are left, run together as COM28.
        QTest::newRow("outside the lists") << QList<int>{8, 3, 8, 3} << "COM28";
        QTest::newRow("negative") << QList<int>{-1, -1, 8, -1} << "COM28";
    }

    void settingsText()
    {
        QFETCH(QList<int>, settings);
        QFETCH(QString, text);
        QCOMPARE(UserServer::settingsText(QStringLiteral("COM2"), settings[0], settings[1], settings[2], settings[3]), text);
    }

    // Registers past the slave's range read 0; outside every range: 2.
    void readRegisters()
    {
        buildExample();
        // These are the kind 5 answers; they reach the image only through updateRegisters, not
        // through setup.
        m_first->data = counting(32, 1);
        m_second->data = hex("ABCD");
        setUp();
        m_server->updateRegisters();
        const QByteArray image = counting(32, 1) + hex("ABCD");
        QCOMPARE(m_server->slaveImage(0), image);
        QByteArray out;
        // Register 4010 lies at byte 20 of the 34, so 14 bytes are left for the 20 requested and
        // the last 6 are filled with zeros.
        QCOMPARE(m_server->readRegisters(4010, 10, out), 0);
        QCOMPARE(out, image.mid(20) + QByteArray(6, 0));
        // The same out is reused on purpose: the comparison holds only if a read replaces the
        // earlier content instead of appending to it.
        QCOMPARE(m_server->readRegisters(4000, 17, out), 0);
        QCOMPARE(out, image);
        QCOMPARE(m_server->readRegisters(4016, 1, out), 0);
        QCOMPARE(out, hex("ABCD"));
        // The start address decides: 3999 fails although 4000 is in range, and 4017 is the first
        // register past the 17.
        QCOMPARE(m_server->readRegisters(3999, 2, out), 2);
        QCOMPARE(m_server->readRegisters(4017, 1, out), 2);
    }

    void writeRegisters_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::newRow("1 at 4015") << 4015 << hex("1234") << 0;
        // The first register is writable but 4016 is not, so the write is refused as a whole.
        QTest::newRow("2 at 4015") << 4015 << hex("1234 5678") << 2;
        QTest::newRow("1 at 4016, read-only") << 4016 << hex("1234") << 2;
        QTest::newRow("16 at 4000") << 4000 << counting(32, 1) << 0;
        QTest::newRow("below the range") << 3999 << hex("1234") << 2;
        QTest::newRow("nothing") << 4003 << QByteArray() << 0;
    }

    void writeRegisters()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        buildExample(7, 6);
        setUp();
        QCOMPARE(m_server->writeRegisters(address, data), result);
        // After a refused write the image must still be all zeros, which catches a partly applied
        // one. An accepted write at 4015 lands at byte 2 * 15 = 30.
        QByteArray expected(34, 0);
        if (result == 0)
            expected.replace(2 * (address - 4000), data.size(), data);
        QCOMPARE(m_server->slaveImage(0), expected);
        QCOMPARE(m_server->isWritable(0, 4000, 16), true);
        QCOMPARE(m_server->isWritable(0, 4000, 17), false);
        // A count of 0 is writable even at the read-only register, as it touches nothing.
        QCOMPARE(m_server->isWritable(0, 4016, 0), true);
    }

    // Initial values at setup; the image to the blocks and their answers
    // back, each within its share.
    void blockExchange()
    {
        buildExample(7, 7);
        m_first->configure = counting(40, 1); // 8 bytes too many
        // The second block's share is one register, so only 0001 may arrive and FFFF must be
        // dropped.
        m_second->configure = hex("0001 FFFF");
        setUp();
        QCOMPARE(m_server->slaveImage(0), counting(32, 1) + hex("0001"));
        QVERIFY(m_server->writeRegisters(4001, hex("AAAA")) == 0);
        // Two bytes for a share of 32: only the first register may change, the other 15 keep their
        // values.
        m_first->status = hex("EEEE");
        m_second->status = hex("0000");
        m_server->updateBlocks();
        QByteArray sent = counting(32, 1);
        sent.replace(2, 2, hex("AAAA"));
        // The block must see the image as it was before its own answer: bytes 0 and 1 are still 01
        // 02 here, while the image ends up with EEEE.
        QCOMPARE(m_first->received.left(32), sent);
        // Beyond its 32 bytes the block must find zeros, not the registers of the block that
        // follows it.
        QCOMPARE(m_first->received.mid(32), QByteArray(32, 0));
        QCOMPARE(m_second->received.left(4), hex("0001 0000"));
        QByteArray image = sent;
        image.replace(0, 2, hex("EEEE"));
        QCOMPARE(m_server->slaveImage(0), image + hex("0000"));
    }

    // Answers are read within their length word, clamped to 0..1024.
    void answerLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("own size") << -1 << counting(32, 1);
        // An odd length is not rounded to whole registers: three bytes are copied and the other 29
        // read 0.
        QTest::newRow("shorter") << 3 << counting(3, 1) + QByteArray(29, 0);
        QTest::newRow("zero") << 0 << QByteArray(32, 0);
        QTest::newRow("negative") << -8 << QByteArray(32, 0);
        // Clamping gives 1024, still more than the block's share, so the copy must also stop at 32
        // of the 48 bytes supplied.
        QTest::newRow("huge") << 0x7fffffff << counting(32, 1);
    }

    void answerLengths()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, image);
        buildExample();
        m_first->data = counting(48, 1);
        // Set before setUp, so the oversized length also applies to the describe and configure
        // answers, and the block must still be linked with its one register.
        m_second->lengthOverride = 0x10000;
        setUp();
        // Set only after setUp, so that the length under test affects the data answer and not the
        // linking.
        m_first->lengthOverride = length;
        m_server->updateRegisters();
        QCOMPARE(m_server->slaveImage(0), image + QByteArray(2, 0));
    }

    // Two slaves that name the same port, here 1, block each other: the port stays closed, and
    // clear has nothing to close either.
    void conflict()
    {
        QSignalSpy closes(m_server.get(), &UserServer::closeRtuPort);
        QSignalSpy opens(m_server.get(), &UserServer::openRtuPort);
        FixtureBlock &a = m_program.add(186, 1);
        a.configure = words({4000, 1, 5});
        FixtureBlock &b = m_program.add(186, 2);
        b.configure = words({5000, 1, 6});
        FixtureBlock &port = m_program.add(185, 3);
        port.configure = words({3, 2, 8, 0});
        m_server->registerBlock(&a, 18, 0);
        m_server->registerBlock(&b, 18, 0);
        m_server->registerBlock(&port, 17, 0);
        setUp();
        QVERIFY(m_server->hasPortConflict(1));
        QVERIFY(!m_server->isPortOpen(1));
        QCOMPARE(portSignals(closes, opens), QStringList());
        m_server->updateRegisters();
        m_server->clear();
        QCOMPARE(portSignals(closes, opens), QStringList());
    }

    void chains_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("registers");
        QTest::newRow("unlinked data block") << "unlinked" << 16;
        // Each block is counted once, 16 + 8 registers, and the walk must end there.
        QTest::newRow("key cycle") << "cycle" << 24;
        QTest::newRow("later key wins") << "later" << 1;
        QTest::newRow("no request function") << "nofunction" << 0;
        QTest::newRow("unknown data type") << "unknowntype" << 0;
        QTest::newRow("network slave") << "eth" << 17;
        // Code 5 makes a slave only together with a fitting type: 181 is accepted, 190 is not.
        QTest::newRow("code 5 of another type") << "code5other" << 0;
    }

    void chains()
    {
        QFETCH(QString, shape);
        QFETCH(int, registers);
        int slaveType = 186, slaveCode = 18;
        if (shape == QLatin1String("eth"))
            slaveType = 181, slaveCode = 5;
        if (shape == QLatin1String("code5other"))
            slaveType = 190, slaveCode = 5;
        FixtureBlock &slave = m_program.add(slaveType, 1);
        slave.configure = words({4000, 0, 1});
        m_server->registerBlock(&slave, slaveCode, 0);
        if (shape == QLatin1String("unlinked")) {
            m_server->registerBlock(&m_program.add(191, 2, 32128), 6, 1);
            // Key 99 matches no block number, so this block stays outside the chain and adds no
            // registers.
            m_server->registerBlock(&m_program.add(191, 3, 32128), 6, 99);
        } else if (shape == QLatin1String("cycle")) {
            // A follows the slave, B follows A; B carries the slave's number
            // (a damaged program), so A would come again.
            m_server->registerBlock(&m_program.add(191, 5, 32128), 6, 1);
            m_server->registerBlock(&m_program.add(192, 1, 32129), 6, 5);
        } else if (shape == QLatin1String("later")) {
            m_server->registerBlock(&m_program.add(191, 2, 32128), 6, 1);
            m_server->registerBlock(&m_program.add(193, 3, 32130), 6, 1);
        } else if (shape == QLatin1String("nofunction")) {
            FixtureBlock &b = m_program.add(191, 2, 32128);
            b.hasFunction = false;
            m_server->registerBlock(&b, 6, 1);
        } else if (shape == QLatin1String("unknowntype")) {
            m_server->registerBlock(&m_program.add(191, 2, 32131), 6, 1);
        } else {
            m_server->registerBlock(&m_program.add(191, 2, 32128), 6, 1);
            m_server->registerBlock(&m_program.add(193, 3, 32130), 6, 2);
        }
        setUp();
        // Without a slave there is no index 0 to ask about, so the test ends here.
        if (shape == QLatin1String("code5other")) {
            QCOMPARE(m_server->slaveCount(), 0);
            return;
        }
        QCOMPARE(m_server->slaveCount(), 1);
        QCOMPARE(m_server->slaveRegisterCount(0), registers);
        QByteArray out;
        // A slave with an empty chain covers no registers, so even its start address is outside
        // every range.
        QCOMPARE(m_server->readRegisters(4000, 1, out), registers ? 0 : 2);
    }

    // A kind-5 answer whose first word has the low byte 1 reopens the port
    // with the blocks' present settings.
    void settingsChange_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("port block 1") << "port" << hex("0001") << true;
        QTest::newRow("port block 0x0101") << "port" << hex("0101") << true;
        QTest::newRow("port block 0x0100") << "port" << hex("0100") << false;
        QTest::newRow("port block 2") << "port" << hex("0002") << false;
        QTest::newRow("slave 1") << "slave" << hex("0001") << true;
        QTest::newRow("one byte") << "port" << hex("00") << false;
    }

    void settingsChange()
    {
        QFETCH(QString, who);
        QFETCH(QByteArray, answer);
        QFETCH(bool, reopened);
        UserServer::setProgramArguments({QStringLiteral("/port3=/dev/pts/9")});
        buildExample();
        setUp();
        // The spies are created after setup, so the first opening is not counted.
        QSignalSpy closes(m_server.get(), &UserServer::closeRtuPort);
        QSignalSpy opens(m_server.get(), &UserServer::openRtuPort);
        // Changed after setup: the expected text 38400:7N2 with address 9 appears only if the
        // server asks both blocks again before it reopens the port.
        m_port->configure = words({5, 0, 7, 2});
        m_slave->configure = words({4000, 0, 9});
        (who == QLatin1String("port") ? m_port : m_slave)->data = answer;
        m_server->updateRegisters();
        const QStringList expected = reopened ? QStringList{"close 0", "open 0 /dev/pts/9:38400:7N2 9"} : QStringList{};
        QCOMPARE(portSignals(closes, opens), expected);
        m_server->clear();
        // One close comes from the reopening, if there was one, and one from clear.
        QCOMPARE(closes.size(), reopened ? 2 : 1);
        QCOMPARE(closes.last().at(0).toInt(), 0);
        QCOMPARE(m_server->blockCount(), 0);
        // A second clear finds no open port and must not signal again.
        m_server->clear();
        QCOMPARE(closes.size(), reopened ? 2 : 1);
    }

    // Blocks without a request function keep the port defaults; a slave's
    // port word chooses the port that opens.
    void portDefaults()
    {
        QStringList order;
        connect(m_server.get(), &UserServer::openRtuPort, this, [&](int port, const QString &text, int address) {
            order << QStringLiteral("open %1 %2 %3").arg(port).arg(text).arg(address);
        });
        FixtureBlock &slave = m_program.add(186, 1);
        slave.configure = words({4000, 0, 3});
        FixtureBlock &port = m_program.add(184, 2);
        port.hasFunction = false;
        m_server->registerBlock(&slave, 18, 0);
        m_server->registerBlock(&port, 16, 0);
        setUp();
        QCOMPARE(order, QStringList{"open 0 COM2:9600:8E1 3"});
        // A later port-setting block of the same port replaces the earlier.
        order.clear();
        // This empties the server but not m_program, so the slave block can be registered again.
        m_server->clear();
        FixtureBlock &first = m_program.add(184, 3);
        first.configure = words({0, 0, 8, 0});
        FixtureBlock &second = m_program.add(184, 4);
        second.configure = words({7, 0, 8, 0});
        m_server->registerBlock(&slave, 18, 0);
        m_server->registerBlock(&first, 16, 0);
        m_server->registerBlock(&second, 16, 0);
        setUp();
        // Baud index 7 of the second block gives 115200; the first block's index 0 would have
        // given 1200.
        QCOMPARE(order, QStringList{"open 0 COM2:115200:8N1 3"});
    }

    // The handler: block values through the register reader, the images
    // from 4000, everything else declined.
    void dataHandler()
    {
        buildExample(7, 6);
        m_first->data = counting(32, 1);
        setUp();
        m_server->updateRegisters();
        UserDataHandler handler;
        Modbus2Server core;
        core.addHandler(&handler);
        const auto request = [&core](const QByteArray &pdu) {
            Modbus2Data r(pdu);
            Modbus2Data answer;
            core.processRequest(r, answer);
            return QByteArray(answer);
        };
        // 0x0FA0 is 4000. In the answer 83 is function 03 with the error bit set, followed by
        // exception code 2.
        QCOMPARE(request(hex("03 0FA0 0001")), hex("83 02")); // no user server yet
        handler.setUserServer(m_server.get());
        // 0x0FAA is 4010, byte 20 of the image, where counting has reached 21.
        QCOMPARE(request(hex("03 0FAA 0002")), hex("03 04") + counting(4, 21));
        QCOMPARE(request(hex("03 03FF 0001")), hex("83 02"));
        QCOMPARE(request(hex("03 0400 0001")), hex("83 02")); // no register reader
        // Without a capture the lambda converts to the plain function pointer the handler takes.
        // It answers each register with the low byte of its address, so 1024 and 1025 read 0 and
        // 1.
        handler.setRegisterReader([](int first, int count, unsigned char *buffer) {
            for (int i = 0; i < count; ++i) {
                buffer[2 * i] = 0;
                buffer[2 * i + 1] = static_cast<unsigned char>(first + i);
            }
            // Simulates a failing reader for the request at 0x0406 = 1030.
            return first == 1030 ? 1 : 0;
        });
        QCOMPARE(request(hex("03 0400 0002")), hex("03 04 0000 0001"));
        QCOMPARE(request(hex("04 0406 0001")), hex("84 02"));
        QCOMPARE(request(hex("06 0F9F 1234")), hex("86 02"));
        QCOMPARE(request(hex("06 0FA0 1234")), hex("06 0FA0 1234"));
        QCOMPARE(request(hex("06 0FB0 1234")), hex("86 02")); // read-only block
        QCOMPARE(request(hex("10 0FA1 0002 04 5555 6666")), hex("10 0FA1 0002"));
        // Reads 4000 to 4002 and writes 4003 in one request; the three values come from the two
        // writes before it.
        QCOMPARE(request(hex("17 0FA0 0003 0FA3 0001 02 7777")), hex("17 06 1234 5555 6666"));
        QCOMPARE(request(hex("17 0FA0 0001 0FB0 0001 02 7777")), hex("97 02"));
        // The read address 3999 is refused before anything is written; otherwise register 4000
        // would hold 7777 instead of 1234 in the final check.
        QCOMPARE(request(hex("17 0F9F 0001 0FA0 0001 02 7777")), hex("97 02"));
        QCOMPARE(m_server->slaveImage(0).left(8), hex("1234 5555 6666 7777"));
    }
};

ZEB_TEST_CLASS(TestUserServer)

#include "tst_userserver.moc"
