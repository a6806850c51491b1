#include "zebtest.h"

#include "background.h"
#include "devicelink.h"
#include "devicelinktesthelpers.h"
#include "fileserviceresponder.h"
#include "modbus2client.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "progressdialog.h"
#include "ptypair.h"
#include "rtutestserver.h"
#include "serialportlist.h"
#include "qoxlocalports.h"
#include "qoxtranslator.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace {

const QString User = QStringLiteral("ZEB");
const QString Password = QStringLiteral("1207436981");
constexpr quint32 FreeKiB = 100000;

// Byte i is 13 * i + 5 + seed, cut to 8 bits: 5, 18, 31 and so on, or 6, 19, 32 with seed 1.
// Neighbouring bytes differ and a seed shifts them all, so lost or swapped fragments and mixed-up
// files show in a plain comparison.
QByteArray pattern(int size, int seed = 0)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 13 + 5 + seed);
    return b;
}

// Register values as they travel on the wire, high byte first: 6356 is 0x18D4 and gives the bytes
// 18 D4. Only the low 16 bits of a value are kept.
QByteArray words(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) {
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    }
    return b;
}

using DeviceLinkTest::onModal;

} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Receives the user's INI settings for the run, so the entries written below stay out of the
    // real ones and go away with the directory.
    QTemporaryDir m_settings;
    ModbusRegisterDevice m_registers;
    // While set, every read at 1024 waits in the server until the test
    // lets it go, so that the test can act while a poll is in flight.
    std::atomic<bool> m_holdPoll{false};
    // The handshake of a held read: the server's handler releases m_pollArrived when the read has
    // come, then waits for m_pollGo, which the test releases to have it answered.
    QSemaphore m_pollArrived;
    QSemaphore m_pollGo;
    std::unique_ptr<FileServiceResponder> m_files;
    // Declared after the registers, semaphores and file service that its handler uses. Members are
    // destroyed in reverse order, so the server goes before them.
    std::unique_ptr<ModbusTestServer> m_server;
    DeviceLink *m_link = nullptr;

    // Writes a file to transfer and gives its path. An existing file of that name is replaced, and
    // the QFile closes on return, so the bytes are on disk before the path is used.
    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The free space takes two registers, 304 with the high word and 305 with the low one: 100000
    // KiB becomes 1 and 34464, since 65536 + 34464 = 100000.
    void setFreeSpace(quint32 kib)
    {
        m_registers.setRegisters(304, {quint16(kib >> 16), quint16(kib & 0xFFFF)});
    }

    bool choose(int index, const QString &hardwareAddress)
    {
        return DeviceLinkTest::choose(m_link, index, hardwareAddress);
    }

    bool transfer(const std::function<bool()> &run, QStringList *log = nullptr)
    {
        return DeviceLinkTest::transfer(m_link, run, log);
    }

    // Picks the recorded requests that start exactly at the address, in the order they came. A
    // read that merely covers the address is not found, which is how the polling case tells the
    // pieces of a long read apart.
    QList<ModbusRegisterDevice::Request> requestsOf(int function, int address)
    {
        QList<ModbusRegisterDevice::Request> found;
        for (const auto &r : m_registers.requests())
            if (r.function == function && r.address == address)
                found.append(r);
        return found;
    }

private slots:
    void initTestCase()
    {
        // Has to precede the first use of the link, as setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // Shortens the worker's waits to a twentieth: 8 s become 400 ms, the figure that
        // workerSteps relies on.
        Background::setTimeScale(0.05);

        // The device: information area, command register, load measurements,
        // debug values, a numbered block for concurrent reads, and the file
        // service behind 498/499.
        m_registers.setRegisters(300, {2051, 11, 12, 13});
        setFreeSpace(FreeKiB);
        m_registers.setRegisters(306, {2, 0, 8, 9});
        // Eight registers from 0x0102 to 0x0810 make the 16 bytes that deviceInformation expects,
        // each register with a different value.
        for (int i = 0; i < 8; ++i)
            m_registers.setRegister(310 + i, quint16(0x0102 * (i + 1)));
        m_registers.setRegisters(318, {0x0100, 0x9B00}); // bytes 1, 0, 155, 0
        m_registers.setRegister(400, 0);
        m_registers.setRegister(958, 5);
        m_registers.setRegister(962, 6);
        // Each value tells its own register: 1024 holds 0x1000, 1149 holds 0x107D. The 200
        // registers cover the longest poll below, which takes 150.
        for (int i = 0; i < 200; ++i)
            m_registers.setRegister(1024 + i, quint16(0x1000 + i));
        // Here the value is the address itself, so a read that got another request's answer is
        // noticed at once by guiReadsDuringPollAndUpload.
        for (int i = 0; i < 100; ++i)
            m_registers.setRegister(2000 + i, quint16(2000 + i));
        m_files.reset(new FileServiceResponder(User, Password));
        m_registers.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        m_server.reset(new ModbusTestServer(ZebTest::freeTcpPort(),
                                            [this](const QByteArray &rq) {
                                                const QByteArray pdu = ModbusTestServer::pduOf(rq);
                                                // Function 3 followed by address 0x0400, which is
                                                // 1024. The second piece of a long poll starts at
                                                // 1149, or 0x047D, and is therefore not held.
                                                if (m_holdPoll && pdu.startsWith(QByteArray::fromHex("030400"))) {
                                                    m_pollArrived.release();
                                                    // The wait ends after 5 s even without a permit, and
                                                    // the read is then answered anyway, so a case that
                                                    // failed midway cannot block the server for good.
                                                    m_pollGo.tryAcquire(1, 5000);
                                                }
                                                return m_registers(rq);
                                            }));
        QVERIFY(m_server->isListening());

        m_link = DeviceLink::globalInstance();
        QCOMPARE(DeviceLink::globalInstance(), m_link);
        // These are the values before any choice was made. The singleton keeps what a dialog sets,
        // so this check cannot move behind a case that calls choose().
        QCOMPARE(m_link->index(), 0);
        QCOMPARE(m_link->port(), 502);
        QCOMPARE(m_link->address(), QStringLiteral("127.0.0.1"));
    }

    void init()
    {
        // Runs before every case and every data row, so request counts and "no request" checks
        // refer to the current one alone. The responder's own records are not cleared here; cases
        // that count them clear them themselves or look at the last entry.
        m_registers.clearRequests();
    }

    // A failed case may leave the link open or polling; the next one starts closed.
    void cleanup()
    {
        // A case that passed has already closed the link itself, and most of them check that.
        if (!QTest::currentTestFailed())
            return;
        m_link->setDebugSize(0);
        m_link->setOnlineSize(0);
        // With true, the link closes however many connects are still outstanding; false would give
        // back just one of them.
        m_link->disconnectFromDevice(true);
    }

    // Target 3 with a port name or device path makes a serial route. Its text is the name alone,
    // with a COM name in capitals, a path as it stands and settings such as ":19200" kept; the
    // port number does not appear. Network routes read "address:port".
    void routes_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("com4") << 3 << "com4" << 502 << true << "COM4";
        QTest::newRow("COM4 with settings") << 3 << "COM4:19200" << 502 << true << "COM4:19200";
        QTest::newRow("device path") << 3 << "/dev/ttyUSB0" << 502 << true << "/dev/ttyUSB0";
        QTest::newRow("device") << 3 << "10.0.0.5" << 502 << false << "10.0.0.5:502";
        QTest::newRow("simulation") << 1 << "127.0.0.1" << 502 << false << "127.0.0.1:502";
        QTest::newRow("extern") << 2 << "127.0.0.1" << 512 << false << "127.0.0.1:512";
        // A port name does not make the route serial by itself: with target 1 it stays a network
        // route, although its text is still the capitalised name without a port.
        QTest::newRow("com port without device target") << 1 << "com4" << 502 << false << "COM4";
    }

    void routes()
    {
        QFETCH(int, target);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(bool, serial);
        QFETCH(QString, text);
        const DeviceLink::Route route = DeviceLink::route(target, address, port);
        QCOMPARE(route.serial, serial);
        QCOMPARE(route.text, text);
    }

    void dialogSetsTheParameters()
    {
        // An installed external simulation: entry 1 takes port 512.
        const QString appPath = localFile("RorIvi", "x");
        QSettings rorIvi(QSettings::IniFormat, QSettings::UserScope, "Quelb Messtechnik/ZEB", "RorIvi");
        rorIvi.setValue("RorIvi/AppPath", appPath);
        // Writes the entry to the file now instead of waiting for the event loop to do so.
        rorIvi.sync();
        QVERIFY(choose(1, QString()));
        // The index is the entry in the dialog, the target is what the route depends on, and the
        // two are numbered differently: entry 1 gives target 2 here, entries 2 and 4 give target
        // 3.
        QCOMPARE(m_link->index(), 1);
        QCOMPARE(m_link->target(), 2);
        QCOMPARE(m_link->port(), 512);

        // Rejecting the dialog must leave the parameters alone: the port is still the 512 of the
        // choice before.
        onModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
        QVERIFY(!m_link->communicationDialog(nullptr));
        QCOMPARE(m_link->port(), 512);

        // The device "Gerät" at the test server.
        QVERIFY(choose(2, m_server->address()));
        QCOMPARE(m_link->index(), 2);
        QCOMPARE(m_link->target(), 3);
        QCOMPARE(m_link->port(), 502);
        QCOMPARE(m_link->address(), m_server->address());
    }

    // Entry 0 starts from 502 and entry 1 from 512. Without further information each tries its
    // port and that port plus 10000. A numeric offset leaves one candidate, 502 + 40000 = 40502 or
    // 512 + 40000 = 40512. A published port replaces the list for entry 0 but is ignored for entry
    // 1, and entries 2 and 3 keep 502 whatever is set.
    void candidatePorts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<int>("published");
        QTest::addColumn<QList<int>>("ports");
        QTest::newRow("simulation, nothing published") << 0 << QString() << 0 << QList<int>{502, 10502};
        QTest::newRow("simulation, published") << 0 << QString() << 10502 << QList<int>{10502};
        QTest::newRow("simulation, offset") << 0 << "40000" << 0 << QList<int>{40502};
        QTest::newRow("extern") << 1 << QString() << 10502 << QList<int>{512, 10512};
        QTest::newRow("extern, offset") << 1 << "40000" << 0 << QList<int>{40512};
        // An offset that is not a number counts as none, so both default candidates come back.
        QTest::newRow("extern, offset x") << 1 << "x" << 0 << QList<int>{512, 10512};
        QTest::newRow("device, offset") << 2 << "40000" << 10502 << QList<int>{502};
        QTest::newRow("front port") << 3 << "40000" << 0 << QList<int>{502};
    }

    void candidatePorts()
    {
        QFETCH(int, index);
        QFETCH(QString, offset);
        QFETCH(int, published);
        QFETCH(QList<int>, ports);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", offset);
        // Offset and published port are shared by the whole process. Each row sets both, and both
        // are taken back at the end, since either would redirect the connects of later cases.
        QoxLocalPorts::publish(502, published);
        // Has to be announced before the call that logs it. It also serves as a check: QtTest
        // fails the row if the message does not come.
        if (offset == "x")
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^### Simulation/PortOffset \"x\""));
        QCOMPARE(DeviceLink::candidatePorts(index, 502), ports);
        QoxLocalPorts::publish(502, 0);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", QString());
    }

    // The simulations reached where they listen: the external one through
    // the offset, the one of this process where it published its port; a
    // device on the network keeps 502.
    void simulationPorts()
    {
        const QString appPath = localFile("RorIvi", "x");
        QSettings rorIvi(QSettings::IniFormat, QSettings::UserScope, "Quelb Messtechnik/ZEB", "RorIvi");
        rorIvi.setValue("RorIvi/AppPath", appPath);
        rorIvi.sync();
        const int port = m_server->port();
        // Chosen so that 512 plus the offset hits the test server: for a server on 45000 the
        // offset is 44488.
        ZebCommonLib::setUserValue("Simulation", "PortOffset", port - 512);
        QVERIFY(choose(1, QString()));
        QCOMPARE(m_link->port(), port);
        QVERIFY(m_link->connectToDevice());
        QVERIFY(m_link->loadDeviceInfo());
        QCOMPARE(m_link->deviceInfo()->deviceType, 2051);
        m_link->disconnectFromDevice(true);

        // The offset is still set at this point, which is what the check needs: a device on the
        // network must not be moved by it. No connect is made with this choice.
        QVERIFY(choose(2, QStringLiteral("127.0.0.1")));
        QCOMPARE(m_link->port(), 502);
        ZebCommonLib::setUserValue("Simulation", "PortOffset", QString());

        // Unlike the offset, a published port does not show in port(), which stays 502 below. It
        // takes effect when the link connects, and reading the device type proves that the server
        // was reached.
        QoxLocalPorts::publish(502, port);
        QVERIFY(choose(0, QString()));
        QCOMPARE(m_link->port(), 502);
        QVERIFY(m_link->connectToDevice());
        QVERIFY(m_link->loadDeviceInfo());
        QCOMPARE(m_link->deviceInfo()->deviceType, 2051);
        m_link->disconnectFromDevice(true);
        // Withdraws the published port and returns to the test server, the state that the
        // following cases start from.
        QoxLocalPorts::publish(502, 0);
        QVERIFY(choose(2, m_server->address()));
    }

    // Connects are counted. After two of them the first release leaves the client valid and the
    // second closes it; after three, a single release with true closes it at once.
    void referenceCounts()
    {
        Modbus2Client *client = m_link->modbusClient();
        QVERIFY(m_link->connectToDevice());
        QVERIFY(m_link->connectToDevice());
        QVERIFY(m_link->disconnectFromDevice(false));
        QVERIFY(client->isValid());
        QVERIFY(m_link->disconnectFromDevice(false));
        QVERIFY(!client->isValid());
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_link->connectToDevice());
        QVERIFY(m_link->disconnectFromDevice(true));
        QVERIFY(!client->isValid());

        // Register requests never connect.
        QByteArray data;
        QVERIFY(!m_link->read(300, 1, data));
        QVERIFY(!m_link->write(400, words({0, 0})));
        // The count covers the whole case, so it also shows that connecting and disconnecting send
        // no register request of their own.
        QCOMPARE(m_registers.requests().size(), 0);
    }

    // The case does not connect first: loadDeviceInfo() opens the link itself and gives it back,
    // as the check near the end shows. The firmware version is made of the four bytes of registers
    // 318 and 319, where 0x9B is 155.
    void deviceInformation()
    {
        QVERIFY(m_link->loadDeviceInfo());
        const DeviceLinkInfo *info = m_link->deviceInfo();
        QCOMPARE(info->deviceType, 2051);
        QCOMPARE(info->reg301, 11);
        QCOMPARE(info->freeSpace, int(FreeKiB));
        QCOMPARE(info->reg308, 8);
        QCOMPARE(info->reg309, 9);
        QCOMPARE(info->reg310.size(), 16);
        QCOMPARE(info->reg310.left(2), QByteArray::fromHex("0102"));
        QCOMPARE(info->firmwareVersion, QStringLiteral("1.0.155.0"));
        // Load measurement off around the read, then on again.
        const auto commands = requestsOf(23, 400);
        // Exactly two commands, in this order. Were the second one missing, the device would be
        // left with its load measurement off.
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands.at(0).data, words({6356}));
        QCOMPARE(commands.at(1).data, words({6357}));
        QVERIFY(!m_link->modbusClient()->isValid()); // released
        QCOMPARE(m_link->freeDiskSpace(), int(FreeKiB));
    }

    void reboot()
    {
        QString title;
        bool defaultNo = false;
        // The handler is set up before the call because reboot() blocks in its message box. The
        // variables captured by reference are written while it does and read after it returned.
        onModal<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            defaultNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(QMessageBox::No)->click();
        });
        // Answering No is not an error: reboot() still gives true, and the empty request list
        // below is what shows that nothing was sent.
        QVERIFY(m_link->reboot());
        QCOMPARE(title, QStringLiteral("Restart"));
        QVERIFY(defaultNo);
        QCOMPARE(m_registers.requests().size(), 0);

        onModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        QVERIFY(m_link->reboot());
        // Compares the whole list of writes, so a repeated restart command would fail the case as
        // well.
        QCOMPARE(m_registers.writesAt(400), QList<QByteArray>{words({6307, 0})});
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    void commands()
    {
        QVERIFY(m_link->connectToDevice());
        m_files->busyWord = 1;
        QVERIFY(m_link->isBusy());
        m_files->busyWord = 0;
        QVERIFY(!m_link->isBusy());

        // Registers 958 and 962 start as 5 and 6, so the zeros must come from this call. The last
        // two requests are checked too, which fixes the order: 958 first, then 962.
        QVERIFY(m_link->resetMeasureVM480());
        QCOMPARE(m_registers.registerValue(958), quint16(0));
        QCOMPARE(m_registers.registerValue(962), quint16(0));
        const auto writes = m_registers.requests();
        QCOMPARE(writes.at(writes.size() - 2).address, 958);
        QCOMPARE(writes.at(writes.size() - 1).address, 962);

        QVERIFY(m_link->startPageVM480(3));
        // The page number travels as the second word, behind the command 6352.
        QCOMPARE(requestsOf(23, 400).last().data, words({6352, 3}));
        QVERIFY(m_link->reload());
        QCOMPARE(m_registers.writesAt(400).last(), words({6306, 0}));
        QVERIFY(m_link->disconnectFromDevice(false));

        // A link that does not answer is not busy.
        QVERIFY(!m_link->isBusy());
    }

    void polling()
    {
        // The connect is carried out by the worker, so a true result does not mean that the link
        // is open yet; hence the wait in the next line.
        QVERIFY(m_link->connectToDeviceBackground());
        QTRY_VERIFY(m_link->modbusClient()->isValid());
        // A size in bytes is rounded up to whole registers, (7 + 1) / 2 = 4. Until the first poll
        // is stored the data are 7 zero bytes, afterwards the 8 bytes of four registers.
        m_link->setDebugSize(7);
        QCOMPARE(m_link->debugData(), QByteArray(7, '\0'));
        QTRY_COMPARE(m_link->debugData(), QByteArray::fromHex("1000100110021003"));
        QVERIFY(!requestsOf(3, 1024).isEmpty());
        QCOMPARE(requestsOf(3, 1024).first().count, 4);
        // The online size is still 0, and a block of size 0 is not polled.
        QVERIFY(requestsOf(3, 3072).isEmpty());

        // Nothing at 3072: zeros of the polled size.
        m_link->setOnlineSize(6);
        QTRY_VERIFY(!requestsOf(3, 3072).isEmpty());
        QCOMPARE(m_link->onlineData(), QByteArray(6, '\0'));
        // Values read once give way to zeros when the device stops answering.
        m_registers.setRegisters(3072, {0x0A0B, 0x0C0D, 0x0E0F});
        QTRY_COMPARE(m_link->onlineData(), QByteArray::fromHex("0A0B0C0D0E0F"));
        for (int i = 0; i < 3; ++i)
            m_registers.unsetRegister(3072 + i);
        QTRY_COMPARE(m_link->onlineData(), QByteArray(6, '\0'));
        m_link->setOnlineSize(0);

        // More than one request can carry: read in pieces of 125 registers.
        m_link->setDebugSize(300);
        QByteArray expected;
        for (int i = 0; i < 150; ++i)
            expected += words({0x1000 + i});
        QTRY_COMPARE(m_link->debugData(), expected);
        QVERIFY(!requestsOf(3, 1149).isEmpty());
        QCOMPARE(requestsOf(3, 1149).first().count, 25);
        // The last request is the one to check, because the earlier polls of this case also
        // started at 1024 but asked for 4 registers.
        QCOMPARE(requestsOf(3, 1024).last().count, 125);

        m_link->setDebugSize(0);
        QVERIFY(m_link->disconnectFromDeviceBackground());
        // The background release is asynchronous too; waiting here keeps the next case from
        // starting on an open link.
        QTRY_VERIFY(!m_link->modbusClient()->isValid());
    }

    // An answer that belongs to an old size must not be stored over the new one. The first poll
    // asks for 4 registers and is held while the size drops from 8 to 4 bytes; once it is
    // answered, the data must still be 4 zeros rather than the 8 bytes that arrived.
    void sizeSetDuringAPoll()
    {
        QVERIFY(m_link->connectToDeviceBackground());
        QTRY_VERIFY(m_link->modbusClient()->isValid());
        // Set before the size, so that the very first poll is caught.
        m_holdPoll = true;
        m_link->setDebugSize(8);
        QVERIFY(m_pollArrived.tryAcquire(1, 5000)); // 4 registers in flight
        m_link->setDebugSize(4);
        m_pollGo.release();
        // The next poll's read has come, so the one for 8 bytes is stored.
        QVERIFY(m_pollArrived.tryAcquire(1, 5000));
        // Taken while the second poll is still held, when its answer cannot have been stored yet.
        // The comparison waits until the server is released, because QCOMPARE leaves the case on
        // failure and would leave the poll hanging.
        const QByteArray held = m_link->debugData();
        // Cleared before the permit is given, so that a third poll is not held as well.
        m_holdPoll = false;
        m_pollGo.release();
        QCOMPARE(held, QByteArray(4, '\0'));
        QTRY_COMPARE(m_link->debugData(), QByteArray::fromHex("10001001"));

        m_link->setDebugSize(0);
        QVERIFY(m_link->disconnectFromDeviceBackground());
        QTRY_VERIFY(!m_link->modbusClient()->isValid());
    }

    void upload()
    {
        const QByteArray bytes = pattern(3000);
        QStringList log;
        // The last argument decides what follows the transfer. With 2 the log has a restart step
        // and command 6306 is written; with 1, further down, command 6311 is written and the
        // restart step is missing.
        QVERIFY(transfer([&] { return m_link->put(localFile("prog.bin", bytes), "prog.bin", 2); }, &log));
        QCOMPARE(m_files->files.value("prog.bin").bytes, bytes);
        QCOMPARE(m_registers.writesAt(400), QList<QByteArray>{words({6306, 0})});
        QCOMPARE(log, (QStringList{"Verbindung...", "Anmeldung...", QString::fromUtf8("Prüfung..."),
                                   QString::fromUtf8("Übertragung..."), "Abmeldung...", "Neustart...",
                                   "Trennung...", "Erfolgreich abgeschlossen."}));
        QVERIFY(!m_link->modbusClient()->isValid());

        // The second transfer is judged by its own writes: three files, but a single 6311 after
        // them, not one for each file.
        m_registers.clearRequests();
        const QStringList local{localFile("a", pattern(10, 1)), localFile("b", pattern(20, 2)),
                                localFile("c", pattern(30, 3))};
        QVERIFY(transfer([&] { return m_link->put(local, {"a", "b", "c"}, 1); }, &log));
        QCOMPARE(m_files->files.value("c").bytes, pattern(30, 3));
        QCOMPARE(m_registers.writesAt(400), QList<QByteArray>{words({6311, 0})});
        QVERIFY(!log.contains("Neustart..."));
        QCOMPARE(log.filter(QString::fromUtf8("Übertragung")),
                 (QStringList{QString::fromUtf8("Übertragung 1/3..."), QString::fromUtf8("Übertragung 2/3..."),
                              QString::fromUtf8("Übertragung 3/3...")}));
    }

    // Each fragment's bytes reach the dialog as a step of their own, in
    // order, after the transfer's text and before what follows it; a
    // fragment the device refuses is not counted.
    void uploadSteps_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("refused"); // the write refused, from 1; 0 none
        QTest::addColumn<QStringList>("between");
        const QString refusal = QString::fromUtf8("Übertragungsfehler.");
        QTest::newRow("one fragment") << 234 << 0 << QStringList{"234", "Abmeldung..."};
        // 1000 bytes make four fragments of 234, 936 in all, and a rest of 64. The row of exactly
        // 234 shows that no empty fragment follows a full one.
        QTest::newRow("four and a rest") << 1000 << 0
                                         << QStringList{"234", "234", "234", "234", "64", "Abmeldung..."};
        QTest::newRow("third refused") << 1000 << 3 << QStringList{"234", "234", refusal};
        QTest::newRow("first refused") << 1000 << 1 << QStringList{refusal};
    }

    void uploadSteps()
    {
        QFETCH(int, size);
        QFETCH(int, refused);
        QFETCH(QStringList, between);
        Background *worker = m_link->background();
        // The direct connections below run note() in whichever thread emits, so the list needs a
        // lock. They also record an event at the moment it is emitted, without waiting for the
        // receiver's event loop.
        QMutex mutex;
        QStringList events;
        auto note = [&](const QString &event) {
            QMutexLocker lock(&mutex);
            events << event;
        };
        // Kept so that they can be cut again: the worker outlives this case, while the lambdas
        // refer to its local variables.
        const QList<QMetaObject::Connection> noted{
            connect(worker, &Background::progressStep, worker, [&](int bytes) { note(QString::number(bytes)); },
                    Qt::DirectConnection),
            connect(worker, &Background::progressText, worker, note, Qt::DirectConnection),
            connect(worker, &Background::progressError, worker, note, Qt::DirectConnection)};
        int writes = 0;
        m_registers.setFileService([&](const QByteArray &pdu) {
            // The command word follows the function-23 head.
            if (pdu.mid(10, 2) == words({505}) && ++writes == refused)
                return QByteArray::fromHex("17020004");
            return m_files->answerPdu(pdu);
        });

        const bool sent = transfer([&] { return m_link->put(localFile("steps.bin", pattern(size)), "steps.bin", 0); });
        // Puts the usual service back before the checks, which may leave the case early; the
        // handler above refers to local variables.
        m_registers.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        for (const QMetaObject::Connection &connection : noted)
            disconnect(connection);

        QCOMPARE(sent, refused == 0);
        const int from = events.indexOf(QString::fromUtf8("Übertragung..."));
        QVERIFY(from >= 0);
        // Compares only as many events as the row lists, starting right after the transfer text,
        // so what comes later is left open.
        QCOMPARE(events.mid(from + 1, between.size()), between);
        if (!sent)
            return;
        // The bar gets its value from the steps alone, so reaching the file size means that they
        // add up exactly, for instance 4 * 234 + 64 = 1000.
        QCOMPARE(m_link->progressDialog()->findChild<QProgressBar *>("progressBar")->value(), size);
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    void uploadLogsInOnceMore()
    {
        m_files->failNextLogins = 1;
        // init() does not clear the responder's commands, and earlier uploads have logged in as
        // well.
        m_files->commands.clear();
        QVERIFY(transfer([&] { return m_link->put(localFile("retry", pattern(10)), "retry", 0); }));
        // One refused login and one accepted. Two refusals, as set up next, use up the attempts
        // and end the transfer with the login error.
        QCOMPARE(m_files->commands.count(501), 2);

        m_files->failNextLogins = 2;
        QStringList log;
        QVERIFY(!transfer([&] { return m_link->put(localFile("retry", pattern(10)), "retry", 0); }, &log));
        QCOMPARE(log.last(), QStringLiteral("Anmeldefehler."));
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    // Of 1025 KiB free, 1024 are held back, which leaves 1 KiB: a file of 1024 bytes goes through,
    // one of 1025 is refused and nothing of it is stored on the device.
    void uploadKeepsOneMebibyteFree()
    {
        setFreeSpace(1025); // room for 1024 bytes
        QStringList log;
        QVERIFY(transfer([&] { return m_link->put(localFile("fits", pattern(1024)), "fits", 0); }));
        QVERIFY(!transfer([&] { return m_link->put(localFile("big", pattern(1025)), "big", 0); }, &log));
        QCOMPARE(log.last(), QStringLiteral("Speicherfehler."));
        QVERIFY(!m_files->files.contains("big"));
        // The other cases need the usual space again, deviceInformation among them if the order
        // ever changes.
        setFreeSpace(FreeKiB);
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    void download()
    {
        for (int i = 0; i < 3; ++i)
            m_files->files.insert(QString("d%1").arg(i), {QString("d%1").arg(i), pattern(100 + i, i), 1000, 0});
        const QStringList local{m_dir.filePath("l0"), m_dir.filePath("l1"), m_dir.filePath("l2")};
        QStringList log;
        QVERIFY(transfer([&] { return m_link->get({"d0", "d1", "d2"}, local, 2); }, &log));
        QFile f(local.at(2));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pattern(102, 2));
        // One page selection serves all three files. The whole list is compared, and it is not
        // cleared beforehand, so no earlier case may select a page through the file service.
        QCOMPARE(m_files->pages, QList<int>{2});
        QCOMPARE(log.filter(QString::fromUtf8("Übertragung")).size(), 3);

        QVERIFY(!transfer([&] { return m_link->get("missing", m_dir.filePath("m"), 0); }, &log));
        QVERIFY(log.contains(QString::fromUtf8("Übertragungsfehler.")));
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    void listing()
    {
        m_files->files.clear();
        m_files->files.insert("a.csv", {"a.csv", pattern(5), 1000, 0});
        m_files->files.insert("b.csv", {"b.csv", pattern(6), 2000, 0});
        m_files->files.insert("c.csv", {"c.csv", pattern(7), 0, 0}); // ends the list
        m_files->files.insert("d.csv", {"d.csv", pattern(8), 3000, 0});
        m_files->commands.clear();
        QVERIFY(transfer([&] { return m_link->list(); }));
        QStringList names;
        for (const Modbus2FileEntry &e : m_link->fileEntryList())
            names << e.name;
        // The third field of c.csv is 0 and stops the listing there, so d.csv is not reported
        // although its own field is 3000.
        QCOMPARE(names, (QStringList{"a.csv", "b.csv"}));
        QCOMPARE(m_files->directories.last(), QStringLiteral("ValueRecorder"));
        QCOMPARE(m_files->commands.last(), 503); // logged out

        m_files->refuseChangeDir = true;
        QStringList log;
        QVERIFY(!transfer([&] { return m_link->list(); }, &log));
        QCOMPARE(log.last(), QStringLiteral("Fehler."));
        // The failed call must not leave the two names of the successful one behind.
        QVERIFY(m_link->fileEntryList().isEmpty());
        m_files->refuseChangeDir = false;
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    // Closing the dialog early makes put() return false, but it does not stop the worker, whose
    // own result still arrives as true. Waiting for that signal also keeps the next case from
    // running into an unfinished upload.
    void cancelledTransferIsFalse()
    {
        QSignalSpy done(m_link->background(), &Background::done);
        onModal<ProgressDialog>([](ProgressDialog *dialog) { dialog->reject(); });
        QVERIFY(!m_link->put(localFile("late.bin", pattern(100)), "late.bin", 0));
        QTRY_COMPARE(done.count(), 1); // the worker goes on to its end
        QVERIFY(done.first().first().toBool());
    }

    void directCalls()
    {
        // The direct get logs in without a user; this device allows that.
        m_files->acceptAnonymous = true;
        m_files->files.insert("direct.bin", {"direct.bin", pattern(77), 1000, 0});
        const QString local = m_dir.filePath("direct.bin");
        // Runs without the transfer() helper, which would press OK in the progress dialog, and
        // gets address, port and target passed in explicitly.
        QVERIFY(m_link->getDirect(m_link->address(), m_link->port(), m_link->target(), "direct.bin", local, 0));
        QFile f(local);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pattern(77));
        QVERIFY(!m_link->modbusClient()->isValid());
        m_files->acceptAnonymous = false;

        Modbus2VolumeInfo volume;
        QVERIFY(m_link->getVolumeInfo(volume));
        QCOMPARE(volume.value1, quint32(3));
        // The volume query also updates the worker's free space, which was 100000 from the
        // registers before.
        QCOMPARE(m_link->background()->freeSpace(), quint32(3));
    }

    // The worker polls and uploads while the GUI thread reads: every read
    // gets the registers it asked for.
    void guiReadsDuringPollAndUpload()
    {
        // The background connect releases the link first, so it goes first.
        m_link->connectToDeviceBackground();
        QTRY_VERIFY(m_link->modbusClient()->isValid());
        QVERIFY(m_link->connectToDevice());
        m_link->setDebugSize(300);
        int reads = 0;
        int wrong = 0;
        // Fires in the GUI thread from the event loop that runs while put() shows its dialog,
        // which is how reads get between the worker's requests.
        QTimer reader;
        reader.setInterval(1);
        connect(&reader, &QTimer::timeout, [&] {
            // Offsets run from 0 to 79 and counts from 1 to 20, so the last register read is at
            // most 2000 + 79 + 19 = 2098, inside the block of 100.
            const int offset = QRandomGenerator::global()->bounded(80);
            const int count = 1 + QRandomGenerator::global()->bounded(20);
            QByteArray data;
            if (!m_link->read(2000 + offset, count, data)) {
                ++wrong;
                return;
            }
            QByteArray expected;
            for (int i = 0; i < count; ++i)
                expected += words({2000 + offset + i});
            ++reads;
            if (data != expected)
                ++wrong;
        });
        reader.start();
        // Large enough that a loaded machine still fits many reads in.
        QVERIFY(transfer([&] { return m_link->put(localFile("big.bin", pattern(200000)), "big.bin", 0); }));
        reader.stop();
        m_link->setDebugSize(0);
        QCOMPARE(m_files->files.value("big.bin").bytes, pattern(200000));
        // Without this lower bound the case would pass even if hardly any read had taken place.
        QVERIFY2(reads > 20, qPrintable(QString::number(reads)));
        QCOMPARE(wrong, 0);
        // Two connects were made, one in the background and one directly, so both are released
        // before the link is expected to close.
        m_link->disconnectFromDeviceBackground();
        QVERIFY(m_link->disconnectFromDevice(false));
        QTRY_VERIFY(!m_link->modbusClient()->isValid());
    }

    // The steps of the longer procedures, called as they call them.
    void workerSteps()
    {
        Background *worker = m_link->background();
        QVERIFY(m_link->connectToDevice());
        bool ok = false;
        const Background::DeviceInfoBlock info = worker->readDeviceInfo(&ok);
        QVERIFY(ok);
        QCOMPARE(int(info.words300[0]), 2051);
        QCOMPARE(info.freeSpace, FreeKiB);
        QCOMPARE(int(info.words306[0]), 2);
        QCOMPARE(int(info.firmwareBytes[2]), 155);
        QSignalSpy texts(worker, &Background::progressText);
        worker->dumpDeviceInfo(info);
        QCOMPARE(texts.count(), 3);
        QCOMPARE(texts.at(0).at(0).toString(), QString::fromUtf8("Gerätetyp = 2051"));
        QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("Firmware-Status = 2"));
        QCOMPARE(texts.at(2).at(0).toString(), QStringLiteral("Firmware-Version = 1.0.155.0"));

        worker->selectPage(4);
        QCOMPARE(m_files->pages.last(), 4);
        m_files->busyWord = 1;
        QVERIFY(worker->isDeviceBusy());
        QElapsedTimer clock;
        clock.start();
        worker->busyWait(); // gives up after its (scaled) 3 + 5 s
        // The limit lies below the scaled 8 s * 0.05 = 400 ms to allow for coarse timers, yet high
        // enough to show that busyWait() really waited while the busy word stayed 1.
        QVERIFY(clock.elapsed() >= 350);
        m_files->busyWord = 0;
        QVERIFY(!worker->isDeviceBusy());
        QVERIFY(m_link->disconnectFromDevice(false));

        // Without a link the device counts as busy, and nothing is read.
        QVERIFY(worker->isDeviceBusy());
        worker->readDeviceInfo(&ok);
        QVERIFY(!ok);
    }

    // Edition Pnx: a serial port chosen in the dialog takes the RTU transport.
    void serialPortThroughTheFacade()
    {
        PtyPair ptys;
        QVERIFY(ptys.start());
        // The chosen address is a bare path without settings, for which the serial client takes
        // 9600 baud and 8E1; the server at the other end must use the same.
        RtuTestServer server(ptys.b(), 9600, 'E', 8, 1);
        QVERIFY(server.isRunning());
        server.setRegister(7, 1234);
        struct PtyLister : SerialPortLister
        {
            QString path;
            bool ports(bool, QList<SerialPortInfo> &ports) override
            {
                ports = {SerialPortInfo{"pty", "pty (" + path + ")", QString(), path}};
                return true;
            }
        } lister;
        lister.path = ptys.a();
        SerialPortList::setLister(&lister);
        qApp->setProperty("oemToolIdent", "ZEB-2281");
        const bool chosen = choose(4, QString());
        // The property and the lister are put back before the result is checked. A failed QVERIFY
        // leaves the function, and the static pointer would then refer to a local object that is
        // gone.
        qApp->setProperty("oemToolIdent", QVariant());
        SerialPortList::setLister(nullptr);
        QVERIFY(chosen);
        QCOMPARE(m_link->target(), 3);
        // The link keeps this serial address after the case, so a case added behind it that needs
        // the network has to choose the test server again.
        QCOMPARE(m_link->address(), ptys.a());

        QVERIFY(m_link->connectToDevice());
        QByteArray data;
        QVERIFY(m_link->read(7, 1, data));
        QCOMPARE(data, words({1234}));
        QVERIFY(m_link->disconnectFromDevice(false));
        QVERIFY(!m_link->modbusClient()->isValid());
    }

    // The source texts are German, so "de" gives them back unchanged and only "en" shows that a
    // catalogue is at work.
    void translator()
    {
        QVERIFY(DeviceLink::installTranslator("de"));
        QCOMPARE(QCoreApplication::translate("Background", "Verbindung..."), QStringLiteral("Verbindung..."));
        QVERIFY(DeviceLink::installTranslator("en"));
        QCOMPARE(QCoreApplication::translate("Background", "Verbindung..."), QStringLiteral("Connecting..."));
        // Another language keeps the catalogue: the application decides.
        QVERIFY(DeviceLink::installTranslator("de"));
        QCOMPARE(QCoreApplication::translate("Background", "Verbindung..."), QStringLiteral("Connecting..."));
        // Installing through QoxTranslator does switch the language. It also ends the case in
        // German, which the log comparisons of the transfer cases expect.
        QoxTranslator::install("DeviceLink", "de");
        QCOMPARE(QCoreApplication::translate("Background", "Verbindung..."), QStringLiteral("Verbindung..."));
    }
};

ZEB_TEST_CLASS(TestDeviceLink)
#include "tst_devicelink.moc"
