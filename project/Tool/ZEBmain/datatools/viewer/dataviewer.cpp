#include "dataviewer.h"

#include "qoxtranslator.h"

// Outside any namespace, as Q_INIT_RESOURCE requires; registering twice
// keeps one copy.
void registerDataViewerResources()
{
    Q_INIT_RESOURCE(dataviewer);
    Q_INIT_RESOURCE(DataViewer_translations);
}

bool DataViewer::installTranslator(const QString &language)
{
    registerDataViewerResources();
    QoxTranslator::install(QStringLiteral("DataViewer"), language);
    return true;
}
