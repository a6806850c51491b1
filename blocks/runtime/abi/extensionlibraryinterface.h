#pragma once
// Run-time extensions: loaded beside the block libraries, they see every
// registration answer first and are called at fixed points of every load
// and cycle. The eight operations keep their slot order; the destructor
// comes after them so that owners can delete through this base.

#include "blockabi.h"

class ExtensionLibraryInterface
{
public:
    virtual int clearBlocks() = 0;
    virtual int registerBlock(void *instance, BlockRequestFunction request, const char *data, int length) = 0;
    virtual int configure() = 0;
    virtual int writeOutputs() = 0;
    virtual int readStatus() = 0;
    virtual int readInputs() = 0;
    virtual int setMode(int mode) = 0;
    virtual int stop() = 0;
    virtual ~ExtensionLibraryInterface() = default;
};

// The export every extension library offers (unmangled): one new object.
using ObjectCreatorFunction = ExtensionLibraryInterface *(*)();
