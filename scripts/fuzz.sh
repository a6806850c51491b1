#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for its number
# of inputs from the seeds of its folder, then prints per target the inputs
# run, the crashes and the sanitizer reports. The runtime libraries that two
# targets drive are built with the same sanitizers into build-fuzz/runtime.
# Not part of the tests; exits non-zero when a target crashed.
#   scripts/fuzz.sh [runs-factor]   (1 = the full counts)
#   ZEB_FUZZ_RUNS=N        every target runs N inputs instead
#   ZEB_FUZZ_TARGETS="a b" only these targets
#   ZEB_FUZZ_JOBS=N        targets run N at a time (default 1)
#   ZEB_FUZZ_BUILD_ONLY=1  builds and stops
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEB_FUZZ_DIR:-$top/build-fuzz}
factor=${1:-1}
seeds=$top/fuzz/servers/seeds
mkdir -p "$out"

# Inputs per target at factor 1.
declare -A counts=(
  [fuzz_modbus2_pdu]=2000000 [fuzz_modbus2_frames]=1000000 [fuzz_file_service]=200000
  [fuzz_user_server]=500000 [fuzz_modbus_older]=500000 [fuzz_device_map]=500000
  [fuzz_hmi_servers]=500000 [fuzz_hmi_modbus_data]=2000000 [fuzz_fieldbus_config]=200000)
all=(fuzz_modbus2_pdu fuzz_modbus2_frames fuzz_file_service fuzz_user_server fuzz_modbus_older
  fuzz_device_map fuzz_hmi_servers fuzz_hmi_modbus_data fuzz_fieldbus_config)
read -r -a targets <<< "${ZEB_FUZZ_TARGETS:-${all[*]}}"
# A target without seeds would start from nothing and find little: stop now.
for target in "${targets[@]}"; do
  if [ -z "${counts[$target]:-}" ]; then
    echo "fuzz.sh: unknown target $target" >&2
    exit 1
  fi
  if [ -z "$(ls -A "$seeds/$target" 2>/dev/null)" ]; then
    echo "fuzz.sh: no seeds for $target (fuzz/servers/seeds/$target is missing or empty)" >&2
    exit 1
  fi
done

sanitizers=(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
flags=(-std=c++17 -g -O1 -fPIC -fsanitize=fuzzer "${sanitizers[@]}"
  $(pkg-config --cflags Qt5Core Qt5Gui))
libs=($(pkg-config --libs Qt5Core))
moc=$(command -v moc || echo /usr/lib/qt5/bin/moc)
[ -x "$moc" ] || moc=/usr/lib/qt5/bin/moc

# The runtime libraries with the targets' sanitizers and libFuzzer's
# coverage, so that a fault inside them is seen and their branches guide the
# search. The build's own programs (the empty engineering's generator) run
# under AddressSanitizer too; their leaks at exit do not count, nor the
# static common library's globals that both the generator and a library it
# links carry.
runtime=$out/runtime
build_runtime() {
  local cflags="-g -O1 ${sanitizers[*]} -fsanitize=fuzzer-no-link"
  if [ ! -f "$runtime/build.ninja" ]; then
    cmake -S "$top" -B "$runtime" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" \
      -DCMAKE_EXE_LINKER_FLAGS="${sanitizers[*]}" >/dev/null
  fi
  ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 cmake --build "$runtime" --target SimRuntime QoxCore --parallel "${ZEB_JOBS:-4}"
}

servers=$top/simulation/runtime/servers
common=$top/project/Tool/ZEBmain/common
includes=(-I"$servers" -I"$common" -I"$top/framework/win" -I"$top/fuzz/servers" -I"$out")
core=("$servers/modbus2server.cpp" "$servers/modbus2serverhandler.cpp" "$servers/modbuspdulength.cpp"
  "$servers/mbapframereader.cpp" "$servers/localframereader.cpp" "$servers/rtuframereader.cpp"
  "$common/modbus2data.cpp" "$top/framework/win/jvncrc.cpp")
"$moc" "$servers/modbus2server.h" -o "$out/moc_modbus2server.cpp"
"$moc" "$servers/modbus2serverhandler.h" -o "$out/moc_modbus2serverhandler.cpp"

build() {
  clang++ "${flags[@]}" "${includes[@]}" "$top/fuzz/servers/$1.cpp" "${core[@]}" \
    "$out/moc_modbus2server.cpp" "$out/moc_modbus2serverhandler.cpp" -o "$out/$1" "${libs[@]}"
}

# The file service and the user-side registers, with their test support:
# the real cipher, the fixture blocks.
"$moc" "$servers/modbus2fileserver.h" -o "$out/moc_modbus2fileserver.cpp"
"$moc" "$servers/userserver.h" -o "$out/moc_userserver.cpp"
"$moc" "$servers/userdatahandler.h" -o "$out/moc_userdatahandler.cpp"
handlers=(-I"$servers/tests" -I"$top/blocks/runtime/abi" -I"$top/framework/core")

build_file_service() {
  clang++ "${flags[@]}" "${includes[@]}" "${handlers[@]}" "$top/fuzz/servers/fuzz_file_service.cpp" "${core[@]}" \
    "$servers/modbus2fileserver.cpp" "$servers/tests/fileservicetestsupport.cpp" "$common/modbuscrypt.cpp" \
    "$top/framework/core/simplecrypt.cpp" "$out/moc_modbus2server.cpp" "$out/moc_modbus2serverhandler.cpp" \
    "$out/moc_modbus2fileserver.cpp" -o "$out/fuzz_file_service" "${libs[@]}"
}

build_user_server() {
  clang++ "${flags[@]}" "${includes[@]}" "${handlers[@]}" "$top/fuzz/servers/fuzz_user_server.cpp" "${core[@]}" \
    "$servers/userserver.cpp" "$servers/userdatahandler.cpp" "$out/moc_modbus2server.cpp" \
    "$out/moc_modbus2serverhandler.cpp" "$out/moc_userserver.cpp" "$out/moc_userdatahandler.cpp" \
    -o "$out/fuzz_user_server" "${libs[@]}"
}

# The older family: its server core, buffer, file service and client, with
# the worker-thread base they stand on.
"$moc" "$servers/modbusserver.h" -o "$out/moc_modbusserver.cpp"
"$moc" "$servers/modbusclient.h" -o "$out/moc_modbusclient.cpp"
"$moc" "$servers/modbusfileserver.h" -o "$out/moc_modbusfileserver.cpp"
"$moc" "$common/threadobject.h" -o "$out/moc_threadobject.cpp"
"$moc" "$common/threadx.h" -o "$out/moc_threadx.cpp"

build_older() {
  clang++ "${flags[@]}" "${includes[@]}" "$top/fuzz/servers/fuzz_modbus_older.cpp" \
    "$servers/modbusserver.cpp" "$servers/modbusdata.cpp" "$servers/modbusfileserver.cpp" "$servers/modbusclient.cpp" \
    "$common/threadobject.cpp" "$common/threadobjectprivate.cpp" "$common/threadx.cpp" "$common/standardpaths.cpp" \
    "$out/moc_modbusserver.cpp" "$out/moc_modbusclient.cpp" "$out/moc_modbusfileserver.cpp" \
    "$out/moc_threadobject.cpp" "$out/moc_threadx.cpp" -o "$out/fuzz_modbus_older" "${libs[@]}"
}

# The device's register map and its neighbours, all from the sanitized
# SimRuntime.
build_device_map() {
  local bin=$runtime/bin engine=$top/simulation/runtime/engine
  clang++ "${flags[@]}" $(pkg-config --cflags Qt5Widgets Qt5Network Qt5SerialPort) "${includes[@]}" -I"$engine" \
    -I"$top/blocks/runtime/abi" -I"$top/framework/core" -I"$top/framework/win" \
    "$top/fuzz/servers/fuzz_device_map.cpp" \
    -o "$out/fuzz_device_map" -L"$bin" -Wl,-rpath,"$bin" -lSimRuntime -lQoxCore \
    $(pkg-config --libs Qt5Widgets Qt5Network Qt5SerialPort) -lz
}

# The display's servers (the older family, its file service) and its buffer.
older=("$servers/modbusserver.cpp" "$servers/modbuslocalserver.cpp" "$servers/modbustcpserver.cpp"
  "$servers/modbusdata.cpp" "$servers/modbusfileserver.cpp" "$servers/modbus2localserver.cpp"
  "$servers/hmiserver.cpp" "$servers/hmitoolserver.cpp" "$common/threadobject.cpp" "$common/threadobjectprivate.cpp"
  "$servers/tcpanswer.cpp" "$common/threadx.cpp" "$common/standardpaths.cpp")
for header in modbusserver modbuslocalserver modbustcpserver modbusfileserver modbus2localserver hmiserver \
  hmitoolserver; do
  "$moc" "$servers/$header.h" -o "$out/moc_$header.cpp"
done

build_hmi_servers() {
  clang++ "${flags[@]}" $(pkg-config --cflags Qt5Network) "${includes[@]}" "${handlers[@]}" \
    "$top/fuzz/servers/fuzz_hmi_servers.cpp" "${core[@]}" "${older[@]}" "$out/moc_modbus2server.cpp" \
    "$out/moc_modbus2serverhandler.cpp" "$out"/moc_modbus{server,localserver,tcpserver,fileserver,2localserver}.cpp \
    "$out/moc_hmiserver.cpp" "$out/moc_hmitoolserver.cpp" "$out/moc_threadobject.cpp" "$out/moc_threadx.cpp" \
    -o "$out/fuzz_hmi_servers" $(pkg-config --libs Qt5Network)
}

build_hmi_modbus_data() {
  clang++ "${flags[@]}" "${includes[@]}" "$top/fuzz/servers/fuzz_hmi_modbus_data.cpp" \
    "$servers/hmimodbus.cpp" "$servers/hmimodbusdata.cpp" -o "$out/fuzz_hmi_modbus_data" "${libs[@]}"
}

# The fieldbus client, from the sanitized SimRuntime, over the fixture
# blocks of its tests.
build_fieldbus_config() {
  local bin=$runtime/bin engine=$top/simulation/runtime/engine
  local fixtures=$top/simulation/runtime/tests/fieldbusclient
  clang++ "${flags[@]}" $(pkg-config --cflags Qt5Widgets Qt5Network) "${includes[@]}" -I"$engine" -I"$fixtures" \
    -I"$top/blocks/runtime/abi" -I"$top/framework/core" -I"$top/framework/win" \
    "$top/fuzz/servers/fuzz_fieldbus_config.cpp" "$fixtures/fakefieldbusblock.cpp" \
    -o "$out/fuzz_fieldbus_config" -L"$bin" -Wl,-rpath,"$bin" -lSimRuntime -lQoxCore \
    $(pkg-config --libs Qt5Widgets Qt5Network) -lz
}

declare -A builders=([fuzz_modbus2_pdu]="build fuzz_modbus2_pdu" [fuzz_modbus2_frames]="build fuzz_modbus2_frames"
  [fuzz_modbus_older]=build_older [fuzz_hmi_servers]=build_hmi_servers
  [fuzz_hmi_modbus_data]=build_hmi_modbus_data [fuzz_file_service]=build_file_service
  [fuzz_user_server]=build_user_server [fuzz_device_map]=build_device_map
  [fuzz_fieldbus_config]=build_fieldbus_config)
for target in "${targets[@]}"; do
  if [ "$target" = fuzz_device_map ] || [ "$target" = fuzz_fieldbus_config ]; then
    build_runtime
    break
  fi
done
for target in "${targets[@]}"; do
  ${builders[$target]}
done
[ "${ZEB_FUZZ_BUILD_ONLY:-}" = 1 ] && exit 0

# One target's run: its log, and crash files (crash-, leak-, timeout-,
# oom-) in its own artifact folder. libFuzzer stops at the first crash.
run() {
  local target=$1 runs=$2
  local corpus=$out/corpus-$target artifacts=$out/artifacts-$target
  mkdir -p "$corpus"
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  cp "$seeds/$target"/* "$corpus"/
  QT_LOGGING_RULES='*.debug=false' "$out/$target" -runs="$runs" -max_len=600 \
    -artifact_prefix="$artifacts/" "$corpus" >"$out/$target.log" 2>&1 || true
}

# Inputs run: libFuzzer's closing "Done N runs", else its last status line.
summary() {
  local target=$1 log=$out/$1.log inputs crashes reports
  inputs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
  [ -n "$inputs" ] || inputs=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$log" | tail -1)
  crashes=$(find "$out/artifacts-$target" -type f | wc -l)
  reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" || true)
  printf '%-22s %12s %8s %8s  %s\n' "$target" "${inputs:-0}" "$crashes" "$reports" "$log"
  [ "$crashes" -eq 0 ] && [ "$reports" -eq 0 ]
}

jobs=${ZEB_FUZZ_JOBS:-1}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  runs=${ZEB_FUZZ_RUNS:-$((counts[$target] * factor))}
  echo "fuzz.sh: $target, $runs inputs" >&2
  run "$target" "$runs" &
done
wait

failed=0
printf '%-22s %12s %8s %8s  %s\n' target inputs crashes reports log
for target in "${targets[@]}"; do
  summary "$target" || failed=1
done
exit "$failed"
