// The hardware binding: binding by name from the program folder (the real
// stand-in libHardware.so and fixture layers that lack a name or do not
// load), the setters and getters, the card table, the build identifier
// under two locales, and the board blocks of a fixture type driving the
// stand-in's LEDs, relays and digital points.

#include "blockabi.h"
#include "blockengine.h"
#include "enginefixture.h"
#include "errormessages.h"
#include "filestorage.h"
#include "hardwareclient.h"
#include "zebtest.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QSignalSpy>

#include <cstring>
#include <memory>

namespace {

#pragma pack(push, 4)
// The test lays this over the memory that rntmInstance() returns, so the order, widths and packing
// of the fields must match the fixture's own type.
struct Board { // the fixture's BOARD instance
    BlockInstanceHeader header;
    // The function number the block describes itself with, which identifyBoardBlocks() takes over.
    std::int16_t function;
    // Length of the description the block gives: 10 is enough to be identified, 3 is not.
    std::int16_t describeLength;
    // One mode for each digital point; 10 makes the point an output, 0 an input.
    std::int16_t modes[6];
    std::int16_t outputs[6];
    // Length of the output answer in bytes, not items: six 16-bit outputs are 12.
    std::int32_t outputLength;
    std::int16_t received[6];
    // The number of items last handed in. The test presets -1, so that 0 means the block was
    // called with nothing.
    std::int32_t receivedCount;
};
#pragma pack(pop)

// The first argument of each signal, in the order of emission, which the checks on the last two
// log lines need.
QStringList logOf(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &signal : spy)
        lines << signal.at(0).toString();
    return lines;
}

// The date stands before the R and the time after it; where the month word cannot be read, only
// the R remains.
const QString builtInText = QStringLiteral("151201R1213");

// The built-in text as the test's own locale reads its German month word.
QString builtInOfThisLocale()
{
    // Some locales end the short month name with a dot, which is dropped before the comparison
    // with "Dez". Any other name means that the date cannot be read.
    QString name = QLocale::system().monthName(12, QLocale::ShortFormat);
    if (name.endsWith('.'))
        name.chop(1);
    return name.compare("Dez", Qt::CaseInsensitive) == 0 ? builtInText : QStringLiteral("R");
}

} // namespace

// Each test has its own program folder, but HardwareClient, ErrorMessages and FileStorage are
// single objects shared by all tests. Their state is therefore put back in init(), cleanup() and
// bind().
class TestHardwareClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    QString programFolder() const { return m_plugins->root() + "/bin"; }
    QString libraryPath(const QString &name) const { return programFolder() + "/lib" + name + ".so"; }

    // ZEB.conf with the given HwLibrary section, then load.
    int bind(const QByteArray &section)
    {
        QFile conf(programFolder() + "/ZEB.conf");
        // The -99 keeps a file that cannot be written apart from the 0 and -1 that the tests
        // expect of load().
        if (!conf.open(QIODevice::WriteOnly))
            return -99;
        conf.write("[Info]\n[HwLibrary]\n" + section);
        // Closing writes the section out before FileStorage is initialised and load() looks for
        // it.
        conf.close();
        FileStorage::instance()->init(1);
        // Cleared just before the load, so the list afterwards holds the errors of this load
        // alone.
        ErrorMessages::instance()->clear();
        return HardwareClient::instance()->load();
    }
    template <typename F> F sim(const char *name)
    {
        return reinterpret_cast<F>(QLibrary(libraryPath("Hardware")).resolve(name));
    }

private slots:
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(QFile::copy(QStringLiteral(ZEB_PLUGIN_DIR "/../libHardware.so"), libraryPath("Hardware")));
        QVERIFY(QFile::copy(QStringLiteral(FIXTURE_DIR "/libHwFull.so"), libraryPath("HwFull")));
        QVERIFY(QFile::copy(QStringLiteral(FIXTURE_DIR "/libHwLacking.so"), libraryPath("HwLacking")));
        // The file exists but holds plain text, which separates a load error from the error for a
        // missing file.
        QFile broken(libraryPath("HwBroken"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is no shared library\n");
        broken.close();
        HardwareClient *client = HardwareClient::instance();
        // Blocks, key mask, input switch and LEDs may be left over from the previous test, since
        // the client lives on.
        client->clearBoardBlocks();
        client->setKeyMask(0);
        client->setBoardInputsActive(0);
        client->setLed(0, 0);
        client->setLed(1, 0);
    }
    void cleanup()
    {
        // The registered blocks point into engine instances, so the client has to forget them
        // before the plugins are released.
        HardwareClient::instance()->clearBoardBlocks();
        m_plugins.reset();
        ErrorMessages::instance()->clear();
    }

    void bindingFailures_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray("01=Missing\n") << "Missing" << "### HardwareClient file error %1"
                                 << "HardwareClient file error: %1";
        QTest::newRow("does not load") << QByteArray("01=HwBroken\n") << "HwBroken" << "### HardwareClient load error %1"
                                       << "HardwareClient load error: %1";
        QTest::newRow("lacks a name") << QByteArray("01=HwLacking\n") << "HwLacking"
                                      << "### HardwareClient error resolving symbols"
                                      << "HardwareClient error resolving symbols";
        // The first library binds and the second fails. The load as a whole then counts as failed
        // and the client must end up unbound.
        QTest::newRow("stand-in, then a missing one") << QByteArray("01=Hardware\n02=Missing\n") << "Missing"
                                                      << "### HardwareClient file error %1"
                                                      << "HardwareClient file error: %1";
    }
    void bindingFailures()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, library);
        QFETCH(QString, logLine);
        QFETCH(QString, error);
        HardwareClient *client = HardwareClient::instance();
        QSignalSpy log(client, &HardwareClient::appendLogFile);
        QCOMPARE(bind(section), -1);
        const QString path = libraryPath(library);
        // Only the file and load errors name the path; the line about symbols has no place for it.
        if (logLine.contains("%1")) {
            logLine = logLine.arg(path);
            error = error.arg(path);
        }
        // The check two lines below reads the last line but one, which would be out of range in a
        // shorter log.
        QCOMPARE(log.size() >= 2, true);
        QCOMPARE(logOf(log).constLast(), logLine);
        // The line announcing the library comes directly before its error. In the row with two
        // libraries, the lines of the first stand ahead of both.
        QCOMPARE(logOf(log).at(log.size() - 2), "HardwareClient::load " + path);
        QCOMPARE(ErrorMessages::instance()->list(), QStringList{error});
        QVERIFY(!client->isBound());

        // Without a layer the setters and the card query return -1, the readings return 0 and the
        // information text falls back to the built-in one.
        QCOMPARE(client->setLed(0, 1), -1);
        QCOMPARE(client->setRelay(0, 1), -1);
        QCOMPARE(client->setDigital(0, 0, 1), -1);
        QCOMPARE(client->setDigitalIsOutput(0, 0, 1), -1);
        QCOMPARE(client->getDigital(0, 0), 0);
        int type = 7, present = 7, extra = 7;
        QCOMPARE(client->readCardInfo(0, &type, &present, &extra), -1);
        QCOMPARE(client->boardTemperature(), 0.0f);
        QString text;
        client->hardwareInfoText(text);
        QCOMPARE(text, builtInOfThisLocale());
    }

    void emptySectionBindsNothing()
    {
        QSignalSpy log(HardwareClient::instance(), &HardwareClient::appendLogFile);
        // No library named is a valid set-up: the load returns 0, logs nothing and leaves the
        // client unbound.
        QCOMPARE(bind(""), 0);
        QVERIFY(!HardwareClient::instance()->isBound());
        QVERIFY(log.isEmpty());
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
    }

    void bindsTheStandIn()
    {
        QSignalSpy log(HardwareClient::instance(), &HardwareClient::appendLogFile);
        auto calls = sim<int (*)(const char *)>("hwSimCalls");
        QVERIFY(calls);
        const int inits = calls("hwInit");
        QCOMPARE(bind("01=Hardware\n"), 0);
        QCOMPARE(logOf(log), QStringList{"HardwareClient::load " + libraryPath("Hardware")});
        QVERIFY(ErrorMessages::instance()->list().isEmpty());
        QCOMPARE(calls("hwInit"), inits + 1);
        QVERIFY(HardwareClient::instance()->isBound());
    }

    void leds()
    {
        QCOMPARE(bind("01=Hardware\n"), 0);
        HardwareClient *client = HardwareClient::instance();
        auto led = sim<int (*)(int)>("hwSimLed");
        // Only LEDs 0 and 1 exist. A refused number must leave the mask at 0.
        QCOMPARE(client->setLed(2, 1), -1);
        QCOMPARE(client->setLed(-1, 1), -1);
        QCOMPARE(client->ledMask(), 0);
        QCOMPARE(client->setLed(0, 1), 0);
        QCOMPARE(client->ledMask(), 1);
        QCOMPARE(client->setLed(1, 1), 0);
        // LED n is bit n of the mask: 1 for LED 0 plus 2 for LED 1 gives 3, and switching LED 0
        // off leaves 2.
        QCOMPARE(client->ledMask(), 3);
        QCOMPARE(led(0), 1);
        QCOMPARE(led(1), 1);
        QCOMPARE(client->setLed(0, 0), 0);
        QCOMPARE(client->ledMask(), 2);
        QCOMPARE(led(0), 0);
    }

    void cards_data()
    {
        QTest::addColumn<bool>("builtIn");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("present");
        // The stand-in's own table, then the layer's "use the built-in table" answer.
        QTest::newRow("layer slot 0") << false << 0 << 0 << 1 << 1;
        QTest::newRow("layer slot 3") << false << 3 << 0 << 6 << 1;
        QTest::newRow("layer slot 4") << false << 4 << 0 << 4 << 1;
        // Outside the layer's table its own -1 answer is passed on.
        QTest::newRow("layer slot 5") << false << 5 << -1 << -1 << -1;
        QTest::newRow("built-in slot 0") << true << 0 << 0 << 1 << 1;
        QTest::newRow("built-in slot 1") << true << 1 << 0 << 2 << 1;
        QTest::newRow("built-in slot 2") << true << 2 << 0 << 6 << 1;
        QTest::newRow("built-in slot 3") << true << 3 << 0 << 6 << 1;
        QTest::newRow("built-in slot 4") << true << 4 << 0 << 4 << 1;
        // The built-in table has no slot 5 either, so the result and type that the layer gave
        // remain.
        QTest::newRow("built-in slot 5 keeps -2") << true << 5 << -2 << -32500 << -1;
    }
    void cards()
    {
        QFETCH(bool, builtIn);
        QFETCH(int, slot);
        QFETCH(int, result);
        QFETCH(int, type);
        QFETCH(int, present);
        QCOMPARE(bind("01=Hardware\n"), 0);
        sim<void (*)()>("hwSimReset")();
        // With this answer from the layer, the client uses its own table for slots 0 to 4.
        if (builtIn)
            sim<void (*)(int, int)>("hwSimSetCardResult")(-2, -32500);
        // The 7 shows that extra is really written: it must come back as 0 in every row, also in
        // those that fail.
        int gotType = 0, gotPresent = 0, extra = 7;
        QCOMPARE(HardwareClient::instance()->readCardInfo(slot, &gotType, &gotPresent, &extra), result);
        QCOMPARE(gotType, type);
        QCOMPARE(gotPresent, present);
        QCOMPARE(extra, 0);
        // Validity depends on the slot number alone, not on which table answered.
        QCOMPARE(HardwareClient::isValidCardSlot(slot), slot < 5);
    }

    void temperature()
    {
        QCOMPARE(bind("01=Hardware\n"), 0);
        QCOMPARE(HardwareClient::instance()->boardTemperature(), 20.0f);
        sim<void (*)(float, int)>("hwSimSetBoardTemp")(41.5f, 0);
        QCOMPARE(HardwareClient::instance()->boardTemperature(), 41.5f);
        // The second argument is the layer's result. With -1 the client gives 0, although 41.5 is
        // still set.
        sim<void (*)(float, int)>("hwSimSetBoardTemp")(41.5f, -1);
        QCOMPARE(HardwareClient::instance()->boardTemperature(), 0.0f);
        sim<void (*)()>("hwSimReset")();
    }

    void infoText()
    {
        QString text;
        QCOMPARE(bind("01=Hardware\n"), 0); // answers "?": the built-in text
        HardwareClient::instance()->hardwareInfoText(text);
        QCOMPARE(text, builtInOfThisLocale());
        QCOMPARE(bind("01=HwFull\n"), 0); // 80 bytes of 'Z', no terminator
        HardwareClient::instance()->hardwareInfoText(text);
        // The 80th byte is given up for the terminator, so 79 characters remain and nothing past
        // the layer's text is read.
        QCOMPARE(text, QString(79, QLatin1Char('Z')));
    }

    void infoTextUnderLocales_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("German") << "de_DE.UTF-8" << builtInText;
        // "Dez" is no month of the C locale: no date, no time.
        QTest::newRow("C") << "C" << "R";
    }
    void infoTextUnderLocales()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // A child process is needed for each locale, since this process has already settled on its
        // own.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", locale);
        // The expected text travels in the environment, because the child's test class has no
        // access to this data table.
        environment.insert("ZEB_EXPECTED_INFO_TEXT", expected);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"TestHardwareInfoText"});
        QVERIFY(child.waitForFinished(30000));
        // The child reports through its exit code; its output becomes the message if it fails.
        QVERIFY2(child.exitCode() == 0, child.readAll().constData());
    }

    void boardBlocks()
    {
        QCOMPARE(bind("01=Hardware\n"), 0);
        QVERIFY(m_plugins->startEngine({"EngineBoard"}));
        // group 0, group 1, LEDs, relays, keys, reboot, a short description
        const int functions[] = {32273, 32274, 32289, 32290, 32291, 32292, 32289};
        const int count = int(std::size(functions));
        QCOMPARE(rntmSetCapacity(count), 0);
        for (int i = 0; i < count; ++i)
            QVERIFY(rntmAddInstance(930) >= 0);
        QCOMPARE(rntmAllocateInstances(), 0);
        HardwareClient *client = HardwareClient::instance();
        Board *blocks[count];
        for (int i = 0; i < count; ++i) {
            // Instance numbers start at 1, hence i + 1. The instances exist only after
            // rntmAllocateInstances().
            blocks[i] = static_cast<Board *>(rntmInstance(i + 1, 930));
            QVERIFY(blocks[i]);
            blocks[i]->function = std::int16_t(functions[i]);
            blocks[i]->describeLength = i == count - 1 ? 3 : 10;
            blocks[i]->receivedCount = -1;
            client->registerBoardBlock(blocks[i], 4);
        }
        // Until the blocks are identified, the list shows their type number 930. Afterwards it
        // shows the described function, or 0 for the block whose description is too short.
        QCOMPARE(client->boardFunctions(), std::vector<int>(count, 930));
        client->identifyBoardBlocks();
        QCOMPARE(client->boardFunctions(), std::vector<int>({32273, 32274, 32289, 32290, 32291, 32292, 0}));

        // Points 0 and 2 of group 0 and point 5 of group 1 become outputs; the checks below follow
        // from these three.
        const std::int16_t modes[6] = {10, 0, 10, 0, 0, 0};
        std::memcpy(blocks[0]->modes, modes, sizeof modes);
        const std::int16_t group1Modes[6] = {0, 0, 0, 0, 0, 10};
        std::memcpy(blocks[1]->modes, group1Modes, sizeof group1Modes);
        // Has to come after the modes are set, as it passes them on to the layer.
        client->configureBoardBlocks();
        // An output point reads -1 in the stand-in, an input 0.
        for (int point = 0; point < 6; ++point) {
            QCOMPARE(client->getDigital(0, point), point == 0 || point == 2 ? -1 : 0);
            QCOMPARE(client->getDigital(1, point), point == 5 ? -1 : 0);
        }

        // All four keys are set, but init() switched the board inputs off, so the key block must
        // still receive four zeros.
        client->setKeyMask(0xf);
        client->readBoardInputs();
        QCOMPARE(blocks[0]->receivedCount, 6);
        QCOMPARE(QVector<std::int16_t>(blocks[0]->received, blocks[0]->received + 6),
                 QVector<std::int16_t>({-1, 0, -1, 0, 0, 0}));
        QCOMPARE(blocks[4]->receivedCount, 4);
        QCOMPARE(QVector<std::int16_t>(blocks[4]->received, blocks[4]->received + 4), QVector<std::int16_t>(4, 0));
        // The LED block and the unidentified block have no inputs. The change from -1 to 0 shows
        // that they were called all the same.
        QCOMPARE(blocks[2]->receivedCount, 0);
        QCOMPARE(blocks[6]->receivedCount, 0);
        client->setBoardInputsActive(1);
        // 0x5 has bits 0 and 2 set, so with the inputs active keys 0 and 2 read 1.
        client->setKeyMask(0x5);
        client->readBoardInputs();
        QCOMPARE(QVector<std::int16_t>(blocks[4]->received, blocks[4]->received + 4),
                 QVector<std::int16_t>({1, 0, 1, 0}));

        auto level = sim<int (*)(int, int)>("hwSimDigitalLevel");
        auto relay = sim<int (*)(int)>("hwSimRelay");
        auto led = sim<int (*)(int)>("hwSimLed");
        auto calls = sim<int (*)(const char *)>("hwSimCalls");
        // Every item is 1, so any point that stays at -1 below was held back by its mode and not
        // by its value.
        const std::int16_t all[6] = {1, 1, 1, 1, 1, 1};
        std::memcpy(blocks[0]->outputs, all, sizeof all);
        blocks[0]->outputLength = 12;
        std::memcpy(blocks[1]->outputs, all, sizeof all);
        blocks[1]->outputLength = 12;
        blocks[2]->outputs[0] = 1;
        blocks[2]->outputs[1] = 1;
        blocks[2]->outputLength = 4;
        const std::int16_t relays[4] = {1, 0, 1, 1};
        std::memcpy(blocks[3]->outputs, relays, sizeof relays);
        blocks[3]->outputLength = 6; // the fourth relay's item lies past the answer: 0
        // The value 2 must not start a reboot; the call count taken before the write is compared
        // again after it.
        blocks[5]->outputs[0] = 2;
        blocks[5]->outputLength = 2;
        const int reboots = calls("hwReboot");
        client->writeBoardOutputs();
        for (int point = 0; point < 6; ++point) {
            // Only the points configured as outputs take the value; the inputs keep the level -1.
            QCOMPARE(level(0, point), point == 0 || point == 2 ? 1 : -1);
            QCOMPARE(level(1, point), point == 5 ? 1 : -1);
        }
        QCOMPARE(led(0), 1);
        QCOMPARE(led(1), 1);
        QCOMPARE(client->ledMask(), 3);
        QCOMPARE(relay(0), 1);
        QCOMPARE(relay(1), 0);
        QCOMPARE(relay(2), 1);
        QCOMPARE(relay(3), 0);
        QCOMPARE(calls("hwReboot"), reboots);

        // An answer longer than the data area is read within it.
        blocks[2]->outputLength = 5000;
        // The changed value shows that the block is still evaluated despite the excessive length,
        // and not skipped.
        blocks[2]->outputs[0] = 0;
        client->writeBoardOutputs();
        QCOMPARE(led(0), 0);

        client->clearBoardBlocks();
        QVERIFY(client->boardFunctions().empty());
    }
};

// Run in a child with LC_ALL set: the system locale is read once per process.
class TestHardwareInfoText : public QObject
{
    Q_OBJECT

private slots:
    void builtInText()
    {
        // This process has bound no layer, so the text can only be the built-in one, read under
        // the locale the parent set.
        QString text;
        HardwareClient::instance()->hardwareInfoText(text);
        QCOMPARE(text, qEnvironmentVariable("ZEB_EXPECTED_INFO_TEXT"));
    }
};

ZEB_TEST_CLASS(TestHardwareClient)
ZEB_NAMED_TEST_CLASS(TestHardwareInfoText)
#include "tst_hardwareclient.moc"
