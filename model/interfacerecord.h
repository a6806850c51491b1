#pragma once

#include <QString>

// One value the device publishes to a fieldbus master: the block value's
// key "{uuid}.key.field0", its name, its first register and its type. An
// "int" takes one register, a "float" two.
struct InterfaceRecord
{
    QString ident;
    QString name;
    int address = 0;
    QString dataType;
};
