// Writes and reads a project of N screens of 40 elements each, with
// pictures, at N = 50 and 500, and times xmllint parsing the same file
// beside it; then the screen editor's undo point (saveTemp and loadTemp) of
// the same screens. Every cost must grow with the file, as the parser's
// does; at 50 screens each stays well under a second.

#include "hmibuilder.h"
#include "projectfiletimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int ElementsPerScreen = 40;
const int Pictures = 20;

struct Times : ProjectFileTimes
{
    qint64 undoMs = -1;
};

// The types the element library makes, taken in turn; elements of a type
// it lacks are kept as they are, so a library of one type still fills the
// screens.
QList<int> elementTypes(ProjectModel &model)
{
    QList<int> types;
    HmiControlLibrary *library = model.hmiModel()->controlLibrary();
    for (int i = 0; i < library->count(); ++i) {
        HmiModelBlock probe(HmiModelBlock::Element);
        probe.setType(library, library->type(i), model.hmiModel()->pictureMap());
        if (probe.control())
            types.append(library->type(i));
    }
    return types;
}

void build(ProjectModel &model, int screens)
{
    model.create();
    QStringList keys;
    for (int p = 0; p < Pictures; ++p) {
        QImage image(96, 64, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(p * 17 % 360, 200, 200));
        QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QString::number(p));
        keys.append(addTestPicture(model, image, QStringLiteral("Bild %1").arg(p)));
    }
    const QList<int> types = elementTypes(model);
    for (int s = 0; s < screens; ++s) {
        HmiModelBlock *screen = addTestScreen(model, QStringLiteral("Bildschirm %1").arg(s + 1));
        screen->setItemValue(QStringLiteral("picture:"), QStringLiteral("{Bild}"));
        setTestAux(screen, QStringLiteral("picture:"), keys.at(s % Pictures));
        for (int e = 0; e < ElementsPerScreen; ++e) {
            const int type = types.isEmpty() ? 703 : types.at(e % types.size());
            HmiModelBlock *element = addTestElement(model, screen, type, QStringLiteral("E%1.%2").arg(s).arg(e));
            element->setItemValue(QStringLiteral("x"), e * 7 % 300);
            element->setItemValue(QStringLiteral("y"), e * 5 % 220);
        }
    }
}

bool run(int screens, const QString &xmllint, Times &times)
{
    ProjectModel model(static_cast<Simulation *>(nullptr));
    build(model, screens);
    QTemporaryDir dir;
    ProjectModel other(static_cast<Simulation *>(nullptr));
    if (!timeProjectFile(model, other, dir.filePath(QStringLiteral("bench.qtf")), xmllint, times))
        return false;
    if (other.hmiModel()->screenList().size() != screens
        || other.hmiModel()->screenList().last()->children().size() != ElementsPerScreen
        || other.hmiModel()->pictureList().size() != Pictures)
        return false;

    QElapsedTimer timer;
    timer.start();
    other.hmiModel()->saveTemp();
    if (!other.hmiModel()->loadTemp())
        return false;
    times.undoMs = timer.elapsed();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The elements paint and their colour items show swatches: a GUI
    // application, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const int sizes[2] = {50, 500};
    Times times[2];
    for (int i = 0; i < 2; ++i) {
        if (!run(sizes[i], xmllint, times[i]))
            return 1;
        std::printf("%3d screens of %d elements, %d pictures, %9lld bytes: write %5lld ms, read %5lld ms, "
                    "saveTemp + loadTemp %5lld ms, xmllint --noout %5lld ms\n",
                    sizes[i], ElementsPerScreen, Pictures, static_cast<long long>(times[i].bytes),
                    static_cast<long long>(times[i].writeMs), static_cast<long long>(times[i].readMs),
                    static_cast<long long>(times[i].undoMs), static_cast<long long>(times[i].lintMs));
    }
    auto ratio = [](qint64 big, qint64 small) { return double(big) / double(qMax<qint64>(small, 1)); };
    std::printf("10 N against N: write %.1fx, read %.1fx, saveTemp + loadTemp %.1fx, xmllint %.1fx "
                "(linear: about 10x)\n",
                ratio(times[1].writeMs, times[0].writeMs), ratio(times[1].readMs, times[0].readMs),
                ratio(times[1].undoMs, times[0].undoMs), ratio(times[1].lintMs, times[0].lintMs));
    return 0;
}
