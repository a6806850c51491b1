#include "csvreader.h"

#include "plotconfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <new>
#include <stdlib.h>
#include <vector>

namespace {

// Fields that a line does not fill point here.
const char emptyText[1] = {0};

const int msPerDay = 86400000;

// What scanf's " " matches.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads numbers as sscanf reads a pattern of "%d" and separators, such as
// "%d.%d.%d %d:%d:%d.%d": each number after optional white space and a sign,
// each separator exactly, a blank as any white space. Gives the count of
// numbers read; a number too large for an int reads as INT_MAX or INT_MIN.
int scanNumbers(const char *p, const char *separators, int *numbers, int maxCount)
{
    int count = 0;
    for (int i = 0; i < maxCount; ++i) {
        if (i > 0) {
            const char separator = separators[i - 1];
            if (separator == ' ') {
                while (isSpace(*p))
                    ++p;
            } else if (*p == separator) {
                ++p;
            } else {
                break;
            }
        }
        while (isSpace(*p))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        if (!isDigit(*p))
            break;
        qint64 value = 0;
        for (; isDigit(*p); ++p) {
            if (value <= INT_MAX)
                value = value * 10 + (*p - '0');
        }
        numbers[i] = int(qBound<qint64>(INT_MIN, negative ? -value : value, INT_MAX));
        ++count;
    }
    return count;
}

// The exact powers of ten of a double.
const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-12,375", "21.5"), as loggers write them, with ',' or
// '.' as the decimal mark: with at most 15 digits the digits are an exact
// double and so is the power of ten, and the one rounding of the division
// gives what strtod gives. Anything else (an exponent, hex, more digits, no
// digit) is left to strtod.
bool plainDecimal(const char *p, double &value)
{
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    quint64 mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + quint64(*p - '0');
    if (*p == '.' || *p == ',') {
        for (++p; isDigit(*p); ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + quint64(*p - '0');
    }
    if (digits == 0 || digits > 15 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
        return false;
    value = double(mantissa);
    if (decimals > 0)
        value /= powersOfTen[decimals];
    if (negative)
        value = -value;
    return true;
}

// The characters that end a run of plain text in a line.
struct SpecialCharacters
{
    bool table[256] = {};
    SpecialCharacters()
    {
        for (unsigned char c : {'"', '\r', '\n', ';', '\0'})
            table[c] = true;
    }
    bool operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
};
const SpecialCharacters isSpecial;

} // namespace

struct CsvReader::Private
{
    enum Result { Ok, Binary, TooLong, ReadError, BadValue, BadStamp, TooManySamples };

    PlotConfig config;
    // The current line, split in place; it grows to the longest line read.
    std::vector<char> lineBuffer = std::vector<char>(16384 + 2, 0);
    // Start of each field of the current line; it only grows.
    std::vector<const char *> fieldList;
    locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    QString error;

    // Local midnight of the last date seen, and whether that day has 24
    // hours (no clock change), so that a stamp is one addition.
    QDate cacheDate;
    qint64 cacheMidnight = 0;
    bool cacheMidnightValid = false;
    bool cacheWholeDay = false;

    // The stamp of the previous data line: a line without a date takes it.
    double lastTime = 0;
    QDate lastDate = QDate(1970, 1, 1);

    ~Private()
    {
        if (cLocale)
            freelocale(cLocale);
    }

    void resetConfig()
    {
        config.clear();
        config.frozen = true;
        config.slidingWindow = false;
    }

    int parseLine(char *line, qint64 length);
    double localMsecs(const QDate &date, int msOfDay);
    Result fieldToMsecs(const char *field, double &time);
    bool fieldToValue(char *field, double &value);
};

// Splits the line in place: '"', CR and LF go wherever they stand, each ';'
// ends a field (also between quotes) and becomes the field's zero byte. The
// result is the number of ';' plus 1, or -1 when the line holds a zero byte:
// no text file, or UTF-16 text.
int CsvReader::Private::parseLine(char *line, qint64 length)
{
    if (fieldList.empty())
        fieldList.resize(64, emptyText);
    char *out = line;
    int count = 1;
    bool started = false;
    const char *in = line;
    const char *const end = line + length;
    while (in != end) {
        // A run of plain text, moved down over what was dropped before it.
        const char *run = in;
        while (in != end && !isSpecial(*in))
            ++in;
        if (in != run) {
            if (!started) {
                fieldList[size_t(count - 1)] = out;
                started = true;
            }
            if (out != run)
                std::memmove(out, run, size_t(in - run));
            out += in - run;
        }
        if (in == end)
            break;
        const char c = *in++;
        if (c == '\0')
            return -1;
        if (c != ';')
            continue; // '"', CR, LF
        if (!started)
            fieldList[size_t(count - 1)] = emptyText;
        *out++ = 0;
        ++count;
        if (size_t(count) > fieldList.size())
            fieldList.resize(fieldList.size() * 2, emptyText);
        started = false;
    }
    *out = 0;
    if (!started)
        fieldList[size_t(count - 1)] = emptyText;
    return count;
}

double CsvReader::Private::localMsecs(const QDate &date, int msOfDay)
{
    if (date != cacheDate) {
        cacheDate = date;
        const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
        const QDateTime next(date.addDays(1), QTime(0, 0), Qt::LocalTime);
        cacheMidnightValid = midnight.isValid();
        cacheMidnight = cacheMidnightValid ? midnight.toMSecsSinceEpoch() : 0;
        cacheWholeDay = cacheMidnightValid && next.isValid() && midnight.msecsTo(next) == msPerDay;
    }
    if (cacheWholeDay)
        return double(cacheMidnight + msOfDay);
    // A day with a clock change.
    const QTime time = QTime::fromMSecsSinceStartOfDay(msOfDay);
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return double(local.toMSecsSinceEpoch());
    // A time the clock skipped: counted on from midnight.
    if (cacheMidnightValid)
        return double(cacheMidnight + msOfDay);
    return double(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch());
}

// day.month.year hour:minute:second.millisecond in local time; missing
// trailing parts are 0. A time of day without a date takes the date of the
// previous line, a field without a date or time its time.
CsvReader::Private::Result CsvReader::Private::fieldToMsecs(const char *field, double &time)
{
    int parts[7] = {0, 0, 0, 0, 0, 0, 0};
    const int dateParts = scanNumbers(field, ".. ::.", parts, 7);
    QDate date = lastDate;
    int *clock = parts + 3;
    if (dateParts >= 3) {
        // Years beyond four digits would overflow the count of milliseconds.
        date = QDate(parts[2], parts[1], parts[0]);
        if (!date.isValid() || parts[2] < 1 || parts[2] > 9999)
            return BadStamp;
    } else {
        std::fill(parts, parts + 7, 0);
        if (scanNumbers(field, "::.", parts, 4) < 2) {
            time = lastTime;
            return Ok;
        }
        clock = parts;
    }
    if (!QTime::isValid(clock[0], clock[1], clock[2], clock[3]))
        return BadStamp;
    const int msOfDay = ((clock[0] * 60 + clock[1]) * 60 + clock[2]) * 1000 + clock[3];
    time = localMsecs(date, msOfDay);
    lastTime = time;
    lastDate = date;
    return Ok;
}

// The first ',' is the decimal mark, then the longest leading number in the
// C notation (0 without one) whatever the process's locale; false when it is
// no finite number.
bool CsvReader::Private::fieldToValue(char *field, double &value)
{
    if (!plainDecimal(field, value)) {
        if (char *comma = std::strchr(field, ','))
            *comma = '.';
        value = strtod_l(field, nullptr, cLocale);
    }
    return std::isfinite(value);
}

CsvReader::CsvReader(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->resetConfig();
}

CsvReader::~CsvReader()
{
    d->resetConfig();
}

void CsvReader::clear()
{
    d->resetConfig();
}

PlotConfig *CsvReader::plotConfig()
{
    return &d->config;
}

QString CsvReader::errorString() const
{
    return d->error;
}

bool CsvReader::import(const QString &filePath)
{
    d->error.clear();
    // Progress counts bytes; a file beyond the range of int counts KiB.
    const qint64 size = QFileInfo(filePath).size();
    const int shift = size > INT_MAX ? 10 : 0;
    const int rangeEnd = int(size >> shift);
    emit signalProgressRange(0, rangeEnd);
    emit signalProgressValue(0);

    d->resetConfig();
    d->lastTime = 0;
    d->lastDate = QDate(1970, 1, 1);
    const QString name = QDir::toNativeSeparators(filePath);
    auto fail = [&](const QString &message) {
        d->resetConfig();
        d->error = message;
        emit signalProgressText(message.toHtmlEscaped());
        emit signalDone(false);
        return false;
    };

    // A folder, a device or a pipe is no recording: a pipe would block the
    // open, a device never end.
    const QFileInfo info(filePath);
    if (info.exists() && !info.isFile())
        return fail(tr("%1 ist keine gewöhnliche Datei").arg(name));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(tr("Die Datei %1 kann nicht geöffnet werden: %2").arg(name, file.errorString()));

    // Each channel gets room for one sample per line at once: no copies as
    // it grows. A line of n values takes at least 2 n bytes, so a damaged
    // file cannot make it reserve more than its text can fill.
    qint64 lines = 1;
    {
        QFile counter(filePath);
        if (counter.open(QIODevice::ReadOnly)) {
            std::vector<char> block(1 << 20);
            qint64 got;
            for (qint64 left = size; left > 0; left -= got) {
                got = counter.read(block.data(), std::min(left, qint64(block.size())));
                if (got <= 0)
                    break;
                lines += std::count(block.data(), block.data() + got, '\n');
            }
        }
    }

    const double step = double(size) / 200.0;
    double next = step;
    qint64 consumed = 0;
    int count = 0;
    double time = 0.0;
    qint64 lineNumber = 0;
    std::vector<PlotChannel *> channels;
    Private::Result result = Private::Ok;
    QString badField;
    QString readError;
    int badColumn = 0;

    try {
        for (;;) {
            // One line, however long, up to the limit.
            ++lineNumber;
            qint64 length = 0;
            for (;;) {
                const qint64 got = file.readLine(d->lineBuffer.data() + length,
                                                 qint64(d->lineBuffer.size()) - length);
                if (got <= 0) {
                    if (got < 0 && file.error() != QFileDevice::NoError) {
                        result = Private::ReadError;
                        readError = file.errorString();
                    }
                    break;
                }
                length += got;
                if (d->lineBuffer[size_t(length - 1)] == '\n' || file.atEnd())
                    break;
                // Room for the longest line, its LF and the zero byte.
                if (d->lineBuffer.size() >= size_t(maxLineLength) + 2) {
                    result = Private::TooLong;
                    break;
                }
                d->lineBuffer.resize(std::min(d->lineBuffer.size() * 2, size_t(maxLineLength) + 2));
            }
            if (result != Private::Ok)
                break;
            if (length == 0) {
                --lineNumber;
                break;
            }
            if (length - (d->lineBuffer[size_t(length - 1)] == '\n' ? 1 : 0) > maxLineLength) {
                result = Private::TooLong;
                break;
            }

            consumed += length;
            if (double(consumed) > next) {
                next += step;
                emit signalProgressValue(int(std::min<qint64>(consumed >> shift, rangeEnd)));
            }

            count = d->parseLine(d->lineBuffer.data(), length);
            if (count < 0) {
                result = Private::Binary;
                break;
            }
            if (count <= 1)
                continue;
            const char *const *fields = d->fieldList.data();

            if (channels.empty()) {
                const qint64 remaining = std::max<qint64>(size - consumed, 0);
                const qint64 room = std::min<qint64>(
                    {lines + 1, remaining / (2 * qint64(count - 1)) + 2, qint64(maxSamplesPerChannel)});
                for (int i = 1; i < count; ++i) {
                    PlotChannel *channel = d->config.createChannel(QString());
                    channel->name = QString::fromUtf8(fields[i]);
                    channel->type = 0;
                    channel->times.reserve(int(room));
                    channel->values.reserve(int(room));
                    channels.push_back(channel);
                }
                continue;
            }

            count = std::min(count, int(channels.size()) + 1);
            if (d->fieldToMsecs(fields[0], time) != Private::Ok) {
                result = Private::BadStamp;
                badField = QString::fromUtf8(fields[0]);
                break;
            }
            for (int i = 1; i < count; ++i) {
                char *field = const_cast<char *>(fields[i]);
                if (*field == 0)
                    continue;
                PlotChannel *channel = channels[size_t(i - 1)];
                channel->type = (field[0] == '0' || field[0] == '1') && field[1] == 0 ? 1 : 6;
                double value;
                if (!d->fieldToValue(field, value)) {
                    result = Private::BadValue;
                    badField = QString::fromUtf8(field);
                    badColumn = i + 1;
                    break;
                }
                if (channel->times.size() >= maxSamplesPerChannel) {
                    result = Private::TooManySamples;
                    badColumn = i + 1;
                    break;
                }
                channel->append(time, value);
                channel->lastValue = value;
            }
            if (result != Private::Ok)
                break;
        }

        // The traces reach the end of the recording: each channel that the
        // last line reached gets its last value once more at the last time.
        if (result == Private::Ok && count > 1) {
            for (int c = 0; c < count - 1; ++c) {
                PlotChannel *channel = channels[size_t(c)];
                if (channel->times.size() >= maxSamplesPerChannel) {
                    result = Private::TooManySamples;
                    badColumn = c + 2;
                    break;
                }
                channel->append(time, channel->lastValue);
            }
            for (int c = 0; c < count - 1 && result == Private::Ok; ++c) {
                if (channels[size_t(c)]->type == 0)
                    channels[size_t(c)]->type = 1;
            }
        }
        // Gaps left room unused; give it back.
        for (PlotChannel *channel : channels) {
            if (channel->times.capacity() - channel->times.size() > channel->times.size() / 16 + 16) {
                channel->times.squeeze();
                channel->values.squeeze();
            }
        }
    } catch (const std::bad_alloc &) {
        file.close();
        return fail(tr("%1, Zeile %2: zu wenig Speicher für die Daten").arg(name).arg(lineNumber));
    }
    file.close();

    const auto clip = [](const QString &text) {
        return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
    };
    switch (result) {
    case Private::Ok:
        break;
    case Private::ReadError:
        return fail(tr("%1, Zeile %2: Lesefehler: %3").arg(name).arg(lineNumber).arg(readError));
    case Private::Binary:
        return fail(tr("%1, Zeile %2: keine Textzeile (Nullbyte: UTF-16-Text oder Binärdaten)")
                        .arg(name)
                        .arg(lineNumber));
    case Private::TooLong:
        return fail(tr("%1, Zeile %2: die Zeile ist länger als %3 Zeichen")
                        .arg(name)
                        .arg(lineNumber)
                        .arg(maxLineLength));
    case Private::BadValue:
        return fail(tr("%1, Zeile %2, Spalte %3: „%4“ ist keine endliche Zahl")
                        .arg(name)
                        .arg(lineNumber)
                        .arg(badColumn)
                        .arg(clip(badField)));
    case Private::BadStamp:
        return fail(tr("%1, Zeile %2: ungültiger Zeitstempel „%3“").arg(name).arg(lineNumber).arg(clip(badField)));
    case Private::TooManySamples:
        return fail(tr("%1, Zeile %2: mehr als %3 Werte in Spalte %4")
                        .arg(name)
                        .arg(lineNumber)
                        .arg(maxSamplesPerChannel)
                        .arg(badColumn));
    }

    emit signalProgressValue(rangeEnd);
    emit signalDone(true);
    return true;
}
