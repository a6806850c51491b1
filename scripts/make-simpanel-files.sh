#!/usr/bin/env bash
# Redraws the front panels that SimPanel carries as resources
# (simulation/panel/data/res/*.smf) with the build's SimPanelArtwork.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEB_BUILD_DIR:-$top/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target SimPanelArtwork --parallel "${ZEB_JOBS:-$(nproc)}"
QT_QPA_PLATFORM=offscreen "$build/bin/SimPanelArtwork" "$top/simulation/panel/data/res"
