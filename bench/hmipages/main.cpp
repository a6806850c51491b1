// The display's list box: the pages' rebuild (save the row, clear, add every
// row, restore) and one paint, at N and 10 N rows, beside QListWidget filled
// with the same texts in the same run. Median wall time of 11 runs.

#include "hmikeystate.h"
#include "hmilistbox.h"
#include "mediantime.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    constexpr int Runs = 11;

    std::printf("List rebuild and paint\n%8s %14s %14s %18s\n", "rows", "rebuild ms", "paint ms",
                "QListWidget ms");
    for (int rows : {2000, 20000}) {
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts << QStringLiteral("Parameter %1\n\t%2,5 °C").arg(i).arg(i % 100);

        QWidget page;
        page.resize(320, 240);
        auto *list = new HmiLib2::HmiListBox(&page);
        list->setGeometry(0, 72, 320, 168);
        list->setCurrentRow(rows / 2);
        const double rebuild = medianTime<std::milli>(Runs, [&] {
            list->saveCurrentRow();
            list->clear();
            for (int i = 0; i < rows; ++i)
                list->addItem(texts.at(i), i, i % 7);
            list->restoreCurrentRow(false);
        });

        QImage image(list->size(), QImage::Format_ARGB32);
        list->setFirstVisibleRow(rows - 10);
        const double paint = medianTime<std::milli>(Runs, [&] {
            // A key step moves the row, then the picture is taken, as the
            // display's cycle does.
            HmiLib2::hmiKeyCycle(2);
            list->slotKeyCycle();
            HmiLib2::hmiKeyCycle(0);
            list->render(&image);
        });

        QListWidget peer;
        peer.resize(320, 168);
        const double qt = medianTime<std::milli>(Runs, [&] {
            peer.clear();
            for (int i = 0; i < rows; ++i)
                peer.addItem(texts.at(i));
        });
        std::printf("%8d %14.3f %14.3f %18.3f\n", rows, rebuild, paint, qt);
    }
    return 0;
}
