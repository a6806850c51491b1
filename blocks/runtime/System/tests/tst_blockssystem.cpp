// BlocksSystem in the block test harness against the hardware layer
// stand-in (linked here too, so the test reads back what the blocks stored):
// board temperature, display, the Ethernet ports, time zone and clock, card
// information; the link to the layer (readelf, a fixture layer, a lazy
// loader); the time texts against date(1) under libfaketime; and that
// nothing changes the PC's clock or zone.

#include "blockharness.h"
#include "blockssystem.h"
#include "descriptionplugin.h"
#include "hardware.h"
#include "pctime.h"
#include "signalrig.h"
#include "zebtest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString systemPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksSystem.so");
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
const char *const faketimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Type numbers of the six blocks. They are consecutive, which structure() relies on when it loops
// from Boardtemp to EEPTest; note that EthPortB comes before EthPortA.
enum { Boardtemp = 9994, Display = 9995, EthPortB = 9996, EthPortA = 9997, TZtest = 9998, EEPTest = 9999 };
// Parameter indices of the Ethernet port blocks. DHCP holds 1 for manual mode, in which the four
// texts count, and 0 for automatic mode.
enum { DHCP, IPaddr, Subnet, GateWay, DNS };
// Parameter indices of TZtest, in the same order as the fields of its parameter file.
enum { Timezone, Timemode, Date, Time, Addr };

QByteArray simText(int (*read)(char *, int))
{
    char buffer[80];
    read(buffer, sizeof buffer);
    return QByteArray(buffer);
}

// Returns what the layer currently holds for one interface. The struct is zeroed first, so a field
// the call does not fill reads as 0 or as an empty text instead of stack contents.
HwNetworkConfig stored(const char *name)
{
    HwNetworkConfig c{};
    hwSimNetwork(name, &c);
    return c;
}

// Runs a program to its end and returns stdout and stderr together. An empty env means the child
// inherits this process's environment. On a timeout, or if the program cannot start, the result is
// "timeout" and exitCode stays as it was, so callers preset it with a value that fails their
// check.
QByteArray runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = {},
                      int *exitCode = nullptr)
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return "timeout";
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAll();
}

// TZtest's parameter image: zone, mode and the three 64-byte texts.
QByteArray timeZoneFile(qint16 zone, qint16 mode, const QByteArray &date, const QByteArray &time,
                        const QByteArray &addr)
{
    // Offsets follow from the field sizes: 2 + 2 = 4 for the date, 4 + 64 = 68 for the time, 68 +
    // 64 = 132 for the address, 132 + 64 = 196 in all. A text of 64 characters fills its field and
    // leaves no terminator, which timeZoneDamagedFile uses on purpose.
    QByteArray image(196, 0);
    std::memcpy(image.data(), &zone, 2);
    std::memcpy(image.data() + 2, &mode, 2);
    std::memcpy(image.data() + 4, date.constData(), size_t(std::min(64, int(date.size()))));
    std::memcpy(image.data() + 68, time.constData(), size_t(std::min(64, int(time.size()))));
    std::memcpy(image.data() + 132, addr.constData(), size_t(std::min(64, int(addr.size()))));
    return image;
}

} // namespace

// Runs all tests through one harness with the libraries loaded once. Each test lays out its own
// blocks, but state the library keeps for itself, such as the temperature countdown, carries over
// from one test to the next. Tests must therefore not assume where that state stands, while the
// layer's state and call counters are reset before each one.
class TestBlocksSystem : public QObject
{
    Q_OBJECT

private:
    BlockHarness m_h;
    // Index of the System library in the harness's registry, set once both libraries are loaded.
    int m_library = -1;
    QTemporaryDir m_dir; // the working directory: TZtest's parameter file
    QString m_startDir;

    int calls(const char *entry) const { return hwSimCalls(entry); }
    // Initialises the laid-out blocks while descriptor 1 points at a file, and returns what they
    // printed. Working on the descriptor catches output from the library as well as from this
    // program. TZtest prints during init, so tests that lay it out come through here.
    QByteArray initCapturingOutput()
    {
        // Pushes out text buffered earlier, which would otherwise end up in the capture file.
        std::fflush(stdout);
        const QString path = m_dir.filePath(QStringLiteral("stdout.txt"));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Keeps a second descriptor for the real stdout, so that it can be put back after init.
        const int saved = ::dup(1);
        ::dup2(fd, 1);
        m_h.initAll();
        // Must run before descriptor 1 is restored: the init text has no newline and may still sit
        // in the stdio buffer, from where it would later reach the real stdout instead of the
        // file.
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        ::close(fd);
        QFile f(path);
        // A distinct text for a failed read, so that it cannot pass for a block that printed
        // nothing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    void writeParameterFile(const QByteArray &bytes)
    {
        // The name is relative, so the file lands in the temporary working directory chosen by
        // initTestCase. The QFile closes at the end of this function, which puts all bytes on disk
        // before a following init reads them.
        QFile f(QStringLiteral("FB_TZtest_Parameter.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // TZtest laid out and initialised with the defaults; counters reset.
    void timeZoneBlock()
    {
        // A file left by another test would be loaded by init in place of the defaults: zone 2,
        // mode 0, 08.12.2014, 12:00 and 0.0.0.0.
        QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
        QVERIFY(m_h.layout({TZtest}));
        initCapturingOutput();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_startDir = QDir::currentPath();
        // Has to happen before the first TZtest init, because that block looks for its parameter
        // file in the working directory.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QVERIFY2(m_h.loadLibrary(linearPath), qPrintable(m_h.errorString()));
        QVERIFY2(m_h.loadLibrary(systemPath), qPrintable(m_h.errorString()));
        // Libraries are numbered from 0 in load order: BlocksLinear is 0 and BlocksSystem 1.
        // Changing the order of the two loads above means changing this value.
        m_library = 1;
    }
    // Leaves the temporary directory before m_dir's destructor deletes it.
    void cleanupTestCase() { QDir::setCurrent(m_startDir); }
    // Qt Test calls this before each test function and each data row, so counters start at zero
    // and a test can compare a plain count such as 1.
    void init() { hwSimReset(); }

    // ---- Boardtemp ----

    void boardTemperature()
    {
        QVERIFY(m_h.layout({Boardtemp}));
        m_h.initAll();
        BoardTempInstance *b = m_h.instanceAs<BoardTempInstance>(1);
        QCOMPARE(int(b->valid), 0);
        // Wherever the library-wide countdown stands, the next read comes
        // within 11 cycles, then every eleventh.
        hwSimSetBoardTemp(31.5f, 0);
        // The loop finds the first read instead of assuming its cycle, since earlier tests may
        // have left the countdown anywhere. From that read on the distances are exact.
        int cycles = 0;
        while (calls("hwReadBoardtemp") == 0 && cycles < 11) {
            m_h.cycle();
            ++cycles;
        }
        QCOMPARE(calls("hwReadBoardtemp"), 1);
        QCOMPARE(int(b->valid), 1);
        QCOMPARE(b->temperature, 31.5f);
        // The failure is set now but shows only at the next read: ten more cycles keep 31.5 and
        // valid 1, the eleventh reads, fails, and gives valid 0 with the substitute value 25.0.
        hwSimSetBoardTemp(40.0f, -1);
        m_h.cycle(10);
        QCOMPARE(calls("hwReadBoardtemp"), 1);
        QCOMPARE(int(b->valid), 1); // kept between reads
        QCOMPARE(b->temperature, 31.5f);
        m_h.cycle();
        QCOMPARE(calls("hwReadBoardtemp"), 2);
        QCOMPARE(int(b->valid), 0);
        QCOMPARE(b->temperature, 25.0f);
        // After a failure the rhythm stays the same: eleven cycles later the third read succeeds
        // and the block is valid again.
        hwSimSetBoardTemp(-12.25f, 0);
        m_h.cycle(11);
        QCOMPARE(calls("hwReadBoardtemp"), 3);
        QCOMPARE(int(b->valid), 1);
        QCOMPARE(b->temperature, -12.25f);
        // Init clears valid without waiting for a failing read.
        m_h.initAll();
        QCOMPARE(int(b->valid), 0);
    }

    // One countdown for all instances: two blocks share one read per 11 cycles' worth of calls.
    void boardTemperatureSharedCountdown()
    {
        QVERIFY(m_h.layout({Boardtemp, Boardtemp}));
        m_h.initAll();
        m_h.cycle(11);
        const int before = calls("hwReadBoardtemp");
        // Two blocks in 22 cycles make 44 calls, and 44 / 11 = 4 reads. Any 44 calls in a row
        // contain exactly four reads, so the position of the countdown at the start does not
        // matter.
        m_h.cycle(22);
        QCOMPARE(calls("hwReadBoardtemp") - before, 4);
    }

    // ---- Display ----

    void display_data()
    {
        // Init takes the brightness from the device, but 0 and 1 become 100, as does a device that
        // was never set. The lowest listed value that is kept is 2.
        QTest::addColumn<int>("device"); // -1: never set
        QTest::addColumn<double>("start");
        QTest::newRow("never set") << -1 << 100.0;
        QTest::newRow("device 0") << 0 << 100.0;
        QTest::newRow("device 1") << 1 << 100.0;
        QTest::newRow("device 2") << 2 << 2.0;
        QTest::newRow("device 55") << 55 << 55.0;
        QTest::newRow("device 100") << 100 << 100.0;
    }
    void display()
    {
        QFETCH(int, device);
        // Must come before init, which is where the block picks up the device's value.
        if (device >= 0)
            hwSetDisplayBrightness(device);
        QVERIFY(m_h.layout({Display}));
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 70)); // the project's value is replaced
        m_h.initAll();
        QTEST(m_h.value(1, BlockClassParameter, 0), "start");
        // Taken after init, so that the comparisons below count only what the writes cause.
        const int sets = calls("hwSetDisplayBrightness");
        const double start = m_h.value(1, BlockClassParameter, 0);
        QVERIFY(m_h.write(1, BlockClassParameter, 0, start, BlockHarness::Tool));
        QCOMPARE(calls("hwSetDisplayBrightness"), sets); // not a different value
        // The fraction is cut off, not rounded: 63.9 reaches the layer as 63.
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 63.9, BlockHarness::Tool));
        QCOMPARE(calls("hwSetDisplayBrightness"), sets + 1);
        QCOMPARE(hwSimBrightness(), 63);
        QVERIFY(m_h.write(1, BlockClassParameter, 0, 20)); // engineering writes call nothing
        QCOMPARE(calls("hwSetDisplayBrightness"), sets + 1);
        // Cycles do not pass the parameter on either: the block now holds 20, yet the layer stays
        // at the 63 from the last tool write.
        m_h.cycle(3);
        QCOMPARE(hwSimBrightness(), 63);
    }

    // ---- EthPortA / EthPortB ----

    void addressCheck_data()
    {
        // A passing text has 7 to 15 characters, only digits and dots, and exactly four non-empty
        // parts of at most 255. Empty parts are not counted, so 1..2.3.4 has the parts 1, 2, 3 and
        // 4. Some rows isolate one rule: 10.200.30 is long enough but has three parts, and
        // 001.002.003.0004 has four small parts but 16 characters.
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("valid");
        QTest::newRow("1.2.3.4") << QByteArray("1.2.3.4") << 1;
        QTest::newRow("0.0.0.0, 7 characters") << QByteArray("0.0.0.0") << 1;
        QTest::newRow("255.255.255.255, 15 characters") << QByteArray("255.255.255.255") << 1;
        QTest::newRow("empty part skipped") << QByteArray("1..2.3.4") << 1;
        QTest::newRow("leading dot") << QByteArray(".1.2.3.4") << 1;
        QTest::newRow("trailing dot") << QByteArray("1.2.3.4.") << 1;
        QTest::newRow("256") << QByteArray("192.168.1.256") << 0;
        QTest::newRow("three parts") << QByteArray("1.2.3") << 0;
        QTest::newRow("three parts, long enough") << QByteArray("10.200.30") << 0;
        QTest::newRow("five parts") << QByteArray("1.2.3.4.5") << 0;
        QTest::newRow("16 characters") << QByteArray("192.168.100.1001") << 0;
        QTest::newRow("16 characters, small parts") << QByteArray("001.002.003.0004") << 0;
        QTest::newRow("6 characters") << QByteArray("1.2.34") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("letter") << QByteArray("1.2.3.a") << 0; // was part value 49
        QTest::newRow("minus") << QByteArray("1.2.3.-4") << 0;
        QTest::newRow("blank") << QByteArray(" 1.2.3.4") << 0;
        QTest::newRow("colon") << QByteArray("1.2.3.4:80") << 0;
        QTest::newRow("long part") << QByteArray("99999999999.1.1") << 0;
        QTest::newRow("63 characters") << QByteArray(63, '1') << 0;
    }
    // Through the valid output in manual mode (the other three texts pass).
    void addressCheck()
    {
        QFETCH(QByteArray, address);
        QVERIFY(m_h.layout({EthPortB}));
        m_h.initAll();
        QCOMPARE(m_h.value(1, BlockClassParameter, DHCP), 1.0);
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 1.0);
        // Puts the address into one text at a time and restores the old one afterwards, so a 0 at
        // the output can come only from the text under test.
        for (int text : {IPaddr, Subnet, GateWay, DNS}) {
            const QByteArray kept = m_h.text(1, text);
            // A plain write, not a tool write: a tool write would put a failing text back, as
            // ethPortChanges shows, and the cycle would then judge the old text.
            QVERIFY(m_h.writeText(1, text, address));
            m_h.cycle();
            QTEST(int(m_h.value(1, BlockClassOutput, 0)), "valid");
            QVERIFY(m_h.writeText(1, text, kept));
        }
        // In automatic mode the texts do not matter.
        QVERIFY(m_h.writeText(1, DNS, address));
        // The DNS text still holds the row's address, which fails in many rows, and the output
        // must be 1 all the same.
        QVERIFY(m_h.write(1, BlockClassParameter, DHCP, 0));
        m_h.cycle();
        QCOMPARE(m_h.value(1, BlockClassOutput, 0), 1.0);
    }

    void ethPortInit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("getFails");
        QTest::addColumn<int>("deviceMode");      // -1: the stand-in's start value
        QTest::addColumn<int>("projectDhcp");
        QTest::addColumn<int>("dhcp");            // after init
        QTest::addColumn<QByteArray>("address");  // after init
        QTest::addColumn<int>("sets");            // hwSetNetwork calls
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<QByteArray>("storedAddress");
        QTest::newRow("A, device automatic") << int(EthPortA) << false << -1 << 1 << 0 << QByteArray("10.0.0.9") << 0
                                             << 0 << QByteArray("192.168.1.17");
        QTest::newRow("B, device manual") << int(EthPortB) << false << -1 << 0 << 1 << QByteArray("192.168.1.18") << 0
                                          << 1 << QByteArray("192.168.1.18");
        QTest::newRow("A, device manual") << int(EthPortA) << false << 1 << 0 << 1 << QByteArray("172.16.0.2") << 0
                                          << 1 << QByteArray("172.16.0.2");
        QTest::newRow("B, device automatic") << int(EthPortB) << false << 0 << 1 << 0 << QByteArray("10.0.0.9") << 0
                                             << 0 << QByteArray("172.16.0.2");
        QTest::newRow("A, read fails") << int(EthPortA) << true << -1 << 1 << 1 << QByteArray("10.0.0.9") << 1 << 1
                                       << QByteArray("10.0.0.9");
        QTest::newRow("B, read fails") << int(EthPortB) << true << -1 << 0 << 0 << QByteArray("10.0.0.9") << 1 << 0
                                       << QByteArray("10.0.0.9");
    }
    void ethPortInit()
    {
        QFETCH(int, type);
        QFETCH(bool, getFails);
        QFETCH(int, deviceMode);
        QFETCH(int, projectDhcp);
        const char *name = type == EthPortA ? "eth0" : "eth1";
        if (deviceMode >= 0) {
            const HwNetworkConfig device{name, std::int16_t(deviceMode), "172.16.0.2", "255.255.0.0", "172.16.0.1",
                                         "172.16.0.3"};
            QCOMPARE(hwSetNetwork(&device), 0);
        }
        hwSimFailGetNetwork(name, getFails);
        // The preparation above may itself have called hwSetNetwork, so the baseline is taken
        // after it.
        const int sets = calls("hwSetNetwork");
        QVERIFY(m_h.layout({type}));
        QVERIFY(m_h.write(1, BlockClassParameter, DHCP, projectDhcp));
        QVERIFY(m_h.writeText(1, IPaddr, "10.0.0.9"));
        m_h.initAll();
        QTEST(int(m_h.value(1, BlockClassParameter, DHCP)), "dhcp");
        QTEST(m_h.text(1, IPaddr), "address");
        QTEST(calls("hwSetNetwork") - sets, "sets");
        const HwNetworkConfig s = stored(name);
        QTEST(int(s.mode), "storedMode");
        // Compares the layer's side as well, because the block's text and the stored address may
        // differ, as in the automatic rows.
        QTEST(QByteArray(s.address), "storedAddress");
        // The other interface is never touched.
        const HwNetworkConfig other = stored(type == EthPortA ? "eth1" : "eth0");
        QCOMPARE(QByteArray(other.address), QByteArray(type == EthPortA ? "192.168.1.18" : "192.168.1.17"));
    }

    void ethPortChanges_data()
    {
        // Rules for tool writes. A DHCP write calls the layer even if the value is the same; for
        // manual mode all four texts must pass first, for automatic mode none is checked. A text
        // write calls only in manual mode, only if the text differs, and only if all four texts
        // pass. If the written text itself fails, the old one is put back; if another one fails,
        // the new text stays but no call is made.
        QTest::addColumn<int>("dhcp");           // set raw after init
        QTest::addColumn<QByteArray>("preset");  // "index=text", raw after init
        QTest::addColumn<int>("index");          // what the tool writes
        QTest::addColumn<QByteArray>("value");   // a text, or the DHCP value
        QTest::addColumn<QByteArray>("text");    // the text at index afterwards (texts only)
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("storedMode");
        QTest::addColumn<QByteArray>("storedAddress");
        const QByteArray start("192.168.1.18");
        QTest::newRow("to manual, texts pass") << 0 << QByteArray() << int(DHCP) << QByteArray("1") << QByteArray() << 1
                                               << 1 << start;
        QTest::newRow("to manual, a text fails") << 0 << QByteArray("4=1.2.3") << int(DHCP) << QByteArray("1")
                                                 << QByteArray() << 0 << 1 << start;
        // Automatic mode sends the texts unchecked, so the failing 1.2.3 arrives in the layer.
        QTest::newRow("to automatic, a text fails") << 1 << QByteArray("1=1.2.3") << int(DHCP) << QByteArray("0")
                                                    << QByteArray() << 1 << 0 << QByteArray("1.2.3");
        QTest::newRow("same mode again") << 1 << QByteArray() << int(DHCP) << QByteArray("1") << QByteArray() << 1 << 1
                                         << start;
        QTest::newRow("new address") << 1 << QByteArray() << int(IPaddr) << QByteArray("10.1.1.1")
                                     << QByteArray("10.1.1.1") << 1 << 1 << QByteArray("10.1.1.1");
        // The call is counted although the stored address stays the same: the column shows only
        // the address, and here the name server changed.
        QTest::newRow("new name server") << 1 << QByteArray() << int(DNS) << QByteArray("9.9.9.9")
                                         << QByteArray("9.9.9.9") << 1 << 1 << start;
        QTest::newRow("failing address restored") << 1 << QByteArray() << int(IPaddr) << QByteArray("10.1.1.300")
                                                  << start << 0 << 1 << start;
        QTest::newRow("letters restored") << 1 << QByteArray() << int(Subnet) << QByteArray("255.255.255.x")
                                          << QByteArray("255.255.255.0") << 0 << 1 << start;
        QTest::newRow("same text") << 1 << QByteArray() << int(IPaddr) << start << start << 0 << 1 << start;
        QTest::newRow("differs after 15 characters")
            << 1 << QByteArray("1=192.168.100.101") << int(IPaddr) << QByteArray("192.168.100.1015")
            << QByteArray("192.168.100.1015") << 0 << 1 << start;
        QTest::newRow("another text fails") << 1 << QByteArray("3=x") << int(IPaddr) << QByteArray("10.1.1.1")
                                            << QByteArray("10.1.1.1") << 0 << 1 << start;
        // The stored mode stays 1 because the mode was switched to 0 by a raw write, which does
        // not reach the layer.
        QTest::newRow("automatic mode: no check, no call") << 0 << QByteArray() << int(IPaddr) << QByteArray("garbage")
                                                           << QByteArray("garbage") << 0 << 1 << start;
    }
    void ethPortChanges()
    {
        QFETCH(int, dhcp);
        QFETCH(QByteArray, preset);
        QFETCH(int, index);
        QFETCH(QByteArray, value);
        QVERIFY(m_h.layout({EthPortB}));
        m_h.initAll();
        // Raw writes prepare the block without the change handling that a tool write sets off.
        // Init would have replaced these values, so they come after it.
        QVERIFY(m_h.write(1, BlockClassParameter, DHCP, dhcp));
        // The preset splits at the equals sign: 4=1.2.3 writes 1.2.3 to parameter 4, the DNS text.
        if (!preset.isEmpty())
            QVERIFY(m_h.writeText(1, preset.split('=')[0].toInt(), preset.split('=')[1]));
        const int sets = calls("hwSetNetwork");
        if (index == DHCP)
            QVERIFY(m_h.write(1, BlockClassParameter, DHCP, value.toInt(), BlockHarness::Tool));
        else
            QVERIFY(m_h.writeText(1, index, value, BlockHarness::Tool));
        QFETCH(QByteArray, text);
        if (index != DHCP)
            QCOMPARE(m_h.text(1, index), text);
        QTEST(calls("hwSetNetwork") - sets, "sets");
        const HwNetworkConfig s = stored("eth1");
        QTEST(int(s.mode), "storedMode");
        QTEST(QByteArray(s.address), "storedAddress");
    }

    void ethPortVisibility()
    {
        QVERIFY(m_h.layout({EthPortA, EthPortB}));
        m_h.initAll();
        for (int number : {1, 2}) {
            const int dhcp = int(m_h.value(number, BlockClassParameter, DHCP));
            QCOMPARE(dhcp, number == 1 ? 0 : 1);
            QVERIFY(!m_h.hidden(number, BlockClassParameter, DHCP));
            for (int text : {IPaddr, Subnet, GateWay, DNS})
                QCOMPARE(m_h.hidden(number, BlockClassParameter, text), dhcp == 0);
        }
    }

    // ---- TZtest ----

    void timeZoneWithoutFile()
    {
        QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
        QVERIFY(m_h.layout({TZtest}));
        // The project's values differ from the defaults on purpose: without a file, init replaces
        // them too.
        QVERIFY(m_h.write(1, BlockClassParameter, Timezone, 5));
        QVERIFY(m_h.write(1, BlockClassParameter, Timemode, 1));
        QVERIFY(m_h.writeText(1, Addr, "1.1.1.1"));
        QCOMPARE(initCapturingOutput(), QByteArray("FB_TZtest_init:"));
        QCOMPARE(m_h.value(1, BlockClassParameter, Timezone), 2.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, Timemode), 0.0);
        QCOMPARE(m_h.text(1, Addr), QByteArray("0.0.0.0"));
        QCOMPARE(m_h.text(1, Date), QByteArray("08.12.2014"));
        QCOMPARE(m_h.text(1, Time), QByteArray("12:00"));
        // Init hands the zone and the time server to the layer, but it does not set the clock.
        QCOMPARE(hwSimTimezone(), 2);
        QCOMPARE(simText(hwSimTimeServer), QByteArray("0.0.0.0"));
        QCOMPARE(calls("hwSetTime"), 0);
    }

    void timeZoneFromFile()
    {
        // Written before init, since init is where the file is read.
        writeParameterFile(timeZoneFile(7, 1, "1.2.2020", "6:30", "10.0.0.1"));
        QVERIFY(m_h.layout({TZtest}));
        QCOMPARE(initCapturingOutput(), QByteArray("FB_TZtest_init:"));
        QCOMPARE(m_h.value(1, BlockClassParameter, Timezone), 7.0);
        QCOMPARE(m_h.value(1, BlockClassParameter, Timemode), 1.0);
        QCOMPARE(m_h.text(1, Date), QByteArray("1.2.2020"));
        QCOMPARE(m_h.text(1, Time), QByteArray("6:30"));
        QCOMPARE(m_h.text(1, Addr), QByteArray("10.0.0.1"));
        QCOMPARE(hwSimTimezone(), 7);
        // Mode 1 uses the address from the file as time server.
        QCOMPARE(simText(hwSimTimeServer), QByteArray("10.0.0.1"));
        // Removed so that a later test's init does not load it.
        QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
    }

    // Damaged and hostile files: only exactly 196 bytes count, and no text
    // reaches the layer unterminated.
    void timeZoneDamagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind"); // 0 file, 1 directory, 2 named pipe
        QTest::addColumn<int>("timezone");
        QTest::addColumn<int>("timemode");
        QTest::addColumn<QByteArray>("addr");
        QTest::addColumn<QByteArray>("server");
        // A complete image that differs from the defaults throughout. The rows one byte shorter
        // and one byte longer must end with the defaults, which shows that nothing of a file with
        // the wrong size is taken over.
        const QByteArray good = timeZoneFile(7, 1, "1.2.2020", "6:30", "10.0.0.1");
        QTest::newRow("empty") << QByteArray() << 0 << 2 << 0 << QByteArray("0.0.0.0") << QByteArray("0.0.0.0");
        QTest::newRow("195 bytes") << good.left(195) << 0 << 2 << 0 << QByteArray("0.0.0.0") << QByteArray("0.0.0.0");
        QTest::newRow("197 bytes") << good + 'x' << 0 << 2 << 0 << QByteArray("0.0.0.0") << QByteArray("0.0.0.0");
        QTest::newRow("64 KiB") << QByteArray(65536, 'A') << 0 << 2 << 0 << QByteArray("0.0.0.0")
                                << QByteArray("0.0.0.0");
        QTest::newRow("a directory") << QByteArray() << 1 << 2 << 0 << QByteArray("0.0.0.0") << QByteArray("0.0.0.0");
        // Opening a pipe for reading normally waits until a writer appears. There is none here, so
        // the row passes only if init does not wait.
        QTest::newRow("a named pipe") << QByteArray() << 2 << 2 << 0 << QByteArray("0.0.0.0") << QByteArray("0.0.0.0");
        // Each 64-byte text loses its last byte to the terminator and keeps 63 characters. Mode 1
        // then passes the shortened address on as time server.
        QTest::newRow("texts without end, manual server")
            << timeZoneFile(3, 1, QByteArray(64, 'd'), QByteArray(64, 't'), QByteArray(64, 'a')) << 0 << 3 << 1
            << QByteArray(63, 'a') << QByteArray(63, 'a');
        // Two bytes of 0xff read as the signed number -1 for zone and mode. The size is right, so
        // the values are kept; mode -1 names no server, which gives 0.0.0.0.
        QTest::newRow("all 0xff") << QByteArray(196, '\xff') << 0 << -1 << -1 << QByteArray(63, '\xff')
                                  << QByteArray("0.0.0.0");
        QTest::newRow("mode out of range") << timeZoneFile(40, 10, "", "", "9.9.9.9") << 0 << 40 << 10
                                           << QByteArray("9.9.9.9") << QByteArray("0.0.0.0");
    }
    void timeZoneDamagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
        if (kind == 1)
            QVERIFY(QDir().mkdir(QStringLiteral("FB_TZtest_Parameter.bin")));
        else if (kind == 2)
            QCOMPARE(::mkfifo("FB_TZtest_Parameter.bin", 0600), 0);
        else
            writeParameterFile(bytes);
        QVERIFY(m_h.layout({TZtest}));
        QCOMPARE(initCapturingOutput(), QByteArray("FB_TZtest_init:"));
        QTEST(int(m_h.value(1, BlockClassParameter, Timezone)), "timezone");
        QTEST(int(m_h.value(1, BlockClassParameter, Timemode)), "timemode");
        QTEST(m_h.text(1, Addr), "addr");
        // Reads the instance itself, because the last byte of each text field has to be zero
        // whatever the file held there.
        const TimeZoneInstance *b = m_h.instanceAs<TimeZoneInstance>(1);
        QCOMPARE(b->date[63], '\0');
        QCOMPARE(b->time[63], '\0');
        QCOMPARE(b->addr[63], '\0');
        QTEST(simText(hwSimTimeServer), "server");
        // QFile::remove does not delete directories, so the directory row needs rmdir. Left in
        // place, it would get in the way of the next row.
        if (kind == 1)
            QVERIFY(QDir().rmdir(QStringLiteral("FB_TZtest_Parameter.bin")));
        else
            QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
    }

    void timeServer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("server");
        QTest::newRow("0 local") << 0 << QByteArray("0.0.0.0");
        QTest::newRow("1 fixed address") << 1 << QByteArray("10.2.3.4");
        QTest::newRow("2") << 2 << QByteArray("de.pool.ntp.org");
        QTest::newRow("3") << 3 << QByteArray("europe.pool.ntp.org");
        QTest::newRow("4") << 4 << QByteArray("north-america.pool.ntp.org");
        QTest::newRow("5") << 5 << QByteArray("south-america.pool.ntp.org");
        QTest::newRow("6") << 6 << QByteArray("asia.pool.ntp.org");
        QTest::newRow("7") << 7 << QByteArray("africa.pool.ntp.org");
        QTest::newRow("8") << 8 << QByteArray("oceania.pool.ntp.org");
        QTest::newRow("9") << 9 << QByteArray("pool.ntp.org");
        QTest::newRow("10") << 10 << QByteArray("0.0.0.0");
        QTest::newRow("-1") << -1 << QByteArray("0.0.0.0");
    }
    void timeServer()
    {
        QFETCH(int, mode);
        timeZoneBlock();
        QVERIFY(m_h.writeText(1, Addr, "10.2.3.4"));
        hwStartNtpService("none");
        const int starts = calls("hwStartNtpService");
        QVERIFY(m_h.write(1, BlockClassParameter, Timemode, mode, BlockHarness::Tool));
        QCOMPARE(calls("hwStartNtpService") - starts, mode == 0 ? 0 : 1); // 0 is no change
        if (mode != 0)
            QTEST(simText(hwSimTimeServer), "server");
        // Writing the same mode a second time is no change, so the count must not rise again.
        QVERIFY(m_h.write(1, BlockClassParameter, Timemode, mode, BlockHarness::Tool));
        QCOMPARE(calls("hwStartNtpService") - starts, mode == 0 ? 0 : 1);
    }

    void timeZoneChanges_data()
    {
        // Texts are compared over a limited length: 5 characters for the time, 10 for the date.
        // 12:00:30 therefore equals the stored 12:00, and 08.12.20145 equals 08.12.2014.
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("call"); // the entry point, or empty for none
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("zone, same") << int(Timezone) << QByteArray("2") << QByteArray() << QByteArray();
        QTest::newRow("zone, different") << int(Timezone) << QByteArray("11") << QByteArray("hwSetTimezone")
                                         << QByteArray("11");
        QTest::newRow("time, same") << int(Time) << QByteArray("12:00") << QByteArray() << QByteArray();
        QTest::newRow("time, same first 5") << int(Time) << QByteArray("12:00:30") << QByteArray() << QByteArray();
        QTest::newRow("time, different") << int(Time) << QByteArray("13:15") << QByteArray("hwSetTime")
                                         << QByteArray("13:15");
        QTest::newRow("date, same first 10") << int(Date) << QByteArray("08.12.20145") << QByteArray() << QByteArray();
        QTest::newRow("date, different") << int(Date) << QByteArray("08.12.2015") << QByteArray("hwSetTime")
                                         << QByteArray("08.12.2015");
        QTest::newRow("addr, same first 15") << int(Addr) << QByteArray("0.0.0.0") << QByteArray() << QByteArray();
        // The block is in mode 0 here, so a changed address starts the service with that address
        // even in local mode.
        QTest::newRow("addr, different") << int(Addr) << QByteArray("10.9.8.7") << QByteArray("hwStartNtpService")
                                         << QByteArray("10.9.8.7");
    }
    void timeZoneChanges()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, call);
        QFETCH(QByteArray, stored);
        timeZoneBlock();
        // Init has already called the layer, so the counts are compared with the state after it.
        const int zone = calls("hwSetTimezone"), time = calls("hwSetTime"), ntp = calls("hwStartNtpService");
        if (index == Timezone)
            QVERIFY(m_h.write(1, BlockClassParameter, index, value.toInt(), BlockHarness::Tool));
        else
            QVERIFY(m_h.writeText(1, index, value, BlockHarness::Tool));
        // All three entry points are checked in each row, so a write that reaches the wrong one,
        // or one too many, is noticed.
        QCOMPARE(calls("hwSetTimezone") - zone, call == "hwSetTimezone" ? 1 : 0);
        QCOMPARE(calls("hwSetTime") - time, call == "hwSetTime" ? 1 : 0);
        QCOMPARE(calls("hwStartNtpService") - ntp, call == "hwStartNtpService" ? 1 : 0);
        // Reads the value back through the reader that belongs to the call. Date and time share
        // hwSetTime, so the index decides between them.
        if (call == "hwSetTimezone")
            QCOMPARE(QByteArray::number(hwSimTimezone()), stored);
        else if (index == Time && !call.isEmpty())
            QCOMPARE(simText(hwSimTime), stored);
        else if (index == Date && !call.isEmpty())
            QCOMPARE(simText(hwSimDate), stored);
        else if (!call.isEmpty())
            QCOMPARE(simText(hwSimTimeServer), stored);
    }

    void timeZoneVisibility_data()
    {
        // Mode 0 shows date and time, mode 1 only the address, and a pool mode neither, since its
        // server name is fixed. Zone and mode stay visible in these rows.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dateTimeHidden");
        QTest::addColumn<bool>("addrHidden");
        QTest::newRow("local") << 0 << false << true;
        QTest::newRow("fixed address") << 1 << true << false;
        QTest::newRow("pool") << 5 << true << true;
    }
    void timeZoneVisibility()
    {
        QFETCH(int, mode);
        timeZoneBlock();
        // A raw write is enough, since what is hidden follows from the mode the parameter holds.
        QVERIFY(m_h.write(1, BlockClassParameter, Timemode, mode));
        QTEST(m_h.hidden(1, BlockClassParameter, Date), "dateTimeHidden");
        QTEST(m_h.hidden(1, BlockClassParameter, Time), "dateTimeHidden");
        QTEST(m_h.hidden(1, BlockClassParameter, Addr), "addrHidden");
        QVERIFY(!m_h.hidden(1, BlockClassParameter, Timezone));
        QVERIFY(!m_h.hidden(1, BlockClassParameter, Timemode));
        // The answer is 0 for each of these texts, even the empty one and 999.1: it does not
        // depend on the form of the address.
        for (const QByteArray &candidate : {QByteArray("x"), QByteArray(), QByteArray("999.1"), QByteArray(63, 'z')})
            QCOMPARE(m_h.checkText(1, Addr, candidate), 0);
    }

    // The cycle's texts against date(1) at the same frozen instant; run in a
    // child under libfaketime.
    void timeTextsMatchDate_data()
    {
        QTest::addColumn<QByteArray>("instant");
        QTest::addColumn<QByteArray>("zone");
        // Shows where zeros are dropped: on 5 March 2026 at 07:04 the texts are 7:04 and 5.3.2026,
        // with padding kept only in the minutes.
        QTest::newRow("single digits") << QByteArray("2026-03-05 07:04:00") << QByteArray("Europe/Berlin");
        QTest::newRow("two digits") << QByteArray("2025-12-31 23:59:30") << QByteArray("UTC");
        QTest::newRow("half-hour zone") << QByteArray("2024-02-29 00:00:00") << QByteArray("Asia/Kolkata");
    }
    void timeTextsMatchDate()
    {
        QFETCH(QByteArray, instant);
        QFETCH(QByteArray, zone);
        // Fails instead of skipping, so a machine without the library cannot pass with this
        // comparison left out.
        if (!QFile::exists(QLatin1String(faketimeLibrary)))
            QFAIL("libfaketime is missing: run scripts/install-deps.sh");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for the whole child environment, which date(1) gets below as well; otherwise the two
        // programs would work in different zones.
        env.insert("TZ", zone);
        // Has to be in place when a process starts, which is why the block runs in a child and not
        // in this process.
        env.insert("LD_PRELOAD", faketimeLibrary);
        env.insert("FAKETIME", instant); // frozen
        // Leaves the monotonic clock running, so timeouts in the child still elapse while the
        // calendar time stands still.
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        env.insert("ZEB_TZTEST_CHILD", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Starts this same test program again, restricted to the one function timeTextsChild.
        const QByteArray child = runProgram(QCoreApplication::applicationFilePath(),
                                            {"TestBlocksSystem", "timeTextsChild"}, env);
        // The child's output also contains the test framework's own lines, so the result is found
        // by its marker.
        const int at = child.indexOf("TZTEXTS ");
        QVERIFY2(at >= 0, child.constData());
        // The marker with its blank is 8 characters long. From "TZTEXTS 7:04 5.3.2026" the rest of
        // the line splits into 7:04 and 5.3.2026; neither text contains a blank, so there must be
        // exactly two.
        const QList<QByteArray> texts = child.mid(at + 8).split('\n').first().split(' ');
        QCOMPARE(texts.size(), 2);
        const QString date = ZebTest::requireProgram(QStringLiteral("date"));
        // The minus drops the padding: hour, day and month have no leading zero, the minutes keep
        // theirs. trimmed() removes the newline that date prints.
        QCOMPARE(texts[0], runProgram(date, {"+%-H:%M"}, env).trimmed());
        QCOMPARE(texts[1], runProgram(date, {"+%-d.%-m.%Y"}, env).trimmed());
    }

    // The child's half of timeTextsMatchDate; skipped when run on its own.
    void timeTextsChild()
    {
        if (qEnvironmentVariableIsEmpty("ZEB_TZTEST_CHILD"))
            QSKIP("runs as timeTextsMatchDate's child");
        // Init's own output is captured and stdout is back in place when this returns, so the line
        // printed below reaches the parent.
        timeZoneBlock();
        // One cycle puts the current time and date into the two texts, replacing the defaults
        // 12:00 and 08.12.2014.
        m_h.cycle();
        std::printf("TZTEXTS %s %s\n", m_h.text(1, Time).constData(), m_h.text(1, Date).constData());
        std::fflush(stdout);
    }

    // ---- EEPTest ----

    void cardInfo_data()
    {
        // The input is cut towards zero, so 4.9 is slot 4 and -0.5 is slot 0. Slots outside 0 to 4
        // give zeros at all outputs.
        QTest::addColumn<double>("slot");
        QTest::addColumn<int>("result");    // of the card read (0: the table)
        QTest::addColumn<QString>("outputs"); // valid, type, article, serial, version
        QTest::newRow("slot 0") << 0.0 << 0 << "1,1,31200000,8150,1";
        QTest::newRow("slot 2") << 2.0 << 0 << "1,6,31201001,8152,1";
        QTest::newRow("slot 4.9 truncated") << 4.9 << 0 << "1,4,44605001,8154,1";
        QTest::newRow("slot -0.5 truncated") << -0.5 << 0 << "1,1,31200000,8150,1";
        QTest::newRow("slot 5") << 5.0 << 0 << "0,0,0,0,0";
        QTest::newRow("slot -1") << -1.0 << 0 << "0,0,0,0,0";
        QTest::newRow("huge slot") << 1e20 << 0 << "0,0,0,0,0";
        // On this failure valid is 0 but the type output carries the layer's code, -32500.
        QTest::newRow("S4 answer") << 1.0 << -2 << "0,-32500,0,0,0";
        // The card is stored with negative numbers, which the outputs show as unsigned: -1 and -2
        // in 32 bits become 4294967295 and 4294967294, and -1 in 16 bits becomes 65535.
        QTest::newRow("unsigned fields") << 3.0 << 1 << "1,6,4294967295,4294967294,65535";
    }
    void cardInfo()
    {
        QFETCH(double, slot);
        QFETCH(int, result);
        QFETCH(QString, outputs);
        if (result == -2)
            hwSimSetCardResult(-2, -32500);
        if (result == 1)
            hwSimSetCard(3, 6, -1, -2, -1);
        SignalRig rig(m_h, EEPTest, {0});
        QVERIFY(rig.ok());
        rig.init();
        // Init alone does not read a card: valid stays 0 until the first cycle.
        QCOMPARE(rig.out(0), 0.0);
        rig.set(0, slot);
        rig.cycle();
        const QStringList expected = outputs.split(',');
        // Both sides are compared as floats, because large numbers do not fit a float exactly.
        // 31201001 lies between 31201000 and 31201002 and is rounded, so the expected text has to
        // be rounded the same way.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(float(rig.out(i)), expected[i].toFloat());
    }

    void cardInfoCallsOncePerSlot()
    {
        SignalRig rig(m_h, EEPTest, {0});
        QVERIFY(rig.ok());
        rig.init();
        rig.set(0, 2.0);
        // Ten cycles with the same input make one read; the outputs are kept in between.
        rig.cycle(10);
        QCOMPARE(calls("hwReadCardinfo"), 1);
        rig.set(0, 2.5); // another input value, the same slot
        rig.cycle(3);
        QCOMPARE(calls("hwReadCardinfo"), 2);
        // Only the last input value is remembered, so going back to 2.0 reads again.
        rig.set(0, 2.0);
        rig.cycle();
        QCOMPARE(calls("hwReadCardinfo"), 3);
        rig.init(); // forgets the slot
        rig.cycle(2);
        // Of the two cycles after init only the first one reads.
        QCOMPARE(calls("hwReadCardinfo"), 4);
        QCOMPARE(rig.out(0), 1.0);
        rig.set(0, NaN); // never equal: read (slot 0) every cycle
        rig.cycle(3);
        // Three cycles with NaN add three reads to the four before.
        QCOMPARE(calls("hwReadCardinfo"), 7);
        QCOMPARE(rig.out(1), 1.0);
    }

    // One remembered slot for the library: a second block on the same slot
    // reads nothing.
    void cardInfoSharedSlot()
    {
        QVERIFY(m_h.layout({EEPTest, EEPTest, 20}));
        // Block 3 feeds input 0 of both card blocks, so both see the same value in the same cycle.
        QVERIFY(m_h.connect(1, 0, 3, 0));
        QVERIFY(m_h.connect(2, 0, 3, 0));
        m_h.initAll();
        m_h.write(3, BlockClassOutput, 0, 4);
        m_h.cycle();
        QCOMPARE(calls("hwReadCardinfo"), 1);
        QCOMPARE(m_h.value(1, BlockClassOutput, 1), 4.0);
        // Block 1 has read slot 4 and remembered it for the library. Block 2 finds the value
        // unchanged, skips the read, and its valid output keeps the 0 from init.
        QCOMPARE(m_h.value(2, BlockClassOutput, 0), 0.0);
    }

    // ---- the PC ----

    void pcUntouched()
    {
        const PcTime before = PcTime::now();
        // Zone 12 and pool mode 9 differ from the defaults, so init already works with the zone
        // and a named server.
        writeParameterFile(timeZoneFile(12, 9, "1.1.2000", "23:59", "10.0.0.1"));
        // The order gives the block numbers used below: 2 is Display, 3 EthPortB, 4 EthPortA and 5
        // TZtest.
        QVERIFY(m_h.layout({Boardtemp, Display, EthPortB, EthPortA, TZtest, EEPTest}));
        initCapturingOutput();
        m_h.cycle(12);
        QVERIFY(m_h.write(2, BlockClassParameter, 0, 5, BlockHarness::Tool));
        QVERIFY(m_h.write(3, BlockClassParameter, DHCP, 1, BlockHarness::Tool));
        QVERIFY(m_h.writeText(3, IPaddr, "10.0.0.77", BlockHarness::Tool));
        QVERIFY(m_h.write(4, BlockClassParameter, DHCP, 1, BlockHarness::Tool));
        QVERIFY(m_h.write(5, BlockClassParameter, Timezone, 20, BlockHarness::Tool));
        // Local mode comes first, then a time and a date, then a pool mode, so both ways of
        // changing the clock are exercised.
        QVERIFY(m_h.write(5, BlockClassParameter, Timemode, 0, BlockHarness::Tool));
        QVERIFY(m_h.writeText(5, Time, "3:33", BlockHarness::Tool));
        QVERIFY(m_h.writeText(5, Date, "2.2.1999", BlockHarness::Tool));
        QVERIFY(m_h.write(5, BlockClassParameter, Timemode, 2, BlockHarness::Tool));
        m_h.cycle(12);
        QFile::remove(QStringLiteral("FB_TZtest_Parameter.bin"));
        // Shows that the writes did arrive in the layer. Without this, an unchanged PC would prove
        // nothing.
        QCOMPARE(hwSimTimezone(), 20);
        QCOMPARE(simText(hwSimTime), QByteArray("3:33"));
        QVERIFY(calls("hwSetNetwork") >= 2);
        QVERIFY(PcTime::now().same(before));
    }

    // ---- the library ----

    void structure()
    {
        QCOMPARE(m_h.registry().records[std::size_t(m_library)].typeCount, 6);
        QCOMPARE(m_h.checkLibrary(m_library), QStringList());
        // Relies on the six type numbers being consecutive.
        for (int type = Boardtemp; type <= EEPTest; ++type)
            QVERIFY(m_h.type(type));
        // The enumerations are numbered 0 for DHCP, 1 for the time mode and 2 for the zone, as in
        // systemtables.h. The zones run from 0 to 30, which makes 31; the ten time modes are those
        // that timeServer goes through.
        const QVector<BlockEnumItem> zones = m_h.enumItems(m_h.type(TZtest), 2);
        QCOMPARE(zones.size(), 31);
        QCOMPARE(zones[30].value, std::int16_t(30));
        QCOMPARE(m_h.enumItems(m_h.type(TZtest), 1).size(), 10);
        QCOMPARE(m_h.enumItems(m_h.type(EthPortA), 0).size(), 2);
        QVERIFY(m_h.layout({Display}));
        const BlockHarness::Limits brightness = m_h.limits(1, BlockClassParameter, 0);
        QVERIFY(brightness.valid);
        QCOMPARE(brightness.min, 1.0);
        QCOMPARE(brightness.max, 100.0);
        // No runtime service, no answers.
        QVERIFY(m_h.layout({Boardtemp, Display, EthPortB, EthPortA, TZtest, EEPTest}));
        // TZtest is in this layout and prints during init, so the output is captured here too,
        // though not compared.
        initCapturingOutput();
        m_h.registerAll();
        for (int i = 1; i <= 6; ++i) {
            QCOMPARE(m_h.registration(i), QByteArray());
            QCOMPARE(m_h.request(i, BlockRequestDescribe, {}), QByteArray());
        }
    }

    void matchesItsCatalog()
    {
        DescriptionPlugin plugin;
        // Loads the text library from the same directory as the blocks. An empty list from the
        // comparison means that blocks and catalog agree.
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksSystemText"), qPrintable(plugin.errorString()));
        QCOMPARE(m_h.compareWithCatalog(m_library, &plugin), QStringList());
    }

    void exportsExactlySix()
    {
        // Compares whole lists, so an extra symbol fails the test just like a missing one.
        QCOMPARE(definedExports(systemPath), BlockHarness::libraryExports());
    }

    // Linked to the layer at load time, found through $ORIGIN/.., bound at once.
    void linkedToTheLayer()
    {
        // Preset to a value that fails the check below in case readelf does not run to its end.
        int code = -1;
        const QByteArray dynamic = runProgram(ZebTest::requireProgram(QStringLiteral("readelf")), {"-d", systemPath},
                                              {}, &code);
        QCOMPARE(code, 0);
        QVERIFY2(dynamic.contains("(NEEDED)") && dynamic.contains("[libHardware.so]"), dynamic.constData());
        QVERIFY2(dynamic.contains("(RUNPATH)") && dynamic.contains("$ORIGIN/.."), dynamic.constData());
        // readelf words this flag differently depending on which dynamic entry carries it, so
        // either spelling counts.
        QVERIFY2(dynamic.contains("BIND_NOW") || dynamic.contains("Flags: NOW"), dynamic.constData());
        QVERIFY(QFile::exists(QStringLiteral(ZEB_BIN_DIR "/libHardware.so")));

        // Loaded lazily with the layer: fine.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables the loader can find the layer only through the library's own
        // RUNPATH, which is what this part is about.
        env.remove("LD_LIBRARY_PATH");
        env.remove("LD_PRELOAD");
        QByteArray out = runProgram(LAZY_LOAD, {systemPath}, env, &code);
        QCOMPARE(code, 0);
        QCOMPARE(out.trimmed(), QByteArray("loaded 6"));

        // A layer without hwStartNtpService found first: refused at load.
        env.insert("LD_LIBRARY_PATH", FIXTURE_DIR);
        out = runProgram(LAZY_LOAD, {systemPath}, env, &code);
        QCOMPARE(code, 1);
        QVERIFY2(out.contains("refused") && out.contains("hwStartNtpService"), out.constData());
    }
};

ZEB_TEST_CLASS(TestBlocksSystem)
#include "tst_blockssystem.moc"
