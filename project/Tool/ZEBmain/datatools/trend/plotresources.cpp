/*
 * Registers the Plot_translations resource; Q_INIT_RESOURCE must be used outside any namespace.
 */
#include "plotresources.h"

#include <QtGlobal>

void registerPlotResources()
{
    Q_INIT_RESOURCE(Plot_translations);
}
