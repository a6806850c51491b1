#!/usr/bin/env bash
# Builds the block tests with AddressSanitizer and UBSan in a tree of their
# own and runs them. Leak reports are off: Qt's offscreen platform keeps its
# screen objects to the end. The link-order check is off for the timer
# test's child, which runs with libfaketime preloaded.
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=${ZEB_SANITIZE_DIR:-$top/build-sanitize}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi
tests=(BlockSupport BlockHarness BlocksLinear BlocksDebug BlocksLimit BlocksTime BlocksLogic BlocksTrig BlocksConv BlocksSelect
  Hardware BoardIo1 BlocksSystem BlocksSystem1 BlocksVar BlocksComm BlocksParvo1 BlocksDevice1 BlocksDevice)
cmake --build "$build" --parallel "${ZEB_JOBS:-$(nproc)}" --target "${tests[@]/#/tst_}"
cd "$build"
ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -R "^($(IFS='|'; echo "${tests[*]}"))\$"
