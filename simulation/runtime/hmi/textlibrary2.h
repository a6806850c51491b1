#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace HmiLib2 {

// The simulated device's one source of block texts: the description
// plug-in of every block library of the configuration, their texts and
// library lists cached in German (0) and English (1), and the texts the HMI
// file adds for further display languages (system texts, text parameters
// and the language menu).
class TextLibrary2 : public QObject
{
    Q_OBJECT

public:
    explicit TextLibrary2(QObject *parent = nullptr);
    ~TextLibrary2() override;

    // The shared instance: the first one made (by the HMI controller, or by
    // the display when no controller made one); null before.
    static TextLibrary2 *instance();

    void setLibraryPath(const QString &path);
    QString libraryPath() const;
    void setConfFilePath(const QString &path);
    QString confFilePath() const;

    void load();
    void unload();

    int libraryCount() const;
    int libraryType(int n) const;
    QString libraryText(int n, int id) const;
    QByteArray database(int n) const;
    QByteArray database2(int n) const;
    QStringList libraryList(int n) const;
    void setLanguage(const QString &language);
    QStringList cachedLibraryList(int n, int language) const;

    QString text(int library, int id, int language) const;
    QString textParameter(int a, int b, int language) const;

    void loadHmiTexts();
    bool hasLanguageMenu() const;
    int defaultLanguage() const;
    int baseLanguage() const;
    QStringList languageMenu() const;

signals:
    void appendLogFile(const QString &text);

private:
    struct Private;
    Private *d;
};

} // namespace HmiLib2
