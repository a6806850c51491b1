/*
 * Gives access to a fieldbus block's number and to the 16-bit words of its descriptor.
 */
#include "fieldbusclientmodule.h"

#include "blockabi.h"

int FieldbusClientModule::instance() const
{
    return block ? static_cast<const BlockInstanceHeader *>(block)->number : 0;
}

int FieldbusClientModule::descriptorWord(int index) const
{
    const int at = 2 * index;
    // Index 2 needs bytes 4 and 5, so a 5-byte descriptor gives 0.
    if (index < 0 || at + 1 >= descriptor.size())
        return 0;
    return (quint8(descriptor.at(at)) << 8) | quint8(descriptor.at(at + 1));
}
