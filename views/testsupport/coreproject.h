#pragma once

#include "projectmodel.h"
#include "simulation.h"

#include <QString>

class GraphModelBlock;

// A project on the core block libraries' real catalogs, loaded from the
// build's plug-in folder, with an empty root page.
struct CoreProject
{
    CoreProject();

    bool isLoaded() const { return loaded; }
    // A block of the type on `page` (the root page when null).
    GraphModelBlock *add(int type, const QString &text, GraphModelBlock *page = nullptr);

    Simulation host;
    bool loaded = false;
    ProjectModel model{&host};
};
