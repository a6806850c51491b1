/*
 * Runs the project model's device operations against a Modbus TCP server inside the test process,
 * with registers and files that the tests script. Each request enters through serve(), which
 * answers a function 23 request at 401 from the values table and passes the rest on to the
 * register device, whose file service is the file responder. The tests then check both sides: what
 * the model holds afterwards and which records were written. These fixtures live as long as the
 * test object, and init() resets just the state register, the digest and the request log. A test
 * that uses the value table, the files or the short answers therefore has to set them up itself.
 */
#include "zebtest.h"

#include "../../../device/link/tests/devicelinktesthelpers.h"

#include "background.h"
#include "debugmodel.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "deviceparameters.h"
#include "dialoganswerer.h"
#include "vmparadatdialog.h"
#include "deviceproject.h"
#include "devicesession.h"
#include "fileserviceresponder.h"
#include "modbuscrypt.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "hmibuilder.h"
#include "modbusregisterdevice.h"
#include "modbustestserver.h"
#include "modelbuilder.h"
#include "infomodel.h"
#include "menumodel.h"
#include "onlinemodel.h"
#include "plotconfig.h"
#include "projectmodel.h"
#include "testcatalog.h"

#include <QDialog>
#include <QDir>
#include <QTableWidget>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// Builds a block by hand, with no catalog parameters set here. The caller chooses the sequence
// because it comes back as the instance number in the records: sequence 2 is expected as instance
// 2.
GraphModelBlock *add(GraphModelBlock *page, int type, int sequence)
{
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = type;
    block->parent = page;
    block->sequence = sequence;
    block->text = QString::number(type);
    page->addBlock(block);
    return block;
}

// Reads the bytes as big-endian words, as Modbus sends them: the bytes 17 E0 give 0x17E0, which is
// 6112. A single byte left at the end is dropped, and fewer than two bytes give an empty list.
QList<quint16> wordsOf(const QByteArray &bytes)
{
    QList<quint16> words;
    // The quint8 casts matter where char is signed: without them a byte such as E0 would be
    // extended with ones and spoil the high half of the word.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        words.append(quint16(quint8(bytes.at(i)) << 8 | quint8(bytes.at(i + 1))));
    return words;
}

// Gives a float as two registers, high word first: 2.5f has the bits 0x40200000 and becomes
// 0x4020, 0x0000.
QList<quint16> floatWords(float value)
{
    quint32 bits;
    // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return {quint16(bits >> 16), quint16(bits & 0xFFFF)};
}

// The records of every write at 401, split into records.
QList<QList<quint16>> records(ModbusRegisterDevice &device)
{
    // A record is a type word, a count word and then as many words as the count says. One write
    // may carry several records back to back, so the boundaries come from the counts and not from
    // the writes.
    QList<QList<quint16>> out;
    for (const QByteArray &write : device.writesAt(DeviceLayout::ProgramRegister)) {
        const QList<quint16> words = wordsOf(write);
        int pos = 0;
        // The bound makes sure that the count word can be read. A record cut off at the end of a
        // write is still added, but shorter than its count, so a comparison with the expected list
        // fails.
        while (pos + 1 < words.size()) {
            const int count = words.at(pos + 1);
            out.append(words.mid(pos, 2 + count));
            // Skips the two leading words and the counted ones: 6106, 1, 0 takes three words, so
            // the next record starts at 3, and a 6108 record with count 7 then ends before 12.
            pos += 2 + count;
        }
    }
    return out;
}

} // namespace

// The project model's device operations against a scripted device on a
// real Modbus TCP server.
class TestDeviceOperations : public QObject
{
    Q_OBJECT

private:
    // Answers the plain register requests and logs them. A register keeps its value from one test
    // to the next unless init() or the test writes it again.
    ModbusRegisterDevice device;
    // Answers of 6113 by instance, class and index (already coded); a
    // request asks at 401 with function 23.
    QMap<QList<quint16>, QByteArray> values;
    // The triples of instance, class and index in the order they were asked for, logged even when
    // the table has no answer. Tests clear the list before they compare it.
    QList<QList<quint16>> valueRequests;
    // Cuts the answers of serve() to two bytes while set. init() does not reset it, so a test
    // switches it off directly after the call that needs it.
    bool shortAnswers = false;

    // Takes a function 23 request apart by its fixed layout: function at byte 0, read address at
    // 1, read count at 3, write address at 5, write count at 7, byte count at 9 and the written
    // data from 10. Such a request is answered here only when it writes to the program register.
    QList<QByteArray> serve(const QByteArray &request)
    {
        const QByteArray pdu = ModbusTestServer::pduOf(request);
        if (pdu.size() > 10 && quint8(pdu.at(0)) == 0x17
            && wordsOf(pdu.mid(5, 2)).first() == DeviceLayout::ProgramRegister) {
            // The count is in registers, so the answer is filled up or cut to twice as many bytes.
            const int readCount = wordsOf(pdu.mid(3, 2)).first();
            const QList<quint16> words = wordsOf(pdu.mid(10));
            QByteArray answer;
            // value(0) gives 0 for an empty list, so a request without a whole data word matches
            // no type and is answered with zeros.
            if (words.value(0) == 6113) {
                // The triples start after the type and count words; an incomplete one at the end
                // is ignored. A triple without an entry adds no bytes, so the values behind it
                // move forward in the answer. Tests therefore enter a value for each triple they
                // expect to be asked for.
                for (int i = 2; i + 2 < words.size(); i += 3) {
                    valueRequests.append(words.mid(i, 3));
                    answer += values.value(words.mid(i, 3));
                }
            }
            // A short answer carries fewer bytes than were asked for.
            answer = shortAnswers ? answer.left(2) : answer.leftJustified(readCount * 2, '\0', true);
            // The answer to function 23 is the function code, one byte with the data length, and
            // the data.
            QByteArray out;
            out.append(char(0x17));
            out.append(char(answer.size()));
            out += answer;
            return {ModbusTestServer::answerFrame(request, out)};
        }
        // All other requests, such as register reads, function 16 writes and the file service, go
        // to the register device, which logs them for the checks.
        return device(request);
    }
    // Keeps the device's files by name. A download fills it, an upload reads from it, and the
    // tests look into it or damage an entry directly.
    FileServiceResponder files{QStringLiteral("ZEB"), QStringLiteral("1207436981")};
    // Declared after the members that its handler uses, so it is destroyed before them and no
    // request can reach a member that is already gone.
    std::unique_ptr<ModbusTestServer> server;

    // Carries the real port in the text. The tests pass 502 as the separate port as well, yet they
    // reach this server, so the port in the address is the one that counts.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }

    // Makes the device claim to hold the project with this digest. A digest of 16 bytes fills
    // eight registers, high byte first.
    void serveDigest(const QByteArray &digest)
    {
        const QList<quint16> words = wordsOf(digest);
        device.setRegisters(DeviceLayout::DigestRegister, words);
    }

private slots:
    void initTestCase()
    {
        Background::setTimeScale(0.05);
        device.setFileService([this](const QByteArray &pdu) { return files.answerPdu(pdu); });
        device.setRegister(DeviceLayout::CommandRegister, 0);
        // The information area around the digest: 10000 KiB free.
        for (int reg : {300, 301, 302, 303, 306, 307, 308, 309, 318, 319})
            device.setRegister(reg, 0);
        // A 32-bit number in two registers, high word first: 0 and 10000 make 10000.
        device.setRegisters(304, {0, 10000});
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // server starts last, when the registers and the file service are ready to answer.
        server.reset(new ModbusTestServer(0, [this](const QByteArray &request) { return serve(request); }));
        QVERIFY(server->isListening());
    }

    // Qt Test calls this before every test function and every data row. It leaves the files, the
    // value table and the other registers as the previous test left them.
    void init()
    {
        device.setRegister(DeviceLayout::StateRegister, 0);
        // A project fresh from create() has the digest of the empty project, so a test that adds
        // nothing compares as equal without further setup.
        serveDigest(DeviceProject::empty().digest());
        device.clearRequests();
    }

    // The result tells the cases apart: 0 for the same project, -2 for an answer with another
    // digest, and -1 when no digest could be read at all.
    void compare_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::newRow("same project") << 0 << 0;
        QTest::newRow("another project") << 1 << -2;
        QTest::newRow("no digest answer") << 2 << -1;
        QTest::newRow("nobody listening") << 3 << -1;
    }

    void compare()
    {
        QFETCH(int, mode);
        QFETCH(int, result);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        if (mode == 1)
            serveDigest(QByteArray(16, 'x'));
        // One missing register inside the digest is enough to make the whole read fail; a partial
        // digest must not be reported as another project.
        if (mode == 2)
            device.unsetRegister(DeviceLayout::DigestRegister + 3);
        // Port 1 on the local host stands for a device that is not there, as the test server
        // listens elsewhere.
        const QString at = mode == 3 ? QStringLiteral("127.0.0.1:1") : address();
        QCOMPARE(model.compareDeviceHashValue(2, at, 502), result);
        // Brings back the register that mode 2 removed and wipes the digest of mode 1; init()
        // writes the proper digest before the next row.
        for (int i = 0; i < DeviceLayout::DigestRegisters; ++i)
            device.setRegister(DeviceLayout::DigestRegister + i, 0);
    }

    // The debug blocks go into map 0 in instance order; the values the
    // device serves show after the worker's poll; a forcing writes the
    // force word, then the value.
    void debugMapValuesAndForcing()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *root = model.rootBlock();
        // A block of type 135 has nothing for the debug map. It takes sequence 1, so the expected
        // instance numbers start at 2 and would show it if the map counted only the debug blocks.
        add(root, 135, 1);
        GraphModelBlock *probe = add(root, 951, 2);
        GraphModelBlock *forceA = add(root, 953, 3);
        GraphModelBlock *force8 = add(root, 955, 4);
        DebugModel *debug = model.debugModel();
        // The device holds this project.
        serveDigest(model.deviceProject().digest());
        QCOMPARE(model.compareDeviceHashValue(2, address(), 502), 0);
        QCOMPARE(debug->update(model.graphModel(), 2, address(), 502), 0);
        // The first record names the map, 0. Each 6108 record then holds the map, entry, first
        // register, number of words, instance, class and place. The registers follow without gaps:
        // the probe's float at 1024, the first forcing's float at 1026 and its force word at 1028,
        // the second forcing's float at 1029 and its force word at 1031.
        const QList<QList<quint16>> expected{{6106, 1, 0},
                                             {6108, 7, 0, 0, 1024, 2, 2, 2, 1},
                                             {6108, 7, 0, 1, 1026, 2, 3, 2, 2},
                                             {6108, 7, 0, 2, 1028, 1, 3, 2, 1},
                                             {6108, 7, 0, 3, 1029, 2, 4, 2, 2},
                                             {6108, 7, 0, 4, 1031, 1, 4, 2, 1}};
        QCOMPARE(records(device), expected);
        // The sum of the word counts above: 2 + 2 + 1 + 2 + 1.
        QCOMPARE(debug->debugRegisters(), 8);

        // Fills the registers in map order: 2.5 at 1024, -7.25 at 1026, force word 1 at 1028, 5.0
        // at 1029 and force word 0 at 1031. The two force words differ so that a mix-up of the
        // blocks would show.
        device.setRegisters(1024, floatWords(2.5f) + floatWords(-7.25f) + QList<quint16>{1}
                                      + floatWords(5.0f) + QList<quint16>{0});
        // The comma expression runs a tick before every look at the value. The poll runs in a
        // worker, so the first ticks may come before its answer.
        QTRY_VERIFY_WITH_TIMEOUT((debug->cycle(), debug->value(probe) == 2.5f), 5000);
        QCOMPARE(debug->value(forceA), -7.25f);
        QCOMPARE(debug->forceState(forceA), 1);
        QCOMPARE(debug->value(force8), 5.0f);
        QCOMPARE(debug->forceState(force8), 0);

        // Clears the log of map setup and polling, so that the writes found below come from the
        // forcing.
        device.clearRequests();
        debug->setForceState(forceA, 1);
        debug->setValue(forceA, 12.5f);
        // The length is given because the literal starts with a zero byte; without it the array
        // would end there and be empty.
        QCOMPARE(device.writesAt(1028), QList<QByteArray>{QByteArray("\x00\x01", 2)});
        const QList<QByteArray> values = device.writesAt(1026);
        QCOMPARE(values.size(), 1);
        QCOMPARE(wordsOf(values.first()), floatWords(12.5f));
        // The force word went first.
        const QList<ModbusRegisterDevice::Request> order = device.requests();
        // The log is searched for the positions of the two function 16 writes, since polls by the
        // worker may stand between them.
        int forceAt = -1;
        int valueAt = -1;
        for (int i = 0; i < order.size(); ++i) {
            if (order.at(i).function == 16 && order.at(i).address == 1028)
                forceAt = i;
            if (order.at(i).function == 16 && order.at(i).address == 1026)
                valueAt = i;
        }
        // Starting from -1, this one condition also proves that both writes were found: a missing
        // value write would leave valueAt at -1, below any valid forceAt.
        QVERIFY(forceAt >= 0 && forceAt < valueAt);
        debug->clear();
        QVERIFY(!debug->isActive());
    }

    // Apply while debugging: the block's values as 6112 for its instance
    // only; without debugging nothing goes out.
    void applyWhileDebugging()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        // A debug block so that the map has something to show; it also moves the constant to
        // instance 2, which the record below must carry.
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        constant->parameter.value("value").value = QStringLiteral("-2");
        // Without a running debug the call reports an error, and the log that init() emptied still
        // has no write at the program register.
        QVERIFY(model.downloadParameter(constant) != 0);
        QVERIFY(device.writesAt(DeviceLayout::ProgramRegister).isEmpty());
        // The device holds this project.
        serveDigest(model.deviceProject().digest());
        QCOMPARE(model.compareDeviceHashValue(2, address(), 502), 0);
        QCOMPARE(model.debugModel()->update(model.graphModel(), 2, address(), 502), 0);
        // Forgets the map records of update(), so that the one record counted below can come only
        // from the parameter download.
        device.clearRequests();
        QCOMPARE(model.downloadParameter(constant), 0);
        const QList<QList<quint16>> sent = records(device);
        QCOMPARE(sent.size(), 1);
        // Six words follow the count: instance 2, class 0, first index 0, two words for the float
        // and one for the remaining parameter. The last word is not compared here. The float -2 is
        // expected as 0xC000, 0x0000.
        QCOMPARE(sent.first().mid(0, 5), (QList<quint16>{6112, 6, 2, 0, 0}));
        QCOMPARE(sent.first().mid(5, 2), floatWords(-2.0f));
        model.debugModel()->clear();
    }

    // Every fourth tick checks the device: stopped, another project, gone.
    void deviceChecks_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("stopped") << 0;
        QTest::newRow("another project") << 1;
        QTest::newRow("no answer") << 2;
    }

    // A stopped device and a changed project are reported by one signal each while cycle() goes on
    // returning 0. A device that does not answer gives a nonzero result and neither signal.
    void deviceChecks()
    {
        QFETCH(int, change);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        add(model.rootBlock(), 951, 1);
        DebugModel *debug = model.debugModel();
        QSignalSpy stopped(debug, &DebugModel::vm480Stopped);
        QSignalSpy changed(debug, &DebugModel::vm480PageChanged);
        // The device holds this project.
        serveDigest(model.deviceProject().digest());
        QCOMPARE(model.compareDeviceHashValue(2, address(), 502), 0);
        QCOMPARE(debug->update(model.graphModel(), 2, address(), 502), 0);
        // Four ticks include one check of the device. It must pass quietly first, so that the
        // signals counted later come from the change made below.
        for (int tick = 0; tick < 4; ++tick)
            QCOMPARE(debug->cycle(), 0);
        QCOMPARE(stopped.count() + changed.count(), 0);
        if (change == 0)
            device.setRegister(DeviceLayout::StateRegister, DeviceLayout::StateStopped);
        else if (change == 1)
            serveDigest(QByteArray(16, 'y'));
        else
            device.unsetRegister(DeviceLayout::StateRegister);
        // Collects the results of the next four ticks with OR, as the failing check may fall on
        // any one of them and a later 0 must not hide it.
        int result = 0;
        for (int tick = 0; tick < 4; ++tick)
            result |= debug->cycle();
        // Exactly one signal is expected: the four ticks hold one check, and the ticks between the
        // checks must not report again.
        QCOMPARE(stopped.count(), change == 0 ? 1 : 0);
        QCOMPARE(changed.count(), change == 1 ? 1 : 0);
        QCOMPARE(result != 0, change == 2);
        debug->clear();
    }

    // The container and the project file reach the device in the slot of
    // the target; an independent reader finds the members and the digest.
    void download_data()
    {
        // The target chooses the slot, and the slot gives the file names: target 0 writes
        // 1.tmp.qdf and 1.cpf, target 2 writes 2.tmp.qdf and 2.cpf.
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("slot");
        QTest::newRow("device") << 0 << 1;
        QTest::newRow("external simulation") << 2 << 2;
    }

    void download()
    {
        QFETCH(int, target);
        QFETCH(int, slot);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        addTestBlock(model, model.rootBlock(), 135, "c1");
        addTestScreen(model, QStringLiteral("Start"));
        // The text is 30 characters long, 16 for the first entry, 1 for the bar and 13 for the
        // second. The container reader below must report the same size for 0.tnf.
        model.setToolInfo("downloadUuid={1}|toolVersion=2");
        // Files of an earlier row or test would satisfy the checks for the new ones, so the device
        // starts with none.
        files.files.clear();
        device.clearRequests();
        DeviceLink *link = DeviceLink::globalInstance();
        QStringList log;
        // The call inside the lambda only starts the transfer; its 0 means that it was started.
        // The log is shown if the transfer does not complete.
        QVERIFY2(DeviceLinkTest::transfer(link, [&] { return model.download(target, address(), 502, true) == 0; }, &log),
                 qPrintable(log.join(QLatin1Char('|'))));
        QVERIFY(!model.isDownloadActive());
        const QString container = QStringLiteral("%1.tmp.qdf").arg(slot);
        const QString project = QStringLiteral("%1.cpf").arg(slot);
        QVERIFY(files.files.contains(container));
        QVERIFY(files.files.contains(project));
        // The project file the device keeps holds the screens too.
        QCOMPARE(files.files.value(project).bytes,
                 model.graphModel()->snapshot(model.infoModel(), {}, model.hmiModel()->content()));
        QVERIFY(files.files.value(project).bytes.contains("<screen "));
        // The device was told to load it.
        QCOMPARE(wordsOf(device.writesAt(DeviceLayout::CommandRegister).last()), (QList<quint16>{6306, 0}));

        // The container goes into a real file because the reader is a separate program that gets a
        // path.
        QTemporaryDir dir;
        QFile copy(dir.filePath(container));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(files.files.value(container).bytes);
        // Closing writes out the buffered bytes; the reader must not start before that, or it
        // could find a shorter file.
        copy.close();
        QProcess peer;
        // Prefers the system's interpreter and falls back to the one in the search path. The key
        // is passed as 0x with 16 hex digits, filled up with zeros on the left.
        peer.start(QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                   {QStringLiteral(CONTAINER_PEER), copy.fileName(),
                    QStringLiteral("0x%1").arg(ModbusCrypt::builtInKey(), 16, 16, QLatin1Char('0')),
                    QStringLiteral(CRYPT_PEER_DIR)});
        QVERIFY(peer.waitForFinished(20000));
        const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).trimmed().split('\n');
        QCOMPARE(lines.first(), QStringLiteral("members 0.eng 0.hmi 0.md5 0.prg 0.tnf"));
        QCOMPARE(lines.value(1), QStringLiteral("0.tnf 30 bytes"));
        QCOMPARE(lines.last(), QStringLiteral("md5 ok"));
        // The device now runs what the tool holds.
        serveDigest(model.deviceProject().digest());
        // The digest in the registers is set by the test, not worked out by the scripted device,
        // so this shows that a compare after the download gives 0 once the device reports the
        // project's digest.
        QCOMPARE(model.compareDeviceHashValue(target, address(), 502), 0);
    }

    // Download, then upload into another project: the same project. A
    // device file that is missing or does not read leaves the model as it
    // was, without uploadDone().
    void uploadProject_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("whole") << 0;
        QTest::newRow("missing") << 1;
        QTest::newRow("garbage") << 2;
        QTest::newRow("truncated") << 3;
    }

    // Runs in two halves: the source project is downloaded and its device file perhaps damaged,
    // then a target project with other content uploads it. The target must end up either as the
    // source or exactly as it was.
    void uploadProject()
    {
        QFETCH(int, damage);
        ProjectModel source(static_cast<Simulation *>(nullptr));
        TestCatalog::install(source);
        source.create();
        addTestBlock(source, source.rootBlock(), 135, "c1")->parameter.value("value").value = QStringLiteral("4.5");
        addTestBlock(source, source.rootBlock(), 136, "d1");
        addTestElement(source, addTestScreen(source, QStringLiteral("vom Gerät")), 703);
        source.menuModel()->root()->children << new MenuModel::Entry(QString(), QStringLiteral("Menü vom Gerät"));
        files.files.clear();
        DeviceLink *link = DeviceLink::globalInstance();
        QVERIFY(DeviceLinkTest::transfer(link, [&] { return source.download(0, address(), 502, true) == 0; }));
        // The undamaged bytes are kept before the damage is done; the good row compares the target
        // with them, and the last row stores the first half of them.
        const QByteArray sent = files.files.value(QStringLiteral("1.cpf")).bytes;
        if (damage == 1)
            files.files.remove(QStringLiteral("1.cpf"));
        else if (damage == 2)
            files.files[QStringLiteral("1.cpf")].bytes = QByteArray("<qtf>kaputt");
        else if (damage == 3)
            files.files[QStringLiteral("1.cpf")].bytes = sent.left(sent.size() / 2);

        // The target differs from the source in its blocks, screen, menu and file name, so that
        // content taken over, mixed in or lost can be told apart.
        ProjectModel target(static_cast<Simulation *>(nullptr));
        TestCatalog::install(target);
        target.create();
        addTestBlock(target, target.rootBlock(), 136, "other");
        addTestScreen(target, QStringLiteral("eigener"));
        target.menuModel()->root()->children << new MenuModel::Entry(QString(), QStringLiteral("eigenes Menü"));
        target.setFileName(QStringLiteral("/tmp/other.qtf"));
        // The menu travels in the project file and is kept by the backup.
        auto fileBytes = [&target] {
            // The whole project as file bytes, so one comparison covers the blocks, the project
            // information, the screens and the menu.
            return target.graphModel()->snapshot(target.infoModel(), {}, target.hmiModel()->content(),
                                                 target.menuModel()->root());
        };
        const QByteArray before = fileBytes();
        QSignalSpy done(&target, &ProjectModel::uploadDone);
        // A start value other than 0, so that the good row fails if the upload was never called.
        // The outcome of transfer() itself is not checked, since the damaged rows are expected to
        // fail.
        int result = -100;
        DeviceLinkTest::transfer(link, [&] { return (result = target.uploadProject(0, address(), 502)) == 0; });
        if (damage == 0) {
            QCOMPARE(result, 0);
            QCOMPARE(done.count(), 1);
            QCOMPARE(fileBytes(), sent);
            // Two blocks, the source's: had the upload added to the target instead of replacing
            // it, its own block would make three. The single screen below shows the same.
            QCOMPARE(target.rootBlock()->children.size(), 2);
            QCOMPARE(target.hmiModel()->screenList().size(), 1);
            QCOMPARE(target.hmiModel()->screenList().first()->children().size(), 1);
            QCOMPARE(target.menuModel()->root()->children.first()->text, QStringLiteral("Menü vom Gerät"));
        } else {
            QVERIFY(result != 0);
            QCOMPARE(done.count(), 0);
            QVERIFY(!target.errorString().isEmpty());
            // Byte for byte the state from before the upload, so a file that breaks off in the
            // middle must not leave even a part of its blocks, screens or menu behind.
            QCOMPARE(fileBytes(), before);
            QCOMPARE(target.menuModel()->root()->children.first()->text, QStringLiteral("eigenes Menü"));
            QCOMPARE(target.fileName(), QStringLiteral("/tmp/other.qtf"));
            QVERIFY(target.isValid());
        }
    }

    // "Parameter vom Gerät": each parameter block's values by 6113 for its
    // instance; a short answer changes nothing of that block.
    void uploadParameter_data()
    {
        QTest::addColumn<bool>("shortAnswer");
        QTest::newRow("whole answers") << false;
        QTest::newRow("short answers") << true;
    }

    void uploadParameter()
    {
        QFETCH(bool, shortAnswer);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        // This block must not be asked for; the triples expected below name instance 2 only.
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        constant->parameter.value("value").value = QStringLiteral("1");
        constant->parameter.value("mode").value = QStringLiteral("0");
        values.clear();
        valueRequests.clear();
        // Writes the float as the device would send it, high byte first: 7.25f is 0x40E80000 and
        // gives the bytes 40 E8 00 00.
        QByteArray floatBytes;
        for (quint16 word : floatWords(7.25f))
            floatBytes += QByteArray(1, char(word >> 8)) + QByteArray(1, char(word & 0xFF));
        values.insert({2, 0, 0}, floatBytes);
        values.insert({2, 0, 1}, QByteArray("\x00\x03", 2));
        shortAnswers = shortAnswer;
        const int result = model.uploadParameter(2, address(), 502);
        // Switched off before the first check, because a failing check returns from the function
        // at once and would leave the short answers on for the tests that follow.
        shortAnswers = false;
        // Both parameters are asked for in index order, and the same requests go out whether or
        // not the answers turn out to be too short.
        QCOMPARE(valueRequests, (QList<QList<quint16>>{{2, 0, 0}, {2, 0, 1}}));
        if (!shortAnswer) {
            QCOMPARE(result, 0);
            QCOMPARE(constant->parameter.value("value").value.toString(), QStringLiteral("7.25"));
            QCOMPARE(constant->parameter.value("mode").value.toString(), QStringLiteral("3"));
        } else {
            // Two bytes cannot hold the float that comes first. The block then keeps both old
            // values, so it never ends up half from the device and half from the project.
            QVERIFY(result != 0);
            QCOMPARE(constant->parameter.value("value").value.toString(), QStringLiteral("1"));
            QCOMPARE(constant->parameter.value("mode").value.toString(), QStringLiteral("0"));
        }
    }

    // The device parameter dialog's traffic: the device's values read
    // without touching the project; only the rows handed back are written.
    void deviceParametersReadAndWrite()
    {
        // Unlike uploadParameter(), the values read go into rows that refer to the block, and the
        // project changes only if a caller copies them over.
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        constant->parameter.value("value").value = QStringLiteral("1");
        constant->parameter.value("mode").value = QStringLiteral("0");
        values.clear();
        QByteArray floatBytes;
        for (quint16 word : floatWords(7.25f))
            floatBytes += QByteArray(1, char(word >> 8)) + QByteArray(1, char(word & 0xFF));
        values.insert({2, 0, 0}, floatBytes);
        values.insert({2, 0, 1}, QByteArray("\x00\x03", 2));
        QList<DeviceParameters::Row> rows;
        QCOMPARE(DeviceParameters::read(nullptr, model.graphModel(), 2, address(), 502, rows), 0);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).block, constant);
        QCOMPARE(rows.at(0).instance, 2);
        QCOMPARE(rows.at(0).entry.value.toString(), QStringLiteral("7.25"));
        QCOMPARE(rows.at(1).entry.value.toString(), QStringLiteral("3"));
        // The row shows 7.25 from the device while the block still holds the 1 set above.
        QCOMPARE(constant->parameter.value("value").value.toString(), QStringLiteral("1"));

        shortAnswers = true;
        QList<DeviceParameters::Row> partial;
        QVERIFY(DeviceParameters::read(nullptr, model.graphModel(), 2, address(), 502, partial) != 0);
        shortAnswers = false;
        // A failed read hands back no rows at all, so a caller cannot mistake the ones read so far
        // for the whole device.
        QVERIFY(partial.isEmpty());

        device.clearRequests();
        rows[1].entry.value = QStringLiteral("5");
        QCOMPARE(DeviceParameters::write(nullptr, 2, address(), 502, {rows.at(1)}), 0);
        // Only the row handed over is sent. Its record has four words after the count: instance 2,
        // class 0, index 1 for the second parameter, and the value 5.
        QCOMPARE(records(device), (QList<QList<quint16>>{{6112, 4, 2, 0, 1, 5}}));
        QCOMPARE(DeviceParameters::write(nullptr, 2, QStringLiteral("127.0.0.1:1"), 502, {rows.at(1)}), -1);
    }

    // Online values: records mapped into map 2 by instance, class and
    // number; values after the worker's poll; the recording in the data
    // logger's CSV layout; at most 464 records.
    void onlineValuesAndRecording()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        OnlineModel *online = model.onlineModel();
        const QString value = constant->uuid.toString() + QStringLiteral(";p#value");
        const QString mode = constant->uuid.toString() + QStringLiteral(";p#mode");
        // A name is outside input (a project file, the table): neither its ';'
        // nor a line break may split the CSV's header.
        QVERIFY(online->addRecord(value, QStringLiteral("Wert; c1\r\nneu")));
        QVERIFY(online->addRecord(mode, QStringLiteral("Modus")));
        QVERIFY(!online->addRecord(mode, QStringLiteral("Modus")));
        // A record whose block is not in the project is accepted into the list, but gets no map
        // entry and later shows an empty value.
        QVERIFY(online->addRecord(QStringLiteral("{00000000-0000-0000-0000-000000000001};p#value"), QStringLiteral("weg")));
        QCOMPARE(online->records().size(), 3);
        device.clearRequests();
        QCOMPARE(online->update(model.graphModel(), 2, address(), 502), 0);
        // Map 2 starts at register 3072. The float takes 3072 and 3073 as class 1, place 1, and
        // the mode one word at 3074 as place 2; the third row has no record here.
        const QList<QList<quint16>> expected{{6106, 1, 2},
                                             {6108, 7, 2, 0, 3072, 2, 2, 1, 1},
                                             {6108, 7, 2, 1, 3074, 1, 2, 1, 2}};
        QCOMPARE(records(device), expected);

        QTemporaryDir dir;
        online->recordingFileName = dir.filePath(QStringLiteral("log.csv"));
        online->startRecorder(true);
        QSignalSpy received(online, &OnlineModel::receivedValueList);
        device.setRegisters(3072, floatWords(1.5f) + QList<quint16>{7});
        // Every try runs a tick first, since the value shows up only after the worker has polled
        // the registers just set.
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), online->records().at(0).value == QStringLiteral("1.5")), 5000);
        QCOMPARE(online->records().at(1).value, QStringLiteral("7"));
        QVERIFY(online->records().at(2).value.isEmpty());
        QVERIFY(received.count() >= 1);
        // The views get numbers: the float with its fraction, the word as an
        // integer, nothing for the value the device does not have.
        const QVariantMap sent = received.last().at(1).toMap();
        QCOMPARE(sent.value(value).type(), QVariant::Double);
        QCOMPARE(sent.value(value).toDouble(), 1.5);
        QCOMPARE(sent.value(mode).type(), QVariant::Int);
        QCOMPARE(sent.value(mode).toInt(), 7);
        QVERIFY(!sent.value(QStringLiteral("{00000000-0000-0000-0000-000000000001};p#value")).isValid());
        // The trend took the same values; no sample for a value not shown.
        QVERIFY(!online->plotConfig()->channel(value)->values.isEmpty());
        QCOMPARE(online->plotConfig()->channel(value)->values.last(), 1.5);
        QCOMPARE(online->plotConfig()->channel(mode)->values.last(), 7.0);
        QVERIFY(online->plotConfig()->channel(2)->values.isEmpty());
        // While the map runs its rows stay: the device's map holds them.
        QVERIFY(!online->removeRecord(0));
        online->slotDroppedMimeText(QStringLiteral("{00000000-0000-0000-0000-000000000002};p#value"));
        QCOMPARE(online->records().size(), 3);
        QFile file(online->recordingFileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split('\n');
        // In the header a semicolon becomes a comma, and the carriage return and line feed become
        // one blank each, which gives the two blanks before "neu". The four columns stay four.
        QCOMPARE(lines.first(), QStringLiteral("Zeit;Wert, c1  neu;Modus;weg"));
        // A line has the date and the time with milliseconds, then the values with a decimal
        // comma. The row without a block leaves its field empty, so the columns still match the
        // header.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3};1,5;7;$"))
                    .match(lines.last()).hasMatch());
        QVERIFY(QFile::exists(online->onlineFileName()));

        device.clearRequests();
        QCOMPARE(online->clearTarget(2, address(), 502), 0);
        // Clearing a map sends its 6106 record alone, with no entries after it.
        QCOMPARE(records(device), (QList<QList<quint16>>{{6106, 1, 2}}));
        // The rows are fixed while the map runs, so the online display is stopped before they are
        // cleared and refilled.
        online->start(false);
        online->clearRecords();
        // Any text will do as ident here, as records are not looked up in the project before
        // update(). The idents must differ, though, because a second one of the same text is
        // refused.
        for (int i = 0; i < 464; ++i)
            QVERIFY(online->addRecord(QString::number(i), QString::number(i)));
        QVERIFY(!online->addRecord(QStringLiteral("464"), QStringLiteral("464")));
        QVERIFY(online->errorString().contains(QStringLiteral("464")));
        model.debugModel()->clear();
    }

    // Values dragged from the block trees: the eight fields of a value's
    // drag text give the ident (its first six) and the name (the last); a
    // parameter, a block datum and an output are mapped by class 1, 2, 4
    // and their place, a header adds nothing, a stored row still polls.
    void treeValuesPoll()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 1;
        GraphModelBlock *probe = addTestBlock(model, model.rootBlock(), 951, "p");
        probe->sequence = 2;
        // Puts the block's uuid and name in front of the six fields of a tree line, which makes
        // the eight fields of a drag text.
        auto dragText = [](const GraphModelBlock *block, const QString &line) {
            return QStringLiteral("%1;%2;%3").arg(block->uuid.toString(), block->text, line);
        };
        // Finds a line by its first field. An empty result means that the catalog has no such
        // line, which is checked below before the texts are used.
        auto lineOf = [](const QStringList &lines, const QString &key) {
            for (const QString &line : lines) {
                if (line.section(';', 0, 0) == key)
                    return line;
            }
            return QString();
        };
        const QString parameter = lineOf(model.parameterList(135, false), "value");
        const QString header = lineOf(model.parameterList(135, false), "head");
        const QString output = lineOf(model.outputList(135), "y");
        const QString datum = lineOf(model.signalList(951, false), "value");
        QVERIFY(!parameter.isEmpty() && !header.isEmpty() && !output.isEmpty() && !datum.isEmpty());

        OnlineModel *online = model.onlineModel();
        // One row in the short stored form comes first, so that both forms of ident have to work
        // side by side in one map.
        online->setRows({{constant->uuid.toString() + QStringLiteral(";p#mode"), QStringLiteral("Modus")}});
        online->slotDroppedMimeText(QStringList{dragText(constant, parameter), dragText(constant, header),
                                                dragText(probe, datum), dragText(constant, output)}
                                        .join('\n'));
        const QList<OnlineModel::Record> rows = online->records();
        QCOMPARE(rows.size(), 4);
        // The ident keeps the uuid, the name and the first four fields of the line. The row's name
        // is the sixth field of the line, which is the eighth of the drag text.
        QCOMPARE(rows.at(1).ident, dragText(constant, parameter).section(';', 0, 5));
        QCOMPARE(rows.at(1).name, parameter.section(';', 5, 5));
        QCOMPARE(rows.at(3).ident.count(';'), 5);

        // The tree selects what the model names: fields 0 and 4 of the ident.
        QSignalSpy selected(online, &OnlineModel::selectItem);
        online->slotItemSelected(1);
        // value(0) gives an empty entry when no signal came, so a missing signal fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(selected.value(0).value(0).toString().section(';', 4, 4), QStringLiteral("p#value"));

        device.clearRequests();
        QCOMPARE(online->update(model.graphModel(), 2, address(), 502), 0);
        // Each entry of this map starts two registers after the one before, even when it needs one
        // word: the mode takes only 3072, yet the next value starts at 3074. The debug map packs
        // its entries without such gaps. The last three numbers are instance, class and place, so
        // the output of block 1 ends in 1, 4, 1.
        const QList<QList<quint16>> expected{{6106, 1, 2},
                                             {6108, 7, 2, 0, 3072, 1, 1, 1, 2},
                                             {6108, 7, 2, 1, 3074, 2, 1, 1, 1},
                                             {6108, 7, 2, 2, 3076, 2, 2, 2, 1},
                                             {6108, 7, 2, 3, 3078, 2, 1, 4, 1}};
        QCOMPARE(records(device), expected);
        // The 0 fills register 3073, which belongs to the one-word mode entry; without it the
        // floats would start one register too early.
        device.setRegisters(3072, QList<quint16>{1, 0} + floatWords(2.5f) + floatWords(-4.0f) + floatWords(8.25f));
        QTRY_VERIFY_WITH_TIMEOUT((online->cycle(), online->records().at(3).value == QStringLiteral("8.25")), 5000);
        QCOMPARE(online->records().at(0).value, QStringLiteral("1"));
        QCOMPARE(online->records().at(1).value, QStringLiteral("2.5"));
        QCOMPARE(online->records().at(2).value, QStringLiteral("-4"));
        online->start(false);
        model.debugModel()->clear();
    }

    // The trend kind of each online value: a bool dragged from a tree is a
    // switch channel at once; rows kept as "{uuid};k#key" carry no data
    // type and get theirs from the catalog when the map is set up, with one
    // new data list for the tables, and none when nothing changed.
    void onlineChannelKinds()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        GraphModelBlock *analog = addTestBlock(model, model.rootBlock(), 135, "a1");
        analog->sequence = 1;
        GraphModelBlock *digital = addTestBlock(model, model.rootBlock(), 136, "d1");
        digital->sequence = 2;
        auto dragText = [](const GraphModelBlock *block, const QStringList &lines, const QString &key) {
            for (const QString &line : lines) {
                if (line.section(';', 0, 0) == key)
                    return QStringLiteral("%1;%2;%3").arg(block->uuid.toString(), block->text, line);
            }
            return QString();
        };
        const QString boolLine = dragText(digital, model.outputList(136), QStringLiteral("y"));
        const QString floatLine = dragText(analog, model.parameterList(135, false), QStringLiteral("value"));
        // Field 5 of the drag text carries the data type, which lets a dropped value get its trend
        // kind before there is a map.
        QCOMPARE(boolLine.section(';', 5, 5), QStringLiteral("bool"));
        QCOMPARE(floatLine.section(';', 5, 5), QStringLiteral("float"));

        OnlineModel *online = model.onlineModel();
        online->slotDroppedMimeText(boolLine + QLatin1Char('\n') + floatLine);
        PlotConfig *plot = online->plotConfig();
        QCOMPARE(plot->channelList().size(), 2);
        // Type 1 is the switch channel of the bool and 6 the analog one of the float.
        QCOMPARE(plot->channel(0)->type, 1);
        QCOMPARE(plot->channel(1)->type, 6);

        const QString storedBool = digital->uuid.toString() + QStringLiteral(";o#y");
        const QString storedEnum = analog->uuid.toString() + QStringLiteral(";p#mode");
        const QString storedSignal = analog->uuid.toString() + QStringLiteral(";s#y");
        online->setRows({{storedBool, QStringLiteral("Schalter")},
                         {storedEnum, QStringLiteral("Modus")},
                         {storedSignal, QStringLiteral("kein Wert")}});
        // The short idents say nothing about the data type, so all three channels, the bool's too,
        // start as 6 until the map is set up.
        for (const PlotChannel *channel : plot->channelList())
            QCOMPARE(channel->type, 6);
        // Created after setRows(), so that it counts only the data lists sent by update().
        QSignalSpy dataList(online, &OnlineModel::setDataList);
        QCOMPARE(online->update(model.graphModel(), 2, address(), 502), 0);
        QCOMPARE(dataList.count(), 1);
        QCOMPARE(plot->channel(storedBool)->type, 1);
        QCOMPARE(plot->channel(storedEnum)->type, 6);
        // Not in the map: left as it was.
        QCOMPARE(plot->channel(storedSignal)->type, 6);
        online->start(false);
        QCOMPARE(online->update(model.graphModel(), 2, address(), 502), 0);
        // Still 1 from the first update: the second one finds the kinds already right and does not
        // make the tables load their data again.
        QCOMPARE(dataList.count(), 1);
        online->start(false);
        model.debugModel()->clear();
    }

    // The online screen's edits: values dropped on the table, a name
    // changed, rows removed, a row selected; the trend follows the rows.
    // The session's file of online values lives in the shared temporary
    // folder: it is there from the start under a name nobody can guess,
    // for its owner only, so no link planted beforehand is written through.
    void onlineFileIsPrivate()
    {
        QString first;
        {
            // Both models live at the same time, so their names must differ while both files
            // exist.
            ProjectModel model(static_cast<Simulation *>(nullptr));
            ProjectModel other(static_cast<Simulation *>(nullptr));
            first = model.onlineModel()->onlineFileName();
            const QFileInfo info(first);
            QVERIFY(info.isFile());
            QVERIFY(!info.isSymLink());
            QCOMPARE(info.size(), qint64(0));
            QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            // Masks the bits of the group and of others and expects none of them to be set,
            // whatever the owner's bits are.
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
            QVERIFY(other.onlineModel()->onlineFileName() != first);
        }
        // The block above has ended the models' lives, and the file has to go with its model.
        QVERIFY(!QFileInfo::exists(first));
    }

    // Works on the online model alone, with no project and no device, and counts the signals that
    // the screen depends on.
    void onlineScreenEdits()
    {
        OnlineModel online;
        QSignalSpy dataList(&online, &OnlineModel::setDataList);
        QSignalSpy editable(&online, &OnlineModel::setEditEnabled);
        QSignalSpy changed(&online, &OnlineModel::dataChanged);
        QSignalSpy selected(&online, &OnlineModel::selectItem);
        online.init();
        QCOMPARE(dataList.count(), 1);
        QCOMPARE(dataList.first().first().value<PlotConfig *>(), online.plotConfig());
        QCOMPARE(editable.first().first().toBool(), true);

        // One entry per line, with a tab between ident and name. The blank lines are skipped, the
        // carriage return does not end up in the name, and "b;s#y" without a tab is its own name.
        // The last line repeats the first ident: it is refused with an error text, and the name
        // "Erster" stays.
        online.slotDroppedMimeText(QStringLiteral("a;p#x\tErster\r\n\nb;s#y\n  \na;p#x\tnochmal\n"));
        QCOMPARE(online.records().size(), 2);
        QCOMPARE(online.records().at(0).name, QStringLiteral("Erster"));
        QCOMPARE(online.records().at(1).name, QStringLiteral("b;s#y"));
        QVERIFY(!online.errorString().isEmpty());
        // One new data list for the whole drop and not one per line; the first of the two came
        // from init().
        QCOMPARE(dataList.count(), 2);
        QCOMPARE(online.plotConfig()->channelList().size(), 2);
        QCOMPARE(online.plotConfig()->channel(QStringLiteral("a;p#x"))->name, QStringLiteral("Erster"));
        QVERIFY(changed.count() >= 2);

        online.slotTextChanged(1, QStringLiteral("Zweiter"));
        QCOMPARE(online.records().at(1).name, QStringLiteral("Zweiter"));
        QCOMPARE(online.plotConfig()->channel(1)->name, QStringLiteral("Zweiter"));
        // Rows outside the list are ignored; a view may still send an edit for a row that is gone.
        online.slotTextChanged(9, QStringLiteral("weg"));
        online.slotTextChanged(-1, QStringLiteral("weg"));

        online.slotItemSelected(1);
        online.slotItemSelected(2);
        online.slotItemSelected(-1);
        // Of the rows 1, 2 and -1 only the first exists, so one signal is sent.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("b;s#y"));

        // Twice the same row and one beyond the end remove one row.
        online.slotRowsRemoved({0, 0, 7});
        QCOMPARE(online.records().size(), 1);
        // The remaining row is the former second one. Removing index 0 twice in turn would have
        // taken this one as well.
        QCOMPARE(online.records().at(0).ident, QStringLiteral("b;s#y"));
        QCOMPARE(online.plotConfig()->channelList().size(), 1);
        QVERIFY(!online.plotConfig()->channel(QStringLiteral("a;p#x")));
        // Counts one list for init(), one for the drop and one for the removal; changing a name
        // sent none.
        QCOMPARE(dataList.count(), 3);
    }

    // The device parameter dialog shows the device's values; OK sends only
    // the values the user changed, Cancel nothing; the project keeps its own.
    void deviceParameterDialog()
    {
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        constant->parameter.value("value").value = QStringLiteral("1");
        constant->parameter.value("mode").value = QStringLiteral("0");
        constant->parameter.value("mode").editable = true;
        values.clear();
        QByteArray floatBytes;
        for (quint16 word : floatWords(7.25f))
            floatBytes += QByteArray(1, char(word >> 8)) + QByteArray(1, char(word & 0xFF));
        values.insert({2, 0, 0}, floatBytes);
        values.insert({2, 0, 1}, QByteArray("\x00\x03", 2));
        // The dialog gets no address of its own, so the connection is set on the shared link
        // before it opens.
        DeviceLink::globalInstance()->setConnection(2, address(), 502);
        DialogAnswerer answerer;
        // Cancel comes first and then OK, with the same edit both times, so that only the way of
        // closing decides whether something is sent.
        for (bool accept : {false, true}) {
            device.clearRequests();
            QStringList shown;
            // Queued before exec(), which does not return until the dialog is closed. The handler
            // notes the values shown, then changes the second row from 3 to 5.
            answerer.queueDialog([&shown, accept](QDialog *dialog) {
                auto table = dialog->findChild<QTableWidget *>(QStringLiteral("parameterTable"));
                for (int row = 0; row < table->rowCount(); ++row)
                    shown.append(table->item(row, 2)->text());
                table->item(1, 2)->setText(QStringLiteral("5"));
                return int(accept ? QDialog::Accepted : QDialog::Rejected);
            });
            VmParaDatDialog dialog(nullptr, &model);
            QCOMPARE(dialog.exec(), int(accept ? QDialog::Accepted : QDialog::Rejected));
            QCOMPARE(shown, (QStringList{QStringLiteral("7.25"), QStringLiteral("3")}));
            // With Cancel the log must be empty, with OK it must not; the record itself is
            // compared next.
            QCOMPARE(records(device).isEmpty(), !accept);
            if (accept)
                QCOMPARE(records(device), (QList<QList<quint16>>{{6112, 4, 2, 0, 1, 5}}));
        }
        // The project keeps its 0 although the device showed 3 and was sent 5.
        QCOMPARE(constant->parameter.value("mode").value.toString(), QStringLiteral("0"));
        QVERIFY(answerer.boxes().isEmpty());
    }

    // A value typed into the table that is no number would reach the
    // device as 0: OK refuses it with a box and sends nothing; the dialog
    // stays open for a number.
    void deviceParameterDialogRefusesNoNumber_data()
    {
        // The rows "nan" and "inf" are texts that a conversion to double can accept, so a check
        // for successful conversion alone would let them through. 1e999 is beyond the largest
        // double, about 1.8e308.
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("decimal comma") << QStringLiteral("1,5");
        QTest::newRow("empty") << QString();
        QTest::newRow("not a number") << QStringLiteral("nan");
        QTest::newRow("infinite") << QStringLiteral("inf");
        QTest::newRow("overflow") << QStringLiteral("1e999");
    }

    void deviceParameterDialogRefusesNoNumber()
    {
        QFETCH(QString, typed);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        add(model.rootBlock(), 951, 1);
        GraphModelBlock *constant = addTestBlock(model, model.rootBlock(), 135, "c1");
        constant->sequence = 2;
        constant->parameter.value("mode").editable = true;
        values.clear();
        QByteArray floatBytes;
        for (quint16 word : floatWords(7.25f))
            floatBytes += QByteArray(1, char(word >> 8)) + QByteArray(1, char(word & 0xFF));
        values.insert({2, 0, 0}, floatBytes);
        values.insert({2, 0, 1}, QByteArray("\x00\x03", 2));
        DeviceLink::globalInstance()->setConnection(2, address(), 502);
        device.clearRequests();
        DialogAnswerer answerer;
        // Both flags start with the value that fails the test, so a handler that never ran cannot
        // pass for a good result.
        bool sentBeforeNumber = true;
        bool stillOpen = false;
        // The message box opens inside accept() below and blocks there, so its answer has to be
        // queued before the dialog is shown.
        answerer.queueButton(QMessageBox::Ok);
        answerer.queueDialog([&, typed](QDialog *dialog) {
            auto table = dialog->findChild<QTableWidget *>(QStringLiteral("parameterTable"));
            table->item(1, 2)->setText(typed);
            // Returns after the refusal box has been answered; the lines below then see the dialog
            // as the user would find it.
            dialog->accept();
            stillOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            // Looked up here, between the refused OK and the accepted one, because after exec()
            // the log also holds the valid value.
            sentBeforeNumber = !records(device).isEmpty();
            table->item(1, 2)->setText(QStringLiteral("5"));
            return int(QDialog::Accepted);
        });
        VmParaDatDialog dialog(nullptr, &model);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(stillOpen);
        QVERIFY(!sentBeforeNumber);
        // A box is noted as its title, a bar and its text. Exactly one is expected, and it names
        // the typed text and the parameter, so the user can find the row.
        QCOMPARE(answerer.boxes(),
                 QStringList{QStringLiteral("Geräteparameter|Der Wert \"%1\" von %2 ist keine Zahl.")
                                 .arg(typed, constant->parameter.value("mode").name)});
        // Only the number typed after the refusal went out, as a single record.
        QCOMPARE(records(device), (QList<QList<quint16>>{{6112, 4, 2, 0, 1, 5}}));
    }

    // The project onto a stick: both files in ZEBEngFiles; a folder of
    // that name that is a link or a file is refused, nothing written.
    void downloadToUsb_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("copied");
        QTest::newRow("empty stick") << 0 << true;
        QTest::newRow("folder there already") << 1 << true;
        QTest::newRow("folder is a link") << 2 << false;
        QTest::newRow("folder is a file") << 3 << false;
        QTest::newRow("no such drive") << 4 << false;
    }

    void downloadToUsb()
    {
        QFETCH(int, mode);
        QFETCH(bool, copied);
        ProjectModel model(static_cast<Simulation *>(nullptr));
        TestCatalog::install(model);
        model.create();
        model.infoModel()->name = QStringLiteral("Stick");
        addTestScreen(model, QStringLiteral("Stick"));
        QTemporaryDir stick;
        // The target of the link in mode 2. It stays empty in every row, which shows that nothing
        // was written through the link.
        QTemporaryDir elsewhere;
        const QString folder = stick.filePath(QStringLiteral("ZEBEngFiles"));
        if (mode == 1)
            QVERIFY(QDir().mkdir(folder));
        if (mode == 2)
            QVERIFY(QFile::link(elsewhere.path(), folder));
        if (mode == 3) {
            // Opening for writing creates an empty file under the folder's name; it is closed at
            // the end of the block, before the copy starts.
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString drive = mode == 4 ? stick.filePath(QStringLiteral("fehlt")) : stick.path();
        QCOMPARE(model.downloadToUSB(drive), copied);
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        if (!copied) {
            QVERIFY(!model.errorString().isEmpty());
            // The check on the link's target above already covers mode 2, so that row is left out
            // of this one.
            QVERIFY(!QFile::exists(folder + QStringLiteral("/ZEBEng.cpf")) || mode == 2);
            return;
        }
        QVERIFY(QFileInfo(folder + QStringLiteral("/ZEBEng.qdf")).size() > 0);
        // The container must be there under its final name only; a leftover .part file would mean
        // that the last step did not take place.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/ZEBEng.qdf.part")));
        ProjectModel back(static_cast<Simulation *>(nullptr));
        TestCatalog::install(back);
        // Reads the stick's project file into a new model, which shows that the file is complete
        // and carries the project's name and its screen.
        QCOMPARE(back.read(folder + QStringLiteral("/ZEBEng.cpf")), 0);
        QCOMPARE(back.infoModel()->name, QStringLiteral("Stick"));
        QCOMPARE(back.hmiModel()->screenList().size(), 1);
    }

    // Runs after each test and data row, also after a failed one. The link is shared by the whole
    // process, so a connection left open would reach into the next test.
    void cleanup()
    {
        DeviceLink::globalInstance()->disconnectFromDevice(true);
    }
};

ZEB_TEST_CLASS(TestDeviceOperations)
#include "tst_deviceoperations.moc"
