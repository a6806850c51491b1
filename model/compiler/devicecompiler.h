#pragma once

#include "deviceproject.h"

#include <QStringList>

class ProjectModel;
class RuntimeTypes;

// Compiles a drawn project into the device project the device checks and
// loads: the engineering command stream built from the program's instances,
// their connections, parameter values and the debug map; the HMI file
// and its pictures from the designed screens (HmiCompiler), the device
// menu and the languages (MenuCompiler); the program file from the
// setpoint profiles (ProgramCompiler). The same project gives the same
// plain bytes.
class DeviceCompiler
{
public:
    enum Target { Simulation, Device };

    // types: what the simulated device can run; null when unknown (then
    // every type passes and values take their catalog widths).
    explicit DeviceCompiler(const RuntimeTypes *types = nullptr) : m_types(types) {}

    // True when the project compiled; a compile for the simulation refuses
    // blocks it cannot run (errors()), one for a device only warns about
    // them (warnings()). project() is the result, empty after a refusal.
    bool compile(const ProjectModel &model, Target target);

    const DeviceProject &project() const { return m_project; }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

private:
    const RuntimeTypes *m_types = nullptr;
    DeviceProject m_project;
    QStringList m_errors;
    QStringList m_warnings;
};
