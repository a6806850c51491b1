#include "programtestsupport.h"

#include "deviceproject.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"

#include <QDebug>
#include <QtEndian>

namespace UserTest {

namespace {

constexpr int Aout2hType = 913;
constexpr int ProbeType = 951;

// The device's instance number (from 1, in the order the engineering adds
// them) of the first instance of `type`; 0 when there is none.
int instanceOfType(const QByteArray &engineering, int type)
{
    int count = 0;
    for (int pos = 0; pos + 4 <= engineering.size();) {
        const auto *at = reinterpret_cast<const uchar *>(engineering.constData() + pos);
        const int opcode = qFromBigEndian<quint16>(at);
        const int words = qFromBigEndian<quint16>(at + 2);
        if (opcode == 6103 && pos + 8 <= engineering.size()) {
            ++count;
            if (qFromBigEndian<quint16>(at + 6) == type)
                return count;
        }
        pos += 4 + 2 * words;
    }
    return 0;
}

} // namespace

QStringList probeLibraries()
{
    return {QStringLiteral("BlocksVar"), QStringLiteral("BlocksDebug")};
}

int compileProbeProgram(const QString &path)
{
    DeviceProject project;
    Simulation host;
    host.loadTextLibraries(probeLibraries(), QStringLiteral(ZEB_PLUGIN_DIR));
    ProjectModel model(&host);
    model.loadDescriptions();
    if (model.create() != 0)
        return 0;
    GraphModelBlock *root = model.rootBlock();
    GraphModelBlock *value = addTestBlock(model, root, Aout2hType, "A1");
    value->parameter.value("value").value = "5";
    GraphModelBlock *probe = addTestBlock(model, root, ProbeType, "P1");
    addTestLine(value, 4, 0, probe, 3, 0);
    QString error;
    if (!model.compileDeviceProject(true, &project) || !project.write(path, &error)) {
        qWarning() << "the probe program:" << model.errorString() << error;
        return 0;
    }
    return instanceOfType(project.engineering, Aout2hType);
}

} // namespace UserTest
