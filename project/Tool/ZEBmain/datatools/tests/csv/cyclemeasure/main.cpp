// Writes the simulated device's cycle measurement as the device writes it:
// <file> <last cycle, ISO local time> <duration in µs>...
#include "cyclemeasurewriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QList<int> durations;
    for (int i = 3; i < args.size(); ++i)
        durations.append(args.at(i).toInt());
    const QDateTime last = QDateTime::fromString(args.at(2), Qt::ISODateWithMs);
    QFile file(args.at(1));
    if (!last.isValid() || !file.open(QIODevice::WriteOnly))
        return 1;
    return file.write(CycleMeasureWriter::text(durations, last)) >= 0 ? 0 : 1;
}
