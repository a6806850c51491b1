#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
program="${ZEB_BUILD_DIR:-$top/build}/bin/NimbraVrx"
if [ ! -x "$program" ]; then
  echo "The tool's program is not built yet: $program does not exist." >&2
  exit 1
fi
exec "$program" "$@"
