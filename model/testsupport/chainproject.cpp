/*
 * Places the blocks of the chain with addTestBlock, joins them with addTestLine and returns the
 * three blocks that tests set or read. The user-block definition is registered before its instance
 * is placed, because the instance needs the type number that addLibrary returns.
 */
#include "chainproject.h"

#include "graphmodel.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"
#include "projectmodel.h"

#include <QUuid>

ChainProject drawChainProject(ProjectModel &model)
{
    ChainProject chain;
    GraphModelBlock *root = model.rootBlock();
    GraphModelBlock *out = addTestBlock(model, root, 913, "A1");
    out->parameter.value("value").value = "3.5";
    chain.output = out;
    GraphModelBlock *source = addTestBlock(model, root, 905, "v1");
    addTestLine(out, 4, 0, source, 3, 0);
    GraphModelBlock *sink = addTestBlock(model, root, 907, "v1");
    // No line joins the variable pair: the 907 block refers to the 905 block by uuid, which
    // addTestBlock has already assigned.
    sink->uuidSource = source->uuid;
    GraphModelBlock *structure = addTestBlock(model, root, 10000, "S1");
    addTestLine(sink, 4, 0, structure, 3, 0);
    auto definition = new GraphModelBlock;
    definition->uuid = QUuid::createUuid();
    definition->text = "U";
    const int userType = model.graphModel()->addLibrary(definition);
    GraphModelBlock *dIn = addTestBlock(model, definition, 901, "in");
    // This is the block inside the definition, not one belonging to the instance U1.
    chain.linear = addTestBlock(model, definition, 7, "L1");
    GraphModelBlock *dOut = addTestBlock(model, definition, 903, "out");
    addTestLine(dIn, 4, 0, chain.linear, 3, 0);
    addTestLine(chain.linear, 4, 0, dOut, 3, 0);
    GraphModelBlock *sIn = addTestBlock(model, structure, 901, "in");
    GraphModelBlock *user = addTestBlock(model, structure, userType, "U1");
    GraphModelBlock *sOut = addTestBlock(model, structure, 903, "out");
    addTestLine(sIn, 4, 0, user, 3, 0);
    addTestLine(user, 4, 0, sOut, 3, 0);
    chain.probe = addTestBlock(model, root, 951, "P1");
    addTestLine(structure, 4, 0, chain.probe, 3, 0);
    return chain;
}
