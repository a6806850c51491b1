// The engine's store and cycle over the fixture types (ADD 900, RECORD 901)
// and BlocksLinear (LINEAR 7, CHAR 21), checked by offset in instance memory.

#include "blockarena.h"
#include "blockengine.h"
#include "blockslinear.h"
#include "enginefixture.h"
#include "functionblocklibraries.h"
#include "gprintfwidget.h"
#include "prog3dataoperations.h"
#include "mempool.h"
#include "zebtest.h"

#include <cstring>

namespace {

// Copies the bytes out instead of casting the pointer, so neither alignment nor aliasing rules
// matter at odd offsets. Nothing checks the range: the caller must keep offset plus the size of T
// inside the instance.
template <typename T>
T at(const void *instance, int offset)
{
    T value;
    std::memcpy(&value, static_cast<const char *>(instance) + offset, sizeof value);
    return value;
}

template <typename T>
void put(void *instance, int offset, T value)
{
    std::memcpy(static_cast<char *>(instance) + offset, &value, sizeof value);
}

// Returns a copy, so a header taken before a cycle does not show what the cycle changed; call it
// again afterwards.
BlockInstanceHeader headerOf(const void *instance)
{
    return at<BlockInstanceHeader>(instance, 0);
}

// What an input cell reads, as a block reads it.
float readInput(const void *instance, int offset)
{
    // The cell holds a handle, which is an offset from the arena's base, and not the value itself.
    // Handle 0 therefore reads the zero cell at the base.
    return at<float>(rntmArena().base() + at<BlockHandle>(instance, offset), 0);
}

enum : int { Add = 900, Record = 901, Linear = 7, Char = 21 };

// An engineering of these types, laid out.
bool build(std::initializer_list<int> types, int capacity = -1)
{
    // Starting with rntmInit drops the previous engineering, so a test may build several times.
    // Program instances are numbered from 1 in the order of the list; number 0 is the test
    // instance.
    rntmInit();
    if (rntmSetCapacity(capacity < 0 ? int(types.size()) : capacity) != 0)
        return false;
    for (int type : types)
        if (rntmAddInstance(type) != 0)
            return false;
    return rntmAllocateInstances() == 0;
}

QString recorded(EnginePlugins &plugins)
{
    using Calls = const char *(*)();
    auto calls = reinterpret_cast<Calls>(plugins.resolve("EngineTypes", "recordedCalls"));
    // A missing symbol gives a question mark, so the comparison in the test fails visibly instead
    // of calling through a null pointer.
    return calls ? QString::fromLatin1(calls()) : QStringLiteral("?");
}

void clearRecorded(EnginePlugins &plugins)
{
    using Clear = void (*)();
    reinterpret_cast<Clear>(plugins.resolve("EngineTypes", "clearRecordedCalls"))();
}

} // namespace

class TestBlockEngine : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EnginePlugins> m_plugins;

private slots:
    // QTest calls init and cleanup around each test function and each data row, so all of them
    // start on a freshly set up engine. The call record is kept in the plug-in and has to be
    // cleared separately.
    void init()
    {
        m_plugins = std::make_unique<EnginePlugins>();
        QVERIFY(m_plugins->isValid());
        QVERIFY(m_plugins->startEngine({"EngineTypes", "BlocksLinear"}));
        clearRecorded(*m_plugins);
    }
    void cleanup() { m_plugins.reset(); }

    void systemArea()
    {
        GprintfWidget console;
        rntmInit();
        // QTRY_COMPARE keeps the event loop running while it waits, so the console text may arrive
        // late.
        QTRY_COMPARE(console.bufferText(), QStringLiteral("rntmInit\n"));
        const BlockSystemArea *area = rntmSystemArea();
        QCOMPARE(area->zeroCell, 0u);
        QCOMPARE(area->cycleTime, 100);
        QCOMPARE(area->recorderLowerLimit, 1.0f);
        QCOMPARE(area->nvAvailable, 0);
        QCOMPARE(area->printSlot, 0u);
        const BlockServices &s = services(area);
        QVERIFY(s.instanceOfAddress == &instanceOfAddress);
        QVERIFY(s.print);
        QVERIFY(s.programOps && s.programOps == prog3Operations());
        // The zero cell lies at the very start of the arena. An input cell that is all zero bytes
        // is thus already connected, and reads 0.0.
        QCOMPARE(static_cast<void *>(rntmZeroCell()), static_cast<void *>(rntmArena().base()));
        QCOMPARE(*rntmZeroCell(), 0.0f);
    }

    void capacity_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("capacity 0 refuses every instance") << 0 << QList<int>{Add, Record} << QList<int>{-1, -1};
        QTest::newRow("count = capacity fails") << 2 << QList<int>{Add, Record, Add} << QList<int>{0, 0, -1};
        // A refused type takes no slot: the third add still succeeds and the count ends at 2.
        QTest::newRow("unknown type") << 3 << QList<int>{Add, 4711, Add} << QList<int>{0, -1, 0};
        QTest::newRow("negative capacity") << -5 << QList<int>{Add} << QList<int>{-1};
        QTest::newRow("capacity beyond the pool") << 0x7fffffff << QList<int>{Add} << QList<int>{-1};
        QTest::newRow("table just past the pool") << 0x80000 << QList<int>{Add} << QList<int>{-1};
    }
    void capacity()
    {
        QFETCH(int, capacity);
        QFETCH(QList<int>, types);
        QFETCH(QList<int>, results);
        rntmInit();
        const int free = memPoolFree();
        // The table needs 4 bytes per instance plus one more entry, so capacity 2 takes 12 bytes.
        // The 1LL makes the sum 64 bits wide: 0x7fffffff gives 8589934592 bytes, where an int
        // would overflow.
        const bool fits = capacity >= 0 && (capacity + 1LL) * 4 <= free;
        QCOMPARE(rntmSetCapacity(capacity), fits ? 0 : -1);
        // A refused capacity must leave the pool untouched.
        QCOMPARE(memPoolFree(), fits ? free - (capacity + 1) * 4 : free);
        int count = 0;
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(rntmAddInstance(types.at(i)), results.at(i));
            count += results.at(i) == 0;
        }
        QCOMPARE(rntmInstanceCount(), count);
    }

    void layoutByOffset()
    {
        QVERIFY(build({Record, Add, Char}));
        char *test = static_cast<char *>(rntmInstance(0));
        char *record = static_cast<char *>(rntmInstance(1));
        char *add = static_cast<char *>(rntmInstance(2));
        char *curve = static_cast<char *>(rntmInstance(3));
        QVERIFY(test && rntmArena().contains(test));
        QCOMPARE(record, test + 124); // the test area: the largest type, CHAR
        // Instances lie back to back in the order they were added. Counted from the test area,
        // RECORD starts at 124, ADD at 124 + 36 = 160 and CHAR at 160 + 28 = 188.
        QCOMPARE(add, record + 36);
        QCOMPARE(curve, add + 28);
        QVERIFY(!rntmInstance(4));
        QVERIFY(!rntmInstance(-1));

        const BlockInstanceHeader h1 = headerOf(record), h2 = headerOf(add), h3 = headerOf(curve);
        // The reference pairs the library with the type's place in it. Libraries count in load
        // order, so EngineTypes is 0 and BlocksLinear is 1.
        QCOMPARE(h1.typeReference, blockTypeReference(0, 1));
        QCOMPARE(h1.typeId, 901u);
        QCOMPARE(h1.number, 1);
        // An image offset is the sum of the image sizes of the instances before it. RECORD has 6
        // bytes and ADD none, which gives 0, 6 and 6.
        QCOMPARE(h1.imageOffset, 0u);
        QCOMPARE(h2.typeReference, blockTypeReference(0, 0));
        QCOMPARE(h2.number, 2);
        QCOMPARE(h2.imageOffset, 6u);
        QCOMPARE(h3.typeReference, blockTypeReference(1, 2));
        QCOMPARE(h3.number, 3);
        QCOMPARE(h3.imageOffset, 6u);
        QCOMPARE(h1.changed + h2.changed + h3.changed, 0);

        // Input cells on the zero cell; defaults, also behind a gap.
        QCOMPARE(at<BlockHandle>(record, 24), 0u);
        QCOMPARE(at<BlockHandle>(add, 16), 0u);
        QCOMPARE(at<BlockHandle>(add, 20), 0u);
        QCOMPARE(at<BlockHandle>(curve, offsetof(CharInstance, x1)), 0u);
        QCOMPARE(readInput(add, 20), 0.0f);
        // The 16-bit parameter ends at 18 but the float starts at 20, so defaults go to the
        // aligned offsets in memory. The image size of RECORD, checked further down, is 6 and
        // leaves the gap out.
        QCOMPARE(at<std::int16_t>(record, 16), std::int16_t(5));
        QCOMPARE(at<float>(record, 20), 2.5f);
        // Points are pairs of two floats, 8 bytes each. The eleventh pair starts at 80 and its
        // second value lies at 84.
        QCOMPARE(at<float>(curve, offsetof(CharInstance, points) + 10 * 8 + 4), 10.0f); // Y11
        // A type without parameters stays zero past its header.
        QCOMPARE(QByteArray(add + 16, 12), QByteArray(12, '\0'));

        // The declared image sizes stay for the image offsets.
        void *image = nullptr;
        int size = -1;
        QCOMPARE(rntmParameterImage(3, &image, &size), 0);
        QCOMPARE(image, static_cast<void *>(curve + 16));
        QCOMPARE(size, 90);
        QCOMPARE(rntmParameterImage(4, &image, &size), -1);
        QCOMPARE(rntmParameterImage(0, &image, &size), -1); // no type selected
        QCOMPARE(rntmTypeImageSize(Char), 90);
        QCOMPARE(rntmTypeImageSize(Record), 6);
        QCOMPARE(rntmTypeImageSize(4711), 0);

        // With a type id the lookup also compares the type, so a caller gets null rather than the
        // memory of a different type.
        QCOMPARE(rntmInstance(1, Record), static_cast<void *>(record));
        QVERIFY(!rntmInstance(1, Add));

        std::int16_t info[7];
        QCOMPARE(rntmInstanceInfo(3, info), 0);
        const BlockTypeEntry *curveType = blockFindType(rntmLibraries(), Char);
        // The words start with number, type id, library index and parameter count; CHAR is
        // instance 3, type 21, from library 1.
        QCOMPARE(QList<std::int16_t>(info, info + 7),
                 (QList<std::int16_t>{3, 21, 1, std::int16_t(curveType->parameterCount), 0, 1, 1}));
        QCOMPARE(rntmInstanceInfo(1, info), 0);
        QCOMPARE(QList<std::int16_t>(info, info + 7), (QList<std::int16_t>{1, 901, 0, 2, 1, 1, 1}));
        for (int number : {4, -1, 0}) {
            // The nines make it visible that a refused call clears all seven words and does not
            // leave the caller's old values standing.
            std::fill(info, info + 7, std::int16_t(9));
            QCOMPARE(rntmInstanceInfo(number, info), -1);
            QCOMPARE(QList<std::int16_t>(info, info + 7), QVector<std::int16_t>(7, 0).toList());
        }
    }

    void connect_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("output");
        QTest::addColumn<bool>("accepted");
        // 0-based: 0 RECORD, 1 ADD, 2 ADD.
        QTest::newRow("ADD b <- RECORD y") << 1 << 1 << 0 << 0 << true;
        QTest::newRow("RECORD in <- ADD y, backwards") << 0 << 0 << 2 << 0 << true;
        QTest::newRow("input 2 of a two-input type") << 1 << 2 << 0 << 0 << false;
        QTest::newRow("destination = count") << 3 << 0 << 0 << 0 << false;
        QTest::newRow("source = count") << 1 << 0 << 3 << 0 << false;
        QTest::newRow("output 1 of a one-output type") << 1 << 0 << 2 << 1 << false;
        QTest::newRow("negative input") << 1 << -1 << 0 << 0 << false;
        QTest::newRow("negative destination") << -1 << 0 << 0 << 0 << false;
        QTest::newRow("huge source") << 1 << 0 << 0x7fffffff << 0 << false;
    }
    void connect()
    {
        QFETCH(int, destination);
        QFETCH(int, input);
        QFETCH(int, source);
        QFETCH(int, output);
        QFETCH(bool, accepted);
        QVERIFY(build({Record, Add, Add}));
        // Both tables are indexed by the 0-based instance. RECORD keeps its input cell at 24,
        // behind its parameters, while ADD has none and starts its cells at 16; a further input
        // lies 4 bytes on.
        const int cellOffsets[] = {24, 16, 16};
        const int outputOffsets[] = {28, 24, 24};
        // Covers all three program instances, 92 bytes, so a refused connection that wrote into
        // any of them is noticed.
        const QByteArray before(static_cast<char *>(rntmInstance(1)), 36 + 28 + 28);
        QCOMPARE(rntmConnect(destination, input, source, output), accepted ? 0 : -1);
        const QByteArray after(static_cast<char *>(rntmInstance(1)), before.size());
        if (!accepted) {
            QCOMPARE(after, before);
            return;
        }
        // rntmConnect counts program instances from 0, but rntmInstance keeps 0 for the test
        // instance, hence the 1 added here and below.
        char *to = static_cast<char *>(rntmInstance(destination + 1));
        char *from = static_cast<char *>(rntmInstance(source + 1));
        QCOMPARE(at<BlockHandle>(to, cellOffsets[destination] + 4 * input),
                 rntmArena().handle(from + outputOffsets[source]));
        // The value is written after the connection was made. Reading it through the input proves
        // that the cell refers to the output and holds no copy.
        put<float>(from, outputOffsets[source], 42.5f);
        QCOMPARE(readInput(to, cellOffsets[destination] + 4 * input), 42.5f);
    }

    void instanceOfAddressFinds()
    {
        QVERIFY(!instanceOfAddress(rntmArena().base() + 8192)); // nothing laid out
        QVERIFY(build({Record, Add}));
        char *test = static_cast<char *>(rntmInstance(0));
        char *first = static_cast<char *>(rntmInstance(1));
        char *second = static_cast<char *>(rntmInstance(2));
        QCOMPARE(instanceOfAddress(first), static_cast<void *>(first));
        QCOMPARE(instanceOfAddress(first + 20), static_cast<void *>(first));
        // Any address inside an instance leads to its start. RECORD covers offsets 0 to 35 and ADD
        // 0 to 27, so 28 behind the last instance already finds nothing.
        QCOMPARE(instanceOfAddress(first + 35), static_cast<void *>(first));
        QCOMPARE(instanceOfAddress(test + 50), static_cast<void *>(test));
        QCOMPARE(instanceOfAddress(second + 27), static_cast<void *>(second));
        QVERIFY(!instanceOfAddress(second + 28));
        QVERIFY(!instanceOfAddress(rntmZeroCell()));
        int onTheStack = 0;
        QVERIFY(!instanceOfAddress(&onTheStack));
        // Unlike instanceOfAddress, this wants the exact start of an instance: an address 4 bytes
        // further in is refused.
        QVERIFY(rntmRequestFunction(first));
        QVERIFY(!rntmRequestFunction(first + 4));
        QVERIFY(!rntmRequestFunction(test)); // no type selected
    }

    void testInstance()
    {
        QVERIFY(build({Add}));
        char *test = static_cast<char *>(rntmInstance(0));
        QCOMPARE(rntmSelectBlockType(4711), -1);
        // Offset 120 is the last float of the 124-byte test area and far beyond the 36 bytes of
        // RECORD. It tells clearing the whole area apart from clearing just the selected type's
        // size.
        put<float>(test, 120, 7.0f);
        QCOMPARE(rntmSelectBlockType(Record), 0);
        const BlockInstanceHeader h = headerOf(test);
        QCOMPARE(h.typeId, 901u);
        QCOMPARE(h.number, 0);
        QCOMPARE(h.imageOffset, 0u);
        QCOMPARE(at<float>(test, 20), 2.5f);
        QCOMPARE(at<float>(test, 120), 0.0f); // the whole area is cleared
        QCOMPARE(readInput(test, 24), 0.0f);  // its input reads the zero cell
        QVERIFY(rntmRequestFunction(test));
        QCOMPARE(rntmInstance(0, Record), static_cast<void *>(test));
        std::int16_t info[7];
        QCOMPARE(rntmInstanceInfo(0, info), 0);
        QCOMPARE(info[1], std::int16_t(901));
        // Program instances are not disturbed.
        QCOMPARE(headerOf(rntmInstance(1)).number, 1);

        // A type larger than the test area is refused.
        rntmSetTestInstanceSize(20);
        // Built again because a new test size counts from the next layout. With 20 bytes neither
        // RECORD at 36 nor ADD at 28 fits.
        QVERIFY(build({Add}));
        QCOMPARE(rntmSelectBlockType(Record), -1);
        QCOMPARE(rntmSelectBlockType(Add), -1); // 28 > 20
        rntmSetTestInstanceSize(m_plugins->libraries().maxInstanceSize());
    }

    // A larger test size set after the layout applies from the next load:
    // the laid-out area stays as small as it was, and instance 1 behind it intact.
    void testSizeGrownAfterLayout()
    {
        rntmSetTestInstanceSize(20);
        QVERIFY(build({Add}));
        char *test = static_cast<char *>(rntmInstance(0));
        char *first = static_cast<char *>(rntmInstance(1));
        QCOMPARE(first - test, 20);
        rntmSetTestInstanceSize(m_plugins->libraries().maxInstanceSize());
        // The check has to use the laid-out 20 bytes and not the new setting. Otherwise ADD's 28
        // bytes would run 8 bytes into the header of instance 1.
        QCOMPARE(rntmSelectBlockType(Add), -1);
        QCOMPARE(headerOf(first).number, 1);
        QCOMPARE(headerOf(first).typeId, 900u);
        QVERIFY(rntmRequestFunction(first));
        // The next load lays out the larger area.
        QVERIFY(build({Add}));
        QCOMPARE(rntmSelectBlockType(Add), 0);
        QCOMPARE(headerOf(rntmInstance(1)).number, 1);
    }

    void secondInitReusesThePool()
    {
        QVERIFY(build({Record, Add, Char}));
        void *first = rntmInstance(1);
        // Building the same list again must end at the same address with the same free space,
        // which shows that rntmInit gives the old memory back instead of allocating behind it.
        const int free = memPoolFree();
        QVERIFY(build({Record, Add, Char}));
        QCOMPARE(rntmInstance(1), first);
        QCOMPARE(memPoolFree(), free);
        QCOMPARE(rntmReset(), 0);
        QCOMPARE(rntmInstanceCount(), 0);
        QVERIFY(!rntmInstance(0));
    }

    // After a failed allocation nothing is laid out, so nothing may be used.
    void failedAllocationLeavesNothing()
    {
        // A pool of 256 bytes holds the 16-byte table for three instances, but not the test area
        // and three CHARs, which need 4 * 124 = 496 bytes. So the capacity is accepted and the
        // allocation fails.
        memPoolInit(nullptr, 0x100);
        rntmInit();
        QCOMPARE(rntmSetCapacity(3), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rntmAddInstance(Char), 0);
        QCOMPARE(rntmAllocateInstances(), -1);
        // The count stays at 3 although no instance has memory, so a positive count does not mean
        // that rntmInstance returns anything.
        QCOMPARE(rntmInstanceCount(), 3);
        for (int number : {0, 1, 3})
            QVERIFY(!rntmInstance(number));
        QCOMPARE(rntmConnect(1, 0, 0, 0), -1);
        QCOMPARE(rntmSelectBlockType(Record), -1);
        QVERIFY(!instanceOfAddress(rntmArena().base() + BlockArena::PoolOffset + 40));
        QCOMPARE(rntmAddInstance(Add), -1);
        // With the count still at 3, these calls must go by the missing layout and not by the
        // count, or they would walk over instances without memory.
        rntmInitAll();
        rntmRegisterAll(nullptr, [](void *, void *, BlockRequest *) { QFAIL("dispatched"); });
        rntmRun(0);
        QCOMPARE(rntmCycle(), 0);
        rntmStop();
        QCOMPARE(recorded(*m_plugins), QString());

        // The next load starts clean.
        memPoolInit(nullptr, 0);
        QVERIFY(build({Record}));
        QCOMPARE(headerOf(rntmInstance(1)).number, 1);
    }

    void runBudget()
    {
        QVERIFY(build({Record}));
        QVERIFY(!rntmIsRunning());
        QCOMPARE(rntmCycle(), 0);
        // A positive argument is a budget of passes, so the fourth cycle below runs nothing. An
        // argument of 0 means no limit, and the engine then runs until rntmStop.
        QCOMPARE(rntmRun(3), 0);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rntmCycle(), 0);
        QVERIFY(!rntmIsRunning());
        QCOMPARE(recorded(*m_plugins), QStringLiteral("cycle 1\ncycle 1\ncycle 1\n"));
        QCOMPARE(at<std::int32_t>(rntmInstance(1), 32), 3);

        rntmRun(0);
        for (int i = 0; i < 5; ++i)
            rntmCycle();
        QVERIFY(rntmIsRunning());
        rntmStop();
        QVERIFY(!rntmIsRunning());
        // The three passes of the budget and the five after it add up: a new rntmRun does not
        // reset the block's counter.
        QCOMPARE(at<std::int32_t>(rntmInstance(1), 32), 8);
    }

    // Each pass reads the wall clock once, for every block of the pass;
    // a stopped engine's pass runs nothing and reads nothing.
    void cycleStampsTheClock()
    {
        QVERIFY(build({Record}));
        // Taken as a reference, so the checks below see what each pass writes. It is cleared first
        // so that a stopped pass can be seen to leave it at 0.
        auto &clock = reinterpret_cast<BlockRuntimeContext *>(rntmSystemArea())->clock;
        clock = BlockCycleClock{};
        rntmCycle();
        QCOMPARE(clock.now, std::int64_t(0));
        rntmRun(0);
        const std::time_t before = std::time(nullptr);
        rntmCycle();
        const std::time_t after = std::time(nullptr);
        QVERIFY(clock.now >= before && clock.now <= after);
        // The expected fields are derived from the stamped time and not from the present one, so
        // an hour that turns between the pass and the check does no harm.
        const std::time_t now = std::time_t(clock.now);
        std::tm local{};
        QVERIFY(localtime_r(&now, &local));
        QCOMPARE(clock.local.tm_wday, local.tm_wday);
        QCOMPARE(clock.local.tm_hour, local.tm_hour);
        QCOMPARE(clock.local.tm_isdst, local.tm_isdst);
        rntmStop();
    }

    void emptyEngineConsumesTheBudget()
    {
        QVERIFY(build({}));
        // The budget counts passes even when there is no block to run. The engine stops at the end
        // of the second pass, without needing a third call to notice it.
        rntmRun(2);
        rntmCycle();
        QVERIFY(rntmIsRunning());
        rntmCycle();
        QVERIFY(!rntmIsRunning());
    }

    // Instances run in order: a block sees this pass's outputs of lower
    // numbers and the last pass's of higher ones.
    void cycleOrderAndChangedFlag()
    {
        QVERIFY(build({Record, Add, Record, Linear}));
        put<std::int16_t>(rntmInstance(1), 16, 0); // marks 0: nothing changes
        put<std::int16_t>(rntmInstance(3), 16, 0);
        QCOMPARE(rntmConnect(1, 0, 0, 0), 0);      // ADD a <- RECORD 1 y
        QCOMPARE(rntmConnect(1, 1, 2, 0), 0);      // ADD b <- RECORD 3 y
        QCOMPARE(rntmConnect(2, 0, 1, 0), 0);      // RECORD 3 in <- ADD y
        QCOMPARE(rntmConnect(0, 0, 1, 0), 0);      // RECORD 1 in <- ADD y
        QCOMPARE(rntmConnect(3, 0, 1, 0), 0);      // LINEAR x1 <- ADD y
        rntmInitAll();
        // rntmInitAll has just written a line for each RECORD; clearing here leaves the record
        // with cycle lines alone.
        clearRecorded(*m_plugins);
        rntmRun(0);
        rntmCycle();
        // RECORD 1: 0 * 2.5; ADD: 0 + 0; RECORD 3: 0 * 2.5.
        QCOMPARE(at<float>(rntmInstance(2), 24), 0.0f);
        QVERIFY(!rntmChanged());
        // Overwrites ADD's output between two passes. RECORD 1 runs before ADD and still reads the
        // 4, then ADD replaces it with its own result.
        put<float>(rntmInstance(2), 24, 4.0f);
        rntmCycle();
        // RECORD 1: 4 * 2.5 = 10; ADD: 10 + (RECORD 3's last y 0) = 10; RECORD 3: 25.
        QCOMPARE(at<float>(rntmInstance(1), 28), 10.0f);
        QCOMPARE(at<float>(rntmInstance(2), 24), 10.0f);
        QCOMPARE(at<float>(rntmInstance(3), 28), 25.0f);
        // BlocksLinear's default curve maps x to x, limited to its points.
        QCOMPARE(at<float>(rntmInstance(4), offsetof(LinearInstance, y1)), 10.0f);
        QVERIFY(!rntmChanged());
        QCOMPARE(recorded(*m_plugins), QStringLiteral("cycle 1\ncycle 3\ncycle 1\ncycle 3\n"));

        // A block that sets its own flag in its cycle sets the global one in
        // that pass.
        put<std::int16_t>(rntmInstance(3), 16, 1);
        rntmCycle();
        QVERIFY(rntmChanged());
        // The block's own flag is still set after the pass, beside the global one that was raised
        // from it.
        QCOMPARE(headerOf(rntmInstance(3)).changed, 1);
        rntmClearChanged();
        QVERIFY(!rntmChanged());
        rntmStop();
    }

    void initAndRegistration()
    {
        QVERIFY(build({Record, Add, Record, Record, Record}));
        put<std::int16_t>(rntmInstance(1), 16, 2);
        put<std::int16_t>(rntmInstance(3), 16, 0);  // leaves length 0
        put<std::int16_t>(rntmInstance(4), 16, 3);
        put<std::int16_t>(rntmInstance(5), 16, 4);  // claims 2000 bytes
        // The 16-bit parameter decides how each RECORD answers a request: 2 and 3 give that many
        // bytes, 0 gives none, and 4 claims more than is accepted.
        rntmInitAll();
        QCOMPARE(at<std::int32_t>(rntmInstance(1), 32), 1);
        struct Seen {
            QList<void *> instances;
            QList<QByteArray> answers;
        } seen;
        // The lambda captures nothing, so it can serve as a plain function pointer, and its
        // results travel through the controller argument. The answer is copied because the request
        // is set up again for the next instance.
        rntmRegisterAll(&seen, [](void *controller, void *instance, BlockRequest *request) {
            auto *s = static_cast<Seen *>(controller);
            s->instances << instance;
            s->answers << QByteArray(request->data, request->length);
        });
        // All four RECORDs are asked, as the record below shows, but the callback sees just
        // instances 1 and 4. The empty answer and the one claiming 2000 bytes are dropped.
        QCOMPARE(seen.instances, (QList<void *>{rntmInstance(1), rntmInstance(4)}));
        QCOMPARE(seen.answers, (QList<QByteArray>{QByteArray("\x01\x02"), QByteArray("\x04\x05\x06")}));
        // Kind and length are set afresh for every instance.
        QCOMPARE(recorded(*m_plugins),
                 QStringLiteral("init 1\ninit 3\ninit 4\ninit 5\nrequest 1\nrequest 3\nrequest 4\nrequest 5\n"));
    }

    void quiet()
    {
        // The value is kept as given and not reduced to a flag: 2 comes back as 2, and any quiet
        // check is true for it. Setting 0 at the end also restores the global state for the tests
        // that follow.
        rntmSetQuiet(2);
        QVERIFY(rntmIsQuiet());
        QCOMPARE(rntmOnChangeSuppression(), 2);
        rntmSetQuiet(0);
        QVERIFY(!rntmIsQuiet());
        QCOMPARE(rntmOnChangeSuppression(), 0);
    }
};

ZEB_TEST_CLASS(TestBlockEngine)
#include "tst_blockengine.moc"
