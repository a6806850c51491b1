// The runtime object: its value slots against the engine over a fixture
// library (expected records from a python3 struct peer), and the firmware
// controller's start, default configuration and shutdown.
#include "blockengine.h"
#include "errormessages.h"
#include "fieldbussimruntime.h"
#include "filestorage.h"
#include "firmwarecontroller.h"
#include "functionblocklibraries.h"
#include "hmicontroller.h"
#include "mempool.h"
#include "modbus2localserver.h"
#include "modbuslocalserver.h"
#include "recorderringbuffer.h"
#include "recordertrendbuffer.h"
#include "runtimecontroller.h"
#include "runtimetestfolders.h"
#include "runtimethread.h"
#include "simruntime.h"
#include "tableitemmodel.h"
#include "security.h"
#include "threadx.h"
#include "timelogger.h"
#include "zebtest.h"

#include <QDir>
#include <QDirIterator>
#include <QLibrary>
#include <QElapsedTimer>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Confirms its start without initialising anything.
class NoInitThread : public RuntimeThread
{
public:
    void run() override
    {
        confirm();
        exec();
        emit finished();
    }
};

// Counts exact matches, so a message reported twice gives 2, where contains() would just say that
// it is there.
int countOf(const QStringList &list, const QString &text)
{
    return int(std::count(list.begin(), list.end(), text));
}

} // namespace

// Two groups of tests share init() and cleanup(). The value slot tests compare the records that
// SimRuntime sends, caught by a hook into m_commands, with the bytes a python3 peer packs, or they
// call startEngine() and read the values back. The firmware controller tests start and stop whole
// devices, some with NoInitThread in place of the real runtime thread. Since the runtime keeps
// process-wide state, cleanup() has to undo what a test changed before the next one begins.
class TestSimRuntime : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandRecords_data();
    void commandRecords();
    void mapRecords_data();
    void mapRecords();
    void writesParameters();
    void refusesOverflow_data();
    void refusesOverflow();
    void readValueTextsCount_data();
    void readValueTextsCount();
    void readValueInfoTypes();
    void readValueInfoEnums();
    void unknownType();

    void defaultConf();
    void presentConfStays_data();
    void presentConfStays();
    void startWithoutProcessId();
    void initWithoutConsole();
    void appPathOnlyForIdentityTwo();
    void failedStartReportedOnce();
    void securityConnectedOnce();
    void shutdownWithoutThread();
    void slotsBeforeInit();
    void fieldbusTables();
    void hostDrivesDevice();

private:
    bool startEngine();
    QString peerRecord(const QStringList &arguments);

    // Root of the device's files for one test; plugins, ZEB.conf and settings go below it. A new
    // one per test keeps a file written by one test from being found by the next.
    std::unique_ptr<RuntimeTestFolders> m_folders;
    // Stays empty unless startEngine() ran. It holds the loaded fixture library and is released
    // before the folder its plugin was copied into.
    std::unique_ptr<FunctionblockLibraries> m_libraries;
    // Records in the order in which the hook saw them. Tests clear it after their preparations, so
    // that a count covers just the calls under test.
    QList<QByteArray> m_commands;
};

void TestSimRuntime::init()
{
    m_folders = std::make_unique<RuntimeTestFolders>();
    QVERIFY(m_folders->isValid());
    ErrorMessages::instance()->clear();
    m_commands.clear();
    // The hook captures this and is held statically by SimRuntime, so cleanup() has to take it out
    // again.
    SimRuntime::setCommandHook([this](const QByteArray &record) { m_commands << record; });
    FirmwareController::setThreadFactory(nullptr);
    FirmwareController::setStartWait(10000);
}

// QtTest runs this after a failed test too, so hooks and factories set inside a test do not reach
// the next one. The folders go last because the plugin loaded through m_libraries lies in them.
void TestSimRuntime::cleanup()
{
    SimRuntime::setCommandHook(nullptr);
    FirmwareController::setThreadFactory(nullptr);
    m_libraries.reset();
    rntmLibraries() = BlockLibraryRegistry();
    rntmReset();
    memPoolInit(nullptr, 0);
    m_folders.reset();
}

// Brings the engine up without a firmware controller: copies the fixture plugin, loads it by name,
// then initialises and allocates. Returns false at the first step that fails. QFile::copy() does
// not overwrite, so it can succeed once per folder tree, that is once per test.
bool TestSimRuntime::startEngine()
{
    const QString plugins = m_folders->root() + QLatin1String("/bin/plugins");
    if (!QDir().mkpath(plugins)
        || !QFile::copy(QStringLiteral(FIXTURE_DIR "/libSimObjectTypes.so"), plugins + "/libSimObjectTypes.so"))
        return false;
    m_libraries = std::make_unique<FunctionblockLibraries>();
    if (m_libraries->load(QStringLiteral("SimObjectTypes")) != 0)
        return false;
    memPoolInit(nullptr, 0);
    // The instance size comes from the loaded libraries, so load() has to be done by now, and the
    // allocation at the end has to come after it.
    rntmSetTestInstanceSize(m_libraries->maxInstanceSize());
    rntmInit();
    rntmSetLibraryAddresses();
    return rntmSetCapacity(0) == 0 && rntmAllocateInstances() == 0;
}

// The first argument is the parameter index, the others are values as "letter:value". The peer's
// output is compared with QByteArray::toHex(), so it has to be lower-case hex without separators.
QString TestSimRuntime::peerRecord(const QStringList &arguments)
{
    return runPeer(QStringLiteral("python3"), QStringList{QStringLiteral(VALUE_PEER)} + arguments);
}

// ---- value slots ----------------------------------------------------------

void TestSimRuntime::commandRecords_data()
{
    // "peer" holds the index and then the value expected in the record. A row with the index alone
    // expects a record that is still sent but carries no value.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("peer");
    QTest::newRow("float at 3") << "float:12.5" << 3 << QStringList{"3", "f:12.5"};
    // The prefix is case-sensitive: "Float" is treated like any unknown prefix and adds no value.
    QTest::newRow("capital F") << "Float:12.5" << 0 << QStringList{"0"};
    QTest::newRow("short -2") << "short:-2" << 0 << QStringList{"0", "h:-2"};
    // An enum goes out as the same 16-bit value as a short.
    QTest::newRow("enum") << "enum:5" << 1 << QStringList{"1", "h:5"};
    QTest::newRow("long") << "long:-70000" << 0 << QStringList{"0", "i:-70000"};
    QTest::newRow("odd text") << "text:abc" << 1 << QStringList{"1", "s:abc"};
    QTest::newRow("even text") << "text:äb" << 1 << QStringList{"1", "s:äb"};
    QTest::newRow("empty text") << "text:" << 1 << QStringList{"1", "s:"};
    QTest::newRow("unknown prefix") << "double:1" << 0 << QStringList{"0"};
    // With a known prefix and a number that cannot be read, the value is not dropped but sent as
    // zero of its type. The rows from here on check this for text, nan and numbers out of range.
    QTest::newRow("no number") << "float:abc" << 0 << QStringList{"0", "f:0"};
    QTest::newRow("nan") << "float:nan" << 0 << QStringList{"0", "f:0"};
    QTest::newRow("float overflow") << "float:1e99" << 0 << QStringList{"0", "f:0"};
    QTest::newRow("long overflow") << "long:99999999999" << 0 << QStringList{"0", "i:0"};
    // 40000 is above 32767, the largest signed 16-bit value. The record has to hold 0, not the
    // wrapped value 40000 - 65536 = -25536.
    QTest::newRow("short overflow") << "short:40000" << 0 << QStringList{"0", "h:0"};
}

void TestSimRuntime::commandRecords()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QStringList, peer);
    // The engine is not started here. The hook sees the record all the same, so the bytes can be
    // checked without any block type.
    SimRuntime runtime;
    runtime.setValueText(text, index);
    QCOMPARE(m_commands.size(), 1);
    QCOMPARE(QString::fromLatin1(m_commands.first().toHex()), peerRecord(peer));
}

void TestSimRuntime::mapRecords_data()
{
    // The same records as from texts, but with the type in "dataType" and the value as a QVariant.
    // The leading "2" in each row is the index that mapRecords() passes.
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QStringList>("peer");
    QTest::newRow("float") << QVariantMap{{"value", 12.5}, {"dataType", "float"}} << QStringList{"2", "f:12.5"};
    // A number given as text is converted according to dataType, not sent as text.
    QTest::newRow("float from text") << QVariantMap{{"value", "0.25"}, {"dataType", "float"}}
                                     << QStringList{"2", "f:0.25"};
    QTest::newRow("long") << QVariantMap{{"value", 100000}, {"dataType", "long"}} << QStringList{"2", "i:100000"};
    QTest::newRow("short") << QVariantMap{{"value", -2}, {"dataType", "short"}} << QStringList{"2", "h:-2"};
    QTest::newRow("enum") << QVariantMap{{"value", 7}, {"dataType", "enum"}} << QStringList{"2", "h:7"};
    QTest::newRow("text") << QVariantMap{{"value", "xyz"}, {"dataType", "text"}} << QStringList{"2", "s:xyz"};
    // 1 << 20 is 1048576, beyond the 16-bit range, and is sent as zero.
    QTest::newRow("short too big") << QVariantMap{{"value", 1 << 20}, {"dataType", "short"}}
                                   << QStringList{"2", "h:0"};
    // Without a dataType, or with one in other letter case as in the next row, the record holds
    // the index and no value.
    QTest::newRow("no dataType") << QVariantMap{{"value", 1}} << QStringList{"2"};
    QTest::newRow("other dataType") << QVariantMap{{"value", 1}, {"dataType", "Float"}} << QStringList{"2"};
}

void TestSimRuntime::mapRecords()
{
    QFETCH(QVariantMap, map);
    QFETCH(QStringList, peer);
    SimRuntime runtime;
    runtime.setValueMap(2, map);
    QCOMPARE(m_commands.size(), 1);
    QCOMPARE(QString::fromLatin1(m_commands.first().toHex()), peerRecord(peer));
}

void TestSimRuntime::writesParameters()
{
    QVERIFY(startEngine());
    SimRuntime runtime;
    // The block type has to be selected first; the values written and read below belong to the
    // selected type.
    QCOMPARE(runtime.selectBlockType(930), 0);
    // The unknown entry in the middle is skipped without using up a parameter: "short:2" still
    // lands in the second parameter, as the read below shows.
    runtime.setValueTexts({"long:7", "bogus:99", "short:2"});
    QStringList out;
    runtime.readValueTexts(out, 2);
    QCOMPARE(out, (QStringList{"long:0:0:0:7:-100000:100000", "short:0:0:0:2:-100:100"}));

    // The same rule for maps: the one without a dataType takes no place, so 3 goes to the short
    // right after the long.
    runtime.setValueMaps({QVariantMap{{"value", -9}, {"dataType", "long"}}, QVariantMap{{"value", 1}},
                          QVariantMap{{"value", 3}, {"dataType", "short"}}});
    runtime.readValueTexts(out, 2);
    QCOMPARE(out, (QStringList{"long:0:0:0:-9:-100000:100000", "short:0:0:0:3:-100:100"}));
}

void TestSimRuntime::refusesOverflow_data()
{
    QTest::addColumn<int>("texts");
    QTest::addColumn<bool>("written");
    // Each "text:" value of 98 bytes takes 100; the record's head takes 10.
    QTest::newRow("fits") << 20 << true;
    // 10 + 21 * 100 = 2110 bytes, above the limit of 2048, while the 20 texts of the row before
    // come to 2010.
    QTest::newRow("one too many") << 21 << false;
    QTest::newRow("far too many") << 1000 << false;
}

void TestSimRuntime::refusesOverflow()
{
    QFETCH(int, texts);
    QFETCH(bool, written);
    QVERIFY(startEngine());
    SimRuntime runtime;
    QCOMPARE(runtime.selectBlockType(930), 0);
    // Puts a known 3 into the first parameter. Both lists below begin with 5 for it, so a partly
    // written list would show.
    runtime.setValueText("long:3", 0);
    // Drops the record of the preparing write, so that the count below covers the two lists alone.
    m_commands.clear();
    QStringList values{"long:5", "short:6"};
    for (int i = 0; i < texts; ++i)
        values << QLatin1String("text:") + QString(98, QLatin1Char('x'));
    runtime.setValueTexts(values);
    QVariantList maps{QVariantMap{{"value", 5}, {"dataType", "long"}}};
    for (int i = 0; i < texts; ++i)
        maps << QVariantMap{{"value", QString(98, QLatin1Char('x'))}, {"dataType", "text"}};
    runtime.setValueMaps(maps);
    // One record for the text list and one for the map list, or none when both are refused. A list
    // is not split over several records.
    QCOMPARE(m_commands.size(), written ? 2 : 0);
    if (written)
        QVERIFY(m_commands.first().size() <= 2048);
    // A refused list writes nothing, not even the values that fitted.
    if (!written) {
        QStringList out;
        runtime.readValueTexts(out, 2);
        QCOMPARE(out.value(0), QString("long:0:0:0:3:-100000:100000"));
    }
}

void TestSimRuntime::readValueTextsCount_data()
{
    // The count asked for is limited to the parameters of the type: 930 has 2 and 932 has 6. Zero
    // and negative counts give an empty list.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << 930 << 0 << 0;
    QTest::newRow("negative") << 930 << -3 << 0;
    QTest::newRow("one") << 930 << 1 << 1;
    QTest::newRow("more than the parameters") << 930 << 50 << 2;
    QTest::newRow("far more") << 932 << 100000 << 6;
}

void TestSimRuntime::readValueTextsCount()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(int, expected);
    QVERIFY(startEngine());
    SimRuntime runtime;
    QCOMPARE(runtime.selectBlockType(type), 0);
    // The old entry has to vanish. If the slot appended to the list, the "zero" row would find one
    // entry instead of none.
    QStringList out{"stale"};
    runtime.readValueTexts(out, count);
    QCOMPARE(out.size(), expected);
}

void TestSimRuntime::readValueInfoTypes()
{
    QVERIFY(startEngine());
    SimRuntime runtime;
    QCOMPARE(runtime.selectBlockType(931), 0);
    // Starts with an entry of its own, so a size of 3 also shows that the list is replaced and not
    // extended.
    QVariantList out{QVariant(1)};
    runtime.readValueInfo(out);
    QCOMPARE(out.size(), 3);
    QStringList types;
    for (const QVariant &v : out)
        types << v.toMap().value("dataType").toString();
    QCOMPARE(types, (QStringList{"float", "text", "float"}));
    // The second float, which is the third parameter; the text parameter lies between the two.
    const QVariantMap second = out.at(2).toMap();
    QCOMPARE(second.value("value").toString(), QString("2.5"));
    QCOMPARE(second.value("textIdent").toInt(), 5);
    // The stored type matters here, not just the number: the limits of a float parameter come as
    // float, not as double.
    QCOMPARE(second.value("minValue").userType(), int(QMetaType::Float));
    QCOMPARE(second.value("minValue").toFloat(), -1000.0f);
    QCOMPARE(second.value("maxValue").toFloat(), 1000.0f);
    QCOMPARE(out.at(1).toMap().value("value").toString(), QString());
    QCOMPARE(out.at(0).toMap().value("value").toString(), QString("1.5"));
    // The key itself is missing for a parameter that is not an enum, rather than present with an
    // empty list.
    QVERIFY(!out.at(0).toMap().contains("enumMap"));

    QStringList texts;
    runtime.readValueTexts(texts, 3);
    // The value is the fifth field and the limits are the last two. An empty text leaves its field
    // empty, hence the two colons in a row, and its limits read 0.
    QCOMPARE(texts, (QStringList{"float:0:0:0:1.5:-1000:1000", "text:0:0:0::0:0", "float:0:0:0:2.5:-1000:1000"}));
}

void TestSimRuntime::readValueInfoEnums()
{
    QVERIFY(startEngine());
    SimRuntime runtime;
    QCOMPARE(runtime.selectBlockType(932), 0);
    // Selecting the type may have sent records as well; just those of readValueInfo() are to be
    // examined.
    m_commands.clear();
    QVariantList out;
    runtime.readValueInfo(out);
    QCOMPARE(out.size(), 6);
    QList<QByteArray> enumQueries;
    // Keeps the enum queries alone: 6403 is 0x1903, sent with the high byte first. The expected
    // list then reads as 16-bit words, ending in parameter 2 with 3 items and parameter 5 with 2
    // items.
    for (const QByteArray &c : m_commands)
        if (c.startsWith(QByteArray::fromHex("1903")))
            enumQueries << c.toHex();
    // 6403, 4 words: instance 0, parameters, the index and its own item count.
    QCOMPARE(enumQueries, (QList<QByteArray>{"19030004000000010002" "0003", "19030004000000010005" "0002"}));
    // Turns the enumMap of one parameter into pairs of value and text number. A missing enumMap
    // gives an empty list, which fails the comparisons below instead of crashing.
    auto items = [&out](int index) {
        QList<QPair<int, int>> list;
        for (const QVariant &v : out.at(index).toMap().value("enumMap").toList())
            list << qMakePair(v.toMap().value("value").toInt(), v.toMap().value("textIdent").toInt());
        return list;
    };
    QCOMPARE(items(2), (QList<QPair<int, int>>{{0, 300}, {1, 301}, {2, 302}}));
    // The items carry their own values, 10 and 20, and not their positions. The current value in
    // the next check is therefore 20 and not 1.
    QCOMPARE(items(5), (QList<QPair<int, int>>{{10, 310}, {20, 311}}));
    QCOMPARE(out.at(5).toMap().value("value").toString(), QString("20"));
    // The limits of an enum come as int, unlike those of a float parameter.
    QCOMPARE(out.at(2).toMap().value("minValue").userType(), int(QMetaType::Int));
    QVERIFY(!out.at(3).toMap().contains("enumMap"));
}

void TestSimRuntime::unknownType()
{
    QVERIFY(startEngine());
    SimRuntime runtime;
    // An unknown type is told apart by the return value, -1 against 0, while its image size is
    // simply 0. The size of 931 is found although that type was not selected.
    QCOMPARE(runtime.selectBlockType(12345), -1);
    QCOMPARE(runtime.parameterImageSize(12345), 0);
    QCOMPARE(runtime.parameterImageSize(931), 72);
}

// ---- firmware controller --------------------------------------------------

void TestSimRuntime::defaultConf()
{
    const QString path = m_folders->root() + QLatin1String("/bin/ZEB.conf");
    QVERIFY(!QFile::exists(path));
    writeDefaultConf();
    QProcess diff;
    // The output is compared before the exit code so that a failure prints the differing lines.
    // The exit code is still needed: with a missing file diff complains on stderr, and its
    // standard output stays empty.
    diff.start(QStringLiteral("diff"), {QStringLiteral(DEFAULT_CONF), path});
    QVERIFY(diff.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(diff.readAllStandardOutput()), QString());
    QCOMPARE(diff.exitCode(), 0);
}

void TestSimRuntime::presentConfStays_data()
{
    // The presence of the file decides, not its content: even an empty or unreadable ZEB.conf has
    // to stay byte for byte.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("own") << QByteArray("[FbLibraries]\n01=Mine\n");
    // The length is given because the second byte is zero; without it the array would end after
    // the first byte.
    QTest::newRow("garbage") << QByteArray("\xff\x00[[[", 5);
}

void TestSimRuntime::presentConfStays()
{
    QFETCH(QByteArray, content);
    const QString path = m_folders->root() + QLatin1String("/bin/ZEB.conf");
    QVERIFY(writeTestFile(path, content));
    writeDefaultConf();
    QCOMPARE(readTestFile(path), content);
}

void TestSimRuntime::startWithoutProcessId()
{
    SimRuntime runtime;
    // A negative number starts the device without a process id. Its absolute value is the
    // identity, so -1 gives ident 1 and pid 0.
    QCOMPARE(runtime.init(-1, nullptr, true), 1);
    FirmwareController *firmware = runtime.firmwareController();
    QVERIFY(firmware);
    QVERIFY(runtime.console());
    // Guarded pointers here and for the QThread below, since shutdown() may delete either object
    // and the checks after it must not touch a dangling one.
    QPointer<RuntimeThread> thread = firmware->runtimeThread();
    QVERIFY(thread);
    QCOMPARE(thread->property("pid").toLongLong(), 0);
    QCOMPARE(thread->property("ident").toInt(), 1);
    QVERIFY(firmware->runtimeController());
    // The controller object exists, yet stays uninitialised without a process id, which is why the
    // run time remains 0 and no start error may be listed.
    QVERIFY(!firmware->runtimeController()->isInitialised());
    QVERIFY(firmware->hmiController());
    QCOMPARE(firmware->hmiController()->ident(), 1);
    QVERIFY(firmware->hmiController()->hideDisplay());
    QCOMPARE(runtime.runTime(), 0);
    QVERIFY(!runtime.errorMessages().contains("Runtime Initialisierung fehlgeschlagen"));
    // A second init does nothing.
    QCOMPARE(runtime.init(-1, nullptr, true), 1);
    QCOMPARE(runtime.firmwareController(), firmware);

    QPointer<QThread> qthread = thread->thread();
    QElapsedTimer clock;
    clock.start();
    runtime.shutdown();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!qthread || qthread->isFinished());
}

void TestSimRuntime::initWithoutConsole()
{
    SimRuntime runtime;
    // A null process id has the same effect as the negative number above: pid 0, and no blocks or
    // texts to be had.
    QCOMPARE(runtime.initWithoutConsole(1, nullptr, true), 1);
    QVERIFY(!runtime.console());
    QCOMPARE(runtime.firmwareController()->runtimeThread()->property("pid").toLongLong(), 0);
    // No block runtime library is loaded without a process id.
    QCOMPARE(runtime.selectBlockType(930), -1);
    QCOMPARE(runtime.textLibraryCount(), 0);
    // A text that cannot be found comes back as a visible placeholder and not as an empty string.
    QCOMPARE(runtime.text(0, 1, 0), QStringLiteral("???"));
    QVERIFY(runtime.cachedLibraryList(0, 1).isEmpty());
    runtime.shutdown();
}

void TestSimRuntime::appPathOnlyForIdentityTwo()
{
    // Sends the user's settings into the test folder, so the test neither sees nor changes real
    // ones. The path holds for the whole process and applies to QSettings objects made after this
    // call.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folders->root() + "/settings");
    // Opens the settings anew at each call, so it reads what the controller has stored by then.
    auto stored = [] {
        QSettings s(QSettings::IniFormat, QSettings::UserScope,
                    QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(),
                                                QCoreApplication::applicationName()),
                    QStringLiteral("RorIvi"));
        return s.allKeys();
    };
    {
        FirmwareController firmware;
        firmware.init(-1, nullptr, true);
        QVERIFY(stored().isEmpty());
        // The display keeps a settings file of its own; no RorIvi file is made.
        QDirIterator files(m_folders->root() + "/settings", QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY2(!files.next().contains(QLatin1String("RorIvi")), qPrintable(files.filePath()));
    }
    {
        FirmwareController firmware;
        // Identity 2, again without a process id. This start stores the path of the application,
        // and it has to be the single key.
        firmware.init(-2, nullptr, true);
        QCOMPARE(stored(), QStringList{"RorIvi/AppPath"});
        QSettings s(QSettings::IniFormat, QSettings::UserScope,
                    QStringLiteral("%1/%2").arg(QCoreApplication::organizationName(),
                                                QCoreApplication::applicationName()),
                    QStringLiteral("RorIvi"));
        QCOMPARE(s.value("RorIvi/AppPath").toString(), QCoreApplication::applicationFilePath());
        QCOMPARE(firmware.hmiController()->ident(), 2);
    }
}

void TestSimRuntime::failedStartReportedOnce()
{
    // This thread confirms its start but makes no runtime controller, which is the failure init()
    // has to notice.
    FirmwareController::setThreadFactory([] { return new NoInitThread; });
    FirmwareController firmware;
    firmware.init(-1, nullptr, false);
    const QStringList messages = ErrorMessages::instance()->list();
    // ErrorMessages is shared by the process and was cleared in init(), so the count belongs to
    // this start alone.
    QCOMPARE(countOf(messages, "Runtime Initialisierung fehlgeschlagen"), 1);
    QVERIFY(!firmware.runtimeController());
    // The display controller is made even though the runtime failed, and it follows the third
    // argument of init(): false here, so the display is not hidden.
    QVERIFY(firmware.hmiController());
    QVERIFY(!firmware.hmiController()->hideDisplay());
    // Both calls have to cope with the missing runtime controller.
    firmware.resetEngineering();
    firmware.shutdown();
}

namespace {
// QObject::receivers is protected; reached through a member pointer taken
// in a derived class.
struct ReceiverCount : QObject
{
    // The member pointer has the type of QObject's own function, so it can be applied to any
    // QObject without a cast. The signal has to be given through SIGNAL(), as receivers() expects
    // the macro's form.
    static int of(const QObject *object, const char *signal)
    {
        return (object->*(&ReceiverCount::receivers))(signal);
    }
};
} // namespace

// Two devices in one process: the security timer's two connections exist
// once, not once per device.
void TestSimRuntime::securityConnectedOnce()
{
    FirmwareController::setThreadFactory([] { return new NoInitThread; });
    FirmwareController first;
    first.init(-1, nullptr, true);
    FirmwareController second;
    second.init(-2, nullptr, true);
    Security *security = Security::instance();
    // Counted after both devices have started; connections made per device would give 2.
    QCOMPARE(ReceiverCount::of(security->passwordTimer(), SIGNAL(timeout())), 1);
    QCOMPARE(ReceiverCount::of(security, SIGNAL(startTimer(bool))), 1);
    // The start request is queued to the host's thread.
    security->startTimer(true);
    // Checked before any event is processed: a direct connection would have started the timer
    // already. The QTRY checks run the event loop, which delivers the queued call.
    QVERIFY(!security->passwordTimer()->isActive());
    QTRY_VERIFY(security->passwordTimer()->isActive());
    security->startTimer(false);
    QTRY_VERIFY(!security->passwordTimer()->isActive());
    second.shutdown();
    first.shutdown();
}

void TestSimRuntime::shutdownWithoutThread()
{
    FirmwareController firmware;
    // Shutting down a controller that was not initialised has to be harmless and must not create
    // anything.
    firmware.shutdown();
    QVERIFY(!firmware.runtimeThread());
    QVERIFY(!firmware.hmiController());
    QVERIFY(!firmware.runtimeController());
    QVERIFY(!firmware.fieldbusSimulation());
}

void TestSimRuntime::slotsBeforeInit()
{
    // Without init() there is no firmware controller behind the interface, so the slots have to
    // return empty values, and set values are not kept: a run limit of 100 reads back as 0.
    SimRuntime runtime;
    runtime.shutdown();
    runtime.resetEngineering();
    QVERIFY(!runtime.runtimeController());
    QVERIFY(!runtime.hmiWindow());
    QVERIFY(!runtime.fieldbusSimulation());
    QVERIFY(!runtime.boardTable());
    QVERIFY(!runtime.fieldbusTable());
    QCOMPARE(runtime.textLibraryCount(), 0);
    QVERIFY(runtime.textDatabase(0).isEmpty());
    QVERIFY(runtime.libraryText(0, 0).isEmpty());
    runtime.setLanguage("en");
    QCOMPARE(runtime.cycleTime(), 0);
    runtime.setRunLimit(100);
    QCOMPARE(runtime.runLimit(), 0);
    runtime.setRunning(true);
    QVERIFY(!runtime.isRunning());
    QCOMPARE(runtime.runTime(), 0);
    // An address that must not be used, chosen because it is not null: the call has to overwrite
    // it with null, which the check below could not show with a null start value.
    double *samples = reinterpret_cast<double *>(1);
    QCOMPARE(runtime.valueRecorderChannel(0, &samples), 0);
    QVERIFY(!samples);
    QVERIFY(!runtime.valueRecorderRing());
    QVERIFY(!runtime.console());
}

// The fieldbus simulation is made and started before the runtime thread, and
// the interface hands out its object and its two tables.
void TestSimRuntime::fieldbusTables()
{
    {
        FirmwareController firmware;
        bool tablesBeforeThread = false;
        // The factory runs inside init(), at the moment the runtime thread is made, so it can see
        // whether the fieldbus simulation and its tables exist by then. It refers to local
        // variables and is therefore removed before this block ends.
        FirmwareController::setThreadFactory([&firmware, &tablesBeforeThread] {
            FieldbusSimRuntime *fieldbus = firmware.fieldbusSimulation();
            tablesBeforeThread = fieldbus && fieldbus->boardTable() && fieldbus->fieldbusTable();
            return new NoInitThread;
        });
        firmware.init(-1, nullptr, true);
        QVERIFY(tablesBeforeThread);
        firmware.shutdown();
        FirmwareController::setThreadFactory(nullptr);
    }
    SimRuntime runtime;
    QVERIFY(!runtime.boardTable());
    QVERIFY(!runtime.fieldbusTable());
    runtime.initWithoutConsole(1, nullptr, true);
    FirmwareController *firmware = runtime.firmwareController();
    QVERIFY(firmware);
    FieldbusSimRuntime *fieldbus = runtime.fieldbusSimulation();
    QVERIFY(fieldbus);
    QCOMPARE(fieldbus, firmware->fieldbusSimulation());
    // Without a parent and in the caller's thread: the tables can then be used directly from the
    // host's thread.
    QVERIFY(!fieldbus->parent());
    QCOMPARE(fieldbus->thread(), QThread::currentThread());
    TableItemModel *board = runtime.boardTable();
    TableItemModel *table = runtime.fieldbusTable();
    QVERIFY(board && table);
    QCOMPARE(board, fieldbus->boardTable());
    QCOMPARE(table, fieldbus->fieldbusTable());
    QCOMPARE(board->property("isBoard"), QVariant(true));
    QCOMPARE(table->property("isFieldbus"), QVariant(true));

    QSignalSpy changed(fieldbus, &FieldbusSimRuntime::configChanged);
    FieldbusSimRuntime::Request request;
    request.kind = FieldbusSimRuntime::Request::Write;
    request.writeAddress = FieldbusSimRuntime::ConfigurationRegister;
    // Writing the value already held is accepted but does not count as a change. The write of 0001
    // that follows gives exactly one signal.
    request.writeData = QByteArray::fromHex("0000");
    QCOMPARE(fieldbus->handleRequest(63, request).status, 0);
    QCOMPARE(changed.size(), 0);
    request.writeData = QByteArray::fromHex("0001");
    QCOMPARE(fieldbus->handleRequest(63, request).status, 0);
    QCOMPARE(changed.size(), 1);
    runtime.shutdown();
}

// As the simulation host does it: the library loaded by name, the object
// from its one export, the device started with a block library and run
// through the interface alone.
void TestSimRuntime::hostDrivesDevice()
{
    const QString bin = m_folders->root() + QLatin1String("/bin");
    QVERIFY(QDir().mkpath(bin + "/plugins"));
    QVERIFY(QFile::copy(QStringLiteral(ENGINE_FIXTURE_DIR "/libEngineTypes.so"), bin + "/plugins/libEngineTypes.so"));
    // Written before the start, because a ZEB.conf that is present is left alone; the default one
    // would not name the fixture library.
    QVERIFY(writeTestFile(bin + "/ZEB.conf", "[Info]\n[FbLibraries]\n01=EngineTypes\n[Simulation]\nPortOffset=31000\n"));

    // Destroying a QLibrary does not unload the library, so the code behind the runtime object
    // stays in place when the test returns.
    QLibrary library(QStringLiteral(SIMRUNTIME_LIBRARY));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Create = ISimRuntime *(*)();
    // resolve() knows nothing of the signature. Create has to match the exported function by hand,
    // or the call goes wrong without a compile error.
    const auto create = reinterpret_cast<Create>(library.resolve("createSimRuntimeObject"));
    QVERIFY(create);
    ISimRuntime *runtime = create();
    QVERIFY(runtime);
    QCOMPARE(runtime->init(1, nullptr, true), 1);
    // The security timer lives in the host's thread, not the runtime's.
    QCOMPARE(Security::instance()->thread(), QThread::currentThread());
    QVERIFY(runtime->runtimeController());
    QVERIFY(runtime->console());
    QVERIFY(!runtime->errorMessages().contains("Runtime Initialisierung fehlgeschlagen"));
    QCOMPARE(runtime->cycleTime(), 100);
    // With a cycle time of 100 this waits for at least two cycles, which shows that the runtime
    // thread really runs.
    QTRY_VERIFY_WITH_TIMEOUT(runtime->runTime() >= 200, 10000);
    // The firmware controller gave the time logger the device's folder.
    QCOMPARE(TimeLogger::instance()->filePath(), FileStorage::instance()->dataDir() + "/1a.qtl");

    // The value recorder through the interface: the trend's vectors come as
    // copies, the ring as the live one.
    runtime->setValueRecorderFormat("ff");
    // Longer than the record and filled with a pattern: "ff" stands for two floats, 8 bytes, and
    // the other 8 have to keep 0x55.
    QByteArray record(16, '\x55');
    QCOMPARE(runtime->copyValueRecorderRecord(record.data()), 8);
    QCOMPARE(record, QByteArray(8, '\0') + QByteArray(8, '\x55'));
    double *samples = nullptr;
    QVERIFY(runtime->valueRecorderChannel(2, &samples) >= 0);
    QVERIFY(samples);
    // Keeps the address for the calls below: an index out of range returns 0 and leaves the
    // caller's pointer alone, unlike the call before init(), which sets it to null.
    double *const copy = samples;
    QCOMPARE(runtime->valueRecorderChannel(3, &samples), 0);
    QCOMPARE(samples, copy);
    QCOMPARE(runtime->valueRecorderChannel(-1, &samples), 0);
    QCOMPARE(samples, copy);
    // Fetched from the trend buffer itself; a different address shows that the interface gave out
    // a copy.
    double *live = nullptr;
    runtime->runtimeController()->recorderTrend()->channel(2, &live);
    QVERIFY(live != copy);
    QVERIFY(runtime->valueRecorderRing());
    QCOMPARE(runtime->valueRecorderRing(), runtime->runtimeController()->recorderRing());
    runtime->setValueRecorderFileName(QString());
    runtime->clearValueRecorder();

    runtime->setRunning(false);
    QVERIFY(!runtime->isRunning());
    // A cycle that had begun before the flag changed may still count.
    QTest::qWait(150);
    const qint64 stopped = runtime->runTime();
    // Longer than three cycles of 100, so a device that still ran would have moved the run time.
    QTest::qWait(350);
    QCOMPARE(runtime->runTime(), stopped);

    // The limit counts from the present run time and is checked in whole cycles: 200 is still
    // below 250, so a third cycle runs and the device stops at 300. The limit is then back at 0.
    runtime->setRunLimit(250);
    runtime->setRunning(true);
    QTRY_VERIFY_WITH_TIMEOUT(!runtime->isRunning(), 10000);
    QCOMPARE(runtime->runTime(), stopped + 300);
    QCOMPARE(runtime->runLimit(), 0);

    // The device's local sockets: the tool's, the display's and the field
    // server's. Its normal end removes their files.
    const QStringList sockets{
        runtime->runtimeController()->toolLocalServer()->fullServerName(),
        Modbus2LocalServer::serverPath(QStringLiteral("HmiServer%1").arg(QCoreApplication::applicationPid())),
        runtime->fieldbusSimulation()->server()->fullServerName()};
    // A socket file exists but is not a regular file, so isFile() has to be false. The paths were
    // collected beforehand because the servers are gone after shutdown().
    for (const QString &path : sockets)
        QVERIFY2(QFileInfo(path).exists() && !QFileInfo(path).isFile(), qPrintable(path));

    // The interface has no access to the thread, hence the cast to the class that the export
    // creates. The QThread is taken before shutdown() and guarded in case it is deleted there.
    QPointer<QThread> thread = static_cast<SimRuntime *>(runtime)->firmwareController()->runtimeThread()->thread();
    QElapsedTimer clock;
    clock.start();
    runtime->shutdown();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(!thread || thread->isFinished());
    for (const QString &path : sockets)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    // The fieldbus object outlives the shutdown, just its server is gone.
    QVERIFY(!runtime->fieldbusSimulation()->server());
    // The tables stay for the simulation screen.
    QVERIFY(runtime->boardTable());
}

ZEB_TEST_CLASS(TestSimRuntime)
#include "tst_simruntime.moc"
