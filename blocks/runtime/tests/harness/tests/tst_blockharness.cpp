// The block test harness against real plug-ins: BlocksLinear and fixture
// libraries that are refused, clash or use every service.

#include "blockharness.h"
#include "descriptionplugin.h"
#include "blockslinear.h"
#include "extensionlibraryinterface.h"
#include "zebtest.h"

#include <dlfcn.h>
#include <zlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// ZEB_PLUGIN_DIR and FIXTURE_DIR must be defined by the build as string literals, because they are
// joined to the file names by literal concatenation.
const QString linearPath = QStringLiteral(ZEB_PLUGIN_DIR "/libBlocksLinear.so");
QString fixture(const char *name) { return QStringLiteral(FIXTURE_DIR "/fixture_%1.so").arg(QLatin1String(name)); }

// A dead band type with one fault of each kind the checks look for.
void nothing(void *) {}
void noRequest(void *, BlockRequest *) {}
// The fourth number is the index into brokenPairs: parameter 0 gets -30000..999999, parameter 1
// gets -1..1. The 0x2000 in the second flags word is what the comparison reports as 1 decimal, and
// text id 99 is the one it sets against the catalog's 37.
const BlockValueDescriptor brokenParameters[] = {{16, 0x14, 0, 1, 0, 0, 36}, {20, 0x14 | 0x2000, 0, 2, 0, 0, 99}};
// Offsets 30 and 34 are not multiples of 4, so neither input is accepted as the next 4-byte cell.
// Input 1 also carries 0x14, the flags of a parameter, where input 0 has 0x16; that gives the
// "class 0" message.
const BlockPinDescriptor brokenInputs[] = {{30, 0x16, 38}, {34, 0x14, 38}};
// Four bytes from offset 38 end at 42, beyond the instance size of 40 set in brokenTypes.
const BlockPinDescriptor brokenOutputs[] = {{38, 0x17, 39}};
const float brokenDefaults[] = {1.0f, 0.0f};
// Type id 20 is the id of GAP, so the catalog of BlocksLinearText has rows to compare this entry
// with. The counts are 2 parameters, 0 variables, 2 inputs and 1 output. The last two numbers are
// the instance size 40 and the image size 4, although two 4-byte parameters take 8.
const BlockTypeEntry brokenTypes[] = {{nothing, nothing, noRequest, brokenParameters, nullptr, brokenInputs,
                                       brokenOutputs, brokenDefaults, 20, 2, 0, 2, 1, 40, 4}};
// The second pair equals what the catalog holds for parameter 0, so no limit message appears for
// it; the third pair is the deviation reported for parameter 1.
const BlockFloatPair brokenPairs[] = {{0, 0}, {-30000.0f, 999999.0f}, {-1.0f, 1.0f}};
const BlockLimitTable brokenLimits = {nullptr, nullptr, nullptr, nullptr, nullptr, brokenPairs, nullptr};
const BlockEnumTable brokenEnums{};
} // namespace

// Checks the harness by loading plug-ins, laying out instances and comparing what the harness
// reports with known figures. Each test builds its own BlockHarness, so no laid-out instances
// carry over from one to the next. The usual order is loadLibrary, layout, connect or write,
// initAll, then cycle. Laid-out instances count from 1 in the order given to layout, while
// instance 0 is the separate test instance.
class TestBlockHarness : public QObject
{
    Q_OBJECT

private slots:
    void writeThroughTheZeroCellFaults()
    {
        // GAP's x1 is left unconnected, so its handle is 0, the handle of the shared zero cell.
        // The write has to happen in a forked child, because the expected outcome is that the
        // process dies.
        BlockHarness h;
        QVERIFY2(h.loadLibrary(linearPath), qPrintable(h.errorString()));
        QVERIFY(h.layout({20}));
        const BlockHandle cell = h.instanceAs<GapInstance>(1)->x1;
        QCOMPARE(cell, BlockHandle(0));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // As a block would if it wrote through its unconnected input;
            // QtTest's crash handler must not take the fault.
            signal(SIGSEGV, SIG_DFL);
            *reinterpret_cast<volatile float *>(h.arena().pointer(cell)) = 1.0f;
            // Reached only if the write went through. _exit ends the child at once, without
            // running the remaining tests or the exit handlers a second time; status 0 then fails
            // the parent's signal check.
            _exit(0);
        }
        // WIFSIGNALED comes first because WTERMSIG has a meaning only for a child that a signal
        // ended. Requiring SIGSEGV keeps another kind of crash from passing as the protected cell.
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV, "the write did not fault");
        QCOMPARE(*h.arena().zeroCell(), 0.0f);
    }

    void neverSetInputsReadZero()
    {
        // Inputs are read through their handles, so an unconnected one gives the value of the zero
        // cell. Nothing is connected in this test.
        BlockHarness h;
        QVERIFY(h.loadLibrary(linearPath));
        QVERIFY(h.layout({7, 20}));
        QCOMPARE(h.value(1, BlockClassInput, 0), 0.0);
        QCOMPARE(h.value(1, BlockClassInput, 1), 0.0);
        // Selecting type 21 fills instance 0 with that type; its parameter 0 then reads the
        // default 2.0 without any write.
        QVERIFY(h.selectTestInstance(21));
        QCOMPARE(h.value(0, BlockClassInput, 0), 0.0); // the test instance is never connected
        QCOMPARE(h.value(0, BlockClassParameter, 0), 2.0);
        // With the lower bound at -1 the zero read from the unconnected input must still give
        // output 0 after init and one cycle.
        h.write(2, BlockClassParameter, 0, -1.0);
        h.initAll();
        h.cycle();
        QCOMPARE(h.value(2, BlockClassOutput, 0), 0.0);
    }

    void connectIsIndexChecked()
    {
        // The arguments are target instance, input, source instance, output. The refused calls
        // cover in turn an input past the end, a negative input, an output that GAP lacks, a
        // source that was not laid out, and the test instance as target.
        BlockHarness h;
        QVERIFY(h.loadLibrary(linearPath));
        QVERIFY(h.layout({7, 20}));
        QVERIFY(!h.connect(1, 2, 2, 0)); // LINEAR has inputs 0 and 1
        QVERIFY(!h.connect(1, -1, 2, 0));
        QVERIFY(!h.connect(1, 0, 2, 1));
        QVERIFY(!h.connect(1, 0, 3, 0));
        QVERIFY(!h.connect(0, 0, 2, 0));
        // A refused connect must leave the handle untouched: x1 was the target of two of the calls
        // above and still refers to the zero cell.
        QCOMPARE(h.instanceAs<LinearInstance>(1)->x1, BlockHandle(0));
        QVERIFY(h.connect(1, 1, 2, 0));
        // A connection is stored as the arena handle of the source's output cell, so the target
        // reads the value in place. Input 1 of LINEAR is the member casc.
        QCOMPARE(h.instanceAs<LinearInstance>(1)->casc, h.arena().handle(&h.instanceAs<GapInstance>(2)->y1));
    }

    void instanceOfAddress()
    {
        // An address anywhere inside an instance must map to the instance's start. Instances lie
        // back to back: LINEAR takes 124 bytes, so offset 123 is its last byte and offset 124
        // already belongs to instance 2.
        BlockHarness h;
        QVERIFY(h.loadLibrary(linearPath));
        QVERIFY(h.instanceOfAddress(h.arena().zeroCell()) == nullptr); // nothing laid out yet
        QVERIFY(h.layout({7, 20, 21}));
        QVERIFY(h.instanceOfAddress(h.arena().zeroCell()) == nullptr);
        char *first = static_cast<char *>(h.instance(1));
        QCOMPARE(h.instanceOfAddress(first), h.instance(1));
        QCOMPARE(h.instanceOfAddress(first + 123), h.instance(1));
        QCOMPARE(h.instanceOfAddress(first + 124), h.instance(2));
        // The test instance is found by address like the others, although it is not part of the
        // list given to layout.
        QCOMPARE(h.instanceOfAddress(h.instance(0)), h.instance(0));
        char *last = static_cast<char *>(h.instance(3));
        QCOMPARE(h.instanceOfAddress(last + 123), h.instance(3));
        // One byte past the last instance gives null, as does an instance number beyond the three
        // laid out.
        QVERIFY(h.instanceOfAddress(last + 124) == nullptr);
        QVERIFY(h.instance(4) == nullptr);
    }

    void loaderRules()
    {
        // The start of errorString tells the stage at which loading failed: "proc error" for a
        // library that opens but is refused over its exports, "load error" for one that cannot be
        // opened. The same harness is used throughout, so a failed load must not spoil the next
        // one.
        BlockHarness h;
        QVERIFY(!h.loadLibrary(fixture("noZeroAddress")));
        QVERIFY(h.errorString().startsWith("proc error"));
        QVERIFY(!h.loadLibrary(fixture("missing")));
        QVERIFY(h.errorString().startsWith("load error"));
        QVERIFY(h.loadLibrary(linearPath));
        // One clashing type id refuses the whole library. Type 501 must therefore be unknown
        // afterwards, and the largest instance size must stay at LINEAR's 124.
        QVERIFY(!h.loadLibrary(fixture("secondLinear")));
        QCOMPARE(h.errorString(), QStringLiteral("FBL duplicate type (7) error: %1").arg(fixture("secondLinear")));
        // The first library keeps type 7; nothing of the second remains.
        QCOMPARE(h.registry().records.size(), std::size_t(1));
        QCOMPARE(h.type(7)->instanceSize, std::uint16_t(124));
        QVERIFY(h.type(501) == nullptr);
        QCOMPARE(h.registry().maxInstanceSize, 124);
        // layout refuses an unknown type, and the harness can still be laid out with a valid one
        // afterwards.
        QVERIFY(!h.layout({501}));
        QVERIFY(h.layout({7}));
        QCOMPARE(h.typeOf(1), h.type(7));
    }

    void extensionSeesTheEightCallsInOrder()
    {
        // RTLD_NOW makes unresolved symbols fail here rather than at the first call, and
        // RTLD_LOCAL keeps the library's symbols from serving others. The log is read through a
        // second exported function.
        void *library = dlopen(QFile::encodeName(fixture("loggingExtension")).constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY(library);
        const auto create = reinterpret_cast<ObjectCreatorFunction>(dlsym(library, "objectCreator"));
        const auto log = reinterpret_cast<const char *(*)()>(dlsym(library, "extensionLog"));
        QVERIFY(create && log);
        ExtensionLibraryInterface *e = create();
        // Through the slots, as a runtime built elsewhere calls them: entry i of the table.
        void *const *vtable = *reinterpret_cast<void *const *const *>(e);
        using Plain = int (*)(ExtensionLibraryInterface *);
        using Register = int (*)(ExtensionLibraryInterface *, void *, BlockRequestFunction, const char *, int);
        using Mode = int (*)(ExtensionLibraryInterface *, int);
        // The log prints the size and the second data byte, so "ab" with size 2 gives
        // "registerBlock 2 98", 98 being the code of 'b'.
        char data[] = "ab";
        reinterpret_cast<Plain>(vtable[0])(e);
        reinterpret_cast<Register>(vtable[1])(e, nullptr, nullptr, data, 2);
        // Slots 2 to 5 take no argument beyond the object: configure, writeOutputs, readStatus,
        // readInputs. Adding or reordering virtual functions in the interface shifts these slots
        // and breaks the match with libraries already built.
        for (int slot = 2; slot <= 5; ++slot)
            reinterpret_cast<Plain>(vtable[slot])(e);
        reinterpret_cast<Mode>(vtable[6])(e, 3);
        reinterpret_cast<Plain>(vtable[7])(e);
        delete e; // the destructor follows the eight
        QCOMPARE(QByteArray(log()), QByteArray("clearBlocks\nregisterBlock 2 98\nconfigure\nwriteOutputs\nreadStatus\n"
                                               "readInputs\nsetMode 3\nstop\ndestroyed\n"));

        // Driven by the harness: only non-empty registrations reach it; setMode never.
        BlockHarness h;
        QVERIFY(h.loadLibrary(linearPath));
        QVERIFY(h.loadLibrary(fixture("probe")));
        ExtensionLibraryInterface *driven = create();
        h.addExtension(driven);
        // The log keeps growing across both extension objects, so its present length is noted and
        // only the part after it is compared.
        const QByteArray before(log());
        QVERIFY(h.layout({7, 600}));
        h.initAll();
        h.registerAll();
        h.cycle(2);
        h.stop();
        delete driven;
        // LINEAR's empty registration is left out; the probe's has 10 bytes with 4 as the second,
        // hence "registerBlock 10 4". For two cycles writeOutputs appears once, while readStatus
        // and readInputs appear twice.
        QCOMPARE(QByteArray(log()).mid(before.size()),
                 QByteArray("clearBlocks\nregisterBlock 10 4\nconfigure\nwriteOutputs\nreadStatus\nreadInputs\n"
                            "readStatus\nreadInputs\nstop\ndestroyed\n"));
        QCOMPARE(h.registration(1), QByteArray());
        QCOMPARE(h.registration(2).toHex(' '), QByteArray("00 04 00 05 70 72 6f 62 65 00"));
    }

    void checksFindFaults()
    {
        // The exports are filled with captureless lambdas, which convert to plain function
        // pointers. addLibrary takes them directly, so the tables can hold faults without a shared
        // library being built for them.
        BlockHarness h;
        BlockLibraryExports e;
        e.funcTableSize = [] { return 1; };
        e.funcTable = [] { return brokenTypes; };
        e.limitTable = [] { return &brokenLimits; };
        e.enumTable = [] { return &brokenEnums; };
        e.setZeroAddress = [](float *z) { return z; };
        QVERIFY(h.addLibrary(e, "broken"));
        // The comparison covers the whole list, so both the messages and their order count. The
        // output yields one message, for its end at 42 in an instance of 40 bytes.
        QCOMPARE(h.checkLibrary(0),
                 (QStringList{"type 20: input 0 is not the next 4-byte cell", "type 20 input 1: class 0 in its flags",
                              "type 20: input 1 is not the next 4-byte cell",
                              "type 20 output 0: offset 38 outside the instance", "type 20: image size 4, parameters 8"}));
        DescriptionPlugin plugin;
        QVERIFY2(plugin.load(ZEB_PLUGIN_DIR, "BlocksLinearText"), qPrintable(plugin.errorString()));
        // Parameter 1 gives three messages because text id, decimals and limits are compared
        // separately. Its default 0 agrees with the catalog and stays silent, while parameter 0
        // differs in its default alone.
        QCOMPARE(h.compareWithCatalog(0, &plugin),
                 (QStringList{"type 20 parameter 0 (low): default 1, catalog 0",
                              "type 20 parameter 1 (high): text id 99, catalog 37",
                              "type 20 parameter 1 (high): 1 decimals, catalog 0",
                              "type 20 parameter 1 (high): limits -1..1, catalog -30000..999999",
                              "type 20: 1 input rows, 2 descriptors"}));
    }

    void servicesAndValues()
    {
        // Instances 2 and 3 are both the probe type 600. Only instance 2 is connected, to GAP as
        // instance 1, so the two show the connected and the unconnected case side by side.
        BlockHarness h;
        QVERIFY(h.loadLibrary(linearPath));
        QVERIFY(h.loadLibrary(fixture("probe")));
        QVERIFY(h.checkLibrary(1).isEmpty());
        QVERIFY(h.layout({20, 600, 600}));
        QVERIFY(h.connect(2, 0, 1, 0));
        // Set before initAll and cycle, so that the probe can pick the word up; it comes back as
        // variable 0 of instance 2.
        h.setSystemWord16(378, 4711);
        h.initAll();
        h.cycle();
        // producerOf through the runtime's instanceOfAddress.
        QCOMPARE(h.value(2, BlockClassOutput, 0), 1.0);
        QCOMPARE(h.value(3, BlockClassOutput, 0), -1.0); // unconnected: the zero cell has no producer
        QCOMPARE(h.value(2, BlockClassVariable, 0), 4711.0);
        // The non-volatile double: both records written in init read back.
        QCOMPARE(h.value(2, BlockClassOutput, 1), 0.0);
        QCOMPARE(h.value(3, BlockClassOutput, 1), 0.0);
        // The area starts with 8 bytes, followed by two records of 12: a 4-byte checksum and 8
        // bytes of data. The first record thus starts at 8 and its data at 12.
        QCOMPARE(h.nvUsed(), 8 + 24);
        QByteArray image = h.nvImage();
        QCOMPARE(image.mid(8 + 4, 6), QByteArray("probe\0", 6));
        quint32 stored = 0;
        std::memcpy(&stored, image.constData() + 8, 4);
        // The checksum covers the 8 data bytes and not itself, which is why the calculation starts
        // at image offset 12.
        QCOMPARE(stored, quint32(crc32(0, reinterpret_cast<const Bytef *>(image.constData()) + 12, 8)));
        int offset = 0;
        const BlockServices &s = services(h.systemArea());
        // A request too large for the area returns 1 and sets the offset to -1, so a caller cannot
        // go on with the old offset 0.
        QCOMPARE(s.nvAlloc(32768, &offset), 1);
        QCOMPARE(offset, -1);
        char record[12] = {};
        // With 32 bytes in use, 12 bytes from offset 21 would end at 33, one too many. This and
        // the negative offset give 2, for a range error.
        QCOMPARE(s.nvRead(12, 8 + 24 - 11, record), 2);
        QCOMPARE(s.nvRead(12, -1, record), 2);
        QCOMPARE(s.nvRead(12, 8, record), 0);
        QCOMPARE(QByteArray(record + 4, 5), QByteArray("probe"));
        // Offsets 10 to 21 lie inside the used area, so this is not a range error. The bytes there
        // do not form a record, which gives 3 instead.
        QCOMPARE(s.nvRead(12, 10, record), 3); // no record starts there

        // Engineering writes store raw; tool writes call on-change with the old value.
        QVERIFY(h.write(2, BlockClassParameter, 1, 9, BlockHarness::Engineering));
        QCOMPARE(h.console(), QByteArray());
        // The value is cut to the 16-bit maximum 32767 and not to the parameter's limits of -5..5,
        // which are checked further down: write does not enforce limits.
        QVERIFY(h.write(2, BlockClassParameter, 1, 1e9, BlockHarness::Tool)); // saturates
        QCOMPARE(h.console(), QByteArray("mode 9 -> 32767\n"));
        // A NaN is accepted by write but stored as 0, so it does not reach the block's
        // calculation.
        QVERIFY(h.write(2, BlockClassParameter, 2, qQNaN()));
        QCOMPARE(h.value(2, BlockClassParameter, 2), 0.0);
        QVERIFY(!h.write(2, BlockClassInput, 0, 1));
        // The service functions return 0 for success and -1 for a bad index, unlike write, which
        // returns a bool. This call also sets parameter 1 to 0, on which the visibility check
        // below depends.
        QCOMPARE(s.setValue(2, BlockClassParameter, 1, 0.0f), 0);
        // Starts at -1 so that the 0 compared below must have been written by getValue.
        float got = -1;
        QCOMPARE(s.getValue(2, BlockClassParameter, 1, &got), 0);
        QCOMPARE(got, 0.0f);
        QCOMPARE(s.getValue(2, BlockClassParameter, 9, &got), -1);

        // Limits, string check, visibility.
        BlockHarness::Limits l = h.limits(2, BlockClassParameter, 2);
        QVERIFY(l.valid && l.fromFunction);
        QCOMPARE(l.min, 0.0);
        QCOMPARE(l.max, 100000.0);
        l = h.limits(2, BlockClassParameter, 1);
        QVERIFY(l.valid && !l.fromFunction);
        QCOMPARE(l.min, -5.0);
        QCOMPARE(l.max, 5.0);
        // checkText hands back the block's own result code: 0 accepts the text, 7 is the probe's
        // code for refusing this one.
        QCOMPARE(h.checkText(2, 0, "two words"), 7);
        QCOMPARE(h.checkText(2, 0, "one"), 0);
        QVERIFY(h.hidden(2, BlockClassVariable, 0));
        // Variable 0 is hidden while parameter 1 is 0 and shown once it is 1, so visibility has to
        // be asked again after a write.
        h.write(2, BlockClassParameter, 1, 1);
        QVERIFY(!h.hidden(2, BlockClassVariable, 0));
        QCOMPARE(h.text(2, 0), QByteArray("probe"));
        // A text that is too long is shortened, not refused: of 100 characters 63 remain, and
        // writeText still reports success.
        QVERIFY(h.writeText(2, 0, QByteArray(100, 'x')));
        QCOMPARE(h.text(2, 0), QByteArray(63, 'x'));

        // Requests and the program region.
        QCOMPARE(h.request(3, 3, QByteArray("\x00\x15", 2)).toHex(' '), QByteArray("00 00 00 2a"));
        const BlockHandle program = h.loadProgram("abc");
        QCOMPARE(QByteArray(h.arena().pointer(program)), QByteArray("abc"));
        // Loading the same text again gives a new handle; equal programs are not shared.
        QVERIFY(h.loadProgram("abc") != program);
        // Only the pointer's identity is compared here and nothing calls through it, so the
        // address of the harness will do.
        h.setProgramOperations(reinterpret_cast<const ProgramOperations *>(&h));
        QCOMPARE(static_cast<const void *>(services(h.systemArea()).programOps), static_cast<const void *>(&h));
        QCOMPARE(h.systemArea()->cycleTime, 100);
        QCOMPARE(h.systemArea()->recorderLowerLimit, 1.0f);
        QCOMPARE(h.systemArea()->zeroCell, 0u);
    }
};

ZEB_TEST_CLASS(TestBlockHarness)
#include "tst_blockharness.moc"
