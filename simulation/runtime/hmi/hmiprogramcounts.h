#pragma once

#include <QList>

namespace HmiLib2 {

// The channel counts of programs 1 to 20 (the program table), read together
// with the segment counts of the 20 channels behind it; empty when the
// runtime gives no whole answer of 40 registers.
QList<int> hmiReadProgramCounts();

} // namespace HmiLib2
