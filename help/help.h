#pragma once

#include <QString>

// Block help: the pages that the help libraries register as resources.
class Help
{
public:
    // Installs the English catalogue for "en".
    static bool installTranslator(const QString &language);
};
