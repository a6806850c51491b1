/*
 * Hands the language to the shared translator installer under this library's catalogue name.
 */
#include "simulationpane.h"

#include "qoxtranslator.h"

bool SimulationPane::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("SimulationPane"), language);
}
