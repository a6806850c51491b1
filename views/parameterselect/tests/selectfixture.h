#pragma once

#include "projectmodel.h"

#include <QString>

class GraphModelBlock;
class Simulation;

// A project on the test catalog with one user-block definition D (in the
// library) holding two ACONST blocks, A1 and A2, and a page block S with
// ACONST B inside; an instance of D stands on the root page.
struct SelectProject
{
    SelectProject();

    // "id;type;path;ident;text;extra" of a block's parameter, as the source
    // tree drags it.
    QString dragText(GraphModelBlock *block, const QString &ident) const;

    ProjectModel model{static_cast<Simulation *>(nullptr)};
    GraphModelBlock *definition = nullptr;
    GraphModelBlock *a1 = nullptr;
    GraphModelBlock *a2 = nullptr;
    GraphModelBlock *s = nullptr;
    GraphModelBlock *b = nullptr;
    GraphModelBlock *instance = nullptr;
};
