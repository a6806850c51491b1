/*
 * Defines the logging category under whose name these messages can be filtered.
 */
#include "hmiclientlog.h"

Q_LOGGING_CATEGORY(hmiClientLog, "zeb.hmi.client")
