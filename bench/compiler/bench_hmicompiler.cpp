// Compiles generated screens (20 and 200 screens of 50 mixed elements with
// distinct texts, 20 pictures and links within the display's area) into the
// display's HMI file and prints the compile time, the file's size and the
// share of the display's table budget, beside the time the display's own
// parser needs to read the same file.

#include "deviceinstances.h"
#include "devicelayout.h"
#include "hmibuilder.h"
#include "hmicompiler.h"
#include "hmirecords.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Elements take these in turn by e % 8. As 50 = 6 * 8 + 2, each screen has seven elements of the
// first two types and six of each other type.
const int kTypes[] = {703, 705, 708, 709, 711, 712, 713, 710};

// Builds the screens untimed, then times the compiler and the parser separately on the same bytes.
// Returns false if the controls are absent, the compile fails or the parser refuses the file.
bool run(int screens)
{
    Simulation host;
    host.loadTextLibraries({QStringLiteral("BlocksVar")}, QStringLiteral(PLUGIN_DIR));
    ProjectModel model(&host);
    model.loadDescriptions();
    model.create();
    // A trial element shows whether the control library knows type 703 before any screens are
    // built from it.
    HmiModelBlock probe(HmiModelBlock::Element);
    probe.setType(model.hmiModel()->controlLibrary(), 703, model.hmiModel()->pictureMap());
    if (!probe.control()) {
        std::fprintf(stderr, "ElementsBasic not in the plug-in folder\n");
        return false;
    }
    // Every element on every screen links its hidden property to this one variable block.
    GraphModelBlock *variable = addTestBlock(model, model.rootBlock(), 909, QStringLiteral("H1"));
    const QString link = variable->uuid.toString() + QStringLiteral(";H1");
    QStringList pictures;
    for (int p = 0; p < 20; ++p) {
        QImage image(32, 32, QImage::Format_ARGB32);
        // Red rises by 12 per picture, from 0 to 228, so all 20 pictures differ and the colour
        // stays within 255.
        image.fill(QColor(p * 12, 100, 200));
        pictures << addTestPicture(model, image, QStringLiteral("p%1").arg(p));
    }
    // Counts on across screens, so texts never repeat: 20 screens use Text 0 to Text 999.
    int n = 0;
    for (int s = 0; s < screens; ++s) {
        HmiModelBlock *screen = addTestScreen(model, QStringLiteral("S%1").arg(s));
        for (int e = 0; e < 50; ++e, ++n) {
            HmiModelBlock *element = addTestElement(model, screen, kTypes[e % 8]);
            // With e from 0 to 49, x runs from 0 to 294 in steps of 6.
            element->setItemValue(QStringLiteral("x"), e * 6 % 300);
            for (const char *key : {"text1", "text"})
                element->setItemValue(QString::fromLatin1(key), QStringLiteral("Text %1").arg(n));
            // Only elements that have a picture property get one; n % 20 spreads the 20 pictures
            // over them.
            if (element->properties()->item(QStringLiteral("picture:1")))
                setTestAux(element, QStringLiteral("picture:1"), pictures.at(n % 20));
            setTestAux(element, QStringLiteral("variable-dinp:hidden"), link);
        }
    }
    // The instance order is worked out before the timer starts, so the compile time leaves it out.
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(model.graphModel());
    QElapsedTimer timer;
    timer.start();
    HmiCompiler compiler;
    if (!compiler.compile(model, instances)) {
        std::fprintf(stderr, "%s\n", qPrintable(compiler.errors().join(QLatin1Char('\n'))));
        return false;
    }
    const qint64 compileMs = timer.elapsed();
    const QByteArray file = compiler.hmi();
    timer.restart();
    // A result of 0 means the file was read. The row is printed either way, with the compiler's
    // table size beside the parser's, so a refused file still shows its figures.
    const int parsed = hmiParseFile(file.constData(), file.size());
    const qint64 parseMs = timer.elapsed();
    std::printf("%4d screens x 50 elements: compile %5lld ms, 0.hmi %8d bytes, tables %8lld of %lld bytes (%.1f %%), "
                "%d pictures | display's parser: %lld ms (%s, tables %lld bytes)\n",
                screens, compileMs, file.size(), compiler.tableBytes(), DeviceLayout::HmiTableBudget,
                100.0 * compiler.tableBytes() / DeviceLayout::HmiTableBudget, compiler.pictures().size(), parseMs,
                parsed == 0 ? "read" : "refused", hmiTableBytes());
    return parsed == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The 200 screens run only if the 20 succeeded, and the exit code is 0 only when both did.
    return run(20) && run(200) ? 0 : 1;
}
