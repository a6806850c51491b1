#pragma once

#include <QString>

// Library-wide services of QoxGui.
class QoxGui
{
public:
    QoxGui() = default;

    // Installs the library's English catalogue when language is exactly "en".
    // Always true.
    static bool installTranslator(const QString &language);
};
