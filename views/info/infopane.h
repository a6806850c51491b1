#pragma once

#include "infopaneglobal.h"

#include <QString>

// Entry point of the project information page's library.
class INFOPANE_EXPORT InfoPane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
