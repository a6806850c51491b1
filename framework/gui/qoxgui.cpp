#include "qoxgui.h"

#include "qoxtranslator.h"

bool QoxGui::installTranslator(const QString &language)
{
    // Only "en" has a catalogue; any other language leaves an installed one in place.
    if (language == QLatin1String("en"))
        QoxTranslator::install(QStringLiteral("QoxGui"), language);
    // Sources are UTF-8 and tr() reads them so: no codec to set here.
    return true;
}
