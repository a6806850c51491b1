// The retain file of the block parameters: records of the engine's value
// block as a python3 struct peer reads and writes them, the working copy's
// updates, the flash copy's countdown, and damaged files.
#include "blockengine.h"
#include "blockvalues.h"
#include "enginefixture.h"
#include "filestorage.h"
#include "retainrecord.h"
#include "runtimedata.h"
#include "runtimetestfolders.h"
#include "zebtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {

// Type number of the block with parameters 0 to 11. Its record takes 93 bytes, so two instances
// and the 32-byte header make a file of 218 bytes, the size the tests below count on.
constexpr int Values = 920;
constexpr int Trend = 99;
// Sixteen bytes, because the header holds the digest raw behind the magic and 12 more bytes: 4 +
// 12 + 16 = 32.
const QByteArray Digest = QByteArray::fromHex("00112233445566778899aabbccddeeff");

QString peer(const QStringList &arguments)
{
    return runPeer(ZebTest::systemPython(), QStringList{QStringLiteral(RETAIN_PEER)} + arguments);
}

QString flash()
{
    return FileStorage::instance()->retainFile();
}

QString temp()
{
    return FileStorage::instance()->retainTempFile();
}

// What the peer reads: the header line and the records of instances 1 and 3.
QString peerReads(const QString &path)
{
    return peer({QStringLiteral("read"), path, QString::number(RetainRecord::offset(1)),
                 QString::number(RetainRecord::offset(3))});
}

// The flag is header bytes 4 and 5 in hex: "0000" in a newly made file, "0001" once an update has
// gone into it. The last field is the file size, 32 + 2 * 93.
QString header(const char *flag)
{
    return QStringLiteral("QRF1 %1 %2 218").arg(QLatin1String(flag), QString::fromLatin1(Digest.toHex()));
}

// The fields follow the parameter numbers 0 to 7 and 9 to 11. Parameter 8 has no field, as the
// byte parameter is not stored.
const QString DefaultRecord = QStringLiteral("1 2 50 0 0 0 3 0 9 unit 5");
// Parameters 7 and 11 still show their defaults 0 and 5, because changeFirst() leaves them alone.
const QString ChangedRecord = QStringLiteral("32767 7 12.5 -2.25 999999 1 -10 0 100000 retained 5");

// Instance 1 as ChangedRecord tells.
void changeFirst()
{
    rntmSetInt(1, 0, 0, 32767);
    rntmSetInt(1, 0, 1, 7);
    // 12.5 and -2.25 are exact in binary, so they survive the float's way into the file and back
    // without a rounding error in the text compared.
    rntmSetFloat(1, 0, 2, 12.5f);
    rntmSetFloat(1, 0, 3, -2.25f);
    rntmSetFloat(1, 0, 4, 999999.0f);
    rntmSetInt(1, 0, 5, 1);
    rntmSetInt(1, 0, 6, -10);
    rntmSetInt(1, 0, 8, -7); // the byte parameter: never in the file
    rntmSetInt(1, 0, 9, 100000);
    rntmSetString(1, 0, 10, "retained");
}

// Gives an instance's parameters in the same field order as the peer's record line, so that one
// expected string can be compared with the engine's memory as well as with the file.
QString valuesOf(int number)
{
    int mode = 0, modeOff = 0, toggle = 0, small = 0, limited = 0, big = 0, second = 0;
    float level = 0, wide = 0, wideOff = 0;
    // One byte more than the longest string, and zeroed, so the text is terminated even when the
    // getter fills all of BlockStringSize.
    char name[BlockStringSize + 1] = {};
    rntmGetInt(number, 0, 0, &mode);
    rntmGetInt(number, 0, 1, &modeOff);
    rntmGetFloat(number, 0, 2, &level);
    rntmGetFloat(number, 0, 3, &wide);
    rntmGetFloat(number, 0, 4, &wideOff);
    rntmGetInt(number, 0, 5, &toggle);
    rntmGetInt(number, 0, 6, &small);
    rntmGetInt(number, 0, 7, &limited);
    rntmGetInt(number, 0, 9, &big);
    rntmGetString(number, 0, 10, name);
    rntmGetInt(number, 0, 11, &second);
    // The default number format keeps six significant digits: 999999 prints in full, while 1e6
    // turns into "1e+06", as loadRestores() expects.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
        .arg(mode).arg(modeOff).arg(double(level)).arg(double(wide)).arg(double(wideOff))
        .arg(toggle).arg(small).arg(limited).arg(big).arg(QString::fromLatin1(name)).arg(second);
}

} // namespace

// Runs the retain file through RuntimeData with three instances in a running engine. Each test
// begins with an empty data folder, default parameters and a RuntimeData that has loaded nothing,
// so a test has to call loadRetainFile() before it can expect a flash or working copy.
class TestRetainFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<EnginePlugins> m_plugins;
    // Made anew for each test, since it carries the pending flag and the countdown of the flash
    // copy; a leftover value would shift the cycle counts.
    std::unique_ptr<RuntimeData> m_data;

    // Instances: 1 value block, 2 trend block (no parameters), 3 value block.
    bool setUp()
    {
        // The first init() settles which folder dataDir() names, the second runs after that folder
        // was removed, so that no retain file of an earlier test is found.
        FileStorage::instance()->init(2);
        QDir(FileStorage::instance()->dataDir()).removeRecursively();
        FileStorage::instance()->init(2);
        m_data = std::make_unique<RuntimeData>();
        m_data->setEngineeringDigest(Digest);
        // The order matters: the capacity comes first, the instances get their numbers 1, 2 and 3
        // from the order of adding, and they are allocated last. The first step that fails ends
        // the chain and returns false.
        return m_plugins->startEngine({QStringLiteral("EngineValues")}) && rntmSetCapacity(3) == 0
            && rntmAddInstance(Values) == 0 && rntmAddInstance(Trend) == 0 && rntmAddInstance(Values) == 0
            && rntmAllocateInstances() == 0;
    }

private slots:
    // The plugins are set up once for the whole class; setUp() only starts the engine again with
    // them.
    void initTestCase()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
    }

    // When this check fails, QtTest skips the test function, so no test runs on a half-built
    // engine.
    void init() { QVERIFY(setUp()); }
    void cleanup() { m_data.reset(); }
    void cleanupTestCase() { m_plugins.reset(); }

    // The records' places: a type without parameters takes none, a byte
    // parameter no bytes (the image's last byte stays 0).
    void records()
    {
        QCOMPARE(RetainRecord::size(1), 93);
        QCOMPARE(RetainRecord::size(2), 0);
        QCOMPARE(RetainRecord::offset(1), 0);
        // The offset counts from the end of the header and sums the records before it: 93 for
        // instance 1 and 0 for the trend block give 93.
        QCOMPARE(RetainRecord::offset(3), 93);
        QCOMPARE(RetainRecord::numberOf(rntmInstance(3)), 3);
        // Only the start address of an instance has a number; an address 4 bytes into instance 3
        // gives 0.
        QCOMPARE(RetainRecord::numberOf(static_cast<char *>(rntmInstance(3)) + 4), 0);
        changeFirst();
        QCOMPARE(valuesOf(1), ChangedRecord);
        QCOMPARE(RetainRecord::build(1).at(92), '\0');
    }

    // A file of another engineering is replaced by one from the current
    // parameters; bytes 4-5 are 0 until the first update.
    void otherDigestReplaced()
    {
        // The changes come before the load, so the replacement shows that it was built from the
        // present values and not from the defaults.
        changeFirst();
        // Magic and size are right, 4 + 12 + 16 + 186 = 218, which leaves the digest of 'x' bytes
        // as the one reason to reject the file.
        QVERIFY(writeTestFile(flash(), QByteArray("QRF1") + QByteArray(12, '\0') + QByteArray(16, 'x')
                                           + QByteArray(186, 'y')));
        // ignoreMessage() also demands the message: the test fails if the text never comes, so the
        // wording has to match loadRetainFile() exactly.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### RuntimeData::loadRetainFile %1 another engineering").arg(flash())));
        QCOMPARE(m_data->loadRetainFile(), 0);
        QCOMPARE(peerReads(flash()), header("0000") + "\n" + ChangedRecord + "\n" + DefaultRecord);
        // A load leaves both copies identical, hence no flash copy is pending afterwards.
        QCOMPARE(readTestFile(temp()), readTestFile(flash()));
        QCOMPARE(m_data->retainFlashPending(), false);
        QCOMPARE(m_data->retainCountdown(), 10000);
    }

    // The file's records go back into the parameters at load.
    void loadRestores()
    {
        QCOMPARE(m_data->loadRetainFile(), 0);
        QCOMPARE(peerReads(flash()), header("0000") + "\n" + DefaultRecord + "\n" + DefaultRecord);
        // The peer overwrites the record at offset 93, which is instance 3, and leaves instance 1
        // at its defaults. The eleven values stand in the field order of the record.
        peer({QStringLiteral("write"), flash(), QStringLiteral("93"), QStringLiteral("0"), QStringLiteral("2"),
              QStringLiteral("99.5"), QStringLiteral("-30000"), QStringLiteral("1e6"), QStringLiteral("1"),
              QStringLiteral("10"), QStringLiteral("-100"), QStringLiteral("-100000"), QStringLiteral("from peer"),
              QStringLiteral("-20000")});
        // Set before the load to show that the load leaves a parameter alone that has no bytes in
        // the file.
        rntmSetInt(1, 0, 8, -3);
        QCOMPARE(m_data->loadRetainFile(), 0);
        QCOMPARE(valuesOf(3), QStringLiteral("0 2 99.5 -30000 1e+06 1 10 -100 -100000 from peer -20000"));
        QCOMPARE(valuesOf(1), DefaultRecord);
        int tiny = 0;
        rntmGetInt(1, 0, 8, &tiny);
        QCOMPARE(tiny, -3);
        QCOMPARE(readTestFile(temp()), readTestFile(flash()));
    }

    // Updates go to the working copy at once; the flash copy follows after
    // 100 cycles of 100 ms, then at most once per 300000 counted ms.
    void updatesAndFlashCopy()
    {
        QCOMPARE(m_data->loadRetainFile(), 0);
        const QByteArray first = readTestFile(flash());
        // The countdown falls by the cycle time, so every cycle number below rests on these 100
        // ms: 10000 / 100 = 100 cycles for the first copy, 300000 / 100 = 3000 for the next.
        QCOMPARE(rntmSystemArea()->cycleTime, 100);
        changeFirst();
        m_data->slotWriteRetainModbus(rntmInstance(1));
        rntmSetInt(3, 0, 6, 4);
        m_data->slotWriteRetainModbus(rntmInstance(3));
        QCOMPARE(peerReads(temp()), header("0001") + "\n" + ChangedRecord + "\n"
                     + QStringLiteral("1 2 50 0 0 0 4 0 9 unit 5"));
        QVERIFY(m_data->retainFlashPending());
        // Runs 99 cycles, one short of the copy: 10000 - 99 * 100 leaves the 100 ms checked below.
        for (int cycle = 1; cycle < 100; ++cycle)
            m_data->retainFlashCycle();
        QCOMPARE(readTestFile(flash()), first);
        QCOMPARE(m_data->retainCountdown(), 100);
        m_data->retainFlashCycle();
        QCOMPARE(readTestFile(flash()), readTestFile(temp()));
        QCOMPARE(m_data->retainFlashPending(), false);
        // The copy itself reloads the countdown with the longer span, which limits how often the
        // flash is written.
        QCOMPARE(m_data->retainCountdown(), 300000);

        // Nothing pending: the countdown stands still.
        for (int cycle = 0; cycle < 10; ++cycle)
            m_data->retainFlashCycle();
        QCOMPARE(m_data->retainCountdown(), 300000);
        const QByteArray second = readTestFile(flash());
        rntmSetInt(3, 0, 6, 5);
        // An update through this slot does not shorten the running countdown: 2999 cycles later
        // the flash copy is still the old one.
        m_data->slotWriteRetainModbus(rntmInstance(3));
        for (int cycle = 1; cycle < 3000; ++cycle)
            m_data->retainFlashCycle();
        QCOMPARE(readTestFile(flash()), second);
        m_data->retainFlashCycle();
        QCOMPARE(readTestFile(flash()), readTestFile(temp()));

        // Raw bytes restart the countdown.
        m_data->on_writeRetain(93 + 18, "\x00\x06", 2);
        // The write hit byte 18 of instance 3's record, behind the 18 bytes of parameters 0 to 5.
        // The bytes 00 06 are read high byte first, so parameter 6 becomes 6.
        QCOMPARE(m_data->retainCountdown(), 10000);
        QVERIFY(peerReads(temp()).endsWith(QStringLiteral("\n1 2 50 0 0 0 6 0 9 unit 5")));
        // A negative offset and a null pointer must be survived; nothing is compared after these
        // two calls.
        m_data->on_writeRetain(-1, "\x00\x06", 2);
        m_data->on_writeRetain(0, nullptr, 2);
    }

    // Without the working copy updates do nothing until the next load.
    void missingWorkingCopy()
    {
        QCOMPARE(m_data->loadRetainFile(), 0);
        QVERIFY(QFile::remove(temp()));
        changeFirst();
        // The parameters have changed in the engine, but with no working copy there is nothing to
        // update, and the slot must not create one.
        m_data->slotWriteRetainModbus(rntmInstance(1));
        m_data->slotWriteRetainModbus(nullptr);
        QVERIFY(!QFileInfo::exists(temp()));
        QCOMPARE(m_data->retainFlashPending(), false);
        QCOMPARE(m_data->loadRetainFile(), 0);
        // The load took the defaults back from the flash copy, so the changes made in between are
        // lost.
        QCOMPARE(valuesOf(1), DefaultRecord);
        changeFirst();
        m_data->slotWriteRetainModbus(rntmInstance(1));
        // That load has also made the working copy again, so the same update now arrives in it.
        QVERIFY(peerReads(temp()).startsWith(header("0001") + "\n" + ChangedRecord));
    }

    // An empty problem means that no damage message is expected, either because the file is
    // accepted or because it can't be opened at all.
    void damagedFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("header only") << "header" << "32 bytes, the engineering's records need 218";
        QTest::newRow("cut record") << "cut" << "217 bytes, the engineering's records need 218";
        QTest::newRow("shorter than a header") << "short" << "no retain header";
        QTest::newRow("other magic") << "magic" << "no retain header";
        // Messages count parameters from 1: the peer puts the nan into parameter 3, which is
        // reported as 4, and the infinity into parameter 2, reported as 3.
        QTest::newRow("nan") << "nan" << "instance 3 parameter 4 is not a number";
        QTest::newRow("infinity") << "inf" << "instance 1 parameter 3 is not a number";
        QTest::newRow("link") << "link" << "is a link";
        QTest::newRow("foreign owner") << "owner" << "belongs to another user";
        QTest::newRow("longer: accepted") << "long" << "";
        QTest::newRow("folder: can't be opened") << "folder" << "";
    }

    // Damage is named and the file replaced from the current parameters;
    // nothing of it reaches the instances.
    void damagedFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        QCOMPARE(m_data->loadRetainFile(), 0);
        const QByteArray valid = readTestFile(flash());
        QByteArray content = valid;
        if (kind == QLatin1String("header"))
            content = valid.left(32);
        else if (kind == QLatin1String("cut"))
            content.chop(1);
        else if (kind == QLatin1String("short"))
            content = valid.left(20);
        else if (kind == QLatin1String("magic"))
            content[3] = '2';
        else if (kind == QLatin1String("long"))
            content += QByteArray(1000, 'z');
        QVERIFY(writeTestFile(flash(), content));
        if (kind == QLatin1String("nan") || kind == QLatin1String("inf")) {
            const bool nan = kind == QLatin1String("nan");
            // The nan goes to instance 3 at offset 93 and the infinity to instance 1 at offset 0.
            // With the nan, the record before it is sound, which shows whether a load applies
            // records before it has checked them all.
            peer({QStringLiteral("write"), flash(), QString::number(nan ? 93 : 0), QStringLiteral("0"),
                  QStringLiteral("2"), nan ? QStringLiteral("1") : QStringLiteral("inf"),
                  nan ? QStringLiteral("nan") : QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("x"),
                  QStringLiteral("1")});
            content = readTestFile(flash());
        } else if (kind == QLatin1String("link")) {
            // The link leads to a valid file, so only its being a link can cause the rejection.
            QVERIFY(QFile::rename(flash(), flash() + QStringLiteral(".elsewhere")));
            QVERIFY(QFile::link(flash() + QStringLiteral(".elsewhere"), flash()));
        } else if (kind == QLatin1String("owner")) {
            if (geteuid() != 0)
                QSKIP("only root can give the file to another user");
            QVERIFY(::chown(QFile::encodeName(flash()).constData(), 65534, 65534) == 0);
        } else if (kind == QLatin1String("folder")) {
            // A folder under the file's name can't be opened as a file, not even by root.
            QVERIFY(QFile::remove(flash()));
            QVERIFY(QDir().mkdir(flash()));
        }
        // Moves both instances away from the defaults in the file. Values that are back at the
        // defaults after the load therefore came from the file.
        changeFirst();
        rntmSetInt(3, 0, 6, 8);
        if (kind == QLatin1String("folder")) {
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### RuntimeData::loadRetainFile: can't open %1").arg(flash())));
            // An unopened file is the one case here that returns -1; the rejected files return 0,
            // as they are replaced.
            QCOMPARE(m_data->loadRetainFile(), -1);
            QCOMPARE(valuesOf(1), ChangedRecord);
            return;
        }
        if (!problem.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("### RuntimeData::loadRetainFile %1 %2").arg(flash(), problem)));
        QCOMPARE(m_data->loadRetainFile(), 0);
        if (problem.isEmpty()) {
            QCOMPARE(valuesOf(1), DefaultRecord);
            return;
        }
        QCOMPARE(valuesOf(1), ChangedRecord);
        // The link itself gives way to a regular file; the file it led to keeps its content, as
        // the last check shows.
        QVERIFY(!QFileInfo(flash()).isSymLink());
        QCOMPARE(peerReads(flash()), header("0000") + "\n" + ChangedRecord + "\n"
                     + QStringLiteral("1 2 50 0 0 0 8 0 9 unit 5"));
        if (kind == QLatin1String("link"))
            QCOMPARE(readTestFile(flash() + QStringLiteral(".elsewhere")), valid);
    }
};

ZEB_TEST_CLASS(TestRetainFile)
#include "tst_retain.moc"
