#pragma once

// Makes the trend tables' English catalogue reachable at
// ":/translations/res/Plot_en.qm".
void registerPlotResources();
