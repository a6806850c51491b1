#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

class HmiTextTable;
class ProjectModel;

// Compiles the project's setpoint profiles into the device's program file:
// a summary, one header per program, then the used segments of all
// programs, each record of the same length so that the device can rewrite
// them in place. The programs' names go into the HMI file's text table as
// one run, "---" for program 0 first. Without a profile the file is the
// empty one. The project is not changed.
class ProgramCompiler
{
    Q_DECLARE_TR_FUNCTIONS(ProgramCompiler)

public:
    // The tracks the device's programmer switches.
    static constexpr int DeviceTracks = 6;

    bool compile(const ProjectModel &model, HmiTextTable &texts);

    QByteArray program() const { return m_program; }
    // The text number before the names' run (the summary's third value).
    int textBase() const { return m_textBase; }
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

private:
    QByteArray m_program;
    int m_textBase = 0;
    QStringList m_errors;
    QStringList m_warnings;
};
