/*
 * Passes the catalogue name and the language on to QoxTranslator.
 */
#include "menupane.h"

#include "qoxtranslator.h"

bool MenuPane::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("MenuPane"), language);
}
