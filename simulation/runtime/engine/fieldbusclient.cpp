/*
 * Mirrors the runtime's fieldbus blocks as a tree of modules and swaps their process data with a
 * Modbus field server. Blocks are registered first; slotFieldbusConfig() then fetches their
 * descriptors, builds the nodes and sends the setup, and from then on a timer exchanges outputs
 * and inputs node by node. Block code is reached only through callBlock(), which takes the engine
 * lock when runtime data is set. A clear empties the tree, after which registration and
 * configuration have to run again; the atomic clearPending flag makes work in progress stop
 * calling blocks early.
 */
#include "fieldbusclient.h"

#include "blockengine.h"
#include "fieldbusclientmodule.h"
#include "modbuslocalclient.h"
#include "runtimedata.h"
#include "runtimelog.h"
#include "zebcommonlib.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int DescriptorRequest = 2;
constexpr int ParameterRequest = 3;
constexpr int InputRequest = 4;
constexpr int OutputRequest = 5;
constexpr int WriteTimeoutMs = 5000;
constexpr int ConfigUnit = 63;
constexpr int ConfigRegister = 0xB000;
constexpr int DescriptorRegister = 0xA100;
constexpr int ParameterRegister = 0xB100;
constexpr int LayoutRegister = 0xBE00;
constexpr int InputRegister = 0xC000;
constexpr int OutputRegister = 0xE800;
constexpr int PeriodMs = 100;
constexpr int ConnectTimeoutMs = 5000;

struct CardTable
{
    int code;
    const char *name;
    std::initializer_list<int> moduleTypes;
};

// Maps a module's type code, word 1 of its descriptor, to the card that carries it. The first
// match wins, so a code belongs in one table only: 0x7E84 leads to 0x7E02, 0x7E86 to 0x7E03.
const CardTable cardTables[] = {
    {0x7E01, "BASECARD", {0x7E22}},
    {0x7E02, "IOCARD A", {0x7E11, 0x7E80, 0x7E81, 0x7E84, 0x7E85, 0x7E88, 0x7E89, 0x7E8C, 0x7E8D, 0x7E90,
                          0x7E91, 0x7F00, 0x7F01, 0x7F02, 0x7F10, 0x7F11, 0x7F12}},
    {0x7E03, "IOCARD B", {0x7E12, 0x7E82, 0x7E83, 0x7E86, 0x7E87, 0x7E8A, 0x7E8B, 0x7E8E, 0x7E8F, 0x7E92,
                          0x7E93, 0x7F04, 0x7F05, 0x7F06, 0x7F14, 0x7F15, 0x7F16}},
};

// Two type series share one rank per column: 8012 and 9113 both have rank 2, and 9112 comes after
// them with 3. Both arrays must keep the 8 entries that cardRank() walks.
const int rankFirst[] = {8011, 8012, 8013, 8014, 8021, 8022, 8023, 8024};
const int rankSecond[] = {9111, 9113, 9112, 9114, 9121, 9123, 9122, 9124};

// What a block reports as the used part of a record, kept inside the record.
int clampedLength(const BlockRequest &record)
{
    return std::clamp<int>(record.length, 0, BlockMessageSize);
}

void appendWord(QByteArray &bytes, int value)
{
    // High byte first, as Modbus sends its registers; only the low 16 bits survive.
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
}

} // namespace

// Two lists own modules: modules holds the registered ones, cardNodes those made by buildCards().
// The maps, nodes and the children lists merely point to the same objects, so all of them have to
// be emptied together.
struct FieldbusClient::Private
{
    FieldbusClient::RequestLookup lookup = &rntmRequestFunction;
    RuntimeData *runtimeData = nullptr;
    QList<FieldbusClientModule *> modules;      // owned, registration order
    QHash<int, FieldbusClientModule *> byInstance;
    QHash<int, FieldbusClientModule *> byLink;
    QList<FieldbusClientModule *> nodes;        // heads, then card nodes
    QList<FieldbusClientModule *> cardNodes;    // owned
    bool configured = false;
    std::atomic<bool> clearPending{false};
    ModbusClient *client = nullptr; // the field server connection, or a caller's
    QString externMode;
    QString parameterMode;
    QString serverName;
};

FieldbusClient::FieldbusClient(QObject *parent)
    : ThreadObject(parent), d(new Private)
{
}

FieldbusClient::~FieldbusClient()
{
    clearState();
    delete d;
}

void FieldbusClient::setRequestLookup(RequestLookup lookup) { d->lookup = lookup; }
void FieldbusClient::setRuntimeData(RuntimeData *data) { d->runtimeData = data; }

// Puts a ready client and its two modes in the place of what run() would set up. The client
// remains the caller's, as nothing here deletes it.
void FieldbusClient::useClient(ModbusClient *client, const QString &externMode, const QString &parameterMode)
{
    d->client = client;
    d->externMode = externMode;
    d->parameterMode = parameterMode;
}

QString FieldbusClient::externMode() const { return d->externMode; }
QString FieldbusClient::parameterMode() const { return d->parameterMode; }
QString FieldbusClient::serverName() const { return d->serverName; }
bool FieldbusClient::isConfigured() const { return d->configured; }

QList<const FieldbusClientModule *> FieldbusClient::modules() const
{
    return {d->modules.cbegin(), d->modules.cend()};
}

QList<const FieldbusClientModule *> FieldbusClient::nodes() const
{
    return {d->nodes.cbegin(), d->nodes.cend()};
}

// Returns 1 to 8, or 0 for an unlisted type, which therefore sorts ahead of the listed ones.
int FieldbusClient::cardRank(int typeId)
{
    for (int i = 0; i < 8; ++i) {
        if (rankFirst[i] == typeId || rankSecond[i] == typeId)
            return i + 1;
    }
    return 0;
}

// Returns 0 and leaves name untouched when no card lists the code; name may be null.
int FieldbusClient::cardCode(int moduleTypeCode, QString *name)
{
    for (const CardTable &card : cardTables) {
        if (std::find(card.moduleTypes.begin(), card.moduleTypes.end(), moduleTypeCode) != card.moduleTypes.end()) {
            if (name)
                *name = QString::fromLatin1(card.name);
            return card.code;
        }
    }
    return 0;
}

void FieldbusClient::run()
{
    RuntimeLog::connectAppendLogFile(this);

    const QString path = ZebCommonLib::confFilePath(QStringLiteral("ZEB.conf"));
    emit appendLogFile(QStringLiteral("FieldbusClient::run confFilePath ") + path);

    // These defaults hold when the file or a key is absent. Values read are lower-cased because
    // later tests compare with exactly "no" and "yes".
    d->externMode = QStringLiteral("no");
    d->parameterMode = QStringLiteral("yes");
    if (!path.isEmpty()) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        settings.beginGroup(QStringLiteral("FieldServer"));
        d->externMode = settings.value(QStringLiteral("Extern"), d->externMode).toString().toLower();
        d->parameterMode = settings.value(QStringLiteral("Parameter"), d->parameterMode).toString().toLower();
    }
    emit appendLogFile(QStringLiteral("FieldbusClient extern=%1 parameter=%2").arg(d->externMode, d->parameterMode));

    d->serverName = QStringLiteral("ZK207_FieldServer");
    // Without an external server the process id makes the name unique to this process: id 4711
    // gives ZK207_FieldServer#4711.
    if (d->externMode == QLatin1String("no"))
        d->serverName += QLatin1Char('#') + QString::number(QCoreApplication::applicationPid());
    emit appendLogFile(QStringLiteral("FieldbusClient connect ") + d->serverName);

    auto *connection = new ModbusLocalClient(this);
    // A clear requested by the runtime ends a wait for the server at once:
    // the runtime waits for the clear only a limited time, then reloads.
    connection->setCancelCheck([this] { return d->clearPending.load(); });
    d->client = connection;
    // A refused connection only makes every exchange fail later.
    d->client->connectToServer(d->serverName, 0, ConnectTimeoutMs);

    auto *timer = new QTimer(this);
    // Ticks may come before the configuration; slotTimeout() ignores them until configured is set.
    timer->setInterval(PeriodMs);
    connect(timer, &QTimer::timeout, this, &FieldbusClient::slotTimeout);
    timer->start();

    confirm();
    exec();
    emit finished();
}

void FieldbusClient::slotFieldbusRegisterModule(void *block, int kind, int link)
{
    auto *module = new FieldbusClientModule;
    module->block = block;
    module->kind = kind;
    module->link = link;
    // The block has to start with a BlockInstanceHeader, since its type number is read from there.
    if (block)
        module->typeId = int(static_cast<const BlockInstanceHeader *>(block)->typeId);
    d->modules.append(module);
    // When a key repeats, the later module replaces the earlier one in the map, while the modules
    // list keeps both.
    d->byInstance.insert(module->instance(), module);
    d->byLink.insert(link, module);
    // Heads become nodes right away, so they stand before the card nodes that buildCards()
    // appends.
    if (kind == FieldbusClientModule::Head)
        d->nodes.append(module);
}

void FieldbusClient::slotFieldbusConfig()
{
    // Descriptors come first because buildCards() chooses the card by them and sendConfiguration()
    // counts words from them. The flag is set last, which opens the exchange to the timer.
    collectDescriptors();
    if (!d->modules.isEmpty()) {
        QStringList entries;
        for (const FieldbusClientModule *module : qAsConst(d->modules)) {
            // An entry reads instance.type.code with the code in hex, for example 12.8011.7e11.
            entries << QStringLiteral("%1.%2.%3")
                           .arg(module->instance())
                           .arg(module->typeId)
                           .arg(module->descriptorWord(1), 4, 16, QLatin1Char('0'));
        }
        emit appendLogFile(QStringLiteral("FieldbusClient entries = ") + entries.join(QStringLiteral("; ")));
    }
    buildChains();
    buildCards();
    sendConfiguration();
    d->configured = true;
}

void FieldbusClient::slotFieldbusUpdateParameter(int instance)
{
    if (const FieldbusClientModule *module = d->byInstance.value(instance))
        sendParameters(module);
}

// Only raises the flag. callBlock() and slotTimeout() hold back from then on, until
// slotFieldbusClear() has emptied the state and lowers it.
void FieldbusClient::requestClear() { d->clearPending = true; }

void FieldbusClient::slotFieldbusClear()
{
    // The flag may fall only once the modules are gone, or a block on its way out could be called
    // again; confirm() comes when no block pointer is held any more.
    clearState();
    d->clearPending = false;
    confirm();
}

void FieldbusClient::slotTimeout()
{
    if (!d->configured || !d->client)
        return;
    for (FieldbusClientModule *node : qAsConst(d->nodes)) {
        // Tested anew for each node, because a clear can be requested while the previous exchange
        // waits for the server.
        if (d->clearPending)
            return;
        exchange(node);
    }
}

// Walks the entries behind the 10-byte head of a descriptor and adds their process words to the
// counters, which the caller has to zero first. Codes 4 and 5 carry a text, the others are a
// single word. Entries 6, 9 and 11 add 1 + 1 + 2 = 4 input words and 1 output word. Unknown codes
// are stepped over.
void FieldbusClient::countWords(const QByteArray &descriptor, int *inputWords, int *outputWords)
{
    const int size = int(descriptor.size());
    auto word = [&descriptor](int at) { return (quint8(descriptor.at(at)) << 8) | quint8(descriptor.at(at + 1)); };
    int at = 10;
    // A whole word must be left to read; a single trailing byte is ignored.
    while (at + 1 < size) {
        const int code = word(at);
        at += 2;
        switch (code) {
        case 4:
        case 5: {
            if (at + 1 >= size)
                return;
            const int length = word(at);
            // Texts are padded to an even length: 7 bytes of text advance by 2 + 7 + 1 = 10, which
            // keeps the position on a word boundary.
            at += 2 + length + (length % 2);
            if (at > size)
                return; // the text runs past the descriptor
            break;
        }
        case 6:
        case 7: ++*inputWords; break;
        case 8: ++*outputWords; break;
        case 9:
        case 10: ++*inputWords; ++*outputWords; break;
        case 11: *inputWords += 2; break;
        case 12: *outputWords += 2; break;
        default: break;
        }
    }
}

// Numbers the nodes as Modbus units from 1 and their children as slots from 1, slot 0 being the
// node itself. With parameters on, the configuration register gets 0 before the setup and 1 after
// it. Descriptors are sent only when Extern is "no", the layout in either case.
void FieldbusClient::sendConfiguration()
{
    const bool parameters = d->parameterMode == QLatin1String("yes");
    const bool describe = d->externMode == QLatin1String("no");
    ModbusClient *client = d->client;
    if (!client)
        return; // not started
    if (parameters)
        client->writeShort(ConfigUnit, ConfigRegister, 0, WriteTimeoutMs);
    int unit = 0;
    for (FieldbusClientModule *node : qAsConst(d->nodes)) {
        ++unit;
        node->inputWords = 0;
        node->outputWords = 0;
        node->unit = unit;
        node->slot = 0;
        QByteArray layout;
        // The layout starts with words 1 to 4 of the node and its child count, then takes words 1
        // to 4 of each child given a slot. Two such children make 2 * (4 + 1 + 8) = 26 bytes.
        for (int i = 1; i <= 4; ++i)
            appendWord(layout, node->descriptorWord(i));
        countWords(node->descriptor, &node->inputWords, &node->outputWords);
        if (describe) {
            QByteArray data;
            appendWord(data, node->slot);
            client->multipleWrite(unit, DescriptorRegister, data + node->descriptor, WriteTimeoutMs);
        }
        appendWord(layout, int(node->children.size()));
        int slot = 0;
        for (FieldbusClientModule *child : qAsConst(node->children)) {
            child->unit = unit;
            if (child->instance() == 0)
                continue;
            child->slot = ++slot;
            child->inputWords = 0;
            child->outputWords = 0;
            for (int i = 1; i <= 4; ++i)
                appendWord(layout, child->descriptorWord(i));
            countWords(child->descriptor, &child->inputWords, &child->outputWords);
            if (describe) {
                QByteArray data;
                appendWord(data, child->slot);
                client->multipleWrite(unit, DescriptorRegister, data + child->descriptor, WriteTimeoutMs);
            }
            // exchange() reads a node and its children in one request, so the node carries the
            // sum: none of its own plus children with 2 and 3 words ask for 5.
            node->inputWords += child->inputWords;
            node->outputWords += child->outputWords;
        }
        client->multipleWrite(unit, LayoutRegister, layout, WriteTimeoutMs);
    }
    // An external server is told even about an empty setup: ten zero bytes have the shape of a
    // node with four zero words and no children.
    if (d->nodes.isEmpty() && !describe)
        client->multipleWrite(1, LayoutRegister, QByteArray(10, char(0)), WriteTimeoutMs);
    if (parameters) {
        // A second pass, because sendParameters() uses the unit and slot numbers that the loop
        // above assigned.
        for (const FieldbusClientModule *node : qAsConst(d->nodes)) {
            sendParameters(node);
            for (const FieldbusClientModule *child : node->children)
                sendParameters(child);
        }
        client->writeShort(ConfigUnit, ConfigRegister, 1, WriteTimeoutMs);
    }
}

void FieldbusClient::sendParameters(const FieldbusClientModule *module)
{
    if (!module->block || !d->client)
        return;
    BlockRequest record;
    std::memset(&record, 0, sizeof record);
    record.kind = ParameterRequest;
    // Without the block's answer the slot word alone would reach the server.
    if (callBlock(module->block, &record) == BlockCall::Skipped)
        return;
    QByteArray data;
    appendWord(data, module->slot);
    data.append(record.data, clampedLength(record));
    d->client->multipleWrite(module->unit, ParameterRegister, data, WriteTimeoutMs);
}

void FieldbusClient::exchange(FieldbusClientModule *node)
{
    // Node and children share one record, each block at the running length:
    // a skipped call would shift every later module's part. Outputs: no
    // exchange this tick (the inputs stay as they are); inputs: the later
    // modules keep theirs.
    BlockRequest record;
    std::memset(&record, 0, sizeof record);
    record.kind = OutputRequest;
    if (node->block && callBlock(node->block, &record) == BlockCall::Skipped)
        return;
    for (const FieldbusClientModule *child : qAsConst(node->children)) {
        if (child->block && callBlock(child->block, &record) == BlockCall::Skipped)
            return;
    }
    // Taken only after all blocks have added their part, so one write carries the outputs of the
    // whole node.
    const QByteArray output(record.data, clampedLength(record));

    QByteArray input;
    const int result = d->client->multipleReadWrite(node->unit, InputRegister, node->inputWords, input,
                                                    OutputRegister, output, WriteTimeoutMs, false);
    if (result != 0) {
        qDebug().noquote() << QStringLiteral("### FieldbusClient::slotTimeout error Modbus request %1").arg(result);
        // The blocks are still called after a failed request, but with a zeroed record, so they
        // receive zeros and not the values of the last good exchange.
        input.clear();
    }

    // The running length has to start at 0 again for the inputs. The visiting order, node first
    // and then children, is the one used for the outputs.
    std::memset(&record, 0, sizeof record);
    record.kind = InputRequest;
    // An answer longer than the record is cut at BlockMessageSize; a shorter one leaves zeros
    // behind it.
    std::memcpy(record.data, input.constData(), size_t(std::min<int>(int(input.size()), BlockMessageSize)));
    if (node->block && callBlock(node->block, &record) == BlockCall::Skipped)
        return;
    for (const FieldbusClientModule *child : qAsConst(node->children)) {
        if (child->block && callBlock(child->block, &record) == BlockCall::Skipped)
            return;
    }
}

// Made means the block was called. NoRequest means it has no request function, and an exchange
// carries on without it. Skipped means a clear is pending or the engine lock was not obtained, and
// the exchange must stop, as the record lacks that block's part.
FieldbusClient::BlockCall FieldbusClient::callBlock(void *block, BlockRequest *record)
{
    // The blocks may be on their way out with a reload.
    if (d->clearPending)
        return BlockCall::Skipped;
    const BlockRequestFunction request = block ? d->lookup(block) : nullptr;
    if (!request)
        return BlockCall::NoRequest;
    // The lock is held for a single block call and not for the whole exchange, so the engine is
    // not blocked while the server is being waited for. Without runtime data the call is made
    // unlocked.
    if (d->runtimeData && !d->runtimeData->tryLockEngine())
        return BlockCall::Skipped;
    request(block, record);
    if (d->runtimeData)
        d->runtimeData->unlockEngine();
    return BlockCall::Made;
}

void FieldbusClient::collectDescriptors()
{
    for (FieldbusClientModule *module : qAsConst(d->modules)) {
        BlockRequest record;
        std::memset(&record, 0, sizeof record);
        record.kind = DescriptorRequest;
        // A newly registered module that gives no answer keeps an empty descriptor, in which
        // countWords() finds nothing.
        if (callBlock(module->block, &record) != BlockCall::Made)
            continue;
        module->descriptor = QByteArray(record.data, clampedLength(record));
    }
}

// Follows the links from each head, where byLink yields the module whose link equals the current
// instance. With head 10, module 11 linked to 10 and module 12 linked to 11, the head's children
// become 11, 12.
void FieldbusClient::buildChains()
{
    for (FieldbusClientModule *head : qAsConst(d->nodes)) {
        int key = head->instance();
        // Starts with the children already present, so none of them is appended twice.
        QSet<const FieldbusClientModule *> members(head->children.cbegin(), head->children.cend());
        members.insert(head);
        for (;;) {
            FieldbusClientModule *next = d->byLink.value(key);
            // A repeat (the head itself included) closes a loop of links.
            if (!next || members.contains(next))
                break;
            members.insert(next);
            head->children.append(next);
            key = next->instance();
        }
    }
}

// Gathers the Card modules under one node per card code. The first module of a code creates the
// node, and later ones are sorted into its children.
void FieldbusClient::buildCards()
{
    const bool byRank = d->externMode == QLatin1String("no");
    for (FieldbusClientModule *module : qAsConst(d->modules)) {
        if (module->kind != FieldbusClientModule::Card)
            continue;
        QString name;
        const int code = cardCode(module->descriptorWord(1), &name);
        if (!code)
            continue; // logged with the entries, neither configured nor exchanged
        FieldbusClientModule *node = nullptr;
        for (FieldbusClientModule *candidate : qAsConst(d->cardNodes)) {
            if (candidate->typeId == code) {
                node = candidate;
                break;
            }
        }
        if (node) {
            // Children are ordered by rank when Extern is "no", otherwise by type number; equal
            // keys keep their registration order. Types 8011, 9112 and 9113 end up as 8011, 9113,
            // 9112 by rank, but stay as they are by number.
            const int key = byRank ? cardRank(module->typeId) : module->typeId;
            int at = 0;
            while (at < node->children.size()) {
                const FieldbusClientModule *child = node->children.at(at);
                if ((byRank ? cardRank(child->typeId) : child->typeId) > key)
                    break;
                ++at;
            }
            node->children.insert(at, module);
            continue;
        }
        node = new FieldbusClientModule;
        node->kind = FieldbusClientModule::Head;
        node->typeId = code;
        // Builds a descriptor that countWords() can walk like a block's: the value 2, the card
        // code, bytes 4 to 9 of the first module, then a text entry with the name. For BASECARD
        // that is 10 + 4 + 8 = 22 bytes; a name of odd length would get a padding byte.
        appendWord(node->descriptor, 2);
        appendWord(node->descriptor, code);
        for (int i = 4; i < 10; ++i)
            node->descriptor.append(i < module->descriptor.size() ? module->descriptor.at(i) : char(0));
        appendWord(node->descriptor, 4);
        const QByteArray text = name.toUtf8();
        appendWord(node->descriptor, text.size());
        node->descriptor.append(text);
        if (text.size() % 2)
            node->descriptor.append(char(0));
        node->children.append(module);
        d->cardNodes.append(node);
    }
    // Card nodes follow the heads, so the heads receive the lower unit numbers.
    d->nodes.append(d->cardNodes);
}

void FieldbusClient::clearState()
{
    // Only the two owning lists are deleted from; the other containers point to the same objects
    // and are merely emptied. Client, modes and server name stay for the next configuration.
    qDeleteAll(d->modules);
    qDeleteAll(d->cardNodes);
    d->modules.clear();
    d->cardNodes.clear();
    d->byInstance.clear();
    d->byLink.clear();
    d->nodes.clear();
    d->configured = false;
}
