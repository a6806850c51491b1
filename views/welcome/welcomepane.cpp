#include "welcomepane.h"

#include <QCoreApplication>
#include <QTranslator>

// The library links Qt only, so it keeps its one translator itself.
bool WelcomePane::installTranslator(const QString &language)
{
    static QTranslator *translator = new QTranslator;
    QCoreApplication::removeTranslator(translator);
    if (language != QLatin1String("en"))
        return true;
    const QString path = QStringLiteral(":/WelcomePane/data/res/WelcomePane_en.qm");
    if (!translator->load(path)) {
        qDebug("### error loading translator %s", qPrintable(path));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
