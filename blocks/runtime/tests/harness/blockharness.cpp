/*
 * Runs blocks from extension libraries in a test process, standing in for the runtime that would
 * host them. A library is loaded or added first, then layout() places one instance per type id in
 * the arena pool, and connect(), initAll(), registerAll() and cycle() work on those instances by
 * number. The type tables in m_registry drive value access, limits, change callbacks and hiding.
 * Service callbacks are static and reach the harness through one file-wide pointer. The checks at
 * the end compare a library's tables with themselves and with a catalog, and return their findings
 * as text.
 */
#include "blockharness.h"

#include "blockconvert.h"
#include "blocklayout.h"
#include "catalogpeers.h"
#include "extensionlibraryinterface.h"

#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <zlib.h>

namespace {

// The service callbacks are plain functions without a context argument, so this pointer tells them
// which harness to serve. With two harnesses alive, calls from blocks of either one reach the one
// constructed last.
BlockHarness *current = nullptr;
// Size in bytes of the simulated non-volatile area. The buffer is allocated once in the
// constructor, and serviceNvAlloc() hands out ranges from it.
constexpr int NvSize = 32768;

// Returns 0 for an empty payload, so a record that consists of nothing but its 4-byte checksum is
// valid when that checksum is 0.
std::uint32_t crcOf(const char *bytes, int length)
{
    if (length <= 0)
        return 0;
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef *>(bytes), uInt(length)));
}

// The order must stay that of the keys and counts arrays in compareWithCatalog(), which passes its
// loop index here.
const char *className(int valueClass)
{
    static const char *names[] = {"parameter", "variable", "input", "output"};
    return valueClass >= 0 && valueClass < 4 ? names[valueClass] : "?";
}

} // namespace

// The service list is positional, so a new entry has to go into the slot the context structure
// expects. One slot is null, and a block has no service to call there. Instance slot 0 is created
// here as null and is kept for the test instance, which is why block numbers start at 1.
BlockHarness::BlockHarness()
    : m_nv(NvSize, 0)
{
    current = this;
    m_context.area.cycleTime = 100;
    m_context.area.recorderLowerLimit = 1.0f;
    m_context.services = {serviceGetValue, serviceSetValue, serviceNvAlloc, serviceNvRead, serviceNvWrite,
                          serviceInstanceOfAddress, nullptr, servicePrint};
    blockStampCycle(m_context);
    m_instances.push_back(nullptr);
}

BlockHarness::~BlockHarness()
{
    // A newer harness may have taken over the pointer. It is cleared just when it still refers to
    // this object, so the newer one keeps receiving service calls.
    if (current == this)
        current = nullptr;
    // Libraries stay loaded, as in the runtime: their tables may still be referenced.
}

// ---- libraries ----

bool BlockHarness::loadLibrary(const QString &path)
{
    // RTLD_NOW makes unresolved symbols fail here, with a message, instead of in the middle of a
    // block call. RTLD_LOCAL keeps the symbols out of the global scope, so several libraries can
    // export the same names, and each is looked up through its own handle.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        m_error = QStringLiteral("load error: %1").arg(QString::fromLocal8Bit(dlerror()));
        return false;
    }
    const BlockLibraryExports exports = blockResolveExports([handle](const char *name) { return dlsym(handle, name); });
    if (!addLibrary(exports, path)) {
        dlclose(handle);
        return false;
    }
    m_handles.push_back(handle);
    return true;
}

// Takes exports from any source, so a test can pass in tables without a shared object. On success
// the name is recorded and the last error cleared. On refusal m_error names the library and the
// reason, and loadLibrary() closes the handle.
bool BlockHarness::addLibrary(const BlockLibraryExports &exports, const QString &name)
{
    int duplicate = 0;
    switch (blockAddLibrary(m_registry, exports, &duplicate)) {
    case BlockLibraryCheck::Accepted:
        m_libraryNames << name;
        m_error.clear();
        if (m_broadcast) // a library added after the first layout still gets its addresses
            m_broadcast = false;
        return true;
    case BlockLibraryCheck::TooMany: m_error = QStringLiteral("too many libraries: %1").arg(name); break;
    case BlockLibraryCheck::MissingExport: m_error = QStringLiteral("proc error: %1").arg(name); break;
    case BlockLibraryCheck::BadTable: m_error = QStringLiteral("bad type table: %1").arg(name); break;
    case BlockLibraryCheck::DuplicateType:
        m_error = QStringLiteral("FBL duplicate type (%1) error: %2").arg(duplicate).arg(name);
        break;
    }
    return false;
}

// Finds the owning library by testing whether the entry's address lies inside a record's type
// array. The entry must therefore be a pointer into the registry's tables, because a copied entry
// matches no record and gives null. A null entry also gives null when the type arrays are not
// null.
const BlockLimitTable *BlockHarness::limitTableOf(const BlockTypeEntry *entry) const
{
    for (const BlockLibraryRecord &r : m_registry.records)
        if (entry >= r.types && entry < r.types + r.typeCount)
            return r.limits;
    return nullptr;
}

const BlockEnumTable *BlockHarness::enumTableOf(const BlockTypeEntry *entry) const
{
    for (const BlockLibraryRecord &r : m_registry.records)
        if (entry >= r.types && entry < r.types + r.typeCount)
            return r.enums;
    return nullptr;
}

// Called at the start of each layout(), but does its work just once until addLibrary() accepts
// another library and resets the flag. The next layout() then hands the addresses to all
// registered libraries again.
void BlockHarness::broadcastOnce()
{
    if (m_broadcast)
        return;
    blockBroadcastAddresses(m_registry, m_arena.zeroCell(), &m_context.area);
    m_broadcast = true;
}

// ---- instances ----

bool BlockHarness::layout(const QVector<int> &typeIds)
{
    broadcastOnce();
    // Extensions were given instance pointers and request functions by registerAll(), so they have
    // to drop them before the pool memory is reused.
    for (ExtensionLibraryInterface *e : m_extensions)
        e->clearBlocks();
    m_instances.assign(1, nullptr);
    m_typeReferences.assign(1, 0);
    m_registrations.clear();
    m_end = nullptr;
    m_arena.poolReset();

    // The first pass resolves all types and sums the sizes before any memory is taken, so an
    // unknown id is reported without laying out a single block.
    std::vector<const BlockTypeEntry *> entries;
    int total = 0;
    for (int id : typeIds) {
        std::uint32_t reference = 0;
        const BlockTypeEntry *entry = blockFindType(m_registry, id, &reference);
        if (!entry) {
            m_error = QStringLiteral("unknown type %1").arg(id);
            return false;
        }
        entries.push_back(entry);
        m_typeReferences.push_back(reference);
        total += blockRoundedSize(*entry);
    }
    // The test instance gets room for the largest registered type, so selectTestInstance() can
    // later place any of them there. The size is rounded up to a multiple of 4: 45 becomes 48, and
    // 48 stays 48. This keeps the first real block aligned.
    const int testSize = (m_registry.maxInstanceSize + 3) & ~3;
    char *memory = static_cast<char *>(m_arena.poolAlloc(std::size_t(testSize + total)));
    if (!memory) {
        m_error = QStringLiteral("pool exhausted");
        m_typeReferences.assign(1, 0);
        return false;
    }
    m_instances[0] = memory;
    char *next = memory + testSize;
    // Offset of each block's parameters within the concatenated images of all blocks. With image
    // sizes 20, 12 and 8 the blocks get offsets 0, 20 and 32. Just the low 16 bits of imageSize
    // count.
    std::uint32_t imageOffset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        blockLayoutInstance(next, *entries[i], m_typeReferences[i + 1], std::uint16_t(i + 1), imageOffset);
        m_instances.push_back(next);
        imageOffset += entries[i]->imageSize & 0xffff;
        next += blockRoundedSize(*entries[i]);
    }
    // One past the last instance. instanceOfAddress() needs it as the upper bound of the last
    // block, which has no successor to mark its end.
    m_end = next;
    m_registrations.resize(m_instances.size());
    // Slot 0 has memory but no type yet, so typeOf(0) returns null until selectTestInstance() is
    // called.
    m_testType = 0;
    return true;
}

void *BlockHarness::instance(int number) const
{
    if (number < 0 || number >= int(m_instances.size()))
        return nullptr;
    return m_instances[std::size_t(number)];
}

// Returns null for a number out of range, and for 0 while no test type is selected. The type is
// derived from the reference stored at layout time, not read from the instance memory.
const BlockTypeEntry *BlockHarness::typeOf(int number) const
{
    if (number < 0 || number >= int(m_typeReferences.size()) || (number == 0 && !m_testType))
        return nullptr;
    return blockTypeOfReference(m_registry, m_typeReferences[std::size_t(number)]);
}

// Stores in the input cell a handle to the source's output value, not a copy of it. The input
// therefore follows later changes of that output without another call. Both numbers must be at
// least 1, so the test instance can't be wired.
bool BlockHarness::connect(int dst, int input, int src, int output)
{
    if (dst < 1 || dst > count() || src < 1 || src > count())
        return false;
    BlockHandle *cell = blockInputCell(instance(dst), *typeOf(dst), input);
    void *value = blockOutputCell(instance(src), *typeOf(src), output);
    if (!cell || !value)
        return false;
    *cell = m_arena.handle(value);
    return true;
}

// Runs in ascending block number, after a successful layout(). The test instance in slot 0 is left
// out.
void BlockHarness::initAll()
{
    for (int i = 1; i <= count(); ++i)
        typeOf(i)->init(instance(i));
}

// Asks each block for its registration message, keeps a copy for registration(), and passes the
// message to each extension. The extensions are configured when all blocks have been offered to
// them, and outputs are written after the last configure(), so no extension writes while another
// is still unconfigured.
void BlockHarness::registerAll()
{
    // One buffer serves all blocks and is cleared before each call. The data pointer passed to
    // registerBlock() therefore shows the next block's message as soon as the loop moves on.
    static BlockRequest request;
    for (int i = 1; i <= count(); ++i) {
        const BlockTypeEntry *entry = typeOf(i);
        std::memset(&request, 0, sizeof request);
        request.kind = BlockRequestRegister;
        entry->request(instance(i), &request);
        // A block that leaves the length at 0 or makes it negative has nothing to register, and
        // its entry in m_registrations stays empty.
        if (request.length <= 0)
            continue;
        // The length comes from the block, so it is capped at the size of the message buffer
        // before it is used to copy from it.
        const int length = std::min<int>(request.length, BlockMessageSize);
        m_registrations[std::size_t(i)] = QByteArray(request.data, length);
        for (ExtensionLibraryInterface *e : m_extensions)
            e->registerBlock(instance(i), entry->request, request.data, length);
    }
    for (ExtensionLibraryInterface *e : m_extensions)
        e->configure();
    for (ExtensionLibraryInterface *e : m_extensions)
        e->writeOutputs();
}

QByteArray BlockHarness::registration(int number) const
{
    return number >= 0 && number < int(m_registrations.size()) ? m_registrations[std::size_t(number)] : QByteArray();
}

// In each pass the context is stamped first, then the blocks run in ascending number, so a block
// sees this pass's outputs of lower-numbered blocks and the previous pass's outputs of higher
// ones. The extensions follow: all of them read status before the first reads inputs, so new
// inputs reach the blocks in the next pass.
void BlockHarness::cycle(int times)
{
    for (int t = 0; t < times; ++t) {
        blockStampCycle(m_context);
        for (int i = 1; i <= count(); ++i)
            typeOf(i)->cycle(instance(i));
        for (ExtensionLibraryInterface *e : m_extensions)
            e->readStatus();
        for (ExtensionLibraryInterface *e : m_extensions)
            e->readInputs();
    }
}

void BlockHarness::stop()
{
    for (ExtensionLibraryInterface *e : m_extensions)
        e->stop();
}

// Sends a request whose length matches the bytes given, cut to the message size, and returns the
// answer the block left in the same buffer. An unknown block gives an empty array, which looks the
// same as an empty answer.
QByteArray BlockHarness::request(int number, int kind, const QByteArray &bytes)
{
    const BlockTypeEntry *entry = typeOf(number);
    if (!entry)
        return {};
    BlockRequest request{};
    request.kind = std::uint32_t(kind);
    request.length = std::min<int>(bytes.size(), BlockMessageSize);
    std::memcpy(request.data, bytes.constData(), std::size_t(request.length));
    entry->request(instance(number), &request);
    return QByteArray(request.data, std::clamp<int>(request.length, 0, BlockMessageSize));
}

// Here the length word is independent of the bytes, so a test can send a length that doesn't match
// the data. The block's length word is returned unclamped through the pointer, while the returned
// data is limited to the buffer: with a word of -1 the array is empty and the caller still sees
// -1. For an unknown block the pointer's target is not written.
QByteArray BlockHarness::request(int number, int kind, const QByteArray &bytes, int lengthWord, int *length)
{
    const BlockTypeEntry *entry = typeOf(number);
    if (!entry)
        return {};
    BlockRequest request{};
    request.kind = std::uint32_t(kind);
    std::memcpy(request.data, bytes.constData(), std::size_t(std::min<int>(bytes.size(), BlockMessageSize)));
    request.length = lengthWord;
    entry->request(instance(number), &request);
    if (length)
        *length = request.length;
    return QByteArray(request.data, std::clamp<int>(request.length, 0, BlockMessageSize));
}

// Places the type in slot 0 with block number 0 and image offset 0, overwriting any earlier test
// type. It needs a successful layout(), which reserves the memory. It doesn't run init, and
// initAll() doesn't cover slot 0.
bool BlockHarness::selectTestInstance(int typeId)
{
    std::uint32_t reference = 0;
    const BlockTypeEntry *entry = blockFindType(m_registry, typeId, &reference);
    if (!entry || !m_instances[0])
        return false;
    blockLayoutInstance(m_instances[0], *entry, reference, 0, 0);
    m_typeReferences[0] = reference;
    m_testType = typeId;
    return true;
}

void *BlockHarness::instanceOfAddress(const void *address) const
{
    if (!m_end)
        return nullptr;
    return blockFindInstance(m_instances.data(), int(m_instances.size()), m_end, address);
}

// ---- values ----

BlockHarness::ValueRef BlockHarness::valueRef(int number, int valueClass, int index) const
{
    ValueRef ref;
    const BlockTypeEntry *entry = typeOf(number);
    char *base = static_cast<char *>(instance(number));
    if (!entry || !base || index < 0)
        return ref;
    switch (valueClass) {
    case BlockClassParameter:
    case BlockClassVariable: {
        const bool parameter = valueClass == BlockClassParameter;
        if (index >= (parameter ? entry->parameterCount : entry->variableCount))
            return ref;
        ref.descriptor = &(parameter ? entry->parameters : entry->variables)[index];
        ref.cell = base + ref.descriptor->offset;
        ref.flags = ref.descriptor->flags;
        break;
    }
    case BlockClassInput:
    case BlockClassOutput: {
        const bool input = valueClass == BlockClassInput;
        if (index >= (input ? entry->inputCount : entry->outputCount))
            return ref;
        const BlockPinDescriptor &pin = (input ? entry->inputs : entry->outputs)[index];
        ref.flags = pin.flags;
        ref.cell = base + pin.offset;
        if (input) { // the value behind the handle
            // An input's own memory holds a 4-byte handle. Resolving it makes a read return the
            // connected value instead of the handle's bits.
            BlockHandle h;
            std::memcpy(&h, ref.cell, 4);
            ref.cell = m_arena.pointer(h);
        }
        break;
    }
    default:
        break;
    }
    return ref;
}

bool BlockHarness::read(int number, int valueClass, int index, double *value) const
{
    const ValueRef ref = valueRef(number, valueClass, index);
    if (!ref.cell)
        return false;
    switch (blockValueType(ref.flags)) {
    // The cast to a signed 8-bit type is needed because plain char is unsigned on some platforms,
    // where a stored -1 would read as 255.
    case BlockTypeByte: *value = std::int8_t(*ref.cell); return true;
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum: {
        // Values are copied out with memcpy because the cell is a char pointer with no promise of
        // alignment for the wider type. The same goes for the other cases and for write().
        std::int16_t v;
        std::memcpy(&v, ref.cell, 2);
        *value = v;
        return true;
    }
    case BlockTypeLong: {
        std::int32_t v;
        std::memcpy(&v, ref.cell, 4);
        *value = v;
        return true;
    }
    case BlockTypeFloat: {
        float v;
        std::memcpy(&v, ref.cell, 4);
        *value = v;
        return true;
    }
    default: return false;
    }
}

// Returns NaN when read() fails, so a missing value can't be mistaken for a real 0. NaN compares
// unequal to itself, so test for it with qIsNaN().
double BlockHarness::value(int number, int valueClass, int index) const
{
    double v = qQNaN();
    read(number, valueClass, index, &v);
    return v;
}

// Stores a value and, in Tool mode, calls the block's change function with the old one. Inputs are
// refused, because their cell resolves to another block's output and writing there would change
// the source. Strings are refused too and go through writeText() or setString().
bool BlockHarness::write(int number, int valueClass, int index, double value, WriteMode mode)
{
    if (valueClass == BlockClassInput)
        return false;
    const ValueRef ref = valueRef(number, valueClass, index);
    if (!ref.cell)
        return false;
    char old[4] = {};
    // All numbers pass through float, also for 32-bit integer cells. Whole numbers above 16777216
    // can lose their last digits: 16777217 is stored as 16777216.
    const float f = float(value);
    switch (blockValueType(ref.flags)) {
    case BlockTypeByte: {
        // The change function gets a byte's old value widened to 16 bits, in the same form as the
        // short and enumeration cases.
        const std::int16_t wide = std::int8_t(*ref.cell);
        std::memcpy(old, &wide, 2);
        *ref.cell = char(blockFloatToInt<std::int8_t>(f));
        break;
    }
    case BlockTypeShort2:
    case BlockTypeShort:
    case BlockTypeEnum: {
        std::memcpy(old, ref.cell, 2);
        const std::int16_t v = blockFloatToInt<std::int16_t>(f);
        std::memcpy(ref.cell, &v, 2);
        break;
    }
    case BlockTypeLong: {
        std::memcpy(old, ref.cell, 4);
        const std::int32_t v = blockFloatToInt<std::int32_t>(f);
        std::memcpy(ref.cell, &v, 4);
        break;
    }
    case BlockTypeFloat:
        std::memcpy(old, ref.cell, 4);
        std::memcpy(ref.cell, &f, 4);
        break;
    default: return false;
    }
    // Runs after the new value is in place, so the function finds the new value in the instance
    // and the previous one in old. Outputs have no descriptor and so trigger nothing.
    if (mode == Tool && ref.descriptor && (ref.flags & BlockFlagOnChange)) {
        const BlockLimitTable *table = limitTableOf(typeOf(number));
        if (table && table->onChangeFunctions)
            table->onChangeFunctions[ref.descriptor->onChangeIndex](instance(number), old);
    }
    return true;
}

QByteArray BlockHarness::text(int number, int index) const
{
    const ValueRef ref = valueRef(number, BlockClassParameter, index);
    if (!ref.cell || blockValueType(ref.flags) != BlockTypeString)
        return {};
    // strnlen stops at the cell size, so a cell filled to its last byte without a terminator is
    // still read within its bounds.
    return QByteArray(ref.cell, int(strnlen(ref.cell, BlockStringSize)));
}

// Stores text without consulting the block's string check, and cuts what is too long. setString()
// is the counterpart that checks the text and refuses it.
bool BlockHarness::writeText(int number, int index, const QByteArray &text, WriteMode mode)
{
    const ValueRef ref = valueRef(number, BlockClassParameter, index);
    if (!ref.cell || blockValueType(ref.flags) != BlockTypeString)
        return false;
    char old[BlockStringSize];
    std::memcpy(old, ref.cell, BlockStringSize);
    // Clearing the whole cell removes the rest of a longer previous text. As at most
    // BlockStringSize - 1 bytes are copied, the last byte stays 0 and terminates the text.
    std::memset(ref.cell, 0, BlockStringSize);
    std::memcpy(ref.cell, text.constData(), std::size_t(std::min<int>(text.size(), BlockStringSize - 1)));
    if (mode == Tool && (ref.flags & BlockFlagOnChange)) {
        const BlockLimitTable *table = limitTableOf(typeOf(number));
        if (table && table->onChangeFunctions)
            table->onChangeFunctions[ref.descriptor->onChangeIndex](instance(number), old);
    }
    return true;
}

// Takes the limits from the block's limit function if the flag is set, otherwise from the
// library's pair table for the data type. The same limitIndex is used for both, so its meaning
// depends on the flag. The valid field is set just when a pair was found; strings, pins and
// missing tables return without it.
BlockHarness::Limits BlockHarness::limits(int number, int valueClass, int index) const
{
    Limits l;
    const ValueRef ref = valueRef(number, valueClass, index);
    const BlockLimitTable *table = limitTableOf(typeOf(number));
    if (!ref.descriptor || !table)
        return l;
    const int type = blockValueType(ref.flags);
    const int i = ref.descriptor->limitIndex;
    void *inst = instance(number);
    if (ref.flags & BlockFlagLimitFunction) {
        if (!table->limitFunctions || type == BlockTypeString)
            return l;
        const BlockLimitFunction &fn = table->limitFunctions[i];
        l.fromFunction = true;
        if (type == BlockTypeFloat) {
            float lo = 0, hi = 0;
            fn.floatLimits(inst, &lo, &hi);
            l.min = lo, l.max = hi;
        } else if (type == BlockTypeLong) {
            std::int32_t lo = 0, hi = 0;
            fn.longLimits(inst, &lo, &hi);
            l.min = lo, l.max = hi;
        } else {
            // Bytes, both short types and enumerations share the 16-bit limit function, and in the
            // table case below they share shortPairs.
            std::int16_t lo = 0, hi = 0;
            fn.shortLimits(inst, &lo, &hi);
            l.min = lo, l.max = hi;
        }
    } else if (type == BlockTypeFloat && table->floatPairs) {
        l.min = table->floatPairs[i].min, l.max = table->floatPairs[i].max;
    } else if (type == BlockTypeLong && table->longPairs) {
        l.min = table->longPairs[i].min, l.max = table->longPairs[i].max;
    } else if (type != BlockTypeString && type != BlockTypeFloat && type != BlockTypeLong && table->shortPairs) {
        l.min = table->shortPairs[i].min, l.max = table->shortPairs[i].max;
    } else {
        return l;
    }
    l.valid = true;
    return l;
}

// Runs the block's own string check without storing anything. 0 means accepted, and is also the
// answer when the value isn't a string parameter or has no check function. The candidate is cut to
// the cell size first, so the check sees no more than would fit.
int BlockHarness::checkText(int number, int index, const QByteArray &candidate) const
{
    const ValueRef ref = valueRef(number, BlockClassParameter, index);
    const BlockLimitTable *table = limitTableOf(typeOf(number));
    if (!ref.descriptor || blockValueType(ref.flags) != BlockTypeString || !(ref.flags & BlockFlagLimitFunction)
        || !table || !table->limitFunctions)
        return 0;
    const QByteArray terminated = candidate.left(BlockStringSize - 1);
    int result = 0;
    table->limitFunctions[ref.descriptor->limitIndex].stringCheck(instance(number), terminated.constData(), &result);
    return result;
}

// Returns 0 when stored, -1 when the target isn't a string parameter or the text is too long, and
// otherwise the non-zero result of the block's check. In each failing case the old text stays
// untouched.
int BlockHarness::setString(int number, int index, const QByteArray &text, WriteMode mode)
{
    const ValueRef ref = valueRef(number, BlockClassParameter, index);
    if (!ref.cell || blockValueType(ref.flags) != BlockTypeString)
        return -1;
    // The zeroed buffer is one byte larger than the longest cut, so strlen finds an end. Text
    // after an embedded NUL is ignored, and the length test that follows leaves room for the
    // terminator in the cell.
    char copy[256] = {};
    const QByteArray cut = text.left(255);
    std::memcpy(copy, cut.constData(), std::size_t(cut.size()));
    if (std::strlen(copy) >= std::size_t(BlockStringSize))
        return -1;
    const BlockLimitTable *table = limitTableOf(typeOf(number));
    if ((ref.flags & BlockFlagLimitFunction) && table && table->limitFunctions) {
        int result = 0;
        table->limitFunctions[ref.descriptor->limitIndex].stringCheck(instance(number), copy, &result);
        if (result != 0)
            return result;
    }
    char old[BlockStringSize];
    std::memcpy(old, ref.cell, BlockStringSize);
    std::memset(ref.cell, 0, BlockStringSize);
    std::memcpy(ref.cell, copy, std::strlen(copy));
    if (mode == Tool && (ref.flags & BlockFlagOnChange) && table && table->onChangeFunctions)
        table->onChangeFunctions[ref.descriptor->onChangeIndex](instance(number), old);
    return 0;
}

QVector<BlockEnumItem> BlockHarness::enumItems(const BlockTypeEntry *entry, int enumIndex) const
{
    QVector<BlockEnumItem> items;
    const BlockEnumTable *table = enumTableOf(entry);
    if (!table || !table->starts || !table->items || enumIndex < 0)
        return items;
    // An enumeration ends where the next one starts, so the starts table needs one more entry than
    // there are enumerations. With starts 0, 3, 5, index 1 yields items 3 and 4.
    for (int i = table->starts[enumIndex]; i < table->starts[enumIndex + 1]; ++i)
        items << table->items[i];
    return items;
}

// Asks the block's visibility function, so the answer can change with the instance's current
// values. Values without the flag or the function, and pins, count as visible. Just the lowest bit
// of the result decides.
bool BlockHarness::hidden(int number, int valueClass, int index) const
{
    const ValueRef ref = valueRef(number, valueClass, index);
    const BlockLimitTable *table = limitTableOf(typeOf(number));
    if (!ref.descriptor || !(ref.flags & BlockFlagVisibility) || !table || !table->visibilityFunctions)
        return false;
    char hide = 0;
    table->visibilityFunctions[ref.descriptor->visibilityIndex](instance(number), &hide);
    return hide & 1;
}

// ---- system area and services ----

void BlockHarness::setSystemWord16(int offset, quint16 value)
{
    if (offset >= 0 && offset + 2 <= int(sizeof(BlockSystemArea)))
        std::memcpy(reinterpret_cast<char *>(&m_context.area) + offset, &value, 2);
}

void BlockHarness::setSystemWord32(int offset, quint32 value)
{
    if (offset >= 0 && offset + 4 <= int(sizeof(BlockSystemArea)))
        std::memcpy(reinterpret_cast<char *>(&m_context.area) + offset, &value, 4);
}

int BlockHarness::serviceGetValue(int instance, int valueClass, int index, float *out)
{
    double v = 0;
    if (!current || !current->read(instance, valueClass, index, &v))
        return -1;
    *out = float(v);
    return 0;
}

// Blocks write in Tool mode, so setting a value through this service also runs the target's change
// function, possibly nested inside the caller's own cycle.
int BlockHarness::serviceSetValue(int instance, int valueClass, int index, float value)
{
    return current && current->write(instance, valueClass, index, value, Tool) ? 0 : -1;
}

// Hands out consecutive ranges, and there is no call to give one back. On failure the offset is
// set to -1 and the result is 1. A request must be smaller than the remaining space: on an empty
// area 32767 bytes succeed and 32768 do not.
int BlockHarness::serviceNvAlloc(int length, int *offset)
{
    if (!current || length < 0 || length >= NvSize - current->m_nvUsed) {
        *offset = -1;
        return 1;
    }
    *offset = current->m_nvUsed;
    current->m_nvUsed += length;
    return 0;
}

namespace {
// A record needs at least its 4-byte checksum and must lie within the allocated part of the area.
// Subtracting instead of adding avoids overflow for large offsets. With 100 bytes used and a
// length of 20, offsets 0 to 80 pass; a length above 100 makes the bound negative, so no offset
// passes.
bool nvRangeOk(int length, int offset, int used)
{
    return length >= 4 && offset >= 0 && offset <= used - length;
}
} // namespace

// Returns 2 for a bad range and 3 for a checksum mismatch, and leaves the destination unchanged in
// both cases. Memory that was allocated but not yet written is all zero, which fails with 3 if the
// record has a payload, so a block can tell that nothing was stored.
int BlockHarness::serviceNvRead(int length, int offset, void *destination)
{
    if (!current || !nvRangeOk(length, offset, current->m_nvUsed))
        return 2;
    const char *record = current->m_nv.data() + offset;
    std::uint32_t stored;
    std::memcpy(&stored, record, 4);
    if (crcOf(record + 4, length - 4) != stored)
        return 3;
    std::memcpy(destination, record, std::size_t(length));
    return 0;
}

int BlockHarness::serviceNvWrite(int length, int offset, void *record)
{
    if (!current || !nvRangeOk(length, offset, current->m_nvUsed))
        return 2;
    char *bytes = static_cast<char *>(record);
    const std::uint32_t crc = crcOf(bytes + 4, length - 4);
    // The checksum goes into the first 4 bytes of the caller's own record before the copy, so the
    // caller's buffer is changed too. It covers the bytes after those 4, exactly what
    // serviceNvRead() verifies.
    std::memcpy(bytes, &crc, 4);
    std::memcpy(current->m_nv.data() + offset, bytes, std::size_t(length));
    return 0;
}

void *BlockHarness::serviceInstanceOfAddress(const void *address)
{
    return current ? current->instanceOfAddress(address) : nullptr;
}

int BlockHarness::servicePrint(const char *format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what was stored. A text of
    // 2000 characters adds 1023 to the console, while the block still gets 2000 back. A negative
    // result adds nothing.
    if (current && n > 0)
        current->m_console.append(line, std::size_t(std::min<int>(n, sizeof line - 1)));
    return n;
}

// ---- checks ----

QStringList BlockHarness::checkLibrary(int library) const
{
    QStringList problems;
    if (library < 0 || library >= int(m_registry.records.size()))
        return {QStringLiteral("no library %1").arg(library)};
    const BlockLibraryRecord &record = m_registry.records[std::size_t(library)];
    if (!record.limits || !record.enums)
        problems << QStringLiteral("limit or enumeration table missing");
    for (int t = 0; t < record.typeCount; ++t) {
        const BlockTypeEntry &e = record.types[t];
        const QString type = QStringLiteral("type %1").arg(e.typeId);
        if (!e.init || !e.cycle || !e.request)
            problems << type + QStringLiteral(": a function is missing");
        if (e.instanceSize < BlockHeaderSize)
            problems << type + QStringLiteral(": instance smaller than its header");
        // Shared by all four value kinds: the flags must name the class of the table they are in
        // and a data type allowed there, and the value must lie between the header and the end of
        // the instance.
        const auto checkValue = [&](const char *what, int i, std::uint16_t offset, std::uint16_t flags, int cls,
                                    std::initializer_list<int> types) {
            const QString where = QStringLiteral("%1 %2 %3").arg(type, QLatin1String(what)).arg(i);
            if (blockValueClass(flags) != cls)
                problems << where + QStringLiteral(": class %1 in its flags").arg(blockValueClass(flags));
            if (std::find(types.begin(), types.end(), blockValueType(flags)) == types.end())
                problems << where + QStringLiteral(": data type %1 does not fit").arg(blockValueType(flags));
            if (flags & BlockFlagUnusedMask)
                problems << where + QStringLiteral(": unused flag bits set");
            const int size = blockValueSize(flags);
            if (offset < BlockHeaderSize || offset + size > e.instanceSize)
                problems << where + QStringLiteral(": offset %1 outside the instance").arg(offset);
        };
        // The default image holds the parameters alone, so its size has to equal the sum of their
        // sizes. Parameters of 4, 4 and 2 bytes need an image size of 10.
        int imageSum = 0;
        for (int i = 0; i < e.parameterCount; ++i) {
            const BlockValueDescriptor &d = e.parameters[i];
            checkValue("parameter", i, d.offset, d.flags, BlockClassParameter, {0, 4, 8, 12, 16, 20, 24});
            imageSum += blockValueSize(d.flags);
        }
        if (e.parameterCount > 0 && e.parameters[0].offset != BlockHeaderSize)
            problems << type + QStringLiteral(": parameters start at %1").arg(e.parameters[0].offset);
        for (int i = 0; i < e.variableCount; ++i)
            checkValue("variable", i, e.variables[i].offset, e.variables[i].flags, BlockClassVariable,
                       {0, 4, 8, 12, 16, 20, 24});
        for (int i = 0; i < e.inputCount; ++i) {
            checkValue("input", i, e.inputs[i].offset, e.inputs[i].flags, BlockClassInput, {BlockTypeByte, BlockTypeFloat});
            // Each input occupies a 4-byte handle whatever its data type, so the cells must be
            // aligned and follow each other without gaps. If the first is at 40, the third must be
            // at 48.
            if (e.inputs[i].offset != e.inputs[0].offset + 4 * i || e.inputs[i].offset % 4 != 0
                || e.inputs[i].offset + 4 > e.instanceSize)
                problems << type + QStringLiteral(": input %1 is not the next 4-byte cell").arg(i);
        }
        for (int i = 0; i < e.outputCount; ++i)
            checkValue("output", i, e.outputs[i].offset, e.outputs[i].flags, BlockClassOutput,
                       {BlockTypeByte, BlockTypeFloat});
        if (imageSum != int(e.imageSize))
            problems << type + QStringLiteral(": image size %1, parameters %2").arg(e.imageSize).arg(imageSum);
        if (e.imageSize != 0 && !e.defaults)
            problems << type + QStringLiteral(": no default image");
        // Comparing just with earlier entries reports each pair once, at the later entry.
        for (int u = 0; u < t; ++u)
            if (record.types[u].typeId == e.typeId)
                problems << type + QStringLiteral(": declared twice");
    }
    return problems;
}

namespace {

// The descriptor type codes a catalog data type allows.
bool typeMatches(const QString &catalogType, int type)
{
    if (catalogType == QLatin1String("float"))
        return type == BlockTypeFloat;
    if (catalogType == QLatin1String("bool"))
        return type == BlockTypeByte;
    if (catalogType == QLatin1String("enum"))
        return type == BlockTypeEnum;
    if (catalogType == QLatin1String("short"))
        return type == BlockTypeShort || type == BlockTypeShort2 || type == BlockTypeLong;
    if (catalogType == QLatin1String("text"))
        return type == BlockTypeString;
    return false;
}

// Reads a parameter's default from the image. Descriptor offsets count from the start of the
// instance, while the image begins behind the header, so the header size is subtracted. The last
// case reads 2 bytes and so doesn't suit strings, which the caller leaves out.
double imageValue(const BlockTypeEntry &e, const BlockValueDescriptor &d)
{
    const char *p = static_cast<const char *>(e.defaults) + (d.offset - BlockHeaderSize);
    switch (blockValueType(d.flags)) {
    case BlockTypeByte: return std::int8_t(*p);
    case BlockTypeLong: {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case BlockTypeFloat: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    }
}

// Catalog numbers are parsed as double, while the tables hold floats. A float 0.1 widened to
// double differs from the parsed 0.1, so both are narrowed before they are compared.
bool sameNumber(double a, double b)
{
    return float(a) == float(b);
}

} // namespace

QStringList BlockHarness::compareWithCatalog(int library, DescriptionPlugin *plugin) const
{
    QStringList problems;
    if (library < 0 || library >= int(m_registry.records.size()))
        return {QStringLiteral("no library %1").arg(library)};
    const BlockLibraryRecord &record = m_registry.records[std::size_t(library)];
    static const char *keys[] = {"Parameter", "Signal", "Input", "Output"};
    for (int t = 0; t < record.typeCount; ++t) {
        const BlockTypeEntry &e = record.types[t];
        const QVariantMap block = CatalogPeers::mapBlock(plugin, e.typeId);
        const QString type = QStringLiteral("type %1").arg(e.typeId);
        if (block.isEmpty()) {
            problems << type + QStringLiteral(": not in the catalog");
            continue;
        }
        const int counts[] = {e.parameterCount, e.variableCount, e.inputCount, e.outputCount};
        for (int cls = 0; cls < 4; ++cls) {
            // Heading rows (a recipe's title in a parameter list) name no value.
            QVariantList rows;
            for (const QVariant &row : block.value(QLatin1String(keys[cls])).toMap().value(QStringLiteral("list")).toList())
                if (row.toMap().value(QStringLiteral("DataType")).toString() != QLatin1String("header"))
                    rows << row;
            // Rows and descriptors are paired by position. With different counts each later pair
            // would be shifted or out of range, so the class is reported once and skipped.
            if (rows.size() != counts[cls]) {
                problems << QStringLiteral("%1: %2 %3 rows, %4 descriptors")
                                .arg(type).arg(rows.size()).arg(QLatin1String(className(cls))).arg(counts[cls]);
                continue;
            }
            for (int i = 0; i < rows.size(); ++i) {
                const QVariantMap row = rows.at(i).toMap();
                const QString where = QStringLiteral("%1 %2 %3 (%4)")
                                          .arg(type, QLatin1String(className(cls)))
                                          .arg(i)
                                          .arg(row.value(QStringLiteral("Name")).toString());
                const BlockValueDescriptor *d = nullptr;
                std::uint16_t flags;
                std::uint16_t textId;
                if (cls < 2) {
                    d = &(cls == 0 ? e.parameters : e.variables)[i];
                    flags = d->flags;
                    textId = d->textId;
                } else {
                    const BlockPinDescriptor &p = (cls == 2 ? e.inputs : e.outputs)[i];
                    flags = p.flags;
                    textId = p.textId;
                }
                const QString dataType = row.value(QStringLiteral("DataType")).toString();
                if (!typeMatches(dataType, blockValueType(flags)))
                    problems << where + QStringLiteral(": type %1, catalog %2").arg(blockValueType(flags)).arg(dataType);
                if (row.value(QStringLiteral("TextIdent")).toInt() != textId)
                    problems << where + QStringLiteral(": text id %1, catalog %2")
                                            .arg(textId)
                                            .arg(row.value(QStringLiteral("TextIdent")).toInt());
                // Pins have no decimals, flags for off or read-only, defaults or limits to
                // compare, so their checks end here.
                if (!d)
                    continue;
                // A key absent from the row reads as 0. The catalog may therefore omit zero
                // decimals and unset flags without a difference being reported.
                if (row.value(QStringLiteral("Decimals")).toInt() != blockDecimals(flags))
                    problems << where + QStringLiteral(": %1 decimals, catalog %2")
                                            .arg(blockDecimals(flags))
                                            .arg(row.value(QStringLiteral("Decimals")).toInt());
                if (row.value(QStringLiteral("ValueOff")).toInt() != ((flags & BlockFlagOffAllowed) ? 1 : 0))
                    problems << where + QStringLiteral(": off flag differs");
                if (row.value(QStringLiteral("ReadOnly")).toInt() != ((flags & BlockFlagReadOnly) ? 1 : 0))
                    problems << where + QStringLiteral(": read-only flag differs");
                const int vtype = blockValueType(flags);
                if (cls == 0 && e.defaults && vtype != BlockTypeString && row.contains(QStringLiteral("ValueDefault"))) {
                    const double expected = row.value(QStringLiteral("ValueDefault")).toString().toDouble();
                    const double actual = imageValue(e, *d);
                    if (!sameNumber(expected, actual))
                        problems << where + QStringLiteral(": default %1, catalog %2").arg(actual).arg(expected);
                }
                // Limits computed by a function depend on an instance and can't be compared here.
                // If a row gives just one of the two limits, the other is taken as 0 and must be 0
                // in the table as well.
                if (vtype != BlockTypeEnum && vtype != BlockTypeString && !(flags & BlockFlagLimitFunction)
                    && (row.contains(QStringLiteral("ValueMin")) || row.contains(QStringLiteral("ValueMax")))) {
                    const BlockLimitTable *table = record.limits;
                    double lo = 0, hi = 0;
                    if (vtype == BlockTypeFloat && table->floatPairs)
                        lo = table->floatPairs[d->limitIndex].min, hi = table->floatPairs[d->limitIndex].max;
                    else if (vtype == BlockTypeLong && table->longPairs)
                        lo = table->longPairs[d->limitIndex].min, hi = table->longPairs[d->limitIndex].max;
                    else if (table->shortPairs)
                        lo = table->shortPairs[d->limitIndex].min, hi = table->shortPairs[d->limitIndex].max;
                    const double cmin = row.value(QStringLiteral("ValueMin")).toString().toDouble();
                    const double cmax = row.value(QStringLiteral("ValueMax")).toString().toDouble();
                    if (!sameNumber(lo, cmin) || !sameNumber(hi, cmax))
                        problems << where + QStringLiteral(": limits %1..%2, catalog %3..%4")
                                                .arg(lo).arg(hi).arg(cmin).arg(cmax);
                }
            }
        }
    }
    return problems;
}
