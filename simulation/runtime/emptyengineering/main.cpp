// Writes the device project container of an empty project, as the project
// model's compiler makes it for the simulation: the simulated device's reset
// installs it, so that a fresh device compares equal to a new project.

#include "devicecompiler.h"
#include "devicelayout.h"
#include "deviceproject.h"
#include "projectmodel.h"
#include "registermapcapacity.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: SimEmptyEngineering <file.qdf>\n";
        return 2;
    }
    // The maps the compiler creates are the ones the device serves.
    static_assert(DeviceLayout::MapCapacity[0] == RegisterMapCapacity::ofMap[0]
                      && DeviceLayout::MapCapacity[1] == RegisterMapCapacity::ofMap[1]
                      && DeviceLayout::MapCapacity[2] == RegisterMapCapacity::ofMap[2]
                      && DeviceLayout::MapCapacity[3] == RegisterMapCapacity::ofMap[3],
                  "map capacities differ between the device and the compiler");
    ProjectModel model(static_cast<Simulation *>(nullptr));
    model.create();
    DeviceCompiler compiler;
    if (!compiler.compile(model, DeviceCompiler::Simulation)) {
        err << compiler.errors().join(QLatin1Char('\n')) << "\n";
        return 1;
    }
    QString error;
    if (!compiler.project().write(QString::fromLocal8Bit(argv[1]), &error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
