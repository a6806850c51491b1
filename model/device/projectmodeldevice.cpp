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
#include "onlinemodel.h"
#include "parameterdownload.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstring>

void ProjectModel::initDevice()
{
    m_session = new DeviceSession;
    m_debug->setSession(m_session);
    // Forcings go to the device unless a link was installed for them.
    m_debug->setDeviceLink(m_session);
    m_online = new OnlineModel(this);
    m_online->setSession(m_session);
}

void ProjectModel::deleteDevice()
{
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
    project.toolInfo = m_toolInfo;
    return project;
}

int ProjectModel::compareDeviceHashValue(int target, const QString &address, int port)
{
    DeviceSession session(m_session->link());
    if (!session.open(target, address, port))
        return -1;
    QByteArray digest;
    const bool read = session.read(DeviceLayout::DigestRegister, DeviceLayout::DigestRegisters, digest);
    session.close();
    if (!read || digest.size() != 2 * DeviceLayout::DigestRegisters)
        return -1;
    const QByteArray own = deviceProject().digest();
    m_debug->setProjectDigest(own);
    return digest == own ? 0 : -2;
}

int ProjectModel::download(int target, const QString &address, int port, bool test)
{
    Q_UNUSED(test)
    if (m_downloadActive)
        return -1;
    m_downloadActive = true;
    int result = 0;
    // "Simulation (extern)" (target 2) keeps its project in its own slot.
    const int slot = target == 2 ? 2 : 1;
    QTemporaryDir folder;
    const QString container = folder.filePath(QStringLiteral("%1.tmp.qdf").arg(slot));
    const QString project = folder.filePath(QStringLiteral("%1.cpf").arg(slot));
    QString error;
    DeviceProject streams;
    // Targets 1 and 2 are the simulated device, which runs only its own
    // block libraries.
    if (!compileDeviceProject(target == 1 || target == 2, &streams)) {
        result = -2;
    } else if (!folder.isValid() || !streams.write(container, &error)) {
        m_error = error;
        result = -2;
    }
    if (result == 0) {
        QSaveFile file(project);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_graph->snapshot(m_info)) < 0 || !file.commit()) {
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
    if (result == 0)
        m_debug->setProjectDigest(streams.digest());
    m_downloadActive = false;
    return result;
}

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
        if (!backup.open(QIODevice::WriteOnly) || backup.write(m_graph->snapshot(m_info)) < 0 || !backup.commit()) {
            m_error = tr("Das Projekt kann nicht vom Gerät geladen werden.");
            return -2;
        }
    }
    const bool wasValid = m_valid;
    if (read(local) != 0) {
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

namespace {

// Registers a 6113 answer may take for a value at most: a text is its
// length word and up to 64 bytes.
int answerRegisters(const DescriptionEntry &entry)
{
    if (entry.dataType == QLatin1String("float"))
        return 2;
    if (entry.dataType == QLatin1String("text"))
        return 33;
    return 1;
}

// A request carries at most 125 registers back.
const int kMaxAnswerRegisters = 125;

} // namespace

int ProjectModel::uploadParameter(int target, const QString &address, int port)
{
    const QList<DeviceInstances::Instance> instances = DeviceInstances::order(m_graph);
    DeviceSession session(m_session->link());
    if (!session.open(target, address, port))
        return -1;
    int failed = 0;
    for (int i = 0; i < instances.size(); ++i) {
        GraphModelBlock *block = instances.at(i).block;
        if (!instances.at(i).path.isEmpty())
            continue;
        QMap<int, DescriptionEntry *> bySlot;
        for (DescriptionEntry &entry : block->parameter.valueList) {
            if (entry.targetIndex >= 0 && entry.dataType != QLatin1String("header"))
                bySlot.insert(entry.targetIndex, &entry);
        }
        auto it = bySlot.begin();
        while (it != bySlot.end()) {
            // As many values as one answer can carry.
            QList<DescriptionEntry *> batch;
            QList<int> payload;
            int registers = 0;
            while (it != bySlot.end() && registers + answerRegisters(*it.value()) <= kMaxAnswerRegisters) {
                registers += answerRegisters(*it.value());
                payload << i + 1 << 0 << it.key();
                batch.append(it.value());
                ++it;
            }
            QByteArray request;
            DeviceProject::addRecord(request, DeviceLayout::OpGetValues, payload);
            QByteArray answer;
            if (!session.link()->readWrite(DeviceLayout::ProgramRegister, registers, answer,
                                           DeviceLayout::ProgramRegister, request)) {
                ++failed;
                continue;
            }
            // Read the whole answer before any entry changes.
            QStringList values;
            int pos = 0;
            bool whole = true;
            for (const DescriptionEntry *entry : qAsConst(batch)) {
                if (entry->dataType == QLatin1String("float")) {
                    if (pos + 4 > answer.size()) {
                        whole = false;
                        break;
                    }
                    const quint32 bits = qFromBigEndian<quint32>(answer.constData() + pos);
                    float value;
                    std::memcpy(&value, &bits, sizeof value);
                    values.append(QLocale::c().toString(double(value), 'g', 7));
                    pos += 4;
                } else if (entry->dataType == QLatin1String("text")) {
                    const int length = pos + 2 <= answer.size() ? qFromBigEndian<quint16>(answer.constData() + pos) : -1;
                    if (length < 0 || length > 64 || pos + 2 + length > answer.size()) {
                        whole = false;
                        break;
                    }
                    values.append(QString::fromUtf8(answer.mid(pos + 2, length)));
                    pos += 2 + length + (length & 1);
                } else {
                    if (pos + 2 > answer.size()) {
                        whole = false;
                        break;
                    }
                    values.append(QString::number(qFromBigEndian<qint16>(answer.constData() + pos)));
                    pos += 2;
                }
            }
            if (!whole) {
                ++failed;
                continue;
            }
            for (int n = 0; n < batch.size(); ++n)
                batch.at(n)->value = values.at(n);
        }
    }
    session.close();
    return failed == 0 ? 0 : -2;
}
