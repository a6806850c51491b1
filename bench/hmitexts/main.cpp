// The display's texts at N and 10 N, each beside a floor from the same run:
// loadHmiTexts over a text table of system texts, text parameters and a
// language menu (floor: the same texts read and put into a map), and
// text() of every system text in language 2 (floor: map lookups of the same
// keys). Median wall time of 11 runs.

#include "hmirecords.h"
#include "mediantime.h"
#include "textlibrary2.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 11;

// n system texts, n text parameters and n / 10 menu rows, German and one
// further language.
int buildTable(int n)
{
    const int texts = 2 * n + n / 10 + 7;
    hmiTextReset();
    if (hmiTextCreateTable(3, texts) != 0 || hmiTextCreatePool(qint64(texts) * 24) != 0)
        return -1;
    int i = 0;
    hmiTextAdd(0, i++, "\t@@HmiSystemTextBegin@@\t");
    for (int k = 0; k < n; ++k) {
        hmiTextAdd(2, i, QByteArray("Text ").append(QByteArray::number(k)).constData());
        hmiTextAdd(0, i++, QByteArray::number(k % 40).append('.').append(QByteArray::number(k)).constData());
    }
    hmiTextAdd(0, i++, "\t@@HmiSystemTextEnd@@\t");
    hmiTextAdd(0, i++, "\t@@HmiTextParameterBegin@@\t");
    for (int k = 0; k < n; ++k)
        hmiTextAdd(0, i++, QByteArray("7.").append(QByteArray::number(k)).append(".1").constData());
    hmiTextAdd(0, i++, "\t@@HmiTextParameterEnd@@\t");
    hmiTextAdd(0, i++, "\t@@HmiLanguageMenuBegin@@\t");
    hmiTextAdd(0, i++, "Deutsch\t");
    for (int k = 0; k < n / 10; ++k)
        hmiTextAdd(0, i++, QByteArray("Sprache ").append(QByteArray::number(k)).append("\tS\t2\t1").constData());
    hmiTextAdd(0, i++, "\t@@HmiLanguageMenuEnd@@\t");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    HmiLib2::TextLibrary2 library;

    std::printf("%8s %14s %14s %14s %14s\n", "n", "loadHmiTexts", "floor", "text() all", "floor");
    for (int n : {2000, 20000}) {
        if (buildTable(n) != 0) {
            std::printf("%8d the text table does not fit\n", n);
            continue;
        }
        const double load = medianTime<std::milli>(Runs, [&] { library.loadHmiTexts(); });
        QMap<QString, int> map;
        const double loadFloor = medianTime<std::milli>(Runs, [&] {
            map.clear();
            for (int i = 0; i < hmiTextCount(); ++i)
                map.insert(QString::fromUtf8(hmiTextEntry(0, i)), i);
        });
        int found = 0;
        const double lookup = medianTime<std::milli>(Runs, [&] {
            for (int k = 0; k < n; ++k)
                found += library.text(k % 40, k, 2).size();
        });
        const double lookupFloor = medianTime<std::milli>(Runs, [&] {
            for (int k = 0; k < n; ++k)
                found += QString::fromUtf8(hmiTextEntry(2, map.value(QStringLiteral("%1.%2").arg(k % 40).arg(k))))
                             .size();
        });
        std::printf("%8d %11.2f ms %11.2f ms %11.2f ms %11.2f ms\n", n, load, loadFloor, lookup, lookupFloor);
        if (found < 0)
            std::printf("\n");
    }
    return 0;
}
