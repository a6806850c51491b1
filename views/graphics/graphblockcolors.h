#pragma once

#include <QColor>

// The fixed colours of block bodies, shadows and the order-number badge,
// set once when the library loads.
struct GraphBlockColors
{
    static const QColor shadowColor;      // shadow: pen and fill
    static const QColor blockColor;       // library blocks no other row names
    static const QColor structureColor;   // user-block definition (10000)
    static const QColor userBlockColor;   // user-block instances (above 10000)
    static const QColor variableColor;    // block inputs, outputs, variables (901..908)
    static const QColor hmiVariableColor; // HMI variables (909..914)
    static const QColor debugBlockColor;  // debug displays and forcing (951..989)
    static const QColor valueColor;       // any block while it shows a value
    static const QColor sequenceColor;    // order-number badge
    static const QColor commentColor;     // comments (991)
    static const QColor forcedColor;      // Pnx: a value text holding "(1)"

    // Body colour of a block type, before selection and values.
    static QColor typeColor(int type);
};
