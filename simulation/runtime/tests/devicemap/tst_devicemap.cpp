// The device's register map behind the server core: every range of the read
// and write tables, the device and display commands, the combined requests,
// and the engine lock that the engine calls share with the cycle.
#include "zebtest.h"

#include "blockengine.h"
#include "blockvalues.h"
#include "controllerfixture.h"
#include "devicedatahandler.h"
#include "enginefixture.h"
#include "filestorage.h"
#include "modbus2data.h"
#include "modbus2server.h"
#include "modbuscrypt.h"
#include "prog3data.h"
#include "registermaps.h"
#include "runtimetestfolders.h"
#include "security.h"
#include "runtimedata.h"
#include "systemareawords.h"
#include "userserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <thread>

#include <zlib.h>

namespace {

// Handed to layOutEngine by init; the rntm calls below then address that block as instance 1.
constexpr int ValuesType = 920;
// The float parameter "level" of the values fixture.
constexpr int LevelClass = 0;
// The literal 6113 request in combined() ends in the words 0001 0000 0002, meaning instance 1,
// this class and this index. A change here has to be made in that hex text as well.
constexpr int LevelIndex = 2;

// Spaces only group the digits for the reader: "03 00f6 0001" becomes the five bytes 03 00 f6 00
// 01.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Most significant byte first, as Modbus orders its words: the shifts run 24, 16, 8, 0, so
// 0x01020304 gives 01 02 03 04.
QByteArray be32(quint32 value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char(value >> (24 - 8 * i));
    return out;
}

QByteArray be16(quint16 value)
{
    // The first operand has to be a QByteArray, because adding two chars would be integer
    // arithmetic. 0x18a2 becomes the bytes 18 a2.
    return QByteArray(1, char(value >> 8)) + char(value & 0xff);
}

quint32 zlibCrc(const QByteArray &bytes)
{
    // The inner crc32 call with Z_NULL yields zlib's start value. Frames get their checksum from
    // zlib and not from DeviceDataHandler::frameCrc, so the handler is measured against a separate
    // implementation.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// A key (6401) or touch (6402) frame: words, the guard, then the CRC of all
// before it, unless a damaged one is asked for.
QByteArray displayFrame(quint16 command, const QList<quint16> &values, quint32 guard, bool goodCrc = true)
{
    // The second word counts the values plus four words for the guard and the CRC: 5 for a key
    // frame with one value, 7 for a touch frame with three.
    QByteArray data = be16(command) + be16(quint16(values.size() * 1 + 4));
    for (quint16 v : values)
        data += be16(v);
    data += be32(guard);
    // The CRC covers the command, the count, the values and the guard. A damaged one differs in a
    // single bit, so everything else in the frame still holds and only the CRC check can reject
    // it.
    data += be32(goodCrc ? zlibCrc(data) : zlibCrc(data) ^ 1u);
    return data;
}

// The FC 16 request that writes data at address.
QByteArray writeRequest(int address, const QByteArray &data)
{
    // Function code, address, word count, byte count, data. The data must have an even length and
    // fit the one-byte count; a 14-byte key frame at 403 starts 10 0193 0007 0e. The first five
    // bytes are also what a successful write answers, which is why the tests compare with left(5).
    return QByteArray(1, char(0x10)) + be16(quint16(address)) + be16(quint16(data.size() / 2))
        + char(data.size()) + data;
}

QString loopLog()
{
    // A file that can't be opened reads as an empty string, so a test that expects no log line
    // passes whether or not the file was ever created.
    QFile file(FileStorage::instance()->dataDir() + QLatin1String("/FirmwareLoop.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString securityPeer(const QStringList &arguments)
{
    // The first argument selects the peer's job: "proof" takes a challenge, "text" takes a
    // challenge and a plain text. The returned string goes into a request unchanged through
    // addText.
    return runPeer(ZebTest::systemPython(), QStringList{QStringLiteral(SECURITY_PEER), QStringLiteral(CRYPT_PEER_DIR),
                                         QString::number(ModbusCrypt::builtInKey())} + arguments);
}

} // namespace

// The display window's side of connectHmi.
class HmiWindowStub : public QObject
{
    Q_OBJECT
public:
    // One list for all three slots, so that a test can check the order of the calls and not only
    // their number.
    QStringList calls;
public slots:
    void slotScreenshot() { calls << QStringLiteral("screenshot"); }
    void slotMouseSim(bool down, int x, int y) { calls << QStringLiteral("mouse %1 %2 %3").arg(int(down)).arg(x).arg(y); }
    void slotKeySim(int mask) { calls << QStringLiteral("key %1").arg(mask); }
};

// Requests enter as bare PDUs, function code first, with no socket or serial port between the test
// and the server. Each test function and each data row gets a new engine, handler and server from
// init, so a write in one row can't colour the next.
class TestDeviceDataHandler : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    // The handler is given plain pointers to this object, the user server and the program data, so
    // all three have to outlive it.
    std::unique_ptr<RuntimeData> m_data;
    std::unique_ptr<UserServer> m_users;
    std::unique_ptr<Prog3Data> m_programs;
    std::unique_ptr<DeviceDataHandler> m_handler;
    std::unique_ptr<Modbus2Server> m_server;

    // Runs in the calling thread and returns when the answer is complete. Signals that the handler
    // emits directly have therefore already reached the spies when this returns.
    QByteArray exchange(const QByteArray &request)
    {
        Modbus2Data in(request);
        Modbus2Data out;
        m_server->processRequest(in, out);
        return out;
    }

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(configure(*m_plugins, QByteArray()));
        QVERIFY(m_plugins->startEngine({"EngineValues", "EngineTypes"}));
        QVERIFY(layOutEngine(1, ValuesType));
        rntmSetLibraryAddresses();
        QCOMPARE(rntmCreateMap(0, 2), 0);
        // Maps register 1024 to the level parameter. The float fills 1024 and 1025, which is why
        // the table below expects 1026 to be declined.
        QCOMPARE(rntmSetMapEntry(0, 0, 1024, 1, LevelClass, 2, LevelIndex), 0);
        // 3.5 is 0x40600000 as a float, so a read of 1024 and 1025 gives the words 4060 0000.
        QCOMPARE(rntmSetFloat(1, LevelClass, LevelIndex, 3.5f), 0);
        m_data = std::make_unique<RuntimeData>();
        m_users = std::make_unique<UserServer>();
        m_programs = std::make_unique<Prog3Data>();
        m_handler = std::make_unique<DeviceDataHandler>();
        m_handler->setRuntimeData(m_data.get());
        m_handler->setUserServer(m_users.get());
        m_handler->setProg3Data(m_programs.get());
        m_server = std::make_unique<Modbus2Server>();
        m_server->addHandler(m_handler.get());
        // 134 is 0x0086, the word the tests expect at register 246.
        m_data->setState(134);
        // The registers don't follow the order of the area's addresses: 248 shows 376, 249 shows
        // 378, 250 shows 388 and 251 shows 382. Four different values make a swapped pair visible,
        // and a read from 248 on gives 0102 0304 0506 0708.
        SystemAreaWords::write(376, 0x0102);
        SystemAreaWords::write(378, 0x0304);
        SystemAreaWords::write(382, 0x0708);
        SystemAreaWords::write(388, 0x0506);
        // The log tests compare the whole file, so lines left by an earlier row must be gone.
        QFile::remove(FileStorage::instance()->dataDir() + QLatin1String("/FirmwareLoop.log"));
    }

    // Users go before what they use: the server before its handler, the handler before the objects
    // it points to, and the engine plugins last.
    void cleanup()
    {
        m_server.reset();
        m_handler.reset();
        m_programs.reset();
        m_users.reset();
        m_data.reset();
        m_plugins.reset();
        // engineLock lowers this static scale to 1. Qt Test runs cleanup after a failed test too,
        // so the short waits can't leak into later tests.
        RuntimeData::setWaitScale(100);
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        // 0c is the byte count, twelve for six words. Register 247 is expected to read zero.
        QTest::newRow("246 x 6") << hex("03 00f6 0006") << hex("03 0c 0086 0000 0102 0304 0506 0708");
        QTest::newRow("246 x 1: one word") << hex("03 00f6 0001") << hex("03 02 0086");
        QTest::newRow("246 over FC 4") << hex("04 00f6 0002") << hex("04 04 0086 0000");
        // A refusal is the function code with the top bit set, 03 becoming 83, followed by
        // exception code 2, illegal data address.
        QTest::newRow("245 declined") << hex("03 00f5 0002") << hex("83 02");
        QTest::newRow("369 declined") << hex("03 0171 0001") << hex("83 02");
        QTest::newRow("1024 float") << hex("03 0400 0002") << hex("03 04 4060 0000");
        QTest::newRow("1026 unmapped") << hex("03 0402 0001") << hex("83 02");
        QTest::newRow("3999 unmapped") << hex("03 0f9f 0001") << hex("83 02");
        QTest::newRow("4000 no user registers") << hex("03 0fa0 0001") << hex("83 02");
        QTest::newRow("16000 unmapped") << hex("03 3e80 0001") << hex("83 02");
        QTest::newRow("16999 outside") << hex("03 4267 0001") << hex("83 02");
        QTest::newRow("60000 outside") << hex("03 ea60 0001") << hex("83 02");
        QTest::newRow("write 250") << hex("06 00fa 0001") << hex("86 02");
        QTest::newRow("write 402") << hex("06 0192 0001") << hex("86 02");
        // 40a0 0000 is 5.0 as a float. The answer repeats the address and the register count but
        // not the data.
        QTest::newRow("write 1024") << hex("10 0400 0002 04 40a0 0000") << hex("10 0400 0002");
        QTest::newRow("write 4000 refused") << hex("06 0fa0 0001") << hex("86 02");
        // Function 17 carries the read address and count, then the write address, count and byte
        // count, then the data. One exception answers both halves.
        QTest::newRow("combined 4000 refused") << hex("17 0fa0 0001 0fa0 0001 02 0001") << hex("97 02");
        QTest::newRow("combined 4000/400") << hex("17 0fa0 0001 0190 0001 02 0001") << hex("97 02");
        QTest::newRow("combined 246") << hex("17 00f6 0001 00f6 0001 02 0001") << hex("97 02");
        QTest::newRow("6306") << hex("06 0190 18a2") << hex("06 0190 18a2");
        QTest::newRow("6310 acknowledged") << hex("06 0190 18a6") << hex("06 0190 18a6");
        // Register 400 acknowledges a command number it has no action for, while the display
        // commands at 403 answer an unknown number with an exception.
        QTest::newRow("unknown command") << hex("06 0190 0001") << hex("06 0190 0001");
        QTest::newRow("6304 logout, text") << hex("10 0190 0003 06 18a0 0000 0000") << hex("10 0190 0003");
        // After 18a0 (6304) and a zero word comes the text, a length word and then the characters:
        // length 1 and "A" padded to a full word. The accepted row above has length 0.
        QTest::newRow("6304 logout with a text refused") << hex("10 0190 0004 08 18a0 0000 0001 4100")
                                                         << hex("90 02");
        QTest::newRow("403 screenshot") << hex("10 0193 0002 04 1900 0000") << hex("10 0193 0002");
        QTest::newRow("403 screenshot with a word") << hex("10 0193 0003 06 1900 0001 0000") << hex("90 02");
        // 0005 is the right count for a key frame, but such a frame has 14 bytes and this one has
        // 16. A wrong shape gets an exception, whereas a well-formed frame with a bad CRC, guard
        // or value is acknowledged and dropped, as keySimulation shows.
        QTest::newRow("403 key with 16 bytes") << hex("10 0193 0008 10 1901 0005 0001 0000 0000 0000 0000 0000")
                                               << hex("90 02");
        QTest::newRow("403 unknown command") << hex("10 0193 0002 04 1999 0000") << hex("90 02");
        QTest::newRow("403 key, N 4") << hex("10 0193 0006 0c 1901 0004 0001 0000 0000 0000") << hex("90 02");
        QTest::newRow("403 one word") << hex("06 0193 1900") << hex("86 02");
    }

    // The read, write and combined tables by request.
    void requests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QCOMPARE(exchange(request).toHex(' '), answer.toHex(' '));
    }

    // The answers alone would not show that anything was stored, so this checks the effects of the
    // writes: the engine's float, the state, the system area word behind 249 and the download
    // signal.
    void writes()
    {
        QSignalSpy download(m_handler.get(), &DeviceDataHandler::download);
        QCOMPARE(exchange(hex("10 0400 0002 04 40a0 0000")), hex("10 0400 0002"));
        float level = 0;
        QCOMPARE(rntmGetFloat(1, LevelClass, LevelIndex, &level), 0);
        QCOMPARE(level, 5.0f);
        QCOMPARE(exchange(hex("06 00f6 0005")), hex("06 00f6 0005"));
        QCOMPARE(m_data->state(), 5);
        QCOMPARE(exchange(hex("06 00f9 beef")), hex("06 00f9 beef"));
        QCOMPARE(SystemAreaWords::read(378), quint16(0xbeef));
        QCOMPARE(exchange(hex("06 0190 18a2")), hex("06 0190 18a2"));
        QCOMPARE(download.count(), 1);
        // 18a3 is 6307, which emits the same download signal as 6306. The spy keeps counting,
        // hence two after both commands.
        QCOMPARE(exchange(hex("06 0190 18a3")), hex("06 0190 18a3"));
        QCOMPARE(download.count(), 2);
    }

    void deviceCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("signal");
        // The second column names the one signal the command must emit; an empty name means that
        // none of the watched signals may fire.
        QTest::newRow("6311") << 6311 << "loadParameter";
        QTest::newRow("6317") << 6317 << "downloadProg3";
        QTest::newRow("6318") << 6318 << "startCycleMeasure";
        QTest::newRow("6319") << 6319 << "stopCycleMeasure";
        QTest::newRow("6309") << 6309 << "";
        QTest::newRow("6314") << 6314 << "";
    }

    void deviceCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, signal);
        const QStringList names{"download", "downloadProg3", "loadParameter", "screenshot", "startCycleMeasure",
                                "stopCycleMeasure"};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QString &name : names) {
            // The leading "2" is what Qt's SIGNAL macro puts before a signature. With it the spies
            // can be made from plain names.
            const QByteArray signature = "2" + name.toLatin1() + "()";
            // QSignalSpy can't be copied or moved, so the vector holds pointers.
            spies.push_back(std::make_unique<QSignalSpy>(m_handler.get(), signature.constData()));
        }
        const QByteArray request = QByteArray(1, char(6)) + be16(400) + be16(quint16(command));
        QCOMPARE(exchange(request), request);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(spies[size_t(i)]->count(), names.at(i) == signal ? 1 : 0);
    }

    // 6305 over the tool's 6300/6301 hand-shake: the device files reset,
    // then one download; a wrong text is declined and changes nothing.
    void removeAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("removeAll") << "removeAll" << true;
        // Differs from the accepted text only in the case of one letter, so the comparison has to
        // be exact.
        QTest::newRow("other text") << "removeall" << false;
    }

    void removeAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QSignalSpy download(m_handler.get(), &DeviceDataHandler::download);
        FileStorage *storage = FileStorage::instance();
        // Any recognisable content will do; the last check only asks whether the file still holds
        // it.
        QVERIFY(writeTestFile(storage->engineeringFile(), "not an engineering"));
        Security *security = Security::instance();
        const QString challenge = challengeOverWire();
        QVERIFY(!challenge.isEmpty());
        Modbus2Data proof;
        proof.addShort(6301);
        proof.addShort(0);
        proof.addText(securityPeer({QStringLiteral("proof"), challenge}));
        // An exception would start with 90, so the first byte is enough to tell that the proof was
        // taken.
        QCOMPARE(exchange(writeRequest(400, proof)).at(0), char(0x10));
        QVERIFY(security->challengePassed());
        Modbus2Data data;
        data.addShort(6305);
        data.addShort(0);
        // The peer works from the same challenge as the proof did. Asking for a new one between
        // the two steps would leave this text without its match.
        data.addText(securityPeer({QStringLiteral("text"), challenge, text}));
        QCOMPARE(exchange(writeRequest(400, data)).toHex(' '),
                 (accepted ? writeRequest(400, data).left(5) : hex("90 02")).toHex(' '));
        QCOMPARE(download.count(), accepted ? 1 : 0);
        QCOMPARE(readTestFile(storage->engineeringFile()) != "not an engineering", accepted);
    }

    // Qt Test runs only slots that return void and take no arguments, so this helper is not run as
    // a test although it stands among the slots.
    QString challengeOverWire()
    {
        // Asks for 125 registers (007d), the most that one such request may read, so that the text
        // isn't cut short. The text starts after the function code and the byte count.
        const QByteArray answer = exchange(hex("17 0190 007d 0190 0002 04 189c 0000"));
        Modbus2Data text(answer.mid(2));
        return text.getText(0);
    }

    void combined()
    {
        // 6315: the process id in eight bytes.
        QByteArray answer = exchange(hex("17 0190 0004 0190 0002 04 18ab 0000"));
        // Four registers are eight bytes, hence the byte count 08.
        QCOMPARE(answer.left(2), hex("17 08"));
        Modbus2Data pid(answer.mid(2));
        QCOMPARE(pid.getLongLong(0), QCoreApplication::applicationPid());
        // 6300: a challenge text, padded to the asked count.
        answer = exchange(hex("17 0190 0010 0190 0002 04 189c 0000"));
        QCOMPARE(answer.left(2), hex("17 20"));
        Modbus2Data text(answer.mid(2));
        const QString challenge = text.getText(0);
        QVERIFY(!challenge.isEmpty());
        // 401/401 6113: the value through the runtime data's command stream.
        answer = exchange(hex("17 0191 0002 0191 0005 0a 17e1 0003 0001 0000 0002"));
        QCOMPARE(answer.toHex(' '), hex("17 04 4060 0000").toHex(' '));
        // A broken stream at 401: acknowledged, only the debug line tells.
        QTest::ignoreMessage(QtDebugMsg, "### DeviceDataHandler::write MadrRuntimeCommand parse error");
        // 17e1 is 6113 without the words that should follow it. ignoreMessage also fails the test
        // if the debug line never comes, so the parse error is checked even though the answer
        // looks like success.
        QCOMPARE(exchange(hex("10 0191 0001 02 17e1")), hex("10 0191 0001"));
        // 402/402 [1, instance, index]: a string value's text (none here).
        answer = exchange(hex("17 0192 0002 0192 0003 06 0001 0001 0000"));
        QCOMPARE(answer.left(2), hex("17 04"));
        // 400/400 other commands: the runtime data's text register.
        answer = exchange(hex("17 0190 0002 0190 0002 04 18ac 0000"));
        QCOMPARE(answer.left(2), hex("17 04"));
    }

    void deviceInformation()
    {
        const QByteArray answer = exchange(hex("03 012c 0028"));
        QCOMPARE(answer.size(), 2 + 80);
        QCOMPARE(answer.left(2), hex("03 50"));
        Modbus2Data direct;
        {
            // A direct call to the runtime data needs the lock that the handler otherwise takes.
            // The block gives it back before the comparison.
            const auto lock = m_data->holdLock();
            m_data->readDeviceInfo(300, 40, direct);
        }
        QCOMPARE(answer.mid(2), direct.left(80));
    }

    void programData()
    {
        Modbus2Data direct;
        // Whether 40000 can be read depends on the program data, so the direct call decides which
        // answer is right: eight bytes of data on 0, otherwise exception 2.
        const int result = m_programs->readRegisters(40000, 4, direct);
        const QByteArray answer = exchange(hex("03 9c40 0004"));
        if (result == 0)
            QCOMPARE(answer.mid(2), QByteArray(direct.left(8)));
        else
            QCOMPARE(answer.toHex(' '), hex("83 02").toHex(' '));
    }

    void keySimulation_data()
    {
        const quint32 guard = ModbusCrypt::simulationGuard();
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("line");
        // A mask of -1 in this table means that nothing may be emitted. The log shows the mask as
        // four binary digits, 5 as 0101.
        QTest::newRow("mask 5") << displayFrame(6401, {5}, guard) << 5 << ">>> keySim 0101";
        QTest::newRow("mask 0") << displayFrame(6401, {0}, guard) << 0 << ">>> keySim 0000";
        QTest::newRow("mask 15") << displayFrame(6401, {15}, guard) << 15 << ">>> keySim 1111";
        // The first value that needs a fifth bit; 15 above is the highest one accepted.
        QTest::newRow("mask 16") << displayFrame(6401, {16}, guard) << -1 << "";
        QTest::newRow("mask 0xffff") << displayFrame(6401, {0xffff}, guard) << -1 << "";
        QTest::newRow("wrong crc") << displayFrame(6401, {5}, guard, false) << -1 << "";
        // displayFrame computes the CRC over the altered guard, so the checksum is right and only
        // the guard check can drop the frame.
        QTest::newRow("wrong guard") << displayFrame(6401, {5}, guard ^ 0x80000000u) << -1 << "";
    }

    // Bad frames are acknowledged and dropped.
    void keySimulation()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, mask);
        QFETCH(QString, line);
        QCOMPARE(frame.size(), 14);
        QSignalSpy keys(m_handler.get(), &DeviceDataHandler::keySim);
        const QByteArray request = writeRequest(403, frame);
        QCOMPARE(exchange(request), request.left(5));
        QCOMPARE(keys.count(), mask < 0 ? 0 : 1);
        if (mask >= 0)
            QCOMPARE(keys.at(0).at(0).toInt(), mask);
        QCOMPARE(loopLog(), line.isEmpty() ? QString() : line + '\n');
    }

    void touchSimulation_data()
    {
        const quint32 guard = ModbusCrypt::simulationGuard();
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QString>("line");
        QTest::newRow("319, 239, 1") << displayFrame(6402, {319, 239, 1}, guard) << true << true << ">>> mouseSim 1 319 239";
        QTest::newRow("0, 0, 0") << displayFrame(6402, {0, 0, 0}, guard) << true << false << ">>> mouseSim 0 0 0";
        // 319 and 239 are the highest coordinates accepted; this row and the next go one past each
        // limit.
        QTest::newRow("x 320") << displayFrame(6402, {320, 10, 1}, guard) << false << false << "";
        QTest::newRow("y 240") << displayFrame(6402, {10, 240, 1}, guard) << false << false << "";
        QTest::newRow("button 2") << displayFrame(6402, {10, 10, 2}, guard) << false << false << "";
        QTest::newRow("x 0xffff") << displayFrame(6402, {0xffff, 10, 1}, guard) << false << false << "";
        QTest::newRow("wrong crc") << displayFrame(6402, {10, 10, 1}, guard, false) << false << false << "";
        QTest::newRow("wrong guard") << displayFrame(6402, {10, 10, 1}, ~guard) << false << false << "";
    }

    void touchSimulation()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, emitted);
        QFETCH(bool, down);
        QFETCH(QString, line);
        QCOMPARE(frame.size(), 18);
        QSignalSpy touches(m_handler.get(), &DeviceDataHandler::mouseSim);
        const QByteArray request = writeRequest(403, frame);
        QCOMPARE(exchange(request), request.left(5));
        QCOMPARE(touches.count(), emitted ? 1 : 0);
        if (emitted) {
            QCOMPARE(touches.at(0).at(0).toBool(), down);
            // Bytes 4 and 5 of the frame, after command and count, hold x with the high byte
            // first: 01 3f is 1 * 256 + 63 = 319. The y value is checked through the log line.
            QCOMPARE(touches.at(0).at(1).toInt(), int(quint8(frame.at(4))) << 8 | quint8(frame.at(5)));
        }
        QCOMPARE(loopLog(), line.isEmpty() ? QString() : line + '\n');
    }

    // The engine calls wait for the runtime data's lock and decline without
    // it; the state word and the other neighbours do not need it.
    void engineLock()
    {
        // Shortens the waits for the lock, since four requests below have to run into the timeout.
        RuntimeData::setWaitScale(1);
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        std::thread holder([&] {
            const auto lock = m_data->holdLock();
            // Set only once the lock is held. The test thread spins on it, so no request can slip
            // in before the lock is taken.
            held = true;
            while (!release)
                std::this_thread::yield();
        });
        while (!held)
            std::this_thread::yield();
        QCOMPARE(exchange(hex("03 0400 0002")), hex("83 02"));
        QCOMPARE(exchange(hex("03 012c 0001")), hex("83 02"));
        QCOMPARE(exchange(hex("10 0400 0002 04 40a0 0000")), hex("90 02"));
        // combined() sends the same broken stream and gets an acknowledgement; here the missing
        // lock turns it into an exception.
        QCOMPARE(exchange(hex("10 0191 0001 02 17e1")), hex("90 02"));
        QCOMPARE(exchange(hex("03 00f6 0001")), hex("03 02 0086"));
        release = true;
        holder.join();
        // Still 3.5: the declined write of 5.0 must not have reached the engine, neither at once
        // nor later.
        QCOMPARE(exchange(hex("03 0400 0002")), hex("03 04 4060 0000"));
    }

    // connectHmi: the display's three slots, queued.
    void displaySignalsQueued()
    {
        HmiWindowStub window;
        m_handler->connectHmi(&window);
        // A null window must neither crash nor disturb the connections made just before; each call
        // still arrives once.
        m_handler->connectHmi(nullptr);
        QCOMPARE(exchange(hex("10 0193 0002 04 1900 0000")), hex("10 0193 0002"));
        const quint32 guard = ModbusCrypt::simulationGuard();
        exchange(writeRequest(403, displayFrame(6401, {9}, guard)));
        exchange(writeRequest(403, displayFrame(6402, {1, 2, 1}, guard)));
        // Nothing arrives before the event loop runs.
        QVERIFY(window.calls.isEmpty());
        QTRY_COMPARE(window.calls, (QStringList{"screenshot", "key 9", "mouse 1 1 2"}));
    }

    void crc()
    {
        // 0xCBF43926 is the published check value of the common CRC-32 for these nine digits.
        QCOMPARE(DeviceDataHandler::frameCrc(QByteArray("123456789")), 0xCBF43926u);
        QCOMPARE(DeviceDataHandler::frameCrc(QByteArray()), 0u);
    }
};

ZEB_TEST_CLASS(TestDeviceDataHandler)
#include "tst_devicemap.moc"
