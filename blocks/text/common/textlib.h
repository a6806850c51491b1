#pragma once
// The code base of every description plug-in Blocks<Name>Text: one global
// TextLib per plug-in holds the text table and the library list of its
// catalog in the current language. retranslate() and library() are
// generated from the plug-in's catalog.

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
    QString translate(const char *source, const char *disambiguation = nullptr) const;
    static int readResource(const QString &path, QByteArray *out);

    // Each plug-in asks only its own translator: the application's list is
    // shared by all plug-ins in the one context "TextLib", where one
    // plug-in's catalogue would answer for another's texts.
    QTranslator m_translator;
    QStringList m_texts;
    QStringList m_libraryList;
    bool m_translating = false;
};
