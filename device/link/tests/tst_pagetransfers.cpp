/*
 * Checks the transfers that the Background worker does for DeviceLink: files for program pages,
 * page removal, flash images, FTP scripts and the choice between Modbus and FTP for an update. The
 * Modbus server passes requests to handle(), which logs page commands, answers those at 400 and
 * leaves the rest to the register device, whose file service keeps files in m_files. Tests go
 * through run(), which gathers the worker's signals, and then compare log, stored files and
 * messages. The log and the files have separate mutexes. An FTP test must write its server's port
 * to ZEB.conf before the transfer starts.
 */
#include "zebtest.h"

#include "background.h"
#include "devicelink.h"
#include "devicelinktesthelpers.h"
#include "fileserviceresponder.h"
#include "ftptestserver.h"
#include "modbus2client.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "qoxfile_p.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <mutex>

namespace {

// Shortens the scaled waits of the worker to a twentieth: 8000 ms become 400 ms. The 10 s limit of
// an FTP script is not scaled, as ftpTimeout() shows.
constexpr double TimeScale = 0.05;

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    // The seed depends on the size alone, so a failure can be repeated with the same bytes. Files
    // that must differ need different sizes.
    QRandomGenerator generator(quint32(size) + 7);
    for (char &c : data)
        c = char(generator.generate());
    return data;
}

// High byte first, as Modbus sends words: 01 F0 gives 496. The casts to quint8 keep bytes above 7F
// from turning negative and spoiling the high half. Both bytes must exist, so callers check the
// length first.
quint16 u16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

// The high word comes first: 08 12 00 10 gives 0x08120010.
quint32 u32(const QByteArray &b, int at)
{
    return (quint32(u16(b, at)) << 16) | u16(b, at + 2);
}

// The flash mailbox of a device: takes the 1008-byte frames at 496 that
// libmodbus refuses, so it runs on the raw framing of the test server.
struct FlashDevice
{
    // Guards both lists, which the server callback fills and the test reads.
    std::mutex mutex;
    QList<QByteArray> frames; // the 1008 frame bytes, in order
    // The byte count field of the request has a single byte and can't express 1008; flashImage()
    // expects 255 in it.
    QList<int> byteCounts;

    QList<QByteArray> operator()(const QByteArray &request)
    {
        const QByteArray pdu = ModbusTestServer::pduOf(request);
        // The length is tested first so that u16() and the byte count stay inside the PDU.
        // Anything but function 16 at 496 gets an exception answer: 90 is 16 with the top bit set,
        // 01 means illegal function.
        if (pdu.size() < 6 || quint8(pdu.at(0)) != 16 || u16(pdu, 1) != 496)
            return {ModbusTestServer::answerFrame(request, QByteArray::fromHex("9001"))};
        {
            std::lock_guard<std::mutex> lock(mutex);
            byteCounts.append(quint8(pdu.at(5)));
            frames.append(pdu.mid(6));
        }
        // Function, address and count, the normal answer to a write.
        return {ModbusTestServer::answerFrame(request, pdu.left(5))};
    }
};

// This process's TCP connections to a port on 127.0.0.1 (from /proc).
int ownConnectionsTo(quint16 port)
{
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The inodes of this process's own sockets are collected first, because the connection table
    // further down also lists sockets of other processes. QDir::System is needed since links to
    // sockets don't count as plain files.
    for (const QString &name : fds.entryList(QDir::Files | QDir::System)) {
        char buffer[128] = {};
        const QByteArray path = QFile::encodeName(fds.filePath(name));
        // readlink() adds no terminator, so its return value gives the length. It is -1 for a
        // descriptor closed since the listing, such as the one used for the listing itself, and
        // the link is then empty.
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer - 1);
        const QString link = QString::fromLatin1(buffer, n > 0 ? int(n) : 0);
        // "socket:[12345]" has 14 characters; dropping the 8 in front and the closing bracket
        // leaves 14 - 9 = 5, the inode number.
        if (link.startsWith(QLatin1String("socket:[")))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    QFile table(QStringLiteral("/proc/self/net/tcp"));
    // -1 can't be mistaken for a count, so a check for zero connections fails if the table can't
    // be read.
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QString remote = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // Column 2 is the remote address and column 9 the inode. The size check skips the empty
        // last line. Connections in TIME_WAIT have inode 0 there and are not counted.
        if (f.size() > 9 && f.at(2) == remote && inodes.contains(f.at(9)))
            ++count;
    }
    return count;
}

} // namespace

// Program pages, flash images and FTP scripts of the worker, through the
// facade, against a register device with the file service, a raw flash
// mailbox and a real FTP server.
class TestPageTransfers : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settings;
    QTemporaryDir m_program;
    ModbusRegisterDevice m_registers;
    std::unique_ptr<FileServiceResponder> m_files;
    std::unique_ptr<ModbusTestServer> m_server;
    // The one global instance, not owned here. It keeps its state between test classes, so
    // initTestCase() resets it.
    DeviceLink *m_link = nullptr;

    // Device commands at 400 and page requests at 498, in order.
    std::mutex m_logMutex;
    // Guarded by m_logMutex together with m_activeAnswer.
    QStringList m_events;
    // What the device answers to command 6344; pageDownload() expects 0 to succeed and 1 to fail
    // the transfer.
    int m_activeAnswer = 0;

    // A name used again replaces the earlier content, and the folder goes away with the test
    // object.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    QStringList events()
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_events;
    }

    // Function-23 requests at 400 are device commands: the answer register
    // reads m_activeAnswer. The rest goes to the register device.
    QList<QByteArray> handle(const QByteArray &request)
    {
        // In a function 23 PDU the write address is at 5, the write count at 7, the byte count at
        // 9 and the data start at 10, so 12 bytes are the least that hold one written word.
        const QByteArray pdu = ModbusTestServer::pduOf(request);
        if (pdu.size() >= 12 && quint8(pdu.at(0)) == 23) {
            const int writeAddress = u16(pdu, 5);
            const int writeCount = u16(pdu, 7);
            QStringList words;
            // The second condition stops at the end of the data when the count promises more words
            // than were sent. With no word at all, the command below becomes 0.
            for (int i = 0; i < writeCount && 10 + 2 * i + 1 < pdu.size(); ++i)
                words << QString::number(u16(pdu, 10 + 2 * i));
            const int command = words.value(0).toInt();
            std::lock_guard<std::mutex> lock(m_logMutex);
            if (writeAddress == 400) {
                m_events << QStringLiteral("[%1]").arg(words.join(", "));
                // Commands other than 6344 are answered with 0. The reply is function 23, two data
                // bytes and the word, high byte first: an answer of 1 gives 17 02 00 01.
                const int answer = command == 6344 ? m_activeAnswer : 0;
                QByteArray reply = QByteArray::fromHex("1702");
                reply.append(char(answer >> 8));
                reply.append(char(answer & 0xFF));
                return {ModbusTestServer::answerFrame(request, reply)};
            }
            // Requests at 498 are logged here but still answered by the register device at the
            // end. Command 505 comes many times during a transfer, so a row of them becomes one
            // "files" entry; on an empty log value(-1) is an empty string, and the entry is added.
            if (writeAddress == 498 && (command == 519 || command == 521))
                m_events << QStringLiteral("[%1]").arg(words.join(", "));
            else if (writeAddress == 498 && command == 505 && m_events.value(m_events.size() - 1) != "files")
                m_events << QStringLiteral("files");
        }
        return m_registers(request);
    }

    // What one transfer showed, copied out of the signal spies into plain lists that the tests can
    // compare.
    struct Run
    {
        bool result = false;
        QStringList texts;
        QStringList errors;
        QList<int> values;
        int dones = 0;
    };

    Run run(const std::function<bool()> &procedure)
    {
        Background *worker = m_link->background();
        // The spies are attached before the transfer starts, so that no early signal is missed.
        QSignalSpy texts(worker, &Background::progressText);
        QSignalSpy errors(worker, &Background::progressError);
        QSignalSpy values(worker, &Background::progressValue);
        QSignalSpy dones(worker, &Background::done);
        Run r;
        r.result = DeviceLinkTest::transfer(m_link, procedure);
        // A second done() would come right behind the first.
        QTest::qWait(300);
        for (const auto &args : texts)
            r.texts.append(args.at(0).toString());
        for (const auto &args : errors)
            r.errors.append(args.at(0).toString());
        for (const auto &args : values)
            r.values.append(args.at(0).toInt());
        r.dones = dones.size();
        return r;
    }

    // A finished transfer, good or failed, must give the Modbus connection back.
    bool released() { return !m_link->modbusClient()->isValid(); }

    // Opening for writing empties the file, so the port of an earlier server is gone. A failing
    // QVERIFY in here leaves just this helper; the calling test goes on, though it is marked as
    // failed.
    void useFtpPort(quint16 port)
    {
        QFile conf(m_program.filePath("ZEB.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[Security]\nFtpPort=%1\n").arg(port).toLatin1());
    }

    static FtpTestServer::Options ftpOptions(int throttle = 0)
    {
        FtpTestServer::Options o;
        o.users = QStringList{QStringLiteral("root:mqe7k%Ws")};
        o.folders = QStringList{QStringLiteral("ZEB/data")};
        o.throttleBytesPerSecond = throttle;
        return o;
    }

private slots:
    void initTestCase()
    {
        // Set before DeviceLink::globalInstance() is called, so that settings go to a temporary
        // folder and not to those of the user.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        QoxFilePrivate::setProgramDirectoryForTests(m_program.path());
        useFtpPort(21);
        Background::setTimeScale(TimeScale);
        m_registers.setRegisters(300, {2051, 0, 0, 0, 0, 50000});
        m_registers.setRegisters(306, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // The version number, one byte per part: 01 00 9B 00 is 1.0.155.0. putUpdate() changes it
        // and puts this value back.
        m_registers.setRegisters(318, {0x0100, 0x9B00});
        m_files.reset(new FileServiceResponder(QStringLiteral("ZEB"), QStringLiteral("1207436981")));
        m_files->acceptAnonymous = true;
        m_registers.setFileService([this](const QByteArray &pdu) { return m_files->answerPdu(pdu); });
        m_server.reset(new ModbusTestServer(ZebTest::freeTcpPort(),
                                            [this](const QByteArray &rq) { return handle(rq); }));
        QVERIFY(m_server->isListening());
        m_link = DeviceLink::globalInstance();
        // Puts the shared link into a known state before an address is chosen, whatever an earlier
        // test class did with it.
        m_link->setDebugSize(0);
        m_link->setOnlineSize(0);
        m_link->disconnectFromDevice(true);
        QVERIFY(DeviceLinkTest::choose(m_link, 2, m_server->address()));
        // The worker keeps the free space of the last volume query (another
        // test class may have made one): 262144, as before any query.
        m_files->volumeValue1 = 262144;
        Modbus2VolumeInfo volume;
        QVERIFY(m_link->getVolumeInfo(volume));
        QCOMPARE(m_link->background()->freeSpace(), quint32(262144));
    }

    void cleanupTestCase()
    {
        // The folder is a static setting that outlives this class, while the temporary folder is
        // deleted with it.
        QoxFilePrivate::setProgramDirectoryForTests(QString());
    }

    void init()
    {
        {
            // The inner block gives up the log lock before the file lock is taken, so the two are
            // not held together here.
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_events.clear();
            m_activeAnswer = 0;
        }
        std::lock_guard<std::mutex> lock(m_files->mutex());
        // A file left by an earlier test could otherwise satisfy a check for a stored one.
        m_files->files.clear();
        // busyForEver() leaves this set, and later transfers would run into its waits.
        m_files->busyWord = 0;
    }

    void cleanup()
    {
        // Runs after a failed test as well, so the next one starts without a connection.
        m_link->disconnectFromDevice(true);
    }

    void pageDownload_data()
    {
        QTest::addColumn<QList<int>>("remove");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("ack");
        QTest::newRow("two pages erased, one file") << QList<int>{1, 2} << 1 << 0;
        QTest::newRow("nothing erased, three files") << QList<int>{} << 3 << 0;
        QTest::newRow("page not acknowledged") << QList<int>{2} << 1 << 1;
    }

    void pageDownload()
    {
        QFETCH(QList<int>, remove);
        QFETCH(int, files);
        QFETCH(int, ack);
        m_activeAnswer = ack;
        QStringList local, server;
        QList<QByteArray> contents;
        for (int i = 0; i < files; ++i) {
            // A different size for each file gives different bytes, so contents stored under the
            // wrong name would be noticed.
            contents << randomBytes(3000 + i);
            local << file(QStringLiteral("p%1.bin").arg(i), contents.last());
            server << QStringLiteral("P%1.BIN").arg(i);
        }
        const Run r = run([&] { return m_link->put(local, server, remove, 3); });
        QCOMPARE(r.result, ack == 0);
        QCOMPARE(r.dones, 1);
        QVERIFY(released());

        // For the first row the whole log is [6350], [521, 1], [521, 2], [519, 3], files, [6344,
        // 3], [6349, 3]. The order counts: pages are erased before page 3 is addressed, and it is
        // activated after its files have arrived. 6349 is expected even when the activation is not
        // acknowledged, so the closing command must not be skipped on failure.
        QStringList expected{"[6350]"};
        for (int page : remove)
            expected << QStringLiteral("[521, %1]").arg(page);
        expected << "[519, 3]" << "files" << "[6344, 3]" << "[6349, 3]";
        QCOMPARE(events(), expected);
        {
            std::lock_guard<std::mutex> lock(m_files->mutex());
            for (int i = 0; i < files; ++i)
                QCOMPARE(m_files->files.value(server.at(i)).bytes, contents.at(i));
        }
        for (int page : remove)
            QVERIFY(r.texts.contains(QStringLiteral("Lösche Speicherplatz %1...").arg(page)));
        QVERIFY(r.texts.contains("Aktiviere Speicherplatz 3..."));
        // A single file is announced without a count; with several, the text names the current one
        // and the total.
        if (files == 1)
            QVERIFY(r.texts.contains("Übertragung..."));
        else
            QVERIFY(r.texts.contains("Übertragung Datei 3/3..."));
        QCOMPARE(r.errors, ack == 0 ? QStringList() : QStringList{"Fehler."});
    }

    void pageDownloadLimits_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fits");
        // Until a volume query the worker counts 262144 free.
        QTest::newRow("262144 - 1024") << 262144 - 1024 << true;
        // 1024 bytes have to stay free: 261120 bytes still fit, 261121 do not.
        QTest::newRow("262144 - 1023") << 262144 - 1023 << false;
    }

    void pageDownloadLimits()
    {
        QFETCH(int, size);
        QFETCH(bool, fits);
        const QString local = file("big.bin", QByteArray(size, 'x'));
        const Run r = run([&] { return m_link->put(QStringList{local}, QStringList{"BIG.BIN"}, QList<int>{}, 1); });
        QCOMPARE(r.result, fits);
        QCOMPARE(r.errors, fits ? QStringList() : QStringList{"Speicherfehler."});
        // A file that is too big is refused before the first command goes out, so the device log
        // stays without [6350].
        QCOMPARE(events().contains("[6350]"), fits);
        QVERIFY(released());
    }

    void busyForEver()
    {
        m_files->busyWord = 1;
        const QString local = file("a.bin", "abc");
        QElapsedTimer clock;
        clock.start();
        const Run r = run([&] { return m_link->put(QStringList{local}, QStringList{"A.BIN"}, QList<int>{4, 5}, 4); });
        // A device that stays busy does not fail the transfer; the waits run out and the work goes
        // on. Two erased pages give at least 2 * 8000 * 0.05 = 800 ms.
        QVERIFY(r.result);
        // Each erase waits 3000 + 5000 ms (scaled).
        QVERIFY2(clock.elapsed() >= qint64(2 * 8000 * TimeScale), qPrintable(QString::number(clock.elapsed())));
    }

    void removePages()
    {
        {
            std::lock_guard<std::mutex> lock(m_files->mutex());
            m_files->files.insert("device.inf", {"device.inf", QByteArray("[Device]\nPages=4\n"), 1, 0});
        }
        const QString target = m_dir.filePath("device.inf");
        // After the pages are removed the worker fetches device.inf into the target, which is why
        // the file was placed in the responder first.
        const Run r = run([&] { return m_link->removePagesVM480(QList<int>{7, 9}, target); });
        QVERIFY(r.result);
        QCOMPARE(r.dones, 1);
        // Removal sends one 521 per page, without the 6350 and 6349 that surround a download.
        QCOMPARE(events(), QStringList({"[521, 7]", "[521, 9]"}));
        QVERIFY(r.texts.contains("Lösche Speicherplatz 7"));
        QVERIFY(r.texts.contains("Verzeichnis lesen"));
        // The bar counts pages done, not page numbers.
        QCOMPARE(r.values.mid(0, 2), QList<int>({1, 2}));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[Device]\nPages=4\n"));
        QVERIFY(released());
    }

    void flashImage_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("sectors");
        QTest::addColumn<QList<int>>("lengths");
        // Data travel in blocks of up to 1000 bytes, so 2500 splits into 1000, 1000 and 500.
        QTest::newRow("2500") << 2500 << QList<int>{17} << QList<int>{1000, 1000, 500};
        QList<int> many;
        for (int i = 0; i < 131; ++i)
            many << 1000;
        many << 73;
        // One byte more than 128 KiB (131072), which takes a second sector. The blocks add up as
        // 131 * 1000 + 73.
        QTest::newRow("131073") << 131073 << QList<int>{17, 18} << many;
        // Without data there is neither a sector nor a block frame, but the opening frame and the
        // two closing ones are still expected.
        QTest::newRow("empty") << 0 << QList<int>{} << QList<int>{};
    }

    void flashImage()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, sectors);
        QFETCH(QList<int>, lengths);
        FlashDevice device;
        // The device is declared before the server that calls it through a reference, so it is
        // destroyed after it.
        ModbusTestServer flash(ZebTest::freeTcpPort(), [&device](const QByteArray &rq) { return device(rq); },
                               ModbusTestServer::RawMbap);
        QVERIFY(flash.isListening());
        QVERIFY(DeviceLinkTest::choose(m_link, 2, flash.address()));
        const QByteArray data = randomBytes(size);
        const Run r = run([&] { return m_link->put(data); });
        // The link goes back to the common server before the first check of the result. A failing
        // check returns at once and would leave later tests with the address of a server that is
        // gone.
        QVERIFY(DeviceLinkTest::choose(m_link, 2, m_server->address()));
        QVERIFY(r.result);
        QCOMPARE(r.dones, 1);

        std::lock_guard<std::mutex> lock(device.mutex);
        // One opening frame, the sectors, the blocks, then the size and the final command. 2500
        // bytes give 1 + 1 + 3 + 2 = 7 frames, 131073 bytes give 1 + 2 + 132 + 2 = 137.
        const int expected = 1 + sectors.size() + lengths.size() + 2;
        QCOMPARE(device.frames.size(), expected);
        for (int i = 0; i < device.frames.size(); ++i) {
            // Frames are filled up to the full 1008 bytes even when they carry a bare command.
            QCOMPARE(device.frames.at(i).size(), 1008);
            QCOMPARE(device.byteCounts.at(i), 255);
        }
        QCOMPARE(u16(device.frames.first(), 0), quint16(2));
        int at = 1;
        for (int sector : sectors) {
            QCOMPARE(u16(device.frames.at(at), 0), quint16(3));
            QCOMPARE(u32(device.frames.at(at), 2), quint32(sector));
            ++at;
        }
        QByteArray written;
        for (int i = 0; i < lengths.size(); ++i, ++at) {
            const QByteArray &frame = device.frames.at(at);
            // A block frame has the command at 0, the target address at 2, the length at 6 and the
            // data from 8, and 8 + 1000 makes the 1008 bytes. The address moves on by 1000 a
            // block: the third one goes to 0x08120010 + 2000 = 0x081207E0.
            QCOMPARE(u16(frame, 0), quint16(4));
            QCOMPARE(u32(frame, 2), quint32(0x08120010 + i * 1000));
            QCOMPARE(int(u16(frame, 6)), lengths.at(i));
            written += frame.mid(8, lengths.at(i));
            // The unused rest must be zero and not left over from the block before; the last block
            // of 2500 bytes has 500 such bytes.
            QCOMPARE(frame.mid(8 + lengths.at(i)), QByteArray(1000 - lengths.at(i), '\0'));
        }
        QCOMPARE(written, data);
        // The image size goes to 0x08120000, 16 bytes below the data, and is written after all
        // blocks. An upload that breaks off therefore never gets as far as writing its size.
        const QByteArray &closing = device.frames.at(at);
        QCOMPARE(u16(closing, 0), quint16(4));
        QCOMPARE(u32(closing, 2), quint32(0x08120000));
        QCOMPARE(u16(closing, 6), quint16(4));
        // Unlike the other fields, the size is stored low byte first: 2500 is C4 09 00 00. The top
        // byte is cast before the shift so that it can't run into the sign bit of an int.
        const QByteArray le = closing.mid(8, 4);
        QCOMPARE(quint32(quint8(le[0]) | quint8(le[1]) << 8 | quint8(le[2]) << 16 | quint32(quint8(le[3])) << 24),
                 quint32(size));
        QCOMPARE(u16(device.frames.at(at + 1), 0), quint16(1));
    }

    void scriptLines_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("result");
        // An empty string in this column or the next means that the log is not checked for it.
        QTest::addColumn<QString>("serverSees"); // in the server log
        QTest::addColumn<QString>("serverNeverSees");
        QTest::newRow("login with empty password")
            << QStringList{"connectToHost|127.0.0.1", "login|anon", "close"} << true
            << "USER 'anon' logged in" << "";
        // The script names port 502, yet the FTP server is reached: the FTP port is taken from
        // ZEB.conf.
        QTest::newRow("login with password, cd, close")
            << QStringList{"connectToHost|127.0.0.1:502", "login|root|mqe7k%Ws", "cd|ZEB", "close"} << true
            << "CWD" << "";
        // The server must not see even the login, so the script is checked as a whole before any
        // of it is carried out. The same holds for the wrong field counts below.
        QTest::newRow("unknown command in line 2")
            << QStringList{"connectToHost|127.0.0.1", "list|x", "login|root|mqe7k%Ws"} << false << "" << "USER";
        QTest::newRow("trailing | is a field")
            << QStringList{"connectToHost|127.0.0.1", "login|root|mqe7k%Ws|"} << false << "" << "USER";
        QTest::newRow("close with an argument")
            << QStringList{"connectToHost|127.0.0.1", "close|"} << false << "" << "USER";
        QTest::newRow("wrong password")
            << QStringList{"connectToHost|127.0.0.1", "login|root|nope", "close"} << false << "" << "logged in";
        QTest::newRow("missing folder")
            << QStringList{"connectToHost|127.0.0.1", "login|root|mqe7k%Ws", "cd|NOPE", "close"} << false << "" << "";
        // The local file of a put is tried before the login too, not when its line is reached.
        QTest::newRow("unreadable local file")
            << QStringList{"connectToHost|127.0.0.1", "login|root|mqe7k%Ws", "put|/nonexistent/x.bin|x.bin", "close"}
            << false << "" << "USER";
    }

    void scriptLines()
    {
        QFETCH(QStringList, script);
        QFETCH(bool, result);
        QFETCH(QString, serverSees);
        QFETCH(QString, serverNeverSees);
        FtpTestServer::Options o = ftpOptions();
        // An account with an empty password, needed for the login line that has no password field.
        o.users << QStringLiteral("anon:");
        FtpTestServer server(o);
        QVERIFY(server.isRunning());
        useFtpPort(server.port());
        const Run r = run([&] { return m_link->putFtp(script); });
        QCOMPARE(r.result, result);
        QCOMPARE(r.dones, 1);
        if (!serverSees.isEmpty())
            QTRY_VERIFY(server.log().contains(serverSees));
        if (!serverNeverSees.isEmpty())
            QVERIFY(!server.log().contains(serverNeverSees));
        // No session may stay open, even after a script that failed halfway. Retried because the
        // server notices the close a little later.
        QTRY_COMPARE(server.openSessions(), 0);
    }

    void putUpdateFtp()
    {
        FtpTestServer server(ftpOptions());
        useFtpPort(server.port());
        const QByteArray data = randomBytes(3 * 1024 * 1024);
        const QString local = file("fw.bin", data);
        const Run r = run([&] { return m_link->putUpdateFtp(local, "fw.bin"); });
        QVERIFY(r.result);
        QCOMPARE(r.dones, 1);
        // The caller gives a bare file name; the folder ZEB/data is added by the upload.
        QFile stored(server.filePath("ZEB/data/fw.bin"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QVERIFY(stored.readAll() == data);
        // No login line in the dialog.
        for (const QString &text : r.texts)
            QVERIFY(!text.contains("mqe7k"));
        // Separators and line breaks would change the script: refused, nothing sent.
        QVERIFY(!m_link->putUpdateFtp(local, "a|b"));
        QVERIFY(!m_link->putUpdateFtp(local + "\n", "b"));
    }

    // An upload that outlasts 10 s ends the script with one done(false)
    // and no connection left; the next script gets its own single done.
    void ftpTimeout()
    {
        // 200 KiB at 5 KiB a second would take 40 s, so the 10 s limit is sure to strike in the
        // middle of the upload.
        FtpTestServer slow(ftpOptions(5 * 1024));
        useFtpPort(slow.port());
        const QString local = file("slow.bin", randomBytes(200 * 1024));
        QElapsedTimer clock;
        clock.start();
        int seen = 0;
        QTimer sampler;
        // Keeps the highest count seen, sampled every 200 ms. The timer depends on the event loop
        // being run while the transfer is under way; otherwise seen would stay 0 and the check for
        // 1 would fail.
        connect(&sampler, &QTimer::timeout, [&] { seen = qMax(seen, ownConnectionsTo(slow.port())); });
        sampler.start(200);
        // The worker's poll goes on while the script runs.
        m_registers.setRegisters(1024, {0x1234, 0x5678});
        // Leaves just the requests made from here on, so that polls of earlier tests don't count.
        m_registers.clearRequests();
        QVERIFY(m_link->connectToDevice());
        // A size above 0 makes the worker poll the registers at 1024. It goes back to 0 after the
        // transfer so that later tests are not polled.
        m_link->setDebugSize(4);
        const Run r = run([&] { return m_link->putUpdateFtp(local, "slow.bin"); });
        m_link->setDebugSize(0);
        m_link->disconnectFromDevice(false);
        sampler.stop();
        QVERIFY2(seen == 1, qPrintable(QStringLiteral("control connections seen: %1\n%2").arg(seen).arg(slow.log()))); // the one control connection
        int polls = 0;
        // A comparison that holds adds 1, so this counts the function 3 reads at 1024.
        for (const ModbusRegisterDevice::Request &request : m_registers.requests())
            polls += request.function == 3 && request.address == 1024;
        // 10 s at a scaled period of 15 ms: far more than a handful.
        QVERIFY2(polls > 20, qPrintable(QString::number(polls)));
        QVERIFY(!r.result);
        // Half a second of slack below the 10 s limit. Had the limit been scaled, it would have
        // struck after 500 ms.
        QVERIFY(clock.elapsed() >= 9500);
        QCOMPARE(r.errors, QStringList{"Verbindungsfehler."});
        QCOMPARE(r.dones, 1);
        // Closed on our side at once; the server sees it only after reading
        // what its socket still holds.
        QTRY_COMPARE(ownConnectionsTo(slow.port()), 0);
        // Either the file was never created or it is shorter than the source; a complete one would
        // mean that the limit did not stop the upload.
        QVERIFY(!QFile::exists(slow.filePath("ZEB/data/slow.bin"))
                || QFileInfo(slow.filePath("ZEB/data/slow.bin")).size() < 200 * 1024);

        FtpTestServer normal(ftpOptions());
        useFtpPort(normal.port());
        const Run next = run([&] { return m_link->putUpdateFtp(file("ok.bin", "ok"), "ok.bin"); });
        QVERIFY(next.result);
        QCOMPARE(next.dones, 1);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("atLeast");
        QTest::newRow("1.0.155.0") << "1.0.155.0" << true;
        QTest::newRow("1.0.154.9") << "1.0.154.9" << false;
        // The parts are compared as numbers. As text, "99" would come after "155" and this version
        // would wrongly pass.
        QTest::newRow("1.0.99.0") << "1.0.99.0" << false;
        QTest::newRow("1.1.0.0") << "1.1.0.0" << true;
        // A version that is empty or can't be read counts as too old.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("garbage") << "x.y" << false;
    }

    void versionOrder()
    {
        QFETCH(QString, version);
        QFETCH(bool, atLeast);
        QCOMPARE(DeviceLink::versionAtLeast(version, "1.0.155.0"), atLeast);
    }

    void putUpdate_data()
    {
        QTest::addColumn<int>("word318");
        QTest::addColumn<int>("word319");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("ftp");
        QTest::newRow("1.0.155.0") << 0x0100 << 0x9B00 << true << false;
        QTest::newRow("1.1.0.0") << 0x0101 << 0x0000 << true << false;
        QTest::newRow("1.0.154.9") << 0x0100 << 0x9A09 << true << true;
        QTest::newRow("1.0.99.0") << 0x0100 << 0x6300 << true << true;
        // The registers hold a new enough version, but it can't be read, and without a version the
        // update goes by FTP.
        QTest::newRow("unreachable") << 0x0100 << 0x9B00 << false << true;
    }

    void putUpdate()
    {
        QFETCH(int, word318);
        QFETCH(int, word319);
        QFETCH(bool, reachable);
        QFETCH(bool, ftp);
        m_registers.setRegisters(318, {quint16(word318), quint16(word319)});
        FtpTestServer server(ftpOptions());
        useFtpPort(server.port());
        const QByteArray data = randomBytes(5000);
        const QString local = file("update.bin", data);
        // A free port on which nothing listens, so the connection is refused.
        if (!reachable)
            QVERIFY(DeviceLinkTest::choose(m_link, 2, QStringLiteral("127.0.0.1:%1").arg(ZebTest::freeTcpPort())));
        const Run r = run([&] { return m_link->putUpdate(local, "UPDATE.BIN"); });
        if (!reachable)
            QVERIFY(DeviceLinkTest::choose(m_link, 2, m_server->address()));
        // Version and address are put back before the first check, because a failing check leaves
        // the function and later tests would inherit them.
        m_registers.setRegisters(318, {0x0100, 0x9B00});
        QVERIFY(r.result);
        QCOMPARE(r.dones, 1);
        QFile stored(server.filePath("ZEB/data/UPDATE.BIN"));
        // The file must arrive by exactly one way: in the FTP folder or in the file service of the
        // device, never in both.
        QCOMPARE(stored.exists(), ftp);
        std::lock_guard<std::mutex> lock(m_files->mutex());
        QCOMPARE(m_files->files.contains("UPDATE.BIN"), !ftp);
        if (ftp) {
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), data);
        } else {
            QCOMPARE(m_files->files.value("UPDATE.BIN").bytes, data);
        }
    }
};

ZEB_TEST_CLASS(TestPageTransfers)
#include "tst_pagetransfers.moc"
