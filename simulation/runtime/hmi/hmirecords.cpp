/*
 * Turns a stream of big-endian records into tables of texts, menu entries, screen elements and
 * system values, and answers lookups in them. hmiParseFile walks the records and hands them to
 * hmiParseRecord, which reads the fields through FieldReader and calls the matching create or set
 * function. The tables are file-wide state and share one byte budget. Order matters: a text needs
 * its table and pool first, and an element value is stored only once the element table, its
 * entries and the value block exist.
 */
#include "hmirecords.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

const char NullText[] = "<NULL>";
const char EmptyText[] = "";

// The tables' share of the 2 MiB, counted as the pool counts: in steps of 4.
qint64 g_tableBytes = 0;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
qint64 roundedSize(qint64 bytes)
{
    return (bytes + 3) & ~qint64(3);
}

// Books the bytes against the budget, or changes nothing and returns false. The create functions
// allocate only after it agrees.
bool takeBytes(qint64 bytes)
{
    if (bytes < 0 || roundedSize(bytes) > HmiTableBudget - g_tableBytes)
        return false;
    g_tableBytes += roundedSize(bytes);
    return true;
}

// Rounds as takeBytes did, so the sum comes out even; zeroing held makes a second call give back
// nothing.
void giveBytes(qint64 &held)
{
    g_tableBytes -= roundedSize(held);
    held = 0;
}

// Offsets run language by language: with 100 texts, text 5 of language 2 is at 205.
struct TextTable
{
    bool present = false;
    int languages = 0;
    int texts = 0;
    std::vector<qint32> offsets; // languages x texts, -1: never set
    qint64 tableBytes = 0;
    bool poolPresent = false;
    std::vector<char> pool;
    qint64 poolUsed = 0;
    qint64 poolBytes = 0;
} g_text;

struct MenuTable
{
    bool present = false;
    std::vector<MenuEntry> entries;
    int filled = 0;
    qint64 bytes = 0;
} g_menu;

struct ElementEntry
{
    quint32 type = 0;
    // In a screen header the number of elements that follow it; in other entries the bytes of
    // their values.
    quint32 size = 0;
    qint64 offset = -1; // into the value block; -1: no storage
    qint64 capacity = 0;
};

struct ElementTable
{
    bool present = false;
    std::vector<ElementEntry> entries;
    qint64 bytes = 0;
    int screenCount = 0;
    int startScreen = 0;
    std::vector<char> values;
    qint64 valueBytes = 0;
} g_element;

struct SystemValues
{
    // Indexed by level, 1 to 7: 1 to 3 come with the element table, 4 to 7 from the system
    // element.
    quint32 codes[8] = {};
    int passwordMode = 0;
    int timeout = 0;
} g_system;

void forgetTextPool()
{
    g_text.poolPresent = false;
    std::vector<char>().swap(g_text.pool);
    g_text.poolUsed = 0;
    giveBytes(g_text.poolBytes);
}

void forgetElementValues()
{
    std::vector<char>().swap(g_element.values);
    giveBytes(g_element.valueBytes);
}

// Null means no table, no pool or an index out of range; a text never set comes back as EmptyText,
// so callers can tell the two apart.
const char *textAt(int language, int index)
{
    if (!g_text.present || !g_text.poolPresent || language < 0 || language >= g_text.languages
        || index < 0 || index >= g_text.texts)
        return nullptr;
    const qint32 offset = g_text.offsets[size_t(language) * size_t(g_text.texts) + size_t(index)];
    return offset < 0 ? EmptyText : g_text.pool.data() + offset;
}

// Reads the fields of one record; a field that would pass the record's end
// reads 0 and marks the record bad.
class FieldReader
{
public:
    // position and end count from the start of bytes, with end just past the record, so position()
    // can serve as the parser's next position.
    FieldReader(const char *bytes, int position, int end)
        : m_bytes(reinterpret_cast<const uchar *>(bytes)), m_position(position), m_end(end)
    {
    }

    int word()
    {
        if (!has(2))
            return 0;
        // High byte first: 0x12 0x34 gives 0x1234.
        const int value = (m_bytes[m_position] << 8) | m_bytes[m_position + 1];
        m_position += 2;
        return value;
    }
    int signedWord() { return qint16(quint16(word())); }
    quint32 longWord()
    {
        // Two statements, because the order of two word() calls in one expression is not fixed.
        const quint32 high = quint32(word());
        return (high << 16) | quint32(word());
    }
    // u16 byte count, the bytes, one pad byte after an odd count.
    QByteArray text()
    {
        const int length = word();
        const int padded = length + (length & 1);
        if (!m_ok || !has(padded))
            return QByteArray();
        // QByteArray ends its copy with a zero byte, which the strlen in hmiTextAdd relies on. A
        // text of 5 bytes uses 8 of the record: count, text and pad.
        QByteArray bytes(reinterpret_cast<const char *>(m_bytes + m_position), length);
        m_position += padded;
        return bytes;
    }

    bool ok() const { return m_ok; }
    int position() const { return m_position; }

private:
    bool has(int bytes)
    {
        if (m_ok && m_end - m_position >= bytes)
            return true;
        // Stays false from here on, so a case can read all its fields first and check ok() once.
        m_ok = false;
        return false;
    }

    const uchar *m_bytes;
    int m_position;
    int m_end;
    bool m_ok = true;
};

int readWord(const char *bytes, int position)
{
    const uchar *b = reinterpret_cast<const uchar *>(bytes) + position;
    return (b[0] << 8) | b[1];
}

} // namespace

qint64 hmiTableBytes()
{
    return g_tableBytes;
}

// Takes one or more whole records. It stops with -1 at the first bad one, and what earlier records
// built stays in place.
int hmiParseRecord(const char *bytes, int count)
{
    if (!bytes && count != 0)
        return -1;
    int position = 0;
    while (position < count) {
        if (count - position < 4)
            return -1;
        // Four header bytes hold the tag and the payload length in 16-bit words: length 3 makes a
        // record of 10 bytes.
        const int tag = readWord(bytes, position);
        const int length = readWord(bytes, position + 2);
        // Lengths are unsigned: a record never steps backwards.
        const qint64 recordEnd = qint64(position) + 4 + 2 * qint64(length);
        if (recordEnd > count)
            return -1;
        FieldReader in(bytes, position + 4, int(recordEnd));
        switch (tag) {
        case HmiResetRecord:
            hmiTextReset();
            hmiMenuReset();
            hmiElementReset();
            break;
        case HmiMenuTableRecord:
            hmiMenuCreateTable(in.word());
            break;
        case HmiMenuEntryRecord: {
            const int index = in.word();
            const int type = in.word();
            const int key = in.word();
            const int link = in.signedWord();
            const int text = in.word();
            if (in.ok())
                hmiMenuSet(index, type, key, link, text);
            break;
        }
        case HmiTextTableRecord: {
            const int languages = in.word();
            const int texts = in.word();
            const int high = in.word();
            const int low = in.word();
            // The pool belongs to a table, so it is created only if the table was. Its size is
            // split into two words: 1 and 16 give 65552.
            if (in.ok() && hmiTextCreateTable(languages, texts) == 0)
                hmiTextCreatePool(qint64(high) * 65536 + low);
            break;
        }
        case HmiTextRecord: {
            const int language = in.word();
            const int index = in.word();
            const QByteArray text = in.text();
            if (in.ok())
                hmiTextAdd(language, index, text.constData());
            break;
        }
        case HmiElementTableRecord: {
            const int entries = in.word();
            // Optional fields are recognised by length: entries and start screen take 2 words,
            // three codes of 2 words each make it 8.
            const int startScreen = length >= 2 ? in.word() : 0;
            quint32 codes[3] = {0, 0, 0};
            if (length >= 8) {
                for (quint32 &code : codes)
                    code = in.longWord();
            }
            if (in.ok())
                hmiElementCreateTable(entries, startScreen, codes);
            break;
        }
        case HmiElementRecord: {
            const int index = in.word();
            const int type = in.word();
            const int size = in.word();
            if (in.ok())
                hmiElementSet(index, type, size);
            break;
        }
        case HmiElementDataRecord:
            hmiElementCreateData();
            break;
        case HmiElementValueRecord: {
            const int entry = in.word();
            const int firstColumn = in.word();
            // Two words are spent on entry and first column; length 5 with first column 2 sets
            // columns 2, 3 and 4.
            for (int i = 0; in.ok() && i < length - 2; ++i) {
                const int value = in.signedWord();
                if (in.ok())
                    hmiElementSetValue(entry, firstColumn + i, value);
            }
            break;
        }
        default:
            return -1;
        }
        if (!in.ok())
            return -1;
        // The next record is expected straight after the fields read, so a case must read its
        // whole payload.
        position = in.position();
    }
    return 0;
}

// Needs an end record somewhere, so empty data fails. The walk goes on past it and applies the
// records that follow; one to three bytes left over also give -1.
int hmiParseFile(const char *bytes, int count)
{
    if (!bytes || count < 0)
        return -1;
    bool endSeen = false;
    int position = 0;
    while (count - position >= 4) {
        const int tag = readWord(bytes, position);
        const qint64 next = qint64(position) + 4 + 2 * qint64(readWord(bytes, position + 2));
        if (next > count)
            return -1;
        if (tag == HmiEndRecord)
            endSeen = true;
        else if (tag != HmiSkippedRecord && hmiParseRecord(bytes + position, int(next - position)) != 0)
            return -1;
        position = int(next);
    }
    return position == count && endSeen ? 0 : -1;
}

// ---- texts

void hmiTextReset()
{
    forgetTextPool();
    g_text.present = false;
    g_text.languages = 0;
    g_text.texts = 0;
    std::vector<qint32>().swap(g_text.offsets);
    giveBytes(g_text.tableBytes);
}

int hmiTextCreateTable(int languages, int texts)
{
    // Runs before the checks: the old table is gone even when the new one is refused.
    hmiTextReset();
    if (languages < 0 || texts < 0)
        return -1;
    // A row table and one column table per row, as the device lays it out.
    const qint64 bytes = 4 * qint64(languages) + 4 * qint64(languages) * texts;
    if (!takeBytes(bytes))
        return -1;
    g_text.tableBytes = bytes;
    g_text.offsets.assign(size_t(languages) * size_t(texts), -1);
    g_text.languages = languages;
    g_text.texts = texts;
    g_text.present = true;
    return 0;
}

int hmiTextCreatePool(qint64 bytes)
{
    forgetTextPool();
    if (!takeBytes(bytes))
        return -1;
    g_text.poolBytes = bytes;
    g_text.pool.assign(size_t(bytes), '\0');
    g_text.poolPresent = true;
    return 0;
}

// Appends the text to the pool and points the table at it. Setting an entry again uses new space;
// the old bytes stay taken until the pool goes.
int hmiTextAdd(int language, int index, const char *text)
{
    if (!text || !g_text.present || !g_text.poolPresent || language < 0
        || language >= g_text.languages || index < 0 || index >= g_text.texts)
        return -1;
    const qint64 length = qint64(std::strlen(text)) + 1;
    if (qint64(g_text.pool.size()) - g_text.poolUsed < length)
        return -1;
    // The pool gets its full size at creation and does not grow here, so pointers handed out by
    // the lookups hold until it is dropped.
    std::memcpy(g_text.pool.data() + g_text.poolUsed, text, size_t(length));
    g_text.offsets[size_t(language) * size_t(g_text.texts) + size_t(index)] = qint32(g_text.poolUsed);
    g_text.poolUsed += length;
    return 0;
}

int hmiTextLanguageCount()
{
    return g_text.languages;
}

int hmiTextCount()
{
    return g_text.texts;
}

const char *hmiTextEntry(int language, int index)
{
    const char *text = textAt(language, index);
    return text ? text : NullText;
}

// Tries the language, then the fallback, then language 0. Only an empty text moves on; an invalid
// index or language gives NullText at once.
const char *hmiTextLookup(int language, int index, int fallbackLanguage)
{
    const char *text = textAt(language, index);
    if (!text)
        return NullText;
    if (*text)
        return text;
    const char *fallback = textAt(fallbackLanguage, index);
    if (fallback && *fallback)
        return fallback;
    // Not null here: the first lookup proved that table and pool exist, the index fits and there
    // is at least one language.
    return textAt(0, index);
}

// ---- menu

void hmiMenuReset()
{
    g_menu.present = false;
    std::vector<MenuEntry>().swap(g_menu.entries);
    g_menu.filled = 0;
    giveBytes(g_menu.bytes);
}

int hmiMenuCreateTable(int count)
{
    hmiMenuReset();
    const qint64 bytes = 8 * qint64(count);
    if (count < 0 || !takeBytes(bytes))
        return -1;
    g_menu.bytes = bytes;
    g_menu.entries.assign(size_t(count), MenuEntry{0, 0, 0, 0});
    g_menu.present = true;
    return 0;
}

void hmiMenuSet(int index, int type, int key, int link, int text)
{
    if (!g_menu.present || index < 0 || index >= int(g_menu.entries.size()))
        return;
    g_menu.entries[size_t(index)] = MenuEntry{quint16(type), quint16(key), qint16(link), quint16(text)};
    ++g_menu.filled;
}

// The pointer holds until the menu table is reset or created again.
const MenuEntry *hmiMenuEntry(int index)
{
    if (!g_menu.present || index < 0 || index >= int(g_menu.entries.size()))
        return nullptr;
    return &g_menu.entries[size_t(index)];
}

// Finds the text number for an instance. Entry 5 is the head and its link counts the entries
// behind it: link 3 searches 6, 7 and 8, a link of 0 or less none.
int hmiMenuInstanceText(int instance)
{
    const MenuEntry *head = hmiMenuEntry(5);
    if (!head)
        return -1;
    for (int i = 6; i < 6 + head->link; ++i) {
        const MenuEntry *entry = hmiMenuEntry(i);
        if (!entry)
            break;
        if (entry->link != HmiScreenHeaderType && entry->key == instance)
            return entry->text;
    }
    return -1;
}

// ---- elements and system values

void hmiElementReset()
{
    forgetElementValues();
    g_element.present = false;
    std::vector<ElementEntry>().swap(g_element.entries);
    giveBytes(g_element.bytes);
    g_element.screenCount = 0;
    g_element.startScreen = 0;
}

int hmiElementCreateTable(int entries, int startScreen, const quint32 codes[3])
{
    hmiElementReset();
    g_element.startScreen = startScreen;
    // The system values start over with each new table, also when the table itself is refused
    // below; hmiElementReset alone leaves them.
    g_system = SystemValues();
    for (int i = 0; codes && i < 3; ++i)
        g_system.codes[i + 1] = codes[i];
    const qint64 bytes = 12 * qint64(entries);
    if (entries < 0 || !takeBytes(bytes))
        return -1;
    g_element.bytes = bytes;
    g_element.entries.assign(size_t(entries), ElementEntry());
    g_element.present = true;
    return 0;
}

void hmiElementSet(int index, int type, int size)
{
    if (!g_element.present || index < 0 || index >= int(g_element.entries.size()))
        return;
    ElementEntry &entry = g_element.entries[size_t(index)];
    entry.type = quint32(type);
    entry.size = quint32(size);
    // A changed entry has no storage until hmiElementCreateData lays out the block again.
    entry.offset = -1;
    entry.capacity = 0;
    if (type == HmiScreenHeaderType)
        ++g_element.screenCount;
}

// Lays out one zeroed block in two passes: the first sums the sizes so that the budget is checked
// before allocating, the second hands out offsets. A header followed by sizes 4 and 10 gives
// offsets 0, 6 and 10 in 20 bytes.
int hmiElementCreateData()
{
    if (!g_element.present)
        return -1;
    forgetElementValues();
    for (ElementEntry &entry : g_element.entries) {
        entry.offset = -1;
        entry.capacity = 0;
    }
    qint64 total = 0;
    for (const ElementEntry &entry : g_element.entries)
        total += entry.type == HmiScreenHeaderType ? 6 : qint64(entry.size);
    if (!takeBytes(total))
        return -1;
    g_element.valueBytes = total;
    g_element.values.assign(size_t(total), '\0');
    qint64 offset = 0;
    for (ElementEntry &entry : g_element.entries) {
        entry.offset = offset;
        // A header's size is a count of elements, so its storage is fixed at 6 bytes, three
        // columns.
        entry.capacity = entry.type == HmiScreenHeaderType ? 6 : qint64(entry.size);
        offset += entry.capacity;
    }
    return 0;
}

void hmiElementSetValue(int entry, int column, int value)
{
    if (!g_element.present || entry < 0 || entry >= int(g_element.entries.size()) || column < 0)
        return;
    const ElementEntry &e = g_element.entries[size_t(entry)];
    if (e.offset >= 0 && 2 * qint64(column) + 2 <= e.capacity) {
        const qint16 stored = qint16(value);
        // memcpy, because odd sizes can put an entry at an odd offset.
        std::memcpy(g_element.values.data() + e.offset + 2 * column, &stored, sizeof stored);
    }
    if (e.type != HmiSystemElementType)
        return;
    const quint32 word = quint32(value) & 0xffffu;
    if (column < 8) {
        // Two columns form one code, high half first: columns 0 and 1 fill level 4, column 3 is
        // the low half of level 5.
        quint32 &code = g_system.codes[4 + column / 2];
        code = column % 2 == 0 ? (code & 0xffffu) | (word << 16) : (code & 0xffff0000u) | word;
    } else if (column == 8) {
        g_system.passwordMode = int(word);
    } else if (column == 9) {
        g_system.timeout = int(word);
    }
}

namespace {

// Index of the screen's header entry, -1 when the walk finds none there.
int screenHeader(int screen)
{
    if (!g_element.present || screen < 0)
        return -1;
    qint64 index = 0;
    const qint64 entries = qint64(g_element.entries.size());
    // Walks from header to header, each size + 1 entries further: a header of size 2 at 0 puts the
    // next at 3. Landing on anything but a header ends the walk with -1.
    for (int s = 0;; ++s) {
        if (index >= entries || g_element.entries[size_t(index)].type != HmiScreenHeaderType)
            return -1;
        if (s == screen)
            return int(index);
        index += qint64(g_element.entries[size_t(index)].size) + 1;
    }
}

} // namespace

int hmiScreenCount()
{
    return g_element.screenCount;
}

int hmiStartScreen()
{
    return g_element.startScreen;
}

int hmiScreenElementCount(int screen)
{
    const int header = screenHeader(screen);
    return header < 0 ? -1 : int(g_element.entries[size_t(header)].size);
}

// element counts from 0 behind the header here, while hmiScreenValue takes 0 for the header
// itself: element 0 here is element 1 there.
int hmiScreenElementType(int screen, int element)
{
    const int header = screenHeader(screen);
    if (header < 0 || element < 0 || quint32(element) >= g_element.entries[size_t(header)].size)
        return -1;
    const qint64 index = qint64(header) + 1 + element;
    if (index >= qint64(g_element.entries.size()))
        return -1;
    return int(g_element.entries[size_t(index)].type);
}

// Returns 0 for anything out of range or without storage, which looks the same as a stored 0.
int hmiScreenValue(int screen, int element, int column)
{
    const int header = screenHeader(screen);
    if (header < 0 || element < 0 || quint32(element) > g_element.entries[size_t(header)].size
        || column < 0)
        return 0;
    const qint64 index = qint64(header) + element;
    if (index >= qint64(g_element.entries.size()))
        return 0;
    const ElementEntry &e = g_element.entries[size_t(index)];
    // Headers have three columns whatever their size; an odd size leaves its last byte out.
    const qint64 columns = element == 0 ? 3 : qint64(e.size) / 2;
    if (e.offset < 0 || column >= columns || 2 * qint64(column) + 2 > e.capacity)
        return 0;
    qint16 value = 0;
    std::memcpy(&value, g_element.values.data() + e.offset + 2 * column, sizeof value);
    return value;
}

quint32 hmiLevelCode(int level)
{
    // Level 0 and those above 7 give 0, like a code never set.
    return level >= 1 && level <= 7 ? g_system.codes[level] : 0;
}

int hmiPasswordMode()
{
    return g_system.passwordMode;
}

int hmiLevelTimeout()
{
    return g_system.timeout;
}
