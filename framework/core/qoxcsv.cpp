/*
 * Parses a whole file in one pass, character by character, with a flag that tells whether the
 * position lies inside quotes. Characters gather in a field, a comma moves the field into the row,
 * and a line end moves the row into the result. A file that can't be opened gives no rows.
 */
#include "qoxcsv.h"

#include <QFile>
#include <QTextStream>

QList<QStringList> QoxCsv::read(const QString &fileName)
{
    QList<QStringList> rows;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QString text = stream.readAll();

    QString field;
    QStringList row;
    bool inQuotes = false;
    bool rowStarted = false; // something of the current row has been read
    const int size = text.size();
    int i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one: "a""b",c gives the fields a"b and
                // c.
                if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    i += 2;
                    continue;
                }
                // The character after a closing quote is read again outside quotes.
                inQuotes = false;
            } else {
                field.append(c);
            }
            ++i;
            continue;
        }
        rowStarted = true;
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            ++i;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            rowStarted = false;
            ++i;
            // Passes over blank lines, but also over spaces at the start of the next row, so a
            // first field keeps leading blanks only inside quotes.
            while (i < size && text.at(i).isSpace())
                ++i;
        } else {
            field.append(c);
            ++i;
        }
    }
    // A last row without a line end still counts.
    if (rowStarted) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}
