#pragma once

#include <QtGlobal>

// Every class of this library is part of its public interface. On Linux export
// and import need the same default visibility, so one macro serves both sides.
#ifndef QOXCORE_EXPORT
#  define QOXCORE_EXPORT Q_DECL_EXPORT
#endif

class QOXCORE_EXPORT QoxCore
{
public:
    QoxCore();
};
