/*
 * Passes the library's English catalogue, kept as a resource, to the shared translator under the
 * library's name.
 */
#include "parameterpane.h"

#include "qoxtranslator.h"

bool ParameterPane::installTranslator(const QString &language)
{
    QoxTranslator::install(QStringLiteral("ParameterPane"), language,
                           QStringLiteral(":/ParameterPane/data/res/ParameterPane_en.qm"),
                           QoxTranslator::KeepCatalogue);
    return true;
}
