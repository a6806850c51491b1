#pragma once

#include <QStringList>

// The description plug-ins of the core block libraries, in the order the
// tool configuration names them.
inline QStringList coreCatalogLibraries()
{
    return {"BlocksVar",  "BlocksComm",  "BlocksDevice", "BlocksSelect", "BlocksConv",  "BlocksTime",
            "BlocksLogic", "BlocksSystem", "BlocksContr",  "BlocksCalc",   "BlocksLimit", "BlocksLinear"};
}
