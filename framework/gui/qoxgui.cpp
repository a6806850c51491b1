#include "qoxgui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

namespace {

// Lives as long as the library; never removed from the application.
QTranslator &translator()
{
    static QTranslator instance;
    return instance;
}

} // namespace

bool QoxGui::installTranslator(const QString &language)
{
    if (language == QLatin1String("en")) {
        const QString path = QStringLiteral(":/QoxGui/data/res/QoxGui_en.qm");
        if (!translator().load(path, QString(), QString(), QString()))
            qDebug().noquote() << "### error loading translator" << path;
        QCoreApplication::installTranslator(&translator());
    }
    // Sources are UTF-8 and tr() reads them so: no codec to set here.
    return true;
}
