# zeb_add_text_plugin(<Name>): the description plug-in Blocks<Name>Text from
# the catalog <Name>/Blocks<Name>.catalog. The catalog tool writes the
# database, the map, the generated TextLib::retranslate and the English
# catalogue; the database and the map are compiled in under
# :/Blocks<Name>Text/gen/, the catalogue under :/Blocks<Name>Text/.
# Tests in <Name>/tests join the build.
function(zeb_add_text_plugin name)
  set(library Blocks${name})
  set(plugin ${library}Text)
  set(catalog ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${library}.catalog)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}/gen)
  file(MAKE_DIRECTORY ${gen})

  set(routine ${gen}/${library}_retranslate.cpp)
  set(ts ${gen}/${plugin}_en.ts)
  add_custom_command(OUTPUT ${gen}/${library}.sqlite ${gen}/${library}.dat ${routine} ${ts}
    COMMAND BlocksTextCatalog ${catalog} ${gen}
    DEPENDS BlocksTextCatalog ${catalog}
    COMMENT "Catalog ${library}" VERBATIM)

  set(qrc ${gen}/${plugin}_catalog.qrc)
  file(WRITE ${qrc}.in "<RCC>\n  <qresource prefix=\"/${plugin}\">\n"
    "    <file alias=\"gen/${library}.sqlite\">${gen}/${library}.sqlite</file>\n"
    "    <file alias=\"gen/${library}.dat\">${gen}/${library}.dat</file>\n"
    "  </qresource>\n</RCC>\n")
  configure_file(${qrc}.in ${qrc} COPYONLY)
  set(resources ${gen}/qrc_${plugin}_catalog.cpp)
  add_custom_command(OUTPUT ${resources}
    COMMAND Qt5::rcc --name ${plugin}_catalog -o ${resources} ${qrc}
    DEPENDS ${qrc} ${gen}/${library}.sqlite ${gen}/${library}.dat VERBATIM)
  set_source_files_properties(${routine} ${resources} PROPERTIES GENERATED TRUE SKIP_AUTOGEN ON)

  zeb_add_plugin(${plugin} NO_TESTS
    SOURCES ${routine} ${resources}
    DEPENDS BlocksTextLib Qt5::Core
    TS ${ts} TS_PREFIX /${plugin})
  # Every plug-in carries the same TextLib: only the six exports are visible,
  # so no plug-in can bind to another one's catalog.
  set_target_properties(${plugin} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/tests/CMakeLists.txt)
    add_subdirectory(${name}/tests)
  endif()
endfunction()
