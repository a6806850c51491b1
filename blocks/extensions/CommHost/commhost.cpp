/*
 * Blocks are recorded one by one in registerBlock, and configure then links them into one chain
 * per port and fetches their descriptions. writeOutputs builds its message from those chains and
 * descriptions, so it has to come after configure. In the cycle, readStatus passes the client's
 * stored flags and input entries to the blocks, while readInputs collects the blocks' data and
 * frames it for the server. Blocks are reached through ask(), which reuses a single request buffer
 * and so ties these calls to one thread.
 */
#include "commhost.h"

#include "blockmessage.h"
#include "csclient.h"
#include "hardware.h"

#include <QHash>

#include <algorithm>

#include <cstring>

namespace {

enum : std::uint32_t { PortPnType = 9200, PortPbType = 9201, PortPn2Type = 9202 };
enum : int { CodePort = 5, CodeReadData = 6, CodeWriteData = 7 };
// The highest member position served: positions 0 to 40 match the client's 41 input entries.
constexpr int CardSlot = 4;
constexpr int LastMember = 40;

// A fresh, zeroed request of that kind with `data` at the start, handed to
// the block; its answer (the bytes up to the length word).
QByteArray ask(const ExtensionBlock *b, std::uint32_t kind, const QByteArray &data = QByteArray())
{
    static BlockRequest r; // the runtime thread is the only caller
    // Clearing the shared buffer keeps bytes of the previous block's answer out of this request.
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    std::memcpy(r.data, data.constData(), std::size_t(std::min<int>(data.size(), BlockMessageSize)));
    r.length = 0;
    b->request(b->instance, &r);
    // The length was written by the block, so it is clamped before it sizes the copy; a negative
    // one gives an empty answer.
    return QByteArray(r.data, std::clamp<int>(r.length, 0, BlockMessageSize));
}

// Packs the low 16 bits of each value, high byte first: 9202 is 0x23F2 and becomes the bytes 23
// F2.
QByteArray words(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) {
        b.append(char((v >> 8) & 0xff));
        b.append(char(v & 0xff));
    }
    return b;
}

} // namespace

// Type and article number must both match, so at most one client is created. With any other card
// both pointers stay null, which the cycle methods have to allow for.
CommHost::CommHost()
{
    hwReadCardInfo(CardSlot, &m_cardInfo);
    if (m_cardInfo.cardType == 7 && m_cardInfo.articleNumber == 44608004)
        m_profinet = new CSClient(nullptr, 0);
    else if (m_cardInfo.cardType == 8 && m_cardInfo.articleNumber == 44608003)
        m_profibus = new CSClient(nullptr, 1);
}

// The clients are created without a QObject parent, so they are deleted here; deleting a null one
// does nothing.
CommHost::~CommHost()
{
    clearBlocks();
    delete m_profinet;
    delete m_profibus;
}

// The ports and their member lists point into m_blocks, which alone owns the records. m_ports is
// therefore emptied in the same step, or it would keep dangling pointers.
int CommHost::clearBlocks()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
    m_ports.clear();
    return 0;
}

// Reads a code and an optional link from the start of the data: 00 06 00 03 gives code 6 on block
// 3, while a bare 00 05 gives a port with link 0. Data too short for a code is an error, but an
// unknown code returns 0 and leaves no record. The instance and function pointers are kept, so
// they must stay valid until clearBlocks.
int CommHost::registerBlock(void *instance, BlockRequestFunction request, const char *data, int length)
{
    if (length < 2 || !data)
        return -1;
    int position = 0;
    const int code = msgGetShort(data, position);
    if (code != CodePort && code != CodeReadData && code != CodeWriteData)
        return 0;
    auto *b = new ExtensionBlock;
    b->code = code;
    b->link = length >= 4 ? msgGetShort(data, position) : 0;
    b->instance = instance;
    b->request = request;
    m_blocks.append(b);
    return 0;
}

bool CommHost::served(const ExtensionBlock *port)
{
    const std::uint32_t type = port->typeId();
    return type == PortPnType || type == PortPbType || type == PortPn2Type;
}

// Types 9200 and 9202 share the PROFINET client. Call this for served ports only, since a foreign
// type would also get that client.
CSClient *CommHost::clientOf(const ExtensionBlock *port) const
{
    return port->typeId() == PortPbType ? m_profibus : m_profinet;
}

// Follows each chain from the port outwards by looking up the block whose link is the current
// number. With port 1, block 3 linked to 1 and block 4 linked to 3, the members become 3, 4.
// Chains are built for foreign ports too, but only served ports and their members are asked for a
// description.
int CommHost::configure()
{
    // A later record with the same link takes the earlier one's place.
    QHash<int, ExtensionBlock *> byLink;
    for (ExtensionBlock *b : qAsConst(m_blocks))
        byLink.insert(b->link, b);
    m_ports.clear();
    for (ExtensionBlock *port : qAsConst(m_blocks)) {
        if (port->code != CodePort)
            continue;
        m_ports.append(port);
        // Emptied first, so that a repeated configure does not append the chain a second time.
        port->members.clear();
        int number = port->number();
        // A chain that loops back to one of its members stops there.
        for (ExtensionBlock *next = byLink.value(number); next && !port->members.contains(next);
             next = byLink.value(number)) {
            port->members.append(next);
            number = next->number();
        }
    }
    for (ExtensionBlock *port : qAsConst(m_ports)) {
        if (!served(port))
            continue;
        port->description = ask(port, BlockRequestDescribe);
        for (ExtensionBlock *m : qAsConst(port->members))
            m->description = ask(m, BlockRequestDescribe);
        if (CSClient *client = clientOf(port))
            client->setServerName(port->typeId() == PortPbType ? "VrxDP_Server" : "VrxPN_Server");
    }
    return 0;
}

// Frames are the port's settings, a member count byte and two class bytes per member, preceded by
// the type word except for type 9201. Settings 00 0C with members of class 32128 and 32132 give 00
// 0C 02 7D 80 7D 84. Settings are asked for anew on each call, while the class bytes come from the
// descriptions stored by configure.
int CommHost::writeOutputs()
{
    for (ExtensionBlock *port : qAsConst(m_ports)) {
        if (!served(port))
            continue;
        port->settings = ask(port, BlockRequestConfigure);
        QByteArray message;
        if (port->typeId() != PortPbType)
            message = words({int(port->typeId())});
        message += port->settings;
        message.append(char(port->members.size() & 0xff));
        for (ExtensionBlock *m : qAsConst(port->members)) {
            m->settings = ask(m, BlockRequestConfigure);
            // The member's object class: bytes 2 and 3 of its description.
            message.append(m->description.size() > 2 ? m->description.at(2) : char(0));
            message.append(m->description.size() > 3 ? m->description.at(3) : char(0));
        }
        if (CSClient *client = clientOf(port))
            client->PutWriteConfigToSio(message);
    }
    return 0;
}

int CommHost::readStatus()
{
    for (ExtensionBlock *port : qAsConst(m_ports)) {
        if (!served(port))
            continue;
        CSClient *client = clientOf(port);
        if (!client) {
            // Without a client the port still gets its status request, which overwrites flags left
            // from before.
            ask(port, BlockRequestStatus, words({1, 0, 0}));
            continue;
        }
        ask(port, BlockRequestStatus,
            words({client->statusFlag(0) ? 1 : 0, client->statusFlag(1) ? 1 : 0, client->statusFlag(2) ? 1 : 0}));
        // An entry of length 0 has received nothing to pass on. A filled entry stays in the
        // client, so its data is handed over again each cycle until a new record replaces it.
        for (int i = 0; i < port->members.size() && i <= LastMember; ++i)
            if (client->inputLength(i) != 0)
                ask(port->members.at(i), BlockRequestStatus, client->inputData(i));
    }
    return 0;
}

int CommHost::readInputs()
{
    for (ExtensionBlock *port : qAsConst(m_ports)) {
        CSClient *client = served(port) ? clientOf(port) : nullptr;
        if (!client)
            continue;
        // The port's own answer is not used; only the members' answers become records.
        ask(port, BlockRequestData);
        for (int i = 0; i < port->members.size() && i <= LastMember; ++i) {
            const QByteArray answer = ask(port->members.at(i), BlockRequestData);
            if (answer.isEmpty())
                continue;
            QByteArray record;
            // The position sent here counts from 0, whereas the records the client receives count
            // from 1. The length byte holds the low 8 bits of the size.
            record.append(char(i));
            record.append(char(answer.size() & 0xff));
            record += answer;
            client->PutWriteInternalPABTaskToSio(record);
        }
    }
    return 0;
}

int CommHost::setMode(int mode)
{
    m_mode = mode;
    return 0;
}

int CommHost::stop() { return 0; }

// C linkage keeps the name unmangled for dlsym. The caller takes ownership of the new object.
extern "C" __attribute__((visibility("default"))) ExtensionLibraryInterface *objectCreator() { return new CommHost; }
