#pragma once
// The block program under the end-to-end user screens: an AOUT2H "A1"
// holding 5, whose value a PROBEA "P1" shows in map 0, compiled by the
// project model as the tool compiles it. A control bound to the AOUT2H's
// value (kind 0, number 0 of its instance) drives what mbpoll reads at the
// probe's register.

#include <QString>
#include <QStringList>

namespace UserTest {

// The tool server's register of the probe's value (a float, high word first).
constexpr int ProbeRegister = 1024;

// The block libraries the program needs, for [FbLibraries].
QStringList probeLibraries();
// Compiles the program into the device project container `path`: the
// device's instance number of the AOUT2H, 0 on a failure.
int compileProbeProgram(const QString &path);

} // namespace UserTest
