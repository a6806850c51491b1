// The manual export draws and saves one picture per listed block and reads
// its help page. Seconds over the core catalogs (aim: under 10 s), then over
// library lists of N and 10 N blocks of the test catalog, each beside the
// plain cost of drawing and saving as many PNG files with QPainter in the
// same run.

#include "graphhelp.h"

#include "corecatalogs.h"
#include "projectmodel.h"
#include "simulation.h"
#include "testcatalog.h"
#include "zebcommonlib.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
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

double plainPictures(int blocks)
{
    QElapsedTimer timer;
    timer.start();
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
    return timer.nsecsElapsed() / 1e9;
}

void measure(Simulation &host, const char *what)
{
    ProjectModel model(&host);
    model.create();
    GraphHelp help;
    help.slotSetModel(&model);
    QElapsedTimer timer;
    timer.start();
    const QString path = help.exportManual();
    const double manualSeconds = timer.nsecsElapsed() / 1e9;
    const int blocks = listedBlocks(host);
    std::printf("%-14s blocks=%5d  exportManual %7.3f s (%s)  plain PNG drawing %7.3f s\n", what, blocks,
                manualSeconds, path.isEmpty() ? "failed" : "written", plainPictures(blocks));
}

// The test plug-in serving one list of n distinct block entries over the
// test catalog's types.
void measureList(int n)
{
    static const int types[] = {135, 136, 200, 901, 902, 903, 904, 905, 906, 907, 908, 909};
    QStringList list{QStringLiteral("TEST|Test")};
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("%1|BLOCK%2|Block %2").arg(types[i % 12]).arg(i));
    list.append(QStringLiteral("END"));
    QLibrary plugin(QStringLiteral(ZEB_MANUAL_PLUGIN_DIR "/libBlocksManualTestText.so"));
    using SetContent = void (*)(const QStringList &, const QByteArray &, const QByteArray &, const QStringList &);
    auto setContent = reinterpret_cast<SetContent>(plugin.resolve("setContent"));
    if (!setContent) {
        std::printf("no test plug-in: %s\n", qPrintable(plugin.errorString()));
        return;
    }
    const TestCatalog catalog = TestCatalog::make();
    setContent(list, catalog.map, catalog.database, catalog.textsGerman);
    Simulation host;
    host.loadTextLibraries({QStringLiteral("BlocksManualTest")}, QStringLiteral(ZEB_MANUAL_PLUGIN_DIR));
    measure(host, "test list");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ZebCommonLib::createTempPath();
    NoViewer viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    {
        Simulation host;
        host.loadTextLibraries(coreCatalogLibraries(), QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
        measure(host, "core catalogs");
    }
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
    measureList(n);
    measureList(10 * n);
    ZebCommonLib::cleanTempPath();
    std::printf("aim: the core catalogs under 10 s\n");
    return 0;
}

#include "bench_blockmanual.moc"
