/*
 * Registers the variable blocks of a project in three lists by type and answers lookups by name or
 * uuid. The lists hold plain pointers and free nothing, so a block has to be taken out before it
 * is deleted. Sinks get their source and text from updateSinkVariables, which has to run again
 * after sources or names change.
 */
#include "graphmodelvariable.h"

#include "graphmodelblock.h"

#include <QHash>
#include <QPair>
#include <QSet>

bool GraphModelVariable::isVariableType(int type)
{
    return type >= AnalogSource && type <= LastHmi;
}

bool GraphModelVariable::hasName(int type)
{
    if (!isVariableType(type))
        return false;
    // Bit n stands for type 905 + n. In 0x3f3 bits 2 and 3 are clear, so 907 and 908 give false,
    // while 905, 906 and 909 to 914 give true. The check above keeps the shift within 0 to 9.
    return (0x3f3 >> (type - AnalogSource)) & 1;
}

QList<GraphModelBlock *> *GraphModelVariable::listFor(int type)
{
    if (type == AnalogSource || type == DigitalSource)
        return &sourceList;
    if (type == AnalogSink || type == DigitalSink)
        return &sinkList;
    if (type >= FirstHmi && type <= LastHmi)
        return &hmiList;
    return nullptr;
}

QList<GraphModelBlock *> GraphModelVariable::allBlocks() const
{
    return sourceList + sinkList + hmiList;
}

void GraphModelVariable::addBlock(GraphModelBlock *block)
{
    if (!block)
        return;
    // The type picks the list, so it must be set before the call; blocks of other types are
    // ignored.
    QList<GraphModelBlock *> *list = listFor(block->type);
    if (list && !list->contains(block))
        list->append(block);
}

void GraphModelVariable::removeBlock(GraphModelBlock *block)
{
    // Only variable blocks are registered, and only they are a sink's
    // source: a delete of many other blocks passes over the lists not once.
    if (!block || !isVariableType(block->type))
        return;
    sourceList.removeAll(block);
    sinkList.removeAll(block);
    hmiList.removeAll(block);
    // Sinks that pointed at the block lose the pointer but keep their text and uuidSource, so a
    // later updateSinkVariables can link them again.
    for (GraphModelBlock *sink : qAsConst(sinkList)) {
        if (sink->source == block)
            sink->source = nullptr;
    }
}

void GraphModelVariable::clear()
{
    sourceList.clear();
    sinkList.clear();
    hmiList.clear();
}

void GraphModelVariable::updateSinkVariables()
{
    // The first source of each uuid and type, as a search of the list finds
    // it: one pass, where a search per sink grows with sinks times sources.
    QHash<QPair<QUuid, int>, GraphModelBlock *> sources;
    sources.reserve(sourceList.size());
    for (GraphModelBlock *source : qAsConst(sourceList)) {
        const QPair<QUuid, int> key(source->uuid, source->type);
        if (!sources.contains(key))
            sources.insert(key, source);
    }
    for (GraphModelBlock *sink : qAsConst(sinkList)) {
        sink->source = nullptr;
        // A sink's type is its source's plus 2: 907 looks for a 905 and 908 for a 906. A sink
        // without a match ends with a null source and its former text.
        if (GraphModelBlock *source = sources.value(QPair<QUuid, int>(sink->uuidSource, sink->type - 2))) {
            sink->source = source;
            sink->text = source->text;
        }
    }
}

QStringList GraphModelVariable::existingNames() const
{
    QStringList names;
    for (const GraphModelBlock *block : sourceList + hmiList) {
        if (!names.contains(block->text))
            names.append(block->text);
    }
    return names;
}

QStringList GraphModelVariable::existingNames(int type) const
{
    return existingNames(QList<int>{type});
}

QStringList GraphModelVariable::existingNames(const QList<int> &typeCodes) const
{
    QStringList entries;
    // Entries come in the order sources, sinks, HMI variables, and equal names are all kept, since
    // the uuid tells them apart.
    for (const GraphModelBlock *block : allBlocks()) {
        if (typeCodes.contains(block->type))
            entries.append(block->uuid.toString() + QLatin1Char(';') + block->text);
    }
    return entries;
}

GraphModelBlock *GraphModelVariable::findBlock(const QString &name) const
{
    // Sources and HMI variables own their names; sinks only repeat them.
    for (GraphModelBlock *block : sourceList + hmiList) {
        if (block->text.compare(name, Qt::CaseInsensitive) == 0)
            return block;
    }
    return nullptr;
}

GraphModelBlock *GraphModelVariable::findBlock(const QUuid &id) const
{
    // A null id would otherwise match any block whose uuid was not set.
    if (id.isNull())
        return nullptr;
    for (GraphModelBlock *block : allBlocks()) {
        if (block->uuid == id)
            return block;
    }
    return nullptr;
}

QString GraphModelVariable::newName(const QString &prefix) const
{
    QSet<QString> used;
    for (const QString &name : existingNames())
        used.insert(name.toLower());
    // The lowest free number is taken, ignoring case as findBlock does: with "var1" and "Var3" in
    // use, the prefix "Var" gives "Var2". The name is not reserved, so a second call before the
    // block is registered returns it again.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
}

QString GraphModelVariable::newVarName() const
{
    return newName(QStringLiteral("Var"));
}

QString GraphModelVariable::newHmiName() const
{
    return newName(QStringLiteral("Hmi"));
}
