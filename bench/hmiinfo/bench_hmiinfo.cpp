// The info screen rebuilds its three pages every second: the information
// text (expanded by the text formatter), the interfaces and the system page.
// With an information text of N and 10 N lines, beside a floor from the same
// run: three plain text views given the already expanded texts. Median of 11.

#include "hmiconfig.h"
#include "hmiinfoscreen.h"
#include "mediantime.h"

#include <QApplication>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget top;
    top.resize(320, 240);
    std::printf("info screen page rebuild (information text of n lines)\n%8s %12s %12s\n", "n", "rebuild ms",
                "floor ms");
    for (int n : {200, 2000}) {
        const QString text = QStringLiteral("Line of the information text, version %{VERSION}\n").repeated(n);
        HmiLib2::HmiConfig::instance()->infoText = text;
        HmiLib2::HmiInfoScreen screen(&top);
        screen.showInfo();
        // No device answers: the read fails at once and the pages are rebuilt.
        const double rebuild = medianTime<std::milli>(11, [&] { screen.slotTimer(); });
        QTextEdit views[3];
        QString expanded = text;
        expanded.replace(QLatin1String("%{VERSION}"), QLatin1String("0.0.0"));
        const double floor = medianTime<std::milli>(11, [&] {
            views[0].setPlainText(expanded);
            views[1].setPlainText(QStringLiteral("Kein Netzwerk gefunden."));
            views[2].setPlainText(QStringLiteral("Base Software = \nSystem Status = 65, 0"));
        });
        std::printf("%8d %12.2f %12.2f\n", n, rebuild, floor);
    }
    return 0;
}
