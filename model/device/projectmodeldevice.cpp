// ProjectModel's device operations: compare, download and the connection the
// shell passes on. Kept beside the device classes they drive.

#include "projectmodel.h"

#include "debugmodel.h"
#include "devicelayout.h"
#include "devicelink.h"
#include "devicecompiler.h"
#include "deviceproject.h"
#include "devicesession.h"
#include "deviceinstances.h"
#include "graphmodel.h"
#include "infomodel.h"
#include "onlinemodel.h"
#include "parameterdownload.h"
#include "trendmodel.h"
#include "deviceparameters.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstring>

// The session comes first because the debug and online models are given it here; the trend model
// comes last because it is built on the online model's plot configuration.
void ProjectModel::initDevice()
{
    m_session = new DeviceSession;
    m_debug->setSession(m_session);
    // Forcings go to the device unless a link was installed for them.
    m_debug->setDeviceLink(m_session);
    m_online = new OnlineModel(this);
    m_online->setSession(m_session);
    m_trend = new TrendModel(m_online->plotConfig(), this);
}

// Runs against the order of initDevice(), so that the trend model goes before the online model
// whose plot configuration it was given, and the session goes last. The pointers are set to null,
// which makes a second call harmless.
void ProjectModel::deleteDevice()
{
    delete m_trend;
    m_trend = nullptr;
    delete m_online;
    m_online = nullptr;
    delete m_session;
    m_session = nullptr;
}

// A link installed for the purpose, else the device while debugging: only
// then does the block's instance number match what the device runs.
int ProjectModel::downloadParameterToDevice(GraphModelBlock *block)
{
    DeviceRegisterLink *link = m_deviceLink;
    if (!link && m_debug->isActive())
        link = m_session;
    // The instance number is the block's place in the order computed from the current graph, so it
    // is worked out anew for each call. A link that is still null is not caught here: run()
    // answers it with -1.
    const int instance = DeviceInstances::numberOf(DeviceInstances::order(m_graph), block);
    return ParameterDownload::run(link, block, instance);
}

void ProjectModel::setCommParameter(int target, const QString &address, int port)
{
    m_session->link()->setConnection(target, address, port);
}

void ProjectModel::setToolInfo(const QByteArray &info)
{
    m_toolInfo = info;
}

DeviceProject ProjectModel::deviceProject() const
{
    // A project the compiler refuses compares as the empty one; a download
    // refuses it with the compiler's message.
    DeviceProject project = DeviceProject::empty();
    DeviceCompiler compiler(runtimeTypes());
    if (compiler.compile(*this, DeviceCompiler::Device))
        project = compiler.project();
    // Set after the compile, since a compiled project replaces the empty one; this way both carry
    // the tool info.
    project.toolInfo = m_toolInfo;
    return project;
}

// Gives 0 for equal digests, -2 for different ones and -1 when the device's digest could not be
// read.
int ProjectModel::compareDeviceHashValue(int target, const QString &address, int port)
{
    DeviceSession session(m_session->link());
    if (!session.open(target, address, port))
        return -1;
    QByteArray digest;
    const bool read = session.read(DeviceLayout::DigestRegister, DeviceLayout::DigestRegisters, digest);
    session.close();
    // A register holds two bytes. An answer of any other length counts as not read (-1), not as a
    // different project (-2).
    if (!read || digest.size() != 2 * DeviceLayout::DigestRegisters)
        return -1;
    const QByteArray own = deviceProject().digest();
    // The debug model gets the digest of the model's own project, whether or not the device's
    // matches.
    m_debug->setProjectDigest(own);
    return digest == own ? 0 : -2;
}

// Gives 0 when both files went to the device, -1 while another download runs, -2 when compiling or
// writing the container failed, -3 when the project file could not be written and -4 when the
// transfer failed. Each step runs only while result is still 0.
int ProjectModel::download(int target, const QString &address, int port, bool test)
{
    Q_UNUSED(test)
    if (m_downloadActive)
        return -1;
    // The flag is taken back only at the end, so the steps below set result and fall through. An
    // early return would block later downloads.
    m_downloadActive = true;
    m_error.clear();
    int result = 0;
    // "Simulation (extern)" (target 2) keeps its project in its own slot.
    const int slot = target == 2 ? 2 : 1;
    // The folder is removed with its files when the method returns, so it is declared here and
    // outlives the transfer.
    QTemporaryDir folder;
    const QString container = folder.filePath(QStringLiteral("%1.tmp.qdf").arg(slot));
    const QString project = folder.filePath(QStringLiteral("%1.cpf").arg(slot));
    QString error;
    DeviceProject streams;
    // Targets 1 and 2 are the simulated device, which runs only its own
    // block libraries.
    if (!compileDeviceProject(target == 1 || target == 2, &streams)) {
        result = -2;
    } else if (!folder.isValid()) {
        m_error = tr("Der temporäre Ordner %1 kann nicht angelegt werden.").arg(QDir::tempPath());
        result = -2;
    } else if (!streams.write(container, &error)) {
        m_error = error;
        result = -2;
    }
    if (result == 0) {
        QSaveFile file(project);
        if (!file.open(QIODevice::WriteOnly) || file.write(projectFileData()) < 0 || !file.commit()) {
            m_error = tr("Die Datei %1 kann nicht geschrieben werden.").arg(project);
            result = -3;
        }
    }
    if (result == 0) {
        DeviceLink *link = m_session->link();
        link->setConnection(target, address, port);
        if (!link->put({container, project},
                       {QFileInfo(container).fileName(), QFileInfo(project).fileName()}, 2))
            result = -4;
    }
    // Only a finished transfer changes the digest; after a failed one the debug model keeps the
    // one it had.
    if (result == 0)
        m_debug->setProjectDigest(streams.digest());
    m_downloadActive = false;
    return result;
}

// Fetches the project file that download() put beside the container and reads it into this model.
// Gives -1 when it can't be fetched, -2 when the present state can't be backed up and -3 when the
// fetched file does not read.
int ProjectModel::uploadProject(int target, const QString &address, int port)
{
    const int slot = target == 2 ? 2 : 1;
    const QString serverFile = QStringLiteral("%1.cpf").arg(slot);
    QTemporaryDir folder;
    const QString local = folder.filePath(serverFile);
    DeviceLink *link = m_session->link();
    link->setConnection(target, address, port);
    if (!folder.isValid() || !link->get(serverFile, local, 0) || !QFileInfo::exists(local)) {
        m_error = tr("Das Projekt kann nicht vom Gerät geladen werden.");
        return -1;
    }
    // Keep what the model holds until the fetched project has been read
    // whole; a project that does not read brings it back.
    const QString before = folder.filePath(QStringLiteral("before.qtf"));
    const QString fileName = m_fileName;
    {
        QSaveFile backup(before);
        if (!backup.open(QIODevice::WriteOnly) || backup.write(projectFileData()) < 0 || !backup.commit()) {
            m_error = tr("Das Projekt kann nicht vom Gerät geladen werden.");
            return -2;
        }
    }
    // Noted before read() because that can change it. A model that held no valid project is
    // cleared after a failure instead of being read back from the backup.
    const bool wasValid = m_valid;
    if (read(local) != 0) {
        // Copied now, because reading the backup can overwrite m_error before the message is put
        // together.
        const QString reason = m_error;
        if (wasValid)
            read(before);
        else
            clear();
        setFileName(fileName);
        m_error = tr("Das Projekt vom Gerät kann nicht gelesen werden: %1").arg(reason);
        return -3;
    }
    emit uploadDone();
    return 0;
}

// Rows that were delivered are taken over whatever the result is; the caller gets the result of
// the device read unchanged.
int ProjectModel::uploadParameter(int target, const QString &address, int port)
{
    QList<DeviceParameters::Row> rows;
    const int result = DeviceParameters::read(m_session->link(), m_graph, target, address, port, rows);
    for (const DeviceParameters::Row &row : qAsConst(rows)) {
        for (DescriptionEntry &entry : row.block->parameter.valueList) {
            // Entries are matched by slot, as in the download, and headers are left out there too.
            if (entry.targetIndex == row.entry.targetIndex && entry.dataType != QLatin1String("header"))
                entry.value = row.entry.value;
        }
    }
    return result;
}

LanguageModel *ProjectModel::languageModel() const
{
    return &m_info->languages;
}

void ProjectModel::updateLanguageModel()
{
    // Defaults fill an empty list only, so languages the user has set up stay.
    if (m_info->languages.isEmpty())
        m_info->languages.setDefaults();
}

// The stick is outside input: a folder that is a link or a file is refused
// rather than followed or replaced.
bool ProjectModel::downloadToUSB(const QString &drive)
{
    m_error.clear();
    const QDir root(drive);
    if (drive.isEmpty() || !root.exists()) {
        m_error = tr("Das Laufwerk %1 ist nicht vorhanden.").arg(drive);
        return false;
    }
    const QString folderName = QStringLiteral("ZEBEngFiles");
    const QFileInfo folder(root.filePath(folderName));
    // The link test comes first because exists() follows links: a link to a missing target reports
    // false there and would otherwise look like a folder still to be made.
    if (folder.isSymLink() || (folder.exists() && !folder.isDir())) {
        m_error = tr("%1 ist kein Ordner.").arg(folder.filePath());
        return false;
    }
    if (!folder.exists() && !root.mkdir(folderName)) {
        m_error = tr("Der Ordner %1 kann nicht angelegt werden.").arg(folder.filePath());
        return false;
    }
    const QDir target(folder.filePath());
    QString error;
    if (!deviceProject().write(target.filePath(QStringLiteral("ZEBEng.qdf")), &error)) {
        m_error = error;
        return false;
    }
    // An existing ZEBEng.cpf stays as it is until commit() replaces it, so a write that breaks off
    // leaves no half file under that name.
    QSaveFile file(target.filePath(QStringLiteral("ZEBEng.cpf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(projectFileData()) < 0 || !file.commit()) {
        m_error = tr("Die Datei %1 kann nicht geschrieben werden.").arg(file.fileName());
        return false;
    }
    return true;
}
