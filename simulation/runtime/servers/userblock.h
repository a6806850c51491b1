#pragma once

#include <QByteArray>
#include <QVector>

// Where a data block lies in its slave's image. Kept per chain, so a block
// that a damaged program puts into two chains cannot mix their layouts.
struct UserChainLink
{
    int block = 0;  // index into the UserServer's entries
    int start = 0;  // first register
    int count = 0;  // registers
    int offset = 0; // byte offset in the slave's image
};

// One communication block that announced itself to the user-side registers.
struct UserBlock
{
    void *instance = nullptr;
    int code = 0;
    quint16 key = 0;
    quint16 typeId = 0;
    quint16 dataType = 0;
    int start = 0;
    int count = 0;
    // A slave block's chain of data blocks and its register image.
    QVector<UserChainLink> chain;
    QByteArray image;
};
