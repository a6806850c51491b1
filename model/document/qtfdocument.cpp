/*
 * Writes projects, clipboard fragments and screen editor content as XML and reads them back into
 * newly allocated models. A read first clears the error, the uuid index and the pin counts, then
 * scans the raw bytes for what is refused before parsing, and only then walks the elements. Blocks
 * enter the uuid index as they are read and lines look up their ends there, so the blocks of a
 * page must come before its lines. Likewise catalogs must come before the blocks that use their
 * types. A failing step returns through its callers, and the first message given is the one kept.
 */
#include "qtfdocument.h"

#include "description.h"
#include "devicelayout.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "hmimodelblock.h"
#include "hmipictureentry.h"
#include "infomodel.h"
#include "interfacerecord.h"
#include "qtfxml.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>
#include <cstring>

namespace {

using QtfXml::writeText;
using QtfXml::xmlSafe;

// Bounds the recursion of readBlock() and readMenu(), so that a deeply nested file ends in a
// message and not in an exhausted stack. The root block has depth 0 and depth 100 is still read;
// menu entries are read up to depth 99.
const int kMaxDepth = 100;
// The most attributes the writer puts on one element (<block>). The XML
// reader's time grows with the square of the attributes of one element.
const int kMaxAttributes = 9;
// Far beyond the pins of any block; the views add pin offsets to it.
const int kMaxPinIndex = 0xffff;

// Gives the shortest text that reads back as the same double, so saving and loading does not shift
// a position: 0.1 is written as 0.1. The decimal sign is a point whatever the system's locale.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString uuidText(const QUuid &id)
{
    return id.toString();
}

// The type of a page. The root block of a project must have it, and the library types end just
// below it.
const int kPageType = 10000;

// A finite number: "nan", "inf" and values beyond double's range are not.
bool toFinite(const QStringRef &text, double &out)
{
    // out is written only on success, so a caller's default survives a text that is refused.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// The uuid index points into blocks that the caller owns once the read is
// over: it lives for one read only.
struct ForgetAfterRead
{
    // Clearing in the destructor covers the early returns of a read as well as its end.
    QHash<QUuid, GraphModelBlock *> &blocks;
    ~ForgetAfterRead() { blocks.clear(); }
};

bool isLibraryType(int type)
{
    // Types 1 to 9999 come from the catalog. Type 0 and types from 10000 up do not, so they get no
    // default parameters, no pin check and no mark as unknown.
    return type > 0 && type < 10000;
}

// The user library is a list of definitions, not a page: a line between two
// of them means nothing and is dropped.
void dropLibraryLines(GraphModelBlock *library)
{
    // Disconnected before it is deleted, because readLine() has entered the line in the lists of
    // its end blocks, and those must not keep a pointer to it.
    for (GraphModelLine *line : qAsConst(library->pageLines)) {
        line->disconnect();
        delete line;
    }
    library->pageLines.clear();
}

// The XML declaration and the opened document element with its version.
void startDocument(QXmlStreamWriter &xml)
{
    // Leaves the qtf element open: the caller writes its parts into it and then closes it. The
    // readers compare the version as text and accept this one only.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("qtf"));
    xml.writeAttribute(QStringLiteral("version"), QString::number(QtfDocument::FormatVersion));
}


// Where a document goes beyond what the writer makes, found before the XML
// reader sees it: a start tag with too many attributes, a document type
// declaration, whose attribute defaults would reach every element unseen,
// or a control character XML does not allow (the reader's own message
// leaves the character out).
struct TagScan
{
    // line goes with each problem; element is filled only for too many attributes, and character
    // only for a control character.
    enum Problem { None, TooManyAttributes, DocumentType, ControlCharacter };
    Problem problem = None;
    qint64 line = 0;
    QString element;
    int character = 0;
};

// One pass over the bytes, each looked at once. Comments, CDATA sections and
// processing instructions are passed over; quoted values may hold anything.
// What is not well-formed is left to the XML reader.
TagScan scanTags(const QByteArray &data, int maxAttributes)
{
    TagScan result;
    const char *p = data.constData();
    const int n = data.size();
    int i = 0;
    qint64 line = 1;
    // Lines as the XML reader counts them: LF, CR LF and a lone CR.
    auto step = [&] {
        // The CR of a CR LF pair is not counted, its LF is: after "a\r\nb" the line has gone from
        // 1 to 2, not to 3.
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
            ++line;
        ++i;
    };
    // This loop covers the whole data before any tag is looked at. A control character is
    // therefore found inside comments and quoted values too, and is reported ahead of a tag
    // problem that stands on an earlier line.
    for (; i < n; step()) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') {
            result.problem = TagScan::ControlCharacter;
            result.line = line;
            result.character = c;
            return result;
        }
    }
    // Both counters start over for the walk through the tags. The helpers below share them by
    // reference, so each call moves the position for the code after it.
    i = 0;
    line = 1;

    auto startsWith = [&](const char *text, int length) {
        // The length is compared first, so that memcmp() does not read past the end of the data.
        return n - i >= length && std::memcmp(p + i, text, size_t(length)) == 0;
    };
    auto skipPast = [&](const char *end, int length) {
        // Without an end mark this runs to the end of the data and the scan is over; the XML
        // reader then reports the unclosed part.
        while (i < n && !startsWith(end, length))
            step();
        // The end marks contain no line break, so the position may jump over them without step().
        i = qMin(n, i + length);
    };
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto skipSpace = [&] {
        while (i < n && isSpace(p[i]))
            step();
    };
    // Expects to stand on the opening quote and stops behind the matching one. A '>' or the other
    // kind of quote inside the value therefore does not end the tag, while line breaks in it are
    // still counted.
    auto skipQuoted = [&] {
        const char quote = p[i];
        ++i;
        while (i < n && p[i] != quote)
            step();
        if (i < n)
            ++i;
    };

    while (i < n) {
        if (p[i] != '<') {
            step();
            continue;
        }
        // Kept because a tag can run over several lines; a problem is reported at the line where
        // the tag begins.
        const qint64 tagLine = line;
        if (startsWith("<!--", 4)) {
            // The opening mark is passed first, so that its own dashes can't serve as part of the
            // end mark: in "<!-->" the comment is still open.
            i += 4;
            skipPast("-->", 3);
        } else if (startsWith("<![CDATA[", 9)) {
            i += 9;
            skipPast("]]>", 3);
        } else if (startsWith("<?", 2)) {
            i += 2;
            skipPast("?>", 2);
        } else if (startsWith("<!DOCTYPE", 9)) {
            // The scan stops here, so the XML reader does not get to see the declaration.
            result.problem = TagScan::DocumentType;
            result.line = tagLine;
            return result;
        } else if (startsWith("</", 2)) {
            // An end tag has no attributes to count. Its name and '>' are passed by the outer loop
            // like text.
            i += 2;
        } else {
            ++i;
            const int nameStart = i;
            // A plain increment is enough: the name ends at white space, so no line break is
            // passed uncounted.
            while (i < n && !isSpace(p[i]) && p[i] != '>' && p[i] != '/' && p[i] != '<')
                ++i;
            const int nameEnd = i;
            int attributes = 0;
            // Each round passes at least one byte or leaves the loop, so it ends on malformed
            // input too. For <a b="1" c='2'/> it counts b and c, passes the slash and leaves
            // behind the '>'.
            for (;;) {
                skipSpace();
                // A '<' is not passed: the outer loop takes it as the start of the next tag, so
                // one unclosed tag does not hide the tags behind it.
                if (i >= n || p[i] == '<')
                    break;
                if (p[i] == '>') {
                    ++i;
                    break;
                }
                if (p[i] == '/') {
                    ++i;
                    continue;
                }
                // A quoted text without a name before it is passed whole and not counted.
                if (p[i] == '"' || p[i] == '\'') {
                    skipQuoted();
                    continue;
                }
                // Counted by name, with or without a value. With a limit of nine the scan stops at
                // the tenth name, however many follow.
                if (++attributes > maxAttributes) {
                    result.problem = TagScan::TooManyAttributes;
                    result.line = tagLine;
                    // At most 40 bytes of the name go into the message, since the name comes from
                    // the file and can have any length.
                    result.element = QString::fromUtf8(p + nameStart, qMin(nameEnd - nameStart, 40));
                    return result;
                }
                while (i < n && !isSpace(p[i]) && p[i] != '=' && p[i] != '>' && p[i] != '/' && p[i] != '<')
                    ++i;
                skipSpace();
                // Also passes a '=' with no name before it, where the loop above has not moved;
                // without this the round would repeat on the same byte.
                if (i < n && p[i] == '=') {
                    ++i;
                    skipSpace();
                    if (i < n && (p[i] == '"' || p[i] == '\''))
                        skipQuoted();
                }
            }
        }
    }
    return result;
}

} // namespace

QtfDocument::QtfDocument(Description *description)
    : m_description(description)
{
}

// Keeps the first message, as it stands nearest to the cause; later calls on the way out change
// nothing until startReading() clears it. The result is false in any case, so a caller can return
// it directly.
bool QtfDocument::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool QtfDocument::failAt(qint64 line, const QString &element, const QString &reason)
{
    // Element and reason go in through one arg() call. A "%1" in the element name, which comes
    // from the file, is then not taken for a place to fill.
    return fail(tr("Zeile %1, Element <%2>: %3").arg(line).arg(element, reason));
}

// A missing attribute is no error: value keeps what the caller put in and the result is true. Text
// that is there must be a whole number that fits an int, so "12x" and an empty text are refused.
bool QtfDocument::intAttribute(const QXmlStreamReader &xml, const QString &name, int &value, qint64 line)
{
    const QXmlStreamAttributes a = xml.attributes();
    if (!a.hasAttribute(name))
        return true;
    bool ok = false;
    const int number = a.value(name).toInt(&ok);
    if (!ok)
        return failAt(line, xml.name().toString(),
                      tr("Ungültige Zahl \"%1\" im Attribut %2.").arg(a.value(name).left(40).toString(), name));
    value = number;
    return true;
}

// Follows the rule of intAttribute(): a missing attribute leaves value as it was. Infinite values
// and "nan" are refused along with text that is no number.
bool QtfDocument::numberAttribute(const QXmlStreamReader &xml, const QString &name, double &value,
                                  qint64 line)
{
    const QXmlStreamAttributes a = xml.attributes();
    if (!a.hasAttribute(name))
        return true;
    if (!toFinite(a.value(name), value))
        return failAt(line, xml.name().toString(),
                      tr("Ungültige Zahl \"%1\" im Attribut %2.").arg(a.value(name).left(40).toString(), name));
    return true;
}

// Takes exactly count numbers parted by spaces: with count 4, "0 0 800 600" is read and "0 0 800"
// refused. A missing attribute gives true with an empty list, so callers test the size before they
// use the values.
bool QtfDocument::numbersAttribute(const QXmlStreamReader &xml, const QString &name, int count,
                                   QList<double> &values, qint64 line)
{
    values.clear();
    const QXmlStreamAttributes a = xml.attributes();
    if (!a.hasAttribute(name))
        return true;
    const QStringRef text = a.value(name);
    const auto parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool good = parts.size() == count;
    for (int i = 0; good && i < parts.size(); ++i) {
        double value = 0;
        good = toFinite(parts.at(i), value);
        values.append(value);
    }
    if (!good) {
        // Drops the numbers read before the bad one, so the list holds either count values or
        // none.
        values.clear();
        return failAt(line, xml.name().toString(),
                      tr("Ungültige Zahl \"%1\" im Attribut %2.").arg(text.left(40).toString(), name));
    }
    return true;
}

// Gives -1 when the number of pins is unknown, which readLine() takes as nothing to check against.
// That answer is not cached, so a type that a catalog makes known later in the read is counted
// then.
int QtfDocument::catalogPinCount(int type, int kind)
{
    if (!m_description || !isLibraryType(type) || !m_description->knowsType(type))
        return -1;
    // Kinds 1 to 4 stay below 8, so no two pairs of type and kind share a key: type 12 with kind 3
    // gives 99.
    const int key = type * 8 + kind;
    const auto it = m_pinCounts.constFind(key);
    if (it != m_pinCounts.constEnd())
        return it.value();
    // Odd kinds are inputs and even ones outputs; 1 and 2 are bool, 3 and 4 float.
    const bool input = kind == 1 || kind == 3;
    const bool isBool = kind == 1 || kind == 2;
    const int count = m_description
                          ->identList(type, input ? QStringLiteral("input") : QStringLiteral("output"),
                                      isBool ? QStringLiteral("bool") : QStringLiteral("float"))
                          .size();
    // Kept because readLine() asks for both ends of each line, and the same types come up again
    // and again on a page.
    m_pinCounts.insert(key, count);
    return count;
}

// Has to run at the start of each read. Pin counts go too, since the description may have taken in
// other catalogs since the last read.
void QtfDocument::startReading()
{
    m_error.clear();
    m_blocksById.clear();
    m_pinCounts.clear();
}

bool QtfDocument::checkTags(const QByteArray &data)
{
    const TagScan scan = scanTags(data, kMaxAttributes);
    switch (scan.problem) {
    case TagScan::TooManyAttributes:
        return failAt(scan.line, scan.element,
                      tr("Mehr als %1 Attribute in einem Element.").arg(kMaxAttributes));
    case TagScan::DocumentType:
        return fail(tr("Zeile %1: Eine Dokumenttypdeklaration (DOCTYPE) hat in einer Projektdatei "
                       "keinen Platz.")
                        .arg(scan.line));
    case TagScan::ControlCharacter:
        // The number is padded to four hexadecimal digits: 0x1B shows as U+001B.
        return fail(tr("Zeile %1: Das Steuerzeichen %2 ist in XML nicht erlaubt.")
                        .arg(scan.line)
                        .arg(QStringLiteral("U+%1").arg(scan.character, 4, 16, QLatin1Char('0')).toUpper()));
    default:
        return true;
    }
}

bool QtfDocument::failXml(const QXmlStreamReader &xml)
{
    return fail(tr("Die Projektdatei ist fehlerhaft (Zeile %1): %2").arg(xml.lineNumber()).arg(xml.errorString()));
}

// An unknown type does not refuse the file. The block is read and only carries the message, so a
// project can be opened without the catalog it was made with.
void QtfDocument::markUnknownType(GraphModelBlock *block) const
{
    if (isLibraryType(block->type) && (!m_description || !m_description->knowsType(block->type)))
        block->errorMessage = tr("Unbekannter Blocktyp %1.").arg(block->type);
}

// Writing ------------------------------------------------------------------

void QtfDocument::writeLine(QXmlStreamWriter &xml, const GraphModelLine *line) const
{
    // Both ends are used without a test: the callers write a line only when neither is null and
    // both blocks are written too.
    xml.writeEmptyElement(QStringLiteral("line"));
    xml.writeAttribute(QStringLiteral("out"), uuidText(line->blockOutput->uuid));
    xml.writeAttribute(QStringLiteral("outKind"), QString::number(line->typeOutput));
    xml.writeAttribute(QStringLiteral("outIndex"), QString::number(line->indexOutput));
    xml.writeAttribute(QStringLiteral("in"), uuidText(line->blockInput->uuid));
    xml.writeAttribute(QStringLiteral("inKind"), QString::number(line->typeInput));
    xml.writeAttribute(QStringLiteral("inIndex"), QString::number(line->indexInput));
}

void QtfDocument::writeBlock(QXmlStreamWriter &xml, const GraphModelBlock *block) const
{
    // A block listed in m_resolvedTypes is written with the type given there, and without its
    // children and lines. Its own attributes, view and parameters are written as usual.
    const bool resolved = m_resolvedTypes && m_resolvedTypes->contains(block->uuid);
    xml.writeStartElement(QStringLiteral("block"));
    xml.writeAttribute(QStringLiteral("type"),
                       QString::number(resolved ? m_resolvedTypes->value(block->uuid) : block->type));
    xml.writeAttribute(QStringLiteral("uuid"), uuidText(block->uuid));
    xml.writeAttribute(QStringLiteral("text"), xmlSafe(block->text));
    xml.writeAttribute(QStringLiteral("typeText"), xmlSafe(block->typeText));
    xml.writeAttribute(QStringLiteral("sequence"), QString::number(block->sequence));
    xml.writeAttribute(QStringLiteral("x"), number(block->posX));
    xml.writeAttribute(QStringLiteral("y"), number(block->posY));
    xml.writeAttribute(QStringLiteral("hidden"), block->hidden ? QStringLiteral("1") : QStringLiteral("0"));
    // With the source a block carries nine attributes, the number kMaxAttributes allows. Another
    // one here needs that limit raised, or checkTags() refuses the files written.
    if (!block->uuidSource.isNull())
        xml.writeAttribute(QStringLiteral("source"), uuidText(block->uuidSource));

    // An area without width or height counts as not set. The view element is left out when area,
    // scale and scroll position all have their starting values; once it is written, scale and
    // scroll are in it in any case.
    const bool hasArea = block->workArea.width() > 0 && block->workArea.height() > 0;
    if (hasArea || block->viewScale != 0 || !block->viewScrollPos.isNull()) {
        xml.writeEmptyElement(QStringLiteral("view"));
        if (hasArea) {
            const QRectF &r = block->workArea;
            xml.writeAttribute(QStringLiteral("workArea"),
                               QStringList{number(r.x()), number(r.y()), number(r.width()),
                                           number(r.height())}
                                   .join(QLatin1Char(' ')));
        }
        xml.writeAttribute(QStringLiteral("scale"), number(block->viewScale));
        xml.writeAttribute(QStringLiteral("scroll"), number(block->viewScrollPos.x())
                                                         + QLatin1Char(' ')
                                                         + number(block->viewScrollPos.y()));
    }

    // keyList and valueList run in parallel: the same index gives a parameter's identifier and its
    // entry.
    for (int i = 0; i < block->parameter.count(); ++i) {
        const DescriptionEntry &entry = block->parameter.valueList.at(i);
        if (entry.dataType == QLatin1String("header"))
            continue;
        xml.writeStartElement(QStringLiteral("parameter"));
        xml.writeAttribute(QStringLiteral("ident"), xmlSafe(block->parameter.keyList.at(i)));
        // Written only when there is one, because the reader tells a missing attribute, which
        // keeps the default, from an empty one, which replaces it.
        if (entry.auxValue.isValid())
            xml.writeAttribute(QStringLiteral("aux"), xmlSafe(entry.auxValue.toString()));
        writeText(xml, entry.value.toString());
        xml.writeEndElement();
    }

    for (const GraphModelBlock::UserParameter *p : block->userParameterList) {
        xml.writeStartElement(QStringLiteral("userParameter"));
        xml.writeAttribute(QStringLiteral("id"), uuidText(p->id));
        xml.writeAttribute(QStringLiteral("blockType"), QString::number(p->blockType));
        xml.writeAttribute(QStringLiteral("blockId"), uuidText(p->blockId));
        xml.writeAttribute(QStringLiteral("blockPath"), xmlSafe(p->blockPath));
        xml.writeAttribute(QStringLiteral("extra"), xmlSafe(p->extra));
        xml.writeAttribute(QStringLiteral("ident"), xmlSafe(p->ident));
        xml.writeAttribute(QStringLiteral("text"), xmlSafe(p->text));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(p->name));
        writeText(xml, p->value.toString());
        xml.writeEndElement();
    }

    if (resolved) {
        xml.writeEndElement();
        return;
    }
    // The children come before the lines, because readLine() finds the ends of a line only among
    // blocks already read.
    for (const GraphModelBlock *child : block->children)
        writeBlock(xml, child);
    if (block->pageLines.isEmpty()) {
        xml.writeEndElement();
        return;
    }
    // Only lines whose ends both lie on this page are part of it.
    QSet<const GraphModelBlock *> onPage;
    // A set keeps the test for each line short; searching the list of children instead would make
    // a large page slow to write.
    onPage.reserve(block->children.size());
    for (const GraphModelBlock *child : block->children)
        onPage.insert(child);
    for (const GraphModelLine *line : block->pageLines) {
        if (line->blockOutput && line->blockInput && onPage.contains(line->blockOutput)
            && onPage.contains(line->blockInput))
            writeLine(xml, line);
    }
    xml.writeEndElement();
}

void QtfDocument::writeLanguages(QXmlStreamWriter &xml, const LanguageModel &languages) const
{
    xml.writeStartElement(QStringLiteral("languages"));
    for (const LanguageModel::Language &language : languages.languages) {
        xml.writeStartElement(QStringLiteral("language"));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(language.name));
        xml.writeAttribute(QStringLiteral("text"), xmlSafe(language.text));
        xml.writeAttribute(QStringLiteral("number"), QString::number(language.number));
        xml.writeAttribute(QStringLiteral("flag"), xmlSafe(language.flag));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Rows the device could not take (no name, a name or number twice, a number
// beyond a register) refuse the file rather than reach the HMI compiler.
bool QtfDocument::readLanguages(QXmlStreamReader &xml, LanguageModel &languages)
{
    languages.clear();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("language")) {
            xml.skipCurrentElement();
            continue;
        }
        const qint64 line = xml.lineNumber();
        const QXmlStreamAttributes a = xml.attributes();
        LanguageModel::Language language;
        language.name = a.value(QStringLiteral("name")).toString();
        language.text = a.value(QStringLiteral("text")).toString();
        language.flag = a.value(QStringLiteral("flag")).toString();
        // A row without a number goes into the check below as -1 and not as a valid-looking 0.
        language.number = -1;
        if (!intAttribute(xml, QStringLiteral("number"), language.number, line))
            return false;
        languages.languages.append(language);
        xml.skipCurrentElement();
        // The list is checked again after each row, so the message names the line of the row that
        // brought the problem in.
        const QString problem = languages.check();
        if (!problem.isEmpty())
            return failAt(line, QStringLiteral("language"), problem);
    }
    return !xml.hasError();
}

// The device's online map takes so many rows; a row twice would be read
// twice into one place.
bool QtfDocument::readOnline(QXmlStreamReader &xml, QList<QPair<QString, QString>> &rows)
{
    rows.clear();
    QSet<QString> idents;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("value")) {
            xml.skipCurrentElement();
            continue;
        }
        const qint64 line = xml.lineNumber();
        // Trimmed before the comparison, so two identifiers that differ only in outer spaces count
        // as the same row.
        const QString ident = xml.attributes().value(QStringLiteral("ident")).toString().trimmed();
        const QString name = xml.attributes().value(QStringLiteral("name")).toString();
        xml.skipCurrentElement();
        if (ident.isEmpty())
            return failAt(line, QStringLiteral("value"), tr("Der Wert hat keinen Bezeichner."));
        if (idents.contains(ident))
            return failAt(line, QStringLiteral("value"), tr("Der Wert %1 kommt zweimal vor.").arg(ident.left(80)));
        // Tested before the row is added: exactly OnlineFloatCapacity rows are accepted, and the
        // next one refuses the file.
        if (rows.size() >= DeviceLayout::OnlineFloatCapacity)
            return failAt(line, QStringLiteral("value"),
                          tr("Mehr als %1 Werte für die Online-Anzeige.").arg(DeviceLayout::OnlineFloatCapacity));
        idents.insert(ident);
        rows.append({ident, name});
    }
    return !xml.hasError();
}

void QtfDocument::writeInterfaces(QXmlStreamWriter &xml, const QList<InterfaceRecord *> &records) const
{
    xml.writeStartElement(QStringLiteral("interface"));
    for (const InterfaceRecord *record : records) {
        xml.writeStartElement(QStringLiteral("value"));
        xml.writeAttribute(QStringLiteral("ident"), xmlSafe(record->ident));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(record->name));
        xml.writeAttribute(QStringLiteral("address"), QString::number(record->address));
        xml.writeAttribute(QStringLiteral("dataType"), xmlSafe(record->dataType));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The table stores any whole address the user typed, negative ones and
// ones beyond the register range included; those read back as they are.
bool QtfDocument::readInterfaces(QXmlStreamReader &xml, QList<InterfaceRecord *> &records)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("value")) {
            xml.skipCurrentElement();
            continue;
        }
        const qint64 line = xml.lineNumber();
        const QXmlStreamAttributes a = xml.attributes();
        bool ok = false;
        // Unlike in intAttribute(), a missing address is refused here, because an empty text is no
        // number.
        const int address = a.value(QStringLiteral("address")).toInt(&ok);
        if (!ok)
            return failAt(line, QStringLiteral("value"),
                          tr("Ungültige Zahl \"%1\" im Attribut %2.")
                              .arg(a.value(QStringLiteral("address")).left(40).toString(), QStringLiteral("address")));
        const QString type = a.value(QStringLiteral("dataType")).toString();
        if (type != QLatin1String("int") && type != QLatin1String("float"))
            return failAt(line, QStringLiteral("value"),
                          tr("Unbekannter Datentyp \"%1\".").arg(type.left(40)));
        // Created after the checks, so a refused row leaves nothing to delete. It goes straight
        // into records, where readProject() deletes it if the read fails later on.
        auto record = new InterfaceRecord;
        record->ident = a.value(QStringLiteral("ident")).toString();
        record->name = a.value(QStringLiteral("name")).toString();
        record->address = address;
        record->dataType = type;
        records.append(record);
        xml.skipCurrentElement();
    }
    return !xml.hasError();
}

// Writes the children of level, not level itself, so the root of the menu gets no entry of its
// own.
void QtfDocument::writeMenu(QXmlStreamWriter &xml, const MenuModel::Entry *level) const
{
    for (const MenuModel::Entry *entry : level->children) {
        xml.writeStartElement(QStringLiteral("entry"));
        if (!entry->ident.isEmpty())
            xml.writeAttribute(QStringLiteral("ident"), xmlSafe(entry->ident));
        xml.writeAttribute(QStringLiteral("text"), xmlSafe(entry->text));
        xml.writeAttribute(QStringLiteral("id"), uuidText(entry->id));
        writeMenu(xml, entry);
        xml.writeEndElement();
    }
}

bool QtfDocument::readMenu(QXmlStreamReader &xml, MenuModel::Entry *level, int depth)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("entry")) {
            xml.skipCurrentElement();
            continue;
        }
        const qint64 line = xml.lineNumber();
        if (depth >= kMaxDepth)
            return failAt(line, QStringLiteral("entry"), tr("Das Menü ist zu tief verschachtelt."));
        const QXmlStreamAttributes a = xml.attributes();
        // An entry without an id gets a new one, but an id that is there and can't be read refuses
        // the file.
        QUuid id = QUuid::createUuid();
        if (a.hasAttribute(QStringLiteral("id"))) {
            id = QUuid(a.value(QStringLiteral("id")).toString());
            if (id.isNull())
                return failAt(line, QStringLiteral("entry"),
                              tr("Die Kennung \"%1\" ist keine UUID.")
                                  .arg(a.value(QStringLiteral("id")).left(40).toString()));
        }
        auto entry = new MenuModel::Entry(a.value(QStringLiteral("ident")).toString(),
                                          a.value(QStringLiteral("text")).toString(), id);
        // Added to its level before its own children are read, so that an entry is still reachable
        // from the root of the menu when something below it fails.
        level->children.append(entry);
        if (!readMenu(xml, entry, depth + 1))
            return false;
    }
    return !xml.hasError();
}

QByteArray QtfDocument::writeProject(const Project &project, const InfoModel *info) const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    startDocument(xml);
    if (info) {
        xml.writeStartElement(QStringLiteral("info"));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(info->name));
        xml.writeAttribute(QStringLiteral("version"), xmlSafe(info->version));
        xml.writeAttribute(QStringLiteral("created"), info->created.toString(Qt::ISODateWithMs));
        xml.writeAttribute(QStringLiteral("modified"), info->modified.toString(Qt::ISODateWithMs));
        xml.writeStartElement(QStringLiteral("description"));
        writeText(xml, info->description);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Has to stand before graph and library. readProject() imports the catalogs as it meets them,
    // and the blocks need them for default parameters and pin counts.
    if (!project.catalogs.isEmpty()) {
        xml.writeStartElement(QStringLiteral("catalogs"));
        // A catalog is kept as raw bytes, which XML text can't carry as they are; Base64 uses
        // ASCII characters only.
        for (const QByteArray &catalog : project.catalogs)
            xml.writeTextElement(QStringLiteral("catalog"), QString::fromLatin1(catalog.toBase64()));
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("graph"));
    if (project.root)
        writeBlock(xml, project.root);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("library"));
    xml.writeAttribute(QStringLiteral("enabled"), project.libraryEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    // Only the definitions are written, not the block that holds them; readProject() makes a new
    // holder.
    if (project.library) {
        for (const GraphModelBlock *definition : project.library->children)
            writeBlock(xml, definition);
    }
    xml.writeEndElement();
    if (HmiDocument::hasHmi(project.hmi))
        HmiDocument::writeHmi(xml, project.hmi);
    if (!project.hmi.pictures.isEmpty())
        HmiDocument::writePictures(xml, project.hmi.pictures);
    if (info && !info->languages.isEmpty())
        writeLanguages(xml, info->languages);
    if (!project.online.isEmpty()) {
        xml.writeStartElement(QStringLiteral("online"));
        for (const auto &row : project.online) {
            xml.writeStartElement(QStringLiteral("value"));
            xml.writeAttribute(QStringLiteral("ident"), xmlSafe(row.first));
            xml.writeAttribute(QStringLiteral("name"), xmlSafe(row.second));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // A project without a menu keeps the bytes it had before menus were kept.
    if (project.menu && !project.menu->children.isEmpty()) {
        xml.writeStartElement(QStringLiteral("menu"));
        writeMenu(xml, project.menu);
        xml.writeEndElement();
    }
    if (!project.interfaces.isEmpty())
        writeInterfaces(xml, project.interfaces);
    if (!project.profiles.isEmpty())
        writeProfiles(xml, project.profiles);
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// Writes the blocks of a selection with the lines between them. A line with an end outside the
// selection is dropped, while lines inside a block are written with that block. Definitions go
// first, as a library part, and do not count as ends for the lines.
QByteArray QtfDocument::writeFragment(const QList<GraphModelBlock *> &blocks,
                                      const QList<GraphModelLine *> &lines,
                                      const QList<GraphModelBlock *> &definitions) const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    startDocument(xml);
    xml.writeStartElement(QStringLiteral("clipboard"));
    if (!definitions.isEmpty()) {
        xml.writeStartElement(QStringLiteral("library"));
        for (const GraphModelBlock *definition : definitions)
            writeBlock(xml, definition);
        xml.writeEndElement();
    }
    QSet<const GraphModelBlock *> written;
    written.reserve(blocks.size());
    for (const GraphModelBlock *block : blocks) {
        writeBlock(xml, block);
        written.insert(block);
    }
    for (const GraphModelLine *line : lines) {
        if (line->blockOutput && line->blockInput && written.contains(line->blockOutput)
            && written.contains(line->blockInput))
            writeLine(xml, line);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// Reading ------------------------------------------------------------------

bool QtfDocument::readLine(QXmlStreamReader &xml, GraphModelBlock *page)
{
    // Noted before the reader moves on, so that a message given further down still names the line
    // of this element.
    const qint64 lineNumber = xml.lineNumber();
    const QXmlStreamAttributes a = xml.attributes();
    const QUuid out(a.value(QStringLiteral("out")).toString());
    const QUuid in(a.value(QStringLiteral("in")).toString());
    // Each of the four numbers is there and fits.
    const QString names[4] = {QStringLiteral("outKind"), QStringLiteral("outIndex"),
                              QStringLiteral("inKind"), QStringLiteral("inIndex")};
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = a.value(names[i]).toInt(&ok);
        if (!ok)
            return failAt(lineNumber, QStringLiteral("line"),
                          tr("Ungültige Zahl \"%1\" im Attribut %2.")
                              .arg(a.value(names[i]).left(40).toString(), names[i]));
    }
    // Until it is entered in the lists at the end, the line belongs to this method alone, so each
    // return with an error in between deletes it.
    auto line = new GraphModelLine;
    line->typeOutput = numbers[0];
    line->indexOutput = numbers[1];
    line->typeInput = numbers[2];
    line->indexInput = numbers[3];
    // Both ends lie on this page.
    auto onPage = [this, page](const QUuid &id) -> GraphModelBlock * {
        if (id.isNull())
            return nullptr;
        // The index covers all blocks of the read, nested pages and definitions included, so the
        // parent is compared as well. A uuid from another page gives null and is reported as a
        // missing block.
        GraphModelBlock *block = m_blocksById.value(id);
        return block && block->parent == page ? block : nullptr;
    };
    line->blockOutput = onPage(out);
    line->blockInput = onPage(in);
    xml.skipCurrentElement();
    // A line runs from an output (2 or 4) to an input (1 or 3); ends given the wrong way round are
    // refused.
    const bool kinds = (line->typeOutput == 2 || line->typeOutput == 4)
        && (line->typeInput == 1 || line->typeInput == 3);
    const bool indexes = line->indexOutput >= 0 && line->indexOutput <= kMaxPinIndex
        && line->indexInput >= 0 && line->indexInput <= kMaxPinIndex;
    if (!kinds || !indexes) {
        delete line;
        return failAt(lineNumber, QStringLiteral("line"), tr("Ungültige Verbindung."));
    }
    if (!line->blockOutput || !line->blockInput) {
        delete line;
        return failAt(lineNumber, QStringLiteral("line"), tr("Verbindung zu einem fehlenden Block."));
    }
    const GraphModelBlock *ends[2] = {line->blockOutput, line->blockInput};
    const int pinKinds[2] = {line->typeOutput, line->typeInput};
    const int pinIndexes[2] = {line->indexOutput, line->indexInput};
    for (int i = 0; i < 2; ++i) {
        const int pins = catalogPinCount(ends[i]->type, pinKinds[i]);
        // Indexes start at 0: with 3 pins, 0 to 2 pass and 3 is refused. A count of -1 lets any
        // index up to kMaxPinIndex through, so the lines of a block of unknown type are kept.
        if (pins >= 0 && pinIndexes[i] >= pins) {
            delete line;
            return failAt(lineNumber, QStringLiteral("line"),
                          tr("Der Block %1 (Typ %2) hat keinen Anschluss %3 der Art %4; er hat %5.")
                              .arg(ends[i]->uuid.toString())
                              .arg(ends[i]->type)
                              .arg(pinIndexes[i])
                              .arg(pinKinds[i])
                              .arg(pins));
        }
    }
    // A new line: registered directly, without the list searches of
    // connect(), which would make reading a page quadratic.
    line->blockOutput->lines.append(line);
    // A line from a block to itself is entered in that block's list once, not twice.
    if (line->blockInput != line->blockOutput)
        line->blockInput->lines.append(line);
    page->pageLines.append(line);
    return true;
}

GraphModelBlock *QtfDocument::readBlock(QXmlStreamReader &xml, GraphModelBlock *parent, int depth)
{
    const qint64 line = xml.lineNumber();
    if (depth > kMaxDepth) {
        // Called for its message only; the caller learns of the failure from the null pointer.
        failAt(line, QStringLiteral("block"), tr("Die Blockstruktur ist zu tief verschachtelt."));
        return nullptr;
    }
    const QXmlStreamAttributes a = xml.attributes();
    bool ok = false;
    const int type = a.value(QStringLiteral("type")).toInt(&ok);
    // The type must be there, since a missing one reads as an empty text and is no number. Zero is
    // accepted, negative types are not.
    if (!ok || type < 0) {
        failAt(line, QStringLiteral("block"),
               tr("Ungültige Zahl \"%1\" im Attribut %2.")
                   .arg(a.value(QStringLiteral("type")).left(40).toString(), QStringLiteral("type")));
        return nullptr;
    }
    // The numbers are checked before the block is created, so these returns have nothing to clean
    // up.
    int sequence = 0;
    double x = 0, y = 0;
    if (!intAttribute(xml, QStringLiteral("sequence"), sequence, line)
        || !numberAttribute(xml, QStringLiteral("x"), x, line)
        || !numberAttribute(xml, QStringLiteral("y"), y, line))
        return nullptr;
    QUuid uuid(a.value(QStringLiteral("uuid")).toString());
    // A missing or unreadable uuid does not refuse the block: it gets a new one, which no line in
    // the file can name.
    if (uuid.isNull())
        uuid = QUuid::createUuid();
    if (m_blocksById.contains(uuid)) {
        // Lines are matched by uuid: a second block of one would take over
        // the connections of the first.
        failAt(line, QStringLiteral("block"),
               tr("Die UUID %1 hat schon ein anderer Block.").arg(uuid.toString()));
        return nullptr;
    }
    auto block = new GraphModelBlock;
    block->type = type;
    block->parent = parent;
    block->description = m_description;
    block->uuid = uuid;
    // Entered before the children are read, so a block inside this one can't repeat its uuid
    // either. If the children fail, the index still points to the deleted block; this holds only
    // because a failed block ends the whole read and the index is then cleared.
    m_blocksById.insert(uuid, block);
    block->uuidSource = QUuid(a.value(QStringLiteral("source")).toString());
    block->text = a.value(QStringLiteral("text")).toString();
    block->typeText = a.value(QStringLiteral("typeText")).toString();
    block->sequence = sequence;
    block->posX = x;
    block->posY = y;
    block->hidden = a.value(QStringLiteral("hidden")) == QLatin1String("1");
    // The defaults go in first and the parameters of the file are laid over them, so a parameter
    // the file does not name keeps its default.
    if (isLibraryType(type) && m_description)
        block->parameter = m_description->defaultParameter(type);
    markUnknownType(block);

    if (!readChildren(xml, block, depth)) {
        delete block;
        return nullptr;
    }
    return block;
}

bool QtfDocument::readView(QXmlStreamReader &xml, GraphModelBlock *block)
{
    const qint64 line = xml.lineNumber();
    QList<double> area;
    QList<double> scroll;
    // Starts from the block's present scale, so a view without this attribute leaves it unchanged.
    double scale = block->viewScale;
    if (!numbersAttribute(xml, QStringLiteral("workArea"), 4, area, line)
        || !numberAttribute(xml, QStringLiteral("scale"), scale, line)
        || !numbersAttribute(xml, QStringLiteral("scroll"), 2, scroll, line))
        return false;
    // Set only after the three attributes have been read, so a refused view changes nothing in the
    // block.
    if (area.size() == 4)
        block->workArea = QRectF(area[0], area[1], area[2], area[3]);
    block->viewScale = scale;
    if (scroll.size() == 2)
        block->viewScrollPos = QPointF(scroll[0], scroll[1]);
    xml.skipCurrentElement();
    return true;
}

// Reads the content of a block, and of the library holder, which has the same form. Unknown
// elements are skipped. After a failure the children already added stay with the block, and the
// caller disposes of it.
bool QtfDocument::readChildren(QXmlStreamReader &xml, GraphModelBlock *block, int depth)
{
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("block")) {
            GraphModelBlock *child = readBlock(xml, block, depth + 1);
            if (!child)
                return false;
            block->children.append(child);
        } else if (name == QLatin1String("line")) {
            if (!readLine(xml, block))
                return false;
        } else if (name == QLatin1String("parameter")) {
            // The attributes are copied first, because readElementText() moves the reader to the
            // end of the element and they are gone by then.
            const QString ident = xml.attributes().value(QStringLiteral("ident")).toString();
            const bool hasAux = xml.attributes().hasAttribute(QStringLiteral("aux"));
            const QString aux = xml.attributes().value(QStringLiteral("aux")).toString();
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (ident.isEmpty())
                continue;
            // A parameter the defaults do not have gets an entry of its own. A block of unknown
            // type thus keeps its values, and the next save writes them again.
            if (!block->parameter.contains(ident)) {
                DescriptionEntry entry;
                entry.ident = ident;
                block->parameter.insert(ident, entry);
            }
            // Taken by reference, so the value and aux set here go into the block's own entry. Its
            // other fields, such as the data type, stay as the defaults gave them.
            DescriptionEntry &entry = block->parameter.value(ident);
            entry.value = value;
            if (hasAux)
                entry.auxValue = aux;
        } else if (name == QLatin1String("userParameter")) {
            const QXmlStreamAttributes a = xml.attributes();
            int blockType = 0;
            // Checked before p is created, so a bad number leaves nothing to delete.
            if (!intAttribute(xml, QStringLiteral("blockType"), blockType, xml.lineNumber()))
                return false;
            auto p = new GraphModelBlock::UserParameter;
            p->id = QUuid(a.value(QStringLiteral("id")).toString());
            p->blockType = blockType;
            p->blockId = QUuid(a.value(QStringLiteral("blockId")).toString());
            p->blockPath = a.value(QStringLiteral("blockPath")).toString();
            p->extra = a.value(QStringLiteral("extra")).toString();
            p->ident = a.value(QStringLiteral("ident")).toString();
            p->text = a.value(QStringLiteral("text")).toString();
            p->name = a.value(QStringLiteral("name")).toString();
            p->value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            block->userParameterList.append(p);
        } else if (name == QLatin1String("view")) {
            if (!readView(xml, block))
                return false;
        } else {
            xml.skipCurrentElement();
        }
    }
    // The loop ends at the closing tag and at a reader error alike; only hasError() tells them
    // apart.
    return !xml.hasError();
}

// Collects most parts in local variables and hands them over once nothing can fail any more, so a
// refused file leaves info untouched. The loop stops at the first failure and the cleanup for it
// stands in one place below.
bool QtfDocument::readProject(const QByteArray &data, Project &project, InfoModel *info)
{
    startReading();
    const ForgetAfterRead forget{m_blocksById};
    project = Project();
    if (!checkTags(data))
        return false;
    QXmlStreamReader xml(data);
    GraphModelBlock *root = nullptr;
    auto library = new GraphModelBlock;
    // The holder takes the type of a page, so that readChildren() can fill it like one. It does
    // not come from readBlock() and so is not in the uuid index: no line can name it as an end.
    library->type = 10000;
    library->description = m_description;
    bool enabled = true;
    QString name, version, description;
    QDateTime created, modified;
    LanguageModel languages;
    QList<QPair<QString, QString>> online;
    std::unique_ptr<MenuModel::Entry> menu;
    QList<ProfileModel::Profile *> profiles;
    QList<InterfaceRecord *> interfaces;
    HmiDocument hmi(m_hmiLibrary, m_hmiPictures);
    bool good = true;

    // Malformed data can end here as well; the reader's own error then comes too late to replace
    // this message.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("qtf")) {
        good = fail(tr("Die Datei ist keine Projektdatei."));
    } else if (xml.attributes().value(QStringLiteral("version")) != QString::number(FormatVersion)) {
        good = fail(tr("Die Version %1 der Projektdatei wird nicht unterstützt.")
                        .arg(xml.attributes().value(QStringLiteral("version")).toString()));
    }
    while (good && xml.readNextStartElement()) {
        const QStringRef element = xml.name();
        if (element == QLatin1String("info")) {
            const QXmlStreamAttributes a = xml.attributes();
            name = a.value(QStringLiteral("name")).toString();
            version = a.value(QStringLiteral("version")).toString();
            // A date that can't be read gives an invalid QDateTime and does not refuse the file.
            created = QDateTime::fromString(a.value(QStringLiteral("created")).toString(), Qt::ISODateWithMs);
            modified = QDateTime::fromString(a.value(QStringLiteral("modified")).toString(), Qt::ISODateWithMs);
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("description"))
                    description = xml.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    xml.skipCurrentElement();
            }
        } else if (element == QLatin1String("catalogs")) {
            good = readCatalogs(xml, project.catalogs);
        } else if (element == QLatin1String("graph")) {
            while (good && xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("block")) {
                    xml.skipCurrentElement();
                    continue;
                }
                // One program per file: a second root would be dropped here
                // and lost with the next save.
                const qint64 line = xml.lineNumber();
                if (root) {
                    good = failAt(line, QStringLiteral("block"),
                                  tr("Ein zweiter Wurzelblock; die Datei hat nur ein Programm."));
                    break;
                }
                root = readBlock(xml, nullptr, 0);
                good = root != nullptr;
                // Tested after the block has been read; root is set already, so the cleanup below
                // deletes a root of the wrong type.
                if (good && root->type != kPageType)
                    good = failAt(line, QStringLiteral("block"),
                                  tr("Der Wurzelblock ist keine Seite (Typ %1).").arg(root->type));
            }
        } else if (element == QLatin1String("library")) {
            // Only "0" turns the library off; a missing attribute leaves it on.
            enabled = xml.attributes().value(QStringLiteral("enabled")) != QLatin1String("0");
            good = readChildren(xml, library, 0);
        } else if (element == QLatin1String("languages")) {
            good = readLanguages(xml, languages);
        } else if (element == QLatin1String("online")) {
            good = readOnline(xml, online);
        } else if (element == QLatin1String("menu")) {
            // Made only when the file has a menu part, so project.menu stays null for a project
            // without one.
            menu.reset(new MenuModel::Entry);
            good = readMenu(xml, menu.get(), 0);
        } else if (element == QLatin1String("interface")) {
            good = readInterfaces(xml, interfaces);
        } else if (element == QLatin1String("profiles")) {
            good = readProfiles(xml, profiles);
        } else if (m_readsHmi && element == QLatin1String("hmi")) {
            // failHmi() copies the reason from hmi into this document's error and gives false.
            // Unless setHmi() was called, the screen parts are skipped like unknown elements.
            good = hmi.readHmi(xml, project.hmi) || failHmi(hmi);
        } else if (m_readsHmi && element == QLatin1String("pictures")) {
            good = hmi.readPictures(xml, project.hmi) || failHmi(hmi);
        } else {
            xml.skipCurrentElement();
        }
    }
    // A reader error inside a block ends the read there without a message
    // of its own; the first message given stays.
    if (xml.hasError())
        good = failXml(xml);
    // Asked only when nothing has failed so far; a file without a block in its graph part ends
    // here.
    if (good && !root)
        good = fail(tr("Die Projektdatei enthält kein Programm."));
    if (good) {
        // Anything after the document element makes the file malformed too.
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            good = failXml(xml);
    }
    if (!good) {
        // root may still be null, which delete accepts. The menu needs no line here, because its
        // unique_ptr frees it.
        delete root;
        delete library;
        project.hmi.deleteAll();
        qDeleteAll(profiles);
        qDeleteAll(interfaces);
        return false;
    }
    dropLibraryLines(library);
    project.root = root;
    project.library = library;
    project.libraryEnabled = enabled;
    project.online = online;
    // Released only now, after the last step that can fail; from here on the project holds the
    // menu.
    project.menu = menu.release();
    project.profiles = profiles;
    project.interfaces = interfaces;
    if (info) {
        info->name = name;
        info->version = version;
        info->description = description;
        info->created = created;
        info->setModified(modified);
        info->languages = languages;
    }
    return true;
}

// Reads what writeFragment() wrote. The lists of the fragment are filled only on success, and the
// caller then takes over blocks, lines and definitions; the uuids are those of the text.
bool QtfDocument::readFragment(const QByteArray &data, Fragment &fragment)
{
    startReading();
    const ForgetAfterRead forget{m_blocksById};
    fragment = Fragment();
    if (!checkTags(data))
        return false;
    QXmlStreamReader xml(data);
    // Blocks and lines of the clipboard are read into a scratch page, which
    // gives up its children on success.
    GraphModelBlock page;
    GraphModelBlock library;
    bool good = true;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("qtf")
        || xml.attributes().value(QStringLiteral("version")) != QString::number(FormatVersion)) {
        return fail(tr("Der Text enthält keine Blöcke."));
    }
    while (good && xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("clipboard")) {
            xml.skipCurrentElement();
            continue;
        }
        while (good && xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("library"))
                good = readChildren(xml, &library, 0);
            else if (xml.name() == QLatin1String("block")) {
                // Given page as the parent, which is what readLine() compares when it looks for
                // the ends of a clipboard line.
                GraphModelBlock *block = readBlock(xml, &page, 1);
                good = block != nullptr;
                if (block)
                    page.children.append(block);
            } else if (xml.name() == QLatin1String("line"))
                good = readLine(xml, &page);
            else
                xml.skipCurrentElement();
        }
    }
    if (good && xml.hasError())
        good = fail(tr("Der Text enthält keine Blöcke."));
    if (!good)
        return false;
    dropLibraryLines(&library);
    // page and library end with this method, so a parent pointer to either of them would be left
    // dangling.
    for (GraphModelBlock *block : qAsConst(page.children))
        block->parent = nullptr;
    for (GraphModelBlock *block : qAsConst(library.children))
        block->parent = nullptr;
    fragment.blocks = page.children;
    fragment.lines = page.pageLines;
    fragment.definitions = library.children;
    // Emptied because page and library are destroyed on return, while the fragment now holds the
    // same pointers.
    page.children.clear();
    page.pageLines.clear();
    library.children.clear();
    return true;
}

bool QtfDocument::readCatalogs(QXmlStreamReader &xml, QList<QByteArray> &catalogs)
{
    while (xml.readNextStartElement()) {
        const qint64 line = xml.lineNumber();
        if (xml.name() != QLatin1String("catalog")) {
            xml.skipCurrentElement();
            continue;
        }
        // Called without a mode, so a child element inside a catalog is an error and not skipped.
        const QString text = xml.readElementText();
        if (xml.hasError())
            return false;
        // The strict option refuses characters outside Base64, which would otherwise be passed
        // over and give wrong bytes. White space around the text is trimmed first, so it does no
        // harm.
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return failAt(line, QStringLiteral("catalog"), tr("Der Katalog ist nicht Base64-kodiert."));
        // The import takes effect at once, so the blocks further down in the file find their types
        // known.
        if (!m_description || !m_description->importCatalog(decoded.decoded))
            return failAt(line, QStringLiteral("catalog"),
                          m_description ? m_description->errorString() : tr("Kein Katalog möglich."));
        // The decoded bytes are kept as well, so that writeProject() can write the same catalog
        // again.
        catalogs.append(decoded.decoded);
    }
    // A reader error between two catalogs also ends up here; readProject() finds it with
    // hasError() after its loop.
    return true;
}

// The screen editor's texts -----------------------------------------------------

void QtfDocument::setHmi(HmiControlLibrary *library, QMap<QString, QString *> *pictures)
{
    // Has to be called before readProject() if the screen parts are to be read. The pointers are
    // kept and used by later reads, so what they point to must live that long.
    m_readsHmi = true;
    m_hmiLibrary = library;
    m_hmiPictures = pictures;
}

// Without a refusal of its own the HMI reader stopped at an XML error. No message is set then, and
// the caller's failXml() supplies it.
bool QtfDocument::failHmi(const HmiDocument &hmi)
{
    if (hmi.hasRefusal())
        return failAt(hmi.errorLine(), hmi.errorElement(), hmi.errorReason());
    return false;
}

QByteArray QtfDocument::writeHmiFragment(const QList<HmiModelBlock *> &elements,
                                         const QList<HmiPictureEntry *> &pictures) const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    startDocument(xml);
    xml.writeStartElement(QStringLiteral("hmiClipboard"));
    HmiDocument::writeElements(xml, elements);
    if (!pictures.isEmpty())
        HmiDocument::writePictures(xml, pictures);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// Looks for the element that writeHmiFragment() puts around its content, while a snapshot has its
// hmi element directly in the document. Either text read as the other kind finds no matching part.
bool QtfDocument::readHmiFragment(const QByteArray &data, HmiDocument::Content &content)
{
    return readHmiDocument(data, QStringLiteral("hmiClipboard"), content);
}

QByteArray QtfDocument::writeHmiSnapshot(const HmiDocument::Content &content) const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    startDocument(xml);
    HmiDocument::writeHmi(xml, content);
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool QtfDocument::readHmiSnapshot(const QByteArray &data, HmiDocument::Content &content)
{
    return readHmiDocument(data, QStringLiteral("hmi"), content);
}

// The common reader for fragment and snapshot; part names the element to read and picks the
// matching method of hmi. Other elements beside it are skipped, so a well-formed document without
// that part gives true with empty content.
bool QtfDocument::readHmiDocument(const QByteArray &data, const QString &part, HmiDocument::Content &content)
{
    startReading();
    // Sets the caller's content to empty even if the data is refused right after. Pointers it held
    // before are dropped here without being deleted by this line.
    content = HmiDocument::Content();
    if (!checkTags(data))
        return false;
    QXmlStreamReader xml(data);
    HmiDocument hmi(m_hmiLibrary, m_hmiPictures);
    bool good = true;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("qtf")
        || xml.attributes().value(QStringLiteral("version")) != QString::number(FormatVersion))
        good = fail(tr("Der Text enthält keine HMI-Elemente."));
    while (good && xml.readNextStartElement()) {
        if (xml.name() != part) {
            xml.skipCurrentElement();
            continue;
        }
        good = (part == QLatin1String("hmi") ? hmi.readHmi(xml, content) : hmi.readElements(xml, content))
            || failHmi(hmi);
    }
    // Asked whatever has happened before: for a text that is no XML the first message stays, and
    // for an error inside the HMI content this gives the message.
    if (xml.hasError())
        good = failXml(xml);
    // Elements read before the failure are deleted here, so the caller gets either the whole
    // content or none.
    if (!good)
        content.deleteAll();
    return good;
}
