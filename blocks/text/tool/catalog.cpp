/*
 * Reads a line-based catalog file into the lists of a Catalog (blocks, groups, enumerations and
 * rows) and refuses a faulty one with a message that names the line. Catalog::read works in
 * stages: bytes become lines of tokens, lines become records, records become blocks, groups,
 * enumerations and row families. Only then are names checked across records and families turned
 * into one CatalogRow per name that a block lists. The helpers in the anonymous namespace report a
 * bare message, and read adds the line through fail. The first fault ends the reading, while
 * warnings collect and let it go on.
 */
#include "catalog.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

#include <cmath>

#include <algorithm>

namespace {

// The smallest piece of a line: a bare word, a quoted text without its quotes, or a whole {...}
// group. It carries its own line number because records are later flattened over several lines,
// and messages must still point at the right one.
struct Token
{
    QString text;
    // Tells a text from syntax: a quoted "text:" is a value, while a bare text: opens an
    // attribute. The bare "@" of a row record is told apart the same way.
    bool quoted = false;
    int line = 0;
    // A lone ":" is no key, as the name before the colon would be empty. A bare value that ends in
    // a colon counts as a key, so such a value has to be quoted.
    bool isKey() const { return !quoted && text.size() > 1 && text.endsWith(QLatin1Char(':')); }
    QString key() const { return text.left(text.size() - 1); }
};

// One source line after tokenizing. Lines without content are dropped before this point, so tokens
// holds at least one entry, which the calls of first() in read rely on.
struct Line
{
    int number = 0;
    QList<Token> tokens;
};

using Record = QList<Line>;

// A key with the tokens that follow it up to the next key, possibly on later lines of the record.
// The key has lost its colon but keeps a trailing "*", which readers of the attribute test for.
struct Attribute
{
    QString key;
    int line = 0; // the key's line
    QList<Token> values;
};
using Attributes = QList<Attribute>;

// A row name with the number that a range gave it (-1: none).
using Member = QPair<QString, int>;

// One row record before it is matched to blocks: several row names that share a class, a type and
// attributes. read makes one CatalogRow from it for each block entry that matches, so a family of
// 8 names used by 2 blocks can yield 16 rows.
struct Family
{
    int line = 0;
    // The order counts: an attribute with one value per row is picked by the position in this
    // list.
    QList<Member> members;
    QString dataClass;
    QString dataType;
    QString enumName;
    QList<Token> blocks; // "*": every block that lists the row
    Attributes attributes;
    // Number of rows made from this family. A family still at 0 after matching is refused as a
    // record without effect.
    int used = 0;
};

// The class names as they appear both as keys of a block record and as the class of a row record.
// Their order here has no effect on how rows are stored; read sorts by a list of its own.
const QStringList kClasses = {QStringLiteral("parameter"), QStringLiteral("signal"),
                              QStringLiteral("input"), QStringLiteral("output")};
// The types a row record may name. "enum" needs an enumeration after a colon, as in enum:Mode, and
// the others must not have one. "text" and "header" rows skip the number checks in checkRow.
const QStringList kTypes = {QStringLiteral("float"), QStringLiteral("bool"), QStringLiteral("enum"),
                            QStringLiteral("short"), QStringLiteral("text"), QStringLiteral("header")};

// Splits one line into tokens and appends them. White space separates tokens but isn't required
// after a closing quote or brace. A quote or brace in the middle of a bare word is an ordinary
// character, since the kind of token is decided by its first character. On failure the tokens
// found so far stay in the list, and the caller gives up on the file.
bool tokenize(const QString &text, int lineNumber, QList<Token> *tokens, QString *error)
{
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.line = lineNumber;
        if (c == QLatin1Char('"')) {
            token.quoted = true;
            token.text = QLatin1String(""); // "" is an empty text, not a missing one
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = text.at(i++);
                if (d == QLatin1Char('\\') && i < n) {
                    token.text += text.at(i++);
                } else if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    token.text += d;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unterminated string");
                return false;
            }
        } else if (c == QLatin1Char('{')) {
            // A group reaches to the first closing brace on the same line, so groups don't nest.
            // The braces stay in the text because expandNames recognizes a group by them, and the
            // spaces inside stay for it to split.
            const int end = text.indexOf(QLatin1Char('}'), i);
            if (end < 0) {
                *error = QStringLiteral("unterminated group");
                return false;
            }
            token.text = text.mid(i, end - i + 1);
            i = end + 1;
        } else {
            while (i < n && !text.at(i).isSpace())
                token.text += text.at(i++);
        }
        tokens->append(token);
    }
    return true;
}

// Positional tokens up to the first "key:", then every key with its values.
// A key written twice in one record is a fault ("en:" and "en*:" are one key,
// as are "text:" and "text*:").
bool splitAttributes(const QList<Token> &tokens, QList<Token> *positional, Attributes *attributes, int *errorLine,
                     QString *error)
{
    // Holds the keys without their star, so that "en" and "en*" collide, while the stored
    // attribute keeps the star.
    QSet<QString> keys;
    for (const Token &token : tokens) {
        if (token.isKey()) {
            const QString key = token.key();
            const QString same = key.endsWith(QLatin1Char('*')) ? key.chopped(1) : key;
            if (keys.contains(same)) {
                *errorLine = token.line;
                *error = QStringLiteral("%1 written twice").arg(token.text);
                return false;
            }
            keys.insert(same);
            // From here on every token that is no key belongs to the last attribute. This is why
            // positional tokens must stand before the first key of a record.
            attributes->append({key, token.line, {}});
        } else if (attributes->isEmpty()) {
            positional->append(token);
        } else {
            attributes->last().values.append(token);
        }
    }
    return true;
}

// Replaces each %n by the number and each %0Wn by the number padded with zeros to W digits: for 3,
// "Value%02n" becomes "Value03" and "x%n" becomes "x3". Other forms such as %2n don't match and
// stay as they are.
QString substituteNumber(QString text, int n)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:0(\\d))?n"));
    QRegularExpressionMatch match;
    int from = 0;
    while ((match = placeholder.match(text, from)).hasMatch()) {
        const int width = match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
        const QString number = QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        text.replace(match.capturedStart(), match.capturedLength(), number);
        // Searching goes on behind the inserted digits, so the loop moves forward with each
        // replacement and doesn't look at its own output again.
        from = match.capturedStart() + number.size();
    }
    return text;
}

// Matches the same forms as substituteNumber; keep the two patterns in step. read asks this first
// so that it can refuse a placeholder for a row that has no number.
bool hasPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:0\\d)?n"));
    return placeholder.match(text).hasMatch();
}

// "x1-x8" or "y01Addr-y08Addr": names that differ in one number only.
bool expandRange(const QString &item, QList<Member> *out, QString *error)
{
    // The first dash splits the item, so a single name can't contain one: it would be read as a
    // range.
    const int dash = item.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        // A single name is numbered by its last digits ("y02ErrValue" is 2).
        static const QRegularExpression digits(QStringLiteral("(\\d+)\\D*$"));
        const QRegularExpressionMatch m = digits.match(item);
        out->append(qMakePair(item, m.hasMatch() ? m.captured(1).toInt() : -1));
        return true;
    }
    const QString first = item.left(dash);
    const QString last = item.mid(dash + 1);
    // Both ends are compared from the left for the shared beginning and from the right for the
    // shared ending; what remains between them must be the two numbers.
    int prefix = 0;
    while (prefix < first.size() && prefix < last.size() && first.at(prefix) == last.at(prefix))
        ++prefix;
    // Digits shared by both ends belong to the number, not to the name. For "x10-x18" the common
    // beginning is "x1"; stepping back to "x" leaves 10 and 18 instead of 0 and 8.
    while (prefix > 0 && first.at(prefix - 1).isDigit())
        --prefix;
    int suffix = 0;
    // The limits keep the ending from overlapping the beginning, which matters when both ends are
    // nearly or fully alike.
    while (suffix < first.size() - prefix && suffix < last.size() - prefix
           && first.at(first.size() - 1 - suffix) == last.at(last.size() - 1 - suffix))
        ++suffix;
    // The same step back on the right: "x01-x11" shares a final "1", which is returned to the
    // number so that 01 and 11 are compared. In "y01Addr-y08Addr" the ending "Addr" starts with a
    // letter and stays whole.
    while (suffix > 0 && first.at(first.size() - suffix).isDigit())
        --suffix;
    const QString from = first.mid(prefix, first.size() - prefix - suffix);
    const QString to = last.mid(prefix, last.size() - prefix - suffix);
    bool okFrom = false;
    bool okTo = false;
    const int a = from.toInt(&okFrom);
    const int b = to.toInt(&okTo);
    // Two equal names without a number at the point of difference leave nothing between beginning
    // and ending and fail here, as does a range that runs backwards. "x1-x1" is accepted and gives
    // one member.
    if (!okFrom || !okTo || a > b || from.isEmpty()) {
        *error = QStringLiteral("bad range \"%1\"").arg(item);
        return false;
    }
    // A leading zero or ends of equal length fix the width: "x08-x12" gives x08, x09, x10 and so
    // on. "x8-x12" has neither, so its numbers are written without padding as x8, x9, x10.
    const int width = (from.startsWith(QLatin1Char('0')) || from.size() == to.size()) ? from.size() : 0;
    for (int k = a; k <= b; ++k)
        out->append(qMakePair(first.left(prefix) + QStringLiteral("%1").arg(k, width, 10, QLatin1Char('0'))
                                  + first.right(suffix),
                              k));
    return true;
}

// A list token: "a,b,c1-c4" or a group "{Value%02n y%02nCode | 1-8}".
bool expandNames(const QString &token, QList<Member> *out, QString *error)
{
    // In a group the number runs outside and the templates inside, so "{Value%02n y%02nCode |
    // 1-8}" gives Value01, y01Code, Value02, y02Code and so on, 16 names. Attributes with one
    // value per row must follow this order.
    if (token.startsWith(QLatin1Char('{'))) {
        const QString body = token.mid(1, token.size() - 2);
        const int bar = body.lastIndexOf(QLatin1Char('|'));
        if (bar < 0) {
            *error = QStringLiteral("group without a number range: %1").arg(token);
            return false;
        }
        // Templates are separated by spaces or commas. The number range is what follows the last
        // bar.
        const QStringList templates = body.left(bar).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                          Qt::SkipEmptyParts);
        const QStringList bounds = body.mid(bar + 1).trimmed().split(QLatin1Char('-'));
        bool okA = false;
        bool okB = false;
        const int a = bounds.value(0).toInt(&okA);
        const int b = bounds.value(1).toInt(&okB);
        // The bounds are split at every dash, so a negative bound yields more than two pieces and
        // is refused. value() returns an empty text for a missing second bound, which then fails
        // to convert.
        if (bounds.size() != 2 || !okA || !okB || a > b) {
            *error = QStringLiteral("bad group range: %1").arg(token);
            return false;
        }
        // A finished name still goes through expandRange, which gives it its number and lets a
        // template be a range itself: "{y%na1-y%na4 | 1-2}" gives y1a1 to y1a4 and then y2a1 to
        // y2a4.
        for (int n = a; n <= b; ++n)
            for (const QString &t : templates)
                if (!expandRange(substituteNumber(t, n), out, error))
                    return false;
        return true;
    }
    // Empty parts are skipped, so a doubled or trailing comma adds no name.
    for (const QString &item : token.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!expandRange(item, out, error))
            return false;
    return true;
}

// Takes the attribute if it is "en" or "en*" and returns false for another key, which lets callers
// use it as the last test before they report an unknown key. A key without a value still counts as
// present, with a null text. Values after the first are not read. Row attributes don't pass
// through here, since their value depends on the row's place in the family.
bool readEnglish(const Attribute &attribute, CatalogEnglish *english)
{
    if (attribute.key != QLatin1String("en") && attribute.key != QLatin1String("en*"))
        return false;
    english->present = true;
    english->own = attribute.key.endsWith(QLatin1Char('*'));
    english->text = attribute.values.isEmpty() ? QString() : attribute.values.first().text;
    english->line = attribute.line;
    return true;
}

// A decimal number as the catalogs write them ("1.000", "-32000"); nan and inf are none.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(*value);
}

// Library-list lines are "|"-separated: no name or title may hold one.
bool hasBar(const QString &text)
{
    return text.contains(QLatin1Char('|'));
}

} // namespace

// Joins the parts with a space: enumKey("Mode", 3) is "Mode 3". Code that looks up such a key has
// to build it through this function, or at least in the same form.
QString Catalog::enumKey(const QString &enumName, qint64 value)
{
    return QStringLiteral("%1 %2").arg(enumName).arg(value);
}

// The parts stand in the order class, block, name, with single spaces between them, as in "input
// Pump x1".
QString Catalog::rowKey(const QString &dataClass, const QString &block, const QString &name)
{
    return QStringLiteral("%1 %2 %3").arg(dataClass, block, name);
}

// Searches the list from the start and returns the first match or nullptr. The result points into
// blocks, so it should be used before that list changes; read only tests it or takes a line number
// from it at once.
const CatalogBlock *Catalog::block(const QString &name) const
{
    for (const CatalogBlock &b : blocks)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Stores the message and returns false, so that a caller can end with "return fail(...)". Line
// numbers start at 1; a line of 0 means that the fault belongs to no single line, and the message
// goes out without a number.
bool Catalog::fail(int line, const QString &message)
{
    // The number is filled in first and the message last. Percent signs in the message, such as
    // the "%n" that one of them quotes, are therefore not taken for places to fill.
    m_error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
    return false;
}

// Adds to the list of warnings without touching m_error or the result of read.
void Catalog::warn(int line, const QString &message)
{
    m_warnings.append(QStringLiteral("line %1: warning: %2").arg(line).arg(message));
}

// The values of one row against its type: numbers where the type holds
// numbers, the default within the limits, the flags 1 or none.
bool Catalog::checkRow(const CatalogRow &row, const QHash<QString, int> &valueLines)
{
    // valueLines maps an attribute key to the line of its value, so a message points at the value
    // itself even when the record spans several lines.
    const QString what = QStringLiteral("%1 %2 %3").arg(row.dataClass, row.block, row.name);
    const bool numeric = row.dataType != QLatin1String("text") && row.dataType != QLatin1String("header");
    const bool isShort = row.dataType == QLatin1String("short");
    // Receives just those of default, min and max that were given and are numbers. The comparisons
    // below ask for a key before they use it, so a row without limits, or with one of them, passes
    // without being measured against a missing bound.
    QHash<QString, double> numbers;
    const QList<QPair<QString, QVariant>> values = {{QStringLiteral("default"), row.valueDefault},
                                                    {QStringLiteral("min"), row.valueMin},
                                                    {QStringLiteral("max"), row.valueMax}};
    for (const auto &v : values) {
        if (!numeric || !v.second.isValid())
            continue;
        const int line = valueLines.value(v.first);
        double number = 0;
        if (!readNumber(v.second.toString(), &number))
            return fail(line, QStringLiteral("%1 of %2 is not a number: \"%3\"").arg(v.first, what, v.second.toString()));
        // The limits are those of a signed 16-bit number, and both ends are allowed.
        if (isShort && (number < -32768 || number > 32767))
            return fail(line, QStringLiteral("%1 of %2 is outside the range of a short: %3")
                                  .arg(v.first, what, v.second.toString()));
        numbers.insert(v.first, number);
    }
    // A flag is compared as text: left out or exactly "1". A "0" is refused too, so a flag is
    // switched off by leaving its key away.
    const auto flag = [&](const QString &key, const QVariant &value) {
        if (value.isValid() && value.toString() != QLatin1String("1"))
            return fail(valueLines.value(key), QStringLiteral("%1 of %2 is 1 or left out, not \"%3\"")
                                                   .arg(key, what, value.toString()));
        return true;
    };
    if (!flag(QStringLiteral("valueoff"), row.valueOff) || !flag(QStringLiteral("readonly"), row.readOnly)
        || !flag(QStringLiteral("visible"), row.visible))
        return false;
    // Checked for every data type, including text and header rows, because read later turns any
    // given value into a number without testing the conversion.
    if (row.decimals.isValid()) {
        bool ok = false;
        const int decimals = row.decimals.toString().toInt(&ok);
        if (!ok || decimals < 0 || decimals > 3)
            return fail(valueLines.value(QStringLiteral("decimals")),
                        QStringLiteral("decimals of %1 are 0 to 3, not \"%2\"").arg(what, row.decimals.toString()));
    }
    // Equal limits are accepted. This comes before the default is checked, so a default isn't
    // blamed when the limits contradict each other.
    if (numbers.contains(QStringLiteral("min")) && numbers.contains(QStringLiteral("max"))
        && numbers.value(QStringLiteral("min")) > numbers.value(QStringLiteral("max")))
        return fail(valueLines.value(QStringLiteral("max")), QStringLiteral("max %1 of %2 is below its min %3")
                                                                 .arg(row.valueMax.toString(), what,
                                                                      row.valueMin.toString()));
    if (numbers.contains(QStringLiteral("default"))) {
        // A default equal to a limit is inside. With min 0 and max 100, a default of 120 fails;
        // -32000 passes if the row also has valueoff, and fails without it.
        const double value = numbers.value(QStringLiteral("default"));
        const bool below = numbers.contains(QStringLiteral("min")) && value < numbers.value(QStringLiteral("min"));
        const bool above = numbers.contains(QStringLiteral("max")) && value > numbers.value(QStringLiteral("max"));
        // A row that can be switched off may start switched off: its off value lies outside the limits.
        const bool off = row.valueOff.isValid() && value == -32000;
        if ((below || above) && !off)
            return fail(valueLines.value(QStringLiteral("default")),
                        QStringLiteral("default %1 of %2 is outside %3 to %4")
                            .arg(row.valueDefault.toString(), what, row.valueMin.toString(), row.valueMax.toString()));
    }
    return true;
}

// Fills this Catalog from the file and returns whether it was free of faults. It expects a fresh
// object: the lists are appended to and not cleared, so a second call would meet its own blocks as
// duplicates. After a failure the lists hold whatever was read up to that point and shouldn't be
// used.
bool Catalog::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1").arg(fileName);
        return false;
    }
    // The whole file is read as bytes and decoded line by line, which allows a decoding fault to
    // be reported with its line. Splitting at the byte '\n' is sound in UTF-8, where that byte
    // doesn't occur inside a longer character.
    const QByteArray bytes = file.readAll();
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");

    // Records: a line at column 0 opens one, indented lines continue it.
    QList<Record> records;
    int number = 0;
    for (QByteArray data : bytes.split('\n')) {
        // Counted before blank and comment lines are skipped, so the numbers agree with those of
        // an editor.
        ++number;
        if (data.endsWith('\r'))
            data.chop(1);
        // A new state for each line keeps the counts separate. remainingChars catches a character
        // whose bytes break off at the end of the line, which invalidChars alone wouldn't report.
        QTextCodec::ConverterState state;
        const QString text = utf8->toUnicode(data.constData(), data.size(), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0)
            return fail(number, QStringLiteral("bytes that are not UTF-8"));
        // A text with a NUL byte would end early in the generated routine.
        if (data.contains('\0'))
            return fail(number, QStringLiteral("a NUL byte"));
        // A comment takes the whole line, indented or not; a "#" after other content is an
        // ordinary token. Since decoding comes first, comments must be valid UTF-8 too.
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        Line line;
        line.number = number;
        QString error;
        if (!tokenize(text, number, &line.tokens, &error))
            return fail(number, error);
        // The untrimmed text is needed here, since its first character decides between a new
        // record and a continuation. It isn't empty, as blank lines have been skipped.
        if (!text.at(0).isSpace())
            records.append(Record());
        else if (records.isEmpty())
            return fail(number, QStringLiteral("continuation without a record"));
        records.last().append(line);
    }

    // Families, sets and the lists below hold names that can't be resolved yet, because a block
    // may stand after the record that mentions it. They are resolved once all records are read.
    QList<Family> families;
    QList<QList<Token>> untranslated; // class, block, names...
    // Set name to its block tokens. The tokens keep the lines of the set record, so a wrong name
    // in a set is reported there and not at the row that uses it.
    QHash<QString, QList<Token>> blockSets;
    QSet<QString> groupNames;
    // 0 means that no such record has been seen; otherwise this is the line of the first one, for
    // the message about a second.
    int libraryLine = 0;
    int nullLine = 0;
    QList<Token> enumOrderNames;
    int enumOrderLine = 0;

    for (const Record &record : records) {
        const int at = record.first().number;
        const QString keyword = record.first().tokens.first().text;
        QList<Token> all;
        for (const Line &line : record)
            all += line.tokens;
        QList<Token> positional;
        Attributes attributes;
        int errorLine = 0;
        QString error;
        // An enum record is split line by line further down instead. Each of its values may have
        // its own "en:", which would count as a key written twice if the record were split as a
        // whole.
        if (keyword != QLatin1String("enum") && !splitAttributes(all, &positional, &attributes, &errorLine, &error))
            return fail(errorLine, error);

        if (keyword == QLatin1String("library")) {
            if (libraryLine)
                return fail(at, QStringLiteral("a second library line (the first is line %1)").arg(libraryLine));
            libraryLine = at;
            // The keyword itself is positional token 0, here and in the records below, so a name
            // alone makes a count of 2.
            if (positional.size() != 2 || !attributes.isEmpty())
                return fail(at, QStringLiteral("library needs a name"));
            library = positional.at(1).text;
        } else if (keyword == QLatin1String("null")) {
            if (nullLine)
                return fail(at, QStringLiteral("a second null line (the first is line %1)").arg(nullLine));
            nullLine = at;
            for (const Attribute &a : attributes)
                if (!readEnglish(a, &nullEnglish))
                    return fail(a.line, QStringLiteral("unknown key %1").arg(a.key));
        } else if (keyword == QLatin1String("enum")) {
            if (record.first().tokens.size() != 2)
                return fail(at, QStringLiteral("enum needs a name"));
            CatalogEnum e;
            e.line = at;
            e.name = record.first().tokens.at(1).text;
            for (int i = 1; i < record.size(); ++i) {
                const int line = record.at(i).number;
                QList<Token> pos;
                Attributes attrs;
                if (!splitAttributes(record.at(i).tokens, &pos, &attrs, &errorLine, &error))
                    return fail(errorLine, error);
                bool ok = false;
                CatalogEnumValue v;
                v.line = line;
                // value(0) gives an empty token if the line starts with a key, so the conversion
                // fails and the check below reports the line.
                v.value = pos.value(0).text.toLongLong(&ok);
                if (pos.size() != 3 || !ok)
                    return fail(line, QStringLiteral("enum value needs: value name \"text\""));
                v.valueName = pos.at(1).text;
                v.text = pos.at(2).text;
                for (const Attribute &a : attrs)
                    if (!readEnglish(a, &v.english))
                        return fail(a.line, QStringLiteral("unknown key %1").arg(a.key));
                e.values.append(v);
            }
            // Sorting by value puts equal values next to each other, which the later search for
            // duplicates depends on. The sort is stable, so of two equal values the one written
            // later is the one reported.
            std::stable_sort(e.values.begin(), e.values.end(),
                             [](const CatalogEnumValue &a, const CatalogEnumValue &b) { return a.value < b.value; });
            enums.append(e);
        } else if (keyword == QLatin1String("group")) {
            if (positional.size() != 3)
                return fail(at, QStringLiteral("group needs: name \"title\""));
            CatalogGroup g;
            g.line = at;
            g.name = positional.at(1).text;
            g.title = positional.at(2).text;
            if (hasBar(g.name) || hasBar(g.title))
                return fail(at, QStringLiteral("a \"|\" in group %1 \"%2\"").arg(g.name, g.title));
            if (groupNames.contains(g.name))
                return fail(at, QStringLiteral("group %1 twice").arg(g.name));
            groupNames.insert(g.name);
            for (const Attribute &a : attributes) {
                if (a.key == QLatin1String("blocks")) {
                    for (const Token &t : a.values) {
                        g.blocks.append(t.text);
                        // Runs in parallel to g.blocks, index by index, for the check at the end
                        // of read. Names are taken as written here, without ranges or groups.
                        g.blockLines.append(t.line);
                    }
                } else if (!readEnglish(a, &g.english)) {
                    return fail(a.line, QStringLiteral("unknown key %1").arg(a.key));
                } else if (hasBar(g.english.text)) {
                    // Reached after readEnglish has accepted the key and stored the title, so the
                    // order of these branches matters.
                    return fail(a.line, QStringLiteral("a \"|\" in the English title of group %1").arg(g.name));
                }
            }
            groups.append(g);
        } else if (keyword == QLatin1String("block")) {
            bool ok = false;
            CatalogBlock b;
            b.line = at;
            b.type = positional.value(1).text.toInt(&ok);
            if (positional.size() != 4 || !ok)
                return fail(at, QStringLiteral("block needs: type name \"title\""));
            b.name = positional.at(2).text;
            b.title = positional.at(3).text;
            if (hasBar(b.name) || hasBar(b.title))
                return fail(at, QStringLiteral("a \"|\" in block %1 \"%2\"").arg(b.name, b.title));
            for (const Attribute &a : attributes) {
                // The keys parameter, signal, input and output list the block's rows. Their order
                // is kept, as a row's position in its class is derived from it.
                if (kClasses.contains(a.key)) {
                    QStringList names;
                    for (const Token &t : a.values) {
                        QList<Member> members;
                        if (!expandNames(t.text, &members, &error))
                            return fail(t.line, error);
                        for (const Member &m : members) {
                            names.append(m.first);
                            // The class is part of the key, so one block may have an input and a
                            // signal of the same name, but not the same input twice. The line
                            // stored with it serves the message about a name without a row record.
                            const QString key = a.key + QLatin1Char(' ') + m.first;
                            if (b.rowLines.contains(key))
                                return fail(t.line, QStringLiteral("%1: %2 twice").arg(b.name, key));
                            b.rowLines.insert(key, t.line);
                        }
                    }
                    b.classes.append(qMakePair(a.key, names));
                } else if (a.key == QLatin1String("count")) {
                    const QString value = a.values.value(0).text;
                    const int count = value.toInt(&ok);
                    if (a.values.size() != 1 || !ok || count < 1)
                        return fail(a.values.isEmpty() ? a.line : a.values.first().line,
                                    QStringLiteral("count of %1 is a whole number from 1, not \"%2\"")
                                        .arg(b.name, value));
                    b.count = qlonglong(count);
                } else if (!readEnglish(a, &b.english)) {
                    return fail(a.line, QStringLiteral("unknown key %1").arg(a.key));
                } else if (hasBar(b.english.text)) {
                    return fail(a.line, QStringLiteral("a \"|\" in the English title of block %1").arg(b.name));
                }
            }
            // Looked up before the new block is appended; otherwise it would find itself.
            if (const CatalogBlock *first = block(b.name))
                return fail(at, QStringLiteral("block %1 twice (the first is line %2)").arg(b.name).arg(first->line));
            blocks.append(b);
        } else if (keyword == QLatin1String("row")) {
            // row <names> <class> <type>[:<Enum>] @ <blocks|*>
            const int atSign = [&] {
                for (int i = 0; i < positional.size(); ++i)
                    if (!positional.at(i).quoted && positional.at(i).text == QLatin1String("@"))
                        return i;
                return -1;
            }();
            // Counting from the keyword at 0, the "@" must be token 4. The names therefore have to
            // form a single token: a comma list without spaces, or a group, whose spaces are
            // inside its braces. At least one block has to follow.
            if (atSign != 4 || positional.size() < 6)
                return fail(at, QStringLiteral("row needs: names class type @ blocks"));
            Family f;
            f.line = at;
            if (!expandNames(positional.at(1).text, &f.members, &error))
                return fail(positional.at(1).line, error);
            f.dataClass = positional.at(2).text;
            // "enum:Mode" gives the type "enum" and the name "Mode"; "float" gives an empty name.
            const QStringList type = positional.at(3).text.split(QLatin1Char(':'));
            f.dataType = type.first();
            f.enumName = type.value(1);
            // The last condition refuses both mismatches at once: an enum without an enumeration
            // name, and another type with one.
            if (!kClasses.contains(f.dataClass) || !kTypes.contains(f.dataType)
                || (f.dataType == QLatin1String("enum")) == f.enumName.isEmpty())
                return fail(positional.at(2).line, QStringLiteral("bad class or type"));
            for (int i = 5; i < positional.size(); ++i) {
                const Token &name = positional.at(i);
                if (name.text.startsWith(QLatin1Char('$'))) {
                    // The set must stand before the row record that uses it, since its blocks are
                    // copied in right here. Blocks, in contrast, may be defined later in the file.
                    if (!blockSets.contains(name.text.mid(1)))
                        return fail(name.line, QStringLiteral("unknown set %1").arg(name.text));
                    f.blocks += blockSets.value(name.text.mid(1));
                } else {
                    f.blocks.append(name);
                }
            }
            f.attributes = attributes;
            families.append(f);
        } else if (keyword == QLatin1String("set")) {
            if (positional.size() < 3 || !attributes.isEmpty())
                return fail(at, QStringLiteral("set needs: name blocks"));
            if (blockSets.contains(positional.at(1).text))
                return fail(at, QStringLiteral("set %1 twice").arg(positional.at(1).text));
            // Drops the keyword and the set's name. A set lists plain block names: "*" or the name
            // of another set isn't resolved in it and would be looked up as a block.
            blockSets.insert(positional.at(1).text, positional.mid(2));
        } else if (keyword == QLatin1String("enumorder")) {
            if (enumOrderLine)
                return fail(at, QStringLiteral("a second enumorder line (the first is line %1)").arg(enumOrderLine));
            enumOrderLine = at;
            if (positional.size() < 2 || !attributes.isEmpty())
                return fail(at, QStringLiteral("enumorder needs the enumeration names"));
            enumOrderNames = positional.mid(1);
        } else if (keyword == QLatin1String("untranslated")) {
            if (positional.size() < 4)
                return fail(at, QStringLiteral("untranslated needs: class block names"));
            untranslated.append(positional.mid(1));
        } else {
            return fail(at, QStringLiteral("unknown record %1").arg(keyword));
        }
    }
    if (library.isEmpty())
        return fail(0, QStringLiteral("no library line"));

    // Every block a set or a row family names exists.
    for (auto it = blockSets.constBegin(); it != blockSets.constEnd(); ++it)
        for (const Token &name : it.value())
            if (!block(name.text))
                return fail(name.line, QStringLiteral("set %1 names unknown block %2").arg(it.key(), name.text));
    for (const Family &f : qAsConst(families))
        for (const Token &name : f.blocks)
            if (name.text != QLatin1String("*") && !block(name.text))
                return fail(name.line, QStringLiteral("row line names unknown block %1").arg(name.text));

    // Holds pointers into enums, which works because that list is no longer changed from here on.
    QHash<QString, const CatalogEnum *> enumByName;
    for (const CatalogEnum &e : qAsConst(enums)) {
        if (enumByName.contains(e.name))
            return fail(e.line, QStringLiteral("enum %1 twice (the first is line %2)")
                                    .arg(e.name).arg(enumByName.value(e.name)->line));
        enumByName.insert(e.name, &e);
        // Comparing neighbours is enough, as the values were sorted when the record was read.
        for (int i = 1; i < e.values.size(); ++i)
            if (e.values.at(i).value == e.values.at(i - 1).value)
                return fail(e.values.at(i).line,
                            QStringLiteral("enum %1 has value %2 twice").arg(e.name).arg(e.values.at(i).value));
    }

    // The text-table order of the enumerations names each of them once.
    if (enumOrderLine) {
        // Together the two loops make enumOrder a complete arrangement of the enumerations: known
        // names, none twice, none left out. Without an enumorder record the list is not filled.
        for (const Token &name : qAsConst(enumOrderNames)) {
            if (!enumByName.contains(name.text))
                return fail(name.line, QStringLiteral("enumorder names unknown enum %1").arg(name.text));
            if (enumOrder.contains(name.text))
                return fail(name.line, QStringLiteral("enumorder names enum %1 twice").arg(name.text));
            enumOrder.append(name.text);
        }
        for (const CatalogEnum &e : qAsConst(enums))
            if (!enumOrder.contains(e.name))
                return fail(enumOrderLine, QStringLiteral("enumorder leaves out enum %1").arg(e.name));
    }

    // Every row of every block belongs to exactly one family.
    for (const CatalogBlock &b : qAsConst(blocks)) {
        for (const auto &cls : b.classes) {
            // Positions start again at 1 for each class of each block.
            int sort = 0;
            for (const QString &name : cls.second) {
                const QString key = cls.first + QLatin1Char(' ') + name;
                Family *found = nullptr;
                int index = -1;
                // The search runs on after a hit on purpose, because a second match is a fault. A
                // family for "*" therefore isn't overridden by one that names the block; the two
                // must not share a row name of the same class. A name listed twice in one family
                // is caught in the same way.
                for (Family &f : families) {
                    if (f.dataClass != cls.first)
                        continue;
                    bool forBlock = false;
                    for (const Token &t : qAsConst(f.blocks))
                        forBlock = forBlock || t.text == b.name || t.text == QLatin1String("*");
                    if (!forBlock)
                        continue;
                    for (int i = 0; i < f.members.size(); ++i) {
                        if (f.members.at(i).first != name)
                            continue;
                        if (found)
                            return fail(f.line, QStringLiteral("%1 %2 %3 also matches line %4")
                                                    .arg(cls.first, b.name, name).arg(found->line));
                        // Points into families, whose size no longer changes. The loop takes the
                        // families by non-const reference so that the use can be counted through
                        // this pointer.
                        found = &f;
                        index = i;
                    }
                }
                if (!found)
                    return fail(b.rowLines.value(key),
                                QStringLiteral("no row line for %1 %2 %3").arg(cls.first, b.name, name));
                ++found->used;
                const int count = found->members.size();
                // The number of this row for %n, or -1 if its name has no digits. It isn't the
                // index: in "x5-x8" the row x6 has index 1 and number 6.
                const int n = found->members.at(index).second;

                CatalogRow row;
                row.line = found->line;
                row.block = b.name;
                row.name = name;
                row.dataClass = cls.first;
                row.dataType = found->dataType;
                row.sort = ++sort;
                if (!found->enumName.isEmpty())
                    row.enumName = found->enumName;
                QHash<QString, int> valueLines;
                for (const Attribute &a : qAsConst(found->attributes)) {
                    const QList<Token> &values = a.values;
                    QString value;
                    int valueLine = a.line;
                    // One value serves every row of the family, with the row's number put in:
                    // "Eingang %n" for x1-x8 becomes "Eingang 3" at x3. Otherwise there must be as
                    // many values as names, so "default: 1 2 3" for a,b,c gives b the 2. Another
                    // count, including none, is refused.
                    if (values.size() == 1) {
                        value = values.first().text;
                        valueLine = values.first().line;
                        if (hasPlaceholder(value)) {
                            if (n < 0)
                                return fail(valueLine, QStringLiteral("%n without a numbered row"));
                            value = substituteNumber(value, n);
                        }
                    } else if (values.size() == count) {
                        // Values given row by row are taken as written; a placeholder in them
                        // isn't replaced.
                        value = values.at(index).text;
                        valueLine = values.at(index).line;
                    } else {
                        return fail(a.line, QStringLiteral("%1 needs one value or one per row").arg(a.key));
                    }
                    // Stored under the key without its colon, which is how checkRow and the
                    // warning about enumeration defaults look it up.
                    valueLines.insert(a.key, valueLine);
                    const QString &k = a.key;
                    if (k == QLatin1String("text") || k == QLatin1String("text*")) {
                        row.toolText = value;
                        row.ownGerman = k.endsWith(QLatin1Char('*'));
                    }
                    else if (k == QLatin1String("short"))
                        row.shortText = value;
                    else if (k == QLatin1String("default"))
                        row.valueDefault = value;
                    else if (k == QLatin1String("min"))
                        row.valueMin = value;
                    else if (k == QLatin1String("max"))
                        row.valueMax = value;
                    else if (k == QLatin1String("check"))
                        row.checkFunc = value;
                    else if (k == QLatin1String("action"))
                        row.actionFunc = value;
                    else if (k == QLatin1String("hide"))
                        row.hideFunc = value;
                    else if (k == QLatin1String("aux"))
                        row.aux = value;
                    else if (k == QLatin1String("decimals"))
                        row.decimals = value;
                    else if (k == QLatin1String("valueoff"))
                        row.valueOff = value;
                    else if (k == QLatin1String("readonly"))
                        row.readOnly = value;
                    else if (k == QLatin1String("visible"))
                        row.visible = value;
                    else if (k == QLatin1String("en") || k == QLatin1String("en*")) {
                        row.english.present = true;
                        row.english.own = k.endsWith(QLatin1Char('*'));
                        row.english.text = value;
                        row.english.line = valueLine;
                    } else
                        return fail(a.line, QStringLiteral("unknown key %1").arg(k));
                }
                // Has to come before the conversion below, since it judges the texts of the file.
                // Default, min and max stay texts afterwards, so "1.000" keeps its decimal places.
                if (!checkRow(row, valueLines))
                    return false;
                // The integer columns take their values as numbers; checkRow has seen that they are.
                for (QVariant *v : {&row.decimals, &row.valueOff, &row.readOnly, &row.visible})
                    if (v->isValid())
                        *v = v->toString().toLongLong();
                // Set just for rows of type enum, so the other rows skip this. An unknown
                // enumeration is a fault, whereas a default outside its values gives a warning.
                if (row.enumName.isValid()) {
                    const CatalogEnum *e = enumByName.value(row.enumName.toString());
                    if (!e)
                        return fail(row.line, QStringLiteral("%1 %2 uses unknown enum %3")
                                                  .arg(row.block, row.name, row.enumName.toString()));
                    if (row.valueDefault.isValid()) {
                        const qint64 value = row.valueDefault.toString().toLongLong();
                        const bool known = std::any_of(e->values.cbegin(), e->values.cend(),
                                                       [&](const CatalogEnumValue &v) { return v.value == value; });
                        // Kept: a shipped catalog has such a default, and a reader shows the raw value.
                        if (!known)
                            warn(valueLines.value(QStringLiteral("default")),
                                 QStringLiteral("default %1 of %2 %3 %4 is not a value of enum %5")
                                     .arg(row.valueDefault.toString(), row.dataClass, row.block, row.name, e->name));
                    }
                }
                // Checked for each finished row, so the message can name the block and the row.
                if ((row.dataClass == QLatin1String("input") || row.dataClass == QLatin1String("output"))
                    && row.dataType != QLatin1String("bool") && row.dataType != QLatin1String("float"))
                    return fail(row.line, QStringLiteral("%1 %2: a pin is bool or float").arg(row.block, row.name));
                rows.append(row);
            }
        }
    }
    // One matching row is enough for a family to count as used; names in it that no block lists
    // are not reported. This can be judged only after all blocks have been matched.
    for (const Family &f : qAsConst(families))
        if (!f.used)
            return fail(f.line, QStringLiteral("row line matches no row"));

    // Works on the finished rows, so it has to follow the matching. It lets a family give an
    // English text to all its rows and then take it back from a few.
    for (const QList<Token> &item : qAsConst(untranslated)) {
        // Items 0 and 1 are the class and the block; the names start at 2 and may use the same
        // lists, ranges and groups as a row record.
        for (int i = 2; i < item.size(); ++i) {
            QList<Member> members;
            QString error;
            if (!expandNames(item.at(i).text, &members, &error))
                return fail(item.at(i).line, error);
            for (const Member &m : members) {
                bool hit = false;
                for (CatalogRow &row : rows) {
                    if (row.dataClass == item.at(0).text && row.block == item.at(1).text && row.name == m.first) {
                        // A default CatalogEnglish replaces everything the row's "en" attribute
                        // had set, the line included.
                        row.english = CatalogEnglish();
                        hit = true;
                    }
                }
                // Each expanded name has to hit a row, so a range that reaches past the block's
                // rows is refused.
                if (!hit)
                    return fail(item.at(i).line, QStringLiteral("no row %1 %2 %3").arg(item.at(0).text, item.at(1).text, m.first));
            }
        }
    }

    // Rows are stored by block type, then inputs, outputs, parameters,
    // signals, each by position, whatever order the file lists them in.
    QHash<QString, int> typeOf;
    // Rows know their block by name only, so the sort looks the type number up here instead of
    // searching blocks at every comparison.
    for (const CatalogBlock &b : qAsConst(blocks))
        typeOf.insert(b.name, b.type);
    static const QStringList storedClasses = {QStringLiteral("input"), QStringLiteral("output"),
                                              QStringLiteral("parameter"), QStringLiteral("signal")};
    // Compares type, then class, then position. For one block, input 2 comes before output 1, and
    // output 1 before parameter 1. The position alone wouldn't do, since it starts again in every
    // class.
    std::stable_sort(rows.begin(), rows.end(), [&](const CatalogRow &a, const CatalogRow &b) {
        const int ta = typeOf.value(a.block);
        const int tb = typeOf.value(b.block);
        if (ta != tb)
            return ta < tb;
        const int ca = storedClasses.indexOf(a.dataClass);
        const int cb = storedClasses.indexOf(b.dataClass);
        if (ca != cb)
            return ca < cb;
        return a.sort < b.sort;
    });

    // Consistency of blocks and groups.
    QHash<int, int> types; // type -> line
    // Two blocks of one type would have their rows mixed by the sort above, but such a catalog is
    // refused here before read can succeed.
    for (const CatalogBlock &b : qAsConst(blocks)) {
        if (types.contains(b.type))
            return fail(b.line, QStringLiteral("type %1 twice (the first is line %2)").arg(b.type).arg(types.value(b.type)));
        types.insert(b.type, b.line);
    }
    // Group records may stand before the blocks they list, so their names are checked at the end,
    // with the line kept for each name.
    for (const CatalogGroup &g : qAsConst(groups))
        for (int i = 0; i < g.blocks.size(); ++i)
            if (!block(g.blocks.at(i)))
                return fail(g.blockLines.at(i),
                            QStringLiteral("group %1 names unknown block %2").arg(g.name, g.blocks.at(i)));
    return true;
}
