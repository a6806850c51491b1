// The hardware layer stand-in: the board table in both spellings, the
// control entry points, hostile arguments, the exported names (nm), and
// that no call changes the PC's clock or time zone.

#include "boardcases.h"
#include "hardware.h"
#include "pctime.h"
#include "zebtest.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdlib>
#include <ctime>

namespace {

// Used by exports() alone, which examines the library file; the other tests call the functions
// directly.
const QString hardwarePath = QStringLiteral(ZEB_BIN_DIR "/libHardware.so");

// BoardCalls wants void functions here, and a pointer to a function returning int does not
// convert, so these three wrappers drop the result.
void keyboard() { hwKeyboardThreadFunc(); }
void reboot() { hwReboot(); }
void sync() { hwSync(); }

// Only the card and temperature reads have two spellings, so upperCase changes just those two
// pointers. All read-back pointers are set, so no "?" step of the table is skipped for this layer.
BoardCalls hardwareCalls(bool upperCase)
{
    BoardCalls c;
    c.init = hwInit;
    c.setLed = hwSetLed;
    c.setDisplayBrightness = hwSetDisplayBrightness;
    c.setRelais = hwSetRelais;
    c.setDigitalIsOutput = hwSetDigitalIsOutput;
    c.setDigital = hwSetDigital;
    c.getDigital = hwGetDigital;
    c.getKey = hwGetKey;
    c.readCardinfo = upperCase ? hwReadCardInfo : hwReadCardinfo;
    c.readBoardtemp = upperCase ? hwReadBoardTemp : hwReadBoardtemp;
    c.keyboardThreadFunc = keyboard;
    c.reboot = reboot;
    c.sync = sync;
    c.led = hwSimLed;
    c.relay = hwSimRelay;
    c.level = hwSimDigitalLevel;
    // Uses the entry point the system blocks call; hwSimBrightness returns the same stored field.
    c.brightness = hwGetDisplayBrightness;
    return c;
}

// Reads one of the stored texts through its control function. 80 bytes exceed the 64 the layer
// keeps, so nothing is cut here, and the result needs no check because neither a null buffer nor a
// size below 1 can occur.
QByteArray text(int (*read)(char *, int))
{
    char buffer[80];
    read(buffer, sizeof buffer);
    return QByteArray(buffer);
}

} // namespace

class TestHardware : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function and every data row, so each starts with the
    // start values and with call counters at zero.
    void init() { hwSimReset(); }

    void board_data() { addBoardCases(); }
    // The table once per spelling of the card and temperature entry points.
    void board()
    {
        QFETCH(QString, steps);
        QString lower = runBoardCase(hardwareCalls(false), steps);
        QVERIFY2(lower.isEmpty(), qPrintable(lower));
        // runBoardCase itself only calls init, which leaves the card table, failure settings and
        // counters alone. The full reset gives the second spelling the same start as the first.
        hwSimReset();
        QString upper = runBoardCase(hardwareCalls(true), steps);
        QVERIFY2(upper.isEmpty(), qPrintable(upper));
    }

    void cards()
    {
        // Slot 3 is a valid slot with an existing record, here replaced and marked as not present.
        // Slot 5 is the first beyond the table.
        QCOMPARE(hwSimSetCard(3, 17, 44601099, 9001, 0), 0);
        QCOMPARE(hwSimSetCard(5, 1, 1, 1, 1), -1);
        QCOMPARE(hwSimSetCard(-1, 1, 1, 1, 1), -1);
        HwCardInfo info{};
        QCOMPARE(hwReadCardinfo(3, &info), 0);
        QCOMPARE(info.cardType, 17);
        QCOMPARE(info.articleNumber, 44601099);
        QCOMPARE(info.number, 9001);
        QCOMPARE(info.present, std::int16_t(0));
        // The failure the runtime answers with its built-in table.
        hwSimSetCardResult(-2, -32500);
        // The fill shows which fields the failing read writes: cardType changes, articleNumber
        // keeps 0x5a5a5a5a.
        std::memset(&info, 0x5a, sizeof info);
        QCOMPARE(hwReadCardInfo(0, &info), -2);
        QCOMPARE(info.cardType, -32500);
        QCOMPARE(info.articleNumber, 0x5a5a5a5a);
        // With a failure set, a null record gets that result. Once it is cleared below, the same
        // call reaches the board's own check and gets -1.
        QCOMPARE(hwReadCardInfo(0, nullptr), -2);
        hwSimSetCardResult(0, 0);
        QCOMPARE(hwReadCardInfo(0, nullptr), -1);
        QCOMPARE(hwReadCardInfo(0, &info), 0);
        QCOMPARE(info.cardType, 1);
        // Five reads so far, one through the lower-case name and four through the other, two of
        // them with a null record. Both names report the shared total, and setting a card is not
        // counted.
        QCOMPARE(hwSimCalls("hwReadCardInfo"), 5);
        QCOMPARE(hwSimCalls("hwReadCardinfo"), 5);
        hwInit(); // the card table is not board state
        QCOMPARE(hwReadCardinfo(3, &info), 0);
        QCOMPARE(info.cardType, 17);
    }

    void temperatureAndUsb()
    {
        float t = 0;
        QCOMPARE(hwReadBoardtemp(&t), 0);
        QCOMPARE(t, 20.0f);
        hwSimSetBoardTemp(47.25f, 0);
        QCOMPARE(hwReadBoardTemp(&t), 0);
        QCOMPARE(t, 47.25f);
        hwSimSetBoardTemp(47.25f, -1);
        // A marker that must survive the failing read, as the layer writes the value only on
        // success.
        t = 3;
        QCOMPARE(hwReadBoardtemp(&t), -1);
        QCOMPARE(t, 3.0f);
        QCOMPARE(hwReadBoardtemp(nullptr), -1);
        // Four reads over both spellings, including the failed one and the one with a null
        // pointer.
        QCOMPARE(hwSimCalls("hwReadBoardTemp"), 4);

        // Non-zero at first, so the zeros checked below must have been written by the layer.
        int info[3] = {7, 7, 7};
        QCOMPARE(hwReadFrontUSBInfo(info), 0);
        QCOMPARE(info[0], 0);
        hwSimSetFrontUsb(0x1203, 0);
        QCOMPARE(hwReadFrontUSBInfo(info), 0);
        QCOMPARE(info[0], 0x1203);
        QCOMPARE(info[2], 0);
        hwSimSetFrontUsb(0x1203, -5);
        // The word is still set in the layer, but with a result of -5 it must not reach the
        // caller.
        info[0] = 9;
        QCOMPARE(hwReadFrontUSBInfo(info), -5);
        QCOMPARE(info[0], 9);
        QCOMPARE(hwReadFrontUSBInfo(nullptr), -1);
        QCOMPARE(hwSimFrontUsbRestarts(), 0);
        hwRestartFrontUSB();
        hwRestartFrontUSB();
        QCOMPARE(hwSimFrontUsbRestarts(), 2);
    }

    void infoTexts()
    {
        using Read = int (*)(char *);
        for (Read read : {Read(hwReadLinuxInfoString), Read(hwReadKernelVersion), Read(hwReadRootFileSystemVersion)}) {
            char buffer[80] = "??????X????";
            QCOMPARE(read(buffer), 0);
            QCOMPARE(buffer[0], '?');
            // Looks for a terminator within the 80 bytes the callers are asked to provide.
            QVERIFY(std::memchr(buffer, 0, sizeof buffer));
            QCOMPARE(read(nullptr), -1);
        }
    }

    void networkStartValues_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("eth0") << QByteArray("eth0") << 0 << QByteArray("192.168.1.17");
        // The two interfaces start alike except for mode and address, so the other texts are
        // compared with constants in the test below.
        QTest::newRow("eth1") << QByteArray("eth1") << 1 << QByteArray("192.168.1.18");
    }
    void networkStartValues()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        QFETCH(QByteArray, address);
        HwNetworkConfig c{};
        QCOMPARE(hwGetNetwork(&c, name.constData()), 0);
        QCOMPARE(QByteArray(c.name), name);
        QCOMPARE(int(c.mode), mode);
        QCOMPARE(QByteArray(c.address), address);
        QCOMPARE(QByteArray(c.subnet), QByteArray("255.255.255.0"));
        QCOMPARE(QByteArray(c.gateway), QByteArray("192.168.1.1"));
        QCOMPARE(QByteArray(c.dns), QByteArray("0.0.0.0"));
    }

    void network()
    {
        const HwNetworkConfig set{"eth1", 0, "10.0.0.5", "255.0.0.0", "10.0.0.1", "10.0.0.2"};
        // Filled before the change on purpose: its pointers are checked again after hwSetNetwork.
        HwNetworkConfig before{};
        QCOMPARE(hwGetNetwork(&before, "eth1"), 0);
        QCOMPARE(hwSetNetwork(&set), 0);
        // The texts live in the layer; a pointer from before sees the new text.
        QCOMPARE(QByteArray(before.address), QByteArray("10.0.0.5"));
        HwNetworkConfig c{};
        QCOMPARE(hwSimNetwork("eth1", &c), 0);
        QCOMPARE(int(c.mode), 0);
        QCOMPARE(QByteArray(c.dns), QByteArray("10.0.0.2"));
        // The change to eth1 must not spill over into eth0.
        QCOMPARE(hwSimNetwork("eth0", &c), 0);
        QCOMPARE(QByteArray(c.address), QByteArray("192.168.1.17"));

        // Per-interface failure of the read; set still works.
        QCOMPARE(hwSimFailGetNetwork("eth0", 1), 0);
        // Zeroed, so a null address afterwards proves that the failing read filled nothing in.
        HwNetworkConfig untouched{};
        QCOMPARE(hwGetNetwork(&untouched, "eth0"), -1);
        QVERIFY(!untouched.address);
        QCOMPARE(hwGetNetwork(&c, "eth1"), 0);
        QCOMPARE(hwSimFailGetNetwork("eth7", 1), -1);
        // The first read, the one made to fail and the last one. hwSimNetwork reads the same
        // settings without being counted.
        QCOMPARE(hwSimCalls("hwGetNetwork"), 3);
        QCOMPARE(hwSimCalls("hwSetNetwork"), 1);
    }

    // Damaged and hostile arguments: refused or bounded, never followed past 64 bytes.
    void networkHostile_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("nullText"); // -1 none, else which text is null
        QTest::addColumn<int>("result");
        QTest::newRow("unknown interface") << QByteArray("eth2") << -1 << -1;
        // This row and the next guard the exact match: a comparison over the shorter length would
        // accept "eth", and one over four characters would accept "eth0x".
        QTest::newRow("prefix of a name") << QByteArray("eth") << -1 << -1;
        QTest::newRow("longer name") << QByteArray("eth0x") << -1 << -1;
        QTest::newRow("empty name") << QByteArray("") << -1 << -1;
        QTest::newRow("null address") << QByteArray("eth0") << 0 << -1;
        // The number indexes the four texts in the order address, subnet, gateway, dns, so 3 is
        // the last one checked.
        QTest::newRow("null dns") << QByteArray("eth0") << 3 << -1;
        QTest::newRow("unterminated texts") << QByteArray("eth0") << -1 << 0;
    }
    void networkHostile()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, nullText);
        QFETCH(int, result);
        // 64 bytes without a terminator each, followed by a guard.
        QByteArray filled(64 * 4 + 1, 'A');
        // 257 bytes: four texts of 64 without a terminator, then this zero. The first three run
        // straight into their neighbour, so an unbounded copy would take far more than 63
        // characters.
        filled[64 * 4] = 0;
        const char *t[4] = {filled.constData(), filled.constData() + 64, filled.constData() + 128,
                            filled.constData() + 192};
        if (nullText >= 0)
            t[nullText] = nullptr;
        const HwNetworkConfig set{name.constData(), 1, t[0], t[1], t[2], t[3]};
        QCOMPARE(hwSetNetwork(&set), result);
        HwNetworkConfig c{};
        QCOMPARE(hwSimNetwork("eth0", &c), 0);
        // A stored text is cut to 63 characters. In the refused rows eth0 must still have its
        // start address, which also shows that a null dns stops the call before the valid address
        // is stored.
        QCOMPARE(QByteArray(c.address), result == 0 ? QByteArray(63, 'A') : QByteArray("192.168.1.17"));
        QCOMPARE(hwGetNetwork(nullptr, "eth0"), -1);
        QCOMPARE(hwGetNetwork(&c, nullptr), -1);
        QCOMPARE(hwSetNetwork(nullptr), -1);
        // Every text is valid here, so the missing name alone must cause the refusal.
        const HwNetworkConfig noName{nullptr, 1, "1.2.3.4", "1.2.3.4", "1.2.3.4", "1.2.3.4"};
        QCOMPARE(hwSetNetwork(&noName), -1);
    }

    void timeZoneServer_data()
    {
        // The expected columns cover all four stored values, not just the one being set, so a
        // store into the wrong field fails the row.
        QTest::addColumn<QByteArray>("call"); // t: hwSetTime, z: hwSetTimezone, n: hwStartNtpService
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QByteArray>("server");
        QTest::newRow("time") << QByteArray("t") << QByteArray("12:05") << 0 << QByteArray("12:05") << QByteArray() << -1 << QByteArray();
        QTest::newRow("date") << QByteArray("t") << QByteArray("8.12.2014") << 0 << QByteArray() << QByteArray("8.12.2014") << -1 << QByteArray();
        QTest::newRow("neither") << QByteArray("t") << QByteArray("noon") << -1 << QByteArray() << QByteArray() << -1 << QByteArray();
        QTest::newRow("empty") << QByteArray("t") << QByteArray("") << -1 << QByteArray() << QByteArray() << -1 << QByteArray();
        // A hundred colons are accepted as a time and cut to the 63 characters that fit.
        QTest::newRow("long time") << QByteArray("t") << QByteArray(100, ':') << 0 << QByteArray(63, ':') << QByteArray() << -1 << QByteArray();
        QTest::newRow("zone 0") << QByteArray("z") << QByteArray("0") << 0 << QByteArray() << QByteArray() << 0 << QByteArray();
        QTest::newRow("zone 30") << QByteArray("z") << QByteArray("30") << 0 << QByteArray() << QByteArray() << 30 << QByteArray();
        // One past the highest zone; together with -1 it brackets the accepted range, and the
        // stored zone stays at -1.
        QTest::newRow("zone 31") << QByteArray("z") << QByteArray("31") << -1 << QByteArray() << QByteArray() << -1 << QByteArray();
        QTest::newRow("zone -1") << QByteArray("z") << QByteArray("-1") << -1 << QByteArray() << QByteArray() << -1 << QByteArray();
        QTest::newRow("server") << QByteArray("n") << QByteArray("pool.ntp.org") << 0 << QByteArray() << QByteArray() << -1 << QByteArray("pool.ntp.org");
        QTest::newRow("long server") << QByteArray("n") << QByteArray(200, 'x') << 0 << QByteArray() << QByteArray() << -1 << QByteArray(63, 'x');
    }
    void timeZoneServer()
    {
        QFETCH(QByteArray, call);
        QFETCH(QByteArray, argument);
        QFETCH(int, result);
        int got = 0;
        // The letter picks the call. The zone travels as text like the other arguments and is
        // converted only here.
        if (call == "t")
            got = hwSetTime(argument.constData());
        else if (call == "z")
            got = hwSetTimezone(short(argument.toInt()));
        else
            got = hwStartNtpService(argument.constData());
        QCOMPARE(got, result);
        QTEST(text(hwSimTime), "time");
        QTEST(text(hwSimDate), "date");
        QTEST(hwSimTimezone(), "zone");
        QTEST(text(hwSimTimeServer), "server");
        // Null arguments are tried in every row, after the stored values have been compared.
        QCOMPARE(hwSetTime(nullptr), -1);
        QCOMPARE(hwStartNtpService(nullptr), -1);
    }

    void readBackBounds()
    {
        hwStartNtpService("europe.pool.ntp.org");
        // One byte more than the size passed below, so the last 'Z' reveals a write past the end.
        char small[7];
        std::memset(small, 'Z', sizeof small);
        QCOMPARE(hwSimTimeServer(small, 6), 0);
        // Five characters and the terminator make up the six bytes allowed.
        QCOMPARE(QByteArray(small), QByteArray("europ"));
        QCOMPARE(small[6], 'Z');
        QCOMPARE(hwSimTimeServer(small, 0), -1);
        QCOMPARE(hwSimTimeServer(nullptr, 6), -1);
        // The first index past the LEDs, an index below the relays and the first index past a
        // digital group each give -2, not the -1 of something unset.
        QCOMPARE(hwSimLed(2), -2);
        QCOMPARE(hwSimRelay(-1), -2);
        QCOMPARE(hwSimDigitalLevel(0, 6), -2);
        // Only the hardware entry points have counters, so the control functions are unknown names
        // here.
        QCOMPARE(hwSimCalls("hwSimCalls"), -1);
        QCOMPARE(hwSimCalls(nullptr), -1);
    }

    // Clock, date, zone, network, server, display and USB calls only store.
    void pcUntouched()
    {
        // Real time minus monotonic time stays nearly constant while the test runs and jumps only
        // if the clock is set. Half a second leaves room for the small delay between reading the
        // two clocks.
        const PcTime before = PcTime::now();
        QCOMPARE(hwSetTime("23:59"), 0);
        QCOMPARE(hwSetTime("1.1.2000"), 0);
        QCOMPARE(hwSetTimezone(5), 0);
        QCOMPARE(hwStartNtpService("pool.ntp.org"), 0);
        const HwNetworkConfig set{"eth0", 1, "10.1.2.3", "255.255.0.0", "10.1.0.1", "10.1.0.2"};
        QCOMPARE(hwSetNetwork(&set), 0);
        QCOMPARE(hwSetDisplayBrightness(10), 0);
        hwRestartFrontUSB();
        hwReboot();
        hwSync();
        // Called last, so the second reading also covers anything init might do.
        hwInit();
        const PcTime after = PcTime::now();
        // Compared field by field, so a failure tells which value moved.
        QVERIFY(std::abs(after.realMinusMonotonic - before.realMinusMonotonic) < 0.5);
        QCOMPARE(after.gmtOffset, before.gmtOffset);
        QCOMPARE(after.tz, before.tz);
        QCOMPARE(after.localtime, before.localtime);
    }

    // The 26 names the runtime and the block libraries link, plus the control.
    void exports()
    {
        QStringList expected = {
            "hwInit", "hwSetLed", "hwSetDisplayBrightness", "hwSetRelais", "hwSetDigital", "hwSetDigitalIsOutput",
            "hwGetDigital", "hwGetKey", "hwReboot", "hwSync", "hwKeyboardThreadFunc", "hwReadCardInfo",
            "hwReadBoardTemp", "hwReadLinuxInfoString", "hwReadKernelVersion", "hwReadRootFileSystemVersion",
            "hwReadCardinfo", "hwReadBoardtemp", "hwGetDisplayBrightness", "hwGetNetwork", "hwSetNetwork",
            "hwSetTimezone", "hwSetTime", "hwStartNtpService", "hwReadFrontUSBInfo", "hwRestartFrontUSB"};
        QCOMPARE(expected.size(), 26);
        // Kept apart from the first list so that the count of 26 covers only the names being
        // linked against.
        expected << "hwSimReset" << "hwSimSetCard" << "hwSimSetCardResult" << "hwSimSetBoardTemp"
                 << "hwSimSetFrontUsb" << "hwSimFailGetNetwork" << "hwSimNetwork" << "hwSimTimezone"
                 << "hwSimTime" << "hwSimDate" << "hwSimTimeServer" << "hwSimBrightness" << "hwSimLed"
                 << "hwSimRelay" << "hwSimDigitalLevel" << "hwSimFrontUsbRestarts" << "hwSimCalls";
        // The lists are compared element by element, so order counts. An extra export fails the
        // test just as a missing one does: a new HW_EXPORT function has to be added to this list.
        expected.sort();
        QCOMPARE(ZebTest::definedExports(hardwarePath), expected);
    }
};

ZEB_TEST_CLASS(TestHardware)
#include "tst_hardware.moc"
