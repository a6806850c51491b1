#include "dataviewer.h"

#include "qoxtranslator.h"

bool DataViewer::installTranslator(const QString &language)
{
    // Each part of the viewer that brings resources registers them here.
    return QoxTranslator::install(QStringLiteral("DataViewer"), language);
}
