/*
 * Builds one big-endian command record in memory, value by value. The constructor writes a
 * ten-byte header, appendText() and appendMap() work out the kind of a value and hand it to
 * append(), which encodes it and adds it if it still fits, and record() returns a copy with the
 * length filled in. A value that does not fit sets an overflow flag that is never cleared, so the
 * caller can add everything first and check once at the end.
 */
#include "valuecommand.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

ValueCommand::ValueCommand(int firstIndex)
{
    m_data.reserve(BufferSize);
    u16(6110);
    // The length word, a placeholder until record() fills it in.
    u16(0);
    u16(0); // the test instance
    u16(0); // parameters
    u16(firstIndex);
}

void ValueCommand::u16(int value)
{
    char bytes[2];
    qToBigEndian<quint16>(quint16(value), bytes);
    m_data.append(bytes, 2);
}

bool ValueCommand::appendText(const QString &value)
{
    struct Prefix { const char *text; Kind kind; };
    static const Prefix prefixes[] = {
        {"float:", Float}, {"long:", Long}, {"short:", Short}, {"enum:", Short}, {"text:", Text}};
    for (const Prefix &p : prefixes) {
        const QLatin1String prefix(p.text);
        if (value.startsWith(prefix, Qt::CaseSensitive)) {
            // The text after the prefix goes in twice; a non-null number makes append() parse it
            // as text.
            const QString rest = value.mid(prefix.size());
            return append(p.kind, rest, rest);
        }
    }
    return !m_overflow;
}

bool ValueCommand::appendMap(const QVariantMap &value)
{
    const QString type = value.value(QStringLiteral("dataType")).toString();
    const QVariant v = value.value(QStringLiteral("value"));
    Kind kind = None;
    if (type == QLatin1String("float"))
        kind = Float;
    else if (type == QLatin1String("long"))
        kind = Long;
    else if (type == QLatin1String("short") || type == QLatin1String("enum"))
        kind = Short;
    else if (type == QLatin1String("text"))
        kind = Text;
    if (kind == None)
        return !m_overflow;
    return append(kind, QString(), v);
}

// A number that does not parse, or does not fit its width (nan, infinity,
// out of range), counts as 0.
bool ValueCommand::append(Kind kind, const QString &number, const QVariant &value)
{
    // A map may carry its number as a string, which is then parsed like the prefixed texts.
    const bool fromText = !number.isNull() || value.userType() == QMetaType::QString;
    QByteArray bytes;
    char word[4];
    bool ok = false;
    switch (kind) {
    case Float: {
        float f = fromText ? value.toString().toFloat(&ok) : value.toFloat(&ok);
        if (!ok || !std::isfinite(f))
            f = 0;
        qToBigEndian<float>(f, word);
        bytes = QByteArray(word, 4);
        break;
    }
    case Long: {
        qint32 l = 0;
        if (fromText) {
            l = value.toString().toInt(&ok, 10);
        } else {
            // Read wide and range-checked before narrowing: 70000 as a short becomes 0, not the
            // wrapped 4464.
            const qlonglong wide = value.toLongLong(&ok);
            ok = ok && wide >= std::numeric_limits<qint32>::min() && wide <= std::numeric_limits<qint32>::max();
            l = qint32(wide);
        }
        if (!ok)
            l = 0;
        qToBigEndian<qint32>(l, word);
        bytes = QByteArray(word, 4);
        break;
    }
    case Short: {
        qint16 s = 0;
        if (fromText) {
            s = value.toString().toShort(&ok, 10);
        } else {
            const qlonglong wide = value.toLongLong(&ok);
            ok = ok && wide >= std::numeric_limits<qint16>::min() && wide <= std::numeric_limits<qint16>::max();
            s = qint16(wide);
        }
        if (!ok)
            s = 0;
        qToBigEndian<qint16>(s, word);
        bytes = QByteArray(word, 2);
        break;
    }
    case Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        if (utf8.size() > 0xFFFF) {
            m_overflow = true;
            return false;
        }
        qToBigEndian<quint16>(quint16(utf8.size()), word);
        bytes = QByteArray(word, 2) + utf8;
        // Padded to whole words, while the length word keeps the unpadded size: "abc" takes 2 + 3
        // + 1 = 6 bytes.
        if (utf8.size() & 1)
            bytes.append('\0');
        break;
    }
    case None:
        return !m_overflow;
    }
    // Once one value is refused, smaller later ones are refused too; otherwise they would move up
    // into the place of the missing one.
    if (m_overflow || m_data.size() + bytes.size() > BufferSize) {
        m_overflow = true;
        return false;
    }
    m_data.append(bytes);
    return true;
}

QByteArray ValueCommand::record() const
{
    QByteArray out = m_data;
    // Counts the words after the first four bytes: a header with one float is 14 bytes, so (14 -
    // 4) / 2 = 5.
    qToBigEndian<quint16>(quint16((out.size() - 4) / 2), out.data() + 2);
    return out;
}
