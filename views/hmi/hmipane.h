#pragma once

#include "hmipaneglobal.h"

#include <QString>

// Entry point of the HMI screen editor library.
class HMIPANE_EXPORT HmiPane
{
public:
    HmiPane() = default;
    ~HmiPane() = default;

    // Installs the English catalogue for "en" and keeps it for any other
    // language. Always true.
    static bool installTranslator(const QString &language);
};
