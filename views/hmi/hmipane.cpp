#include "hmipane.h"

#include "qoxtranslator.h"

bool HmiPane::installTranslator(const QString &language)
{
    // Only "en" loads; a later "de" leaves an installed catalogue alone.
    QoxTranslator::install(QStringLiteral("HmiPane"), language,
                           QStringLiteral(":/HmiPane/data/res/HmiPane_en.qm"), QoxTranslator::KeepCatalogue);
    return true;
}
