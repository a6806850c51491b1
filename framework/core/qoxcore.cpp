/*
 * Defines the defaulted constructor out of line; it sets up nothing.
 */
#include "qoxcore.h"

QoxCore::QoxCore() = default;
