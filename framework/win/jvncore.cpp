/*
 * Defines the constructor out of line, in this one translation unit.
 */
#include "jvncore.h"

JvnCore::JvnCore() = default;
