#include "graphicspane.h"

#include "qoxtranslator.h"

namespace {

QString g_language;

} // namespace

bool GraphicsPane::installTranslator(const QString &language)
{
    g_language = language;
    // Only "en" loads; a later "de" leaves an installed catalogue alone.
    QoxTranslator::install(QStringLiteral("GraphicsPane"), language,
                           QStringLiteral(":/GraphicsPane/data/res/GraphicsPane_en.qm"),
                           QoxTranslator::KeepCatalogue);
    return true;
}

QString GraphicsPane::language()
{
    return g_language;
}
