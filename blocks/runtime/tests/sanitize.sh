#!/usr/bin/env bash
# Builds the block tests with AddressSanitizer and UBSan in a tree of their
# own and runs them. Leak reports are off: Qt's offscreen platform keeps its
# screen objects to the end. The link-order check is off for the timer
# test's child, which runs with libfaketime preloaded.
#
# Then ThreadSanitizer, in a third tree, over the test where a transaction
# party works on the Modbus master blocks' records from a thread of its own.
# Qt is not instrumented: interceptors called from it are ignored, and mutex
# reports are off because libtsan does not see std::timed_mutex's
# pthread_mutex_clocklock (the arena's pool lock) and would report its unlock.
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
tests+=(BlocksContru)
tests+=(BlocksExtra)
tests+=(BlocksProg)
tests+=(BlocksContr)
tests+=(BlocksParvoSystem BlocksYfmComm CommHost)
tests+=(HmiFile HmiControlBase)
cmake --build "$build" --parallel "${ZEB_JOBS:-$(nproc)}" --target "${tests[@]/#/tst_}"
(cd "$build" &&
  ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -R "^($(IFS='|'; echo "${tests[*]}"))\$")

tsan=${ZEB_TSAN_DIR:-$top/build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer"
if [ ! -f "$tsan/build.ninja" ]; then
  cmake -S "$top" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
fi
cmake --build "$tsan" --parallel "${ZEB_JOBS:-$(nproc)}" --target tst_BlocksComm
TSAN_OPTIONS=halt_on_error=1:report_mutex_bugs=0:ignore_noninstrumented_modules=1 QT_QPA_PLATFORM=offscreen \
  "$tsan/bin/tst_BlocksComm" TestBlocksCommMaster partyInAnotherThread
