// The engineering container and parameter file (checked and run against
// containers that an independent python3 peer builds from a table), the
// runtime data's registers, and the controller's engineering load, restart
// and reset.
#include "blockengine.h"
#include "commandstream.h"
#include "controllerfixture.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "filestorage.h"
#include "functionblocklibraries.h"
#include "hardwareclient.h"
#include "mempool.h"
#include "modbus2data.h"
#include "modbuscrypt.h"
#include "nvdata.h"
#include "prog3dataoperations.h"
#include "prog3files.h"
#include "prog3storestate.h"
#include "runtimeclock.h"
#include "runtimecontroller.h"
#include "runtimecycleservices.h"
#include "runtimedata.h"
#include "runtimefile.h"
#include "zebcommonlib.h"
#include "zebtest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cstring>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

namespace {

// Tests the way of an engineering from a file into the running device, on four levels: the
// container reader, the register block, the controller's load and reset, and the import from a
// simulated USB stick. The python peer builds the containers together with the answers they should
// give, and a PeerCase is one line of its table. The fixtures share global state (file storage,
// error list, engine, lock wait), so each class sets it up before its tests. Controllers run in
// the order init, initRuntime, startRuntime, and time passes by ticks of a clock that the test
// moves.
struct PeerCase {
    QString name;
    QString check, checkLine, load, loadLine;
};

// Builds every case of the peer's table into folder.
QList<PeerCase> buildCases(const QString &folder)
{
    // Starts as a failure, so that it counts as one if the peer does not report a code.
    int exitCode = -1;
    const QString out = runPeer(ZebTest::systemPython(), {QStringLiteral(ENGINEERING_PEER), folder,
                                           QString::number(ModbusCrypt::builtInKey()),
                                           QStringLiteral(CRYPT_PEER_DIR)}, &exitCode);
    QList<PeerCase> cases;
    // A failed peer gives an empty list, not an error. Callers therefore check for more than 20
    // cases, or a data-driven test would pass with hardly a row.
    if (exitCode != 0)
        return cases;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // A line without exactly five tab-separated fields is dropped, such as other output of the
        // peer.
        if (f.size() == 5)
            cases.append({f[0], f[1], f[2], f[3], f[4]});
    }
    return cases;
}

// Takes the first argument of each recorded signal as text, in the order of the signals. The
// signal must have at least one argument.
QStringList lines(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toString());
    return out;
}

// Keeps the lines that start with "###", so that a test can compare the complete list of errors
// and still ignore the progress lines between them.
QStringList errorLines(const QStringList &all)
{
    return all.filter(QRegularExpression(QStringLiteral("^###")));
}

// QFile::copy() refuses to overwrite, so a library that is already in the plugin folder counts as
// success.
bool copyPlugin(EnginePlugins &plugins, const QString &name)
{
    return QFile::exists(plugins.pluginPath(name))
        || QFile::copy(QStringLiteral(ENGINEERING_FIXTURE_DIR "/lib%1.so").arg(name), plugins.pluginPath(name));
}

// Joins two bytes with the high one first, as registers are sent: 08 01 gives 0x0801. The casts to
// quint8 keep bytes from 0x80 up from becoming negative. The position pos + 1 must lie inside
// data.
int wordAt(const QByteArray &data, int pos)
{
    return (quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1));
}

// The controller's own services over its runtime data, noting every state
// word the controller sets (register 246).
class RecordingServices : public RuntimeCycleServices
{
public:
    // Keeps a plain pointer to the controller and uses it in each service, so the controller has
    // to exist for as long as the services are called.
    explicit RecordingServices(RuntimeController *controller)
        : m_controller(controller)
    {
    }
    bool hasRuntimeData() override { return true; }
    int runtimeState() override { return m_controller->runtimeData()->state(); }
    // Notes the state first and then passes it on to the real register. States written straight to
    // the runtime data, like an answer of the Responder below, do not show up in the list.
    void setRuntimeState(int state) override
    {
        states.append(state);
        m_controller->runtimeData()->setState(state);
    }
    void retainFlashCycle() override { m_controller->runtimeData()->retainFlashCycle(); }
    void removeRetainFiles() override { m_controller->removeRetainFiles(); }
    void startRuntime() override { m_controller->startRuntime(); }
    void loadParameterFile() override { m_controller->loadParameterFile(); }

    QList<int> states;

private:
    RuntimeController *m_controller;
};

// Time stands still until a test adds to now. Delays such as the 1500 ms before a reload therefore
// take no real time and end at a known tick.
class TestClock : public RuntimeClock
{
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000000;
};

} // namespace

// Lets the list type be stored in a QVariant, which the test data column of interfaces_data()
// needs.
Q_DECLARE_METATYPE(QList<RuntimeData::Interface>)

class TestRuntimeFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    QTemporaryDir m_cases;
    QList<PeerCase> m_table;

    // The peer names its parameter files with the prefix "param_", and they end in .cbf; the other
    // cases are engineering containers and end in .qdf.
    QString path(const QString &name) const
    {
        return m_cases.filePath(name + (name.startsWith(QLatin1String("param_")) ? ".cbf" : ".qdf"));
    }

private slots:
    void initTestCase()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(copyPlugin(*m_plugins, QStringLiteral("EngineSkipped")));
        m_table = buildCases(m_cases.path());
        // Stops here if the peer failed. Otherwise checkAndLoad() would run with its "missing" row
        // alone and look successful.
        QVERIFY2(m_table.size() > 20, "the engineering peer built no cases");
    }

    // Runs before each data row. The error list and the engine are global, so a case must not find
    // messages or instances of the previous one.
    void init()
    {
        ErrorMessages::instance()->clear();
        QVERIFY(m_plugins->startEngine({QStringLiteral("EngineTypes"), QStringLiteral("EngineSkipped")}));
    }

    // Releases the plugin fixture while the test program is still complete, not only when the test
    // object is destroyed.
    void cleanupTestCase() { m_plugins.reset(); }

    void checkAndLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("checkLine");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("loadLine");
        for (const PeerCase &c : qAsConst(m_table))
            QTest::newRow(qPrintable(c.name)) << c.name << c.check << c.checkLine << c.load << c.loadLine;
        // The one case that the peer does not build: no such file exists, and both ways in answer
        // -1 with the same line.
        QTest::newRow("missing") << QStringLiteral("missing") << "-1" << "### file open error" << "-1"
                                 << "### file open error";
    }

    // Each case answers as the table says, with exactly its one error line;
    // a parameter file runs over the complete engineering.
    void checkAndLoad()
    {
        QFETCH(QString, name);
        QFETCH(QString, check);
        QFETCH(QString, checkLine);
        QFETCH(QString, load);
        QFETCH(QString, loadLine);
        // The check compares the file's block types with this list, so it can find an unknown type
        // without loading anything into the engine.
        const QList<int> typeIds = m_plugins->libraries().typeIds();
        // A "-" in the table means that this half is not tested for the case.
        if (check != QLatin1String("-")) {
            RuntimeFile file;
            QSignalSpy spy(&file, &RuntimeFile::appendLogFile);
            QCOMPARE(file.check(path(name), typeIds), check.toInt());
            const QStringList expected = checkLine.isEmpty() ? QStringList() : QStringList{checkLine};
            QCOMPARE(errorLines(lines(spy)), expected);
            // An unknown type is also entered in the global error list, with its number. The other
            // failures leave that list empty and show up in the log alone.
            if (name == QLatin1String("unknown_type"))
                QCOMPARE(ErrorMessages::instance()->list(), QStringList{"ENG contents error: unknown type 4242"});
            else
                QVERIFY(ErrorMessages::instance()->list().isEmpty());
        }
        if (load == QLatin1String("-"))
            return;
        RuntimeFile file;
        QSignalSpy spy(&file, &RuntimeFile::appendLogFile);
        int result = 0;
        // A parameter file changes blocks that must already exist, so the complete engineering is
        // loaded first. A second RuntimeFile does that, which keeps its log lines out of the spy
        // on the one under test.
        if (name.startsWith(QLatin1String("param_"))) {
            RuntimeFile engineering;
            QCOMPARE(engineering.load(path(QStringLiteral("complete"))), 0);
            result = file.loadParameter(path(name));
            QCOMPARE(lines(spy).value(0), QStringLiteral("RuntimeFile::loadParameter ") + path(name));
        } else {
            result = file.load(path(name));
            QCOMPARE(lines(spy).value(0), QStringLiteral("RuntimeFile::load ") + path(name));
        }
        QCOMPARE(result, load.toInt());
        const QStringList expected = loadLine.isEmpty() ? QStringList() : QStringList{loadLine};
        // Compares the whole list, so a second error line fails the test just like a missing one.
        QCOMPARE(errorLines(lines(spy)), expected);
    }

    // The digest as stored, the "0.tnf" entries (a later key replaces an
    // earlier one, parts without "=" are dropped), and the block program.
    void loadedEngineering()
    {
        RuntimeFile file;
        QCOMPARE(file.load(path(QStringLiteral("complete"))), 0);
        QCOMPARE(file.digest().size(), 16);
        // The value of b holds an equals sign of its own, which shows that an entry is divided at
        // its first one.
        QMap<QString, QVariant> values{{QStringLiteral("a"), QStringLiteral("2")},
                                       {QStringLiteral("b"), QStringLiteral("x=y")}};
        QCOMPARE(file.values(), values);
        QCOMPARE(rntmInstanceCount(), 2);
        // Instance numbers start at 1. The lookup also takes the type, so number and type must
        // both fit.
        QVERIFY(rntmInstance(1, 900));
        QVERIFY(rntmInstance(2, 899));

        RuntimeFile withoutMap;
        // A container without the map still loads, with an empty map and the same digest.
        QCOMPARE(withoutMap.load(path(QStringLiteral("no_tnf"))), 0);
        QVERIFY(withoutMap.values().isEmpty());
        QCOMPARE(withoutMap.digest(), file.digest());

        RuntimeFile withoutDigest;
        // The digest is required: without it the load fails, and no digest is left behind.
        QCOMPARE(withoutDigest.load(path(QStringLiteral("no_md5"))), -1);
        QVERIFY(withoutDigest.digest().isEmpty());
    }

    // Streams handed over directly: short data, and a record cut inside its
    // header never reach the engine.
    void executeCommands_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << QByteArray() << -1 << "### file length error";
        // A record needs at least four bytes for its header, so three bytes are as wrong as none.
        QTest::newRow("three bytes") << QByteArray::fromHex("183a00") << -1 << "### file length error";
        QTest::newRow("end marker") << QByteArray::fromHex("18370000") << 0 << "";
        // The two bytes behind the complete first record are too few for another header, and the
        // whole stream fails for them.
        QTest::newRow("end marker and two bytes") << QByteArray::fromHex("183700000000") << -1
                                                  << "### file length error";
        // The second record announces 0xffff units while two bytes are left, so its length has to
        // be checked against the data before it is run.
        QTest::newRow("count past the end") << QByteArray::fromHex("18370000" "1835ffff0000") << -1
                                            << "### file length error";
        // The marker does not end the reading: the record behind it is still processed, and the
        // stream as a whole answers 0.
        QTest::newRow("records after the end marker run") << QByteArray::fromHex("18370000" "17d50000") << 0 << "";
    }

    void executeCommands()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QString, line);
        RuntimeFile file;
        QSignalSpy spy(&file, &RuntimeFile::appendLogFile);
        QCOMPARE(file.executeCommands(data), result);
        QCOMPARE(errorLines(lines(spy)), line.isEmpty() ? QStringList() : QStringList{line});
    }
};

// The engine is started once for the whole class and not per test, so a test that changes it sets
// what it needs itself, as commandRegisters() does with the answer buffer.
class TestRuntimeData : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    void initTestCase()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        // The configuration names the library and has to be in place before the engine is started.
        QVERIFY(configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n"));
        QVERIFY(m_plugins->startEngine({QStringLiteral("EngineTypes")}));
    }

    void cleanupTestCase() { m_plugins.reset(); }
    // The wait scale is static and applies to all RuntimeData objects. Setting it back here also
    // works when a test has returned early from a failed comparison.
    void cleanup() { RuntimeData::setWaitScale(100); }

    // Built on the first read; the image as an independent reader unpacks it.
    void deviceInformation()
    {
        RuntimeData data;
        // Device type 0 stands for a block that is not built yet; the first read fills it in. The
        // timer runs from construction and rebuilds the block once a minute.
        QCOMPARE(data.deviceInfo().deviceType, quint16(0));
        QVERIFY(data.deviceInfoTimer()->isActive());
        QCOMPARE(data.deviceInfoTimer()->interval(), 60000);
        const QByteArray digest = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        data.setEngineeringDigest(digest);
        Modbus2Data first;
        QCOMPARE(data.read(300, 20, first), 0);
        QCOMPARE(first.size(), 40);
        QCOMPARE(wordAt(first, 0), 0x0801);

        Modbus2Data all;
        // 35 registers from 339 on would end at 373, but the block ends at 368. The first 30
        // registers are real, 60 bytes, and the last 5 are filled with 10 zero bytes.
        QCOMPARE(data.read(339, 35, all), 0);
        QCOMPARE(all.size(), 70);
        QCOMPARE(all.right(10), QByteArray(10, '\0'));
        Modbus2Data image;
        QCOMPARE(data.readDeviceInfo(300, 69, image), 0);
        // Register 339 lies 39 registers behind 300, so its bytes start at 78 in the full image.
        QCOMPARE(all.left(60), image.mid(78, 60));

        // The same image from a child under a German locale, whose month
        // names date the build identifier.
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        child.setProcessEnvironment(environment);
        // The child builds the image in a process of its own, because the locale is taken from the
        // environment at its start. It gets the digest as hex text and writes 0 as exit code only
        // if the whole image reached the file.
        child.start(QStringLiteral(NETINFO_CHILD), {QStringLiteral("info"), dir.filePath("info"),
                                                    QString::fromLatin1(digest.toHex())});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        // The format string takes the 69 registers apart as big-endian fields without padding, 138
        // bytes in total. struct.unpack() fails on any other length, so the layout is checked
        // along with the values.
        const QString script = QStringLiteral(
            "import struct,sys\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "f=struct.unpack('>4H2I2H16s4B54s12sh15H',b)\n"
            "print('%04x %d %d %d %x %x %s %d.%d.%d.%d %s' % (f[0],f[1],f[2],f[3],f[4],f[5],f[8].hex(),"
            "f[9],f[10],f[11],f[12],f[14].rstrip(b'\\0').decode('latin-1')))\n");
        QCOMPARE(runPeer(ZebTest::systemPython(), {QStringLiteral("-c"), script, dir.filePath("info")}),
                 QStringLiteral("0801 0 0 0 8000 300000 00112233445566778899aabbccddeeff 2.0.0.0 151201R1213"));
        QCOMPARE(readTestFile(dir.filePath("info")).size(), 138);

        // Called directly for any start: outside the block only zeros.
        Modbus2Data outside;
        // Registers 290 to 293 lie before the block: four registers, eight zero bytes.
        QCOMPARE(data.readDeviceInfo(290, 4, outside), 0);
        QCOMPARE(outside, Modbus2Data(QByteArray(8, '\0')));
        // A count of 0x10000 is cut to 0x7fff registers, 65534 bytes. A negative count below gives
        // an empty answer and still the result 0.
        QCOMPARE(data.readDeviceInfo(369, 0x10000, outside), 0);
        QCOMPARE(outside, Modbus2Data(QByteArray(0x7fff * 2, '\0')));
        QCOMPARE(data.readDeviceInfo(300, -3, outside), 0);
        QVERIFY(outside.isEmpty());

        // read() accepts 300 and 339 as start addresses but not 340, so lying inside the block is
        // not enough. A refused read answers 1.
        QCOMPARE(data.read(340, 1, all), 1);
        QCOMPARE(data.read(299, 1, all), 1);
        QCOMPARE(data.read(32768, 1, all), 1);
    }

    // 6308 marks the block as not built; the next read rebuilds it and puts
    // the card type of slot 4 back into the system area.
    void rebuildAfter6308()
    {
        RuntimeData data;
        Modbus2Data out;
        QCOMPARE(data.read(300, 1, out), 0);
        // A planted value that the rebuild has to replace. If the read after 6308 used the old
        // block, the 77 would still be there at the end.
        rntmSystemArea()->cardType4 = 77;
        Modbus2Data command;
        command.addShort(6308);
        QCOMPARE(data.write(401, command), 0);
        // The command itself builds nothing; it only sets the type back to 0, and the following
        // read does the work.
        QCOMPARE(data.deviceInfo().deviceType, quint16(0));
        QCOMPARE(data.read(300, 1, out), 0);
        QCOMPARE(wordAt(out, 0), 0x0801);
        QCOMPARE(rntmSystemArea()->cardType4, data.deviceInfo().cards[4][0]);
    }

    void textAnswers_data()
    {
        QTest::addColumn<int>("readAddress");
        QTest::addColumn<int>("writeAddress");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("path");
        QTest::newRow("6316 engineering path") << 400 << 400 << 6316 << 120 << 0 << true;
        // Three registers hold six bytes, so the path is cut in the middle without an error.
        QTest::newRow("6316 cut to 3 registers") << 400 << 400 << 6316 << 3 << 0 << true;
        QTest::newRow("6300 challenge cut to 10 registers") << 400 << 400 << 6300 << 10 << 0 << false;
        QTest::newRow("unknown word: zeros") << 400 << 400 << 1234 << 10 << 0 << false;
        // Request and answer must use the same address. 400 and 401 are each served on their own,
        // but not as a pair.
        QTest::newRow("different addresses") << 400 << 401 << 6316 << 10 << 1 << false;
        QTest::newRow("not served") << 403 << 403 << 6316 << 10 << 1 << false;
    }

    void textAnswers()
    {
        QFETCH(int, readAddress);
        QFETCH(int, writeAddress);
        QFETCH(int, word);
        QFETCH(int, count);
        QFETCH(int, result);
        QFETCH(bool, path);
        RuntimeData data;
        Modbus2Data in;
        in.addShort(word);
        Modbus2Data out;
        QCOMPARE(data.readWrite(readAddress, count, out, writeAddress, in), result);
        if (result != 0)
            return;
        // The answer has the size that was asked for, whether its text is longer or shorter.
        QCOMPARE(out.size(), count * 2);
        // Ten registers are 20 bytes, and 18 remain behind the first word. That word has to be
        // greater than 18, which shows that the answer was longer and has been cut.
        if (word == 6300) {
            // The enciphered challenge (the security tests decipher it).
            QVERIFY(wordAt(out, 0) > 2 * count - 2);
            return;
        }
        Modbus2Data expected;
        if (path)
            expected.addText(FileStorage::instance()->engineeringFile());
        expected.resize(count * 2);
        QCOMPARE(QByteArray(out), QByteArray(expected));
    }

    // Register 401 runs commands and answers from the engine's answer area;
    // 402 serves trend requests and string values.
    void commandRegisters_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("answer");
        // The answer is made of the two words that the hook below supplies, 0x1234 and 0x5678,
        // high byte first.
        QTest::newRow("401 program words") << 401 << QByteArray::fromHex("19050000") << 2 << 0
                                           << QByteArray::fromHex("12345678");
        QTest::newRow("401 unknown command") << 401 << QByteArray::fromHex("04d20000") << 2 << 1 << QByteArray();
        // Two bytes are less than a record header, so nothing is run and the result is 1.
        QTest::newRow("401 cut record") << 401 << QByteArray::fromHex("1836") << 2 << 1 << QByteArray();
        // 33 registers are 66 bytes. The string is empty, so all of them are zero.
        QTest::newRow("402 string of the test instance") << 402 << QByteArray::fromHex("000100000000") << 33 << 0
                                                         << QByteArray(66, '\0');
        QTest::newRow("402 trend of a missing instance") << 402 << QByteArray::fromHex("00650007") << 2 << 1
                                                         << QByteArray();
        QTest::newRow("402 short request") << 402 << QByteArray::fromHex("00") << 2 << 1 << QByteArray();
    }

    void commandRegisters()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, request);
        QFETCH(int, count);
        QFETCH(int, result);
        QFETCH(QByteArray, answer);
        rntmSetProgramHooks([](std::uint16_t words[2]) { words[0] = 0x1234; words[1] = 0x5678; }, nullptr);
        // The answer buffer belongs to the engine and outlives the RuntimeData object. It is
        // cleared so that a row cannot be answered with the bytes of an earlier one.
        std::memset(rntmTrendAnswerBuffer(), 0, RntmTrendAnswerSize);
        RuntimeData data;
        Modbus2Data out;
        QCOMPARE(data.readWrite(address, count, out, address, Modbus2Data(request)), result);
        // The hook is taken out before the answer is compared. The same request through write()
        // below therefore runs without a hook and must still give the same result.
        rntmSetProgramHooks(nullptr, nullptr);
        if (result == 0)
            QCOMPARE(QByteArray(out), answer);
        // Register 401 can also be written without reading an answer. The result has to be the
        // same as for the combined call, for good and for bad commands.
        if (address == 401)
            QCOMPARE(data.write(401, Modbus2Data(request)), result);
    }

    // A lock held past the wait answers 1 and touches nothing.
    void lockTimeout()
    {
        RuntimeData data;
        RuntimeData::setWaitScale(1);
        QCOMPARE(RuntimeData::lockWaitMs(), 50);
        // Two signals in opposite directions: held tells this thread that the lock is really
        // taken, release tells the holder to let go. Without the first, the read below could get
        // the lock before the holder does.
        std::promise<void> held, release;
        std::thread holder([&] {
            auto lock = data.holdLock();
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        Modbus2Data out;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(data.read(300, 1, out), 1);
        // 5 ms less than the wait of 50 ms, which leaves room for the rounding of timers.
        QVERIFY(clock.elapsed() >= 45);
        QCOMPARE(data.write(401, out), 1);
        QCOMPARE(data.readWrite(400, 1, out, 400, out), 1);
        QVERIFY(out.isEmpty());
        // The read that timed out has not built the block either; that happens in the last read,
        // once the lock is free.
        QCOMPARE(data.deviceInfo().deviceType, quint16(0));
        // Must come before join(): the holder waits for this value, and joining first would never
        // return.
        release.set_value();
        holder.join();
        QCOMPARE(data.read(300, 1, out), 0);
    }

    // The minute's rebuild runs in the runtime thread while server threads
    // read the block: it waits for the lock like they do.
    void timerRebuildTakesTheLock()
    {
        RuntimeData data;
        RuntimeData::setWaitScale(1);
        std::promise<void> held, release;
        std::thread holder([&] {
            auto lock = data.holdLock();
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        // Emits the timer's signal by name instead of waiting a minute. The direct connection
        // finishes the emission before the next line, so the block can be checked at once.
        QVERIFY(QMetaObject::invokeMethod(data.deviceInfoTimer(), "timeout", Qt::DirectConnection));
        // The rebuild has given up after its wait, and the block is still not built. With the lock
        // free, the same signal builds it below.
        QCOMPARE(data.deviceInfo().deviceType, quint16(0));
        release.set_value();
        holder.join();
        QVERIFY(QMetaObject::invokeMethod(data.deviceInfoTimer(), "timeout", Qt::DirectConnection));
        QCOMPARE(data.deviceInfo().deviceType, quint16(0x0801));
    }

    void interfaces_data()
    {
        QTest::addColumn<QList<RuntimeData::Interface>>("interfaces");
        QTest::addColumn<QStringList>("expected"); // name mac ip ip2 per record
        using I = RuntimeData::Interface;
        // The expected records split this address into its first two and last four bytes, "0200"
        // and "00aabb0c".
        const QString mac = QStringLiteral("02:00:00:aa:bb:0c");
        // There is room for three records. They are filled in the order of the list, and the
        // fourth interface is dropped without an error.
        QTest::newRow("four fill three")
            << QList<I>{{"eth0", mac, {"10.0.0.1"}}, {"eth1", mac, {"10.0.1.1"}}, {"usb0", mac, {"10.0.2.1"}},
                        {"lan0", mac, {"10.0.3.1"}}}
            << QStringList{"ETH0 0200 00aabb0c 0a000001 00000000", "ETH1 0200 00aabb0c 0a000101 00000000",
                           "USB0 0200 00aabb0c 0a000201 00000000"};
        // The name contains both "lan" and "eth0", and LAN wins. The IPv6 address does not count,
        // so the two IPv4 addresses fill the first and second place.
        QTest::newRow("LAN before ETH0, two addresses")
            << QList<I>{{"lan-eth0", mac, {"fe80::1", "192.168.1.5", "10.1.1.1"}}}
            << QStringList{"LAN 0200 00aabb0c c0a80105 0a010101"};
        // With three IPv4 addresses the interface keeps its record, but both address places stay
        // zero.
        QTest::newRow("three addresses fill neither")
            << QList<I>{{"eth0", mac, {"1.2.3.4", "5.6.7.8", "9.9.9.9"}}}
            << QStringList{"ETH0 0200 00aabb0c 00000000 00000000"};
        // The first three interfaces take no record, so usb0 gets the first one instead of leaving
        // gaps.
        QTest::newRow("first byte 0, no IPv4, other names skipped")
            << QList<I>{{"eth0", mac, {"0.1.2.3"}}, {"eth1", mac, {"fe80::2"}}, {"enp3s0", mac, {"10.0.0.9"}},
                        {"usb0", mac, {"10.9.9.9"}}}
            << QStringList{"USB0 0200 00aabb0c 0a090909 00000000"};
        // Unreadable and missing parts become 0: "zz:1:2" gives 00 01 02 00 00 00. Of 300, which
        // is 0x12c, the low byte 2c is kept, and the missing fourth part of the address is 0.
        QTest::newRow("damaged texts")
            << QList<I>{{"eth0", "zz:1:2", {"300.1.2"}}}
            << QStringList{"ETH0 0001 02000000 2c010200 00000000"};
    }

    void interfaces()
    {
        QFETCH(QList<RuntimeData::Interface>, interfaces);
        QFETCH(QStringList, expected);
        DeviceInfo_t info;
        // The filler is not zero, so the check of the unused records below proves that
        // fillInterfaces() clears them itself.
        std::memset(&info, 0xee, sizeof info);
        RuntimeData::fillInterfaces(info, interfaces);
        QStringList records;
        for (const auto &record : info.interfaces) {
            if (record.name[0] == 0) {
                // A record is 18 bytes long: 4 for the name, 6 for the MAC address and 4 for each
                // of two addresses. An unused one has to be empty throughout, not just in its
                // name.
                QCOMPARE(QByteArray(reinterpret_cast<const char *>(&record), 18), QByteArray(18, '\0'));
                continue;
            }
            const auto hex = [](const quint8 *p, int n) {
                return QByteArray(reinterpret_cast<const char *>(p), n).toHex();
            };
            // A shorter name such as LAN is filled up with zero bytes, which are taken out for the
            // comparison.
            records.append(QString::fromLatin1(QByteArray(record.name, 4).replace('\0', "")) + ' '
                           + hex(record.mac, 2) + ' ' + hex(record.mac + 2, 4) + ' ' + hex(record.ip, 4) + ' '
                           + hex(record.ip2, 4));
        }
        QCOMPARE(records, expected);
    }

    // The machine's own interfaces, in a network namespace of dummy ones:
    // one, two and three addresses, a first byte 0, and a fourth interface.
    void namespaceInterfaces()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
        // The test needs tools and rights that not every machine offers. It is skipped then
        // instead of failing, first for missing programs and then for a kernel that refuses the
        // namespace.
        if (unshare.isEmpty() || ip.isEmpty())
            QSKIP("unshare or ip (iproute2) missing");
        QProcess probe;
        probe.start(unshare, {QStringLiteral("-rn"), QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("network namespaces are not allowed here");
        const QString script = QStringLiteral(
            "set -e\n"
            // Bridges where the kernel offers no dummy interfaces.
            "for n in eth0z eth0 eth1 usb0 lan0; do\n"
            "  ip link add $n type dummy 2>/dev/null || ip link add $n type bridge\n"
            "  ip link set $n up\n"
            "done\n"
            "ip addr add 0.1.2.3/8 dev eth0z || true\n"
            "ip addr add 10.0.0.1/24 dev eth0\n"
            "ip addr add 10.0.1.1/24 dev eth1\n"
            "ip addr add 10.0.1.2/24 dev eth1\n"
            "ip addr add 10.0.2.1/24 dev usb0\n"
            "ip addr add 10.0.2.2/24 dev usb0\n"
            "ip addr add 10.0.2.3/24 dev usb0\n"
            "ip addr add 10.0.3.1/24 dev lan0\n"
            "exec \"$0\"\n");
        QProcess child;
        // The first argument behind the script becomes $0 in it, so the final exec replaces the
        // shell with the child program, still inside the namespace.
        child.start(unshare, {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                              QStringLiteral(NETINFO_CHILD)});
        QVERIFY(child.waitForFinished(20000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        // The three addresses of usb0 leave both of its places zero, and lan0 finds no free
        // record.
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
                 (QStringList{"ETH0 0a000001 00000000", "ETH1 0a000101 0a000102", "USB0 00000000 00000000"}));
    }
};

// Runs a complete controller on a data folder of its own and compares the files, the number of
// instances and the log lines afterwards. The empty engineering has no instances and "complete"
// has two, so rntmInstanceCount() tells which of them is loaded.
class TestEngineeringLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    QTemporaryDir m_cases;
    QByteArray m_empty;

    QByteArray caseFile(const QString &name) { return readTestFile(m_cases.filePath(name)); }

    bool setUp(int ident, const QByteArray &debugFeatures = QByteArray())
    {
        // The extra text is appended last and so falls under [DebugFeatures]; it has to consist of
        // whole lines.
        if (!configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n02=EngineSkipped\n[DebugFeatures]\n"
                                   + debugFeatures))
            return false;
        // Each case starts from an empty data folder.
        FileStorage::instance()->init(ident);
        QDir(FileStorage::instance()->dataDir()).removeRecursively();
        FileStorage::instance()->init(ident);
        ErrorMessages::instance()->clear();
        return QFileInfo(FileStorage::instance()->dataDir()).isDir();
    }

    // Takes one of the FileStorage path getters as a pointer to member, so that a test can keep a
    // list of files and go through it in a loop.
    static QString file(QString (FileStorage::*name)() const) { return (FileStorage::instance()->*name)(); }
    // The place where a new engineering waits until it is loaded: a temporary name derived from
    // the engineering file. After a start this file is gone, whether it was taken or refused.
    static QString delivered()
    {
        return FileStorage::instance()->tempFileName(file(&FileStorage::engineeringFile), QStringLiteral(".tmp"));
    }

private slots:
    void initTestCase()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(copyPlugin(*m_plugins, QStringLiteral("EngineSkipped")));
        QVERIFY(buildCases(m_cases.path()).size() > 20);
        // The built-in default engineering, used below to recognise a device that has fallen back
        // to it.
        m_empty = readTestFile(FileStorage::emptyEngineeringResource());
        QVERIFY(!m_empty.isEmpty());
    }

    void cleanupTestCase() { m_plugins.reset(); }

    void identOneStartsFromDefault_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("reset") << false;
        QTest::newRow("KeepSimulationEngineering") << true;
    }

    // Every start of simulation 1 removes the engineering and the files that
    // belong to it, but keeps the parameter file.
    void identOneStartsFromDefault()
    {
        QFETCH(bool, keep);
        QVERIFY(setUp(1, keep ? "KeepSimulationEngineering=true\n" : "KeepSimulationEngineering=false\n"));
        const QList<QString (FileStorage::*)() const> removed{
            &FileStorage::companionFile, &FileStorage::retainFile, &FileStorage::retainTempFile,
            &FileStorage::nvDataFile, &FileStorage::passwordFile};
        // A valid engineering with two instances, so that a reset can be told from a kept file by
        // the file's bytes and by the instance count.
        QVERIFY(writeTestFile(file(&FileStorage::engineeringFile), caseFile("complete.qdf")));
        // "old" is a valid content for none of these files. If it is still found later, the file
        // was left as it was.
        for (auto name : removed)
            QVERIFY(writeTestFile(file(name), "old"));
        QVERIFY(writeTestFile(file(&FileStorage::parameterFile), caseFile("param_values.cbf")));

        RuntimeController controller;
        controller.init(1);
        controller.initRuntime();
        controller.startRuntime();
        QCOMPARE(controller.state(), int(RuntimeController::StateRunning));
        QCOMPARE(controller.runtimeData()->state(), int(RuntimeController::StateRunning));
        QVERIFY(QFile::exists(file(&FileStorage::parameterFile)));
        // Removed at the reset (the load makes fresh retain and password
        // files); kept otherwise, where a damaged retain file is replaced.
        for (auto name : removed)
            QVERIFY(keep ? QFile::exists(file(name)) : readTestFile(file(name)) != "old");
        QVERIFY(!QFile::exists(delivered()));
        QCOMPARE(readTestFile(file(&FileStorage::engineeringFile)), keep ? caseFile("complete.qdf") : m_empty);
        QCOMPARE(rntmInstanceCount(), keep ? 2 : 0);
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        // Both places must name the same digest, since the register block takes its copy from the
        // runtime data.
        QCOMPARE(controller.runtimeData()->engineeringDigest(), controller.engineeringDigest());
    }

    void deliveredAndCurrent_data()
    {
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("qdf");
        QTest::addColumn<QString>("loaded"); // "" the default engineering
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::newRow("tmp and qdf valid: tmp wins") << "values_on_900_ok" << "complete" << "tmp" << "" << true;
        // A damaged delivery does not fall back to the valid file that is already there: the
        // default engineering is loaded and the error is reported.
        QTest::newRow("tmp invalid, qdf valid: default") << "unknown_type" << "complete" << ""
                                                         << "### new engineering file check error" << false;
        QTest::newRow("qdf only") << "" << "complete" << "qdf" << "" << true;
        QTest::newRow("qdf invalid: default") << "" << "no_md5" << "" << "### engineering file check error" << false;
        QTest::newRow("no file: default") << "" << "" << "" << "Create default engineering" << true;
        // This file passes the check and fails only while it is loaded. By then it has become the
        // current engineering, so it stays in place, and the controller still reaches the running
        // state with an error entry.
        QTest::newRow("load fails after the check") << "failing_second" << "" << "tmp"
                                                    << "### Error loading engineering" << false;
    }

    void deliveredAndCurrent()
    {
        QFETCH(QString, tmp);
        QFETCH(QString, qdf);
        QFETCH(QString, loaded);
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QVERIFY(setUp(2));
        // A second valid engineering with its own digest.
        if (tmp == QLatin1String("values_on_900_ok"))
            tmp = QStringLiteral("skipped_899_values");
        const QString engineering = file(&FileStorage::engineeringFile);
        if (!tmp.isEmpty())
            QVERIFY(writeTestFile(delivered(), caseFile(tmp + ".qdf")));
        if (!qdf.isEmpty())
            QVERIFY(writeTestFile(engineering, caseFile(qdf + ".qdf")));
        RuntimeController controller;
        controller.init(2);
        // Connected before initRuntime(), so that no line of the start is missed.
        QSignalSpy spy(&controller, &RuntimeController::appendLogFile);
        controller.initRuntime();
        controller.startRuntime();
        QCOMPARE(controller.state(), int(RuntimeController::StateRunning));
        // The first column that decides is loaded: empty stands for the default, "tmp" for the
        // delivered file and otherwise the existing one. The content is compared byte by byte.
        const QByteArray expected = loaded.isEmpty() ? m_empty : caseFile((loaded == "tmp" ? tmp : qdf) + ".qdf");
        QCOMPARE(readTestFile(engineering), expected);
        QVERIFY(!QFile::exists(delivered()));
        QStringList all = lines(spy);
        if (!line.isEmpty())
            QVERIFY2(all.contains(line), qPrintable(all.join('\n')));
        // The entry must be there for each failing row and must be missing for the good ones, so a
        // false alarm fails the test too.
        QCOMPARE(ErrorMessages::instance()->list().contains(QStringLiteral("Engineering-Dateifehler")), !ok);
    }

    // The same engineering keeps the NV data; another digest formats it only
    // with the NV-retain flag 1 at that moment.
    void nvDataAcrossLoads_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same engineering, flag 1") << "complete" << 1 << true;
        QTest::newRow("other digest, flag 0") << "skipped_899_values" << 0 << true;
        // The only combination that formats: both the other digest and the flag are needed.
        QTest::newRow("other digest, flag 1") << "skipped_899_values" << 1 << false;
    }

    void nvDataAcrossLoads()
    {
        QFETCH(QString, second);
        QFETCH(int, flag);
        QFETCH(bool, kept);
        QVERIFY(setUp(2));
        QVERIFY(writeTestFile(file(&FileStorage::engineeringFile), caseFile("complete.qdf")));
        RuntimeController controller;
        controller.init(2);
        controller.initRuntime();
        controller.startRuntime();
        int offset = -1;
        // 15 characters and the closing zero byte. The write replaces the first four bytes with
        // the CRC.
        char record[16] = "0123456789abcde";
        QCOMPARE(nvAlloc(sizeof record, &offset), 0);
        QCOMPARE(nvWrite(sizeof record, offset, record), 0);
        // Taken with the extra record included. Formatting drops the record, so the used size
        // afterwards tells whether the data was kept.
        const int used = nvUsedSize();
        QVERIFY(writeTestFile(delivered(), caseFile(second + ".qdf")));
        // Set directly before the load, because the value at that moment decides and the start
        // above may have left another one.
        rntmSystemArea()->nvAvailable = flag;
        QVERIFY(controller.loadEngineering());
        QCOMPARE(nvUsedSize() == used, kept);
    }

    void parameterDownload_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("expected");
        // A missing file is no error: the call answers false and logs not a single line.
        QTest::newRow("no N.cbf: nothing") << "" << false << QStringList();
        QTest::newRow("values") << "param_values" << true << QStringList();
        QTest::newRow("failing record") << "param_failing" << false
                                        << QStringList{"### Error loading parameter"};
        QTest::newRow("empty") << "param_empty" << false
                               << QStringList{"### Error loading parameter"};
    }

    void parameterDownload()
    {
        QFETCH(QString, parameter);
        QFETCH(bool, result);
        QFETCH(QStringList, expected);
        QVERIFY(setUp(2));
        QVERIFY(writeTestFile(file(&FileStorage::engineeringFile), caseFile("complete.qdf")));
        RuntimeController controller;
        controller.init(2);
        controller.initRuntime();
        controller.startRuntime();
        // Written only after the start, so the call below is the one that finds it.
        if (!parameter.isEmpty())
            QVERIFY(writeTestFile(file(&FileStorage::parameterFile), caseFile(parameter + ".cbf")));
        QSignalSpy spy(&controller, &RuntimeController::appendLogFile);
        QCOMPARE(controller.loadParameterFile(), result);
        QCOMPARE(errorLines(lines(spy)), expected);
        if (parameter.isEmpty())
            QVERIFY(spy.isEmpty());
    }

    // A download stops the device (state 5 in the runtime data) and the
    // reload after 1500 ms starts it again from the delivered engineering.
    void downloadStopsAndReloads()
    {
        QVERIFY(setUp(2));
        RuntimeController controller;
        TestClock clock;
        controller.init(2);
        controller.setClock(&clock);
        RecordingServices services(&controller);
        // Set before initRuntime(), so the list starts with the first state of the start.
        controller.setCycleServices(&services);
        controller.initRuntime();
        controller.startRuntime();
        // One complete start. The same three states have to follow again behind the 5 of the stop.
        QCOMPARE(services.states, (QList<int>{3, 4, 134}));
        QCOMPARE(rntmInstanceCount(), 0);
        QVERIFY(writeTestFile(delivered(), caseFile("complete.qdf")));
        QVERIFY(writeTestFile(file(&FileStorage::retainFile), "old"));
        controller.slotDownload();
        // At most three ticks of 100 ms for the stop. The limit keeps a controller that never
        // stops from hanging the test; the comparison after the loop fails instead.
        for (int i = 0; i < 3 && controller.state() != RuntimeController::StateStopped; ++i) {
            clock.now += 100;
            controller.tick();
        }
        QCOMPARE(controller.runtimeData()->state(), int(RuntimeController::StateStopped));
        // 40 ticks are 4000 ms of test time, well beyond the 15 ticks that the delay of 1500 ms
        // needs.
        for (int i = 0; i < 40 && controller.state() != RuntimeController::StateRunning; ++i) {
            clock.now += 100;
            controller.tick();
        }
        QCOMPARE(controller.runtimeData()->state(), int(RuntimeController::StateRunning));
        QCOMPARE(services.states, (QList<int>{3, 4, 134, 5, 3, 4, 134}));
        QCOMPARE(rntmInstanceCount(), 2);
        // The old retain file went; the new engineering starts with a fresh one.
        const QByteArray retain = readTestFile(file(&FileStorage::retainFile));
        // The new retain file begins with 16 bytes, the four characters and twelve zeros. The 16
        // bytes behind them are the digest of the engineering it belongs to.
        QVERIFY(retain.startsWith(QByteArray("QRF1") + QByteArray(12, '\0')));
        QCOMPARE(retain.mid(16, 16), controller.engineeringDigest());
        QVERIFY(!QFile::exists(delivered()));
    }

    // The host resets the device from its own thread: the files go at once,
    // and the runtime thread's next cycles stop and reload the default.
    void resetFromHostThread()
    {
        QVERIFY(setUp(2));
        QVERIFY(writeTestFile(file(&FileStorage::engineeringFile), caseFile("complete.qdf")));
        RuntimeController controller;
        TestClock clock;
        controller.init(2);
        controller.setClock(&clock);
        controller.initRuntime();
        controller.startRuntime();
        QCOMPARE(rntmInstanceCount(), 2);
        QVERIFY(writeTestFile(file(&FileStorage::retainFile), "old"));
        // Joined at once, so the files below are checked before the runtime thread has run a
        // single cycle. This separates what the reset does itself from what it leaves to the
        // ticks.
        std::thread host([&controller] { controller.resetEngineering(); });
        host.join();
        QVERIFY(!QFile::exists(file(&FileStorage::retainFile)));
        // The reset delivers the default engineering like a download, and the next load picks it
        // up from there.
        QCOMPARE(readTestFile(delivered()), m_empty);
        // Ends as soon as the two old instances are gone, after at most 4000 ms of test time.
        for (int i = 0; i < 40 && rntmInstanceCount() != 0; ++i) {
            clock.now += 100;
            controller.tick();
        }
        QCOMPARE(rntmInstanceCount(), 0);
        QCOMPARE(controller.state(), int(RuntimeController::StateRunning));
        QCOMPARE(readTestFile(file(&FileStorage::engineeringFile)), m_empty);
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
    }
};

// The simulated USB stick: the engineering and firmware offers, the
// confirmation through the state word, and the network settings files.
class TestUsbImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    QTemporaryDir m_cases;
    QByteArray m_empty;

    QByteArray caseFile(const QString &name) { return readTestFile(m_cases.filePath(name)); }
    static QString dataPath(const QString &name) { return FileStorage::instance()->dataDir() + '/' + name; }

    // The stick is a plain folder below the data folder. Keeping the engineering is switched on
    // and ident 2 is used, so what a test puts there is still present when the import starts. The
    // import itself depends on the setting that enabled controls.
    bool setUp(bool enabled, const QByteArray &debugFeatures = QByteArray())
    {
        if (!configure(*m_plugins, "[FbLibraries]\n01=EngineTypes\n02=EngineSkipped\n[Settings]\n"
                                   "checkLoadFromExternalUsb=" + QByteArray(enabled ? "true" : "false")
                                   + "\n[DebugFeatures]\nKeepSimulationEngineering=true\n" + debugFeatures))
            return false;
        FileStorage::instance()->init(2);
        QDir(FileStorage::instance()->dataDir()).removeRecursively();
        FileStorage::instance()->init(2);
        ErrorMessages::instance()->clear();
        return QDir().mkpath(dataPath("usb/ZEBEngFiles"));
    }

    // Answers the first offer (state 7 or 8) with `answer` from a call
    // queued into this thread, as a server on the runtime thread would.
    struct Responder {
        RuntimeController *controller = nullptr;
        int answer = 0;
        QList<int> offers;
        // The timer fires only while the event loop of this thread runs. During a start that
        // happens inside the controller's wait for the answer, so without such a loop no offer
        // would be seen.
        QTimer timer;
        void start()
        {
            timer.setInterval(1);
            // The lambda keeps a pointer to this object, so the Responder must stay where it is
            // while the timer runs. The timer is its member and ends together with it.
            QObject::connect(&timer, &QTimer::timeout, [this] {
                // The runtime data may not exist yet on an early tick; 0 is not an offer.
                const int state = controller->runtimeData() ? controller->runtimeData()->state() : 0;
                // The state stays the same until it is answered, and the timer sees it many times.
                // It is noted once, and a change from 7 to 8 would count as a new offer.
                if ((state == 7 || state == 8) && (offers.isEmpty() || offers.last() != state)) {
                    offers.append(state);
                    // Written straight to the runtime data, so the answer itself does not appear
                    // among the recorded states. With 0 the offer is left to run out.
                    if (answer)
                        controller->runtimeData()->setState(answer);
                }
            });
            timer.start();
        }
    };

    // Starts a controller of ident 2 with the responder; the states it set.
    QList<int> run(int answer, QList<int> *offers = nullptr)
    {
        RuntimeController controller;
        controller.init(2);
        // Recorder and responder are both in place before initRuntime(), since the import and its
        // offer happen during the start.
        RecordingServices services(&controller);
        controller.setCycleServices(&services);
        Responder responder;
        responder.controller = &controller;
        responder.answer = answer;
        responder.start();
        controller.initRuntime();
        controller.startRuntime();
        if (offers)
            *offers = responder.offers;
        return services.states;
    }

    // Packs one small text file, whose content and name tell the archives apart. With -C the
    // member is stored by its bare name, so a listing of the archive shows exactly that.
    static bool tar(const QString &folder, const QString &archive, const QString &member)
    {
        if (!writeTestFile(folder + '/' + member, "firmware " + archive.toUtf8()))
            return false;
        int code = -1;
        runPeer(QStringLiteral("tar"), {QStringLiteral("czf"), folder + '/' + archive, QStringLiteral("-C"), folder, member},
                &code);
        return code == 0;
    }

private slots:
    void initTestCase()
    {
        ZebTest::requireProgram(QStringLiteral("tar"));
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(copyPlugin(*m_plugins, QStringLiteral("EngineSkipped")));
        QVERIFY(copyPlugin(*m_plugins, QStringLiteral("EngineNetwork")));
        QVERIFY(copyPlugin(*m_plugins, QStringLiteral("EngineNetworkSmall")));
        QVERIFY(buildCases(m_cases.path()).size() > 20);
        m_empty = readTestFile(FileStorage::emptyEngineeringResource());
        QVERIFY(!m_empty.isEmpty());
        // Shortens the waits for the whole class, because several rows let an offer run out. The
        // value is static and is set back in cleanupTestCase().
        RuntimeData::setWaitScale(1);
    }

    void cleanupTestCase()
    {
        RuntimeData::setWaitScale(100);
        m_plugins.reset();
    }

    void engineering_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("stickQdf"); // a case of the peer, "" none
        QTest::addColumn<bool>("stickCpf");
        QTest::addColumn<int>("answer");       // 0: nobody confirms
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QString>("loaded");   // "old" or "stick"
        QTest::addColumn<bool>("cpfCopied");
        // Old engineering: "complete"; the stick's valid one has another digest.
        QTest::newRow("switched off") << false << "skipped_899_values" << true << 9
                                      << QList<int>{3, 4, 134} << "old" << false;
        // The second 3 comes from the import, which sets the state back when it ends, even though
        // nothing was offered.
        QTest::newRow("empty stick") << true << "" << false << 9 << QList<int>{3, 3, 4, 134} << "old" << false;
        // The 8 is the offer. When nobody answers, the state returns to 3 and the device starts
        // with what it has.
        QTest::newRow("not confirmed") << true << "skipped_899_values" << true << 0
                                       << QList<int>{3, 8, 3, 4, 134} << "old" << false;
        QTest::newRow("refused with 5") << true << "skipped_899_values" << true << 5
                                        << QList<int>{3, 8, 3, 4, 134} << "old" << false;
        QTest::newRow("confirmed") << true << "skipped_899_values" << true << 9
                                   << QList<int>{3, 8, 3, 4, 134} << "stick" << true;
        // The damaged engineering is not taken, but the companion file on the same stick still
        // leads to an offer and is copied after the confirmation.
        QTest::newRow("failed check still offers the companion") << true << "unknown_type" << true << 9
                                                               << QList<int>{3, 8, 3, 4, 134} << "old" << true;
    }

    void engineering()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, stickQdf);
        QFETCH(bool, stickCpf);
        QFETCH(int, answer);
        QFETCH(QList<int>, states);
        QFETCH(QString, loaded);
        QFETCH(bool, cpfCopied);
        QVERIFY(setUp(enabled));
        const QString engineering = FileStorage::instance()->engineeringFile();
        QVERIFY(writeTestFile(engineering, caseFile("complete.qdf")));
        // Stands for programs of the old engineering, to see whether they are removed when another
        // one is taken.
        QVERIFY(writeTestFile(FileStorage::instance()->programFile(), "old programs"));
        if (!stickQdf.isEmpty())
            QVERIFY(writeTestFile(dataPath("usb/ZEBEngFiles/ZEBEng.qdf"), caseFile(stickQdf + ".qdf")));
        if (stickCpf)
            QVERIFY(writeTestFile(dataPath("usb/ZEBEngFiles/ZEBEng.cpf"), "stick companion"));
        // The whole start, with the import inside it. The recorded states are compared first,
        // because they show whether an offer was made at all.
        QCOMPARE(run(answer), states);
        const QByteArray expected = caseFile((loaded == "old" ? QStringLiteral("complete") : stickQdf) + ".qdf");
        QCOMPARE(readTestFile(engineering), expected);
        QCOMPARE(readTestFile(FileStorage::instance()->companionFile()) == "stick companion", cpfCopied);
        // A taken engineering removes the old program file, so that the
        // next load extracts the new one.
        QCOMPARE(QFile::exists(FileStorage::instance()->programFile()), loaded == "old");
        // The stick is never changed.
        if (!stickQdf.isEmpty())
            QVERIFY(QFile::exists(dataPath("usb/ZEBEngFiles/ZEBEng.qdf")));
    }

    // A companion file alone is offered; with the engineering kept, an old
    // companion file in the data folder is not overwritten.
    void companionNeverOverwrites()
    {
        QVERIFY(setUp(true));
        QVERIFY(writeTestFile(FileStorage::instance()->engineeringFile(), caseFile("complete.qdf")));
        QVERIFY(writeTestFile(FileStorage::instance()->companionFile(), "device companion"));
        QVERIFY(writeTestFile(dataPath("usb/ZEBEngFiles/ZEBEng.cpf"), "stick companion"));
        QList<int> offers;
        run(9, &offers);
        // The offer still comes, so it is the copying that respects the existing file and not the
        // search on the stick.
        QCOMPARE(offers, QList<int>{8});
        QCOMPARE(readTestFile(FileStorage::instance()->companionFile()), QByteArray("device companion"));
    }

    // Once per controller: a second load of the same controller offers nothing.
    void oncePerController()
    {
        QVERIFY(setUp(true));
        QVERIFY(writeTestFile(dataPath("usb/ZEBEngFiles/ZEBEng.cpf"), "stick companion"));
        RuntimeController controller;
        controller.init(2);
        RecordingServices services(&controller);
        controller.setCycleServices(&services);
        controller.initRuntime();
        controller.startRuntime();
        // The stick still holds the file here, so the missing second 8 is due to the controller
        // remembering that it has asked.
        controller.startRuntime();
        QCOMPARE(services.states, (QList<int>{3, 8, 3, 4, 134, 3, 4, 134}));
    }

    void firmware_data()
    {
        QTest::addColumn<QStringList>("archives");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("copied"); // "" nothing
        // The order of the names does not matter between kinds: here the root file system archive
        // is taken although it is listed last, and in the next row the full archive wins over the
        // update.
        QTest::newRow("root file system before full")
            << QStringList{"ZK207.1.0.155.tar.gz", "ZK207.1.0.155.rootfs.tar.gz"} << 9 << "ZK207.1.0.155.rootfs.tar.gz";
        QTest::newRow("full before update")
            << QStringList{"ZK207.1.0.155.update.tar.gz", "ZK207.1.0.155.tar.gz"} << 9 << "ZK207.1.0.155.tar.gz";
        QTest::newRow("update alone") << QStringList{"ZK207.1.0.155.update.tar.gz"} << 9
                                      << "ZK207.1.0.155.update.tar.gz";
        // Two archives of the same kind: the later name in the listing wins, 155 after 154.
        QTest::newRow("last listed of a kind") << QStringList{"ZK207.1.0.154.tar.gz", "ZK207.1.0.155.tar.gz"} << 9
                                               << "ZK207.1.0.155.tar.gz";
        // The version here is 1.0.1550, one character longer than in the other rows. The offer is
        // made and confirmed, and still no file appears.
        QTest::newRow("eight-character version: asked, nothing copied")
            << QStringList{"ZK207.1.0.1550.rootfs.tar.gz"} << 9 << "";
        QTest::newRow("not confirmed") << QStringList{"ZK207.1.0.155.tar.gz"} << 0 << "";
    }

    void firmware()
    {
        QFETCH(QStringList, archives);
        QFETCH(int, answer);
        QFETCH(QString, copied);
        QVERIFY(setUp(true));
        QTemporaryDir work;
        for (const QString &name : archives) {
            // Each archive holds a member named after itself, so the copied one can be identified
            // later by its content.
            QVERIFY(tar(work.path(), name, name + ".bin"));
            QVERIFY(QFile::copy(work.filePath(name), dataPath("usb/" + name)));
        }
        QList<int> offers;
        // The firmware offer's state, then the engineering's restore.
        QCOMPARE(run(answer, &offers), (QList<int>{3, 7, 3, 3, 4, 134}));
        QCOMPARE(offers, QList<int>{7});
        const QString target = dataPath("FirmwareUpdate.tar.gz");
        QCOMPARE(QFile::exists(target), !copied.isEmpty());
        if (copied.isEmpty())
            return;
        // cmp prints nothing for equal files, so an empty output means a complete copy.
        QCOMPARE(runPeer(QStringLiteral("cmp"), {target, dataPath("usb/" + copied)}), QString());
        QCOMPARE(runPeer(QStringLiteral("tar"), {QStringLiteral("tzf"), target}), copied + ".bin");
    }

    void firmwareKeepsAnExistingUpdate()
    {
        QVERIFY(setUp(true));
        QTemporaryDir work;
        QVERIFY(tar(work.path(), QStringLiteral("ZK207.1.0.155.tar.gz"), QStringLiteral("image.bin")));
        QVERIFY(QFile::copy(work.filePath("ZK207.1.0.155.tar.gz"), dataPath("usb/ZK207.1.0.155.tar.gz")));
        QVERIFY(writeTestFile(dataPath("FirmwareUpdate.tar.gz"), "waiting update"));
        // The offer is confirmed with 9, so only the file that is already waiting can stop the
        // copy.
        run(9);
        QCOMPARE(readTestFile(dataPath("FirmwareUpdate.tar.gz")), QByteArray("waiting update"));
    }

    // The program-generator file on the stick: offered only with an image
    // element of exactly 29568 bytes, copied under the ident's name on
    // confirmation. A device change of the old image still waiting for its
    // write-back reaches the device's file, never the stick's.
    void generatorFile_data()
    {
        QTest::addColumn<QString>("stickCgf");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<bool>("copied");
        QTest::newRow("image, confirmed") << "stick_image" << 9 << QList<int>{3, 8, 3, 4, 134} << true;
        QTest::newRow("image, not confirmed") << "stick_image" << 0 << QList<int>{3, 8, 3, 4, 134} << false;
        QTest::newRow("image, refused") << "stick_image" << 5 << QList<int>{3, 8, 3, 4, 134} << false;
        // The sizes on both sides of the limit. Without an exact match there is no offer, so the 8
        // is missing from the states.
        QTest::newRow("image one byte short") << "stick_short" << 9 << QList<int>{3, 3, 4, 134} << false;
        QTest::newRow("image one byte long") << "stick_long" << 9 << QList<int>{3, 3, 4, 134} << false;
        QTest::newRow("no image element") << "stick_no_image" << 9 << QList<int>{3, 3, 4, 134} << false;
        // The peer's engineering container under the generator file's name; it does not count as
        // one.
        QTest::newRow("not a container") << "complete.qdf" << 9 << QList<int>{3, 3, 4, 134} << false;
    }

    void generatorFile()
    {
        QFETCH(QString, stickCgf);
        QFETCH(int, answer);
        QFETCH(QList<int>, states);
        QFETCH(bool, copied);
        QVERIFY(setUp(true));
        FileStorage *storage = FileStorage::instance();
        QVERIFY(writeTestFile(storage->engineeringFile(), caseFile("complete.qdf")));
        const QString device = storage->programContainerFile();
        const QString stick = dataPath("usb/ZEBEngFiles/ZEBEng.cgf");
        // Names with a dot are complete file names of the peer; the others get the ending of a
        // generator file.
        const QString stickSource = stickCgf.contains('.') ? stickCgf : stickCgf + ".cgf";
        QVERIFY(writeTestFile(device, caseFile("device_image.cgf")));
        QVERIFY(writeTestFile(stick, caseFile(stickSource)));
        qint64 offset = 0, size = 0;
        // Finds where the image lies inside the container, which is needed below to place the
        // changed bytes in the expected file.
        QVERIFY(prog3FindImageElement(device, &offset, &size));

        // The device's image is loaded and a device change of program 1's
        // restart time waits for its write-back.
        prog3ClearImages();
        prog3LoadGeneratorFile();
        unsigned char header[16];
        // Program 1's 16-byte header starts 8 bytes into the image. Only its last four bytes, the
        // restart time, are changed, so the rest is written back as it was.
        std::memcpy(header, prog3MainImage() + 8, sizeof header);
        const std::int32_t restartTime = 900;
        std::memcpy(header + 12, &restartTime, 4);
        Prog3DataOperations::writeProgramData(1, header);
        int first = -1, last = -1;
        // Makes sure that a change really is waiting. Without one, the test would not show what
        // happens to it during the import.
        QVERIFY(prog3PendingWriteBack(&first, &last));

        QCOMPARE(run(answer), states);
        // Checked in all rows: a late write-back that followed the replaced file name would change
        // the stick.
        QCOMPARE(readTestFile(stick), caseFile(stickSource));
        if (copied) {
            // The copied file has to equal the stick's exactly, so the waiting change of the old
            // image must not end up in the new one.
            QCOMPARE(readTestFile(device), caseFile(stickSource));
        } else {
            // The old file stays, with the device change in it.
            QByteArray expected = caseFile("device_image.cgf");
            // The change is expected at the image's place in the container plus the 8 bytes before
            // the header, and the other bytes of the file must be the same as before.
            expected.replace(int(offset) + 8, 16, reinterpret_cast<const char *>(header), 16);
            QCOMPARE(readTestFile(device), expected);
        }
        // Leaves no image and no image file behind for the tests that follow.
        prog3ClearImages();
        prog3SetImageFile(QString(), 0, 0);
    }

    // The wait serves calls queued into the runtime thread and sleeps
    // between its looks at the state word.
    void waitServesTheThread()
    {
        QVERIFY(setUp(true));
        QVERIFY(writeTestFile(dataPath("usb/ZEBEngFiles/ZEBEng.cpf"), "stick companion"));
        RuntimeController controller;
        controller.init(2);
        bool served = false;
        // A queued call runs only when this thread processes events. It is queued before the
        // import, so served becomes true only if the wait does that.
        QMetaObject::invokeMethod(&controller, [&served] { served = true; }, Qt::QueuedConnection);
        timespec before{}, after{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        QElapsedTimer wall;
        wall.start();
        // Nobody answers the offer, so the call lasts for the whole wait.
        controller.importUsbEngineering();
        const qint64 wallMs = wall.elapsed();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        // Seconds times 1000 plus nanoseconds divided by a million gives milliseconds of CPU time
        // for this thread alone.
        const double cpuMs = (after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6;
        QVERIFY(served);
        QVERIFY2(wallMs >= 590, qPrintable(QString::number(wallMs)));
        // Less than a tenth of the elapsed time: for a wait of 600 ms that is under 60 ms. A loop
        // that looked at the state without sleeping would use nearly all of it.
        QVERIFY2(cpuMs < 0.1 * wallMs, qPrintable(QStringLiteral("%1 ms of %2 ms").arg(cpuMs).arg(wallMs)));
    }

    void netmask_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("netmask");
        // The expected masks from python's ipaddress for 0..32; 33 is all ones.
        int code = -1;
        // Python refuses a prefix of 33, so it is cut to 32 for the calculation while the row
        // keeps its 33. A longer prefix must therefore give the same mask as 32.
        const QString table = runPeer(ZebTest::systemPython(),
                                      {QStringLiteral("-c"),
                                       QStringLiteral("import ipaddress\n"
                                                      "for p in range(34):\n"
                                                      "    m = ipaddress.IPv4Network('0.0.0.0/%d' % min(p, 32)).netmask\n"
                                                      "    print(p, m)\n")},
                                      &code);
        QCOMPARE(code, 0);
        for (const QString &line : table.split('\n')) {
            const QStringList f = line.split(' ');
            QTest::newRow(qPrintable("/" + f[0])) << f[0] << f[1];
        }
        // A prefix that is no number, missing or negative counts as 0 and gives an empty mask,
        // while one that is far too large gives the full mask.
        QTest::newRow("unreadable") << "x" << "0.0.0.0";
        QTest::newRow("missing") << "" << "0.0.0.0";
        QTest::newRow("negative") << "-4" << "0.0.0.0";
        QTest::newRow("huge") << "99999999999" << "255.255.255.255";
    }

    void netmask()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, netmask);
        QVERIFY(setUp(true, "WorkaroundEthSettings=true\n"));
        QVERIFY(m_plugins->startEngine({QStringLiteral("EngineNetwork")}));
        memPoolInit(nullptr, 0);
        rntmInit();
        // The engine is filled by hand, without an engineering file. Capacity comes first, then
        // the instances, and their memory is allocated last.
        QCOMPARE(rntmSetCapacity(2), 0);
        QCOMPARE(rntmAddInstance(9997), 0);
        QCOMPARE(rntmAddInstance(9996), 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        QVERIFY(writeTestFile(dataPath("eth0"), "method=manual\naddress1=10.1.2.3/" + prefix.toLatin1()
                                                    + ",10.1.0.1\n"));
        RuntimeController controller;
        // Index 0 reads the file eth0 and writes to the first instance.
        controller.applyEthSettings(0);
        // The block's own data starts behind its header: 2 bytes for the method, then four texts
        // of 64 bytes at 2, 66, 130 and 194. The netmask is the second text.
        const char *data = static_cast<const char *>(rntmInstance(1)) + BlockHeaderSize;
        QCOMPARE(QString::fromLatin1(data + 66), netmask);
    }

    void ethSettings_data()
    {
        QTest::addColumn<QByteArray>("eth0");   // file text, "-" no file
        QTest::addColumn<QByteArray>("eth1");
        QTest::addColumn<QByteArray>("features");
        QTest::addColumn<QList<int>>("types");  // instances in number order
        QTest::addColumn<QString>("library");
        // "method|address|netmask|gateway|dns" of instance 1 and 2 afterwards.
        QTest::addColumn<QStringList>("expected");
        const QByteArray on = "WorkaroundEthSettings=true\n";
        // What ethSettings() puts into each instance beforehand. A field that still shows it was
        // not written.
        const QString untouched = QStringLiteral("7|pre|pre|pre|pre");
        QTest::newRow("both interfaces")
            << QByteArray("method=manual\naddress1=192.168.1.10/16,192.168.1.1\ndns=8.8.8.8;9.9.9.9\n")
            << QByteArray("method=manual\naddress1=10.0.0.2/24,10.0.0.1\n") << on << QList<int>{9997, 9996}
            << "EngineNetwork"
            << QStringList{"1|192.168.1.10|255.255.0.0|192.168.1.1|8.8.8.8", "1|10.0.0.2|255.255.255.0|10.0.0.1|"};
        // With the automatic method the address line is present but ignored, so the four texts
        // keep their old content.
        QTest::newRow("auto writes the method only")
            << QByteArray("method=auto\naddress1=192.168.1.10/16,192.168.1.1\n") << QByteArray("-") << on
            << QList<int>{9997, 9996} << "EngineNetwork" << QStringList{"0|pre|pre|pre|pre", untouched};
        QTest::newRow("no method line is automatic")
            << QByteArray("address1=192.168.1.10/16,192.168.1.1\n") << QByteArray("-") << on
            << QList<int>{9997, 9996} << "EngineNetwork" << QStringList{"0|pre|pre|pre|pre", untouched};
        // The second address line replaces the first. The unknown method at the end changes
        // nothing, so the earlier "manual" still holds.
        QTest::newRow("later lines win")
            << QByteArray("method=manual\naddress1=1.1.1.1/8,1.0.0.1\naddress1=2.2.2.2/32,2.0.0.1\nmethod=bogus\n")
            << QByteArray("-") << on << QList<int>{9997, 9996} << "EngineNetwork"
            << QStringList{"1|2.2.2.2|255.255.255.255|2.0.0.1|", untouched};
        QTest::newRow("switched off") << QByteArray("method=manual\naddress1=1.1.1.1/8,1.0.0.1\n") << QByteArray("-")
                                      << QByteArray() << QList<int>{9997, 9996} << "EngineNetwork"
                                      << QStringList{untouched, untouched};
        QTest::newRow("missing files") << QByteArray("-") << QByteArray("-") << on << QList<int>{9997, 9996}
                                       << "EngineNetwork" << QStringList{untouched, untouched};
        // Both types exist but in the wrong order, and neither is written: type and position have
        // to fit together.
        QTest::newRow("wrong types") << QByteArray("method=manual\n") << QByteArray("method=manual\n") << on
                                     << QList<int>{9996, 9997} << "EngineNetwork" << QStringList{untouched, untouched};
        // The single instance has type 9996 and takes its values from eth1. The file eth0 finds no
        // block and is ignored.
        QTest::newRow("one instance: interface 1 only")
            << QByteArray("method=manual\n") << QByteArray("method=manual\naddress1=3.3.3.3/24,3.3.3.1\n") << on
            << QList<int>{9996} << "EngineNetwork" << QStringList{"1|3.3.3.3|255.255.255.0|3.3.3.1|"};
        // A foreign type in front moves the two network blocks to 2 and 3, and eth0 still reaches
        // the right one.
        QTest::newRow("other types around")
            << QByteArray("method=manual\naddress1=4.4.4.4/24,4.4.4.1\n") << QByteArray("-") << on
            << QList<int>{9995, 9997, 9996} << "EngineNetwork"
            << QStringList{untouched, "1|4.4.4.4|255.255.255.0|4.4.4.1|", untouched};
        // Texts are cut to 63 characters; a line counts by its first 255.
        const QByteArray longDns = "dns=" + QByteArray(100, 'd');
        // The 300 filler characters and the first address form one line. The address starts behind
        // character 255 and must be ignored, so the next line supplies it.
        const QByteArray longLine = "method=manual\n" + longDns + "\n" + QByteArray(300, 'x')
            + "address1=9.9.9.9/8,9.0.0.1\naddress1=5.5.5.5/8,5.0.0.1\n";
        QTest::newRow("long texts and lines") << longLine << QByteArray("-") << on << QList<int>{9997, 9996}
                                              << "EngineNetwork"
                                              << QStringList{"1|5.5.5.5|255.0.0.0|5.0.0.1|" + QString(63, 'd'), untouched};
        // The smaller block has no room for the fields. Nothing of it may be written, not even the
        // method that would still fit.
        QTest::newRow("block too small") << QByteArray("method=manual\naddress1=1.1.1.1/8,1.0.0.1\n")
                                         << QByteArray("-") << on << QList<int>{9997, 9996} << "EngineNetworkSmall"
                                         << QStringList{"small", "small"};
    }

    void ethSettings()
    {
        QFETCH(QByteArray, eth0);
        QFETCH(QByteArray, eth1);
        QFETCH(QByteArray, features);
        QFETCH(QList<int>, types);
        QFETCH(QString, library);
        QFETCH(QStringList, expected);
        QVERIFY(setUp(true, features));
        QVERIFY(m_plugins->startEngine({library}));
        memPoolInit(nullptr, 0);
        rntmInit();
        QCOMPARE(rntmSetCapacity(types.size()), 0);
        for (int type : types)
            QCOMPARE(rntmAddInstance(type), 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        const bool small = library == QLatin1String("EngineNetworkSmall");
        // The full layout needs 2 + 4 * 64 = 258 bytes; the small block has 40 bytes including its
        // header.
        const int size = small ? 40 - BlockHeaderSize : 258;
        for (int number = 1; number <= types.size(); ++number) {
            char *data = static_cast<char *>(rntmInstance(number)) + BlockHeaderSize;
            // Fills the data with a character that is not zero, so that a text without its own end
            // would run on visibly.
            std::memset(data, 'p', size_t(size));
            if (!small) {
                const qint16 seven = 7;
                std::memcpy(data, &seven, 2);
                for (int offset : {2, 66, 130, 194})
                    std::memcpy(data + offset, "pre", 4);
            }
        }
        if (eth0 != "-")
            QVERIFY(writeTestFile(dataPath("eth0"), eth0));
        if (eth1 != "-")
            QVERIFY(writeTestFile(dataPath("eth1"), eth1));
        RuntimeController controller;
        QSignalSpy log(&controller, &RuntimeController::appendLogFile);
        // Handles both interfaces in one call, after the files and the prepared blocks are in
        // place.
        controller.applyNetworkSettings();
        for (int number = 1; number <= types.size(); ++number) {
            const char *data = static_cast<const char *>(rntmInstance(number)) + BlockHeaderSize;
            if (small) {
                // The complete data must still be the filler.
                QCOMPARE(QByteArray(data, size), QByteArray(size, 'p'));
                continue;
            }
            qint16 method = 0;
            std::memcpy(&method, data, 2);
            QStringList fields{QString::number(method)};
            for (int offset : {2, 66, 130, 194}) {
                // Each text has to end within its own 64 bytes. This is checked before the text is
                // read, because the conversion below stops only at a zero byte and would run into
                // the next field.
                QVERIFY(std::memchr(data + offset, 0, 64));
                fields << QString::fromLatin1(data + offset);
            }
            QCOMPARE(fields.join('|'), expected.at(number - 1));
        }
        // One line for the one interface that has a file in that row, and none in the rows with
        // full-size blocks.
        QCOMPARE(lines(log).filter("too small").size(), small ? 1 : 0);
    }
};

ZEB_TEST_CLASS(TestRuntimeFile)
ZEB_TEST_CLASS(TestRuntimeData)
ZEB_TEST_CLASS(TestEngineeringLoad)
ZEB_TEST_CLASS(TestUsbImport)
#include "tst_engineering.moc"
