/*
 * Builds the small project that the parameter tests work on and the simulation host beneath it.
 */
#include "paramfixture.h"

#include "corecatalogs.h"
#include "modelbuilder.h"
#include "simulation.h"

Simulation *ParamProject::host()
{
    // The lambda runs on the first call; the host is not deleted, so it outlives the projects
    // built on it.
    static Simulation *simulation = [] {
        auto *s = new Simulation;
        s->loadTextLibraries(coreCatalogLibraries(), QStringLiteral(ZEB_PLUGIN_DIR));
        return s;
    }();
    return simulation;
}

ParamProject::ParamProject()
    : model(new ProjectModel(host()))
{
    model->create();
    GraphModelBlock *root = model->rootBlock();
    // Parents come before children, as each call needs its parent's pointer.
    p1 = addTestBlock(*model, root, 10000, QStringLiteral("P1"));
    p2 = addTestBlock(*model, root, 10000, QStringLiteral("P2"));
    t = addTestBlock(*model, p1, 69, QStringLiteral("T"));
    e = addTestBlock(*model, p1, 11, QStringLiteral("E"));
    s = addTestBlock(*model, p1, 10000, QStringLiteral("S"));
    t2 = addTestBlock(*model, s, 69, QStringLiteral("T2"));
}

ParamProject::~ParamProject() = default;
