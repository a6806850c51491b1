/*
 * Hands this library's catalogue name to QoxTranslator, which does the installing.
 */
#include "onlinepane.h"

#include "qoxtranslator.h"

bool OnlinePane::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("OnlinePane"), language);
}
