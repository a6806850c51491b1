#pragma once
// A block test harness, not the engine: it loads block libraries with the
// loader's rules, lays instances out in a real arena (read-only zero cell
// included), connects and runs them, and reads and writes their values
// through the descriptors. It enforces no write rules and runs no command
// streams. One harness at a time per process: the services it hands to the
// blocks are plain functions that find it through a process global.

#include "blockabi.h"
#include "blockarena.h"
#include "blockloader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <string>
#include <vector>

class DescriptionPlugin;
class ExtensionLibraryInterface;

class BlockHarness
{
public:
    BlockHarness();
    ~BlockHarness();
    BlockHarness(const BlockHarness &) = delete;
    BlockHarness &operator=(const BlockHarness &) = delete;

    // ---- libraries ----
    // dlopen and the loader's rules; false with errorString() when refused.
    bool loadLibrary(const QString &path);
    // A library whose exports the test resolved itself (fixtures).
    bool addLibrary(const BlockLibraryExports &exports, const QString &name);
    QString errorString() const { return m_error; }
    const BlockLibraryRegistry &registry() const { return m_registry; }
    const BlockTypeEntry *type(int typeId) const { return blockFindType(m_registry, typeId); }
    const BlockLimitTable *limitTableOf(const BlockTypeEntry *entry) const;
    const BlockEnumTable *enumTableOf(const BlockTypeEntry *entry) const;

    // Extensions see registrations, loads and cycles in the order the runtime
    // gives them; the harness does not own them.
    void addExtension(ExtensionLibraryInterface *extension) { m_extensions.push_back(extension); }
    // Drops an extension (a test's own, before it goes away).
    void removeExtension(ExtensionLibraryInterface *extension)
    {
        m_extensions.erase(std::remove(m_extensions.begin(), m_extensions.end(), extension), m_extensions.end());
    }

    // ---- instances (numbers from 1; 0 is the test instance) ----
    // Empties the pool and lays out one instance per type id (after the
    // address broadcasts, the first time). False for an unknown type.
    bool layout(const QVector<int> &typeIds);
    int count() const { return int(m_instances.size()) - 1; }
    void *instance(int number) const;
    template <typename T>
    T *instanceAs(int number) const { return static_cast<T *>(instance(number)); }
    const BlockTypeEntry *typeOf(int number) const;
    // Input `input` of instance dst reads output `output` of instance src.
    bool connect(int dst, int input, int src, int output);
    void initAll();
    // Kind 1 to every instance; keeps each non-empty answer and offers it
    // to the extensions, then configure and writeOutputs.
    void registerAll();
    QByteArray registration(int number) const;
    void cycle(int times = 1);
    void stop();
    // A request of the kind with the bytes as data; the block's answer.
    QByteArray request(int number, int kind, const QByteArray &bytes);
    // The same with the length word set apart from the data (a service that
    // hands over data with length 0); the answer is data[0, length) and
    // *length, when given, receives the length word as the block left it.
    QByteArray request(int number, int kind, const QByteArray &bytes, int lengthWord, int *length = nullptr);
    bool selectTestInstance(int typeId);
    // The instance holding the address, or null (zero cell, outside all).
    void *instanceOfAddress(const void *address) const;

    // ---- values through the descriptors (classes 0..3, index from 0) ----
    bool read(int number, int valueClass, int index, double *value) const;
    double value(int number, int valueClass, int index) const;
    enum WriteMode { Engineering, Tool };
    // Engineering writes store raw; tool writes then call the on-change
    // function with the old value. Floats reach integers through the helper.
    bool write(int number, int valueClass, int index, double value, WriteMode mode = Engineering);
    QByteArray text(int number, int index) const; // a string parameter
    bool writeText(int number, int index, const QByteArray &text, WriteMode mode = Engineering);
    struct Limits {
        bool valid = false;
        bool fromFunction = false;
        double min = 0;
        double max = 0;
    };
    Limits limits(int number, int valueClass, int index) const;
    // A string candidate through the validation function: its result (0 = accepted).
    int checkText(int number, int index, const QByteArray &candidate) const;
    // A string write as the value access makes it: the text is
    // cut to 255 characters and refused (-1) from 64 on; a validation
    // function checks a writable copy, which it may rewrite (an address text
    // made canonical), and its non-zero result refuses the write; else the
    // copy is stored and, for tool writes, the on-change function gets the
    // old text. 0 when stored.
    int setString(int number, int index, const QByteArray &text, WriteMode mode = Tool);
    QVector<BlockEnumItem> enumItems(const BlockTypeEntry *entry, int enumIndex) const;
    bool hidden(int number, int valueClass, int index) const;

    // ---- system area and services ----
    BlockSystemArea *systemArea() { return &m_context.area; }
    void setSystemWord16(int offset, quint16 value);
    void setSystemWord32(int offset, quint32 value);
    void setProgramOperations(const ProgramOperations *operations) { m_context.services.programOps = operations; }
    QByteArray console() const { return QByteArray::fromStdString(m_console); }
    void clearConsole() { m_console.clear(); }
    // The non-volatile double: 32 KiB image, records with a CRC-32 in their
    // first 4 bytes; nvAlloc 0/1, nvRead and nvWrite 0, 2 (range), 3 (CRC).
    QByteArray nvImage() const { return QByteArray(m_nv.data(), int(m_nv.size())); }
    int nvUsed() const { return m_nvUsed; }
    // An engineering load allocates records afresh over the kept image.
    void restartNvAllocation() { m_nvUsed = 8; }
    // Raw bytes into the image (damaged records for readers' tests).
    void pokeNv(int offset, const QByteArray &bytes)
    {
        if (offset >= 0 && std::size_t(offset) + std::size_t(bytes.size()) <= m_nv.size())
            std::memcpy(m_nv.data() + offset, bytes.constData(), std::size_t(bytes.size()));
    }
    BlockHandle loadProgram(const QByteArray &bytes) { return m_arena.loadProgram(bytes.constData(), std::size_t(bytes.size())); }
    BlockArena &arena() { return m_arena; }

    // ---- checks (empty lists pass) ----
    // Per type of a library: parameters at 16, descriptors inside the
    // instance, consecutive input cells, value types that fit their class,
    // image size the sum of the parameters and an image when it is non-zero.
    QStringList checkLibrary(int library) const;
    // The names a block library exports, and nothing else (sorted as nm lists them).
    static QStringList libraryExports()
    {
        return {"enumTable", "funcTable", "funcTableSize", "limitTable", "setSystemAddress", "setZeroAddress"};
    }
    // Each type's descriptors against its description plug-in's catalog:
    // rows per class, types, text ids, defaults, limits, decimals, flags.
    QStringList compareWithCatalog(int library, DescriptionPlugin *plugin) const;

private:
    struct ValueRef {
        char *cell = nullptr;
        std::uint16_t flags = 0;
        const BlockValueDescriptor *descriptor = nullptr; // parameters and variables
    };
    ValueRef valueRef(int number, int valueClass, int index) const;
    void broadcastOnce();
    static int serviceGetValue(int instance, int valueClass, int index, float *out);
    static int serviceSetValue(int instance, int valueClass, int index, float value);
    static int serviceNvAlloc(int length, int *offset);
    static int serviceNvRead(int length, int offset, void *destination);
    static int serviceNvWrite(int length, int offset, void *record);
    static void *serviceInstanceOfAddress(const void *address);
    static int servicePrint(const char *format, ...);

    BlockArena m_arena;
    BlockRuntimeContext m_context{};
    BlockLibraryRegistry m_registry;
    std::vector<void *> m_handles;
    QStringList m_libraryNames;
    bool m_broadcast = false;
    std::vector<ExtensionLibraryInterface *> m_extensions;
    std::vector<char *> m_instances; // [0] = test area
    std::vector<std::uint32_t> m_typeReferences;
    char *m_end = nullptr;
    int m_testType = 0;
    std::vector<QByteArray> m_registrations;
    std::string m_console;
    std::vector<char> m_nv;
    int m_nvUsed = 8;
    QString m_error;
};
