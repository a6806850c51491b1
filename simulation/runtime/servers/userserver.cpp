/*
 * Turns registered program blocks into register images and keeps those images and the blocks in
 * step through request records. The calls depend on their order: with the lookup set, blocks are
 * registered, linkBlocks builds a chain of data blocks for each slave, and setupRegisters assigns
 * addresses, sizes the images and asks for the serial ports. From then on updateBlocks and
 * updateRegisters exchange bytes with the blocks, while readRegisters and writeRegisters work on
 * the images alone and call no block. All requests share one record, so an answer has to be used
 * before the next request is made.
 */
#include "userserver.h"

#include "userblock.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

enum Code { SlaveEth = 5, DataRead = 6, DataWrite = 7, PortC3 = 16, PortC4 = 17, SlaveRtu = 18 };
constexpr int SlaveEthType = 181;
constexpr int SlaveRtuType = 186;

struct PortSlot
{
    int settings = -1; // port-setting block, -1 none
    int slave = -1;
    bool open = false;
    bool conflict = false;
};

// A type not listed here, including the 0 of a block that gives no answer, takes no registers: the
// block stays in its chain without moving the ones after it.
int registersOf(int dataType)
{
    switch (dataType) {
    case 32128:
    case 32132: return 16;
    case 32129:
    case 32133: return 8;
    case 32130:
    case 32134: return 1;
    default: return 0;
    }
}

bool takesInitialValues(int dataType)
{
    return dataType >= 32132 && dataType <= 32134;
}

// A block's answer, read only within its own length (0..1024): words past it
// read 0, and copies never take more than the answer holds.
class Answer
{
public:
    explicit Answer(const BlockRequest *r)
        : m_request(r)
        , m_length(r ? qBound(0, int(r->length), BlockMessageSize) : 0)
    {
    }
    int length() const { return m_length; }
    const char *bytes() const { return m_request ? m_request->data : nullptr; }
    // Joins two bytes, high byte first: 0x0F 0xA0 gives 4000. Going through unsigned char keeps
    // bytes of 0x80 and above from being sign-extended. With a length of 3, word 0 is readable,
    // but word 1 would need bytes 2 and 3 and gives 0.
    int word(int index) const
    {
        if (2 * index + 2 > m_length)
            return 0;
        const auto *p = reinterpret_cast<const unsigned char *>(m_request->data) + 2 * index;
        return p[0] << 8 | p[1];
    }

private:
    const BlockRequest *m_request;
    int m_length;
};

QStringList &argumentsOverride()
{
    static QStringList arguments;
    return arguments;
}

// Kept apart from the list so that an empty list set on purpose still replaces the real arguments.
bool &argumentsSet()
{
    static bool set = false;
    return set;
}

} // namespace

class UserServer::Private
{
public:
    UserServer *q;
    RequestLookup lookup = nullptr;
    QVector<UserBlock> blocks;
    // Indexes into blocks, which stay valid when that vector grows, as pointers to its elements
    // would not. The slave numbers of the public methods are positions in this list.
    QVector<int> slaves;
    // Maps a block's key to its index in blocks. Key 0 is not entered, so a number of 0 ends a
    // chain.
    QHash<quint16, int> links;
    PortSlot ports[2];
    // The one buffer behind every request; an Answer only points into it and changes with the next
    // request.
    BlockRequest record;

    explicit Private(UserServer *owner)
        : q(owner)
    {
    }

    // Code and type have to agree; a block with a slave's code but another type gets no chain and
    // no image.
    bool isSlave(const UserBlock &b) const
    {
        return (b.code == SlaveEth && b.typeId == SlaveEthType) || (b.code == SlaveRtu && b.typeId == SlaveRtuType);
    }

    // The instance has to begin with a BlockInstanceHeader and has to stay alive until clear(),
    // because the header is read through the stored pointer.
    static quint16 numberOf(const UserBlock &b)
    {
        return static_cast<const BlockInstanceHeader *>(b.instance)->number;
    }

    // The record zeroed, the kind and data set, the block asked. Null when
    // the block has no request function: its answers count as empty.
    const BlockRequest *request(const UserBlock &b, int kind, const char *data = nullptr, int size = 0)
    {
        const BlockRequestFunction function = lookup && b.instance ? lookup(b.instance) : nullptr;
        if (!function)
            return nullptr;
        // Zeroing also resets the length, so a function that sets none yields an empty answer
        // instead of the previous block's bytes.
        std::memset(&record, 0, sizeof record);
        record.kind = std::uint32_t(kind);
        if (data && size > 0)
            std::memcpy(record.data, data, size_t(qMin(size, BlockMessageSize)));
        function(b.instance, &record);
        return &record;
    }

    // Copies an answer into a slave's image, at most the link's share.
    static void copyAnswer(UserBlock &slave, const UserChainLink &link, const Answer &answer)
    {
        // Two bytes per register, cut at the end of the image. A shorter answer leaves the rest of
        // the share as it was, and an empty one changes nothing.
        const int share = qMin(2 * link.count, slave.image.size() - link.offset);
        const int n = qMin(answer.length(), share);
        if (n > 0)
            std::memcpy(slave.image.data() + link.offset, answer.bytes(), size_t(n));
    }

    bool holds(const UserBlock &slave, int address) const
    {
        return address >= slave.start && address < slave.start + slave.count;
    }
};

UserServer::UserServer(QObject *parent)
    : QObject(parent)
    , d(new Private(this))
{
}

UserServer::~UserServer() = default;

void UserServer::setRequestLookup(RequestLookup lookup)
{
    d->lookup = lookup;
}

void UserServer::clear()
{
    d->blocks.clear();
    d->slaves.clear();
    d->links.clear();
    // The close signal goes out before the slot is reset, since the reset drops the open flag that
    // tells which ports need closing.
    for (int port = 0; port < 2; ++port) {
        if (d->ports[port].open)
            emit closeRtuPort(port);
        d->ports[port] = PortSlot();
    }
}

void UserServer::registerBlock(void *instance, int code, int key)
{
    if (!instance)
        return;
    UserBlock b;
    b.instance = instance;
    b.code = code;
    b.key = quint16(key);
    b.typeId = quint16(static_cast<const BlockInstanceHeader *>(instance)->typeId);
    d->blocks.append(b);
    // insert replaces an earlier entry, so of two blocks with the same key the later one is
    // linked.
    if (b.key != 0)
        d->links.insert(b.key, d->blocks.size() - 1);
}

void UserServer::linkBlocks()
{
    d->slaves.clear();
    for (int i = 0; i < d->blocks.size(); ++i) {
        UserBlock &slave = d->blocks[i];
        if (!d->isSlave(slave))
            continue;
        d->slaves.append(i);
        slave.chain.clear();
        quint16 n = Private::numberOf(slave);
        // The number in one block's header is the key of the next block. With a slave of number 7,
        // a block of key 7 and number 9, and a block of key 9 and number 0, the chain is those two
        // blocks.
        for (;;) {
            const auto it = d->links.constFind(n);
            if (it == d->links.constEnd())
                break;
            const int next = it.value();
            // A block already in this chain ends the walk; numbers that form a ring would
            // otherwise add links for ever.
            const bool repeat = std::any_of(slave.chain.cbegin(), slave.chain.cend(),
                                            [next](const UserChainLink &link) { return link.block == next; });
            if (repeat)
                break;
            UserChainLink link;
            link.block = next;
            slave.chain.append(link);
            n = Private::numberOf(d->blocks.at(next));
        }
    }
    // Needs the lookup: without it each type becomes 0 and setupRegisters gives the data blocks no
    // registers.
    for (UserBlock &b : d->blocks)
        b.dataType = quint16(Answer(d->request(b, BlockRequestDescribe)).word(1));
}

void UserServer::setupRegisters()
{
    for (int i = 0; i < d->blocks.size(); ++i) {
        UserBlock &b = d->blocks[i];
        const Answer answer(d->request(b, BlockRequestConfigure));
        switch (b.code) {
        case SlaveEth:
            b.start = d->isSlave(b) ? answer.word(0) : 0;
            break;
        case PortC3:
        case PortC4:
            b.start = 0;
            d->ports[b.code == PortC3 ? 0 : 1].settings = i;
            break;
        case SlaveRtu: {
            b.start = answer.word(0);
            const int port = answer.word(1);
            if (port == 0 || port == 1) {
                PortSlot &slot = d->ports[port];
                // A second serial slave on the same port only marks the conflict, and the loop at
                // the end then leaves that port closed for both.
                if (slot.slave >= 0)
                    slot.conflict = true;
                else
                    slot.slave = i;
            }
            break;
        }
        default:
            break;
        }
    }

    // Lays each chain out without gaps from the slave's start. With start 4000 and types 32128 and
    // 32129, the links start at 4000 and 4016 with offsets 0 and 32, and the slave gets 24
    // registers and an image of 48 bytes.
    for (const int s : qAsConst(d->slaves)) {
        UserBlock &slave = d->blocks[s];
        int r = slave.start;
        for (UserChainLink &link : slave.chain) {
            UserBlock &b = d->blocks[link.block];
            // The link keeps its own start because a block can stand in the chains of several
            // slaves, and b.start then holds just the last one assigned.
            link.start = b.start = r;
            link.offset = 2 * (r - slave.start);
            link.count = b.count = registersOf(b.dataType);
            r += link.count;
        }
        slave.count = r - slave.start;
        slave.image = QByteArray(2 * slave.count, '\0');
        // A second pass, as the image can be sized only when the counts of the whole chain are
        // known. The other types are asked too, but their share stays zero.
        for (const UserChainLink &link : qAsConst(slave.chain)) {
            const UserBlock &b = d->blocks.at(link.block);
            const Answer answer(d->request(b, BlockRequestConfigure));
            if (takesInitialValues(b.dataType))
                Private::copyAnswer(slave, link, answer);
        }
    }

    for (int port = 0; port < 2; ++port) {
        PortSlot &slot = d->ports[port];
        if (slot.settings >= 0 && slot.slave >= 0 && !slot.conflict) {
            configurePort(port);
            slot.open = true;
        }
    }
}

void UserServer::configurePort(int slot)
{
    if (slot < 0 || slot > 1)
        return;
    // These values stand where a block gives no answer. The settings answer is read into them
    // before the slave is asked, because that request overwrites the record.
    int baud = 3, parity = 2, dataBits = 8, stop = 0, address = 1, port = 1;
    const PortSlot &p = d->ports[slot];
    if (p.settings >= 0) {
        if (const BlockRequest *r = d->request(d->blocks.at(p.settings), BlockRequestConfigure)) {
            const Answer answer(r);
            baud = answer.word(0);
            parity = answer.word(1);
            dataBits = answer.word(2);
            stop = answer.word(3);
        }
    }
    if (p.slave >= 0) {
        if (const BlockRequest *r = d->request(d->blocks.at(p.slave), BlockRequestConfigure)) {
            const Answer answer(r);
            port = answer.word(1);
            address = answer.word(2);
        }
    }
    const QString text = settingsText(portName(port), baud, parity, dataBits, stop);
    // Close comes before open because updateRegisters also calls this for a port that is already
    // open.
    emit closeRtuPort(port);
    emit openRtuPort(port, text, address);
}

QString UserServer::settingsText(const QString &name, int baud, int parity, int dataBits, int stop)
{
    static const char *const bauds[] = {":1200:", ":2400:", ":4800:", ":9600:",
                                        ":19200:", ":38400:", ":57600:", ":115200:"};
    static const char *const parities[] = {"N", "O", "E"};
    static const char *const stops[] = {"1", "5", "2"};
    // An index outside its table adds nothing to the text. Baud 3, parity 2, 8 data bits and stop
    // 0 give ":9600:8E1" after the name.
    const auto piece = [](const char *const *list, int size, int index) {
        return index >= 0 && index < size ? QLatin1String(list[index]) : QLatin1String();
    };
    return name + piece(bauds, 8, baud) + QString::number(dataBits) + piece(parities, 3, parity)
           + piece(stops, 3, stop);
}

void UserServer::setProgramArguments(const QStringList &arguments)
{
    argumentsOverride() = arguments;
    argumentsSet() = true;
}

QStringList UserServer::programArguments()
{
    return argumentsSet() ? argumentsOverride() : QCoreApplication::arguments();
}

QString UserServer::portName(int port)
{
    if (port != 0 && port != 1)
        return QString();
    const QString option = port == 0 ? QStringLiteral("/port3=") : QStringLiteral("/port4=");
    for (const QString &argument : programArguments()) {
        if (!argument.startsWith(option, Qt::CaseInsensitive))
            continue;
        // The value ends at the next '=': "/port3=a=b" gives "a". The first matching argument
        // decides, and if its value is empty the loop stops and the default name is used.
        const QString value = argument.mid(option.size()).section(QLatin1Char('='), 0, 0);
        if (!value.isEmpty())
            return value;
        break;
    }
    return port == 0 ? QStringLiteral("COM2") : QStringLiteral("COM4");
}

// Each block is handed its part of the image, with whatever masters have written there, and its
// answer then overwrites the same part.
void UserServer::updateBlocks()
{
    for (const int s : qAsConst(d->slaves)) {
        UserBlock &slave = d->blocks[s];
        for (const UserChainLink &link : qAsConst(slave.chain)) {
            const int share = qMin(2 * link.count, slave.image.size() - link.offset);
            const Answer answer(d->request(d->blocks.at(link.block), BlockRequestStatus,
                                           slave.image.constData() + link.offset, share));
            Private::copyAnswer(slave, link, answer);
        }
    }
}

void UserServer::updateRegisters()
{
    for (int port = 0; port < 2; ++port) {
        const PortSlot &slot = d->ports[port];
        if (!slot.open)
            continue;
        bool changed = false;
        // Both blocks are asked even when the first already reports a change. Only the low byte of
        // word 0 counts: 0x0201 means changed, 0x0100 does not.
        for (const int block : {slot.settings, slot.slave}) {
            if (block >= 0 && (Answer(d->request(d->blocks.at(block), BlockRequestData)).word(0) & 0xFF) == 1)
                changed = true;
        }
        if (changed)
            configurePort(port);
    }
    for (const int s : qAsConst(d->slaves)) {
        UserBlock &slave = d->blocks[s];
        for (const UserChainLink &link : qAsConst(slave.chain))
            Private::copyAnswer(slave, link, Answer(d->request(d->blocks.at(link.block), BlockRequestData)));
    }
}

// Only the first address has to lie in a slave; registers past its end read 0. With start 4000 and
// 24 registers, reading 10 from 4020 copies 8 bytes and leaves 12 zero. If several slaves hold the
// address, the last one's bytes remain; if none does, out is left untouched.
int UserServer::readRegisters(int address, int count, QByteArray &out)
{
    bool served = false;
    for (const int s : qAsConst(d->slaves)) {
        const UserBlock &slave = d->blocks.at(s);
        if (!d->holds(slave, address))
            continue;
        out = QByteArray(2 * qMax(count, 0), '\0');
        const int offset = 2 * (address - slave.start);
        const int n = qMin(out.size(), slave.image.size() - offset);
        if (n > 0)
            std::memcpy(out.data(), slave.image.constData() + offset, size_t(n));
        served = true;
    }
    return served ? 0 : 2;
}

// Each slave that holds the address and may take the whole range gets the bytes, so one register
// that is not writable keeps the entire write out of that slave. An odd last byte is dropped, and
// data without a full register still counts as served when a slave holds the address.
int UserServer::writeRegisters(int address, const QByteArray &data)
{
    const int n = data.size() / 2;
    bool served = false;
    for (int i = 0; i < d->slaves.size(); ++i) {
        UserBlock &slave = d->blocks[d->slaves.at(i)];
        if (!d->holds(slave, address) || !isWritable(i, address, n))
            continue;
        const int offset = 2 * (address - slave.start);
        const int bytes = qMin(2 * n, slave.image.size() - offset);
        if (bytes > 0)
            std::memcpy(slave.image.data() + offset, data.constData(), size_t(bytes));
        served = true;
    }
    return served ? 0 : 2;
}

// An empty range passes before the slave number is even checked. Registers are tested one at a
// time, so a range may run across two neighbouring DataWrite blocks but not into a block of
// another code.
bool UserServer::isWritable(int slave, int address, int count) const
{
    if (count <= 0)
        return true;
    if (slave < 0 || slave >= d->slaves.size())
        return false;
    const UserBlock &s = d->blocks.at(d->slaves.at(slave));
    for (int r = address; r < address + count; ++r) {
        const bool inWritable = std::any_of(s.chain.cbegin(), s.chain.cend(), [&](const UserChainLink &link) {
            return d->blocks.at(link.block).code == DataWrite && r >= link.start && r < link.start + link.count;
        });
        if (!inWritable)
            return false;
    }
    return true;
}

int UserServer::blockCount() const
{
    return d->blocks.size();
}

int UserServer::slaveCount() const
{
    return d->slaves.size();
}

int UserServer::slaveStart(int slave) const
{
    return slave >= 0 && slave < d->slaves.size() ? d->blocks.at(d->slaves.at(slave)).start : 0;
}

int UserServer::slaveRegisterCount(int slave) const
{
    return slave >= 0 && slave < d->slaves.size() ? d->blocks.at(d->slaves.at(slave)).count : 0;
}

QByteArray UserServer::slaveImage(int slave) const
{
    return slave >= 0 && slave < d->slaves.size() ? d->blocks.at(d->slaves.at(slave)).image : QByteArray();
}

bool UserServer::isPortOpen(int slot) const
{
    return slot >= 0 && slot < 2 && d->ports[slot].open;
}

bool UserServer::hasPortConflict(int slot) const
{
    return slot >= 0 && slot < 2 && d->ports[slot].conflict;
}
