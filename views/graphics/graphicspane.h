#pragma once

#include <QString>

// Entry point of the diagram editor library.
class GraphicsPane
{
public:
    GraphicsPane() = default;
    ~GraphicsPane() = default;

    // Installs the English catalogue for "en" and keeps it for any other
    // language; remembers the language for the block help. Always true.
    static bool installTranslator(const QString &language);
    static QString language();
};
