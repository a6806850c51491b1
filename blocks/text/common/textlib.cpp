#include "textlib.h"

#include <QFile>

TextLib::TextLib()
{
    retranslate(QStringLiteral("de"));
}

TextLib::~TextLib() = default;

void TextLib::selectLanguage(const QString &language)
{
    if (language == QLatin1String("de")) {
        m_translating = false;
        return;
    }
    // A language without a catalogue loads nothing and leaves the texts German;
    // "en_GB" finds the "en" catalogue, since load() drops trailing parts at "_".
    const QString path = QStringLiteral(":/%1Text/%1Text_%2.qm").arg(library(), language);
    m_translator.load(path, QString(), QString(), QString());
    m_translating = true;
}

QString TextLib::translate(const char *source, const char *disambiguation) const
{
    if (m_translating) {
        const QString translated = m_translator.translate("TextLib", source, disambiguation);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(source);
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
