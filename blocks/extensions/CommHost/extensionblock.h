#pragma once
// One block registered with CommHost: a port (code 5) or a chained data
// block (6, 7) with its link and the answers CommHost asked it for.

#include "blockabi.h"

#include <QByteArray>
#include <QList>

struct ExtensionBlock {
    int code = 0;
    int link = 0;           // for a chained block: the instance number of the block before it
    void *instance = nullptr;
    BlockRequestFunction request = nullptr;
    QByteArray description; // kind 2
    QByteArray settings;    // kind 3
    QList<ExtensionBlock *> members; // a port's chain, in order; not owned

    int number() const { return static_cast<const BlockInstanceHeader *>(instance)->number; }
    std::uint32_t typeId() const { return static_cast<const BlockInstanceHeader *>(instance)->typeId; }
};
