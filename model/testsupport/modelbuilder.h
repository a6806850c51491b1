/*
 * Creates blocks, user parameters and lines and enters each where it belongs: a block on its page,
 * a user parameter in the definition's list, a line at the two blocks it joins. Pages come first,
 * then their blocks, then the lines, since a line needs both ends.
 */
#pragma once

#include "description.h"
#include "graphmodel.h"
#include "graphmodelblock.h"
#include "graphmodelline.h"
#include "projectmodel.h"

#include <QString>

// Builds diagrams in code the way the editor does.
inline GraphModelBlock *addTestBlock(ProjectModel &model, GraphModelBlock *page, int type,
                                     const QString &text, double x = 0, double y = 0)
{
    auto block = new GraphModelBlock;
    block->uuid = QUuid::createUuid();
    block->type = type;
    block->parent = page;
    // Counted before addBlock, so numbering starts at 1: on a page with two blocks the new one
    // gets 3.
    block->sequence = page->children.size() + 1;
    block->text = text;
    block->typeText = model.description()->typeNameShort(type);
    block->posX = x;
    block->posY = y;
    block->description = model.description();
    block->simulation = model.description()->simulation();
    model.graphModel()->initParameter(block->parameter, type);
    page->addBlock(block);
    return block;
}

// A parameter of `block` that the definition exposes under `name`, with a
// new record id.
inline GraphModelBlock::UserParameter *addTestUserParameter(GraphModelBlock *definition, const GraphModelBlock *block,
                                                            const QString &ident, const QString &name,
                                                            const QVariant &value = QVariant())
{
    auto p = new GraphModelBlock::UserParameter;
    p->id = QUuid::createUuid();
    p->blockType = block->type;
    p->blockId = block->uuid;
    // Takes the block's text as it is now, so the text has to be set before this call.
    p->blockPath = block->text;
    p->ident = ident;
    p->text = ident;
    p->name = name;
    p->value = value;
    definition->userParameterList.append(p);
    return p;
}

inline GraphModelLine *addTestLine(GraphModelBlock *out, int outKind, int outIndex,
                                   GraphModelBlock *in, int inKind, int inIndex)
{
    auto line = new GraphModelLine;
    line->blockOutput = out;
    line->typeOutput = outKind;
    line->indexOutput = outIndex;
    line->blockInput = in;
    line->typeInput = inKind;
    line->indexInput = inIndex;
    // Comes last because connect() takes no arguments and finds the ends, kinds and indexes in the
    // fields set above.
    line->connect();
    return line;
}
