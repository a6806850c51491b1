/*
 * Checks a built library from outside: its translations, by turning the compiled catalogue back
 * into XML and parsing that, and its symbols, by comparing exported names with a list of classes.
 * The two functions share no state.
 */
#include "viewlibrarychecks.h"

#include "zebtest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

QMap<QString, QString> ViewLibraryChecks::cataloguePairs(const QString &qmResource)
{
    QMap<QString, QString> pairs;
    QTemporaryDir dir;
    QFile qm(qmResource);
    if (!qm.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("no catalogue %1").arg(qmResource)), __FILE__, __LINE__);
        return pairs;
    }
    // lconvert is a separate process and cannot open a Qt resource path, so it gets a copy in a
    // folder that is removed on return.
    const QString qmFile = dir.filePath(QStringLiteral("catalogue.qm"));
    const QString tsFile = dir.filePath(QStringLiteral("catalogue.ts"));
    QFile copy(qmFile);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(qm.readAll()) < 0) {
        QTest::qFail("cannot copy the catalogue", __FILE__, __LINE__);
        return pairs;
    }
    // Closing flushes buffered bytes to disk before lconvert reads the file.
    copy.close();
    const QString lconvert = ZebTest::requireProgram(QStringLiteral("lconvert"));
    if (lconvert.isEmpty() || QProcess::execute(lconvert, {"-i", qmFile, "-o", tsFile}) != 0) {
        QTest::qFail("lconvert cannot read the catalogue", __FILE__, __LINE__);
        return pairs;
    }
    QFile ts(tsFile);
    if (!ts.open(QIODevice::ReadOnly)) {
        QTest::qFail("lconvert wrote nothing", __FILE__, __LINE__);
        return pairs;
    }
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A context's name comes once, ahead of its messages, and a source ahead of its
        // translation, so both are kept until a translation completes the pair: "Dialog", "Open"
        // and "Ouvrir" give "Dialog|Open" to "Ouvrir".
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString text = xml.readElementText();
            if (!text.isEmpty())
                pairs.insert(context + QLatin1Char('|') + source, text);
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(xml.errorString()), __FILE__, __LINE__);
    return pairs;
}

QStringList ViewLibraryChecks::foreignExports(const QString &library, const QStringList &classes)
{
    QStringList foreign;
    for (const QString &name : ZebTest::definedExports(library)) {
        if (!name.startsWith(QLatin1String("_Z")))
            continue;
        // For a class MyWidget the text sought is "8MyWidget", found in members (_ZN8MyWidget...)
        // and in its vtable (_ZTV8MyWidget) alike.
        bool known = false;
        // Itanium names carry a class name as its length and the name.
        for (const QString &cls : classes)
            known = known || name.contains(QString::number(cls.size()) + cls);
        if (!known)
            foreign << name;
    }
    return foreign;
}
