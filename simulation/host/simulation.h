#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class ISimPanel;
class ISimRuntime;
class QLibrary;
class QPixmap;
class QTranslator;
class QWidget;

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

    // The block libraries named to the loads above, and their folder: the
    // simulated device runs the same names.
    QStringList blockLibraryNames() const { return m_blockLibraryNames; }
    QString pluginFolder() const { return m_pluginFolder; }

    int databaseCount() const;
    // Library-list lines in a language (0 German, 1 English).
    QStringList getLibraryList(int database, int language) const;
    // Library-list lines in the current language.
    QStringList getLibraryList(int library) const;
    QString libraryName(int library) const;
    QStringList textList(int library, int language) const;
    QByteArray database(int library) const;
    QByteArray database2(int library) const;

    // Switches the description libraries to a language ("de", "en"). Given
    // before start(), the simulated device stores its texts (the I/O table's
    // names) in that language.
    void setLanguage(const QString &language);
    QString language() const { return m_language; }

    // Load errors of the catalogs, then the simulated device's error list.
    QStringList errorMessages() const;

    // Loads the simulated device (SimRuntime from the program folder, or the
    // file set below) and starts it once: true when it runs. Without it the
    // host stays text-only and says so once in the tool's log. Every call
    // below that needs the device starts it.
    bool start();
    bool isStarted() const { return m_runtime != nullptr; }
    // Whether the calls below start the device when it is not running yet;
    // off for hosts that tests and tools make, so that they never start a
    // device (ports, files) they did not ask for.
    void setAutoStart(bool on) { m_autoStart = on; }
    // The library file to load instead of the program folder's (tools, tests).
    void setRuntimeLibrary(const QString &fileName) { m_runtimeFile = fileName; }
    ISimRuntime *runtime() const { return m_runtime; }
    // A device object the caller made and initialised (tests, tools): the
    // host drives it instead of loading SimRuntime, and shuts it down.
    void useRuntime(ISimRuntime *runtime);

    // The simulation screen's widgets, made by the front-panel library
    // (SimPanel, loaded once from the folder SimRuntime comes from) and
    // wired to the device. The panel file is the one the application builds
    // per user at start ("SimFrontend.smf"), else the library's own. Each
    // answers null without the library or the device.
    QWidget *createSimulationView(QWidget *parent);
    QWidget *createBoardTable(QWidget *parent);
    QWidget *createFieldbusTable(QWidget *parent);
    // The device's screen as the first display shows it.
    QPixmap displayPixmap();
    // The front-panel library to load instead of the one beside SimRuntime.
    void setPanelLibrary(const QString &fileName) { m_panelFile = fileName; }
    ISimPanel *panel();

    // The block type whose values the editor shows: the device's test
    // instance takes it (types from 10000 on are the project's own).
    void setToolBlock(int type);
    int toolBlock() const { return m_toolBlock; }
    // The test instance's values: one or all from index 0, and their
    // descriptions ("dataType", "value", "readOnly", "canOff", "isHidden",
    // "decimals", "minValue", "maxValue", "enumMap").
    void setValueMap(int index, const QVariantMap &value);
    void setValueMaps(const QVariantList &values);
    QVariantList readValueInfo();

    bool getActiveFlag();
    void setActiveFlag(bool active);
    qint64 getActiveTime();
    int getTimeLimit();
    void setTimeLimit(int ms);
    void setInterval(int ms);
    void resetEngineering();

signals:
    void appendLogFile(const QString &text);

private:
    struct TextLibrary;
    void readTexts(TextLibrary &library, int language);
    void initAll(const QString &language);

    QVector<TextLibrary *> m_libraries;
    QStringList m_errors;
    QStringList m_blockLibraryNames;
    QString m_pluginFolder;
    QString m_language = QStringLiteral("de");
    int m_toolBlock = 0;
    bool m_startTried = false;
    bool m_autoStart = false;
    bool ready() { return m_runtime || (m_autoStart && start()); }
    QString m_runtimeFile;
    QLibrary *m_runtimeLibrary = nullptr;
    ISimRuntime *m_runtime = nullptr;
    QTranslator *m_runtimeTranslator = nullptr;
    void useRuntimeCatalogue();
    void log(const QString &text);

    QString m_panelFile;
    bool m_panelTried = false;
    bool m_panelLoaded = false;
    QLibrary *m_panelLibrary = nullptr;
    ISimPanel *m_panel = nullptr;
    QString runtimeFile() const;
};
