// The display's text formatting: one text with N and 10 N conversions and
// literal parts, beside a floor from the same run that prints the same
// conversions with QString::asprintf and joins them. Median of 11 runs.

#include "hmiformattext.h"
#include "mediantime.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::printf("hmiFormatText (one text of n conversions)\n%8s %12s %14s\n", "n", "format ms", "asprintf ms");
    for (int n : {2000, 20000}) {
        const QString text = QStringLiteral("Temp. %5.1f °C, %d %% ").repeated(n / 2);
        const double format = medianTime<std::milli>(11, [&] {
            const QString out = HmiLib2::hmiFormatText(text, 21.25f);
            if (out.isEmpty())
                std::printf("?\n");
        });
        const double floor = medianTime<std::milli>(11, [&] {
            QString out;
            for (int i = 0; i < n / 2; ++i) {
                out += QStringLiteral("Temp. ") + QString::asprintf("%5.1f", 21.25) + QStringLiteral(" °C, ")
                       + QString::asprintf("%.0f", 21.25) + QStringLiteral(" % ");
            }
            out.replace(QLatin1Char('.'), QLatin1Char(','));
            if (out.isEmpty())
                std::printf("?\n");
        });
        std::printf("%8d %12.2f %14.2f\n", n, format, floor);
    }
    return 0;
}
