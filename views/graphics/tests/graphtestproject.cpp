/*
 * Builds small projects in memory. The constructor installs the test catalog before it creates the
 * model, then keeps the root block that add() attaches new blocks to. userBlock() registers a
 * separate definition with the graph model, and build() prepares a GraphBlock item for a model
 * block.
 */
#include "graphtestproject.h"

#include "graphblock.h"
#include "modelbuilder.h"
#include "testcatalog.h"


GraphTestProject::GraphTestProject()
{
    TestCatalog::install(model);
    model.create();
    root = model.rootBlock();
}

GraphModelBlock *GraphTestProject::add(int type, const QString &text)
{
    return addTestBlock(model, root, type, text);
}

// Types 902 and 904 are the bool inputs and outputs, 901 and 903 the float ones. Within each group
// the pins are added in list order.
GraphModelBlock *GraphTestProject::userBlock(const QString &name, const QStringList &boolIn,
                                             const QStringList &boolOut, const QStringList &floatIn,
                                             const QStringList &floatOut)
{
    auto definition = new GraphModelBlock;
    definition->text = name;
    model.graphModel()->addLibrary(definition);
    // The pins of a definition are the block inputs and outputs inside it.
    for (const QString &pin : boolIn)
        addTestBlock(model, definition, 902, pin);
    for (const QString &pin : boolOut)
        addTestBlock(model, definition, 904, pin);
    for (const QString &pin : floatIn)
        addTestBlock(model, definition, 901, pin);
    for (const QString &pin : floatOut)
        addTestBlock(model, definition, 903, pin);
    return definition;
}

void GraphTestProject::build(GraphBlock &item, GraphModelBlock *block)
{
    // pinNames() is not passed the block, so the item gets it first. create() comes last, when all
    // four kinds of pin names are set.
    item.block = block;
    item.setPinNames(1, item.pinNames(&model, "input", "bool"));
    item.setPinNames(3, item.pinNames(&model, "input", "float"));
    item.setPinNames(2, item.pinNames(&model, "output", "bool"));
    item.setPinNames(4, item.pinNames(&model, "output", "float"));
    item.create(&model);
}

void GraphTestProject::setParameter(GraphModelBlock *block, const QString &key, const QVariant &value)
{
    // Works on a copy of the stored entry, so fields other than ident and value are carried over
    // when it is inserted again.
    DescriptionEntry entry = static_cast<const Qox_Map<DescriptionEntry> &>(block->parameter).value(key);
    entry.ident = key;
    entry.value = value;
    block->parameter.insert(key, entry);
}
