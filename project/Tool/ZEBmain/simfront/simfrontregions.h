#pragma once
// The areas of the device's front panel: the red value that marks each one in
// the panel's colour mask, its name, kind, key and light modifier. The
// application's front-panel build and the panel files use the same table.

#include "simfrontmodel.h"

struct SimFrontRegion
{
    int red;
    const char *name;
    int type;
    int key;
    const char *modifier;
};

inline constexpr SimFrontRegion simFrontRegions[] = {
    {64, "Display", SimFrontModel::TypeDisplay, 0, nullptr},
    {80, "KeyLeft", SimFrontModel::TypeButton, Qt::Key_Left, nullptr},
    {96, "KeyUp", SimFrontModel::TypeButton, Qt::Key_Up, nullptr},
    {112, "KeyDown", SimFrontModel::TypeButton, Qt::Key_Down, nullptr},
    {128, "KeyRight", SimFrontModel::TypeButton, Qt::Key_Right, nullptr},
    {144, "LedRed", SimFrontModel::TypeDisplay, 0, "1.5,0.0,0.0"},
    {160, "LedGreen", SimFrontModel::TypeDisplay, 0, "0.0,1.5,0.0"},
};
