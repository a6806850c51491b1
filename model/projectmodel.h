#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DeviceProject;
class RuntimeTypes;
class DeviceRegisterLink;
class DebugModel;
class DeviceSession;
class OnlineModel;
class TrendModel;
class Description;
class EnumModel;
class GraphModel;
class GraphModelBlock;
class GraphModelVariable;
class HmiModel;
class MenuModel;
class ProfileModel;
struct DescriptionEntry;
struct InterfaceRecord;
class InfoModel;
class LanguageModel;
class Simulation;

// The project of one run: document, diagrams, variable registry, catalogs
// and the simulation host. Made once, without parent; every sub-model lives
// as long as it. Results: 0 is success.
class ProjectModel : public QObject
{
    Q_OBJECT

public:
    explicit ProjectModel(QObject *parent = nullptr);
    // For tests and tools: a model on a simulation host made elsewhere.
    explicit ProjectModel(Simulation *simulation, QObject *parent = nullptr);
    ~ProjectModel() override;

    static bool installTranslator(const QString &language);

    int clear();
    int create();
    int read(const QString &path);
    int write(const QString &path);
    QString errorString() const { return m_error; }

    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }

    bool isValid() const { return m_valid; }
    bool isDownloadActive() const { return m_downloadActive; }
    QString language() const;
    int languageIndex() const;

    QString projectName() const;
    QString projectVersion() const;

    GraphModelBlock *rootBlock() const;
    GraphModelBlock *libraryRootBlock() const;
    int sequence() const;
    void setSequence(int value);
    bool userBlocksResolved() const;
    bool userLibraryEnabled() const;
    void setUserLibraryEnabled(bool enabled);

    Simulation *simulation() const { return m_simulation; }
    GraphModel *graphModel() const { return m_graph; }
    GraphModelVariable *variableModel() const { return m_variables; }
    Description *description() const { return m_description; }
    InfoModel *infoModel() const { return m_info; }
    DebugModel *debugModel() const { return m_debug; }
    EnumModel *enumModel() const { return m_enum; }
    HmiModel *hmiModel() const { return m_hmi; }
    MenuModel *menuModel() const { return m_menu; }
    ProfileModel *profileModel() const { return m_profiles; }
    // The fieldbus interface rows in table order. The model owns the
    // records and frees them on clear and read; who takes one out of the
    // list frees it.
    QList<InterfaceRecord *> &interfaceList() { return m_interfaces; }

    // Reloads the block catalogs from the simulation host.
    void loadDescriptions();

    // One line per parameter (runtime value) of a library block type, in the
    // order of a new block's entries, headers included:
    // "key;text;kind;dataType;name;description" with kind "h" on headers and
    // "p#key" ("s#key") otherwise. Empty for structure blocks and unknown
    // types. A user type gives one line per parameter its definition exposes:
    // "{id};name;p#{id};dataType;name;text", keyed by the record's id.
    // The flag does not change the lines.
    QStringList parameterList(int type, bool flag) const;
    // A parameter's value as printed and exported: a referenced block by its
    // name, "--" for none or unset, the decimal comma in German, the text of
    // an enumeration value.
    QString parameterValueText(const DescriptionEntry &entry) const;
    QStringList signalList(int type, bool flag) const;
    // One line per output of a library block type, in the same form with
    // "o#key" in field 2. Empty for user blocks and unknown types.
    QStringList outputList(int type) const;

    // Whether a block's parameters are listed with its page when printed or
    // exported: blocks with parameters, but the two constants, comments and
    // pages, which show what they hold on the page itself.
    static bool hasListedParameters(const GraphModelBlock *block);
    // The project as UTF-8 text: name and version, then per page its path
    // and its listed blocks with their visible parameters "label = value".
    int exportText(const QString &fileName);
    // Every parameter of the program's blocks, tab-separated UTF-8 with a
    // header row: block path, name, uuid, ident, type, value, range.
    int exportParameter(const QString &fileName);
    // A page's path: the texts from the root down, joined by backslashes.
    static QString blockPath(const GraphModelBlock *block);

    // The device link the model downloads through; not owned, null while
    // the tool has none.
    // The debug model hands its forcings to the same link.
    void setDeviceLink(DeviceRegisterLink *link);
    DeviceRegisterLink *deviceLink() const { return m_deviceLink; }
    // Hands the block's parameter values to the connected device: 0 when
    // done, non-zero without a connected link.
    int downloadParameter(GraphModelBlock *block);

    // Device operations on the connection the shell passes on (target 1 is
    // the simulation; every target is spoken to over Modbus).
    void setCommParameter(int target, const QString &address, int port);
    // The download information, "key=value" entries joined by "|".
    void setToolInfo(const QByteArray &info);
    QByteArray toolInfo() const { return m_toolInfo; }
    // The project as the device loads it: the container's plain streams.
    DeviceProject deviceProject() const;
    // The device's digest (registers 310-317) against the project's:
    // 0 equal, -2 different, -1 without answer.
    int compareDeviceHashValue(int target, const QString &address, int port);
    // Writes the container and the project file and hands both to the
    // device, which then loads them. The test flag shows no boxes.
    int download(int target, const QString &address, int port, bool test);
    DeviceSession *deviceSession() const { return m_session; }
    OnlineModel *onlineModel() const { return m_online; }
    TrendModel *trendModel() const { return m_trend; }
    // Fetches the project file the last download left on the device and
    // reads it whole; uploadDone() follows. When the file cannot be fetched
    // or read, the model stays as it was and errorString() says why.
    int uploadProject(int target, const QString &address, int port);
    // Reads the device's values of every parameter block of the program
    // (6113, answered in the same request) into the blocks' entries: 0 when
    // all were read. Nothing is changed for a block whose answer is short.
    int uploadParameter(int target, const QString &address, int port);
    // Copies the project onto a drive as the device's loader takes it from
    // a USB stick: "ZEBEngFiles/ZEBEng.qdf" and "ZEBEngFiles/ZEBEng.cpf".
    bool downloadToUSB(const QString &drive);

    // The project's device languages; updateLanguageModel gives a project
    // without any German as 0 and English as 1.
    LanguageModel *languageModel() const;
    void updateLanguageModel();
    // Compiles the project for the simulated device (refusing blocks it
    // cannot run) or for a device (only warning about them): false with
    // errorString() when refused.
    bool compileDeviceProject(bool forSimulation, DeviceProject *project, QStringList *warnings = nullptr);
    // The block types the simulated device runs, read once from the host's
    // block libraries.
    const RuntimeTypes *runtimeTypes() const;
    // Writes the project for the device's own loader: the device container
    // ("1.qdf") and, for a password, the device's password file ("1.csf").
    // 0, or non-zero with errorString(); nothing is left on failure.
    int exportLoaderFile(const QString &fileName, const QString &password);

signals:
    void setDocumentFileName(const QString &fileName);
    void clearScene();
    void uploadDone();

public slots:
    void slotBlockClicked(GraphModelBlock *block);

private:
    QStringList userParameterLines(int type) const;
    void init();
    void initDevice();
    int downloadParameterToDevice(GraphModelBlock *block);
    void deleteDevice();
    void deleteCompiler();
    void clearAfterFailedRead(const QString &reason);
    void dropImportedCatalogs();
    // The project file's bytes, for a save, a download, a copy.
    QByteArray projectFileData() const;

    Simulation *m_simulation = nullptr;
    bool m_ownsSimulation = false;
    Description *m_description = nullptr;
    GraphModelVariable *m_variables = nullptr;
    GraphModel *m_graph = nullptr;
    InfoModel *m_info = nullptr;
    DeviceRegisterLink *m_deviceLink = nullptr;
    DebugModel *m_debug = nullptr;
    DeviceSession *m_session = nullptr;
    OnlineModel *m_online = nullptr;
    TrendModel *m_trend = nullptr;
    QByteArray m_toolInfo;
    mutable RuntimeTypes *m_runtimeTypes = nullptr;
    bool m_downloadActive = false;
    EnumModel *m_enum = nullptr;
    HmiModel *m_hmi = nullptr;
    MenuModel *m_menu = nullptr;
    ProfileModel *m_profiles = nullptr;
    QList<InterfaceRecord *> m_interfaces;
    QString m_fileName;
    QString m_error;
    bool m_valid = false;
};
