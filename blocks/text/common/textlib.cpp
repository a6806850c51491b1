#include "textlib.h"

#include <QCoreApplication>
#include <QFile>

TextLib::TextLib()
{
    retranslate(QStringLiteral("de"));
}

TextLib::~TextLib() = default;

void TextLib::selectLanguage(const QString &language)
{
    // The plug-ins translate through the application's translators in the one
    // context "TextLib", so an entry of one plug-in without disambiguation also
    // answers the same German text of another (a group title two libraries share).
    if (!QCoreApplication::instance())
        return;
    if (language == QLatin1String("de")) {
        QCoreApplication::removeTranslator(&m_translator);
        return;
    }
    // A language without a catalogue loads nothing and leaves the texts German;
    // "en_GB" finds the "en" catalogue, since load() drops trailing parts at "_".
    const QString path = QStringLiteral(":/%1Text/%1Text_%2.qm").arg(library(), language);
    m_translator.load(path, QString(), QString(), QString());
    // Once in the list, and first: the plug-in set to a language last is asked first.
    QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::installTranslator(&m_translator);
}

int TextLib::text(int id, QString *out) const
{
    if (id < 0 || id >= m_texts.size()) {
        *out = QString();
        return -1;
    }
    *out = m_texts.at(id);
    return 0;
}

void TextLib::libraryList(QStringList *out) const
{
    *out = m_libraryList;
}

int TextLib::readResource(const QString &path, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out->clear();
        return -1;
    }
    *out = file.readAll();
    return 0;
}

int TextLib::database(QByteArray *out) const
{
    return readResource(QStringLiteral(":/%1Text/gen/%1.sqlite").arg(library()), out);
}

int TextLib::database2(QByteArray *out) const
{
    // The stored, still compressed bytes: expanding them is the reader's task.
    return readResource(QStringLiteral(":/%1Text/gen/%1.dat").arg(library()), out);
}
