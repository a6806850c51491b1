#pragma once

#include "parameterpaneglobal.h"

#include <QString>

// Entry point of the parameter view library.
class PARAMETERPANE_EXPORT ParameterPane
{
public:
    // Installs the English catalogue for "en" and keeps it for any other
    // language. Always true.
    static bool installTranslator(const QString &language);
};
