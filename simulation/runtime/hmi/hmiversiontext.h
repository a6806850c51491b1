#pragma once

#include <QString>

namespace HmiLib2 {

// A firmware version in the display's style: major.minor, then either the
// build with an optional beta mark, or a service release instead of the
// build. Not the tool's own version style (ZebCommonLib::versionText).
QString versionText(int major, int minor, int build, int suffix);

} // namespace HmiLib2
