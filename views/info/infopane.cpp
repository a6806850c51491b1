/*
 * Passes the library's own catalogue name to QoxTranslator and returns its result.
 */
#include "infopane.h"

#include "qoxtranslator.h"

bool InfoPane::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("InfoPane"), language);
}
