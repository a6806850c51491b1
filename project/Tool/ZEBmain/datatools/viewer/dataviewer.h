#pragma once

#include <QString>

// The data-logger viewer's library services.
class DataViewer
{
public:
    // Registers the viewer's resources and installs its English catalogue,
    // ":/DataViewer/data/res/DataViewer_en.qm", for "en".
    static bool installTranslator(const QString &language);
};

// The viewer's resources (":/DataViewer/..."): icons and catalogue.
void registerDataViewerResources();
