/*
 * Keeps the programs' texts in memory, read from the elements of the program container. An element
 * holds a 16-byte header, a table of offsets, a block length and a block of zero-terminated texts.
 * Loading checks the counts and lengths against the element's size and stores one entry per
 * program; a lookup then works on those entries without touching the file. Until a load has
 * succeeded, lookups return false.
 */
#include "prog3text.h"

#include "containerfile.h"
#include "filestorage.h"

#include <QtDebug>
#include <QtEndian>

namespace {

Prog3Text *s_instance = nullptr;

constexpr int HeaderSize = 16;
constexpr int Programs = 20;
// A program has at most 1 + 20 + 20 * 60 names of 64 bytes: an element far
// larger than that is not read into memory.
constexpr qint64 MaxElementSize = 1024 * 1024;

qint32 int32At(const QByteArray &bytes, qint64 at)
{
    // Does no range check: the caller must know that four bytes exist at this position.
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

} // namespace

Prog3Text::Prog3Text(QObject *parent)
    : QObject(parent)
{
    s_instance = this;
}

Prog3Text::~Prog3Text()
{
    // A newer object may have taken the pointer over; destroying the older one must not clear it.
    if (s_instance == this)
        s_instance = nullptr;
}

Prog3Text *Prog3Text::instance()
{
    return s_instance;
}

QString Prog3Text::elementName(int program)
{
    // Three digits with leading zeros: program 7 is "0.007.prt".
    return QStringLiteral("0.%1.prt").arg(program, 3, 10, QLatin1Char('0'));
}

bool Prog3Text::loadAll()
{
    ContainerFile file(FileStorage::instance()->programContainerFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Cleared only once the container is open, so a failed open keeps the old texts. Missing
    // elements do not make the result false.
    m_entries.clear();
    for (int program = 1; program <= Programs; ++program)
        readElement(file, program);
    file.close();
    return true;
}

bool Prog3Text::loadProgram(int program)
{
    // Unlike loadAll, the old entry goes first, so a failed reload leaves the program without
    // texts.
    m_entries.remove(program);
    ContainerFile file(FileStorage::instance()->programContainerFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const bool found = readElement(file, program);
    file.close();
    return found;
}

bool Prog3Text::readElement(ContainerFile &file, int program)
{
    const QString name = elementName(program);
    if (!file.openElement(name))
        return false;
    const qint64 size = file.elementSize();
    auto refuse = [&](const QString &why) {
        qDebug().noquote() << QStringLiteral("### %1 of %2: %3").arg(name, file.fileName(), why);
        file.closeElement();
        return false;
    };
    if (size > MaxElementSize)
        return refuse(QStringLiteral("%1 bytes").arg(size));
    const QByteArray bytes = file.readElement();
    file.closeElement();
    if (bytes.size() != size || size < HeaderSize + 4)
        return refuse(QStringLiteral("cut short"));
    // Counts, offsets and the block length come from the file: each is held
    // against the element's size before anything is read by it.
    const qint64 n = int32At(bytes, 4);
    // The sum is done in 64 bits and cannot overflow. With 3 texts the length sits at byte 28 and
    // the block starts at 32.
    if (n < 0 || HeaderSize + 4 * n + 4 > size)
        return refuse(QStringLiteral("%1 texts do not fit").arg(n));
    const qint64 lengthAt = HeaderSize + 4 * n;
    const qint64 length = int32At(bytes, lengthAt);
    if (length < 0 || lengthAt + 4 + length > size)
        return refuse(QStringLiteral("a text block of %1 bytes does not fit").arg(length));
    Entry entry;
    entry.offsets.reserve(int(n));
    for (qint64 i = 0; i < n; ++i)
        entry.offsets.append(int32At(bytes, HeaderSize + 4 * i));
    entry.block = bytes.mid(int(lengthAt + 4), int(length));
    m_entries.insert(program, entry);
    return true;
}

bool Prog3Text::text(int a, int program, int index, QByteArray &out) const
{
    out.clear();
    const auto it = m_entries.constFind(program);
    if (a < 0 || it == m_entries.constEnd() || index < 0 || index >= it->offsets.size())
        return false;
    const qint32 offset = it->offsets.at(index);
    // Offsets are stored unchecked at load, so each is checked here, when it is used.
    if (offset < 0 || offset >= it->block.size())
        return false;
    // A text without its terminator ends with the block.
    int end = it->block.indexOf('\0', offset);
    if (end < 0)
        end = it->block.size();
    // For a block "ab", zero, "cd", offset 3 finds no terminator and yields "cd".
    out = it->block.mid(offset, end - offset);
    return true;
}
