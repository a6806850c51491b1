#pragma once

#include "projectmodel.h"

#include <memory>

class GraphModelBlock;
class Simulation;

// A project on the core catalogs: page P1 with TIME1 "T" (enum Mode, floats
// T1 and T2), EEXP "E" (no parameters) and page block "S" holding TIME1
// "T2"; an empty page P2.
struct ParamProject
{
    ParamProject();
    ~ParamProject();

    // The core description plug-ins, loaded once per program.
    static Simulation *host();

    std::unique_ptr<ProjectModel> model;
    GraphModelBlock *p1 = nullptr;
    GraphModelBlock *p2 = nullptr;
    GraphModelBlock *t = nullptr;
    GraphModelBlock *e = nullptr;
    GraphModelBlock *s = nullptr;
    GraphModelBlock *t2 = nullptr;
};
