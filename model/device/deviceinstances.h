#pragma once

#include <QList>

class GraphModel;
class GraphModelBlock;

// The instances of the device program in the order the device numbers them:
// depth first from the root page, each page's blocks by their sequence.
// Structure blocks and user-block instances give no instance of their own;
// their contents take their place. Pins, variables and comments give none.
// The compiler, the debug and the online models all count with this.
class DeviceInstances
{
public:
    struct Instance
    {
        GraphModelBlock *block = nullptr;
        // The block type the device runs (a 955 runs as a 954).
        int type = 0;
        // The user-block instances the block sits in, outermost first;
        // empty for blocks drawn on the program's own pages.
        QList<GraphModelBlock *> path;
    };

    // Instance numbers start at 1 (0 is the device's test instance):
    // instance n is list[n - 1].
    static QList<Instance> order(const GraphModel *graph);

    // Whether a block type gives an instance of its own.
    static bool givesInstance(int type);
    static int runType(int type);

    // First instance number of the block (not of its user-block copies), or 0.
    static int numberOf(const QList<Instance> &instances, const GraphModelBlock *block);
};
