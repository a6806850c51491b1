#pragma once

#include "qoxcore.h"

#include <QString>

// The English catalogue of a library, ":/<Library>/data/res/<Library>_en.qm":
// installed for "en"; for any other language taken out again, or kept as it
// is where the library asks for that.
class QOXCORE_EXPORT QoxTranslator
{
public:
    enum OtherLanguage { RemoveCatalogue, KeepCatalogue };

    // True when the language needs no catalogue or the catalogue was loaded.
    static bool install(const QString &library, const QString &language,
                        OtherLanguage other = RemoveCatalogue);
    static bool install(const QString &library, const QString &language, const QString &path,
                        OtherLanguage other = RemoveCatalogue);
};
