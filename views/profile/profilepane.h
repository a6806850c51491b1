#pragma once

#include "profilepaneglobal.h"

#include <QString>

// Entry point of the setpoint-profile view library.
class PROFILEPANE_EXPORT ProfilePane
{
public:
    // Installs the English catalogue for "en" and keeps it for any other
    // language. Always true.
    static bool installTranslator(const QString &language);
};
