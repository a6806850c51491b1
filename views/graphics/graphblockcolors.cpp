/*
 * Holds the palette and maps a block's numeric type to a body colour by testing ranges of type
 * numbers that do not overlap.
 */
#include "graphblockcolors.h"

const QColor GraphBlockColors::shadowColor(192, 192, 192);
const QColor GraphBlockColors::blockColor(141, 193, 232);
const QColor GraphBlockColors::structureColor(192, 255, 192);
const QColor GraphBlockColors::userBlockColor(127, 224, 32);
const QColor GraphBlockColors::variableColor(153, 153, 231);
const QColor GraphBlockColors::hmiVariableColor(255, 128, 128);
const QColor GraphBlockColors::debugBlockColor(192, 192, 0);
const QColor GraphBlockColors::valueColor(224, 224, 0);
const QColor GraphBlockColors::sequenceColor(221, 128, 71);
const QColor GraphBlockColors::commentColor(255, 255, 255);
const QColor GraphBlockColors::forcedColor(255, 192, 225);

QColor GraphBlockColors::typeColor(int type)
{
    if (type == 10000)
        return structureColor;
    if (type > 10000)
        return userBlockColor;
    if (type >= 901 && type <= 908)
        return variableColor;
    if (type >= 909 && type <= 914)
        return hmiVariableColor;
    if (type >= 951 && type <= 989)
        return debugBlockColor;
    if (type == 991)
        return commentColor;
    // Types in the gaps between the ranges also end here, for example 900, 915 to 950 and 990, as
    // do zero and negative numbers.
    return blockColor;
}
