#pragma once
// One fieldbus block as the fieldbus client sees it (a coupler, a module
// chained behind one, a module on an I/O card), or an I/O card node the
// client makes for the card modules. Plain record owned by the client.

#include <QByteArray>
#include <QList>

struct FieldbusClientModule
{
    enum Kind { Head = 1, Chained = 2, Card = 3 };

    void *block = nullptr; // the block instance; null for a card node
    int kind = 0;
    int link = 0;     // a chained module's predecessor (instance number)
    int typeId = 0;   // block type, or the card code of a card node
    int inputWords = 0;
    int outputWords = 0;
    int unit = 0;
    int slot = 0;
    QByteArray descriptor;
    QList<FieldbusClientModule *> children; // not owned

    // The block's instance number, 0 without a block.
    int instance() const;
    // Big-endian word `index` of the descriptor, 0 past its end.
    int descriptorWord(int index) const;
};
