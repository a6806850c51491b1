/*
 * Supplies canned register answers to a responder that plays the runtime, and fills the menu and
 * text tables directly, so that menu code can be tested without a device. The answer helpers
 * compose a request word list and a byte payload and hand both to rule(), which registers the pair
 * with the responder. The value helpers encode numbers for use inside those payloads. The query
 * helpers work in the other direction: they filter the writes the responder recorded by register
 * and leading bytes.
 */
#include "menutestsupport.h"

#include "hmirecords.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>

using namespace HmiLib2;

namespace {

QByteArray wordBytes(const QList<int> &words)
{
    return HmiResponder::wordBytes(words);
}

} // namespace

MenuFixture::MenuFixture() = default;

MenuFixture::~MenuFixture() = default;

bool MenuFixture::start()
{
    return m_responder.start() && m_display.start(m_responder);
}

void MenuFixture::writeConf(const QString &text)
{
    m_display.writeConf(text);
}

void MenuFixture::setMenu(int count, const QList<MenuRow> &rows)
{
    // The type 10 defaults go in first and the given rows then replace them by index; in the other
    // order the defaults would wipe the rows.
    hmiMenuCreateTable(count);
    for (int i = 0; i < count; ++i)
        hmiMenuSet(i, 10, 0, 0, i);
    for (const MenuRow &row : rows)
        hmiMenuSet(row.index, row.type, row.key, row.link, row.text);
    const int texts = count + 20;
    hmiTextCreateTable(2, texts);
    hmiTextCreatePool(16 * texts);
    for (int i = 0; i < texts; ++i)
        hmiTextAdd(0, i, QStringLiteral("T%1").arg(i).toUtf8().constData());
}

bool MenuFixture::rule(const QList<int> &request, int readCount, const QByteArray &data, int count)
{
    // The read count goes into both request and answer and is in 16-bit words, so a caller must
    // derive it from its payload. Two entries in valueInfos() are 4 + 2 + 2 * 8 = 22 bytes, which
    // is 4 * 2 + 3 = 11 words.
    return m_responder.addRule(HmiResponder::commandRequest(request, readCount),
                               HmiResponder::commandAnswer(data, readCount), HmiResponder::Mode::Whole, count);
}

void MenuFixture::blockInfo(int instance, int textLibrary, int parameters, int count)
{
    rule({6400, 1, instance}, 9, QByteArray(4, '\0') + wordBytes({instance, 0, textLibrary, parameters, 0, 0, 0}),
         count);
}

QByteArray MenuFixture::info(int typeFlags, int attribute, int textId, const QByteArray &value)
{
    // The entry has to come out at eight bytes, as valueInfos() counts four words for each, so
    // pass a value of four bytes. The mask turns a negative text id into its 16-bit pattern, -1
    // into 0xffff.
    return QByteArray(1, char(typeFlags)) + char(attribute) + wordBytes({textId & 0xffff}) + value.left(4);
}

QByteArray MenuFixture::floatValue(float value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // QDataStream writes a float as eight bytes by default, which would not fit the two words a
    // value has in an answer.
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream << value;
    return bytes;
}

QByteArray MenuFixture::wordsValue(int first, int second)
{
    return wordBytes({first & 0xffff, second & 0xffff});
}

QByteArray MenuFixture::longValue(qint32 value)
{
    // High word first: -2 becomes 0xffff, 0xfffe. The unsigned cast keeps the shift from dragging
    // the sign along.
    return wordBytes({int((quint32(value) >> 16) & 0xffff), int(quint32(value) & 0xffff)});
}

void MenuFixture::valueInfos(int instance, int start, const QList<QByteArray> &infos, int common, int count)
{
    QByteArray data = QByteArray(4, '\0') + wordBytes({common});
    for (const QByteArray &entry : infos)
        data += entry;
    rule({6401, 4, instance, 1, start, int(infos.size())}, 4 * int(infos.size()) + 3, data, count);
}

void MenuFixture::valueInfoFailure(int instance, int start, int n, int count)
{
    const QByteArray write = wordBytes({6401, 4, instance, 1, start, n});
    // Spells out the head of a Modbus read/write request (function 0x17): read address and count,
    // write address and count, then 12 as the byte count of the six words written. The read count
    // must equal the one valueInfos() uses for the same n.
    const QByteArray match = QByteArray::fromHex("0117") + wordBytes({401, 4 * n + 3, 401, 6}) + char(12) + write;
    m_responder.addException(match, 4, count);
}

void MenuFixture::valueRange(int instance, int number, bool floats, double minimum, double maximum, int count)
{
    QByteArray data = QByteArray(4, '\0') + wordBytes({floats ? 1 : 2});
    if (floats)
        data += floatValue(float(minimum)) + floatValue(float(maximum));
    else
        data += longValue(qint32(minimum)) + longValue(qint32(maximum));
    rule({6402, 4, instance, 1, number, 1}, 7, data, count);
}

void MenuFixture::enumEntries(int instance, int number, const QList<QPair<int, int>> &entries, int count)
{
    QByteArray data(4, '\0');
    for (const auto &entry : entries)
        data += wordBytes({entry.first & 0xffff, entry.second & 0xffff});
    rule({6403, 4, instance, 1, number, int(entries.size())}, 2 * int(entries.size()) + 2, data, count);
}

void MenuFixture::valueText(int instance, int number, const QByteArray &text, int count)
{
    rule({6404, 4, instance, 1, number, 1}, 35, QByteArray(4, '\0') + text.left(63), count);
}

QStringList MenuFixture::parameterWrites()
{
    QStringList result;
    for (const auto &write : m_responder.writes()) {
        // 0x17e0 is 6112, the command word at the start of the written data.
        if (write.first == 401 && write.second.startsWith(QByteArray::fromHex("17e0")))
            result << QString::fromLatin1(write.second.toHex());
    }
    return result;
}

QList<int> MenuFixture::activeScreenWrites()
{
    QList<int> result;
    for (const auto &write : m_responder.writes()) {
        // The two bytes are joined high byte first and read as signed, so ff fb gives -5.
        if (write.first == 251 && write.second.size() >= 2)
            result << qint16((quint8(write.second.at(0)) << 8) | quint8(write.second.at(1)));
    }
    return result;
}

int MenuFixture::requestCount(int opcode)
{
    int n = 0;
    const QByteArray code = wordBytes({opcode});
    for (const auto &write : m_responder.writes()) {
        if (write.first == 401 && write.second.startsWith(code))
            ++n;
    }
    return n;
}
