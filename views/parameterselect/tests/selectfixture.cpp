/*
 * Builds the small project that the table and dialog tests share and produces drag texts for its
 * blocks, so that a test can drop a parameter without a tree.
 */
#include "selectfixture.h"

#include "modelbuilder.h"
#include "testcatalog.h"

SelectProject::SelectProject()
{
    TestCatalog::install(model);
    model.create();
    definition = new GraphModelBlock;
    definition->uuid = QUuid::createUuid();
    definition->text = QStringLiteral("D");
    model.graphModel()->addLibrary(definition);
    a1 = addTestBlock(model, definition, 135, QStringLiteral("A1"));
    a2 = addTestBlock(model, definition, 135, QStringLiteral("A2"));
    s = addTestBlock(model, definition, 10000, QStringLiteral("S"));
    b = addTestBlock(model, s, 135, QStringLiteral("B"));
    // Comes after addLibrary, since the instance refers to its definition through the type read
    // here.
    instance = addTestBlock(model, model.rootBlock(), definition->type, QStringLiteral("D1"));
}

QString SelectProject::dragText(GraphModelBlock *block, const QString &ident) const
{
    // The path field is the bare block name, "A1", whereas the tree sends the dotted path, "D.A1".
    // An unknown ident gives an empty string, which the table ignores when dropped.
    for (const QString &line : model.parameterList(block->type, false)) {
        const QStringList f = line.split(QLatin1Char(';'));
        // The test catalogue leaves the short texts empty: its long text names
        // the parameter instead.
        if (f.at(0) == ident)
            return QStringList{block->uuid.toString(), QString::number(block->type), block->text, f.at(0),
                               f.at(1).isEmpty() ? f.at(5) : f.at(1), f.at(2)}
                .join(QLatin1Char(';'));
    }
    return QString();
}
