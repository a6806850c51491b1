/*
 * Builds a two-block program through the project model, writes it as a device project and finds
 * the value block's instance number in the engineering data. Libraries and descriptions are loaded
 * before the model is created, and the blocks are added to its root before compiling.
 */
#include "programtestsupport.h"

#include "deviceproject.h"
#include "graphmodelblock.h"
#include "modelbuilder.h"
#include "projectmodel.h"
#include "simulation.h"
#include "usertestsupport.h"

#include <QDebug>

namespace UserTest {

namespace {

constexpr int Aout2hType = 913;
constexpr int ProbeType = 951;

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
    // The write runs only after a successful compile, so one warning covers both steps.
    if (!model.compileDeviceProject(true, &project) || !project.write(path, &error)) {
        qWarning() << "the probe program:" << model.errorString() << error;
        return 0;
    }
    return instanceOfType(project.engineering, Aout2hType);
}

} // namespace UserTest
