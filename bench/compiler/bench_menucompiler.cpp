// Compiles a project of 50 blocks and 5 screens with a device menu of 50 and
// of 500 entries (levels of ten values), 2 and 20 setpoint profiles of 60
// segments and 10 device languages, and prints the time the menu, the
// languages and the programs add beside the time of the screens' compile
// alone, and the time the display's parser needs for the whole file.

#include "deviceinstances.h"
#include "hmibuilder.h"
#include "hmicompiler.h"
#include "hmirecords.h"
#include "languagemodel.h"
#include "menucompiler.h"
#include "menumodel.h"
#include "modelbuilder.h"
#include "profilemodel.h"
#include "programcompiler.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const int kRounds = 20;

// Builds the project once, then times compiling it without and with the menu and programs. The
// cost of the additions is the difference of the two averages. Returns false if a compile fails or
// the parser refuses the file.
bool run(int entries, int profiles)
{
    Simulation host;
    host.loadTextLibraries({QStringLiteral("BlocksVar")}, QStringLiteral(PLUGIN_DIR));
    ProjectModel model(&host);
    model.loadDescriptions();
    model.create();
    QList<GraphModelBlock *> blocks;
    for (int b = 0; b < 50; ++b)
        blocks << addTestBlock(model, model.rootBlock(), 913, QStringLiteral("A%1").arg(b));
    for (int s = 0; s < 5; ++s)
        addTestElement(model, addTestScreen(model, QStringLiteral("S%1").arg(s)), 703);
    // Entry 0 satisfies the modulo test below, so this is set before its first use.
    MenuModel::Entry *level = nullptr;
    for (int e = 0; e < entries; ++e) {
        if (e % 10 == 0) {
            level = new MenuModel::Entry(QString(), QStringLiteral("Ebene %1").arg(e / 10));
            model.menuModel()->root()->children.append(level);
        }
        // With 500 entries the 50 blocks are referenced repeatedly: entry 57 lands in level "Ebene
        // 5" and points at block A7.
        level->children.append(new MenuModel::Entry(blocks.at(e % 50)->uuid.toString() + QStringLiteral(".p#value.value"),
                                                    QStringLiteral("Wert %1").arg(e)));
    }
    for (int p = 0; p < profiles; ++p) {
        auto profile = new ProfileModel::Profile;
        profile->name = QStringLiteral("Programm %1").arg(p + 1);
        // Drops whatever a new profile starts with, so that it holds exactly the 60 segments added
        // below.
        profile->segments.clear();
        for (int s = 0; s < 60; ++s) {
            ProfileModel::Segment segment;
            // Segment 0 starts the profile and segment 59 ends it; the 58 between are ramps whose
            // setpoints climb by 1.
            segment.type = s == 0 ? ProfileModel::Start : s == 59 ? ProfileModel::End : ProfileModel::RampGradient;
            segment.setpoint = s;
            segment.gradient = 5;
            profile->segments << segment;
        }
        model.profileModel()->appendProfile(profile);
    }
    model.languageModel()->languages.clear();
    for (int l = 0; l < 10; ++l)
        model.languageModel()->languages.append({QStringLiteral("l%1").arg(l), QStringLiteral("Sprache %1").arg(l), l,
                                                 QStringLiteral("de")});
    // Worked out once before the timer starts, so neither average contains its cost.
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(model.graphModel());

    QElapsedTimer timer;
    timer.start();
    // Each round constructs a new compiler, so construction counts in the average and no compiler
    // state carries over.
    for (int r = 0; r < kRounds; ++r) {
        HmiCompiler screens;
        if (!screens.compile(model, instances))
            return false;
    }
    const double screensMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    QByteArray file;
    timer.restart();
    for (int r = 0; r < kRounds; ++r) {
        HmiCompiler whole;
        MenuCompiler menu;
        ProgramCompiler programs;
        if (!whole.compile(model, instances, &menu, &programs)) {
            std::fprintf(stderr, "%s\n", qPrintable(whole.errors().join(QLatin1Char('\n'))));
            return false;
        }
        // Keeps the result beyond the round's compiler; the last round's file is what gets parsed
        // below. The fetch falls within the timed loop.
        file = whole.hmi();
    }
    const double wholeMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    timer.restart();
    // Parsed once, so this time is a single sample, not an average over kRounds. Zero means the
    // file was read.
    const int parsed = hmiParseFile(file.constData(), file.size());
    const double parseMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("menu %4d values, %2d programs x 60 segments, 10 languages: added %7.2f ms | screens alone %7.2f ms | "
                "display's parser %6.2f ms (%s)\n",
                entries, profiles, wholeMs - screensMs, screensMs, parseMs, parsed == 0 ? "read" : "refused");
    return parsed == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The large project runs only if the small one succeeded; either failure gives exit code 1.
    return run(50, 2) && run(500, 20) ? 0 : 1;
}
