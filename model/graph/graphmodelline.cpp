/*
 * Links a line to its two blocks and its page; both ends must be set before connect(), which can
 * be repeated without duplicates.
 */
#include "graphmodelline.h"

#include "graphmodelblock.h"

GraphModelBlock *GraphModelLine::page() const
{
    if (blockOutput && blockOutput->parent)
        return blockOutput->parent;
    return blockInput ? blockInput->parent : nullptr;
}

void GraphModelLine::connect()
{
    if (blockOutput && !blockOutput->lines.contains(this))
        blockOutput->lines.append(this);
    // A line from a block back to itself is listed there only once.
    if (blockInput && blockInput != blockOutput && !blockInput->lines.contains(this))
        blockInput->lines.append(this);
    GraphModelBlock *owner = page();
    if (owner && !owner->pageLines.contains(this))
        owner->pageLines.append(this);
}

void GraphModelLine::disconnect()
{
    if (blockOutput)
        blockOutput->lines.removeAll(this);
    if (blockInput)
        blockInput->lines.removeAll(this);
}
