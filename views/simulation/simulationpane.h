#pragma once

#include <QString>

// Entry point of the simulation screen's library.
class SimulationPane
{
public:
    // Installs the English catalogue for "en" and takes it out for any
    // other language. True when the language needs none or it loaded.
    static bool installTranslator(const QString &language);
};
