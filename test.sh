#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "${ZEB_BUILD_DIR:-$top/build}"
ctest --output-on-failure --parallel "${ZEB_JOBS:-$(nproc)}" "$@"
