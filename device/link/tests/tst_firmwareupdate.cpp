/*
 * Runs the firmware update procedures of the shared device link against a simulated device and
 * checks the messages, the requests and the memory the device ends up with. Requests reach one
 * Modbus test server: writes to register 97 go to a bootloader model, the others to a register
 * device, which passes file transfers to a responder. A case typically writes a file, hands the
 * procedure to run(), and then compares the collected signals with the device's state. The
 * server's handler changes that state, so it is read under a mutex, and init() puts it back before
 * each case.
 */
#include "zebtest.h"

#include "background.h"
#include "devicelink.h"
#include "devicelinktesthelpers.h"
#include "fileserviceresponder.h"
#include "hexfile.h"
#include "modbus2client.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <zlib.h>

#include <memory>
#include <mutex>

namespace {

// Start of the flash; an offset into BootloaderDevice::flash is an address minus this.
constexpr quint32 Flash = 0x08000000;
// Factor for the waits of the update: 1500 ms become 75 ms.
constexpr double TimeScale = 0.05;

// High byte first, as Modbus sends registers. Without quint8 a byte from 0x80 up would be
// sign-extended where char is signed. The bytes 19 64 give 0x1964, which is 6500.
int wordAt(const QByteArray &b, int pos)
{
    return (quint8(b.at(pos)) << 8) | quint8(b.at(pos + 1));
}

// High word first: the words 0804 and 0000 give 0x08040000.
quint32 longAt(const QByteArray &b, int pos)
{
    return quint32(wordAt(b, pos)) << 16 | quint32(wordAt(b, pos + 2));
}

// Builds register data to compare with, two bytes per value and high byte first: 6350 becomes 18
// CE. Only the low 16 bits of a value are kept.
QByteArray words(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) {
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    }
    return b;
}

// The same seed gives the same bytes in each run, so a failure can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// A device with a bootloader behind register 97, as the update procedures
// see it: "Down" starts the bootloader (status 1), 6501 erases, 6502
// programs, 6503 checks the CRC of what it stored, and "Firm" starts the
// application (status 2) only when that check passed. Every other request
// goes to the register device.
class BootloaderDevice
{
public:
    // Keeps a reference, so the register device must outlive this object.
    explicit BootloaderDevice(ModbusRegisterDevice &registers)
        : m_registers(registers)
    {
        reset();
    }

    // Locks the mutex itself, as handle() does, so the caller must not hold mutex(). The registers
    // are left alone; init() sets the status in 306 separately.
    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // 1 MiB of erased flash, in which each byte reads 0xFF.
        flash = QByteArray(0x100000, '\xFF');
        events.clear();
        blocks.clear();
        eraseStart = eraseCount = 0;
        valid = false;
        stayInBootloader = false;
        refuse.clear();
        eraseAt = firstBlockAt = -1;
        // eraseAt and firstBlockAt count from here.
        m_clock.start();
    }

    // A function 16 request has the address in bytes 1 and 2, the register count in 3 and 4, a
    // byte count in 5 and the data from 6 on, so 8 bytes are the least that hold one register.
    // Reads of status register 306 fall through to the register device.
    QList<QByteArray> operator()(const QByteArray &request)
    {
        const QByteArray pdu = ModbusTestServer::pduOf(request);
        if (pdu.size() >= 8 && quint8(pdu.at(0)) == 16 && wordAt(pdu, 1) == 97)
            return {ModbusTestServer::answerFrame(request, handle(pdu))};
        return m_registers(request);
    }

    std::mutex &mutex() { return m_mutex; }

    // Read under mutex().
    QByteArray flash;               // 0x08000000 .. 0x080FFFFF
    QStringList events;             // "Down", "erase <start> <count>", "check", "Firm"
    QList<QPair<quint32, int>> blocks; // address, byte count
    quint32 eraseStart = 0;
    quint32 eraseCount = 0;
    // Set by a check and used by the "Firm" that follows.
    bool valid = false;
    bool stayInBootloader = false;
    QString refuse;                 // the event answered with an exception
    // Milliseconds since reset(), like firstBlockAt; -1 means that it has not happened.
    qint64 eraseAt = -1;
    qint64 firstBlockAt = -1;

private:
    // Turns the command word into an event name, then refuses it or carries it out. A refused or
    // unknown command changes nothing and is not recorded. The normal answer repeats the first
    // five bytes of the request: function, address and register count.
    QByteArray handle(const QByteArray &pdu)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QByteArray data = pdu.mid(6);
        const int command = wordAt(data, 0);
        QString event;
        switch (command) {
        case 6500:
            // Four characters after the command word choose the direction. Text other than "Down"
            // and "Firm" is recorded without further effect.
            event = QString::fromLatin1(data.mid(2, 4));
            break;
        case 6501:
            event = QStringLiteral("erase");
            break;
        case 6502:
            event = QStringLiteral("block");
            break;
        case 6503:
            event = QStringLiteral("check");
            break;
        }
        // The exception answer is 0x90, function 16 with the top bit set, followed by a code: 4
        // here, 3 for a block that fails its checks below.
        if (event.isEmpty() || event == refuse)
            return QByteArray::fromHex("9004");

        if (event == "Down") {
            m_registers.setRegister(306, 1);
        } else if (event == "Firm") {
            // The request is answered normally either way; whether the application runs shows only
            // in the status register.
            m_registers.setRegister(306, valid && !stayInBootloader ? 2 : 1);
        } else if (event == "erase") {
            eraseStart = longAt(data, 2);
            eraseCount = longAt(data, 6);
            // The entry gets its numbers only after the comparison with refuse, which therefore
            // needs just "erase". 0x100 bytes at 0x08040000 are recorded as "erase 8040000 100".
            event = QStringLiteral("erase %1 %2").arg(eraseStart, 0, 16).arg(eraseCount, 0, 16);
            // The start is compared first, because the unsigned subtraction would wrap for an
            // address below the flash. A range outside it is recorded but erases nothing.
            if (eraseStart >= Flash && eraseStart - Flash + eraseCount <= quint32(flash.size()))
                flash.replace(int(eraseStart - Flash), int(eraseCount), QByteArray(int(eraseCount), '\xFF'));
            eraseAt = m_clock.elapsed();
        } else if (event == "block") {
            const quint32 address = longAt(data, 2);
            const int n = wordAt(data, 6);
            // The data is 8 bytes of command, address and count, followed by n bytes. The largest
            // n, 232, makes 240 bytes or 120 registers, within the 123 that function 16 allows.
            if (n < 1 || n > 232 || data.size() != 8 + n || address < Flash
                || address - Flash + quint32(n) > quint32(flash.size()))
                return QByteArray::fromHex("9003");
            flash.replace(int(address - Flash), n, data.mid(8, n));
            blocks.append({address, n});
            if (firstBlockAt < 0)
                firstBlockAt = m_clock.elapsed();
            // Leaves before the common append, so blocks appear only in their own list and not in
            // events.
            return pdu.left(5);
        } else if (event == "check") {
            const quint32 count = longAt(data, 2);
            const quint32 crc = longAt(data, 6);
            // Covers what is stored from the last erased address on, so a missing or misplaced
            // block changes the CRC. The length must match the erased one as well.
            const QByteArray stored = flash.mid(int(eraseStart - Flash), int(count));
            valid = count == eraseCount
                && crc == ::crc32(0, reinterpret_cast<const Bytef *>(stored.constData()), uInt(stored.size()));
        }
        events.append(event);
        return pdu.left(5);
    }

    ModbusRegisterDevice &m_registers;
    std::mutex m_mutex;
    QElapsedTimer m_clock;
};

} // namespace

// Keeps one simulated device and one server for all cases. The link is the global instance, so
// each procedure has to release it for the next.
class TestFirmwareUpdate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
    // The order of these members matters: the bootloader refers to the registers and the server
    // calls the bootloader. Members are destroyed in reverse, so the server goes first.
    ModbusRegisterDevice m_registers;
    std::unique_ptr<FileServiceResponder> m_files;
    std::unique_ptr<BootloaderDevice> m_boot;
    std::unique_ptr<ModbusTestServer> m_server;
    // The global instance, not owned here.
    DeviceLink *m_link = nullptr;

    // An image of bytes from start, as S-records or Intel hex.
    QString image(const QString &name, quint32 start, const QByteArray &bytes, bool intel = false)
    {
        // The range takes a pointer to writable bytes, so it gets a copy that lives until the file
        // is written.
        QByteArray copy = bytes;
        ImageRange range;
        range.start = start;
        // The end is inclusive: 0x60000 bytes from 0x08000000 end at 0x0805ffff.
        range.end = start + quint32(copy.size()) - 1;
        range.buffer = reinterpret_cast<quint8 *>(copy.data());
        const QString path = m_dir.filePath(name);
        if (hexfWrite(QFile::encodeName(path).constData(), 1, &range, 32, false, intel) != 0)
            qWarning() << "could not write" << path;
        return path;
    }

    // Writes the bytes as they are, which allows damaged records and files that are no hex image.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // What a procedure returned and the signals it sent, sorted by kind. Each list keeps its
    // order, but the order between the lists is lost.
    struct Run
    {
        bool result = false;
        QStringList texts;
        QStringList errors;
        QStringList successes;
        QList<bool> autoClose;
    };

    Run run(const std::function<bool()> &procedure)
    {
        Background *worker = m_link->background();
        // The spies have to be connected before the transfer starts, or its first messages would
        // be missed.
        QSignalSpy texts(worker, &Background::progressText);
        QSignalSpy errors(worker, &Background::progressError);
        QSignalSpy successes(worker, &Background::progressSuccess);
        QSignalSpy autoClose(worker, &Background::progressSetAutoClose);
        Run r;
        r.result = DeviceLinkTest::transfer(m_link, procedure);
        for (const auto &args : texts)
            r.texts.append(args.at(0).toString());
        for (const auto &args : errors)
            r.errors.append(args.at(0).toString());
        for (const auto &args : successes)
            r.successes.append(args.at(0).toString());
        for (const auto &args : autoClose)
            r.autoClose.append(args.at(0).toBool());
        return r;
    }

    // Returns a copy made under the lock, so it must not be called while mutex() is held.
    QStringList bootEvents()
    {
        std::lock_guard<std::mutex> lock(m_boot->mutex());
        return m_boot->events;
    }

    // Every path ends with the link released.
    bool released() { return !m_link->modbusClient()->isValid(); }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        Background::setTimeScale(TimeScale);
        // Register 300 holds the device type and 306 the status, 2 for a running application.
        // Together the three calls fill 300 to 319 without a gap.
        m_registers.setRegisters(300, {2051, 0, 0, 0, 0, 50000});
        m_registers.setRegisters(306, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        m_registers.setRegisters(318, {0x0100, 0x9B00});
        m_registers.setRegister(400, 0);
        m_files.reset(new FileServiceResponder(QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        m_files->acceptAnonymous = true;
        m_registers.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        // Has to exist before the server, whose handler dereferences it for each request.
        m_boot.reset(new BootloaderDevice(m_registers));
        m_server.reset(new ModbusTestServer(ZebTest::freeTcpPort(),
                                            [this](const QByteArray &rq) { return (*m_boot)(rq); }));
        QVERIFY(m_server->isListening());
        m_link = DeviceLink::globalInstance();
        // Another test class of this program may have left a link open or polling.
        m_link->setDebugSize(0);
        m_link->setOnlineSize(0);
        m_link->disconnectFromDevice(true);
        QVERIFY(DeviceLinkTest::choose(m_link, 2, m_server->address()));
    }

    // Undoes what single cases change: the device type, the status and the bootloader's refuse and
    // stayInBootloader. The recorded requests go too, because several cases assert that register
    // 97 was not written.
    void init()
    {
        m_boot->reset();
        m_registers.setRegister(300, 2051);
        m_registers.setRegister(306, 2);
        m_registers.clearRequests();
        std::lock_guard<std::mutex> lock(m_files->mutex());
        m_files->files.clear();
        m_files->commands.clear();
        m_files->pages.clear();
        m_files->erasedPages.clear();
    }

    // The range column holds the full span of the image and, in parentheses, the bytes above the
    // bootloader: 0x60000 - 0x40000 = 131072 for the VM480, 0x60000 - 0x20000 = 262144 for the Q5.
    void bootloaderUpdate_data()
    {
        QTest::addColumn<bool>("q5");
        QTest::addColumn<bool>("intel");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("eraseWaits");

        // 384 KiB: 128 KiB above a 256 KiB bootloader, 565 blocks.
        QTest::newRow("VM480, S-records") << false << false << 0x60000 << "0x08000000...0x0805ffff (131072)" << 1;
        QTest::newRow("VM480, Intel hex") << false << true << 0x60000 << "0x08000000...0x0805ffff (131072)" << 1;
        QTest::newRow("Q5, S-records") << true << false << 0x60000 << "0x08000000...0x0805ffff (262144)" << 2;
        // 0x40001 bytes are padded to 0x40004 with 0xFF.
        QTest::newRow("VM480, padded") << false << false << 0x40001 << "0x08000000...0x08040003 (4)" << 1;
    }

    void bootloaderUpdate()
    {
        QFETCH(bool, q5);
        QFETCH(bool, intel);
        QFETCH(int, size);
        QFETCH(QString, range);
        QFETCH(int, eraseWaits);

        if (q5)
            m_registers.setRegister(300, 4096);
        const QByteArray bytes = randomBytes(size, quint32(size));
        const QString path = image(intel ? "fw.hex" : "fw.s19", Flash, bytes, intel);
        const Run r = run([&] { return q5 ? m_link->putUpdateQ5(path) : m_link->putUpdateVM480(path); });
        QVERIFY2(r.result, qPrintable(r.errors.join('|')));
        QVERIFY(released());
        QCOMPARE(r.autoClose, QList<bool>{false});
        QVERIFY2(r.texts.contains("Adressbereich = " + range), qPrintable(r.texts.join('|')));
        QCOMPARE(r.successes, QStringList{"Firmware erfolgreich geladen."});
        QVERIFY(r.errors.isEmpty());

        // The steps in their order.
        const QStringList steps{"Verbindung...", "Gerätetyp = " + QString::number(q5 ? 4096 : 2051),
                                "Modus 'Bootloader' aktivieren", "Warten bis Neustart beendet...",
                                "Firmware löschen", "Warten bis Firmware gelöscht...", "Firmware laden",
                                "Firmware gültig setzen", "Modus 'Applikation' aktivieren",
                                "Warten bis Gerät neu gestartet..."};
        int at = 0;
        for (const QString &step : steps) {
            // Each search starts at the previous hit, so a step that appears only before it gives
            // -1 and fails.
            at = r.texts.indexOf(step, at);
            QVERIFY2(at >= 0, qPrintable(step));
        }

        // Size of the bootloader area, which the update has to leave alone.
        const quint32 boot = q5 ? 0x20000 : 0x40000;
        // Rounds up to a multiple of 4: 0x40001 becomes 0x40004, and 0x60000 stays as it is.
        const quint32 padded = (quint32(size) + 3) & ~3u;
        // Taken only after run(); held during the transfer, it would block the server's handler.
        std::lock_guard<std::mutex> lock(m_boot->mutex());
        // With 0x60000 bytes this is "erase 8040000 20000" for the VM480 and "erase 8020000 40000"
        // for the Q5.
        QCOMPARE(m_boot->events, (QStringList{"Down", QStringLiteral("erase %1 %2").arg(Flash + boot, 0, 16).arg(padded - boot, 0, 16),
                                              "check", "Firm"}));
        // Blocks of 232 bytes, the last one shorter, one after the other.
        quint32 next = Flash + boot;
        for (int i = 0; i < m_boot->blocks.size(); ++i) {
            // Each block must start where the one before it ended, which rules out gaps, overlaps
            // and a changed order.
            QCOMPARE(m_boot->blocks.at(i).first, next);
            if (i + 1 < m_boot->blocks.size())
                QCOMPARE(m_boot->blocks.at(i).second, 232);
            next += quint32(m_boot->blocks.at(i).second);
        }
        QCOMPARE(next, Flash + padded);
        if (size == 0x60000 && !q5) {
            // 131072 bytes are 564 full blocks of 232, which is 130848, and a last one of 224.
            QCOMPARE(m_boot->blocks.size(), 565);
            QCOMPARE(m_boot->blocks.last().second, 224);
        }
        // The device holds the image above the bootloader, padding 0xFF, and
        // the bootloader was never touched.
        QCOMPARE(m_boot->flash.mid(int(boot), size - int(boot)), bytes.mid(int(boot)));
        // Compares two empty arrays when the size is already a multiple of 4.
        QCOMPARE(m_boot->flash.mid(size, int(padded) - size), QByteArray(int(padded) - size, '\xFF'));
        QCOMPARE(m_boot->flash.left(int(boot)), QByteArray(int(boot), '\xFF'));
        QVERIFY(m_boot->valid);
        // 1500 ms for every begun 128 KiB before the first block.
        QVERIFY2(m_boot->firstBlockAt - m_boot->eraseAt >= qint64(eraseWaits * 1500 * TimeScale) - 5,
                 qPrintable(QString::number(m_boot->firstBlockAt - m_boot->eraseAt)));
    }

    // The window starts above the bootloader at 0x08040000 and runs to the end of the data at
    // 0x08050fff, which is 0x11000 or 69632 bytes. The 0x10000 bytes before the data must read as
    // erased.
    void imageHigherThanTheWindowStart()
    {
        // Data from 0x08050000 only: each byte still goes to its own address.
        const QByteArray bytes = randomBytes(0x1000, 9);
        const QString path = image("high.s19", Flash + 0x50000, bytes);
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY2(r.result, qPrintable(r.errors.join('|')));
        QVERIFY(r.texts.contains("Adressbereich = 0x08000000...0x08050fff (69632)"));
        std::lock_guard<std::mutex> lock(m_boot->mutex());
        QCOMPARE(m_boot->flash.mid(0x50000, 0x1000), bytes);
        QCOMPARE(m_boot->flash.mid(0x40000, 0x10000), QByteArray(0x10000, '\xFF'));
    }

    // A file that cannot be read is reported through progress texts with a code, one that reads
    // well but has nothing to load through an error signal. The column that does not apply stays
    // empty.
    void refusedImages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("error");

        QByteArray outside = "S0030000FC\n";
        QByteArray line;
        const quint8 data[4] = {1, 2, 3, 4};
        hexfFormatRecord(line, Flash + 0x100000, data, 4, 3, false);
        outside += line + "\nS70500000000FA\n";
        QTest::newRow("record outside the flash")
            << outside << QStringList{"Die Daten konnten nicht gelesen werden (32).", "bad.s19, Zeile 2"} << QString();
        // The bytes from 09 to the last data byte add up to 0x1F, so the right checksum would be
        // the complement, 0xE0, and not 0A.
        QTest::newRow("bad checksum") << QByteArray("S0030000FC\nS30908040000010203040A\n")
            << QStringList{"Die Daten konnten nicht gelesen werden (4).", "bad.s19, Zeile 2"} << QString();
        // Empty content is the mark for refusedImages() to use a path that is never written.
        QTest::newRow("missing file") << QByteArray()
            << QStringList{"Die Daten konnten nicht gelesen werden (64)."} << QString();
        QTest::newRow("no data") << QByteArray("S0030000FC\nS70500000000FA\n") << QStringList()
            << "Die Datei enthält keine Firmware-Daten.";
        QByteArray bootOnly;
        {
            // 0x100 bytes at the very start of the flash, all below 0x08040000, so nothing is left
            // to load. The file is read back because the column takes content and not a path.
            QByteArray bytes(0x100, '\x55');
            ImageRange range;
            range.start = Flash;
            range.end = Flash + 0xFF;
            range.buffer = reinterpret_cast<quint8 *>(bytes.data());
            const QString path = m_dir.filePath("bootonly.s19");
            hexfWrite(QFile::encodeName(path).constData(), 1, &range, 32, false, false);
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            bootOnly = f.readAll();
        }
        QTest::newRow("only bootloader bytes") << bootOnly << QStringList() << "Die Datei enthält keine Firmware-Daten.";
    }

    void refusedImages()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, texts);
        QFETCH(QString, error);

        const QString path = content.isEmpty() ? m_dir.filePath("missing.s19") : file("bad.s19", content);
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY(!r.result);
        QVERIFY(released());
        for (const QString &text : texts)
            QVERIFY2(r.texts.contains(text), qPrintable(r.texts.join('|')));
        // An empty error column means that no error signal may come at all.
        QCOMPARE(r.errors, error.isEmpty() ? QStringList() : QStringList{error});
        // Refused before the first bootloader request.
        QCOMPARE(bootEvents(), QStringList());
        QVERIFY(m_registers.writesAt(97).isEmpty());
    }

    // The image is valid for both devices, so only the type in register 300 can cause the refusal.
    void deviceChecks_data()
    {
        QTest::addColumn<bool>("q5");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("text");

        QTest::newRow("Q5 update on a VM480") << true << 2051 << "Das angeschlossene Gerät wird nicht unterstützt (2051).";
        QTest::newRow("VM480 update on a Q5") << false << 4096 << "Das angeschlossene Gerät wird nicht unterstützt (4096).";
        // Type 0 is reported as a failed connection and not as an unsupported device.
        QTest::newRow("device type 0") << false << 0 << "Verbindungsfehler.";
    }

    void deviceChecks()
    {
        QFETCH(bool, q5);
        QFETCH(int, deviceType);
        QFETCH(QString, text);

        m_registers.setRegister(300, quint16(deviceType));
        const QString path = image("fw.s19", Flash, randomBytes(0x50000, 1));
        const Run r = run([&] { return q5 ? m_link->putUpdateQ5(path) : m_link->putUpdateVM480(path); });
        QVERIFY(!r.result);
        QVERIFY(released());
        // A plain line, not an error.
        QVERIFY2(r.texts.contains(text), qPrintable(r.texts.join('|')));
        QVERIFY(r.errors.isEmpty());
        QVERIFY(m_registers.writesAt(97).isEmpty());
    }

    // With status 1 from the start no "Down" is sent. The image reaches 0x100 bytes past the
    // bootloader, and the erase covers just these.
    void bootloaderAlreadyRunning()
    {
        m_registers.setRegister(306, 1);
        const QString path = image("fw.s19", Flash, randomBytes(0x40100, 2));
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY(r.result);
        QVERIFY(!r.texts.contains("Modus 'Bootloader' aktivieren"));
        QCOMPARE(bootEvents(), (QStringList{"erase 8040000 100", "check", "Firm"}));
    }

    // The device accepts "Firm", but its status stays at 1. Each request succeeds, so only the
    // status can reveal the failure.
    void deviceKeepsItsBootloader()
    {
        m_boot->stayInBootloader = true;
        const QString path = image("fw.s19", Flash, randomBytes(0x40100, 3));
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY(!r.result);
        QVERIFY(released());
        QCOMPARE(r.errors, QStringList{"Firmware konnte nicht geladen werden."});
        QVERIFY(r.successes.isEmpty());
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("events");

        // The events column counts what was recorded before the refusal. Blocks are not among the
        // events, so "program" and "check" both leave two, the "Down" and the erase.
        QTest::newRow("switch to the bootloader") << "Down" << "Fehler bei der Umschaltung." << 0;
        QTest::newRow("erase") << "erase" << "Fehler beim Löschen." << 1;
        QTest::newRow("program") << "block" << "Fehler beim Schreiben." << 2;
        QTest::newRow("check") << "check" << "Fehler beim Abschließen der Firmware." << 2;
        QTest::newRow("switch back") << "Firm" << "### Fehler bei der Umschaltung." << 3;
    }

    void refusedRequests()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, error);
        QFETCH(int, events);

        m_boot->refuse = refuse;
        const QString path = image("fw.s19", Flash, randomBytes(0x40100, 4));
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY(!r.result);
        QVERIFY(released());
        // Exactly one error: the procedure has to stop at the refused request without adding a
        // general message.
        QCOMPARE(r.errors, QStringList{error});
        QCOMPARE(bootEvents().size(), events);
    }

    void fpgaUpdate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("serverName"); // empty: refused

        // 523264 bytes are 511 * 1024, the most that is accepted; the next row is one byte over.
        QTest::newRow("largest file") << "fpga.rbf" << 523264 << "VM480_V1.rbf";
        QTest::newRow("one byte more") << "fpga.rbf" << 523265 << QString();
        // A .pld file keeps its name with the base cut to 11 characters. An .rbf file gets a fixed
        // name whatever its own is, and its suffix is matched without regard to case.
        QTest::newRow("pld name") << "Config_Update_2.pld" << 1000 << "Config_Upda.pld";
        QTest::newRow("upper-case suffix") << "CONFIG.RBF" << 1000 << "VM480_V1.rbf";
    }

    // These files take another path than the images above: they go to the device's file service,
    // and register 97 is not written.
    void fpgaUpdate()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, serverName);

        const QByteArray bytes = randomBytes(size, 5);
        const QString path = file(name, bytes);
        const Run r = run([&] { return m_link->putUpdateVM480(path); });
        QVERIFY(released());
        QVERIFY(m_registers.writesAt(97).isEmpty());
        std::lock_guard<std::mutex> lock(m_files->mutex());
        if (serverName.isEmpty()) {
            QVERIFY(!r.result);
            QCOMPARE(r.errors, QStringList{"Speicherfehler."});
            QVERIFY(m_files->files.isEmpty());
            return;
        }
        QVERIFY2(r.result, qPrintable(r.errors.join('|')));
        QCOMPARE(m_files->files.keys(), QStringList{serverName});
        QCOMPARE(m_files->files.value(serverName).bytes, bytes);
        // The one page that is written must also be the only one that was erased.
        QCOMPARE(m_files->erasedPages, QList<int>{257});
        QCOMPARE(m_files->pages, QList<int>{257});
        QCOMPARE(r.successes, QStringList{"Firmware erfolgreich geladen."});
        // Program stopped by function 23, restart as one word by function 16.
        bool stopped = false;
        // One matching request is enough, wherever it stands among the recorded ones.
        for (const auto &request : m_registers.requests())
            stopped = stopped || (request.function == 23 && request.address == 400 && request.data == words({6350}));
        QVERIFY(stopped);
        // Holds the restart alone, so the stop sent by function 23 does not count among these
        // writes.
        QCOMPARE(m_registers.writesAt(400), QList<QByteArray>{words({6307})});
    }
};

ZEB_TEST_CLASS(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
