/*
 * Hands the library's name, the language and its English catalogue to the shared translator
 * installer.
 */
#include "profilepane.h"

#include "qoxtranslator.h"

bool ProfilePane::installTranslator(const QString &language)
{
    QoxTranslator::install(QStringLiteral("ProfilePane"), language,
                           QStringLiteral(":/ProfilePane/data/res/ProfilePane_en.qm"), QoxTranslator::KeepCatalogue);
    return true;
}
