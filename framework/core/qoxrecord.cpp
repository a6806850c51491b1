/*
 * Holds a list of values with an index from lower-case names to positions, and converts both to
 * and from two lines of text. An unknown name yields position -1, which then fails the range check
 * of the calls by index. setValueNames() lays out a fresh record; values appended later don't
 * extend m_valueNames, so toString() leaves them out.
 */
#include "qoxrecord.h"

#include <QObject>

QoxRecord::QoxRecord() = default;

int QoxRecord::count() const
{
    return m_values.size();
}

int QoxRecord::indexOf(const QString &name) const
{
    return m_nameIndex.value(name.toLower(), -1);
}

// The reference points into the record, so copy the value if it must outlast a change to the
// record.
const QVariant &QoxRecord::value(int index) const
{
    return isValidIndex(index) ? m_values.at(index) : m_fallback;
}

const QVariant &QoxRecord::value(const QString &name) const
{
    return value(indexOf(name));
}

// Turns the integer stored by the object form of setValue() back into a pointer. The record
// neither owns the object nor notices its deletion, so the caller must know that it still exists.
QObject *QoxRecord::objectValue(int index) const
{
    if (!isValidIndex(index))
        return nullptr;
    return reinterpret_cast<QObject *>(quintptr(m_values.at(index).toLongLong()));
}

QObject *QoxRecord::objectValue(const QString &name) const
{
    return objectValue(indexOf(name));
}

QVariant &QoxRecord::operator[](int index)
{
    return isValidIndex(index) ? m_values[index] : m_fallback;
}

QVariant &QoxRecord::operator[](const QString &name)
{
    return (*this)[indexOf(name)];
}

bool QoxRecord::appendValue(const QVariant &value)
{
    // Without a name the value is reachable by index only, unless a name already holds that
    // position.
    m_values.append(value);
    return true;
}

bool QoxRecord::appendValue(const QString &name, const QVariant &value)
{
    const QString key = name.toLower();
    if (m_nameIndex.contains(key))
        return false;
    m_nameIndex.insert(key, m_values.size());
    m_values.append(value);
    return true;
}

bool QoxRecord::setValue(int index, const QVariant &value)
{
    if (!isValidIndex(index))
        return false;
    m_values[index] = value;
    return true;
}

bool QoxRecord::setValue(const QString &name, const QVariant &value)
{
    return setValue(indexOf(name), value);
}

bool QoxRecord::setValue(int index, const QObject *object)
{
    return setValue(index, QVariant(qint64(quintptr(object))));
}

bool QoxRecord::setValue(const QString &name, const QObject *object)
{
    return setValue(indexOf(name), object);
}

// Only the values go. Names keep their positions, and appendValue() without a name fills these
// again in order.
void QoxRecord::clear()
{
    m_values.clear();
}

bool QoxRecord::setValueNames(const QStringList &names)
{
    m_values.clear();
    m_nameIndex.clear();
    // Each new name gets a placeholder value, so that setValue() finds its position. A repeated
    // name adds none.
    for (const QString &name : names)
        appendValue(name, m_fallback);
    m_valueNames = names;
    return true;
}

QString QoxRecord::toString() const
{
    QStringList values;
    values.reserve(m_valueNames.size());
    // A name without a value (after clear() or a repeated name) writes an
    // empty part, so the line keeps one part per name.
    for (int i = 0; i < m_valueNames.size(); ++i)
        values.append(isValidIndex(i) ? m_values.at(i).toString() : QString());
    return m_valueNames.join(QLatin1Char(',')) + QLatin1Char('\n')
        + values.join(QLatin1Char(',')) + QLatin1Char('\n');
}

namespace {

// The line that starts at pos, without its line feed or carriage return and
// line feed; pos moves past the line end.
QString takeLine(const QString &text, int &pos)
{
    if (pos >= text.size())
        return QString();
    int end = text.indexOf(QLatin1Char('\n'), pos);
    const int next = end < 0 ? text.size() : end + 1;
    // For "a\r\n" the line feed is at 2, so end moves back to 1 and the next line starts at 3. A
    // carriage return without a line feed after it stays in the line.
    if (end < 0)
        end = text.size();
    else if (end > pos && text.at(end - 1) == QLatin1Char('\r'))
        --end;
    const QString line = text.mid(pos, end - pos);
    pos = next;
    return line;
}

} // namespace

QoxRecord QoxRecord::fromString(const QString &text)
{
    QoxRecord record;
    int pos = 0;
    record.setValueNames(takeLine(text, pos).split(QLatin1Char(','), Qt::KeepEmptyParts));
    const QStringList values = takeLine(text, pos).split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Values come back as strings, whatever type they had. Those beyond the names are refused by
    // setValue(): "A,B" over "1,2,3" keeps 1 and 2.
    for (int i = 0; i < values.size(); ++i)
        record.setValue(i, QVariant(values.at(i)));
    return record;
}
