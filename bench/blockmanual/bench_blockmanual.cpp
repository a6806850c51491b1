// The manual export draws and saves one picture per listed block and reads
// its help page. Seconds over the core catalogs loaded once (N) and ten
// times (10 N), aim under 10 s for the tool's catalogs, beside the plain
// cost of drawing and saving as many block-sized PNG files with QPainter in
// the same run.

#include "graphhelp.h"

#include "corecatalogs.h"
#include "projectmodel.h"
#include "simulation.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Keeps the desktop's viewer from starting.
class NoViewer : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl &) {}
};

int listedBlocks(const Simulation &host)
{
    int blocks = 0;
    for (int i = 0; i < host.databaseCount(); ++i) {
        for (const QString &line : host.getLibraryList(i))
            blocks += line.count(QLatin1Char('|')) == 2;
    }
    return blocks;
}

void run(int copies)
{
    QStringList names;
    for (int i = 0; i < copies; ++i)
        names += coreCatalogLibraries();
    Simulation host;
    host.loadTextLibraries(names, QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    ProjectModel model(&host);
    model.create();
    GraphHelp help;
    help.slotSetModel(&model);

    QElapsedTimer timer;
    timer.start();
    const QString path = help.exportManual();
    const double manualSeconds = timer.nsecsElapsed() / 1e9;

    const int blocks = listedBlocks(host);
    timer.restart();
    for (int i = 0; i < blocks; ++i) {
        QPixmap pixmap(320, 240);
        pixmap.fill(Qt::white);
        {
            QPainter painter(&pixmap);
            painter.drawRect(20, 20, 80, 60);
            painter.drawText(30, 50, QStringLiteral("BLOCK%1").arg(i));
        }
        pixmap.copy(0, 0, 120, 100).save(ZebCommonLib::tempPath() + QStringLiteral("/plain.png"), "PNG");
    }
    const double plainSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("libraries=%4d blocks=%5d  exportManual %7.3f s (%s)  plain PNG drawing %7.3f s\n",
                host.databaseCount(), blocks, manualSeconds, path.isEmpty() ? "failed" : "written",
                plainSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ZebCommonLib::createTempPath();
    NoViewer viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    run(copies);
    run(10 * copies);
    ZebCommonLib::cleanTempPath();
    return 0;
}

#include "bench_blockmanual.moc"
