#pragma once

#include "interfacepaneglobal.h"

#include <QString>

// Entry point of the fieldbus interface screen's library.
class INTERFACEPANE_EXPORT InterfacePane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
