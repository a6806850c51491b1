#pragma once

#include "welcomepaneglobal.h"

#include <QString>

// Entry point of the welcome page's library.
class WELCOMEPANE_EXPORT WelcomePane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
