#include "catalog.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

struct Token
{
    QString text;
    bool quoted = false;
    bool isKey() const { return !quoted && text.size() > 1 && text.endsWith(QLatin1Char(':')); }
    QString key() const { return text.left(text.size() - 1); }
};

struct Line
{
    int number = 0;
    QList<Token> tokens;
};

using Record = QList<Line>;
using Attributes = QList<QPair<QString, QList<Token>>>;

// A row name with the number that a range gave it (-1: none).
using Member = QPair<QString, int>;

struct Family
{
    int line = 0;
    QList<Member> members;
    QString dataClass;
    QString dataType;
    QString enumName;
    QStringList blocks; // "*": every block that lists the row
    Attributes attributes;
    int used = 0;
};

const QStringList kClasses = {QStringLiteral("parameter"), QStringLiteral("signal"),
                              QStringLiteral("input"), QStringLiteral("output")};
const QStringList kTypes = {QStringLiteral("float"), QStringLiteral("bool"), QStringLiteral("enum"),
                            QStringLiteral("short"), QStringLiteral("text"), QStringLiteral("header")};

bool tokenize(const QString &text, QList<Token> *tokens, QString *error)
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
void splitAttributes(const QList<Token> &tokens, QList<Token> *positional, Attributes *attributes)
{
    for (const Token &token : tokens) {
        if (token.isKey())
            attributes->append(qMakePair(token.key(), QList<Token>()));
        else if (attributes->isEmpty())
            positional->append(token);
        else
            attributes->last().second.append(token);
    }
}

QString substituteNumber(QString text, int n)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:0(\\d))?n"));
    QRegularExpressionMatch match;
    int from = 0;
    while ((match = placeholder.match(text, from)).hasMatch()) {
        const int width = match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
        const QString number = QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        text.replace(match.capturedStart(), match.capturedLength(), number);
        from = match.capturedStart() + number.size();
    }
    return text;
}

bool hasPlaceholder(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:0\\d)?n"));
    return placeholder.match(text).hasMatch();
}

// "x1-x8" or "y01Addr-y08Addr": names that differ in one number only.
bool expandRange(const QString &item, QList<Member> *out, QString *error)
{
    const int dash = item.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        out->append(qMakePair(item, -1));
        return true;
    }
    const QString first = item.left(dash);
    const QString last = item.mid(dash + 1);
    int prefix = 0;
    while (prefix < first.size() && prefix < last.size() && first.at(prefix) == last.at(prefix))
        ++prefix;
    while (prefix > 0 && first.at(prefix - 1).isDigit())
        --prefix;
    int suffix = 0;
    while (suffix < first.size() - prefix && suffix < last.size() - prefix
           && first.at(first.size() - 1 - suffix) == last.at(last.size() - 1 - suffix))
        ++suffix;
    while (suffix > 0 && first.at(first.size() - suffix).isDigit())
        --suffix;
    const QString from = first.mid(prefix, first.size() - prefix - suffix);
    const QString to = last.mid(prefix, last.size() - prefix - suffix);
    bool okFrom = false;
    bool okTo = false;
    const int a = from.toInt(&okFrom);
    const int b = to.toInt(&okTo);
    if (!okFrom || !okTo || a > b || from.isEmpty()) {
        *error = QStringLiteral("bad range \"%1\"").arg(item);
        return false;
    }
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
    if (token.startsWith(QLatin1Char('{'))) {
        const QString body = token.mid(1, token.size() - 2);
        const int bar = body.lastIndexOf(QLatin1Char('|'));
        if (bar < 0) {
            *error = QStringLiteral("group without a number range: %1").arg(token);
            return false;
        }
        const QStringList templates = body.left(bar).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                          Qt::SkipEmptyParts);
        const QStringList bounds = body.mid(bar + 1).trimmed().split(QLatin1Char('-'));
        bool okA = false;
        bool okB = false;
        const int a = bounds.value(0).toInt(&okA);
        const int b = bounds.value(1).toInt(&okB);
        if (bounds.size() != 2 || !okA || !okB || a > b) {
            *error = QStringLiteral("bad group range: %1").arg(token);
            return false;
        }
        for (int n = a; n <= b; ++n)
            for (const QString &t : templates)
                if (!expandRange(substituteNumber(t, n), out, error))
                    return false;
        return true;
    }
    for (const QString &item : token.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!expandRange(item, out, error))
            return false;
    return true;
}

bool readEnglish(const QString &key, const QList<Token> &values, CatalogEnglish *english)
{
    if (key != QLatin1String("en") && key != QLatin1String("en*"))
        return false;
    english->present = true;
    english->own = key.endsWith(QLatin1Char('*'));
    english->text = values.isEmpty() ? QString() : values.first().text;
    return true;
}

} // namespace

QString Catalog::enumKey(const QString &enumName, qint64 value)
{
    return QStringLiteral("%1 %2").arg(enumName).arg(value);
}

QString Catalog::rowKey(const QString &dataClass, const QString &block, const QString &name)
{
    return QStringLiteral("%1 %2 %3").arg(dataClass, block, name);
}

const CatalogBlock *Catalog::block(const QString &name) const
{
    for (const CatalogBlock &b : blocks)
        if (b.name == name)
            return &b;
    return nullptr;
}

bool Catalog::fail(int line, const QString &message)
{
    m_error = QStringLiteral("line %1: %2").arg(line).arg(message);
    return false;
}

bool Catalog::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot open %1").arg(fileName);
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");

    // Records: a line at column 0 opens one, indented lines continue it.
    QList<Record> records;
    int number = 0;
    while (!stream.atEnd()) {
        const QString text = stream.readLine();
        ++number;
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        Line line;
        line.number = number;
        QString error;
        if (!tokenize(text, &line.tokens, &error))
            return fail(number, error);
        if (!text.at(0).isSpace())
            records.append(Record());
        else if (records.isEmpty())
            return fail(number, QStringLiteral("continuation without a record"));
        records.last().append(line);
    }

    QList<Family> families;
    QList<QPair<int, QStringList>> untranslated; // line, {class, block, names...}

    for (const Record &record : records) {
        const int at = record.first().number;
        const QString keyword = record.first().tokens.first().text;
        QList<Token> all;
        for (const Line &line : record)
            all += line.tokens;
        QList<Token> positional;
        Attributes attributes;
        splitAttributes(all, &positional, &attributes);

        if (keyword == QLatin1String("library")) {
            if (positional.size() != 2)
                return fail(at, QStringLiteral("library needs a name"));
            library = positional.at(1).text;
        } else if (keyword == QLatin1String("null")) {
            for (const auto &a : attributes)
                if (!readEnglish(a.first, a.second, &nullEnglish))
                    return fail(at, QStringLiteral("unknown key %1").arg(a.first));
        } else if (keyword == QLatin1String("enum")) {
            if (record.first().tokens.size() != 2)
                return fail(at, QStringLiteral("enum needs a name"));
            CatalogEnum e;
            e.name = record.first().tokens.at(1).text;
            for (int i = 1; i < record.size(); ++i) {
                QList<Token> pos;
                Attributes attrs;
                splitAttributes(record.at(i).tokens, &pos, &attrs);
                bool ok = false;
                CatalogEnumValue v;
                v.value = pos.value(0).text.toLongLong(&ok);
                if (pos.size() != 3 || !ok)
                    return fail(record.at(i).number, QStringLiteral("enum value needs: value name \"text\""));
                v.valueName = pos.at(1).text;
                v.text = pos.at(2).text;
                for (const auto &a : attrs)
                    if (!readEnglish(a.first, a.second, &v.english))
                        return fail(record.at(i).number, QStringLiteral("unknown key %1").arg(a.first));
                e.values.append(v);
            }
            std::stable_sort(e.values.begin(), e.values.end(),
                             [](const CatalogEnumValue &a, const CatalogEnumValue &b) { return a.value < b.value; });
            enums.append(e);
        } else if (keyword == QLatin1String("group")) {
            if (positional.size() != 3)
                return fail(at, QStringLiteral("group needs: name \"title\""));
            CatalogGroup g;
            g.name = positional.at(1).text;
            g.title = positional.at(2).text;
            for (const auto &a : attributes) {
                if (a.first == QLatin1String("blocks")) {
                    for (const Token &t : a.second)
                        g.blocks.append(t.text);
                } else if (!readEnglish(a.first, a.second, &g.english)) {
                    return fail(at, QStringLiteral("unknown key %1").arg(a.first));
                }
            }
            groups.append(g);
        } else if (keyword == QLatin1String("block")) {
            bool ok = false;
            CatalogBlock b;
            b.type = positional.value(1).text.toInt(&ok);
            if (positional.size() != 4 || !ok)
                return fail(at, QStringLiteral("block needs: type name \"title\""));
            b.name = positional.at(2).text;
            b.title = positional.at(3).text;
            for (const auto &a : attributes) {
                if (kClasses.contains(a.first)) {
                    QList<Member> members;
                    QString error;
                    for (const Token &t : a.second)
                        if (!expandNames(t.text, &members, &error))
                            return fail(at, error);
                    QStringList names;
                    for (const Member &m : members)
                        names.append(m.first);
                    b.classes.append(qMakePair(a.first, names));
                } else if (a.first == QLatin1String("count")) {
                    b.count = a.second.value(0).text.toLongLong();
                } else if (!readEnglish(a.first, a.second, &b.english)) {
                    return fail(at, QStringLiteral("unknown key %1").arg(a.first));
                }
            }
            if (block(b.name))
                return fail(at, QStringLiteral("block %1 twice").arg(b.name));
            blocks.append(b);
        } else if (keyword == QLatin1String("row")) {
            // row <names> <class> <type>[:<Enum>] @ <blocks|*>
            const int atSign = [&] {
                for (int i = 0; i < positional.size(); ++i)
                    if (!positional.at(i).quoted && positional.at(i).text == QLatin1String("@"))
                        return i;
                return -1;
            }();
            if (atSign != 4 || positional.size() < 6)
                return fail(at, QStringLiteral("row needs: names class type @ blocks"));
            Family f;
            f.line = at;
            QString error;
            if (!expandNames(positional.at(1).text, &f.members, &error))
                return fail(at, error);
            f.dataClass = positional.at(2).text;
            const QStringList type = positional.at(3).text.split(QLatin1Char(':'));
            f.dataType = type.first();
            f.enumName = type.value(1);
            if (!kClasses.contains(f.dataClass) || !kTypes.contains(f.dataType)
                || (f.dataType == QLatin1String("enum")) == f.enumName.isEmpty())
                return fail(at, QStringLiteral("bad class or type"));
            for (int i = 5; i < positional.size(); ++i)
                f.blocks.append(positional.at(i).text);
            f.attributes = attributes;
            families.append(f);
        } else if (keyword == QLatin1String("untranslated")) {
            if (positional.size() < 4)
                return fail(at, QStringLiteral("untranslated needs: class block names"));
            QStringList item;
            for (int i = 1; i < positional.size(); ++i)
                item.append(positional.at(i).text);
            untranslated.append(qMakePair(at, item));
        } else {
            return fail(at, QStringLiteral("unknown record %1").arg(keyword));
        }
    }
    if (library.isEmpty())
        return fail(1, QStringLiteral("no library name"));

    // Every row of every block belongs to exactly one family.
    for (const CatalogBlock &b : qAsConst(blocks)) {
        QSet<QString> seen;
        for (const auto &cls : b.classes) {
            int sort = 0;
            for (const QString &name : cls.second) {
                const QString key = cls.first + QLatin1Char(' ') + name;
                if (seen.contains(key))
                    return fail(0, QStringLiteral("%1: %2 twice").arg(b.name, key));
                seen.insert(key);
                Family *found = nullptr;
                int index = -1;
                for (Family &f : families) {
                    if (f.dataClass != cls.first
                        || !(f.blocks.contains(b.name) || f.blocks.contains(QStringLiteral("*"))))
                        continue;
                    for (int i = 0; i < f.members.size(); ++i) {
                        if (f.members.at(i).first != name)
                            continue;
                        if (found)
                            return fail(f.line, QStringLiteral("%1 %2 %3 also matches line %4")
                                                    .arg(cls.first, b.name, name).arg(found->line));
                        found = &f;
                        index = i;
                    }
                }
                if (!found)
                    return fail(0, QStringLiteral("no row line for %1 %2 %3").arg(cls.first, b.name, name));
                ++found->used;
                const int count = found->members.size();
                const int n = found->members.at(index).second;

                CatalogRow row;
                row.block = b.name;
                row.name = name;
                row.dataClass = cls.first;
                row.dataType = found->dataType;
                row.sort = ++sort;
                if (!found->enumName.isEmpty())
                    row.enumName = found->enumName;
                for (const auto &a : found->attributes) {
                    const QList<Token> &values = a.second;
                    QString value;
                    if (values.size() == 1) {
                        value = values.first().text;
                        if (hasPlaceholder(value)) {
                            if (n < 0)
                                return fail(found->line, QStringLiteral("%n without a numbered row"));
                            value = substituteNumber(value, n);
                        }
                    } else if (values.size() == count) {
                        value = values.at(index).text;
                    } else {
                        return fail(found->line, QStringLiteral("%1 needs one value or one per row").arg(a.first));
                    }
                    const QString &k = a.first;
                    if (k == QLatin1String("text"))
                        row.toolText = value;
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
                        row.decimals = value.toLongLong();
                    else if (k == QLatin1String("valueoff"))
                        row.valueOff = value.toLongLong();
                    else if (k == QLatin1String("readonly"))
                        row.readOnly = value.toLongLong();
                    else if (k == QLatin1String("visible"))
                        row.visible = value.toLongLong();
                    else if (k == QLatin1String("en") || k == QLatin1String("en*")) {
                        row.english.present = true;
                        row.english.own = k.endsWith(QLatin1Char('*'));
                        row.english.text = value;
                    } else
                        return fail(found->line, QStringLiteral("unknown key %1").arg(k));
                }
                rows.append(row);
            }
        }
    }
    for (const Family &f : qAsConst(families))
        if (!f.used)
            return fail(f.line, QStringLiteral("row line matches no row"));

    for (const auto &item : qAsConst(untranslated)) {
        QList<Member> members;
        QString error;
        for (int i = 2; i < item.second.size(); ++i)
            if (!expandNames(item.second.at(i), &members, &error))
                return fail(item.first, error);
        for (const Member &m : members) {
            bool hit = false;
            for (CatalogRow &row : rows) {
                if (row.dataClass == item.second.at(0) && row.block == item.second.at(1) && row.name == m.first) {
                    row.english = CatalogEnglish();
                    hit = true;
                }
            }
            if (!hit)
                return fail(item.first, QStringLiteral("no row %1").arg(m.first));
        }
    }

    // Consistency of blocks, groups and enumerations.
    QSet<int> types;
    for (const CatalogBlock &b : qAsConst(blocks)) {
        if (types.contains(b.type))
            return fail(0, QStringLiteral("type %1 twice").arg(b.type));
        types.insert(b.type);
    }
    for (const CatalogGroup &g : qAsConst(groups))
        for (const QString &name : g.blocks)
            if (!block(name))
                return fail(0, QStringLiteral("group %1 names unknown block %2").arg(g.name, name));
    QSet<QString> enumNames;
    for (const CatalogEnum &e : qAsConst(enums)) {
        if (enumNames.contains(e.name))
            return fail(0, QStringLiteral("enum %1 twice").arg(e.name));
        enumNames.insert(e.name);
        for (int i = 1; i < e.values.size(); ++i)
            if (e.values.at(i).value == e.values.at(i - 1).value)
                return fail(0, QStringLiteral("enum %1 has value %2 twice").arg(e.name).arg(e.values.at(i).value));
    }
    for (const CatalogRow &row : qAsConst(rows)) {
        if (row.enumName.isValid() && !enumNames.contains(row.enumName.toString()))
            return fail(0, QStringLiteral("%1 %2 uses unknown enum %3").arg(row.block, row.name, row.enumName.toString()));
        if ((row.dataClass == QLatin1String("input") || row.dataClass == QLatin1String("output"))
            && row.dataType != QLatin1String("bool") && row.dataType != QLatin1String("float"))
            return fail(0, QStringLiteral("%1 %2: a pin is bool or float").arg(row.block, row.name));
    }
    return true;
}
