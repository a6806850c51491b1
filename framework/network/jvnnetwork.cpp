/*
 * Gives the class its defaulted constructor out of line; no state is set.
 */
#include "jvnnetwork.h"

JvnNetwork::JvnNetwork() = default;
