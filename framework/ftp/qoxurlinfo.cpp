/*
 * Parses one line of an FTP LIST answer by trying a Unix pattern first and a DOS pattern second.
 * The pattern that matches hands its captures to a helper, which converts them to date, time,
 * size, name and kind. A capture that passes the pattern but is no real date, time or 64-bit size
 * makes the helper return a default entry, whose empty name marks it invalid.
 */
#include "qoxurlinfo.h"

#include <QRegularExpression>

namespace {

// An unknown name gives indexOf's -1 and so 0, which fromListLine() uses to reject the line.
int monthNumber(const QString &name)
{
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    return months.indexOf(name.toLower()) + 1;
}

QoxUrlInfo unixLine(const QRegularExpressionMatch &m, const QDate &today)
{
    QoxUrlInfo info;
    const QChar type = m.captured(1).at(0);
    const int month = monthNumber(m.captured(3));
    const int day = m.captured(4).toInt();
    const QString yearOrTime = m.captured(5);
    QDate date;
    QTime time(0, 0);
    if (yearOrTime.contains(QLatin1Char(':'))) {
        const QStringList hm = yearOrTime.split(QLatin1Char(':'));
        time = QTime(hm.at(0).toInt(), hm.at(1).toInt());
        date = QDate(today.year(), month, day);
        // With today 2026-01-05, "Dec 30" first becomes 2026-12-30, past tomorrow, and so goes
        // back to 2025-12-30.
        if (date.isValid() && date > today.addDays(1))
            date = QDate(today.year() - 1, month, day);
    } else {
        date = QDate(yearOrTime.toInt(), month, day);
    }
    if (!date.isValid() || !time.isValid())
        return QoxUrlInfo();
    bool sized = false;
    const qint64 size = m.captured(2).toLongLong(&sized);
    if (!sized)
        return QoxUrlInfo();
    QString name = m.captured(6);
    if (type == QLatin1Char('l')) {
        info.setSymLink(true);
        const int arrow = name.indexOf(QLatin1String(" -> "));
        if (arrow >= 0)
            name.truncate(arrow);
    }
    info.setName(name);
    info.setDir(type == QLatin1Char('d'));
    info.setSize(size);
    info.setLastModified(QDateTime(date, time, Qt::LocalTime));
    return info;
}

QoxUrlInfo dosLine(const QRegularExpressionMatch &m)
{
    int year = m.captured(3).toInt();
    // Two digits pivot at 70: 26 becomes 2026, 69 becomes 2069, 70 becomes 1970.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    // The range must be checked on the 12-hour value, before the conversion makes 0 and 13 to 23
    // legal.
    if (hour > 12 || hour < 1)
        return QoxUrlInfo();
    if (half == QLatin1String("PM") && hour != 12)
        hour += 12;
    else if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(hour, m.captured(5).toInt());
    if (!date.isValid() || !time.isValid())
        return QoxUrlInfo();
    const bool dir = m.captured(7).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    // A folder has no number to convert, so it counts as sized from the start.
    bool sized = dir;
    const qint64 size = dir ? 0 : m.captured(7).toLongLong(&sized);
    if (!sized)
        return QoxUrlInfo();
    QoxUrlInfo info;
    info.setName(m.captured(8));
    info.setDir(dir);
    info.setSize(size);
    info.setLastModified(QDateTime(date, time, Qt::LocalTime));
    return info;
}

} // namespace

QoxUrlInfo QoxUrlInfo::fromListLine(const QByteArray &bytes, const QDate &today)
{
    QString line = QString::fromUtf8(bytes);
    while (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    // -rw-r--r--   1 owner group   1234 Dec 18 08:00 name
    // drwxr-xr-x   2 owner group   4096 Jan  3  2025 name
    // (owner and group may be one field)
    static const QRegularExpression unixForm(QStringLiteral(
        "^([-dlbcps])[-rwxsStTl]{9}\\S*\\s+\\d+\\s+(?:\\S+\\s+){1,2}?(\\d+)\\s+"
        "([A-Za-z]{3})\\s+(\\d{1,2})\\s+(\\d{1,2}:\\d{2}|\\d{4})\\s(.+)$"));
    // 12-18-26  08:00AM       <DIR>          name
    static const QRegularExpression dosForm(QStringLiteral(
        "^(\\d{2})-(\\d{2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})([AaPp][Mm])\\s+(<DIR>|\\d+)\\s+(.+)$"));
    // The lazy owner group tries one field first. In "ftp 100 5 Dec" that would make 100 the size,
    // but no month follows it, so the match backtracks to two fields and size 5.
    QRegularExpressionMatch m = unixForm.match(line);
    if (m.hasMatch() && monthNumber(m.captured(3)) > 0)
        return unixLine(m, today);
    m = dosForm.match(line);
    if (m.hasMatch())
        return dosLine(m);
    return QoxUrlInfo();
}
