#pragma once

#include <QList>

namespace HmiLib2 {

// The segment counts of programs 1 to 20 (registers 40000..40019), empty
// when the runtime gives no whole answer of 40 registers.
QList<int> hmiReadProgramCounts();

} // namespace HmiLib2
