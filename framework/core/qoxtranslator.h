#pragma once

#include "qoxcore.h"

#include <QString>

// The English catalogue of a library, ":/<Library>/data/res/<Library>_en.qm":
// installed for "en", taken out again for any other language.
class QOXCORE_EXPORT QoxTranslator
{
public:
    // True when the language needs no catalogue or the catalogue was loaded.
    static bool install(const QString &library, const QString &language);
    static bool install(const QString &library, const QString &language, const QString &path);
};
