#include "dataviewer.h"

#include "qoxtranslator.h"

void registerDataViewerResources()
{
    // Registering twice keeps one copy.
    Q_INIT_RESOURCE(dataviewer);
    Q_INIT_RESOURCE(DataViewer_translations);
}

bool DataViewer::installTranslator(const QString &language)
{
    registerDataViewerResources();
    QoxTranslator::install(QStringLiteral("DataViewer"), language);
    return true;
}
