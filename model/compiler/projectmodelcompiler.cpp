// ProjectModel's members around the compiler: kept apart from the model's
// other files so they stay small.

#include "projectmodel.h"

#include "devicecompiler.h"
#include "deviceproject.h"
#include "runtimetypes.h"
#include "simulation.h"

#include "containerfile.h"
#include "modbuscrypt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

// Both out parameters may be null. The warnings are handed over even when the compile fails, the
// project only when it succeeds, so a caller's project stays as it was after a failure. The errors
// end up in m_error, one per line.
bool ProjectModel::compileDeviceProject(bool forSimulation, DeviceProject *project, QStringList *warnings)
{
    DeviceCompiler compiler(runtimeTypes());
    const bool ok = compiler.compile(*this, forSimulation ? DeviceCompiler::Simulation : DeviceCompiler::Device);
    if (warnings)
        *warnings = compiler.warnings();
    if (!ok) {
        m_error = compiler.errors().join(QLatin1Char('\n'));
        return false;
    }
    if (project)
        *project = compiler.project();
    return true;
}

// Loaded on the first call and kept, so a later change to the simulation's library names or folder
// shows only after deleteCompiler(). Without a simulation an empty table is kept in the same way.
const RuntimeTypes *ProjectModel::runtimeTypes() const
{
    if (!m_runtimeTypes) {
        m_runtimeTypes = new RuntimeTypes;
        if (m_simulation) {
            const QString folder = m_simulation->pluginFolder().isEmpty()
                                       ? QCoreApplication::applicationDirPath() + QStringLiteral("/plugins")
                                       : m_simulation->pluginFolder();
            m_runtimeTypes->load(m_simulation->blockLibraryNames(), folder);
        }
    }
    return m_runtimeTypes;
}

// The null pointer makes runtimeTypes() load afresh on its next call; pointers it gave out earlier
// are invalid from here on.
void ProjectModel::deleteCompiler()
{
    delete m_runtimeTypes;
    m_runtimeTypes = nullptr;
}

namespace {

// A short write counts as a failure, but the element is closed in both cases.
bool addMember(ContainerFile &container, const QString &name, const QByteArray &bytes)
{
    if (!container.openElement(name))
        return false;
    const bool written = container.writeElement(bytes) == bytes.size();
    container.closeElement();
    return written;
}

} // namespace

// Returns 0 when done, -1 when the project does not compile and -2 when a file cannot be written
// or read back; m_error then holds the reason.
int ProjectModel::exportLoaderFile(const QString &fileName, const QString &password)
{
    // A real device runs its own block libraries: only warnings, no refusal
    // for types the simulation lacks.
    DeviceProject project;
    if (!compileDeviceProject(false, &project))
        return -1;
    project.toolInfo = m_toolInfo;
    QTemporaryDir folder;
    const QString deviceFile = folder.filePath(QStringLiteral("1.qdf"));
    QString error;
    if (!folder.isValid() || !project.write(deviceFile, &error)) {
        m_error = error.isEmpty() ? tr("Die Datei %1 kann nicht geschrieben werden.").arg(fileName) : error;
        return -2;
    }
    QFile device(deviceFile);
    if (!device.open(QIODevice::ReadOnly)) {
        m_error = tr("Die Datei %1 kann nicht geschrieben werden.").arg(fileName);
        return -2;
    }
    const QByteArray deviceBytes = device.readAll();

    // The device's password file: its header and the password's digest,
    // enciphered in text form, as the device stores it.
    QByteArray passwordBytes;
    if (!password.isEmpty()) {
        // The header is 16 bytes long: four letters and twelve zero bytes. An empty password
        // leaves the whole element out.
        passwordBytes = QByteArray("QSF1") + QByteArray(12, '\0')
                        + ModbusCrypt().encryptToString(
                                QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5))
                              .toLatin1();
    }
    // The container grows under a second name, so a failed write leaves an existing target file
    // untouched.
    const QString part = fileName + QStringLiteral(".part");
    QFile::remove(part);
    bool ok;
    {
        ContainerFile container(part);
        ok = container.open(QIODevice::WriteOnly) && addMember(container, QStringLiteral("1.qdf"), deviceBytes)
             && (passwordBytes.isEmpty() || addMember(container, QStringLiteral("1.csf"), passwordBytes));
        container.close();
    }
    if (ok) {
        // QFile::rename() does not overwrite, so the old file has to go first.
        QFile::remove(fileName);
        ok = QFile::rename(part, fileName);
    }
    if (!ok) {
        QFile::remove(part);
        m_error = tr("Die Datei %1 kann nicht geschrieben werden.").arg(fileName);
        return -2;
    }
    return 0;
}
