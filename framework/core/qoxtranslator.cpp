/*
 * Switches a library's English catalogue on or off in the running application. Each library name
 * keeps one translator object, so a repeated call acts on the one installed before instead of
 * stacking a second.
 */
#include "qoxtranslator.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

// One translator per library for the life of the process.
QTranslator *translatorOf(const QString &library)
{
    static QHash<QString, QTranslator *> translators;
    // A reference into the hash: assigning the new translator below also stores it for the next
    // call.
    QTranslator *&translator = translators[library];
    if (!translator)
        translator = new QTranslator;
    return translator;
}

} // namespace

bool QoxTranslator::install(const QString &library, const QString &language, OtherLanguage other)
{
    return install(library, language,
                   QStringLiteral(":/%1/data/res/%1_en.qm").arg(library), other);
}

bool QoxTranslator::install(const QString &library, const QString &language, const QString &path,
                            OtherLanguage other)
{
    QTranslator *translator = translatorOf(library);
    if (language != QLatin1String("en")) {
        if (other == RemoveCatalogue)
            QCoreApplication::removeTranslator(translator);
        return true;
    }
    // Taken out before it is loaded again; if loading fails, the translator stays out.
    QCoreApplication::removeTranslator(translator);
    if (!translator->load(path)) {
        qDebug("### error loading translator %s", qPrintable(path));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
