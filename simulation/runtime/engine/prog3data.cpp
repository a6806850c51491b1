/*
 * Connects the registered blocks, the programs of the program file and the Modbus registers.
 * Loading parses the file into staged buffers and places them in the block arena; the push then
 * gives the blocks handles to that data, and the poll brings back their selection and status.
 * Register access goes through one address decoder, or to the channel functions once a kind-19
 * block is registered. A change made by a register write or reported by a block raises the change
 * count of all entries and is written into the file in place, at positions remembered from the
 * load.
 */
#include "prog3data.h"

#include "blockarena.h"
#include "blockconvert.h"
#include "blockengine.h"
#include "blockmessage.h"
#include "filestorage.h"
#include "mempool.h"
#include "modbus2data.h"
#include "prog3dataoperations.h"
#include "prog3files.h"
#include "prog3text.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cstring>

namespace {

// The block exchange: kind 4 hands the program over, kind 5 asks the status.
constexpr std::uint32_t ProgramDataRequest = 4;
constexpr std::uint32_t StatusPollRequest = 5;
constexpr int FirstProgramRegister = 50000;
constexpr int LastRegister = 59999;
// The 10000 registers from 50000 to 59999 give 20 programs of 500 each, so the changed mask of
// writeRegisters fits 32 bits.
constexpr int RegistersPerProgram = 500;
constexpr int HeaderRegisters = 50;
// The 450 registers after a program's header hold 75 records of 6; records beyond the 75th have no
// register.
constexpr int RegistersPerRecord = 6;
constexpr int FirstStatusRegister = 59910;
constexpr int FirstStatusEntryRegister = 59920;
constexpr int RegistersPerStatusEntry = 20;
constexpr int MaxStatusEntries = 4;
// Two bytes of code, two of length and seven 16-bit words of fields: 2 + 2 + 14 = 18.
constexpr int RecordBytes = 18;
// Far above any program file the tool writes (32768 records of 18 bytes):
// a larger file is not read into memory.
constexpr qint64 MaxProgramFileSize = 2 * 1024 * 1024;

// Copies the bit pattern instead of converting the number: 0x3f800000 becomes 1.0, where a cast
// would give 1065353216.
float floatOf(quint32 bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Big-endian items of the program file, never read past its end.
struct FileReader {
    const QByteArray &bytes;
    int pos;
    bool fits(int size) const { return pos >= 0 && size <= bytes.size() - pos; }
    // Callers make sure that the bytes are there: the load loop stops when fewer than 4 remain and
    // compares each record's end first, and saveProgram does the same for its records.
    quint32 take(int size)
    {
        quint32 v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | quint8(bytes[pos + i]);
        pos += size;
        return v;
    }
    int u16() { return int(take(2)); }
    // The step through qint16 restores the sign: 0xffff becomes -1, not 65535.
    int s16() { return int(qint16(take(2))); }
    qint32 s32() { return qint32(take(4)); }
    float f32() { return floatOf(take(4)); }
};

// Appends the highest byte first: 6505 (0x1969) in size 2 gives 0x19, 0x69.
void putBigEndian(QByteArray &out, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

// The register a decoded address names in the segment-list model.
struct Prog3Data::Field {
    enum Kind {
        Invalid,
        LowerBand,
        UpperBand,
        RecordCount,
        RecordKind,
        Tracks,
        Setpoint,
        Time,
        ProgramCount,
        StatusCount,
        StatusProgram,
        StatusSegment,
        StatusWord,
        StatusSetpoint,
        StatusProgramNet,
        StatusSegmentNet,
        StatusProgramRemaining,
        StatusSegmentRemaining,
    };
    Kind kind = Invalid;
    int program = 0;    // 1.. for program fields
    int record = 0;     // 1.. for record fields
    int entry = 0;      // status list index
    // Registers the field takes: 2 for a 32-bit value, whose high word comes first.
    int width = 1;
};

Prog3Data::Prog3Data(QObject *parent)
    : QObject(parent)
    , m_text(std::make_unique<Prog3Text>())
{
}

Prog3Data::~Prog3Data()
{
    clear();
}

int Prog3Data::registerBlock(void *instance, int kind, BlockRequestFunction request)
{
    if (!instance || (kind != 8 && kind != 15 && kind != 19))
        return -1;
    auto *entry = new Prog3BlockEntry;
    entry->instance = instance;
    // An entry whose request is still null after this lookup stays registered, but push and poll
    // pass over it.
    entry->request = request ? request : rntmRequestFunction(instance);
    entry->kind = kind;
    m_entries.append(entry);
    if (kind == 8)
        m_statusList.append(entry);
    if (kind == 19) {
        // Taken before the append, so it is the index of the element added next: 0 for the first
        // kind-19 block.
        entry->statusIndex = m_channelStatus.size();
        m_channelStatus.append(Prog3ChannelStatus());
        // One such block switches the whole register range to the channel model until clear().
        m_channelModel = 1;
    }
    return kind;
}

void Prog3Data::clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
    // This list holds the same pointers as m_entries, which were just deleted, so it has to be
    // emptied with it.
    m_statusList.clear();
    m_channelStatus.clear();
    m_channelModel = 0;
    freePrograms();
}

void Prog3Data::freePrograms()
{
    // The data lives in the arena's program region, which the next load
    // overwrites; the blocks drop their handles with their instances.
    m_programs.clear();
}

void Prog3Data::reload()
{
    loadProgramFile();
    prog3ClearImages();
    prog3LoadGeneratorFile();
}

void Prog3Data::cycleStart()
{
    prog3Cycle();
}

void Prog3Data::cycleEnd()
{
    prog3TakeChangedFlags();
}

std::uint32_t Prog3Data::handleOf(const Prog3ProgramData *data)
{
    // A handle of 0 tells the block that it has no program data.
    return data ? rntmArena().handle(data) : 0;
}

void Prog3Data::pushProgramData()
{
    for (Prog3BlockEntry *entry : qAsConst(m_entries)) {
        if (!entry->request)
            continue;
        BlockRequest request;
        std::memset(&request, 0, sizeof request);
        request.kind = ProgramDataRequest;
        int position = 0;
        // The items go out in a fixed order, the 32-bit handle and then the 16-bit change count;
        // each put moves position on.
        msgPutLong(request.data, position, int(handleOf(entry->data)));
        msgPutShort(request.data, position, entry->changeCount);
        // The block reads its items from the start.
        request.length = 0;
        entry->request(entry->instance, &request);
    }
}

void Prog3Data::pollBlocks()
{
    for (Prog3BlockEntry *entry : qAsConst(m_entries)) {
        if (!entry->request)
            continue;
        BlockRequest request;
        std::memset(&request, 0, sizeof request);
        request.kind = StatusPollRequest;
        entry->request(entry->instance, &request);
        // The request was zeroed before the call, so a length still at 0 means the block gave no
        // answer and the entry keeps its last values.
        if (request.length <= 0)
            continue;
        int position = 0;
        // Each answer starts with the selected program. It is applied first because the kind-15
        // branch saves entry->program.
        selectProgram(entry, msgGetShort(request.data, position));
        if (entry->kind == 8) {
            // Each get moves position on, so the order of these lines is the layout of the answer
            // and cannot be rearranged. Segment and status arrive as floats here, unlike the
            // 16-bit items of kind 19.
            entry->segment = blockFloatToInt<int>(msgGetFloat(request.data, position));
            entry->programNetTime = msgGetFloat(request.data, position);
            entry->segmentNetTime = msgGetFloat(request.data, position);
            entry->programRemainingTime = msgGetFloat(request.data, position);
            entry->segmentRemainingTime = msgGetFloat(request.data, position);
            entry->setpoint = msgGetFloat(request.data, position);
            entry->status = blockFloatToInt<int>(msgGetFloat(request.data, position));
        } else if (entry->kind == 15) {
            // A nonzero word reports that the block changed the program's data in the arena. The
            // raised counts reach the blocks with the next push, and the program goes to the file.
            if (msgGetShort(request.data, position) != 0) {
                raiseChangeCounts();
                saveProgram(entry->program);
            }
        } else if (entry->statusIndex >= 0 && entry->statusIndex < m_channelStatus.size()) {
            Prog3ChannelStatus &s = m_channelStatus[entry->statusIndex];
            s.program = std::int16_t(msgGetShort(request.data, position));
            s.channel = std::int16_t(msgGetShort(request.data, position));
            s.segment = std::int16_t(msgGetShort(request.data, position));
            s.state = std::int16_t(msgGetShort(request.data, position));
            s.setpoint = msgGetFloat(request.data, position);
            s.programNetTime = msgGetFloat(request.data, position);
            s.segmentNetTime = msgGetFloat(request.data, position);
            s.programRemainingTime = msgGetFloat(request.data, position);
            s.segmentRemainingTime = msgGetFloat(request.data, position);
        }
    }
}

void Prog3Data::selectProgram(Prog3BlockEntry *entry, int program)
{
    if (program == entry->program)
        return;
    // A number without data leaves 0 here, not the number asked for. With 5 programs loaded, a
    // request for 7 gives program 0 and null data, and the next poll asking for 7 looks it up
    // again instead of returning early.
    entry->program = 0;
    entry->data = program >= 1 && program <= m_programs.size() ? m_programs.at(program - 1).data : nullptr;
    if (entry->data)
        entry->program = program;
}

void Prog3Data::raiseChangeCounts()
{
    // All entries are raised, whichever program changed; the 16-bit count wraps from 65535 to 0.
    for (Prog3BlockEntry *entry : qAsConst(m_entries))
        ++entry->changeCount;
}

Prog3ProgramData *Prog3Data::programData(int n) const
{
    // Both bounds are needed: the count the file declares and the number of program records really
    // read can differ. The result may still be null for a program that got no place in the arena.
    if (n < 1 || n > m_programCount || n > m_programs.size())
        return nullptr;
    return m_programs.at(n - 1).data;
}

Prog3Data::Field Prog3Data::decode(int address, bool status) const
{
    Field f;
    if (address < FirstProgramRegister || address > LastRegister)
        return f;
    // The status window overlaps program 20: 59910 is also offset 410 there, the kind of record
    // 61. The flag decides which meaning holds for the whole request, so a block read that began
    // below the window continues through the records.
    if (status && address >= FirstStatusRegister) {
        if (address == FirstStatusRegister) {
            f.kind = Field::ProgramCount;
        } else if (address == FirstStatusRegister + 1) {
            f.kind = Field::StatusCount;
        } else if (address >= FirstStatusEntryRegister) {
            // For 59943 the distance is 23, so j = 1 and r = 3: the setpoint of the second status
            // entry, two registers wide.
            const int j = (address - FirstStatusEntryRegister) / RegistersPerStatusEntry;
            const int r = (address - FirstStatusEntryRegister) % RegistersPerStatusEntry;
            if (j >= qMin(MaxStatusEntries, m_statusList.size()))
                return f;
            // From index 3 on, an Invalid slot is the low word of the float before it, so a
            // request cannot start in the middle of a value.
            static const Field::Kind kinds[] = {
                Field::StatusProgram, Field::StatusSegment, Field::StatusWord, Field::StatusSetpoint,
                Field::Invalid, Field::StatusProgramNet, Field::Invalid, Field::StatusSegmentNet,
                Field::Invalid, Field::StatusProgramRemaining, Field::Invalid, Field::StatusSegmentRemaining,
            };
            if (r < int(sizeof kinds / sizeof kinds[0]))
                f.kind = kinds[r];
            f.entry = j;
            f.width = r >= 3 ? 2 : 1;
        }
        return f;
    }
    // For 50564 the distance is 564, so n = 2 and o = 64; below, 14 / 6 + 1 gives record 3 and 14
    // % 6 gives field 2, its setpoint.
    const int n = (address - FirstProgramRegister) / RegistersPerProgram + 1;
    const int o = (address - FirstProgramRegister) % RegistersPerProgram;
    Prog3ProgramData *data = programData(n);
    if (!data)
        return f;
    if (o < HeaderRegisters) {
        if (o == 0 || o == 2) {
            f.kind = o == 0 ? Field::LowerBand : Field::UpperBand;
            f.width = 2;
        } else if (o == 4) {
            f.kind = Field::RecordCount;
        }
    } else {
        const int k = (o - HeaderRegisters) / RegistersPerRecord + 1;
        const int field = (o - HeaderRegisters) % RegistersPerRecord;
        // Checked against the program's own count, so the callers can use the record number
        // without testing it again.
        if (k > data->count)
            return f;
        static const Field::Kind kinds[] = {Field::RecordKind, Field::Tracks, Field::Setpoint,
                                            Field::Invalid,    Field::Time,   Field::Invalid};
        f.kind = kinds[field];
        f.width = field == 2 || field == 4 ? 2 : 1;
        f.record = k;
    }
    f.program = n;
    return f;
}

int Prog3Data::readRegisters(int start, int count, Modbus2Data &out)
{
    if (m_channelModel)
        return prog3ReadRegisters(start, count, out, m_channelStatus.constData(), m_channelStatus.size());
    // Fixed by the start address for the whole request, not for each register.
    const bool status = start >= FirstStatusRegister;
    int address = start;
    int left = count;
    while (left > 0) {
        const Field f = decode(address, status);
        // Only a bad start address is refused, with 2. Gaps further on read as 0, so a master can
        // fetch a range that spans unused registers.
        if (f.kind == Field::Invalid) {
            if (address == start)
                return 2;
            out.addShort(0);
            ++address;
            --left;
            continue;
        }
        Prog3ProgramData *data = f.program ? programData(f.program) : nullptr;
        Prog3ProgramRecord *record = f.record ? prog3Record(data, f.record) : nullptr;
        const Prog3BlockEntry *entry = f.entry < m_statusList.size() ? m_statusList.at(f.entry) : nullptr;
        quint32 value = 0;
        // The cases test no pointer: decode has already checked that the program, record or list
        // entry they use exists.
        switch (f.kind) {
        case Field::LowerBand: value = bitsOf(data->lowerBand); break;
        case Field::UpperBand: value = bitsOf(data->upperBand); break;
        case Field::RecordCount: value = quint16(data->count); break;
        case Field::RecordKind: value = quint16(record->kind); break;
        case Field::Tracks: value = record->tracks; break;
        case Field::Setpoint: value = bitsOf(record->setpoint); break;
        // The time is an integer in the record but is served as a float, and writeRegisters
        // converts it back.
        case Field::Time: value = bitsOf(float(record->time)); break;
        case Field::ProgramCount: value = quint16(m_programCount); break;
        case Field::StatusCount: value = quint16(m_statusList.size()); break;
        case Field::StatusProgram: value = quint16(entry->program); break;
        case Field::StatusSegment: value = quint16(entry->segment); break;
        case Field::StatusWord: value = quint16(entry->status); break;
        case Field::StatusSetpoint: value = bitsOf(entry->setpoint); break;
        case Field::StatusProgramNet: value = bitsOf(entry->programNetTime); break;
        case Field::StatusSegmentNet: value = bitsOf(entry->segmentNetTime); break;
        case Field::StatusProgramRemaining: value = bitsOf(entry->programRemainingTime); break;
        case Field::StatusSegmentRemaining: value = bitsOf(entry->segmentRemainingTime); break;
        case Field::Invalid: break;
        }
        if (f.width == 2) {
            // A float cut by the end of the request gives its high word only.
            out.addShort(int(value >> 16));
            if (left >= 2)
                out.addShort(int(value & 0xffff));
        } else {
            out.addShort(int(value));
        }
        address += f.width;
        // A float at the last register takes left from 1 to -1, which ends the loop as 0 does.
        left -= f.width;
    }
    return 0;
}

int Prog3Data::writeRegisters(int start, const Modbus2Data &in)
{
    // Counts whole registers; an odd last byte is left out.
    const int count = in.size() / 2;
    if (m_channelModel)
        return prog3WriteRegisters(start, count, reinterpret_cast<const unsigned char *>(in.constData()));
    auto reg = [&in](int i) { return quint16((quint8(in[2 * i]) << 8) | quint8(in[2 * i + 1])); };
    quint32 changed = 0; // bit n - 1: program n
    int address = start;
    int i = 0;
    while (i < count) {
        // The status window is not writable: with false, its addresses mean the records of program
        // 20.
        const Field f = decode(address, false);
        if (f.kind == Field::Invalid) {
            // A refusal can only come at the first register, before anything has been changed.
            // Later gaps are skipped.
            if (address == start)
                return 2;
            ++address;
            ++i;
            continue;
        }
        // A two-register field needs both in the request; a lone high word
        // is consumed and changes nothing.
        if (f.width == 2 && i + 1 >= count) {
            ++address;
            ++i;
            continue;
        }
        const quint32 value = f.width == 2 ? (quint32(reg(i)) << 16) | reg(i + 1) : reg(i);
        Prog3ProgramData *data = programData(f.program);
        Prog3ProgramRecord *record = f.record ? prog3Record(data, f.record) : nullptr;
        bool change = false;
        // Means something only for the two-register fields; the tracks case uses the raw value.
        const float number = floatOf(value);
        switch (f.kind) {
        case Field::LowerBand:
            // Only a different value counts, so a master that repeats its registers causes no file
            // write. A NaN equals nothing and counts as a change each time.
            if (!(number == data->lowerBand)) {
                data->lowerBand = number;
                change = true;
            }
            break;
        case Field::UpperBand:
            if (!(number == data->upperBand)) {
                data->upperBand = number;
                change = true;
            }
            break;
        case Field::Tracks:
            if (record->tracks != quint16(value)) {
                record->tracks = quint16(value);
                change = true;
            }
            break;
        case Field::Setpoint:
            if (!(number == record->setpoint)) {
                record->setpoint = number;
                change = true;
            }
            break;
        case Field::Time:
            // Compared as the float a read returns: a stored 16777217 reads as 16777216.0, and
            // writing that back leaves the exact integer in place.
            if (!(number == float(record->time))) {
                record->time = blockFloatToInt<std::int32_t>(number);
                change = true;
            }
            break;
        default:
            break; // read-only: the record count and the kinds
        }
        if (change)
            changed |= 1u << (f.program - 1);
        address += f.width;
        i += f.width;
    }
    if (changed) {
        // Raised once for the request, however many fields or programs it changed.
        raiseChangeCounts();
        // Every program the request changed reaches the file, not only the
        // last one it touched.
        for (int n = 1; n <= 20; ++n)
            if (changed & (1u << (n - 1)))
                saveProgram(n);
    }
    return 0;
}

int Prog3Data::loadProgramFile()
{
    freePrograms();
    // Reset before the first possible return, so a failed load leaves no programs and a position
    // of -1, on which saveProgram refuses to write.
    m_firstProgramPosition = -1;
    m_firstRecordPosition = -1;
    m_firstValue = m_programCount = m_thirdValue = 0;
    prog3ExtractProgramFile();
    const QString path = FileStorage::instance()->programFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    if (file.size() > MaxProgramFileSize) {
        qDebug().noquote() << QStringLiteral("### program file %1: %2 bytes, more than %3 are not read")
                                  .arg(path).arg(file.size()).arg(MaxProgramFileSize);
        return -1;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.size() < 4)
        return -1;

    // The programs are built here, then copied into the arena together; only
    // as many as the region holds get data, so a file of many programs costs
    // no more memory than the region.
    QVector<QByteArray> staged;
    int stagedSize = 0;
    int unplaced = 0;
    // For each record index the first program with data that holds it, so a
    // record finds its program in one step however many programs there are.
    QVector<int> holder(32768, -1);
    bool endSeen = false;
    // Becomes 0 only when the last record ends exactly at the end of the file and a 6506 record
    // was seen. Programs read before an early stop are still placed in the arena.
    int result = -1;
    FileReader in{bytes, 0};
    while (true) {
        const int position = in.pos;
        const int code = in.u16();
        const int length = in.u16();
        // The length counts 16-bit words after the 4-byte head: a length of 7 puts the next record
        // 18 bytes on.
        const int next = position + 4 + 2 * length;
        if (code < 6500 || code > 6506)
            break;
        // A record cut by the end of the file, or too short for its fields,
        // is never read.
        const int needed = code == 6502 ? 3 : code == 6503 || code == 6505 ? 7 : 0;
        if (next > bytes.size() || length < needed) {
            qDebug().noquote() << QStringLiteral("### program file %1: record %2 at %3 is cut short")
                                      .arg(path).arg(code).arg(position);
            break;
        }
        if (code == 6502) {
            m_firstValue = in.s16();
            m_programCount = in.s16();
            m_thirdValue = in.s16();
        } else if (code == 6503) {
            if (m_firstProgramPosition < 0)
                m_firstProgramPosition = position;
            const int field = in.s16();
            const int first = in.s16();
            const int count = in.s16();
            const float lower = in.f32();
            const float upper = in.f32();
            Prog3Program program;
            // The file counts programs from 0. Lookups go by the position in m_programs, not by
            // this number.
            program.number = field + 1;
            program.firstSegment = unsigned(qMax(first, 0));
            program.segmentCount = unsigned(qMax(count, 0));
            QByteArray data;
            // A count outside 1..Prog3MaxRecords gives size 0, and the program stays without data.
            const int size = count >= 1 && count <= Prog3MaxRecords ? int(prog3ProgramDataSize(count)) : 0;
            if (size && first >= 0) {
                // A program that does not fit is passed over, but a smaller one after it may still
                // be placed.
                if (stagedSize + size <= int(BlockArena::ProgramHalfSize)) {
                    data.fill('\0', size);
                    Prog3ProgramData header{lower, upper, std::int16_t(program.number), std::int16_t(count)};
                    std::memcpy(data.data(), &header, sizeof header);
                    stagedSize += size;
                    for (int index = first; index < qMin(first + count, int(holder.size())); ++index)
                        if (holder.at(index) < 0)
                            holder[index] = m_programs.size();
                } else {
                    ++unplaced;
                }
            }
            // Appended even without data: both lists must keep the same index, and program n must
            // stay at n - 1.
            m_programs.append(program);
            staged.append(data);
        } else if (code == 6505) {
            if (m_firstRecordPosition < 0)
                m_firstRecordPosition = position;
            const int index = in.s16();
            Prog3ProgramRecord record;
            record.kind = std::int16_t(in.s16());
            record.tracks = std::uint16_t(in.u16());
            record.setpoint = in.f32();
            record.time = in.s32();
            // The holder is filled by the program records, so a segment record that comes before
            // its program, or belongs to none with data, is dropped. The index is at most 32767,
            // the last element of holder.
            const int p = index >= 0 ? holder.at(index) : -1;
            if (p >= 0) {
                // The size of a program with k records is also the offset of the record after
                // them: for a first segment of 10, index 12 gives k = 2 and lands behind the
                // header and two records.
                const int k = index - int(m_programs.at(p).firstSegment);
                std::memcpy(staged[p].data() + prog3ProgramDataSize(k), &record, sizeof record);
            }
        } else if (code == 6506) {
            endSeen = true;
        }
        // Set from the length, not from what was read, so extra words in a record and codes
        // without a branch are skipped.
        in.pos = next;
        // Fewer than 4 bytes cannot hold another record head.
        if (bytes.size() - next < 4) {
            result = next == bytes.size() && endSeen ? 0 : -1;
            break;
        }
    }

    if (unplaced)
        qDebug().noquote() << QStringLiteral("### program file %1: %2 programs do not fit the program region")
                                  .arg(path).arg(unplaced);
    // One block in the half of the program region not in use: a reload gives
    // every program a new handle.
    QByteArray region;
    region.reserve(stagedSize);
    // A program without data keeps -1, so that it is not taken for one at offset 0.
    QVector<int> offsets(staged.size(), -1);
    for (int p = 0; p < staged.size(); ++p) {
        if (staged.at(p).isEmpty())
            continue;
        offsets[p] = region.size();
        region.append(staged.at(p));
    }
    BlockArena &arena = rntmArena();
    // All programs share this one handle and differ by their offset. If it is 0, no program gets
    // its data pointer below.
    const BlockHandle handle = region.isEmpty() ? 0 : arena.loadProgram(region.constData(), std::size_t(region.size()));
    for (int p = 0; p < m_programs.size(); ++p)
        if (handle && offsets.at(p) >= 0)
            m_programs[p].data = reinterpret_cast<Prog3ProgramData *>(arena.pointer(handle) + offsets.at(p));
    return result;
}

int Prog3Data::saveProgram(int n)
{
    if (n < 1 || n > m_programs.size() || !m_programs.at(n - 1).data || m_firstProgramPosition < 0)
        return -1;
    const Prog3Program &program = m_programs.at(n - 1);
    const QString path = FileStorage::instance()->programFile();
    if (!QFileInfo::exists(path) || !prog3PlainOwnFile(path, "program file"))
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    // Relies on program records that follow one another without gaps. The 10 bytes skip code,
    // length and three 16-bit fields up to the lower band: with the first program at 100, program
    // 3 has its bands at 100 + 36 + 10 = 146.
    const qint64 headerAt = m_firstProgramPosition + RecordBytes * qint64(n - 1) + 10;
    // Segment records are addressed by their index from the first one: a first segment of 5 lies
    // 90 bytes after it.
    const qint64 recordsAt = m_firstRecordPosition + RecordBytes * qint64(program.firstSegment);
    const Prog3ProgramData *data = program.data;
    const int count = data->count;

    // The rewrite is in place: it goes ahead only where the file still holds
    // the records it replaces, so a file of another layout is never damaged.
    const QByteArray bytes = file.readAll();
    // True when a whole record of this code and a length of 7 lies at the position; an index of -1
    // leaves its first field unchecked.
    auto holds = [&bytes](qint64 at, int code, int index) {
        if (at < 0 || at + RecordBytes > bytes.size())
            return false;
        FileReader r{bytes, int(at)};
        return r.u16() == code && r.u16() == 7 && (index < 0 || r.s16() == index);
    };
    // The record position is tested on its own, because -1 plus the segment offset could look like
    // a valid place.
    bool intact = holds(headerAt - 10, 6503, -1) && m_firstRecordPosition >= 0;
    // All records are checked before the first byte is written, so a mismatch in the last one
    // still leaves the file as it was.
    for (int k = 1; intact && k <= count; ++k)
        intact = holds(recordsAt + RecordBytes * qint64(k - 1), 6505, int(program.firstSegment) + k - 1);
    if (!intact) {
        qDebug().noquote() << QStringLiteral("### program file %1: program %2 is not where it was read, not saved")
                                  .arg(path).arg(n);
        return -1;
    }

    QByteArray bands;
    putBigEndian(bands, bitsOf(data->lowerBand), 4);
    putBigEndian(bands, bitsOf(data->upperBand), 4);
    QByteArray records;
    // Whole records are rebuilt, head and index included, with the same 18 bytes each as those
    // they replace.
    for (int k = 1; k <= count; ++k) {
        const Prog3ProgramRecord *record = prog3Record(const_cast<Prog3ProgramData *>(data), k);
        putBigEndian(records, 6505, 2);
        putBigEndian(records, 7, 2);
        putBigEndian(records, quint16(program.firstSegment + unsigned(k) - 1), 2);
        putBigEndian(records, quint16(record->kind), 2);
        putBigEndian(records, record->tracks, 2);
        putBigEndian(records, bitsOf(record->setpoint), 4);
        putBigEndian(records, quint32(record->time), 4);
    }
    // The 8 band bytes end exactly at the end of their 18-byte record, and the segment records
    // cover only this program's range, so the file keeps its length and the other programs their
    // positions.
    const bool written = file.seek(headerAt) && file.write(bands) == bands.size() && file.seek(recordsAt)
                         && file.write(records) == records.size();
    file.close();
    return written ? 0 : -1;
}
