#include "hmitexttable.h"

int HmiTextTable::index(const QString &text, const QString &english)
{
    const QPair<QByteArray, QByteArray> key(text.toUtf8(), english.toUtf8());
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd())
        return found.value();
    const int number = append(text);
    if (!key.second.isEmpty())
        m_english.insert(number, key.second);
    m_index.insert(key, number);
    return number;
}

int HmiTextTable::append(const QString &text)
{
    m_texts.append(text.toUtf8());
    return m_texts.size() - 1;
}

qint64 HmiTextTable::poolBytes() const
{
    qint64 bytes = 0;
    for (const QByteArray &text : m_texts) {
        if (!text.isEmpty())
            bytes += text.size() + 1;
    }
    for (const QByteArray &text : m_english)
        bytes += text.size() + 1;
    // The size goes out as two words; a reader that widens the low word with
    // its sign must read the same size, so a low word from 0x8000 on is
    // padded up to the next 64 KiB.
    if ((bytes & 0xFFFF) >= 0x8000)
        bytes = (bytes | 0xFFFF) + 1;
    return bytes;
}
