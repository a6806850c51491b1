/*
 * Defines the entry class's constructor, which has nothing to set up.
 */
#include "parameterselectpane.h"

ParameterSelectPane::ParameterSelectPane() = default;
