#pragma once

#include "onlinepaneglobal.h"

#include <QString>

// Entry point of the online screen's library.
class ONLINEPANE_EXPORT OnlinePane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
