#pragma once

#include "menupaneglobal.h"

#include <QString>

// Entry point of the device menu screen's library.
class MENUPANE_EXPORT MenuPane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
