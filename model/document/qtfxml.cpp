/*
 * Prepares text for XML output: writeText() runs element text through xmlSafe() and then splits it
 * at the carriage returns, while attribute values need only xmlSafe().
 */
#include "qtfxml.h"

#include <QStringList>
#include <QXmlStreamWriter>

namespace QtfXml {

QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A complete pair is copied whole and the index steps past its second half.
            if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                out.append(c);
                out.append(text.at(++i));
            }
        } else if (c.isLowSurrogate()) {
            continue;
        } else if (c.unicode() >= 0x20 ? c.unicode() < 0xfffe
                                       : c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out.append(c);
        }
    }
    // Characters are only ever left out, so equal length means unchanged text.
    return out.size() == text.size() ? text : out;
}

void writeText(QXmlStreamWriter &xml, const QString &text)
{
    const QStringList parts = xmlSafe(text).split(QLatin1Char('\r'));
    for (int i = 0; i < parts.size(); ++i) {
        // "a\rb" gives two parts with one reference between them; doubled returns give an empty
        // part but still both references.
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts.at(i).isEmpty())
            xml.writeCharacters(parts.at(i));
    }
}

} // namespace QtfXml
