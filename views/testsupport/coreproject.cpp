/*
 * Loads the core libraries into `host` before `model`, built on that host, reads descriptions and
 * creates its blocks.
 */
#include "coreproject.h"

#include "corecatalogs.h"
#include "modelbuilder.h"

CoreProject::CoreProject()
{
    const QStringList libraries = coreCatalogLibraries();
    // True only when the count returned equals the number of names asked for.
    loaded = host.loadTextLibraries(libraries, QStringLiteral(ZEB_PLUGIN_DIR)) == libraries.size();
    model.loadDescriptions();
    model.create();
}

GraphModelBlock *CoreProject::add(int type, const QString &text, GraphModelBlock *page)
{
    return addTestBlock(model, page ? page : model.rootBlock(), type, text);
}
