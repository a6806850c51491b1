#pragma once

#include "parameterselectpaneglobal.h"

// Entry class of the parameter selection library. It has no translator:
// the dialog's texts stay as written unless another catalogue translates them.
class PARAMETERSELECTPANE_EXPORT ParameterSelectPane
{
public:
    ParameterSelectPane();
};
