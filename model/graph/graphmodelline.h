#pragma once

#include <QString>

class GraphModelBlock;

// One connection of a page: from an output pin (kind 2 bool, 4 float) of one
// block to an input pin (kind 1 bool, 3 float) of another. Pin indexes count
// within their kind. A plain class: connect() would clash with QObject's.
class GraphModelLine
{
public:
    GraphModelLine() = default;

    GraphModelBlock *blockOutput = nullptr;
    int typeOutput = 0;
    int indexOutput = 0;
    GraphModelBlock *blockInput = nullptr;
    int typeInput = 0;
    int indexInput = 0;
    bool initSelect = false;
    QString blockIdentOutput;
    QString identOutput;
    QString identInput;

    // The page the line belongs to: the common parent of its two blocks.
    GraphModelBlock *page() const;

    // Registers the line with both blocks' lines and the page's pageLines.
    void connect();
    // Takes the line out of both blocks' lines (the page keeps it until
    // removeLine or a rebuild).
    void disconnect();
};
