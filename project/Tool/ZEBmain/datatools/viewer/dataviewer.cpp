#include "dataviewer.h"

#include "qoxtranslator.h"

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerDataViewerResources()
{
    Q_INIT_RESOURCE(DataViewer_translations);
}

bool DataViewer::installTranslator(const QString &language)
{
    // Each part of the viewer that brings resources registers them here.
    registerDataViewerResources();
    return QoxTranslator::install(QStringLiteral("DataViewer"), language);
}
