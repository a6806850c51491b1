#pragma once
// The code base of every description plug-in Blocks<Name>Text: one global
// TextLib per plug-in holds the text table and the library list of its
// catalog in the current language. retranslate() and library() are
// generated from the plug-in's catalog; its texts go through tr() in the
// context "TextLib", answered by the translators installed in the application.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

class TextLib : public QObject
{
    Q_OBJECT

public:
    TextLib();
    ~TextLib() override;

    void retranslate(const QString &language);
    int text(int id, QString *out) const;
    void libraryList(QStringList *out) const;
    int type() const { return 1; }
    int database(QByteArray *out) const;
    int database2(QByteArray *out) const;

private:
    static QString library();
    void selectLanguage(const QString &language);
    static int readResource(const QString &path, QByteArray *out);

    QTranslator m_translator;
    QStringList m_texts;
    QStringList m_libraryList;
};
