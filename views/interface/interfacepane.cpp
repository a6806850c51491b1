/*
 * Installs the InterfacePane catalogue by handing its name to QoxTranslator.
 */
#include "interfacepane.h"

#include "qoxtranslator.h"

bool InterfacePane::installTranslator(const QString &language)
{
    return QoxTranslator::install(QStringLiteral("InterfacePane"), language);
}
