// Printing a project: N and 10 N pages of 40 blocks of the real catalogs,
// with all their parameters (aim at 50 pages: under 5 s), beside the time
// pdftotext takes to read the same file in the same run.

#include "dialogprinter.h"
#include "graphscene.h"
#include "infomodel.h"
#include "modelbuilder.h"
#include "printer.h"
#include "projectmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Types with parameters of every kind: a header, floats and enumerations.
const int kTypes[] = {196, 92, 1, 3, 5};

// Starts from an empty model on every call, so a second size doesn't add to the first. Each page
// is a block of type 10000 under the root, and its 40 blocks are its children.
void buildProject(ProjectModel &model, int pages)
{
    model.clear();
    model.create();
    model.infoModel()->name = QStringLiteral("Bench");
    model.infoModel()->version = QStringLiteral("1.0");
    for (int p = 0; p < pages; ++p) {
        GraphModelBlock *page =
            addTestBlock(model, model.rootBlock(), 10000, QStringLiteral("Seite %1").arg(p), 100.0 * p, 0);
        // Blocks fill rows of eight and cycle through the five types, eight of each per page.
        // Block 13 gets kTypes[3], type 3, at column 5 of row 1: x 750, y 120.
        for (int b = 0; b < 40; ++b)
            addTestBlock(model, page, kTypes[b % 5], QStringLiteral("B%1_%2").arg(p).arg(b), 150.0 * (b % 8),
                         120.0 * (b / 8));
    }
}

struct Result
{
    double seconds = 0;
    int sheets = 0;
    qint64 bytes = 0;
    double peerSeconds = 0;
};

// Prints the whole model once into path, then times the peer on that file. The scene is built
// before the timer starts, so its setup is not counted.
Result printOnce(ProjectModel &model, const QString &path)
{
    GraphScene scene;
    scene.slotSetModel(&model);
    Result result;
    QElapsedTimer timer;
    timer.start();
    {
        DialogPrinter dialog;
        dialog.init(model.rootBlock());
        Printer printer;
        printer.setFilePath(path);
        printer.setOrientation(QPrinter::Landscape);
        printer.setProjectName(model.projectName());
        printer.setProjectVersion(model.projectVersion());
        QPainter *painter = printer.start();
        if (!painter) {
            std::fprintf(stderr, "cannot print to %s\n", qPrintable(path));
            return result;
        }
        // Info pages and drawings share one painter and signal their page breaks to the same
        // printer, so both must be connected before either prints.
        QObject::connect(model.infoModel(), &InfoModel::printerNewPage, &printer, &Printer::slotNewPage);
        QObject::connect(&scene, &GraphScene::printerNewPage, &printer, &Printer::slotNewPage);
        model.infoModel()->print(painter);
        scene.print(painter, dialog.graphicsListAll(), dialog.parameterListAll());
        QObject::disconnect(model.infoModel(), nullptr, &printer, nullptr);
        // Has to be read here, since the printer ends with this block.
        result.sheets = printer.pageNumber();
    }
    // The dialog and printer are destroyed by now, so the work of their destructors is in the
    // time, and the size is taken after it.
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.bytes = QFileInfo(path).size();

    QProcess peer;
    // The peer's time includes starting its process; the extracted text is thrown away.
    timer.restart();
    peer.start(QStringLiteral("pdftotext"), {path, QStringLiteral("/dev/null")});
    peer.waitForFinished(120000);
    result.peerSeconds = timer.nsecsElapsed() / 1e9;
    return result;
}

void run(ProjectModel &model, int pages, const QString &folder)
{
    buildProject(model, pages);
    const QString path = QStringLiteral("%1/bench-%2.pdf").arg(folder).arg(pages);
    Result best;
    for (int r = 0; r < 2; ++r) {
        const Result result = printOnce(model, path);
        // The first pass is taken whatever its time, because best starts at 0 seconds and no pass
        // could beat that. The peer time printed belongs to the pass chosen here.
        if (r == 0 || result.seconds < best.seconds)
            best = result;
    }
    std::printf("pages=%4d blocks=%6d  print %7.3f s  sheets %5d  file %9lld bytes  "
                "pdftotext reads it in %7.3f s\n",
                pages, pages * 40, best.seconds, best.sheets, static_cast<long long>(best.bytes),
                best.peerSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    // The print settings of this run only.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    // Text that is no number gives 0 and is raised to 1. The default 5 makes the larger run 50
    // pages, the size the aim names.
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // A folder named second keeps the files to look at.
    const QString output = argc > 2 ? QString::fromLocal8Bit(argv[2]) : folder.path();
    ProjectModel model;
    run(model, n, output);
    run(model, 10 * n, output);
    std::printf("aim at 50 pages: under 5 s\n");
    return 0;
}
