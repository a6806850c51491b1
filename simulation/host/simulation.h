#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVector>

// Host of the simulated device. Until the device runtime exists it serves
// the block catalogs: it loads the description libraries named in the tool
// configuration and hands out their library lists, texts and catalogs.
class Simulation : public QObject
{
    Q_OBJECT

public:
    explicit Simulation(QObject *parent = nullptr);
    ~Simulation() override;

    // Loads "<name>Text" for every name of the configuration's
    // [FbLibraries] section, from the plug-in folder.
    void loadConfiguredLibraries();
    // Loads "<name>Text" for each name from pluginFolder; returns how many
    // libraries could be used.
    int loadTextLibraries(const QStringList &names, const QString &pluginFolder);

    int databaseCount() const;
    // Library-list lines in a language (0 German, 1 English).
    QStringList getLibraryList(int database, int language) const;
    // Library-list lines in the current language.
    QStringList getLibraryList(int library) const;
    QString libraryName(int library) const;
    QStringList textList(int library, int language) const;
    QByteArray database(int library) const;
    QByteArray database2(int library) const;

    // Switches the description libraries to a language ("de", "en").
    void setLanguage(const QString &language);
    QString language() const { return m_language; }

    QStringList errorMessages() const { return m_errors; }

    // The block type whose parameters the editor shows. The simulated device
    // comes later; until then only the type is kept.
    void setToolBlock(int type) { m_toolBlock = type; }
    int toolBlock() const { return m_toolBlock; }

private:
    struct TextLibrary;
    void readTexts(TextLibrary &library, int language);
    void initAll(const QString &language);

    QVector<TextLibrary *> m_libraries;
    QStringList m_errors;
    QString m_language = QStringLiteral("de");
    int m_toolBlock = 0;
};
