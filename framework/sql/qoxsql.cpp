/*
 * Defines the class's constructor, which has nothing to set up.
 */
#include "qoxsql.h"

QoxSql::QoxSql() = default;
