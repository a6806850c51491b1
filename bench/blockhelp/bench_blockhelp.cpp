// bench_blockhelp [N]: Help::loadFile over N and 10 N pages of the loaded
// help libraries (round robin over every page), each beside a plain QFile
// read of the same resources; then the manual's picture copies of N and
// 10 N page bodies beside copying as many pictures with QFile::copy.
#include "help.h"
#include "helplibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One help page found in the loaded libraries: the library, language and block that Help is asked
// with, and the resource path for reading it directly.
struct Page
{
    QString library; // "Device"
    QString language;
    QString block;
    QString path;
};

// Lists the pages of every name HelpLibraries reports, so main loads the libraries first.
QList<Page> allPages()
{
    QList<Page> pages;
    for (const QString &name : HelpLibraries::names()) {
        // Drops six leading characters and stops before "Help.": when "Help." starts at index 12,
        // the length is 12 - 6 = 6, as for "Device".
        const QString library = name.mid(6, name.indexOf(QLatin1String("Help.")) - 6);
        const QString language = name.section(QLatin1Char('.'), 1);
        const QString folder = QStringLiteral(":/%1/html").arg(name);
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files))
            pages.append({library, language, file.section(QLatin1Char('.'), 0, 0), folder + QLatin1Char('/') + file});
    }
    return pages;
}

// Milliseconds for count lookups through Help. The pages must not be empty, because the index is
// taken modulo their number.
double lookups(const QList<Page> &pages, int count, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const Page &page = pages.at(i % pages.size());
        // Installed for each page, as neighbouring pages may differ in language; its cost is part
        // of the measured time.
        Help::installTranslator(page.language);
        *bytes += Help::loadFile(page.library, page.block).size();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The baseline for lookups: the same pages in the same order, opened by their known path and
// decoded from UTF-8. A file that does not open adds nothing to the sum.
double plainReads(const QList<Page> &pages, int count, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QFile file(pages.at(i % pages.size()).path);
        if (file.open(QIODevice::ReadOnly))
            *bytes += QString::fromUtf8(file.readAll()).size();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The time covers reading each page and extracting its body, and also creating and removing the
// temporary folders.
double pictureCopies(const QList<Page> &pages, int count, int *pictures)
{
    QElapsedTimer timer;
    timer.start();
    // With 300 pages and a count of 700, rounds 0 to 2 run and the last handles only pages 600 to
    // 699. An empty list would never end this loop.
    for (int round = 0; round * pages.size() < count; ++round) {
        // A fresh folder per round: each round copies every picture again.
        QTemporaryDir folder;
        for (int i = round * pages.size(); i < count && i < (round + 1) * pages.size(); ++i) {
            const Page &page = pages.at(i % pages.size());
            QFile file(page.path);
            file.open(QIODevice::ReadOnly);
            const QString body = Help::htmlBody(QString::fromUtf8(file.readAll()));
            *pictures += Help::bodyWithLocalPictures(body, page.library, page.language, folder.path())
                             .count(QLatin1String("file://"));
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

double plainCopies(const QList<Page> &pages, int pictures)
{
    // The picture list is built before the timer starts, so searching the folders is not measured.
    QStringList sources;
    for (const Page &page : pages)
        for (const QString &file : QDir(page.path.section(QLatin1Char('/'), 0, -2)).entryList({QStringLiteral("*.png"), QStringLiteral("*.PNG")}))
            sources.append(page.path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + file);
    QElapsedTimer timer;
    timer.start();
    QTemporaryDir folder;
    // The running number gives each copy a new name, since QFile::copy does not overwrite an
    // existing file. Sources repeat when there are fewer than pictures.
    for (int i = 0; i < pictures && !sources.isEmpty(); ++i)
        QFile::copy(sources.at(i % sources.size()), QStringLiteral("%1/%2.png").arg(folder.path()).arg(i));
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and so ends in the usage message.
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: bench_blockhelp [N > 0]\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const QStringList errors = HelpLibraries::load(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    std::printf("load 13 help libraries: %.1f ms, %d not loaded\n", timer.nsecsElapsed() / 1e6, int(errors.size()));
    const QList<Page> pages = allPages();
    std::printf("%d pages\n", int(pages.size()));
    // Stops here because the measurements below divide by the number of pages.
    if (pages.isEmpty())
        return 1;
    for (const int count : {n, 10 * n}) {
        qint64 a = 0, b = 0;
        const double help = lookups(pages, count, &a);
        const double plain = plainReads(pages, count, &b);
        std::printf("loadFile  %7d pages: %8.1f ms   (plain QFile read: %8.1f ms)\n", count, help, plain);
    }
    for (const int count : {n, 10 * n}) {
        int pictures = 0;
        const double copies = pictureCopies(pages, count, &pictures);
        const double plain = plainCopies(pages, pictures);
        std::printf("manual pictures %7d pages, %d pictures: %8.1f ms   (plain QFile::copy: %8.1f ms)\n",
                    count, pictures, copies, plain);
    }
    return 0;
}
