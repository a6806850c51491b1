// The Modbus slave side of the communication blocks: PORT_ETH 181,
// PORT_SERIAL_X_C3 184, PORT_SERIAL_X_C4 185, PORT_RTU 186, AREAD32 191,
// AREAD16 192, DREAD 193, AWRITE32 195, AWRITE16 196 and DWRITE 197. They
// describe themselves to the runtime's user server and exchange their part
// of its register image through requests of kinds 1 to 5.
//
// This file also holds the library's tables; the master side's types and
// functions come from blockscommmaster.cpp through commshared.h.

#include "blockscomm.h"
#include "blockconvert.h"
#include "blockmessage.h"
#include "commshared.h"

#include <cmath>
#include <initializer_list>

namespace comm {

// Answers numbered requests by reading and writing a shared message whose length word is also the
// current position, so the order and width of the put and get calls form the protocol. Kinds 1 and
// 2 announce and describe a block, kind 3 hands over settings or starting values, kind 4 brings
// values in and kind 5 sends inputs or change flags out. The init functions must run first, since
// they set the own number and load kept values. PORT_RTU and the serial ports share the port's
// valid flag, and the writing blocks share the retention helpers, which act only while
// non-volatile memory is available.
bool retentionOn() { return blockSystemArea->nvAvailable == 1; }

// Reserves a record for this instance and, if it already holds this block's data, copies 32 bytes
// over values. The caller's array must be exactly that large: eight floats or sixteen shorts. When
// nothing fits, values stay as they were, so the parameters serve as the starting point.
std::int32_t retentionRestore(const BlockInstanceHeader &h, void *values)
{
    const BlockServices &s = services(blockSystemArea);
    int offset = -1;
    // Without retention, an allocator or room, -1 tells retentionKeep later that there is no
    // record to write.
    if (!retentionOn() || !s.nvAlloc || s.nvAlloc(RetentionRecordSize, &offset) != 0)
        return -1;
    unsigned char record[RetentionRecordSize];
    if (s.nvRead && s.nvRead(RetentionRecordSize, offset, record) == 0) {
        std::uint16_t number, type;
        std::memcpy(&number, record + 4, 2);
        std::memcpy(&type, record + 6, 2);
        // Both number and type must match. Otherwise the record was left by another block at the
        // same offset, and its bytes would be taken for this block's values.
        if (number == h.number && type == h.typeId)
            std::memcpy(values, record + 8, RetentionRecordSize - 8);
    }
    // The offset is returned even after a failed read or a mismatch, so that the first
    // retentionKeep can fill the record.
    return offset;
}

// Writes the 32 bytes at values to the record that retentionRestore reserved. The layout here and
// the offsets read there must change together.
void retentionKeep(BlockInstanceHeader &h, std::int32_t offset, const void *values)
{
    // With retention off, the instance is only marked as changed and nothing is written to
    // non-volatile memory.
    if (!retentionOn()) {
        h.changed = 1;
        return;
    }
    const BlockServices &s = services(blockSystemArea);
    if (offset < 0 || !s.nvWrite)
        return;
    // Zeroing the record gives its first four bytes, which are not filled in here, a defined
    // content.
    unsigned char record[RetentionRecordSize] = {};
    const std::uint16_t number = h.number;
    // The type id is cut to 16 bits here and compared with the full typeId on restore, so only ids
    // up to 65535 can match. The ids in this library are far below that.
    const std::uint16_t type = std::uint16_t(h.typeId);
    std::memcpy(record + 4, &number, 2);
    std::memcpy(record + 6, &type, 2);
    std::memcpy(record + 8, values, RetentionRecordSize - 8);
    s.nvWrite(RetentionRecordSize, offset, record);
}

} // namespace comm

namespace {

using namespace comm;

// Class and type are combined once here, so that the descriptor tables below only add flags.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
// The number 3 moved into the decimals field of the flags. It is a count, not a bit mask.
constexpr std::uint16_t ThreeDecimals = 3 << BlockFlagDecimalsShift;

// These ids are named because portRtuLookup compares against two of them; the table of types uses
// the same names.
enum : std::uint16_t {
    PortEthType = 181,
    SerialC3Type = 184,
    SerialC4Type = 185,
    PortRtuType = 186,
};

// Announce codes of the user server.
enum : int {
    AnnouncePortEth = 5,
    AnnounceReadData = 6,
    AnnounceWriteData = 7,
    AnnounceSerialC3 = 16,
    AnnounceSerialC4 = 17,
    AnnouncePortRtu = 18,
};

// Values of the usage parameter. The enumeration also offers 3, which has no name here:
// serialCycle then drives valid itself, the line settings stay visible and the delay is hidden.
enum : int {
    UsageUnused = 0,
    UsageMaster = 1,
    UsageSlave = 2,
    UsageVkb = 4,
};

// Fills the cycle entry of blocks that work only when a request arrives, so that the entry is
// never null.
void noFunction(void *) {}

// x rounded half away from zero, its low 16 bits; NaN gives 0 and huge
// values saturate before the bits are cut.
int scaled16(float x)
{
    // Going through an unsigned value makes the cut well defined for negative numbers. For example
    // -1.5 rounds to -2 and gives 65534, and 70000 gives 4464.
    return int(std::uint32_t(blockFloatToInt<std::int32_t>(std::round(x))) & 0xffff);
}

// Leaves the image bytes in place: the answer position moves on, never past the data area.
void skip(BlockRequest *r, int bytes)
{
    // The limit is written as a subtraction from the message size, so a large length cannot
    // overflow the sum. If the bytes do not fit, the position stays where it is.
    if (r->length >= 0 && r->length <= BlockMessageSize - bytes)
        r->length += bytes;
}

// Does the plug-in card in card slot 4 provide the RS485 port (0 X_C3, 1 X_C4)?
bool cardProvides(int port)
{
    // Cards 4 and 7 provide both ports, cards 3, 5 and 8 only X_C4. An unknown card type provides
    // none, so valid is not set for it.
    switch (blockSystemArea->cardType4) {
    case 4:
    case 7: return true;
    case 3:
    case 5:
    case 8: return port == 1;
    default: return false;
    }
}

// ---- PORT_ETH ----

void portEthInit(void *p)
{
    PortEthInstance *b = static_cast<PortEthInstance *>(p);
    // The slot output carries the block's own number and is set once, as nothing in the cycle or
    // the requests changes it.
    b->slot = ownNumber(b->header);
}

// Kinds 4 and 5 leave the message untouched, because this block has only its first register to
// hand over.
void portEthRequest(void *p, BlockRequest *r)
{
    PortEthInstance *b = static_cast<PortEthInstance *>(p);
    switch (r->kind) {
    case BlockRequestRegister: msgPutShort(r->data, r->length, AnnouncePortEth); break;
    case BlockRequestDescribe: msgPutAddressHeader(r, 32001, 0, "0", ""); break;
    case BlockRequestConfigure: msgPutShort(r->data, r->length, b->reg); break;
    default: break;
    }
}

// ---- PORT_SERIAL_X_C3 / _X_C4 ----

template <int Port>
void serialInit(void *p)
{
    // Port is not used here; the parameter only gives each port its own function, in line with the
    // cycle and request functions.
    SerialPortInstance *b = static_cast<SerialPortInstance *>(p);
    b->port = ownNumber(b->header);
    b->valid = 0;
    b->settingsChanged = 0;
}

// Sets valid but never clears it: for these usages it falls back only through serialInit or a
// PORT_RTU block linked to this port.
template <int Port>
void serialCycle(void *p)
{
    SerialPortInstance *b = static_cast<SerialPortInstance *>(p);
    // The master side or PORT_RTU drives valid for these usages.
    if (b->usage == UsageMaster || b->usage == UsageSlave)
        return;
    // The card type is looked up every cycle, so valid follows as soon as the system area names a
    // fitting card.
    if (cardProvides(Port))
        b->valid = 1;
}

// One function serves both ports; Port selects the announce code and the object class at compile
// time.
template <int Port>
void serialRequest(void *p, BlockRequest *r)
{
    SerialPortInstance *b = static_cast<SerialPortInstance *>(p);
    switch (r->kind) {
    case BlockRequestRegister:
        msgPutShort(r->data, r->length, Port == 0 ? AnnounceSerialC3 : AnnounceSerialC4);
        msgPutShort(r->data, r->length, b->usage);
        break;
    case BlockRequestDescribe: msgPutHeader3(r, Port == 0 ? 32003 : 32004, 0, 0, 0, ""); break;
    case BlockRequestConfigure:
        // Twelve bytes in protocol order, not memory order: usage is the first parameter in the
        // instance but goes last here.
        for (int v : {b->baud, b->parity, b->databits, b->stopbits, b->delayConnect, b->usage})
            msgPutShort(r->data, r->length, v);
        break;
    case BlockRequestStatus:
        // Only a master port takes its state from the message. For a slave port PORT_RTU decides,
        // and for other usages serialCycle does.
        if (b->usage == UsageMaster) {
            int position = 0; // the master's status stands at the start, whatever the length holds
            // Only the low byte is kept because valid is a one-byte output. A local position is
            // used so that the request's own length does not move.
            b->valid = std::uint8_t(msgGetShort(r->data, position) & 0xff);
        }
        break;
    case BlockRequestData:
        // The flag is reported and then cleared, so one change is reported by one answer. Several
        // changes between two requests merge into one.
        msgPutShort(r->data, r->length, b->settingsChanged);
        b->settingsChanged = 0;
        break;
    default: break;
    }
}

// Runs when one of the serial parameters changes. The new value is not looked at: the flag only
// tells the server that something changed.
void serialSettingsChanged(void *p, const void *)
{
    static_cast<SerialPortInstance *>(p)->settingsChanged = 1;
}

} // namespace

namespace comm { // the visibility table lives with the master side

// Hides the line settings while the port is unused or in the Vkb usage. Both hide functions read
// usage alone, so the choice changes with that parameter.
void serialHideLineSettings(void *p, char *hidden)
{
    const std::int16_t usage = static_cast<SerialPortInstance *>(p)->usage;
    *hidden = usage == UsageUnused || usage == UsageVkb;
}

// The connect delay is hidden except for a master, so a slave port shows its line settings but not
// the delay.
void serialHideDelay(void *p, char *hidden)
{
    *hidden = static_cast<SerialPortInstance *>(p)->usage != UsageMaster;
}

} // namespace comm

namespace {

// ---- PORT_RTU ----

SerialPortInstance *serialPortOf(BlockHandle h)
{
    // Instances live in the writable part of the arena; 0 is no block.
    return h ? reinterpret_cast<SerialPortInstance *>(const_cast<char *>(blockArena) + h) : nullptr;
}

// Starts with no port linked. Until the first kind 3 request runs the lookup, serialPort stays 0
// and the cycle touches no serial block.
void portRtuInit(void *p)
{
    PortRtuInstance *b = static_cast<PortRtuInstance *>(p);
    b->slot = ownNumber(b->header);
    b->portIndex = -1;
    b->serialPort = 0;
    b->settingsChanged = 0;
}

// Finds the serial port block behind the port input. Anything else (open,
// another type, an address outside every instance) gives no port.
void portRtuLookup(PortRtuInstance *b)
{
    // Both results are reset first, so each early return leaves a consistent state without a port,
    // even if an earlier lookup had found one.
    b->portIndex = -1;
    b->serialPort = 0;
    if (!connected(b->port))
        return;
    char *producer = static_cast<char *>(producerOf(b->port));
    if (!producer)
        return;
    // The type is checked before the memory is treated as a SerialPortInstance. Another block has
    // a different layout, and writing valid would damage its data.
    const std::uint32_t type = reinterpret_cast<const BlockInstanceHeader *>(producer)->typeId;
    if (type != SerialC3Type && type != SerialC4Type)
        return;
    SerialPortInstance *serial = reinterpret_cast<SerialPortInstance *>(producer);
    // The link is kept as an offset into the arena, and serialPortOf turns it back into a pointer.
    // It is stored even when the usage is wrong, so that the cycle can hold valid at 0.
    b->serialPort = BlockHandle(producer - blockArena);
    // A port in slave usage gets index 0 or 1. With another usage the index stays -1 and the port
    // is marked invalid at once.
    if (serial->usage == UsageSlave)
        b->portIndex = type == SerialC3Type ? 0 : 1;
    else
        serial->valid = 0;
}

// Drives the valid output of the linked serial port, which leaves it alone in slave usage. With
// index -1 the card is not asked and valid becomes 0.
void portRtuCycle(void *p)
{
    PortRtuInstance *b = static_cast<PortRtuInstance *>(p);
    if (SerialPortInstance *serial = serialPortOf(b->serialPort))
        serial->valid = b->portIndex >= 0 && cardProvides(b->portIndex);
}

void portRtuRequest(void *p, BlockRequest *r)
{
    PortRtuInstance *b = static_cast<PortRtuInstance *>(p);
    switch (r->kind) {
    case BlockRequestRegister: msgPutShort(r->data, r->length, AnnouncePortRtu); break;
    case BlockRequestDescribe: msgPutHeader3(r, 32002, 0, 0, 0, ""); break;
    case BlockRequestConfigure:
        // The lookup must come before the answer, because portIndex is part of it. It runs on this
        // request only, so new wiring or a new usage takes effect at the next kind 3.
        portRtuLookup(b);
        msgPutShort(r->data, r->length, b->reg);
        msgPutShort(r->data, r->length, b->portIndex);
        msgPutShort(r->data, r->length, b->ident);
        break;
    case BlockRequestData:
        // Only a change of ident sets this flag; reg has no change function and reaches the server
        // with the next kind 3.
        msgPutShort(r->data, r->length, b->settingsChanged);
        b->settingsChanged = 0;
        break;
    default: break;
    }
}

// Leaves a note for the next kind 5 request, which reports and clears it.
void portRtuIdentChanged(void *p, const void *)
{
    static_cast<PortRtuInstance *>(p)->settingsChanged = 1;
}

// ---- data blocks: the parts every one shares ----

template <typename T>
void dataInit(void *p)
{
    // Serves the reading blocks, whose only own state is the slot number. The writing blocks have
    // init functions that also load kept values.
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
}

// Kinds 1 and 2 of a data block: announce with its key, describe with its class.
bool dataAnnounce(BlockRequest *r, int code, int objectClass, BlockHandle slotIn)
{
    // A true result means that the request is answered and the caller must stop. The announcement
    // is two shorts, the code and then the key from the slot input, so the block can be assigned
    // to its port.
    if (r->kind == BlockRequestRegister) {
        msgPutShort(r->data, r->length, code);
        msgPutShort(r->data, r->length, slotKey(slotIn));
        return true;
    }
    if (r->kind == BlockRequestDescribe) {
        msgPutHeader3(r, objectClass, 0, 0, 0, "");
        return true;
    }
    return false;
}

// ---- AREAD32, AREAD16, DREAD: answer kind 5 with the inputs ----

void aread32Request(void *p, BlockRequest *r)
{
    Aread32Instance *b = static_cast<Aread32Instance *>(p);
    // Leaves for kinds 1 and 2, which are answered by then, and for kinds 3 and 4, which a reading
    // block ignores.
    if (dataAnnounce(r, AnnounceReadData, 32128, b->slotIn) || r->kind != BlockRequestData)
        return;
    // Eight floats in input order, 32 bytes in all. The place in the message alone tells which
    // input a value belongs to.
    for (BlockHandle x : b->x)
        msgPutFloat(r->data, r->length, inputFloat(x));
}

void aread16Request(void *p, BlockRequest *r)
{
    Aread16Instance *b = static_cast<Aread16Instance *>(p);
    if (dataAnnounce(r, AnnounceReadData, 32129, b->slotIn) || r->kind != BlockRequestData)
        return;
    // Each input is multiplied by its factor before rounding, so 12.34 with factor 100 goes out as
    // 1234. The eight words take 16 bytes.
    for (int i = 0; i < 8; ++i)
        msgPutShort(r->data, r->length, scaled16(inputFloat(b->x[i]) * b->a[i]));
}

void dreadRequest(void *p, BlockRequest *r)
{
    DreadInstance *b = static_cast<DreadInstance *>(p);
    if (dataAnnounce(r, AnnounceReadData, 32130, b->slotIn) || r->kind != BlockRequestData)
        return;
    // Input i becomes bit i of a single word. With inputs 0, 3 and 15 on, the word is 1 + 8 +
    // 32768 = 32777.
    int word = 0;
    for (int i = 0; i < 16; ++i)
        if (inputBool(b->d[i]))
            word |= 1 << i;
    msgPutShort(r->data, r->length, word);
}

// ---- AWRITE32, AWRITE16: the master's values, the user's init values ----

template <typename T>
void awriteInit(void *p)
{
    // The order matters: the kept values must be in init before the outputs copy it. The outputs
    // thus start with the last stored values, or with the parameters when there is no matching
    // record.
    T *b = static_cast<T *>(p);
    b->slot = ownNumber(b->header);
    // Values loaded at start are no user input, so no change may be pending. Otherwise the first
    // kind 4 would overwrite the image with them.
    std::memset(b->initChanged, 0, sizeof b->initChanged);
    b->retention = retentionRestore(b->header, b->init);
    std::memcpy(b->y, b->init, sizeof b->y);
}

// With store on, the init values follow the outputs and are kept.
template <typename T>
void awriteStore(T *b)
{
    // With store off, init keeps the user's values and nothing is written, whatever the master
    // sends.
    if (b->store != 1)
        return;
    bool changed = false;
    for (int i = 0; i < 8; ++i) {
        // Bitwise, so that a NaN from the master is kept once, not every cycle.
        if (std::memcmp(&b->init[i], &b->y[i], 4) != 0) {
            b->init[i] = b->y[i];
            changed = true;
        }
    }
    // At most one record is written per request, however many of the eight values differ, and none
    // while the master repeats the same values.
    if (changed)
        retentionKeep(b->header, b->retention, b->init);
}

void awrite32Request(void *p, BlockRequest *r)
{
    Awrite32Instance *b = static_cast<Awrite32Instance *>(p);
    if (dataAnnounce(r, AnnounceWriteData, 32132, b->slotIn))
        return;
    if (r->kind == BlockRequestConfigure) {
        // The current outputs fill this block's part of the image before the master has written
        // anything, 32 bytes in output order.
        for (float y : b->y)
            msgPutFloat(r->data, r->length, y);
    } else if (r->kind == BlockRequestStatus) {
        // One request may pass from block to block: read from the length
        // word and answer over the same bytes.
        const int start = r->length;
        for (float &y : b->y)
            y = msgGetFloat(r->data, r->length);
        // Going back to the start puts the answer over the bytes just read. Each of the eight
        // steps then moves on by four, so the next block finds the position right behind this
        // one's part.
        r->length = start;
        for (int i = 0; i < 8; ++i) {
            // A user's new init value goes out once in place of the master's value; otherwise the
            // master's bytes stay. The outputs still show the value read above and take the new
            // one when a later request brings it back.
            if (b->initChanged[i]) {
                b->initChanged[i] = 0;
                msgPutFloat(r->data, r->length, b->init[i]);
            } else {
                skip(r, 4);
            }
        }
        // Must follow the answer, because it overwrites init. With 5 in the image, a user's 7 and
        // store on, 7 is sent first and then init becomes 5; once 7 comes back, output and init
        // are both 7.
        awriteStore(b);
    }
}

void awrite16Request(void *p, BlockRequest *r)
{
    Awrite16Instance *b = static_cast<Awrite16Instance *>(p);
    if (dataAnnounce(r, AnnounceWriteData, 32133, b->slotIn))
        return;
    if (r->kind == BlockRequestConfigure) {
        // The division undoes the factor used when reading: output 125 with factor 0.5 gives the
        // word 250. The parameter limits keep the factor at 0.001 or more, so it is not zero.
        for (int i = 0; i < 8; ++i)
            msgPutShort(r->data, r->length, scaled16(b->y[i] / b->a[i]));
    } else if (r->kind == BlockRequestStatus) {
        const int start = r->length;
        // Each word is multiplied by its factor, so 250 with factor 0.5 becomes 125. The outputs
        // and init hold scaled values; only the message holds raw words.
        for (int i = 0; i < 8; ++i)
            b->y[i] = float(msgGetShort(r->data, r->length)) * b->a[i];
        r->length = start;
        for (int i = 0; i < 8; ++i) {
            // As in awrite32Request, a pending init value replaces the master's word once, here
            // converted back to a raw word first.
            if (b->initChanged[i]) {
                b->initChanged[i] = 0;
                msgPutShort(r->data, r->length, scaled16(b->init[i] / b->a[i]));
            } else {
                // Two bytes, the width of one word. It must match msgPutShort, or the later values
                // and the next block would shift.
                skip(r, 2);
            }
        }
        awriteStore(b);
    }
}

template <typename T, int I>
void awriteInitChanged(void *p, const void *)
{
    static_cast<T *>(p)->initChanged[I] = 1;
}

// ---- DWRITE ----

void dwriteEvaluate(DwriteInstance *b)
{
    // Bit i of the word drives output i: a state of 5 switches on the outputs with index 0 and 2
    // and switches the others off.
    for (int i = 0; i < 16; ++i)
        b->z[i] = (b->state >> i) & 1;
    // Comparing with the last evaluated word avoids a non-volatile write on each request. The init
    // values are stored as 0 or 1, the two values of their enumeration.
    if (b->state != b->evaluated && b->store == 1) {
        for (int i = 0; i < 16; ++i)
            b->init[i] = std::int16_t((b->state >> i) & 1);
        retentionKeep(b->header, b->retention, b->init);
    }
    // Updated even with store off. That is why dwriteStoreChanged has to disturb it when store is
    // switched on.
    b->evaluated = b->state;
}

void dwriteInit(void *p)
{
    DwriteInstance *b = static_cast<DwriteInstance *>(p);
    b->slot = ownNumber(b->header);
    b->retention = retentionRestore(b->header, b->init);
    b->state = 0;
    // Only an init value of exactly 1 sets its bit. Values 1 at index 0 and 2 give the state 5.
    for (int i = 0; i < 16; ++i)
        if (b->init[i] == 1)
            b->state = std::uint16_t(b->state | 1u << i);
    // Set before the evaluation so that it sees no change. The outputs are written, but the values
    // just restored are not saved again.
    b->evaluated = b->state;
    dwriteEvaluate(b);
}

void dwriteRequest(void *p, BlockRequest *r)
{
    DwriteInstance *b = static_cast<DwriteInstance *>(p);
    if (dataAnnounce(r, AnnounceWriteData, 32134, b->slotIn))
        return;
    if (r->kind == BlockRequestConfigure) {
        // Gives the server the starting word, built from the init values or last received from the
        // master.
        msgPutShort(r->data, r->length, b->state);
    } else if (r->kind == BlockRequestStatus) {
        // Reading moves the length over the word: the answer is the image's own word.
        b->state = std::uint16_t(msgGetShort(r->data, r->length));
        dwriteEvaluate(b);
    }
}

// Setting evaluated to 0 makes a non-zero word count as changed at the next kind 4. It is then
// kept after store is switched on, even if the master repeats the same word.
void dwriteStoreChanged(void *p, const void *)
{
    static_cast<DwriteInstance *>(p)->evaluated = 0;
}

// ---- descriptors and defaults (text ids are the catalog's) ----

constexpr BlockValueDescriptor portEthParameters[] = {{16, ShortParameter, 0, 1, 0, 0, 60}};
constexpr BlockPinDescriptor portEthOutputs[] = {{20, FloatOutput, 61}};
// The first number is the byte offset in the instance and the last the text id. Between them,
// after the flags, stand the indexes of the enumeration, the limit pair, the change function and
// the visibility function. Usage thus points to enumeration 18, and the delay to short pair 7,
// from 1 to 600.
constexpr BlockValueDescriptor serialC3Parameters[] = {{16, EnumParameter | BlockFlagOnChange, 18, 0, 0, 0, 78},
    {18, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 14, 0, 0, 0, 79},
    {20, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 16, 0, 0, 0, 80},
    {22, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 15, 0, 0, 0, 81},
    {24, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 17, 0, 0, 0, 82},
    {26, ShortParameter | BlockFlagOnChange | BlockFlagVisibility, 0, 7, 0, 1, 83}};
constexpr BlockPinDescriptor serialC3Outputs[] = {{28, BoolOutput, 84}, {32, FloatOutput, 85}};
constexpr BlockValueDescriptor serialC4Parameters[] = {{16, EnumParameter | BlockFlagOnChange, 18, 0, 0, 0, 86},
    {18, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 14, 0, 0, 0, 87},
    {20, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 16, 0, 0, 0, 88},
    {22, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 15, 0, 0, 0, 89},
    {24, EnumParameter | BlockFlagOnChange | BlockFlagVisibility, 17, 0, 0, 0, 90},
    {26, ShortParameter | BlockFlagOnChange | BlockFlagVisibility, 0, 7, 0, 1, 91}};
constexpr BlockPinDescriptor serialC4Outputs[] = {{28, BoolOutput, 92}, {32, FloatOutput, 93}};
// The slave address uses short pair 2, from 1 to 247, and change function 1. The first register
// uses pair 1, from 4000 to 12000.
constexpr BlockValueDescriptor portRtuParameters[] = {{16, ShortParameter | BlockFlagOnChange, 0, 2, 1, 0, 94},
    {18, ShortParameter, 0, 1, 0, 0, 95}};
constexpr BlockPinDescriptor portRtuInputs[] = {{20, FloatInput, 96}};
constexpr BlockPinDescriptor portRtuOutputs[] = {{24, FloatOutput, 97}};
constexpr BlockPinDescriptor aread32Inputs[] = {{16, FloatInput, 118}, {20, FloatInput, 119}, {24, FloatInput, 120}, {28, FloatInput, 121}, {32, FloatInput, 122}, {36, FloatInput, 123}, {40, FloatInput, 124}, {44, FloatInput, 125}, {48, FloatInput, 126}};
constexpr BlockPinDescriptor aread32Outputs[] = {{52, FloatOutput, 127}};
constexpr BlockValueDescriptor aread16Parameters[] = {{16, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 128},
    {20, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 129},
    {24, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 130},
    {28, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 131},
    {32, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 132},
    {36, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 133},
    {40, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 134},
    {44, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 135}};
constexpr BlockPinDescriptor aread16Inputs[] = {{48, FloatInput, 136}, {52, FloatInput, 137}, {56, FloatInput, 138}, {60, FloatInput, 139}, {64, FloatInput, 140}, {68, FloatInput, 141}, {72, FloatInput, 142}, {76, FloatInput, 143}, {80, FloatInput, 144}};
constexpr BlockPinDescriptor aread16Outputs[] = {{84, FloatOutput, 145}};
// The inputs lie four bytes apart although their type is a byte, because each cell holds a handle
// to its source and not the value itself.
constexpr BlockPinDescriptor dreadInputs[] = {{16, BoolInput, 146}, {20, BoolInput, 147}, {24, BoolInput, 148}, {28, BoolInput, 149}, {32, BoolInput, 150}, {36, BoolInput, 151}, {40, BoolInput, 152}, {44, BoolInput, 153}, {48, BoolInput, 154}, {52, BoolInput, 155}, {56, BoolInput, 156}, {60, BoolInput, 157}, {64, BoolInput, 158}, {68, BoolInput, 159}, {72, BoolInput, 160}, {76, BoolInput, 161}, {80, FloatInput, 162}};
constexpr BlockPinDescriptor dreadOutputs[] = {{84, FloatOutput, 163}};
// The change indexes 3 to 10 select the AWRITE32 entries of onChange in order. AWRITE16 continues
// with 11 to 18, so inserting an entry there shifts these numbers.
constexpr BlockValueDescriptor awrite32Parameters[] = {{16, EnumParameter, 19, 0, 0, 0, 164},
    {20, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 3, 0, 166},
    {24, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 4, 0, 167},
    {28, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 5, 0, 168},
    {32, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 6, 0, 169},
    {36, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 7, 0, 170},
    {40, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 8, 0, 171},
    {44, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 9, 0, 172},
    {48, FloatParameter | ThreeDecimals | BlockFlagOnChange, 0, 2, 10, 0, 173}};
constexpr BlockPinDescriptor awrite32Inputs[] = {{52, FloatInput, 174}};
constexpr BlockPinDescriptor awrite32Outputs[] = {{56, FloatOutput, 175}, {60, FloatOutput, 176}, {64, FloatOutput, 177}, {68, FloatOutput, 178}, {72, FloatOutput, 179}, {76, FloatOutput, 180}, {80, FloatOutput, 181}, {84, FloatOutput, 182}, {88, FloatOutput, 183}};
constexpr BlockValueDescriptor awrite16Parameters[] = {{16, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 185},
    {20, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 186},
    {24, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 187},
    {28, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 188},
    {32, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 189},
    {36, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 190},
    {40, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 191},
    {44, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 192},
    {48, EnumParameter, 19, 0, 0, 0, 194},
    {52, FloatParameter | BlockFlagOnChange, 0, 4, 11, 0, 196},
    {56, FloatParameter | BlockFlagOnChange, 0, 4, 12, 0, 197},
    {60, FloatParameter | BlockFlagOnChange, 0, 4, 13, 0, 198},
    {64, FloatParameter | BlockFlagOnChange, 0, 4, 14, 0, 199},
    {68, FloatParameter | BlockFlagOnChange, 0, 4, 15, 0, 200},
    {72, FloatParameter | BlockFlagOnChange, 0, 4, 16, 0, 201},
    {76, FloatParameter | BlockFlagOnChange, 0, 4, 17, 0, 202},
    {80, FloatParameter | BlockFlagOnChange, 0, 4, 18, 0, 203}};
constexpr BlockPinDescriptor awrite16Inputs[] = {{84, FloatInput, 204}};
constexpr BlockPinDescriptor awrite16Outputs[] = {{88, FloatOutput, 205}, {92, FloatOutput, 206}, {96, FloatOutput, 207}, {100, FloatOutput, 208}, {104, FloatOutput, 209}, {108, FloatOutput, 210}, {112, FloatOutput, 211}, {116, FloatOutput, 212}, {120, FloatOutput, 213}};
constexpr BlockValueDescriptor dwriteParameters[] = {{16, EnumParameter | BlockFlagOnChange, 19, 0, 2, 0, 214},
    {18, EnumParameter, 12, 0, 0, 0, 216},
    {20, EnumParameter, 12, 0, 0, 0, 217},
    {22, EnumParameter, 12, 0, 0, 0, 218},
    {24, EnumParameter, 12, 0, 0, 0, 219},
    {26, EnumParameter, 12, 0, 0, 0, 220},
    {28, EnumParameter, 12, 0, 0, 0, 221},
    {30, EnumParameter, 12, 0, 0, 0, 222},
    {32, EnumParameter, 12, 0, 0, 0, 223},
    {34, EnumParameter, 12, 0, 0, 0, 224},
    {36, EnumParameter, 12, 0, 0, 0, 225},
    {38, EnumParameter, 12, 0, 0, 0, 226},
    {40, EnumParameter, 12, 0, 0, 0, 227},
    {42, EnumParameter, 12, 0, 0, 0, 228},
    {44, EnumParameter, 12, 0, 0, 0, 229},
    {46, EnumParameter, 12, 0, 0, 0, 230},
    {48, EnumParameter, 12, 0, 0, 0, 231}};
constexpr BlockPinDescriptor dwriteInputs[] = {{52, FloatInput, 232}};
// Digital outputs are single bytes, so the sixteen lie one apart from 56 to 71 and the float
// follows on 72.
constexpr BlockPinDescriptor dwriteOutputs[] = {{56, BoolOutput, 233}, {57, BoolOutput, 234}, {58, BoolOutput, 235}, {59, BoolOutput, 236}, {60, BoolOutput, 237}, {61, BoolOutput, 238}, {62, BoolOutput, 239}, {63, BoolOutput, 240}, {64, BoolOutput, 241}, {65, BoolOutput, 242}, {66, BoolOutput, 243}, {67, BoolOutput, 244}, {68, BoolOutput, 245}, {69, BoolOutput, 246}, {70, BoolOutput, 247}, {71, BoolOutput, 248}, {72, FloatOutput, 249}};

constexpr std::int16_t portEthDefaults[] = {4000};
// In parameter order: usage, baud rate, parity, data bits, stop bits and delay. The middle ones
// are enumeration values, so 3 is an item of SerialBaudrate and not a speed.
constexpr std::int16_t serialDefaults[] = {0, 3, 2, 8, 0, 60};
constexpr std::int16_t portRtuDefaults[] = {1, 4000};
constexpr float aread16Defaults[] = {1, 1, 1, 1, 1, 1, 1, 1};
// The defaults span each parameter block to its end; the declared image
// sizes (AWRITE32 34, AWRITE16 66) are the saved span.
constexpr struct {
    // The gap repeats the one in Awrite32Instance, where store is at 16 and the floats begin at
    // 20. Without it the defaults would not line up with the parameters.
    std::int16_t store;
    std::uint8_t gap[2];
    float init[8];
} awrite32Defaults = {0, {0, 0}, {}};
constexpr struct {
    float a[8];
    std::int16_t store;
    std::uint8_t gap[2];
    float init[8];
} awrite16Defaults = {{1, 1, 1, 1, 1, 1, 1, 1}, 0, {0, 0}, {}};
// One store flag and sixteen init values, all shorts without a gap, so a plain array of 17 is
// enough.
constexpr std::int16_t dwriteDefaults[17] = {};
static_assert(sizeof(awrite32Defaults) == 36 && sizeof(awrite16Defaults) == 68);

// The 23 types in type order; the master entries are copied in when the
// library is loaded, from constants of blockscommmaster.cpp.
const BlockTypeEntry types[] = {
    {portEthInit, noFunction, portEthRequest, portEthParameters, nullptr, nullptr, portEthOutputs, portEthDefaults,
     PortEthType, 1, 0, 0, 1, sizeof(PortEthInstance), 2},
    masterDeviceTcpType,
    masterDeviceRtuType,
    {serialInit<0>, serialCycle<0>, serialRequest<0>, serialC3Parameters, nullptr, nullptr, serialC3Outputs,
     serialDefaults, SerialC3Type, 6, 0, 0, 2, sizeof(SerialPortInstance), 12},
    {serialInit<1>, serialCycle<1>, serialRequest<1>, serialC4Parameters, nullptr, nullptr, serialC4Outputs,
     serialDefaults, SerialC4Type, 6, 0, 0, 2, sizeof(SerialPortInstance), 12},
    {portRtuInit, portRtuCycle, portRtuRequest, portRtuParameters, nullptr, portRtuInputs, portRtuOutputs,
     portRtuDefaults, PortRtuType, 2, 0, 1, 1, sizeof(PortRtuInstance), 4},
    masterDeviceRtu2Type,
    masterDeviceTcp2Type,
    {dataInit<Aread32Instance>, noFunction, aread32Request, nullptr, nullptr, aread32Inputs, aread32Outputs, nullptr,
     191, 0, 0, 9, 1, sizeof(Aread32Instance), 0},
    {dataInit<Aread16Instance>, noFunction, aread16Request, aread16Parameters, nullptr, aread16Inputs,
     aread16Outputs, aread16Defaults, 192, 8, 0, 9, 1, sizeof(Aread16Instance), 32},
    {dataInit<DreadInstance>, noFunction, dreadRequest, nullptr, nullptr, dreadInputs, dreadOutputs, nullptr, 193, 0,
     0, 17, 1, sizeof(DreadInstance), 0},
    {awriteInit<Awrite32Instance>, noFunction, awrite32Request, awrite32Parameters, nullptr, awrite32Inputs,
     awrite32Outputs, &awrite32Defaults, 195, 9, 0, 1, 9, sizeof(Awrite32Instance), 34},
    {awriteInit<Awrite16Instance>, noFunction, awrite16Request, awrite16Parameters, nullptr, awrite16Inputs,
     awrite16Outputs, &awrite16Defaults, 196, 17, 0, 1, 9, sizeof(Awrite16Instance), 66},
    {dwriteInit, noFunction, dwriteRequest, dwriteParameters, nullptr, dwriteInputs, dwriteOutputs, dwriteDefaults,
     197, 17, 0, 1, 17, sizeof(DwriteInstance), 34},
    masterDataTypes[0], masterDataTypes[1], masterDataTypes[2], masterDataTypes[3], masterDataTypes[4],
    masterDataTypes[5], masterDataTypes[6], masterDataTypes[7], masterDataTypes[8],
};
static_assert(sizeof(types) / sizeof(types[0]) == 23);

// The descriptors refer to these pairs by position, so new ones belong at the end. Pair 0 is the
// entry named by descriptors that need no range.
const BlockShortPair shortPairs[] = {{0, 0},     {4000, 12000}, {1, 247}, {-9999, 9999}, {1, 32000},
                                     {500, 32000}, {1, 255},    {1, 600}, {1, 100}};
const BlockFloatPair floatPairs[] = {
    {0.0f, 0.0f}, {0.001f, 1000.0f}, {-29999.0f, 999999.0f}, {0.0f, 65535.0f}, {-32000.0f, 32000.0f}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockOnChangeFunction onChange[] = {
    serialSettingsChanged,
    portRtuIdentChanged,
    dwriteStoreChanged,
    awriteInitChanged<Awrite32Instance, 0>, awriteInitChanged<Awrite32Instance, 1>,
    awriteInitChanged<Awrite32Instance, 2>, awriteInitChanged<Awrite32Instance, 3>,
    awriteInitChanged<Awrite32Instance, 4>, awriteInitChanged<Awrite32Instance, 5>,
    awriteInitChanged<Awrite32Instance, 6>, awriteInitChanged<Awrite32Instance, 7>,
    awriteInitChanged<Awrite16Instance, 0>, awriteInitChanged<Awrite16Instance, 1>,
    awriteInitChanged<Awrite16Instance, 2>, awriteInitChanged<Awrite16Instance, 3>,
    awriteInitChanged<Awrite16Instance, 4>, awriteInitChanged<Awrite16Instance, 5>,
    awriteInitChanged<Awrite16Instance, 6>, awriteInitChanged<Awrite16Instance, 7>,
    masterDeviceSettingsChanged,
    masterModeChanged,
};
// Ties the length of the table to the master side's last index. An added or missing entry stops
// the build before the indexes can drift apart.
static_assert(sizeof(onChange) / sizeof(onChange[0]) == OnMasterMode + 1);
const BlockLimitTable limits = {limitFunctions, onChange, visibilityFunctions, shortPairs, longPairs, floatPairs,
                                nullptr};

// The twenty enumerations in name order, each item with its catalog text id.
const std::uint16_t enumStarts[] = {0, 2, 4, 8, 12, 14, 17, 20, 22, 24, 26, 30, 33, 35, 37, 45, 47, 50, 52, 57, 59};
const BlockEnumItem enumItems[] = {
    {0, 1},  {2, 2},                                                         // 0 AnaValueErrMode
    {0, 3},  {1, 4},                                                         // 1 ComPortSelect
    {0, 5},  {1, 6},  {2, 7},  {3, 8},                                       // 2 CommByteOrder
    {0, 9},  {1, 10}, {2, 11}, {3, 12},                                      // 3 CommDataType
    {0, 13}, {1, 14},                                                        // 4 CommDigitalMode
    {0, 15}, {3, 16}, {4, 17},                                               // 5 CommFctRead
    {0, 18}, {1, 19}, {2, 20},                                               // 6 CommFctReadBits
    {0, 21}, {6, 22},                                                        // 7 CommFctWrite
    {0, 23}, {5, 24},                                                        // 8 CommFctWriteBits
    {0, 25}, {16, 26},                                                       // 9 CommFctWriteFloat
    {0, 27}, {1, 28}, {2, 29}, {3, 30},                                      // 10 CommModeTrigger
    {0, 31}, {1, 32}, {2, 33},                                               // 11 DigValueErrState
    {0, 34}, {1, 35},                                                        // 12 EnumOffOn
    {0, 36}, {1, 37},                                                        // 13 MasterPort
    {0, 38}, {1, 39}, {2, 40}, {3, 41}, {4, 42}, {5, 43}, {6, 44}, {7, 45},  // 14 SerialBaudrate
    {7, 46}, {8, 47},                                                        // 15 SerialDatabits
    {0, 48}, {1, 49}, {2, 50},                                               // 16 SerialParity
    {0, 51}, {2, 52},                                                        // 17 SerialStopbits
    {0, 53}, {1, 54}, {2, 55}, {3, 56}, {4, 57},                             // 18 SerialUsage
    {0, 58}, {1, 59},                                                        // 19 YesNo
};
// The count must equal the last entry of enumStarts. An item added in the middle also moves each
// later start.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 59);
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// Placed last because the tables named here must already be defined, and their unnamed namespace
// hides them from other source files.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
