#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for its number
# of inputs from the seeds of its folder. Not part of the tests.
#   scripts/fuzz.sh [runs-factor]   (1 = the full counts)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${ZEB_FUZZ_DIR:-$top/build-fuzz}
factor=${1:-1}
mkdir -p "$out"
flags=(-std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  $(pkg-config --cflags Qt5Core Qt5Gui))
libs=($(pkg-config --libs Qt5Core))
moc=$(command -v moc || echo /usr/lib/qt5/bin/moc)
[ -x "$moc" ] || moc=/usr/lib/qt5/bin/moc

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

run() {
  local target=$1 runs=$2
  local corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  cp "$top/fuzz/servers/seeds/$target"/* "$corpus"/ 2>/dev/null || true
  QT_LOGGING_RULES='*.debug=false' "$out/$target" -runs=$((runs * factor / 1)) -max_len=600 "$corpus"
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

# The device's register map with the runtime's own neighbours: the handler
# is compiled here (instrumented) and the rest comes from the normal build's
# SimRuntime (run scripts/build.sh first).
build_device_map() {
  local bin=${ZEB_BUILD_DIR:-$top/build}/bin engine=$top/simulation/runtime/engine
  "$moc" "$engine/devicedatahandler.h" -o "$out/moc_devicedatahandler.cpp"
  clang++ "${flags[@]}" $(pkg-config --cflags Qt5Widgets Qt5Network Qt5SerialPort) "${includes[@]}" -I"$engine" \
    -I"$top/blocks/runtime/abi" -I"$top/framework/core" -I"$top/framework/win" \
    "$top/fuzz/servers/fuzz_device_map.cpp" "$engine/devicedatahandler.cpp" "$out/moc_devicedatahandler.cpp" \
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

# The fieldbus client over the fixture blocks of its tests: the client is
# compiled here (instrumented), the rest comes from the normal build's
# SimRuntime (run scripts/build.sh first).
build_fieldbus_config() {
  local bin=${ZEB_BUILD_DIR:-$top/build}/bin engine=$top/simulation/runtime/engine
  local fixtures=$top/simulation/runtime/tests/fieldbusclient
  "$moc" "$engine/fieldbusclient.h" -o "$out/moc_fieldbusclient.cpp"
  clang++ "${flags[@]}" $(pkg-config --cflags Qt5Widgets Qt5Network) "${includes[@]}" -I"$engine" -I"$fixtures" \
    -I"$top/blocks/runtime/abi" -I"$top/framework/core" -I"$top/framework/win" \
    "$top/fuzz/servers/fuzz_fieldbus_config.cpp" "$engine/fieldbusclient.cpp" "$engine/fieldbusclientmodule.cpp" \
    "$fixtures/fakefieldbusblock.cpp" "$out/moc_fieldbusclient.cpp" \
    -o "$out/fuzz_fieldbus_config" -L"$bin" -Wl,-rpath,"$bin" -lSimRuntime -lQoxCore \
    $(pkg-config --libs Qt5Widgets Qt5Network) -lz
}

build fuzz_modbus2_pdu
build fuzz_modbus2_frames
build_older
build_hmi_servers
build_hmi_modbus_data
build_file_service
build_user_server
build_device_map
build_fieldbus_config
[ "${ZEB_FUZZ_BUILD_ONLY:-}" = 1 ] && exit 0
run fuzz_modbus2_pdu 2000000
run fuzz_modbus2_frames 1000000
run fuzz_file_service 200000
run fuzz_user_server 500000
run fuzz_modbus_older 500000
run fuzz_device_map 500000
run fuzz_hmi_servers 500000
run fuzz_hmi_modbus_data 2000000
run fuzz_fieldbus_config 200000
