/*
 * Flattens the page tree of a graph into one numbered list. order() starts collect() at the root
 * page; collect() descends through structures and user-block definitions and appends the blocks
 * that givesInstance() accepts, so the place in the list gives the device's number. One path list
 * is shared by the whole descent, and each instance keeps a copy of it.
 */
#include "deviceinstances.h"

#include "graphmodel.h"
#include "graphmodelblock.h"

#include <algorithm>

namespace {

const int kStructureType = 10000;

QList<GraphModelBlock *> bySequence(const GraphModelBlock *page)
{
    QList<GraphModelBlock *> blocks = page->children;
    // The sort is stable, so blocks with equal sequence keep their order in children and the
    // numbering stays repeatable.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const GraphModelBlock *a, const GraphModelBlock *b) { return a->sequence < b->sequence; });
    return blocks;
}

void collect(const GraphModel *graph, const GraphModelBlock *page, QList<GraphModelBlock *> &path,
             QList<DeviceInstances::Instance> &out)
{
    for (GraphModelBlock *block : bySequence(page)) {
        if (block->type == kStructureType) {
            collect(graph, block, path, out);
            continue;
        }
        if (block->type > kStructureType) {
            GraphModelBlock *definition = graph->userBlock(block->type);
            // A definition that contains itself (directly or further down)
            // would never end; such a copy contributes nothing.
            if (!definition || path.contains(block))
                continue;
            // Types are compared, not blocks: if a 10001 holds a 10002 that holds a 10001, the
            // inner 10001 is skipped, while two 10001 side by side both count.
            bool recursive = false;
            for (const GraphModelBlock *outer : qAsConst(path))
                recursive = recursive || outer->type == block->type;
            if (recursive)
                continue;
            path.append(block);
            collect(graph, definition, path, out);
            path.removeLast();
            continue;
        }
        if (!DeviceInstances::givesInstance(block->type))
            continue;
        DeviceInstances::Instance instance;
        instance.block = block;
        instance.type = DeviceInstances::runType(block->type);
        instance.path = path;
        out.append(instance);
    }
}

} // namespace

bool DeviceInstances::givesInstance(int type)
{
    if (type <= 0 || type >= kStructureType)
        return false;
    if (type >= 901 && type <= 908)
        return false; // pins and variables
    return type != 991; // comments
}

int DeviceInstances::runType(int type)
{
    return type == 955 ? 954 : type;
}

// The instances hold plain pointers into the graph, so the list is usable only as long as those
// blocks exist.
QList<DeviceInstances::Instance> DeviceInstances::order(const GraphModel *graph)
{
    QList<Instance> out;
    if (!graph || !graph->rootBlock())
        return out;
    QList<GraphModelBlock *> path;
    collect(graph, graph->rootBlock(), path, out);
    return out;
}

int DeviceInstances::numberOf(const QList<Instance> &instances, const GraphModelBlock *block)
{
    for (int i = 0; i < instances.size(); ++i) {
        if (instances.at(i).block == block && instances.at(i).path.isEmpty())
            return i + 1;
    }
    return 0;
}
