# Project helpers: one call per library, plug-in, program or test program.
#
#   zeb_add_library(Name [STATIC] [HIDDEN] [SOURCES ...] [SUBDIRS dir ...]
#                   [DEPENDS lib ...] [PUBLIC_DEPENDS lib ...] [DEFINES ...]
#                   [TS file.ts ... TS_PREFIX /Name/data/res])
#   zeb_add_plugin(Name [same options])            -> bin/plugins/libName.so
#   zeb_add_executable(Name [same options])        -> bin/Name
#   zeb_add_block_library(Name [same options])     -> bin/plugins/libBlocksName.so
#   zeb_add_test(Name [SOURCES ...] [DEPENDS ...] [TIMEOUT s] [LABELS ...])
#   zeb_add_translations(Target TS file.ts ... PREFIX /Name/data/res [NAME n])
#
# Without SOURCES a target takes every .cpp/.h/.ui/.qrc of its folder (and of
# the SUBDIRS given), so adding a class is adding its two files. A HIDDEN
# library shows only what its export macro marks. A library
# whose folder has tests/CMakeLists.txt gets that folder added. Without TS,
# the .ts files of the folder are the target's English catalogue.

find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Gui Widgets Network Sql Xml Svg Test SerialPort PrintSupport Concurrent LinguistTools)

find_package(Threads REQUIRED)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_INCLUDE_CURRENT_DIR ON)

set(ZEB_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(ZEB_PLUGIN_DIR ${ZEB_BIN_DIR}/plugins)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZEB_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZEB_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)

# Qwt 6.1 ships no CMake package.
find_path(QWT_INCLUDE_DIR qwt_plot.h PATHS /usr/include/qwt)
find_library(QWT_LIBRARY NAMES qwt-qt5)
if(QWT_INCLUDE_DIR AND QWT_LIBRARY AND NOT TARGET Zeb::Qwt)
  add_library(Zeb::Qwt UNKNOWN IMPORTED)
  set_target_properties(Zeb::Qwt PROPERTIES
    IMPORTED_LOCATION ${QWT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${QWT_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "Qt5::Widgets;Qt5::PrintSupport;Qt5::Svg")
endif()

set(_zeb_flags STATIC NO_TESTS HIDDEN)
set(_zeb_values TS_PREFIX OUTPUT_NAME TIMEOUT)
set(_zeb_lists SOURCES SUBDIRS DEPENDS PUBLIC_DEPENDS DEFINES TS LABELS)

function(_zeb_collect_sources out)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARGN})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(result)
  foreach(dir ${dirs})
    file(GLOB found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Our own static libraries are "compiled in": link every object, so that
# their resources and self-registering parts are never dropped.
function(_zeb_wrap_deps out)
  set(result)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_target_property(own ${dep} ZEB_STATIC)
      if(own)
        list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
        continue()
      endif()
    endif()
    list(APPEND result ${dep})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A source that the folder glob adds later must reach moc too. With Ninja the
# autogen step only reruns for the files it scanned before, so when a
# target's source list changes its autogen stamp is removed at configure time.
function(_zeb_autogen_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  string(JOIN "\n" content ${sources})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

function(_zeb_setup_target name)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  _zeb_autogen_follows_sources(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  _zeb_wrap_deps(private_deps ${ARG_DEPENDS})
  _zeb_wrap_deps(public_deps ${ARG_PUBLIC_DEPENDS})
  target_link_libraries(${name} PRIVATE ${private_deps} PUBLIC ${public_deps})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES}
    ZEB_VERSION_TEXT="${PROJECT_VERSION}")
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(NOT ARG_TS)
    file(GLOB ARG_TS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ts)
  endif()
  if(ARG_TS)
    if(NOT ARG_TS_PREFIX)
      set(ARG_TS_PREFIX /${name}/data/res)
    endif()
    zeb_add_translations(${name} TS ${ARG_TS} PREFIX ${ARG_TS_PREFIX})
  endif()
endfunction()

function(_zeb_sources out)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  if(ARG_SOURCES)
    set(${out} ${ARG_SOURCES} PARENT_SCOPE)
  else()
    _zeb_collect_sources(found ${ARG_SUBDIRS})
    set(${out} ${found} PARENT_SCOPE)
  endif()
endfunction()

function(_zeb_add_tests_folder)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  if(NOT ARG_NO_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()

function(zeb_add_library name)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  _zeb_sources(sources ${ARGN})
  if(NOT sources)
    message(STATUS "${name}: no sources yet, not built")
    return()
  endif()
  if(ARG_STATIC)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES ZEB_STATIC TRUE POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} SHARED ${sources})
    set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN")
  endif()
  if(ARG_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  _zeb_setup_target(${name} ${ARGN})
  _zeb_add_tests_folder(${ARGN})
endfunction()

function(zeb_add_plugin name)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  _zeb_sources(sources ${ARGN})
  add_library(${name} MODULE ${sources})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${ZEB_PLUGIN_DIR}
    BUILD_RPATH "$ORIGIN/..;$ORIGIN")
  _zeb_setup_target(${name} ${ARGN})
  _zeb_add_tests_folder(${ARGN})
endfunction()

# A block runtime library Blocks<Name>: a plug-in that compiles BlockSupport
# in and shows nothing but the exports marked BLOCK_EXPORT, so every library
# keeps its own zero-cell and system-area globals and its own codec.
function(zeb_add_block_library name)
  set(target Blocks${name})
  zeb_add_plugin(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE BlockSupport)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()

function(zeb_add_executable name)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  _zeb_sources(sources ${ARGN})
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN")
  _zeb_setup_target(${name} ${ARGN})
  _zeb_add_tests_folder(${ARGN})
endfunction()

# One QtTest program per library: every test class of the folder registers
# itself with ZEB_TEST_CLASS and the shared main runs them all.
function(zeb_add_test name)
  cmake_parse_arguments(ARG "${_zeb_flags}" "${_zeb_values}" "${_zeb_lists}" ${ARGN})
  _zeb_sources(sources ${ARGN})
  set(target tst_${name})
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  _zeb_wrap_deps(deps ${ARG_DEPENDS})
  target_link_libraries(${target} PRIVATE ZebTestMain ${deps})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES}
    ZEB_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZEB_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    ZEB_BIN_DIR="${ZEB_BIN_DIR}"
    ZEB_PLUGIN_DIR="${ZEB_PLUGIN_DIR}")
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  _zeb_autogen_follows_sources(${target})
  add_test(NAME ${name} COMMAND ${target})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEB_TESTING=1"
    LABELS "${ARG_LABELS}")
endfunction()

# English catalogues: the .ts files become .qm files (lrelease) compiled into
# the target as resources under PREFIX. Files that share the name before the
# first dot ("QoxGui_en.ts", "QoxGui_en.items.ts") make one catalogue.
function(zeb_add_translations target)
  cmake_parse_arguments(ARG "" "PREFIX;NAME" "TS" ${ARGN})
  # NAME tells apart a second catalogue of the same target.
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_translations)
  file(MAKE_DIRECTORY ${outdir})
  set(bases)
  foreach(ts ${ARG_TS})
    get_filename_component(base ${ts} NAME_WE)
    get_filename_component(ts_abs ${ts} ABSOLUTE)
    list(APPEND bases ${base})
    list(APPEND _ts_of_${base} ${ts_abs})
  endforeach()
  list(REMOVE_DUPLICATES bases)
  set(qms)
  set(entries)
  foreach(base ${bases})
    set(qm ${outdir}/${base}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND Qt5::lrelease -silent ${_ts_of_${base}} -qm ${qm}
      DEPENDS ${_ts_of_${base}} VERBATIM)
    list(APPEND qms ${qm})
    string(APPEND entries "    <file alias=\"${base}.qm\">${qm}</file>\n")
  endforeach()
  set(qrc ${outdir}/${ARG_NAME}_translations.qrc)
  file(WRITE ${qrc}.in "<RCC>\n  <qresource prefix=\"${ARG_PREFIX}\">\n${entries}  </qresource>\n</RCC>\n")
  configure_file(${qrc}.in ${qrc} COPYONLY)
  set(cpp ${outdir}/qrc_${ARG_NAME}_translations.cpp)
  add_custom_command(OUTPUT ${cpp}
    COMMAND Qt5::rcc --name ${ARG_NAME}_translations -o ${cpp} ${qrc}
    DEPENDS ${qrc} ${qms} VERBATIM)
  set_source_files_properties(${cpp} PROPERTIES GENERATED TRUE SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
